#ifndef _KORVANE_GUISCRIPTNOTIFYCTRL_H_
#define _KORVANE_GUISCRIPTNOTIFYCTRL_H_

// A plain control that tells script about layout and focus changes of
// itself and its children. Each callback runs after the base operation,
// only when its switch (a field of the callback's name) is on and the
// control's namespace defines the method.

#include "gui/core/guiControl.h"

class GuiScriptNotifyCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   bool mOnChildAdded;
   bool mOnChildRemoved;
   bool mOnChildResized;
   bool mOnParentResized;
   bool mOnResize;
   bool mOnLoseFirstResponder;
   bool mOnGainFirstResponder;

   GuiScriptNotifyCtrl();
   DECLARE_CONOBJECT(GuiScriptNotifyCtrl);
   static void initPersistFields();

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void setFirstResponder(GuiControl* firstResponder) override;
   void setFirstResponder() override;
   void onLoseFirstResponder() override;
   void onMessage(GuiControl* sender, S32 msg) override;
   void onDialogPush() override;
   void onDialogPop() override;

private:
   /// The callback, when its switch is on and the namespace defines it;
   /// the child's id as the argument when a child is given.
   void notify(bool on, const char* method, GuiControl* child = nullptr);
   /// "onGainFirstResponder" when this control has the canvas's focus.
   void notifyGain();
};

#endif
