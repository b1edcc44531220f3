// The vector-field control draws nothing, leaves lighting and blending off,
// and keeps one entry on the end-of-frame update list however long it ticks.

#include <gtest/gtest.h>

#include <vector>

#include "gui/controls/guiControlsTestKit.h"
#include "dgl/gVectorField.h"
#include "gui/utility/guiTransitionCtrl.h"
#include "platform/platformGL.h"

using namespace ControlTests;

namespace
{
size_t listed(const DynamicTexture* texture)
{
   // Counts entries instead of testing for membership, so a texture listed twice gives 2 and fails
   // the check for one entry.
   size_t n = 0;
   for (DynamicTexture* t : DynamicTexture::smUpdateAtEndOfFrame)
      n += t == texture;
   return n;
}
}

TEST_F(SimpleControlTest, TheVectorFieldControlLeavesTheFrameAsItWas)
{
   solid(RectI(20, 20, 200, 150), ColorI(30, 140, 200, 255));
   show();
   frame();
   const RectI box(0, 0, 300, 200);
   // Samples every seventh pixel row by row; the comparison below has to walk x and y in the same
   // order for i to match.
   std::vector<ColorI> before;
   for (S32 y = 0; y < box.extent.y; y += 7)
      for (S32 x = 0; x < box.extent.x; x += 7)
         before.push_back(pixel(x, y));

   GuiVectorFieldCtrl* v = add<GuiVectorFieldCtrl>(plain("Plain"), RectI(40, 40, 120, 80), "Field");
   // Yellow differs from the solid beneath it, so the second pass would notice if this one, tied
   // to v, were drawn.
   solid(RectI(0, 0, 50, 50), ColorI(250, 250, 0, 255), v);
   ASSERT_NE(nullptr, v->getVectorField());
   EXPECT_EQ(Point2I(16, 21), v->getVectorField()->getResolution());
   frame();
   size_t i = 0;
   for (S32 y = 0; y < box.extent.y; y += 7)
      for (S32 x = 0; x < box.extent.x; x += 7)
         EXPECT_EQ(before[i++], pixel(x, y)) << x << "," << y;

   // Rendered by a direct call, so the GL state read next is what onRender left and not what the
   // rest of a frame set.
   v->onRender(Point2I(40, 40), RectI(40, 40, 120, 80));
   EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(SimpleControlTest, TheVectorFieldControlListsItsTextureOnce)
{
   // The list is static and shared by all dynamic textures; emptying it lets the size check below
   // count this control's entry alone.
   DynamicTexture::smUpdateAtEndOfFrame.clear();
   GuiVectorFieldCtrl* v = add<GuiVectorFieldCtrl>(plain("Plain"), RectI(10, 10, 64, 48), "Field");
   show();
   for (int i = 0; i < 100; i++)
      v->processTick();
   CanvasKit::runFrames(10, 32);
   EXPECT_EQ(1u, listed(&v->getDynamicTexture()));
   EXPECT_EQ(1u, DynamicTexture::smUpdateAtEndOfFrame.size());

   // The grid stays at 16 x 21 points whatever the size, while the texture's update rectangle
   // follows the new extent.
   v->resize(Point2I(5, 5), Point2I(100, 90));
   EXPECT_EQ(Point2I(16, 21), v->getVectorField()->getResolution());
   EXPECT_EQ(Point2I(100, 90), v->getDynamicTexture().getUpdateRect().extent);

   // Deleting the control has to take its texture off the list, or the list would keep a pointer
   // to a dead object.
   v->deleteObject();
   EXPECT_EQ(0u, DynamicTexture::smUpdateAtEndOfFrame.size());
}
