#ifndef _KORVANE_GUITEXTEDITSLIDERCTRL_H_
#define _KORVANE_GUITEXTEDITSLIDERCTRL_H_

// A text edit that holds a number: the text is the value formatted and
// clamped to a range. A 14-pixel column at the right shows an up and a down
// arrow that step the value, faster the longer they are held; dragging the
// pointer above or below the control changes it continuously.

#include "gui/controls/guiTextEditCtrl.h"
#include "math/mPoint.h"

class GuiTextEditSliderCtrl : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

public:
   enum AreaState
   {
      None = 0,
      Slider,     ///< dragging outside the text area
      ArrowUp,
      ArrowDown
   };
   enum
   {
      ArrowColumn = 14,
      MaxFormatted = 19,
      StepMs = 750
   };

protected:
   StringTableEntry mFormat;
   Point2F mRange;
   F32 mIncAmount;
   F32 mValue;
   F32 mIncCounter;
   F32 mMulInc;
   U32 mMouseDownTime;
   S32 mTextAreaHit;
   /// The format last checked, and whether it was safe.
   StringTableEntry mCheckedFormat;
   bool mFormatSafe;
   bool mFormatWarned;

   /// The control's rectangle in canvas coordinates.
   RectI canvasRect();
   void timeInc(U32 elapsed);
   void drawArrows(const RectI& rect);

public:
   GuiTextEditSliderCtrl();
   DECLARE_CONOBJECT(GuiTextEditSliderCtrl);
   static void initPersistFields();

   /// True for literal text, "%%" and exactly one floating conversion
   /// (flags, a width and a precision of at most three digits each, one of
   /// e E f F g G): the only formats that are safe to hand one float.
   static bool isSafeFormat(const char* format);
   /// The value in the format (a safe one, else "%3.2f" with one warning
   /// per control), cut to 19 characters.
   void formatValue(F32 value, char* out, U32 size);

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onPreRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void setText(const char* text) override;
   using GuiTextEditCtrl::setText;

   void setValue();
   void checkRange();
   void checkIncValue();

   F32 getValue() const { return mValue; }
   F32 getIncRate() const { return mMulInc; }
   S32 getAreaState() const { return mTextAreaHit; }
};

#endif
