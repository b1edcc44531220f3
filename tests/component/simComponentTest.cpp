// Components: the list, interface publishing and lookup, the registration
// walks, deletion from script and the script-text form.

#include "componentTestSupport.h"

#include "../console/persistTestSupport.h"
#include "console/simFieldDictionary.h"

#include <vector>

// Exercises how a SimComponent holds sub-components and what travels between them. Adding links a
// part to its holder, registering the topmost component walks the tree so that the parts publish
// their interfaces into the top's cache, and removal or deletion takes those entries out again.
// Callback counters on KvPublisher show how often each step ran. Most tests build the tree first
// and register the top last, since that registration starts the walk. Ownership decides the
// cleanup: a held part goes with its holder, while a removed or refused one is deleted by the
// test.
IMPLEMENT_CONOBJECT(KvPublisher);

namespace
{
class ComponentTest : public SimTest
{
};

// Counts occurrences of the text anywhere, not whole lines, so a nested block is found whatever
// its indentation. The search resumes one character after each hit.
U32 countLines(const std::string& text, const std::string& line)
{
   U32 count = 0;
   for (std::string::size_type at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      count++;
   return count;
}

// Passing a null list makes enumerate count matches without collecting them. A null type, name or
// owner leaves that filter off, and notOwner turns the owner filter into an exclusion.
U32 countInterfaces(SimComponent* c, const char* type, const char* name, const SimComponent* owner = nullptr,
                    bool notOwner = false)
{
   return c->getInterfaceCache().enumerate(nullptr, type, name, owner, notOwner);
}
}

TEST_F(ComponentTest, AddingTwiceCallsOnceAndRemovingAStrangerDoesNothing)
{
   SimComponent* top = makeRegistered<SimComponent>();
   KvPublisher* sub = makeRegistered<KvPublisher>();
   ASSERT_TRUE(top && sub);
   EXPECT_TRUE(top->addComponent(sub));
   // A repeated add still reports success, but it neither lists the component twice nor runs its
   // add callback again, hence the counts of 1 below.
   EXPECT_TRUE(top->addComponent(sub));
   EXPECT_EQ(1u, sub->mAdds);
   EXPECT_EQ(1u, top->getComponentCount());
   EXPECT_EQ(top, sub->getOwner());

   KvPublisher* stranger = makeRegistered<KvPublisher>();
   // Removing a component that was never added, or null, returns false. The stranger's remove
   // callback must stay silent, because it would undo work that was never done.
   EXPECT_FALSE(top->removeComponent(stranger));
   EXPECT_FALSE(top->removeComponent(nullptr));
   EXPECT_EQ(0u, stranger->mRemoves);

   EXPECT_TRUE(top->removeComponent(sub));
   EXPECT_EQ(1u, sub->mRemoves);
   EXPECT_EQ(nullptr, sub->getOwner());
   EXPECT_EQ(0u, top->getComponentCount());
   // After the removal nothing holds sub any more, so deleting top would not take it along and
   // each object is deleted on its own.
   stranger->deleteObject();
   sub->deleteObject();
   top->deleteObject();
}

TEST_F(ComponentTest, CyclesAndSecondOwnersAreRefused)
{
   SimComponent* a = new SimComponent;
   SimComponent* b = new SimComponent;
   SimComponent* c = new SimComponent;
   SimComponent* other = new SimComponent;
   // The shortest possible cycle: a component may not hold itself. The chain a, b, c built next
   // gives the longer ones, of two and three links.
   EXPECT_FALSE(a->addComponent(a));
   ASSERT_TRUE(a->addComponent(b));
   ASSERT_TRUE(b->addComponent(c));
   EXPECT_FALSE(c->addComponent(a));   // a lies above c
   EXPECT_FALSE(b->addComponent(a));
   EXPECT_FALSE(other->addComponent(c));   // b holds it
   EXPECT_EQ(0u, other->getComponentCount());

   // Dropped by clearComponents, c keeps its owner link but may go elsewhere.
   EXPECT_TRUE(b->clearComponents());
   EXPECT_EQ(b, c->getOwner());
   EXPECT_TRUE(other->addComponent(c));
   // The container is the component that directly holds c. It can differ from the owner, which in
   // a registered tree is the topmost component.
   EXPECT_EQ(other, c->getContainer());
   delete other;   // takes c with it
   delete a;       // and b
}

TEST_F(ComponentTest, ThreeLevelsPublishIntoTheTop)
{
   KvPublisher* top = makeComponent<KvPublisher>("topType", "topName");
   KvPublisher* mid = makeComponent<KvPublisher>("midType", "midName");
   KvPublisher* leaf = makeComponent<KvPublisher>("leafType", "leafName");
   ASSERT_TRUE(mid->addComponent(leaf));
   ASSERT_TRUE(top->addComponent(mid));
   ASSERT_TRUE(top->registerObject());

   // One cache entry for each of the three levels, all in the top's cache, although leaf was added
   // to mid and not to top.
   EXPECT_EQ(3u, top->getInterfaceCache().size());
   for (KvPublisher* c : {top, mid, leaf})
   {
      ComponentInterfaceList list;
      // Type, name and owner must all match, so each query picks exactly one of the three entries.
      // The size is asserted before list[0] is read.
      EXPECT_TRUE(top->getInterfaces(&list, c->mType.c_str(), c->mName.c_str(), c));
      ASSERT_EQ(1u, list.size());
      EXPECT_EQ(&c->mIface, list[0]);
      // Publishing into the top's cache does not change whose interface it is: its owner stays the
      // component that published it.
      EXPECT_EQ(c, c->mIface.getOwner());
      // The second registerInterfaces of the walk adds nothing.
      EXPECT_EQ(1u, c->mPublished);
   }
   // The walk asks mid to publish twice, while mPublished stays at 1 because only the first
   // attempt added an entry. A registerInterfaces override must therefore tolerate being called
   // again.
   EXPECT_EQ(2u, mid->mPublishCalls);
   EXPECT_EQ(top, mid->getOwner());
   // Registration points leaf's owner at the top of the tree, past mid, which holds it.
   EXPECT_EQ(top, leaf->getOwner());
   EXPECT_EQ(1u, leaf->mRegisters);
   // The template argument filters by interface class. The cache has three entries, but none is a
   // SimpleComponentInterface, so the result is null.
   EXPECT_EQ(nullptr, top->getInterface<SimpleComponentInterface>());
   // The string is a pattern for the published type: "leaf*" fits "leafType" and neither "topType"
   // nor "midType".
   EXPECT_EQ(&leaf->mIface, top->getInterface<KvTestInterface>("leaf*"));
   top->deleteObject();
}

TEST_F(ComponentTest, EnumerateMatchesWildcardsAndOwners)
{
   SimComponent* top = new SimComponent;
   SimpleComponent* simple = new SimpleComponent;
   KvPublisher* other = makeComponent<KvPublisher>("exotic", "isfortyone");
   ASSERT_TRUE(top->addComponent(simple));
   ASSERT_TRUE(top->addComponent(other));
   ASSERT_TRUE(top->registerObject());

   struct Row
   {
      const char* type;
      const char* name;
      const SimComponent* owner;
      bool notOwner;
      U32 count;
   };
   // Two interfaces are published, one per component. Matching ignores case ("EXAMPLE" finds
   // "example") and covers the whole string, so "x*" finds nothing although "example" contains an
   // x. A null name accepts both entries, but an empty one accepts neither. With notOwner set,
   // excluding simple leaves only the entry of other, and the reverse.
   const Row rows[] = {
      {nullptr, nullptr, nullptr, false, 2},     {"ex*", nullptr, nullptr, false, 2},
      {"EXAMPLE", nullptr, nullptr, false, 1},   {nullptr, "is?ortytwo", nullptr, false, 1},
      {"ex*", "is*", nullptr, false, 2},         {"x*", nullptr, nullptr, false, 0},
      {nullptr, nullptr, simple, false, 1},      {nullptr, nullptr, simple, true, 1},
      {"example", nullptr, other, false, 0},     {"example", nullptr, other, true, 1},
      {nullptr, "isfortyone", simple, true, 1},  {nullptr, "", nullptr, false, 0},
   };
   for (const Row& row : rows)
   {
      // Every row is asked twice, once counting without a list and once filling one, so the two
      // ways of querying cannot drift apart.
      EXPECT_EQ(row.count, countInterfaces(top, row.type, row.name, row.owner, row.notOwner))
         << (row.type ? row.type : "null") << " " << (row.name ? row.name : "null");
      ComponentInterfaceList list;
      top->getInterfaces(&list, row.type, row.name, row.owner, row.notOwner);
      EXPECT_EQ(row.count, list.size());
   }
   ComponentInterfaceCache cache;
   // A separate cache shows the duplicate rule by itself. The add returns true only when it stores
   // something, so the same null type and name with the same owner and interface is refused the
   // second time.
   EXPECT_TRUE(cache.add(nullptr, nullptr, simple, simple->getSimpleInterface()));
   EXPECT_FALSE(cache.add(nullptr, nullptr, simple, simple->getSimpleInterface()));
   // The query is the pattern: "any" does not match the stored null ("").
   EXPECT_TRUE(cache.add("any", "thing", simple, simple->getSimpleInterface()));
   // Here the new entry's strings act as patterns over the stored ones: "an?" fits "any" and "th*"
   // fits "thing", so this counts as a duplicate. Two entries remain, the null one and "any".
   EXPECT_FALSE(cache.add("an?", "th*", simple, simple->getSimpleInterface()));
   EXPECT_EQ(2u, cache.enumerate(nullptr));
   cache.clear();
   EXPECT_EQ(0u, cache.enumerate(nullptr));
   top->deleteObject();
}

TEST_F(ComponentTest, ARefusingComponentFailsTheOwnerAndTheRestAreNotAsked)
{
   SimComponent* top = new SimComponent;
   KvPublisher* first = makeComponent<KvPublisher>(nullptr, "first");
   KvPublisher* refusing = makeComponent<KvPublisher>(nullptr, "refusing");
   KvPublisher* last = makeComponent<KvPublisher>(nullptr, "last");
   // The refusing component sits in the middle, so the test sees one that was asked before it and
   // one that must not be asked after it.
   refusing->mRefuse = true;
   for (KvPublisher* c : {first, refusing, last})
      ASSERT_TRUE(top->addComponent(c));
   // The list of registered names is static and shared by all KvPublisher objects, so whatever
   // earlier tests left in it must go before the order is compared.
   KvPublisher::sRegistered.clear();
   EXPECT_FALSE(top->registerObject());
   const std::vector<std::string> asked = {"first", "refusing"};
   EXPECT_EQ(asked, KvPublisher::sRegistered);
   // Refused, the owner was unregistered again; its unregistered
   // sub-components went with it.
   delete top;
}

TEST_F(ComponentTest, DeletedOrRemovedComponentsLeaveListAndCaches)
{
   SimComponent* top = new SimComponent;
   KvPublisher* mid = makeRegistered<KvPublisher>();
   KvPublisher* leaf = makeComponent<KvPublisher>("leafType", "leafName");
   KvPublisher* gone = makeRegistered<KvPublisher>();
   // Setting the type after registering gone still works, because its entry in top's cache is only
   // made when top is registered below.
   gone->mType = "goneType";
   ASSERT_TRUE(mid->addComponent(leaf));
   ASSERT_TRUE(top->addComponent(mid));
   ASSERT_TRUE(top->addComponent(gone));
   ASSERT_TRUE(top->registerObject());
   EXPECT_EQ(3u, countInterfaces(top, nullptr, nullptr));

   // Deleting a held component directly, without removeComponent, must still clear the owner's
   // list and cache. A leftover entry would point at freed memory.
   gone->deleteObject();
   EXPECT_EQ(1u, top->getComponentCount());
   EXPECT_EQ(0u, countInterfaces(top, "goneType", nullptr));
   StringStream saved;
   top->write(saved, 0);
   // The two blocks are mid and the leaf nested in it. The deleted component must not be written.
   EXPECT_EQ(2u, countLines(saved.data(), "new KvPublisher() {"));

   // Removed, mid takes its subtree's interfaces with it.
   EXPECT_TRUE(top->removeComponent(mid));
   EXPECT_EQ(0u, countInterfaces(top, nullptr, nullptr));
   // The raw size is checked besides the query, so the entries must really be erased and not just
   // fail to match.
   EXPECT_EQ(0u, top->getInterfaceCache().size());
   EXPECT_EQ(nullptr, top->getInterface<KvTestInterface>());
   top->deleteObject();
   // Since mid was removed from top it needs its own deletion. The leaf is still held by mid and
   // is not deleted separately.
   mid->deleteObject();
}

TEST_F(ComponentTest, OnRemoveDeletesRegisteredAndUnregisteredComponents)
{
   SimComponent* top = makeRegistered<SimComponent>();
   SimComponent* registered = makeRegistered<SimComponent>();
   // The id is kept because the pointer may not be used once top has been deleted. Looking up the
   // id shows whether the object is gone.
   const SimObjectId registeredId = registered->getId();
   ASSERT_TRUE(top->addComponent(registered));
   ASSERT_TRUE(top->addComponent(new SimComponent));   // LeakSanitizer checks this one goes
   top->deleteObject();
   EXPECT_EQ(nullptr, Sim::findObject(registeredId));
}

TEST_F(ComponentTest, SavesSubComponentsAfterTheNoteAndNeverAnOwnerField)
{
   SimComponent* top = new SimComponent;
   SimComponent* first = new SimComponent;
   SimComponent* second = new SimComponent;
   ASSERT_TRUE(top->addComponent(first));
   ASSERT_TRUE(top->addComponent(second));
   ASSERT_TRUE(top->registerObject("KvTop"));
   second->setEnabled(false);
   // The owner field is set in two spellings and on two levels, and the golden text below contains
   // neither, so the check on saving must ignore case.
   top->setDataField(StringTable->insert("OWNER"), nullptr, "5");
   first->setDataField(StringTable->insert("owner"), nullptr, "6");

   StringStream stream;
   top->write(stream, 0);
   // Each nesting level adds three spaces. The note appears only in the block that has
   // sub-components, and the parts keep the order in which they were added: the second is the one
   // with Enabled "0".
   const std::string golden = "new SimComponent(KvTop) {\r\n"
                              "   Enabled = \"1\";\r\n"
                              "   canSaveDynamicFields = \"1\";\r\n"
                              "\r\n"
                              "   // Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or "
                              "SimSet.\r\n"
                              "\r\n"
                              "   new SimComponent() {\r\n"
                              "      Enabled = \"1\";\r\n"
                              "      canSaveDynamicFields = \"1\";\r\n"
                              "   };\r\n"
                              "   new SimComponent() {\r\n"
                              "      Enabled = \"0\";\r\n"
                              "      canSaveDynamicFields = \"1\";\r\n"
                              "   };\r\n"
                              "};\r\n";
   EXPECT_EQ(golden, stream.data());

   // Selected-only: an unselected owner writes just its selected parts.
   second->setSelected(true);
   StringStream selected;
   // The level argument of 1 gives the three leading spaces. As top is not selected, its header,
   // fields and note are left out, and only second is written.
   top->write(selected, 1, SimObject::WriteSelectedOnly);
   EXPECT_EQ("   new SimComponent() {\r\n"
             "      Enabled = \"0\";\r\n"
             "      canSaveDynamicFields = \"1\";\r\n"
             "   };\r\n",
             selected.data());
   top->deleteObject();
}

TEST_F(ComponentTest, EnabledIsTheFirstFieldAndSetsThroughSetEnabled)
{
   SimComponent* c = makeRegistered<SimComponent>();
   ASSERT_FALSE(c->getFieldList().empty());
   EXPECT_STREQ("Enabled", c->getFieldList()[0].pFieldname);
   // The lower-case name must reach the registered field "Enabled". A miss would create a dynamic
   // field instead, which the last check would catch.
   EXPECT_TRUE(c->setDataField(StringTable->insert("enabled"), nullptr, "0"));
   EXPECT_FALSE(c->isEnabled());
   EXPECT_STREQ("0", c->getDataField(StringTable->insert("Enabled"), nullptr));
   // The setter stores nothing itself: no dynamic field appears either.
   EXPECT_TRUE(!c->getFieldDictionary() || c->getFieldDictionary()->getFieldCount() == 0);
   c->deleteObject();
}

TEST_F(ComponentTest, ScriptDeletionInsideCallbacksIsSafe)
{
   // A sub-component deleting itself or its owner from "onComponentAdd".
   Con::evaluate("function KvSelfDeleter::onComponentAdd(%this, %owner) { %this.delete(); }\n"
                 "function KvOwnerDeleter::onComponentAdd(%this, %owner) { %owner.delete(); }",
                 false, nullptr);
   SimComponent* owner = makeRegistered<SimComponent>();
   SimComponent* self = makeRegistered<SimComponent>("KvSelfDeleter");
   const SimObjectId selfId = self->getId();
   // The callback has deleted the component by the time addComponent resumes, so the add must fail
   // without touching it or leaving it in the list. The test likewise uses only the saved id from
   // here on.
   EXPECT_FALSE(owner->addComponent(self));
   EXPECT_EQ(nullptr, Sim::findObject(selfId));
   EXPECT_EQ(0u, owner->getComponentCount());

   // This reference becomes null when the object is deleted, which lets the test ask about the
   // owner without following a dead pointer.
   SimObjectPtr<SimComponent> ownerRef(owner);
   SimComponent* killer = makeRegistered<SimComponent>("KvOwnerDeleter");
   // Here the object whose addComponent is still running is deleted, so after the callback the
   // method may not use its own members.
   EXPECT_FALSE(owner->addComponent(killer));
   EXPECT_TRUE(ownerRef.isNull());
   // The killer was not taken along with the owner it deleted, so it still has to be deleted here.
   killer->deleteObject();
}
