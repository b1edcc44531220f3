// The numeric edit with step arrows.

#include "gui/controls/guiTextEditSliderCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "math/mMathFn.h"
#include "math/mathTypes.h"
#include "platform/platformGL.h"

// Keeps a number in mValue and shows it as formatted text in the inherited edit. Changes to the
// value go through checkRange and then setValue, which rewrites the text. A mouse press on an
// arrow steps once; holding it, or dragging above or below the control, sets mTextAreaHit and a
// rate in mMulInc. onRender then calls timeInc, which adds the rate to mIncCounter on each draw
// and steps the value at every whole unit, so repeated stepping advances with drawing.
IMPLEMENT_CONOBJECT(GuiTextEditSliderCtrl);

namespace
{
const char* const kDefaultFormat = "%3.2f";

/// Steps over a run of decimal digits; false when it is longer than three.
bool skipDigits(const char*& p)
{
   const char* start = p;
   while (*p >= '0' && *p <= '9')
      p++;
   // An empty run passes, since width and precision are optional.
   return p - start <= 3;
}
}

GuiTextEditSliderCtrl::GuiTextEditSliderCtrl()
   : mFormat(StringTable->insert(kDefaultFormat)), mRange(0.0f, 1.0f), mIncAmount(1.0f), mValue(0.0f),
     mIncCounter(0.0f), mMulInc(0.0f), mMouseDownTime(0), mTextAreaHit(None), mCheckedFormat(nullptr),
     mFormatSafe(true), mFormatWarned(false)
{
}

void GuiTextEditSliderCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("format", TypeString, Offset(mFormat, GuiTextEditSliderCtrl));
   addField("range", TypePoint2F, Offset(mRange, GuiTextEditSliderCtrl));
   addField("increment", TypeF32, Offset(mIncAmount, GuiTextEditSliderCtrl));
}

bool GuiTextEditSliderCtrl::isSafeFormat(const char* format)
{
   if (!format)
      return false;
   U32 conversions = 0;
   for (const char* p = format; *p; p++)
   {
      if (*p != '%')
         continue;
      p++;
      // The loop's own increment steps over the second percent sign.
      if (*p == '%')
         continue;
      // The end of the string is tested first because dStrchr also finds the terminating zero.
      while (*p && dStrchr("-+ #0", *p))
         p++;
      // Width and precision take at most three digits: the text shows 19
      // characters, and the C library allocates work space for a precision
      // of millions on every call.
      if (!skipDigits(p))
         return false;
      if (*p == '.')
      {
         p++;
         if (!skipDigits(p))
            return false;
      }
      // Refuses length letters, '*' and other conversions, which would read an argument other than
      // the one double passed. A lone '%' at the end fails here too.
      if (!*p || !dStrchr("eEfFgG", *p))
         return false;
      conversions++;
   }
   // "%3.2f" counts 1 and passes; "100%%" counts 0 and "%f %f" counts 2, and both fail.
   return conversions == 1;
}

void GuiTextEditSliderCtrl::formatValue(F32 value, char* out, U32 size)
{
   // Compares pointers, so the check runs again only when mFormat points to another string.
   if (mCheckedFormat != mFormat)
   {
      mCheckedFormat = mFormat;
      mFormatSafe = isSafeFormat(mFormat);
      if (!mFormatSafe && !mFormatWarned)
      {
         mFormatWarned = true;
         Con::warnf("GuiTextEditSliderCtrl: format \"%s\" needs one floating conversion; using \"%s\".", mFormat,
                    kDefaultFormat);
      }
   }
   // The format was checked above: one floating conversion and literal text.
   char buffer[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
   // A width too large to print fails: the text is then empty.
   if (snprintf(buffer, sizeof(buffer), mFormatSafe ? mFormat : kDefaultFormat, (double)value) < 0)
      buffer[0] = 0;
#pragma GCC diagnostic pop
   // The size must be at least 1, as 0 would wrap around. The callers' 20-byte buffer gives 19
   // characters and the zero.
   const U32 n = getMin((U32)MaxFormatted, size - 1);
   dStrncpy(out, buffer, n);
   out[n] = 0;
}

void GuiTextEditSliderCtrl::checkRange()
{
   mValue = mClampF(mValue, mRange.x, mRange.y);
}

// With the rate held to one unit, a draw makes at most one step.
void GuiTextEditSliderCtrl::checkIncValue()
{
   mMulInc = mClampF(mMulInc, -1.0f, 1.0f);
}

// Calls the parent's setText: this class's own would parse the rounded text back into mValue and
// call setValue again without end.
void GuiTextEditSliderCtrl::setValue()
{
   char text[MaxFormatted + 1];
   formatValue(mValue, text, sizeof(text));
   Parent::setText(text);
}

// The text given is parsed, clamped and written back in the format: "7" with the default range and
// format shows "1.00". Null or text without a number counts as 0 before clamping.
void GuiTextEditSliderCtrl::setText(const char* text)
{
   mValue = dAtof(text ? text : "");
   checkRange();
   setValue();
}

bool GuiTextEditSliderCtrl::onKeyDown(const GuiEvent& event)
{
   return Parent::onKeyDown(event);
}

void GuiTextEditSliderCtrl::onPreRender()
{
   Parent::onPreRender();
}

// mBounds.point is relative to the parent, so the parent converts it; without one it is used as it
// is.
RectI GuiTextEditSliderCtrl::canvasRect()
{
   GuiControl* parent = getParent();
   return RectI(parent ? parent->localToGlobalCoord(mBounds.point) : mBounds.point, mBounds.extent);
}

void GuiTextEditSliderCtrl::onMouseDown(const GuiEvent& event)
{
   // Typing changes the text but not mValue, so the number is read back before stepping from it.
   mValue = dAtof((const char*)mTextBuffer.getPtr8());
   mMouseDownTime = Sim::getCurrentTime();
   if (!getParent())
      return;
   const RectI r = canvasRect();
   const Point2I& p = event.mousePoint;
   // The arrow column starts after this edge: in a control 100 wide at x 0, x 86 still belongs to
   // the text and 87 to the arrows.
   if (p.x <= r.point.x + r.extent.x - ArrowColumn)
   {
      Parent::onMouseDown(event);
      return;
   }
   if (p.y > r.point.y + r.extent.y / 2)
   {
      mValue -= mIncAmount;
      mTextAreaHit = ArrowDown;
      mMulInc = -0.15f;
   }
   else
   {
      mValue += mIncAmount;
      mTextAreaHit = ArrowUp;
      mMulInc = 0.15f;
   }
   checkRange();
   setValue();
   // Keeps mouse events coming here when the pointer leaves the control during the hold.
   mouseLock();
}

void GuiTextEditSliderCtrl::onMouseDragged(const GuiEvent& event)
{
   // A held arrow keeps its own rate; moving the pointer does not turn it into a drag.
   if (mTextAreaHit == ArrowUp || mTextAreaHit == ArrowDown || !getParent())
      return;
   mTextAreaHit = Slider;
   const RectI r = canvasRect();
   const S32 top = r.point.y, bottom = r.point.y + r.extent.y;
   const S32 y = event.mousePoint.y;
   if (y < top)
   {
      // The rate grows with the distance over up to 100 pixels: with the top at 200, y 150 gives 1
      // - (150 - 100) / 100 = 0.5. With no space above, it is full speed, which also avoids
      // dividing by zero.
      const S32 room = getMin(top, 100);
      mMulInc = top <= 0 ? 1.0f : 1.0f - (F32)(y - (top - room)) / (F32)room;
   }
   else if (y > bottom)
   {
      GuiCanvas* root = getRoot();
      const S32 canvasHeight = root ? root->getExtent().y : 0;
      // Same scale downwards, limited by the space left on the canvas: bottom 220 and y 245 give
      // -0.25 if 100 pixels are free. Without a canvas the room is not positive and the rate is
      // -1.
      const S32 room = getMin(canvasHeight - bottom, 100);
      mMulInc = room <= 0 ? -1.0f : -(F32)(y - bottom) / (F32)room;
   }
   else
   {
      // Back inside the control the drag belongs to the text, and None keeps onRender from
      // stepping.
      mTextAreaHit = None;
      Parent::onMouseDragged(event);
   }
   checkIncValue();
}

void GuiTextEditSliderCtrl::onMouseUp(const GuiEvent& event)
{
   mMulInc = 0.0f;
   if (!mouseUnlock())
      return;
   Parent::onMouseUp(event);
   if (!canvasRect().pointInRect(event.mousePoint) && mConsoleCommand[0] && !evaluateCallback(mConsoleCommand))
      return;
   mTextAreaHit = None;
}

void GuiTextEditSliderCtrl::timeInc(U32 elapsed)
{
   if (mTextAreaHit != Slider)
   {
      // A held arrow gains 0.15 per full 750 ms: 1500 ms give 0.30 a draw, and from the seventh
      // period on the rate is capped at 1.
      const S32 n = (S32)(elapsed / StepMs);
      if (n > 0)
      {
         mMulInc = (mTextAreaHit == ArrowUp ? 0.15f : -0.15f) * (F32)n;
         checkIncValue();
      }
   }
   mIncCounter += mMulInc;
   if (mIncCounter >= 1.0f || mIncCounter <= -1.0f)
   {
      if (mMulInc > 0.0f)
      {
         mValue += mIncAmount;
         // Keeps the fraction for the next draws: at 0.30 a draw the counter reaches 1.2 on the
         // fourth, steps once and goes on from 0.2.
         mIncCounter -= 1.0f;
      }
      else
      {
         mValue -= mIncAmount;
         mIncCounter += 1.0f;
      }
      checkRange();
      setValue();
   }
}

void GuiTextEditSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mTextAreaHit != None)
   {
      const U32 elapsed = Sim::getCurrentTime() - mMouseDownTime;
      // An arrow repeats only after the first 750 ms, as the press has already stepped once; a
      // drag outside steps from the first draw.
      if (elapsed > StepMs || mTextAreaHit == Slider)
         timeInc(elapsed);
   }
   // The children's scripts may delete the control as they draw.
   SimObjectPtr<GuiTextEditSliderCtrl> alive(this);
   Parent::onRender(offset, updateRect);
   if (alive.isNull())
      return;
   drawArrows(RectI(offset, mBounds.extent));
}

void GuiTextEditSliderCtrl::drawArrows(const RectI& rect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const S32 x = rect.point.x, y = rect.point.y, h = rect.extent.y;
   const S32 e = x + rect.extent.x;
   dglDrawRectFill(Point2I(e - 13, y + 1), Point2I(e - 1, y + h - 1), profile->mFillColor);
   const ColorI& line = profile->mFontColors[GuiControlProfile::BaseColor];
   dglDrawLine(e - 14, y, e - 14, y + h, line);
   dglDrawLine(e - 14, y + h / 2, e, y + h / 2, line);

   const S32 m = y + h / 2, left = e - 14, centre = e - 7;
   // A held arrow is drawn one pixel further out, the upper one up and the lower one down.
   const bool upHeld = mTextAreaHit == ArrowUp, downHeld = mTextAreaHit == ArrowDown;
   const F32 upApex = (F32)(upHeld ? y + 1 : y + 2), upBase = (F32)(upHeld ? m - 2 : m - 1);
   const F32 downApex = (F32)(downHeld ? y + h - 1 : y + h - 2), downBase = (F32)(downHeld ? m + 3 : m + 2);
   // Six x, y pairs, three for each triangle.
   const F32 vertices[12] = {(F32)centre,   upApex,   (F32)(left + 11), upBase,   (F32)(left + 3), upBase,
                             (F32)centre,   downApex, (F32)(left + 11), downBase, (F32)(left + 3), downBase};
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glColor4ub(0, 0, 0, 255);
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glEnableClientState(GL_VERTEX_ARRAY);
   glDrawArrays(GL_TRIANGLES, 0, 6);
}
