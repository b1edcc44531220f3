// The assert handler: what each type logs and shows, which answers let the
// process go on, and how asserts behave without a handler, off the main
// thread and while a box is up. Endings run as death tests; the boxes are
// answered headless from the dialog layer's answer queue.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include "console/console.h"
#include "platform/eventRecorder.h"
#include "platform/platformAssert.h"
#include "platformLinux/linuxDialogs.h"

namespace
{
struct Line
{
   ConsoleLogEntry::Level level;
   std::string text;
};
std::vector<Line> gLines;

void captureLine(ConsoleLogEntry::Level level, const char* line)
{
   gLines.push_back({level, line});
}

/// In a death test's child: console lines go to standard error, where the
/// parent reads them.
void linesToStderr(ConsoleLogEntry::Level, const char* line)
{
   std::fprintf(stderr, "%s\n", line);
}

/// The type of the newest entry of the in-memory log.
ConsoleLogEntry::Type lastLogType()
{
   ConsoleLogEntry* log;
   U32 size;
   Con::getLockLog(log, size);
   ConsoleLogEntry::Type type = size ? log[size - 1].mType : ConsoleLogEntry::General;
   Con::unlockLog();
   return type;
}

class AssertTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      GTEST_FLAG_SET(death_test_style, "threadsafe");
      plat::Dialogs::clearAnswers();
      Con::setVariable("$FP::DisableAsserts", "");
      gLines.clear();
      Con::addConsumer(&captureLine);
   }
   void TearDown() override
   {
      Con::removeConsumer(&captureLine);
      PlatformAssert::destroy();
      plat::Dialogs::clearAnswers();
   }

   static void answer(std::initializer_list<S32> buttons)
   {
      for (S32 b : buttons)
         plat::Dialogs::queueAnswers(&b, 1);
   }
   static U32 boxCount()
   {
      U32 n = 0;
      for (const Line& l : gLines)
         n += l.text.rfind("ALERT ", 0) == 0;
      return n;
   }
};

/// Raises one assert in a child process with the default handler; the
/// child's console lines are on standard error.
void raiseInChild(PlatformAssert::Type type, bool disableAsserts = false)
{
   Con::addConsumer(&linesToStderr);
   if (disableAsserts)
      Con::setBoolVariable("$FP::DisableAsserts", true);
   PlatformAssert::create();
   PlatformAssert::processAssert(type, "f.cpp", 7, "m");
   std::fprintf(stderr, "went on\n");
   std::fflush(stderr);
   std::exit(0);
}
}

TEST_F(AssertTest, WithoutAHandlerOnlyWarningsGoOn)
{
   ASSERT_FALSE(PlatformAssert::processingAssert());
   testing::internal::CaptureStdout();
   EXPECT_TRUE(PlatformAssert::processAssert(PlatformAssert::Warning, "f.cpp", 7, "m"));
   EXPECT_EQ("\nWarning: (f.cpp @ 7) m\n", testing::internal::GetCapturedStdout());

   for (PlatformAssert::Type type : {PlatformAssert::Fatal, PlatformAssert::FatalISV, PlatformAssert::Unknown})
   {
      const std::string expected = std::string("\n") + PlatformAssert::typeName(type) + ": \\(f.cpp @ 7\\) m\n";
      EXPECT_EXIT(
         {
            // The line goes to standard output; the parent reads standard error.
            ::dup2(2, 1);
            PlatformAssert::processAssert(type, "f.cpp", 7, "m");
            std::exit(0);
         },
         testing::ExitedWithCode(1), expected);
   }
}

TEST_F(AssertTest, AWarningIsOneConsoleLineAndNoBox)
{
   PlatformAssert::create();
   EXPECT_TRUE(PlatformAssert::processAssert(PlatformAssert::Warning, "f.cpp", 7, "m"));
   ASSERT_EQ(1u, gLines.size());
   EXPECT_EQ(ConsoleLogEntry::Warning, gLines[0].level);
   EXPECT_EQ("Warning: (f.cpp @ 7) m", gLines[0].text);
   EXPECT_EQ(ConsoleLogEntry::Assert, lastLogType());
   EXPECT_FALSE(PlatformAssert::processingAssert());
}

TEST_F(AssertTest, FatalISVShowsAnOKBoxAndEnds)
{
   EXPECT_EXIT(raiseInChild(PlatformAssert::FatalISV), testing::ExitedWithCode(1),
               "^Fatal-ISV: \\(f.cpp @ 7\\) m\nALERT \"Fatal-ISV: \\(f.cpp @ 7\\)\" \"m\" -> 0\n$");
   // A Fatal answered Cancel (button 0) ends too.
   EXPECT_EXIT(raiseInChild(PlatformAssert::Fatal), testing::ExitedWithCode(1),
               "^Fatal: \\(f.cpp @ 7\\) m\nALERT \"Fatal: \\(f.cpp @ 7\\)\" \"m\" -> 0\n$");
}

TEST_F(AssertTest, DisabledAssertsEndBeforeAnyBox)
{
   EXPECT_EXIT(raiseInChild(PlatformAssert::Fatal, true), testing::ExitedWithCode(1),
               "^Fatal: \\(f.cpp @ 7\\) m\n$");
   EXPECT_EXIT(raiseInChild(PlatformAssert::FatalISV, true), testing::ExitedWithCode(1),
               "^Fatal-ISV: \\(f.cpp @ 7\\) m\n$");
}

TEST_F(AssertTest, ARetriedFatalAsksAboutTheDebuggerOnce)
{
   PlatformAssert::create();
   answer({1, 0, 1});   // Retry, OK to the debugger; Retry again
   testing::internal::CaptureStderr();
   AssertFatal(false, "m");
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(std::string::npos, err.find("\fDEBUG_BREAK!")) << err;

   ASSERT_GE(gLines.size(), 3u);
   EXPECT_EQ(ConsoleLogEntry::Error, gLines[0].level);
   EXPECT_NE(std::string::npos, gLines[0].text.find(" m")) << gLines[0].text;
   EXPECT_EQ(0u, gLines[1].text.rfind("ALERT \"Fatal: (", 0)) << gLines[1].text;
   EXPECT_EQ("ALERT \"Use debugger?\" \"Korvane has encountered an assertion with message\n\nm\n\nWould you "
             "like to use the debugger? If you cancel, you won't be asked again until you restart Korvane.\" -> 0",
             gLines[2].text);

   // The stored answer serves the next assert: one more box, no question.
   gLines.clear();
   EXPECT_TRUE(PlatformAssert::processAssert(PlatformAssert::Fatal, "f.cpp", 8, "again"));
   EXPECT_EQ(1u, boxCount());
   EXPECT_FALSE(PlatformAssert::processingAssert());

   // A handler whose answer was Cancel lets the caller go on without a break.
   PlatformAssert::destroy();
   PlatformAssert::create();
   answer({1, 1});
   EXPECT_FALSE(PlatformAssert::processAssert(PlatformAssert::Fatal, "f.cpp", 9, "m"));
}

namespace
{
/// Raises a Warning from inside its own box, and checks that the
/// application dispatches nothing while the box is up.
class ReenteringHandler : public PlatformAssert
{
public:
   RecordingGame* game = nullptr;
   bool wasProcessing = false;
   S32 handledDuringBox = -1;

   bool displayMessageBox(const char* title, const char* message, bool retry) override
   {
      wasProcessing = processingAssert();
      TimeEvent event;
      game->postEvent(event);
      game->processEvents();
      handledDuringBox = game->handlerCalls;
      processAssert(Warning, "inner.cpp", 1, "inner");
      return PlatformAssert::displayMessageBox(title, message, retry);
   }
};
}

TEST_F(AssertTest, ReentryBreaksFirstAndEventsWaitForTheBox)
{
   RecordingGame game;
   game.setRunning(true);
   ReenteringHandler* handler = new ReenteringHandler;
   handler->game = &game;
   PlatformAssert::create(handler);
   // create keeps an installed handler.
   PlatformAssert::create();
   answer({1, 1});   // Retry, then Cancel to the debugger

   testing::internal::CaptureStderr();
   EXPECT_FALSE(PlatformAssert::processAssert(PlatformAssert::Fatal, "f.cpp", 7, "m"));
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(std::string::npos, err.find("\fDEBUG_BREAK!")) << err;
   EXPECT_TRUE(handler->wasProcessing);
   EXPECT_EQ(0, handler->handledDuringBox);
   bool innerLogged = false;
   for (const Line& l : gLines)
      innerLogged = innerLogged || l.text == "Warning: (inner.cpp @ 1) inner";
   EXPECT_TRUE(innerLogged);

   TimeEvent event;
   game.postEvent(event);
   game.processEvents();
   EXPECT_EQ(1, game.handlerCalls);
}

TEST_F(AssertTest, AssertsOffTheMainThreadShowNoBox)
{
   PlatformAssert::create();
   bool result = true;
   testing::internal::CaptureStderr();
   std::thread([&] { result = PlatformAssert::processAssert(PlatformAssert::Warning, "f.cpp", 7, "m"); }).join();
   EXPECT_EQ("\nWarning: (f.cpp @ 7) m\n", testing::internal::GetCapturedStderr());
   EXPECT_FALSE(result);
   EXPECT_EQ(0u, boxCount());

   EXPECT_EXIT(
      {
         PlatformAssert::create();
         std::thread([] { PlatformAssert::processAssert(PlatformAssert::Fatal, "f.cpp", 7, "m"); }).join();
         std::exit(0);
      },
      testing::ExitedWithCode(1), "^\nFatal: \\(f.cpp @ 7\\) m\n$");
}

TEST(Avar, FormatsIntoItsBuffer)
{
   EXPECT_STREQ("7 items in f", avar("%d items in %s", 7, "f"));
   const std::string longText(5000, 'x');
   EXPECT_EQ(4095u, std::string(avar("%s", longText.c_str())).size());
}
