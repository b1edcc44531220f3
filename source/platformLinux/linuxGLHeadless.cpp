// The headless GL back end: Mesa's EGL on the surfaceless platform. The
// context is current without any surface; the view draws into a framebuffer
// object, so nothing here knows about pixels.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include "console/console.h"
#include "platformLinux/linuxGLView.h"

namespace plat
{
namespace
{
/// The surfaceless display, initialised once for the process (EGL keeps one
/// per platform anyway, and terminating it under a live context elsewhere
/// would pull the context away).
EGLDisplay sgDisplay = EGL_NO_DISPLAY;

const char* eglErrorText(EGLint error)
{
   switch (error)
   {
   case EGL_SUCCESS: return "EGL_SUCCESS";
   case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
   case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
   case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
   case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
   case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
   case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
   case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
   case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
   case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
   default: return "EGL error";
   }
}

void logEglFailure(const char* step)
{
   EGLint error = eglGetError();
   Con::errorf("GL view: %s failed (%s, 0x%x)", step, eglErrorText(error), (U32)error);
}

EGLDisplay surfacelessDisplay()
{
   if (sgDisplay != EGL_NO_DISPLAY)
      return sgDisplay;
   const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
   if (!clientExtensions || !dStrstr(clientExtensions, "EGL_MESA_platform_surfaceless"))
   {
      Con::errorf("GL view: EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
      return EGL_NO_DISPLAY;
   }
   PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
      (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
   if (!getPlatformDisplay)
   {
      Con::errorf("GL view: eglGetPlatformDisplayEXT is missing");
      return EGL_NO_DISPLAY;
   }
   EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
   if (display == EGL_NO_DISPLAY)
   {
      logEglFailure("eglGetPlatformDisplayEXT");
      return EGL_NO_DISPLAY;
   }
   EGLint major = 0, minor = 0;
   if (!eglInitialize(display, &major, &minor))
   {
      logEglFailure("eglInitialize");
      return EGL_NO_DISPLAY;
   }
   sgDisplay = display;
   return sgDisplay;
}

class HeadlessBackend : public GLBackend
{
public:
   HeadlessBackend(EGLDisplay display, EGLContext context) : mDisplay(display), mContext(context) {}
   ~HeadlessBackend() override
   {
      if (eglGetCurrentContext() == mContext)
         eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(mDisplay, mContext);
      // The thread's binding state goes too (a later view starts afresh).
      eglReleaseThread();
   }

   bool makeCurrent() override
   {
      if (eglGetCurrentContext() == mContext)
         return true;
      if (eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mContext))
         return true;
      logEglFailure("eglMakeCurrent");
      return false;
   }
   bool drawsToWindow() const override { return false; }
   void present() override
   {
      // The pixels stay in the framebuffer object; the frame is finished
      // before the next one starts, as a swap that waits would have it.
      glFinish();
   }
   void resize(S32, S32) override {}
   void* getProcAddress(const char* name) override { return (void*)eglGetProcAddress(name); }

private:
   EGLDisplay mDisplay;
   EGLContext mContext;
};
}

GLBackend* GLBackend::createHeadless()
{
   EGLDisplay display = surfacelessDisplay();
   if (display == EGL_NO_DISPLAY)
      return nullptr;
   if (!eglBindAPI(EGL_OPENGL_ES_API))
   {
      logEglFailure("eglBindAPI");
      return nullptr;
   }
   // The surface type defaults to windows, which the surfaceless platform
   // has none of; the context never gets a surface anyway.
   const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                      EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                      EGL_BLUE_SIZE, 8, EGL_NONE};
   EGLConfig config = nullptr;
   EGLint count = 0;
   if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
   {
      logEglFailure("eglChooseConfig (OpenGL ES 1)");
      return nullptr;
   }
   const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
   EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
   if (context == EGL_NO_CONTEXT)
   {
      logEglFailure("eglCreateContext (OpenGL ES 1.1)");
      return nullptr;
   }
   if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
   {
      logEglFailure("eglMakeCurrent without a surface");
      eglDestroyContext(display, context);
      return nullptr;
   }
   return new HeadlessBackend(display, context);
}
}
