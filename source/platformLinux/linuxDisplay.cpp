/*
 * Keeps the view angle, status bar and device texts as file-level values that setters store and
 * getters read back, and offers script functions on top of them. Only the angle, the window size
 * and the window title reach further, to the GL view or the SDL window in platState, and only when
 * those exist. Nothing here takes a lock.
 */
#include "platformLinux/linuxDisplay.h"

#include <SDL.h>
#include "console/console.h"
#include "math/mMathFn.h"
#include "platform/platformApp.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/platformState.h"

namespace plat
{
namespace
{
bool sgDisplayAvailable = false;
F32 sgViewAngle = 0.0f;
S32 sgStatusBarOrientation = Display::OrientationPortrait;
bool sgStatusBarHidden = false;
S32 sgStatusBarStyle = Display::StatusBarDefault;
char sgStatusBarType[256] = "";
char sgModel[64] = "iPhone";
char sgSystemVersion[64] = "3.1.3";

// Cuts the text to size - 1 characters, 63 for the model. The terminator is set by hand because a
// strncpy-style copy adds none when the source fills the space; null becomes an empty text.
void copyText(char* dst, U32 size, const char* src)
{
   dStrncpy(dst, src ? src : "", size - 1);
   dst[size - 1] = 0;
}
}

namespace Display
{
void setAvailable(bool available)
{
   sgDisplayAvailable = available;
}

bool isAvailable()
{
   return sgDisplayAvailable;
}

// Portrait gives pi/2 (about 1.57) and 3pi/2 (about 4.71) upside down; landscape gives pi, and 0
// upside down. The status bar value is chosen in the same branch so that the two stay matched.
void setScreenOrientation(bool portrait, bool upsideDown)
{
   if (portrait)
   {
      sgViewAngle = upsideDown ? 3.0f * M_PI_F / 2.0f : M_PI_F / 2.0f;
      sgStatusBarOrientation = upsideDown ? OrientationPortraitUpsideDown : OrientationPortrait;
   }
   else
   {
      sgViewAngle = upsideDown ? 0.0f : M_PI_F;
      sgStatusBarOrientation = upsideDown ? OrientationLandscapeLeft : OrientationLandscapeRight;
   }
   // Without a view the angle is only stored, and getViewAngle still returns it for later use.
   if (platState.glView)
      platState.glView->rotateToAngle(sgViewAngle);
}

F32 getViewAngle()
{
   return sgViewAngle;
}

S32 getStatusBarOrientation()
{
   return sgStatusBarOrientation;
}

void setStatusBarHidden(bool hidden)
{
   sgStatusBarHidden = hidden;
}

bool isStatusBarHidden()
{
   return sgStatusBarHidden;
}

void setStatusBarType(const char* type)
{
   type = type ? type : "";
   // The first match wins, so a text holding both words is translucent. The whole text is
   // searched, before copyText cuts the kept copy to 255 characters.
   if (dStrstr(type, "BlackTranslucent"))
      sgStatusBarStyle = StatusBarBlackTranslucent;
   else if (dStrstr(type, "BackOpaque"))
      sgStatusBarStyle = StatusBarBlackOpaque;
   else
      sgStatusBarStyle = StatusBarDefault;
   copyText(sgStatusBarType, sizeof(sgStatusBarType), type);
}

S32 getStatusBarStyle()
{
   return sgStatusBarStyle;
}

// Points at the static buffer, so the next setStatusBarType changes the text under a caller that
// kept the pointer.
const char* getStatusBarType()
{
   return sgStatusBarType;
}
}

namespace DeviceInfo
{
const char* getModel()
{
   return sgModel;
}

const char* getSystemVersion()
{
   return sgSystemVersion;
}

void setModel(const char* model)
{
   copyText(sgModel, sizeof(sgModel), model);
}

void setSystemVersion(const char* version)
{
   copyText(sgSystemVersion, sizeof(sgSystemVersion), version);
}
}
}

//------------------------------------------------------------------ window

namespace Platform
{
Point2I getWindowSize()
{
   return Point2I(platState.windowWidth, platState.windowHeight);
}

// Records the size that getWindowSize reports and passes it to the view; the SDL window itself is
// not resized here.
void setWindowSize(U32 width, U32 height)
{
   platState.windowWidth = (S32)width;
   platState.windowHeight = (S32)height;
   // The drawable always has the window size.
   if (platState.glView)
      platState.glView->setFrameSize((S32)width, (S32)height);
}

// Minimizing, restoring and locking the window do nothing on this platform.
void minimizeWindow() {}
void restoreWindow() {}

void setWindowTitle(const char* title)
{
   // Headless runs have no window, and the title is then dropped rather than kept.
   if (platState.window)
      SDL_SetWindowTitle(platState.window, title ? title : "");
}
void setWindowLocked(bool) {}

// Looks for no other instance, so callers are always told to go on.
bool excludeOtherInstances(const char*)
{
   return true;
}
}

//------------------------------------------------------------------ console functions

ConsoleFunction(setScreenOrientation, bool, 3, 3,
                "Sets the orientation of the screen ( portrait/landscape, upside down or right-side up )\n"
                "@(bool portrait, bool upside_down)")
{
   plat::Display::setScreenOrientation(dAtob(argv[1]), dAtob(argv[2]));
   return true;
}

ConsoleFunction(getStatusBarHidden, bool, 1, 1,
                " Checks whether the status bar is hidden\n@return Returns true if hidden and false if not")
{
   return plat::Display::isStatusBarHidden();
}

ConsoleFunction(setStatusBarHidden, bool, 2, 2,
                " Hides/unhides the iPhone status bar \n"
                "@return true == status bar is hidden, false == status bar is visible")
{
   // The result is the flag as just set, not the one before the call.
   bool hidden = dAtob(argv[1]);
   plat::Display::setStatusBarHidden(hidden);
   return hidden;
}

ConsoleFunction(setStatusBarType, void, 2, 2,
                " Hides/unhides the iPhone status bar \n"
                "@return true == status bar is hidden, false == status bar is visible")
{
   // Changes the style and the kept text only; the hidden flag stays as it was.
   plat::Display::setStatusBarType(argv[1]);
}
