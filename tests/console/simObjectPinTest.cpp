#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/simTestSupport.h"

namespace
{
/// Counts the objects not yet destroyed.
class PinProbe : public SimObject
{
public:
   static S32 sAlive;
   PinProbe() { sAlive++; }
   ~PinProbe() override { sAlive--; }
};
S32 PinProbe::sAlive = 0;
}

// Deleting a pinned object ends its script life at once (out of the
// dictionaries, its group and every reference); only its memory waits for the
// last pin, or for the outermost call scope when one is open.
TEST_F(SimTest, PinnedObjectsUnregisterAtOnceAndAreDestroyedLater)
{
   struct Row
   {
      const char* name;
      bool viaGroup;
      bool inScope;
   };
   const Row rows[] = {{"object deleted", false, false},
                       {"group deleted", true, false},
                       {"object deleted in a call scope", false, true},
                       {"group deleted in a call scope", true, true}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      SimGroup* group = makeRegistered<SimGroup>();
      PinProbe* object = makeRegistered<PinProbe>("PinnedProbe");
      ASSERT_TRUE(group && object);
      group->addObject(object);
      SimObjectPtr<SimObject> ref(object);
      const SimObjectId id = object->getId();
      {
         Sim::CallScope* scope = row.inScope ? new Sim::CallScope : nullptr;
         {
            SimObjectPin pin(object);
            if (row.viaGroup)
               group->deleteObject();
            else
               object->deleteObject();
            EXPECT_EQ(1, PinProbe::sAlive);
            EXPECT_FALSE(pin.alive());
            EXPECT_TRUE(object->isDead());
            EXPECT_EQ(nullptr, Sim::findObject(id));
            EXPECT_EQ(nullptr, Sim::findObject("PinnedProbe"));
            EXPECT_TRUE(ref.isNull());
         }
         // Inside a scope the last pin does not destroy: the scope's end does.
         EXPECT_EQ(row.inScope ? 1 : 0, PinProbe::sAlive);
         delete scope;
      }
      EXPECT_EQ(0, PinProbe::sAlive);
      if (!row.viaGroup)
         group->deleteObject();
   }

   // Pinned and released with nothing asked for: it stays.
   PinProbe* kept = makeRegistered<PinProbe>();
   {
      SimObjectPin pin(kept);
   }
   EXPECT_TRUE(kept->isRegistered());
   kept->deleteObject();
   EXPECT_EQ(0, PinProbe::sAlive);
}

// Outside every call scope nothing can hold a deleted object: it goes at once.
TEST_F(SimTest, ObjectsDeletedOutsideEveryCallScopeGoAtOnce)
{
   for (S32 i = 0; i < 100; i++)
   {
      PinProbe* object = makeRegistered<PinProbe>();
      ASSERT_NE(nullptr, object);
      object->deleteObject();
      ASSERT_EQ(0, PinProbe::sAlive);
   }
}

// Inside a call scope the code that deleted an object (or code further out)
// may still hold it: its memory waits until a scope opened before it was
// made ends. Objects made before every scope wait for the outermost.
TEST_F(SimTest, DeletedObjectsWaitForTheEndOfAScopeOpenedBeforeThem)
{
   {
      Sim::CallScope outer;
      PinProbe* old = makeRegistered<PinProbe>();
      {
         Sim::CallScope middle;
         PinProbe* fresh = makeRegistered<PinProbe>();
         {
            Sim::CallScope inner;
            fresh->deleteObject();
            old->deleteObject();
            EXPECT_TRUE(fresh->isDead());
            EXPECT_TRUE(old->isDead());
            EXPECT_EQ(2, PinProbe::sAlive);
         }
         // Both were made before the inner scope opened.
         EXPECT_EQ(2, PinProbe::sAlive);
         // Engine code deleting in a loop keeps what it deletes for the scope.
         for (S32 i = 0; i < 10; i++)
            makeRegistered<PinProbe>()->deleteObject();
         EXPECT_EQ(12, PinProbe::sAlive);
      }
      // The middle scope was opened before "fresh" and the loop's objects.
      EXPECT_EQ(1, PinProbe::sAlive);
   }
   EXPECT_EQ(0, PinProbe::sAlive);

   // A pin keeps an object past the points that would destroy it; its last
   // unpin inside a scope leaves it to the next such point.
   {
      Sim::CallScope outer;
      PinProbe* object = nullptr;
      {
         Sim::CallScope inner;
         object = makeRegistered<PinProbe>();
         object->pin();
         object->deleteObject();
      }
      EXPECT_EQ(1, PinProbe::sAlive);
      object->unpin();
      EXPECT_EQ(1, PinProbe::sAlive);
   }
   EXPECT_EQ(0, PinProbe::sAlive);
}

namespace
{
/// Notes the order probes are destroyed in by their tags.
class OrderProbe : public SimObject
{
public:
   static std::vector<S32> sDestroyed;
   S32 mTag = 0;
   ~OrderProbe() override { sDestroyed.push_back(mTag); }
};
std::vector<S32> OrderProbe::sDestroyed;
}

// Waiting objects are destroyed in the order they were deleted, whether
// each was made after every other one waiting then or before some of them;
// a scope's end takes only those made after it opened.
TEST_F(SimTest, WaitingObjectsAreDestroyedInTheOrderTheyWereDeleted)
{
   OrderProbe::sDestroyed.clear();
   {
      Sim::CallScope outer;
      OrderProbe* probes[6] = {};
      for (S32 i = 0; i < 3; i++)
      {
         probes[i] = makeRegistered<OrderProbe>();
         ASSERT_NE(nullptr, probes[i]);
         probes[i]->mTag = i;
      }
      {
         Sim::CallScope inner;
         for (S32 i = 3; i < 6; i++)
         {
            probes[i] = makeRegistered<OrderProbe>();
            ASSERT_NE(nullptr, probes[i]);
            probes[i]->mTag = i;
         }
         // The newest waiting, then older and newer ones by turns.
         for (S32 i : {1, 4, 0, 5, 2, 3})
            probes[i]->deleteObject();
         EXPECT_TRUE(OrderProbe::sDestroyed.empty());
      }
      EXPECT_EQ((std::vector<S32>{4, 5, 3}), OrderProbe::sDestroyed);
   }
   EXPECT_EQ((std::vector<S32>{4, 5, 3, 1, 0, 2}), OrderProbe::sDestroyed);
}

/// A script-creatable object that counts the instances not yet destroyed
/// and the most there were at once.
class LifetimeProbe : public SimObject
{
   typedef SimObject Parent;

public:
   static S32 sAlive;
   static S32 sPeak;
   LifetimeProbe()
   {
      sAlive++;
      sPeak = std::max(sPeak, sAlive);
   }
   ~LifetimeProbe() override { sAlive--; }
   static void reset() { sPeak = sAlive; }
   DECLARE_CONOBJECT(LifetimeProbe);
};
S32 LifetimeProbe::sAlive = 0;
S32 LifetimeProbe::sPeak = 0;
IMPLEMENT_CONOBJECT(LifetimeProbe);

// A run of the interpreter that loops back or returns destroys the objects
// made since it began that were deleted since, however deep the call that
// deleted them: a loop whose objects delete themselves keeps none of them.
TEST_F(SimTest, ScriptLoopsReturnTheMemoryOfObjectsTheyMadeAndDeleted)
{
   Con::evaluate("function LifetimeProbe::die(%this) { %this.delete(); }"
                 "function makeAndDrop() { %o = new LifetimeProbe(); %o.die(); return %o; }");
   // Each loop runs in a function of its own: locals live in a call's frame.
   struct Row
   {
      const char* name;
      const char* body;
   };
   const Row rows[] = {
      {"plain delete", "for (%i = 0; %i < 500; %i++) { %o = new LifetimeProbe(); %o.delete(); }"},
      {"deleted by its own method", "for (%i = 0; %i < 500; %i++) { %o = new LifetimeProbe(); %o.die(); }"},
      {"deleted through call", "for (%i = 0; %i < 500; %i++) { %o = new LifetimeProbe(); %o.call(\"die\"); }"},
      {"made and deleted by a function", "%i = 0; while (%i < 500) { makeAndDrop(); %i++; }"},
      {"made in a nested loop", "for (%i = 0; %i < 20; %i++) for (%j = 0; %j < 25; %j++) "
                                "{ %o = new LifetimeProbe(); %o.call(\"die\"); }"},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      LifetimeProbe::reset();
      Con::evaluate((std::string("function lifetimeLoop() { ") + row.body + " } lifetimeLoop();").c_str());
      EXPECT_LE(LifetimeProbe::sPeak, 3);
      EXPECT_EQ(0, LifetimeProbe::sAlive);
   }

   // Objects made before the run wait for the code that made them.
   {
      Sim::CallScope scope;
      LifetimeProbe::reset();
      for (S32 i = 0; i < 50; i++)
         ASSERT_NE(nullptr, makeRegistered<LifetimeProbe>(avar("Early%d", i)));
      Con::evaluate("function lifetimeEarly() {"
                    "  for (%i = 0; %i < 50; %i++) { %n = \"Early\" @ %i; %n.die(); }"
                    "  for (%i = 0; %i < 50; %i++) { %o = new LifetimeProbe(); %o.die(); } }"
                    "lifetimeEarly();");
      EXPECT_EQ(50, LifetimeProbe::sAlive);
      EXPECT_LE(LifetimeProbe::sPeak, 53);
   }
   EXPECT_EQ(0, LifetimeProbe::sAlive);
}
