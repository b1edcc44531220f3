// The script face of the display devices: device and mode selection,
// resolution stepping and lists, gamma, vertical sync and the window.

#include "console/console.h"
#include "platform/platform.h"
#include "platform/platformApp.h"
#include "platform/platformVideo.h"

namespace
{
// The text goes into a console return buffer, so callers hand it straight back to script and free
// nothing. 48 bytes cover the worst case: three signed 32-bit numbers of up to 11 characters, two
// spaces and the terminator make 36.
const char* resolutionText(const Resolution& res)
{
   char* buffer = Con::getReturnBuffer(48);
   dSprintf(buffer, 48, "%d %d %d", (S32)res.w, (S32)res.h, (S32)res.bpp);
   return buffer;
}

/// The named device, or the warning and null.
DisplayDevice* namedDevice(const char* name)
{
   DisplayDevice* device = Video::getDevice(name);
   // A misspelled name only warns. The null travels on to the callers, which turn it into an empty
   // string or false, so the script keeps running.
   if (!device)
      Con::warnf("\"%s\" display device not found!", name);
   return device;
}
}

ConsoleFunctionGroupBegin(Video, "Video control functions.");

ConsoleFunction(setDisplayDevice, bool, 2, 6,
                "( deviceName [, width [ , height [, bpp [, fullScreen ]]]] ) Use the setDisplayDevice function to "
                "select a display device and to set the initial width, height and bits-per-pixel (bpp) setting, as "
                "well as whether the application is windowed or in fullScreen.\n"
                "Values left out are taken from the current mode.\n"
                "@param deviceName A supported display device name.\n"
                "@param width Resolution width in pixels.\n"
                "@param height Resolution height in pixels.\n"
                "@param bpp Pixel resolution in bits-per-pixel (16 or 32).\n"
                "@param fullScreen A boolean value. If set to true, the application displays in full-screen mode, "
                "otherwise it will attempt to display in windowed mode.\n"
                "@return Returns true on success, false otherwise.")
{
   // Taken before the switch, because setDevice changes the current mode. With 640 480 32 current,
   // a call that gives only the name and a width of 800 asks for 800 480 32. Before any mode has
   // been set the current mode may be 0 0 0, and omitted values are then passed on as zeros.
   const Resolution current = Video::getResolution();
   const U32 width = argc > 2 ? (U32)dAtoi(argv[2]) : current.w;
   const U32 height = argc > 3 ? (U32)dAtoi(argv[3]) : current.h;
   const U32 bpp = argc > 4 ? (U32)dAtoi(argv[4]) : current.bpp;
   // The full-screen state is a static shared by all devices, so an omitted flag carries the state
   // of the outgoing device over to the new one.
   const bool fullScreen = argc > 5 ? dAtob(argv[5]) : DisplayDevice::smIsFullScreen;
   // A false result reports the activation only. It does not mean that the earlier device is still
   // the current one, so a script that wants it back must select it again by name.
   return Video::setDevice(argv[1], width, height, bpp, fullScreen);
}

ConsoleFunction(setScreenMode, bool, 5, 5,
                "( width , height , bpp , fullScreen ) Use the setScreenMode function to set the screen to the "
                "specified width, height, and bits-per-pixel (bpp). Additionally, if fullScreen is set to true the "
                "engine will attempt to display the application in full-screen mode, otherwise it will attempt to "
                "used windowed mode.\n"
                "@param width The screen width in pixels.\n"
                "@param height The screen height in pixels.\n"
                "@param bpp The pixel resolution in bits-per-pixel (16 or 32).\n"
                "@param fullScreen A boolean value: true for full-screen mode, false for windowed mode.\n"
                "@return Returns true if successful, false otherwise.")
{
   // The minimum and maximum argument counts are both 5, with the function name counted as
   // argv[0], so argv[1] to argv[4] exist and no defaults are needed here.
   return Video::setScreenMode((U32)dAtoi(argv[1]), (U32)dAtoi(argv[2]), (U32)dAtoi(argv[3]), dAtob(argv[4]));
}

ConsoleFunction(toggleFullScreen, bool, 1, 1,
                "() Use the toggleFullScreen function to switch from full-screen mode to windowed, or vice versa.\n"
                "@return Returns true on success, false otherwise.")
{
   return Video::toggleFullScreen();
}

ConsoleFunction(isFullScreen, bool, 1, 1,
                "() Use the isFullScreen function to determine if the current application is displayed in "
                "full-screen mode.\n"
                "@return Returns true if the engine is currently displaying full-screen, otherwise returns false.")
{
   // Reads the shared static directly instead of asking a device, so it gives an answer even when
   // no device is current.
   return DisplayDevice::smIsFullScreen;
}

ConsoleFunction(switchBitDepth, bool, 1, 1,
                "() Use the switchBitDepth function to toggle the bits-per-pixel (bpp) pixel resolution between 16 "
                "and 32.\n"
                "Only works in full-screen mode.\n"
                "@return Returns true on success, false otherwise.")
{
   // In windowed mode the request is refused before anything is touched, so the current mode stays
   // as it is.
   if (!DisplayDevice::smIsFullScreen)
   {
      Con::warnf("Can only switch bit depth in full-screen mode!");
      return false;
   }
   const Resolution res = Video::getResolution();
   // Width and height are kept and only the depth changes: 16 becomes 32, and whatever else is
   // current, 32 included, becomes 16. The new mode goes through the same path as setRes, and its
   // result is returned.
   return Video::setResolution(res.w, res.h, res.bpp == 16 ? 32 : 16);
}

ConsoleFunction(prevResolution, bool, 1, 1,
                "() Use the prevResolution function to switch to the previous valid (lower) resolution for the "
                "current display device.\n"
                "@return Returns true if the switch was successful, false otherwise.")
{
   // Stepping stays within the modes of the current depth. A script that wants a mode of another
   // depth has to change the depth first, with switchBitDepth or setRes.
   return Video::prevRes();
}

ConsoleFunction(nextResolution, bool, 1, 1,
                "() Use the nextResolution function to switch to the next valid (higher) resolution for the current "
                "display device.\n"
                "@return Returns true if the switch was successful, false otherwise.")
{
   return Video::nextRes();
}

ConsoleFunction(getRes, const char*, 1, 1,
                "Get the width, height, and bitdepth of the screen.@return A string formatted as \"<width> <height> "
                "<bitdepth>\"")
{
   // Uses the same "width height bpp" layout as the entries of getResolutionList, so a script can
   // compare the current mode with a list entry as plain text.
   return resolutionText(Video::getResolution());
}

ConsoleFunction(setRes, bool, 3, 4,
                "( width , height , bpp ) Use the setRes function to set the screen to the specified width, height, "
                "and bits-per-pixel (bpp).\n"
                "@param width The screen width in pixels.\n"
                "@param height The screen height in pixels.\n"
                "@param bpp 16 or 32; any other value (or none) keeps the current depth.\n"
                "@return Returns true if successful, false otherwise.")
{
   // Zero is the signal to Video::setResolution to keep the current depth, so leaving the argument
   // out needs no separate call.
   U32 bpp = 0;
   if (argc == 4)
   {
      bpp = (U32)dAtoi(argv[3]);
      // Other depths fall back to the keep signal instead of failing the call. While running at 32
      // bits, a request for 800 600 24 therefore asks for 800 600 32.
      if (bpp != 16 && bpp != 32)
         bpp = 0;
   }
   return Video::setResolution((U32)dAtoi(argv[1]), (U32)dAtoi(argv[2]), bpp);
}

ConsoleFunction(getDesktopResolution, const char*, 1, 1,
                "() Use the getDesktopResolution function to determine the current resolution of the desktop (not "
                "the application).\n"
                "@return Returns a string containing the desktop width, height and bits-per-pixel.")
{
   // Formatted like the result of getRes, so scripts can split both texts the same way.
   return resolutionText(Video::getDesktopResolution());
}

ConsoleFunction(getDisplayDeviceList, const char*, 1, 1,
                "() Use the getDisplayDeviceList function to get a list of valid display devices.\n"
                "@return Returns a tab-separated list of the names of the registered display devices.")
{
   const char* list = Video::getDeviceList();
   // The list is null when no device is registered. Script receives an empty string in that case,
   // so the function never returns a null pointer.
   return list ? list : "";
}

ConsoleFunction(getResolutionList, const char*, 2, 2,
                "( devicename ) Use the getResolutionList function to get a semicolon separated list of legal "
                "resolutions for a specified device.\n"
                "@param devicename The name of a registered display device.\n"
                "@return Returns the legal modes as \"width height bpp\", separated by tabs.")
{
   DisplayDevice* device = namedDevice(argv[1]);
   // Building the list is more than a query: with the clipHigh or only16 preference set, the
   // device drops the modes they exclude for good, so clearing the preference later does not bring
   // them back. An unknown device skips this step.
   const char* list = device ? device->getResolutionList() : nullptr;
   // An empty result has two causes: no device has this name, which has already been warned about,
   // or the device has no modes left, which gives no warning here.
   return list ? list : "";
}

ConsoleFunction(getVideoDriverInfo, const char*, 1, 1,
                "() Use the getVideoDriverInfo function to dump information on the video driver to the console.\n"
                "@return Returns a string describing the current video driver.")
{
   const char* info = Video::getDriverInfo();
   // A null description becomes an empty string, as with the list functions.
   return info ? info : "";
}

ConsoleFunction(isDeviceFullScreenOnly, bool, 2, 2,
                "( devicename ) Use the isDeviceFullScreenOnly function to determine if the device specified in "
                "devicename is for full screen display only, or whether it supports windowed mode too.\n"
                "@param devicename The name of a registered display device.\n"
                "@return Returns true if the device can only display full-screen, false otherwise.")
{
   DisplayDevice* device = namedDevice(argv[1]);
   // The null test must come first, since an unknown name leaves no device to ask. False therefore
   // means either that the device also supports windowed mode or that the name was not found; only
   // the second case logs a warning.
   return device && device->isFullScreenOnly();
}

ConsoleFunction(videoSetGammaCorrection, void, 2, 2,
                "( gamma ) Use the videoSetGammaCorrection function to adjust the gamma for the video card.\n"
                "@param gamma A value between 0.0 and 1.0; 0.5 keeps the card's own gamma.\n"
                "@return No return value.")
{
   // No range check is needed here because the callee clamps to 0 to 1 and then adds 0.5 minus the
   // value to the initial gamma. An argument of 0.25 adds 0.25, 0.5 adds nothing, and 3 is clamped
   // to 1 and so subtracts 0.5.
   Video::setGammaCorrectionLevel(dAtof(argv[1]));
}

ConsoleFunction(setVerticalSync, bool, 2, 2,
                "( enable ) Use the setVerticalSync function to force the framerate to sync up with the vertical "
                "refresh rate.\n"
                "@param enable A boolean value: true to sync, false to run free.\n"
                "@return Returns true on success, false otherwise.")
{
   // The result comes from the video layer, so a script can tell a refused request from an
   // accepted one.
   return Video::setVerticalSync(dAtob(argv[1]));
}

ConsoleFunction(minimizeWindow, void, 1, 1,
                "minimizeWindow() - Minimize the game window\n"
                "@return No return value.")
{
   Platform::minimizeWindow();
}

ConsoleFunction(restoreWindow, void, 1, 1,
                "restoreWindow() - Restore the game window\n"
                "@return No return value.")
{
   Platform::restoreWindow();
}

ConsoleFunctionGroupEnd(Video);
