#ifndef _KORVANE_LINUXCONSOLE_H_
#define _KORVANE_LINUXCONSOLE_H_

// The standard-input console: a reader thread turns each line typed on
// standard input into a ConsoleEvent for the application, and an output
// consumer copies console lines to standard output while enabled.
//
// The console itself is not for other threads, so the reader never prints:
// what it has to say (its start and stop, the echo of a line, the prompt,
// the long-line warning) waits in a locked list that the main thread prints
// with processPending(), which the run loop calls before every pass.
// End of input, or an unreadable input, ends the reader; destroying the
// console wakes it through a pipe and joins it.

#include <atomic>
#include <cstdio>
#include "core/tVector.h"
#include "platform/event.h"
#include "platform/platformMutex.h"
#include "console/console.h"

class Thread;

class iPhoneConsole
{
public:
   enum
   {
      InputBufferSize = 512,
      /// A line holding more characters than this is discarded.
      MaxLineLength = 510
   };

   /// Makes the console (nothing when it exists) and registers its output
   /// consumer.
   static void create();
   /// Stops and joins the reader, unregisters the consumer, frees the console.
   static void destroy();

   /// Starts (true) or stops (false) reading standard input; while enabled
   /// console output is copied to standard output.
   void enable(bool enabled);
   bool isEnabled() const { return mConsoleEnabled.load(std::memory_order_acquire); }
   /// Copies console output to standard output (a second copy while enable
   /// is also set).
   void enableDebugOutput(bool enabled) { mDebugOutputEnabled.store(enabled, std::memory_order_release); }
   bool isDebugOutputEnabled() const { return mDebugOutputEnabled.load(std::memory_order_acquire); }

   /// The output consumer.
   static void processConsoleLine(ConsoleLogEntry::Level level, const char* line);

   /// Prints, on the calling (main) thread, what the reader left to print.
   void processPending();
   /// Feeds bytes through the same line assembly as typed input (input
   /// scripts use it); the caller is the main thread.
   void injectInput(const char* bytes, U32 size);
   /// True while the reader thread runs.
   bool isReaderRunning();
   /// Waits until the reader thread has ended (it ends at end of input, when
   /// the console is disabled, or on destroy).
   void waitForReader();

   /// The descriptor the reader reads (standard input unless set; tests use
   /// a pipe). Takes effect at the next enable.
   static void setInputDescriptor(int fd);
   /// Where console output and the prompt go (stdout unless set; null
   /// restores stdout).
   static void setOutputStream(FILE* stream);

private:
   iPhoneConsole();
   ~iPhoneConsole();

   struct PendingMessage
   {
      enum Kind : U8
      {
         Line,   ///< a console line at `level`
         Raw     ///< text written to the output as it is
      } kind;
      ConsoleLogEntry::Level level;
      char* text;
   };

   static void readerMain(void* console);
   void readLoop();
   void stopReader();
   /// The line assembly: appends to the buffer, posts complete lines.
   /// Called with mLock held.
   void processInputBytes(const char* bytes, U32 size);
   void queueMessage(PendingMessage::Kind kind, ConsoleLogEntry::Level level, const char* text);
   static void writeRaw(const char* text);

   std::atomic<bool> mConsoleEnabled;
   std::atomic<bool> mDebugOutputEnabled;
   S32 mInputPosition;
   bool mDiscardingLine;   ///< the line grew too long: drop it up to its newline
   char mInputBuffer[InputBufferSize];
   ConsoleEvent mEvent;

   /// Guards the line assembly and the pending list.
   Mutex mLock;
   Vector<PendingMessage> mPending;

   Thread* mReader;
   int mInputFd;
   int mWakePipe[2];
};

extern iPhoneConsole* gConsole;

#endif
