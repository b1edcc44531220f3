// The clone and sound cache: alias references, clones made at the first
// lookup and deleted after the last release, templates that go away, object
// names before aliases, and one player per sound file.

#include <gtest/gtest.h>

#include "../platformLinux/audioTestSupport.h"
#include "MiniGame/miniGameShutdown.h"
#include "audio/audioPlayer.h"
#include "miniGameTestSupport.h"

using namespace MiniGameTests;

namespace
{
// Checks how the cache shares scene-object clones and sound players by name. AddClone records an
// alias and counts references, the first getClone makes the object, and the last releaseReference
// hides it and queues its deletion, which happens when the scene processes its delete requests.
// The tests therefore hold clones through SimObjectPtr, which turns null at the real deletion, and
// call processDeleteRequests themselves. The cache is a single shared instance, so the fixtures
// destroy it before and after a test. A second fixture covers the sounds.
class ResourceManagerMGTest : public MiniGameTest
{
protected:
   ResourceManagerMG* cache() { return ResourceManagerMG::Instance(); }
   static StringTableEntry name(const char* text) { return StringTable->insert(text); }
};

TEST_F(ResourceManagerMGTest, OneAliasUnderTwoWindowsIsOneEntry)
{
   k2dSceneObject* note = makeObject("Note");
   // The template must start enabled, or the check after AddClone would prove nothing.
   ASSERT_TRUE(note->isEnabled());
   ConsoleCapture capture;
   EXPECT_EQ(name("note1"), cache()->AddClone("Note", "note1"));
   EXPECT_FALSE(note->isEnabled()) << "the template is kept out of play";
   // The string table ignores letter case, so NOTE1 is the same entry as note1 and adds a second
   // reference. The message shows the spelling that was stored first.
   EXPECT_EQ(name("note1"), cache()->AddClone("Note", "NOTE1"));
   EXPECT_EQ(std::vector<std::string>{"==============ResourceManagerMG::AddClone - AliasObject already exists note1 \n "
                                      "--increasing reference count, numReferences: 2============"},
             capture.texts());
   EXPECT_EQ(ConsoleLogEntry::Normal, capture.lines[0].level);
   ASSERT_NE(nullptr, cache()->findAlias(name("note1")));
   EXPECT_EQ(2, cache()->findAlias(name("note1"))->mReferenceCount);
   EXPECT_EQ(1u, cache()->getAliases().size());
   EXPECT_EQ(0, cache()->getNumClones()) << "no clone before the first lookup";
}

TEST_F(ResourceManagerMGTest, BadNamesAndTemplatesAreRefused)
{
   makeObject("Note");
   SimObject* plain = makeRegistered<SimObject>("Plain");
   ASSERT_NE(nullptr, plain);
   ConsoleCapture capture;
   // A null in either position is refused with the same message, before any template is searched
   // for.
   EXPECT_EQ(nullptr, cache()->AddClone(nullptr, "a"));
   EXPECT_EQ(nullptr, cache()->AddClone("Note", nullptr));
   EXPECT_EQ(nullptr, cache()->AddClone("Nobody", "b"));
   // Plain exists, but it is not a scene object, so the lookup reports it as not found just like
   // the unknown name.
   EXPECT_EQ(nullptr, cache()->AddClone("Plain", "c")) << "only scene objects are templates";
   EXPECT_EQ((std::vector<std::string>{
                "Please Enter Names for both Objects!!!", "Please Enter Names for both Objects!!!",
                "==============ResourceManagerMG::AddClone failed because templateObj could not be found: Nobody",
                "==============ResourceManagerMG::AddClone failed because templateObj could not be found: Plain"}),
             capture.texts());
   for (const ConsoleCapture::Line& line : capture.lines)
      EXPECT_EQ(ConsoleLogEntry::Error, line.level);
   EXPECT_TRUE(cache()->getAliases().empty());
   EXPECT_EQ(nullptr, cache()->getClone(name("b")));
   EXPECT_EQ(nullptr, cache()->getClone(nullptr));
   plain->deleteObject();
}

TEST_F(ResourceManagerMGTest, TheCloneLivesUntilTheLastRelease)
{
   k2dSceneObject* note = makeObject("Note");
   note->setClassNamespace("NoteClass");
   // Two additions make two references, so the clone has to survive one release and go at the
   // second.
   cache()->AddClone("Note", "note1");
   cache()->AddClone("Note", "note1");
   // Counted after the template has joined the scene, so the difference of one is the clone alone.
   const size_t before = mScene->mObjects.size();
   k2dSceneObject* clone = cache()->getClone(name("note1"));
   ASSERT_NE(nullptr, clone);
   EXPECT_NE(note, clone);
   EXPECT_STREQ("k2dSceneObject", clone->getClassName());
   EXPECT_TRUE(clone->isProperlyAdded());
   EXPECT_EQ(before + 1, mScene->mObjects.size()) << "the clone joins the default scene";
   EXPECT_EQ(name("NoteClass"), clone->getClassNamespace()) << "the template's copy reached the clone";
   EXPECT_EQ(1, cache()->getNumClones());

   // Hidden by hand so that the next lookup has something to undo.
   clone->setVisible(false);
   EXPECT_EQ(clone, cache()->getClone(name("NOTE1")));
   EXPECT_TRUE(clone->getVisible()) << "every lookup shows the clone";

   // The raw clone pointer may be used only while this one is not null; after the deletion only
   // the watch can still be asked.
   SimObjectPtr<k2dSceneObject> watch(clone);
   cache()->releaseReference(name("note1"));
   // Processing the requests here shows that the first release queued nothing.
   mScene->processDeleteRequests();
   ASSERT_FALSE(watch.isNull()) << "the first release keeps it";
   EXPECT_TRUE(clone->getVisible());
   cache()->releaseReference(name("note1"));
   EXPECT_FALSE(watch.isNull()) << "deleted at the scene's next tick";
   // The clone is hidden at once, but its memory stays valid until the scene processes the
   // request, so it can still be read here.
   EXPECT_FALSE(clone->getVisible());
   EXPECT_EQ(0, cache()->getNumClones());
   EXPECT_TRUE(cache()->getAliases().empty());
   mScene->processDeleteRequests();
   EXPECT_TRUE(watch.isNull());
   // A release too many finds no alias and must change nothing.
   cache()->releaseReference(name("note1"));
   EXPECT_FALSE(note->isEnabled()) << "the template stays disabled";
}

TEST_F(ResourceManagerMGTest, AnAliasNeverLookedUpMakesNoObject)
{
   makeObject("Note");
   cache()->AddClone("Note", "quiet");
   const size_t before = mScene->mObjects.size();
   // The single reference ends here without a lookup, so the entry goes and there is no object to
   // hide or delete.
   cache()->releaseReference(name("quiet"));
   mScene->processDeleteRequests();
   EXPECT_EQ(before, mScene->mObjects.size());
   EXPECT_EQ(0, cache()->getNumClones());
   EXPECT_EQ(nullptr, cache()->findAlias(name("quiet")));
}

TEST_F(ResourceManagerMGTest, ObjectNamesComeBeforeAliases)
{
   k2dSceneObject* star = makeObject("Star");
   makeObject("Note");
   // The alias has the same text as a real object, so the window's name could mean either of them.
   cache()->AddClone("Note", "Star");
   TapEvent window(1000, 0, "Star");
   EXPECT_TRUE(window.UsingSameObject(star));
   EXPECT_EQ(0, cache()->getNumClones()) << "the alias table was never asked";
}

TEST_F(ResourceManagerMGTest, GoneTemplatesAndClonesAreNeverTouched)
{
   k2dSceneObject* note = makeObject("Note");
   makeObject("Bell");
   cache()->AddClone("Note", "early");
   cache()->AddClone("Bell", "late");
   // The alias entry outlives its template, so getClone has to notice the loss when it comes to
   // make the clone.
   note->deleteObject();
   EXPECT_EQ(nullptr, cache()->getClone(name("early"))) << "the template is gone";

   k2dSceneObject* clone = cache()->getClone(name("late"));
   ASSERT_NE(nullptr, clone);
   clone->deleteObject();   // a script deletes it
   // A clone deleted from outside is not made anew: the alias remains, but its lookup gives null.
   EXPECT_EQ(nullptr, cache()->getClone(name("late")));
   // Removing an entry whose clone is already gone must not touch the dead object. clearClones
   // then meets the other kind of leftover, an alias that had no clone.
   cache()->removeClone(name("late"));
   cache()->clearClones();
   EXPECT_TRUE(cache()->getAliases().empty());
   EXPECT_EQ(0, cache()->getNumClones());
}

TEST_F(ResourceManagerMGTest, ClearClonesRemovesEveryAlias)
{
   makeObject("Note");
   cache()->AddClone("Note", "a");
   cache()->AddClone("Note", "b");
   // Alias b holds two references, yet clearClones drops it in one go: the count does not protect
   // an entry here.
   cache()->AddClone("Note", "b");
   SimObjectPtr<k2dSceneObject> a(cache()->getClone(name("a")));
   SimObjectPtr<k2dSceneObject> b(cache()->getClone(name("b")));
   EXPECT_EQ(2, cache()->getNumClones());
   cache()->clearClones();
   EXPECT_TRUE(cache()->getAliases().empty());
   EXPECT_EQ(nullptr, cache()->findAlias(name("b")));
   EXPECT_EQ(0, cache()->getNumClones());
   mScene->processDeleteRequests();
   EXPECT_TRUE(a.isNull());
   EXPECT_TRUE(b.isNull());
}

TEST_F(ResourceManagerMGTest, DestroyingTheCacheLeavesClonesToTheScene)
{
   makeObject("Note");
   cache()->AddClone("Note", "kept");
   SimObjectPtr<k2dSceneObject> clone(cache()->getClone(name("kept")));
   ConsoleCapture capture;
   ResourceManagerMG::destroyInstance();
   EXPECT_FALSE(ResourceManagerMG::hasInstance());
   // Dropping the cache forgets the aliases but queues no clone for deletion; the scene keeps the
   // object.
   EXPECT_FALSE(clone.isNull());
   EXPECT_EQ(std::vector<std::string>{"===========ResourceManagerMG : clearing all audio resources! Current Audioevents "
                                      "will no longer be valid!==========="},
             capture.texts());
}

// Runs the cache on the loopback audio fixture instead of the mini-game scene, because these tests
// load real sound files into players.
class ResourceManagerMGSoundTest : public AudioTests::LoopbackFixture
{
protected:
   void SetUp() override
   {
      LoopbackFixture::SetUp();
      ResourceManagerMG::destroyInstance();
   }
   void TearDown() override
   {
      // The cache goes first, so its players are destroyed while the fixture's audio is still up.
      ResourceManagerMG::destroyInstance();
      LoopbackFixture::TearDown();
   }
};

TEST_F(ResourceManagerMGSoundTest, OneSoundFileIsOnePlayer)
{
   // Both streams are held back until the end of the test; each capture has to be closed by its
   // matching Get call.
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   ResourceManagerMG* cache = ResourceManagerMG::Instance();
   const std::string lower = tone("beat.wav");
   std::string upper = lower;
   // The name "beat.wav" is 8 characters long, so size() - 8 is where it starts, and replacing 4
   // characters gives "BEAT.wav" while the folder stays unchanged.
   upper.replace(upper.size() - 8, 4, "BEAT");
   ConsoleCapture capture;
   // Starts as true, so the false seen after the first load must have been written by the call.
   bool found = true;
   AudioPlayer* player = cache->loadAudioResource(lower.c_str(), &found);
   ASSERT_NE(nullptr, player);
   EXPECT_FALSE(found);
   EXPECT_TRUE(player->isLoaded());
   // The printed number is the count before the new sound is added: 0 for the first file and 1 for
   // the second, when getNumSounds already gives 2.
   EXPECT_EQ((std::vector<std::string>{"=========ResourceManagerMG - sound NOT found : " + lower + "==========",
                                       "===========ResourceManagerMG : Sound File found and added! numSounds 0, path: " +
                                          lower + "==========="}),
             capture.texts());
   capture.lines.clear();
   EXPECT_EQ(player, cache->loadAudioResource(upper.c_str(), &found)) << "names in any letter case are one sound";
   EXPECT_TRUE(found);
   EXPECT_EQ(player, cache->loadAudioResource(lower.c_str()));
   EXPECT_TRUE(capture.texts().empty()) << "a second use prints nothing";

   const std::string other = tone("other.wav");
   ASSERT_NE(nullptr, cache->loadAudioResource(other.c_str()));
   EXPECT_EQ("===========ResourceManagerMG : Sound File found and added! numSounds 1, path: " + other + "===========",
             capture.texts().back());
   EXPECT_EQ(2u, cache->getNumSounds());

   capture.lines.clear();
   const std::string missing = dir / "missing.wav";
   EXPECT_EQ(nullptr, cache->loadAudioResource(missing.c_str(), &found));
   // The flag was last set to true by the upper-case lookup, so false here is a fresh answer. A
   // failed load adds no entry, and the count stays at 2.
   EXPECT_FALSE(found);
   EXPECT_EQ((std::vector<std::string>{"=========ResourceManagerMG - sound NOT found : " + missing + "==========",
                                       "===========ResourceManagerMG : could not load Sound File!==========="}),
             capture.texts());
   EXPECT_EQ(2u, cache->getNumSounds());
   EXPECT_EQ(nullptr, cache->loadAudioResource(nullptr));

   // This frees the players, so the player pointer from above must not be used from here on.
   cache->clearAudioResources();
   EXPECT_EQ(0u, cache->getNumSounds());
   capture.lines.clear();
   // The lookup now fails and prints its one message, which shows that the entry is really gone.
   EXPECT_EQ(nullptr, cache->findSound(StringTable->insert(lower.c_str())));
   EXPECT_EQ(1u, capture.lines.size());
   testing::internal::GetCapturedStderr();
   testing::internal::GetCapturedStdout();
}
}

namespace
{
TEST_F(ResourceManagerMGSoundTest, TheGameShutdownFreesTheCacheAndItsPlayers)
{
   testing::internal::CaptureStdout();
   ASSERT_NE(nullptr, ResourceManagerMG::Instance()->loadAudioResource(tone("s.wav").c_str()));
   MiniGame::shutdown();
   EXPECT_FALSE(ResourceManagerMG::hasInstance());
   // The player's destructor prints this text, so finding it in the output shows that shutdown
   // destroyed the player and did not merely forget it.
   const std::string out = testing::internal::GetCapturedStdout();
   EXPECT_NE(std::string::npos, out.find("AudioPlayer----------------destroyed")) << out;
   MiniGame::shutdown();
   EXPECT_FALSE(ResourceManagerMG::hasInstance()) << "a second shutdown is harmless";
}
}
