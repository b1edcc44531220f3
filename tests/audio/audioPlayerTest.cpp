// AudioPlayer and the platform object behind it: traces to standard output,
// the system log on standard error, loading, the audio session, vibration
// and the delegate behaviour.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "audio/audioPlayer.h"
#include "console/console.h"
#include "platform/platformAudio.h"
#include "platformLinux/audioTestSupport.h"
#include "platformLinux/linuxAppDelegate.h"
#include "platformLinux/linuxAudioFile.h"
#include "platformLinux/linuxAudioSession.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxSoundObject.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace
{
// Splits captured text for comparison line by line. The final line break adds no empty entry, but
// blank lines in between are kept: "a\n\nb\n" gives "a", "" and "b", and empty text gives an empty
// list. This lets a test state "nothing was printed" as an empty vector.
std::vector<std::string> lines(const std::string& text)
{
   std::vector<std::string> out;
   size_t start = 0;
   while (start < text.size())
   {
      size_t end = text.find('\n', start);
      // On a last line without a break, `end` is npos and the length becomes huge; substr cuts it
      // at the end of the text.
      out.push_back(text.substr(start, end - start));
      start = end == std::string::npos ? text.size() : end + 1;
   }
   return out;
}

/// Standard output of an action, as lines.
std::vector<std::string> traced(const std::function<void()>& action)
{
   // Google Test allows one capture per stream at a time, so calls to this helper must not be
   // nested. Capturing standard error inside the action is fine, as that is a different stream.
   CaptureStdout();
   action();
   return lines(GetCapturedStdout());
}

/// Standard error (the system log) of an action, as lines.
std::vector<std::string> logged(const std::function<void()>& action)
{
   CaptureStderr();
   action();
   return lines(GetCapturedStderr());
}

const std::string NotLoaded = "AudioPlayer----------------not loaded";

class AudioPlayerTest : public AudioTests::LoopbackFixture
{
protected:
   void SetUp() override
   {
      LoopbackFixture::SetUp();
      // The session and the vibration count are kept outside the player objects, so what an
      // earlier test left behind has to be cleared.
      plat::AudioSession::reset();
      plat::Haptics::resetVibrationCount();
   }
   void TearDown() override
   {
      // The vibration test changes the model and ends on "iPod Touch"; this puts back the one the
      // other tests start with.
      plat::DeviceInfo::setModel("iPhone");
      LoopbackFixture::TearDown();
   }
};
}

TEST_F(AudioPlayerTest, NeverLoadedPlayerTraces)
{
   // Held by pointer so that construction and destruction can each be traced on their own.
   AudioPlayer* player = nullptr;
   EXPECT_EQ(std::vector<std::string>{"AudioPlayer----------------constructed"},
             traced([&] { player = new AudioPlayer; }));
   // The cases run in order on the same player. It stays unloaded throughout, because load and
   // prepare both give up when no path is set.
   struct Case
   {
      const char* name;
      std::function<void()> action;
      std::vector<std::string> expected;
   } cases[] = {
      {"getCurrentTime", [&] { EXPECT_EQ(0.0, player->getCurrentTime()); }, {NotLoaded}},
      {"getDuration", [&] { EXPECT_EQ(0.0, player->getDuration()); }, {}},
      {"pause", [&] { player->pause(); }, {NotLoaded}},
      {"stop", [&] { player->stop(); }, {NotLoaded}},
      {"setGain", [&] { player->setGain(0.5f); }, {"AudioPlayer----------------setGain", NotLoaded}},
      {"getGain", [&] { EXPECT_EQ(0.0f, player->getGain()); }, {"AudioPlayer----------------getGain", NotLoaded}},
      {"setLoops", [&] { player->setLoops(-1); }, {"AudioPlayer----------------setLoops", NotLoaded}},
      {"load", [&] { EXPECT_FALSE(player->load()); },
       {"AudioPlayer----------------load was called with path , isLoaded 0", "AudioPlayer----------------no path is set"}},
      {"prepare", [&] { player->prepare(); },
       {"AudioPlayer----------------load was called with path , isLoaded 0", "AudioPlayer----------------no path is set"}},
      {"vibrate", [&] { player->vibrate(); }, {"AudioObject----------------vibrate"}},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.expected, traced(c.action)) << c.name;
   EXPECT_EQ(0u, plat::Haptics::getVibrationCount()) << "an unloaded player's vibrate only traces";
   EXPECT_EQ(std::vector<std::string>{"AudioPlayer----------------destroyed"}, traced([&] { delete player; }));
}

TEST_F(AudioPlayerTest, MissingFileIsNotLoadedUntilAGoodPathIsSet)
{
   AudioPlayer player;
   std::string missing = dir / "missing.wav";
   player.setPath(missing.c_str());
   EXPECT_EQ(missing, player.getPath());
   std::string log;
   // Standard error is captured inside the captured standard output, so one load yields both texts
   // separately.
   std::vector<std::string> out = traced([&] {
      CaptureStderr();
      EXPECT_FALSE(player.load());
      log = GetCapturedStderr();
   });
   EXPECT_EQ((std::vector<std::string>{"AudioPlayer----------------load was called with path " + missing + ", isLoaded 0",
                                       "AudioPlayer----------------load file with path " + missing,
                                       "AudioPlayer----------------error loading file!!!"}),
             out);
   // The file is named as missing, then the player's own error.
   EXPECT_EQ((std::vector<std::string>{"korvane: file not found: \"" + missing + "\"",
                                       "ERROR creating audioplayer with path " + missing}),
             lines(log));
   EXPECT_FALSE(player.isLoaded());

   out = traced([&] { player.play(); });
   // Just the last line is compared, because play first tries to load the file again and traces
   // that attempt. Resume ends with the same message, which speaks of play.
   EXPECT_EQ("AudioPlayer---------------- ERROR - play called but track could not be loaded", out.back());
   out = traced([&] { player.resume(); });
   EXPECT_EQ("AudioPlayer---------------- ERROR - play called but track could not be loaded", out.back());

   std::string good = tone("good.wav");
   player.setPath(good.c_str());
   out = traced([&] { EXPECT_TRUE(player.load()); });
   EXPECT_EQ((std::vector<std::string>{"AudioPlayer----------------load was called with path " + good + ", isLoaded 0",
                                       "AudioPlayer----------------load file with path " + good}),
             out);
   EXPECT_TRUE(player.isLoaded());
   // The tone written by default lasts one second.
   EXPECT_DOUBLE_EQ(1.0, player.getDuration());
   // A second load succeeds at once: the trace shows isLoaded 1 and no "load file" line, so the
   // file is not opened again.
   out = traced([&] { EXPECT_TRUE(player.load()); });
   EXPECT_EQ(std::vector<std::string>{"AudioPlayer----------------load was called with path " + good + ", isLoaded 1"},
             out);
}

TEST_F(AudioPlayerTest, TransportTracesAndSystemLog)
{
   AudioPlayer player;
   // The string behind this pointer is gone after the statement, yet getPath is read further down,
   // so the test relies on the player keeping its own copy.
   player.setPath(tone("t.wav").c_str());
   CaptureStderr();
   std::vector<std::string> out = traced([&] {
      player.play();
      passes(5);
      // Pause and stop are each called twice. The player traces both calls alike, but the system
      // log tells them apart by marking the second one as ignored.
      player.pause();
      player.pause();
      player.resume();
      player.stop();
      player.stop();
   });
   std::vector<std::string> log = lines(GetCapturedStderr());
   std::vector<std::string> expectedOut = {
      "AudioPlayer----------------load was called with path " + std::string(player.getPath()) + ", isLoaded 0",
      "AudioPlayer----------------load file with path " + std::string(player.getPath()),
      "AudioPlayer----------------play",
      "AudioPlayer----------------pause",
      "AudioPlayer----------------pause",
      "AudioPlayer----------------resume",
      "AudioPlayer----------------stopped",
      "AudioPlayer----------------stopped",
   };
   EXPECT_EQ(expectedOut, out);
   // The session lines follow the second "Play Was called", the one that comes from resume. The
   // first play does not activate the session.
   std::vector<std::string> expectedLog = {
      "audioplayer created with path " + std::string(player.getPath()),
      "Play Was called",
      "Pause Was called",
      "Pause Was called",
      "no audioplayer or not playing - pause ignored",
      "Play Was called",
      "setAudioSessionActive CALLED",
      "setAudioSessionActive trying to set audiosession to 1",
      "setAudioSessionActive successfully set audiosession to 1",
      "stop Was called",
      "stop Was called",
      "no audioplayer or not playing - stop ignored",
   };
   EXPECT_EQ(expectedLog, log);
   // Five passes moved the position on by 100 ms, or 20 ms each. No pass runs between resume and
   // stop, so nothing is added after the pause.
   EXPECT_EQ(100u, (U32)(player.getCurrentTime() * 1000.0)) << "stop keeps the position";
}

TEST_F(AudioPlayerTest, SessionActivationGivesUpAfterEightRefusals)
{
   for (U32 refusals : {0u, 1u, 7u, 8u, 20u})
   {
      SCOPED_TRACE(refusals);
      plat::AudioSession::reset();
      plat::AudioSession::refuseNextRequests(refusals);
      std::vector<std::string> log = logged([] { AudioPlayer::setAudioSessionActive(true); });
      // The call that ends the refusals also counts as a try: 7 refusals take 8 tries and succeed,
      // while 8 refusals use up the 8 tries and fail. 20 refusals therefore log no more than 8 do.
      U32 tries = refusals < 8 ? refusals + 1 : 8;
      // One line for the call and one for the outcome, plus one for each try. This is an ASSERT
      // because the lines are indexed below.
      ASSERT_EQ(tries + 2, log.size());
      EXPECT_EQ("setAudioSessionActive CALLED", log[0]);
      for (U32 i = 1; i <= tries; i++)
         EXPECT_EQ("setAudioSessionActive trying to set audiosession to 1", log[i]);
      EXPECT_EQ(refusals < 8 ? "setAudioSessionActive successfully set audiosession to 1"
                             : "setAudioSessionActive failed to set audiosession to 1",
                log.back());
      EXPECT_EQ(refusals < 8, plat::AudioSession::isActive());
   }
   EXPECT_EQ((std::vector<std::string>{"setupAudioSession CALLED"}), logged([] { AudioPlayer::setupAudioSession(); }));
   EXPECT_TRUE(plat::AudioSession::isCategorySoloAmbient());
}

TEST_F(AudioPlayerTest, VibrationFollowsTheDeviceModel)
{
   struct Case
   {
      const char* model;
      bool available;
      U32 vibrations;
   } cases[] = {{"iPhone", true, 1}, {"iPhone 3GS", true, 1}, {"iPod Touch", false, 0}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.model);
      plat::DeviceInfo::setModel(c.model);
      plat::Haptics::resetVibrationCount();
      EXPECT_EQ(c.available, AudioPlayer::isVibrationAvailable());
      // The script command is run directly, with its own name as the sole argument. It does
      // nothing on a model that cannot vibrate.
      const char* argv[] = {"doDeviceVibrate"};
      logged([&] { Con::execute(1, argv); });
      EXPECT_EQ(c.vibrations, plat::Haptics::getVibrationCount());
   }
   // A loaded player vibrates through its platform object.
   AudioPlayer player;
   player.setPath(tone("v.wav").c_str());
   player.load();
   plat::Haptics::resetVibrationCount();
   EXPECT_EQ("- AVSoundObject VIBRATE", logged([&] { player.vibrate(); }).front());
   // The model is still "iPod Touch" from the last case, yet the vibration is counted: this path
   // does not ask whether the device can vibrate, as the script command does.
   EXPECT_EQ(1u, plat::Haptics::getVibrationCount());
}

TEST_F(AudioPlayerTest, IgnoringInteractionRaisesTheTimerFloor)
{
   EXPECT_FALSE(AudioPlayer::isIgnoringInteractionEvents());
   // This state belongs to the class and not to a player, so it has to be ended again before the
   // test finishes.
   AudioPlayer::beginIgnoringInteractionEvents();
   EXPECT_TRUE(AudioPlayer::isIgnoringInteractionEvents());
   // While events are ignored, the interval is the larger of the request and 500: 0 becomes 500
   // and 600 stays 600. Afterwards a request of 0 gives 20 again.
   EXPECT_EQ(500u, plat::mainLoopTimerInterval(0));
   EXPECT_EQ(600u, plat::mainLoopTimerInterval(600));
   AudioPlayer::endIgnoringInteractionEvents();
   EXPECT_FALSE(AudioPlayer::isIgnoringInteractionEvents());
   EXPECT_EQ(20u, plat::mainLoopTimerInterval(0));
}

TEST_F(AudioPlayerTest, DecodeErrorRestartsOnceThenStops)
{
   AudioPlayer player;
   // Three seconds of sound against at most 45 passes of 20 ms, or 0.9 seconds. The sound cannot
   // reach its end during the test, so a stop must come from the read errors.
   player.setPath(tone("damaged.wav", 44100, 3.0).c_str());
   traced([&] { player.play(); });
   AVSoundObject* sound = player.getSoundObject();
   ASSERT_NE(nullptr, sound);
   passes(5);

   // The first failure: stopped, prepared and played again from the start.
   plat::AudioFile::failNextReads(1);
   std::vector<std::string> log = logged([&] { passes(20); });
   EXPECT_TRUE(sound->getPlayer()->isPlaying());
   for (const std::string& line : log)
      EXPECT_EQ(std::string::npos, line.find("decode error")) << line;

   // The second: stopped for good.
   plat::AudioFile::failNextReads(1);
   log = logged([&] { passes(20); });
   // Clears any failure still waiting, since it would otherwise hit the next file read by another
   // test.
   plat::AudioFile::failNextReads(0);
   EXPECT_FALSE(sound->getPlayer()->isPlaying());
   EXPECT_EQ(std::vector<std::string>{"- AVSoundObject decode error again, playback stopped"}, log);
}

TEST_F(AudioPlayerTest, InterruptionStopsAPlayingPlayer)
{
   AudioPlayer playing, idle;
   playing.setPath(tone("p.wav").c_str());
   idle.setPath(tone("i.wav").c_str());
   traced([&] {
      // Loaded but not played, to show that the notice reaches players that are not playing as
      // well.
      idle.load();
      playing.play();
   });
   passes(3);
   std::vector<std::string> log = logged([] { plat::FilePlayer::interruptAll(true); });
   // One line from each of the two players. The trailing blank belongs to the message, and the
   // comparison is exact.
   EXPECT_EQ(2u, std::count(log.begin(), log.end(), "- AVSoundObject BEGININTERRUPTION CALLED!!!!!!! "));
   EXPECT_FALSE(playing.getSoundObject()->getPlayer()->isPlaying());
   // The end of the interruption is likewise announced to both players.
   log = logged([] { plat::FilePlayer::interruptAll(false); });
   EXPECT_EQ(2u, std::count(log.begin(), log.end(), "- AVSoundObject ENDINTERRUPTION CALLED!!!!!!! "));
}

TEST_F(AudioPlayerTest, SessionDelegateAndOpenALHooks)
{
   AVSessionDelegate* instance = nullptr;
   EXPECT_EQ(std::vector<std::string>{"AVSessionDelegate getInstance called"},
             logged([&] { instance = AVSessionDelegate::getInstance(); }));
   // Asking for the delegate is logged but yields null, so callers cannot count on having an
   // object.
   EXPECT_EQ(nullptr, instance);
   // These hooks can be called without a player or a loaded sound, and the first one must report
   // success.
   EXPECT_TRUE(Audio::OpenALDLLInit());
   Audio::OpenALDLLShutdown();
   // OpenAL Soft has no such extension: nothing happens, twice.
   alcMacOSXMixerOutputRateProc(44100.0);
   alcMacOSXMixerOutputRateProc(22050.0);
}
