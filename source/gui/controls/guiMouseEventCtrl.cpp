// The pointer event capture control.

#include "gui/controls/guiMouseEventCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"

// Turns the pointer events the control receives into script calls. The handlers end in
// sendMouseEvent, which writes the event's numbers as text and runs the callback it is given by
// name. With mLockMouse set, a left or right press first takes the mouse lock and the release
// gives it back; when that step fails, the event is not reported.
IMPLEMENT_CONOBJECT(GuiMouseEventCtrl);

GuiMouseEventCtrl::GuiMouseEventCtrl() : mLockMouse(false)
{
}

GuiMouseEventCtrl::~GuiMouseEventCtrl()
{
}

void GuiMouseEventCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("lockMouse", TypeBool, Offset(mLockMouse, GuiMouseEventCtrl));

   // Left and right keys have a bit each and the plain name is their sum: SHIFT is 1 + 2 = 3, so
   // masking with it catches either key.
   static const struct
   {
      const char* name;
      S32 bits;
   } modifiers[] = {
      {"$EventModifier::LSHIFT", 1}, {"$EventModifier::RSHIFT", 2},  {"$EventModifier::SHIFT", 3},
      {"$EventModifier::LCTRL", 4},  {"$EventModifier::RCTRL", 8},   {"$EventModifier::CTRL", 12},
      {"$EventModifier::LALT", 16},  {"$EventModifier::RALT", 32},   {"$EventModifier::ALT", 48},
   };
   for (const auto& m : modifiers)
      Con::setIntVariable(m.name, m.bits);
}

void GuiMouseEventCtrl::sendMouseEvent(const char* name, const GuiEvent& event)
{
   char modifier[8], point[32], clicks[8];
   dSprintf(modifier, sizeof(modifier), "%d", event.modifier);
   dSprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   dSprintf(clicks, sizeof(clicks), "%d", event.mouseClickCount);
   // The 4 counts the callback's name and its three arguments, and has to change with them.
   Con::executef(this, 4, name, modifier, point, clicks);
}

void GuiMouseEventCtrl::onMouseDown(const GuiEvent& event)
{
   // A press that fails to get the lock is dropped before the script hears of it.
   if (mLockMouse && !mouseLock())
      return;
   sendMouseEvent("onMouseDown", event);
}

void GuiMouseEventCtrl::onMouseUp(const GuiEvent& event)
{
   if (mLockMouse && !mouseUnlock())
      return;
   sendMouseEvent("onMouseUp", event);
}

void GuiMouseEventCtrl::onMouseMove(const GuiEvent& event)
{
   sendMouseEvent("onMouseMove", event);
}

void GuiMouseEventCtrl::onMouseDragged(const GuiEvent& event)
{
   sendMouseEvent("onMouseDragged", event);
}

void GuiMouseEventCtrl::onMouseEnter(const GuiEvent& event)
{
   sendMouseEvent("onMouseEnter", event);
}

void GuiMouseEventCtrl::onMouseLeave(const GuiEvent& event)
{
   sendMouseEvent("onMouseLeave", event);
}

void GuiMouseEventCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (mLockMouse && !mouseLock())
      return;
   sendMouseEvent("onRightMouseDown", event);
}

void GuiMouseEventCtrl::onRightMouseUp(const GuiEvent& event)
{
   if (mLockMouse && !mouseUnlock())
      return;
   sendMouseEvent("onRightMouseUp", event);
}

void GuiMouseEventCtrl::onRightMouseDragged(const GuiEvent& event)
{
   sendMouseEvent("onRightMouseDragged", event);
}
