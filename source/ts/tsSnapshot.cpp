// Pictures of a shape instance: drawn over black and over white into the
// current framebuffer, read back, and turned into colour with coverage.

#include <algorithm>

#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "math/mMathFn.h"
#include "platform/platformApp.h"
#include "platform/platformGL.h"
#include "ts/tsShapeInstance.h"

namespace
{
// Clamps first and then cuts off the fraction: 300 gives 255 and 127.5 gives 127.
U8 toByte(F32 v)
{
   return (U8)mClampF(v, 0.0f, 255.0f);
}

/// Reads the w x h RGB pixels at GL position (x, y) into the bitmap, whose
/// rows have no padding.
void readRGB(S32 x, S32 y, U32 w, U32 h, GBitmap* into)
{
   // With the usual alignment of 4, a row of 5 pixels (15 bytes) would be written as 16 and shift
   // every later row. The previous value is put back for other code.
   GLint alignment = 4;
   glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadPixels(x, y, (GLsizei)w, (GLsizei)h, GL_RGB, GL_UNSIGNED_BYTE, into->getAddress(0, 0));
   glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}
}

GBitmap* TSShapeInstance::snapshot(U32 width, U32 height, bool mipmap, MatrixF& cameraMatrix, S32 dl, F32 intraDL,
                                   bool hiQuality)
{
   // The detail level must be set before animate, and the other overload draws with the level
   // stored here.
   setCurrentDetail(dl, intraDL);
   animate();
   return snapshot(width, height, mipmap, cameraMatrix, hiQuality);
}

GBitmap* TSShapeInstance::snapshot(U32 width, U32 height, bool mipmap, MatrixF& cameraMatrix, bool hiQuality)
{
   const Point2I window = Platform::getWindowSize();
   if (window.x <= 0 || window.y <= 0 || !width || !height)
      return nullptr;
   const U32 W = (U32)window.x, H = (U32)window.y;

   // Doubles the sampling scale while the picture still fits the window: 64 x 64 in 480 x 320
   // gives 4, since 8 would need 512. The configured limit applies afterwards, with 0 treated as
   // 1.
   U32 s = 1;
   if (hiQuality)
      while (2 * s * width <= W && 2 * s * height <= H)
         s *= 2;
   s = std::min(s, smMaxSnapshotScale > 0 ? smMaxSnapshotScale : 1u);
   const U32 bw = width * s, bh = height * s;

   GLfloat savedClear[4] = {0, 0, 0, 0};
   glGetFloatv(GL_COLOR_CLEAR_VALUE, savedClear);
   dglSetViewport(RectI((S32)(W / 2) - (S32)(bw / 2), (S32)(H / 2) - (S32)(bh / 2), (S32)bw, (S32)bh));
   // The viewport's position as GL has it (its y axis points up).
   GLint viewport[4] = {0, 0, 0, 0};
   glGetIntegerv(GL_VIEWPORT, viewport);

   const F32 r = mShape->radius;
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   dglSetFrustum(-r, r, -r, r, 1, 20 * r, true);
   iPhoneGLMatrixMode(GL_MODELVIEW);

   // The camera is moved 10 radii back from the centre, so the shape lies between 9 and 11 radii
   // away, short of the far plane at 20. The caller's matrix is overwritten, first with this
   // position and then with the inverse.
   Point3F forward;
   cameraMatrix.getColumn(1, &forward);
   cameraMatrix.setColumn(3, mShape->center - forward * (10.0f * r));
   cameraMatrix.inverse();
   dglLoadMatrix(&cameraMatrix);

   glDisable(GL_CULL_FACE);
   glDisable(GL_LIGHTING);
   glEnable(GL_DEPTH_TEST);
   glDepthFunc(GL_LEQUAL);

   // Both pictures must be drawn with the same pose, camera and detail, because they are compared
   // pixel by pixel.
   GBitmap black(bw, bh, false, GBitmap::RGB);
   GBitmap white(bw, bh, false, GBitmap::RGB);
   glClearColor(0, 0, 0, 0);
   glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   render(mCurrentDetailLevel, mCurrentIntraDetailLevel, nullptr);
   readRGB(viewport[0], viewport[1], bw, bh, &black);
   glClearColor(1, 1, 1, 1);
   glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   render(mCurrentDetailLevel, mCurrentIntraDetailLevel, nullptr);
   readRGB(viewport[0], viewport[1], bw, bh, &white);
   glDisable(GL_DEPTH_TEST);
   glClearColor(savedClear[0], savedClear[1], savedClear[2], savedClear[3]);

   GBitmap* result = new GBitmap(width, height, mipmap, GBitmap::RGBA);
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
      {
         U8* out = result->getAddress((S32)x, (S32)y);
         if (!hiQuality)
         {
            const U8* b = black.getAddress((S32)x, (S32)y);
            const U8* w = white.getAddress((S32)x, (S32)y);
            // The background shows only through what is not covered, so white minus black measures
            // transparency, and 765 is 3 x 255. Black 100 and white 155 in each channel give 600:
            // alpha 200, and colour 100 / 0.784, about 127.
            const S32 a3 = 765 + (b[0] + b[1] + b[2]) - (w[0] + w[1] + w[2]);
            if (a3 <= 0)
            {
               out[0] = out[1] = out[2] = out[3] = 0;
               continue;
            }
            const F32 k = F32(a3) / 765.0f;
            out[0] = toByte(b[0] / k);
            out[1] = toByte(b[1] / k);
            out[2] = toByte(b[2] / k);
            out[3] = toByte(F32(a3) / 3.0f);
            continue;
         }

         // Each output pixel gathers s x s samples, and samples with no coverage are left out of
         // all sums.
         S32 alphaSum = 0, covered = 0;
         F32 coverage = 0.0f;
         F32 red = 0.0f, green = 0.0f, blue = 0.0f;
         for (U32 j = 0; j < s; j++)
            for (U32 i = 0; i < s; i++)
            {
               const U8* b = black.getAddress((S32)(x * s + i), (S32)(y * s + j));
               const U8* w = white.getAddress((S32)(x * s + i), (S32)(y * s + j));
               const S32 a3 = 765 + (b[0] + b[1] + b[2]) - (w[0] + w[1] + w[2]);
               if (a3 <= 0)
                  continue;
               alphaSum += a3;
               coverage += F32(a3) / 765.0f;
               covered++;
               red += b[0];
               green += b[1];
               blue += b[2];
            }
         // Dividing by the coverage undoes the darkening by the black background; at almost none
         // the quotient would be mostly noise.
         if (coverage > 0.01f)
         {
            out[0] = toByte(red / coverage);
            out[1] = toByte(green / coverage);
            out[2] = toByte(blue / coverage);
         }
         else
            out[0] = out[1] = out[2] = 0;
         // The mean is over covered samples only: two opaque samples out of four give 255, not
         // 128.
         out[3] = covered ? toByte(F32(alphaSum) / F32(3 * covered)) : 0;
      }

   // The smaller levels are derived from the finished top level, so this comes last.
   if (mipmap)
      result->extrudeMipLevels(false);
   return result;
}
