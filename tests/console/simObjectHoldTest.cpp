#include <gtest/gtest.h>

#include "console/simTestSupport.h"

namespace
{
/// Counts the objects not yet destroyed.
class HoldProbe : public SimObject
{
public:
   static S32 sAlive;
   HoldProbe() { sAlive++; }
   ~HoldProbe() override { sAlive--; }
};
S32 HoldProbe::sAlive = 0;
}

// Deletion asked for while an object is held waits for the hold to end,
// whether the object itself or its group is deleted.
TEST_F(SimTest, HeldObjectsAreDeletedWhenReleased)
{
   struct Row
   {
      const char* name;
      bool viaGroup;
   };
   const Row rows[] = {{"object deleted", false}, {"group deleted", true}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      SimGroup* group = makeRegistered<SimGroup>();
      HoldProbe* object = makeRegistered<HoldProbe>();
      ASSERT_TRUE(group && object);
      group->addObject(object);

      object->holdDeletion();
      if (row.viaGroup)
         group->deleteObject();
      else
         object->deleteObject();
      EXPECT_EQ(1, HoldProbe::sAlive);
      EXPECT_TRUE(object->isDeleted());
      EXPECT_TRUE(object->releaseDeletion());
      object->deleteObject();
      EXPECT_EQ(0, HoldProbe::sAlive);
      if (!row.viaGroup)
         group->deleteObject();
   }

   // Held and released with nothing asked for: it stays.
   HoldProbe* kept = makeRegistered<HoldProbe>();
   kept->holdDeletion();
   EXPECT_FALSE(kept->releaseDeletion());
   EXPECT_TRUE(kept->isRegistered());
   kept->deleteObject();
   EXPECT_EQ(0, HoldProbe::sAlive);
}
