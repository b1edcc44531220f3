#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "console/simFieldDictionary.h"
#include "simTestSupport.h"

namespace
{
const EnumTable::Enums gModeEnums[] = {{0, "Off"}, {1, "On"}};
const EnumTable gModeTable(2, gModeEnums);
}

// An object with persistent fields of each kind that records its hooks.
class FieldProbe : public SimObject
{
   typedef SimObject Parent;

public:
   S32 mCount = 0;
   S32 mValues[4] = {0, 0, 0, 0};
   S32 mMode = 0;
   S32 mGuarded = 0;
   std::vector<std::string> mModified;
   S32 mDeleteNotices = 0;
   bool mRefuseAdd = false;

   explicit FieldProbe(U8 linkMask = 0) : Parent(linkMask) {}

   static bool setGuarded(void*, const char* data) { return dAtoi(data) >= 0; }
   static const char* getGuarded(void*, const char* data)
   {
      static char buffer[64];
      dSprintf(buffer, sizeof(buffer), "<%s>", data);
      return buffer;
   }

   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("count", TypeS32, Offset(mCount, FieldProbe));
      addField("values", TypeS32, Offset(mValues, FieldProbe), 4, nullptr);
      addField("mode", TypeEnum, Offset(mMode, FieldProbe), 1, &gModeTable);
      addProtectedField("guarded", TypeS32, Offset(mGuarded, FieldProbe), &setGuarded, &getGuarded);
      addDepricatedField("oldCount");
   }

   bool onAdd() override { return !mRefuseAdd && Parent::onAdd(); }
   void onStaticModified(const char* slot, const char* value) override
   {
      mModified.push_back(std::string(slot) + "=" + (value ? value : "(null)"));
   }
   void onDeleteNotify(SimObject* obj) override
   {
      mDeleteNotices++;
      if (gDeleteNoticeOrder)
         gDeleteNoticeOrder->push_back(this);
      Parent::onDeleteNotify(obj);
   }

   /// While set, every listener told of a deletion appends itself.
   static std::vector<const SimObject*>* gDeleteNoticeOrder;

   DECLARE_CONOBJECT(FieldProbe);
};
IMPLEMENT_CONOBJECT(FieldProbe);
std::vector<const SimObject*>* FieldProbe::gDeleteNoticeOrder = nullptr;

namespace
{
// The namespace chain from an object's namespace to the root, by name.
std::vector<std::string> chainOf(SimObject* obj)
{
   std::vector<std::string> names;
   for (Namespace* ns = obj->getNamespace(); ns; ns = ns->mParent)
      names.push_back(ns->mName ? ns->mName : "(global)");
   return names;
}

StringTableEntry st(const char* text)
{
   return StringTable->insert(text);
}

S32 gChainMethodCalls = 0;

S32 onlyInSuperclass(SimObject* object, S32, const char**)
{
   gChainMethodCalls++;
   return (S32)object->getId();
}
}

//---------------------------------------------------------------- registration and identity

TEST_F(SimTest, RootGroupAndIdCounter)
{
   SimGroup* root = Sim::getRootGroup();
   ASSERT_NE(root, nullptr);
   EXPECT_EQ(root->getId(), Sim::RootGroupId);
   EXPECT_STREQ(root->getIdString(), "-1");
   EXPECT_EQ(Sim::findObject("rootgroup"), root);
   EXPECT_EQ(Sim::findObject(Sim::RootGroupId), root);

   SimObject* a = makeRegistered<SimObject>();
   SimObject* b = makeRegistered<SimObject>();
   EXPECT_EQ(a->getId(), Sim::FirstFreeObjectId);
   EXPECT_EQ(b->getId(), Sim::FirstFreeObjectId + 1);
   EXPECT_STREQ(b->getIdString(), "1107");
   EXPECT_TRUE(a->isProperlyAdded());
   EXPECT_TRUE(a->isRegistered());

   // An explicit id is kept; ids set while registered re-index the object.
   SimObject* c = new SimObject;
   ASSERT_TRUE(c->registerObject(5000u));
   EXPECT_EQ(Sim::findObject(5000u), c);
   c->setId(6000);
   EXPECT_EQ(Sim::findObject(5000u), nullptr);
   EXPECT_EQ(Sim::findObject("6000"), c);
   c->setId(0);
   EXPECT_EQ(c->getId(), Sim::FirstFreeObjectId + 2);
   EXPECT_EQ(Sim::findObject(Sim::FirstFreeObjectId + 2), c);

   a->deleteObject();
   b->deleteObject();
   c->deleteObject();
   EXPECT_EQ(Sim::findObject(Sim::FirstFreeObjectId), nullptr);
}

TEST_F(SimTest, TenThousandObjectsByIdAndMixedCaseName)
{
   std::vector<SimObject*> objects;
   for (int i = 0; i < 10000; i++)
   {
      std::string name = "ManyObject" + std::to_string(i);
      objects.push_back(makeRegistered<SimObject>(name.c_str()));
   }
   for (int i = 0; i < 10000; i++)
   {
      SimObject* obj = objects[i];
      ASSERT_EQ(Sim::findObject(obj->getId()), obj);
      ASSERT_EQ(Sim::findObject(obj->getIdString()), obj);
      std::string upper = "MANYOBJECT" + std::to_string(i);
      std::string lower = "manyobject" + std::to_string(i);
      ASSERT_EQ(Sim::findObject(upper.c_str()), obj);
      ASSERT_EQ(Sim::findObject(lower.c_str()), obj);
   }
   U32 before = StringTable->getItemCount();
   EXPECT_EQ(Sim::findObject("NeverUsedObjectName"), nullptr);
   EXPECT_EQ(StringTable->getItemCount(), before);   // nothing was interned

   for (int i = 0; i < 10000; i += 2)
      objects[i]->deleteObject();
   for (int i = 0; i < 10000; i++)
   {
      std::string name = "ManyObject" + std::to_string(i);
      ASSERT_EQ(Sim::findObject(name.c_str()), (i % 2) ? objects[i] : nullptr);
   }
   for (int i = 1; i < 10000; i += 2)
      objects[i]->deleteObject();
}

TEST_F(SimTest, NamingRules)
{
   ConsoleCapture capture;
   SimObject* obj = makeRegistered<SimObject>("FirstName");
   ASSERT_NE(obj, nullptr);

   obj->assignName("SimObject");
   EXPECT_TRUE(hasLine(capture, "SimObject::assignName - Assigning name 'SimObject' to instance of object with type "
                           "'SimObject'. This can cause namespace linking issues."));
   EXPECT_EQ(obj->getName(), st("SimObject"));
   EXPECT_EQ(Sim::findObject("FirstName"), nullptr);

   obj->assignName("Renamed");
   EXPECT_EQ(Sim::findObject("renamed"), obj);
   obj->assignName("");
   EXPECT_EQ(obj->getName(), nullptr);
   EXPECT_EQ(Sim::findObject("Renamed"), nullptr);

   // The later of two equal names is found, then the earlier again.
   SimObject* twinA = makeRegistered<SimObject>("Twin");
   SimObject* twinB = makeRegistered<SimObject>("Twin");
   EXPECT_EQ(Sim::findObject("Twin"), twinB);
   twinB->deleteObject();
   EXPECT_EQ(Sim::findObject("Twin"), twinA);

   obj->setInternalName("inner");
   EXPECT_EQ(obj->getInternalName(), st("INNER"));
   obj->setInternalName(nullptr);
   EXPECT_EQ(obj->getInternalName(), st("inner"));

   twinA->deleteObject();
   obj->deleteObject();
}

TEST_F(SimTest, RegisteringTwiceIsRefused)
{
   ConsoleCapture capture;
   SimObject* obj = makeRegistered<SimObject>("Once");
   SimObject* neighbour = new SimObject;
   ASSERT_TRUE(neighbour->registerObject(obj->getId() + 4096));   // same id bucket

   EXPECT_FALSE(obj->registerObject());
   EXPECT_TRUE(hasLine(capture, "SimObject::registerObject - object " + std::string(obj->getIdString()) +
                           " is already registered."));
   // Still registered once: both objects of the bucket are found and the
   // bucket walk ends.
   EXPECT_TRUE(obj->isProperlyAdded());
   EXPECT_EQ(Sim::findObject(obj->getId()), obj);
   EXPECT_EQ(Sim::findObject(neighbour->getId()), neighbour);
   EXPECT_EQ(Sim::findObject(obj->getId() + 8192), nullptr);
   neighbour->deleteObject();
   obj->deleteObject();
   EXPECT_EQ(Sim::findObject("Once"), nullptr);
}

TEST_F(SimTest, RefusedAddUnregistersWithoutDestroying)
{
   FieldProbe* probe = new FieldProbe;
   probe->mRefuseAdd = true;
   EXPECT_FALSE(probe->registerObject("Refuser"));
   EXPECT_FALSE(probe->isRegistered());
   EXPECT_TRUE(probe->isRemoved());
   EXPECT_EQ(Sim::findObject("Refuser"), nullptr);
   EXPECT_EQ(Sim::findObject(probe->getId()), nullptr);

   // It may register again once it agrees.
   probe->mRefuseAdd = false;
   EXPECT_TRUE(probe->registerObject());
   EXPECT_EQ(Sim::findObject("Refuser"), probe);
   probe->deleteObject();
}

TEST_F(SimTest, DestroyingARegisteredObjectDirectlyLeavesNoIndexBehind)
{
   SimSet* set = makeRegistered<SimSet>();
   SimObject* obj = makeRegistered<SimObject>("Dropped");
   set->addObject(obj);
   Sim::getRootGroup()->addObject(obj);
   U32 id = obj->getId();
   delete obj;   // not the way to end an object, but it must not leave dangling pointers
   EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_EQ(Sim::findObject("Dropped"), nullptr);
   EXPECT_EQ(set->size(), 0u);
   EXPECT_FALSE(Sim::getRootGroup()->isMember(obj));
   set->deleteObject();
}

TEST_F(SimTest, DumpClassHierarchyWalksToTheRoot)
{
   ConsoleCapture capture;
   SimGroup group;
   group.dumpClassHierarchy();
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"SimGroup ->", "SimSet ->", "SimObject ->"}));
}

TEST_F(SimTest, IsChildOfGroupWalksTheOwners)
{
   SimGroup* outer = makeRegistered<SimGroup>();
   SimGroup* inner = makeRegistered<SimGroup>();
   SimObject* leaf = makeRegistered<SimObject>();
   outer->addObject(inner);
   inner->addObject(leaf);
   EXPECT_TRUE(leaf->isChildOfGroup(inner));
   EXPECT_TRUE(leaf->isChildOfGroup(outer));
   EXPECT_FALSE(leaf->isChildOfGroup(Sim::getRootGroup()));   // outer is in no group
   EXPECT_TRUE(inner->isChildOfGroup(inner));
   EXPECT_FALSE(outer->isChildOfGroup(inner));
   EXPECT_FALSE(leaf->isChildOfGroup(nullptr));
   outer->deleteObject();
}

//---------------------------------------------------------------- namespaces

TEST_F(SimTest, NamespaceChainForEachLinkMask)
{
   struct Row
   {
      U8 mask;
      std::vector<std::string> chain;
   } rows[] = {
      {0, {"ChainName0", "FieldProbe", "SimObject"}},
      {1, {"ChainName1", "ChainClass1", "FieldProbe", "SimObject"}},
      {2, {"ChainName2", "ChainSuper2", "FieldProbe", "SimObject"}},
      {3, {"ChainName3", "ChainClass3", "ChainSuper3", "FieldProbe", "SimObject"}},
   };
   for (const Row& row : rows)
   {
      std::string n = std::to_string(row.mask);
      FieldProbe* obj = new FieldProbe(row.mask);
      obj->setClassNamespace(("ChainClass" + n).c_str());
      obj->setSuperClassNamespace(("ChainSuper" + n).c_str());
      ASSERT_TRUE(obj->registerObject(("ChainName" + n).c_str()));
      EXPECT_EQ(chainOf(obj), row.chain) << "mask " << n;
      obj->deleteObject();
   }
}

TEST_F(SimTest, MethodOfTheSuperclassIsFoundThroughTheChain)
{
   // A method only the superclass namespace defines.
   Con::addCommand("ChainSuperOnly", "onlyInSuperclass", onlyInSuperclass, "()", 2, 2);
   FieldProbe* obj = new FieldProbe(SimObject::LinkClassName | SimObject::LinkSuperClassName);
   obj->setClassNamespace("ChainClassOnly");
   obj->setSuperClassNamespace("ChainSuperOnly");
   ASSERT_TRUE(obj->registerObject("ChainNameOnly"));
   EXPECT_TRUE(obj->isMethod("onlyInSuperclass"));
   EXPECT_FALSE(obj->isMethod("notAMethodAnywhere"));
   EXPECT_FALSE(obj->isMethod(""));

   gChainMethodCalls = 0;
   EXPECT_STREQ(Con::executef(obj, 1, "onlyInSuperclass"), obj->getIdString());
   EXPECT_EQ(gChainMethodCalls, 1);
   EXPECT_STREQ(obj->tabComplete("onlyInSup", 9, true), "onlyInSuperclass");

   // Unregistering drops the namespace.
   obj->unregisterObject();
   EXPECT_EQ(obj->getNamespace(), nullptr);
   EXPECT_FALSE(obj->isMethod("onlyInSuperclass"));
   delete obj;
}

TEST_F(SimTest, FailedClassLinkBlanksTheClassName)
{
   // The class namespace already hangs under another parent.
   ASSERT_TRUE(Con::linkNamespaces("SimSet", "TakenClassName"));
   FieldProbe* obj = new FieldProbe(SimObject::LinkClassName);
   obj->setClassNamespace("TakenClassName");
   ASSERT_TRUE(obj->registerObject());
   EXPECT_EQ(obj->getClassNamespace(), st(""));
   EXPECT_EQ(chainOf(obj), (std::vector<std::string>{"FieldProbe", "SimObject"}));
   obj->deleteObject();
}

//---------------------------------------------------------------- fields

TEST_F(SimTest, DataFieldTable)
{
   FieldProbe* p = makeRegistered<FieldProbe>();
   struct Row
   {
      const char* slot;
      const char* array;
      const char* value;   // null: read only
      bool stored;         // setDataField's answer
      const char* readSlot;
      const char* readArray;
      const char* reads;
   } rows[] = {
      {"count", nullptr, "12", true, "count", nullptr, "12"},
      {"COUNT", "0", "13", true, "count", "0", "13"},
      {"count", nullptr, nullptr, false, "count", "1", ""},   // index past a one-element field
      {"values", "2", "7", true, "values", "2", "7"},
      {"values", nullptr, "4", true, "values", "0", "4"},     // no index sets element 0
      {"values", nullptr, nullptr, false, "values", nullptr, ""},   // an array read needs an index
      {"values", "4", "9", false, "values", "3", "0"},        // out of range: nothing changes
      {"values", "-1", "9", false, "values", "-1", ""},
      {"mode", nullptr, "on", true, "mode", nullptr, "On"},
      {"guarded", nullptr, "5", true, "guarded", nullptr, "<5>"},   // get filter wraps the text
      {"guarded", nullptr, "-3", true, "guarded", nullptr, "<5>"},  // set filter refuses
      {"oldCount", nullptr, "1", false, "oldCount", nullptr, ""},   // deprecated: ignored
      {"SimBase_begingroup", nullptr, "1", false, "SimBase_begingroup", nullptr, ""},
      {"foo", "3", "v", true, "foo3", nullptr, "v"},          // dynamic: name and index joined
      {"foo", nullptr, nullptr, false, "foo", "3", "v"},
      {"bar", nullptr, "x", true, "bar", nullptr, "x"},
      {"bar", nullptr, "", true, "bar", nullptr, ""},         // empty removes it
      {"internalName", nullptr, "inside", true, "internalName", nullptr, "inside"},
      {"canSaveDynamicFields", nullptr, "0", true, "canSaveDynamicFields", nullptr, "0"},
      {"class", nullptr, "ScriptKind", true, "class", nullptr, "ScriptKind"},
      {"superclass", nullptr, "ScriptBase", true, "superclass", nullptr, "ScriptBase"},
   };
   for (const Row& row : rows)
   {
      std::string what = std::string(row.slot) + (row.array ? std::string("[") + row.array + "]" : "");
      if (row.value)
      {
         EXPECT_EQ(p->setDataField(st(row.slot), row.array, row.value), row.stored) << what;
      }
      EXPECT_STREQ(p->getDataField(st(row.readSlot), row.readArray), row.reads) << what;
   }
   EXPECT_EQ(p->mValues[2], 7);
   EXPECT_EQ(p->mValues[3], 0);
   EXPECT_FALSE(p->getCanSaveDynamicFields());
   EXPECT_EQ(p->getFieldDictionary()->getFieldCount(), 1u);   // only foo3 is left
   // Writing class or superclass only stores the name; the chain is unchanged.
   EXPECT_EQ(chainOf(p), (std::vector<std::string>{"FieldProbe", "SimObject"}));

   // Every write to a persistent field is reported, even out of range.
   std::vector<std::string> expected = {"count=12", "count=13", "values=7", "values=4", "values=9", "values=9",
                                        "mode=on", "guarded=5", "guarded=-3", "internalName=inside",
                                        "canSaveDynamicFields=0", "class=ScriptKind", "superclass=ScriptBase"};
   EXPECT_EQ(p->mModified, expected);

   // The console reads object fields by path through the same look-ups.
   p->assignName("FieldPathProbe");
   EXPECT_STREQ(Con::getVariable("fieldpathprobe.count"), "13");
   EXPECT_STREQ(Con::getVariable("FieldPathProbe.foo3"), "v");

   EXPECT_EQ(p->getDataFieldType(st("count"), nullptr), TypeS32);
   EXPECT_EQ(p->getDataFieldType(st("foo3"), nullptr), -1);
   EXPECT_EQ(p->getDataFieldType(st("oldCount"), nullptr), -1);
   p->deleteObject();
}

TEST_F(SimTest, FieldAccessFollowsTheModifiableBits)
{
   FieldProbe* p = makeRegistered<FieldProbe>();
   p->setModStaticFields(false);
   EXPECT_TRUE(p->setDataField(st("count"), nullptr, "77"));   // becomes a dynamic field
   EXPECT_EQ(p->mCount, 0);
   EXPECT_STREQ(p->getDataField(st("count"), nullptr), "77");
   p->setModDynamicFields(false);
   EXPECT_FALSE(p->setDataField(st("other"), nullptr, "1"));
   EXPECT_STREQ(p->getDataField(st("count"), nullptr), "");
   p->setModStaticFields(true);
   p->setModDynamicFields(true);
   EXPECT_STREQ(p->getDataField(st("count"), nullptr), "0");
   p->deleteObject();
}

TEST_F(SimTest, ParentGroupFieldMovesTheObject)
{
   SimGroup* group = makeRegistered<SimGroup>("FieldHome");
   FieldProbe* p = makeRegistered<FieldProbe>();
   EXPECT_TRUE(p->setDataField(st("parentGroup"), nullptr, "fieldhome"));
   EXPECT_EQ(p->getGroup(), group);
   EXPECT_STREQ(p->getDataField(st("parentGroup"), nullptr), "FieldHome");
   // A text naming no group changes nothing.
   p->setDataField(st("parentGroup"), nullptr, "NoSuchGroup");
   EXPECT_EQ(p->getGroup(), group);
   group->deleteObject();   // takes p with it
}

TEST_F(SimTest, AssignFieldsFromCopiesPersistentAndDynamicFields)
{
   FieldProbe* source = makeRegistered<FieldProbe>();
   source->setDataField(st("count"), nullptr, "3");
   source->setDataField(st("values"), "1", "8");
   source->setDataField(st("mode"), nullptr, "On");
   source->setDataField(st("tag"), nullptr, "red");
   source->setDataField(st("class"), nullptr, "CopiedClass");

   FieldProbe copy;
   copy.assignFieldsFrom(source);
   EXPECT_EQ(copy.mCount, 3);
   EXPECT_EQ(copy.mValues[1], 8);
   EXPECT_EQ(copy.mMode, 1);
   EXPECT_EQ(copy.getClassNamespace(), st("CopiedClass"));
   EXPECT_STREQ(copy.getDataField(st("tag"), nullptr), "red");
   EXPECT_TRUE(copy.mModified.empty());   // copying reports no modification

   // Another class: only dynamic fields travel.
   SimObject other;
   other.assignFieldsFrom(source);
   EXPECT_STREQ(other.getDataField(st("tag"), nullptr), "red");
   EXPECT_STREQ(other.getDataField(st("count"), nullptr), "");
   source->deleteObject();
}

// An object whose field filters change the text they are given and use the
// console's return buffer, as a copy of fields must survive.
class CopyProbe : public SimObject
{
   typedef SimObject Parent;

public:
   StringTableEntry mNote = nullptr;
   StringTableEntry mShout = nullptr;
   StringTableEntry mEcho = nullptr;
   std::vector<std::string> mSeen;

   /// Upper-cases the text it is given in place and lets it be stored.
   static bool setShout(void* object, const char* data)
   {
      static_cast<CopyProbe*>(object)->mSeen.push_back(data);
      for (char* p = const_cast<char*>(data); *p; p++)
         *p = (char)dToupper(*p);
      return true;
   }
   /// Hands the text out in the shared return buffer.
   static const char* getEcho(void*, const char* data)
   {
      const U32 size = dStrlen(data) + 1;
      char* buffer = Con::getReturnBuffer(size);
      dMemcpy(buffer, data, size);
      return buffer;
   }
   /// Fills the shared return buffer with other text before letting the
   /// value be stored.
   static bool setEcho(void*, const char* data)
   {
      const U32 size = dStrlen(data) + 1;
      char* buffer = Con::getReturnBuffer(size);
      dMemset(buffer, '#', size - 1);
      buffer[size - 1] = 0;
      return true;
   }

   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("note", TypeString, Offset(mNote, CopyProbe));
      addProtectedField("shout", TypeString, Offset(mShout, CopyProbe), &setShout);
      addProtectedField("echo", TypeString, Offset(mEcho, CopyProbe), &setEcho, &getEcho);
   }

   DECLARE_CONOBJECT(CopyProbe);
};
IMPLEMENT_CONOBJECT(CopyProbe);

TEST_F(SimTest, AssignFieldsFromKeepsEachTextWhateverItsLength)
{
   // Short texts, texts either side of the lengths copies switch at, and
   // long ones.
   for (U32 length : {0u, 1u, 254u, 255u, 256u, 257u, 700u, 2047u, 3000u})
   {
      std::string text;
      for (U32 i = 0; i < length; i++)
         text += (char)('a' + i % 26);
      CopyProbe* source = makeRegistered<CopyProbe>();
      source->setDataField(st("note"), nullptr, text.c_str());
      source->setDataField(st("shout"), nullptr, text.c_str());
      source->setDataField(st("echo"), nullptr, text.c_str());

      CopyProbe copy;
      copy.assignFieldsFrom(source);
      SCOPED_TRACE(length);
      EXPECT_EQ(std::string(copy.mNote ? copy.mNote : ""), text);
      // The filter changed its own copy; the field keeps the text as given.
      EXPECT_EQ(std::string(copy.mShout ? copy.mShout : ""), text);
      ASSERT_EQ(copy.mSeen.size(), 1u);
      EXPECT_EQ(copy.mSeen[0], text.substr(0, 2047));
      // The return buffer reused on the way in leaves the value whole.
      EXPECT_EQ(std::string(copy.mEcho ? copy.mEcho : ""), text);
      source->deleteObject();
   }
}

TEST_F(SimTest, LockedAndHiddenAreDynamicFields)
{
   SimObject* obj = makeRegistered<SimObject>();
   EXPECT_FALSE(obj->isLocked());
   EXPECT_FALSE(obj->isHidden());
   obj->setLocked(true);
   EXPECT_TRUE(obj->isLocked());
   EXPECT_STREQ(obj->getDataField(st("locked"), nullptr), "true");
   obj->setDataField(st("hidden"), nullptr, "1");
   EXPECT_TRUE(obj->isHidden());
   obj->setLocked(false);
   EXPECT_FALSE(obj->isLocked());
   obj->deleteObject();
}

//---------------------------------------------------------------- notifications

TEST_F(SimTest, DeleteNotifyRequestsCount)
{
   FieldProbe* listener = makeRegistered<FieldProbe>();
   SimObject* watched = makeRegistered<SimObject>();
   listener->deleteNotify(watched);
   listener->deleteNotify(watched);
   listener->clearNotify(watched);
   watched->deleteObject();
   EXPECT_EQ(listener->mDeleteNotices, 1);

   // A withdrawn request is not answered; a listener that goes first is
   // forgotten by the object it watched.
   SimObject* second = makeRegistered<SimObject>();
   listener->deleteNotify(second);
   listener->clearNotify(second);
   listener->clearNotify(second);   // nothing left: nothing happens
   second->deleteObject();
   EXPECT_EQ(listener->mDeleteNotices, 1);

   SimObject* third = makeRegistered<SimObject>();
   listener->deleteNotify(third);
   listener->deleteObject();
   third->deleteObject();   // must not reach the deleted listener
}

TEST_F(SimTest, LongNotificationListsKeepTheirOrder)
{
   // Lists long enough to be indexed: one object watched by 60 listeners
   // (some twice, some withdrawn, with pointers registered in between), and
   // one listener watching 60 objects that go oldest first. The model is the
   // list itself: newest request first, a withdrawal taking the newest
   // request of its listener.
   SimObject* watched = makeRegistered<SimObject>();
   std::vector<FieldProbe*> listeners;
   std::vector<const SimObject*> model;
   std::vector<SimObject*> pointers(10, watched);
   for (U32 i = 0; i < 60; i++)
   {
      listeners.push_back(makeRegistered<FieldProbe>());
      listeners[i]->deleteNotify(watched);
      model.insert(model.begin(), listeners[i]);
      if (i % 6 == 0)
         watched->registerReference(&pointers[i / 6]);
   }
   for (U32 i : {5u, 20u, 41u})
   {
      listeners[i]->deleteNotify(watched);
      model.insert(model.begin(), listeners[i]);
   }
   for (U32 i : {7u, 20u, 33u, 58u, 0u})
   {
      listeners[i]->clearNotify(watched);
      model.erase(std::find(model.begin(), model.end(), listeners[i]));
   }
   watched->unregisterReference(&pointers[3]);

   std::vector<const SimObject*> told;
   FieldProbe::gDeleteNoticeOrder = &told;
   watched->deleteObject();
   FieldProbe::gDeleteNoticeOrder = nullptr;
   EXPECT_EQ(model, told);
   for (U32 i = 0; i < pointers.size(); i++)
      EXPECT_EQ(i == 3 ? watched : nullptr, pointers[i]) << i;

   FieldProbe* listener = listeners[1];
   std::vector<SimObject*> objects;
   for (U32 i = 0; i < 60; i++)
   {
      objects.push_back(makeRegistered<SimObject>());
      listener->deleteNotify(objects.back());
   }
   listener->clearNotify(objects[10]);
   const S32 before = listener->mDeleteNotices;
   for (SimObject* obj : objects)
      obj->deleteObject();
   EXPECT_EQ(before + 59, listener->mDeleteNotices);
   for (FieldProbe* probe : listeners)
      probe->deleteObject();
}

TEST_F(SimTest, MemberDeletionReachesEverySetAndPointer)
{
   SimSet* sets[3];
   for (SimSet*& set : sets)
      set = makeRegistered<SimSet>();
   SimObject* member = makeRegistered<SimObject>();
   for (SimSet* set : sets)
      set->addObject(member);

   SimObjectPtr<SimObject> p1(member);
   SimObjectPtr<SimObject> p2 = p1;
   SimObjectPtr<SimObject> p3;
   p3 = member;
   SimObject* raw = member;
   member->registerReference(&raw);

   member->deleteObject();
   for (SimSet* set : sets)
      EXPECT_EQ(set->size(), 0u);
   EXPECT_TRUE(p1.isNull());
   EXPECT_TRUE(p2.isNull());
   EXPECT_TRUE(p3.isNull());
   EXPECT_EQ(raw, nullptr);

   // A pointer that lets go stops being cleared.
   SimObject* other = makeRegistered<SimObject>();
   SimObject* kept = other;
   other->registerReference(&kept);
   other->unregisterReference(&kept);
   {
      SimObjectPtr<SimObject> scoped(other);
   }
   other->deleteObject();
   EXPECT_NE(kept, nullptr);

   for (SimSet* set : sets)
      set->deleteObject();
}

TEST_F(SimTest, PairedRecordsLeaveTogetherInEveryOrder)
{
   // A listener's back link and the watched object's notice go together
   // whichever side ends them: a withdrawal, the watched object's deletion
   // or the listener's. The listeners watch many objects (long, indexed
   // lists) and some objects twice; the model counts requests per pair.
   const U32 count = 40;
   FieldProbe* listeners[2] = {makeRegistered<FieldProbe>(), makeRegistered<FieldProbe>()};
   // Pointers at the listeners, registered first and withdrawn by address:
   // the searches index the listeners' lists while the pairs come and go.
   SimObject* held[2][3];
   for (U32 l = 0; l < 2; l++)
      for (SimObject*& p : held[l])
      {
         p = listeners[l];
         listeners[l]->registerReference(&p);
      }
   std::vector<SimObject*> objects;
   for (U32 i = 0; i < count; i++)
   {
      objects.push_back(makeRegistered<SimObject>());
      for (FieldProbe* listener : listeners)
      {
         listener->deleteNotify(objects[i]);
         if (i % 5 == 0)
            listener->deleteNotify(objects[i]);
      }
   }
   for (U32 l = 0; l < 2; l++)
      listeners[l]->unregisterReference(&held[l][0]);
   held[0][0] = held[1][0] = nullptr;
   // Withdrawals oldest first from one listener, newest first from the other.
   for (U32 i = 0; i < count; i += 3)
      listeners[0]->clearNotify(objects[i]);
   for (U32 i = count; i-- > 0;)
      if (i % 4 == 0)
         listeners[1]->clearNotify(objects[i]);
   // Every second object goes while both listeners live.
   S32 expected[2] = {0, 0};
   for (U32 i = 1; i < count; i += 2)
   {
      for (U32 l = 0; l < 2; l++)
      {
         const bool withdrawn = l == 0 ? i % 3 == 0 : i % 4 == 0;
         expected[l] += (i % 5 == 0 ? 2 : 1) - (withdrawn ? 1 : 0);
      }
      objects[i]->deleteObject();
   }
   EXPECT_EQ(expected[0], listeners[0]->mDeleteNotices);
   EXPECT_EQ(expected[1], listeners[1]->mDeleteNotices);
   for (U32 l = 0; l < 2; l++)
      listeners[l]->unregisterReference(&held[l][1]);
   // The first listener goes: the remaining objects forget it, and the second
   // still hears of each once per request left.
   listeners[0]->deleteObject();
   for (U32 i = 0; i < count; i += 2)
   {
      expected[1] += (i % 5 == 0 ? 2 : 1) - (i % 4 == 0 ? 1 : 0);
      objects[i]->deleteObject();
   }
   EXPECT_EQ(expected[1], listeners[1]->mDeleteNotices);
   listeners[1]->deleteObject();
   for (U32 l = 0; l < 2; l++)
      for (U32 i = 0; i < 3; i++)
         EXPECT_EQ(i == 1 ? listeners[l] : nullptr, held[l][i]) << l << " " << i;
}

TEST_F(SimTest, ManyPointersMovedBetweenObjects)
{
   // Pointers to one object (enough to index its list) move to another one
   // by one in a mixed order, some back again; each ends on the object it
   // last took, and only the pointers at a deleted object become null.
   SimObject* first = makeRegistered<SimObject>();
   SimObject* second = makeRegistered<SimObject>();
   std::vector<SimObjectPtr<SimObject>> pointers(48);
   for (SimObjectPtr<SimObject>& p : pointers)
      p = first;
   std::vector<SimObject*> model(pointers.size(), first);
   for (U32 i = 0; i < pointers.size(); i++)
   {
      const U32 k = (i * 29) % pointers.size();
      pointers[k] = second;
      model[k] = second;
      if (i % 7 == 3)
      {
         const U32 back = (k + 11) % pointers.size();
         pointers[back] = first;
         model[back] = first;
      }
   }
   pointers[5] = nullptr;
   model[5] = nullptr;
   for (U32 i = 0; i < pointers.size(); i++)
      EXPECT_EQ(model[i], pointers[i].getObject()) << i;
   second->deleteObject();
   for (U32 i = 0; i < pointers.size(); i++)
      EXPECT_EQ(model[i] == first ? first : nullptr, pointers[i].getObject()) << i;
   pointers.resize(10);
   first->deleteObject();
   for (const SimObjectPtr<SimObject>& p : pointers)
      EXPECT_TRUE(p.isNull());
}
