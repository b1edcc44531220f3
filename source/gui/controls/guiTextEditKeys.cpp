// The text edit's keys: editing keys, selection with Shift, the Ctrl letter
// map, Alt/Cmd clipboard and undo, Return, Escape, history and typing.

#include "gui/controls/guiTextEditCtrl.h"

#include "console/console.h"
#include "gui/core/guiCanvas.h"
#include "sim/actionMap.h"

// Turns key events into edits of mTextBuffer, cursor moves, selection changes and script
// callbacks. onKeyDown handles Backspace first, whatever the modifier, then takes one branch for
// Shift, Ctrl, Alt or no modifier; keys that no branch returns from go on to typeCharacter. The
// Ctrl letters are rewritten as plain keys and sent through onKeyDown again, so each movement has
// one implementation. Edits save the undo state before touching the text and run the console
// callback after it. Return, Up and Down share the history state with the edits through
// mHistoryDirty.
bool GuiTextEditCtrl::handlePlainKey(U8 keyCode)
{
   GuiEvent plain;
   plain.keyCode = keyCode;
   return onKeyDown(plain);
}

// The script callback gets "1" for Shift+Tab and "0" for Tab. Without mTabComplete the key goes to
// GuiControl, past this class's own handling.
bool GuiTextEditCtrl::tabCompleteKey(const GuiEvent& event, bool shift)
{
   if (!mTabComplete)
      return GuiControl::onKeyDown(event);
   Con::executef(this, 2, "onTabComplete", shift ? "1" : "0");
   return true;
}

bool GuiTextEditCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mActive)
      return false;
   setUpdate();
   const S32 length = (S32)mTextBuffer.length();
   // Return runs several callbacks that may delete this control; the pointer turns null then, and
   // members must not be read after that.
   SimObjectPtr<GuiTextEditCtrl> self(this);

   if (event.keyCode == KeyBackspace)
   {
      saveUndoState();
      if (hasSelection())
         deleteSelection();
      else if (mCursorPos == 0)
         return true;
      else
      {
         // The cursor stands between characters, so the one to remove is at mCursorPos - 1. With
         // "abc" and the cursor at 2, "b" goes and the cursor becomes 1.
         mTextBuffer.cut((U32)(mCursorPos - 1), 1);
         mCursorPos--;
      }
      mHistoryDirty = true;
      execConsoleCallback();
      return true;
   }

   bool typed = false;
   if (event.modifier & ActionMap::Shift)
   {
      switch (event.keyCode)
      {
      case KeyTab:
         return tabCompleteKey(event, true);
      case KeyEnd:
         // The block runs from the old cursor to the end and the cursor moves to its far edge: at
         // 2 in a text of 5 the block is 2 to 5 and the cursor 5.
         mBlockStart = mCursorPos;
         mBlockEnd = length;
         mCursorPos = length;
         return true;
      case KeyHome:
         mBlockStart = 0;
         mBlockEnd = mCursorPos;
         mCursorPos = 0;
         return true;
      case KeyLeft:
         if (mCursorPos == 0)
            return true;
         // The cursor sits on one edge of the block, and that edge moves with it. Away from the
         // block's end it extends the start leftwards: cursor 3 with no selection gives block 2 to
         // 3. On the end it shrinks the block: 1 to 3 becomes 1 to 2.
         if (mCursorPos != mBlockEnd)
         {
            if (!hasSelection())
               mBlockEnd = mCursorPos;
            mCursorPos--;
            mBlockStart = mCursorPos;
         }
         else
         {
            mCursorPos--;
            mBlockEnd--;
            if (mBlockEnd <= mBlockStart)
               clearSelection();
         }
         return true;
      case KeyRight:
         if (mCursorPos >= length)
            return true;
         // Mirror of Shift+Left: on the block's start the selection shrinks, otherwise its end
         // grows. Block 2 to 3 with the cursor at 2 becomes empty and is cleared.
         if (hasSelection() && mCursorPos == mBlockStart)
         {
            mCursorPos++;
            mBlockStart++;
            if (mBlockStart >= mBlockEnd)
               clearSelection();
         }
         else
         {
            if (!hasSelection())
               mBlockStart = mCursorPos;
            mCursorPos++;
            mBlockEnd = mCursorPos;
         }
         return true;
      default:
         break;
      }
   }
   else if (event.modifier & ActionMap::Ctrl)
   {
      if (event.keyCode == KeyDelete)
      {
         saveUndoState();
         mTextBuffer.set((const UTF8*)"");
         mCursorPos = 0;
         // The old block offsets would point past the emptied text.
         clearSelection();
         execConsoleCallback();
         return true;
      }
      // Maps key codes to letters by their distance from KeyA, which relies on the letter codes
      // being consecutive.
      switch (event.keyCode - KeyA + 'A')
      {
      case 'A':
         return handlePlainKey(KeyHome);
      case 'B':
         return handlePlainKey(KeyLeft);
      case 'D':
         return handlePlainKey(KeyDelete);
      case 'E':
         return handlePlainKey(KeyEnd);
      case 'F':
         return handlePlainKey(KeyRight);
      case 'N':
         return handlePlainKey(KeyDown);
      case 'P':
         return handlePlainKey(KeyUp);
      case 'U':
      {
         // Re-enters as Ctrl+Delete, which is tested before the letter map, so this does not
         // recurse further.
         GuiEvent cut;
         cut.keyCode = KeyDelete;
         cut.modifier = ActionMap::Ctrl;
         return onKeyDown(cut);
      }
      default:
         return false;
      }
   }
   else if (event.modifier & ActionMap::Alt)
   {
      switch (event.keyCode - KeyA + 'A')
      {
      case 'C':
         onCopy(false);
         return true;
      case 'X':
         onCopy(true);
         return true;
      case 'V':
         onPaste();
         execConsoleCallback();
         return true;
      case 'Z':
         // While mDragHit is set there is no undo; the key is then offered to typeCharacter as a
         // character.
         if (!mDragHit)
         {
            onUndo();
            return true;
         }
         typed = true;
         break;
      default:
         break;
      }
   }
   else
   {
      switch (event.keyCode)
      {
      case KeyReturn:
      case KeyNumpadEnter:
      {
         GuiControlProfile* profile = mProfile;
         // Read before the callbacks, so the profile is not needed once scripts have run.
         const bool returnTab = profile && profile->mReturnTab;
         if (returnTab)
         {
            onLoseFirstResponder();
            if (self.isNull())
               return true;
         }
         // The line is recorded before the two callbacks below, so a script that clears or changes
         // the text there does not alter what history receives.
         updateHistory(mTextBuffer, true);
         mHistoryDirty = false;
         execAltConsoleCallback();
         if (self.isNull())
            return true;
         callScript("onReturn");
         if (self.isNull())
            return true;
         if (returnTab)
            if (GuiCanvas* root = getRoot())
               root->tabNext();
         return true;
      }
      case KeyEscape:
         if (mEscapeCommand[0])
         {
            // The script may delete the control, so nothing of it is used afterwards.
            Con::evaluate(mEscapeCommand, false);
            return true;
         }
         return GuiControl::onKeyDown(event);
      case KeyEnd:
         clearSelection();
         mCursorPos = length;
         return true;
      case KeyHome:
         clearSelection();
         mCursorPos = 0;
         return true;
      case KeyLeft:
         clearSelection();
         if (mCursorPos > 0)
            mCursorPos--;
         return true;
      case KeyRight:
         clearSelection();
         if (mCursorPos < length)
            mCursorPos++;
         return true;
      case KeyUp:
         // Unrecorded edits go into the history before the walk replaces the text.
         if (mHistoryDirty)
         {
            updateHistory(mTextBuffer, false);
            mHistoryDirty = false;
         }
         // Stops at entry 0 and leaves the text alone there. After Down has gone past the newest
         // entry, the index is mHistoryLast + 1, so this step lands on the newest one.
         mHistoryIndex--;
         if (mHistoryIndex < 0)
         {
            mHistoryIndex = 0;
            return true;
         }
         if (mHistoryIndex > mHistoryLast)
            return true;
         setText(mHistoryBuf[mHistoryIndex]);
         return true;
      case KeyDown:
         if (mHistoryDirty)
         {
            updateHistory(mTextBuffer, false);
            mHistoryDirty = false;
         }
         mHistoryIndex++;
         if (mHistoryIndex > mHistoryLast)
         {
            // One past the newest entry stands for an empty line. With mHistoryLast 4, Down from 4
            // gives index 5 and no text, and further presses stay at 5.
            mHistoryIndex = mHistoryLast + 1;
            setText("");
         }
         else
            setText(mHistoryBuf[mHistoryIndex]);
         return true;
      case KeyInsert:
         mInsertOn = !mInsertOn;
         return true;
      case KeyDelete:
         saveUndoState();
         // The cursor stays put when one character is cut, since the next one moves into its
         // place.
         if (hasSelection())
            deleteSelection();
         else if (mCursorPos >= length)
            return true;
         else
            mTextBuffer.cut((U32)mCursorPos, 1);
         mHistoryDirty = true;
         execConsoleCallback();
         return true;
      default:
         break;
      }
   }

   // Without a modifier Escape, Up and Down have already returned above, so those cases serve
   // Shift and Alt.
   if (!typed)
   {
      switch (event.keyCode)
      {
      case KeyTab:
         return tabCompleteKey(event, false);
      case KeyEscape:
      case KeyUp:
      case KeyDown:
         return GuiControl::onKeyDown(event);
      default:
         break;
      }
   }
   return typeCharacter(event);
}

bool GuiTextEditCtrl::typeCharacter(const GuiEvent& event)
{
   const UTF16 c = event.ascii;
   GFont* font = mFont.getObject();
   if (!font || !font->isValidChar(c))
      return mSinkAllKeyEvents ? true : GuiControl::onKeyDown(event);

   GuiControlProfile* profile = mProfile;
   if (profile && profile->mNumbersOnly)
   {
      bool refused;
      // A minus is taken only at the front. In insert mode a second one is refused; in overwrite
      // mode it would replace the first, so it passes. A decimal point is refused too, being
      // outside '0' to '9'.
      if (c == '-')
         refused = mCursorPos != 0 || (mInsertOn && mTextBuffer.getChar(0) == '-');
      else
         refused = c < '0' || c > '9';
      if (refused)
      {
         playDeniedSound();
         return true;
      }
   }

   saveUndoState();
   // Goes before the length is measured, so typing over a selection works in a full field: with a
   // limit of 5 and two of five characters selected, the length is 3 and the new one fits.
   if (hasSelection())
      deleteSelection();
   const S32 length = (S32)mTextBuffer.length();
   // Overwriting in the middle keeps the length, so there only the cursor position counts. At
   // limit 5 with five characters and the cursor at 2, insert refuses and overwrite accepts.
   const bool fits = mInsertOn ? length < mMaxStrLen : mCursorPos < mMaxStrLen;
   if (!fits)
      playDeniedSound();
   else
   {
      if (mCursorPos >= length)
         mTextBuffer.append(c);
      else if (mInsertOn)
         mTextBuffer.insert((U32)mCursorPos, c);
      else
      {
         mTextBuffer.cut((U32)mCursorPos, 1);
         mTextBuffer.insert((U32)mCursorPos, c);
      }
      mCursorPos++;
   }
   mHistoryDirty = true;
   execConsoleCallback();
   return true;
}
