// Making the window: the title, the size, the orientation preferences, the
// GL view and the display device.

#include <SDL.h>

#include "console/console.h"
#include "platform/platformApp.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/platformState.h"

namespace Platform
{
void initWindow(const Point2I& initialSize, const char* name)
{
   dStrncpy(platState.windowTitle, name ? name : "", sizeof(platState.windowTitle) - 1);
   platState.windowTitle[sizeof(platState.windowTitle) - 1] = 0;

   platState.windowWidth = 480;
   if (initialSize.x <= 0 || initialSize.y <= 0)
      AlertOK("Invalid Initial window size", "initalSize is less than or equal to 0, using default resolution");
   else if (initialSize.x > 480 || initialSize.y > 480)
      AlertOK("Invalid Initial window size",
              "initalSize is greater than max supported size, using default resolution.");
   else
   {
      platState.windowWidth = initialSize.x;
      platState.windowHeight = initialSize.y;
   }
   // A view needs some height: without a usable one the default is the
   // 480 × 480 square a canvas asks for.
   if (platState.windowHeight <= 0)
      platState.windowHeight = 480;

   const char* orientation = Con::getVariable("$pref::iPhone::ScreenOrientation");
   bool upsideDown = dAtob(Con::getVariable("$pref::iPhone::ScreenUpsideDown"));
   if (dStrstr(orientation, "Portrait"))
      platState.portrait = true;
   else if (dStrstr(orientation, "Landscape"))
      platState.portrait = false;

   if (platState.glView)
   {
      // A canvas made again in the same process keeps the view and its
      // context, at the new size.
      platState.glView->setFrameSize(platState.windowWidth, platState.windowHeight);
   }
   else
   {
      platState.glView = plat::iPhoneOGLVideo::initWithFrame(0, 0, platState.windowWidth, platState.windowHeight);
      if (platState.glView)
         platState.glView->layoutSubviews();
   }
   platState.window = platState.glView ? platState.glView->getWindow() : nullptr;
   if (platState.window)
   {
      setWindowTitle(platState.windowTitle);
      // SDL starts with text input on; it follows the text controls' asking.
      if (platState.keyboardTranslation)
         SDL_StartTextInput();
      else
         SDL_StopTextInput();
   }

   plat::Display::setStatusBarType(Con::getVariable("$pref::iPhone::StatusBarType"));
   plat::Display::setStatusBarHidden(dAtob(Con::getVariable("$pref::iPhone::StatusBarHidden")));

   plat::Display::setScreenOrientation(platState.portrait, upsideDown);

   plat::activateDisplayDevice(platState.windowWidth, platState.windowHeight);
}
}
