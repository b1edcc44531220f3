// Markup text: drawing, the hit tests, the pointer (selection and links)
// and Ctrl+C.

#include "gui/controls/guiMLTextCtrl.h"

#include <string>

#include "console/console.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "gui/controls/guiMLTextScan.h"
#include "math/mMathFn.h"
#include "sim/actionMap.h"

namespace
{
// These must be the same dots the layout measures when it shortens a run, or the drawn text would
// not fit the width reserved for it.
const UTF16 kEllipsis[] = {'.', '.', '.', 0};
const U8 kKeyC = 35;
using MLText::saturate;
}

//---------------------------------------------------------------- drawing

ColorI GuiMLTextCtrl::withAlpha(const ColorI& color) const
{
   // The stored alpha is any number: the product is kept to a channel's range.
   const F32 product = (F32)color.alpha * mAlpha;
   ColorI out = color;
   // Written as a negated comparison so that a value that is not a number also gives 0.
   if (!(product > 0.0f))
      out.alpha = 0;
   else if (product >= 255.0f)
      out.alpha = 255;
   else
      out.alpha = (U8)(S32)product;
   return out;
}

void GuiMLTextCtrl::drawAtomText(bool sel, U32 start, U32 end, Atom* atom, Line* line, Point2I offset)
{
   GFont* font = atom->style->font->gfont;
   const UTF16* atomText = mTextBuffer.getPtr() + atom->textStart;
   // The range is given in positions of the whole text and must lie inside the run. For a run
   // starting at 20 and a piece from 24 to 27, the piece starts 4 units in and holds 3.
   const U32 pieceStart = start - atom->textStart;
   const U32 count = end - start;
   const UTF16* piece = atomText + pieceStart;
   // The piece is moved right by the width of the run's text before it, so that the separately
   // drawn parts of a run join up.
   const S32 xShift = (S32)font->getStrNWidth(atomText, pieceStart);
   const Point2I drawPoint(saturate((S64)offset.x + atom->xStart + xShift), saturate((S64)offset.y + atom->yStart));
   GuiControlProfile* profile = mProfile;
   const ColorI* colorTable = mAllowColorChars ? profile->mFontColors : nullptr;
   const U32 maxColorIndex = 9;

   ColorI color;
   if (!sel)
   {
      const Style* style = atom->style;
      color = atom->url ? (atom->url->mouseDown ? style->linkColorHL : style->linkColor) : style->color;
      // The shadow is drawn first so that the text covers it.
      if (style->shadowOffset.x || style->shadowOffset.y)
      {
         dglSetBitmapModulation(ColorF(withAlpha(style->shadowColor)));
         const Point2I shadowPoint(saturate((S64)drawPoint.x + style->shadowOffset.x),
                                   saturate((S64)drawPoint.y + style->shadowOffset.y));
         dglDrawTextN(font, shadowPoint, piece, count, colorTable, maxColorIndex);
      }
      // Only unselected text is faded by the control's alpha; the selected branch uses the
      // profile's colours as they are.
      color = withAlpha(color);
   }
   else
   {
      // The fill takes its top and height from the line, not the run, so a selection over fonts of
      // different sizes forms one even band.
      const RectI fill(drawPoint.x, saturate((S64)offset.y + line->y), (S32)font->getStrNWidth(piece, count) + 1,
                       saturate((S64)line->height + 1));
      dglDrawRectFill(fill, profile->mFillColorHL);
      color = profile->mFontColors[GuiControlProfile::ColorHL];
   }
   dglSetBitmapModulation(ColorF(color));
   dglDrawTextN(font, drawPoint, piece, count, colorTable, maxColorIndex);

   const S32 exactWidth = (S32)font->getStrNWidthPrecise(piece, count);
   // The ellipsis follows the piece that ends the clipped run.
   if (atom->isClipped && end == atom->textStart + atom->len)
      dglDrawTextN(font, Point2I(saturate((S64)drawPoint.x + exactWidth), drawPoint.y), kEllipsis, 3, colorTable,
                   maxColorIndex);
   if (atom->url && !atom->url->noUnderline)
   {
      // The run's baseline is counted from its top, so the underline sits 2 below the baseline
      // whatever the font.
      const S32 y = saturate((S64)drawPoint.y + atom->baseLine + 2);
      dglDrawLine(drawPoint.x, y, saturate((S64)drawPoint.x + exactWidth), y, color);
   }
}

void GuiMLTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The children's scripts may delete the control as they draw.
   SimObjectPtr<GuiMLTextCtrl> alive(this);
   Parent::onRender(offset, updateRect);
   if (alive.isNull())
      return;
   // Text changed since the frame began (a script during rendering): the
   // old layout no longer matches the text.
   if (!reflowIfDirty() || !mProfile)
      return;

   // Images come first, so text and line fills are drawn over them.
   for (BitmapRef* walk = mBitmapList; walk; walk = walk->next)
   {
      const Point2I at(saturate((S64)offset.x + walk->point.x), saturate((S64)offset.y + walk->point.y));
      if (!RectI(at, walk->extent).overlaps(updateRect))
         continue;
      // Clears the tint left by earlier drawing, so the image shows its own colours.
      dglClearBitmapModulation();
      dglDrawBitmap(walk->bitmap->bitmapHandle, at);
   }

   for (Line* line = mLineList; line; line = line->next)
   {
      const RectI lineRect(offset.x, saturate((S64)offset.y + line->y), mBounds.extent.x, line->height);
      if (!lineRect.overlaps(updateRect))
         continue;
      if (line->divStyle)
         dglDrawRectFill(lineRect, mProfile->mFillColorHL);
      for (Atom* atom = line->atomList; atom; atom = atom->next)
      {
         const U32 atomStart = atom->textStart;
         const U32 atomEnd = atomStart + atom->len;
         if (!atom->len)
            continue;
         // The selection's end is included while the run's end is not, hence the two different
         // comparisons.
         if (!mSelectionActive || mSelectionEnd < (S32)atomStart || mSelectionStart >= (S32)atomEnd)
         {
            drawAtomText(false, atomStart, atomEnd, atom, line, offset);
            continue;
         }
         // A partly selected run is drawn in up to three pieces. For a run of 10 to 19 with 13 to
         // 15 selected, they are 10 up to 13 plain, 13 up to 16 selected and 16 up to 20 plain.
         const U32 selStart = (U32)getMax(mSelectionStart, (S32)atomStart);
         const U32 selEnd = (U32)getMin(mSelectionEnd + 1, (S32)atomEnd);
         if (selStart > atomStart)
            drawAtomText(false, atomStart, selStart, atom, line, offset);
         drawAtomText(true, selStart, selEnd, atom, line, offset);
         if (selEnd < atomEnd)
            drawAtomText(false, selEnd, atomEnd, atom, line, offset);
      }
   }
   // Later drawing must not inherit the colour of the last run.
   dglClearBitmapModulation();
}

//---------------------------------------------------------------- hit tests

GuiMLTextCtrl::Atom* GuiMLTextCtrl::findHitAtom(const Point2I& localCoords)
{
   if (mDirty)
      reflow();
   for (Line* line = mLineList; line; line = line->next)
   {
      // Lines are stored from top to bottom, so a point above this one lies in none of the rest.
      if (localCoords.y < line->y)
         return nullptr;
      if ((S64)localCoords.y >= (S64)line->y + line->height)
         continue;
      for (Atom* atom = line->atomList; atom; atom = atom->next)
      {
         // The point is in a margin or in the gap left for an image. Unlike getTextPosition, this
         // test needs a real hit and gives null there.
         if (localCoords.x < atom->xStart)
            return nullptr;
         if ((S64)localCoords.x >= (S64)atom->xStart + atom->width)
            continue;
         return atom;
      }
      return nullptr;
   }
   return nullptr;
}

S32 GuiMLTextCtrl::getTextPosition(const Point2I& localCoords)
{
   // Every point gets a position: above a line its start, in a gap the start of the next run,
   // right of the text the line's end, and below everything the end of the text.
   if (mDirty)
      reflow();
   for (Line* line = mLineList; line; line = line->next)
   {
      if (localCoords.y < line->y)
         return (S32)line->textStart;
      if ((S64)localCoords.y >= (S64)line->y + line->height)
         continue;
      for (Atom* atom = line->atomList; atom; atom = atom->next)
      {
         if (localCoords.x < atom->xStart)
            return (S32)atom->textStart;
         if ((S64)localCoords.x >= (S64)atom->xStart + atom->width)
            continue;
         GFont* font = atom->style->font->gfont;
         // Counts the units that fit between the run's left edge and the point, without looking
         // for spaces.
         return (S32)(atom->textStart + font->getBreakPos(mTextBuffer.getPtr() + atom->textStart, atom->len,
                                                          (U32)(localCoords.x - atom->xStart), false));
      }
      return (S32)(line->textStart + line->len);
   }
   return (S32)mTextBuffer.length();
}

void GuiMLTextCtrl::getCursorPositionAndColor(Point2I& cursorTop, Point2I& cursorBottom, ColorI& color)
{
   // The layout is read against the text: it must match it.
   if (mDirty)
      reflow();
   GuiControlProfile* profile = mProfile;
   color = profile ? profile->mCursorColor : ColorI(0, 0, 0, 255);
   GFont* profileFont = profile ? profile->getFont() : nullptr;
   // Without any lines the cursor stands at 0, 0 with the height of the profile's font.
   S32 height = profileFont ? (S32)profileFont->getHeight() : 0;
   S32 x = 0, y = 0;
   if (mLineList)
   {
      Line* line = mLineList;
      while (line->next && (S32)(line->textStart + line->len) < mCursorPosition)
         line = line->next;
      y = line->y;
      height = line->height;
      for (Atom* atom = line->atomList; atom; atom = atom->next)
      {
         // The cursor stands in text that no run shows, such as a tag, so it is drawn where the
         // next run begins.
         if (mCursorPosition < (S32)atom->textStart)
         {
            x = atom->xStart;
            break;
         }
         // The end is included, so a cursor between two adjoining runs takes its place and colour
         // from the left one.
         if (mCursorPosition <= (S32)(atom->textStart + atom->len))
         {
            GFont* font = atom->style->font->gfont;
            x = saturate((S64)atom->xStart + font->getStrNWidth(mTextBuffer.getPtr() + atom->textStart,
                                                                (U32)mCursorPosition - atom->textStart));
            color = atom->style->color;
            break;
         }
         // Kept in case no later run matches, which leaves the cursor after the last run of the
         // line.
         x = saturate((S64)atom->xStart + atom->width);
      }
   }
   cursorTop.set(x, y);
   cursorBottom.set(x, saturate((S64)y + height));
}

//---------------------------------------------------------------- pointer and keys

bool GuiMLTextCtrl::isAtomOfURL(const Point2I& local, const URL* url)
{
   Atom* hit = findHitAtom(local);
   // Compares the record, not the target text, so two links to the same target stay separate.
   return hit && url && hit->url == url;
}

void GuiMLTextCtrl::onMouseDown(const GuiEvent& event)
{
   // The hit tests below read a layout of the current text.
   if (!mActive || !reflowIfDirty())
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Takes back the highlight of a link still held from an earlier press.
   if (mHitURL)
      mHitURL->mouseDown = false;
   mHitURL = nullptr;
   if (!mIsEditCtrl)
   {
      if (Atom* hit = findHitAtom(local))
      {
         if (!mouseLock())
            return;
         mHitURL = hit->url;
         // The flag sits on the shared record, so all runs of the link change colour. Plain text
         // leaves mHitURL null, and a drag then selects.
         if (mHitURL)
            mHitURL->mouseDown = true;
      }
   }
   if (!takeFocus() || !mouseLock())
      return;
   mSelectionActive = false;
   mSelectionAnchor = mClamp(getTextPosition(local), 0, (S32)mTextBuffer.length());
   // Kept in the event's own coordinates, as onMouseUp compares it with another event point to
   // tell a click from a drag.
   mSelectionAnchorDropped = event.mousePoint;
   mVertMoveAnchorValid = false;
   setUpdate();
}

void GuiMLTextCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive || !isMouseLocked() || !reflowIfDirty())
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mHitURL)
   {
      // The hit test may lay the text out again, which forgets the link.
      const bool over = isAtomOfURL(local, mHitURL);
      if (mHitURL)
      {
         // A drag that began on a link does not select. The link just looks pressed while the
         // pointer is over it.
         mHitURL->mouseDown = over;
         setUpdate();
         return;
      }
   }
   const S32 length = (S32)mTextBuffer.length();
   const S32 pos = mClamp(getTextPosition(local), 0, length);
   const S32 anchor = mClamp(mSelectionAnchor, 0, length);
   // The positions lie between characters, while a selection names its first and last character.
   // With the anchor at 3, dragging to 7 selects 3 to 6 and dragging to 1 selects 1 to 2.
   if (pos == anchor)
      mSelectionActive = false;
   else if (anchor < pos)
      setSelection(anchor, pos - 1);
   else
      setSelection(pos, anchor - 1);
   mCursorPosition = pos;
   mDirty = true;
   setUpdate();
}

void GuiMLTextCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !isMouseLocked() || !reflowIfDirty())
      return;
   if (!mouseUnlock())
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const bool overLink = mHitURL && isAtomOfURL(local, mHitURL);
   // The link is tested again because the hit test can lay the text out anew and forget it.
   if (overLink && mHitURL && mHitURL->mouseDown)
   {
      mHitURL->mouseDown = false;
      UTF8* target = mTextBuffer.createSubstring8(mHitURL->textStart, mHitURL->len);
      // Copied out before the script runs, since the link only refers to a range of the text. The
      // buffer from createSubstring8 is freed here by its caller.
      const std::string url((const char*)target);
      delete[] target;
      mHitURL = nullptr;
      if (isMethod("onURL"))
      {
         SimObjectPtr<GuiMLTextCtrl> self(this);
         Con::executef(this, 2, "onURL", url.c_str());
         if (self.isNull())
            return;
      }
   }
   else
   {
      const Point2I moved = event.mousePoint - mSelectionAnchorDropped;
      // Movement of less than 3 counts as a click and drops the selection. An offset of 2, 2 gives
      // 8 and is a click, while 3, 0 gives 9 and is a drag. The wide type keeps the squares from
      // overflowing.
      if ((S64)moved.x * moved.x + (S64)moved.y * moved.y < 9)
         mSelectionActive = false;
      setCursorPosition(getTextPosition(local));
      mVertMoveAnchorValid = false;
   }
   setUpdate();
}

bool GuiMLTextCtrl::onKeyDown(const GuiEvent& event)
{
   if (event.keyCode == kKeyC && (event.modifier & ActionMap::Ctrl))
   {
      // The stored end is the last selected character, so one is added for the range to copy.
      // Without a selection the key still counts as handled.
      if (mSelectionActive)
         copyToClipboard((U32)mSelectionStart, (U32)mSelectionEnd + 1);
      setUpdate();
      return true;
   }
   return Parent::onKeyDown(event);
}
