// What the interpreter's dispatch loop hands off: function declarations and
// their documentation, call tracing, variables the code's cache misses and
// the slow path of variable selection, parameters, the failing-call reports,
// and the backtrace console function.

#include "console/compiledEval.h"
#include "console/compiledEvalVariables.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/scriptNumbers.h"
#include "console/stringStack.h"
#include "core/stringTable.h"

namespace ScriptExec
{
// ---------------------------------------------------------------- variables
Dictionary::Entry* findUncachedVariable(CodeWord* code, U32 ip, Dictionary* frame, Dictionary* globals,
                                        bool fromRead)
{
   // A name takes two code words, the name at ip and its cached entry at ip + 1, so a hit found
   // here is written to ip + 1, where cachedVariable reads it next time.
   StringTableEntry name = nameWord(code, ip);
   Dictionary::Entry* e = nullptr;
   // Names starting with '$' belong to the globals. Other names need a running frame; without one
   // nothing is looked up and the slow path below decides.
   if (name[0] == '$')
      e = globals->lookupLocal(name, Dictionary::smGlobalScope);
   else if (frame)
      e = frame->lookupLocal(name, nullptr);   // findVariable tried the newest entry
   if (e)
   {
      code[ip + 1] = (CodeWord)(dsize_t)e;
      return e;
   }
   // Only reads may warn about an undefined variable. A store passes fromRead as false and creates
   // its variable silently.
   return selectVariable(name, &code[ip + 1], frame, fromRead && Con::gWarnUndefinedScriptVariables);
}

// ---------------------------------------------------------------- documentation and declarations
void takeDocText(DocState& docs, const char* text)
{
   // A text with a class marker documents a namespace and any other text documents a function.
   // Both are kept as pointers into the given text, which therefore must stay alive until
   // declareFunction copies them.
   const char* marker = dStrstr(text, "@class");
   if (!marker)
      marker = dStrstr(text, "\\class");
   if (!marker)
   {
      docs.functionDoc = text;
      return;
   }
   // The class name starts one character after the six-character marker and
   // ends at a blank, a line feed or the end.
   const char* word = marker + 6;
   // Steps over the separator, but not past the end when the marker is the last thing in the text.
   // "@class Foo does x" gives the class "Foo" and the documentation "does x".
   if (*word)
      word++;
   // The length stops one short of the buffer so that the terminator fits.
   U32 len = 0;
   while (word[len] && word[len] != ' ' && word[len] != '\n' && len < sizeof(docs.namespaceClass) - 1)
      len++;
   dMemcpy(docs.namespaceClass, word, len);
   docs.namespaceClass[len] = 0;
   const char* rest = word + len;
   while (*rest && *rest != ' ' && *rest != '\n')
      rest++;   // a class name longer than the buffer
   // Without documentation after the name this points at the terminator, so namespaceDoc is an
   // empty text and not null.
   docs.namespaceDoc = *rest ? rest + 1 : rest;
}

// Each of the three names fills two words, the second being its cache, which puts them at ip, ip +
// 2 and ip + 4 and the body flag at ip + 6.
void declareFunction(CodeBlock* block, const CodeWord* code, U32 ip, DocState& docs)
{
   StringTableEntry fnName = codeToSTE(code[ip]);
   StringTableEntry nsName = codeToSTE(code[ip + 2]);
   StringTableEntry package = codeToSTE(code[ip + 4]);
   bool hasBody = code[ip + 6] != 0;

   // Packages stay unlinked while the namespace is changed and are linked again at the end. An
   // early return in between would leave them unlinked.
   Namespace::unlinkPackages();
   Namespace* ns = Namespace::find(nsName, package);
   // A function without a body is registered with ip 0. The documentation is copied because docs
   // only borrows its text.
   ns->addFunction(fnName, block, hasBody ? ip : 0, docs.functionDoc ? dStrdup(docs.functionDoc) : nullptr);
   // The class documentation waits for a function declared in the class it names. The class name
   // is first turned into its string table entry, so that the two names can be compared as
   // pointers.
   if (docs.namespaceDoc && nsName && StringTable->lookup(docs.namespaceClass) == nsName)
   {
      // mCleanUpUsage tells whether mUsage is a heap copy that the namespace owns; only such a
      // copy may be freed.
      if (ns->mCleanUpUsage)
         dFree(const_cast<char*>(ns->mUsage));
      ns->mUsage = dStrdup(docs.namespaceDoc);
      ns->mCleanUpUsage = true;
      // Clearing it makes the first matching function take the text, so later ones in the same
      // class don't copy it again.
      docs.namespaceDoc = nullptr;
   }
   Namespace::relinkPackages();
}

// ---------------------------------------------------------------- tracing
namespace
{
// Shared by both trace functions. Each builds its line from offset 0 and prints it before
// returning.
char gTraceBuffer[1024];

// Writes at offset len and returns the offset for the next piece, so that calls can be chained.
U32 traceAppend(U32 len, const char* text)
{
   return len + (U32)dSprintf(gTraceBuffer + len, sizeof(gTraceBuffer) - len, "%s", text);
}

/// The prefix, "[package]" and "ns::fn" or "fn".
U32 traceHead(const char* prefix, StringTableEntry package, Namespace* ns, StringTableEntry fn)
{
   // For the package P, the namespace N and the function f the result is "Entering [P]N::f". The
   // parts for a null package or an unnamed namespace are left out.
   U32 len = traceAppend(0, prefix);
   if (package)
   {
      len = traceAppend(len, "[");
      len = traceAppend(len, package);
      len = traceAppend(len, "]");
   }
   if (ns && ns->mName)
   {
      len = traceAppend(len, ns->mName);
      len = traceAppend(len, "::");
   }
   return traceAppend(len, fn);
}
}

void traceEntering(StringTableEntry package, Namespace* ns, StringTableEntry fn, U32 wanted, const char** argv)
{
   U32 len = traceHead("Entering ", package, ns, fn);
   len = traceAppend(len, "(");
   // Slot 0 of argv is skipped: with wanted at 2, argv[1] and argv[2] are printed. argv must
   // therefore hold wanted + 1 texts.
   for (U32 i = 0; i < wanted; i++)
   {
      if (i)
         len = traceAppend(len, ", ");
      len = traceAppend(len, argv[i + 1]);
   }
   traceAppend(len, ")");
   // The line goes through "%s" because argument texts may contain percent signs.
   Con::printf("%s", gTraceBuffer);
}

void traceLeaving(StringTableEntry package, Namespace* ns, StringTableEntry fn, const char* result)
{
   U32 len = traceHead("Leaving ", package, ns, fn);
   len = traceAppend(len, "() - return ");
   traceAppend(len, result);
   Con::printf("%s", gTraceBuffer);
}

// ---------------------------------------------------------------- variables
Dictionary::Entry* selectVariable(StringTableEntry name, CodeWord* cache, Dictionary* frame, bool warnUndefined)
{
   // The warning look-up doesn't create anything, so a missing variable is created in a second
   // step. Without a warning the creating look-up does both at once.
   if (warnUndefined)
   {
      gEvalState.setCurVarName(name, nullptr);   // warns when missing
      if (!gEvalState.currentVariable)
         gEvalState.setCurVarNameCreate(name, nullptr);
   }
   else
      gEvalState.setCurVarNameCreate(name, nullptr);
   Dictionary::Entry* e = gEvalState.currentVariable;
   // Only entries of the running frame or the globals are cached, since cachedVariable rejects an
   // entry with any other owner.
   if (e && (e->dictionary == frame || e->dictionary == &gEvalState.globalVars))
      *cache = (CodeWord)(dsize_t)e;
   return e;
}

void setGlobalParameter(StringTableEntry name, const char* value)
{
   // Selecting the parameter replaces gEvalState.currentVariable, so a variable selected earlier
   // is no longer current after this call.
   gEvalState.setCurParamName(name, nullptr);
   if (Dictionary::Entry* e = gEvalState.currentVariable)
      e->setStringValue(value);
}

// ---------------------------------------------------------------- failing calls
void reportWrongArgs(CodeBlock* block, U32 ip, Namespace* lookedUpIn, bool function, Namespace::Entry* entry)
{
   // A plain function call, or a namespace without a name, is reported with nothing before the
   // "::".
   const char* ns = !function && lookedUpIn && lookedUpIn->mName ? lookedUpIn->mName : "";
   Con::warnf(ConsoleLogEntry::Script, "%s: %s::%s - wrong number of arguments.", block->getFileLine(ip), ns,
              entry->mFunctionName);
   Con::warnf(ConsoleLogEntry::Script, "%s: usage: %s", block->getFileLine(ip), entry->mUsage ? entry->mUsage : "");
}

void reportUnknownCommand(CodeBlock* block, U32 ip, StringTableEntry fnName, SimObject* object, Namespace* ns)
{
   Con::warnf(ConsoleLogEntry::Script, "%s: Unknown command %s.", block->getFileLine(ip), fnName);
   // Only a call on an object has a namespace chain worth listing.
   if (!object)
      return;
   // "  Object name(id) ns -> parent -> ..."
   char chain[1024];
   U32 len = 0;
   chain[0] = 0;
   for (Namespace* walk = ns; walk; walk = walk->mParent)
   {
      len += (U32)dSprintf(chain + len, sizeof(chain) - len, "%s%s", len ? " -> " : "", walk->mName ? walk->mName : "");
      // The separator is written before each name except the first. Once the buffer is full the
      // walk ends, as a further step would pass a size of zero or one that wrapped around.
      if (len + 1 >= sizeof(chain))
         break;
   }
   const char* objectName = getObjectName(object);
   Con::warnf(ConsoleLogEntry::Script, "  Object %s(%d) %s", objectName ? objectName : "", (S32)getObjectId(object),
              chain);
}

void reportVoidResult(CodeBlock* block, U32 ip, StringTableEntry fnName, StringTableEntry runName)
{
   Con::warnf(ConsoleLogEntry::General, "%s: Call to %s in %s uses result of void function call.",
              block->getFileLine(ip), fnName, runName ? runName : "");
}

void checkArgumentCount(CodeBlock* block, U32 ip, StringTableEntry fnName)
{
   // The arguments of the current call begin one past the offset of the last frame, or at 0
   // without frames. With that offset at 4 and a stack size of 10, frameStart is 5 and 5 arguments
   // were pushed.
   U32 frameStart = STR.mNumFrames ? STR.mFrameOffsets[STR.mNumFrames - 1] + 1 : 0;
   // The values are unsigned, so the comparison keeps a stack size below frameStart from wrapping
   // to a huge count.
   U32 pushed = STR.mStartStackSize > frameStart ? STR.mStartStackSize - frameStart : 0;
   if (pushed > StringStack::MaxArgs - 1)
      Con::warnf(ConsoleLogEntry::Script, "%s: %s is given %u arguments; only the first %d are passed.",
                 block->getFileLine(ip), fnName, pushed, (S32)StringStack::MaxArgs - 1);
}
}

// ---------------------------------------------------------------- backtrace
ConsoleFunction(backtrace, void, 1, 1,
                "() Use the backtrace function to print the current callstack to the console. This is used to trace "
                "functions called from withing functions and can help discover what functions were called (and not "
                "yet exited) before the current point in your scripts.\n@return No return value")
{
   // The first pass measures and the second writes, so both must test the same names. The 16 spare
   // bytes cover the terminator: a single frame Foo::bar reserves 16 + 5 + 3 + 2 = 26 bytes and
   // uses 11.
   U32 size = 16;
   for (Dictionary* frame : gEvalState.stack)
   {
      if (frame->scopeNamespace && frame->scopeNamespace->mName)
         size += dStrlen(frame->scopeNamespace->mName) + 2;
      if (frame->scopeName)
         size += dStrlen(frame->scopeName);
      size += 2;
   }
   char* buffer = static_cast<char*>(dMalloc(size));
   U32 len = 0;
   buffer[0] = 0;
   for (Dictionary* frame : gEvalState.stack)
   {
      len += (U32)dSprintf(buffer + len, size - len, "->");
      if (frame->scopeNamespace && frame->scopeNamespace->mName)
         len += (U32)dSprintf(buffer + len, size - len, "%s::", frame->scopeNamespace->mName);
      if (frame->scopeName)
         len += (U32)dSprintf(buffer + len, size - len, "%s", frame->scopeName);
   }
   Con::printf("BackTrace: %s", buffer);
   dFree(buffer);
}
