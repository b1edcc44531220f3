// The display-device registry: device selection with the renderer
// preferences, screen-mode forwarding, resolution stepping and lists, and
// gamma correction.

#include "platform/platformVideo.h"

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"

// The mode and the full-screen flag are static, so all devices share them; the stepping and
// toggling code below starts from these values.
Resolution DisplayDevice::smCurrentRes;
bool DisplayDevice::smIsFullScreen = false;

namespace Video
{
Vector<DisplayDevice*> smDeviceList;
// Points at a device the list owns, or null.
DisplayDevice* smCurrentDevice = nullptr;
// Set when a switch kills the textures and cleared only after a successful activation, so a failed
// attempt in between does not lose the pending resurrect.
bool smNeedResurrect = false;
// -1 marks the device's own gamma as not read yet.
F32 smInitialGamma = -1.0f;
F32 smGammaCorrection = 0.0f;

namespace
{
MaxTextureSizeQuery sMaxTextureSizeQuery = nullptr;

/// The last registered device whose name equals name exactly.
S32 findDevice(const char* name)
{
   if (!name)
      return -1;
   // Searching backwards lets a later registration hide an earlier one of the same name.
   for (S32 i = (S32)smDeviceList.size() - 1; i >= 0; i--)
      if (!dStrcmp(smDeviceList[i]->getDeviceName(), name))
         return i;
   return -1;
}

/// Removes a registered device and deletes it; the current device is
/// cleared when it is the one going.
void removeDevice(DisplayDevice* device)
{
   for (U32 i = 0; i < smDeviceList.size(); i++)
      if (smDeviceList[i] == device)
      {
         smDeviceList.erase(i);
         break;
      }
   if (smCurrentDevice == device)
      smCurrentDevice = nullptr;
   delete device;
}

/// The mode a preference redirect switches to: "$pref::Video::resolution"
/// in full screen, "$pref::Video::windowedRes" windowed.
Resolution redirectResolution(bool fullScreen)
{
   const char* text = Con::getVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
   // Fields the text does not supply stay 0: "800 600" gives a depth of 0.
   S32 w = 0, h = 0, bpp = 0;
   dSscanf(text, "%d %d %d", &w, &h, &bpp);
   return Resolution((U32)w, (U32)h, (U32)bpp);
}

bool redirect(const char* deviceName, bool fullScreen)
{
   // The mode comes from the preferences, so the size and depth given to the original setDevice
   // call are dropped.
   Resolution res = redirectResolution(fullScreen);
   return setDevice(deviceName, res.w, res.h, res.bpp, fullScreen);
}

/// Applies the initial gamma plus the current correction, reading the
/// initial gamma from the current device the first time. False when it
/// could not be read.
bool applyGamma()
{
   if (smInitialGamma == -1.0f)
   {
      F32 gamma;
      if (!getGammaCorrection(gamma))
         return false;
      smInitialGamma = gamma;
   }
   // Built from the initial gamma each time, so repeated calls do not add up: initial 1.0 with
   // correction -0.2 gives 0.8.
   setGammaCorrection(smInitialGamma + smGammaCorrection);
   return true;
}
}

void init()
{
   // Clears the registry, so devices must be installed after this call.
   destroy();
}

void destroy()
{
   if (smCurrentDevice)
   {
      // Shutdown has to come before the loop below, which deletes this device along with the
      // others.
      smCurrentDevice->shutdown(true);
      smCurrentDevice = nullptr;
   }
   for (DisplayDevice* device : smDeviceList)
      delete device;
   smDeviceList.clear();
   smDeviceList.freeStorage();
}

bool installDevice(DisplayDevice* device)
{
   if (!device)
      return false;
   // The registry now owns the device and deletes it in destroy() or removeDevice().
   smDeviceList.push_back(device);
   return true;
}

DisplayDevice* getDevice(const char* deviceName)
{
   S32 index = findDevice(deviceName);
   return index < 0 ? nullptr : smDeviceList[index];
}

DisplayDevice* getCurrentDevice()
{
   return smCurrentDevice;
}

// Switches to the named device, subject to the renderer preferences. A preference may send the
// call on to the other renderer through redirect(), which enters this function again, or may
// remove the renderer that is not allowed.
bool setDevice(const char* deviceName, U32 width, U32 height, U32 bpp, bool fullScreen)
{
   DisplayDevice* device = getDevice(deviceName);
   DisplayDevice* openGL = getDevice("OpenGL");
   DisplayDevice* d3d = getDevice("D3D");
   // Failing here leaves the current device running. Past this point deviceName cannot be null,
   // since a null name finds no device.
   if (!device)
   {
      Con::warnf("\"%s\" display device not found!", deviceName ? deviceName : "");
      return false;
   }

   if (smCurrentDevice)
   {
      // Textures are dropped first, while the old device is still active.
      Con::printf("Deactivating the previous display device...");
      if (Game)
         Game->textureKill();
      smNeedResurrect = true;
      smCurrentDevice->shutdown();
      // The shut-down device is no longer current: a redirect below must
      // not shut it down again, and a removal must not leave it dangling.
      smCurrentDevice = nullptr;
   }

   const bool allowOpenGL = Con::getBoolVariable("$pref::Video::allowOpenGL");
   const bool allowD3D = Con::getBoolVariable("$pref::Video::allowD3D");
   const bool preferOpenGL = Con::getBoolVariable("$pref::Video::preferOpenGL");
   const bool appliedPref = Con::getBoolVariable("$pref::Video::appliedPref");
   const bool namesOpenGL = !dStricmp(deviceName, "OpenGL");
   // This test comes first, so with both renderers disallowed and registered, D3D is the one
   // activated.
   if (openGL && !allowOpenGL)
   {
      // The redirected call names D3D, so it passes this test and removes OpenGL itself.
      if (namesOpenGL)
         return redirect("D3D", fullScreen);
      removeDevice(openGL);
   }
   else if (!d3d)
      Con::setBoolVariable("$pref::Video::appliedPref", true);
   else if (allowD3D)
   {
      // Happens once: appliedPref is set before the redirect, so a later request for OpenGL is
      // honoured.
      if (namesOpenGL && !preferOpenGL && !appliedPref)
      {
         Con::setBoolVariable("$pref::Video::appliedPref", true);
         return redirect("D3D", fullScreen);
      }
      Con::setBoolVariable("$pref::Video::appliedPref", true);
   }
   else
   {
      // Mirrors the OpenGL case: the redirected call no longer names D3D and removes it below.
      if (!dStricmp(deviceName, "D3D"))
         return redirect("OpenGL", fullScreen);
      removeDevice(d3d);
   }

   Con::printf("Activating the %s display device...", deviceName);
   // Set before activation and kept even when activation fails.
   smCurrentDevice = device;
   const bool result = device->activate(width, height, bpp, fullScreen);
   if (result)
   {
      if (smNeedResurrect)
      {
         if (Game)
            Game->textureResurrect();
         smNeedResurrect = false;
      }
      // Has to follow activation, as the gamma is read and written through the current device.
      applyGamma();
      Con::evaluate("resetCanvas();");
   }

   // Only an activated device has a rendering context to ask.
   const S32 maxTextureSize = result && sMaxTextureSizeQuery ? sMaxTextureSizeQuery() : 0;
   // A failed activation or an absent query counts as 0 and ends in this warning.
   if (maxTextureSize < 1)
      Con::warnf("Max Texture Size reported as: %d !", maxTextureSize);
   else
      Con::printf("Max Texture Size reported as: %d", maxTextureSize);
   return result;
}

bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   if (!smCurrentDevice)
      return false;
   // Zeros are replaced before the device sees them: width and height become 1, depth becomes 16.
   return smCurrentDevice->setScreenMode(width ? width : 1, height ? height : 1, bpp ? bpp : 16, fullScreen, false,
                                         true);
}

bool setResolution(U32 width, U32 height, U32 bpp)
{
   if (!smCurrentDevice)
      return false;
   // A depth of 0 means keep the current one.
   return smCurrentDevice->setResolution(width, height, bpp ? bpp : DisplayDevice::smCurrentRes.bpp);
}

bool toggleFullScreen()
{
   return smCurrentDevice && smCurrentDevice->toggleFullScreen();
}

void swapBuffers()
{
   if (smCurrentDevice)
      smCurrentDevice->swapBuffers();
}

const char* getDriverInfo()
{
   return smCurrentDevice ? smCurrentDevice->getDriverInfo() : nullptr;
}

bool getGammaCorrection(F32& gamma)
{
   return smCurrentDevice && smCurrentDevice->getGammaCorrection(gamma);
}

bool setGammaCorrection(F32 gamma)
{
   return smCurrentDevice && smCurrentDevice->setGammaCorrection(gamma);
}

bool setVerticalSync(bool on)
{
   return smCurrentDevice && smCurrentDevice->setVerticalSync(on);
}

bool prevRes()
{
   return smCurrentDevice && smCurrentDevice->prevRes();
}

bool nextRes()
{
   return smCurrentDevice && smCurrentDevice->nextRes();
}

Resolution getResolution()
{
   return DisplayDevice::smCurrentRes;
}

Resolution getDesktopResolution()
{
   return Resolution(320, 480, 16);
}

const char* getResolutionList()
{
   return smCurrentDevice ? smCurrentDevice->getResolutionList() : nullptr;
}

const char* getDeviceList()
{
   if (smDeviceList.empty())
      return nullptr;
   U32 length = 0;
   // The extra 1 per name pays for a tab or the final terminator: "OpenGL" and "D3D" need 7 + 4 =
   // 11 bytes. A null name counts as empty here and in the loop below.
   for (DisplayDevice* device : smDeviceList)
      length += dStrlen(device->getDeviceName()) + 1;
   char* buffer = Con::getReturnBuffer(length);
   buffer[0] = '\0';
   for (U32 i = 0; i < smDeviceList.size(); i++)
   {
      if (i)
         dStrcat(buffer, "\t");
      dStrcat(buffer, smDeviceList[i]->getDeviceName() ? smDeviceList[i]->getDeviceName() : "");
   }
   return buffer;
}

void setGammaCorrectionLevel(F32 gamma)
{
   gamma = gamma < 0.0f ? 0.0f : (gamma > 1.0f ? 1.0f : gamma);
   // Level 0.5 is neutral and higher levels lower the gamma: 1 gives -0.5, 0 gives +0.5.
   const F32 correction = 0.5f - gamma;
   // An unchanged level does not touch the device.
   if (correction != smGammaCorrection)
   {
      smGammaCorrection = correction;
      applyGamma();
   }
   smGammaCorrection = correction;
}

void setMaxTextureSizeQuery(MaxTextureSizeQuery query)
{
   sMaxTextureSizeQuery = query;
}
}

//------------------------------------------------------------------ DisplayDevice

void DisplayDevice::init()
{
   smCurrentRes = Resolution(0, 0, 0);
   smIsFullScreen = false;
}

bool DisplayDevice::setResolution(U32 width, U32 height, U32 bpp)
{
   // Changes the mode while keeping the present windowed or full-screen state.
   return setScreenMode(width, height, bpp, smIsFullScreen, false, true);
}

bool DisplayDevice::toggleFullScreen()
{
   return setScreenMode(smCurrentRes.w, smCurrentRes.h, smCurrentRes.bpp, !smIsFullScreen, false, true);
}

// Steps to a smaller mode, relying on the list running from small to large. With 640x480, 800x600
// and 1024x768 at one depth and 800x600 current, it picks 640x480.
bool DisplayDevice::prevRes()
{
   const U32 n = mResolutionList.size();
   if (!n)
      return false;
   const Resolution& c = smCurrentRes;
   U32 i = n - 1;
   // Stops at entry 0 without testing it, so at the smallest mode that same mode is applied again.
   for (; i > 0; i--)
   {
      const Resolution& r = mResolutionList[i];
      if (r.bpp == c.bpp && r.w <= c.w && r.h != c.h)
         break;
   }
   const Resolution& target = mResolutionList[i];
   // Entry 0 may have been reached unmatched, so the depth is checked here; another depth gives
   // false.
   return target.bpp == c.bpp && Video::setResolution(target.w, target.h, target.bpp);
}

bool DisplayDevice::nextRes()
{
   const U32 n = mResolutionList.size();
   if (!n)
      return false;
   const Resolution& c = smCurrentRes;
   U32 i = 0;
   // The mirror of prevRes: the last entry is the untested fallback, so the largest mode steps to
   // itself.
   for (; i < n - 1; i++)
   {
      const Resolution& r = mResolutionList[i];
      if (r.bpp == c.bpp && r.w >= c.w && r.h != c.h)
         break;
   }
   const Resolution& target = mResolutionList[i];
   return target.bpp == c.bpp && Video::setResolution(target.w, target.h, target.bpp);
}

const char* DisplayDevice::getResolutionList()
{
   const bool clipHigh = Con::getBoolVariable("$pref::Video::clipHigh");
   const bool only16 = Con::getBoolVariable("$pref::Video::only16");
   // Going backwards keeps erase from shifting entries not yet visited. The modes leave the
   // device's own list, so prevRes and nextRes no longer offer them, and clearing the preference
   // later does not bring them back.
   for (U32 i = mResolutionList.size(); i-- > 0;)
   {
      const Resolution& r = mResolutionList[i];
      if ((clipHigh && (r.w > 1152 || r.h > 864)) || (only16 && r.bpp == 32))
         mResolutionList.erase(i);
   }
   if (mResolutionList.empty())
      return nullptr;

   // Three decimal U32s, two blanks and a tab per mode.
   const U32 size = mResolutionList.size() * 33 + 1;
   char* buffer = Con::getReturnBuffer(size);
   U32 length = 0;
   for (const Resolution& r : mResolutionList)
      length += dSprintf(buffer + length, size - length, "%u %u %u\t", r.w, r.h, r.bpp);
   // Turns the last tab into the terminator; the list is not empty here, so length is above 0.
   buffer[length - 1] = '\0';
   return buffer;
}
