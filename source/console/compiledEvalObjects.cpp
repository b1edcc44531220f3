// The interpreter's object instructions: selecting objects and fields,
// reading and writing fields and their x/y/z components, creating,
// registering and placing objects.

#include "console/compiledEval.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/stringStack.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"

using namespace ScriptExec;

namespace
{
// The current and previous field index texts, shared by nested runs: each is
// set and used by adjacent instructions.
char gIndexA[FieldIndexSize];
char gIndexB[FieldIndexSize];
char* gCurIndex = gIndexA;
char* gPrevIndex = gIndexB;

char gComponentBuffer[ComponentBufferSize];

const char* indexArg(const char* index)
{
   return index[0] ? index : nullptr;
}

// ---------------------------------------------------------------- components
// A component is a word of a text: units separated by single blanks, tabs or
// newlines, as the word functions count them.
inline bool isWordDelimiter(char c)
{
   return c == ' ' || c == '\t' || c == '\n';
}

/// 0, 1 or 2 for a field named x, y or z (any case); -1 otherwise.
S32 componentIndex(StringTableEntry field)
{
   if (!field || !field[0] || field[1])
      return -1;
   switch (field[0])
   {
   case 'x':
   case 'X':
      return 0;
   case 'y':
   case 'Y':
      return 1;
   case 'z':
   case 'Z':
      return 2;
   default:
      return -1;
   }
}

/// Copies word index of text into the component buffer ("" when missing).
const char* getWord(const char* text, U32 index)
{
   const char* p = text;
   for (U32 i = 0; i < index; i++)
   {
      while (*p && !isWordDelimiter(*p))
         p++;
      if (!*p)
      {
         gComponentBuffer[0] = 0;
         return gComponentBuffer;
      }
      p++;
   }
   U32 len = 0;
   while (p[len] && !isWordDelimiter(p[len]) && len < ComponentBufferSize - 1)
      len++;
   dMemmove(gComponentBuffer, p, len);
   gComponentBuffer[len] = 0;
   return gComponentBuffer;
}

/// text with word index replaced (missing words before it added as single
/// blanks) into out; false when the result does not fit.
bool setWord(const char* text, U32 index, const char* replacement, char* out, U32 outSize)
{
   const char* p = text;
   U32 passed = 0;
   while (passed < index)
   {
      while (*p && !isWordDelimiter(*p))
         p++;
      if (!*p)
         break;
      p++;
      passed++;
   }
   const char* rest = "";
   if (passed == index)
   {
      rest = p;
      while (*rest && !isWordDelimiter(*rest))
         rest++;
   }
   U64 prefixLen = (U64)(p - text);
   U64 total = prefixLen + (index - passed) + dStrlen(replacement) + dStrlen(rest);
   if (total + 1 > outSize)
      return false;
   char* w = out;
   dMemcpy(w, text, (U32)prefixLen);
   w += prefixLen;
   for (U32 i = passed; i < index; i++)
      *w++ = ' ';
   U32 len = dStrlen(replacement);
   dMemcpy(w, replacement, len);
   w += len;
   len = dStrlen(rest);
   dMemcpy(w, rest, len + 1);
   return true;
}

// ---------------------------------------------------------------- object system seam
// OBJECT SEAM: until the object system lands, objects are reached only
// through the console's object hooks (find, namespace, id, field reads).
// Field writes, object names, component routing and object creation wait
// for it; each function below is the one place that changes.
const char* seamGetDataField(SimObject* object, StringTableEntry field, const char* index)
{
   const char* value =
      gConsoleObjectHooks.getDataField ? gConsoleObjectHooks.getDataField(object, field, indexArg(index)) : nullptr;
   return value ? value : "";
}

void seamSetDataField(SimObject*, StringTableEntry, const char*, const char*)
{
}
}

namespace ScriptExec
{
// ---------------------------------------------------------------- objects for calls
SimObject* findObject(const char* text)
{
   return gConsoleObjectHooks.findObject ? gConsoleObjectHooks.findObject(text) : nullptr;
}

Namespace* getObjectNamespace(SimObject* object)
{
   return gConsoleObjectHooks.getNamespace ? gConsoleObjectHooks.getNamespace(object) : nullptr;
}

bool offerToComponents(SimObject* object, StringTableEntry, U32 argc, const char** argv)
{
   if (gConsoleObjectHooks.callComponentMethods)
      gConsoleObjectHooks.callComponentMethods(object, (S32)argc, argv);
   return false;
}

const char* getObjectName(SimObject*)
{
   return nullptr;
}

U32 getObjectId(SimObject* object)
{
   return gConsoleObjectHooks.getId ? gConsoleObjectHooks.getId(object) : 0;
}

// ---------------------------------------------------------------- selection
void selectObject(ObjectState& state, bool afterFieldRead, bool afterVariableRead)
{
   // The previous object and field stand for the text only when it was just
   // read from that field; anything else is a fresh text.
   if (!afterFieldRead)
   {
      state.curObject = nullptr;
      state.curField = nullptr;
   }
   state.prevObject = state.curObject;
   state.fromVariable = afterVariableRead;
   const char* text = STR.getStringValue();
   state.curObject = dStrchr(text, ' ') ? nullptr : findObject(text);
}

void selectField(ObjectState& state, StringTableEntry field)
{
   char* swap = gPrevIndex;
   gPrevIndex = gCurIndex;
   gCurIndex = swap;
   gCurIndex[0] = 0;
   state.prevField = state.curField;
   state.curField = field;
}

void selectFieldIndex()
{
   dStrncpy(gCurIndex, STR.getStringValue(), FieldIndexSize - 1);
   gCurIndex[FieldIndexSize - 1] = 0;
}

// ---------------------------------------------------------------- field values
const char* loadField(ObjectState& state)
{
   if (state.curObject)
      return seamGetDataField(state.curObject, state.curField, gCurIndex);

   S32 component = componentIndex(state.curField);
   if (component < 0)
      return "";
   const char* value = state.prevObject && state.prevField
                          ? seamGetDataField(state.prevObject, state.prevField, gPrevIndex)
                          : STR.getStringValue();
   return getWord(value, (U32)component);
}

void storeField(ObjectState& state, Dictionary::Entry* variable)
{
   if (state.curObject)
   {
      seamSetDataField(state.curObject, state.curField, gCurIndex, STR.getStringValue());
      return;
   }

   S32 component = componentIndex(state.curField);
   bool toField = state.prevObject && state.prevField;
   bool toVariable = !toField && state.fromVariable && variable;
   if (component < 0 || (!toField && !toVariable) || STR.getStringLength() >= ComponentBufferSize)
   {
      state.prevObject = nullptr;
      return;
   }

   // The new word is copied first: reading the old value may format a number
   // into the string stack where it lies.
   FrameTemp<char> word(ComponentBufferSize);
   FrameTemp<char> result(ComponentBufferSize);
   dStrcpy(word, STR.getStringValue());
   const char* old = toField ? seamGetDataField(state.prevObject, state.prevField, gPrevIndex)
                             : variable->getStringValue();
   if (setWord(old, (U32)component, word, result, ComponentBufferSize))
   {
      if (toField)
         seamSetDataField(state.prevObject, state.prevField, gPrevIndex, result);
      else
         variable->setStringValue(result);
   }
   STR.setStringValue(word);
   state.prevObject = nullptr;
}

S64 selectChildObject(ObjectState& state, CodeBlock*, U32, bool)
{
   // OBJECT SEAM: groups and internal names come with the object system.
   (void)state;
   return 0;
}

// ---------------------------------------------------------------- creation
U32 createObject(ObjectState& state, CodeBlock* block, U32 ip, bool noCalls)
{
   const CodeWord* code = block->mCode;
   U32 failJump = (U32)code[ip + 5];
   state.failJump = failJump;
   state.newObject = nullptr;

   U32 argc;
   const char** argv;
   STR.getArgcArgv(nullptr, &argc, &argv, true);
   if (noCalls)
      return failJump;

   // OBJECT SEAM: no class can be instantiated before the object system.
   Con::errorf(ConsoleLogEntry::General, "%s: Unable to instantiate non-conobject class %s.", block->getFileLine(ip - 1),
               argc > 1 ? argv[1] : "");
   return failJump;
}

U32 addObject(ObjectState& state, CodeBlock*, U32 ip, bool& clearDocs)
{
   // OBJECT SEAM: never reached while no object can be created.
   clearDocs = false;
   if (!state.newObject)
      return state.failJump;
   return ip + 1;
}
}
