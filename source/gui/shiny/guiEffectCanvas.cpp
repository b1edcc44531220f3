// The effect canvas: its tick count, the field rebuilt on resizes, and the
// frame with the effect drawn over it.

#include "gui/shiny/guiEffectCanvas.h"

#include "console/console.h"
#include "dgl/gDynamicTexture.h"
#include "dgl/gVectorField.h"
#include "platform/platformApp.h"
#include "platform/platformAssert.h"
#include "platform/platformGL.h"

// Draws a timed distortion over the canvas by rendering a captured frame through a vector field.
// Setting mGrabScreen makes the next renderFrame capture the finished frame and start the effect.
// Each processTick then asks for a fresh capture until the tick count runs out, and a changed
// window size rebuilds the field before it is drawn.
IMPLEMENT_CONOBJECT(GuiEffectCanvas);

void EffectCanvasEffects::spiralInitFn(const S32, const S32, const Point2I&, const F32, const F32, Point2F* outVec)
{
   // Adds the same x shift whatever the position arguments are, and leaves y as it was.
   outVec->x = (F32)((F64)outVec->x + 0.01);
}

GuiEffectCanvas::GuiEffectCanvas()
   : mEffectActive(false), mVisualizeField(false), mUpdateTexture(false), mGrabScreen(false), mTickCounter(0),
     mVectorField(new VectorField(Point2I(16, 12), 1.0f, 1.0f, VectorField::Flip_None, nullptr)),
     mDynamicTexture(new DynamicTexture), mLastSize(mBounds.extent)
{
}

GuiEffectCanvas::~GuiEffectCanvas()
{
   delete mVectorField;
   delete mDynamicTexture;
}

void GuiEffectCanvas::setContentControl(GuiControl* gui)
{
   Parent::setContentControl(gui);
   // Restarts the count, so an effect over new content gets its full run.
   mTickCounter = 0;
}

void GuiEffectCanvas::processTick()
{
   if (!mEffectActive)
      return;
   // The old value is compared, so from 0 the counts 0 to 100 request 101 captures and the next
   // tick ends the effect.
   if (mTickCounter++ > 100)
      mEffectActive = false;
   else
      mUpdateTexture = true;
}

void GuiEffectCanvas::interpolateTick(F32)
{
}

void GuiEffectCanvas::advanceTime(F32)
{
}

void GuiEffectCanvas::canvasResized()
{
   // The rectangle is set first, because the field is built from the coordinates the texture
   // reports afterwards.
   mDynamicTexture->setUpdateRect(mBounds);
   mVectorField->initVectorField(mDynamicTexture->getTextureCoordWidth(), mDynamicTexture->getTextureCoordHeight(),
                                 VectorField::Flip_None, &EffectCanvasEffects::spiralInitFn);
}

void GuiEffectCanvas::renderFrame(bool preRenderOnly, bool)
{
   if (mEffectActive)
      resetUpdateRegions();

   Parent::renderFrame(preRenderOnly, false);

   const Point2I size = Platform::getWindowSize();
   if (size != mLastSize)
   {
      canvasResized();
      mLastSize = size;
   }

   bool draw = mEffectActive;
   if (mGrabScreen)
   {
      mGrabScreen = false;
      // Captured after the parent has drawn and before the field is, so the first picture is
      // undistorted.
      mDynamicTexture->update();
      mEffectActive = true;
      draw = true;
   }
   if (draw)
   {
      glDisable(GL_LIGHTING);
      glEnable(GL_TEXTURE_2D);
      glEnable(GL_BLEND);
      if (TextureHandle* handle = mDynamicTexture->getTextureHandle())
         glBindTexture(GL_TEXTURE_2D, handle->getGLName());
      mVectorField->renderField(true);
      glDisable(GL_TEXTURE_2D);
   }
   if (mUpdateTexture)
   {
      // Runs after the field is drawn, so the next frame distorts an already distorted picture and
      // the effect builds up.
      mDynamicTexture->update();
      mUpdateTexture = false;
   }
   if (mVisualizeField)
      mVectorField->visualizeField(1.0f);

   swapBuffers();
}

ConsoleFunction(createEffectCanvas, bool, 2, 2, "(string windowTitle) Makes the one canvas, a ticking effect canvas.")
{
   AssertFatal(!Canvas, "createEffectCanvas: canvas has already been instantiated");
   if (Canvas)
      return false;
   if (!Platform::excludeOtherInstances("KorvaneTest"))
      return false;

   Platform::initWindow(Point2I(1, 1), argv[1]);
   Canvas = new GuiEffectCanvas;
   if (!Canvas->registerObject("Canvas"))
   {
      // The global is cleared along with the object, or a later call would take the canvas as
      // already made.
      delete Canvas;
      Canvas = nullptr;
      return false;
   }
   return true;
}
