// The one-line text edit: state, text in and out, history, clipboard and
// pointer. Keys are in guiTextEditKeys.cpp, drawing in guiTextEditRender.cpp.

#include "gui/controls/guiTextEditCtrl.h"

#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "gui/core/guiCanvas.h"
#include "math/mMathFn.h"
#include "platform/platformClipboard.h"
#include "platform/platformInput.h"
#include "platform/platformProcess.h"

// Edits one line of text in mTextBuffer, kept apart from the label's own text; cursor and
// selection are unit indices into that buffer. Pointer events turn a point into an index and grow
// the selection from where the press began, while onPreRender blinks the cursor and scrolls during
// a drag outside the control. Copy, cut and paste save the undo state before they change anything.
// Scripts run from here may delete the control, so a method that goes on after one first checks a
// SimObjectPtr to itself.
IMPLEMENT_CONOBJECT(GuiTextEditCtrl);

// Shared by all edits: the first to wake turns keyboard translation on, and the last to leave
// turns it off.
U32 GuiTextEditCtrl::smNumAwake = 0;

GuiTextEditCtrl::GuiTextEditCtrl()
   : mValidateCommand(StringTable->insert("")), mEscapeCommand(StringTable->insert("")), mHistorySize(0),
     mPasswordText(false), mTabComplete(false), mDeniedSound(nullptr), mSinkAllKeyEvents(false),
     mPasswordMask(StringTable->insert("*")), mCursorPos(0), mBlockStart(0), mBlockEnd(0), mInsertOn(true),
     mUndoBlockStart(0), mUndoBlockEnd(0), mUndoCursorPos(0), mCursorOn(false), mTimeLastCursorFlipped(0),
     mNumFramesElapsed(0), mDragHit(false), mMouseDragStart(0), mScrollDir(0), mTextOffset(0, 0),
     mTextOffsetReset(true), mHistoryBuf(nullptr), mHistoryCount(0), mHistoryLast(-1), mHistoryIndex(0),
     mHistoryDirty(false), mCountedAwake(false)
{
   // An edit takes keys as soon as it is made; scripts never activate it.
   mActive = true;
   // The cast gives null when the object is missing or is no AudioProfile, and playDeniedSound
   // then stays silent.
   mDeniedSound = dynamic_cast<AudioProfile*>(Sim::findObject("InputDeniedSound"));
}

GuiTextEditCtrl::~GuiTextEditCtrl()
{
   leaveAwakeCount();
   // The loop uses mHistoryCount, the size really allocated, because a script may have changed
   // mHistorySize since.
   for (S32 i = 0; i < mHistoryCount; i++)
      delete[] mHistoryBuf[i];
   delete[] mHistoryBuf;
}

void GuiTextEditCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("validate", TypeString, Offset(mValidateCommand, GuiTextEditCtrl));
   addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiTextEditCtrl));
   addField("historySize", TypeS32, Offset(mHistorySize, GuiTextEditCtrl));
   addField("password", TypeBool, Offset(mPasswordText, GuiTextEditCtrl));
   addField("tabComplete", TypeBool, Offset(mTabComplete, GuiTextEditCtrl));
   addField("deniedSound", TypeAudioProfilePtr, Offset(mDeniedSound, GuiTextEditCtrl));
   addField("sinkAllKeyEvents", TypeBool, Offset(mSinkAllKeyEvents, GuiTextEditCtrl));
   addField("passwordMask", TypeString, Offset(mPasswordMask, GuiTextEditCtrl));
}

bool GuiTextEditCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The size is taken now, once; zero or negative means no history.
   if (mHistorySize > 0)
   {
      mHistoryCount = mHistorySize;
      mHistoryBuf = new UTF16*[(size_t)mHistoryCount];
      for (S32 i = 0; i < mHistoryCount; i++)
      {
         // Each line gets its full size at once, so updateHistory can reuse the lines in turn
         // without allocating.
         mHistoryBuf[i] = new UTF16[HistoryUnits];
         mHistoryBuf[i][0] = 0;
      }
   }
   // Text the label already holds at this point has not reached the edit buffer; this copies it
   // there.
   if (mText[0])
      setText(mText);
   return true;
}

void GuiTextEditCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   // The scripts the resize raises may delete the control.
   SimObjectPtr<GuiTextEditCtrl> alive(this);
   Parent::parentResized(oldParentExtent, newParentExtent);
   if (alive.isNull())
      return;
   mTextOffsetReset = true;
}

bool GuiTextEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The flag lets one edit count only once, however many times it is woken before it sleeps.
   if (!mCountedAwake)
   {
      mCountedAwake = true;
      if (smNumAwake++ == 0)
         Platform::enableKeyboardTranslation();
   }
   return true;
}

void GuiTextEditCtrl::onSleep()
{
   // The "onSleep" script may delete the control; its destructor then
   // releases what is left.
   SimObjectPtr<GuiTextEditCtrl> alive(this);
   Parent::onSleep();
   if (alive.isNull())
      return;
   leaveAwakeCount();
}

void GuiTextEditCtrl::leaveAwakeCount()
{
   // Both onSleep and the destructor come here. Without this test the second call would lower the
   // unsigned count again, and from zero it would wrap round.
   if (!mCountedAwake)
      return;
   mCountedAwake = false;
   if (--smNumAwake == 0)
      Platform::disableKeyboardTranslation();
}

//---------------------------------------------------------------- text in and out

void GuiTextEditCtrl::setText(const char* text)
{
   if (text && text[0])
      Parent::setText(text);
   mTextBuffer.set((const UTF8*)(text ? text : ""));
   // The front of the text is kept: with a limit of 5, a text of 8 units loses 3 from index 5 on.
   // A negative limit cuts nothing.
   if (mMaxStrLen >= 0 && (S32)mTextBuffer.length() > mMaxStrLen)
      mTextBuffer.cut((U32)mMaxStrLen, mTextBuffer.length() - (U32)mMaxStrLen);
   mCursorPos = (S32)mTextBuffer.length();
}

void GuiTextEditCtrl::setText(const UTF16* text)
{
   if (text && text[0])
   {
      // The converted text is a new array owned by this method, hence the delete[] once the parent
      // has been given it.
      UTF8* utf8 = convertUTF16toUTF8(text);
      Parent::setText((const char*)utf8);
      delete[] utf8;
   }
   else
      Parent::setText("");
   mTextBuffer.set(text ? text : (const UTF16*)u"");
   if (mMaxStrLen >= 0 && (S32)mTextBuffer.length() > mMaxStrLen)
      mTextBuffer.cut((U32)mMaxStrLen, mTextBuffer.length() - (U32)mMaxStrLen);
   mCursorPos = (S32)mTextBuffer.length();
}

void GuiTextEditCtrl::setScriptValue(const char* value)
{
   mTextBuffer.set((const UTF8*)(value ? value : ""));
   mCursorPos = (S32)mTextBuffer.length();
}

const char* GuiTextEditCtrl::getScriptValue()
{
   // Interning the text gives the caller a pointer that does not depend on the buffer, which the
   // next edit changes.
   return StringTable->insert((const char*)mTextBuffer.getPtr8());
}

void GuiTextEditCtrl::getText(char* out, U32 size) const
{
   if (!out || size == 0)
      return;
   // Whole characters only: a character that does not fit ends the text.
   const UTF16* units = mTextBuffer.getPtr();
   U32 used = 0;
   for (U32 i = 0; units[i]; i++)
   {
      // Three bytes are enough because one 16-bit unit never needs more in UTF-8.
      UTF8 bytes[3];
      const U32 n = oneUTF32toUTF8(units[i], bytes);
      // One byte is held back for the terminator. With size 5, "ab" followed by a three-byte
      // character stops after "ab", since 2 + 3 exceeds 4.
      if (used + n > size - 1)
         break;
      for (U32 k = 0; k < n; k++)
         out[used++] = (char)bytes[k];
   }
   out[used] = 0;
}

//---------------------------------------------------------------- cursor and selection

void GuiTextEditCtrl::reallySetCursorPos(S32 pos)
{
   // The length itself is a valid position: it puts the cursor after the last character.
   const S32 clamped = mClamp(pos, 0, (S32)mTextBuffer.length());
   if (clamped != mCursorPos)
   {
      mCursorPos = clamped;
      setUpdate();
   }
}

void GuiTextEditCtrl::setSelection(S32 start, S32 end)
{
   // The bounds are stored unchecked. deleteSelection and onCopy pass end minus start as an
   // unsigned count, so callers must keep 0 <= start <= end <= length.
   mBlockStart = start;
   mBlockEnd = end;
}

void GuiTextEditCtrl::selectAllText()
{
   mBlockStart = 0;
   // On an empty text the end is 0, which hasSelection reads as no selection.
   mBlockEnd = (S32)mTextBuffer.length();
   setUpdate();
}

void GuiTextEditCtrl::deleteSelection()
{
   mTextBuffer.cut((U32)mBlockStart, (U32)(mBlockEnd - mBlockStart));
   // The cursor must take the start before clearSelection zeroes it. Deleting 2 to 5 from
   // "abcdefg" leaves "abfg" with the cursor at 2.
   mCursorPos = mBlockStart;
   clearSelection();
}

void GuiTextEditCtrl::setAltAndValidateCommand(const char* command)
{
   StringTableEntry entry = StringTable->insert(command ? command : "");
   mAltConsoleCommand = entry;
   mValidateCommand = entry;
}

void GuiTextEditCtrl::forceValidateText()
{
   if (mValidateCommand[0])
   {
      // The variable is set right before the command so that the script can tell which control
      // raised it. Nothing follows the evaluation here, so callers that go on must check that the
      // control still exists.
      Con::setVariable("$ThisControl", getIdString());
      Con::evaluate(mValidateCommand, false);
   }
}

void GuiTextEditCtrl::execConsoleCallback()
{
   SimObjectPtr<GuiTextEditCtrl> self(this);
   if (mConsoleCommand[0])
   {
      Con::setVariable("$ThisControl", getIdString());
      Con::evaluate(mConsoleCommand, false);
   }
   // The null test has to come first, as mConsoleVariable belongs to an object the command may
   // have deleted. The variable receives the text as the command left it.
   if (!self.isNull() && mConsoleVariable[0])
      setVariable((const char*)mTextBuffer.getPtr8());
}

void GuiTextEditCtrl::saveUndoState()
{
   // There is a single saved state, so this must run before an edit, and each call replaces the
   // previous one.
   mUndoText = mTextBuffer;
   mUndoBlockStart = mBlockStart;
   mUndoBlockEnd = mBlockEnd;
   mUndoCursorPos = mCursorPos;
}

void GuiTextEditCtrl::onUndo()
{
   // The current state is copied first and then becomes the saved one, so undo is a swap: a second
   // undo brings the edit back.
   StringBuffer text(mTextBuffer);
   const S32 start = mBlockStart, end = mBlockEnd, cursor = mCursorPos;
   mTextBuffer = mUndoText;
   mBlockStart = mUndoBlockStart;
   mBlockEnd = mUndoBlockEnd;
   mCursorPos = mUndoCursorPos;
   mUndoText = text;
   mUndoBlockStart = start;
   mUndoBlockEnd = end;
   mUndoCursorPos = cursor;
}

//---------------------------------------------------------------- history

void GuiTextEditCtrl::updateHistory(const StringBuffer& text, bool moveIndex)
{
   if (mHistoryCount <= 0)
      return;
   const UTF16* units = text.getPtr();
   // Lines run from the oldest at 0 to the newest at mHistoryLast, which is -1 while there are
   // none. A text equal to the newest line is not stored again; at most the browsing index moves
   // to just past it.
   if (mHistoryLast >= 0)
   {
      const UTF16* newest = mHistoryBuf[mHistoryLast];
      U32 i = 0;
      while (newest[i] && newest[i] == units[i])
         i++;
      // The loop stops at the first difference or at the end of the newest line, so equal units
      // here mean that both texts ended together.
      if (newest[i] == units[i])
      {
         if (moveIndex)
            mHistoryIndex = mHistoryLast + 1;
         return;
      }
   }
   if (mHistoryLast == mHistoryCount - 1)
   {
      // When full, the line pointers shift down and the oldest line's memory becomes the last
      // slot. With room for three, A B C plus D becomes B C D, with D written where A was.
      UTF16* oldest = mHistoryBuf[0];
      for (S32 i = 0; i < mHistoryCount - 1; i++)
         mHistoryBuf[i] = mHistoryBuf[i + 1];
      mHistoryBuf[mHistoryLast] = oldest;
      // The lines moved down by one, so the index follows to stay on the same line.
      if (mHistoryIndex > 0)
         mHistoryIndex--;
   }
   else
      mHistoryLast++;
   UTF16* dst = mHistoryBuf[mHistoryLast];
   U32 n = 0;
   // A longer text is stored only up to 1024 units, which leaves one for the terminator.
   while (n < HistoryUnits - 1 && units[n])
   {
      dst[n] = units[n];
      n++;
   }
   dst[n] = 0;
   if (moveIndex)
      mHistoryIndex = mHistoryLast + 1;
}

//---------------------------------------------------------------- clipboard and sound

void GuiTextEditCtrl::onCopy(bool andCut)
{
   // Masked text must not reach the clipboard in the clear, so password mode refuses both copy and
   // cut.
   if (mPasswordText || !hasSelection())
      return;
   saveUndoState();
   UTF8* selected = mTextBuffer.createSubstring8((U32)mBlockStart, (U32)(mBlockEnd - mBlockStart));
   Platform::setClipboard((const char*)selected);
   delete[] selected;
   if (andCut)
   {
      mTextBuffer.cut((U32)mBlockStart, (U32)(mBlockEnd - mBlockStart));
      mCursorPos = mBlockStart;
   }
   clearSelection();
}

void GuiTextEditCtrl::onPaste()
{
   const char* clip = Platform::getClipboard();
   if (!clip || !clip[0])
      return;
   // Saving before the selection is deleted lets one undo restore both the replaced text and its
   // selection.
   saveUndoState();
   if (hasSelection())
      deleteSelection();
   StringBuffer pasted((const UTF8*)clip);
   // The room is measured after the deletion, so replaced text makes space: with a limit of 10, a
   // text of 8 and 3 selected, 5 units fit. A longer paste is shortened below, not refused.
   const S32 room = mMaxStrLen - (S32)mTextBuffer.length();
   if (room <= 0)
      return;
   if ((S32)pasted.length() > room)
      pasted.cut((U32)room, pasted.length() - (U32)room);
   if (mCursorPos >= (S32)mTextBuffer.length())
      mTextBuffer.append(pasted);
   else
      mTextBuffer.insert((U32)mCursorPos, pasted);
   mCursorPos += (S32)pasted.length();
}

void GuiTextEditCtrl::playDeniedSound()
{
   if (!mDeniedSound)
      return;
   if (U32 handle = alxCreateSource(mDeniedSound, nullptr))
      alxPlay(handle);
}

//---------------------------------------------------------------- focus

void GuiTextEditCtrl::setFirstResponder()
{
   Parent::setFirstResponder();
}

void GuiTextEditCtrl::onLoseFirstResponder()
{
   SimObjectPtr<GuiTextEditCtrl> self(this);
   Platform::disableKeyboardTranslation();
   // The line enters the history before the validation scripts run, so it is kept as the user left
   // it even if they change the text or delete the control.
   updateHistory(mTextBuffer, true);
   mHistoryDirty = false;
   forceValidateText();
   // Either script may delete the control, so this check is repeated after each before a member is
   // used.
   if (self.isNull())
      return;
   callScript("onValidate");
   if (self.isNull())
      return;
   setUpdate();
}

//---------------------------------------------------------------- pointer

S32 GuiTextEditCtrl::setCursorPos(const Point2I& point)
{
   setUpdate();
   const Point2I local = globalToLocalCoord(point);
   if (local.x < 0)
      return -1;
   if (local.x >= mBounds.extent.x)
      return -2;
   GFont* font = mFont.getObject();
   const UTF16* units = mTextBuffer.getPtr();
   const S32 length = (S32)mTextBuffer.length();
   // The offset is subtracted from the canvas point, not the local one, so mTextOffset has to be
   // in canvas coordinates.
   const S32 target = point.x - mTextOffset.x;
   S32 total = 0;
   for (S32 i = 0; i < length; i++)
   {
      total += font ? (S32)charWidth(font, units[i]) : 0;
      // A point anywhere over a character gives the index before it: with widths of 10 and a
      // target of 25 the totals run 10, 20, 30, and the result is 2.
      if (total > target)
         return i;
   }
   return length;
}

void GuiTextEditCtrl::onMouseDown(const GuiEvent& event)
{
   mDragHit = false;
   if (event.mouseClickCount > 1)
      selectAllText();
   else
      clearSelection();
   const S32 pos = setCursorPos(event.mousePoint);
   if (pos == -1)
      mCursorPos = 0;
   else if (pos == -2)
      mCursorPos = (S32)mTextBuffer.length();
   else
      mCursorPos = pos;
   // This is the fixed end of the selection; dragging moves the other. It is set even when the
   // mouse cannot be locked, but then no drag starts and no focus is taken.
   mMouseDragStart = mCursorPos;
   if (!mouseLock())
      return;
   mDragHit = true;
   setFirstResponder();
}

void GuiTextEditCtrl::onMouseDragged(const GuiEvent& event)
{
   const S32 pos = setCursorPos(event.mousePoint);
   // Outside the control the drag only sets a direction and leaves the cursor alone; onPreRender
   // then moves it.
   if (pos == -1)
      mScrollDir = -1;
   else if (pos == -2)
      mScrollDir = 1;
   else
   {
      mScrollDir = 0;
      mCursorPos = pos;
   }
   // The two ends are put in order, so dragging left works too: a start at 5 and the cursor at 2
   // select 2 to 5.
   mBlockStart = getMax(getMin(mMouseDragStart, mCursorPos), 0);
   mBlockEnd = getMax(mMouseDragStart, mCursorPos);
   // An empty block such as 3 to 3 must be reset to zeros, because hasSelection looks only at the
   // end and would take it for a selection.
   if (mBlockStart >= mBlockEnd)
      clearSelection();
   GuiControl::onMouseDragged(event);
}

void GuiTextEditCtrl::onMouseUp(const GuiEvent&)
{
   mDragHit = false;
   mScrollDir = 0;
   mouseUnlock();
}

void GuiTextEditCtrl::onPreRender()
{
   if (!isFirstResponder())
      return;
   mNumFramesElapsed++;
   const U32 now = Platform::getVirtualMilliseconds();
   // The cursor flips only when more than 500 ms and more than three frames have passed, so at a
   // low frame rate the frame count sets the pace. The unsigned difference stays right when the
   // clock wraps.
   if (now - mTimeLastCursorFlipped > 500 && mNumFramesElapsed > 3)
   {
      mCursorOn = !mCursorOn;
      mTimeLastCursorFlipped = now;
      mNumFramesElapsed = 0;
      setUpdate();
   }
   // The cursor scrolls one unit per frame while the pointer is held outside, and the clamp stops
   // it at either end of the text.
   if (mDragHit && mScrollDir != 0)
      mCursorPos = mClamp(mCursorPos + mScrollDir, 0, (S32)mTextBuffer.length());
}

//---------------------------------------------------------------- console methods

ConsoleMethod(GuiTextEditCtrl, getText, const char*, 2, 2,
              "() Get the contents of the textedit control\n@return Returns the current textedit buffer.")
{
   if (object->getTextBuffer().length() == 0)
      return "";
   // The buffer and the getText call must use the same size, since that size is the only limit on
   // what is written.
   char* ret = Con::getReturnBuffer(GuiTextCtrl::MAX_STRING_LENGTH);
   object->getText(ret, GuiTextCtrl::MAX_STRING_LENGTH);
   return ret;
}

ConsoleMethod(GuiTextEditCtrl, getCursorPos, S32, 2, 2,
              "() Use the getCursorPos method to get the current position of the text cursor in the control.\n"
              "@return Returns the current position of the text cursor in the control, where 0 is at the "
              "beginning of the line, 1 is after the first letter, and so on.\n@sa setCursorPos")
{
   return object->getCursorPos();
}

ConsoleMethod(GuiTextEditCtrl, setCursorPos, void, 3, 3,
              "( newPos ) Use the setCursorPos method to set the current position of text cursor to newPos.\n"
              "If the requested position is beyond the end of text, the cursor will be placed after the last "
              "letter. If the value is less than zero, the cursor will be placed at the front of the entry.\n"
              "@param newPos The new position to place the cursor at, where 0 is at the beginning of the line, 1 "
              "is after the first letter, and so on.\n@return No return value.\n@sa getCursorPos")
{
   object->reallySetCursorPos(dAtoi(argv[2]));
}

ConsoleMethod(GuiTextEditCtrl, selectAllText, void, 2, 2, "textEditCtrl.selectAllText()")
{
   object->selectAllText();
}

ConsoleMethod(GuiTextEditCtrl, forceValidateText, void, 2, 2, "textEditCtrl.forceValidateText()")
{
   object->forceValidateText();
}
