// Pyramids, houses of posts and planks and brick walls placed from their
// sizes stand wherever they are built (boxes RIGID, restitution 0.1,
// friction 0.5, pulled down at 400): pyramids of 10, 15, 21 and 28 boxes of
// 10 x 10 and 20 x 20, neighbours side by side, 0.001 or 0.5 apart, rows
// exactly on each other or 0.001 apart, on a block and on tiles; houses of
// 5, 10 and 15 levels; walls of 4 x 5 bricks aligned and in running bond:
// nothing falls, every body reads at rest by 5 s (10 s for 15 levels) and
// moves no more than 0.05 from then to 60 s, and none is ever faster than
// a fall from the layout's height allows. And a layout stands the same
// wherever it is: a tower and a pyramid at x = 0 and x = 20,000, on floors
// 400 and 20,000 long, end with their bodies within 0.01 of each other
// relative to where they were built.

#include <gtest/gtest.h>

#include <ostream>

#include "k2dPhysicsLayouts.h"
#include "k2dPhysicsRowNames.h"
#include "k2dTileTestSupport.h"

namespace k2dLayouts
{
inline void PrintTo(const PyramidRow& row, std::ostream* os)
{
   *os << row.name();
}
inline void PrintTo(const HouseRow& row, std::ostream* os)
{
   *os << row.name();
}
inline void PrintTo(const WallRow& row, std::ostream* os)
{
   *os << row.name();
}
inline void PrintTo(const PlaceRow& row, std::ostream* os)
{
   *os << row.name();
}
} // namespace k2dLayouts

namespace
{
using namespace k2dLayouts;

using k2dTables::rowName;

class K2DPhysicsPyramidsTest : public K2DTileFixture, public ::testing::WithParamInterface<PyramidRow>
{
};

TEST_P(K2DPhysicsPyramidsTest, StandsAndComesToRest)
{
   const PyramidRow& row = GetParam();
   const Watch w = buildingWatch();
   const Outcome o = runPyramid(row, "pairMap");
   EXPECT_TRUE(o.holds(w)) << row.name() << ": " << o.describe(w);
}

INSTANTIATE_TEST_SUITE_P(Pyramids, K2DPhysicsPyramidsTest, ::testing::ValuesIn(pyramidRows()), rowName<PyramidRow>);

class K2DPhysicsHousesTest : public K2DTileFixture, public ::testing::WithParamInterface<HouseRow>
{
};

TEST_P(K2DPhysicsHousesTest, StandsAndComesToRest)
{
   const HouseRow& row = GetParam();
   const Watch w = houseWatch(row.levels);
   const Outcome o = runHouse(row, "pairMap");
   EXPECT_TRUE(o.holds(w)) << row.name() << ": " << o.describe(w);
}

INSTANTIATE_TEST_SUITE_P(Houses, K2DPhysicsHousesTest, ::testing::ValuesIn(houseRows()), rowName<HouseRow>);

class K2DPhysicsWallsOfBricksTest : public K2DTileFixture, public ::testing::WithParamInterface<WallRow>
{
};

TEST_P(K2DPhysicsWallsOfBricksTest, StandsAndComesToRest)
{
   const WallRow& row = GetParam();
   const Watch w = buildingWatch();
   const Outcome o = runWall(row, "pairMap");
   EXPECT_TRUE(o.holds(w)) << row.name() << ": " << o.describe(w);
}

INSTANTIATE_TEST_SUITE_P(Walls, K2DPhysicsWallsOfBricksTest, ::testing::ValuesIn(wallRows()), rowName<WallRow>);

class K2DPhysicsWhereItStandsTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<PlaceRow>
{
};

TEST_P(K2DPhysicsWhereItStandsTest, EndsTheSameAtEveryPlace)
{
   const PlaceRow& row = GetParam();
   const std::vector<k2dVector> first = placedLayout(row, Places[0]);
   for (U32 i = 1; i < 4; ++i)
   {
      const F32 apart = farthestApart(first, placedLayout(row, Places[i]));
      EXPECT_LE(apart, 0.01f) << row.name() << " at x = " << Places[i].x << " on a floor " << Places[i].floorLength
                              << " long against x = " << Places[0].x << " on a floor " << Places[0].floorLength
                              << " long: a body " << apart << " from where it ends there";
   }
}

INSTANTIATE_TEST_SUITE_P(Places, K2DPhysicsWhereItStandsTest, ::testing::ValuesIn(placeRows()), rowName<PlaceRow>);
} // namespace
