#ifndef _KORVANE_CONSOLE_H_
#define _KORVANE_CONSOLE_H_

// The console interface every subsystem uses: output, variables, calls into
// script, and the static registration of console functions and methods.

#include <cstdarg>
#include "platform/platform.h"
#include "platform/platformAssert.h"

class SimObject;
class Namespace;
struct EnumTable;

struct ConsoleLogEntry
{
   enum Level
   {
      Normal = 0,
      Warning,
      Error,
      NUM_CLASS
   } mLevel;

   enum Type
   {
      General = 0,
      Assert,
      Script,
      GUI,
      Network,
      NUM_TYPE
   } mType;

   const char* mString;
};

typedef const char* (*StringCallback)(SimObject* obj, S32 argc, const char** argv);
typedef S32 (*IntCallback)(SimObject* obj, S32 argc, const char** argv);
typedef F32 (*FloatCallback)(SimObject* obj, S32 argc, const char** argv);
typedef void (*VoidCallback)(SimObject* obj, S32 argc, const char** argv);
typedef bool (*BoolCallback)(SimObject* obj, S32 argc, const char** argv);

typedef void (*ConsumerCallback)(ConsoleLogEntry::Level level, const char* consoleLine);

namespace Con
{
enum Constants
{
   MaxLineLength = 4096,
   MaxArgs = 128
};

// Start and stop
void init();
void shutdown();
bool isActive();

// Output
void printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warnf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warnf(ConsoleLogEntry::Type type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void errorf(ConsoleLogEntry::Type type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void printf(ConsoleLogEntry::Type type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void vprintf(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* fmt, va_list args);

void addConsumer(ConsumerCallback cb);
void removeConsumer(ConsumerCallback cb);
void setLogMode(S32 mode);
S32 getLogMode();
/// Writes out what the open log file and the attached logger objects still
/// buffer (before the process ends without unwinding). Skipped when another
/// thread is printing.
void flushLog();
/// The file logging writes to ("console.log" when none is set).
void setLogFileName(const char* fileName);
void getLockLog(ConsoleLogEntry*& log, U32& size);
void unlockLog();
/// Empties the in-memory log (nothing happens while it is locked).
void clearLog();
void stripColorChars(char* line);

// Variables
const char* getVariable(const char* name);
S32 getIntVariable(const char* name, S32 def = 0);
F32 getFloatVariable(const char* name, F32 def = 0.0f);
bool getBoolVariable(const char* name, bool def = false);
void setVariable(const char* name, const char* value);
void setIntVariable(const char* name, S32 value);
void setFloatVariable(const char* name, F32 value);
void setBoolVariable(const char* name, bool value);
void setLocalVariable(const char* name, const char* value);
/// Binds a global variable to engine storage converted by a console type.
bool addVariable(const char* name, S32 type, void* dataPtr);
bool removeVariable(const char* name);

const char* getData(S32 type, void* dptr, S32 index, const EnumTable* tbl = nullptr, U32 flag = 0);
void setData(S32 type, void* dptr, S32 index, S32 argc, const char** argv, const EnumTable* tbl = nullptr,
             U32 flag = 0);

// Functions and namespaces
void addCommand(const char* nsName, const char* name, StringCallback cb, const char* usage, S32 minArgs,
                S32 maxArgs, bool toolOnly = false);
void addCommand(const char* nsName, const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolOnly = false);
void addCommand(const char* nsName, const char* name, FloatCallback cb, const char* usage, S32 minArgs,
                S32 maxArgs, bool toolOnly = false);
void addCommand(const char* nsName, const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolOnly = false);
void addCommand(const char* nsName, const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolOnly = false);
void markCommandGroup(const char* nsName, const char* name, const char* usage = nullptr);

Namespace* lookupNamespace(const char* ns);
bool linkNamespaces(const char* parentName, const char* childName);
bool unlinkNamespaces(const char* parentName, const char* childName);
bool classLinkNamespaces(Namespace* parent, Namespace* child);
bool isFunction(const char* name);

// Calls
const char* execute(S32 argc, const char* argv[]);
const char* execute(SimObject* object, S32 argc, const char* argv[], bool thisCallOnly = false);
const char* executef(S32 argc, ...);
const char* executef(SimObject* object, S32 argc, ...);
const char* evaluate(const char* string, bool echo = false, const char* fileName = nullptr);
const char* evaluatef(const char* string, ...) __attribute__((format(printf, 1, 2)));

// Return and argument buffers of the interpreter's string stack
char* getReturnBuffer(U32 bufferSize);
char* getReturnBuffer(const char* stringToCopy);
char* getArgBuffer(U32 bufferSize);
char* getIntArg(S32 arg);
char* getFloatArg(F64 arg);

bool isCurrentScriptToolScript();

// Script file names: "~/" is the running script's mod directory, "./" its
// own directory. Each writes at most size bytes into buffer; on failure it
// reports on the console, leaves the buffer empty and returns false.
bool expandScriptFilename(char* buffer, U32 size, const char* name);
bool expandOldScriptFilename(char* buffer, U32 size, const char* name);
/// The full path of a name for the savers and loaders of tools: "^expando/",
/// "~/" (the running script's mod, else the "game" expando) and "./" forms.
bool expandToolScriptFilename(char* buffer, U32 size, const char* name);
/// A full path turned back into the short form scripts write.
bool collapseScriptFilename(char* buffer, U32 size, const char* path);
StringTableEntry getModNameFromPath(const char* path);
U32 tabComplete(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forwardTab);
}

/// One static registration record of a console function, method or group
/// marker. Records are made at static-initialisation time and turned into
/// namespace entries by Con::init.
class ConsoleConstructor
{
public:
   StringCallback sc;
   IntCallback ic;
   FloatCallback fc;
   VoidCallback vc;
   BoolCallback bc;
   bool group;
   bool overload;
   bool ns;
   S32 mina, maxa;
   const char* usage;
   const char* funcName;
   const char* className;
   bool toolOnly;
   ConsoleConstructor* next;

   /// Head of the list (last constructed first); constant-initialised.
   static ConsoleConstructor* first;

   ConsoleConstructor(const char* className, const char* funcName, StringCallback sfunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, IntCallback ifunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, FloatCallback ffunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, VoidCallback vfunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, BoolCallback bfunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   /// Group marker.
   ConsoleConstructor(const char* className, const char* groupName, const char* usage);

   static void setup();

private:
   void init(const char* cName, const char* fName, const char* usg, S32 minArgs, S32 maxArgs, bool tools);
};

// ---------------------------------------------------------------- declaration macros
// A function's own arguments start at argv[1]; a method's at argv[2]
// (argv[1] is the object's id).

#define ConsoleFunctionGroupBegin(groupName, usage) \
   static ConsoleConstructor gConsoleFunctionGroup##groupName##__GroupBegin(nullptr, #groupName, usage)

#define ConsoleFunctionGroupEnd(groupName) \
   static ConsoleConstructor gConsoleFunctionGroup##groupName##__GroupEnd(nullptr, #groupName, nullptr)

#define ConsoleFunction(name, returnType, minArgs, maxArgs, usage1)                                               \
   static returnType c##name(SimObject*, S32, const char** argv);                                                \
   static ConsoleConstructor g##name##obj(nullptr, #name, c##name, usage1, minArgs, maxArgs);                    \
   static returnType c##name(SimObject*, [[maybe_unused]] S32 argc, [[maybe_unused]] const char** argv)

#define ConsoleMethodGroupBegin(className, groupName, usage) \
   static ConsoleConstructor className##groupName##__GroupBegin(#className, #groupName, usage)

#define ConsoleMethodGroupEnd(className, groupName) \
   static ConsoleConstructor className##groupName##__GroupEnd(#className, #groupName, nullptr)

/// What a method gives when it is not run: nothing, "" or zero.
template <class T>
struct ConsoleEmptyResult
{
   static T get() { return T(); }
};
template <>
struct ConsoleEmptyResult<const char*>
{
   static const char* get() { return ""; }
};
template <>
struct ConsoleEmptyResult<void>
{
   static void get() {}
};

namespace Con
{
/// Reports a method called on an object of another class (a namespace chain
/// may reach methods of classes the object does not belong to).
void reportWrongClass(SimObject* object, const char* methodName, const char* className);
}

#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage1)                                      \
   static inline returnType c##className##name(className*, S32, const char** argv);                              \
   static returnType c##className##name##caster(SimObject* object, S32 argc, const char** argv)                  \
   {                                                                                                             \
      className* typed = dynamic_cast<className*>(object);                                                       \
      if (!typed)                                                                                                \
      {                                                                                                          \
         Con::reportWrongClass(object, #name, #className);                                                       \
         return ConsoleEmptyResult<returnType>::get();                                                           \
      }                                                                                                          \
      return c##className##name(typed, argc, argv);                                                              \
   }                                                                                                             \
   static ConsoleConstructor className##name##obj(#className, #name, c##className##name##caster, usage1,         \
                                                  minArgs, maxArgs);                                             \
   static inline returnType c##className##name([[maybe_unused]] className* object, [[maybe_unused]] S32 argc,    \
                                               [[maybe_unused]] const char** argv)

#endif
