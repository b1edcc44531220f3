#include <gtest/gtest.h>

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

// An object that is never pinned is destroyed by delete() at once, inside a
// call scope too: a loop that makes and deletes objects holds none of them.
TEST_F(SimTest, UnpinnedObjectsAreDestroyedAtOnceInsideCallScopes)
{
   Sim::CallScope scope;
   for (S32 i = 0; i < 1000; i++)
   {
      PinProbe* object = makeRegistered<PinProbe>();
      ASSERT_NE(nullptr, object);
      object->deleteObject();
      ASSERT_EQ(0, PinProbe::sAlive);
   }
}
