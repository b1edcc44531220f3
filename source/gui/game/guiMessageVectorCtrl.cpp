// The message view: attachment, per-message layout, sizing, drawing and taps.

#include "gui/game/guiMessageVectorCtrl.h"

#include <string>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTextListCtrl.h"

// Lays out, draws and hit-tests the lines of one attached MessageVector. The vector reports
// changes through spectatorCallback; lineInserted turns a line into markers, wrapped rows and
// linked pieces, and stores them in three parallel vectors indexed by message number.
// renumberAndResize then gives each message its first row and sets the control's height. onRender
// and findSpecialFromCoord walk the same piece chains with the same row height and indent, so a
// change to one must be made in the other. The layouts own raw memory, which must go through
// freeMessage before an entry is erased.
IMPLEMENT_CONOBJECT(GuiMessageVectorCtrl);

namespace
{
// Text offsets are bytes with an inclusive end, while the font calls take character counts, so
// each range is converted here. An end before the start returns 0 before the subtraction can wrap
// to a huge unsigned length.
U32 charsIn(const char* text, S32 start, S32 end)
{
   return end < start ? 0 : GuiTextListText::countChars(text + start, (U32)(end - start + 1));
}
}

GuiMessageVectorCtrl::GuiMessageVectorCtrl()
   : mLineSpacing(0), mLineContinuationIndent(10), mSpecialColor(0, 0, 255, 255), mMaxColorIndex(9),
     mMessageVector(nullptr), mMouseDown(false), mMouseSpecialLine(-1), mMouseSpecialRef(-1)
{
   for (S32 i = 0; i < MessageLayout::MaxAllowedMatches; i++)
      mAllowedMatches[i] = StringTable->insert("");
}

GuiMessageVectorCtrl::~GuiMessageVectorCtrl()
{
   // The stored structs hold raw pointers and have no destructors, so clearing the vectors alone
   // would leak the rows, markers and pieces.
   freeAll();
}

void GuiMessageVectorCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("lineSpacing", TypeS32, Offset(mLineSpacing, GuiMessageVectorCtrl));
   addField("lineContinuedIndex", TypeS32, Offset(mLineContinuationIndent, GuiMessageVectorCtrl));
   // The prefixes are read when a message is laid out, so a changed entry does not re-mark
   // messages already stored. The colours below are read at each draw.
   addField("allowedMatches", TypeString, Offset(mAllowedMatches, GuiMessageVectorCtrl),
            MessageLayout::MaxAllowedMatches, nullptr);
   addField("matchColor", TypeColorI, Offset(mSpecialColor, GuiMessageVectorCtrl));
   addField("maxColorIndex", TypeS32, Offset(mMaxColorIndex, GuiMessageVectorCtrl));
}

bool GuiMessageVectorCtrl::onAdd()
{
   return Parent::onAdd();
}

void GuiMessageVectorCtrl::onRemove()
{
   // Leaves no spectator entry pointing at a removed control. The check matters because detach
   // warns when nothing is attached.
   if (mMessageVector)
      detach();
   Parent::onRemove();
}

void GuiMessageVectorCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
}

//---------------------------------------------------------------- attachment

bool GuiMessageVectorCtrl::attach(MessageVector* vector)
{
   // createLineWrapping uses the profile's font unchecked, and onWake succeeds only with a font,
   // so a sleeping control must not receive lines.
   if (!vector || !isAwake())
      return false;
   if (mMessageVector)
   {
      Con::warnf("GuiMessageVectorCtrl::attach: overriding attachment");
      detach();
   }
   // Set before registering, because lineInserted reads the text through this field and asserts on
   // null if a line is reported during registration.
   mMessageVector = vector;
   vector->registerSpectator(&GuiMessageVectorCtrl::spectatorCallback, this);
   return true;
}

void GuiMessageVectorCtrl::detach()
{
   if (!mMessageVector)
   {
      Con::warnf("GuiMessageVectorCtrl::detach: not attached!");
      return;
   }
   // The key must be the same pointer that attach registered, which is this control.
   mMessageVector->unregisterSpectator(this);
   mMessageVector = nullptr;
}

void GuiMessageVectorCtrl::spectatorCallback(void* key, MessageVector::MessageCode code, U32 argument)
{
   // The key went in as a GuiMessageVectorCtrl pointer, so the cast back from void must name
   // exactly this class, not a base.
   GuiMessageVectorCtrl* ctrl = static_cast<GuiMessageVectorCtrl*>(key);
   switch (code)
   {
   case MessageVector::LineInsertedMessage:
      ctrl->lineInserted(argument);
      break;
   case MessageVector::LineDeletedMessage:
      ctrl->lineDeleted(argument);
      break;
   case MessageVector::VectorDeletedMessage:
      ctrl->vectorDeleted();
      break;
   default:
      break;
   }
}

//---------------------------------------------------------------- layout

S32 GuiMessageVectorCtrl::getRowHeight() const
{
   GFont* font = mProfile.isNull() ? nullptr : mProfile->getFont();
   // With a font 14 high and a spacing of -20 the sum is -6 and the result 1. findSpecialFromCoord
   // divides by this height, so it must not be zero. Without a font only the spacing counts.
   const S32 h = mLineSpacing + (font ? (S32)font->getHeight() : 0);
   // A script spacing at or below minus the font height would leave no row.
   return h < 1 ? 1 : h;
}

S32 GuiMessageVectorCtrl::pieceWidth(const char* text, S32 start, S32 end)
{
   GFont* font = mProfile->getFont();
   // An empty range skips the font call and is 0 wide. The font itself is not checked here;
   // findSpecialFromCoord does that before calling.
   const U32 chars = charsIn(text, start, end);
   return chars ? (S32)font->getStrNWidth((const UTF8*)text + start, chars) : 0;
}

void GuiMessageVectorCtrl::createSpecialMarkers(SpecialMarkers& markers, const char* text)
{
   std::vector<MessageLayout::Marker> found;
   MessageLayout::createSpecialMarkers(text, mAllowedMatches, found);
   markers.numSpecials = (S32)found.size();
   markers.specials = nullptr;
   if (!found.empty())
   {
      markers.specials = new MessageLayout::Marker[found.size()];
      for (size_t i = 0; i < found.size(); i++)
         markers.specials[i] = found[i];
   }
}

void GuiMessageVectorCtrl::createLineWrapping(LineWrapping& wrapping, const char* text)
{
   // Wraps to the extent at this moment. The rows stay as they are when the width changes later,
   // which is why parentResized attaches again.
   GFont* font = mProfile->getFont();
   std::vector<MessageLayout::Range> rows;
   MessageLayout::createLineWrapping(
      text, getExtent().x, mLineContinuationIndent,
      [font](const char* t, U32 chars) { return (S32)font->getStrNWidthPrecise((const UTF8*)t, chars); }, rows);
   wrapping.numLines = (S32)rows.size();
   // The layout returns at least one row even for empty text, so numLines is 1 or more.
   // freeMessage releases the array.
   wrapping.startEndPairs = new MessageLayout::Range[rows.size()];
   for (size_t i = 0; i < rows.size(); i++)
      wrapping.startEndPairs[i] = rows[i];
}

// Needs the finished wrapping and markers of the same message, so it runs last of the three. The
// pieces store marker indices, not pointers, and those indices refer to the specials array.
void GuiMessageVectorCtrl::createLineElement(LineElement& element, const LineWrapping& wrapping,
                                             const SpecialMarkers& markers)
{
   std::vector<MessageLayout::Range> rows(wrapping.startEndPairs, wrapping.startEndPairs + wrapping.numLines);
   std::vector<MessageLayout::Marker> marks(markers.specials, markers.specials + markers.numSpecials);
   std::vector<std::vector<MessageLayout::Piece>> pieces;
   MessageLayout::createLineElement(rows, marks, pieces);

   // A placeholder until renumberAndResize assigns the real first row.
   element.physicalLineStart = 0;
   element.headLineElements = nullptr;
   // Points at the link to fill next, so the head needs no special case. With pieces A and B in
   // row 0 and C in row 1, the head points to A, A.nextInLine to B and A.nextPhysicalLine to C.
   TextElement** nextRow = &element.headLineElements;
   for (const auto& row : pieces)
   {
      TextElement** nextPiece = nextRow;
      TextElement* first = nullptr;
      for (const MessageLayout::Piece& p : row)
      {
         TextElement* e = new TextElement{nullptr, nullptr, p.markerIndex, p.start, p.end};
         if (!first)
            first = e;
         *nextPiece = e;
         nextPiece = &e->nextInLine;
      }
      // Only the first piece carries the row link. It is never null here, as the layout gives even
      // an empty row one piece.
      nextRow = &first->nextPhysicalLine;
   }
}

void GuiMessageVectorCtrl::freeMessage(LineWrapping& wrapping, SpecialMarkers& markers, LineElement& element)
{
   for (TextElement* row = element.headLineElements; row;)
   {
      // The row pointer is also its first piece, which the inner loop deletes, so the link to the
      // next row has to be read first.
      TextElement* nextRow = row->nextPhysicalLine;
      for (TextElement* piece = row; piece;)
      {
         TextElement* next = piece->nextInLine;
         delete piece;
         piece = next;
      }
      row = nextRow;
   }
   // Pointers and counts are reset, so freeing the same entry twice does no harm.
   element.headLineElements = nullptr;
   delete[] wrapping.startEndPairs;
   wrapping.startEndPairs = nullptr;
   wrapping.numLines = 0;
   delete[] markers.specials;
   markers.specials = nullptr;
   markers.numSpecials = 0;
}

void GuiMessageVectorCtrl::freeAll()
{
   for (U32 i = 0; i < mLineElements.size(); i++)
      freeMessage(mLineWrappings[i], mSpecialMarkers[i], mLineElements[i]);
   mLineWrappings.clear();
   mSpecialMarkers.clear();
   mLineElements.clear();
}

void GuiMessageVectorCtrl::renumberAndResize()
{
   // Recounts from the top, because a change in the middle shifts every later message. Messages of
   // 2, 1 and 3 rows start at rows 0, 2 and 3; with rows 14 high the control becomes 84 high. With
   // no messages it keeps the height of one row.
   U32 rows = 0;
   for (U32 i = 0; i < mLineElements.size(); i++)
   {
      mLineElements[i].physicalLineStart = rows;
      rows += (U32)mLineWrappings[i].numLines;
   }
   resize(getPosition(), Point2I(getExtent().x, (S32)getMax(rows, 1U) * getRowHeight()));
}

//---------------------------------------------------------------- spectator messages

void GuiMessageVectorCtrl::lineInserted(U32 index)
{
   AssertFatal(mMessageVector, "GuiMessageVectorCtrl::lineInserted: no vector");
   // Null when the parent is missing or is no scroll control; the view then just grows.
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   // Asked before the control grows, since afterwards the old position would no longer be the
   // bottom.
   const bool atBottom = scroll && scroll->isScrolledToBottom();

   const char* text = mMessageVector->getLine(index).message;
   SpecialMarkers markers;
   createSpecialMarkers(markers, text);
   LineWrapping wrapping;
   createLineWrapping(wrapping, text);
   LineElement element;
   createLineElement(element, wrapping, markers);
   // The three inserts use the same index to keep the vectors parallel. The structs are copied
   // with their pointers, so the entries now own the memory and the locals must not free it.
   mSpecialMarkers.insert(index, markers);
   mLineWrappings.insert(index, wrapping);
   mLineElements.insert(index, element);

   renumberAndResize();
   if (atBottom)
      scroll->scrollTo(0, 0x7FFFFFFF);
}

void GuiMessageVectorCtrl::lineDeleted(U32 index)
{
   AssertFatal(index < mLineElements.size(), "GuiMessageVectorCtrl::lineDeleted: bad index");
   // Where the assert is compiled out, a bad index is ignored instead of freeing memory beyond the
   // vectors.
   if (index >= mLineElements.size())
      return;
   // Freed before erasing, as the erase drops the only pointers to this memory.
   freeMessage(mLineWrappings[index], mSpecialMarkers[index], mLineElements[index]);
   mLineWrappings.erase(index);
   mSpecialMarkers.erase(index);
   mLineElements.erase(index);
   renumberAndResize();
}

void GuiMessageVectorCtrl::vectorDeleted()
{
   // The vector itself is going, so the pointer is dropped without unregistering.
   mMessageVector = nullptr;
   freeAll();
   resize(getPosition(), Point2I(getExtent().x, getRowHeight()));
}

//---------------------------------------------------------------- life cycle

bool GuiMessageVectorCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mProfile.isNull() || !mProfile->getFont())
   {
      // The parent has already woken, so its onSleep undoes that before the failure is reported.
      Parent::onSleep();
      return false;
   }
   return true;
}

void GuiMessageVectorCtrl::onSleep()
{
   // An attachment lasts only while the control is awake. onWake does not restore it, so a script
   // has to attach again after waking.
   if (mMessageVector)
      detach();
   Parent::onSleep();
}

void GuiMessageVectorCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   // The scripts the resize raises may delete the control.
   SimObjectPtr<GuiMessageVectorCtrl> alive(this);
   Parent::parentResized(oldParentExtent, newParentExtent);
   if (!alive.isNull() && mMessageVector)
   {
      // Attached again, so every message wraps to the new width.
      MessageVector* vector = mMessageVector;
      // detach clears mMessageVector, hence the local copy. Detaching first also avoids the
      // overriding warning in attach.
      detach();
      attach(vector);
   }
}

//---------------------------------------------------------------- drawing

void GuiMessageVectorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The children's scripts may delete the control as they draw.
   SimObjectPtr<GuiMessageVectorCtrl> alive(this);
   Parent::onRender(offset, updateRect);
   if (alive.isNull())
      return;
   if (!mMessageVector || mProfile.isNull() || !mProfile->getFont())
      return;
   GFont* font = mProfile->getFont();
   const S32 h = getRowHeight();
   const S32 fontHeight = (S32)font->getHeight();
   const ColorI fontColor = mProfile->mFontColors[GuiControlProfile::BaseColor];
   const U32 maxColor = mMaxColorIndex < 0 ? 0 : (U32)mMaxColorIndex;

   // Counts rows across all messages. It advances before the visibility test, so rows skipped
   // above the view still push later ones down.
   S32 rowIndex = 0;
   for (U32 m = 0; m < mLineElements.size(); m++)
   {
      const char* text = mMessageVector->getLine(m).message;
      ColorI carried = fontColor;
      S32 rowInMessage = 0;
      for (TextElement* row = mLineElements[m].headLineElements; row; row = row->nextPhysicalLine, rowInMessage++)
      {
         const S32 y = offset.y + rowIndex++ * h;
         if (y + fontHeight < updateRect.point.y || y > updateRect.point.y + updateRect.extent.y)
            continue;
         // Every row after a message's first is indented, including one that follows a newline.
         // The wrapping reserves the same width.
         S32 x = offset.x + (rowInMessage ? mLineContinuationIndent : 0);
         // An empty row has one piece with end before start, so nothing is drawn but its height is
         // still used.
         for (TextElement* piece = row; piece && piece->end >= piece->start; piece = piece->nextInLine)
         {
            const U32 chars = charsIn(text, piece->start, piece->end);
            const UTF8* at = (const UTF8*)text + piece->start;
            S32 drawn;
            if (piece->specialReference == -1)
            {
               dglSetBitmapModulation(ColorF(carried));
               dglSetTextAnchorColor(ColorF(fontColor));
               drawn = (S32)dglDrawTextN(font, Point2I(x, y), at, chars, mProfile->mFontColors, maxColor);
               // Colour codes in the text may change the modulation while drawing; reading it back
               // lets the next plain piece go on in that colour.
               dglGetBitmapModulation(&carried);
            }
            else
            {
               // Drawn without the colour table, and carried is left alone, so plain text after an
               // address resumes the colour it had before.
               dglSetBitmapModulation(ColorF(mSpecialColor));
               drawn = (S32)dglDrawTextN(font, Point2I(x, y), at, chars);
               const S32 lineY = y + (S32)font->getBaseline() + 1;
               dglDrawLine(x, lineY, x + drawn, lineY, mSpecialColor);
            }
            x += drawn;
         }
      }
   }
   // Keeps the last piece's colour from tinting whatever is drawn next.
   dglClearBitmapModulation();
}

//---------------------------------------------------------------- pointer

void GuiMessageVectorCtrl::findSpecialFromCoord(const Point2I& point, S32* message, S32* marker)
{
   *message = -1;
   *marker = -1;
   if (mLineElements.empty() || !mMessageVector || mProfile.isNull() || !mProfile->getFont())
      return;
   if (point.x < 0 || point.y < 0 || point.x >= getExtent().x || point.y >= getExtent().y)
      return;
   const U32 row = (U32)(point.y / getRowHeight());
   S32 m = -1;
   // First rows ascend, so the last message starting at or before the row owns it. With starts 0,
   // 2 and 3, row 2 stops at message 1, display row 0.
   for (U32 i = 0; i < mLineElements.size() && mLineElements[i].physicalLineStart <= row; i++)
      m = (S32)i;
   if (m < 0)
      return;
   const U32 displayRow = row - mLineElements[m].physicalLineStart;
   // A control taller than its rows leaves space below the last message, where nothing is hit.
   if (displayRow >= (U32)mLineWrappings[m].numLines)
      return;
   S32 x = displayRow ? mLineContinuationIndent : 0;
   if (x > point.x)
      return;
   TextElement* piece = mLineElements[m].headLineElements;
   for (U32 r = 0; r < displayRow && piece; r++)
      piece = piece->nextPhysicalLine;
   const char* text = mMessageVector->getLine((U32)m).message;
   for (; piece && piece->end >= piece->start; piece = piece->nextInLine)
   {
      x += pieceWidth(text, piece->start, piece->end);
      // Pieces lie side by side, so the first whose right edge passes the point contains it. Plain
      // text returns its message with marker -1, so callers must test the marker and not only the
      // message.
      if (x > point.x)
      {
         *message = m;
         *marker = piece->specialReference;
         return;
      }
   }
}

void GuiMessageVectorCtrl::onMouseDown(const GuiEvent& event)
{
   Parent::onMouseDown(event);
   if (!mouseUnlock())
      return;
   mMouseDown = true;
   findSpecialFromCoord(globalToLocalCoord(event.mousePoint), &mMouseSpecialLine, &mMouseSpecialRef);
}

void GuiMessageVectorCtrl::onMouseUp(const GuiEvent& event)
{
   Parent::onMouseUp(event);
   if (!mouseUnlock())
      return;
   if (mMouseDown)
   {
      S32 message, marker;
      findSpecialFromCoord(globalToLocalCoord(event.mousePoint), &message, &marker);
      // A tap counts only when press and release land on the same marker of the same message;
      // sliding off an address cancels it.
      if (marker != -1 && message == mMouseSpecialLine && marker == mMouseSpecialRef && mMessageVector)
      {
         const MessageLayout::Marker& mark = mSpecialMarkers[message].specials[marker];
         const char* text = mMessageVector->getLine((U32)message).message;
         // The end is inclusive, so a marker at 4..13 copies 10 bytes. A copy is needed because
         // the message text goes on after the address, while the script call takes a terminated
         // string.
         const std::string word(text + mark.start, (size_t)(mark.end - mark.start + 1));
         Con::executef(this, 2, "urlClickCallback", word.c_str());
      }
   }
   mMouseDown = false;
   mMouseSpecialLine = -1;
   mMouseSpecialRef = -1;
}

//---------------------------------------------------------------- script methods

ConsoleMethod(GuiMessageVectorCtrl, attach, bool, 3, 3,
              "( aVector ) Make this gui control display messages from the specified MessageVector.\n"
              "@param aVector A previously created messageVector instance.\n"
              "@return No return value")
{
   MessageVector* vector = dynamic_cast<MessageVector*>(Sim::findObject(argv[2]));
   // An unknown name and an object of another class both end here. A false from attach below means
   // the control is asleep.
   if (!vector)
   {
      Con::errorf("Could not find MessageVector: %s", argv[2]);
      return false;
   }
   return object->attach(vector);
}

ConsoleMethod(GuiMessageVectorCtrl, detach, void, 2, 2,
              "() Stop listening to messages from the MessageVector this control was previously attached to.\n"
              "@return No return value")
{
   if (!object->isAttached())
   {
      Con::warnf("GuiMessageVectorCtrl: double detach");
      return;
   }
   object->detach();
}
