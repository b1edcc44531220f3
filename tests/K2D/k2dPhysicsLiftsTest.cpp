// Lifts carry their cargo and moving floors do what they say: a heavy lift
// whose velocity is set every tick carries one to three crates sideways,
// sinking, rising and on the diagonals, the crates keeping its velocity
// within 1 % and lying within 0.01 on it, and it goes as far as without
// them; turning from rising to sinking every 2 s it carries a CLAMP player,
// which flies no higher than its speed allows at a turn; an immovable lift
// moved by setPosition keeps its crates within 0.01 of its top, neither
// sinking into it nor hovering; an immovable floor with a velocity along
// its normal does not move, and the crates on it read at rest; a conveyor
// belt (a velocity along its surface) carries its crate at its speed.

#include <gtest/gtest.h>

#include <ostream>

#include "k2dPhysicsLifts.h"
#include "k2dPhysicsRowNames.h"
#include "k2dSceneGraphTestSupport.h"

namespace k2dLifts
{
inline void PrintTo(const RideRow& row, std::ostream* os)
{
   *os << row.name();
}
inline void PrintTo(const TurnRow& row, std::ostream* os)
{
   *os << row.name();
}
inline void PrintTo(const DrivenRow& row, std::ostream* os)
{
   *os << row.name();
}
inline void PrintTo(const MovingFloorRow& row, std::ostream* os)
{
   *os << row.name();
}
} // namespace k2dLifts

namespace
{
using namespace k2dLifts;

using k2dTables::rowName;

class K2DPhysicsLiftRideTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<RideRow>
{
};

TEST_P(K2DPhysicsLiftRideTest, CarriesItsCrates)
{
   const RideRow& row = GetParam();
   const RideOutcome o = ride(row);
   EXPECT_LE(o.worstSpeed, 0.01f) << row.name();
   EXPECT_LE(o.worstGap, 0.01f) << row.name();
   EXPECT_NEAR(o.way, o.emptyWay, 0.01f * o.emptyWay) << row.name();
}

INSTANTIATE_TEST_SUITE_P(Ride, K2DPhysicsLiftRideTest, ::testing::ValuesIn(rideRows()), rowName<RideRow>);

class K2DPhysicsTurningLiftTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<TurnRow>
{
};

TEST_P(K2DPhysicsTurningLiftTest, CarriesAClampPlayerThroughItsTurns)
{
   const TurnRow& row = GetParam();
   const TurnOutcome o = turningLift(row);
   EXPECT_LE(o.worstGap, 0.01f) << row.name();
   EXPECT_LE(o.worstSpeed, 0.01f) << row.name();
   EXPECT_LE(o.worstRise, o.riseLimit) << row.name() << ": risen above where the lift turned";
}

INSTANTIATE_TEST_SUITE_P(Turning, K2DPhysicsTurningLiftTest, ::testing::ValuesIn(turnRows()), rowName<TurnRow>);

class K2DPhysicsDrivenLiftTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<DrivenRow>
{
};

TEST_P(K2DPhysicsDrivenLiftTest, KeepsItsCratesOnItsTop)
{
   const DrivenRow& row = GetParam();
   const DrivenOutcome o = drivenLift(row);
   EXPECT_LE(o.worstHover, 0.01f) << row.name() << ": a crate hovering";
   EXPECT_LE(o.worstSink, 0.01f) << row.name() << ": a crate sunk into what it stands on";
}

INSTANTIATE_TEST_SUITE_P(Driven, K2DPhysicsDrivenLiftTest, ::testing::ValuesIn(drivenRows()), rowName<DrivenRow>);

class K2DPhysicsNormalFloorTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<MovingFloorRow>
{
};

TEST_P(K2DPhysicsNormalFloorTest, ItsCargoReadsAtRest)
{
   const MovingFloorRow& row = GetParam();
   const NormalFloorOutcome o = normalFloor(row);
   EXPECT_EQ(o.floorMoved, 0.0f) << row.name();
   EXPECT_EQ(o.restless, 0u) << row.name() << ": ticks with a crate not at rest from 1 s to 3 s";
   EXPECT_LE(o.drift, 0.01f) << row.name();
}

INSTANTIATE_TEST_SUITE_P(NormalVelocity, K2DPhysicsNormalFloorTest, ::testing::ValuesIn(normalFloorRows()),
                         rowName<MovingFloorRow>);

class K2DPhysicsConveyorTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<MovingFloorRow>
{
};

TEST_P(K2DPhysicsConveyorTest, CarriesItsCrate)
{
   const MovingFloorRow& row = GetParam();
   const ConveyorOutcome o = conveyor(row);
   EXPECT_LE(o.worstSpeed, 0.01f) << row.name() << ": the crate went " << o.way << " in 3 s";
   EXPECT_LE(o.worstGap, 0.01f) << row.name();
}

INSTANTIATE_TEST_SUITE_P(Conveyor, K2DPhysicsConveyorTest, ::testing::ValuesIn(conveyorRows()),
                         rowName<MovingFloorRow>);
} // namespace
