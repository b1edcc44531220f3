#ifndef _KORVANE_PLATFORMAPP_H_
#define _KORVANE_PLATFORMAPP_H_

// The application's platform services: bringing the platform layer up and
// down, the window's size and title, blocking alerts and message boxes, and
// handing addresses to the system's web browser.

#include "math/mPoint.h"
#include "platform/types.h"

namespace Platform
{
/// Brings the platform layer up: "$platform", the standard-input console,
/// the platform preference variables and the video devices.
void init();
/// Takes the platform layer down again, the standard-input console last.
void shutdown();

/// Makes the window (and its GL view) for the canvas: the title (at most
/// 255 characters), the size (at most 480 × 480; anything else alerts and
/// takes the default), the orientation preferences, then the "OpenGL"
/// display device. A second call resizes the view it made.
void initWindow(const Point2I& initialSize, const char* name);
Point2I getWindowSize();
void setWindowSize(U32 width, U32 height);
/// No window manager on the device: these do nothing.
void minimizeWindow();
void restoreWindow();
void setWindowTitle(const char* title);
void setWindowLocked(bool locked);
/// Only one instance can run on the device: always true.
bool excludeOtherInstances(const char* mutexName);

/// A blocking alert with one "OK" button; true once it is dismissed.
bool AlertOK(const char* title, const char* message);
/// "OK" and "Cancel"; true when "OK" was pressed.
bool AlertOKCancel(const char* title, const char* message);
/// "Cancel" and "Retry"; true when "Retry" was pressed.
bool AlertRetry(const char* title, const char* message);
/// Shows AlertOK(title, message) whatever the buttons and icon ask for,
/// and returns 1 (a script asking OK/Cancel always reads 1).
S32 messageBox(const char* title, const char* message, S32 buttons = 1, S32 icon = 0);
/// What the messageBox script function calls: messageBox above, unless a
/// test watches the buttons it passes.
extern S32 (*gScriptMessageBox)(const char* title, const char* message, S32 buttons, S32 icon);

/// Hands an http or https address to the system's browser (never through a
/// shell). False for any other address, when no display exists, or when the
/// system refuses it.
bool openWebBrowser(const char* webAddress);
}

/// Sets the script's message-box results: "$MROk" 1, "$MRCancel" 2,
/// "$MRRetry" 3, "$MRDontSave" 4.
void initMessageBoxVars();

namespace Platform
{
/// The next frame presented after the call is written to path (a full path)
/// as "PNG" or "JPEG" (any letter case). False, with an error printed and
/// nothing pending, for another format or a path outside the writeable ones.
bool requestScreenShot(const char* path, const char* format);
}

/// The engine's version number (1800).
S32 getVersionNumber();
/// The engine's version name, "Korvane Game Builder 1.8.0 (KVX 1.8.0)".
const char* getVersionString();

#endif
