// Node path debug drawing on a headless frame: with the bounding-box debug
// bit (value 2) a LINEAR path draws its segments and a square around every
// node in cyan; without it nothing of the path is drawn.

#include <gtest/gtest.h>

#include "K2D/k2dPath.h"
#include "K2D/k2dSceneWindowTestSupport.h"

namespace
{
using K2DPathRenderTest = K2DDrawTest;

/// Cyan pixels inside the box (x0, y0) - (x1, y1), edges included.
S32 cyanIn(const std::vector<U8>& pixels, S32 width, S32 x0, S32 y0, S32 x1, S32 y1)
{
   S32 count = 0;
   for (S32 y = y0; y <= y1; ++y)
      for (S32 x = x0; x <= x1; ++x)
      {
         const U8* p = &pixels[((size_t)y * width + x) * 4];
         if (p[0] < 40 && p[1] > 200 && p[2] > 200)
            ++count;
      }
   return count;
}

TEST_F(K2DPathRenderTest, DebugModeDrawsSegmentsAndNodeSquaresInCyan)
{
   k2dPath* path = makeRegistered<k2dPath>();
   mScene->addToScene(path, false);
   path->addNode(k2dVector(100, 100), 0, 10, -1);
   path->addNode(k2dVector(300, 250), 0, 10, -1);
   path->addNode(k2dVector(100, 250), 0, 10, -1);
   // Objects are drawn once they have been through a tick.
   mScene->processTick();

   draw();
   std::vector<U8> pixels = frame();
   EXPECT_EQ(cyanIn(pixels, width(), 0, 0, width() - 1, height() - 1), 0);

   path->mDebugMask = 2;
   draw();
   pixels = frame();
   // The segment from node 0 to node 1 runs diagonally through (200, 175),
   // inside the path's box (whose own outline the base class draws).
   EXPECT_GT(cyanIn(pixels, width(), 190, 165, 210, 185), 10);
   EXPECT_EQ(cyanIn(pixels, width(), 120, 200, 160, 240), 0);
   // The square of 4 around node 1 reaches past the box's corner.
   EXPECT_GT(cyanIn(pixels, width(), 301, 251, 303, 253), 0);
   EXPECT_EQ(cyanIn(pixels, width(), 400, 10, 470, 60), 0);
   path->deleteObject();
}
}
