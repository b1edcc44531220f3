#ifndef _KORVANE_GUIMLTEXTEDITCTRL_H_
#define _KORVANE_GUIMLTEXTEDITCTRL_H_

// The editable markup text: the user edits the markup source in place.
// Typed characters, tabs and newlines go in at the cursor, Backspace and
// Delete remove characters or the selection, Home, End and the arrows move
// the cursor over the laid-out lines (Up and Down keep their column), and
// Ctrl+C, Ctrl+X and Ctrl+V use the platform clipboard. The text is laid
// out again at the next frame after every change, so tags take effect as
// they are typed. Links are inert here. The control is never shorter than
// its parent (a scroll control), and draws a steady cursor line while it
// has the keyboard.

#include "gui/controls/guiMLTextCtrl.h"

class GuiMLTextEditCtrl : public GuiMLTextCtrl
{
   typedef GuiMLTextCtrl Parent;

protected:
   StringTableEntry mEscapeCommand;

   /// Turns the selection off and removes its characters (its last one
   /// included); the cursor goes to its start.
   void removeSelection();
   bool handleDeleteKeys(const GuiEvent& event);
   bool handleMoveKeys(const GuiEvent& event);
   /// Step 4 of the keys: the event's character goes in at the cursor.
   bool insertCharacter(const GuiEvent& event);

public:
   GuiMLTextEditCtrl();
   ~GuiMLTextEditCtrl() override;
   DECLARE_CONOBJECT(GuiMLTextEditCtrl);
   static void initPersistFields();

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onKeyDown(const GuiEvent& event) override;
};

#endif
