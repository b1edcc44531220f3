// Drawing 3D shape objects on the headless view: the shape fills its
// object's rectangle and nothing else, shrinks with its scale, moves with
// its offset, and leaves the GL state as it found it.

#include <gtest/gtest.h>

#include "K2D/k2dSceneWindowTestSupport.h"
#include "K2D/k2dShape3DTestSupport.h"

namespace
{
class K2DShape3DDraw : public K2DDrawTest
{
protected:
   const ColorI kRed = ColorI(255, 0, 0, 255);

   void SetUp() override
   {
      K2DDrawTest::SetUp();
      Shape3DTests::addShapeFiles(mEnv);
   }
   void TearDown() override
   {
      Con::setVariable("$pref::Video::displayDevice", "");
      K2DDrawTest::TearDown();
   }

   /// A shape object whose rectangle has its top-left corner at (x, y).
   k2dShape3D* shape(F32 x, F32 y, F32 w, F32 h, const char* file = "shapes/box.dts")
   {
      k2dShape3D* s = makeRegistered<k2dShape3D>();
      mScene->addToScene(s, false);
      s->setSize(k2dVector(w, h));
      s->setPosition(k2dVector(x + w * 0.5f, y + h * 0.5f));
      s->updateSpatialConfig(true);
      EXPECT_TRUE(s->setShape(file));
      return s;
   }

   /// The smallest rectangle holding every red pixel (empty when none).
   RectI redBox()
   {
      const std::vector<U8> pixels = frame();
      S32 minX = width(), minY = height(), maxX = -1, maxY = -1;
      for (S32 y = 0; y < height(); ++y)
         for (S32 x = 0; x < width(); ++x)
         {
            const U8* p = &pixels[((size_t)y * width() + x) * 4];
            if (p[0] > 200 && p[1] < 50 && p[2] < 50)
            {
               minX = getMin(minX, x), minY = getMin(minY, y);
               maxX = getMax(maxX, x), maxY = getMax(maxY, y);
            }
         }
      if (maxX < 0)
         return RectI(0, 0, 0, 0);
      return RectI(minX, minY, maxX - minX + 1, maxY - minY + 1);
   }
};

::testing::AssertionResult boxNear(const RectI& expected, const RectI& actual, S32 tolerance = 1)
{
   if (std::abs(expected.point.x - actual.point.x) <= tolerance &&
       std::abs(expected.point.y - actual.point.y) <= tolerance &&
       std::abs(expected.extent.x - actual.extent.x) <= tolerance &&
       std::abs(expected.extent.y - actual.extent.y) <= tolerance)
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << "expected (" << expected.point.x << ", " << expected.point.y << ", "
                                        << expected.extent.x << ", " << expected.extent.y << ") got ("
                                        << actual.point.x << ", " << actual.point.y << ", " << actual.extent.x
                                        << ", " << actual.extent.y << ")";
}
}

TEST_F(K2DShape3DDraw, TheShapeFillsItsRectangleAndNothingElse)
{
   shape(100, 60, 120, 80);
   draw();
   EXPECT_TRUE(boxNear(RectI(100, 60, 120, 80), redBox()));
   EXPECT_TRUE(rectIs(RectI(110, 70, 100, 60), kRed, 8));
}

TEST_F(K2DShape3DDraw, ScaleShrinksThePatchAboutTheCentreAndTheOffsetMovesIt)
{
   k2dShape3D* s = shape(100, 60, 120, 80);
   ASSERT_STREQ("1", Con::executef(s, 2, "setShapeScale", "0.5"));
   draw();
   EXPECT_TRUE(boxNear(RectI(130, 80, 60, 40), redBox()));

   // x is divided by the width (120): 60 is half a unit of the shape, a
   // quarter of the view, scaled by 0.5; it moves the patch left.
   ASSERT_STREQ("1", Con::executef(s, 2, "setShapeOffset", "60 0 0"));
   draw();
   EXPECT_TRUE(boxNear(RectI(115, 80, 60, 40), redBox()));
}

TEST_F(K2DShape3DDraw, TheD3DDeviceDrawsOnlyTheOverlay)
{
   shape(100, 60, 120, 80);
   Con::setVariable("$pref::Video::displayDevice", "d3d");
   draw();
   EXPECT_EQ(0, redBox().extent.x);
}

TEST_F(K2DShape3DDraw, DrawingLeavesViewportScissorAndMatricesAsTheyWere)
{
   k2dShape3D* s = shape(100, 60, 120, 80);
   clear(ColorI(0, 0, 0, 255));
   mScene->setCurrentRenderWindow(mWindow);
   RectI viewport(0, 0, width(), height());
   dglSetViewport(viewport);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   GLint projectionDepth = 0, modelviewDepth = 0, mode = 0;
   glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
   glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
   const RectF view(0, 0, (F32)width(), (F32)height());
   s->renderObject(view, view);
   RectI after;
   dglGetViewport(&after);
   EXPECT_EQ(viewport, after);
   EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
   EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
   GLint projectionAfter = 0, modelviewAfter = 0;
   glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionAfter);
   glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewAfter);
   glGetIntegerv(GL_MATRIX_MODE, &mode);
   EXPECT_EQ(projectionDepth, projectionAfter);
   EXPECT_EQ(modelviewDepth, modelviewAfter);
   EXPECT_EQ(GL_MODELVIEW, mode);
}

TEST_F(K2DShape3DDraw, AFreshObjectDrawsItsLevelWholeWhenTheNextLevelIsABillboard)
{
   // The second level becomes a billboard whose pictures are taken of a
   // level the shape lacks, so they are empty: only the first level can
   // show red. Before a billboard a level fades out as its intra-detail
   // level falls to 0.
   ShapeWriter::Shape withBillboard = Shape3DTests::testShape();
   const S32 packed = 1 | (15 << 19) | (8 << 23);   // 1 view, source level 15, 8 x 8 pictures
   withBillboard.details[1] = {3, -1, packed, 1.0f, -1.0f, -1.0f, 0};
   Shape3DTests::addShapeFiles(mEnv, "billboard.dts", withBillboard);
   k2dShape3D* s = shape(100, 60, 120, 80, "shapes/billboard.dts");
   EXPECT_STREQ("1", s->getDataField(StringTable->insert("intraDetailLevel"), nullptr));
   draw();
   EXPECT_TRUE(rectIs(RectI(110, 70, 100, 60), kRed, 8)) << "drawn whole from the start";

   // The script form without an intra-detail level still passes 0.
   ASSERT_STREQ("1", Con::executef(s, 2, "setDetailLevel", "0"));
   draw();
   EXPECT_EQ(0, redBox().extent.x) << "faded out";
   ASSERT_STREQ("1", Con::executef(s, 3, "setDetailLevel", "0", "1"));
   draw();
   EXPECT_TRUE(rectIs(RectI(110, 70, 100, 60), kRed, 8));
}
