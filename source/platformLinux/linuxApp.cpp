// The platform layer's start and stop, the web browser, shell execution and
// the version functions.

#include <SDL.h>
#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/platformApp.h"
#include "platform/platformFileIO.h"
#include "platform/platformInput.h"
#include "platform/platformTemporaryFiles.h"
#include "platform/platformThread.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxAudioPump.h"
#include "platformLinux/linuxConsole.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxFrameCapture.h"
#include "platformLinux/linuxOpenGLDevice.h"
#include "platformLinux/platformState.h"

namespace
{
/// An address the browser may be given: http or https, then at least one
/// character, and no blanks or control characters anywhere.
bool isBrowsableAddress(const char* address)
{
   // Must precede the comparisons, which read the text.
   if (!address)
      return false;
   U32 schemeLength;
   // The comparison ignores case, so a scheme in capitals passes too. The length found here is
   // also the index of the first character after the scheme.
   if (!dStrnicmp(address, "http://", 7))
      schemeLength = 7;
   else if (!dStrnicmp(address, "https://", 8))
      schemeLength = 8;
   else
      return false;
   if (!address[schemeLength])
      return false;
   for (const char* p = address; *p; p++)
   {
      // Plain char may be signed, and bytes of 0x80 and above would then be negative and count as
      // control characters. The cast keeps UTF-8 text acceptable.
      unsigned char c = (unsigned char)*p;
      if (c <= 0x20 || c == 0x7F)
         return false;
   }
   return true;
}
}

namespace Platform
{
void init()
{
   Con::setVariable("$platform", "iphone");
   // Member files of archives that processes killed while writing left.
   removeAbandonedTemporaryFiles();
   iPhoneConsole::create();
   Input::init();
   // The console is given the addresses of these fields, so script and platform code share one
   // value and platState has to outlive the console variables.
   Con::addVariable("pref::mac::captureDisplay", TypeBool, &platState.captureDisplay);
   Con::addVariable("pref::mac::fadeWindows", TypeBool, &platState.fadeWindows);
   Con::printf("Video Init:");
   // Empties the device registry, so it has to run before installDevice; afterwards it would
   // delete the device just added.
   Video::init();
   DisplayDevice* device = OpenGLDevice::create();
   if (device)
      Con::printf("   Accelerated OpenGL display device detected.");
   else
      Con::printf("   Accelerated OpenGL display device not detected.");
   // A null device is simply turned down, and the result is ignored, so startup goes on without a
   // display device.
   Video::installDevice(device);
   Con::printf("%s", "");
}

void shutdown()
{
   // The last sound is rendered and every device closed.
   plat::AudioPump::shutdown();
   setWindowLocked(false);
   // From here video, input and console go down in the reverse of the order in which init brought
   // them up. The devices are shut down before the GL view is released.
   Video::destroy();
   plat::releaseGLView();
   Input::destroy();
   plat::FrameCapture::shutdown();
   iPhoneConsole::destroy();
}

bool openWebBrowser(const char* webAddress)
{
   if (!isBrowsableAddress(webAddress))
   {
      // A null address is refused as well, and the message prints an empty string in its place
      // because "%s" needs a valid pointer.
      Con::errorf("openWebBrowser: only http and https addresses are opened (\"%s\")", webAddress ? webAddress : "");
      return false;
   }
   // Checked after the address, so a bad address is reported as an error even where there is no
   // display.
   if (!plat::Display::isAvailable())
   {
      Con::printf("openWebBrowser: %s (no display, not opened)", webAddress);
      return false;
   }
   // SDL starts the desktop's opener directly with the address as its one
   // argument; no shell reads the text.
   return SDL_OpenURL(webAddress) == 0;
}
}

S32 getVersionNumber()
{
   // A separate literal from the text in getVersionString; a new version has to change both.
   return 1800;
}

const char* getVersionString()
{
   return "Korvane Game Builder 1.8.0 (KVX 1.8.0)";
}

//------------------------------------------------------------------ console functions

namespace
{
/// The worker shellExecute starts: it holds its copies of the texts and runs
/// nothing (programs are never started from script on this platform).
struct ShellExecuteData
{
   char* executable;
   char* args;
   char* directory;
};

// Frees the texts and their holder, so it must run exactly once for each ShellExecuteData: on the
// worker thread, or on the caller's thread when the worker could not start.
void shellExecuteBody(void* arg)
{
   ShellExecuteData* data = static_cast<ShellExecuteData*>(arg);
   dFree(data->executable);
   dFree(data->args);
   dFree(data->directory);
   delete data;
}
}

ConsoleFunction(shellExecute, bool, 2, 4,
                "(executable, [args], [directory]) Programs are never started from script on this platform: "
                "reports success and runs nothing.\n"
                "@return True.")
{
   ShellExecuteData* data = new ShellExecuteData;
   // The texts are copied because the worker may still be running after this call has returned and
   // the console has reused its arguments. Omitted ones stay null.
   data->executable = dStrdup(argv[1]);
   data->args = argc > 2 ? dStrdup(argv[2]) : nullptr;
   data->directory = argc > 3 ? dStrdup(argv[3]) : nullptr;
   // A started worker deletes itself, so the pointer must not be used after a successful start.
   Thread* worker = new Thread(&shellExecuteBody, data, false, true);
   if (!worker->start())
   {
      // Never started, so it will not delete itself.
      delete worker;
      // No worker will release the data, so the body is called directly to do it.
      shellExecuteBody(data);
   }
   return true;
}

ConsoleFunction(gotoWebPage, void, 2, 2,
                "( address ) Opens an http or https address in the system's web browser.\n"
                "@param address The address; without \"://\" it is taken as a web site name.\n"
                "@return No return value.")
{
   char url[2048];
   const char* address = argv[1];
   if (dStrstr(address, "://"))
      dSprintf(url, sizeof(url), "%s", address);
   else if (Platform::isFile(address) || Platform::isDirectory(address))
      dSprintf(url, sizeof(url), "file://%s/%s", Platform::getCurrentDirectory(), address);
   else
      dSprintf(url, sizeof(url), "http://%s", address);
   // The outcome is not returned to script; a refusal shows only as a console message.
   Platform::openWebBrowser(url);
}

ConsoleFunctionGroupBegin(CompileInformation, "Functions to get version information about the current executable.");

ConsoleFunction(isDebugBuild, bool, 1, 1,
                "() Use the isDebugBuild function to determine if this is a debug build.\n"
                "@return Returns true if this is a debug build, false otherwise.")
{
   // A constant that no build flag affects. It has to agree with the "Release" returned by
   // getBuildString.
   return false;
}

ConsoleFunction(getVersionNumber, S32, 1, 1,
                "() Use the getVersionNumber function to get the version number of the currently executing "
                "engine.\n"
                "@return Returns an integer representing the engine's version number.")
{
   // Forwards to the C++ function of the same name, so script and engine report the same number.
   return getVersionNumber();
}

ConsoleFunction(getVersionString, const char*, 1, 1,
                "() Use the getVersionString function to get the version name of the currently executing engine.\n"
                "@return Returns a string representing the engine's version name.")
{
   return getVersionString();
}

ConsoleFunction(getCompileTimeString, const char*, 1, 1,
                "() Use the getCompileTimeString function to get the date and time of the build.\n"
                "@return Returns a string holding the date and time the engine was built.")
{
   return "Dec 14 2009 at 18:56:03";
}

ConsoleFunction(getBuildString, const char*, 1, 1,
                "() Use the getBuildString function to get the kind of build.\n"
                "@return Returns \"Release\".")
{
   return "Release";
}

ConsoleFunctionGroupEnd(CompileInformation);
