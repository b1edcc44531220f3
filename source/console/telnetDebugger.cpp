// The remote script debugger: the client connection, its commands,
// breakpoints, stepping and the break wait loop.

#include "console/telnetDebugger.h"

#include <cstdarg>
#include <cstdio>

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platform/platformProcess.h"

// Lets one remote client at a time steer script execution through text commands. process() accepts
// the client and calls checkDebugRecv(), which cuts the received bytes into lines for
// processLineBuffer(); the first line must be the password. Stops rest on marks set in the code
// blocks: executionStopped() decides whether a mark counts, and breakProcess() then reports the
// stack and handles commands until mProgramPaused is cleared. Stepping marks whole blocks through
// mBreakOnNextStatement and compares stack depths with mStackPopBreakIndex. The breakpoint list
// outlives the blocks it refers to, so a breakpoint's code pointer may be null.
TelnetDebugger* TelDebugger = nullptr;
bool gDebuggerFollowsFrames = false;

namespace
{
/// The scope of a frame as the break report names it:
/// "[package of the namespace's parent::][namespace::]function".
void frameScope(const Dictionary* frame, char* buffer, U32 size)
{
   Namespace* ns = frame->scopeNamespace;
   const char* package = ns && ns->mParent && ns->mParent->mPackage ? ns->mParent->mPackage : nullptr;
   const char* nsName = ns && ns->mName ? ns->mName : nullptr;
   const char* function = frame->scopeName && frame->scopeName[0] ? frame->scopeName : "<none>";
   dSprintf(buffer, size, "%s%s%s%s%s", package ? package : "", package ? "::" : "", nsName ? nsName : "",
            nsName ? "::" : "", function);
}
}

//------------------------------------------------------------------ life

void TelnetDebugger::create()
{
   if (TelDebugger)
      return;
   TelDebugger = new TelnetDebugger;
   Con::evaluatef("$dbgVersion = %d;", 2);
}

void TelnetDebugger::destroy()
{
   delete TelDebugger;
   TelDebugger = nullptr;
}

TelnetDebugger::TelnetDebugger()
   : mAcceptPort(-1), mListenSocket(InvalidSocket), mDebugSocket(InvalidSocket), mState(NotConnected),
     mCurPos(0), mWaitForClient(false), mBreakpoints(nullptr), mProgramPaused(false),
     mBreakOnNextStatement(false), mStackPopBreakIndex(-1), mSendFailed(false)
{
   dMemset(mDebuggerPassword, 0, sizeof(mDebuggerPassword));
   mLineBuffer[0] = 0;
   Con::addConsumer(&debugCallback);
}

TelnetDebugger::~TelnetDebugger()
{
   // Goes first, because TelDebugger still points here during the delete and a logged line would
   // reach debugCallback().
   Con::removeConsumer(&debugCallback);
   if (mListenSocket != InvalidSocket)
      Net::closeSocket(mListenSocket);
   if (mDebugSocket != InvalidSocket)
      gTelnetSocketOps.close(mDebugSocket);
   mDebugSocket = InvalidSocket;
   // Blocks that outlive the debugger must not keep its breaks.
   setBreakOnNextStatement(false);
   // The call above puts the marks of listed breakpoints back; this one takes them off again
   // together with the list.
   removeAllBreakpoints();
   gDebuggerFollowsFrames = false;
}

void TelnetDebugger::setState(S32 state)
{
   mState = state;
   // The flag is true in the Connected state alone, so a change of mState has to go through here
   // to keep the two in step.
   gDebuggerFollowsFrames = state == Connected;
}

//------------------------------------------------------------------ settings

void TelnetDebugger::setDebugParameters(S32 port, const char* password, bool waitForClient)
{
   if (mListenSocket != InvalidSocket)
   {
      Net::closeSocket(mListenSocket);
      mListenSocket = InvalidSocket;
   }
   mAcceptPort = port;
   if (mAcceptPort != -1 && mAcceptPort != 0)
      mListenSocket = Telnet::openListenSocket(mAcceptPort, "dbgSetParameters");

   Telnet::storePassword(mDebuggerPassword, password);
   mWaitForClient = waitForClient;
   if (mListenSocket != InvalidSocket && !mDebuggerPassword[0])
      Con::warnf("dbgSetParameters: the password is empty; no debugger can log in until one is set.");
   // Without a listening socket no client could ever log in, and the wait below would not end.
   if (!mWaitForClient || mListenSocket == InvalidSocket)
      return;

   // Start-up holds here until a client has logged in and continued.
   while (mState != Connected)
   {
      Platform::sleep(10);
      // The caller is held in this loop, so it has to poll the sockets itself. A login made while
      // waiting leads to Initialize; CONTINUE or STEPIN then sets Connected and ends the loop. A
      // client that leaves earlier just makes it wait for the next one.
      process();
   }
}

ConsoleFunction(dbgSetParameters, void, 3, 4,
                "(int port, string password, bool waitForClient) Opens the remote debugger's port.\n"
                "@param port The port to listen on (0 stops listening).\n"
                "@param password The debugger's password (at most 32 characters are used).\n"
                "@param waitForClient Whether to wait here until a client connects and continues.\n"
                "@return No return value.")
{
   if (TelDebugger)
      TelDebugger->setDebugParameters(dAtoi(argv[1]), argv[2], argc > 3 ? dAtob(argv[3]) : false);
}

ConsoleFunction(dbgIsConnected, bool, 1, 1,
                "() Whether a remote debugger is connected.\n"
                "@return True when a client has logged in and runs the program.")
{
   return TelDebugger && TelDebugger->isConnected();
}

ConsoleFunction(dbgDisconnect, void, 1, 1,
                "() Forcibly disconnects any attached remote debugger.\n"
                "@return No return value.")
{
   if (TelDebugger)
      TelDebugger->disconnect();
}

//------------------------------------------------------------------ connection

void TelnetDebugger::takeClient(NetSocket socket)
{
   // Bytes left in the line buffer by an earlier client are discarded, and PasswordTry keeps
   // console output from the new one until it has logged in.
   mDebugSocket = socket;
   mCurPos = 0;
   mSendFailed = false;
   setState(PasswordTry);
}

void TelnetDebugger::disconnect()
{
   if (mDebugSocket != InvalidSocket)
   {
      gTelnetSocketOps.close(mDebugSocket);
      mDebugSocket = InvalidSocket;
   }
   // The list is emptied before stepping is switched off, so setBreakOnNextStatement() finds no
   // breakpoints to mark again. Clearing mProgramPaused below also releases a waiting
   // breakProcess(). Callers further up must check mDebugSocket after this, as it can run in the
   // middle of receiving.
   removeAllBreakpoints();
   // A stepping client that leaves lets the program run on.
   setBreakOnNextStatement(false);
   mStackPopBreakIndex = -1;
   mCurPos = 0;
   mSendFailed = false;
   setState(NotConnected);
   mProgramPaused = false;
}

void TelnetDebugger::process()
{
   if (mListenSocket != InvalidSocket)
   {
      NetAddress address;
      NetSocket socket = Net::accept(mListenSocket, &address);
      if (socket != InvalidSocket)
      {
         // A second connection is still accepted while a client is attached, but closed at once,
         // so it does not linger in the backlog.
         if (mDebugSocket == InvalidSocket)
         {
            Con::printf("Debugger connection from %i.%i.%i.%i", address.netNum[0], address.netNum[1],
                        address.netNum[2], address.netNum[3]);
            Net::setBlocking(socket, false);
            takeClient(socket);
         }
         else
            Net::closeSocket(socket);
      }
   }

   if (mDebugSocket == InvalidSocket)
      return;
   // send() merely notes a failure and the disconnect happens here or in breakProcess().
   // Disconnecting inside send() would free the breakpoint list while addAllBreakpoints() is still
   // walking it.
   if (mSendFailed)
   {
      disconnect();
      return;
   }
   checkDebugRecv();
   if (mDebugSocket == InvalidSocket)
      removeAllBreakpoints();
}

//------------------------------------------------------------------ output

void TelnetDebugger::debugCallback(ConsoleLogEntry::Level, const char* consoleLine)
{
   TelnetDebugger* debugger = TelDebugger;
   if (!debugger || (debugger->mState != Initialize && debugger->mState != Connected) || debugger->mSendFailed)
      return;
   U32 length = dStrlen(consoleLine);
   Vector<char>& out = debugger->mSendBuffer;
   // The 7 extra bytes are "COUT " and CR LF: "hi" becomes 9 bytes. Unlike the remote console's
   // lines, these carry no zero byte.
   out.setSize(length + 7);
   dMemcpy(out.address(), "COUT ", 5);
   dMemcpy(out.address() + 5, consoleLine, length);
   out[length + 5] = '\r';
   out[length + 6] = '\n';
   debugger->send(out.address(), length + 7);
}

void TelnetDebugger::send(const char* text, U32 size)
{
   if (mDebugSocket == InvalidSocket || mSendFailed)
      return;
   if (gTelnetSocketOps.send(mDebugSocket, reinterpret_cast<const U8*>(text), (S32)size) != Net::NoError)
      mSendFailed = true;
}

void TelnetDebugger::sendf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   va_list again;
   // The first vsnprintf just measures and uses up its argument list, so the second one needs a
   // copy. The text has room for a terminator, which is not sent.
   va_copy(again, args);
   S32 length = std::vsnprintf(nullptr, 0, format, args);
   va_end(args);
   if (length > 0)
   {
      Vector<char> text;
      text.setSize((U32)length + 1);
      std::vsnprintf(text.address(), (size_t)length + 1, format, again);
      send(text.address(), (U32)length);
   }
   va_end(again);
}

//------------------------------------------------------------------ receiving

void TelnetDebugger::checkDebugRecv()
{
   // Runs until the socket has nothing more to give or is closed, so several commands received
   // together are handled in one call. The socket is tested anew each round because a command may
   // disconnect.
   while (mDebugSocket != InvalidSocket)
   {
      // Line ends and zero bytes before a line are dropped.
      S32 skip = 0;
      while (skip < mCurPos && (mLineBuffer[skip] == '\r' || mLineBuffer[skip] == '\n' || mLineBuffer[skip] == 0))
         skip++;
      if (skip)
      {
         dMemmove(mLineBuffer, mLineBuffer + skip, (U32)(mCurPos - skip));
         mCurPos -= skip;
      }

      S32 end = -1;
      for (S32 i = 0; i < mCurPos; i++)
      {
         // A zero inside a line would end the string early for the comparisons and sscanf calls
         // that follow.
         if (mLineBuffer[i] == 0)
            mLineBuffer[i] = '_';
         else if (mLineBuffer[i] == '\r' || mLineBuffer[i] == '\n')
         {
            end = i;
            break;
         }
      }
      if (end >= 0)
      {
         // The line leaves the buffer before it is handled: handling may run
         // script that stops at a break and receives more lines meanwhile.
         char line[MaxCommandSize + 1];
         dMemcpy(line, mLineBuffer, (U32)end);
         // The line feed is put back whichever character ended the line, since the commands are
         // compared with it included. "STEPIN\r\n" arrives as "STEPIN\n", and the LF left in the
         // buffer is skipped in the next round.
         line[end] = '\n';
         line[end + 1] = 0;
         dMemmove(mLineBuffer, mLineBuffer + end + 1, (U32)(mCurPos - end - 1));
         mCurPos -= end + 1;
         processLineBuffer(line);
         continue;
      }

      // The buffer is full without a line end, so no command can be completed and there is no room
      // to receive more.
      if (mCurPos >= MaxCommandSize)
      {
         disconnect();
         return;
      }
      S32 count = 0;
      Net::Error error = gTelnetSocketOps.recv(mDebugSocket, reinterpret_cast<U8*>(mLineBuffer) + mCurPos,
                                               MaxCommandSize - mCurPos, &count);
      // An unfinished line stays in mLineBuffer, and the next call continues it at mCurPos.
      if (error == Net::WouldBlock)
         return;
      if (error != Net::NoError || count <= 0)
      {
         disconnect();
         return;
      }
      mCurPos += count;
   }
}

void TelnetDebugger::processPassword(const char* line)
{
   // The line without its line feed.
   char typed[Telnet::PasswordLength + 1];
   // Stops at 32 characters, which leaves room for the terminator. The line feed must go because
   // it would count as part of a shorter password.
   U32 i = 0;
   for (; i < Telnet::PasswordLength && line[i] && line[i] != '\n'; i++)
      typed[i] = line[i];
   typed[i] = 0;
   if (Telnet::passwordMatches(mDebuggerPassword, typed))
   {
      send("PASS Connected.\r\n");
      // Initialize lets the client set its breakpoints while setDebugParameters() still holds the
      // program.
      setState(mWaitForClient ? Initialize : Connected);
   }
   else
   {
      send("PASS WrongPassword.\r\n");
      // One wrong password ends the connection; the closed socket then ends the loop in
      // checkDebugRecv().
      disconnect();
   }
}

void TelnetDebugger::processLineBuffer(char* line)
{
   if (mState == PasswordTry)
   {
      processPassword(line);
      return;
   }

   // Fields are as long as the line at most. They live on this call's own
   // stack: an EVAL may stop at a break that handles further lines.
   char file[MaxCommandSize], word[MaxCommandSize], text[MaxCommandSize];
   S32 number = 0, passCount = 0;

   if (std::sscanf(line, "CEVAL %2047[^\n]", text) == 1)
      postConsoleLine(text);
   else if (std::sscanf(line, "BRKVARSET %2047s %d %2047[^\n]", file, &number, text) == 3)
      send("addVariableBreakpoint\r\n");
   else if (std::sscanf(line, "BRKVARCLR %2047s", file) == 1)
      send("removeVariableBreakpoint\r\n");
   else if (std::sscanf(line, "BRKSET %2047s %d %2047s %d %2047[^\n]", file, &number, word, &passCount, text) == 5)
      addBreakpoint(file, number, dAtob(word), passCount, text);
   else if (std::sscanf(line, "BRKCLR %2047s %d", file, &number) == 2)
      removeBreakpoint(file, number);
   else if (!dStrcmp(line, "BRKCLRALL\n"))
      removeAllBreakpoints();
   else if (!dStrcmp(line, "BRKNEXT\n"))
   {
      // Asks a running program to stop at its next statement; during a break the command has no
      // effect.
      if (mState == Connected && !mProgramPaused)
         setBreakOnNextStatement(true);
   }
   else if (!dStrcmp(line, "CONTINUE\n"))
   {
      // In Initialize the program is held by setDebugParameters() and not by a break, so the new
      // state is what releases it, and no RUNNING is sent.
      if (mState == Initialize)
         setState(Connected);
      else
      {
         setBreakOnNextStatement(false);
         mStackPopBreakIndex = -1;
         mProgramPaused = false;
         send("RUNNING\r\n");
      }
   }
   else if (!dStrcmp(line, "STEPIN\n"))
   {
      setBreakOnNextStatement(true);
      // With -1 pushStackFrame() leaves the marks on, so the step also stops inside a called
      // function.
      mStackPopBreakIndex = -1;
      mProgramPaused = false;
      if (mState == Initialize)
         setState(Connected);
      else
         send("RUNNING\r\n");
   }
   else if (!dStrcmp(line, "STEPOVER\n"))
   {
      if (mState == Connected)
      {
         setBreakOnNextStatement(true);
         // At depth 2 the index is 2. A call that brings the depth to 3 makes pushStackFrame()
         // turn the marks off, and popStackFrame() turns them on when it sees depth 3 again, so
         // the called function runs through.
         mStackPopBreakIndex = (S32)gEvalState.getStackDepth();
         mProgramPaused = false;
         send("RUNNING\r\n");
      }
   }
   else if (!dStrcmp(line, "STEPOUT\n"))
   {
      if (mState == Connected)
      {
         setBreakOnNextStatement(false);
         S32 depth = (S32)gEvalState.getStackDepth();
         // At depth 3 the index is 2: popStackFrame() ignores returns from depth 4 and turns the
         // marks on at depth 3, when the current function ends. At depth 1 there is no caller to
         // stop in, so the program runs on.
         mStackPopBreakIndex = depth > 1 ? depth - 1 : -1;
         mProgramPaused = false;
         send("RUNNING\r\n");
      }
   }
   else if (std::sscanf(line, "EVAL %2047s %d %2047[^\n]", word, &number, text) == 3)
      evaluateExpression(word, number, text);
   else if (!dStrcmp(line, "FILELIST\n"))
      dumpFileList();
   else if (std::sscanf(line, "BREAKLIST %2047s", file) == 1)
      dumpBreakableList(file);
   else
      sendf("DBGERR Invalid command(%s)!\r\n", line);
}

void TelnetDebugger::postConsoleLine(const char* line)
{
   U32 length = dStrlen(line);
   // A line that would leave no room for its terminator is refused as a whole, not cut, since a
   // shortened line could run as different script.
   if (length >= ConsoleEvent::MaxLineSize)
   {
      send("DBGERR CEVAL too long!\r\n");
      return;
   }
   dMemcpy(mPostEvent.data, line, length + 1);
   mPostEvent.size = (U16)(ConsoleEvent::HeaderSize + length + 1);
   if (Game)
      Game->postEvent(mPostEvent);
}

//------------------------------------------------------------------ breakpoints

TelnetDebugger::Breakpoint** TelnetDebugger::findBreakpoint(StringTableEntry fileName, S32 lineNumber)
{
   // Returns the address of the link that leads to the match, so a caller can unlink it without a
   // second search. File names match without regard to case.
   for (Breakpoint** walk = &mBreakpoints; *walk; walk = &(*walk)->next)
      if ((*walk)->lineNumber == (U32)lineNumber && !dStricmp((*walk)->fileName, fileName))
         return walk;
   return nullptr;
}

void TelnetDebugger::addBreakpoint(const char* fileName, S32 line, bool clear, S32 passCount,
                                   const char* evalString)
{
   StringTableEntry file = StringTable->insert(fileName);
   if (Breakpoint** existing = findBreakpoint(file, line))
   {
      Breakpoint* bp = *existing;
      dFree(bp->testExpression);
      // Setting a breakpoint again updates the entry in place and restarts its count, so a file
      // and line have one entry. The expression is a private copy, which the list frees.
      bp->testExpression = dStrdup(evalString);
      bp->clearOnHit = clear;
      bp->passCount = passCount;
      bp->curCount = 0;
      return;
   }

   // A missed lookup is followed by a search that ignores case, in line with findBreakpoint().
   CodeBlock* code = CodeBlock::find(file);
   if (!code)
      for (CodeBlock* walk = CodeBlock::smCodeBlockList; walk && !code; walk = walk->mNextFile)
         if (walk->mName && !dStricmp(walk->mName, file))
            code = walk;
   if (code)
   {
      U32 newLine = code->findFirstBreakLine((U32)line);
      if (!newLine || (newLine != (U32)line && findBreakpoint(file, (S32)newLine)))
      {
         sendf("BRKCLR %s %d\r\n", fileName, line);
         return;
      }
      if (newLine != (U32)line)
      {
         sendf("BRKMOV %s %d %d\r\n", fileName, line, (S32)newLine);
         line = (S32)newLine;
      }
      code->setBreakpoint((U32)line);
   }

   Breakpoint* bp = new Breakpoint;
   bp->fileName = file;
   // Null while no block of that file is loaded; the entry then waits for addAllBreakpoints() to
   // attach it.
   bp->code = code;
   bp->lineNumber = (U32)line;
   bp->passCount = passCount;
   bp->curCount = 0;
   bp->testExpression = dStrdup(evalString);
   bp->clearOnHit = clear;
   bp->next = mBreakpoints;
   mBreakpoints = bp;
}

void TelnetDebugger::removeBreakpoint(const char* fileName, S32 line)
{
   Breakpoint** bp = findBreakpoint(StringTable->insert(fileName), line);
   if (!bp)
      return;
   // The entry is unlinked first and its mark cleared before the memory goes. executionStopped()
   // passes the entry's own file name, which is a string table entry and outlives it.
   Breakpoint* gone = *bp;
   *bp = gone->next;
   if (gone->code)
      gone->code->clearBreakpoint(gone->lineNumber);
   dFree(gone->testExpression);
   delete gone;
}

void TelnetDebugger::removeAllBreakpoints()
{
   while (Breakpoint* bp = mBreakpoints)
   {
      mBreakpoints = bp->next;
      if (bp->code)
         bp->code->clearBreakpoint(bp->lineNumber);
      dFree(bp->testExpression);
      delete bp;
   }
}

void TelnetDebugger::addAllBreakpoints(CodeBlock* code)
{
   // Blocks without a name are evaluated text, which no breakpoint can refer to.
   if (mState == NotConnected || !code->mName)
      return;
   for (Breakpoint** walk = &mBreakpoints; *walk;)
   {
      Breakpoint* bp = *walk;
      if (dStricmp(bp->fileName, code->mName))
      {
         walk = &bp->next;
         continue;
      }
      bp->code = code;
      U32 newLine = code->findFirstBreakLine(bp->lineNumber);
      if (newLine && newLine != bp->lineNumber && !findBreakpoint(bp->fileName, (S32)newLine))
      {
         sendf("BRKMOV %s %d %d\r\n", bp->fileName, (S32)bp->lineNumber, (S32)newLine);
         bp->lineNumber = newLine;
      }
      // The lines are equal if the breakpoint already stood on a statement or has just been moved
      // to one. They differ if the block gave 0 or the target line was taken, and the entry is
      // then reported and dropped.
      if (newLine == bp->lineNumber)
      {
         code->setBreakpoint(bp->lineNumber);
         walk = &bp->next;
         continue;
      }
      sendf("BRKCLR %s %d\r\n", bp->fileName, (S32)bp->lineNumber);
      *walk = bp->next;
      dFree(bp->testExpression);
      delete bp;
   }
   // A block that arrives during a step needs marks as well, or its statements would run without a
   // stop.
   if (mBreakOnNextStatement)
      code->setAllBreaks();
}

void TelnetDebugger::clearCodeBlockPointers(CodeBlock* code)
{
   // Drops the references to this block so that no later change of marks touches it. The
   // breakpoints stay listed, and addAllBreakpoints() can attach them to another block of the
   // file.
   for (Breakpoint* bp = mBreakpoints; bp; bp = bp->next)
      if (bp->code == code)
         bp->code = nullptr;
}

void TelnetDebugger::setBreakOnNextStatement(bool enabled)
{
   if (enabled)
   {
      for (CodeBlock* walk = CodeBlock::smCodeBlockList; walk; walk = walk->mNextFile)
         walk->setAllBreaks();
   }
   else
   {
      for (CodeBlock* walk = CodeBlock::smCodeBlockList; walk; walk = walk->mNextFile)
         walk->clearAllBreaks();
      // clearAllBreaks() has taken the marks of real breakpoints too, so they are set again from
      // the list.
      for (Breakpoint* bp = mBreakpoints; bp; bp = bp->next)
         if (bp->code)
            bp->code->setBreakpoint(bp->lineNumber);
   }
   mBreakOnNextStatement = enabled;
}

//------------------------------------------------------------------ stepping

void TelnetDebugger::pushStackFrame()
{
   if (mState != NotConnected && mBreakOnNextStatement && mStackPopBreakIndex > -1 &&
       mStackPopBreakIndex < (S32)gEvalState.getStackDepth())
      setBreakOnNextStatement(false);
}

void TelnetDebugger::popStackFrame()
{
   // The comparison still holds when the depth is already lower than expected, so a step is not
   // lost. An index of -1 means that no step waits for a return.
   if (mState != NotConnected && mStackPopBreakIndex > -1 &&
       mStackPopBreakIndex >= (S32)gEvalState.getStackDepth() - 1)
      setBreakOnNextStatement(true);
}

void TelnetDebugger::executionStopped(CodeBlock* code, U32 lineNumber)
{
   // Script run during a break, such as an EVAL, or by a condition must not start a second break
   // inside the first.
   if (mProgramPaused)
      return;
   if (mBreakOnNextStatement)
   {
      // A step is used up by one stop, and the next step command turns the marks on again. This
      // stop comes before the breakpoint search, so it leaves the pass count of a breakpoint on
      // the same line alone.
      setBreakOnNextStatement(false);
      breakProcess();
      return;
   }

   if (!code->mName)
      return;
   Breakpoint** found = findBreakpoint(code->mName, (S32)lineNumber);
   if (!found)
      return;

   // The condition runs as script; it may stop nowhere meanwhile.
   mProgramPaused = true;
   // Preset so that a condition that fails to run counts as false and does not reuse the result of
   // an earlier one.
   Con::setVariable("$Debug::result", "0");
   {
      const char* condition = (*found)->testExpression;
      Vector<char> text;
      const char* head = "$Debug::result = ";
      U32 length = dStrlen(head) + dStrlen(condition) + 2;
      text.setSize(length + 1);
      dSprintf(text.address(), length + 1, "%s%s;", head, condition);
      Con::evaluate(text.address());
   }
   const bool hit = Con::getBoolVariable("$Debug::result");
   mProgramPaused = false;

   // The condition may have changed the breakpoints.
   found = findBreakpoint(code->mName, (S32)lineNumber);
   if (!hit || !found)
      return;
   Breakpoint* bp = *found;
   // Counts just the passes whose condition held. A pass count of 3 lets two of them go by, stops
   // on the third and starts over; 0 and 1 stop each time.
   bp->curCount++;
   if (bp->curCount < bp->passCount)
      return;
   bp->curCount = 0;
   // bp is freed by this call and must not be used after it.
   if (bp->clearOnHit)
      removeBreakpoint(bp->fileName, (S32)bp->lineNumber);
   breakProcess();
}

void TelnetDebugger::breakProcess()
{
   // The report goes out before the wait, because the client chooses its next command from it. The
   // script stays suspended in the loop below, which reads from the attached client but accepts no
   // new connections.
   sendBreak();
   mProgramPaused = true;
   while (mProgramPaused)
   {
      Platform::sleep(10);
      if (mSendFailed)
         disconnect();
      else
         checkDebugRecv();
      if (mDebugSocket == InvalidSocket)
      {
         // The client went away: run on as "CONTINUE" would.
         mProgramPaused = false;
         removeAllBreakpoints();
         setBreakOnNextStatement(false);
         mStackPopBreakIndex = -1;
         return;
      }
   }
}

void TelnetDebugger::sendBreak()
{
   Vector<char> report;
   const char* head = "BREAK";
   report.setSize(5);
   dMemcpy(report.address(), head, 5);

   char scope[MaxCommandSize];
   char part[MaxCommandSize];
   for (S32 i = (S32)gEvalState.getStackDepth() - 1; i >= 0; i--)
   {
      const Dictionary* frame = gEvalState.stack[i];
      CodeBlock* code = frame->code;
      const char* file = code && code->mName && code->mName[0] ? code->mName : "<none>";
      // Stays 0 for a frame without code, which has no line to look up.
      U32 line = 0, instruction;
      if (code)
         code->findBreakLine(frame->ip, line, instruction);
      frameScope(frame, scope, sizeof(scope));
      dSprintf(part, sizeof(part), " %s %d %s", file, (S32)line, scope);
      U32 partLength = dStrlen(part);
      U32 at = report.size();
      report.setSize(at + partLength);
      dMemcpy(report.address() + at, part, partLength);
   }
   U32 at = report.size();
   report.setSize(at + 2);
   report[at] = '\r';
   report[at + 1] = '\n';
   send(report.address(), report.size());
}

//------------------------------------------------------------------ queries

void TelnetDebugger::evaluateExpression(const char* tag, S32 frame, const char* evalBuffer)
{
   const S32 depth = (S32)gEvalState.getStackDepth();
   // Brings the frame into range: at depth 3 a request for 7 becomes 2 and one for -1 becomes 0.
   // With an empty stack it ends up as 0.
   if (frame >= depth)
      frame = depth - 1;
   if (frame < 0)
      frame = 0;

   // "return <expression>;", as long as the expression is.
   Vector<char> script;
   // The 8 is "return " plus the semicolon: "$x" makes the 10 characters "return $x;".
   U32 length = dStrlen(evalBuffer) + 8;
   script.setSize(length + 1);
   dSprintf(script.address(), length + 1, "return %s;", evalBuffer);

   const char* result = "";
   Compiler::CompiledFileBuffer stream;
   // One block merely compiles the text into the stream, and a second one loads and runs it. If
   // either step fails, the result stays empty.
   CodeBlock* compiler = new CodeBlock;
   const bool compiled = compiler->compileToStream(stream, nullptr, script.address());
   delete compiler;
   if (compiled)
   {
      CodeBlock* block = new CodeBlock;
      if (block->read(StringTable->insert("TelDebuggerEval"), stream.getBuffer(), stream.getSize()))
      {
         Namespace* ns = depth ? gEvalState.stack[depth - 1]->scopeNamespace : nullptr;
         result = block->exec(0, nullptr, ns, 0, nullptr, false, nullptr, frame);
      }
      else
         delete block;
   }
   // An empty result is sent as a pair of quotes so that the reply keeps its last field. The tag
   // comes back unchanged, which lets the client match the answer to its request.
   sendf("EVALOUT %s %s\r\n", tag, result && result[0] ? result : "\"\"");
}

void TelnetDebugger::dumpFileList()
{
   Vector<char> list;
   const char* head = "FILELISTOUT";
   list.setSize(dStrlen(head));
   dMemcpy(list.address(), head, list.size());
   bool first = true;
   for (CodeBlock* walk = CodeBlock::smCodeBlockList; walk; walk = walk->mNextFile)
   {
      // Evaluated text has no file to show.
      if (!walk->mName || !walk->mName[0])
         continue;
      U32 nameLength = dStrlen(walk->mName);
      U32 at = list.size();
      list.setSize(at + nameLength + 1);
      list[at] = ' ';
      dMemcpy(list.address() + at + 1, walk->mName, nameLength);
      first = false;
   }
   // With no files the reply still has a space after its keyword, as it would before a name.
   if (first)
      list.push_back(' ');
   list.push_back('\r');
   list.push_back('\n');
   send(list.address(), list.size());
}

void TelnetDebugger::dumpBreakableList(const char* fileName)
{
   StringTableEntry file = StringTable->insert(fileName);
   CodeBlock* code = nullptr;
   for (CodeBlock* walk = CodeBlock::smCodeBlockList; walk && !code; walk = walk->mNextFile)
      if (walk->mName && !dStricmp(walk->mName, file))
         code = walk;
   if (!code)
   {
      send("DBGERR No such file!\r\n");
      return;
   }
   // The list holds two numbers per entry, so a size of 6 is announced as 3 and followed by three
   // pairs.
   const U32 pairs = code->mBreakListSize / 2;
   Vector<char> list;
   // The 32 spare bytes take the keyword, the spaces and the count beside a file name that nearly
   // fills a command.
   char part[MaxCommandSize + 32];
   dSprintf(part, sizeof(part), "BREAKLISTOUT %s %d", fileName, (S32)pairs);
   for (const char* c = part; *c; c++)
      list.push_back(*c);
   for (U32 i = 0; i < pairs; i++)
   {
      dSprintf(part, sizeof(part), " %d %d", (S32)code->mBreakList[i * 2], (S32)code->mBreakList[i * 2 + 1]);
      for (const char* c = part; *c; c++)
         list.push_back(*c);
   }
   list.push_back('\r');
   list.push_back('\n');
   send(list.address(), list.size());
}
