// Behaviours: templates, instances, attaching and ordering, delayed adds,
// the save text and rebuilding from it, and script that deletes things
// while behaviours run.

#include "componentTestSupport.h"

#include "../console/persistTestSupport.h"

#include <fstream>
#include <string>

#include "core/resManager.h"

/// A component that rebuilds its behaviours only when told.
class KvDeferringComponent : public BehaviorComponent
{
   typedef BehaviorComponent Parent;

public:
   DECLARE_CONOBJECT(KvDeferringComponent);
   // Returning true keeps an object made from script from attaching its "_behaviorN" fields on its
   // own. They wait until addBehaviors() is called, as the gap test does with KvDeferred.
   bool deferAddingBehaviors() override { return true; }
};

namespace
{
// Names held by the engine are string table entries, so tests compare them as pointers with
// EXPECT_EQ. A plain literal would have another address and fail even with equal text.
StringTableEntry st(const char* text)
{
   return StringTable->insert(text);
}

// Gives each test two registered templates made from script, one with two fields and one with a
// single field, so that instances of different templates can be told apart in lists and saves.
class BehaviorTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // The last argument of addBehaviorField is the default. The tests depend on these values: a
      // field still at its default, such as a speed of 10, is left out of the packed text.
      Con::evaluate("new BehaviorTemplate(KvMover);\n"
                    "KvMover.addBehaviorField(speed, \"How fast\", float, 10);\n"
                    "KvMover.addBehaviorField(moverTag, \"Label\", string, \"plain\");\n"
                    "new BehaviorTemplate(KvJumper);\n"
                    "KvJumper.addBehaviorField(height, \"How high\", float, 2);\n",
                    false, nullptr);
      mover = dynamic_cast<BehaviorTemplate*>(Sim::findObject("KvMover"));
      jumper = dynamic_cast<BehaviorTemplate*>(Sim::findObject("KvJumper"));
      // A failed assertion in SetUp() skips the test body, so no test runs with a null template.
      ASSERT_TRUE(mover && jumper);
   }

   // The text a save would hold for the object, at indent 0. Tests compare it exactly or feed it
   // back to Con::evaluate().
   static std::string written(SimObject* obj)
   {
      StringStream stream;
      obj->write(stream, 0);
      return stream.data();
   }

   // Plain pointers, not cleared when a template is deleted. A test that deletes one must not use
   // its pointer afterwards, or must look the template up again by name.
   BehaviorTemplate* mover = nullptr;
   BehaviorTemplate* jumper = nullptr;
};
}

IMPLEMENT_CONOBJECT(KvDeferringComponent);

TEST_F(BehaviorTest, InstancesHoldDefaultsAndPackOnlyChangedValues)
{
   BehaviorInstance* bi = mover->createInstance();
   ASSERT_NE(nullptr, bi);
   EXPECT_TRUE(bi->isRegistered());
   // A new instance belongs to no group and, in this test, to no owner, so the test deletes it
   // itself at the end.
   EXPECT_EQ(nullptr, bi->getGroup());
   EXPECT_STREQ("10", bi->getDataField(st("speed"), nullptr));
   EXPECT_STREQ("plain", bi->getDataField(st("moverTag"), nullptr));
   EXPECT_EQ(st("KvMover"), bi->getTemplateName());

   // One state of the two KvMover fields and the text it packs to: the template name, then a tab,
   // the field name, a tab and the value for each changed field.
   struct Row
   {
      const char* speed;
      const char* label;
      const char* packed;
   };
   // The rows share one instance, so order matters. The third sets speed from 12 back to 10, which
   // must drop it from the text again: what counts is the difference from the default, not whether
   // the field was ever set.
   const Row rows[] = {
      {"10", "plain", "KvMover"},
      {"12", "plain", "KvMover\tspeed\t12"},
      {"10", "", "KvMover\tmoverTag\t0"},   // an emptied value is written as "0"
      {"1", "a \"b\"", "KvMover\tspeed\t1\tmoverTag\ta \"b\""},
   };
   for (const Row& row : rows)
   {
      bi->setDataField(st("speed"), nullptr, row.speed);
      bi->setDataField(st("moverTag"), nullptr, row.label);
      StringStream stream;
      bi->packToStream(stream, 0);
      EXPECT_EQ(row.packed, stream.data());
   }
   bi->deleteObject();
}

TEST_F(BehaviorTest, DescriptionsMayComeFromAFile)
{
   ConsoleTest::TempDir dir;
   const std::string path = dir.path + "/kvdesc.txt";
   {
      std::ofstream out(path);
      out << "line one\nline two";
   }
   // The resource manager is global and may already exist. Only one created here is destroyed at
   // the end, so that one set up elsewhere stays alive.
   bool owned = !ResourceManager;
   if (owned)
      ResManager::create();
   // The scratch directory has to be known to the resource manager before the lookup, as the
   // description is given only as a path.
   ResourceManager->setWriteablePath(dir.path.c_str());
   ResourceManager->addPath(dir.path.c_str());
   char* text = BehaviorTemplate::getDescriptionText(path.c_str());
   ASSERT_NE(nullptr, text);
   EXPECT_STREQ("line one\nline two", text);
   // The caller owns the text and frees it with dFree(), also when the argument was no file and
   // came back as the text itself.
   dFree(text);
   char* plain = BehaviorTemplate::getDescriptionText("not a file");
   EXPECT_STREQ("not a file", plain);
   dFree(plain);
   EXPECT_EQ(nullptr, BehaviorTemplate::getDescriptionText(nullptr));
   if (owned)
      ResManager::destroy();
}

TEST_F(BehaviorTest, AddingTwiceMovesToTheEndAndCallsAgain)
{
   // Defined in KvMover's namespace, so adding the KvJumper instance does not count.
   Con::evaluate("function KvMover::onBehaviorAdd(%this) { $kvAdds++; }", false, nullptr);
   Con::setIntVariable("$kvAdds", 0);
   BehaviorComponent* owner = makeRegistered<BehaviorComponent>();
   BehaviorInstance* a = mover->createInstance();
   BehaviorInstance* b = jumper->createInstance();
   ASSERT_TRUE(owner->addBehavior(a));
   ASSERT_TRUE(owner->addBehavior(b));
   // The list goes from a, b to b, a. The count stays at 2 since the instance is moved, not
   // entered twice, but its callback runs again, which makes $kvAdds 2.
   ASSERT_TRUE(owner->addBehavior(a));
   EXPECT_EQ(2, owner->getBehaviorCount());
   EXPECT_EQ(b, owner->getBehavior(0));
   EXPECT_EQ(a, owner->getBehavior(1));
   EXPECT_EQ(2, Con::getIntVariable("$kvAdds"));

   // A delay calls it now and again that much later on the sim clock.
   BehaviorInstance* later = mover->createInstance();
   // The immediate call takes $kvAdds from 2 to 3. The delayed one is due at 5 ms: nothing happens
   // after 4, and the fifth brings it to 4.
   ASSERT_TRUE(owner->addBehavior(later, 5));
   EXPECT_EQ(3, Con::getIntVariable("$kvAdds"));
   Sim::advanceTime(4);
   EXPECT_EQ(3, Con::getIntVariable("$kvAdds"));
   Sim::advanceTime(1);
   EXPECT_EQ(4, Con::getIntVariable("$kvAdds"));

   // Unregistered instances, or an instance another owner holds, are refused.
   BehaviorInstance loose(mover);
   // This instance lives on the stack and was never registered. Were it accepted, the owner would
   // keep a pointer to it past the end of the test.
   EXPECT_FALSE(owner->addBehavior(&loose));
   EXPECT_FALSE(owner->addBehavior(nullptr));
   BehaviorComponent* second = makeRegistered<BehaviorComponent>();
   // Refused because the first owner still holds it; an instance has to be removed there before
   // another component can take it.
   EXPECT_FALSE(second->addBehavior(a));
   second->deleteObject();
   owner->deleteObject();
}

TEST_F(BehaviorTest, ReorderAndLookups)
{
   BehaviorComponent* owner = makeRegistered<BehaviorComponent>();
   BehaviorInstance* a = mover->createInstance();
   BehaviorInstance* b = jumper->createInstance();
   BehaviorInstance* c = mover->createInstance();
   for (BehaviorInstance* bi : {a, b, c})
      ASSERT_TRUE(owner->addBehavior(bi));
   // Both a and c come from KvMover, and the lookup by template name returns the first in list
   // order. Letter case does not matter, as the two spellings show.
   EXPECT_EQ(a, owner->getBehavior(st("kvmover")));
   EXPECT_EQ(b, owner->getBehavior(st("KVJUMPER")));
   EXPECT_EQ(nullptr, owner->getBehavior(-1));
   EXPECT_EQ(nullptr, owner->getBehavior(3));

   // From a, b, c this gives c, a, b; the other instances keep their relative order.
   EXPECT_TRUE(owner->reOrder(c, 0));
   EXPECT_EQ(c, owner->getBehavior(0));
   // An index equal to the count is allowed and means the end, so with three behaviours 3 puts c
   // at index 2. From 4 on the call is refused, and so is -1, which becomes the largest U32.
   EXPECT_TRUE(owner->reOrder(c, 3));
   EXPECT_EQ(c, owner->getBehavior(2));
   EXPECT_FALSE(owner->reOrder(c, 4));
   EXPECT_FALSE(owner->reOrder(c, (U32)-1));
   EXPECT_TRUE(owner->reOrder(b, 1));   // already there
   EXPECT_EQ(b, owner->getBehavior(1));

   // The published interface forwards to the owner.
   BehaviorInterface* iface = owner->getInterface<BehaviorInterface>(nullptr, "behaviors");
   ASSERT_EQ(owner->getBehaviorInterface(), iface);
   EXPECT_EQ(3u, iface->getBehaviorCount());
   // Leaves a and c, which clearBehaviors() then drops. The owner's own count shows that the
   // interface keeps no list of its own.
   EXPECT_TRUE(iface->removeBehavior(b));
   EXPECT_EQ(2u, iface->getBehaviorCount());
   iface->clearBehaviors();
   EXPECT_EQ(0, owner->getBehaviorCount());
   owner->deleteObject();
}

TEST_F(BehaviorTest, SavedBehavioursAreRebuiltFromTheirFields)
{
   BehaviorComponent* owner = makeRegistered<BehaviorComponent>("KvSaved");
   Sim::getRootGroup()->addObject(owner);
   BehaviorInstance* a = mover->createInstance();
   BehaviorInstance* b = jumper->createInstance();
   owner->addBehavior(a);
   owner->addBehavior(b);
   // Changed after the instance was attached, so the save must read the values when it is written,
   // not when the behaviour was added.
   a->setDataField(st("speed"), nullptr, "12");
   const std::string text = written(owner);
   EXPECT_EQ("new BehaviorComponent(KvSaved) {\r\n"
             "   Enabled = \"1\";\r\n"
             "   canSaveDynamicFields = \"1\";\r\n"
             "   _behavior0 = \"KvMover\\tspeed\\t12\";\r\n"
             "   _behavior1 = \"KvJumper\";\r\n"
             "};\r\n",
             text);

   // The old owner has to go first: the saved text creates an object of the same name, and the
   // lookup after it must find the rebuilt one.
   owner->deleteObject();
   ASSERT_EQ(nullptr, Sim::findObject("KvSaved"));
   Con::evaluate(text.c_str(), false, nullptr);
   BehaviorComponent* loaded = dynamic_cast<BehaviorComponent*>(Sim::findObject("KvSaved"));
   ASSERT_NE(nullptr, loaded);
   ASSERT_EQ(2, loaded->getBehaviorCount());
   EXPECT_EQ(st("KvMover"), loaded->getBehavior(0)->getTemplateName());
   EXPECT_STREQ("12", loaded->getBehavior(0)->getDataField(st("speed"), nullptr));
   EXPECT_STREQ("plain", loaded->getBehavior(0)->getDataField(st("moverTag"), nullptr));
   EXPECT_EQ(st("KvJumper"), loaded->getBehavior(1)->getTemplateName());
   // The numbered fields only carry the behaviours through the file. Once the instances exist they
   // are emptied, and the next save numbers the live list afresh.
   EXPECT_STREQ("", loaded->getDataField(st("_behavior0"), nullptr));
   EXPECT_STREQ("", loaded->getDataField(st("_behavior1"), nullptr));
   // Saved again, the emptied fields do not reappear.
   EXPECT_EQ(text, written(loaded));
   loaded->deleteObject();
}

TEST_F(BehaviorTest, ValuesWithScriptInThemRoundTripWithoutRunning)
{
   BehaviorComponent* owner = makeRegistered<BehaviorComponent>("KvQuoted");
   Sim::getRootGroup()->addObject(owner);
   BehaviorInstance* a = mover->createInstance();
   owner->addBehavior(a);
   // Unescaped, the quote would end the string, the assignment would run and the slashes would
   // comment out the rest. The backslash and the line break test the other escapes.
   const char* hostile = "\"; $kvInjected = 1; //\\ and\r\nmore";
   a->setDataField(st("moverTag"), nullptr, hostile);
   const std::string text = written(owner);
   owner->deleteObject();

   // Emptied first, so that a value found after the evaluation can only come from the loaded text.
   Con::setVariable("$kvInjected", "");
   ConsoleTest::ConsoleCapture capture;
   Con::evaluate(text.c_str(), false, nullptr);
   EXPECT_STREQ("", Con::getVariable("$kvInjected"));
   BehaviorComponent* loaded = dynamic_cast<BehaviorComponent*>(Sim::findObject("KvQuoted"));
   ASSERT_NE(nullptr, loaded);
   ASSERT_EQ(1, loaded->getBehaviorCount());
   EXPECT_STREQ(hostile, loaded->getBehavior(0)->getDataField(st("moverTag"), nullptr));
   loaded->deleteObject();
}

TEST_F(BehaviorTest, RebuildingStopsAtAGapAndReportsMissingTemplates)
{
   ConsoleTest::ConsoleCapture capture;
   // KvGap has no "_behavior0", so the walk ends before its "_behavior1". KvMissing does have one,
   // only with an unknown template, so the walk reports it and goes on to attach KvJumper.
   Con::evaluate("new BehaviorComponent(KvGap) { _behavior1 = \"KvMover\"; };\n"
                 "new BehaviorComponent(KvMissing) { _behavior0 = \"KvNoSuch\"; _behavior1 = \"KvJumper\"; };\n"
                 "function KvCalled::onBehaviorMissing(%this, %name) { $kvMissing = %name; }\n"
                 "new BehaviorComponent(KvCalled) { _behavior0 = \"KvNoSuchEither\"; };\n",
                 false, nullptr);
   BehaviorComponent* gap = dynamic_cast<BehaviorComponent*>(Sim::findObject("KvGap"));
   BehaviorComponent* missing = dynamic_cast<BehaviorComponent*>(Sim::findObject("KvMissing"));
   BehaviorComponent* called = dynamic_cast<BehaviorComponent*>(Sim::findObject("KvCalled"));
   ASSERT_TRUE(gap && missing && called);
   EXPECT_EQ(0, gap->getBehaviorCount());
   // A field the walk never reached keeps its text, while one with an unknown template is emptied
   // although nothing was made from it.
   EXPECT_STREQ("KvMover", gap->getDataField(st("_behavior1"), nullptr));
   EXPECT_EQ(1, missing->getBehaviorCount());
   EXPECT_STREQ("", missing->getDataField(st("_behavior0"), nullptr));
   EXPECT_TRUE(hasLine(capture, "BehaviorComponent::addBehaviors - Missing Behavior KvNoSuch"));
   // A script onBehaviorMissing takes the place of the warning: it gets the template's name, and
   // nothing is printed.
   EXPECT_FALSE(hasLine(capture, "BehaviorComponent::addBehaviors - Missing Behavior KvNoSuchEither"));
   EXPECT_STREQ("KvNoSuchEither", Con::getVariable("$kvMissing"));
   EXPECT_STREQ("", called->getDataField(st("_behavior0"), nullptr));

   // A deferring subclass attaches nothing until it asks.
   Con::evaluate("new KvDeferringComponent(KvDeferred) { _behavior0 = \"KvJumper\"; };", false, nullptr);
   KvDeferringComponent* deferred = dynamic_cast<KvDeferringComponent*>(Sim::findObject("KvDeferred"));
   ASSERT_NE(nullptr, deferred);
   EXPECT_EQ(0, deferred->getBehaviorCount());
   deferred->addBehaviors();
   EXPECT_EQ(1, deferred->getBehaviorCount());
}

TEST_F(BehaviorTest, AGoneTemplateLeavesInstancesSafeAndNumbersDense)
{
   BehaviorComponent* owner = makeRegistered<BehaviorComponent>("KvDense");
   Sim::getRootGroup()->addObject(owner);
   BehaviorInstance* a = mover->createInstance();
   BehaviorInstance* b = jumper->createInstance();
   owner->addBehavior(a);
   owner->addBehavior(b);
   // Deletes the template while an instance of it is still attached. The instance stays in the
   // list, and its getters must cope with having no template.
   mover->deleteObject();
   EXPECT_EQ(nullptr, a->getTemplate());
   EXPECT_EQ(nullptr, a->getTemplateName());
   EXPECT_STREQ("", a->getDataField(st("template"), nullptr));
   EXPECT_EQ(std::string("0"), Con::evaluatef("return copyBehaviorToComponent(%d, %d);", (S32)a->getId(),
                                                (S32)owner->getId()));
   const std::string text = written(owner);
   // The instance without a template is skipped and uses up no number, so KvJumper moves from 1 to
   // 0. A hole at 0 would lose it on loading, since rebuilding stops at the first gap.
   EXPECT_NE(std::string::npos, text.find("   _behavior0 = \"KvJumper\";\r\n"));
   EXPECT_EQ(std::string::npos, text.find("_behavior1"));
   owner->deleteObject();
}

TEST_F(BehaviorTest, OwnerIsAWeakReferenceAndOnlyTakesBehaviorComponents)
{
   BehaviorComponent* owner = makeRegistered<BehaviorComponent>("KvHolder");
   BehaviorInstance* a = mover->createInstance();
   owner->addBehavior(a);
   EXPECT_STREQ("KvHolder", a->getDataField(st("Owner"), nullptr));
   // The false keeps the instance alive after its removal, so the test can go on reading it and
   // deletes it itself.
   ASSERT_TRUE(owner->removeBehavior(a, false));
   EXPECT_EQ(owner, a->getBehaviorOwner());   // left set, as "onBehaviorRemove" may read it

   SimObject* plain = makeRegistered<SimObject>("KvPlain");
   ConsoleTest::ConsoleCapture capture;
   // KvPlain exists but is no BehaviorComponent, so the assignment prints one line and leaves the
   // old owner in place.
   a->setDataField(st("Owner"), nullptr, "KvPlain");
   EXPECT_EQ(owner, a->getBehaviorOwner());
   EXPECT_EQ(1u, capture.lines.size());
   owner->deleteObject();
   EXPECT_EQ(nullptr, a->getBehaviorOwner());
   EXPECT_STREQ("", a->getDataField(st("Owner"), nullptr));
   a->deleteObject();
   plain->deleteObject();
}

TEST_F(BehaviorTest, ScriptThatDeletesThingsDuringRoutedCalls)
{
   // Each row: a method on the template that deletes something, then a call
   // on the owner, a save and the owner's deletion.
   Con::evaluate("function KvMover::killOwner(%this) { %this.Owner.delete(); }\n"
                 "function KvMover::killSelf(%this) { %this.delete(); }\n"
                 "function KvMover::killTemplate(%this) { KvMover.delete(); }\n"
                 "function KvMover::killOther(%this) { $kvOther.delete(); }\n"
                 "function KvMover::dropAll(%this) { %this.Owner.clearBehaviors(); }\n",
                 false, nullptr);
   // Each name is run in a fresh round, as one deletion may take the owner, an instance or the
   // template with it.
   const char* const methods[] = {"killOwner", "killSelf", "killTemplate", "killOther", "dropAll"};
   for (const char* method : methods)
   {
      SCOPED_TRACE(method);
      // The killTemplate round deletes KvMover, so the next round makes it again. The script
      // functions belong to the name and still apply; the fields are not added again, and these
      // methods need none.
      if (!Sim::findObject("KvMover"))
         Con::evaluate("new BehaviorTemplate(KvMover);", false, nullptr);
      mover = dynamic_cast<BehaviorTemplate*>(Sim::findObject("KvMover"));
      BehaviorComponent* owner = makeRegistered<BehaviorComponent>("KvVictim");
      Sim::getRootGroup()->addObject(owner);
      // Clears itself when script deletes the owner, which tells the rest of the round whether
      // there is still something to save and delete.
      SimObjectPtr<BehaviorComponent> ownerRef(owner);
      BehaviorInstance* first = mover->createInstance();
      BehaviorInstance* other = mover->createInstance();
      owner->addBehavior(first);
      owner->addBehavior(other);
      Con::setIntVariable("$kvOther", (S32)other->getId());

      // The same method goes through both ways of calling it on the owner, directly and by "call".
      // The second also meets whatever the first left behind, down to an owner that is gone.
      Con::evaluatef("KvVictim.%s();", method);
      Con::evaluatef("KvVictim.call(\"%s\");", method);
      if (ownerRef)
      {
         // The text is not compared; the save is made to walk the behaviour list after the
         // deletions.
         written(ownerRef);
         ownerRef->deleteObject();
      }
      EXPECT_TRUE(ownerRef.isNull());
   }
}
