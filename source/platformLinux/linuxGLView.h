#ifndef _KORVANE_LINUXGLVIEW_H_
#define _KORVANE_LINUXGLVIEW_H_

// The GL view: the one view of the window. It owns the OpenGL ES 1.1
// context and the framebuffer the engine draws into, presents frames, keeps
// its rotation and centre, and turns touches and accelerometer readings into
// event records (and the multi-touch lists of the input layer).
//
// Two back ends behind one interface:
//  - windowed (a display, no --headless): an SDL window of the window size
//    with an ES 1.1 context; framebuffer 0 is the view framebuffer and
//    presenting swaps the window;
//  - headless: Mesa's EGL on the surfaceless platform with a context current
//    without a surface, drawing into an OES framebuffer object with an RGBA8
//    colour renderbuffer of the window size; presenting leaves the pixels.
// Neither has a depth or stencil buffer.

#include <GLES/gl.h>
#include <GLES/glext.h>
#include "core/tVector.h"
#include "math/mPoint.h"
#include "platform/types.h"

struct SDL_Window;

namespace plat
{
/// The OES framebuffer-object entry points (the GLES 1 library does not
/// export them; they come from the context's loader).
struct GLFramebufferCalls
{
   PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
   PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
   PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
   PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
   PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
   PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
   PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
   PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
   PFNGLGETRENDERBUFFERPARAMETERIVOESPROC getRenderbufferParameteriv = nullptr;
   PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;

   bool complete() const
   {
      return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers && deleteRenderbuffers &&
             bindRenderbuffer && renderbufferStorage && framebufferRenderbuffer && getRenderbufferParameteriv &&
             checkFramebufferStatus;
   }
};

/// One GL context and where its pixels go.
class GLBackend
{
public:
   virtual ~GLBackend() {}
   virtual bool makeCurrent() = 0;
   /// True when the drawable is the default framebuffer (a window surface).
   virtual bool drawsToWindow() const = 0;
   /// Shows the frame drawn so far.
   virtual void present() = 0;
   /// The drawable's new size (the window's, for the windowed back end).
   virtual void resize(S32 width, S32 height) = 0;
   virtual void* getProcAddress(const char* name) = 0;
   virtual SDL_Window* getWindow() const { return nullptr; }

   /// Headless: Mesa EGL on the surfaceless platform. Null, with the EGL
   /// error logged, when no context can be made.
   static GLBackend* createHeadless();
   /// Windowed: an SDL window of the size titled title. Null, with the SDL
   /// error logged, when no window or context can be made.
   static GLBackend* createWindowed(S32 width, S32 height, const char* title);
};

class iPhoneOGLVideo
{
public:
   /// Makes the view for the frame (window points) with its context current,
   /// or null, with the reason logged, when no context can be made. The
   /// headless back end is used when no display is available.
   static iPhoneOGLVideo* initWithFrame(S32 x, S32 y, S32 width, S32 height);
   /// Releases the context (clearing it when current) and the framebuffer.
   ~iPhoneOGLVideo();
   iPhoneOGLVideo(const iPhoneOGLVideo&) = delete;
   iPhoneOGLVideo& operator=(const iPhoneOGLVideo&) = delete;

   /// Makes the context current, remakes the framebuffer, marks the view
   /// laid out.
   void layoutSubviews();
   /// Makes the framebuffer and colour renderbuffer of the frame size; false,
   /// after "failed to make complete framebuffer object %x", when incomplete.
   bool createFramebuffer();
   void destroyFramebuffer();
   /// Presents the frame (only once laid out). Pending screenshots and frame
   /// files read the frame back first.
   void swapBuffers();

   /// Rotates only when the angle differs from the current one.
   void rotateToAngle(F32 angle);
   void rotateByAngle(F32 delta);
   void centerOnPoint(const Point2F& point);

   /// The drawable takes the new frame size (window resized or framebuffer
   /// object remade, then laid out again).
   void setFrameSize(S32 width, S32 height);
   bool makeCurrent();
   SDL_Window* getWindow() const { return mBackend->getWindow(); }
   bool drawsToWindow() const { return mBackend->drawsToWindow(); }
   const GLFramebufferCalls& framebufferCalls() const { return mFB; }

   /// Reads the RGBA pixels of the view framebuffer, bottom row first
   /// (glReadPixels order); rgba holds width × height × 4 bytes.
   void readPixels(S32 x, S32 y, S32 width, S32 height, U8* rgba);

   // ---------------------------------------------------------- input
   enum TouchPhase
   {
      PhaseBegan,
      PhaseMoved,
      PhaseEnded,
      PhaseCancelled
   };
   struct TouchPoint
   {
      F32 x;
      F32 y;
      S64 finger;   ///< identifies the finger across phases
   };
   /// One system call's worth of touches of one phase, at view points: each
   /// becomes a list entry and a ScreenTouchEvent (landscape y − 160,
   /// truncated). Cancelled touches print "Touches Cancelled" and end as
   /// lifted ones. Nothing happens while interaction is ignored; with
   /// multi-touch off only the first finger down is followed.
   void touches(TouchPhase phase, const TouchPoint* points, U32 count);
   /// The same for window points (a landscape window shows the lower 480 ×
   /// 320 of the 480 × 480 view, so 160 is added to y first).
   void windowTouches(TouchPhase phase, const TouchPoint* points, U32 count);
   /// Cancels every finger still down (the window lost the focus).
   void cancelAllTouches();
   U32 getFingersDown() const { return mFingers.size(); }
   /// A reading in g: posts one record per axis that changed.
   void accelerometerDidAccelerate(F64 x, F64 y, F64 z);
   /// Prints "Touches Changed with Event".
   void touchesChangedWithEvent();
   /// Forgets the values last sent for each axis.
   static void resetAccelerometer();

   // ---------------------------------------------------------- state
   S32 backingWidth;
   S32 backingHeight;
   U32 viewRenderbuffer;
   U32 viewFramebuffer;
   U32 depthRenderbuffer;
   bool isLayedOut;
   F32 currentAngle;
   /// The view's frame (window points) and its centre.
   S32 frameWidth;
   S32 frameHeight;
   Point2F center;

private:
   struct Finger
   {
      S64 finger;
      Point2F viewPoint;
   };

   explicit iPhoneOGLVideo(GLBackend* backend);
   void loadFramebufferCalls();
   S32 findFinger(S64 finger) const;

   Vector<Finger> mFingers;

   GLBackend* mBackend;
   GLFramebufferCalls mFB;
};
}

#endif
