// The "OpenGL" display device.

#include "console/console.h"
#include "platform/platformApp.h"
#include "platform/platformGL.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/platformState.h"

namespace plat
{
void activateDisplayDevice(S32 width, S32 height)
{
   // DEVICE SEAM: selection through the display-device registry goes here.
   if (!platState.glView)
      return;
   platState.glView->makeCurrent();
   getGLCapabilities();
   Platform::setWindowSize((U32)width, (U32)height);
}
}
