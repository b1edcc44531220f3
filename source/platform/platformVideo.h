#ifndef _KORVANE_PLATFORMVIDEO_H_
#define _KORVANE_PLATFORMVIDEO_H_

// Display devices and the registry that picks one: the legal screen modes of
// each device, the current mode and full-screen state, device switching
// (with the texture kill and resurrect around it), resolution stepping and
// gamma correction.

#include "core/tVector.h"
#include "platform/types.h"

struct Resolution
{
   U32 w;
   U32 h;
   U32 bpp;

   Resolution(U32 width = 0, U32 height = 0, U32 bitsPerPixel = 0) : w(width), h(height), bpp(bitsPerPixel) {}
   bool operator==(const Resolution& o) const { return w == o.w && h == o.h && bpp == o.bpp; }
   bool operator!=(const Resolution& o) const { return !(*this == o); }
};

/// One way of putting frames on the screen. The application layer derives its
/// devices from this and installs them with Video::installDevice.
class DisplayDevice
{
public:
   DisplayDevice() : mDeviceName(nullptr), mFullScreenOnly(false) {}
   virtual ~DisplayDevice() {}
   DisplayDevice(const DisplayDevice&) = delete;
   DisplayDevice& operator=(const DisplayDevice&) = delete;

   virtual void initDevice() = 0;
   virtual bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) = 0;
   virtual void shutdown(bool force = false) = 0;
   virtual bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                              bool repaint = true) = 0;
   /// The current full-screen state kept; a repaint follows.
   virtual bool setResolution(U32 width, U32 height, U32 bpp);
   /// The current mode with the full-screen state flipped.
   virtual bool toggleFullScreen();
   virtual void swapBuffers() = 0;
   virtual const char* getDriverInfo() = 0;
   virtual bool getGammaCorrection(F32& gamma) = 0;
   virtual bool setGammaCorrection(F32 gamma) = 0;
   virtual bool setVerticalSync(bool on) = 0;

   /// Resets the current mode to 0 0 0, windowed.
   static void init();

   const char* getDeviceName() const { return mDeviceName; }
   bool isFullScreenOnly() const { return mFullScreenOnly; }
   /// The legal modes, in ascending order.
   Vector<Resolution>& getResolutions() { return mResolutionList; }

   /// Steps to the next lower or higher listed mode of the current depth;
   /// false with an empty list or when no listed mode keeps the depth.
   bool prevRes();
   bool nextRes();
   /// The modes as "w h bpp" joined by tabs in a console return buffer, null
   /// when none is left. "$pref::Video::clipHigh" (wider than 1152 or taller
   /// than 864) and "$pref::Video::only16" (32-bit modes) remove modes from
   /// the device for good.
   const char* getResolutionList();

   static Resolution smCurrentRes;
   static bool smIsFullScreen;

protected:
   const char* mDeviceName;
   Vector<Resolution> mResolutionList;
   bool mFullScreenOnly;
};

namespace Video
{
/// Empties the registry (the same as destroy).
void init();
/// Shuts the current device down and deletes every registered device.
void destroy();

/// Takes ownership of the device; false for null.
bool installDevice(DisplayDevice* device);
/// The registered device of exactly this name, or null.
DisplayDevice* getDevice(const char* deviceName);
DisplayDevice* getCurrentDevice();
/// Makes the named device current and activates it in the given mode,
/// honouring the renderer preferences ("$pref::Video::allowOpenGL",
/// "allowD3D", "preferOpenGL", "appliedPref"). The device stays current even
/// when its activation fails; the result is the activation's.
bool setDevice(const char* deviceName, U32 width, U32 height, U32 bpp, bool fullScreen);
bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen);
/// A bpp of 0 keeps the current depth.
bool setResolution(U32 width, U32 height, U32 bpp);
bool toggleFullScreen();
void swapBuffers();
const char* getDriverInfo();
bool getGammaCorrection(F32& gamma);
bool setGammaCorrection(F32 gamma);
bool setVerticalSync(bool on);
bool prevRes();
bool nextRes();

Resolution getResolution();
/// The desktop's mode; fixed on this platform (320 480 16).
Resolution getDesktopResolution();
/// The current device's list text, or null.
const char* getResolutionList();
/// The device names joined by tabs, or null with none registered.
const char* getDeviceList();

/// Clamps gamma to [0, 1] and applies the initial gamma plus 0.5 - gamma
/// when that correction differs from the last one applied.
void setGammaCorrectionLevel(F32 gamma);

/// The largest texture side the current rendering context reports, or 0
/// without one. The GL layer installs the query; none is installed until it
/// has a context.
typedef S32 (*MaxTextureSizeQuery)();
void setMaxTextureSizeQuery(MaxTextureSizeQuery query);

extern Vector<DisplayDevice*> smDeviceList;
extern DisplayDevice* smCurrentDevice;
/// Textures were killed for a device switch and wait to be recreated.
extern bool smNeedResurrect;
/// The device's gamma as first read (-1 until then) and the correction
/// last applied on top of it.
extern F32 smInitialGamma;
extern F32 smGammaCorrection;
}

#endif
