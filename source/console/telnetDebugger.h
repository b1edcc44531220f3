#ifndef _KORVANE_TELNETDEBUGGER_H_
#define _KORVANE_TELNETDEBUGGER_H_

// The remote script debugger: one TCP client sets line breakpoints (with
// conditions and pass counts), steps in, over and out, evaluates expressions
// in the running function, lists the loaded script files and receives the
// console output. It listens only once a script calls dbgSetParameters; the
// main loop polls it once per pass, and while the program stands at a break
// the debugger keeps the main thread in its own wait loop.

#include "console/console.h"
#include "console/telnetCommon.h"
#include "core/tVector.h"
#include "platform/event.h"

class CodeBlock;

/// True while a debugger client is connected (state 3); the interpreter
/// tells it of every script call only then.
extern bool gDebuggerFollowsFrames;

class TelnetDebugger
{
public:
   enum
   {
      MaxCommandSize = 2048
   };

   enum State
   {
      NotConnected = 0,
      PasswordTry = 1,
      Initialize = 2,   ///< waiting for the first "CONTINUE" or "STEPIN"
      Connected = 3
   };

   struct Breakpoint
   {
      StringTableEntry fileName;
      CodeBlock* code;   ///< null while the file is not loaded
      U32 lineNumber;
      S32 passCount;
      S32 curCount;
      char* testExpression;
      bool clearOnHit;
      Breakpoint* next;
   };

   static void create();
   static void destroy();

   TelnetDebugger();
   virtual ~TelnetDebugger();
   TelnetDebugger(const TelnetDebugger&) = delete;
   TelnetDebugger& operator=(const TelnetDebugger&) = delete;

   /// The interpreter reached a break instruction on this line.
   virtual void executionStopped(CodeBlock* code, U32 lineNumber);

   void setDebugParameters(S32 port, const char* password, bool waitForClient);
   void process();
   void disconnect();
   /// Takes a connected socket as the client, waiting for the password.
   void takeClient(NetSocket socket);

   S32 getState() const { return mState; }
   bool isConnected() const { return mState == Connected; }
   bool isPaused() const { return mProgramPaused; }
   bool isListening() const { return mListenSocket != InvalidSocket; }
   Breakpoint* getBreakpoints() const { return mBreakpoints; }

   // Interpreter and code block hooks.
   void pushStackFrame();
   void popStackFrame();
   void addAllBreakpoints(CodeBlock* code);
   void clearCodeBlockPointers(CodeBlock* code);

private:
   static void debugCallback(ConsoleLogEntry::Level level, const char* consoleLine);

   void setState(S32 state);
   /// One write; a failure marks the client, which is dropped at the next
   /// pass (or at once in a break's wait loop).
   void send(const char* text, U32 size);
   void send(const char* text) { send(text, dStrlen(text)); }
   void sendf(const char* format, ...) __attribute__((format(printf, 2, 3)));

   void checkDebugRecv();
   void processLineBuffer(char* line);
   void processPassword(const char* line);

   void addBreakpoint(const char* fileName, S32 line, bool clear, S32 passCount, const char* evalString);
   void removeBreakpoint(const char* fileName, S32 line);
   void removeAllBreakpoints();
   void removeBreakpointsFromCode(CodeBlock* code);
   Breakpoint** findBreakpoint(StringTableEntry fileName, S32 lineNumber);
   void setBreakOnNextStatement(bool enabled);
   void breakProcess();
   void sendBreak();
   void evaluateExpression(const char* tag, S32 frame, const char* evalBuffer);
   void dumpFileList();
   void dumpBreakableList(const char* fileName);
   void postConsoleLine(const char* line);

   S32 mAcceptPort;
   NetSocket mListenSocket;
   NetSocket mDebugSocket;
   char mDebuggerPassword[Telnet::PasswordLength + 1];
   S32 mState;
   char mLineBuffer[MaxCommandSize];
   S32 mCurPos;
   bool mWaitForClient;
   Breakpoint* mBreakpoints;
   bool mProgramPaused;
   bool mBreakOnNextStatement;
   S32 mStackPopBreakIndex;
   bool mSendFailed;
   ConsoleEvent mPostEvent;
   Vector<char> mSendBuffer;
};

extern TelnetDebugger* TelDebugger;

#endif
