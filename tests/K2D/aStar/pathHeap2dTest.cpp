// The open list against the literal model of its rules (pathSearchModel.h),
// slot for slot. Costs come from a handful of values so that nearly every
// comparison is a tie, where a different sift would show.

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "K2D/aStar/pathAStar2d.h"
#include "K2D/aStar/pathHeap2d.h"
#include "pathSearchModel.h"

namespace
{
typedef pathAStar2d::OpenEntry Entry;

typedef PathSearchModel::LiteralHeap<Entry, &Entry::mCost> LiteralHeap;

TEST(PathHeap2dModel, EverySlotMatchesTheLiteralRules)
{
   struct Case
   {
      unsigned seed;
      int distinctCosts;   ///< costs drawn from 0 .. distinctCosts - 1
      int insertPercent;   ///< chance of an insert rather than a removal
   };
   const Case cases[] = {{1, 2, 55}, {2, 3, 60}, {3, 5, 50}, {4, 40, 65}, {5, 1, 55}, {6, 4, 75}};
   for (const Case& c : cases)
   {
      std::mt19937 random(c.seed);
      std::uniform_int_distribution<int> cost(0, c.distinctCosts - 1);
      std::uniform_int_distribution<int> percent(0, 99);
      Heap<Entry, pathAStar2d::compareNodesDescending> heap;
      LiteralHeap model;
      // The search's own pattern: costs rise slowly as entries come and go.
      F32 floor = 0.0f;
      for (U32 step = 0; step < 6000; ++step)
      {
         if (model.slots.size() == 1 || percent(random) < c.insertPercent)
         {
            const Entry e{step, floor + (F32)cost(random)};
            heap.insert(e);
            model.insert(e);
         }
         else
         {
            floor = heap.top().mCost;
            heap.removeTop();
            model.removeTop();
         }
         ASSERT_EQ(model.slots.size(), heap.slots().size()) << c.seed << " step " << step;
         for (U32 i = 1; i < model.slots.size(); ++i)
            ASSERT_EQ(model.slots[i].mCell, heap.slots()[i].mCell) << c.seed << " step " << step << " slot " << i;
      }
   }
}
}
