#ifndef _KORVANE_GUIEFFECTCANVAS_H_
#define _KORVANE_GUIEFFECTCANVAS_H_

// A canvas on the engine's ticks that carries a full-screen transition: a
// dynamic texture of the canvas drawn through a warped vector field. Once a
// grab is requested the next frame copies the screen and starts the effect,
// which refreshes its texture on each of 101 ticks and then stops. Nothing
// in the engine or in script requests a grab: the effect stays idle unless
// C++ asks for one (requestGrab).
//
// Every frame it renders is presented, including pre-render-only frames and
// frames asked for without a swap.

#include "core/iTickable.h"
#include "gui/core/guiCanvas.h"
#include "math/mPoint.h"

class DynamicTexture;
class VectorField;

namespace EffectCanvasEffects
{
/// Moves the point right by 0.01 and leaves its height.
void spiralInitFn(const S32 x, const S32 y, const Point2I& resolution, const F32 maxX, const F32 maxY,
                  Point2F* outVec);
}

class GuiEffectCanvas : public GuiCanvas, public virtual ITickable
{
   typedef GuiCanvas Parent;

public:
   GuiEffectCanvas();
   ~GuiEffectCanvas() override;
   DECLARE_CONOBJECT(GuiEffectCanvas);

   /// The texture follows the canvas and the field is rebuilt for it.
   virtual void canvasResized();
   void processTick() override;
   void interpolateTick(F32 delta) override;
   void advanceTime(F32 timeDelta) override;

   void renderFrame(bool preRenderOnly, bool bufferSwap = true) override;
   void setContentControl(GuiControl* gui) override;

   /// The next frame copies the screen and starts the effect.
   void requestGrab() { mGrabScreen = true; }
   void setVisualizeField(bool on) { mVisualizeField = on; }
   bool isEffectActive() const { return mEffectActive; }
   bool isUpdatingTexture() const { return mUpdateTexture; }
   S32 getTickCount() const { return mTickCounter; }
   const VectorField* getVectorField() const { return mVectorField; }

private:
   bool mEffectActive;
   bool mVisualizeField;
   bool mUpdateTexture;
   bool mGrabScreen;
   S32 mTickCounter;
   VectorField* mVectorField;
   DynamicTexture* mDynamicTexture;
   Point2I mLastSize;
};

#endif
