#ifndef _KORVANE_LINUXDISPLAY_H_
#define _KORVANE_LINUXDISPLAY_H_

// What the device shows around the game and what it says about itself: the
// view's rotation, the status bar (hidden flag, style, orientation) and the
// device's model and system version. Here these are plain values; the GL
// view applies the rotation when it exists.

#include "platform/types.h"

namespace plat
{
namespace Display
{
/// True when the launcher found a display to use (SDL events, message
/// boxes, the browser); false when the program runs headless (the default).
void setAvailable(bool available);
bool isAvailable();

enum StatusBarStyle
{
   StatusBarDefault = 0,
   StatusBarBlackOpaque = 1,
   StatusBarBlackTranslucent = 2
};

enum StatusBarOrientation
{
   OrientationPortrait = 1,
   OrientationPortraitUpsideDown = 2,
   OrientationLandscapeRight = 3,
   OrientationLandscapeLeft = 4
};

/// Applies the orientation table: the view angle (radians) and the status
/// bar's orientation.
void setScreenOrientation(bool portrait, bool upsideDown);
F32 getViewAngle();
S32 getStatusBarOrientation();

void setStatusBarHidden(bool hidden);
bool isStatusBarHidden();
/// "BlackTranslucent" anywhere in the text selects the translucent style,
/// else "BackOpaque" the opaque one, else the default; the text is kept.
void setStatusBarType(const char* type);
S32 getStatusBarStyle();
const char* getStatusBarType();
}

/// Selects and activates the "OpenGL" display device at the window size
/// (the last step of making the window).
void activateDisplayDevice(S32 width, S32 height);
/// Releases the GL view and its context (the display device's shutdown,
/// and the platform's for a view no device took).
void releaseGLView();

namespace DeviceInfo
{
/// "iPhone" unless set.
const char* getModel();
/// "3.1.3" unless set.
const char* getSystemVersion();
void setModel(const char* model);
void setSystemVersion(const char* version);
}
}

#endif
