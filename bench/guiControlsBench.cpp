// A frame of a full-window wrapping bitmap control with a 16 x 16 bitmap
// (31 x 21 tiles) and of a 2048 x 2048 chunked image stretched to the
// window (64 chunks), each against the same textured quads issued straight
// through GL with the same state changes.

#include <benchmark/benchmark.h>

#include <vector>

#include "benchCanvas.h"
#include "benchGLView.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gChunkedTexManager.h"
#include "dgl/gTexManager.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "gui/controls/guiChunkedBitmapCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformGL.h"

namespace
{
const Point2I kWindow(480, 320);

// Returns a newly allocated opaque bitmap whose colours vary with position. The callers hand it to
// a texture handle and do not delete it themselves.
GBitmap* patternBitmap(U32 w, U32 h)
{
   GBitmap* bmp = new GBitmap(w, h, false, GBitmap::RGBA);
   for (U32 y = 0; y < h; y++)
      for (U32 x = 0; x < w; x++)
      {
         U8* p = bmp->getAddress((S32)x, (S32)y);
         // The casts keep the low 8 bits, so the ramps wrap: x = 37 gives 259, stored as 3.
         p[0] = (U8)(x * 7);
         p[1] = (U8)(y * 5);
         p[2] = (U8)((x ^ y) * 3);
         p[3] = 255;
      }
   return bmp;
}

/// A canvas showing one control over the whole window.
GuiCanvas* canvasWith(GuiControl* ctrl)
{
   // Registers and sizes the control before the canvas gets it, so callers pass an unregistered
   // control and set any fields it needs at registration beforehand.
   ctrl->registerObject();
   ctrl->resize(Point2I(0, 0), kWindow);
   return BenchGL::canvasWithRoot(ctrl, kWindow);
}

/// One textured quad with the state changes the bitmap calls make.
void rawQuad(U32 glName, const RectI& dst, F32 u0, F32 v0, F32 u1, F32 v1)
{
   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, glName);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   const F32 l = (F32)dst.point.x, t = (F32)dst.point.y;
   const F32 r = (F32)(dst.point.x + dst.extent.x), b = (F32)(dst.point.y + dst.extent.y);
   // Strip order is top left, top right, bottom left, bottom right. The texture coordinates below
   // must follow the same order.
   const F32 vertices[8] = {l, t, r, t, l, b, r, b};
   const F32 coords[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
   // With GL_MODULATE, white at full alpha leaves the texels unchanged.
   glColor4ub(255, 255, 255, 255);
   // GL reads these client arrays during glDrawArrays, so local arrays are enough as long as the
   // draw happens before this function returns.
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glTexCoordPointer(2, GL_FLOAT, 0, coords);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
}

void clearFrame()
{
   dglSetClipRect(RectI(Point2I(0, 0), kWindow));
   glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
}

void BM_WrappedBitmapFrame(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   // Registers the pattern under the name that setBitmap asks for below. The handle stays in scope
   // for the whole run.
   TextureHandle tile("bench/tile16", patternBitmap(16, 16), BitmapTexture, true);
   GuiBitmapCtrl* b = new GuiBitmapCtrl;
   b->setDataField(StringTable->insert("wrap"), nullptr, "1");
   GuiCanvas* canvas = canvasWith(b);
   b->setBitmap("bench/tile16");
   b->setValue(3, 5);
   for (auto _ : state)
   {
      canvas->renderFrame(false, false);
      glFlush();
   }
   glFinish();
   canvas->deleteObject();
}
BENCHMARK(BM_WrappedBitmapFrame)->Unit(benchmark::kMicrosecond);

void BM_WrappedBitmapFrameRawGL(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   TextureHandle tile("bench/tile16raw", patternBitmap(16, 16), BitmapTexture, true);
   // The texture may be padded beyond 16 pixels, so the quad must stop at the used part: a padded
   // width of 32 would give u1 = 0.5.
   const F32 u1 = 16.0f / (F32)tile.getPaddedWidth(), v1 = 16.0f / (F32)tile.getPaddedHeight();
   for (auto _ : state)
   {
      clearFrame();
      // The grid is shifted by (-11, -13), so one extra column and row are needed to reach the far
      // edges. i runs to 30 and j to 20; the last column spans x = 469 to 485 and the last row y =
      // 307 to 323, which covers 480 x 320.
      for (S32 j = 0; j * 16 < kWindow.y + 16; j++)
         for (S32 i = 0; i * 16 < kWindow.x + 16; i++)
            rawQuad(tile.getGLName(), RectI(i * 16 - 11, j * 16 - 13, 16, 16), 0.0f, 0.0f, u1, v1);
      glFlush();
   }
   glFinish();
}
BENCHMARK(BM_WrappedBitmapFrameRawGL)->Unit(benchmark::kMicrosecond);

void BM_ChunkedBitmapFrame(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   // The control below finds this image through the same name in its bitmap field, so the two
   // strings must match.
   ChunkedTextureHandle image("bench/big2048", patternBitmap(2048, 2048));
   GuiChunkedBitmapCtrl* c = new GuiChunkedBitmapCtrl;
   c->setDataField(StringTable->insert("bitmap"), nullptr, "bench/big2048");
   GuiCanvas* canvas = canvasWith(c);
   for (auto _ : state)
   {
      canvas->renderFrame(false, false);
      glFlush();
   }
   glFinish();
   canvas->deleteObject();
}
BENCHMARK(BM_ChunkedBitmapFrame)->Unit(benchmark::kMicrosecond);

void BM_ChunkedBitmapFrameRawGL(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   ChunkedTextureHandle image("bench/big2048raw", patternBitmap(2048, 2048));
   // Looked up before the loop so that the timed part holds just the drawing. Chunks are stored
   // row by row, which is why the draw loop indexes with j * 8 + i.
   std::vector<TextureHandle> chunks;
   for (U32 j = 0; j < 8; j++)
      for (U32 i = 0; i < 8; i++)
         chunks.push_back(image.getSubTexture(i, j));
   // Window pixels per image pixel: 480 / 2048 = 0.234375 across and 320 / 2048 = 0.15625 down, so
   // a 256-pixel chunk covers 60 x 40.
   const F32 sx = (F32)kWindow.x / 2048.0f, sy = (F32)kWindow.y / 2048.0f;
   for (auto _ : state)
   {
      clearFrame();
      for (U32 j = 0; j < 8; j++)
         for (U32 i = 0; i < 8; i++)
         {
            // The right and bottom edges use the same formula as the next chunk's left and top, so
            // neighbours meet without gaps or overlap even if a different window size made the
            // casts round down.
            const S32 l = (S32)(256.0f * (F32)i * sx), t = (S32)(256.0f * (F32)j * sy);
            const S32 r = (S32)(256.0f * (F32)(i + 1) * sx), b = (S32)(256.0f * (F32)(j + 1) * sy);
            // The image size is an exact multiple of 256, so each chunk is drawn with its full 0
            // to 1 coordinate range.
            rawQuad(chunks[j * 8 + i].getGLName(), RectI(l, t, r - l, b - t), 0.0f, 0.0f, 1.0f, 1.0f);
         }
      glFlush();
   }
   glFinish();
}
BENCHMARK(BM_ChunkedBitmapFrameRawGL)->Unit(benchmark::kMicrosecond);
}
