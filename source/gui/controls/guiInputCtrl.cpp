// The raw input capture control.

#include "gui/controls/guiInputCtrl.h"

#include "console/console.h"
#include "platform/event.h"
#include "sim/actionMap.h"

// Takes the mouse lock and first-responder place on waking and gives them back on sleeping, and in
// between turns raw input events into script calls. onInputEvent returns true for the events it
// reports and false for the rest. The last script argument is "1" for a press and "0" for the
// release of a modifier key.
IMPLEMENT_CONOBJECT(GuiInputCtrl);

namespace
{
/// lcontrol, rcontrol, lalt, ralt, lshift and rshift.
bool isModifierKey(U32 code)
{
   // The range includes both ends, so the six codes must stay consecutive.
   return code >= 0x71 && code <= 0x76;
}
}

GuiInputCtrl::GuiInputCtrl()
{
}

GuiInputCtrl::~GuiInputCtrl()
{
}

bool GuiInputCtrl::onWake()
{
   // A profile that is already set is kept. The lookup runs before the parent's wake so that the
   // parent already sees the result; if the object is missing or of another type, the profile
   // stays null.
   if (mProfile.isNull())
      if (GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiInputCtrlProfile")))
         mProfile = profile;
   if (!Parent::onWake())
      return false;
   // First responder is claimed only once the lock is held, and onSleep gives it up under the
   // matching condition.
   if (mouseLock())
      setFirstResponder();
   return true;
}

void GuiInputCtrl::onSleep()
{
   // The "onSleep" script may delete the control; its destructor then
   // releases what is left.
   SimObjectPtr<GuiInputCtrl> alive(this);
   Parent::onSleep();
   if (alive.isNull())
      return;
   if (mouseUnlock())
      clearFirstResponder();
}

bool GuiInputCtrl::onInputEvent(const InputEvent& event)
{
   const bool isKey = event.objType == EventDescriptor::KeyEvent;
   // A modifier's press is left out here and its release reported below: pressing left shift, then
   // A, then letting go of both calls the script for A with "1" and for left shift with "0".
   if (event.action == SI_MAKE &&
       (event.objType == EventDescriptor::ButtonEvent ||
        event.objType == EventDescriptor::AxisEvent || (isKey && !isModifierKey(event.objInst))))
   {
      char device[32];
      // A device without a name cannot be reported, so the event is returned as not handled.
      if (!ActionMap::getDeviceName(event.deviceType, event.deviceInst, device, sizeof(device)))
         return false;
      const char* action = ActionMap::buildActionString(&event);
      Con::executef(this, 4, "onInputEvent", device, action, "1");
      return true;
   }
   if (event.action == SI_BREAK && isKey && isModifierKey(event.objInst))
   {
      char key[32];
      if (!ActionMap::getKeyString(event.objInst, key, sizeof(key)))
         return false;
      Con::executef(this, 4, "onInputEvent", "keyboard", key, "0");
      return true;
   }
   return false;
}
