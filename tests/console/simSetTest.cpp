#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/simBase.h"
#include "simTestSupport.h"

namespace
{
std::vector<std::string> gEvents;
}

// Records the group hooks it receives.
class HookProbe : public SimObject
{
   typedef SimObject Parent;

public:
   void onGroupAdd() override { gEvents.push_back(std::string("add ") + getGroup()->getName()); }
   void onGroupRemove() override { gEvents.push_back(std::string("remove ") + getGroup()->getName()); }
   DECLARE_CONOBJECT(HookProbe);
};
IMPLEMENT_CONOBJECT(HookProbe);

// Calls its onRemove and onAdd through the console the way script objects
// reach their script callbacks; the test defines both natively below.
class CallbackProbe : public SimObject
{
   typedef SimObject Parent;

public:
   bool onAdd() override
   {
      if (!Parent::onAdd())
         return false;
      Con::executef(this, 1, "onAdd");
      return true;
   }
   void onRemove() override
   {
      Con::executef(this, 1, "onRemove");
      Parent::onRemove();
   }
   DECLARE_CONOBJECT(CallbackProbe);
};
IMPLEMENT_CONOBJECT(CallbackProbe);

namespace
{
StringTableEntry st(const char* text)
{
   return StringTable->insert(text);
}

// Deletes the object named by a dynamic field of `object`, when there is one.
void deleteNamedBy(SimObject* object, const char* field)
{
   const char* victim = object->getDataField(st(field), nullptr);
   if (victim[0])
      if (SimObject* target = Sim::findObject(victim))
         target->deleteObject();
}

const char* callMethod(SimObject* obj, std::vector<const char*> args)
{
   args.insert(args.begin() + 1, "");
   return Con::execute(obj, (S32)args.size(), args.data());
}

std::vector<SimObject*> members(SimSet* set)
{
   return std::vector<SimObject*>(set->begin(), set->end());
}
}

ConsoleMethod(CallbackProbe, onAdd, void, 2, 2, "()")
{
   gEvents.push_back("onAdd " + std::string(object->getIdString()));
   deleteNamedBy(object, "deleteOnAdd");
}

ConsoleMethod(CallbackProbe, onRemove, void, 2, 2, "()")
{
   gEvents.push_back("onRemove " + std::string(object->getIdString()));
   deleteNamedBy(object, "deleteOnRemove");
}

//---------------------------------------------------------------- lists and sets

TEST(SimObjectList, OrderRules)
{
   SimObject a, b, c;
   a.setId(1200);
   b.setId(1095);
   c.setId(1100);
   SimObjectList list;
   list.pushBack(&a);
   list.pushBack(&b);
   list.pushBack(&a);
   EXPECT_EQ(list.size(), 2u);
   list.pushBack(&c);
   list.pushBackForce(&a);
   EXPECT_EQ(std::vector<SimObject*>(list.begin(), list.end()), (std::vector<SimObject*>{&b, &c, &a}));
   list.pushBackForce(&b);
   list.sortId();
   EXPECT_EQ(std::vector<SimObject*>(list.begin(), list.end()), (std::vector<SimObject*>{&b, &c, &a}));
   list.remove(&c);
   list.remove(&c);
   EXPECT_EQ(std::vector<SimObject*>(list.begin(), list.end()), (std::vector<SimObject*>{&b, &a}));
}

TEST_F(SimTest, SetMembershipAndNotifications)
{
   SimSet* set = makeRegistered<SimSet>();
   SimObject* obj = makeRegistered<SimObject>();
   set->addObject(obj);
   set->addObject(obj);
   EXPECT_EQ(set->size(), 1u);
   set->removeObject(obj);
   EXPECT_EQ(set->size(), 0u);
   obj->deleteObject();   // the second request still reaches the set harmlessly
   EXPECT_EQ(set->size(), 0u);

   SimObject* a = makeRegistered<SimObject>();
   SimObject* b = makeRegistered<SimObject>();
   set->pushObject(a);
   set->pushObject(b);
   set->pushObject(a);
   EXPECT_EQ(members(set), (std::vector<SimObject*>{b, a}));
   set->popObject();
   EXPECT_EQ(members(set), (std::vector<SimObject*>{b}));
   a->deleteObject();   // popped: the set no longer listens
   set->addObject(a = makeRegistered<SimObject>());
   set->clear();
   EXPECT_TRUE(set->empty());
   set->popObject();   // empty: nothing
   a->deleteObject();
   b->deleteObject();
   set->deleteObject();
}

TEST_F(SimTest, ReOrderTable)
{
   SimSet* set = makeRegistered<SimSet>();
   SimObject* a = makeRegistered<SimObject>();
   SimObject* b = makeRegistered<SimObject>();
   SimObject* c = makeRegistered<SimObject>();
   SimObject* outsider = makeRegistered<SimObject>();
   struct Row
   {
      SimObject* obj;
      SimObject* target;
      bool result;
      std::vector<SimObject*> after;
   } rows[] = {
      {a, a, true, {a, b, c}},
      {c, nullptr, true, {a, b, c}},
      {a, nullptr, true, {b, c, a}},
      {a, b, true, {a, b, c}},
      {c, a, true, {c, a, b}},
      {b, outsider, false, {c, a, b}},
      {outsider, a, false, {c, a, b}},
   };
   set->addObject(a);
   set->addObject(b);
   set->addObject(c);
   for (const Row& row : rows)
   {
      EXPECT_EQ(set->reOrder(row.obj, row.target), row.result);
      EXPECT_EQ(members(set), row.after);
   }
   for (SimObject* obj : {a, b, c, outsider})
      obj->deleteObject();
   set->deleteObject();
}

//---------------------------------------------------------------- groups

TEST_F(SimTest, GroupOwnershipMovesBetweenGroups)
{
   SimGroup* first = makeRegistered<SimGroup>("FirstGroup");
   SimGroup* second = makeRegistered<SimGroup>("SecondGroup");
   HookProbe* probe = makeRegistered<HookProbe>("Probe");
   gEvents.clear();
   first->addObject(probe);
   first->addObject(probe);   // already there: nothing
   second->addObject(probe);
   EXPECT_EQ(gEvents, (std::vector<std::string>{"add FirstGroup", "remove FirstGroup", "add SecondGroup"}));
   EXPECT_TRUE(first->empty());
   EXPECT_EQ(first->findObject("Probe"), nullptr);
   EXPECT_EQ(second->findObject("probe"), probe);
   EXPECT_EQ(probe->getGroup(), second);

   // Removal by a group that does not own it does nothing.
   first->removeObject(probe);
   EXPECT_EQ(probe->getGroup(), second);
   first->deleteObject();
   second->deleteObject();
   EXPECT_EQ(Sim::findObject("Probe"), nullptr);
}

TEST_F(SimTest, PushingIntoAGroupTakesOwnership)
{
   SimGroup* first = makeRegistered<SimGroup>("PushFirst");
   SimGroup* second = makeRegistered<SimGroup>("PushSecond");
   SimObject* a = makeRegistered<SimObject>("PushA");
   SimObject* b = makeRegistered<SimObject>("PushB");
   first->addObject(a);
   second->addObject(b);
   second->pushObject(a);   // from another group: taken over, at the end
   EXPECT_EQ(second, a->getGroup());
   EXPECT_TRUE(first->empty());
   ASSERT_EQ(2u, second->size());
   EXPECT_EQ(a, second->last());
   second->pushObject(b);   // a member: moved to the end only
   EXPECT_EQ(b, second->last());
   EXPECT_EQ(2u, second->size());
   second->pushObject(second);   // never itself
   EXPECT_EQ(2u, second->size());
   // Each object has one owner, so both groups go without a double free.
   first->deleteObject();
   second->deleteObject();
   EXPECT_EQ(nullptr, Sim::findObject("PushA"));
}

TEST_F(SimTest, GroupRefusesItselfAndItsAncestors)
{
   ConsoleCapture capture;
   SimGroup* top = makeRegistered<SimGroup>();
   SimGroup* middle = makeRegistered<SimGroup>();
   SimGroup* bottom = makeRegistered<SimGroup>();
   top->addObject(middle);
   middle->addObject(bottom);

   top->addObject(top);
   EXPECT_TRUE(hasLine(capture, "SimGroup::addObject - (" + std::string(top->getIdString()) + ") can't add self!"));
   bottom->addObject(top);
   bottom->addObject(middle);
   EXPECT_EQ(top->getGroup(), nullptr);
   EXPECT_EQ(middle->getGroup(), top);
   EXPECT_TRUE(bottom->empty());
   EXPECT_EQ(capture.lines.size(), 3u);
   EXPECT_FALSE(top->isChildOfGroup(bottom));

   U32 bottomId = bottom->getId();
   top->deleteObject();   // ends: no ownership loop
   EXPECT_EQ(Sim::findObject(bottomId), nullptr);
}

TEST_F(SimTest, GroupDeletionUnregistersInDescendingIdOrder)
{
   SimGroup* group = makeRegistered<SimGroup>();
   for (U32 id : {1300u, 1295u, 1400u})
   {
      CallbackProbe* probe = new CallbackProbe;
      ASSERT_TRUE(probe->registerObject(id));
      group->addObject(probe);
   }
   gEvents.clear();
   group->deleteObject();
   EXPECT_EQ(gEvents, (std::vector<std::string>{"onRemove 1400", "onRemove 1300", "onRemove 1295"}));
   EXPECT_EQ(Sim::findObject(1300u), nullptr);
}

TEST_F(SimTest, PathLookUps)
{
   SimGroup* a = makeRegistered<SimGroup>("PathA");
   SimObject* b = makeRegistered<SimObject>("PathB");
   SimObject* laterB = makeRegistered<SimObject>("PathB");
   a->addObject(b);
   a->addObject(laterB);
   Sim::getRootGroup()->addObject(a);

   EXPECT_EQ(a->findObject("PathB"), laterB);   // among equal names the last named wins
   EXPECT_EQ(Sim::findObject("patha/pathb"), laterB);
   EXPECT_EQ(Sim::findObject("/PathA/PathB"), laterB);
   std::string byId = std::string(a->getIdString()) + "/PathB";
   EXPECT_EQ(Sim::findObject(byId.c_str()), laterB);
   EXPECT_EQ(Sim::findObject("PathA/Nothing"), nullptr);
   EXPECT_EQ(Sim::findObject("NoGroup/PathB"), nullptr);
   EXPECT_EQ(Sim::findObject("PathB/x"), nullptr);   // plain objects have no members

   // A set finds its members by scanning them in order.
   SimSet* set = makeRegistered<SimSet>();
   set->addObject(a);
   set->addObject(b);
   std::string viaSet = std::string(set->getIdString()) + "/PathA/PathB";
   EXPECT_EQ(Sim::findObject(viaSet.c_str()), laterB);
   EXPECT_EQ(set->findObject("PathB"), b);
   set->deleteObject();
   a->deleteObject();
}

TEST_F(SimTest, InternalNameSearchIsDepthFirst)
{
   SimSet* top = makeRegistered<SimSet>();
   SimSet* inner = makeRegistered<SimSet>();
   SimObject* grandchild = makeRegistered<SimObject>();
   SimObject* direct = makeRegistered<SimObject>();
   grandchild->setInternalName("wanted");
   direct->setInternalName("wanted");
   inner->addObject(grandchild);
   top->addObject(inner);
   top->addObject(direct);

   EXPECT_EQ(top->findObjectByInternalName(st("wanted"), false), direct);
   EXPECT_EQ(top->findObjectByInternalName(st("WANTED"), true), grandchild);
   EXPECT_EQ(top->findObjectByInternalName(st("absent"), true), nullptr);

   // Sets that hold each other (and themselves) do not make the search loop.
   inner->addObject(top);
   top->addObject(top);
   EXPECT_EQ(top->findObjectByInternalName(st("absent"), true), nullptr);
   EXPECT_EQ(inner->findObjectByInternalName(st("wanted"), true), grandchild);

   for (SimObject* obj : std::vector<SimObject*>{grandchild, direct, inner, top})
      obj->deleteObject();
}

//---------------------------------------------------------------- iteration

TEST_F(SimTest, IteratorWalksDepthFirstAndSurvivesCycles)
{
   SimSet* top = makeRegistered<SimSet>();
   SimSet* sub = makeRegistered<SimSet>();
   SimObject* a = makeRegistered<SimObject>();
   SimObject* b = makeRegistered<SimObject>();
   SimObject* c = makeRegistered<SimObject>();
   SimObject* d = makeRegistered<SimObject>();
   top->addObject(a);
   top->addObject(sub);
   sub->addObject(b);
   sub->addObject(c);
   top->addObject(d);

   auto walk = [](SimSet* set) {
      std::vector<SimObject*> seen;
      for (SimSetIterator it(set); *it; ++it)
      {
         seen.push_back(*it);
         if (seen.size() > 100)
            break;
      }
      return seen;
   };
   EXPECT_EQ(walk(top), (std::vector<SimObject*>{a, sub, b, c, d}));

   sub->addObject(top);   // top -> sub -> top
   top->addObject(top);   // and top in itself
   EXPECT_EQ(walk(top), (std::vector<SimObject*>{a, sub, b, c, top, d, top}));

   // Deleting the set being walked, or the member under the iterator.
   SimSetIterator it(top);
   EXPECT_EQ(*it, a);
   ++it;
   EXPECT_EQ(*it, sub);
   ++it;
   EXPECT_EQ(*it, b);
   sub->deleteObject();
   ++it;
   EXPECT_EQ(*it, d);   // back in top, past the deleted sub
   d->deleteObject();
   ++it;
   EXPECT_EQ(*it, top);
   ++it;
   EXPECT_EQ(*it, nullptr);

   SimSet* none = makeRegistered<SimSet>();
   SimSetIterator empty(none);
   EXPECT_EQ(*empty, nullptr);
   none->deleteObject();
   for (SimObject* obj : std::vector<SimObject*>{a, b, c, top})
      obj->deleteObject();
}

//---------------------------------------------------------------- deletion from callbacks

TEST_F(SimTest, CallbacksDeletingDuringAGroupRemovalDoNotCrash)
{
   // Members (ids descending as they are unregistered) delete: a sibling not
   // yet reached, one already unregistered, themselves, and the group.
   SimGroup* group = makeRegistered<SimGroup>("DoomedGroup");
   CallbackProbe* probes[5];
   for (U32 i = 0; i < 5; i++)
   {
      probes[i] = new CallbackProbe;
      ASSERT_TRUE(probes[i]->registerObject(3000 + i));
      group->addObject(probes[i]);
   }
   probes[4]->setDataField(st("deleteOnRemove"), nullptr, "3001");   // a later sibling
   probes[3]->setDataField(st("deleteOnRemove"), nullptr, "3004");   // an earlier one
   probes[2]->setDataField(st("deleteOnRemove"), nullptr, "3002");   // itself
   probes[0]->setDataField(st("deleteOnRemove"), nullptr, "DoomedGroup");

   gEvents.clear();
   group->deleteObject();
   EXPECT_EQ(gEvents, (std::vector<std::string>{"onRemove 3004", "onRemove 3001", "onRemove 3003", "onRemove 3002",
                                                "onRemove 3000"}));
   for (U32 id = 3000; id < 3005; id++)
      EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_EQ(Sim::findObject("DoomedGroup"), nullptr);
}

TEST_F(SimTest, GroupDeletedByAMemberWhileItIsUnregistered)
{
   SimGroup* outer = makeRegistered<SimGroup>();
   SimGroup* inner = makeRegistered<SimGroup>("InnerVictim");
   outer->addObject(inner);
   CallbackProbe* probe = makeRegistered<CallbackProbe>();
   inner->addObject(probe);
   probe->setDataField(st("deleteOnRemove"), nullptr, "InnerVictim");

   gEvents.clear();
   outer->deleteObject();   // inner is only unregistered when its member asks to delete it
   EXPECT_EQ(gEvents.size(), 1u);
   EXPECT_EQ(Sim::findObject("InnerVictim"), nullptr);
}

TEST_F(SimTest, ObjectDeletedInsideItsOwnOnAddFailsToRegister)
{
   CallbackProbe* probe = new CallbackProbe;
   probe->setDataField(st("deleteOnAdd"), nullptr, "SelfDestruct");
   gEvents.clear();
   EXPECT_FALSE(probe->registerObject("SelfDestruct"));
   // Still alive for its creator, who destroys it as after any failure.
   EXPECT_TRUE(probe->isDeleted());
   EXPECT_TRUE(probe->isRemoved());
   EXPECT_EQ(Sim::findObject("SelfDestruct"), nullptr);
   EXPECT_EQ(gEvents.size(), 2u);   // onAdd, then onRemove as it unregisters
   delete probe;

   CallbackProbe* again = new CallbackProbe;
   again->setDataField(st("deleteOnAdd"), nullptr, "SelfDestruct2");
   EXPECT_FALSE(again->registerObject("SelfDestruct2"));
   again->deleteObject();   // the other way to finish it
}

TEST_F(SimTest, UnregisteringTwiceIsHarmless)
{
   SimSet* set = makeRegistered<SimSet>();
   CallbackProbe* probe = makeRegistered<CallbackProbe>();
   set->addObject(probe);
   gEvents.clear();
   probe->unregisterObject();
   probe->unregisterObject();
   EXPECT_EQ(gEvents.size(), 1u);
   EXPECT_TRUE(set->empty());
   probe->deleteObject();
   EXPECT_EQ(gEvents.size(), 1u);
   set->deleteObject();
}

TEST_F(SimTest, SetsReleaseTheirMembersWhenRemoved)
{
   // A set unregistered and registered again no longer holds members it
   // stopped listening to.
   SimSet* set = makeRegistered<SimSet>();
   SimObject* member = makeRegistered<SimObject>();
   set->addObject(member);
   set->unregisterObject();
   EXPECT_TRUE(set->empty());
   ASSERT_TRUE(set->registerObject());
   member->deleteObject();
   EXPECT_TRUE(set->empty());
   set->deleteObject();

   // A set that never registered stops listening when it is destroyed.
   SimObject* other = makeRegistered<SimObject>();
   {
      SimSet local;
      local.addObject(other);
   }
   other->deleteObject();

   // A group unregistered and registered again still owns its members.
   SimGroup* group = makeRegistered<SimGroup>();
   SimObject* owned = makeRegistered<SimObject>();
   group->addObject(owned);
   group->unregisterObject();
   EXPECT_TRUE(owned->isRemoved());
   ASSERT_TRUE(group->registerObject());
   owned->deleteObject();   // leaves the group's list
   EXPECT_TRUE(group->empty());
   group->deleteObject();
}

//---------------------------------------------------------------- console methods

TEST_F(SimTest, SetConsoleMethods)
{
   SimSet* set = makeRegistered<SimSet>("MethodSet");
   SimObject* named = makeRegistered<SimObject>("NamedMember");
   SimGroup* subGroup = makeRegistered<SimGroup>();
   SimObject* plain = makeRegistered<SimObject>();
   plain->setInternalName("plainInner");
   ConsoleCapture capture;

   callMethod(set, {"add", "NamedMember", "NoSuchThing", subGroup->getIdString()});
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Set::add: Object \"NoSuchThing\" doesn't exist"}));
   callMethod(set, {"add", plain->getIdString()});
   EXPECT_STREQ(callMethod(set, {"getCount"}), "3");

   capture.lines.clear();
   callMethod(set, {"listObjects"});
   std::string groupLine = "   " + std::string(subGroup->getIdString()) + ": SimGroup (g)";
   std::string plainLine = "   " + std::string(plain->getIdString()) + ": SimObject ";
   std::string namedLine = "   " + std::string(named->getIdString()) + ",\"NamedMember\": SimObject ";
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{namedLine, groupLine, plainLine}));

   capture.lines.clear();
   EXPECT_STREQ(callMethod(set, {"getObject", "1"}), subGroup->getIdString());
   EXPECT_STREQ(callMethod(set, {"getObject", "3"}), "-1");
   EXPECT_STREQ(callMethod(set, {"getObject", "-1"}), "-1");
   EXPECT_EQ(capture.texts(), (std::vector<std::string>(2, "Set::getObject index out of range.")));

   capture.lines.clear();
   EXPECT_STREQ(callMethod(set, {"isMember", "namedmember"}), "1");
   EXPECT_STREQ(callMethod(set, {"isMember", "MethodSet"}), "0");
   EXPECT_STREQ(callMethod(set, {"isMember", "Ghost"}), "0");
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"SimSet::isMember: Ghost is not an object."}));

   EXPECT_STREQ(callMethod(set, {"findObjectByInternalName", "PLAININNER"}), plain->getIdString());
   EXPECT_STREQ(callMethod(set, {"findObjectByInternalName", "nobody", "1"}), "0");

   callMethod(set, {"bringToFront", plain->getIdString()});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{plain, named, subGroup}));
   callMethod(set, {"pushToBack", plain->getIdString()});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{named, subGroup, plain}));
   callMethod(set, {"reorderChild", plain->getIdString(), "NamedMember"});
   EXPECT_EQ(members(set), (std::vector<SimObject*>{plain, named, subGroup}));

   capture.lines.clear();
   callMethod(set, {"remove", "NamedMember", "MethodSet"});
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Set::remove: Object \"MethodSet\" does not exist in set"}));
   EXPECT_STREQ(callMethod(set, {"getCount"}), "2");
   callMethod(set, {"clear"});
   EXPECT_STREQ(callMethod(set, {"getCount"}), "0");

   // Groups answer the same methods.
   callMethod(subGroup, {"add", "NamedMember"});
   EXPECT_EQ(named->getGroup(), subGroup);

   for (SimObject* obj : std::vector<SimObject*>{plain, subGroup, set})
      obj->deleteObject();
}

TEST_F(SimTest, SetMethodUsageTexts)
{
   const RegistrationRow rows[] = {
      {"listObjects", 2, 2, "() Prints the object data within the set\n@return No return value"},
      {"add", 3, 0,
       "(obj1,...) Adds given listy of objects to the SimSet.\n@param obj_i (i is unilimited) Variable list of "
       "objects to add\n@return No return value"},
      {"remove", 3, 0,
       "(obj1,...) Removes given listy of objects from the SimSet.\n@param obj_i (i is unilimited) Variable list of "
       "objects to remove\n@return No return value"},
      {"clear", 2, 2, "() Clears the Simset\n@return No return value"},
      {"reorderChild", 4, 4,
       " (child1, child2) Uses simset reorder to push child 1 before child 2 - both must already be child controls "
       "of this control\n@param child1 The child you wish to set first\n@param child2 The child you wish to set "
       "after child1\n@return No return value."},
      {"getCount", 2, 2, "() @return Returns the number of objects in the SimSet"},
      {"getObject", 3, 3, "(objIndex) @return Returns the ID of the desired object or -1 on failure"},
      {"isMember", 3, 3,
       "(object) @return Returns true if specified object is a member of the set, and false otherwise"},
      {"findObjectByInternalName", 3, 4,
       "(string name, [bool searchChildren]) Returns the object with given internal name\n@param name The internal "
       "nam eof the object you wish to find\n@param searchChildren Set this true if you wish to search all children "
       "as well.\n@return Returns the ID of the object."},
      {"bringToFront", 3, 3, "(object) Brings object to front of set.\n@return No return value."},
      {"pushToBack", 3, 3, "(object) Sends item to back of set.\n@return No return value."},
   };
   expectRegistrations(AbstractClassRep::findClassRep("SimSet")->getNameSpace(), rows);
}

TEST(SimObjectList, RemovalsAnywhereKeepTheOrderOfAReferenceList)
{
   // Removals near the front leave a gap that later inserts, sorts and
   // appends must see through; a plain vector is the reference.
   std::vector<SimObject> objects(300);
   for (U32 i = 0; i < objects.size(); i++)
      objects[i].setId(2000 + (i * 7919) % 300);
   SimObjectList list;
   std::vector<SimObject*> model;
   for (SimObject& obj : objects)
   {
      list.push_back(&obj);
      model.push_back(&obj);
   }
   U32 seed = 12345;
   auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
   for (U32 step = 0; step < 400 && !model.empty(); step++)
   {
      U32 kind = next() % 6;
      U32 at = next() % model.size();
      if (kind <= 2)   // oldest first, mostly, as deletions in creation order go
      {
         U32 index = kind == 0 ? at : 0;
         list.remove(model[index]);
         model.erase(model.begin() + index);
      }
      else if (kind == 3)
      {
         list.pushBackForce(model[at]);
         SimObject* moved = model[at];
         model.erase(model.begin() + at);
         model.push_back(moved);
      }
      else if (kind == 4 && step % 50 == 0)
      {
         list.sortId();
         std::sort(model.begin(), model.end(), [](SimObject* a, SimObject* b) { return a->getId() < b->getId(); });
      }
      else
      {
         list.insert(at, model.back());
         list.pop_back();
         model.insert(model.begin() + at, model.back());
         model.pop_back();
      }
      ASSERT_EQ(model, std::vector<SimObject*>(list.begin(), list.end())) << "step " << step;
      ASSERT_EQ(model.size(), list.size());
      SimObject* probe = &objects[(step * 37) % objects.size()];
      ASSERT_EQ(std::find(model.begin(), model.end(), probe) != model.end(), list.contains(probe)) << "step " << step;
      if (!model.empty())
      {
         EXPECT_EQ(model.front(), list.first());
         EXPECT_EQ(model.back(), list.last());
         EXPECT_EQ((S32)at % (S32)model.size(), list.find(model[at % model.size()]));
      }
   }
   while (!model.empty())
   {
      list.remove(model.front());
      model.erase(model.begin());
   }
   EXPECT_TRUE(list.empty());
   list.push_back(&objects[0]);
   EXPECT_EQ(&objects[0], list.first());
}

TEST_F(SimTest, MovesAndRemovalsKeepTheOrderOfAPlainVector)
{
   // Members brought to the front, sent to the back, put before another,
   // removed, deleted and added, in runs with and without reads by position
   // between them; every read must give what a plain vector given the same
   // operations gives: no member missing, listed twice, null or out of place.
   enum Op
   {
      Front,    // bringToFront (as the script method does it)
      Back,     // pushToBack
      Before,   // reOrder before another member
      Remove,   // removeObject
      Delete,   // deleteObject: the set hears of it
      Add,      // a new object appended
      Push,     // pushObject of a member: to the end
      OpCount
   };
   enum Pick
   {
      Anywhere,
      AddedOrder,    // members taken in the order they were added
      NewestFirst,   // ... and in the reverse order
   };
   struct Case
   {
      const char* name;
      bool group;
      U32 members;
      U32 steps;
      U32 readEvery;   // reads by position every so many steps (0: at the end only)
      Pick pick;
      U32 weights[OpCount];
   } cases[] = {
      {"every member to the front, in the order added", false, 100, 200, 0, AddedOrder, {1, 0, 0, 0, 0, 0, 0}},
      {"every member to the front, newest first", false, 100, 200, 0, NewestFirst, {1, 0, 0, 0, 0, 0, 0}},
      {"front moves read after each", false, 60, 150, 1, Anywhere, {1, 0, 0, 0, 0, 0, 0}},
      {"front and back moves, no reads between", false, 80, 400, 0, Anywhere, {3, 2, 0, 0, 0, 0, 1}},
      {"removals between front moves", false, 120, 200, 0, AddedOrder, {4, 0, 0, 2, 1, 0, 0}},
      {"everything, read now and then", false, 70, 800, 5, Anywhere, {6, 3, 2, 2, 1, 3, 1}},
      {"everything in a short set", false, 8, 300, 2, Anywhere, {4, 2, 2, 2, 1, 3, 1}},
      {"growing past the counting length", false, 20, 300, 3, Anywhere, {4, 1, 1, 1, 0, 4, 1}},
      {"everything in a group", true, 70, 600, 4, Anywhere, {6, 3, 2, 2, 1, 3, 1}},
   };

   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      SimSet* set = c.group ? makeRegistered<SimGroup>() : makeRegistered<SimSet>();
      std::vector<SimObjectPtr<SimObject>> made;
      std::vector<SimObject*> model;
      auto add = [&] {
         SimObject* obj = makeRegistered<SimObject>();
         made.emplace_back(obj);
         set->addObject(obj);
         model.push_back(obj);
      };
      for (U32 i = 0; i < c.members; i++)
         add();
      const std::vector<SimObject*> added = model;
      U32 seed = 4321 + c.members;
      auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
      U32 totalWeight = 0;
      for (U32 weight : c.weights)
         totalWeight += weight;
      U32 picked = 0;
      auto pickMember = [&]() -> SimObject* {
         if (c.pick == Anywhere)
            return model[next() % model.size()];
         // The next member of the added order still in the set.
         for (U32 tries = 0; tries < added.size(); tries++, picked++)
         {
            SimObject* obj = added[c.pick == AddedOrder ? picked % added.size()
                                                        : added.size() - 1 - picked % added.size()];
            if (std::find(model.begin(), model.end(), obj) != model.end())
            {
               picked++;
               return obj;
            }
         }
         return model[next() % model.size()];
      };
      auto moveTo = [&model](SimObject* obj, size_t at) {
         model.erase(std::find(model.begin(), model.end(), obj));
         model.insert(model.begin() + (std::ptrdiff_t)std::min(at, model.size()), obj);
      };
      auto readsByPosition = [&](U32 step) {
         ASSERT_EQ(model, members(set)) << "step " << step;
         for (U32 i = 0; i < model.size(); i++)
            ASSERT_EQ(model[i], set->at(i)) << "step " << step << ", index " << i;
         // The depth-first walk, and the script's view.
         std::vector<SimObject*> walked;
         SimSetIterator walk(set);
         for (SimObject* obj = *walk; obj; obj = ++walk)
            walked.push_back(obj);
         ASSERT_EQ(model, walked) << "step " << step;
         if (!model.empty())
         {
            const U32 i = next() % (U32)model.size();
            ASSERT_STREQ(model[i]->getIdString(), callMethod(set, {"getObject", std::to_string(i).c_str()}))
               << "step " << step;
         }
      };

      for (U32 step = 0; step < c.steps; step++)
      {
         U32 roll = next() % totalWeight;
         U32 op = 0;
         while (roll >= c.weights[op])
            roll -= c.weights[op++];
         if (model.empty() && op != Add)
            op = Add;
         switch (op)
         {
         case Front:
         {
            SimObject* obj = pickMember();
            if (step % 3 == 0)
               callMethod(set, {"bringToFront", obj->getIdString()});
            else
               ASSERT_TRUE(set->reOrder(obj, set->first())) << "step " << step;
            moveTo(obj, 0);
            break;
         }
         case Back:
         {
            SimObject* obj = pickMember();
            if (step % 3 == 0)
               callMethod(set, {"pushToBack", obj->getIdString()});
            else
               ASSERT_TRUE(set->reOrder(obj)) << "step " << step;
            moveTo(obj, model.size());
            break;
         }
         case Before:
         {
            SimObject* obj = pickMember();
            SimObject* target = model[next() % model.size()];
            ASSERT_TRUE(set->reOrder(obj, target)) << "step " << step;
            if (obj != target)
            {
               model.erase(std::find(model.begin(), model.end(), obj));
               model.insert(std::find(model.begin(), model.end(), target), obj);
            }
            break;
         }
         case Remove:
         {
            SimObject* obj = pickMember();
            set->removeObject(obj);
            model.erase(std::find(model.begin(), model.end(), obj));
            break;
         }
         case Delete:
         {
            SimObject* obj = pickMember();
            obj->deleteObject();
            model.erase(std::find(model.begin(), model.end(), obj));
            break;
         }
         case Add:
            add();
            break;
         case Push:
         {
            SimObject* obj = pickMember();
            set->pushObject(obj);
            moveTo(obj, model.size());
            break;
         }
         default:
            break;
         }

         // Reads that need no position.
         ASSERT_EQ(model.size(), set->size()) << "step " << step;
         if (!model.empty())
         {
            ASSERT_EQ(model.front(), set->first()) << "step " << step;
            ASSERT_EQ(model.back(), set->last()) << "step " << step;
         }
         SimObject* probe = made[next() % made.size()];
         if (probe)
         {
            ASSERT_EQ(std::find(model.begin(), model.end(), probe) != model.end(), set->isMember(probe))
               << "step " << step;
         }
         if (c.readEvery && step % c.readEvery == 0)
            readsByPosition(step);
         if (HasFatalFailure())
            break;
      }
      readsByPosition(c.steps);

      set->deleteObject();
      for (SimObjectPtr<SimObject>& obj : made)
         if (!obj.isNull())
            obj->deleteObject();
   }
}
