// The console: start and stop, console lines to every consumer, the in-memory
// log and "console.log", console variables, calls by name, evaluation of
// text, and completion of names on a console line.

#include "console/console.h"

#include "console/compiler.h"
#include "console/consoleBaseType.h"
#include "console/consoleObject.h"
#include "console/consoleInternal.h"
#include "console/consoleLogger.h"
#include "console/consoleTypes.h"
#include "console/scriptNumbers.h"
#include "console/simBase.h"
#include "console/stringStack.h"
#include "core/fileStream.h"
#include "platform/platformFileIO.h"
#include "platform/platformMemory.h"
#include "platform/platformTime.h"

#include "platform/platformMutex.h"

#include <cstdint>
#include <mutex>

namespace Con
{
// init registers the addresses of these three globals as console variables, so a write to
// Con::File, Con::Root or Con::warnUndefinedVariables lands here without passing through a setter.
StringTableEntry gCurrentFile = nullptr;
StringTableEntry gCurrentRoot = nullptr;
bool gWarnUndefinedScriptVariables = false;

namespace
{
// One line printed by a consumer while another line was being delivered. The text is a dStrdup
// copy, because the buffer it was formatted into ends with the nested vprintf call; the outermost
// vprintf frees it after delivery.
struct DeferredLine
{
   ConsoleLogEntry::Level level;
   char* text;
};

/// Everything the console keeps between calls. Made on first use and never
/// destroyed, so lines printed during static initialisation or at exit are
/// safe.
struct ConsoleState
{
   // Serialises printing; recursive, so a consumer may print.
   Mutex printMutex;
   bool active = false;
   bool dispatching = false;          ///< consumers are being called
   bool deliveringDeferred = false;   ///< lines printed by consumers are being delivered
   Vector<DeferredLine> deferred;
   Vector<ConsumerCallback> consumers;

   Vector<ConsoleLogEntry> log;
   DataChunker logChunker;
   // While set, logLine appends nothing and clearLog does nothing, so the array address handed out
   // by getLockLog stays valid.
   bool logLocked = false;
   bool logBufferEnabled = true;
   S32 printLevel = 10;

   // The low two bits choose how the file is written: 0 not at all, 1 opened and closed around
   // each line, 2 kept open from setLogMode on. Adding 4 asks for the in-memory log to be copied
   // into the file once, after the header; mode 6 thus becomes 2 when that copy is made.
   S32 logMode = 0;
   bool newLogFile = false;
   char logFileName[1024] = {0};
   FileStream logFile;
   // An open can fail in the middle of a print, where reporting it would print again. The failure
   // is only noted here, and vprintf reports it at its end; the second flag limits that to one
   // report until logging is switched on anew.
   bool logOpenFailed = false;
   bool logFailureReported = false;

   // The input line as the last completion left it. If the next press finds the same line,
   // tabComplete keeps the old base and steps on to another match instead of starting over.
   char tabBuffer[MaxLineLength] = {0};
   S32 completionBaseStart = 0;
   S32 completionBaseLen = 0;
   bool hasCompletionObject = false;
   char completionObject[32] = {0};   ///< the object's id as text, found again on each press

   char scratch[MaxLineLength];
};

ConsoleState& state()
{
   static ConsoleState* s = new ConsoleState;
   return *s;
}

const char* logFilePath()
{
   ConsoleState& s = state();
   return s.logFileName[0] ? s.logFileName : "console.log";
}

/// name with prefix ('$' or '%') in front unless it has one, in the scratch
/// buffer; null when it does not fit.
const char* prefixedName(const char* name, char prefix)
{
   if (name[0] == prefix)
      return name;
   ConsoleState& s = state();
   U32 len = dStrlen(name);
   // Room is needed for the prefix and the terminator: an 11-character name takes 13 bytes. The
   // result shares one scratch buffer with the other name helpers, so callers must look it up or
   // intern it before the next call.
   if (len + 2 > sizeof(s.scratch))
      return nullptr;
   s.scratch[0] = prefix;
   dMemcpy(s.scratch + 1, name, len + 1);
   return s.scratch;
}
}

//------------------------------------------------------------------ start and stop
void init()
{
   ConsoleState& s = state();
   if (s.active)
      return;
   s.active = true;
   s.logFileName[0] = 0;
   gWarnUndefinedScriptVariables = false;
   // The dated header is not written now but ahead of the first line that reaches the log file.
   s.newLogFile = true;

   Dictionary::smGlobalScope = StringTable->insert("GlobalVar");
   Namespace::init();
   ConsoleConstructor::setup();
   Compiler::registerScriptParser();

   setVariable("Con::prompt", "% ");
   // addVariable refuses a type id that ConsoleBaseType::getType does not know, so these
   // registrations depend on the basic types being found by id before ConsoleBaseType::initialize
   // runs below.
   addVariable("Con::logBufferEnabled", TypeBool, &s.logBufferEnabled);
   addVariable("Con::printLevel", TypeS32, &s.printLevel);
   addVariable("Con::warnUndefinedVariables", TypeBool, &gWarnUndefinedScriptVariables);
   addVariable("Con::File", TypeString, &gCurrentFile);
   addVariable("Con::Root", TypeString, &gCurrentRoot);

   ConsoleBaseType::initialize();
   AbstractClassRep::initialize();
}

void shutdown()
{
   ConsoleState& s = state();
   s.active = false;
   // In the kept-open mode, lines printed after this point find the stream closed and skip the
   // file. In per-line mode the file is opened again for each such line.
   s.logFile.close();
   // No frame may outlive the namespace dictionaries it could point at.
   while (gEvalState.getStackDepth())
      gEvalState.popFrame();
   Namespace::shutdown();
}

bool isActive()
{
   return state().active;
}

//------------------------------------------------------------------ output
void addConsumer(ConsumerCallback cb)
{
   ConsoleState& s = state();
   std::lock_guard<Mutex> lock(s.printMutex);
   // The mutex is recursive, so a consumer may call this while a line is being delivered. As the
   // new entry goes to the end and callConsumers rereads the count, the newcomer then receives
   // that line too.
   s.consumers.push_back(cb);
}

void removeConsumer(ConsumerCallback cb)
{
   ConsoleState& s = state();
   std::lock_guard<Mutex> lock(s.printMutex);
   for (U32 i = 0; i < s.consumers.size(); i++)
      if (s.consumers[i] == cb)
      {
         // Only the first match goes; a callback that was added twice stays registered once.
         s.consumers.erase(i);
         return;
      }
}

void getLockLog(ConsoleLogEntry*& log, U32& size)
{
   ConsoleState& s = state();
   std::lock_guard<Mutex> lock(s.printMutex);
   // The mutex is released on return, so it is this flag, not the mutex, that keeps the array
   // still until unlockLog. Lines printed in between still reach the consumers and the log file
   // but are not added to the in-memory log.
   s.logLocked = true;
   log = s.log.address();
   size = s.log.size();
}

void unlockLog()
{
   ConsoleState& s = state();
   std::lock_guard<Mutex> lock(s.printMutex);
   s.logLocked = false;
}

void clearLog()
{
   ConsoleState& s = state();
   std::lock_guard<Mutex> lock(s.printMutex);
   if (s.logLocked)
      return;
   // The entries point at text held in logChunker, so the array and the blocks must be dropped
   // together.
   s.log.clear();
   s.logChunker.freeBlocks();
}

void setLogFileName(const char* fileName)
{
   ConsoleState& s = state();
   std::lock_guard<Mutex> lock(s.printMutex);
   // Only the name is stored: a file that is already open stays in use until the log is next
   // opened. A null or empty name makes logFilePath fall back to "console.log".
   dSprintf(s.logFileName, sizeof(s.logFileName), "%s", fileName ? fileName : "");
}

bool openFileAtEnd(FileStream& stream, const char* path)
{
   if (!stream.open(path, FileStream::ReadWrite))
      return false;
   Stream::Status status = stream.getStatus();
   if (status == Stream::Ok || status == Stream::EOS)
      stream.setPosition(stream.getStreamSize());
   return true;
}

void setLogMode(S32 newMode)
{
   ConsoleState& s = state();
   std::lock_guard<Mutex> lock(s.printMutex);
   // Only the low two bits count as a change. Going from 0 to 5 starts per-line logging with a
   // copy of the earlier lines, while going from 1 to 5 returns here and the request for the copy
   // is ignored.
   if ((newMode & 3) == (s.logMode & 3))
      return;
   if (!(s.logMode & 3) && newMode)
   {
      s.newLogFile = true;
      s.logFailureReported = false;
   }
   if ((s.logMode & 3) == 2)
      s.logFile.close();
   // Only mode 2 opens the file here; mode 1 leaves that to writeLogFileLine. The new mode is
   // stored even if the open fails, and the failure is reported at the end of the next print.
   if ((newMode & 3) == 2 && !s.logFile.open(logFilePath(), FileStream::Write))
      s.logOpenFailed = true;
   s.logMode = newMode;
}

S32 getLogMode()
{
   return state().logMode;
}

void flushLog()
{
   ConsoleState& s = state();
   // Never waits: the process may be ending from a thread that interrupted a print.
   if (!s.printMutex.lock(false))
      return;
   if (s.logFile.getStatus() != Stream::Closed)
      s.logFile.flush();
   // Logger objects buffer their files the same way.
   ConsoleLogger::flushAttached();
   s.printMutex.unlock();
}

namespace
{
void writeLogFileLine(ConsoleState& s, const char* line)
{
   bool perLine = (s.logMode & 3) == 1;
   // Per-line mode appends and then closes again below, so the file holds each finished line and
   // is not kept open between prints.
   if (perLine && !openFileAtEnd(s.logFile, logFilePath()))
   {
      s.logOpenFailed = true;
      return;
   }
   // Reached with a closed stream when the open in setLogMode failed or after shutdown; the line
   // is then left out of the file.
   if (s.logFile.getStatus() == Stream::Closed)
      return;

   if (s.newLogFile)
   {
      Platform::LocalTime lt;
      Platform::getLocalTime(lt);
      char header[128];
      // The fields count months from 0 and years from 1900, so month 0 prints as 1 and year 100 as
      // 2000.
      U32 len = (U32)dSprintf(header, sizeof(header), "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----\r\n",
                              lt.month + 1, lt.monthday, lt.year + 1900, lt.hour, lt.min, lt.sec);
      s.logFile.write(len, header);
      s.newLogFile = false;
      if (s.logMode & 4)
      {
         // The bit is cleared before the copy, so the earlier lines are written once only. The log
         // is locked during the loop so that nothing can append to the array being walked, and the
         // former lock state is put back because a getLockLog caller may still hold it.
         s.logMode &= ~4;
         bool wasLocked = s.logLocked;
         s.logLocked = true;
         for (const ConsoleLogEntry& entry : s.log)
         {
            s.logFile.write(dStrlen(entry.mString), entry.mString);
            s.logFile.write(2, "\r\n");
         }
         s.logLocked = wasLocked;
      }
   }
   s.logFile.write(dStrlen(line), line);
   s.logFile.write(2, "\r\n");
   if (perLine)
      s.logFile.close();
}

void logLine(ConsoleState& s, ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* line)
{
   // The in-memory log is kept; leak checks leave it out.
   Memory::PermanentScope permanent;
   // The file comes before the in-memory log. If writeLogFileLine copies the stored log, this line
   // must not be in it yet, or the file would receive it twice.
   if (s.logMode)
      writeLogFileLine(s, line);
   if (s.logBufferEnabled && !s.logLocked)
   {
      U32 len = dStrlen(line) + 1;
      char* copy = static_cast<char*>(s.logChunker.alloc((S32)len));
      dMemcpy(copy, line, len);
      ConsoleLogEntry entry;
      entry.mLevel = level;
      entry.mType = type;
      entry.mString = copy;
      s.log.push_back(entry);
   }
}

void callConsumers(ConsoleState& s, ConsoleLogEntry::Level level, const char* text)
{
   // While this is set, a nested vprintf queues its line or only logs it, so this loop is not
   // entered a second time from within a consumer.
   s.dispatching = true;
   // A consumer may add or remove consumers; the count is read every step.
   for (U32 i = 0; i < s.consumers.size(); i++)
      s.consumers[i](level, text);
   s.dispatching = false;
}

/// Formats into buffer; a line longer than the buffer is formatted whole into
/// heap memory the caller frees (the result is then not buffer).
char* formatLine(char* buffer, U32 size, U32 indent, const char* fmt, va_list args)
{
   // Formatting uses up an argument list, and the text may have to be formatted several times, so
   // each attempt works on its own copy of args.
   va_list copy;
   va_copy(copy, args);
   S32 stored = dVsprintf(buffer + indent, size - indent, fmt, copy);
   va_end(copy);
   // The test is strict by one byte because a result that exactly fills the buffer cannot be told
   // from a cut one. With 100 bytes of room, 98 characters are accepted and 99 lead to a retry on
   // the heap.
   if ((U32)stored + 1 < size - indent)
      return buffer;
   // Possibly cut: grow until the text fits with room to spare.
   for (U32 heapSize = size * 2;; heapSize *= 2)
   {
      char* heap = static_cast<char*>(dMalloc(heapSize));
      // The trace indentation was filled in by the caller and is not part of the format, so it has
      // to be carried over into each new buffer.
      dMemcpy(heap, buffer, indent);
      va_copy(copy, args);
      stored = dVsprintf(heap + indent, heapSize - indent, fmt, copy);
      va_end(copy);
      if ((U32)stored + 1 < heapSize - indent)
         return heap;
      dFree(heap);
   }
}
}

// Formats one line, hands it to the consumers, then logs it. The mutex is held throughout, so
// lines from different threads do not mix. Consumers come first because the logging step below
// changes the buffer in place: they see the original tabs and line breaks, the log does not.
void vprintf(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* fmt, va_list args)
{
   ConsoleState& s = state();
   std::lock_guard<Mutex> lock(s.printMutex);
   bool wasActive = s.active;
   // isActive answers false while a line is being printed; the former value is restored once
   // delivery is over.
   s.active = false;

   char stackBuffer[MaxLineLength];
   U32 indent = 0;
   if (gEvalState.traceOn && gEvalState.getStackDepth())
   {
      // Three spaces per script frame, so a depth of 4 indents by 12. The cap at half the buffer
      // leaves room for the text however deep the calls go.
      indent = getMin<U32>(gEvalState.getStackDepth() * 3, MaxLineLength / 2);
      dMemset(stackBuffer, ' ', indent);
   }
   char* buffer = formatLine(stackBuffer, sizeof(stackBuffer), indent, fmt, args);

   // A line printed by a consumer is held back and delivered once the line
   // being delivered has reached every consumer; lines printed while held
   // lines are delivered reach the log only. Printing therefore never
   // recurses through the consumers.
   if (!s.dispatching)
      callConsumers(s, level, buffer);
   else if (!s.deliveringDeferred)
   {
      DeferredLine held;
      held.level = level;
      held.text = dStrdup(buffer);
      s.deferred.push_back(held);
   }

   if (s.logBufferEnabled || s.logMode)
   {
      for (char* p = buffer; *p; p++)
         if (*p == '\t')
            *p = '^';
      // Each line break starts a new log entry: "a\nb" gives two entries, and "a\n" gives "a"
      // followed by an empty one.
      for (char* line = buffer;;)
      {
         char* end = dStrchr(line, '\n');
         if (end)
            *end = 0;
         logLine(s, level, type, line);
         if (!end)
            break;
         line = end + 1;
      }
   }
   if (buffer != stackBuffer)
      dFree(buffer);

   // Only the outermost print gets here with both flags down. The queue cannot grow during the
   // loop, because lines printed while deliveringDeferred is set are not queued.
   if (!s.dispatching && !s.deliveringDeferred && s.deferred.size())
   {
      s.deliveringDeferred = true;
      for (U32 i = 0; i < s.deferred.size(); i++)
      {
         callConsumers(s, s.deferred[i].level, s.deferred[i].text);
         dFree(s.deferred[i].text);
      }
      s.deferred.clear();
      s.deliveringDeferred = false;
   }
   s.active = wasActive;

   if (s.logOpenFailed && !s.dispatching && !s.deliveringDeferred)
   {
      // Both flags are settled before errorf, which enters vprintf again. In per-line mode that
      // print may fail to open the file too and raise logOpenFailed once more; logFailureReported
      // being set already is what ends the recursion.
      s.logOpenFailed = false;
      if (!s.logFailureReported)
      {
         s.logFailureReported = true;
         errorf("Con::setLogMode - unable to open the log file '%s'", logFilePath());
      }
   }
}

// Expands inside variadic functions whose format parameter must be called fmt, since va_start
// names it.
#define KORVANE_CON_PRINT(level, type) \
   va_list args;                       \
   va_start(args, fmt);                \
   vprintf(level, type, fmt, args);    \
   va_end(args)

void printf(const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Normal, ConsoleLogEntry::General); }
void warnf(const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Warning, ConsoleLogEntry::General); }
void errorf(const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Error, ConsoleLogEntry::General); }
void printf(ConsoleLogEntry::Type t, const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Normal, t); }
void warnf(ConsoleLogEntry::Type t, const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Warning, t); }
void errorf(ConsoleLogEntry::Type t, const char* fmt, ...) { KORVANE_CON_PRINT(ConsoleLogEntry::Error, t); }

#undef KORVANE_CON_PRINT

void stripColorChars(char* line)
{
   char* out = line;
   for (char* in = line; *in; in++)
   {
      U8 c = (U8)*in;
      // The gaps in the ranges matter: 9 (tab), 10 (line feed) and 13 (carriage return) are kept,
      // as is 8. Removal works in place because the write position never overtakes the read
      // position.
      bool color = (c >= 1 && c <= 7) || c == 11 || c == 12 || (c >= 14 && c <= 17);
      if (!color)
         *out++ = *in;
   }
   *out = 0;
}

//------------------------------------------------------------------ variables
namespace
{
/// Reads 'object.field.field...': each value read names the next object.
const char* getObjectPathVariable(const char* name)
{
   ConsoleState& s = state();
   U32 len = dStrlen(name);
   if (len + 1 > sizeof(s.scratch) || !gConsoleObjectHooks.findObject || !gConsoleObjectHooks.getDataField)
      return "";
   dMemcpy(s.scratch, name, len + 1);

   char* part = s.scratch;
   // The caller must pass a name with a '.' in it; getVariable checks that first. The scratch copy
   // is then cut at each dot. For "a.b.c", object "a" is found, its field b is read, the object
   // named by that value is found, and its field c is the result.
   char* dot = dStrchr(part, '.');
   *dot = 0;
   SimObject* object = gConsoleObjectHooks.findObject(part);
   const char* value = "";
   while (object)
   {
      part = dot + 1;
      dot = dStrchr(part, '.');
      if (dot)
         *dot = 0;
      value = gConsoleObjectHooks.getDataField(object, StringTable->insert(part), nullptr);
      // An empty value cannot name a further object, so the path ends here with an empty result.
      if (!value || !*value)
         return "";
      if (!dot)
         return value;
      object = gConsoleObjectHooks.findObject(value);
   }
   return "";
}
}

const char* getVariable(const char* name)
{
   // A dotted name without '$' is taken as an object path unless a function of that name exists.
   // Other names are looked up as globals, with '$' added if needed.
   if (name[0] != '$' && dStrchr(name, '.') && !isFunction(name))
      return getObjectPathVariable(name);
   const char* full = prefixedName(name, '$');
   // lookup is used rather than insert, so reading a variable nobody has set does not add its name
   // to the string table.
   StringTableEntry ste = full ? StringTable->lookup(full) : nullptr;
   if (!ste)
      return "";
   return gEvalState.globalVars.getVariable(ste);
}

S32 getIntVariable(const char* name, S32 def)
{
   const char* value = getVariable(name);
   // The default stands in for an unset or empty variable; a stored "0" is a real value and gives
   // 0.
   return *value ? dAtoi(value) : def;
}

F32 getFloatVariable(const char* name, F32 def)
{
   const char* value = getVariable(name);
   return *value ? dAtof(value) : def;
}

bool getBoolVariable(const char* name, bool def)
{
   const char* value = getVariable(name);
   return *value ? dAtob(value) : def;
}

void setVariable(const char* name, const char* value)
{
   const char* full = prefixedName(name, '$');
   if (!full)
      return;
   gEvalState.globalVars.setVariable(StringTable->insert(full), value);
}

void setIntVariable(const char* name, S32 value)
{
   char buffer[32];
   dSprintf(buffer, sizeof(buffer), "%d", value);
   setVariable(name, buffer);
}

void setFloatVariable(const char* name, F32 value)
{
   char buffer[32];
   // %g keeps six significant digits, so 0.1234567 is stored as "0.123457" and reads back slightly
   // changed.
   dSprintf(buffer, sizeof(buffer), "%g", (F64)value);
   setVariable(name, buffer);
}

void setBoolVariable(const char* name, bool value)
{
   setVariable(name, value ? "1" : "0");
}

void setLocalVariable(const char* name, const char* value)
{
   const char* full = prefixedName(name, '%');
   if (!full)
      return;
   // Locals live in the current script frame. With no frame there is nowhere to store the value,
   // so the call warns and changes nothing.
   if (!gEvalState.getStackDepth())
   {
      warnf(ConsoleLogEntry::Script, "Accessing local variable in global scope... failed: %s", full);
      return;
   }
   gEvalState.getCurrentFrame().setVariable(StringTable->insert(full), value);
}

bool addVariable(const char* name, S32 type, void* dataPtr)
{
   // Checked here so that a bad id is reported by name at registration. The variable refers to
   // dataPtr itself, which must stay valid for as long as the variable is registered.
   if (!ConsoleBaseType::getType(type))
   {
      errorf("Con::addVariable - %s: no console type has the id %d", name, type);
      return false;
   }
   gEvalState.globalVars.addVariable(name, type, dataPtr);
   return true;
}

bool removeVariable(const char* name)
{
   const char* full = prefixedName(name, '$');
   StringTableEntry ste = full ? StringTable->lookup(full) : nullptr;
   return ste && gEvalState.globalVars.removeVariable(ste);
}

const char* getData(S32 type, void* dptr, S32 index, const EnumTable* tbl, U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
   if (!cbt)
   {
      errorf("Con::getData - no console type has the id %d", type);
      return "";
   }
   // index counts elements, not bytes: element 2 of a type of size 4 is read 8 bytes past dptr.
   // The index is not checked against the array's length.
   return cbt->getData(static_cast<U8*>(dptr) + (dsize_t)index * cbt->getTypeSize(), tbl, flag);
}

void setData(S32 type, void* dptr, S32 index, S32 argc, const char** argv, const EnumTable* tbl, U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
   if (!cbt)
   {
      errorf("Con::setData - no console type has the id %d", type);
      return;
   }
   cbt->setData(static_cast<U8*>(dptr) + (dsize_t)index * cbt->getTypeSize(), argc, argv, tbl, flag);
}

//------------------------------------------------------------------ namespaces
Namespace* lookupNamespace(const char* ns)
{
   if (!ns)
      return Namespace::global();
   return Namespace::find(StringTable->insert(ns));
}

bool linkNamespaces(const char* parentName, const char* childName)
{
   Namespace* parent = lookupNamespace(parentName);
   Namespace* child = lookupNamespace(childName);
   return parent && child && child->classLinkTo(parent);
}

bool unlinkNamespaces(const char* parentName, const char* childName)
{
   Namespace* parent = lookupNamespace(parentName);
   Namespace* child = lookupNamespace(childName);
   return parent && child && child->unlinkClass(parent);
}

bool classLinkNamespaces(Namespace* parent, Namespace* child)
{
   return parent && child && child->classLinkTo(parent);
}

bool isFunction(const char* name)
{
   StringTableEntry ste = StringTable->lookup(name);
   // A text that was never interned cannot name a function, so a failed lookup already settles the
   // answer.
   return ste && Namespace::global()->lookup(ste);
}

//------------------------------------------------------------------ calls
const char* execute(S32 argc, const char* argv[])
{
   if (argc < 1)
      return "";
   StringTableEntry name = StringTable->lookup(argv[0]);
   Namespace::Entry* ent = name ? Namespace::global()->lookup(name) : nullptr;
   if (!ent)
   {
      warnf(ConsoleLogEntry::Script, "%s: Unknown command.", argv[0]);
      STR.clearFunctionOffset();
      return "";
   }
   KV_ASSERT_IN_CALL_SCOPE("Con::execute");
   Sim::CallScope scope;
   return ent->execute(argc, argv, &gEvalState);
}

namespace
{
/// The interned name of a callback's text, or null when the table has none.
/// Engine code calls the same few callbacks by the same texts over and over,
/// many of them never interned (no script defines them): each of a few slots
/// keeps the last text address it saw, a copy of the text and the answer,
/// and gives the answer again while the text there still reads the same (a
/// buffer may be reused for another name) and, for a text the table lacked,
/// while the table has gained no entry. Entries are never removed, so an
/// exact match is the same look-up's answer.
StringTableEntry callbackName(const char* text)
{
   struct Slot
   {
      const char* text;
      StringTableEntry name;
      const _StringTable* table;
      U32 items;
      char copy[32];
   };
   // Each thread has its own slots, so no lock is needed. They start zeroed, and a null text
   // address matches no real callback.
   static thread_local Slot slots[8];
   // The address picks the slot: 0x1048 shifted right by 3 is 0x209, whose low three bits give
   // slot 1. Two texts that share a slot simply replace each other.
   Slot& slot = slots[(std::uintptr_t(text) >> 3) & 7];
   if (slot.text == text && slot.table == StringTable && (slot.name || slot.items == StringTable->getItemCount()) &&
       dStrcmp(slot.copy, text) == 0)
      return slot.name;
   StringTableEntry name = StringTable->lookup(text);
   const U32 length = dStrlen(text);
   // Names of up to 31 characters fit with their terminator. A longer one is looked up on each
   // call and leaves the slot's present content alone.
   if (length < sizeof(slot.copy))
   {
      slot.text = text;
      slot.name = name;
      slot.table = StringTable;
      slot.items = StringTable->getItemCount();
      dMemcpy(slot.copy, text, length + 1);
   }
   return name;
}
} // namespace

const char* execute(SimObject* object, S32 argc, const char* argv[], bool thisCallOnly)
{
   // Two arguments are the minimum because argv[1] is the place reserved for the object's id,
   // which is written below.
   if (argc < 2 || !object)
      return "";
   // An object whose unregistration is over hears nothing more. The engine
   // code that made the call may still hold the object when the script
   // deletes it: its memory waits (see simLifetime.h).
   if (gConsoleObjectHooks.isDead && gConsoleObjectHooks.isDead(object))
      return "";
   KV_ASSERT_IN_CALL_SCOPE("Con::execute");
   Sim::CallScope scope;
   // Components are asked first, unless the caller wants this call only; if the hook returns
   // false, the object's own method is not run.
   if (!thisCallOnly && gConsoleObjectHooks.callComponentMethods &&
       !gConsoleObjectHooks.callComponentMethods(object, argc, argv))
      return "";

   Namespace* ns = gConsoleObjectHooks.getNamespace ? gConsoleObjectHooks.getNamespace(object) : nullptr;
   U32 id = gConsoleObjectHooks.getId ? gConsoleObjectHooks.getId(object) : 0;
   if (!ns)
   {
      warnf(ConsoleLogEntry::Script, "Con::execute - %d has no namespace: %s", (S32)id, argv[0]);
      return "";
   }
   StringTableEntry name = callbackName(argv[0]);
   Namespace::Entry* ent = name ? ns->lookup(name) : nullptr;
   if (!ent)
   {
      STR.clearFunctionOffset();
      return "";
   }

   char idBuffer[16];
   dSprintf(idBuffer, sizeof(idBuffer), "%d", (S32)id);
   // idBuffer lives on this stack frame, so the caller's argv[1] must be put back before returning
   // or it would point at dead memory. thisObject is saved in the same way because the method may
   // call methods of other objects.
   const char* oldArg1 = argv[1];
   argv[1] = idBuffer;
   SimObject* saveThis = gEvalState.thisObject;
   gEvalState.thisObject = object;
   const char* ret = ent->execute(argc, argv, &gEvalState);
   gEvalState.thisObject = saveThis;
   argv[1] = oldArg1;
   return ret;
}

const char* executef(S32 argc, ...)
{
   if (argc < 1 || argc > MaxArgs)
   {
      errorf("Con::executef - %d arguments given; 1 to %d are allowed", argc, (S32)MaxArgs);
      return "";
   }
   const char* argv[MaxArgs];
   va_list args;
   va_start(args, argc);
   for (S32 i = 0; i < argc; i++)
      argv[i] = va_arg(args, const char*);
   va_end(args);
   return execute(argc, argv);
}

const char* executef(SimObject* object, S32 argc, ...)
{
   // One fewer than MaxArgs, because the object's id takes a slot of its own. With argc 2 and the
   // texts "onAdd" and "x", the array becomes "onAdd", "", "x" and execute receives 3.
   if (argc < 1 || argc > MaxArgs - 1)
   {
      errorf("Con::executef - %d arguments given; 1 to %d are allowed", argc, (S32)MaxArgs - 1);
      return "";
   }
   const char* argv[MaxArgs];
   va_list args;
   va_start(args, argc);
   argv[0] = va_arg(args, const char*);
   argv[1] = "";   // the object's id goes here
   for (S32 i = 1; i < argc; i++)
      argv[i + 1] = va_arg(args, const char*);
   va_end(args);
   return execute(object, argc + 1, argv, false);
}

const char* evaluate(const char* string, bool echo, const char* fileName)
{
   if (echo)
      printf("%s%s", getVariable("$Con::Prompt"), string);
   StringTableEntry file = fileName ? StringTable->insert(fileName) : nullptr;
   if (!gCodeBlockHooks.compileExec)
   {
      errorf("Con::evaluate - no script compiler is present");
      return "";
   }
   KV_ASSERT_IN_CALL_SCOPE("Con::evaluate");
   Sim::CallScope scope;
   return gCodeBlockHooks.compileExec(file, string, false, fileName ? -1 : 0);
}

const char* evaluatef(const char* string, ...)
{
   char buffer[MaxLineLength];
   va_list args;
   va_start(args, string);
   // The formatted script must fit in MaxLineLength bytes; there is no second attempt on the heap
   // as in vprintf.
   dVsprintf(buffer, sizeof(buffer), string, args);
   va_end(args);
   return evaluate(buffer, false, nullptr);
}

//------------------------------------------------------------------ buffers
char* getReturnBuffer(U32 bufferSize)
{
   return STR.getReturnBuffer(bufferSize);
}

char* getReturnBuffer(const char* stringToCopy)
{
   U32 len = dStrlen(stringToCopy) + 1;
   char* buffer = STR.getReturnBuffer(len);
   // A move rather than a copy, as the source may itself lie in the memory just handed out. The
   // length is taken before the buffer is requested for the same reason.
   dMemmove(buffer, stringToCopy, len);
   return buffer;
}

char* getArgBuffer(U32 bufferSize)
{
   return STR.getArgBuffer(bufferSize);
}

char* getIntArg(S32 arg)
{
   char* buffer = STR.getArgBuffer(32);
   ScriptNumbers::formatInt(buffer, arg);
   return buffer;
}

char* getFloatArg(F64 arg)
{
   char* buffer = STR.getArgBuffer(32);
   ScriptNumbers::formatFloat(buffer, arg);
   return buffer;
}

//------------------------------------------------------------------ other
bool isCurrentScriptToolScript()
{
   return false;
}

StringTableEntry getModNameFromPath(const char* path)
{
   if (!path || !*path)
      return nullptr;
   // A leading '/' or a drive letter marks a full path, which must begin with the main directory,
   // compared without case. With the root "/game", "/game/common/main.cs" is reduced to
   // "common/main.cs" and gives "common"; a name with no directory part gives null.
   if (path[0] == '/' || path[1] == ':')
   {
      const char* root = Platform::getMainDotCsDir();
      if (!root)
         return nullptr;
      U32 rootLen = dStrlen(root);
      if (dStrnicmp(path, root, rootLen))
         return nullptr;
      path += rootLen;
      if (*path)
         path++;
   }
   const char* slash = dStrchr(path, '/');
   if (!slash)
      return nullptr;
   return StringTable->insertn(path, getMin<S32>((S32)(slash - path), 1023));
}

U32 tabComplete(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forwardTab)
{
   ConsoleState& s = state();
   U32 lineLen = dStrlen(inputBuffer);
   if (!lineLen)
      return cursorPos;
   if (cursorPos > lineLen)
      cursorPos = lineLen;

   if (dStrcmp(s.tabBuffer, inputBuffer))
   {
      // A new completion: find the base before the cursor.
      S32 p = (S32)cursorPos;
      // In "echo(player.getPos" with the cursor at the end, the base is "getPos", starting at 12
      // with length 6. The dot before it leads to the second scan, which stops at '(' and finds
      // the object text "player".
      while (p > 0 && inputBuffer[p - 1] != ' ' && inputBuffer[p - 1] != '(' && inputBuffer[p - 1] != '.')
         p--;
      s.hasCompletionObject = false;
      if (p > 0 && inputBuffer[p - 1] == '.')
      {
         S32 dot = p - 1;
         S32 start = dot;
         // This scan does not stop at dots, so for "a.b.c" the whole text "a.b" is passed to
         // findObject.
         while (start > 0 && inputBuffer[start - 1] != ' ' && inputBuffer[start - 1] != '(')
            start--;
         if (dot == 0 || start == dot || !gConsoleObjectHooks.findObject)
            return cursorPos;
         char name[MaxLineLength];
         dMemcpy(name, inputBuffer + start, (U32)(dot - start));
         name[dot - start] = 0;
         SimObject* object = gConsoleObjectHooks.findObject(name);
         if (!object)
            return cursorPos;
         dSprintf(s.completionObject, sizeof(s.completionObject), "%d",
                  (S32)(gConsoleObjectHooks.getId ? gConsoleObjectHooks.getId(object) : 0));
         s.hasCompletionObject = true;
      }
      s.completionBaseStart = p;
      s.completionBaseLen = (S32)cursorPos - p;
   }

   // Text after the cursor is dropped; the completed name becomes the end of the line.
   inputBuffer[cursorPos] = 0;
   const char* prevText = inputBuffer + s.completionBaseStart;
   SimObject* object = s.hasCompletionObject && gConsoleObjectHooks.findObject
                          ? gConsoleObjectHooks.findObject(s.completionObject)
                          : nullptr;
   const char* newText;
   // prevText may already hold an earlier match, while completionBaseLen still counts only what
   // the user typed. The two together let the callee move from the current match to the next one
   // for the same base.
   if (object && gConsoleObjectHooks.tabComplete)
      newText = gConsoleObjectHooks.tabComplete(object, prevText, s.completionBaseLen, forwardTab);
   else if (prevText[0] == '$')
      newText = gEvalState.globalVars.tabComplete(prevText, s.completionBaseLen, forwardTab);
   else
      newText = Namespace::global()->tabComplete(prevText, s.completionBaseLen, forwardTab);

   if (newText)
   {
      // The result and its terminator must fit the caller's buffer.
      U32 room = getMin<U32>(maxResultLength, MaxLineLength);
      // One byte is set aside for the terminator: with room for 256 bytes and a base at 12, at
      // most 243 characters are copied. If the base starts too late, the result is 0 instead of an
      // unsigned wrap-around.
      U32 space = room > (U32)s.completionBaseStart + 1 ? room - (U32)s.completionBaseStart - 1 : 0;
      U32 len = getMin<U32>(dStrlen(newText), space);
      dMemcpy(inputBuffer + s.completionBaseStart, newText, len);
      cursorPos = (U32)s.completionBaseStart + len;
      inputBuffer[cursorPos] = 0;
   }
   dSprintf(s.tabBuffer, sizeof(s.tabBuffer), "%s", inputBuffer);
   return cursorPos;
}
}
