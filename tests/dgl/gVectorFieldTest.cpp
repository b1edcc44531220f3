// The vector field: its grid and strips, and drawing a texture through it.

#include <gtest/gtest.h>

#include <cmath>

#include "dgl/gTexManager.h"
#include "dgl/gVectorField.h"
#include "dgl/textureTestSupport.h"
#include "platformLinux/glTestFixture.h"

using namespace GLTests;
using namespace TextureTests;

namespace
{
// Copies count points into std::pair values, which gtest can compare and print as one list; p must
// hold at least that many points.
std::vector<std::pair<F32, F32>> points(const Point2F* p, U32 count)
{
   std::vector<std::pair<F32, F32>> out;
   for (U32 i = 0; i < count; i++)
      out.emplace_back(p[i].x, p[i].y);
   return out;
}

typedef std::vector<std::pair<F32, F32>> Points;

// A warp callback that ignores the grid position and moves the point already in out, so a warped x
// is the unwarped one plus 0.25 and y stays put.
void shiftRight(const S32, const S32, const Point2I&, const F32, const F32, Point2F* out)
{
   out->x += 0.25f;
}
}

TEST(VectorField, GridPointsIndicesAndMirrors)
{
   VectorField plain(Point2I(2, 2), 1.0f, 1.0f);
   // Points run row by row with x changing fastest, and without a flip or a warp the vectors equal
   // the grid points.
   EXPECT_EQ((Points{{0, 0}, {1, 0}, {0, 1}, {1, 1}}), points(plain.getGridPoints(), 4));
   EXPECT_EQ((Points{{0, 0}, {1, 0}, {0, 1}, {1, 1}}), points(plain.getVectors(), 4));
   const U16* indices = plain.getStripIndices();
   // A strip alternates between a point and the one a row further on, so two columns give the
   // pairs 0, 2 and 1, 3.
   EXPECT_EQ((std::vector<U16>{0, 2, 1, 3}), std::vector<U16>(indices, indices + 4));

   VectorField mirrorX(Point2I(2, 2), 1.0f, 1.0f, VectorField::Flip_X);
   // Flip_X turns each x into 1 - x and leaves the order of the points alone; the unwarped vectors
   // stay unmirrored.
   EXPECT_EQ((Points{{1, 0}, {0, 0}, {1, 1}, {0, 1}}), points(mirrorX.getVectors(), 4));
   EXPECT_EQ((Points{{0, 0}, {1, 0}, {0, 1}, {1, 1}}), points(mirrorX.getUnwarpedVectors(), 4));
   VectorField mirrorY(Point2I(2, 2), 1.0f, 1.0f, VectorField::Flip_Y);
   EXPECT_EQ((Points{{0, 1}, {1, 1}, {0, 0}, {1, 0}}), points(mirrorY.getVectors(), 4));

   VectorField wide(Point2I(10, 8), 2.0f, 4.0f);
   const U16* strip = wide.getStripIndices();
   EXPECT_EQ((std::vector<U16>{0, 10, 1, 11, 2, 12}), std::vector<U16>(strip, strip + 6));
   // Ten columns make 20 indices to a band, so entries 18 and 19 are the last pair of the first
   // band: point 9 and point 9 + 10 = 19.
   EXPECT_EQ(9, strip[18]);
   EXPECT_EQ(19, strip[19]);
   EXPECT_FLOAT_EQ(2.0f, wide.getGridPoints()[79].x);
   EXPECT_FLOAT_EQ(4.0f, wide.getGridPoints()[79].y);

   VectorField warped(Point2I(3, 3), 1.0f, 1.0f, VectorField::Flip_None, shiftRight);
   // The warp reaches the vectors only; the grid points keep their places.
   EXPECT_FLOAT_EQ(0.25f, warped.getVectors()[0].x);
   EXPECT_FLOAT_EQ(0.0f, warped.getGridPoints()[0].x);

   // Too few columns or rows would divide by zero: raised to two.
   VectorField thin(Point2I(1, 0), 1.0f, 1.0f);
   EXPECT_EQ(Point2I(2, 2), thin.getResolution());
   for (U32 i = 0; i < 4; i++)
      EXPECT_TRUE(std::isfinite(thin.getVectors()[i].x) && std::isfinite(thin.getVectors()[i].y));
}

namespace
{
class VectorFieldDrawTest : public GLTestFixture
{
protected:
   TextureEnvironment env;
   void SetUp() override
   {
      GLTestFixture::SetUp();
      env.setUp();
   }
   void TearDown() override
   {
      // Teardown runs in the reverse order of SetUp, so the texture environment lives wholly
      // inside the life of the GL fixture.
      env.tearDown();
      GLTestFixture::TearDown();
   }

   // Fills the first 16 floats with the projection matrix and the last 16 with the modelview
   // matrix.
   static void matrices(GLfloat out[32])
   {
      glGetFloatv(GL_PROJECTION_MATRIX, out);
      glGetFloatv(GL_MODELVIEW_MATRIX, out + 16);
   }
};

const ColorI Red(255, 0, 0, 255), Green(0, 255, 0, 255), Blue(0, 0, 255, 255), White(255, 255, 255, 255);
}

TEST_F(VectorFieldDrawTest, TextureComesOutMirrored)
{
   // Texel rows go up the screen: (0, 0) red and (1, 0) green at the bottom.
   TextureHandle texture(nullptr, makeBitmap(2, 2, GBitmap::RGB, [](U32 x, U32 y) {
                            return y == 0 ? (x == 0 ? Red : Green) : (x == 0 ? Blue : White);
                         }),
                         BitmapTexture);
   // With nearest filtering each quarter of the view shows a single texel, so the sampled pixels
   // can be compared exactly.
   texture.setFilterNearest();
   const struct
   {
      VectorField::TextureCoordFlip flip;
      ColorI bottomLeft, bottomRight, topLeft;
   } cases[] = {{VectorField::Flip_None, Red, Green, Blue},
                {VectorField::Flip_X, Green, Red, White},
                {VectorField::Flip_Y, Blue, White, Red}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.flip);
      VectorField field(Point2I(2, 2), 1.0f, 1.0f, c.flip);
      clear(ColorI(0, 0, 0, 255));
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture.getGLName());
      // GL_REPLACE lets the texel alone decide the colour, whatever vertex colour is current.
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      field.renderField(true);
      glDisable(GL_TEXTURE_2D);
      // Pixel rows are counted from the top of the 320-pixel-high view, so y 300 samples the
      // bottom texel row and y 20 the top one.
      EXPECT_EQ(c.bottomLeft, pixel(60, 300));
      EXPECT_EQ(c.bottomRight, pixel(420, 300));
      EXPECT_EQ(c.topLeft, pixel(60, 20));
   }
}

TEST_F(VectorFieldDrawTest, EveryBandIsDrawnAndStateIsRestored)
{
   // Both matrices are given values other than the identity, so a renderField that merely reset
   // them would be caught below.
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrthof(0, 10, 0, 10, -1, 1);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glTranslatef(1, 2, 0);
   GLfloat before[32], after[32];
   matrices(before);
   // The depth is compared as well because a push left without its pop could still leave equal
   // matrices on top.
   const U32 depth = GLCompat::getStackDepth(GL_PROJECTION);

   VectorField field(Point2I(10, 8), 1.0f, 1.0f);
   clear(ColorI(0, 0, 0, 255));
   glDisable(GL_TEXTURE_2D);
   field.renderField(false);
   // Seven bands of nine quads cover the whole viewport in white.
   EXPECT_TRUE(rectIs(RectI(0, 0, 480, 320), White));

   matrices(after);
   for (int i = 0; i < 32; i++)
      EXPECT_EQ(before[i], after[i]) << i;
   EXPECT_EQ(depth, GLCompat::getStackDepth(GL_PROJECTION));
   EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
   EXPECT_FALSE(glIsEnabled(GL_BLEND));

   // The textured path switches on one more client array, which must be off again afterwards too.
   field.renderField(true);
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
}

TEST_F(VectorFieldDrawTest, DebugViewDrawsLinesAndPoints)
{
   // Three rows put the middle one at half height, so both rectangles below straddle y 160 of 320.
   VectorField field(Point2I(3, 3), 1.0f, 1.0f, VectorField::Flip_None, shiftRight);
   clear(ColorI(0, 0, 0, 255));
   field.visualizeField(1.0f);
   // A green line from the grid's left edge towards its warped point, and a
   // red point in the middle of the view.
   EXPECT_GT(countMatching(RectI(0, 150, 130, 20), Green, 10), 0);
   EXPECT_GT(countMatching(RectI(230, 150, 20, 20), Red, 40), 0);
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
}
