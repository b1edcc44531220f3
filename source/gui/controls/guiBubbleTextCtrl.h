#ifndef _KORVANE_GUIBUBBLETEXTCTRL_H_
#define _KORVANE_GUIBUBBLETEXTCTRL_H_

// A label that opens a bubble when pressed: a 300 x 55 popup at the press
// point, in a modeless dialog pushed on the canvas at layer 0, showing the
// label's whole text as formatted markup. The next press that reaches the
// label closes the bubble and deletes its three controls.
//
// Opening locks the mouse to the label, so with a pointer the next press
// anywhere arrives here and closes the bubble. Touches are routed to the
// control under the finger, not to the locked one: with the non-modal
// dialog and popup profiles the bubble closes when the next tap lands on
// the label, and a tap elsewhere leaves it open.
//
// The three controls are held through safe references: the bubble closes
// when the label goes to sleep or is removed, and controls a script has
// already deleted are skipped.
//
// Scripts define the profiles "GuiModelessDialogProfile",
// "GuiBubblePopupProfile" and "GuiBubbleTextProfile".

#include "gui/core/guiTextCtrl.h"

class GuiCanvas;
class GuiMLTextCtrl;

class GuiBubbleTextCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

protected:
   bool mInAction;
   SimObjectPtr<GuiControl> mDlg;
   SimObjectPtr<GuiControl> mPopup;
   SimObjectPtr<GuiMLTextCtrl> mMLText;
   SimObjectPtr<GuiCanvas> mCanvas;

public:
   GuiBubbleTextCtrl();
   ~GuiBubbleTextCtrl() override;
   DECLARE_CONOBJECT(GuiBubbleTextCtrl);

   void onMouseDown(const GuiEvent& event) override;
   void onSleep() override;
   void onRemove() override;

   /// Closes the bubble: unlocks the mouse, pops the dialog and deletes
   /// the three controls. Nothing when it is not open. False when the
   /// scripts this runs (the controls the pointer enters, the dialog's, the
   /// one taking the key focus) deleted this control (see executeCallback).
   bool popBubble();
   bool isBubbleShown() const { return mInAction; }
   GuiControl* getBubbleDialog() { return mDlg; }
   GuiControl* getBubblePopup() { return mPopup; }
   GuiMLTextCtrl* getBubbleText() { return mMLText; }
};

#endif
