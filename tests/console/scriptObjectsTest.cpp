// ScriptObject and ScriptGroup: their "onAdd" and "onRemove" callbacks through
// the namespace chain. Native methods stand in for script ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/scriptObjects.h"
#include "simTestSupport.h"

namespace
{
// Shared by the callbacks below, which append in call order; the fixture empties it before each
// test.
std::vector<std::string> gTrace;

std::string idOf(SimObject* object)
{
   return object->getIdString();
}

std::string callMethod(SimObject* object, const char* method)
{
   return Con::executef(object, 1, method);
}

// "<namespace>.<method> this=<argv[1]> arg=<argv[2]>"
template <const char* Label>
void traceCall(SimObject*, S32 argc, const char** argv)
{
   // Reads argv[1] unchecked, which relies on the minimum of two arguments given at registration.
   std::string line = std::string(Label) + " this=" + argv[1];
   if (argc > 2)
      line += std::string(" arg=") + argv[2];
   gTrace.push_back(line);
}

// Named arrays with static storage, because a string literal cannot be a template argument.
constexpr char kSuperOnAdd[] = "KvSoSuper.onAdd";
constexpr char kTraceOnRemove[] = "KvSoTrace.onRemove";
constexpr char kGroupOnRemove[] = "KvSoTraceGroup.onRemove";

// onAdd that checks the object is already found by name and id.
void lookupOnAdd(SimObject* object, S32, const char** argv)
{
   // Looks the object up by name through the console and by id through Sim, so both tables must be
   // filled before onAdd runs.
   const char* byName = Con::executef(2, "nameToID", object->getName());
   gTrace.push_back(std::string("lookup name=") + byName + " id=" + idOf(Sim::findObject(argv[1])));
}

void selfDeletingOnAdd(SimObject* object, S32, const char**)
{
   gTrace.push_back("deleting itself");
   // Runs while registerObject() is still on the stack, so the registration has to notice that its
   // object was removed.
   Con::executef(object, 1, "delete");
}

void selfDeletingOnRemove(SimObject*, S32, const char**)
{
   gTrace.push_back("onRemove after self-delete");
}

// The group's onRemove sees its members still registered.
void groupOnRemove(SimObject* object, S32 argc, const char** argv)
{
   traceCall<kGroupOnRemove>(object, argc, argv);
   // The cast is unchecked: the namespace carrying this callback must be given to groups alone.
   SimGroup* group = static_cast<SimGroup*>(object);
   for (SimObject* member : *group)
      gTrace.push_back("  member " + idOf(member) + (member->isRegistered() ? " registered" : " gone"));
}

struct Commands
{
   // Registers the callbacks under namespaces that the tests later name as class or superclass.
   Commands()
   {
      Con::addCommand("KvSoSuper", "onAdd", traceCall<kSuperOnAdd>, "", 2, 3);
      Con::addCommand("KvSoTrace", "onRemove", traceCall<kTraceOnRemove>, "", 2, 3);
      Con::addCommand("KvSoTraceGroup", "onRemove", groupOnRemove, "", 2, 3);
      Con::addCommand("KvSoLookup", "onAdd", lookupOnAdd, "", 2, 3);
      Con::addCommand("KvSoSelfDelete", "onAdd", selfDeletingOnAdd, "", 2, 3);
      Con::addCommand("KvSoSelfDelete", "onRemove", selfDeletingOnRemove, "", 2, 3);
   }
};

class ScriptObjectTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // A function-local static, so the commands are added once however many tests run.
      static Commands commands;
      gTrace.clear();
   }

   // Returns the object unregistered, because the namespaces and the name must be in place before
   // registerObject() looks for onAdd. A null argument skips that setting, while an empty name is
   // still assigned.
   template <class T>
   T* make(const char* className, const char* superClassName = nullptr, const char* name = nullptr)
   {
      T* obj = new T;
      if (className)
         obj->setClassNamespace(className);
      if (superClassName)
         obj->setSuperClassNamespace(superClassName);
      if (name)
         obj->assignName(name);
      return obj;
   }
};
}

TEST_F(ScriptObjectTest, OnAddFoundThroughTheSuperclass)
{
   ScriptObject* obj = make<ScriptObject>("KvSoClassA", "KvSoSuper");
   ASSERT_TRUE(obj->registerObject());
   // KvSoClassA has no onAdd of its own, so the call is found one step up, in KvSoSuper. The id
   // arrives both as "this" and as the argument.
   EXPECT_EQ(gTrace, (std::vector<std::string>{"KvSoSuper.onAdd this=" + idOf(obj) + " arg=" + idOf(obj)}));
   EXPECT_STREQ(obj->getNamespace()->getName(), "KvSoClassA");
   EXPECT_TRUE(obj->isMethod("onAdd"));
   obj->deleteObject();

   // The factory makes them too, and groups call the same way.
   ScriptGroup* group = dynamic_cast<ScriptGroup*>(AbstractClassRep::create("ScriptGroup"));
   ASSERT_NE(group, nullptr);
   group->setSuperClassNamespace("KvSoSuper");
   // Drops the first object's line, so the comparison below sees the group's call alone.
   gTrace.clear();
   ASSERT_TRUE(group->registerObject());
   EXPECT_EQ(gTrace, (std::vector<std::string>{"KvSoSuper.onAdd this=" + idOf(group) + " arg=" + idOf(group)}));
   group->deleteObject();
}

TEST_F(ScriptObjectTest, NoOnAddAnywhereRegistersQuietly)
{
   ConsoleCapture capture;
   ScriptObject* obj = make<ScriptObject>("KvSoNothingHere");
   ASSERT_TRUE(obj->registerObject());
   ScriptObject* plain = make<ScriptObject>(nullptr);
   ASSERT_TRUE(plain->registerObject());
   // A missing onAdd must not print anything, such as an unknown-command warning.
   EXPECT_TRUE(capture.lines.empty());
   EXPECT_TRUE(gTrace.empty());
   obj->deleteObject();
   plain->deleteObject();
   EXPECT_TRUE(capture.lines.empty());
}

TEST_F(ScriptObjectTest, OnAddSeesTheNameAndIdRegistered)
{
   ScriptObject* obj = make<ScriptObject>("KvSoLookup", nullptr, "KvSoLookedUp");
   ASSERT_TRUE(obj->registerObject());
   EXPECT_EQ(gTrace, (std::vector<std::string>{"lookup name=" + idOf(obj) + " id=" + idOf(obj)}));
   obj->deleteObject();
}

TEST_F(ScriptObjectTest, GroupOnRemoveRunsBeforeItsMembersHigherIdsFirst)
{
   ScriptGroup* group = make<ScriptGroup>("KvSoTraceGroup");
   ASSERT_TRUE(group->registerObject());
   ScriptObject* a = make<ScriptObject>("KvSoTrace");
   ScriptObject* b = make<ScriptObject>("KvSoTrace");
   ASSERT_TRUE(a->registerObject());
   ASSERT_TRUE(b->registerObject());
   group->addObject(a);
   group->addObject(b);
   // The expected removal order rests on this: b was registered later, has the higher id, and so
   // goes first.
   ASSERT_LT(a->getId(), b->getId());
   // Taken now because the objects cannot be asked for their ids after the deletion.
   std::string g = idOf(group), aId = idOf(a), bId = idOf(b);

   group->deleteObject();
   // The group reports first, with both members still registered in the order they were added;
   // then the members go in reverse, b before a.
   EXPECT_EQ(gTrace, (std::vector<std::string>{
                        "KvSoTraceGroup.onRemove this=" + g + " arg=" + g,
                        "  member " + aId + " registered",
                        "  member " + bId + " registered",
                        "KvSoTrace.onRemove this=" + bId + " arg=" + bId,
                        "KvSoTrace.onRemove this=" + aId + " arg=" + aId,
                     }));
}

TEST_F(ScriptObjectTest, OnAddDeletingItsOwnObjectFailsTheRegistration)
{
   ScriptObject* obj = make<ScriptObject>("KvSoSelfDelete", nullptr, "KvSoSelfDeleter");
   EXPECT_FALSE(obj->registerObject());
   // The onRemove callback still runs, although registerObject() goes on to report failure.
   EXPECT_EQ(gTrace, (std::vector<std::string>{"deleting itself", "onRemove after self-delete"}));
   EXPECT_EQ(Sim::findObject("KvSoSelfDeleter"), nullptr);
   EXPECT_FALSE(obj->isRegistered());
   // Its creator destroys it, as after any refused registration.
   delete obj;

   ScriptGroup* group = make<ScriptGroup>("KvSoSelfDelete");
   EXPECT_FALSE(group->registerObject());
   // The group is cleaned up through deleteObject() here, although its registration was refused.
   group->deleteObject();
}

TEST_F(ScriptObjectTest, ObjectsOfOneScriptClassKeepTheirChainsWhenOneGoes)
{
   // Each object links its class under the native class once and unlinks it
   // once; the others keep reaching the native methods.
   std::vector<ScriptObject*> objects;
   // The middle object gets an empty name, so the shared class is used by named and unnamed
   // objects alike.
   for (const char* name : {"KvSharedOne", "", "KvSharedThree"})
   {
      ScriptObject* obj = make<ScriptObject>("KvSharedClass", "KvSharedSuper", name);
      ASSERT_TRUE(obj->registerObject());
      objects.push_back(obj);
   }
   // Counts down with the decrement inside the test: of three objects, indexes 2 and 1 are deleted
   // and the loop ends, leaving index 0 for the line after it.
   for (size_t gone = objects.size(); gone-- > 1;)
   {
      objects[gone]->deleteObject();
      for (size_t i = 0; i < gone; i++)
      {
         // getId is a native method, reached from KvSharedClass through its parents. If one
         // deletion unlinked the shared class too early, the survivors would lose it here.
         EXPECT_TRUE(objects[i]->isMethod("getId")) << "object " << i << " after " << gone << " went";
         EXPECT_EQ(callMethod(objects[i], "getId"), idOf(objects[i]));
      }
   }
   objects[0]->deleteObject();

   // Registered again later, the class links afresh.
   ScriptObject* again = make<ScriptObject>("KvSharedClass", "KvSharedSuper");
   ASSERT_TRUE(again->registerObject());
   EXPECT_TRUE(again->isMethod("getId"));
   // With the earlier objects gone, the superclass must again be the direct parent of the class.
   EXPECT_STREQ(again->getNamespace()->getParent()->getName(), "KvSharedSuper");
   again->deleteObject();
}
