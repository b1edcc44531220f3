#ifndef _KORVANE_GLTESTFIXTURE_H_
#define _KORVANE_GLTESTFIXTURE_H_

// The fixture of every drawing test: a real headless GL view (Mesa's
// llvmpipe through EGL, RGBA8 framebuffer object) made the way the engine
// makes it (the "OpenGL" display device activated by Platform::initWindow,
// then the screen mode of the size the test asks for), with pixel reads in canvas coordinates (top-left origin), colour and
// box checks that save the frame as a PNG in the test's temporary directory
// when they fail, a snapshot of the GL switches the 2D drawing code touches,
// and the console lines printed meanwhile.
//
// Use: derive (or use GLTestFixture directly), optionally override
// viewSize(), then draw between clear() and present(). A machine where no
// context can be made fails the test; it never skips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>
#include "console/console.h"
#include "core/color.h"
#include "math/mRect.h"
#include "platform/platformApp.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxFrameWriter.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/linuxOpenGLDevice.h"
#include "platformLinux/platformState.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/testTempDir.h"

namespace GLTests
{
/// The GL switches the 2D drawing calls turn on and off.
struct GLEnabledState
{
   bool blend;
   bool texture2D;
   bool lighting;
   bool vertexArray;
   bool colorArray;
   bool texCoordArray;

   bool operator==(const GLEnabledState& o) const
   {
      return blend == o.blend && texture2D == o.texture2D && lighting == o.lighting &&
             vertexArray == o.vertexArray && colorArray == o.colorArray && texCoordArray == o.texCoordArray;
   }
   bool operator!=(const GLEnabledState& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& out, const GLEnabledState& s)
{
   return out << "{blend " << s.blend << ", texture2D " << s.texture2D << ", lighting " << s.lighting
              << ", vertexArray " << s.vertexArray << ", colorArray " << s.colorArray << ", texCoordArray "
              << s.texCoordArray << "}";
}

inline std::string colorText(const ColorI& c)
{
   std::ostringstream out;
   out << "(" << (int)c.red << ", " << (int)c.green << ", " << (int)c.blue << ", " << (int)c.alpha << ")";
   return out.str();
}

class GLTestFixture : public ::testing::Test
{
protected:
   /// The view's size; override for another one.
   virtual Point2I viewSize() const { return Point2I(480, 320); }

   void SetUp() override
   {
      // The software rasteriser, whatever the machine has: exact colours.
      ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      mDisplayWas = plat::Display::isAvailable();
      plat::Display::setAvailable(false);
      Con::setBoolVariable("$pref::Video::allowOpenGL", true);
      Video::init();
      Video::installDevice(OpenGLDevice::create());
      Point2I size = viewSize();
      Platform::initWindow(Point2I(std::min(size.x, 480), std::min(size.y, 480)), "Korvane GL test");
      ASSERT_NE(platState.glView, nullptr) << "no headless GL context could be made: " << consoleText();
      ASSERT_EQ(Video::getCurrentDevice(), Video::getDevice("OpenGL")) << consoleText();
      if (width() != size.x || height() != size.y)
         Video::setScreenMode((U32)size.x, (U32)size.y, 16, true);
      ASSERT_EQ(width(), size.x);
      ASSERT_EQ(height(), size.y);
      ASSERT_TRUE(view().makeCurrent());
      glViewport(0, 0, width(), height());
      glDisable(GL_SCISSOR_TEST);
      // What the test prints starts here.
      mConsole.clear();
   }

   void TearDown() override
   {
      Video::destroy();
      plat::releaseGLView();
      plat::Display::setAvailable(mDisplayWas);
   }

   plat::iPhoneOGLVideo& view() { return *platState.glView; }
   S32 width() { return view().backingWidth; }
   S32 height() { return view().backingHeight; }

   void clear(const ColorI& color)
   {
      glClearColor(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   /// Presents the frame the way the engine does.
   void present() { Video::swapBuffers(); }

   /// The pixel at canvas point (x, y), top-left origin.
   ColorI pixel(S32 x, S32 y)
   {
      U8 rgba[4] = {0, 0, 0, 0};
      view().readPixels(x, height() - 1 - y, 1, 1, rgba);
      return ColorI(rgba[0], rgba[1], rgba[2], rgba[3]);
   }

   /// The frame's pixels, RGBA, top row first.
   std::vector<U8> frame()
   {
      S32 w = width(), h = height();
      std::vector<U8> bottomUp((size_t)w * h * 4), topDown((size_t)w * h * 4);
      view().readPixels(0, 0, w, h, bottomUp.data());
      for (S32 row = 0; row < h; row++)
         std::copy(bottomUp.begin() + (size_t)(h - 1 - row) * w * 4, bottomUp.begin() + (size_t)(h - row) * w * 4,
                   topDown.begin() + (size_t)row * w * 4);
      return topDown;
   }

   static bool near(const ColorI& a, const ColorI& b, S32 tolerance)
   {
      return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
             std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
   }

   /// Pixels of the canvas rectangle within tolerance of color.
   S32 countMatching(const RectI& rect, const ColorI& color, S32 tolerance = 0)
   {
      std::vector<U8> pixels = frame();
      S32 count = 0;
      forEach(pixels, rect, [&](S32, S32, const ColorI& c) {
         if (near(c, color, tolerance))
            count++;
      });
      return count;
   }

   /// Every pixel of the rectangle is within tolerance of color.
   ::testing::AssertionResult rectIs(const RectI& rect, const ColorI& color, S32 tolerance = 0)
   {
      std::vector<U8> pixels = frame();
      S32 bad = 0;
      std::ostringstream first;
      forEach(pixels, rect, [&](S32 x, S32 y, const ColorI& c) {
         if (!near(c, color, tolerance) && bad++ == 0)
            first << "(" << x << ", " << y << ") is " << colorText(c);
      });
      if (!bad)
         return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << bad << " pixels of the box differ from " << colorText(color)
                                           << "; first " << first.str() << "; frame saved as " << saveFrame(pixels);
   }

   /// Something in the rectangle differs from the background.
   ::testing::AssertionResult somethingIn(const RectI& rect, const ColorI& background, S32 tolerance = 0)
   {
      std::vector<U8> pixels = frame();
      S32 different = 0;
      forEach(pixels, rect, [&](S32, S32, const ColorI& c) {
         if (!near(c, background, tolerance))
            different++;
      });
      if (different)
         return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "the box holds only the background " << colorText(background)
                                           << "; frame saved as " << saveFrame(pixels);
   }

   static GLEnabledState enabledState()
   {
      GLEnabledState s;
      s.blend = glIsEnabled(GL_BLEND);
      s.texture2D = glIsEnabled(GL_TEXTURE_2D);
      s.lighting = glIsEnabled(GL_LIGHTING);
      s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
      s.colorArray = glIsEnabled(GL_COLOR_ARRAY);
      s.texCoordArray = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
      return s;
   }

   /// Console lines printed since the test began ("warning: " and "error: "
   /// prefixes for those levels).
   const std::vector<std::string>& consoleLines() const { return mConsole.lines(); }
   bool printed(const std::string& line) const { return mConsole.contains(line); }
   std::string consoleText() const
   {
      std::string text;
      for (const std::string& line : mConsole.lines())
         text += line + "\n";
      return text;
   }

   /// Writes the frame as a PNG in the test's temporary directory; the path.
   std::string saveFrame(const std::vector<U8>& rgbaTopDown)
   {
      S32 w = width(), h = height();
      std::vector<U8> rgb((size_t)w * h * 3);
      for (size_t i = 0, j = 0; i < rgbaTopDown.size(); i += 4, j += 3)
      {
         rgb[j] = rgbaTopDown[i];
         rgb[j + 1] = rgbaTopDown[i + 1];
         rgb[j + 2] = rgbaTopDown[i + 2];
      }
      const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = info ? info->name() : "frame";
      for (char& c : name)
         if (c == '/')
            c = '_';
      std::string path = mTemp / (name + ".png");
      plat::FrameWriter::writePNG(path.c_str(), rgb.data(), w, h);
      // Kept for the person reading the failure.
      mTemp.keep();
      return path;
   }

   FileTests::TestTempDir& tempDir() { return mTemp; }

private:
   template <typename F>
   void forEach(const std::vector<U8>& pixels, const RectI& rect, F f)
   {
      S32 w = width(), h = height();
      for (S32 y = std::max(rect.point.y, 0); y < std::min(rect.point.y + rect.extent.y, h); y++)
         for (S32 x = std::max(rect.point.x, 0); x < std::min(rect.point.x + rect.extent.x, w); x++)
         {
            const U8* p = &pixels[((size_t)y * w + x) * 4];
            f(x, y, ColorI(p[0], p[1], p[2], p[3]));
         }
   }

   FileTests::ConsoleCapture mConsole;
   FileTests::TestTempDir mTemp;
   bool mDisplayWas = false;
};
}

#endif
