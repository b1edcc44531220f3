/*
 * Sets up the view over a windowed or headless back end, builds its framebuffer and takes each
 * frame to capture and presentation. initWithFrame leaves the framebuffer unmade: layoutSubviews,
 * called directly or through setFrameSize, has to run before swapBuffers does anything. A size
 * change goes to the back end first and then through the same layout path. The framebuffer calls
 * are reached through pointers in mFB, which may be null for a window, so code shared by both back
 * ends tests them first.
 */
#include "platformLinux/linuxGLView.h"

#include "console/console.h"
#include "math/mMathFn.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxFrameCapture.h"
#include "platformLinux/platformState.h"

namespace plat
{
// Takes ownership of the back end, which the destructor deletes. The angle starts at a quarter
// turn, so a first rotateToAngle to that same value does nothing.
iPhoneOGLVideo::iPhoneOGLVideo(GLBackend* backend)
   : backingWidth(0), backingHeight(0), viewRenderbuffer(0), viewFramebuffer(0), depthRenderbuffer(0),
     isLayedOut(false), currentAngle(M_PI_F / 2.0f), frameWidth(0), frameHeight(0), center(0, 0), mBackend(backend)
{
}

// The caller owns the returned view. Its framebuffer does not exist yet and swapBuffers ignores
// calls until the first layout.
iPhoneOGLVideo* iPhoneOGLVideo::initWithFrame(S32 x, S32 y, S32 width, S32 height)
{
   GLBackend* backend = Display::isAvailable() ? GLBackend::createWindowed(width, height, platState.windowTitle)
                                               : GLBackend::createHeadless();
   if (!backend)
      return nullptr;
   iPhoneOGLVideo* view = new iPhoneOGLVideo(backend);
   view->frameWidth = width;
   view->frameHeight = height;
   // The centre is worked out in floats so odd sizes keep their half: x 0 and width 321 give
   // 160.5.
   view->center.set(F32(x) + F32(width) / 2.0f, F32(y) + F32(height) / 2.0f);
   view->loadFramebufferCalls();
   // Only the headless path depends on framebuffer objects. Refusing an incomplete set here is
   // what lets createFramebuffer call the pointers untested in its headless branch.
   if (!view->drawsToWindow() && !view->mFB.complete())
   {
      Con::errorf("GL view: the context has no framebuffer objects (GL_OES_framebuffer_object)");
      // Deletes the back end and its context along with the view.
      delete view;
      return nullptr;
   }
   // Readings arrive as fast as the source gives them; none was sent yet.
   resetAccelerometer();
   platState.multipleTouchEnabled = dAtob(Con::getVariable("$pref::iPhone::EnableMultipleTouch"));
   return view;
}

iPhoneOGLVideo::~iPhoneOGLVideo()
{
   // The framebuffer names belong to this context, so they can only be deleted while it is
   // current, and before the back end goes. If it cannot be made current, that step is skipped.
   if (mBackend->makeCurrent())
      destroyFramebuffer();
   delete mBackend;
}

// Needs the back end's context, and runs before anything uses mFB. Missing entry points are not
// reported here: initWithFrame checks the whole set for headless use, and the windowed paths test
// each pointer they call.
void iPhoneOGLVideo::loadFramebufferCalls()
{
   mFB.genFramebuffers = (PFNGLGENFRAMEBUFFERSOESPROC)mBackend->getProcAddress("glGenFramebuffersOES");
   mFB.deleteFramebuffers = (PFNGLDELETEFRAMEBUFFERSOESPROC)mBackend->getProcAddress("glDeleteFramebuffersOES");
   mFB.bindFramebuffer = (PFNGLBINDFRAMEBUFFEROESPROC)mBackend->getProcAddress("glBindFramebufferOES");
   mFB.genRenderbuffers = (PFNGLGENRENDERBUFFERSOESPROC)mBackend->getProcAddress("glGenRenderbuffersOES");
   mFB.deleteRenderbuffers = (PFNGLDELETERENDERBUFFERSOESPROC)mBackend->getProcAddress("glDeleteRenderbuffersOES");
   mFB.bindRenderbuffer = (PFNGLBINDRENDERBUFFEROESPROC)mBackend->getProcAddress("glBindRenderbufferOES");
   mFB.renderbufferStorage = (PFNGLRENDERBUFFERSTORAGEOESPROC)mBackend->getProcAddress("glRenderbufferStorageOES");
   mFB.framebufferRenderbuffer =
      (PFNGLFRAMEBUFFERRENDERBUFFEROESPROC)mBackend->getProcAddress("glFramebufferRenderbufferOES");
   mFB.getRenderbufferParameteriv =
      (PFNGLGETRENDERBUFFERPARAMETERIVOESPROC)mBackend->getProcAddress("glGetRenderbufferParameterivOES");
   mFB.checkFramebufferStatus =
      (PFNGLCHECKFRAMEBUFFERSTATUSOESPROC)mBackend->getProcAddress("glCheckFramebufferStatusOES");
}

bool iPhoneOGLVideo::makeCurrent()
{
   return mBackend->makeCurrent();
}

void iPhoneOGLVideo::layoutSubviews()
{
   makeCurrent();
   if (mFB.bindFramebuffer)
      mFB.bindFramebuffer(GL_FRAMEBUFFER_OES, viewFramebuffer);
   if (mFB.bindRenderbuffer)
      mFB.bindRenderbuffer(GL_RENDERBUFFER_OES, viewRenderbuffer);
   // The old objects must go first, because createFramebuffer overwrites their names and they
   // could then no longer be deleted.
   destroyFramebuffer();
   createFramebuffer();
   // From now on swapBuffers presents, and setFrameSize may skip an unchanged size.
   isLayedOut = true;
}

bool iPhoneOGLVideo::createFramebuffer()
{
   // Presumed complete, so a window whose context lacks the status call still gets its viewport.
   GLenum status = GL_FRAMEBUFFER_COMPLETE_OES;
   if (drawsToWindow())
   {
      // The window's own surface: framebuffer 0, sized by the window.
      viewFramebuffer = 0;
      // Zero names also tell destroyFramebuffer that there is nothing to delete for a window.
      viewRenderbuffer = 0;
      if (mFB.bindFramebuffer)
         mFB.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
      backingWidth = frameWidth;
      backingHeight = frameHeight;
      if (mFB.checkFramebufferStatus)
         status = mFB.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
   }
   else
   {
      mFB.genFramebuffers(1, &viewFramebuffer);
      mFB.genRenderbuffers(1, &viewRenderbuffer);
      mFB.bindFramebuffer(GL_FRAMEBUFFER_OES, viewFramebuffer);
      mFB.bindRenderbuffer(GL_RENDERBUFFER_OES, viewRenderbuffer);
      // RGBA8 rather than the device's RGB565, so colours read back exactly.
      mFB.renderbufferStorage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, frameWidth, frameHeight);
      // The attachment has to precede the status check, since a framebuffer object with no
      // attachment is incomplete.
      mFB.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                  viewRenderbuffer);
      // The size is read back from GL rather than assumed, and the viewport below follows what was
      // really allocated.
      GLint width = 0, height = 0;
      mFB.getRenderbufferParameteriv(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
      mFB.getRenderbufferParameteriv(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height);
      backingWidth = width;
      backingHeight = height;
      status = mFB.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
   }
   if (status != GL_FRAMEBUFFER_COMPLETE_OES)
   {
      // On failure the viewport keeps its old value, and the objects stay until the next
      // destroyFramebuffer.
      Con::errorf("failed to make complete framebuffer object %x", (U32)status);
      return false;
   }
   glViewport(0, 0, backingWidth, backingHeight);
   return true;
}

// Needs the context current. GL never hands out 0 as a name, so it marks "none" here, and
// resetting each name makes a second call do nothing.
void iPhoneOGLVideo::destroyFramebuffer()
{
   if (viewFramebuffer && mFB.deleteFramebuffers)
      mFB.deleteFramebuffers(1, &viewFramebuffer);
   viewFramebuffer = 0;
   if (viewRenderbuffer && mFB.deleteRenderbuffers)
      mFB.deleteRenderbuffers(1, &viewRenderbuffer);
   viewRenderbuffer = 0;
   if (depthRenderbuffer && mFB.deleteRenderbuffers)
      mFB.deleteRenderbuffers(1, &depthRenderbuffer);
   depthRenderbuffer = 0;
}

void iPhoneOGLVideo::swapBuffers()
{
   if (!isLayedOut)
      return;
   makeCurrent();
   // Capture has to read the frame before it is presented, because a window's back buffer is
   // undefined after a swap.
   FrameCapture::framePresented(*this);
   mBackend->present();
}

void iPhoneOGLVideo::rotateToAngle(F32 angle)
{
   // Compared exactly: going from π/2 to π passes on a delta of π/2, while a repeated angle gives
   // 0 and stops here.
   F32 delta = angle - currentAngle;
   if (delta != 0.0f)
   {
      currentAngle = angle;
      rotateByAngle(delta);
   }
}

void iPhoneOGLVideo::rotateByAngle(F32)
{
   // The desktop window is never turned: the angle is kept as a value.
}

// Only records the point; neither the window nor the frame is moved.
void iPhoneOGLVideo::centerOnPoint(const Point2F& point)
{
   center = point;
}

void iPhoneOGLVideo::setFrameSize(S32 width, S32 height)
{
   // An unchanged size is skipped only once laid out, so a first call with the size given to
   // initWithFrame still builds the framebuffer.
   if (width == frameWidth && height == frameHeight && isLayedOut)
      return;
   frameWidth = width;
   frameHeight = height;
   // The drawable is resized before the layout, which rebuilds the framebuffer and viewport for
   // the new size.
   mBackend->resize(width, height);
   layoutSubviews();
}

void iPhoneOGLVideo::readPixels(S32 x, S32 y, S32 width, S32 height, U8* rgba)
{
   makeCurrent();
   // Other code may have bound another framebuffer; the view's own stays bound afterwards.
   if (mFB.bindFramebuffer)
      mFB.bindFramebuffer(GL_FRAMEBUFFER_OES, viewFramebuffer);
   // Rows are written without padding, as the width × height × 4 buffer expects. An alignment of 8
   // left by other code would stretch a 3-pixel row from 12 to 16 bytes and overrun it.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
}
