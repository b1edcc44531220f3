// The standard-input console: lines read on a pipe become console events,
// console output is copied to the output stream, and the reader thread ends
// at end of input, when disabled, and on destroy.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include "platform/eventRecorder.h"
#include "platformLinux/linuxConsole.h"

namespace
{
// The tests feed the console through a pipe in place of the real standard input and collect its
// output in a temporary file. A typical test enables gConsole, sends bytes with type(), then calls
// finishReading() so that the reader thread has ended before written() and the events recorded by
// `game` are compared.
class StdinConsoleTest : public ::testing::Test
{
protected:
   int input[2] = {-1, -1};
   FILE* output = nullptr;
   RecordingGame game;

   void SetUp() override
   {
      ASSERT_EQ(0, ::pipe(input));
      output = std::tmpfile();
      ASSERT_NE(nullptr, output);
      iPhoneConsole::setInputDescriptor(input[0]);
      iPhoneConsole::setOutputStream(output);
      iPhoneConsole::create();
      ASSERT_NE(nullptr, gConsole);
   }
   void TearDown() override
   {
      // Closing the write end gives a reader that still waits its end of input before destroy().
      // The static settings then go back to descriptor 0 and no stream before the pipe and file
      // they named are closed.
      closeInput();
      iPhoneConsole::destroy();
      iPhoneConsole::setInputDescriptor(0);
      iPhoneConsole::setOutputStream(nullptr);
      ::close(input[0]);
      std::fclose(output);
   }

   void type(const std::string& bytes) { ASSERT_EQ((ssize_t)bytes.size(), ::write(input[1], bytes.data(), bytes.size())); }
   void closeInput()
   {
      // finishReading() may have closed the input before TearDown() comes here; -1 keeps the same
      // descriptor number from being closed twice.
      if (input[1] >= 0)
         ::close(input[1]);
      input[1] = -1;
   }
   /// Ends the input, waits for the reader to stop and prints what it left.
   void finishReading()
   {
      // The order matters: with the write end open the reader would keep waiting for more input
      // and waitForReader() would not return.
      closeInput();
      gConsole->waitForReader();
      gConsole->processPending();
   }
   std::string written()
   {
      std::fflush(output);
      std::string text;
      std::rewind(output);
      char buffer[4096];
      size_t n;
      // Reading up to the end of the file leaves the position there, so later console output is
      // appended; C also allows a write straight after a read, without a seek, only in that case.
      while ((n = std::fread(buffer, 1, sizeof(buffer), output)) > 0)
         text.append(buffer, n);
      return text;
   }
};
}

TEST_F(StdinConsoleTest, ALinePostsOneConsoleEventAndPromptsAgain)
{
   gConsole->enable(true);
   type("echo(\"0123456789a\");\n");   // 20 characters
   finishReading();
   game.processEvents();

   ASSERT_EQ(1u, game.records.size());
   EXPECT_EQ(ConsoleEventType, game.typeAt(0));
   // A 4 byte header, the 20 characters and a terminating zero: 4 + 20 + 1 = 25. The text
   // therefore starts at offset 4.
   EXPECT_EQ(25, game.sizeAt(0));
   EXPECT_STREQ("echo(\"0123456789a\");", reinterpret_cast<const char*>(game.records[0].data() + 4));
   EXPECT_EQ("Initializing Console...\n"
             "Console Initialized.\n"
             "% "
             "Console Input Thread Started\n"
             "=> echo(\"0123456789a\");\n"
             "=> "
             "Console Input Thread Stopped\n",
             written());
   EXPECT_FALSE(gConsole->isReaderRunning());
}

TEST_F(StdinConsoleTest, AnOverlongLineIsDiscardedWithAWarningAndReadingGoesOn)
{
   gConsole->enable(true);
   // The whole line goes, up to its newline: its tail never runs as a
   // command (here a long comment ending in a call).
   type("//" + std::string(1200, 'x') + "echo(\"TAIL RAN\");\n");
   type("ok\n");
   finishReading();
   game.processEvents();

   ASSERT_EQ(1u, game.records.size());
   EXPECT_STREQ("ok", reinterpret_cast<const char*>(game.records[0].data() + 4));
   const std::string warning = "Line to long, discarding the last 512 bytes...\n";
   size_t at = written().find(warning);
   EXPECT_NE(std::string::npos, at);
   // The line is 2 + 1200 + 17 = 1219 characters, over twice 512, yet the warning comes once for
   // the line and not once per 512 bytes.
   EXPECT_EQ(std::string::npos, written().find(warning, at + 1));
   EXPECT_EQ(std::string::npos, written().find("TAIL RAN"));

   // 510 characters still make a line.
   iPhoneConsole::destroy();
   iPhoneConsole::create();
   RecordingGame second;
   gConsole->injectInput(std::string(510, 'y').c_str(), 510);
   gConsole->injectInput("\n", 1);
   second.processEvents();
   ASSERT_EQ(1u, second.records.size());
   EXPECT_EQ(4 + 510 + 1, second.sizeAt(0));
}

TEST_F(StdinConsoleTest, OutputIsWrittenOnceWhateverFlagsAreOn)
{
   Con::printf("nothing yet");
   gConsole->enableDebugOutput(true);
   Con::printf("debug only");
   gConsole->enable(true);
   Con::printf("both");
   gConsole->enableDebugOutput(false);
   Con::printf("console only");
   finishReading();
   std::string text = written();
   EXPECT_EQ(std::string::npos, text.find("nothing yet"));
   EXPECT_NE(std::string::npos, text.find("debug only\nInitializing"));
   // Both flags on: one copy, not one per flag.
   EXPECT_NE(std::string::npos, text.find("% both\nconsole only\n"));
}

TEST_F(StdinConsoleTest, EndOfInputStopsTheReaderButOutputGoesOn)
{
   gConsole->enable(true);
   finishReading();
   EXPECT_FALSE(gConsole->isReaderRunning());
   EXPECT_TRUE(gConsole->isEnabled());
   Con::printf("after the end");
   EXPECT_NE(std::string::npos, written().find("Console Input Thread Stopped\nafter the end\n"));
}

TEST_F(StdinConsoleTest, AnUnreadableInputStopsTheReader)
{
   int closed[2];
   ASSERT_EQ(0, ::pipe(closed));
   ::close(closed[0]);
   ::close(closed[1]);
   // The fixture's own pipe stays open, so it is the failing read on a closed descriptor that must
   // end the reader here.
   iPhoneConsole::setInputDescriptor(closed[0]);
   gConsole->enable(true);
   gConsole->waitForReader();
   EXPECT_FALSE(gConsole->isReaderRunning());
}

TEST_F(StdinConsoleTest, DisablingStopsAWaitingReaderAndDestroyJoinsIt)
{
   gConsole->enable(true);
   EXPECT_TRUE(gConsole->isReaderRunning());
   // No input was sent and the write end is open, so disabling has to stop the reader without any
   // help from end of input.
   gConsole->enable(false);
   EXPECT_FALSE(gConsole->isReaderRunning());
   EXPECT_NE(std::string::npos, written().find("Deactivating Console."));

   // Enabled again, then destroyed while the reader waits for input.
   gConsole->enable(true);
   EXPECT_TRUE(gConsole->isReaderRunning());
   // No newline follows, so these bytes are not yet a line and must not be posted when the console
   // is destroyed.
   type("half a li");
   iPhoneConsole::destroy();
   EXPECT_EQ(nullptr, gConsole);
   game.processEvents();
   EXPECT_TRUE(game.records.empty());
}
