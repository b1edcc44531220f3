// The GL view on the headless back end: real frames, the flip, resizing,
// rotation and the capability probe.

#include "platformLinux/glTestFixture.h"

#include "platform/platformApp.h"
#include "platform/platformGL.h"

namespace
{
using GLTests::GLTestFixture;

// Checks what ends up on screen by drawing with plain GL calls and reading pixels back through the
// fixture's helpers, which count rows from the top. Each test gets its view from GLTestFixture,
// 480 by 320 unless a class overrides viewSize(). Some tests then resize or rotate that view and
// check the framebuffer or the stored values again. The capability test instead sets preferences,
// runs the probe, and compares the global state, the console variables and the printed lines.
TEST_F(GLTestFixture, HeadlessViewHasACompleteColourOnlyFramebuffer)
{
   EXPECT_EQ(view().backingWidth, 480);
   EXPECT_EQ(view().backingHeight, 320);
   EXPECT_TRUE(view().isLayedOut);
   EXPECT_NE(view().viewFramebuffer, 0u);
   EXPECT_NE(view().viewRenderbuffer, 0u);
   EXPECT_EQ(view().depthRenderbuffer, 0u);
   EXPECT_EQ(view().framebufferCalls().checkFramebufferStatus(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
   // Starting at -1 means a query that writes nothing fails the checks below instead of passing as
   // 0.
   GLint depthBits = -1, stencilBits = -1;
   glGetIntegerv(GL_DEPTH_BITS, &depthBits);
   glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
   EXPECT_EQ(depthBits, 0);
   EXPECT_EQ(stencilBits, 0);
}

TEST_F(GLTestFixture, ClearReadsBackExactly)
{
   glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   // 0.2, 0.4 and 0.6 times 255 are exactly 51, 102 and 153, so no rounding tolerance is needed.
   const ColorI expected(51, 102, 153, 255);
   for (Point2I p : {Point2I(0, 0), Point2I(479, 0), Point2I(0, 319), Point2I(479, 319), Point2I(240, 160)})
      EXPECT_EQ(GLTests::colorText(pixel(p.x, p.y)), GLTests::colorText(expected)) << p.x << ", " << p.y;
   EXPECT_TRUE(rectIs(RectI(0, 0, 480, 320), expected));
}

TEST_F(GLTestFixture, ScissoredClearLandsOnCanvasCoordinates)
{
   const ColorI black(0, 0, 0, 255), white(255, 255, 255, 255);
   clear(black);
   // Canvas rectangle (10, 10, 5, 5): GL's origin is the bottom-left.
   glEnable(GL_SCISSOR_TEST);
   // With a height of 320 this is 320 - 10 - 5 = 305, so GL rows 305 to 309 are cleared, which are
   // canvas rows 14 up to 10.
   glScissor(10, height() - 10 - 5, 5, 5);
   clear(white);
   glDisable(GL_SCISSOR_TEST);

   EXPECT_TRUE(rectIs(RectI(10, 10, 5, 5), white));
   // 5 by 5 is 25; counting over the whole canvas shows that no white landed elsewhere.
   EXPECT_EQ(countMatching(RectI(0, 0, 480, 320), white), 25);
   // The white square spans 10 to 14, so 9 and 15 are the first columns and rows outside it.
   for (S32 edge : {9, 15})
   {
      EXPECT_EQ(GLTests::colorText(pixel(edge, 12)), GLTests::colorText(black)) << "x " << edge;
      EXPECT_EQ(GLTests::colorText(pixel(12, edge)), GLTests::colorText(black)) << "y " << edge;
   }
   // The helper looks for a pixel that differs from the given background. This rectangle ends at
   // 10, so it touches the square in the single pixel (10, 10).
   EXPECT_TRUE(somethingIn(RectI(8, 8, 3, 3), black));
   // Starting at 15, one past the square's last pixel, it finds only background.
   EXPECT_FALSE(somethingIn(RectI(15, 15, 20, 20), black));
}

TEST_F(GLTestFixture, WindowSizeRemakesTheFramebuffer)
{
   Platform::setWindowSize(320, 480);
   EXPECT_EQ(width(), 320);
   EXPECT_EQ(height(), 480);
   EXPECT_EQ(view().framebufferCalls().checkFramebufferStatus(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
   glViewport(0, 0, 320, 480);
   const ColorI green(0, 255, 0, 255);
   clear(green);
   EXPECT_TRUE(rectIs(RectI(0, 0, 320, 480), green));
   // Row 479 did not exist while the view was 320 high, so this pixel proves the storage was
   // remade and not just the reported size.
   EXPECT_EQ(GLTests::colorText(pixel(319, 479)), GLTests::colorText(green));
   Platform::setWindowSize(480, 320);
   EXPECT_EQ(width(), 480);
}

TEST_F(GLTestFixture, AnIncompleteFramebufferIsReported)
{
   // GL does not count an attachment of zero width or height as complete, which forces the error
   // path.
   view().setFrameSize(0, 0);
   bool reported = false;
   for (const std::string& line : consoleLines())
      reported = reported || line.rfind("error: failed to make complete framebuffer object ", 0) == 0;
   EXPECT_TRUE(reported) << consoleText();
   // Nothing is read back from it, and a usable size brings it back.
   present();
   view().setFrameSize(480, 320);
   EXPECT_EQ(view().framebufferCalls().checkFramebufferStatus(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
}

TEST_F(GLTestFixture, RotationIsKeptAsAValue)
{
   EXPECT_FLOAT_EQ(view().currentAngle, M_PI_F / 2.0f);
   view().rotateToAngle(M_PI_F);
   EXPECT_FLOAT_EQ(view().currentAngle, M_PI_F);
   // The angle is absolute: asking for the same one twice must not add up to a full turn.
   view().rotateToAngle(M_PI_F);
   EXPECT_FLOAT_EQ(view().currentAngle, M_PI_F);
   view().centerOnPoint(Point2F(240, 400));
   EXPECT_FLOAT_EQ(view().center.y, 400.0f);
}

TEST_F(GLTestFixture, EnabledStateSnapshotFollowsGL)
{
   GLTests::GLEnabledState before = enabledState();
   EXPECT_FALSE(before.blend);
   glEnable(GL_BLEND);
   glEnableClientState(GL_VERTEX_ARRAY);
   GLTests::GLEnabledState after = enabledState();
   EXPECT_TRUE(after.blend);
   EXPECT_TRUE(after.vertexArray);
   EXPECT_NE(before, after);
   glDisable(GL_BLEND);
   glDisableClientState(GL_VERTEX_ARRAY);
   // Equality with the first snapshot requires both switches to be undone, or the states would
   // still differ.
   EXPECT_EQ(before, enabledState());
}

TEST_F(GLTestFixture, CapabilityProbeOnLlvmpipe)
{
   // This preference and the next start as the opposite of what the probe must leave, so the
   // checks below can only pass if it writes them.
   Con::setBoolVariable("$pref::OpenGL::forcePalettedTexture", true);
   Con::setBoolVariable("$pref::OpenGL::force16BitTexture", false);
   Con::setVariable("$pref::OpenGL::numFSAASamples", "");
   // 7 is neither of the results expected below (1, then 2), so a probe that left the variable
   // alone would be noticed.
   gFSAASamples = 7;
   getGLCapabilities();

   EXPECT_FALSE(gGLState.suppARBMultitexture);
   EXPECT_EQ(gGLState.maxTextureUnits, 1u);
   EXPECT_TRUE(gGLState.suppSwapInterval);
   EXPECT_EQ(gGLState.maxFSAASamples, 4u);
   EXPECT_TRUE(gGLState.suppEdgeClamp);
   EXPECT_TRUE(gGLState.suppTexAnisotropic);
   // Only a lower bound, as the exact maximum depends on the driver.
   EXPECT_GT(gGLState.maxAnisotropy, 1.0f);
   EXPECT_TRUE(gGLState.suppEXTblendminmax);
   EXPECT_FALSE(gGLState.suppPalettedTexture);
   EXPECT_FALSE(gGLState.suppPVRTC);
   EXPECT_STREQ(Con::getVariable("$AnisotropySupported"), "1");
   EXPECT_STREQ(Con::getVariable("$PalettedTextureSupported"), "0");
   EXPECT_STREQ(Con::getVariable("$SwapIntervalSupported"), "1");
   EXPECT_FALSE(dAtob(Con::getVariable("$pref::OpenGL::forcePalettedTexture")));
   EXPECT_TRUE(dAtob(Con::getVariable("$pref::OpenGL::force16BitTexture")));
   EXPECT_EQ(gFSAASamples, 1);

   // The fixed lines; the vendor, renderer and version values are Mesa's.
   std::vector<std::string> lines;
   // rfind(prefix, 0) gives 0 when the line starts with the prefix and non-zero otherwise, so a
   // line is kept only if it starts with none of the four.
   for (const std::string& line : consoleLines())
      if (line.rfind("  Vendor: ", 0) && line.rfind("  Renderer: ", 0) && line.rfind("  Version: ", 0) &&
          line.rfind("  EXT_texture_filter_anisotropic (Max anisotropy: ", 0))
         lines.push_back(line);
   const std::vector<std::string> expected = {
      "OpenGL driver information:",
      "OpenGL Init: Enabled Extensions",
      "  EXT_blend_minmax",
      "  Vertical Sync",
      "  ATI_FSAA",
      "warning: OpenGL Init: Disabled Extensions",
      "warning:   ARB_multitexture",
      "warning:   EXT_blend_color",
      "warning:   EXT_paletted_texture",
      "warning:   EXT_compiled_vertex_array",
      "warning:   NV_vertex_array_range",
      "warning:   EXT_texture_env_combine",
      "warning:   EXT_packed_pixels",
      "warning:   EXT_fog_coord",
      "warning:   ARB_texture_compression",
      "warning:   EXT_texture_compression_s3tc",
      "warning:   3DFX_texture_compression_FXT1",
      "warning:   (ARB|EXT)_texture_env_add",
      "",
   };
   // Comparing whole vectors fails on an extra, missing or reordered line, so a change to the
   // probe's output must be mirrored in the list.
   EXPECT_EQ(lines, expected);
   // The renderer line was filtered out above, so it is checked here against the string the driver
   // itself returns.
   EXPECT_TRUE(printed("  Renderer: " + std::string((const char*)glGetString(GL_RENDERER))));

   // A second probe picks up the changed preference; 2 is within the maximum of 4 found above.
   Con::setVariable("$pref::OpenGL::numFSAASamples", "2");
   getGLCapabilities();
   EXPECT_EQ(gFSAASamples, 2);
}
}

namespace
{
// Overriding viewSize() is all a test class needs to run on a view of another size.
class LargeViewTest : public GLTests::GLTestFixture
{
protected:
   Point2I viewSize() const override { return Point2I(640, 480); }
};

TEST_F(LargeViewTest, TheFixtureGivesTheSizeAsked)
{
   EXPECT_EQ(width(), 640);
   EXPECT_EQ(height(), 480);
   EXPECT_EQ(DisplayDevice::smCurrentRes, Resolution(640, 480, 16));
   const ColorI teal(0, 128, 128, 255);
   clear(teal);
   // The pixels are read after the flip, so the frame has to survive present().
   present();
   EXPECT_TRUE(rectIs(RectI(0, 0, 640, 480), teal, 1));
}
}
