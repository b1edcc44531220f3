// The effect canvas: made from script in a 1 x 1 window, the 101-tick
// effect after a grab, every frame presented, the field rebuilt for the
// texture after a size change, and the spiral's exact step.

#include "dgl/gVectorField.h"
#include "gui/core/guiCanvasTestKit.h"
#include "gui/shiny/guiEffectCanvas.h"
#include "platform/platformApp.h"

/// Counts the frames it presents.
class PresentCountingCanvas : public GuiEffectCanvas
{
   typedef GuiEffectCanvas Parent;

public:
   S32 presented = 0;
   DECLARE_CONOBJECT(PresentCountingCanvas);
   void swapBuffers() override
   {
      presented++;
      Parent::swapBuffers();
   }
};
IMPLEMENT_CONOBJECT(PresentCountingCanvas);

namespace
{
class EffectCanvasTest : public GuiTests::GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      ASSERT_TRUE(CanvasKit::openDisplay());
   }
   void TearDown() override
   {
      GuiTest::TearDown();
      CanvasKit::releaseClock();
      CanvasKit::closeDisplay();
   }
   /// The canvas made as createEffectCanvas makes it, counting presents.
   PresentCountingCanvas* countingCanvas()
   {
      Platform::initWindow(Point2I(1, 1), "effects");
      PresentCountingCanvas* c = new PresentCountingCanvas;
      Canvas = c;
      EXPECT_TRUE(c->registerObject("Canvas"));
      return c;
   }
};
}

TEST_F(EffectCanvasTest, CreateEffectCanvasMakesTheOneCanvasInAOneByOneWindow)
{
   EXPECT_STREQ("1", eval("return createEffectCanvas(\"effects\");"));
   ASSERT_NE(nullptr, dynamic_cast<GuiEffectCanvas*>(Canvas));
   EXPECT_STREQ("GuiEffectCanvas", eval("return Canvas.getClassName();"));
   EXPECT_EQ(Point2I(1, 1), Platform::getWindowSize());
   // A plain canvas's script surface still works on it.
   EXPECT_STREQ("-1", eval("return Canvas.getContent();"));
}

TEST_F(EffectCanvasTest, AGrabStartsAnEffectThatRefreshesOnHundredAndOneTicks)
{
   PresentCountingCanvas* c = countingCanvas();
   c->renderFrame(false);
   c->processTick();
   EXPECT_FALSE(c->isEffectActive());
   EXPECT_FALSE(c->isUpdatingTexture());
   EXPECT_EQ(0, c->getTickCount());

   c->requestGrab();
   EXPECT_FALSE(c->isEffectActive());
   c->renderFrame(false);
   ASSERT_TRUE(c->isEffectActive());
   S32 refreshes = 0;
   for (S32 tick = 1; tick <= 101; tick++)
   {
      c->processTick();
      refreshes += c->isUpdatingTexture() ? 1 : 0;
      EXPECT_TRUE(c->isEffectActive()) << tick;
      c->renderFrame(false);
      EXPECT_FALSE(c->isUpdatingTexture());
   }
   EXPECT_EQ(101, refreshes);
   c->processTick();
   EXPECT_FALSE(c->isEffectActive());
   EXPECT_FALSE(c->isUpdatingTexture());

   // A new content control restarts the count.
   GuiControl* content = make<GuiControl>();
   c->setContentControl(content);
   EXPECT_EQ(0, c->getTickCount());
}

TEST_F(EffectCanvasTest, EveryRenderedFrameIsPresented)
{
   PresentCountingCanvas* c = countingCanvas();
   c->renderFrame(true, true);
   c->renderFrame(false, false);
   c->renderFrame(true, false);
   c->renderFrame(false, true);
   EXPECT_EQ(4, c->presented);
}

TEST_F(EffectCanvasTest, ASizeChangeRebuildsTheFieldForTheTexture)
{
   PresentCountingCanvas* c = countingCanvas();
   c->renderFrame(false);
   const VectorField* field = c->getVectorField();
   EXPECT_FLOAT_EQ(1.0f, field->getMaxX());
   // The window changes size: the canvas follows it, and the field is built
   // for the used part of the 512 x 512 texture.
   Platform::setWindowSize(480, 320);
   c->renderFrame(false);
   EXPECT_FLOAT_EQ(480.0f / 512.0f, field->getMaxX());
   EXPECT_FLOAT_EQ(320.0f / 512.0f, field->getMaxY());
   EXPECT_EQ(Point2I(16, 12), field->getResolution());
   // Built with the spiral: every point is 0.01 right of the regular grid's.
   Point2F regular;
   VectorField::defaultInitFn(3, 4, field->getResolution(), field->getMaxX(), field->getMaxY(), &regular);
   const Point2F& warped = field->getVectors()[4 * 16 + 3];
   EXPECT_FLOAT_EQ((F32)((F64)regular.x + 0.01), warped.x);
   EXPECT_FLOAT_EQ(regular.y, warped.y);
}

TEST_F(EffectCanvasTest, TheSpiralMovesXByExactlyOneHundredthInDoublePrecision)
{
   const Point2F points[] = {Point2F(0.0f, 0.0f), Point2F(0.3f, 0.7f), Point2F(-2.5f, 1e6f)};
   for (Point2F p : points)
   {
      const Point2F before = p;
      EffectCanvasEffects::spiralInitFn(0, 0, Point2I(16, 12), 1.0f, 1.0f, &p);
      EXPECT_EQ((F32)((F64)before.x + 0.01), p.x);
      EXPECT_EQ(before.y, p.y);
   }
}
