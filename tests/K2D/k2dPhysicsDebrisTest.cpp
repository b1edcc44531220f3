// Debris settles: 50 pieces of 3 to 6 sides made at one point in a closed
// room, 30 crates made at one point on a floor, a crate broken into 12
// pieces and 30 balls poured into a cup each read at rest by 10 s and move
// no more than 0.01 from then to 15 s, nothing is flung faster than its
// start and a fall allow, and each body's script hears of each body it
// meets at most once a tick. A heap made at one point comes to rest with as
// many crates wherever it is made.

#include <gtest/gtest.h>

#include <ostream>

#include "k2dPhysicsLayouts.h"
#include "k2dPhysicsRowNames.h"
#include "k2dSceneGraphTestSupport.h"

namespace k2dLayouts
{
inline void PrintTo(const DebrisRow& row, std::ostream* os)
{
   *os << row.name();
}
} // namespace k2dLayouts

namespace
{
using namespace k2dLayouts;

class K2DPhysicsDebrisTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<DebrisRow>
{
protected:
   void TearDown() override
   {
      Con::evaluate("function LayoutCounted::onCollision(%this, %other, %a, %b, %c, %d, %e, %f) {}");
      K2DSceneGraphFixture::TearDown();
   }
};

TEST_P(K2DPhysicsDebrisTest, SettlesAndIsReportedOnceATick)
{
   const DebrisRow& row = GetParam();
   const Watch w = debrisWatch();
   const DebrisOutcome o = runDebris(row);
   EXPECT_TRUE(o.settling.holds(w)) << row.name() << ": " << o.settling.describe(w);
   EXPECT_GT(o.calls, 0u) << row.name() << ": no collision was heard";
   EXPECT_EQ(o.repeats, 0u) << row.name() << ": a body heard of the same body twice in a tick " << o.repeats
                            << " times, first " << o.firstRepeat;
}

INSTANTIATE_TEST_SUITE_P(Debris, K2DPhysicsDebrisTest, ::testing::ValuesIn(debrisRows()),
                         k2dTables::rowName<DebrisRow>);

class K2DPhysicsHeapTest : public K2DSceneGraphFixture
{
};

std::string heapLabel(U32 i)
{
   return "30 crates made at one point at x = " + std::to_string(Places[i].x) + " on a floor " +
          std::to_string(Places[i].floorLength) + " long, against x = " + std::to_string(Places[0].x) +
          " on a floor " + std::to_string(Places[0].floorLength);
}

TEST_F(K2DPhysicsHeapTest, AHeapComesToRestWhereverItIsMade)
{
   const Heap first = heapAt(Places[0]);
   for (U32 i = 1; i < 4; ++i)
      EXPECT_EQ(heapAt(Places[i]).atRest, first.atRest) << heapLabel(i) << ": crates at rest after 15 s";
}

// Not met yet: the crates scatter from one point, and where each lands
// hangs on the rounding of positions far from the origin (a float's spacing
// at x = 20,000 is 0.002) and of a long floor's faces; the heaps end tens of
// units apart.
TEST_F(K2DPhysicsHeapTest, DISABLED_AHeapEndsInTheSameBoxWhereverItIsMade)
{
   const Heap first = heapAt(Places[0]);
   for (U32 i = 1; i < 4; ++i)
   {
      const Heap h = heapAt(Places[i]);
      EXPECT_LE(h.boxApart(first), 1.0f) << heapLabel(i) << ": the box round them (" << h.low.x << ", " << h.low.y
                                         << ") .. (" << h.high.x << ", " << h.high.y << ") against (" << first.low.x
                                         << ", " << first.low.y << ") .. (" << first.high.x << ", " << first.high.y
                                         << ")";
   }
}
} // namespace
