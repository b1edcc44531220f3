// Touches and accelerometer readings through the view's handlers, and the
// multi-touch script callbacks of each pass.

#include "platformLinux/viewInputFixture.h"

namespace
{
using GLTests::ViewInputFixture;
using plat::iPhoneOGLVideo;

// A view point in landscape has 160 taken from its y, while window points and portrait points keep
// theirs: 300 - 160 = 140, and 100.5 - 160 = -59.5, which truncates to -59 where rounding down
// would give -60. The x value is just truncated.
TEST_F(ViewInputFixture, TouchPointsBecomeRecordsTable)
{
   struct Case
   {
      bool portrait;
      bool windowPoint;
      F32 x, y;
      const char* expected;
   } cases[] = {
      {true, false, 10.7f, 20.2f, "10,20,1"},     // truncated
      {false, false, 100.0f, 300.0f, "100,140,1"},  // a view point in landscape
      {false, true, 100.0f, 140.0f, "100,140,1"},   // the window point the user touched
      {true, true, 100.9f, 140.0f, "100,140,1"},
      {false, false, 5.5f, 100.5f, "5,-59,1"},     // truncation toward zero
   };
   for (const Case& c : cases)
   {
      platState.portrait = c.portrait;
      iPhoneOGLVideo::TouchPoint point = at(c.x, c.y);
      if (c.windowPoint)
         view().windowTouches(iPhoneOGLVideo::PhaseBegan, &point, 1);
      else
         view().touches(iPhoneOGLVideo::PhaseBegan, &point, 1);
      EXPECT_EQ(touchRecords(), std::vector<std::string>{c.expected}) << c.x << ", " << c.y;
      // Lifts the finger and throws its record and list entries away, so that the next row
      // compares its own touch alone.
      view().touches(iPhoneOGLVideo::PhaseEnded, &point, 1);
      touchRecords();
      plat::clearTouchLists();
   }
}

TEST_F(ViewInputFixture, TwoFingersInOneCallMakeOneCallbackSecondFingerFirst)
{
   iPhoneOGLVideo::TouchPoint points[] = {at(10, 20, 1), at(30, 40, 2)};
   view().touches(iPhoneOGLVideo::PhaseBegan, points, 2);
   ASSERT_EQ(plat::TouchDownEvents.size(), 2u);
   EXPECT_EQ(plat::TouchDownEvents[0].number, 0);
   EXPECT_EQ(plat::TouchDownEvents[1].number, 1);

   // The result counts the touches, 2, though they share one callback. The callback lists run from
   // the last touch to the first, hence x "30 10 " and y "40 20 ", while the queued records keep
   // the order of arrival.
   EXPECT_EQ(plat::processMultipleTouches(), 2);
   EXPECT_EQ(callbacks(), std::vector<std::string>{"oniPhoneTouchDown|2|30 10 |40 20 "});
   EXPECT_EQ(touchRecords(), (std::vector<std::string>{"10,20,1", "30,40,1"}));
   EXPECT_EQ(plat::TouchDownEvents.size(), 0u);
}

TEST_F(ViewInputFixture, OnePassCallsBackDownMoveUpBeforeItsEventsAreDispatched)
{
   iPhoneOGLVideo::TouchPoint point = at(5, 6, 1);
   view().touches(iPhoneOGLVideo::PhaseBegan, &point, 1);
   point.x = 7;
   view().touches(iPhoneOGLVideo::PhaseMoved, &point, 1);
   view().touches(iPhoneOGLVideo::PhaseEnded, &point, 1);

   // The pass's order: the callbacks, then the queued records.
   Platform::process();
   EXPECT_EQ(callbacks(), (std::vector<std::string>{"oniPhoneTouchDown|1|5 |6 ", "oniPhoneTouchMove|1|7 |6 ",
                                                    "oniPhoneTouchUp|1|7 |6 "}));
   // The callbacks have already run but no record has reached the game yet; touchRecords()
   // dispatches them below. In its text the action is 1 for down, 3 for move and 2 for up.
   EXPECT_TRUE(game.records.empty());
   EXPECT_EQ(touchRecords(), (std::vector<std::string>{"5,6,1", "7,6,3", "7,6,2"}));
}

TEST_F(ViewInputFixture, HundredTouchesInOnePassKeepEveryValue)
{
   std::vector<iPhoneOGLVideo::TouchPoint> points;
   std::string xs, ys;
   // Every number has four digits, so with its space it takes 5 characters and each list is 500
   // characters long; a text cut short or overwritten would show in the comparison.
   for (S32 i = 0; i < 100; i++)
      points.push_back(at(F32(1000 + i), F32(2000 + i), i));
   for (S32 i = 99; i >= 0; i--)
   {
      xs += std::to_string(1000 + i) + " ";
      ys += std::to_string(2000 + i) + " ";
   }
   view().touches(iPhoneOGLVideo::PhaseBegan, points.data(), (U32)points.size());
   Platform::process();
   ASSERT_EQ(callbacks().size(), 1u);
   EXPECT_EQ(callbacks()[0], "oniPhoneTouchDown|100|" + xs + "|" + ys);
   EXPECT_EQ(touchRecords().size(), 100u);
}

TEST_F(ViewInputFixture, WithoutMultiTouchOneFingerIsFollowedAndNothingIsListed)
{
   // The first finger to go down is the one followed, so the down and move of the second leave no
   // record. Lifting the first gives "1,2,2" and frees the place.
   platState.multipleTouchEnabled = false;
   iPhoneOGLVideo::TouchPoint first = at(1, 2, 1), second = at(3, 4, 2);
   view().touches(iPhoneOGLVideo::PhaseBegan, &first, 1);
   view().touches(iPhoneOGLVideo::PhaseBegan, &second, 1);
   view().touches(iPhoneOGLVideo::PhaseMoved, &second, 1);
   view().touches(iPhoneOGLVideo::PhaseEnded, &first, 1);
   Platform::process();
   EXPECT_TRUE(callbacks().empty());
   EXPECT_EQ(plat::TouchDownEvents.size() + plat::TouchMoveEvents.size() + plat::TouchUpEvents.size(), 0u);
   EXPECT_EQ(touchRecords(), (std::vector<std::string>{"1,2,1", "1,2,2"}));
   // The first finger is gone: another may take its place.
   view().touches(iPhoneOGLVideo::PhaseBegan, &second, 1);
   EXPECT_EQ(touchRecords(), (std::vector<std::string>{"3,4,1"}));
}

TEST_F(ViewInputFixture, IgnoringInteractionDropsTouches)
{
   platState.ignoringInteraction = true;
   iPhoneOGLVideo::TouchPoint point = at(1, 2);
   view().touches(iPhoneOGLVideo::PhaseBegan, &point, 1);
   // Interaction is allowed again before the pass, so an empty result shows that the touch was
   // dropped on arrival and not merely held back.
   platState.ignoringInteraction = false;
   Platform::process();
   EXPECT_TRUE(callbacks().empty());
   EXPECT_TRUE(touchRecords().empty());
   EXPECT_EQ(view().getFingersDown(), 0u);
}

TEST_F(ViewInputFixture, CancelledTouchesEndAsLiftedOnes)
{
   iPhoneOGLVideo::TouchPoint points[] = {at(10, 20, 1), at(30, 40, 2)};
   view().touches(iPhoneOGLVideo::PhaseBegan, points, 2);
   view().touches(iPhoneOGLVideo::PhaseCancelled, &points[1], 1);
   EXPECT_TRUE(printed("Touches Cancelled"));
   EXPECT_EQ(view().getFingersDown(), 1u);
   // Losing the focus cancels what is still down.
   view().cancelAllTouches();
   EXPECT_EQ(view().getFingersDown(), 0u);
   Platform::process();
   EXPECT_EQ(callbacks(), (std::vector<std::string>{"oniPhoneTouchDown|2|30 10 |40 20 ",
                                                    "oniPhoneTouchUp|2|10 30 |20 40 "}));
   // Both cancelled touches carry action 2, as lifted ones do. The second finger was cancelled
   // first, so its record leads, while the callback, which lists the latest touch first, starts
   // with x 10.
   EXPECT_EQ(touchRecords(), (std::vector<std::string>{"10,20,1", "30,40,1", "30,40,2", "10,20,2"}));
}

TEST_F(ViewInputFixture, TouchesChangedOnlyPrints)
{
   view().touchesChangedWithEvent();
   EXPECT_TRUE(printed("Touches Changed with Event"));
   EXPECT_TRUE(touchRecords().empty());
}

TEST_F(ViewInputFixture, AccelerometerPostsChangedAxesOnly)
{
   struct Reading
   {
      bool portrait;
      F64 x, y, z;
      std::vector<std::pair<U16, F32>> expected;   ///< object instance, value
   } readings[] = {
      {true, 0.25, 0, -1, {{0, 0.25f}, {2, -1.0f}}},   // the first exact 0 on y posts nothing
      {true, 0.25, 0, -1, {}},                         // the same reading again
      {true, 0.25, 0.5, -1, {{1, 0.5f}}},
      {false, 0.25, 0.5, -1, {{0, -0.5f}, {1, 0.25f}}},  // landscape: (-y, x, z)
   };
   // The last values carry over from row to row, so the order of the rows counts. The landscape
   // row turns (0.25, 0.5, -1) into (-0.5, 0.25, -1): x and y differ from the 0.25 and 0.5 posted
   // before, while z is still -1 and posts nothing.
   for (const Reading& r : readings)
   {
      platState.portrait = r.portrait;
      view().accelerometerDidAccelerate(r.x, r.y, r.z);
      std::vector<InputEvent> events = inputRecords();
      ASSERT_EQ(events.size(), r.expected.size()) << r.x << " " << r.y << " " << r.z;
      for (size_t i = 0; i < events.size(); i++)
      {
         EXPECT_EQ(events[i].objInst, r.expected[i].first);
         EXPECT_EQ(events[i].objType, 523 + r.expected[i].first);
         EXPECT_FLOAT_EQ(events[i].fValue, r.expected[i].second);
      }
   }
}

TEST_F(ViewInputFixture, AccelerometerRecordIsTheJournalLayout)
{
   view().accelerometerDidAccelerate(0.25, 0, 0);
   // y and z are 0 after the reset in SetUp(), so x alone is posted. drain() leaves the record in
   // game.records for the byte comparison below.
   ASSERT_EQ(drain().size(), 1u);
   const F32 value = 0.25f;
   U8 expected[24] = {0, 0, 24, 0, 0, 0, 0, 0};
   std::memcpy(expected + 8, &value, 4);
   expected[12] = 3;        // joystick
   // 523 is 2 * 256 + 11, stored low byte first: 11 at offset 14 and 2 at offset 15.
   expected[14] = 523 & 0xFF;
   expected[15] = 523 >> 8;   // xaxis
   expected[20] = 3;        // move
   EXPECT_EQ(game.records[0], std::vector<U8>(expected, expected + 24));
}
}
