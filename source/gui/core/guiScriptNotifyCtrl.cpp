// The script-notify control.

#include "gui/core/guiScriptNotifyCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"

// Each override lets the GuiControl version do its work first and then passes the outcome to
// notify, which decides whether script hears of it. The switches are console fields and are read
// only after the base call returns. The three resize overrides and both setFirstResponder
// overloads hold a SimObjectPtr to this control across the base call and stop if it has cleared.
// Focus gains take an extra step through notifyGain, while the message and dialog overrides only
// forward.
IMPLEMENT_CONOBJECT(GuiScriptNotifyCtrl);

GuiScriptNotifyCtrl::GuiScriptNotifyCtrl()
   : mOnChildAdded(false), mOnChildRemoved(false), mOnChildResized(false), mOnParentResized(false),
     mOnResize(false), mOnLoseFirstResponder(false), mOnGainFirstResponder(false)
{
}

void GuiScriptNotifyCtrl::initPersistFields()
{
   addGroup("Callbacks");
   addField("onChildAdded", TypeBool, Offset(mOnChildAdded, GuiScriptNotifyCtrl));
   addField("onChildRemoved", TypeBool, Offset(mOnChildRemoved, GuiScriptNotifyCtrl));
   addField("onChildResized", TypeBool, Offset(mOnChildResized, GuiScriptNotifyCtrl));
   addField("onParentResized", TypeBool, Offset(mOnParentResized, GuiScriptNotifyCtrl));
   addField("onResize", TypeBool, Offset(mOnResize, GuiScriptNotifyCtrl));
   addField("onLoseFirstResponder", TypeBool, Offset(mOnLoseFirstResponder, GuiScriptNotifyCtrl));
   addField("onGainFirstResponder", TypeBool, Offset(mOnGainFirstResponder, GuiScriptNotifyCtrl));
   endGroup("Callbacks");

   Parent::initPersistFields();
}

void GuiScriptNotifyCtrl::notify(bool on, const char* method, GuiControl* child)
{
   // Both conditions are needed: a switch may be on for a control whose namespace has no such
   // method, and executef must not be asked to run it.
   if (!on || !isMethod(method))
      return;
   // The count given to executef includes the method name, so it is 1 for a bare callback and 2
   // when the child's id follows.
   if (child)
      Con::executef(this, 2, method, child->getIdString());
   else
      Con::executef(this, 1, method);
}

void GuiScriptNotifyCtrl::notifyGain()
{
   // A setFirstResponder call may leave the focus on another control, such as a child, so the
   // notice depends on who holds it afterwards and not on the call having been made.
   if (mOnGainFirstResponder && isFirstResponder())
      notify(true, "onGainFirstResponder");
}

// The base operations below may reach this control's own scripts (a
// parent resize resizes it, and "onResize" may delete it): each notice goes
// only to a control that is still there.

void GuiScriptNotifyCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   SimObjectPtr<GuiScriptNotifyCtrl> alive(this);
   Parent::resize(newPosition, newExtent);
   // The test must come before the call, because mOnResize is itself read from this object to form
   // the argument.
   if (!alive.isNull())
      notify(mOnResize, "onResize");
}

void GuiScriptNotifyCtrl::childResized(GuiControl* child)
{
   SimObjectPtr<GuiScriptNotifyCtrl> alive(this);
   Parent::childResized(child);
   if (!alive.isNull())
      notify(mOnChildResized, "onChildResized", child);
}

void GuiScriptNotifyCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   SimObjectPtr<GuiScriptNotifyCtrl> alive(this);
   Parent::parentResized(oldParentExtent, newParentExtent);
   if (!alive.isNull())
      notify(mOnParentResized, "onParentResized");
}

void GuiScriptNotifyCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   notify(mOnChildRemoved, "onChildRemoved", child);
}

void GuiScriptNotifyCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   notify(mOnChildAdded, "onChildAdded", child);
}

void GuiScriptNotifyCtrl::setFirstResponder(GuiControl* firstResponder)
{
   SimObjectPtr<GuiScriptNotifyCtrl> alive(this);
   Parent::setFirstResponder(firstResponder);
   if (!alive.isNull())
      notifyGain();
}

void GuiScriptNotifyCtrl::setFirstResponder()
{
   SimObjectPtr<GuiScriptNotifyCtrl> alive(this);
   Parent::setFirstResponder();
   if (!alive.isNull())
      notifyGain();
}

void GuiScriptNotifyCtrl::onLoseFirstResponder()
{
   Parent::onLoseFirstResponder();
   notify(mOnLoseFirstResponder, "onLoseFirstResponder");
}

void GuiScriptNotifyCtrl::onMessage(GuiControl* sender, S32 msg)
{
   // No switch or callback belongs to messages; the override passes them on unchanged.
   Parent::onMessage(sender, msg);
}

void GuiScriptNotifyCtrl::onDialogPush()
{
   Parent::onDialogPush();
}

void GuiScriptNotifyCtrl::onDialogPop()
{
   Parent::onDialogPop();
}
