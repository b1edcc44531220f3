// The CD-audio registry and its script functions.

#include "platform/platformRedBook.h"

#include "console/console.h"
#include "platform/platform.h"

namespace RedBook
{
namespace
{
enum
{
   ErrorSize = 1024
};

// Owns the installed devices until destroy deletes them; a device's position here is the index
// scripts use.
Vector<RedBookDevice*> sgDeviceList;
// Points at a device and does not own it; null while none is open.
RedBookDevice* sgCurrentDevice = nullptr;
char sgLastError[ErrorSize] = "";

/// The open device, or the "none open" error and null.
RedBookDevice* currentOrError()
{
   if (!sgCurrentDevice)
      setLastError("No device is currently open");
   return sgCurrentDevice;
}
}

void init()
{
}

void destroy()
{
   // Must come before the deletes, since close calls into the current device and clears the
   // pointer to it. With none open it just records the error.
   close();
   for (RedBookDevice* device : sgDeviceList)
      delete device;
   sgDeviceList.clear();
   sgDeviceList.freeStorage();
}

void installDevice(RedBookDevice* device)
{
   if (device)
      sgDeviceList.push_back(device);
}

U32 getDeviceCount()
{
   return sgDeviceList.size();
}

const char* getDeviceName(U32 index)
{
   if (index >= sgDeviceList.size())
   {
      setLastError("Invalid device index");
      return "";
   }
   return sgDeviceList[index]->getDeviceName();
}

RedBookDevice* getCurrentDevice()
{
   return sgCurrentDevice;
}

bool open(const char* deviceName)
{
   if (!deviceName)
   {
      setLastError("Invalid device name");
      return false;
   }
   // The first match in order of installation wins, so a later device whose name differs only in
   // letter case cannot be reached by name.
   for (RedBookDevice* device : sgDeviceList)
      if (!dStricmp(device->getDeviceName(), deviceName))
         return open(device);
   setLastError("Failed to find device");
   return false;
}

bool open(RedBookDevice* device)
{
   if (!device)
   {
      setLastError("Invalid device passed");
      return false;
   }
   // Also applies when the device passed in is already the current one: it is closed and then
   // opened afresh.
   if (sgCurrentDevice)
      close();
   // Set before the device's own open runs and kept whatever that returns, so a later close still
   // reaches a device that failed to open.
   sgCurrentDevice = device;
   return device->open();
}

bool close()
{
   RedBookDevice* device = currentOrError();
   if (!device)
      return false;
   const bool result = device->close();
   // Cleared even when the device reports a failed close; the caller learns of that from the
   // result alone.
   sgCurrentDevice = nullptr;
   return result;
}

bool play(U32 track)
{
   RedBookDevice* device = currentOrError();
   // With no open device the null check ends the expression and the error text is already set.
   // When the device itself fails, no text is set here, so getLastError may still give an older
   // one. The four calls below work the same way.
   return device && device->play(track);
}

bool stop()
{
   RedBookDevice* device = currentOrError();
   return device && device->stop();
}

bool getTrackCount(U32& numTracks)
{
   RedBookDevice* device = currentOrError();
   return device && device->getTrackCount(numTracks);
}

bool getVolume(F32& volume)
{
   RedBookDevice* device = currentOrError();
   return device && device->getVolume(volume);
}

bool setVolume(F32 volume)
{
   RedBookDevice* device = currentOrError();
   return device && device->setVolume(volume);
}

const char* getLastError()
{
   // Hands out the live buffer, so the text behind the pointer changes with the next error.
   // Successful calls do not clear it.
   return sgLastError;
}

void setLastError(const char* error)
{
   // The limit leaves room for the terminating zero: 1023 characters fit, while 1024 are replaced
   // by the short fixed text, so the copy below stays within the buffer.
   if (!error || dStrlen(error) >= ErrorSize)
      error = "Invalid error string passed";
   dStrcpy(sgLastError, error);
}
}

//------------------------------------------------------------------ console functions

ConsoleFunctionGroupBegin(Redbook, "Control functions for Redbook audio (ie, CD audio).");

ConsoleFunction(redbookOpen, bool, 1, 2,
                "(string device=NULL) Opens a redbook device@param device The device name (defaults to device 0)\n"
                "@return Returns true on success, false otherwise")
{
   // argc counts the function name, so 1 means no argument. With no device installed,
   // getDeviceName(0) records "Invalid device index", then open finds no match and overwrites it
   // with "Failed to find device".
   return RedBook::open(argc == 1 ? RedBook::getDeviceName(0) : argv[1]);
}

ConsoleFunction(redbookClose, bool, 1, 1,
                "() Close the current Redbook device.\n"
                "@return Returns true on success, false otherwise")
{
   return RedBook::close();
}

ConsoleFunction(redbookPlay, bool, 2, 2,
                "(int track) Play the selected track.\n"
                "@param track The track number to play\n"
                "@return Returns true on success, false otherwise")
{
   return RedBook::play((U32)dAtoi(argv[1]));
}

ConsoleFunction(redbookStop, bool, 1, 1,
                "() Stop playing the current track.@return Returns true on success, false otherwise")
{
   return RedBook::stop();
}

ConsoleFunction(redbookGetTrackCount, S32, 1, 1,
                "() Return the number of tracks.@return Returns the number of tracks as a nonnegative integer")
{
   U32 trackCount;
   // trackCount has no starting value, so it is read only after success, which relies on the
   // device having filled it in.
   if (!RedBook::getTrackCount(trackCount))
      return 0;
   return (S32)trackCount;
}

ConsoleFunction(redbookGetVolume, F32, 1, 1,
                "() Get the volume.\n"
                "@return Returns the playback volume, or 0 on failure")
{
   F32 volume;
   if (!RedBook::getVolume(volume))
      return 0.0f;
   return volume;
}

ConsoleFunction(redbookSetVolume, bool, 2, 2,
                "(float volume) Set playback volume.@param The desired volume\n"
                "@return Returns true on success, false otherwise")
{
   return RedBook::setVolume(dAtof(argv[1]));
}

ConsoleFunction(redbookGetDeviceCount, S32, 1, 1,
                "() Get the number of redbook devices.@return Returns the number of currently mounted redbook devices "
                "as an integer")
{
   return (S32)RedBook::getDeviceCount();
}

ConsoleFunction(redbookGetDeviceName, const char*, 2, 2,
                "(int index) Get name of specified Redbook device.\n"
                "@param index The device's index\n"
                "@return Returns the device's name, or an empty string for an invalid index")
{
   // A negative index wraps to a large unsigned one, -1 to 4294967295, and is turned away by the
   // range check in getDeviceName.
   return RedBook::getDeviceName((U32)dAtoi(argv[1]));
}

ConsoleFunction(redbookGetLastError, const char*, 1, 1,
                "() Get a string explaining the last redbook error.\n"
                "@return Returns the last error text")
{
   return RedBook::getLastError();
}

ConsoleFunctionGroupEnd(Redbook);
