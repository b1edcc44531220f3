// Towers of crates placed from their sizes stand wherever they are built:
// 10 x 10 twelve high, 20 x 20 ten high and 30 x 18 eight high, each box
// exactly on the one under it, 0.001 above it or 0.005 into it, on one
// floor body 12,000 long (the tower up to 5,000 from its centre), on a
// block, on 16 x 16 tiles and on 10-wide blocks, pulled down at 100 and 500:
// none falls, every box reads at rest by 3 s and moves no more than 0.05
// from then to 60 s, and none is ever faster than a fall from the tower's
// height allows.

#include <gtest/gtest.h>

#include <ostream>

#include "k2dPhysicsLayouts.h"
#include "k2dPhysicsRowNames.h"
#include "k2dTileTestSupport.h"

namespace k2dLayouts
{
inline void PrintTo(const TowerRow& row, std::ostream* os)
{
   *os << row.name();
}
} // namespace k2dLayouts

namespace
{
using namespace k2dLayouts;

class K2DPhysicsTowersTest : public K2DTileFixture, public ::testing::WithParamInterface<TowerRow>
{
};

TEST_P(K2DPhysicsTowersTest, StandsAndComesToRest)
{
   const TowerRow& row = GetParam();
   const Watch w = towerWatch();
   const Outcome o = runTower(row, "pairMap");
   EXPECT_TRUE(o.holds(w)) << row.name() << ": " << o.describe(w);
}

INSTANTIATE_TEST_SUITE_P(Towers, K2DPhysicsTowersTest, ::testing::ValuesIn(towerRows()),
                         k2dTables::rowName<TowerRow>);
} // namespace
