// The windowed back end, on SDL's offscreen video driver: an ES 1.1 context
// with no depth buffer, framebuffer 0 as the view framebuffer.

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include "platformLinux/consoleCapture.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/platformState.h"

namespace
{
TEST(GLWindowedView, NoContextLeavesNoViewAndSaysWhy)
{
   // Runs before the offscreen test, which keeps SDL's video for the
   // process. SDL's dummy video driver has no OpenGL.
   ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
   const char* driver = std::getenv("SDL_VIDEODRIVER");
   ::setenv("SDL_VIDEODRIVER", "dummy", 1);
   FileTests::ConsoleCapture capture;
   plat::Display::setAvailable(true);
   plat::iPhoneOGLVideo* view = plat::iPhoneOGLVideo::initWithFrame(0, 0, 480, 320);
   plat::Display::setAvailable(false);
   if (driver)
      ::setenv("SDL_VIDEODRIVER", driver, 1);
   else
      ::unsetenv("SDL_VIDEODRIVER");
   EXPECT_EQ(view, nullptr);
   delete view;
   bool said = false;
   for (const std::string& line : capture.lines())
      said = said || line.rfind("error: GL view: ", 0) == 0;
   EXPECT_TRUE(said);
}

TEST(GLWindowedView, OffscreenWindowHasAColourOnlyES11Context)
{
   ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
   const char* driver = std::getenv("SDL_VIDEODRIVER");
   ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
   // Held for the rest of the process: SDL then keeps the GL driver loaded,
   // so what it keeps for itself stays attributed to its library. SDL's
   // signal handlers stay out of it (other tests raise SIGTERM).
   static bool held = [] {
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
      SDL_ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
      return ok;
   }();
   ASSERT_TRUE(held) << SDL_GetError();

   plat::Display::setAvailable(true);
   plat::iPhoneOGLVideo* view = plat::iPhoneOGLVideo::initWithFrame(0, 0, 480, 320);
   plat::Display::setAvailable(false);
   if (driver)
      ::setenv("SDL_VIDEODRIVER", driver, 1);
   else
      ::unsetenv("SDL_VIDEODRIVER");
   ASSERT_NE(view, nullptr);
   view->layoutSubviews();

   EXPECT_TRUE(view->drawsToWindow());
   EXPECT_NE(view->getWindow(), nullptr);
   EXPECT_EQ(view->viewFramebuffer, 0u);
   EXPECT_EQ(view->backingWidth, 480);
   EXPECT_EQ(view->backingHeight, 320);
   EXPECT_EQ(std::string((const char*)glGetString(GL_VERSION)).rfind("OpenGL ES-CM 1.1", 0), 0u);
   GLint depthBits = -1;
   glGetIntegerv(GL_DEPTH_BITS, &depthBits);
   EXPECT_EQ(depthBits, 0);

   glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   U8 rgba[4] = {};
   view->readPixels(240, 160, 1, 1, rgba);
   EXPECT_EQ(rgba[0], 51);
   EXPECT_EQ(rgba[1], 102);
   EXPECT_EQ(rgba[2], 153);

   // The window follows the size.
   view->setFrameSize(320, 480);
   int w = 0, h = 0;
   SDL_GetWindowSize(view->getWindow(), &w, &h);
   EXPECT_EQ(w, 320);
   EXPECT_EQ(h, 480);
   view->swapBuffers();
   delete view;
}
}
