#ifndef _KORVANE_GUITRANSITIONCTRL_H_
#define _KORVANE_GUITRANSITIONCTRL_H_

// A tick-driven control that holds the pieces of a screen-warp effect over
// its own rectangle: a dynamic texture aimed at the rectangle, a vector
// field and a test texture. It draws nothing; its rendering only sets GL
// state, and each tick lists its texture for the end-of-frame update.

#include "dgl/gDynamicTexture.h"
#include "dgl/gTexManager.h"
#include "gui/shiny/guiTickCtrl.h"

class VectorField;

class GuiVectorFieldCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

   VectorField* mVectorField;
   DynamicTexture mDynamicTexture;
   TextureHandle* mTestTexture;

public:
   GuiVectorFieldCtrl();
   ~GuiVectorFieldCtrl() override;
   DECLARE_CONOBJECT(GuiVectorFieldCtrl);

   bool onAdd() override;
   void onRemove() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   void interpolateTick(F32 delta) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;

   const VectorField* getVectorField() const { return mVectorField; }
   const DynamicTexture& getDynamicTexture() const { return mDynamicTexture; }
   const TextureHandle* getTestTexture() const { return mTestTexture; }
};

#endif
