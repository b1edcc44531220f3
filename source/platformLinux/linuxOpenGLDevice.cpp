/*
 * Drives the display through the GL view held in platState. activateDisplayDevice registers the
 * texture-size query, initialises the devices and asks Video for "OpenGL"; activate then makes the
 * context current, reads its capabilities and forces a screen mode. setScreenMode records the mode
 * in the shared smCurrentRes and smIsFullScreen and in the preferences before it has textures and
 * canvas rebuilt. The view may be null, and the code here tests for that before calling it.
 */
#include "platformLinux/linuxOpenGLDevice.h"

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformApp.h"
#include "platform/platformGL.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/platformState.h"

OpenGLDevice::OpenGLDevice()
{
   mDeviceName = "OpenGL";
   mFullScreenOnly = false;
}

DisplayDevice* OpenGLDevice::create()
{
   OpenGLDevice* device = new OpenGLDevice;
   device->initDevice();
   return device;
}

void OpenGLDevice::initDevice()
{
   // Cleared first, so that a repeated call does not list the modes twice.
   mResolutionList.clear();
   mResolutionList.push_back(Resolution(320, 480, 16));
   mResolutionList.push_back(Resolution(480, 320, 16));
   mResolutionList.push_back(Resolution(320, 480, 32));
   mResolutionList.push_back(Resolution(480, 320, 32));
}

bool OpenGLDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   Con::printf(" OpenGLDevice activating...");
   // Capability queries need a current context, so this comes before getGLCapabilities.
   if (platState.glView)
      platState.glView->makeCurrent();
   getGLCapabilities();
   // Forced, so the mode is applied even if it equals the current one; repaint is off, so
   // resetCanvas is not run.
   if (!setScreenMode(width, height, bpp, fullScreen, true, false))
      return false;
   Con::setVariable("$pref::Video::displayDevice", mDeviceName);
   setVerticalSync(!dAtob(Con::getVariable("$pref::Video::disableVerticalSync")));
   return true;
}

void OpenGLDevice::shutdown(bool force)
{
   Con::printf("Shutting down the OpenGL display device...");
   if (force)
      plat::releaseGLView();
}

bool OpenGLDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint)
{
   Con::printf(" set screen mode %i x %i x %i, %s, %s, %s", width, height, bpp, fullScreen ? "fullscreen" : "windowed",
               forceIt ? "force it" : "dont force it", repaint ? "repaint" : "dont repaint");
   // Replaced before the comparison below, because smCurrentRes stores the real depth and a 0
   // would not match it.
   if (bpp == 0)
      bpp = platState.desktopBitDepth;
   if (!forceIt && fullScreen == smIsFullScreen && smCurrentRes == Resolution(width, height, bpp))
      return true;

   Con::printf("Cleaning up the display device...");
   Con::printf(">> Attempting to change display settings to %s %dx%dx%d...", fullScreen ? "fullscreen" : "windowed",
               width, height, bpp);
   // Size, flag and resolution are set before textureResurrect and resetCanvas, so code run from
   // those reads the new mode.
   Platform::setWindowSize(width, height);
   smIsFullScreen = fullScreen;
   Con::setBoolVariable("$pref::Video::fullScreen", fullScreen);
   smCurrentRes = Resolution(width, height, bpp);
   char text[64];
   if (fullScreen)
   {
      dSprintf(text, sizeof(text), "%d %d %d", width, height, bpp);
      Con::setVariable("$pref::Video::resolution", text);
   }
   else
   {
      // The windowed preference carries no depth: "480 320", against "480 320 16" for full screen.
      dSprintf(text, sizeof(text), "%d %d", width, height);
      Con::setVariable("$pref::Video::windowedRes", text);
   }

   Con::printf("Resurrecting the texture manager...");
   if (Game)
      Game->textureResurrect();
   if (repaint)
      Con::evaluate("resetCanvas();");

   S32 w = (S32)width, h = (S32)height;
   // The point lies three quarters along the shorter side when orientation and size agree:
   // portrait 320 x 480 gives (240, 240), and landscape 480 x 320 gives (240, 240) as well.
   Point2F center = platState.portrait ? Point2F(F32(w - w / 4), F32(h / 2)) : Point2F(F32(w / 2), F32(h - h / 4));
   if (platState.glView)
      platState.glView->centerOnPoint(center);
   return true;
}

void OpenGLDevice::swapBuffers()
{
   if (platState.glView)
      platState.glView->swapBuffers();
}

S32 getGLMaxTextureSize()
{
   // glGetIntegerv needs a current context, so 0 is also returned when makeCurrent fails.
   if (!platState.glView || !platState.glView->makeCurrent())
      return 0;
   GLint size = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
   return size;
}

namespace plat
{
void releaseGLView()
{
   // Deleting null is harmless and the pointer is reset, so a second call does nothing. The window
   // pointer is only forgotten here, not deleted.
   delete platState.glView;
   platState.glView = nullptr;
   platState.window = nullptr;
}

void activateDisplayDevice(S32 width, S32 height)
{
   Video::setMaxTextureSizeQuery(&getGLMaxTextureSize);
   DisplayDevice::init();
   Video::setDevice("OpenGL", (U32)width, (U32)height, 16, true);
}
}
