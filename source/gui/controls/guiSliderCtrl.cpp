// The slider.

#include "gui/controls/guiSliderCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/buttons/guiButtonBaseCtrl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "sim/actionMap.h"

// Turns pointer positions into a value and a thumb rectangle. The mouse handlers convert a point
// with valueAt and hand the result to updateThumb, which stores value and rectangle together, so
// drawing has only to read them. onWake first settles whether the number is shown, since the
// thumb's height in the control depends on it, and then whether the profile has enough images.
// Scripts enter by the same updateThumb, but without snapping.
IMPLEMENT_CONOBJECT(GuiSliderCtrl);

namespace
{
// The order is that of the rectangles in the profile's bitmap array, which onRender indexes with
// these values; the last entry is the number of images needed.
enum SliderImages
{
   SliderLeft = 0,
   SliderTrack,
   SliderRight,
   SliderThumb,
   SliderThumbOver,
   SliderImageCount
};

bool shiftHeld(const GuiEvent& event)
{
   return (event.modifier & ActionMap::Shift) != 0;
}
}

GuiSliderCtrl::GuiSliderCtrl()
   : mRange(0.0f, 1.0f), mTicks(10), mValue(0.5f), mThumb(0, 0, 0, 0), mThumbSize(8, 20), mShiftPoint(5),
     mShiftExtent(10), mDisplayValue(false), mDepressed(false), mMouseOver(false), mHasTexture(false)
{
   mActive = true;
}

void GuiSliderCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Slider");
   // Fields are written straight into the members, so a value set this way is not clamped, and the
   // thumb does not move, until onWake or another call runs updateThumb.
   addField("range", TypePoint2F, Offset(mRange, GuiSliderCtrl));
   addField("ticks", TypeS32, Offset(mTicks, GuiSliderCtrl));
   addField("value", TypeF32, Offset(mValue, GuiSliderCtrl));
   endGroup("Slider");
}

void GuiSliderCtrl::updateThumb(F32 value, bool snap, bool onWake)
{
   const F32 span = mRange.y - mRange.x;
   // An empty range holds only its minimum: nothing snaps, the thumb sits
   // at the start.
   if (snap && mTicks > 1 && span != 0.0f)
   {
      // The ticks lie between the two ends, so they cut the range into one more step than their
      // number. Range 0 to 10 with 4 ticks gives steps of 2; 5.2 becomes (S32)(2.6 + 0.5) = 3
      // steps, so 6.
      const F32 step = span / (F32)(mTicks + 1);
      value = mRange.x + step * (F32)(S32)((value - mRange.x) / step + 0.5f);
   }
   // Clamping comes after snapping because a press beyond the track gives valueAt a fraction below
   // 0 or above 1.
   mValue = mClampF(value, mRange.x, mRange.y);
   const F32 fraction = span != 0.0f ? (mValue - mRange.x) / span : 0.0f;

   const Point2I& ext = mBounds.extent;
   // The thumb is stored relative to the left margin, which drawing adds back. At width 100 with
   // the default sizes the travel is 91; at fraction 1 the thumb starts at 91 - 4 = 87, and 87 + 5
   // + 8 ends it exactly at the right edge.
   const S32 travel = ext.x - (mThumbSize.x + mShiftExtent) / 2;
   if (ext.x >= ext.y)
   {
      mThumb.point.x = (S32)((F32)travel * fraction) - mThumbSize.x / 2;
      // With the number shown the thumb goes to the top of the control, leaving the space below
      // for the text; otherwise it is centred.
      mThumb.point.y = (mDisplayValue ? mThumbSize.y / 2 : ext.y / 2) - mThumbSize.y / 2;
      mThumb.extent = mThumbSize;
   }
   else
   {
      // A vertical slider lays the thumb on its side, so width and height swap both here and in
      // the extent. The minimum is at the top.
      mThumb.point.x = travel / 2 - mThumbSize.y / 2;
      mThumb.point.y = (S32)((F32)ext.y * fraction) - mThumbSize.x / 2;
      mThumb.extent.set(mThumbSize.y, mThumbSize.x);
   }
   // The variable is written before the callback so that the script can read the new value, and
   // the callback stays last so that nothing here uses the control after the script has run.
   setFloatVariable(mValue);
   setUpdate();
   if (!onWake)
      execAltConsoleCallback();
}

void GuiSliderCtrl::setScriptValue(const char* value)
{
   updateThumb(dAtof(value), false, false);
}

bool GuiSliderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   // The number needs the font height less 4 pixels below the thumb: a 14 pixel font and the 20
   // pixel thumb need a control at least 30 high. This must precede updateThumb, which reads the
   // flag.
   mDisplayValue = font && (S32)font->getHeight() - 4 + mThumbSize.y <= mBounds.extent.y;
   updateThumb(mValue, false, true);
   mHasTexture = profile && profile->constructBitmapArray() >= SliderImageCount;
   return true;
}

F32 GuiSliderCtrl::valueAt(const Point2I& localPoint) const
{
   F32 fraction;
   if (mBounds.extent.x >= mBounds.extent.y)
   {
      // The margins at both ends are not part of the track: at width 110 the track is 100, and a
      // point at x 55 gives (55 - 5) / 100 = 0.5. The result is not clamped here.
      const S32 track = mBounds.extent.x - mShiftExtent;
      fraction = track != 0 ? (F32)(localPoint.x - mShiftPoint) / (F32)track : 0.0f;
   }
   else
      fraction = mBounds.extent.y != 0 ? (F32)localPoint.y / (F32)mBounds.extent.y : 0.0f;
   return mRange.x + fraction * (mRange.y - mRange.x);
}

void GuiSliderCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   if (!mouseLock() || !takeFocus())
      return;
   mDepressed = true;
   updateThumb(valueAt(globalToLocalCoord(event.mousePoint)), !shiftHeld(event), false);
}

void GuiSliderCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   const F32 value = mClampF(valueAt(globalToLocalCoord(event.mousePoint)), mRange.x, mRange.y);
   // The script hook decides: the thumb follows the pointer only when the call returns true.
   if (callScript("onMouseDragged"))
      updateThumb(value, !shiftHeld(event), false);
}

void GuiSliderCtrl::onMouseUp(const GuiEvent&)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   mDepressed = false;
   if (mouseUnlock())
      execConsoleCallback();
}

void GuiSliderCtrl::onMouseEnter(const GuiEvent&)
{
   setUpdate();
   // While the mouse is locked, coming back over the control only restores the pressed state; the
   // hover sound is for an active slider outside a drag.
   if (isMouseLocked())
      mDepressed = true;
   else if (mActive)
   {
      GuiControlProfile* profile = mProfile;
      if (profile && profile->mSoundButtonOver)
         playGuiSound(profile->mSoundButtonOver);
   }
   mMouseOver = true;
}

void GuiSliderCtrl::onMouseLeave(const GuiEvent&)
{
   setUpdate();
   if (isMouseLocked())
      mDepressed = false;
   mMouseOver = false;
}

void GuiSliderCtrl::renderTicks(Point2I offset)
{
   // With ticks -1 there are no steps to mark; negative counts draw none.
   const S32 n = mTicks + 1;
   if (n <= 0)
      return;
   const S32 x0 = offset.x + mShiftPoint, y0 = offset.y;
   const S32 w = mBounds.extent.x - mShiftExtent, h = mBounds.extent.y;
   const ColorI black(0, 0, 0, 255);
   if (mBounds.extent.x < mBounds.extent.y)
   {
      const S32 cx = x0 + w / 2;
      // Both ends get a mark, so n steps draw n + 1 lines. Using h - 1 keeps the last one on the
      // final pixel row.
      for (S32 i = 0; i <= n; i++)
      {
         const S32 y = y0 + (S32)((F32)(h - 1) / (F32)n * (F32)i);
         dglDrawLine(cx - mShiftPoint, y, cx + mShiftPoint, y, black);
      }
   }
   else
   {
      const S32 cy = y0 + (mDisplayValue ? mThumbSize.y / 2 : h / 2);
      for (S32 i = 0; i <= n; i++)
      {
         const S32 x = x0 + (S32)((F32)(w - 1) / (F32)n * (F32)i);
         dglDrawLine(x, cy - mShiftPoint, x, cy + mShiftPoint, black);
      }
   }
}

void GuiSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   const S32 x0 = offset.x + mShiftPoint, y0 = offset.y;
   const S32 w = mBounds.extent.x - mShiftExtent, h = mBounds.extent.y;
   const bool vertical = mBounds.extent.x < mBounds.extent.y;
   // onWake compares only the height, which a tall slider easily passes, so the number is switched
   // off here for the vertical layout.
   if (vertical)
      mDisplayValue = false;

   // The array size is tested again at each draw because the code below indexes up to
   // SliderThumbOver without further checks.
   if (!mHasTexture || !profile || profile->mBitmapArrayRects.size() < SliderImageCount)
   {
      const ColorI black(0, 0, 0, 255);
      renderTicks(offset);
      if (vertical)
      {
         const S32 cx = x0 + w / 2;
         dglDrawLine(cx, y0, cx, y0 + h, black);
      }
      else
      {
         const S32 cy = y0 + (mDisplayValue ? mThumbSize.y / 2 : h / 2);
         dglDrawLine(x0, cy, x0 + w, cy, black);
      }
      RectI thumb = mThumb;
      thumb.point += Point2I(x0, y0);
      if (profile)
         renderRaisedBox(thumb, profile);
   }
   else
   {
      const S32 n = mTicks + 1;
      // Zero ticks draw no marks here, while renderTicks would still mark the two ends; n > 0 also
      // keeps the division below valid.
      if (mTicks != 0 && n > 0)
      {
         const S32 cy = y0 + h / 2;
         const ColorI black(0, 0, 0, 255);
         const ColorI light(ColorF(0.9f, 0.9f, 0.9f, 1.0f));
         for (S32 i = 0; i <= n; i++)
         {
            const S32 x = x0 + 1 + (S32)((F32)(w + 1) / (F32)n * (F32)i);
            dglDrawLine(x, cy + mShiftPoint, x, cy + 2 * mShiftPoint + 2, black);
         }
         for (S32 i = 0; i <= n; i++)
         {
            const S32 x = x0 + 1 + (S32)((F32)(w + 1) / (F32)n * (F32)i);
            dglDrawLine(x + 1, cy + mShiftPoint + 1, x + 1, cy + 2 * mShiftPoint + 4, light);
         }
      }
      const RectI* r = profile->mBitmapArrayRects.address();
      TextureObject* texture = profile->mTextureHandle;
      dglClearBitmapModulation();
      const S32 top = offset.y + mBounds.extent.y / 4;
      dglDrawBitmapSR(texture, Point2I(offset.x, top), r[SliderLeft]);
      dglDrawBitmapSR(texture, Point2I(offset.x + mBounds.extent.x - r[SliderRight].extent.x, top), r[SliderRight]);
      // One pixel column is dropped from each side of the source image, so its edges are not
      // stretched along the track.
      RectI track = r[SliderTrack];
      track.point.x += 1;
      track.extent.x -= 2;
      dglDrawBitmapStretchSR(texture,
                             RectI(offset.x + r[SliderLeft].extent.x, top,
                                   mBounds.extent.x - r[SliderLeft].extent.x - r[SliderRight].extent.x,
                                   r[SliderTrack].extent.y),
                             track);
      dglDrawBitmapSR(texture, Point2I(mThumb.point.x + x0, offset.y),
                      r[mMouseOver ? SliderThumbOver : SliderThumb]);
   }

   GFont* font = profile ? profile->getFont() : nullptr;
   if (mDisplayValue && font)
   {
      char buf[20];
      dSprintf(buf, sizeof(buf), "%0.3g", mValue);
      const S32 textWidth = (S32)font->getStrWidth((const UTF8*)buf);
      // The text is centred under the thumb, then pushed back inside when it would cross the
      // control's left or right edge.
      Point2I pos(mThumb.point.x + x0 + (S32)((F32)mThumb.extent.x * 0.5f) - textWidth / 2,
                  mThumb.point.y + y0 + mThumb.extent.y - 2);
      if (pos.x < offset.x)
         pos.x = offset.x;
      else if (pos.x + textWidth > offset.x + mBounds.extent.x)
         pos.x = offset.x + mBounds.extent.x - textWidth;
      dglSetBitmapModulation(ColorF(profile->mFontColors[0]));
      dglDrawText(font, pos, buf, profile->mFontColors);
   }
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiSliderCtrl, getValue, F32, 2, 2,
              "() Use the getValue method to get the current value of the slider.\n@return Returns current value "
              "of control (position of slider)")
{
   return object->getValue();
}
