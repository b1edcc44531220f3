// The editable markup text: keys, the cursor line and the height rule.

#include "gui/controls/guiMLTextEditCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "gui/controls/guiMLTextScan.h"
#include "platform/platformClipboard.h"
#include "sim/actionMap.h"

// Edits markup source in place by turning key events into changes of the text buffer, the
// selection and the cursor. onKeyDown sorts events by modifier and hands them to the delete, move
// or insert helpers; whatever none of them uses goes on to the parent. Each edit first removes the
// selection, since that also puts the cursor where new text must go. Vertical moves read the
// laid-out lines, so they need a layout that matches the text. They share a remembered x that
// sideways moves and typing discard.
IMPLEMENT_CONOBJECT(GuiMLTextEditCtrl);

namespace
{
/// The input layer's key codes the control handles.
enum KeyCodes : U8
{
   KeyBackspace = 1,
   KeyTab = 2,
   KeyReturn = 3,
   KeyEscape = 9,
   KeyEnd = 13,
   KeyHome = 14,
   KeyLeft = 15,
   KeyUp = 16,
   KeyRight = 17,
   KeyDown = 18,
   KeyDelete = 21,
   KeyC = 35,
   KeyV = 54,
   KeyX = 56
};
}

GuiMLTextEditCtrl::GuiMLTextEditCtrl() : mEscapeCommand(StringTable->insert(""))
{
   // With this set, the base class's onMouseDown skips its link test, so a press on a link places
   // the cursor or starts a selection like any other press.
   mIsEditCtrl = true;
   mActive = true;
   mVertMoveAnchorValid = false;
}

GuiMLTextEditCtrl::~GuiMLTextEditCtrl() = default;

void GuiMLTextEditCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiMLTextEditCtrl));
}

// Only the height is adjusted, and the width passes through. reflow() ends by calling resize with
// the height of the text, so 40 units of text inside a parent 200 high still give a control 200
// high that can be clicked anywhere.
void GuiMLTextEditCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Point2I extent = newExtent;
   if (GuiControl* parent = getParent())
      if (extent.y < parent->getExtent().y)
         extent.y = parent->getExtent().y;
   Parent::resize(newPosition, extent);
}

void GuiMLTextEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Laying the text out again runs "onResize", which may delete the control.
   SimObjectPtr<GuiMLTextEditCtrl> alive(this);
   Parent::onRender(offset, updateRect);
   // The deletion test has to come first, because the other two read members.
   if (alive.isNull() || !isFirstResponder() || !mProfile)
      return;
   Point2I top, bottom;
   ColorI color;
   // The colour returned here is that of the text at the cursor. It is not used, as the line is
   // drawn in the profile's cursor colour.
   getCursorPositionAndColor(top, bottom, color);
   dglDrawLine(offset + top, offset + bottom, mProfile->mCursorColor);
}

void GuiMLTextEditCtrl::removeSelection()
{
   if (!mSelectionActive)
      return;
   mSelectionActive = false;
   // mSelectionEnd is the last selected position, while deleteChars takes an end just past the
   // range. A selection of 3 to 5 deletes from 3 up to 6 and leaves the cursor at 3.
   deleteChars((U32)mSelectionStart, (U32)mSelectionEnd + 1);
   mCursorPosition = mSelectionStart;
}

bool GuiMLTextEditCtrl::onKeyDown(const GuiEvent& event)
{
   setUpdate();
   const bool ctrl = (event.modifier & ActionMap::Ctrl) != 0;
   const bool shift = (event.modifier & ActionMap::Shift) != 0;
   if (ctrl)
   {
      if (event.keyCode == KeyV)
      {
         const char* clip = Platform::getClipboard();
         // An empty clipboard leaves before removeSelection, so pasting nothing does not cost the
         // user the selected text.
         if (!clip || !clip[0])
            return true;
         removeSelection();
         insertChars(clip, dStrlen(clip), (U32)mCursorPosition);
         return true;
      }
      if (event.keyCode == KeyC || event.keyCode == KeyX)
      {
         if (!mSelectionActive)
            return true;
         copyToClipboard((U32)mSelectionStart, (U32)mSelectionEnd + 1);
         // A cut leaves the cursor at the start of the removed range. A copy keeps the selection
         // and moves the cursor just past its last character.
         if (event.keyCode == KeyX)
            removeSelection();
         else
            mCursorPosition = mSelectionEnd + 1;
         return true;
      }
   }
   else if (shift)
   {
      // Sent on before the insert path can see it, so Shift+Tab never types a tab.
      if (event.keyCode == KeyTab)
         return Parent::onKeyDown(event);
   }
   else if (event.modifier == 0)
   {
      switch (event.keyCode)
      {
         case KeyBackspace:
         case KeyDelete:
            return handleDeleteKeys(event);
         case KeyTab:
            removeSelection();
            insertChars("\t", 1, (U32)mCursorPosition);
            return true;
         case KeyReturn:
            removeSelection();
            insertChars("\n", 1, (U32)mCursorPosition);
            return true;
         case KeyEscape:
            if (mEscapeCommand[0])
            {
               Con::evaluate(mEscapeCommand, false);
               return true;
            }
            return Parent::onKeyDown(event);
         case KeyEnd:
         case KeyHome:
         case KeyLeft:
         case KeyUp:
         case KeyRight:
         case KeyDown:
            return handleMoveKeys(event);
         default:
            break;
      }
   }
   // Shifted characters, plain characters and Ctrl combinations not handled above all arrive here.
   return insertCharacter(event);
}

bool GuiMLTextEditCtrl::insertCharacter(const GuiEvent& event)
{
   // Keys that carry no character, such as function keys, are left to the parent.
   if (!event.ascii)
      return Parent::onKeyDown(event);
   removeSelection();
   UTF8 bytes[4];
   const U32 n = oneUTF32toUTF8(event.ascii, bytes);
   bytes[n] = 0;
   insertChars((const char*)bytes, n, (U32)mCursorPosition);
   mVertMoveAnchorValid = false;
   return true;
}

bool GuiMLTextEditCtrl::handleDeleteKeys(const GuiEvent& event)
{
   // With a selection, both keys do the same thing and take no further character.
   if (mSelectionActive)
      removeSelection();
   else if (event.keyCode == KeyBackspace)
   {
      // At the start of the text Backspace does nothing, and at its end Delete does nothing; both
      // still count as handled. With the cursor at 5, Backspace removes position 4 and Delete
      // removes position 5.
      if (mCursorPosition > 0)
         deleteChars((U32)mCursorPosition - 1, (U32)mCursorPosition);
   }
   else if (mCursorPosition < (S32)mTextBuffer.length())
      deleteChars((U32)mCursorPosition, (U32)mCursorPosition + 1);
   setUpdate();
   return true;
}

bool GuiMLTextEditCtrl::handleMoveKeys(const GuiEvent& event)
{
   if (event.modifier & ActionMap::Shift)
      return true;
   mSelectionActive = false;
   const S32 length = (S32)mTextBuffer.length();
   switch (event.keyCode)
   {
      case KeyLeft:
      case KeyRight:
         // The cursor may equal the length, which is the place after the last character.
         mCursorPosition = event.keyCode == KeyLeft ? getMax(mCursorPosition - 1, 0)
                                                    : getMin(mCursorPosition + 1, length);
         mVertMoveAnchorValid = false;
         setUpdate();
         break;
      case KeyHome:
      case KeyEnd:
      case KeyUp:
      case KeyDown:
      {
         if (!reflowIfDirty())
            return true;
         Line* previous = nullptr;
         Line* line = mLineList;
         if (!line)
            break;
         // Stops at the first line whose end is not before the cursor, so a position shared by two
         // lines belongs to the upper one. getCursorPositionAndColor uses the same test; if the
         // two differed, keys would act on another line than the one showing the cursor.
         while (line->next && (S32)(line->textStart + line->len) < mCursorPosition)
         {
            previous = line;
            line = line->next;
         }
         if (event.keyCode == KeyHome || event.keyCode == KeyEnd)
         {
            // After a newline the line's own start is the newline itself, which counts as the end
            // of the line above. In "abc\nde" the second line starts at 3 but its first run at 4,
            // so Home goes to 4.
            if (event.keyCode == KeyHome)
               mCursorPosition = (S32)(line->atomList ? line->atomList->textStart : line->textStart);
            else
               mCursorPosition = (S32)(line->textStart + line->len);
            mVertMoveAnchorValid = false;
            setUpdate();
            break;
         }
         if ((event.keyCode == KeyUp && !previous) || (event.keyCode == KeyDown && !line->next))
            return true;
         // Measured only on the first of a series of vertical moves. Passing through a short line
         // therefore does not lose the column.
         if (!mVertMoveAnchorValid)
         {
            Point2I top, bottom;
            ColorI color;
            getCursorPositionAndColor(top, bottom, color);
            mVertMoveAnchor = top.x;
            mVertMoveAnchorValid = true;
         }
         // Aims just outside the current line. For a line at y 20 with height 14, Up looks at 19
         // and Down at 35, and getTextPosition finds the line there.
         const S64 y = event.keyCode == KeyUp ? (S64)line->y - 1 : (S64)line->y + line->height + 1;
         const Point2I target(mVertMoveAnchor, MLText::saturate(y));
         if (setCursorPosition(getTextPosition(target)))
            mVertMoveAnchorValid = false;
         break;
      }
      default:
         break;
   }
   ensureCursorOnScreen();
   return true;
}
