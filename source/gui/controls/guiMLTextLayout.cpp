// Markup text layout: reading the text and its tags, splitting text runs
// into lines around placed images, clipping with an ellipsis, justifying,
// and the line and image records the drawing and the hit tests use.

#include "gui/controls/guiMLTextCtrl.h"

#include "console/console.h"
#include "core/unicode.h"
#include "gui/controls/guiMLTextScan.h"
#include "math/mMathFn.h"

namespace
{
// Measured here to reserve room for the dots, and kept zero-terminated because getStrWidthPrecise
// is given no length.
const UTF16 kEllipsis[] = {'.', '.', '.', 0};

using MLText::saturate;

/// The UTF-8 form of len units, for names handed to the font and texture layers.
std::string utf8Of(const UTF16* units, U32 len)
{
   std::string out;
   out.reserve(len);
   for (U32 i = 0; i < len; i++)
   {
      // One 16-bit unit needs at most three UTF-8 bytes, and append takes the count, so no room
      // for a terminator is needed.
      UTF8 bytes[3];
      const U32 n = oneUTF32toUTF8(units[i], bytes);
      out.append((const char*)bytes, n);
   }
   return out;
}
}

//---------------------------------------------------------------- styles

GuiMLTextCtrl::Style* GuiMLTextCtrl::allocStyle(Style* copyFrom)
{
   // The memory comes from the view chunker without a constructor, so each field must be set by
   // the copy or the clear below.
   Style* style = (Style*)mViewChunker.alloc(sizeof(Style));
   if (copyFrom)
      *style = *copyFrom;
   else
      dMemset(style, 0, sizeof(Style));
   // A copy would otherwise inherit the mark of its source, although no run points to the new
   // style yet.
   style->used = false;
   return style;
}

GuiMLTextCtrl::Style* GuiMLTextCtrl::writableStyle()
{
   // Runs keep a pointer to their style, so one already in use must not change. In a text with a
   // run, then a colour tag, then a shadow tag, the colour tag makes a copy and the shadow tag
   // edits that same copy. The copy keeps the next link, so a later spop still returns to the
   // right style.
   if (mCurStyle->used)
      mCurStyle = allocStyle(mCurStyle);
   return mCurStyle;
}

//---------------------------------------------------------------- reflow

void GuiMLTextCtrl::reflow()
{
   // The pass has three stages. The scan below turns text into waiting runs, processEmitAtoms cuts
   // them to the gaps between images and gives them x positions, and emitNewLine closes a line and
   // gives its runs their y. Anything that changes the x position, the margins, the justification
   // or the clip must place the waiting runs first, or they would be laid out under the new
   // setting.
   freeLineBuffers();
   // Cleared at the start so that methods used during the pass do not begin another one, and so
   // that a change made by the script at the end shows up as dirty again.
   mDirty = false;
   mScanPos = 0;
   mCurLMargin = 0;
   mCurRMargin = mBounds.extent.x;
   mCurJustify = LeftJustify;
   mCurDiv = 0;
   mCurY = 0;
   mCurX = 0;
   mCurClipX = 0;
   mLineStart = 0;
   mCurTabStop = 0;
   mMaxY = 0;

   // The sentinel is a blocker of no width at the control's right edge. It is never unlinked, so
   // the walks over mBlockList always meet a right limit, and a list holding only the sentinel
   // means that no image is in the way.
   mSentinel.point.set(mBounds.extent.x, 0);
   mSentinel.extent.set(0, 0x7FFFFF);
   mSentinel.nextBlocker = nullptr;
   mSentinel.bitmap = nullptr;
   mSentinel.next = nullptr;
   mBlockList = &mSentinel;

   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const char* face = profile->mFontType ? profile->mFontType : "";
   // A negative profile size becomes 0 before the conversion to unsigned.
   Font* baseFont = allocFont(face, dStrlen(face), (U32)getMax(profile->mFontSize, 0));
   if (!baseFont)
      return;
   mCurStyle = allocStyle(nullptr);
   mCurStyle->font = baseFont;
   mCurStyle->color = profile->mFontColors[GuiControlProfile::BaseColor];
   mCurStyle->shadowColor = profile->mFontColors[GuiControlProfile::BaseColor];
   mCurStyle->linkColor = profile->mFontColors[GuiControlProfile::ColorUser0];
   mCurStyle->linkColorHL = profile->mFontColors[GuiControlProfile::ColorUser1];
   mCurStyle->shadowOffset.set(0, 0);
   mCurStyle->next = nullptr;

   const UTF16* text = mTextBuffer.getPtr();
   while (text[mScanPos])
   {
      const U32 pos = mScanPos;
      const UTF16 c = text[pos];
      if (c == '\n')
      {
         // Waiting runs belong to the line that this newline ends, so they are placed before it is
         // closed.
         processEmitAtoms();
         emitNewLine(pos);
         // Reset after the line is closed, so that line still gets the style. Lines made by
         // wrapping do not come through here, so a div covers a whole wrapped paragraph.
         mCurDiv = 0;
         mScanPos = pos + 1;
         continue;
      }
      if (c == '\t')
      {
         processEmitAtoms();
         // A tab only moves forward. With stops at 50 and 100 and x at 60, the first tab leaves x
         // alone but uses up its stop, and the second goes to 100.
         if (mTabStops && mCurTabStop < mTabStopCount && mCurX < mTabStops[mCurTabStop])
            mCurX = mTabStops[mCurTabStop];
         mCurTabStop++;
         mScanPos = pos + 1;
         continue;
      }
      // On success processTag has already moved mScanPos past the tag. On failure it has changed
      // nothing.
      if (c == '<' && processTag(pos))
         continue;
      // A text token; a "<" that is no tag starts one.
      U32 end = pos + 1;
      // The search starts one unit further on, so each token takes at least one unit and the scan
      // cannot stand still.
      while (!MLText::isSpecial(text[end]))
         end++;
      emitTextToken(pos, end - pos);
      mScanPos = end;
   }

   processEmitAtoms();
   // The last line is closed even when it is empty, so an empty text still has one line for the
   // cursor to sit on.
   emitNewLine(mScanPos);
   resize(mBounds.point, Point2I(mBounds.extent.x, mMaxY));
   if (isMethod("onResize"))
   {
      // The longest 32-bit number, with its sign, takes 11 characters and a terminator.
      char width[16], height[16];
      dSprintf(width, sizeof(width), "%d", mBounds.extent.x);
      dSprintf(height, sizeof(height), "%d", mMaxY);
      // The script may change the text or delete the control.
      SimObjectPtr<GuiMLTextCtrl> self(this);
      Con::executef(this, 3, "onResize", width, height);
      // After such a change the lines no longer describe the text, so the cursor must not be
      // scrolled to by them.
      if (self.isNull() || mDirty)
         return;
   }
   ensureCursorOnScreen();
}

void GuiMLTextCtrl::emitTextToken(U32 textStart, U32 len)
{
   // Margins that leave no column drop the text here, before it reaches the placing loop.
   if (mCurLMargin >= mCurRMargin)
      return;
   GFont* font = mCurStyle->font->gfont;
   // The run only joins the waiting list. Its width and x are filled in by splitAtomListEmit and
   // its y by emitNewLine, once its line is known.
   Atom* atom = (Atom*)mViewChunker.alloc(sizeof(Atom));
   atom->textStart = textStart;
   atom->len = len;
   atom->xStart = 0;
   atom->yStart = 0;
   atom->width = 0;
   atom->baseLine = font->getBaseline();
   // A font whose baseline passes its height must not make a line endless.
   atom->descent = getMin(font->getDescent(), font->getHeight());
   atom->style = mCurStyle;
   // From now on writableStyle must copy this style instead of changing it.
   mCurStyle->used = true;
   atom->isClipped = false;
   atom->url = mCurURL;
   atom->next = nullptr;
   *mEmitTail = atom;
   mEmitTail = &atom->next;
}

//---------------------------------------------------------------- tags

bool GuiMLTextCtrl::processTag(U32 pos)
{
   // Each refusal below returns before any layout state is touched, so a malformed tag can be
   // shown as ordinary text. A tag that is well formed but has no effect, such as one naming an
   // image that does not load, is still consumed.
   const UTF16* text = mTextBuffer.getPtr();
   U32 at = pos + 1;
   // The position moves only on a match, so a failed name leaves the next test to begin at the
   // same place.
   auto name = [&](const char* tag) {
      if (!MLText::matchName(text, at, tag))
         return false;
      at += (U32)dStrlen(tag);
      return true;
   };
   // The argument at `at` up to the terminator; moves past the terminator.
   auto arg = [&](UTF16 terminator, U32& start, U32& len) {
      const S32 n = MLText::scanArg(text, at, terminator);
      if (n < 0)
         return false;
      start = at;
      len = (U32)n;
      at += (U32)n + 1;
      return true;
   };
   U32 start = 0, len = 0;

   if (name("br>"))
   {
      processEmitAtoms();
      emitNewLine(pos);
      mCurDiv = 0;
   }
   else if (name("font:"))
   {
      U32 sizeStart, sizeLen;
      if (!arg(':', start, len) || !arg('>', sizeStart, sizeLen))
         return false;
      const S32 size = MLText::readInt(text + sizeStart, sizeLen);
      // A size outside 1 to 64 makes the whole tag plain text, whereas a font that cannot be
      // obtained below just keeps the current one.
      if (size < 1 || size > 64)
         return false;
      if (Font* font = fontForTag(text + start, len, (U32)size))
         writableStyle()->font = font;
   }
   else if (name("tag:"))
   {
      if (!arg('>', start, len))
         return false;
      const S32 id = MLText::readInt(text + start, len);
      for (LineTag* walk = mTagList; walk; walk = walk->next)
         if (walk->id == id)
         {
            Con::warnf("GuiMLTextCtrl - can't add duplicate line tags!");
            // This early return bypasses the common exit, so the scan position must be moved here;
            // otherwise the same tag would be read again without end.
            mScanPos = at;
            return true;
         }
      LineTag* tag = (LineTag*)mViewChunker.alloc(sizeof(LineTag));
      tag->id = id;
      // The tag records the top of the line being built at this point of the scan.
      tag->y = mCurY;
      tag->next = mTagList;
      mTagList = tag;
   }
   else if (name("color:") || name("shadowcolor:") || name("linkcolor:") || name("linkcolorhl:"))
   {
      // Which one matched: the first letter and the name's length tell them apart.
      const UTF16 first = text[pos + 1] | 0x20;
      // Taken before arg moves the position. The count leaves out the "<", so "linkcolor:" gives
      // 10 and "linkcolorhl:" gives 12.
      const U32 nameLen = at - pos - 1;
      ColorI color;
      if (!arg('>', start, len) || !MLText::readColor(text + start, len, color))
         return false;
      Style* style = writableStyle();
      if (first == 'c')
         style->color = color;
      else if (first == 's')
         style->shadowColor = color;
      else if (nameLen == 10)
         style->linkColor = color;
      else
         style->linkColorHL = color;
   }
   else if (name("shadow:"))
   {
      U32 yStart, yLen;
      if (!arg(':', start, len) || !arg('>', yStart, yLen))
         return false;
      writableStyle()->shadowOffset.set(MLText::readInt(text + start, len), MLText::readInt(text + yStart, yLen));
   }
   else if (name("bitmap"))
   {
      // The shared stem has been consumed, so what follows must be "k:" for the form that first
      // moves below earlier images, or ":" for the plain one.
      const bool bitmapBreak = name("k:");
      if (!bitmapBreak && !name(":"))
         return false;
      if (!arg('>', start, len))
         return false;
      // Text before the tag has to be placed first, since the image search starts from the current
      // x.
      processEmitAtoms();
      const std::string file = utf8Of(text + start, len);
      if (Bitmap* bmp = allocBitmap(file.c_str(), (U32)file.size()))
         emitBitmapToken(bmp, start, bitmapBreak);
   }
   else if (name("spush>"))
   {
      // The pushed style is a fresh copy linked to the one it came from. Changes made after the
      // push are dropped simply by going back along that link.
      Style* pushed = allocStyle(mCurStyle);
      pushed->next = mCurStyle;
      mCurStyle = pushed;
   }
   else if (name("spop>"))
   {
      // The base style has no next, so a surplus spop is ignored and there is always a current
      // style.
      if (mCurStyle->next)
         mCurStyle = mCurStyle->next;
   }
   else if (name("sbreak>"))
   {
      processEmitAtoms();
      breakPastImages(pos);
   }
   else if (name("just:left>") || name("just:right>") || name("just:center>"))
   {
      processEmitAtoms();
      // Position 6 after the "<" is the first letter behind "just:", which is enough to tell the
      // three apart.
      const UTF16 kind = text[pos + 6];
      mCurJustify = (kind == 'l' || kind == 'L') ? LeftJustify
                    : (kind == 'r' || kind == 'R') ? RightJustify
                                                   : CenterJustify;
   }
   else if (name("a:"))
   {
      if (!arg('>', start, len))
         return false;
      // Each opening tag gets its own record, holding the target as a range of the text rather
      // than a copy. The runs that follow point to it, which lets a press highlight all pieces of
      // a wrapped link together.
      URL* url = (URL*)mViewChunker.alloc(sizeof(URL));
      url->mouseDown = false;
      url->textStart = start;
      url->len = len;
      // The length test keeps the comparison inside the argument.
      url->noUnderline = len >= 8 && MLText::matchName(text, start, "gamelink");
      mCurURL = url;
   }
   else if (name("/a>"))
      mCurURL = nullptr;
   else if (name("lmargin%:") || name("lmargin:"))
   {
      // Position 8 is the first unit after the seven-letter name, a percent sign or the colon. On
      // a control 640 wide, 25 percent gives 160; the wide type keeps the product from
      // overflowing.
      const bool percent = text[pos + 8] == '%';
      if (!arg('>', start, len))
         return false;
      const S64 value = MLText::readInt(text + start, len);
      setLeftMargin(percent ? (S64)mBounds.extent.x * value / 100 : value);
   }
   else if (name("rmargin%:") || name("rmargin:"))
   {
      const bool percent = text[pos + 8] == '%';
      if (!arg('>', start, len))
         return false;
      const S64 value = MLText::readInt(text + start, len);
      setRightMargin(percent ? (S64)mBounds.extent.x * value / 100 : value);
   }
   else if (name("clip:"))
   {
      if (!arg('>', start, len))
         return false;
      const S32 width = MLText::readInt(text + start, len);
      // The limit is counted from the x reached after the waiting text, so that text must be
      // placed before mCurX is read.
      processEmitAtoms();
      const S64 limit = (S64)mCurX + width;
      // The clip is stored as an absolute x, with 0 meaning none. At x 100 a width of 50 gives
      // 150, or 120 if the right margin is there.
      mCurClipX = width ? saturate(limit < (S64)mCurRMargin ? limit : (S64)mCurRMargin) : 0;
   }
   else if (name("/clip>"))
   {
      processEmitAtoms();
      mCurClipX = 0;
   }
   else if (name("div:"))
   {
      if (!arg('>', start, len))
         return false;
      mCurDiv = MLText::readInt(text + start, len);
   }
   else if (name("tab:"))
   {
      if (!arg('>', start, len))
         return false;
      // There is one stop more than there are commas, and the fill loop runs to i == len so that
      // the last piece is stored too. "10,20,30" gives a count of 3 and exactly three writes.
      U32 count = 1;
      for (U32 i = 0; i < len; i++)
         if (text[start + i] == ',')
            count++;
      S32* stops = (S32*)mViewChunker.alloc((S32)(count * sizeof(S32)));
      U32 index = 0, pieceStart = start;
      for (U32 i = 0; i <= len; i++)
         if (i == len || text[start + i] == ',')
         {
            stops[index++] = MLText::readInt(text + pieceStart, start + i - pieceStart);
            pieceStart = start + i + 1;
         }
      mTabStops = stops;
      mTabStopCount = count;
      // Tabs later on this same line count from the first of the new stops.
      mCurTabStop = 0;
   }
   else
      return false;

   mScanPos = at;
   return true;
}

void GuiMLTextCtrl::setLeftMargin(S64 margin)
{
   // Keeps at least one unit between the left margin and the control's right edge.
   if (margin >= mBounds.extent.x)
      margin = (S64)mBounds.extent.x - 1;
   processEmitAtoms();
   const S32 old = mCurLMargin;
   mCurLMargin = saturate(margin);
   // When x still stands at the old margin it follows the new one in either direction. Otherwise
   // it is only pushed right. Going from margin 10 to 40, an x of 10 or 25 becomes 40 and an x of
   // 60 stays.
   if (mCurX == old || mCurX < mCurLMargin)
      mCurX = mCurLMargin;
}

void GuiMLTextCtrl::setRightMargin(S64 margin)
{
   processEmitAtoms();
   mCurRMargin = saturate(margin);
   // A clip set earlier on this line may not reach past the new margin.
   if (mCurClipX > mCurRMargin)
      mCurClipX = mCurRMargin;
}

//---------------------------------------------------------------- lines

void GuiMLTextCtrl::processEmitAtoms()
{
   // The waiting list is detached first, so new tokens start an empty one. Each round of the outer
   // loop fills one line, taking the gaps between blockers from left to right. The last line stays
   // open, so later tokens continue on it at mCurX.
   Atom* atomList = mEmitList;
   mEmitList = nullptr;
   mEmitTail = &mEmitList;
   U32 failures = 0, stalls = 0;
   while (atomList)
   {
      bool placed = false;
      for (BitmapRef* blocker = mBlockList; blocker && atomList; blocker = blocker->nextBlocker)
      {
         const S32 blockerRight = saturate((S64)blocker->point.x + blocker->extent.x);
         if (blockerRight <= mCurX)
            continue;
         // The current x lies inside this image, so text resumes at its right edge. With an image
         // from 50 to 120 and x at 0, the first piece gets the gap up to 50 and the rest goes on
         // at 120.
         if (blocker->point.x <= mCurX)
         {
            mCurX = blockerRight;
            continue;
         }
         // A right margin beyond the control has no effect here, because the sentinel's x is the
         // smaller value.
         S32 right = getMin(blocker->point.x, mCurRMargin);
         if (mCurClipX && mCurClipX < right)
            right = mCurClipX;
         if (mCurX >= right)
            break;
         bool stretchPlaced = false;
         atomList = splitAtomListEmit(atomList, saturate((S64)right - mCurX), stretchPlaced);
         placed = placed || stretchPlaced;
         if (atomList)
            mCurX = blockerRight;
      }
      // The first failure can come from a line that is already partly filled, so the text gets a
      // second try on a fresh one.
      if (mBlockList == &mSentinel && !placed && ++failures >= 2)
         break;   // nothing ever fits: the rest is dropped
      if (atomList)
      {
         // A line that does not move down can never pass an image either.
         const S32 before = mCurY;
         emitNewLine(mScanPos);
         if (!placed && mCurY <= before && ++stalls >= 2)
            break;
      }
   }
}

GuiMLTextCtrl::Atom* GuiMLTextCtrl::splitAtomListEmit(Atom* list, S32 width, bool& placed)
{
   const UTF16* text = mTextBuffer.getPtr();
   S64 totalWidth = 0;
   Atom* emitList = nullptr;
   Atom** emitTail = &emitList;
   auto emit = [&](Atom* atom) {
      *emitTail = atom;
      emitTail = &atom->next;
      totalWidth += atom->width;
   };

   if (!mCurClipX)
   {
      while (list)
      {
         GFont* font = list->style->font->gfont;
         const UTF16* tmp = text + list->textStart;
         const S64 room = (S64)width - totalWidth;
         const U32 breakPos = room <= 0 ? 0 : font->getBreakPos(tmp, list->len, (U32)room, true);
         // A break inside a word is refused when this stretch already holds another run, and the
         // whole run waits for the next gap or line. If the run is the first in the stretch, the
         // word is cut, since waiting might never help.
         if (breakPos == 0 ||
             (breakPos < list->len && tmp[breakPos - 1] != ' ' && tmp[breakPos - 1] != '\t' && emitList))
            break;
         Atom* atom = list;
         list = list->next;
         atom->next = nullptr;
         atom->width = font->getStrNWidthPrecise(tmp, breakPos);
         const bool full = breakPos != atom->len;
         if (full)
         {
            // The remainder copies the style, link and font measures and goes to the front of the
            // list. A run of 10 units at 100 cut after 4 becomes 100 with length 4 and 104 with
            // length 6.
            Atom* rest = (Atom*)mViewChunker.alloc(sizeof(Atom));
            *rest = *atom;
            rest->textStart = atom->textStart + breakPos;
            rest->len = atom->len - breakPos;
            rest->width = 0;
            rest->next = list;
            list = rest;
            atom->len = breakPos;
         }
         emit(atom);
         if (full || totalWidth > width)
            break;
      }
   }
   else
   {
      Atom* lastWhole = nullptr;
      while (list)
      {
         Atom* atom = list;
         list = list->next;
         atom->next = nullptr;
         GFont* font = atom->style->font->gfont;
         const UTF16* tmp = text + atom->textStart;
         const S64 room = getMax((S64)width - totalWidth, (S64)0);
         // A clipped run may be cut at any unit, not just at a space. This branch works through
         // the whole list, so clipped text never wraps.
         U32 breakPos = font->getBreakPos(tmp, atom->len, (U32)room, false);
         bool empty = false;
         if (breakPos == atom->len)
         {
            atom->width = font->getStrNWidthPrecise(tmp, breakPos);
            lastWhole = atom;
         }
         else if (breakPos == 0)
            empty = true;
         else
         {
            const S64 ellipsis = font->getStrWidthPrecise(kEllipsis);
            // The text is measured again with the dots taken off. With 50 of room and dots 12
            // wide, it must fit in 38.
            const S64 shorter = room - ellipsis;
            breakPos = shorter <= 0 ? 0 : font->getBreakPos(tmp, atom->len, (U32)shorter, false);
            if (breakPos == 0)
               empty = true;
            else
            {
               atom->len = breakPos;
               // Claiming all the room leaves none for the runs that follow.
               atom->width = (U32)room;
               atom->isClipped = true;
            }
         }
         if (empty)
         {
            // Nothing of this run shows: the run before it takes the ellipsis.
            if (lastWhole)
            {
               GFont* lastFont = lastWhole->style->font->gfont;
               const S64 ellipsis = lastFont->getStrWidthPrecise(kEllipsis);
               const S64 shorter = (S64)lastWhole->width - ellipsis;
               const U32 keep = shorter <= 0 ? 0
                                             : lastFont->getBreakPos(text + lastWhole->textStart, lastWhole->len,
                                                                     (U32)shorter, false);
               if (keep > 0)
               {
                  lastWhole->len = keep;
                  lastWhole->isClipped = true;
               }
               lastWhole = nullptr;
            }
            continue;
         }
         emit(atom);
      }
   }

   placed = emitList != nullptr;
   // The spare width of this stretch is shared out. With 200 available and 140 used, centring
   // moves x by 30 and right justification by 60.
   if (totalWidth < width)
   {
      if (mCurJustify == CenterJustify)
         mCurX = saturate((S64)mCurX + (((S64)width - totalWidth) >> 1));
      else if (mCurJustify == RightJustify)
         mCurX = saturate((S64)mCurX + ((S64)width - totalWidth));
   }
   for (Atom* atom = emitList; atom; atom = atom->next)
   {
      atom->xStart = mCurX;
      mCurX = saturate((S64)mCurX + atom->width);
   }
   if (emitList)
   {
      *mLineAtomsTail = emitList;
      // The emitted runs join those already on the line, so one line can collect text from several
      // gaps and several calls.
      mLineAtomsTail = emitTail;
   }
   return list;
}

void GuiMLTextCtrl::emitNewLine(U32 textStart)
{
   mCurClipX = 0;
   Line* line = (Line*)mViewChunker.alloc(sizeof(Line));
   line->y = mCurY;
   // The height of a line without runs; a line with runs gets its height from them below.
   line->height = (S32)mCurStyle->font->gfont->getHeight();
   line->divStyle = mCurDiv;
   line->textStart = mLineStart;
   // Both lengths are unsigned, so the comparison prevents a wrap to a huge value.
   line->len = textStart >= mLineStart ? textStart - mLineStart : 0;
   mLineStart = textStart;
   line->atomList = mLineAtoms;
   line->next = nullptr;
   *mLineTail = line;
   mLineTail = &line->next;
   mCurX = mCurLMargin;
   mCurTabStop = 0;

   if (mLineAtoms)
   {
      U32 maxBaseline = 0, maxDescent = 0;
      Atom* last = mLineAtoms;
      for (Atom* walk = mLineAtoms; walk; walk = walk->next)
      {
         last = walk;
         maxBaseline = getMax(maxBaseline, walk->baseLine);
         maxDescent = getMax(maxDescent, walk->descent);
      }
      // With runs on the line, its end is that of the last run and not the position passed in,
      // because the scan may be far ahead of a wrapped line. If the last run ends at 25 and the
      // scan is at 40, the next line starts at 25.
      const U32 end = last->textStart + last->len;
      line->len = end >= line->textStart ? end - line->textStart : 0;
      mLineStart = line->textStart + line->len;
      // The tallest part above the baseline and the deepest below it may come from different runs.
      // Baselines of 12 and 16 with descents of 5 and 4 give 21 plus the line spacing.
      line->height = saturate((S64)maxBaseline + maxDescent + mLineSpacing);
      // Lowers the runs with smaller baselines so that all stand on one line. With a maximum of
      // 16, a run with baseline 12 starts 4 below the line's top.
      for (Atom* walk = mLineAtoms; walk; walk = walk->next)
         walk->yStart = saturate((S64)mCurY + maxBaseline - walk->baseLine);
   }

   mCurY = saturate((S64)mCurY + line->height);
   mLineAtoms = nullptr;
   mLineAtomsTail = &mLineAtoms;

   // Images whose bottom the lines have passed no longer block.
   BitmapRef** walk = &mBlockList;
   // Walking the links themselves lets an entry be removed without remembering the one before it.
   // The image stays in mBitmapList, which the drawing uses.
   while (*walk)
   {
      BitmapRef* blocker = *walk;
      if (blocker != &mSentinel && (S64)blocker->point.y + blocker->extent.y <= mCurY)
         *walk = blocker->nextBlocker;
      else
         walk = &blocker->nextBlocker;
   }
   mMaxY = getMax(mMaxY, mCurY);
}

void GuiMLTextCtrl::breakPastImages(U32 textStart)
{
   // Every line moves the current y down by at least its height; a zero
   // height could never pass an image, so stop rather than spin.
   while (mBlockList != &mSentinel)
   {
      const S32 before = mCurY;
      // This call unlinks the images it has passed, which is what lets the loop end. The first
      // call takes the runs already on the line, and the following lines are empty.
      emitNewLine(textStart);
      if (mCurY <= before)
         break;
   }
}

void GuiMLTextCtrl::emitBitmapToken(Bitmap* bmp, U32 textStart, bool bitmapBreak)
{
   if (mCurRMargin <= mCurLMargin)
      return;
   const S32 width = (S32)bmp->bitmapHandle.getWidth();
   const S32 height = (S32)bmp->bitmapHandle.getHeight();
   // An image wider than the column between the margins is dropped, since no line could hold it.
   if ((S64)width > (S64)mCurRMargin - mCurLMargin)
      return;

   BitmapRef* ref = (BitmapRef*)mViewChunker.alloc(sizeof(BitmapRef));
   ref->bitmap = bmp;
   ref->extent.set(width, height);
   ref->point.set(0, 0);
   ref->nextBlocker = nullptr;
   // Added before a place is found. While the search runs the entry stays at the head of the list,
   // which is what makes the removal at the end correct.
   ref->next = mBitmapList;
   mBitmapList = ref;

   if (bitmapBreak)
      breakPastImages(textStart);

   bool onlySentinelTried = false;
   for (;;)
   {
      S32 leftEdge = mCurX;
      // Holding the link in front of each blocker allows the image to be inserted there, which
      // keeps the list ordered from left to right as processEmitAtoms needs.
      for (BitmapRef** walk = &mBlockList; *walk; walk = &(*walk)->nextBlocker)
      {
         BitmapRef* blocker = *walk;
         if (blocker->point.x > leftEdge && !(blocker->point.x >= mCurRMargin && leftEdge >= mCurRMargin))
         {
            const S64 room = (S64)getMin(blocker->point.x, mCurRMargin) - leftEdge;
            // If the gap is wide enough, justification applies within it. An image 40 wide in a
            // gap of 100 is moved by 30 when centred and by 60 when set right.
            if (width <= room)
            {
               const S64 extra = room - width;
               S64 x = leftEdge;
               if (mCurJustify == CenterJustify)
                  x += extra >> 1;
               else if (mCurJustify == RightJustify)
                  x += extra;
               ref->point.set(saturate(x), mCurY);
               ref->nextBlocker = blocker;
               *walk = ref;
               // An image may reach below the last line of text, and the control's height must
               // include it.
               mMaxY = getMax(mMaxY, saturate((S64)mCurY + height));
               return;
            }
         }
         // The gap was too small or absent, so the search goes on behind this blocker.
         const S32 blockerRight = saturate((S64)blocker->point.x + blocker->extent.x);
         if (blockerRight > leftEdge)
            leftEdge = blockerRight;
      }
      // A free line that still has no room (a right margin beyond the
      // control) never will: the image is not placed.
      const bool free = mBlockList == &mSentinel && mCurX == mCurLMargin;
      if (free && onlySentinelTried)
         break;
      onlySentinelTried = free;
      const S32 before = mCurY;
      // No gap on this line was wide enough. Closing the line moves down and may release images
      // that were in the way.
      emitNewLine(textStart);
      if (mCurY <= before && mBlockList != &mSentinel)
         break;
   }
   // Not placed: it leaves the placed-image list again.
   mBitmapList = ref->next;
}
