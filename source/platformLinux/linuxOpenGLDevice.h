#ifndef _KORVANE_LINUXOPENGLDEVICE_H_
#define _KORVANE_LINUXOPENGLDEVICE_H_

// The "OpenGL" display device: activates the GL view, probes the context's
// capabilities and applies screen modes (the drawable always takes the
// window size).

#include "platform/platformVideo.h"

class OpenGLDevice : public DisplayDevice
{
public:
   OpenGLDevice();
   /// Constructs the device and runs its initDevice.
   static DisplayDevice* create();

   /// Lists 320 × 480 and 480 × 320, 16 and 32 bits.
   void initDevice() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   /// Prints "Shutting down the OpenGL display device..."; with force (the
   /// registry going away) the GL view is released too. A switch to the
   /// same device (a canvas made again) keeps the view and its context.
   void shutdown(bool force = false) override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                      bool repaint = true) override;
   void swapBuffers() override;
   const char* getDriverInfo() override { return nullptr; }
   bool getGammaCorrection(F32&) override { return true; }
   bool setGammaCorrection(F32) override { return true; }
   bool setVerticalSync(bool) override { return true; }
};

/// GL_MAX_TEXTURE_SIZE of the view's context (0 without a view).
S32 getGLMaxTextureSize();

#endif
