#ifndef _KORVANE_PLATFORMREDBOOK_H_
#define _KORVANE_PLATFORMREDBOOK_H_

// CD audio: the registry of CD drives, the one open drive and the last error
// text. This platform has no drive, so nothing is ever installed and every
// operation reports its error; the registry works with any device installed.

#include "core/tVector.h"
#include "platform/types.h"

class RedBookDevice
{
public:
   RedBookDevice() : mDeviceName(nullptr) {}
   virtual ~RedBookDevice() {}
   RedBookDevice(const RedBookDevice&) = delete;
   RedBookDevice& operator=(const RedBookDevice&) = delete;

   virtual bool open() = 0;
   virtual bool close() = 0;
   virtual bool play(U32 track) = 0;
   virtual bool stop() = 0;
   virtual bool getTrackCount(U32& numTracks) = 0;
   virtual bool getVolume(F32& volume) = 0;
   virtual bool setVolume(F32 volume) = 0;

   const char* getDeviceName() const { return mDeviceName ? mDeviceName : ""; }

protected:
   const char* mDeviceName;
};

namespace RedBook
{
/// Installs the platform's drives: none here.
void init();
/// Closes the open device and deletes every registered one.
void destroy();

/// Takes ownership of the device (ignored when null).
void installDevice(RedBookDevice* device);
U32 getDeviceCount();
/// The device's name, or "" with "Invalid device index".
const char* getDeviceName(U32 index);
RedBookDevice* getCurrentDevice();

/// Opens the device named (without letter case); the open one is closed first.
bool open(const char* deviceName);
bool open(RedBookDevice* device);
bool close();
bool play(U32 track);
bool stop();
bool getTrackCount(U32& numTracks);
bool getVolume(F32& volume);
bool setVolume(F32 volume);

const char* getLastError();
/// Stores the text ("Invalid error string passed" for null or for a text of
/// 1024 characters or more).
void setLastError(const char* error);
}

#endif
