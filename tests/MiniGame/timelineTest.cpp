// The timeline: key placement and limits with their messages, taking due
// keys, the music operations without music, and the track clock of a real
// player on the loopback device.

#include <gtest/gtest.h>

#include "../platformLinux/audioTestSupport.h"
#include "MiniGame/timeline.h"
#include "audio/audioPlayer.h"
#include "miniGameTestSupport.h"

using namespace MiniGameTests;

namespace
{
// Places events on a Timeline by time in milliseconds, where equal times share a key, and takes
// them out again when they are due. The tests compare the resulting keys and also the exact
// console text, recorded by a ConsoleCapture. Limits and counts stick to a Timeline, so each test
// makes its own. Time is read with no music, from a clock set by hand, or from a real player moved
// on pass by pass. The events are locals of the tests, handed over by address.
const std::string KeysFull = "=============Maximum Number of Keys in this Timeline has been reached! No more Keys can be "
                             "added! Please set max number of keys in leveldata script. ";

// Keeps the order of the list, so a comparison checks the sorting as well as which keys exist.
std::vector<U32> keyTimes(const Timeline& timeline)
{
   std::vector<U32> times;
   for (Key* key : timeline.getKeys())
      times.push_back(key->getTriggerTime());
   return times;
}

class TimelineTest : public ::testing::Test
{
};

// Times 0, 10 up to 630 fill the default 64 keys, so 640 is the first time that finds no room. The
// refused key still counts as required, which makes 65.
TEST_F(TimelineTest, TheSixtyFifthDistinctTimeIsRefusedWithTheDefaults)
{
   Timeline timeline;
   std::vector<ProbeEvent> events(66);
   for (U32 i = 0; i < 64; i++)
      timeline.addEvent(i * 10, &events[i]);
   ConsoleCapture capture;
   timeline.addEvent(640, &events[64]);
   // Time 0 already has a key, so this event needs no new one and adds no message although the
   // list is full.
   timeline.addEvent(0, &events[65]);
   EXPECT_EQ((std::vector<std::string>{KeysFull + "Vector size 64, maxNumKeys 64, requiredKeys 65 =========/n",
                                       " Timeline could not add Event to timeline, num keys 64"}),
             capture.texts());
   EXPECT_EQ(ConsoleLogEntry::Normal, capture.lines[0].level);
   EXPECT_EQ(64u, timeline.getKeys().size());
   EXPECT_EQ(65, timeline.getRequiredKeys());
   EXPECT_EQ(2u, timeline.getKeys()[0]->events().size()) << "an existing time still takes events";
}

// The limit that counts is the capacity of the list, which comes in steps of 16: 100 becomes 112
// (7 times 16), 17 becomes 32, and 16 stays 16. Zero and below give 0.
TEST_F(TimelineTest, LimitsAreListCapacities)
{
   struct Row
   {
      S32 maxKeys;
      S32 expected;
   } keyRows[] = {{100, 112}, {1, 16}, {16, 16}, {17, 32}, {0, 0}, {-5, 0}};
   for (const Row& row : keyRows)
   {
      Timeline timeline;
      ConsoleCapture capture;
      timeline.setMaxKeys(row.maxKeys);
      EXPECT_EQ(row.expected, timeline.getMaxKeys()) << row.maxKeys;
      EXPECT_EQ("================TimeLine setting max Number of keys to " + std::to_string(row.maxKeys) +
                   "==============",
                capture.texts().at(0));
   }
   // A limit of 0 with no keys yet: the list has no room, then grows for
   // the first key.
   struct EventRow
   {
      S32 perKey;
      S32 accepted;
   } eventRows[] = {{20, 32}, {0, 0}, {16, 16}, {1, 16}, {33, 48}};
   for (const EventRow& row : eventRows)
   {
      Timeline timeline;
      // Made before the limit is set, so this key has to keep the default of 16 while the one at
      // 10 takes the new limit.
      Key* before = timeline.getKey(5);
      timeline.setMaxEventsProKey(row.perKey);
      Key* key = timeline.getKey(10);
      ASSERT_NE(nullptr, key);
      EXPECT_EQ(row.accepted, key->getMaxEvents()) << row.perKey;
      EXPECT_EQ(16, before->getMaxEvents()) << "keys made before keep their limit";
      {
         ConsoleCapture refusal;
         key->setMaxEvents(100);
         EXPECT_EQ(std::vector<std::string>{"=============Maximum number of Events in this Key has already been set. "
                                            "Please change its value in leveldata script file!=========/n"},
                   refusal.texts());
         EXPECT_EQ(row.accepted, key->getMaxEvents()) << "a key's limit is set once";
      }
      // One event more than fits, so just the last one is refused; for a setting of 20 that is the
      // 33rd.
      std::vector<ProbeEvent> events((size_t)row.accepted + 1);
      ConsoleCapture capture;
      for (ProbeEvent& event : events)
         timeline.addEvent(10, &event);
      EXPECT_EQ((size_t)row.accepted, key->events().size());
      EXPECT_EQ(row.accepted + 1, key->getRequiredEvents());
      ASSERT_EQ(1u, capture.lines.size());
      EXPECT_EQ("=============Maximum Number of Events in this Key has been reached! No more Keys can be added! Please "
                "set max number of keys in leveldata script. Vector size " +
                   std::to_string(row.accepted) + ", maxNumEvents " + std::to_string(row.accepted) +
                   ", requiredEvents " + std::to_string(row.accepted + 1) + " =========/n",
                capture.lines[0].text);
   }
}

// A clear unlocks the key limit and returns it to 64, but the limit of events per key stays both
// set and locked.
TEST_F(TimelineTest, SecondSettingsAreRefusedAndClearAllowsOnlyTheKeyLimitAgain)
{
   Timeline timeline;
   timeline.setMaxKeys(20);
   timeline.setMaxEventsProKey(20);
   {
      ConsoleCapture capture;
      timeline.setMaxKeys(200);
      timeline.setMaxEventsProKey(40);
      EXPECT_EQ((std::vector<std::string>{
                   "=============Maximum Number of Keys in this Timeline has already been set. Please change its Value "
                   "in leveldata script file!=========/n",
                   "=============Maximum number of Events in this Timeline pro Key has already been set. Please change "
                   "its value in leveldata script file!=========/n"}),
                capture.texts());
   }
   EXPECT_EQ(32, timeline.getMaxKeys());
   // The timeline gives back the plain setting; the rounding up to 32 shows only in a key made
   // with it.
   EXPECT_EQ(20, timeline.getMaxEventsPerKey());
   ProbeEvent event;
   timeline.addEvent(1, &event);
   timeline.clear();
   EXPECT_TRUE(timeline.getKeys().empty());
   EXPECT_EQ(64, timeline.getMaxKeys());
   ConsoleCapture capture;
   timeline.setMaxKeys(40);
   timeline.setMaxEventsProKey(40);
   EXPECT_EQ(48, timeline.getMaxKeys());
   EXPECT_EQ(20, timeline.getMaxEventsPerKey());
   EXPECT_EQ((std::vector<std::string>{"================TimeLine setting max Number of keys to 40==============",
                                       "=============Maximum number of Events in this Timeline pro Key has already "
                                       "been set. Please change its value in leveldata script file!=========/n"}),
             capture.texts());
   EXPECT_EQ(1, timeline.getRequiredKeys()) << "the count of requested keys survives a clear";

   // The key list keeps its room over a clear: a smaller limit reads it.
   Timeline roomy;
   // 100 makes room for 112 keys. Asking for 10 after the clear does not shrink that room, so the
   // limit reads 112 and not 16.
   roomy.setMaxKeys(100);
   roomy.clear();
   roomy.setMaxKeys(10);
   EXPECT_EQ(112, roomy.getMaxKeys());
}

// Time 100 comes twice, with b before d, and must give one key that holds them in the order they
// were added.
TEST_F(TimelineTest, KeysStayAscendingAndShareTimes)
{
   Timeline timeline;
   ProbeEvent a, b, c, d, e;
   timeline.addEvent(500, &a);
   timeline.addEvent(100, &b);
   timeline.addEvent(300, &c);
   timeline.addEvent(100, &d);
   timeline.addEvent(400, &e);
   EXPECT_EQ((std::vector<U32>{100, 300, 400, 500}), keyTimes(timeline));
   Vector<GameEvent*> copy;
   timeline.getKeys()[0]->getEvents(copy);
   ASSERT_EQ(2u, copy.size());
   EXPECT_EQ(&b, copy[0]);
   EXPECT_EQ(&d, copy[1]);
   EXPECT_EQ(timeline.getKeys()[1], timeline.getKey(300)) << "an existing time gives its key";
   EXPECT_EQ(4, timeline.getRequiredKeys()) << "only new times count as required keys";

   Vector<GameEvent*> out;
   // A window of -1 sets no lower bound: all keys up to 300 are due, so the events at 100 come
   // first, then the one at 300.
   timeline.getEventsAtTime(300, out, -1, false);
   EXPECT_EQ((std::vector<GameEvent*>{&b, &d, &c}), std::vector<GameEvent*>(out.begin(), out.end()));
   EXPECT_EQ(4u, timeline.getKeys().size()) << "without remove the keys stay";

   out.clear();
   // With a window of 150 a key gives its events when its time is above 250 and not above 400, so
   // 300 and 400 are taken.
   timeline.getEventsAtTime(400, out, 150, true);
   EXPECT_EQ((std::vector<GameEvent*>{&c, &e}), std::vector<GameEvent*>(out.begin(), out.end()))
      << "the key at 100 is at or before 400 - 150 and passed over";
   EXPECT_EQ((std::vector<U32>{500}), keyTimes(timeline)) << "passed-over keys are removed too";

   out.clear();
   timeline.getEventsAtTime(499, out, -1, true);
   EXPECT_TRUE(out.empty());
   timeline.getEventsAtTime(500, out, 0, true);
   EXPECT_TRUE(out.empty()) << "with window 0 even the key at exactly the time is passed over";
   EXPECT_TRUE(timeline.getKeys().empty());
}

// The count goes by event and not by key: tapA and tapB have the same times and count as two,
// while the two events at 2000 are of other types and add nothing.
TEST_F(TimelineTest, TapEventsAreCountedByType)
{
   Timeline timeline;
   TapEvent tapA(1000, 1200, "a"), tapB(1000, 1200, "b"), tapC(3000, 3200, "c");
   TimedEvent span(4000);
   ProbeEvent leaf;
   timeline.addEvent(tapA.GetKeyTime(), &tapA);
   timeline.addEvent(tapB.GetKeyTime(), &tapB);
   timeline.addEvent(tapC.GetKeyTime(), &tapC);
   timeline.addEvent(2000, &span);
   timeline.addEvent(2000, &leaf);
   EXPECT_EQ(3, timeline.getNumberOfTapEvents());
}

// Without a track the calls return 0 or do nothing. Two messages are expected, one from the direct
// getCurrentTime and one from getCurrentEvents, which reads the same clock.
TEST_F(TimelineTest, WithoutMusicOnlyTheClockSpeaks)
{
   Timeline timeline;
   ConsoleCapture capture;
   EXPECT_EQ(0u, timeline.getCurrentTime());
   EXPECT_EQ(0u, timeline.getDuration());
   timeline.start();
   timeline.stop();
   timeline.resume();
   timeline.setVolume(0.5f);
   timeline.vibrate();
   timeline.clear();
   Vector<GameEvent*> out;
   timeline.getCurrentEvents(out, -1);
   EXPECT_EQ((std::vector<std::string>{"=============TIMELINE getcurrentTime musictrack not defined=========/n",
                                       "=============TIMELINE getcurrentTime musictrack not defined=========/n"}),
             capture.texts());
}

/// A track clock set by hand.
class HandClock : public TimelineClock
{
public:
   F64 seconds = 0.0, duration = 0.0;
   F64 getCurrentSeconds() override { return seconds; }
   F64 getDurationSeconds() override { return duration; }
};

// Fractions are cut and not rounded, so 0.0599 s reads 59. A time below zero reads 0, and 1e12 s,
// too large for 32 bits in milliseconds, stops at the highest U32 instead of wrapping.
TEST_F(TimelineTest, TheClockIsTruncatedMilliseconds)
{
   Timeline timeline;
   HandClock clock;
   timeline.setTestClock(&clock);
   struct Row
   {
      F64 seconds;
      U32 ms;
   } rows[] = {{0.0, 0}, {0.0599, 59}, {1.5, 1500}, {2.9999, 2999}, {-1.0, 0}, {1e12, 0xFFFFFFFFu}};
   for (const Row& row : rows)
   {
      clock.seconds = row.seconds;
      EXPECT_EQ(row.ms, timeline.getCurrentTime()) << row.seconds;
   }
   clock.duration = 12.3456;
   EXPECT_EQ(12345u, timeline.getDuration());

   ProbeEvent due, later;
   timeline.addEvent(1000, &due);
   timeline.addEvent(1001, &later);
   clock.seconds = 1.0;
   Vector<GameEvent*> out;
   // Uses the clock as the time and removes what it takes: at 1000 ms the key at 1000 goes and the
   // one at 1001 stays.
   timeline.getCurrentEvents(out, -1);
   ASSERT_EQ(1u, out.size());
   EXPECT_EQ(&due, out[0]);
   EXPECT_EQ(1u, timeline.getKeys().size());
}

class TimelineMusicTest : public AudioTests::LoopbackFixture
{
};

// A pass moves the clock and the sound together, so the played time can be compared for equality,
// with no tolerance.
TEST_F(TimelineMusicTest, TheTrackClockFollowsTheSteppedClockExactly)
{
   testing::internal::CaptureStdout();
   Timeline timeline;
   const std::string track = tone("music.wav", 44100, 2.0);
   EXPECT_TRUE(timeline.loadMusicTrack(track.c_str()));
   EXPECT_EQ(2000u, timeline.getDuration());
   EXPECT_EQ(0u, timeline.getCurrentTime());
   timeline.start();
   EXPECT_EQ(0u, timeline.getCurrentTime()) << "nothing has played before the first pass";
   for (U32 k = 1; k <= 10; k++)
   {
      pass(20);
      EXPECT_EQ(20u * k, timeline.getCurrentTime()) << k;
   }
   timeline.stop();
   EXPECT_EQ(200u, timeline.getCurrentTime());

   Timeline second;
   second.loadMusicTrack(track.c_str());
   second.start();
   // Since the clock cuts fractions, a position a hair under 60 ms would read 59.
   passes(3);
   EXPECT_EQ(60u, second.getCurrentTime()) << "three passes of 20 ms read 60, not 59";

   // Loading again replaces the player; a missing file reports false.
   EXPECT_FALSE(second.loadMusicTrack((dir / "missing.wav").c_str()));
   // A failed load still leaves a player, just one with nothing loaded, so a null check alone does
   // not tell whether there is music. Clear is what takes the player away.
   EXPECT_NE(nullptr, second.getMusicTrack());
   EXPECT_FALSE(second.getMusicTrack()->isLoaded());
   second.clear();
   EXPECT_EQ(nullptr, second.getMusicTrack());
   testing::internal::GetCapturedStdout();
}
}
