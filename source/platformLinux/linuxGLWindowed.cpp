// The windowed GL back end: an SDL window (never resizable, never desktop
// full screen) with an OpenGL ES 1.1 context of 8-bit RGB and no depth or
// stencil buffer. Framebuffer 0 is the view framebuffer.

#include <SDL.h>
#include "console/console.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/linuxSDLInput.h"

namespace plat
{
namespace
{
// Owns the window, its context and one hold on SDL's video subsystem. createWindowed() builds it
// only once all three exist, so the methods use the handles without checking them.
class WindowedBackend : public GLBackend
{
public:
   WindowedBackend(SDL_Window* window, SDL_GLContext context) : mWindow(window), mContext(context) {}
   ~WindowedBackend() override
   {
      // Only this context is unbound: another one that is current on the thread stays current.
      if (SDL_GL_GetCurrentContext() == mContext)
         SDL_GL_MakeCurrent(mWindow, nullptr);
      // Released in the reverse order of creation. SDL counts subsystem holds, so video stays up
      // if something else still has it.
      SDL_GL_DeleteContext(mContext);
      SDL_DestroyWindow(mWindow);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
   }

   bool makeCurrent() override
   {
      // Skips the switch when nothing would change.
      if (SDL_GL_GetCurrentContext() == mContext)
         return true;
      if (SDL_GL_MakeCurrent(mWindow, mContext) == 0)
         return true;
      Con::errorf("GL view: SDL_GL_MakeCurrent failed (%s)", SDL_GetError());
      return false;
   }
   bool drawsToWindow() const override { return true; }
   void present() override { SDL_GL_SwapWindow(mWindow); }
   // Works although the user cannot resize the window. The GL viewport is not touched here.
   void resize(S32 width, S32 height) override { SDL_SetWindowSize(mWindow, width, height); }
   void* getProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }
   SDL_Window* getWindow() const override { return mWindow; }

private:
   SDL_Window* mWindow;
   SDL_GLContext mContext;
};
}

// Returns a new backend with its context current, or null after logging the reason. Each failure
// exit undoes exactly the steps that had succeeded by then.
GLBackend* GLBackend::createWindowed(S32 width, S32 height, const char* title)
{
   SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
   SDLInput::applyHints();
   if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
   {
      Con::errorf("GL view: SDL video cannot start (%s)", SDL_GetError());
      return nullptr;
   }
   // Attributes are global to SDL, so leftovers are cleared first. They must be set before the
   // window is created, because SDL picks the window's pixel format from them.
   SDL_GL_ResetAttributes();
   SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
   SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
   SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
   SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
   SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
   SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
   // SDL asks for a 16-bit depth buffer unless told otherwise; the device
   // has none and the drawing code relies on that.
   SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
   SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
   SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

   SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
   if (!window)
   {
      Con::errorf("GL view: SDL_CreateWindow failed (%s)", SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
   }
   SDL_GLContext context = SDL_GL_CreateContext(window);
   if (!context)
   {
      // Logged before the cleanup, whose own SDL calls could replace the error text.
      Con::errorf("GL view: no OpenGL ES 1.1 context (%s)", SDL_GetError());
      SDL_DestroyWindow(window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
   }
   if (SDL_GL_MakeCurrent(window, context) != 0)
   {
      Con::errorf("GL view: SDL_GL_MakeCurrent failed (%s)", SDL_GetError());
      SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
   }
   return new WindowedBackend(window, context);
}
}
