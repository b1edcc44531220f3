#ifndef _KORVANE_GUICOLORPICKERCTRL_H_
#define _KORVANE_GUICOLORPICKERCTRL_H_

// A colour field in one of nine modes (a flat base colour, hue strips,
// brightness fields, a blend, alpha ramps, or nothing for a screen dropper)
// with a selector moved by pressing and dragging. The picked colour is not
// computed: after the selector moves, the next frame reads back the pixel
// under it and keeps it as `PickColor`.

#include "core/color.h"
#include "gui/core/guiControl.h"

class GuiColorPickerCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum PickMode
   {
      pPallet = 0,
      pHorizColorRange,
      pVertColorRange,
      pHorizColorBrightnessRange,
      pVertColorBrightnessRange,
      pBlendColorRange,
      pHorizAlphaRange,
      pVertAlphaRange,
      pDropperBackground
   };
   enum SelectorMode
   {
      sHorizontal = 0,
      sVertical
   };

   static ColorI mColorRange[9];

protected:
   ColorF mBaseColor;
   ColorF mPickColor;
   Point2I mSelectorPos;
   S32 mSelectorGap;
   S32 mDisplayMode;
   bool mActionOnMove;
   bool mPositionChanged;
   bool mMouseOver;
   bool mMouseDown;

   void drawSelector(const RectI& inner, const Point2I& p, SelectorMode mode);
   /// Reads the frame's pixel at the canvas point into `PickColor`; off
   /// the framebuffer the colour stays.
   void pickColor(const Point2I& canvasPoint);

public:
   GuiColorPickerCtrl();
   DECLARE_CONOBJECT(GuiColorPickerCtrl);
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// Moves the selector, clamped into the selectable rectangle.
   void setSelectorPos(const Point2I& pos);
   Point2I getSelectorPos() const { return mSelectorPos; }
   /// Picks the colour again on the next frame.
   void updateColor() { mPositionChanged = true; }

   const ColorF& getPickColor() const { return mPickColor; }
   const ColorF& getBaseColor() const { return mBaseColor; }
};

#endif
