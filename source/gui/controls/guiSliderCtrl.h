#ifndef _KORVANE_GUISLIDERCTRL_H_
#define _KORVANE_GUISLIDERCTRL_H_

// A value in a range picked by pressing and dragging a thumb along a track,
// horizontal when the control is at least as wide as tall, else vertical.
// It snaps to ticks unless shift is held, writes the bound variable, runs
// `AltCommand` on each change and `Command` on release. It draws black
// lines and a raised box, or five images of its profile's bitmap array.

#include "gui/core/guiControl.h"

class GuiSliderCtrl : public GuiControl
{
   typedef GuiControl Parent;

protected:
   Point2F mRange;
   S32 mTicks;
   F32 mValue;
   RectI mThumb;
   Point2I mThumbSize;
   S32 mShiftPoint;
   S32 mShiftExtent;
   bool mDisplayValue;
   bool mDepressed;
   bool mMouseOver;
   bool mHasTexture;

   /// The value at a local point: the pointer's fraction of the track.
   F32 valueAt(const Point2I& localPoint) const;
   void renderTicks(Point2I offset);

public:
   GuiSliderCtrl();
   DECLARE_CONOBJECT(GuiSliderCtrl);
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// Snaps (with more than one tick), clamps and stores the value, places
   /// the thumb, writes the variable and, unless waking, runs `AltCommand`.
   void updateThumb(F32 value, bool snap = true, bool onWake = false);

   F32 getValue() const { return mValue; }
   const RectI& getThumb() const { return mThumb; }
   bool isDisplayingValue() const { return mDisplayValue; }
};

#endif
