/*
 * Exercises the event queue, the journal that records and replays it, and the Game pointer to the
 * current application object. Events enter through postEvent and are dispatched by processEvents;
 * while a journal is being saved, posting also writes their bytes to the file. In playback
 * journalProcess reads and dispatches one record per call, and values stored with journalWrite
 * must be taken out with journalRead at the point where they were written. RecordingGame supplies
 * the dispatched bytes that the tests compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include "eventRecorder.h"
#include "platformLinux/testTempDir.h"
#include "platform/platformSemaphore.h"
#include "platform/platformThread.h"

namespace
{
using FileTests::TestTempDir;

std::vector<U8> readFile(const std::string& path)
{
   std::string bytes = TestTempDir::readFile(path);
   return std::vector<U8>(bytes.begin(), bytes.end());
}

ScreenTouchEvent touch(S32 x, S32 y, U8 action)
{
   ScreenTouchEvent event;
   event.xPos = x;
   event.yPos = y;
   event.action = action;
   return event;
}

TimeEvent timeEvent(U32 ms)
{
   TimeEvent event;
   event.elapsedTime = ms;
   return event;
}

ConsoleEvent consoleLine(const char* text)
{
   ConsoleEvent event;
   // The length leaves out the terminating zero, so it is added to both the copy and the size:
   // "echo(1);" has 8 characters and gives 4 + 8 + 1 = 13 bytes. The text must fit the event's
   // data array, as nothing here checks it.
   U32 length = dStrlen(text);
   dMemcpy(event.data, text, length + 1);
   event.size = (U16)(ConsoleEvent::HeaderSize + length + 1);
   return event;
}

/// Posts the same short session: touch, time, a journalled value, console line.
void recordSession(GameInterface& game)
{
   ScreenTouchEvent t = touch(100, 140, TouchDown);
   game.postEvent(t);
   TimeEvent te = timeEvent(32);
   game.postEvent(te);
   // The value goes straight into the journal between two records and is never dispatched. The
   // file ends up with the touch at 0, the time event at 16, this value at 24 and the console line
   // at 28.
   GameInterface::journalWrite(0xCAFEF00Du);
   ConsoleEvent ce = consoleLine("echo(1);");
   game.postEvent(ce);
   game.processEvents();
}
}

TEST(EventQueue, DispatchesInPostingOrderAndLeavesHandlerPostsForTheNextPass)
{
   struct PostingGame : RecordingGame
   {
      void processTimeEvent(TimeEvent* event) override
      {
         RecordingGame::processTimeEvent(event);
         // Only the value 1 triggers a new post. The posted event carries 2, so the chain ends
         // there instead of adding an event on every pass.
         if (event->elapsedTime == 1)
         {
            TimeEvent next = timeEvent(2);
            postEvent(next);
         }
      }
   } game;

   ScreenTouchEvent t = touch(1, 2, TouchMove);
   game.postEvent(t);
   TimeEvent te = timeEvent(1);
   game.postEvent(te);
   t.xPos = 99;   // the caller's record may be reused at once

   game.processEvents();
   ASSERT_EQ(2u, game.records.size());
   EXPECT_EQ(ScreenTouchEventType, game.typeAt(0));
   // Offset 4 is xPos. Reading 1 rather than 99 shows that postEvent copied the record.
   EXPECT_EQ(1, game.fieldAt<S32>(0, 4));
   EXPECT_EQ(1u, game.fieldAt<U32>(1, 4));

   game.processEvents();
   ASSERT_EQ(3u, game.records.size());
   EXPECT_EQ(2u, game.fieldAt<U32>(2, 4));

   game.processEvents();
   EXPECT_EQ(3u, game.records.size());
}

TEST(EventQueue, UnknownTypesAreFreedWithoutAHandler)
{
   RecordingGame game;
   // A bare header of 4 bytes with a type no handler takes. It is still recorded, because
   // processEvent sees it before the dispatch by type.
   Event odd(77, 4);
   game.postEvent(odd);
   game.processEvents();
   EXPECT_EQ(1u, game.records.size());
   EXPECT_EQ(0, game.handlerCalls);
}

TEST(EventQueue, NothingIsDispatchedOnceTheGameStopped)
{
   RecordingGame game;
   QuitEvent quit;
   game.postEvent(quit);
   TimeEvent te = timeEvent(5);
   game.postEvent(te);
   game.processEvents();
   EXPECT_EQ(1, game.handlerCalls);   // the quit; the time event found the game stopped
}

TEST(EventQueue, FourThreadsPostingLoseNothingAndKeepTheirOrder)
{
   RecordingGame game;
   // A constant known at compile time, which is what lets the static function of the local struct
   // use it.
   const U32 perThread = 10000;
   struct Poster
   {
      GameInterface* game;
      U32 index;
      static void run(void* arg)
      {
         Poster* p = static_cast<Poster*>(arg);
         for (U32 i = 0; i < perThread; i++)
         {
            // The poster's index fills the top 8 bits and its counter the low 24, so the fifth
            // event of poster 2 is 0x02000004. The counter stops at 9999, well short of the index
            // bits.
            TimeEvent event = timeEvent((p->index << 24) | i);
            p->game->postEvent(event);
         }
      }
   };
   Poster posters[4] = {{&game, 0}, {&game, 1}, {&game, 2}, {&game, 3}};
   Thread* threads[4];
   for (U32 i = 0; i < 4; i++)
      threads[i] = new Thread(&Poster::run, &posters[i], true);
   // Drain while they post, as the main loop would.
   for (U32 i = 0; i < 4; i++)
   {
      game.processEvents();
      threads[i]->join();
   }
   // Events posted after the loop's last drain but before the last join are still queued, so one
   // more pass is needed once all threads have ended.
   game.processEvents();
   for (Thread* thread : threads)
      delete thread;

   ASSERT_EQ(4 * perThread, game.records.size());
   // Holds the number expected next from each poster. Posters may interleave freely; a lost,
   // repeated or swapped event of one poster breaks the equality below.
   U32 next[4] = {0, 0, 0, 0};
   for (size_t i = 0; i < game.records.size(); i++)
   {
      U32 value = game.fieldAt<U32>(i, 4);
      U32 thread = value >> 24;
      // Has to come before the index is used on the four-entry array.
      ASSERT_LT(thread, 4u);
      ASSERT_EQ(next[thread], value & 0xFFFFFF) << "thread " << thread;
      next[thread]++;
   }
}

TEST(Journal, RecordsPostedBytesExactlyAndIdenticallyEachRun)
{
   TestTempDir dir;
   std::vector<U8> runs[2];
   for (int run = 0; run < 2; run++)
   {
      std::string path = dir / (run ? "b.jrn" : "a.jrn");
      RecordingGame game;
      ASSERT_TRUE(game.saveJournal(path.c_str()));
      EXPECT_EQ(GameInterface::JournalSave, game.getJournalMode());
      recordSession(game);
      // The game is still alive with its journal open, so the bytes must have reached the file
      // without waiting for it to be closed.
      runs[run] = readFile(path);   // flushed as posted
   }
   EXPECT_EQ(runs[0], runs[1]);

   const std::vector<U8> touchBytes = {2, 0, 16, 0, 100, 0, 0, 0, 140, 0, 0, 0, 1, 0, 0, 0};
   // Touch, time event, journalled value and console line, 41 bytes in all.
   ASSERT_EQ(16u + 8 + 4 + 13, runs[0].size());
   EXPECT_EQ(touchBytes, std::vector<U8>(runs[0].begin(), runs[0].begin() + 16));
   const std::vector<U8> value = {0x0D, 0xF0, 0xFE, 0xCA};
   EXPECT_EQ(value, std::vector<U8>(runs[0].begin() + 24, runs[0].begin() + 28));
}

TEST(Journal, PlaybackDispatchesOneRecordPerPassThenGoesLive)
{
   TestTempDir dir;
   std::string path = (dir / "session.jrn");
   std::vector<std::vector<U8>> recorded;
   {
      // The inner scope destroys the recording game before another one opens the same file for
      // playback.
      RecordingGame game;
      ASSERT_TRUE(game.saveJournal(path.c_str()));
      recordSession(game);
      recorded = game.records;
   }

   RecordingGame game;
   ASSERT_TRUE(game.playJournal(path.c_str(), false));

   // While playing, live events other than quit are dropped.
   TimeEvent live = timeEvent(500);
   game.postEvent(live);

   game.journalProcess();   // pass 1: the touch
   // The touch was already dispatched by journalProcess. This pass would add the live time event
   // as a second record had it been queued.
   game.processEvents();
   ASSERT_EQ(1u, game.records.size());
   game.journalProcess();   // pass 2: the time event, then the journalled value
   U32 value = 0;
   // The read must sit exactly here. Left out, the next journalProcess would take the value's four
   // bytes for a record header, with type 0xF00D and size 0xCAFE.
   EXPECT_TRUE(GameInterface::journalRead(&value));
   EXPECT_EQ(0xCAFEF00Du, value);
   game.journalProcess();   // pass 3: the console line
   EXPECT_EQ(recorded, game.records);
   EXPECT_EQ(GameInterface::JournalPlay, game.getJournalMode());

   // With the break flag off, running out of records only ends playback; the game keeps running
   // and accepts live events again.
   game.journalProcess();   // the journal is used up: back to live input
   EXPECT_EQ(GameInterface::JournalOff, game.getJournalMode());
   EXPECT_TRUE(game.isRunning());
   game.postEvent(live);
   game.processEvents();
   ASSERT_EQ(4u, game.records.size());
   EXPECT_EQ(500u, game.fieldAt<U32>(3, 4));
}

TEST(Journal, QuitIsTakenLiveDuringPlayback)
{
   TestTempDir dir;
   std::string path = (dir / "q.jrn");
   {
      RecordingGame game;
      ASSERT_TRUE(game.saveJournal(path.c_str()));
      recordSession(game);
   }
   RecordingGame game;
   ASSERT_TRUE(game.playJournal(path.c_str(), false));
   TimeEvent te = timeEvent(1);
   game.postEvent(te);
   QuitEvent quit;
   game.postEvent(quit);
   // No journal step is taken, so the one record comes from the queue: the time event was dropped
   // when posted and the quit was kept.
   game.processEvents();
   ASSERT_EQ(1u, game.records.size());
   EXPECT_EQ(QuitEventType, game.typeAt(0));
   EXPECT_FALSE(game.isRunning());
}

TEST(Journal, BreakAtTheEndStopsTheRun)
{
   TestTempDir dir;
   std::string path = (dir / "brk.jrn");
   {
      RecordingGame game;
      ASSERT_TRUE(game.saveJournal(path.c_str()));
      TimeEvent te = timeEvent(7);
      // Posting alone writes the record; the event is never dispatched in this game.
      game.postEvent(te);
   }
   RecordingGame game;
   ASSERT_TRUE(game.playJournal(path.c_str(), true));
   testing::internal::CaptureStderr();
   game.journalProcess();   // the last record: break, then dispatch
   EXPECT_EQ("\fDEBUG_BREAK!\n", testing::internal::GetCapturedStderr());
   ASSERT_EQ(1u, game.records.size());
   // Dispatching the last record does not stop the game. Only the next step, which finds nothing
   // left while the break flag is set, does.
   EXPECT_TRUE(game.isRunning());
   game.journalProcess();
   EXPECT_FALSE(game.isRunning());
}

TEST(Journal, DamagedJournalsAreRefused)
{
   TestTempDir dir;
   struct Case
   {
      const char* name;
      std::vector<U8> bytes;
   };
   std::vector<U8> oversize = {4, 0, 0xA0, 0x0F};   // 4000 bytes claimed
   // The file really holds more than the 4000 bytes claimed (0x0FA0), so the refusal is due to the
   // size itself and not to a short read.
   oversize.resize(4100, 0x41);
   // Each case fails a different check. The console line has a valid size of 7 but ends in 'c'
   // instead of a zero, and the last record claims 8 bytes where only 5 exist.
   const Case cases[] = {
      {"size below the header", {4, 0, 2, 0, 0, 0, 0, 0}},
      {"size beyond the buffer", oversize},
      {"size wrong for the type", {4, 0, 12, 0, 1, 0, 0, 0, 2, 0, 0, 0}},
      {"console line without its end", {6, 0, 7, 0, 'a', 'b', 'c'}},
      {"record cut short", {4, 0, 8, 0, 1}},
   };
   for (const Case& c : cases)
   {
      std::string path = dir.writeFile("bad.jrn", std::string(c.bytes.begin(), c.bytes.end()));
      RecordingGame game;
      CapturedConsole capture;
      // Opening succeeds even for a damaged file; the contents are first examined by
      // journalProcess, which then drops back to live input without stopping the game.
      ASSERT_TRUE(game.playJournal(path.c_str(), false)) << c.name;
      game.journalProcess();
      EXPECT_TRUE(game.records.empty()) << c.name;
      EXPECT_EQ(GameInterface::JournalOff, game.getJournalMode()) << c.name;
      EXPECT_TRUE(game.isRunning()) << c.name;
      EXPECT_TRUE(capture.contains("damaged record")) << c.name;
   }
}

TEST(Journal, UnwritableOrMissingFilesAreReported)
{
   TestTempDir dir;
   RecordingGame game;
   CapturedConsole capture;
   EXPECT_FALSE(game.saveJournal((dir / "no/such/dir/x.jrn").c_str()));
   EXPECT_EQ(GameInterface::JournalOff, game.getJournalMode());
   EXPECT_TRUE(capture.contains("saveJournal"));

   // A journal that never opened ends playback at the first step.
   EXPECT_FALSE(game.playJournal((dir / "missing.jrn").c_str(), true));
   // Play mode is entered even though the open failed. The first step then finds no record and, as
   // the break flag is set, stops the run.
   EXPECT_EQ(GameInterface::JournalPlay, game.getJournalMode());
   game.journalProcess();
   EXPECT_FALSE(game.isRunning());
}

TEST(Journal, ConsoleFunctionsStartRecordingAndPlayback)
{
   // Walks the linked list of console registrations, passing over groups and class methods so that
   // only global functions match, in any letter case. Gives null when there is none.
   auto find = [](const char* name) -> ConsoleConstructor* {
      for (ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
         if (!c->group && !c->className && !dStricmp(c->funcName, name))
            return c;
      return nullptr;
   };
   ConsoleConstructor* save = find("saveJournal");
   ConsoleConstructor* play = find("playJournal");
   ASSERT_TRUE(save && save->vc);
   ASSERT_TRUE(play && play->vc);
   // The counts include the function's own name: saveJournal takes just a file, while playJournal
   // takes a file and an optional break flag.
   EXPECT_EQ(2, save->mina);
   EXPECT_EQ(2, save->maxa);
   EXPECT_EQ(2, play->mina);
   EXPECT_EQ(3, play->maxa);
   EXPECT_EQ(0, dStrncmp(save->usage, "( namedFile ) Use the saveJournal function to save a new journal of the current game.",
                         85));
   EXPECT_EQ(0, dStrncmp(play->usage, "( namedFile , doBreak ) Use the playJournal function to play back a journal", 74));

   TestTempDir dir;
   std::string path = (dir / "script.jrn");
   RecordingGame game;
   const char* saveArgs[] = {"saveJournal", path.c_str()};
   save->vc(nullptr, 2, saveArgs);
   EXPECT_EQ(GameInterface::JournalSave, game.getJournalMode());
   TimeEvent te = timeEvent(3);
   game.postEvent(te);

   const char* playArgs[] = {"playJournal", path.c_str(), "1"};
   // The same game switches from saving to playing the file it has just written, which holds the
   // single time event.
   play->vc(nullptr, 3, playArgs);
   EXPECT_EQ(GameInterface::JournalPlay, game.getJournalMode());
   // Captured only to keep the break text out of the test's output.
   testing::internal::CaptureStderr();
   game.journalProcess();
   testing::internal::GetCapturedStderr();
   game.journalProcess();
   EXPECT_FALSE(game.isRunning());   // the break flag came from "1"
}

TEST(GameObject, ASecondApplicationObjectHandsTheFirstBackWhenItGoes)
{
   // A tool or test may make a short-lived application object while another
   // is current; when it goes, the first is current again instead of none.
   RecordingGame first;
   ASSERT_EQ(Game, &first);
   {
      RecordingGame second;
      EXPECT_EQ(Game, &second);
   }
   EXPECT_EQ(Game, &first);

   // Made in one order and destroyed in another: never a destroyed one.
   auto a = std::make_unique<RecordingGame>();
   auto b = std::make_unique<RecordingGame>();
   // b is current here, so destroying the older a must leave the pointer alone.
   a.reset();
   EXPECT_EQ(Game, b.get());
   // a was current when b was made but is gone by now, so the pointer has to pass over it and
   // return to first.
   b.reset();
   EXPECT_EQ(Game, &first);
}
