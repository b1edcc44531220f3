#ifndef _KORVANE_COMPILEDEVALVARIABLES_H_
#define _KORVANE_COMPILEDEVALVARIABLES_H_

// The dispatch loop's variable access: the cached entry of a name word, and
// reading and writing a variable as an integer, a float or a text. Only the
// interpreter (compiledEval.cpp) includes this.

#include "console/compiledEval.h"
#include "console/compiler.h"
#include "console/consoleInternal.h"
#include "console/stringStack.h"

// The dispatch loop's helpers stay inside it, however often it uses them.
#if defined(__GNUC__)
#define KV_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define KV_ALWAYS_INLINE inline
#endif
#if defined(__GNUC__)
#define KV_LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define KV_LIKELY(x) (x)
#endif

namespace ScriptExec
{
inline StringTableEntry nameWord(const CodeWord* code, U32 ip)
{
   return codeToSTE(code[ip]);
}

/// The cached variable entry of a name word, when it still is that name's
/// entry in the running frame or among the globals. Entries are pooled and
/// never freed: a removed or recycled entry has another owner or name.
inline Dictionary::Entry* cachedVariable(const CodeWord* code, U32 ip, Dictionary* frame, Dictionary* globals)
{
   Dictionary::Entry* e = reinterpret_cast<Dictionary::Entry*>((dsize_t)code[ip + 1]);
   // The cache nearly always holds: its path is the one laid out straight.
   if (KV_LIKELY(e && e->name == nameWord(code, ip) && (e->dictionary == frame || e->dictionary == globals)))
      return e;
   return nullptr;
}

/// The variable of a name word when neither the cache nor the frame's
/// newest entry holds it: a look-up in the running frame or the globals,
/// else the slow path that creates it.
/// Kept out of the dispatch loop, whose every variable instruction would
/// otherwise carry a copy.
Dictionary::Entry* findUncachedVariable(CodeWord* code, U32 ip, Dictionary* frame, Dictionary* globals,
                                        bool fromRead);

/// The variable of a name word: the cache, the frame's newest entry, else
/// findUncachedVariable.
KV_ALWAYS_INLINE Dictionary::Entry* findVariable(CodeWord* code, U32 ip, Dictionary* frame, Dictionary* globals,
                                                 bool fromRead)
{
   if (Dictionary::Entry* e = cachedVariable(code, ip, frame, globals))
      return e;
   // A recursive call's frame has other entries than the caller's: the
   // newest one (a one-parameter function's only one) is tried first.
   Dictionary::Entry* e = frame ? frame->getNewestEntry() : nullptr;
   if (e && e->name == nameWord(code, ip) && !e->scope && e->name[0] != '$')
   {
      code[ip + 1] = (CodeWord)(dsize_t)e;
      return e;
   }
   return findUncachedVariable(code, ip, frame, globals, fromRead);
}

inline S64 variableInt(Dictionary::Entry* e)
{
   if (!e)
      return 0;
   return (S64)(S32)(e->type < 0 ? e->ival : e->getIntValue());
}

inline F64 variableFloat(Dictionary::Entry* e)
{
   if (!e)
      return 0;
   // A small non-negative integer is its own float: converting the integer
   // gives the stored float's value without waiting for that float (the
   // integer is written first by an integer store).
   if (e->type == Dictionary::Entry::TypeInternalInt && e->ival < 16777216u)
      return (F64)(S32)e->ival;
   return (F64)(e->type < 0 ? e->fval : e->getFloatValue());
}

inline void storeVariableInt(Dictionary::Entry* e, S64 value)
{
   if (!e)
      return;
   if (e->type == Dictionary::Entry::TypeInternalInt || e->type == Dictionary::Entry::TypeInternalFloat)
   {
      // A number stays a number: no text to release.
      e->ival = (U32)value;
      e->fval = (F32)(U32)value;
      e->type = Dictionary::Entry::TypeInternalInt;
   }
   else
      e->setIntValue((U32)value);
}

inline void storeVariableFloat(Dictionary::Entry* e, F64 value)
{
   if (!e)
      return;
   F32 f = (F32)value;
   if (e->type == Dictionary::Entry::TypeInternalInt || e->type == Dictionary::Entry::TypeInternalFloat)
   {
      e->ival = (U32)dTruncateToS64(f);
      e->fval = f;
      e->type = Dictionary::Entry::TypeInternalFloat;
   }
   else
      e->setFloatValue(f);
}

/// Stores a text. A local given a small integer's own text ("%d" of it)
/// keeps the number instead, with the same text, integer and float value,
/// so reading it back as a number or an object id parses nothing; its text
/// buffer stays for the next text.
inline void storeVariableText(Dictionary::Entry* e, const char* text, Dictionary* frame)
{
   S64 number;
   if (e->dictionary == frame && e->type < 0 && isCanonicalSmallInteger(text, number))
   {
      e->type = Dictionary::Entry::TypeInternalInt;
      e->ival = (U32)number;
      e->fval = (F32)number;
      return;
   }
   e->setStringValue(text);
}

/// The variable holds an integer whose text is a plain object id (at most
/// nine digits, as findObject reads ids).
inline bool namesObjectById(Dictionary::Entry* e)
{
   return e && e->type == Dictionary::Entry::TypeInternalInt && e->ival < 1000000000u;
}

/// S = the variable's text.
KV_ALWAYS_INLINE void loadVariableText(Dictionary::Entry* e)
{
   if (!e)
      STR.setStringValue("");
   else if (e->type == Dictionary::Entry::TypeInternalString)
      STR.setStringValue(e->sval ? e->sval : "");
   else if (e->type == Dictionary::Entry::TypeInternalInt)
      STR.setIntValue((S32)e->ival);
   else if (e->type == Dictionary::Entry::TypeInternalFloat)
      STR.setFloatValue((F64)e->fval);
   else
      STR.setStringValue(e->getStringValue());
}
}

#endif
