#ifndef _KORVANE_PLATFORMSTATE_H_
#define _KORVANE_PLATFORMSTATE_H_

// The platform state record shared by the whole Linux platform layer. One
// global instance, `platState`, constant-initialised before any engine code
// runs (every field below has a constant initial value).

#include "platform/types.h"

struct SDL_Window;
namespace plat
{
class iPhoneOGLVideo;
}

struct LinuxPlatState
{
   /// Set by Platform::postQuitMessage and never cleared in a run; while it
   /// is set Net::closeSocket closes nothing.
   bool quit = false;
   /// The virtual clock, advanced by Platform::advanceTime.
   U32 virtualMilliseconds = 0;
   /// Real milliseconds of the previous time event; the application shell
   /// sets it just before engine start-up, then TimeManager::process.
   U32 lastTimeTick = 0;
   /// Integer part of the system version, printed by Processor::init.
   U32 osMajorVersion = 0;

   // ------------------------------------------------------------- application shell
   /// Bound to "pref::mac::captureDisplay" (no other use).
   bool captureDisplay = true;
   /// Bound to "pref::mac::fadeWindows" (no other use).
   bool fadeWindows = true;
   /// Replaced by the canvas name when the window is made.
   char windowTitle[256] = "iPhone Korvane Game Engine";
   /// Screen orientation chosen by $pref::iPhone::ScreenOrientation.
   bool portrait = true;
   /// Colour depth used when a screen mode asks for 0 bits.
   U32 desktopBitDepth = 16;
   /// Set and cleared by Platform::enable/disableKeyboardTranslation.
   bool keyboardTranslation = false;
   /// While set, touch input is dropped and the main-loop timer waits at
   /// least 500 ms (switched by the audio session's interruption handling).
   bool ignoringInteraction = false;
   /// Thread id of the main thread, recorded at launch.
   U32 mainThreadId = 0;
   /// Canvas size in points (set when the window is made and by
   /// Platform::setWindowSize).
   S32 windowWidth = 0;
   S32 windowHeight = 0;
   /// The process exit status.
   S32 exitCode = 0;
   /// The merged command line (process arguments, then the tokens of the
   /// first line of "iPhoneCmdLine.txt"; at most 32 entries).
   S32 argc = 0;
   const char** argv = nullptr;
   /// Copy of $pref::iPhone::EnableMultipleTouch, set when the view is made.
   bool multipleTouchEnabled = false;
   /// The GL view, from the first Platform::initWindow until the display
   /// device shuts down; null before (nothing receives touches then).
   plat::iPhoneOGLVideo* glView = nullptr;
   /// The view's SDL window (null headless).
   SDL_Window* window = nullptr;
};

extern LinuxPlatState platState;

#endif
