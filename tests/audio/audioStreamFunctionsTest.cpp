// The music stream from script, heard in the loopback capture: a looping
// stream plays until stopped, a stream started without its loop argument
// plays once, and a stop through any object's id silences the music.

#include <gtest/gtest.h>

#include "audio/iPhoneStreamSource.h"
#include "console/console.h"
#include "console/simBase.h"
#include "platformLinux/linuxBackgroundTracks.h"
#include "platformLinux/soundEngineTestSupport.h"

namespace
{
class AudioStreamFunctionsTest : public AudioTests::SoundEngineFixture
{
protected:
   std::string tonePath;

   void SetUp() override
   {
      AudioTests::SoundEngineFixture::SetUp();
      Sim::init();
      tonePath = AudioTests::writeTone(dir / "music.wav", 44100, 2, 1.5);
   }
   void TearDown() override
   {
      Sim::shutdown();
      AudioTests::SoundEngineFixture::TearDown();
   }

   /// Runs script text with "@TONE@" standing for the tone's path.
   std::string eval(std::string text)
   {
      for (size_t at; (at = text.find("@TONE@")) != std::string::npos;)
         text.replace(at, 6, tonePath);
      return Con::evaluate(text.c_str(), false, nullptr);
   }
   bool musicLoaded() const { return SoundEngine::sBackgroundTrackMgr != nullptr; }
};
}

TEST_F(AudioStreamFunctionsTest, ALoopingStreamPlaysUntilItsStop)
{
   size_t start = now();
   std::string id = eval("return startiPhoneAudioStream(\"@TONE@\", true);");
   SimObject* object = Sim::findObject(id.c_str());
   ASSERT_NE(nullptr, object);
   EXPECT_STREQ("SimObject", object->getClassName());
   ASSERT_NE(nullptr, dynamic_cast<iPhoneStreamSource*>(object));
   EXPECT_EQ(tonePath, dynamic_cast<iPhoneStreamSource*>(object)->getPath());

   passes(150);   // twice through the file
   EXPECT_TRUE(toneAt(start + ms(100), start + ms(1400)));
   EXPECT_TRUE(toneAt(start + ms(1600), start + ms(2900)));

   // An unknown id stops nothing.
   EXPECT_EQ("0", eval("return stopiPhoneAudioStream(987654);"));
   size_t still = now();
   passes(10);
   EXPECT_TRUE(toneAt(still, now()));

   EXPECT_EQ("1", eval("return stopiPhoneAudioStream(" + id + ");"));
   EXPECT_EQ(nullptr, Sim::findObject(id.c_str()));
   EXPECT_FALSE(musicLoaded());
   size_t stopped = now();
   passes(20);
   EXPECT_TRUE(capture.silent(stopped, now()));
}

TEST_F(AudioStreamFunctionsTest, WithoutItsLoopArgumentAStreamPlaysOnce)
{
   size_t start = now();
   std::string id = eval("return startiPhoneAudioStream(\"@TONE@\");");
   ASSERT_NE(nullptr, Sim::findObject(id.c_str()));
   passes(150);
   EXPECT_TRUE(toneAt(start + ms(100), start + ms(1400)));
   EXPECT_TRUE(capture.silent(start + ms(1550), now()));
   // The object stays until stopped.
   EXPECT_NE(nullptr, Sim::findObject(id.c_str()));
   EXPECT_EQ("1", eval("return stopiPhoneAudioStream(" + id + ");"));
}

TEST_F(AudioStreamFunctionsTest, AnyObjectsIdStopsTheMusicAndTheObjectGoes)
{
   std::string id = eval("return startiPhoneAudioStream(\"@TONE@\", \"true\");");
   std::string other = eval("return new ScriptObject();");
   passes(20);
   EXPECT_EQ("1", eval("return stopiPhoneAudioStream(" + other + ");"));
   EXPECT_EQ(nullptr, Sim::findObject(other.c_str()));
   EXPECT_FALSE(musicLoaded());
   size_t stopped = now();
   passes(20);
   EXPECT_TRUE(capture.silent(stopped, now()));
   // The stream object is still there; stopping it again is harmless.
   EXPECT_NE(nullptr, Sim::findObject(id.c_str()));
   EXPECT_EQ("1", eval("return stopiPhoneAudioStream(" + id + ");"));
}

TEST_F(AudioStreamFunctionsTest, ASecondStreamJoinsTheTrackList)
{
   std::string first = eval("return startiPhoneAudioStream(\"@TONE@\", true);");
   std::string second = eval("return startiPhoneAudioStream(\"@TONE@\", true);");
   EXPECT_NE(first, second);
   ASSERT_TRUE(musicLoaded());
   EXPECT_EQ(2u, SoundEngine::sBackgroundTrackMgr->getTrackCount());
   size_t start = now();
   passes(160);
   EXPECT_TRUE(toneAt(start + ms(100), start + ms(3000)));
   // Deleting an object stops the music as well.
   eval("(" + first + ").delete();");
   EXPECT_FALSE(musicLoaded());
}

// A stream deleted by a callback that is not its own, inside engine code
// still running (a call scope), keeps its memory until that code ends; the
// music stops at once all the same, and a stream started right after plays
// on when the first one's memory goes.
TEST_F(AudioStreamFunctionsTest, AStreamDeletedByAnotherCallbackStopsAtOnceAndSparesTheNext)
{
   std::string first = eval("return startiPhoneAudioStream(\"@TONE@\", true);");
   eval("function StreamTaker::take(%this, %victim) { %victim.delete(); }"
        "new ScriptObject(Taker) { class = StreamTaker; };");
   passes(20);
   std::string second;
   {
      Sim::CallScope scope;
      eval("Taker.take(" + first + ");");
      EXPECT_EQ(nullptr, Sim::findObject(first.c_str()));
      EXPECT_FALSE(musicLoaded());
      size_t stopped = now();
      passes(20);
      EXPECT_TRUE(capture.silent(stopped, now()));
      second = eval("return startiPhoneAudioStream(\"@TONE@\", true);");
   }
   ASSERT_TRUE(musicLoaded());
   EXPECT_EQ(1u, SoundEngine::sBackgroundTrackMgr->getTrackCount());
   size_t start = now();
   passes(30);
   EXPECT_TRUE(toneAt(start + ms(100), start + ms(550)));
   EXPECT_EQ("1", eval("return stopiPhoneAudioStream(" + second + ");"));
}
