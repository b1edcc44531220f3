// The desktop GL calls over OpenGL ES on a real headless context.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/platformGL.h"
#include "platformLinux/glTestFixture.h"

using namespace GLTests;

namespace
{
class GLCompatTest : public GLTestFixture
{
protected:
   // Leaves the modelview matrix current and at identity, with texturing and blending off, so a
   // drawn pixel takes exactly the current colour.
   void SetUp() override
   {
      GLTestFixture::SetUp();
      // Pixel coordinates, y down, as the canvas draws.
      iPhoneGLMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      // Bottom is the height and top is 0, which turns y downwards: a vertex at y = 10.5 lands in
      // the middle of canvas row 10.
      glOrthof(0, (GLfloat)width(), (GLfloat)height(), 0, -1, 1);
      iPhoneGLMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
   }

   // The query has to name a matrix, since out takes 16 floats.
   static void matrix(GLenum query, GLfloat out[16]) { glGetFloatv(query, out); }
   // Compares element by element with an absolute tolerance of 1e-6, so rounding in the driver
   // does not count as a change.
   static bool sameMatrix(const GLfloat* a, const GLfloat* b)
   {
      for (int i = 0; i < 16; i++)
         if (std::fabs(a[i] - b[i]) > 1e-6f)
            return false;
      return true;
   }
};
}

TEST_F(GLCompatTest, FortyLineVerticesGrowTheArrayAndDrawTwentyLines)
{
   clear(ColorI(0, 0, 0, 255));
   glColor4f(1, 1, 1, 1);
   // Switched on beforehand to show that a primitive which is really drawn leaves the array
   // disabled after glEnd.
   glEnableClientState(GL_VERTEX_ARRAY);
   // Each test runs in its own process under CTest, so the array is new
   // here; when the whole binary runs, an earlier test may have grown it.
   const U32 before = GLCompat::getVertexArrayBytes();
   glBegin(GL_LINES);
   U32 bytesAt32 = 0, bytesAt33 = 0;
   // v / 2 is an integer division, so vertices 0 and 1 share y = 10.5, 2 and 3 share 20.5, and the
   // last pair is at 200.5. The half puts each line on the centre of a pixel row.
   for (int v = 0; v < 40; v++)
   {
      // Horizontal lines 20 pixels long, one every 10 pixels.
      const GLfloat y = 10.5f + 10.0f * (v / 2);
      glVertex2f(v % 2 ? 120.0f : 100.0f, y);
      if (v == 31)
         bytesAt32 = GLCompat::getVertexArrayBytes();
      if (v == 32)
         bytesAt33 = GLCompat::getVertexArrayBytes();
   }
   // A vertex takes 16 bytes, four floats. The 32nd (v == 31) just fills 512 bytes; the 33rd would
   // need 528, so the array doubles to 1024, which also holds all 40 (640 bytes).
   if (before == 0)
   {
      EXPECT_EQ(512u, bytesAt32);
      EXPECT_EQ(1024u, bytesAt33);
   }
   EXPECT_EQ(std::max(before, 1024u), GLCompat::getVertexArrayBytes());
   glEnd();
   EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
   for (int line = 0; line < 20; line++)
      EXPECT_EQ(ColorI(255, 255, 255, 255), pixel(110, 10 + 10 * line)) << "line " << line;
   // Row 15 lies between the lines at rows 10 and 20 and has to stay black.
   EXPECT_EQ(ColorI(0, 0, 0, 255), pixel(110, 15));
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
}

TEST_F(GLCompatTest, TheArrayGrowsOnlyPastThirtyTwoVertices)
{
   // A fresh array holds 32 vertices; whatever an earlier test left, the
   // size only ever doubles.
   glBegin(GL_POINTS);
   // 33 is the smallest count that no longer fits a fresh array.
   for (int i = 0; i < 33; i++)
      glVertex4f(1, 1, 0, 1);
   glEnd();
   const U32 bytes = GLCompat::getVertexArrayBytes();
   EXPECT_GE(bytes, 1024u);
   // A power of two has one bit set, so the mask gives 0, as with 1024 & 1023. A size of 1536
   // would leave 1024.
   EXPECT_EQ(0u, bytes & (bytes - 1));
}

TEST_F(GLCompatTest, EmptyPrimitivesLeaveTheVertexArrayAlone)
{
   // Both starting states are tried, since an empty primitive must neither enable nor disable the
   // array.
   for (bool enabled : {false, true})
   {
      if (enabled)
         glEnableClientState(GL_VERTEX_ARRAY);
      else
         glDisableClientState(GL_VERTEX_ARRAY);
      glBegin(GL_TRIANGLES);
      glEnd();
      EXPECT_EQ(enabled, (bool)glIsEnabled(GL_VERTEX_ARRAY));
      // glEnd with no glBegin draws nothing.
      glEnd();
      EXPECT_EQ(enabled, (bool)glIsEnabled(GL_VERTEX_ARRAY));
   }
   glDisableClientState(GL_VERTEX_ARRAY);
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
}

TEST_F(GLCompatTest, VerticesAfterAClosedPrimitiveAreNotDrawn)
{
   clear(ColorI(0, 0, 0, 255));
   glColor4f(1, 0, 0, 1);
   glBegin(GL_TRIANGLES);
   glEnd();
   // Had these been kept, the glEnd below would fill the upper left half of the view in red.
   glVertex2f(0, 0);
   glVertex2f(480, 0);
   glVertex2f(0, 320);
   glEnd();
   EXPECT_TRUE(rectIs(RectI(0, 0, 480, 320), ColorI(0, 0, 0, 255)));
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
}

TEST_F(GLCompatTest, QuadsDrawNothingAndWarnOnce)
{
   clear(ColorI(0, 0, 0, 255));
   glColor4f(1, 1, 1, 1);
   // Two passes give the warning a chance to be printed twice.
   for (int pass = 0; pass < 2; pass++)
   {
      glBegin(GL_QUADS);
      glVertex2f(10, 10);
      glVertex2f(100, 10);
      glVertex2f(100, 100);
      glVertex2f(10, 100);
      glEnd();
   }
   // The box is larger than the quad, which spans 10 to 100, so a partial drawing such as one
   // triangle would show too.
   EXPECT_TRUE(rectIs(RectI(0, 0, 200, 200), ColorI(0, 0, 0, 255)));
   EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
   // Once per run: an earlier test may already have had the warning.
   EXPECT_LE(consoleLines().size(), 1u) << consoleText();
   for (const std::string& line : consoleLines())
      EXPECT_EQ(0u, line.find("warning: glEnd: quads")) << line;
}

TEST_F(GLCompatTest, SeventeenPushesAndPopsInEachMode)
{
   const struct
   {
      GLenum mode, query;
   } modes[] = {{GL_MODELVIEW, GL_MODELVIEW_MATRIX},
                {GL_PROJECTION, GL_PROJECTION_MATRIX},
                {GL_TEXTURE, GL_TEXTURE_MATRIX}};
   for (const auto& m : modes)
   {
      SCOPED_TRACE(m.mode);
      iPhoneGLMatrixMode(m.mode);
      glLoadIdentity();
      GLfloat saved[17][16];
      // The translations add up to x = 1, 3, 6 and so on, so each saved matrix is different and a
      // pop that restores the wrong one is noticed.
      for (int i = 0; i < 17; i++)
      {
         glTranslatef((GLfloat)(i + 1), 0, 0);
         matrix(m.query, saved[i]);
         iPhoneGLPushMatrix();
      }
      // The stack holds 16, so the 17th push is dropped. The first pop has to bring back
      // saved[15], which shows that the dropped push overwrote nothing.
      EXPECT_EQ(16u, GLCompat::getStackDepth(m.mode));
      // Identity differs from each saved matrix, so the first pop has to change something to pass.
      glLoadIdentity();
      GLfloat current[16];
      for (int i = 15; i >= 0; i--)
      {
         iPhoneGLPopMatrix();
         matrix(m.query, current);
         EXPECT_TRUE(sameMatrix(saved[i], current)) << "pop restoring push " << i;
      }
      // The 17th pop finds nothing and leaves the matrix.
      iPhoneGLPopMatrix();
      GLfloat after[16];
      matrix(m.query, after);
      EXPECT_TRUE(sameMatrix(current, after));
      EXPECT_EQ(0u, GLCompat::getStackDepth(m.mode));
      glLoadIdentity();
   }
   iPhoneGLMatrixMode(GL_MODELVIEW);
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
}

TEST_F(GLCompatTest, ProjectionPushLeavesTheModelViewStackAlone)
{
   iPhoneGLMatrixMode(GL_MODELVIEW);
   // Moves the modelview matrix off identity; otherwise a stray reset of it would go unnoticed.
   glTranslatef(3, 4, 0);
   GLfloat modelView[16], projection[16], changed[16], now[16];
   matrix(GL_MODELVIEW_MATRIX, modelView);
   iPhoneGLMatrixMode(GL_PROJECTION);
   matrix(GL_PROJECTION_MATRIX, projection);
   iPhoneGLPushMatrix();
   glLoadIdentity();
   glOrthof(0, 10, 0, 10, -1, 1);
   matrix(GL_PROJECTION_MATRIX, changed);
   // Without a real change here, the comparison after the pop would prove nothing.
   EXPECT_FALSE(sameMatrix(projection, changed));
   EXPECT_EQ(0u, GLCompat::getStackDepth(GL_MODELVIEW));
   iPhoneGLPopMatrix();
   matrix(GL_PROJECTION_MATRIX, now);
   EXPECT_TRUE(sameMatrix(projection, now));
   matrix(GL_MODELVIEW_MATRIX, now);
   EXPECT_TRUE(sameMatrix(modelView, now));
   iPhoneGLMatrixMode(GL_MODELVIEW);
}

TEST_F(GLCompatTest, OrthoColourAndErrors)
{
   GLfloat a[16], b[16];
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   // gluOrtho2D has to give the same matrix as glOrthof with near -1 and far 1.
   gluOrtho2D(0, 480, 0, 320);
   matrix(GL_PROJECTION_MATRIX, a);
   glLoadIdentity();
   glOrthof(0, 480, 0, 320, -1, 1);
   matrix(GL_PROJECTION_MATRIX, b);
   EXPECT_TRUE(sameMatrix(a, b));
   iPhoneGLMatrixMode(GL_MODELVIEW);

   glColor3i(255, 0, 0);
   GLfloat color[4];
   glGetFloatv(GL_CURRENT_COLOR, color);
   // Integer colours are scaled by the 16-bit maximum, not by 255: red 255 becomes 255 / 32767,
   // about 0.0078. Alpha is set to 1.
   EXPECT_NEAR(255.0f / 32767.0f, color[0], 1e-6f);
   EXPECT_EQ(0.0f, color[1]);
   EXPECT_EQ(1.0f, color[3]);
   const GLfloat rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
   glColor4fv(rgba);
   glGetFloatv(GL_CURRENT_COLOR, color);
   EXPECT_FLOAT_EQ(0.5f, color[1]);
   // Checked before the deliberate error, so that the single line expected below can only come
   // from it.
   EXPECT_TRUE(consoleLines().empty()) << consoleText();

   // An invalid unit: exactly one report, under the call's own name.
   glActiveTextureARB(0);
   ASSERT_EQ(1u, consoleLines().size()) << consoleText();
   EXPECT_EQ("OpenGL error 0x0500 in glActiveTextureARB\n", consoleLines()[0]);
   glActiveTextureARB(GL_TEXTURE0);
   glClientActiveTextureARB(GL_TEXTURE0);
   glReadBuffer(0);
   // Still one line: the valid units and glReadBuffer add nothing, and the error already reported
   // is not reported again under another call's name.
   EXPECT_EQ(1u, consoleLines().size()) << consoleText();
}

TEST_F(GLCompatTest, CallsWithoutCounterpartDoNothing)
{
   // A pending error stays pending: the empty calls do not even look.
   glActiveTexture(0);
   glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
   glLockArraysEXT(0, 4);
   glUnlockArraysEXT();
   glTexGeni(0, 0, 0);
   const GLfloat plane[4] = {1, 0, 0, 0};
   glTexGenfv(0, 0, plane);
   EXPECT_TRUE(consoleLines().empty()) << consoleText();
   // Had one of the calls above fetched the error, this would return GL_NO_ERROR. Reading it also
   // clears the flag for whatever runs next.
   EXPECT_EQ((GLenum)GL_INVALID_ENUM, glGetError());
}
