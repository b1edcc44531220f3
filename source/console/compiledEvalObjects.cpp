// The interpreter's object instructions: selecting objects and fields,
// reading and writing fields and their x/y/z components, creating,
// registering and placing objects.

#include "console/compiledEval.h"
#include "console/compiledEvalFields.h"

#include "component/simComponent.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/scriptNumbers.h"
#include "console/simBase.h"
#include "console/simDatablock.h"
#include "console/simFieldDictionary.h"
#include "console/stringStack.h"
#include "core/frameAllocator.h"
#include "core/memoCast.h"
#include "core/stringTable.h"
#include "util/messaging/message.h"

#include <cstdint>
#include <cstring>

using namespace ScriptExec;

namespace ScriptExec
{
namespace
{
char gIndexA[FieldIndexSize];
char gIndexB[FieldIndexSize];

/// The statement running native code that is not a function call (a field
/// setter, an object's registration, a datablock's preload) is its call
/// site while that code runs, as a native function's call is
/// (CodeBlock::getCallSite). A null block keeps the current call site.
class StatementSite
{
   CodeBlock* mOuterBlock;
   U32 mOuterIp;

public:
   StatementSite(CodeBlock* block, U32 ip) : mOuterBlock(CodeBlock::smCallSiteBlock), mOuterIp(CodeBlock::smCallSiteIp)
   {
      if (!block)
         return;
      CodeBlock::smCallSiteBlock = block;
      CodeBlock::smCallSiteIp = ip;
   }
   ~StatementSite()
   {
      CodeBlock::smCallSiteBlock = mOuterBlock;
      CodeBlock::smCallSiteIp = mOuterIp;
   }
   StatementSite(const StatementSite&) = delete;
   StatementSite& operator=(const StatementSite&) = delete;
};
}
char* gCurIndex = gIndexA;
char* gPrevIndex = gIndexB;

NotPersistent gNotPersistent[64];
ObjectById gObjectById = {0, nullptr, 0};

bool notePlainField(SimObject* object, FieldEntry* entry)
{
   if (!onlyDynamic(object, entry->slotName))
      return false;
   markPlainField(object, entry);
   return true;
}

void markPlainField(SimObject* object, FieldEntry* entry)
{
   // Without the persistent fields in use onlyDynamic looked at none.
   if (!(object->getFlags() & SimObject::ModStaticFields))
      return;
   if (const AbstractClassRep* rep = object->getClassRep())
   {
      entry->plainClass = rep;
      entry->plainFieldCount = (U32)rep->getFieldList().size();
   }
}

bool searchPersistent(NotPersistent& known, const AbstractClassRep* rep, StringTableEntry field, U32 size)
{
   if (rep->findField(field))
      return false;
   known = NotPersistent{rep, field, size};
   return true;
}
}

namespace
{

char gComponentBuffer[ComponentBufferSize];

/// Con::getVariable ("instantGroup"), by the variable's interned name.
const char* instantGroupText()
{
   static const StringTableEntry name = StringTable->insert("$instantGroup");
   return gEvalState.globalVars.getVariable(name);
}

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

// ---------------------------------------------------------------- fields
/// The field's value as getDataField gives it. cache: the instruction's
/// cache word for the dynamic field's entry, or null.
const char* getField(SimObject* object, StringTableEntry field, const char* index, CodeWord* cache = nullptr)
{
   if (!index[0] && onlyDynamic(object, field))
   {
      // What getDataField gives for a dynamic field.
      SimFieldDictionary* fields = object->getFieldDictionary();
      if (!(object->getFlags() & SimObject::ModDynamicFields) || !fields)
         return "";
      FieldEntry* entry = cachedEntry(fields, field, cache);
      if (!entry)
      {
         entry = fields->findEntry(field);
         if (!entry)
            return "";
         if (cache)
         {
            *cache = (CodeWord)(dsize_t)entry;
            markPlainField(object, entry);   // what selectedEntry would note
         }
      }
      return entry->value;
   }
   return object->getDataField(field, indexArg(index));
}

/// Sets the field as setDataField does; cache as for getField. A field
/// setter runs with the statement at (block, ip) as its call site.
void setField(SimObject* object, StringTableEntry field, const char* index, const char* value,
              CodeWord* cache = nullptr, CodeBlock* block = nullptr, U32 ip = 0)
{
   if (!index[0] && (object->getFlags() & SimObject::ModDynamicFields) && onlyDynamic(object, field))
   {
      // What setDataField does with a dynamic field: the table is made when
      // the object has none; an empty text removes the field.
      SimFieldDictionary* fields = object->makeFieldDictionary();
      if (!value || !value[0])
      {
         fields->setFieldValue(field, "");
         return;
      }
      if (FieldEntry* entry = cachedEntry(fields, field, cache))
      {
         SimFieldDictionary::replaceValue(entry, value, (U32)std::strlen(value));
         return;
      }
      FieldEntry* entry = fields->setField(field, value);
      if (cache)
      {
         *cache = (CodeWord)(dsize_t)entry;
         markPlainField(object, entry);   // what selectedEntry would note
      }
      return;
   }
   const StatementSite site(block, ip);
   object->setDataField(field, indexArg(index), value);
}
}

namespace ScriptExec
{
// ---------------------------------------------------------------- objects for calls
SimObject* findObject(const char* text)
{
   // An id given as plain digits (the commonest case) goes straight to the
   // id dictionary, as Sim::findObject would take it.
   S64 id;
   if (text[0] != '-' && ScriptNumbers::parsePlainInteger(text, id, 9))
      return Sim::findObject((SimObjectId)id);
   return Sim::findObject(text);
}

SimObject* findObjectById(U32 id)
{
   // The object found last answers while no object is registered or
   // unregistered (as for selectObjectById): a loop calls methods of one
   // object.
   const U64 serial = SimIdDictionary::getChangeSerial();
   if (id == gObjectById.id && serial == gObjectById.serial && gObjectById.object)
      return gObjectById.object;
   SimObject* object = Sim::findObject((SimObjectId)id);
   if (object)
      gObjectById = ObjectById{id, object, serial};
   return object;
}

Namespace* getObjectNamespace(SimObject* object)
{
   return object->getNamespace();
}

namespace
{
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void callComponents(SimObject*& object, U32 argc, const char** argv)
{
   if (gConsoleObjectHooks.callComponentMethods &&
       !gConsoleObjectHooks.callComponentMethods(object, (S32)argc, argv))
      object = nullptr;
}
}

bool offerToComponents(SimObject*& object, StringTableEntry fnName, U32 argc, const char** argv)
{
   // Routing -2: the object's components (or behaviours) take the call
   // first; the object's own method, when it has one, still runs after,
   // unless their methods deleted the object (it is then null).
   S32 routing = -1;
   if (!object->handlesConsoleMethod(fnName, &routing) || routing != -2)
      return false;
   // The components read the argument texts.
   STR.materializeNumberArgs();
   callComponents(object, argc, argv);
   return true;
}

const char* getObjectName(SimObject* object)
{
   return object->getName();
}

U32 getObjectId(SimObject* object)
{
   return object->getId();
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

namespace
{
/// The id's text as the current text, off the common path (formatting it
/// inline would make every selection save and restore more registers).
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void writeIdText(U32 id)
{
   STR.setIntValue((S32)id);
}
}

void lookUpObjectById(ObjectState& state, U32 id, U64 serial)
{
   state.curObject = Sim::findObject(id);
   if (!state.curObject)
   {
      writeIdText(id);
      return;
   }
   gObjectById = ObjectById{id, state.curObject, serial};
}

void selectFieldIndex(ObjectState& state)
{
   state.fieldCache = nullptr;
   dStrncpy(gCurIndex, STR.getStringValue(), FieldIndexSize - 1);
   gCurIndex[FieldIndexSize - 1] = 0;
}

// ---------------------------------------------------------------- field values
namespace
{
/// loadField's component read (no object selected).
#if defined(__GNUC__)
__attribute__((noinline))
#endif
const char* loadComponent(ObjectState& state)
{
   S32 component = componentIndex(state.curField);
   if (component < 0)
      return "";
   const char* value = state.prevObject && state.prevField
                          ? getField(state.prevObject, state.prevField, gPrevIndex)
                          : STR.getStringValue();
   return getWord(value, (U32)component);
}

/// storeField's component write (no object selected).
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void storeComponent(ObjectState& state, Dictionary::Entry* variable)
{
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
   const char* old = toField ? getField(state.prevObject, state.prevField, gPrevIndex)
                             : variable->getStringValue();
   if (setWord(old, (U32)component, word, result, ComponentBufferSize))
   {
      if (toField)
         setField(state.prevObject, state.prevField, gPrevIndex, result);
      else
         variable->setStringValue(result);
   }
   STR.setStringValue(word);
   state.prevObject = nullptr;
}
}

const char* loadField(ObjectState& state)
{
   if (state.curObject)
      return getField(state.curObject, state.curField, gCurIndex, state.fieldCache);
   return loadComponent(state);
}

void storeField(ObjectState& state, Dictionary::Entry* variable, CodeBlock* block, U32 ip)
{
   if (state.curObject)
      setField(state.curObject, state.curField, gCurIndex, STR.getStringValue(), state.fieldCache, block, ip);
   else
      storeComponent(state, variable);
}

S64 selectChildObject(ObjectState& state, CodeBlock* block, U32 ip, bool recursive)
{
   if (!state.curObject)
      return 0;
   if (SimGroup* group = dynamic_cast<SimGroup*>(state.curObject))
   {
      SimObject* child = group->findObjectByInternalName(StringTable->insert(STR.getStringValue()), recursive);
      return child ? (S64)child->getId() : 0;
   }
   const char* name = state.curObject->getName();
   Con::errorf(ConsoleLogEntry::Script, "%s: Attempt to use -> on non-group %s of class %s.", block->getFileLine(ip),
               name ? name : "", state.curObject->getClassName());
   return 0;
}

// ---------------------------------------------------------------- creation
U32 createObject(ObjectState& state, CodeBlock* block, U32 ip, bool noCalls)
{
   const CodeWord* code = block->mCode;
   const U32 opIp = ip - 1;
   StringTableEntry parentName = codeToSTE(code[ip]);
   const bool isDatablock = code[ip + 2] != 0;
   const bool isInternal = code[ip + 3] != 0;
   const bool isMessage = code[ip + 4] != 0;
   const U32 failJump = (U32)code[ip + 5];
   state.failJump = failJump;
   state.newObject = nullptr;

   // The argument frame stays open while the arguments are used, so nothing
   // the object runs can write over them; it closes on every way out.
   U32 argc;
   const char** frameArgv;
   STR.getArgcArgv(nullptr, &argc, &frameArgv, false);
   STR.materializeNumberArgs();
   const char* argv[StringStack::MaxArgs];
   for (U32 i = 0; i < argc; i++)
      argv[i] = frameArgv[i];
   struct FrameCloser
   {
      ~FrameCloser() { STR.popFrame(); }
   } closer;

   if (noCalls)
      return failJump;
   const char* className = argc > 1 ? argv[1] : "";
   const char* objectName = argc > 2 ? argv[2] : "";

   // A datablock declared again is found in the datablock group: the same
   // class gets its fields assigned again, another class is refused.
   if (isDatablock && objectName[0])
   {
      SimDataBlockGroup* blocks = Sim::getDataBlockGroup();
      if (SimObject* existing = blocks ? blocks->findObject(objectName) : nullptr)
      {
         if (dStricmp(existing->getClassName(), className))
         {
            Con::errorf(ConsoleLogEntry::General, "Cannot re-declare data block %s with a different class.",
                        objectName);
            return failJump;
         }
         state.newObject = existing;
         return ip + 6;
      }
   }

   ConsoleObject* made = AbstractClassRep::create(className);
   if (!made)
   {
      Con::errorf(ConsoleLogEntry::General, "%s: Unable to instantiate non-conobject class %s.",
                  block->getFileLine(opIp), className);
      return failJump;
   }
   // DATABLOCK SEAM: a datablock declaration makes only datablocks, and a
   // datablock takes its id from the datablock range at once.
   if (isDatablock)
   {
      SimDataBlock* dataBlock = dynamic_cast<SimDataBlock*>(made);
      if (!dataBlock)
      {
         Con::errorf(ConsoleLogEntry::General, "%s: Unable to instantiate non-datablock class %s.",
                     block->getFileLine(opIp), className);
         delete made;
         return failJump;
      }
      dataBlock->assignId();
   }
   SimObject* object = memoCast<SimObject>(made);
   if (!object)
   {
      Con::errorf(ConsoleLogEntry::General, "%s: Unable to instantiate non-SimObject class %s.",
                  block->getFileLine(opIp), className);
      delete made;
      return failJump;
   }

   if (!isMessage && parentName && parentName[0])
   {
      if (SimObject* parent = Sim::findObject(parentName))
         object->assignFieldsFrom(parent);
      else
         Con::errorf(ConsoleLogEntry::General, "%s: Unable to find parent object %s for %s.",
                     block->getFileLine(opIp), parentName, className);
   }

   if (objectName[0])
   {
      if (isMessage)
      {
         // MESSAGE SEAM: newmsg names the message's script class and
         // superclass; nothing is copied from a parent.
         Message* msg = dynamic_cast<Message*>(object);
         if (!msg)
         {
            Con::errorf(ConsoleLogEntry::General, "%s: Attempting to use newmsg on non-message type %s",
                        block->getFileLine(opIp), className);
            delete object;
            return failJump;
         }
         msg->setClassNamespace(objectName);
         msg->setSuperClassNamespace(parentName);
      }
      else if (isInternal)
         object->setInternalName(objectName);
      else
         object->assignName(objectName);
   }

   if (!object->processArguments(argc > 3 ? (S32)argc - 3 : 0, argv + 3))
   {
      delete object;
      return failJump;
   }
   if (!isDatablock)
   {
      object->setModStaticFields(true);
      object->setModDynamicFields(true);
   }
   state.newObject = object;
   return ip + 6;
}

U32 addObject(ObjectState& state, CodeBlock* block, U32 ip, bool& clearDocs, S64& top, bool& push, S64& pushed)
{
   const U32 opIp = ip - 1;
   const bool root = block->mCode[ip] != 0;
   SimObject* object = state.newObject;
   clearDocs = false;
   push = false;
   if (!object)
      return state.failJump;
   const StatementSite site(block, opIp);
   const bool isMessage = memoCast<Message>(object) != nullptr;
   const bool isDataBlock = memoCast<SimDataBlock>(object) != nullptr;

   if (!object->isProperlyAdded())
   {
      // MESSAGE SEAM: a Message registers with the next message id.
      bool ok = false;
      if (isMessage)
      {
         const S32 id = Message::getNextMessageID();
         if (id == -1)
            Con::errorf(ConsoleLogEntry::General, "%s: No more object IDs available for messages",
                        block->getFileLine(opIp));
         else
            ok = Sim::getRootGroup() && object->registerObject((U32)id);
      }
      else
         ok = Sim::getRootGroup() && object->registerObject();
      if (!ok)
      {
         const char* name = object->getName();
         Con::warnf(ConsoleLogEntry::General, "%s: Register object failed for object %s of class %s.",
                    block->getFileLine(opIp), name ? name : "", object->getClassName());
         if (object->isRegistered())
            object->deleteObject();
         else
            delete object;
         state.newObject = nullptr;
         clearDocs = true;
         return state.failJump;
      }
      // DATABLOCK SEAM: the preload below runs for new datablocks and for
      // datablocks declared again alike.
   }

   if (isDataBlock)
   {
      SimDataBlock* dataBlock = static_cast<SimDataBlock*>(object);
      char errorBuffer[256];
      errorBuffer[0] = 0;
      if (!dataBlock->preload(true, errorBuffer))
      {
         errorBuffer[sizeof(errorBuffer) - 1] = 0;
         const char* name = object->getName();
         Con::errorf(ConsoleLogEntry::General, "%s: preload failed for %s: %s.", block->getFileLine(opIp),
                     name ? name : "", errorBuffer);
         object->deleteObject();
         state.newObject = nullptr;
         return state.failJump;
      }
   }

   if (!root || !object->getGroup())
   {
      SimGroup* group = nullptr;
      SimSet* set = nullptr;
      SimComponent* component = nullptr;
      // MESSAGE SEAM: a message always goes into the root group.
      bool toInstantGroup = root && !isMessage;
      if (!root && !isMessage)
      {
         // An enclosing component takes its sub-objects as components; they
         // are kept in the instant group like top-level objects.
         SimObject* outer = Sim::findObject((SimObjectId)(U32)top);
         group = dynamic_cast<SimGroup*>(outer);
         if (!group)
            component = dynamic_cast<SimComponent*>(outer);
         if (!group && !component)
            set = dynamic_cast<SimSet*>(outer);
         if (component)
            toInstantGroup = true;
      }
      if (toInstantGroup)
         Sim::findObject(instantGroupText(), group);
      if (!group)
         group = Sim::getRootGroup();
      group->addObject(object);
      if (set)
         set->addObject(object);
      const SimObjectId objectId = object->getId();
      if (SimComponent* sub = component ? dynamic_cast<SimComponent*>(object) : nullptr)
      {
         // The component's "onComponentAdd" may delete either object.
         char idText[16];
         dSprintf(idText, sizeof(idText), "%d", (S32)objectId);
         StringTableEntry name = object->getName();
         if (!component->addComponent(sub))
            Con::errorf(ConsoleLogEntry::General, "%s: Unable to add component %s, template not loaded?",
                        block->getFileLine(opIp), name ? name : idText);
      }
      if (!root)
      {
         // Sub-objects find their group in the id pushed here.
         push = true;
         pushed = objectId;
         return ip + 1;
      }
   }
   top = object->getId();
   return ip + 1;
}
}
