// Picking in a scene: point, rectangle, radius and line picks, their order
// (front-most layer first, descending keys inside a sorted layer) and the
// masks, exclusion and visibility rules.

#include "K2D/k2dSceneGraphTestSupport.h"
#include "platformLinux/consoleCapture.h"

namespace
{
// Both helpers work on the scene's one pick list, which the next pick replaces, so a test has to
// look at picked() before it picks again.
class K2DPickingTest : public K2DSceneGraphFixture
{
protected:
   // Copies the list into a std::vector so that one comparison with a braced list checks both
   // content and order. The pointers stay owned by the scene's side, not by the copy.
   std::vector<k2dSceneObject*> picked()
   {
      std::vector<k2dSceneObject*> out;
      for (U32 i = 0; i < mScene->getPickList().size(); ++i)
         out.push_back(mScene->getPickList()[i]);
      return out;
   }
   // The first of pickPoint's two masks is fixed at all bits here, so a test of that mask has to
   // call pickPoint itself. The shape flag comes third here but last in pickPoint.
   U32 pickAt(F32 x, F32 y, bool boundingBox = true, U32 layerMask = 0xFFFFFFFF, bool invisible = false,
              const k2dSceneObject* excluded = nullptr)
   {
      return mScene->pickPoint(k2dVector(x, y), 0xFFFFFFFF, layerMask, invisible, excluded, boundingBox);
   }
};
} // namespace

TEST_F(K2DPickingTest, PointPicksByBoxOrByShape)
{
   // Box (8, 8)-(12, 12).
   addBox(k2dVector(10.0f, 10.0f), k2dVector(4.0f, 4.0f));
   // A right triangle filling the upper-left half of (20, 0)-(40, 20).
   k2dSceneObject* triangle = addBox(k2dVector(30.0f, 10.0f), k2dVector(20.0f, 20.0f));
   // Corners are given in units of half the object's size around its centre. With centre (30, 10)
   // and half size 10, (-1, -1) becomes (20, 0), (1, -1) becomes (40, 0) and (-1, 1) becomes (20,
   // 20).
   const k2dVector corners[3] = {k2dVector(-1.0f, -1.0f), k2dVector(1.0f, -1.0f), k2dVector(-1.0f, 1.0f)};
   triangle->setCollisionPolyCustom(3, corners);
   triangle->updateSpatialConfig(true);

   // Points exactly on an edge of the first box miss, while (8.01, 8.01) just inside hits. The
   // triangle's long side is the line x + y = 40, so (38, 18) with sum 56 is in its box but
   // outside its shape, and (22, 2) with sum 24 is in both.
   struct Case
   {
      F32 x, y;
      bool boundingBox;
      U32 expected;
   } cases[] = {
      {10.0f, 10.0f, true, 1},  {8.0f, 10.0f, true, 0},  {12.0f, 10.0f, true, 0}, {10.0f, 8.0f, true, 0},
      {10.0f, 12.0f, true, 0},  {8.01f, 8.01f, true, 1}, {38.0f, 18.0f, true, 1}, {38.0f, 18.0f, false, 0},
      {22.0f, 2.0f, false, 1},  {100.0f, 100.0f, true, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") box " << c.boundingBox);
      EXPECT_EQ(c.expected, pickAt(c.x, c.y, c.boundingBox));
      // The returned count and the list left behind have to agree, also for a miss.
      EXPECT_EQ(c.expected, mScene->getPickList().size());
   }
}

TEST_F(K2DPickingTest, FrontLayersAndLargerKeysComeFirst)
{
   // The back object is added first, so a list in plain order of creation would fail the
   // comparison below. The lower layer number is the one in front.
   k2dSceneObject* back = addBox(k2dVector(10.0f, 10.0f), k2dVector(4.0f, 4.0f));
   back->setLayer(3);
   k2dSceneObject* front = addBox(k2dVector(10.0f, 10.0f), k2dVector(4.0f, 4.0f));
   front->setLayer(1);
   ASSERT_EQ(2u, pickAt(10.0f, 10.0f));
   EXPECT_EQ((std::vector<k2dSceneObject*>{front, back}), picked());

   // This pair stands 40 units from the first, so neither pick sees the other pair. Neither object
   // is given a layer, which leaves the keys to decide, and the smaller key is created first.
   k2dSceneObject* five = addBox(k2dVector(50.0f, 10.0f), k2dVector(4.0f, 4.0f));
   k2dSceneObject* nine = addBox(k2dVector(50.0f, 10.0f), k2dVector(4.0f, 4.0f));
   five->mDrawOrder = 5;
   nine->mDrawOrder = 9;
   ASSERT_EQ(2u, pickAt(50.0f, 10.0f));
   EXPECT_EQ((std::vector<k2dSceneObject*>{nine, five}), picked());
   // The next pick starts afresh.
   EXPECT_EQ(0u, pickAt(200.0f, 200.0f));
   EXPECT_TRUE(picked().empty());
}

TEST_F(K2DPickingTest, MasksExclusionAndVisibility)
{
   k2dSceneObject* a = addBox(k2dVector(10.0f, 10.0f), k2dVector(4.0f, 4.0f));
   a->setLayer(2);
   k2dSceneObject* b = addBox(k2dVector(10.0f, 10.0f), k2dVector(4.0f, 4.0f));
   b->setLayer(4);
   EXPECT_EQ(0u, pickAt(10.0f, 10.0f, true, 0));
   // Layer n is bit n of the mask: 1 << 4 lets layer 4 through and stops layer 2.
   EXPECT_EQ(1u, pickAt(10.0f, 10.0f, true, 1u << 4));
   EXPECT_EQ((std::vector<k2dSceneObject*>{b}), picked());
   EXPECT_EQ(1u, pickAt(10.0f, 10.0f, true, 0xFFFFFFFF, false, b));
   EXPECT_EQ((std::vector<k2dSceneObject*>{a}), picked());
   // From here on a is hidden, so the same pick drops from two objects to b alone until invisible
   // objects are asked for.
   a->setVisible(false);
   EXPECT_EQ(1u, pickAt(10.0f, 10.0f));
   EXPECT_EQ(2u, pickAt(10.0f, 10.0f, true, 0xFFFFFFFF, true));
   // The layer mask is full and hidden objects are allowed, so the empty first mask alone turns
   // both away.
   EXPECT_EQ(0u, mScene->pickPoint(k2dVector(10.0f, 10.0f), 0, 0xFFFFFFFF, true, nullptr, true));
}

TEST_F(K2DPickingTest, RectanglesSpanTheirCornersInAnyOrder)
{
   // Spans (4, 4)-(6, 6), well inside the picked area; the second box starts at (29, 29), well
   // outside it.
   k2dSceneObject* inside = addBox(k2dVector(5.0f, 5.0f), k2dVector(2.0f, 2.0f));
   addBox(k2dVector(30.0f, 30.0f), k2dVector(2.0f, 2.0f));
   // Neither box has a custom shape, so both ways of testing have to give the same answer.
   for (bool boundingBox : {true, false})
   {
      EXPECT_EQ(1u, mScene->pickRect(k2dVector(10.0f, 10.0f), k2dVector(0.0f, 0.0f), 0xFFFFFFFF, 0xFFFFFFFF, false,
                                     nullptr, boundingBox));
      EXPECT_EQ((std::vector<k2dSceneObject*>{inside}), picked());
      EXPECT_EQ(1u, mScene->pickRect(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f), 0xFFFFFFFF, 0xFFFFFFFF, false,
                                     nullptr, boundingBox));
      EXPECT_EQ((std::vector<k2dSceneObject*>{inside}), picked());
   }
}

TEST_F(K2DPickingTest, RadiusPicksTheInscribedCircle)
{
   // Its corner (7, 7) lies inside the search square of radius 8 around
   // (0, 0) but about 9.9 from the centre.
   addBox(k2dVector(9.0f, 9.0f), k2dVector(4.0f, 4.0f));
   // Spans (-2, 7)-(2, 11); its nearest point to the centre is (0, 7), at distance 7, within the
   // radius of 8.
   k2dSceneObject* near = addBox(k2dVector(0.0f, 9.0f), k2dVector(4.0f, 4.0f));
   EXPECT_EQ(1u, mScene->pickRadius(k2dVector(0.0f, 0.0f), 8.0f, 0xFFFFFFFF, 0xFFFFFFFF, false, nullptr));
   EXPECT_EQ((std::vector<k2dSceneObject*>{near}), picked());

   // A box that holds the whole circle is picked too.
   k2dSceneObject* around = addBox(k2dVector(-40.0f, 0.0f), k2dVector(10.0f, 10.0f));
   // The box spans (-45, -5)-(-35, 5) and the circle reaches only from (-42, 1) to (-40, 3), so it
   // meets none of the box's edges. A test of edge crossings alone would miss it.
   EXPECT_EQ(1u, mScene->pickRadius(k2dVector(-41.0f, 2.0f), 1.0f, 0xFFFFFFFF, 0xFFFFFFFF, false, nullptr));
   EXPECT_EQ((std::vector<k2dSceneObject*>{around}), picked());

   FileTests::ConsoleCapture console;
   EXPECT_EQ(0u, mScene->pickRadius(k2dVector(0.0f, 0.0f), 0.0f, 0xFFFFFFFF, 0xFFFFFFFF, false, nullptr));
   EXPECT_EQ(0u, mScene->pickRadius(k2dVector(0.0f, 0.0f), -1.0f, 0xFFFFFFFF, 0xFFFFFFFF, false, nullptr));
   EXPECT_TRUE(console.contains("warning: k2dSceneGraph::pickRadius() - Radius must be greater than zero! (0.000000)"));
   EXPECT_TRUE(
      console.contains("warning: k2dSceneGraph::pickRadius() - Radius must be greater than zero! (-1.000000)"));
   // The last accepted pick left one object in the list, so an empty list here shows that a
   // refused radius clears the old result as well.
   EXPECT_TRUE(picked().empty());
}

TEST_F(K2DPickingTest, LinesPickWhatTheyCross)
{
   // The line runs through the middle of this box and has both ends outside it, so a test of the
   // end points alone would find nothing. The other box starts at y = 38.
   k2dSceneObject* a = addBox(k2dVector(10.0f, 10.0f), k2dVector(4.0f, 4.0f));
   addBox(k2dVector(10.0f, 40.0f), k2dVector(4.0f, 4.0f));
   EXPECT_EQ(1u, mScene->pickLine(k2dVector(0.0f, 10.0f), k2dVector(30.0f, 10.0f), 0xFFFFFFFF, 0xFFFFFFFF, false,
                                  nullptr));
   EXPECT_EQ((std::vector<k2dSceneObject*>{a}), picked());
   mScene->clearPickList();
   EXPECT_TRUE(picked().empty());
}
