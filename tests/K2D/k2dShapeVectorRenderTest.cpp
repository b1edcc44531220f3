// Vector shapes on the headless view (one scene unit one pixel): the fan
// fill, the outline, blending of the fill, flips, and a shape without
// points that draws nothing at all.

#include "K2D/k2dShapeVector.h"
#include "K2D/k2dSceneWindowTestSupport.h"

namespace
{
const ColorI kBlack(0, 0, 0, 255);
const ColorI kRed(255, 0, 0, 255);
const ColorI kWhite(255, 255, 255, 255);

class K2DShapeVectorDrawTest : public K2DDrawTest
{
protected:
   /// A shape of that size with its centre at (x, y), integrated.
   k2dShapeVector* shape(F32 x, F32 y, F32 w, F32 h)
   {
      k2dShapeVector* s = makeRegistered<k2dShapeVector>();
      mScene->addToScene(s, false);
      s->setSize(k2dVector(w, h));
      s->setPosition(k2dVector(x, y));
      s->mIntegrated = true;
      s->updateSpatialConfig(true);
      return s;
   }

   /// Whether any pixel of the rectangle has the colour.
   bool anyIs(const RectI& r, const ColorI& c) { return countMatching(r, c) > 0; }
};
} // namespace

TEST_F(K2DShapeVectorDrawTest, AFilledSquareHasAnExactInteriorAndItsOutline)
{
   k2dShapeVector* s = shape(100.0f, 100.0f, 40.0f, 40.0f);
   s->setPolyPrimitive(4);
   s->setFillMode(true);
   s->setFillColourString("1 0 0");
   draw();
   // Inside the outline, the fill exactly.
   EXPECT_TRUE(rectIs(RectI(82, 82, 36, 36), kRed));
   // The outline at the middle of each side (the line may light the row
   // or column on either side of the edge).
   EXPECT_TRUE(anyIs(RectI(99, 79, 3, 3), kWhite));
   EXPECT_TRUE(anyIs(RectI(99, 118, 3, 3), kWhite));
   EXPECT_TRUE(anyIs(RectI(79, 99, 3, 3), kWhite));
   EXPECT_TRUE(anyIs(RectI(118, 99, 3, 3), kWhite));
   // Nothing outside.
   EXPECT_TRUE(rectIs(RectI(0, 0, 480, 70), kBlack));

   // Fill mode off: the interior is the background.
   s->setFillMode(false);
   draw();
   EXPECT_TRUE(rectIs(RectI(82, 82, 36, 36), kBlack));
   EXPECT_TRUE(anyIs(RectI(99, 79, 3, 3), kWhite));
}

TEST_F(K2DShapeVectorDrawTest, FillColourAndItsLineTwinAndAlpha)
{
   k2dShapeVector* s = shape(100.0f, 100.0f, 40.0f, 40.0f);
   s->setPolyPrimitive(4);
   s->setFillMode(true);
   // The "Colour" setter turns the outline red and leaves the grey fill.
   EXPECT_STREQ("", Con::executef(s, 2, "setFillColour", "1 0 0"));
   draw();
   EXPECT_TRUE(anyIs(RectI(99, 79, 3, 3), kRed));
   const ColorI grey = pixel(100, 100);
   EXPECT_NEAR(128, grey.red, 1);
   EXPECT_EQ(grey.red, grey.green);

   // Half a red fill over black.
   s->setFillColour(ColorF(1.0f, 0.0f, 0.0f, 0.5f));
   draw();
   const ColorI half = pixel(100, 100);
   EXPECT_NEAR(128, half.red, 1);
   EXPECT_EQ(0, half.green);
   EXPECT_EQ(0, half.blue);
}

TEST_F(K2DShapeVectorDrawTest, AFlippedTriangleIsMirrored)
{
   // Points left-top, right-top, left-bottom: the lower-left half.
   k2dShapeVector* s = shape(100.0f, 100.0f, 40.0f, 40.0f);
   s->setPolyCustom(3, "-1 -1 1 1 -1 1");
   s->setFillMode(true);
   s->setFillColourString("1 0 0");
   s->setLineColourString("1 0 0");
   draw();
   EXPECT_TRUE(rectIs(RectI(82, 100, 6, 6), kRed));
   EXPECT_TRUE(rectIs(RectI(112, 100, 6, 6), kBlack));
   s->setFlip(true, false);
   draw();
   EXPECT_TRUE(rectIs(RectI(112, 100, 6, 6), kRed));
   EXPECT_TRUE(rectIs(RectI(82, 100, 6, 6), kBlack));
}

TEST_F(K2DShapeVectorDrawTest, WithoutPointsNothingIsDrawnNotEvenTheOverlays)
{
   k2dShapeVector* s = shape(100.0f, 100.0f, 40.0f, 40.0f);
   s->mDebugMask = 0xFE;
   draw();
   EXPECT_TRUE(rectIs(RectI(0, 0, 480, 320), kBlack));

   // With points the overlays come (the world clip box).
   s->setPolyPrimitive(1);
   draw();
   EXPECT_TRUE(somethingIn(RectI(70, 70, 60, 60), kBlack));
   // The single centre point has no interior.
   s->mDebugMask = 0;
   s->setFillMode(true);
   s->setFillColourString("1 0 0");
   draw();
   EXPECT_EQ(0, countMatching(RectI(0, 0, 480, 320), kRed));
}
