/*
 * Assembles bytes from a reader thread or from injectInput into lines, posts each finished line to
 * Game as an event, and copies console output to a stream. The reader blocks in poll on the input
 * and a wake pipe. Both input paths meet in processInputBytes under mLock, which also guards the
 * list of messages waiting for processPending. Stopping means waking the reader through the pipe
 * and joining it, which has to happen before anything it uses is freed.
 */
#include "platformLinux/linuxConsole.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include "platform/gameInterface.h"
#include "platform/platformThread.h"

iPhoneConsole* gConsole = nullptr;

namespace
{
// Only the next reader start picks this up: enable() copies it to mInputFd, so a running reader
// keeps the descriptor it began with.
int sgInputFd = 0;
std::atomic<FILE*> sgOutput{nullptr};

// Null stands for stdout, looked up at each call, so a stream set later takes effect from the next
// line on.
FILE* output()
{
   FILE* stream = sgOutput.load(std::memory_order_acquire);
   return stream ? stream : stdout;
}
}

//------------------------------------------------------------------ life

iPhoneConsole::iPhoneConsole()
   : mConsoleEnabled(false), mDebugOutputEnabled(false), mInputPosition(0), mDiscardingLine(false), mReader(nullptr), mInputFd(0),
     mWakePipe{-1, -1}
{
   dMemset(mInputBuffer, 0, sizeof(mInputBuffer));
   if (::pipe2(mWakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
      mWakePipe[0] = mWakePipe[1] = -1;
}

// The reader is joined first because it uses the pipe, the lock and the pending list. Messages
// still waiting are freed without being printed.
iPhoneConsole::~iPhoneConsole()
{
   stopReader();
   delete mReader;
   for (PendingMessage& message : mPending)
      dFree(message.text);
   if (mWakePipe[0] >= 0)
      ::close(mWakePipe[0]);
   if (mWakePipe[1] >= 0)
      ::close(mWakePipe[1]);
}

void iPhoneConsole::create()
{
   if (gConsole)
      return;
   gConsole = new iPhoneConsole;
   Con::addConsumer(&iPhoneConsole::processConsoleLine);
}

void iPhoneConsole::destroy()
{
   if (!gConsole)
      return;
   // The reader must be gone before the console it reads into.
   gConsole->stopReader();
   // Prints the reader's last messages, its stop notice among them, while the consumer is still
   // registered to copy them out.
   gConsole->processPending();
   Con::removeConsumer(&iPhoneConsole::processConsoleLine);
   delete gConsole;
   gConsole = nullptr;
}

void iPhoneConsole::setInputDescriptor(int fd)
{
   sgInputFd = fd;
}

void iPhoneConsole::setOutputStream(FILE* stream)
{
   sgOutput.store(stream, std::memory_order_release);
}

//------------------------------------------------------------------ enabling

void iPhoneConsole::enable(bool enabled)
{
   // Set before the first printf, since processConsoleLine drops lines while both flags are off,
   // and before the reader starts, since readLoop ends when it sees false.
   mConsoleEnabled.store(enabled, std::memory_order_release);
   if (enabled)
   {
      Con::printf("Initializing Console...");
      // A reader that ended by itself, at end of input for example, is started again by another
      // enable(true); one still running is left as it is.
      if (!isReaderRunning())
      {
         // A wake left over from an earlier stop must not end the new reader.
         char drain[16];
         while (mWakePipe[0] >= 0 && ::read(mWakePipe[0], drain, sizeof(drain)) > 0)
            ;
         mInputFd = sgInputFd;
         if (!mReader)
            mReader = new Thread(&iPhoneConsole::readerMain, this, false);
         mReader->start();
      }
      Con::printf("Console Initialized.");
      writeRaw(Con::getVariable("Con::Prompt"));
   }
   else
   {
      // Written straight to the stream: the flag is already false, so the consumer would drop this
      // line unless debug output is on.
      writeRaw("Deactivating Console.");
      stopReader();
   }
}

// Does nothing when no reader was ever made. The byte in the pipe is what gets the reader out of a
// poll that has no timeout.
void iPhoneConsole::stopReader()
{
   if (!mReader)
      return;
   if (mWakePipe[1] >= 0)
   {
      const char wake = 1;
      ssize_t written = ::write(mWakePipe[1], &wake, 1);
      (void)written;   // a full pipe wakes the reader as well
   }
   mReader->join();
}

bool iPhoneConsole::isReaderRunning()
{
   return mReader && mReader->isAlive();
}

void iPhoneConsole::waitForReader()
{
   if (mReader)
      mReader->join();
}

//------------------------------------------------------------------ the reader

void iPhoneConsole::readerMain(void* console)
{
   static_cast<iPhoneConsole*>(console)->readLoop();
}

void iPhoneConsole::readLoop()
{
   queueMessage(PendingMessage::Line, ConsoleLogEntry::Normal, "Console Input Thread Started");
   char bytes[InputBufferSize];
   while (isEnabled())
   {
      // Without a wake pipe only the first entry is polled; the second keeps its revents of 0, so
      // the test below stays false.
      pollfd fds[2] = {{mInputFd, POLLIN, 0}, {mWakePipe[0], POLLIN, 0}};
      int ready = ::poll(fds, mWakePipe[0] >= 0 ? 2 : 1, -1);
      if (ready < 0)
      {
         if (errno == EINTR)
            continue;
         break;
      }
      if (fds[1].revents)
         break;
      if (fds[0].revents & POLLNVAL)
         break;
      // A hang-up or error also goes on to read(), which hands over what is left and then reports
      // the end or the failure.
      if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
         continue;

      ssize_t count = ::read(mInputFd, bytes, sizeof(bytes));
      if (count < 0 && (errno == EINTR || errno == EAGAIN))
         continue;
      // End of input (or an input that cannot be read): nothing more will
      // come, so the reader ends instead of spinning.
      if (count <= 0)
         break;
      // Held for this block of bytes only, never while waiting in poll, so the main thread can
      // take the pending list meanwhile.
      MutexHandle lock;
      lock.lock(&mLock);
      processInputBytes(bytes, (U32)count);
   }
   queueMessage(PendingMessage::Line, ConsoleLogEntry::Normal, "Console Input Thread Stopped");
}

void iPhoneConsole::injectInput(const char* bytes, U32 size)
{
   MutexHandle lock;
   lock.lock(&mLock);
   processInputBytes(bytes, size);
}

// A block may hold several lines or part of one; mInputPosition and mDiscardingLine carry the
// state to the next call. queueMessage locks mLock again on the same thread, so the mutex has to
// allow that.
void iPhoneConsole::processInputBytes(const char* bytes, U32 size)
{
   for (U32 i = 0; i < size; i++)
   {
      char c = bytes[i];
      if (mDiscardingLine)
      {
         // The rest of an over-long line never runs as a command of its own.
         if (c == '\n')
            mDiscardingLine = false;
         continue;
      }
      if (c == '\n')
      {
         mInputBuffer[mInputPosition] = 0;
         dMemcpy(mEvent.data, mInputBuffer, mInputPosition + 1);
         // Counts the header, the text and its terminator, not the whole data array: "quit" gives
         // HeaderSize + 5.
         mEvent.size = (U16)(ConsoleEvent::HeaderSize + mInputPosition + 1);

         char echo[InputBufferSize + 4];
         dSprintf(echo, sizeof(echo), "=> %s", mInputBuffer);
         queueMessage(PendingMessage::Line, ConsoleLogEntry::Normal, echo);
         if (Game)
            Game->postEvent(mEvent);
         mInputPosition = 0;
         queueMessage(PendingMessage::Raw, ConsoleLogEntry::Normal, "=> ");
      }
      else
      {
         mInputBuffer[mInputPosition++] = c;
         // A line of 510 characters still fits, with its terminator at index 510. The 511th
         // character makes the position 511, which drops the line and starts discarding.
         if (mInputPosition > MaxLineLength)
         {
            mInputPosition = 0;
            mDiscardingLine = true;
            queueMessage(PendingMessage::Line, ConsoleLogEntry::Warning,
                         "Line to long, discarding the last 512 bytes...");
         }
      }
   }
}

//------------------------------------------------------------------ output

void iPhoneConsole::queueMessage(PendingMessage::Kind kind, ConsoleLogEntry::Level level, const char* text)
{
   PendingMessage message;
   message.kind = kind;
   message.level = level;
   // The message owns this copy, as the caller's text may be a local buffer such as echo;
   // processPending or the destructor frees it.
   message.text = dStrdup(text);
   MutexHandle lock;
   lock.lock(&mLock);
   mPending.push_back(message);
}

void iPhoneConsole::processPending()
{
   // The entries, and with them the duty to free their texts, move to a local list so that
   // printing happens without the lock.
   Vector<PendingMessage> pending;
   {
      MutexHandle lock;
      lock.lock(&mLock);
      if (mPending.empty())
         return;
      pending = mPending;
      mPending.clear();
   }
   for (PendingMessage& message : pending)
   {
      if (message.kind == PendingMessage::Raw)
         writeRaw(message.text);
      else if (message.level == ConsoleLogEntry::Warning)
         Con::warnf("%s", message.text);
      else
         Con::printf("%s", message.text);
      dFree(message.text);
   }
}

void iPhoneConsole::writeRaw(const char* text)
{
   FILE* stream = output();
   std::fputs(text ? text : "", stream);
   std::fflush(stream);
}

void iPhoneConsole::processConsoleLine(ConsoleLogEntry::Level, const char* line)
{
   if (!gConsole)
      return;
   // On the phone the console and the debug output were two sinks; here
   // both are standard output, so a line goes out once when either is on.
   if (!gConsole->isEnabled() && !gConsole->isDebugOutputEnabled())
      return;
   // Goes to the stream directly, because printing through Con from a consumer would lead back
   // into this function.
   FILE* stream = output();
   std::fputs(line, stream);
   std::fputc('\n', stream);
   std::fflush(stream);
}

//------------------------------------------------------------------ console functions

ConsoleFunction(enableWinConsole, void, 2, 2,
                "(bool enable) Starts or stops reading console lines from standard input; while enabled, "
                "console output is copied to standard output.\n"
                "@param enable True to start, false to stop.\n"
                "@return No return value.")
{
   if (gConsole)
      gConsole->enable(dAtob(argv[1]));
}

ConsoleFunction(enableDebugOutput, void, 2, 2,
                "(bool enable) Copies console output to standard output (once, even when the console "
                "reader is enabled too).\n"
                "@param enable True to copy, false to stop.\n"
                "@return No return value.")
{
   if (gConsole)
      gConsole->enableDebugOutput(dAtob(argv[1]));
}
