// The 2D drawing calls on a real headless GL view: clip rectangle,
// rectangles, lines, bitmaps, matrices and the GL state each call leaves.

#include <gtest/gtest.h>

#include "dgl/dgl.h"
#include "dgl/textureTestSupport.h"
#include "platformLinux/glTestFixture.h"

using namespace TextureTests;
using namespace GLTests;

namespace
{
const ColorI kBlack(0, 0, 0, 255);
const ColorI kRed(255, 0, 0, 255);

// Gives each test a GL view of 480 x 320, a texture environment and known drawing state. Tests
// draw through the dgl calls, then read pixels back in window coordinates with y running down, and
// compare the enabled GL state each call leaves behind.
class DglTest : public GLTestFixture
{
protected:
   TextureEnvironment env;

   // The base fixture goes first because the later steps need its GL view. Modulation, anchor
   // colour and clip rectangle are then set explicitly so that nothing set by an earlier test
   // carries over.
   void SetUp() override
   {
      GLTestFixture::SetUp();
      env.setUp();
      dglClearBitmapModulation();
      dglSetTextAnchorColor(ColorF(1, 1, 1, 1));
      dglSetClipRect(RectI(0, 0, width(), height()));
      clear(kBlack);
   }
   // Undoes SetUp in reverse, so the texture environment goes while the GL view still exists.
   void TearDown() override
   {
      dglClearBitmapModulation();
      env.tearDown();
      GLTestFixture::TearDown();
   }

   // Returns GL's own viewport numbers, whose y counts from the bottom of the window, unlike the
   // rectangles passed to dgl.
   static RectI viewport()
   {
      GLint v[4];
      glGetIntegerv(GL_VIEWPORT, v);
      return RectI(v[0], v[1], v[2], v[3]);
   }

   // Builds the expected state for comparison with enabledState(). The arguments are, in order,
   // blending, texturing, lighting, then the vertex, colour and texture coordinate arrays.
   static GLEnabledState state(bool blend, bool tex, bool lighting, bool va, bool ca, bool ta)
   {
      GLEnabledState s;
      s.blend = blend;
      s.texture2D = tex;
      s.lighting = lighting;
      s.vertexArray = va;
      s.colorArray = ca;
      s.texCoordArray = ta;
      return s;
   }

   /// Sixteen distinct colours.
   static ColorI cell(U32 x, U32 y) { return ColorI((U8)(40 + x * 60), (U8)(40 + y * 60), (U8)(x * 16 + y), 255); }
};

bool sameRect(const RectI& a, const RectI& b)
{
   return a.point.x == b.point.x && a.point.y == b.point.y && a.extent.x == b.extent.x && a.extent.y == b.extent.y;
}
}

TEST_F(DglTest, ClipRectSetsAFlippedViewportAndReplacesBothMatrices)
{
   EXPECT_TRUE(sameRect(RectI(0, 0, 480, 320), viewport()));

   iPhoneGLMatrixMode(GL_MODELVIEW);
   // Makes the modelview differ from identity, so the identity check below proves that
   // dglSetClipRect replaced it.
   glTranslatef(5, 6, 7);
   const RectI clip(100, 50, 200, 100);
   dglSetClipRect(clip);
   // The y is flipped for GL: 320 - (50 + 100) = 170.
   EXPECT_TRUE(sameRect(RectI(100, 170, 200, 100), viewport()));
   EXPECT_TRUE(sameRect(clip, dglGetClipRect()));
   MatrixF modelview;
   dglGetModelview(&modelview);
   EXPECT_TRUE(modelview.isIdentity());

   // A single pixel at the clip rectangle's corner shows that drawing coordinates stay relative to
   // the window, not to the clip rectangle.
   dglDrawRectFill(RectI(100, 50, 1, 1), kRed);
   EXPECT_EQ(kRed, pixel(100, 50));
   EXPECT_EQ(kBlack, pixel(101, 50));
   EXPECT_EQ(kBlack, pixel(100, 51));
   // Nothing lands outside the clip rectangle.
   dglDrawRectFill(RectI(0, 0, 480, 320), kRed);
   EXPECT_TRUE(rectIs(RectI(100, 50, 200, 100), kRed));
   EXPECT_TRUE(rectIs(RectI(0, 0, 480, 50), kBlack));
   EXPECT_TRUE(rectIs(RectI(0, 150, 480, 170), kBlack));
}

TEST_F(DglTest, FilledRectangleCoversPositionToPositionPlusExtent)
{
   dglDrawRectFill(RectI(10, 10, 5, 5), kRed);
   EXPECT_TRUE(rectIs(RectI(10, 10, 5, 5), kRed));
   // The 9 x 9 area leaves a margin of two pixels on every side, so a count of 25 = 5 x 5 rules
   // out stray pixels around the rectangle.
   EXPECT_EQ(25, countMatching(RectI(8, 8, 9, 9), kRed));
   EXPECT_EQ(kBlack, pixel(15, 12));
   EXPECT_EQ(kBlack, pixel(12, 15));
   EXPECT_EQ(state(true, false, false, true, false, false), enabledState());

   // The two-point form spans the points the same way.
   clear(kBlack);
   dglDrawRectFill(Point2I(30, 30), Point2I(35, 32), kRed);
   // The second point is exclusive: (35 - 30) x (32 - 30) = 10 pixels.
   EXPECT_EQ(10, countMatching(RectI(25, 25, 20, 20), kRed));
}

TEST_F(DglTest, OutlineAndLinesLightTheirPixels)
{
   dglDrawRect(RectI(10, 10, 5, 5), kRed);
   // The middles of the four sides, each within a pixel of the side
   // (vertices sit on pixel corners, which rasterisers resolve their own
   // way).
   EXPECT_TRUE(somethingIn(RectI(12, 9, 1, 3), kBlack));
   EXPECT_TRUE(somethingIn(RectI(12, 13, 1, 3), kBlack));
   EXPECT_TRUE(somethingIn(RectI(9, 12, 3, 1), kBlack));
   EXPECT_TRUE(somethingIn(RectI(13, 12, 3, 1), kBlack));
   // The centre stays black, so the outline is not filled.
   EXPECT_EQ(kBlack, pixel(12, 12));
   EXPECT_TRUE(rectIs(RectI(16, 8, 4, 10), kBlack));
   EXPECT_TRUE(rectIs(RectI(8, 16, 10, 4), kBlack));
   EXPECT_EQ(state(true, false, false, true, false, false), enabledState());

   clear(kBlack);
   dglDrawLine(Point2I(50, 100), Point2I(90, 100), kRed);
   dglDrawLine(200, 20, 200, 60, kRed);
   // Stops two pixels short of each end, leaving the line's end pixels untested.
   for (S32 x = 52; x < 88; x++)
      EXPECT_EQ(kRed, pixel(x, 100)) << x;
   for (S32 y = 22; y < 58; y++)
      EXPECT_EQ(kRed, pixel(200, y)) << y;
   // The neighbouring row, and below it the neighbouring column, stay black, so the lines do not
   // spread to that side.
   EXPECT_EQ(kBlack, pixel(70, 101));
   EXPECT_EQ(kBlack, pixel(201, 40));
   EXPECT_EQ(state(true, false, false, true, false, false), enabledState());
}

TEST_F(DglTest, OutlineCoversExactlyItsBorderPixels)
{
   // At the window's corner, where an outline on pixel corners loses its
   // left column and top row.
   dglDrawRect(RectI(0, 0, 5, 5), kRed);
   // Runs one row and one column past the 5 x 5 rectangle. For example (4, 2) is border and red,
   // while (2, 2) inside and (5, 2) outside are black.
   for (S32 y = 0; y < 6; y++)
      for (S32 x = 0; x < 6; x++)
      {
         const bool border = x < 5 && y < 5 && (x == 0 || x == 4 || y == 0 || y == 4);
         EXPECT_EQ(border ? kRed : kBlack, pixel(x, y)) << x << "," << y;
      }
}

TEST_F(DglTest, FilledRectangleBlends)
{
   clear(ColorI(255, 127, 127, 255));
   dglDrawRectFill(RectI(20, 20, 10, 10), ColorI(10, 200, 90, 77));
   // Source alpha is 77 / 255 = 0.302, so red is 10 x 0.302 + 255 x 0.698 = 181. Alpha is blended
   // the same way: 77 x 0.302 + 255 x 0.698 = 201. The last argument allows a rounding difference
   // of 1.
   EXPECT_TRUE(rectIs(RectI(20, 20, 10, 10), ColorI(181, 149, 116, 201), 1));
   EXPECT_EQ(ColorI(255, 127, 127, 255), pixel(30, 20));
}

TEST_F(DglTest, BitmapsDrawOneToOneInEveryFlip)
{
   TextureHandle tex("cells", makeBitmap(4, 4, GBitmap::RGB, cell), BitmapTexture);
   ASSERT_TRUE(tex.isValid());
   const U32 flips[] = {GFlip_None, GFlip_X, GFlip_Y, GFlip_X | GFlip_Y};
   for (U32 flip : flips)
   {
      clear(kBlack);
      dglDrawBitmap(tex, Point2I(40, 30), flip);
      // Unlike the rectangle and line calls, a bitmap draw leaves blending off and the texture
      // coordinate array on.
      EXPECT_EQ(state(false, false, false, true, false, true), enabledState());
      for (U32 y = 0; y < 4; y++)
         for (U32 x = 0; x < 4; x++)
         {
            // A flip mirrors the source column or row: with GFlip_X, screen column 0 shows source
            // column 3.
            const U32 sx = (flip & GFlip_X) ? 3 - x : x;
            const U32 sy = (flip & GFlip_Y) ? 3 - y : y;
            EXPECT_EQ(cell(sx, sy), pixel(40 + (S32)x, 30 + (S32)y)) << "flip " << flip << " at " << x << "," << y;
         }
      EXPECT_TRUE(rectIs(RectI(44, 30, 4, 4), kBlack));
      EXPECT_TRUE(rectIs(RectI(40, 34, 4, 4), kBlack));
   }
}

TEST_F(DglTest, SourceRectanglesAndStretching)
{
   TextureHandle tex("cells", makeBitmap(4, 4, GBitmap::RGB, cell), BitmapTexture);
   dglDrawBitmapSR(tex, Point2I(10, 10), RectI(1, 2, 2, 1));
   EXPECT_EQ(cell(1, 2), pixel(10, 10));
   EXPECT_EQ(cell(2, 2), pixel(11, 10));
   // The source rectangle is 2 x 1, so exactly two of the 12 x 12 = 144 pixels change. No cell is
   // black, because red and green start at 40.
   EXPECT_EQ(144 - 2, countMatching(RectI(5, 5, 12, 12), kBlack));

   TextureHandle small("small", makeBitmap(2, 2, GBitmap::RGB, cell), BitmapTexture);
   // With nearest filtering each source pixel becomes a solid 2 x 2 block; linear filtering would
   // mix neighbouring cells.
   small.setFilterNearest();
   clear(kBlack);
   dglDrawBitmapStretch(small, RectI(100, 100, 4, 4));
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 4; x++)
         EXPECT_EQ(cell(x / 2, y / 2), pixel(100 + (S32)x, 100 + (S32)y)) << x << "," << y;

   // A degenerate destination draws nothing.
   clear(kBlack);
   dglDrawBitmapStretch(small, RectI(100, 100, 0, 4));
   dglDrawBitmapStretch(small, RectI(100, 100, 4, 0));
   EXPECT_TRUE(rectIs(RectI(95, 95, 15, 15), kBlack));
}

TEST_F(DglTest, ModulationAndFillMode)
{
   TextureHandle white("white", makeBitmap(4, 4, GBitmap::RGB, [](U32, U32) { return ColorI(200, 100, 50); }),
                       BitmapTexture);
   dglSetBitmapModulation(ColorF(128 / 255.0f, 1, 1, 1));
   dglDrawBitmap(white, Point2I(10, 10));
   // Modulation multiplies each channel: 200 x 128 / 255 is about 100, while green and blue are
   // multiplied by 1 and keep their values.
   EXPECT_TRUE(rectIs(RectI(10, 10, 4, 4), ColorI(100, 100, 50, 255), 1));

   // Fill: the alpha shape in the modulation colour.
   TextureHandle shape("shape",
                       makeBitmap(4, 4, GBitmap::RGBA,
                                  [](U32 x, U32) { return ColorI(90, 30, 250, x < 2 ? 255 : 0); }),
                       BitmapTexture);
   clear(kBlack);
   dglSetBitmapModulation(ColorF(0, 1, 0, 1));
   // With fill on, the texture's own colour (90, 30, 250) must not appear; only its alpha decides
   // where the green lands, which is the two left columns.
   dglDrawBitmapStretch(shape, RectI(20, 20, 4, 4), GFlip_None, 0.0f, true);
   EXPECT_TRUE(rectIs(RectI(20, 20, 2, 4), ColorI(0, 255, 0, 255)));
   EXPECT_TRUE(rectIs(RectI(22, 20, 2, 4), kBlack));
   // Starts at ones so that a sum of zero can only come from the query. The texture environment
   // colour must be back at zero after the fill.
   GLfloat env[4] = {1, 1, 1, 1};
   glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
   EXPECT_EQ(0.0f, env[0] + env[1] + env[2] + env[3]);
}

TEST_F(DglTest, BitmapAngleTurnsClockwiseAboutTheCentre)
{
   // Left half red, right half black: a quarter turn clockwise puts red on top.
   TextureHandle half("half", makeBitmap(8, 8, GBitmap::RGB, [](U32 x, U32) { return x < 4 ? kRed : ColorI(0, 0, 255); }),
                      BitmapTexture);
   half.setFilterNearest();
   dglDrawBitmapStretch(half, RectI(100, 100, 40, 40), GFlip_None, 90.0f, false);
   // The centre is (120, 120), so this samples 15 pixels above it and the next check 15 below. The
   // right half of the texture is blue, which also tells it apart from the cleared background.
   EXPECT_EQ(kRed, pixel(120, 105));
   EXPECT_EQ(ColorI(0, 0, 255, 255), pixel(120, 135));
}

TEST_F(DglTest, ColourStateConversions)
{
   dglSetBitmapModulation(ColorF(2.0f, -1.0f, 0.5f, 0.2f));
   ColorI c;
   dglGetBitmapModulation(&c);
   // Channels are clamped, then rounded to bytes: 2.0 gives 255, -1.0 gives 0, 0.5 x 255 = 127.5
   // gives 128, and 0.2 x 255 gives 51.
   EXPECT_EQ(ColorI(255, 0, 128, 51), c);
   ColorF f;
   dglGetBitmapModulation(&f);
   // The float form reflects the rounded byte, so 0.5 comes back as 128 / 255, about 0.502.
   EXPECT_FLOAT_EQ(128 / 255.0f, f.blue);
   dglClearBitmapModulation();
   dglGetBitmapModulation(&c);
   EXPECT_EQ(ColorI(255, 255, 255, 255), c);
}

TEST_F(DglTest, MatricesAndFrustum)
{
   iPhoneGLMatrixMode(GL_MODELVIEW);
   MatrixF m(EulerF(0.3f, 0.2f, 0.1f), Point3F(4, 5, 6));
   const MatrixF before = m;
   dglLoadMatrix(&m);
   MatrixF out;
   dglGetModelview(&out);
   for (U32 i = 0; i < 16; i++)
   {
      // dglLoadMatrix takes a pointer to the caller's matrix and must leave it unchanged; the next
      // line checks that the same element order comes back from GL.
      EXPECT_FLOAT_EQ(((const F32*)before)[i], ((const F32*)m)[i]);
      EXPECT_NEAR(((const F32*)m)[i], ((const F32*)out)[i], 1e-6f);
   }
   dglMultMatrix(&m);
   dglGetModelview(&out);
   MatrixF squared;
   // The modelview already holds m, so multiplying by m again must give m x m.
   squared.mul(m, m);
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(((const F32*)squared)[i], ((const F32*)out)[i], 1e-5f);

   // Sets the 480-pixel width that the scale checks below are computed from.
   dglSetViewport(RectI(0, 0, 480, 320));
   EXPECT_FLOAT_EQ(480.0f, dglGetPixelScale());
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   dglSetFrustum(-2, 2, -1, 1, 0.5, 10, false);
   // In perspective the scale is viewport width x near / (right - left) = 480 x 0.5 / 4 = 60. The
   // orthographic case below leaves out the near distance and gives 480 / 4 = 120.
   EXPECT_FLOAT_EQ(480.0f * 0.5f / 4.0f, dglGetWorldToScreenScale());
   // Resets the projection so the previous frustum cannot affect the next result.
   glLoadIdentity();
   dglSetFrustum(-2, 2, -1, 1, 0.5, 10, true);
   EXPECT_FLOAT_EQ(480.0f / 4.0f, dglGetWorldToScreenScale());

   // Engine (x, y, z) reaches GL as (x, z, -y): with the ortho box
   // (-1, 1)^3, whose z axis is negated, that is (x, z, y).
   glLoadIdentity();
   dglSetFrustum(-1, 1, -1, 1, -1, 1, true);
   GLfloat p[16];
   glGetFloatv(GL_PROJECTION_MATRIX, p);
   const F32 in[4] = {0.1f, 0.2f, 0.3f, 1.0f};
   F32 result[4];
   for (U32 r = 0; r < 4; r++)
      result[r] = p[r] * in[0] + p[4 + r] * in[1] + p[8 + r] * in[2] + p[12 + r] * in[3];
   EXPECT_NEAR(0.1f, result[0], 1e-6f);
   EXPECT_NEAR(0.3f, result[1], 1e-6f);
   EXPECT_NEAR(0.2f, result[2], 1e-6f);
   iPhoneGLMatrixMode(GL_MODELVIEW);
}

TEST_F(DglTest, SquareUsesTheBoundTexture)
{
   TextureHandle tex("red", makeBitmap(4, 4, GBitmap::RGB, [](U32, U32) { return kRed; }), BitmapTexture);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, tex.getGLName());
   // The square draws with whatever texture is bound, so the test enables and binds it itself.
   // Replace mode keeps the current colour out of the result.
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
   dglDraw2DSquare(Point2F(100, 100), 20, 0.0f);
   glDisable(GL_TEXTURE_2D);
   // A side of 20 about (100, 100) spans 90 to 110. The check covers 91 to 108 and leaves the edge
   // pixels out.
   EXPECT_TRUE(rectIs(RectI(91, 91, 18, 18), kRed));
   EXPECT_EQ(kBlack, pixel(111, 100));
}
