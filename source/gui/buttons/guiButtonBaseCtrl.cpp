// The shared button behaviour.

#include "gui/buttons/guiButtonBaseCtrl.h"

#include "audio/audio.h"
#include "console/console.h"
#include "console/consoleTypes.h"

// Turns pointer, accelerator and script input into clicks and keeps the held, hover and on flags
// that the drawing subclasses read. Clicks end in onAction, which changes the on state by button
// type, writes a toggle's bound console variable and then runs the script's onClick. Radio buttons
// clear one another through messageSiblings, whose messages arrive in onMessage. Script callbacks
// can delete the button, so code that follows one must check its result or hold a SimObjectPtr
// before it touches a member.
IMPLEMENT_CONOBJECT(GuiButtonBaseCtrl);

namespace
{
const EnumTable::Enums buttonTypeEnums[] = {
   {GuiButtonBaseCtrl::ButtonTypePush, "PushButton"},
   {GuiButtonBaseCtrl::ButtonTypeCheck, "ToggleButton"},
   {GuiButtonBaseCtrl::ButtonTypeRadio, "RadioButton"},
};
// The count is given by hand and must match the number of rows above.
const EnumTable gButtonTypeTable(3, buttonTypeEnums);
}

void playGuiSound(AudioProfile* sound)
{
   if (!sound)
      return;
   if (U32 handle = alxCreateSource(sound, nullptr))
      alxPlay(handle);
}

GuiButtonBaseCtrl::GuiButtonBaseCtrl()
   : mButtonText(StringTable->insert("Button", true)),
     mButtonTextID(StringTable->insert("")),
     mDepressed(false),
     mMouseOver(false),
     mStateOn(false),
     mButtonType(ButtonTypePush),
     mRadioGroup(-1),
     mUseMouseEvents(false)
{
   mActive = true;
}

void GuiButtonBaseCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("GuiButtonBaseCtrl");
   addField("text", TypeCaseString, Offset(mButtonText, GuiButtonBaseCtrl));
   // The field holds only the id; onWake turns it into a caption.
   addField("textID", TypeString, Offset(mButtonTextID, GuiButtonBaseCtrl));
   addField("groupNum", TypeS32, Offset(mRadioGroup, GuiButtonBaseCtrl));
   addField("buttonType", TypeEnum, Offset(mButtonType, GuiButtonBaseCtrl), 1, &gButtonTypeTable);
   addField("useMouseEvents", TypeBool, Offset(mUseMouseEvents, GuiButtonBaseCtrl));
   endGroup("GuiButtonBaseCtrl");
}

//---------------------------------------------------------------- caption

void GuiButtonBaseCtrl::setText(const char* text)
{
   // Interned with its case: an earlier string differing only in case must
   // not replace the caption.
   mButtonText = StringTable->insert(text ? text : "", true);
}

void GuiButtonBaseCtrl::setTextID(const char* id)
{
   // -1 stands for an undefined variable, so a variable that really holds -1 is ignored as well.
   const S32 n = Con::getIntVariable(id, -1);
   if (n == -1)
      return;
   // Stored before the lookup, so the id is kept even when the language table has no such string,
   // and the next wake tries it again.
   mButtonTextID = StringTable->insert(id);
   setTextID(n);
}

void GuiButtonBaseCtrl::setTextID(S32 id)
{
   if (const UTF8* text = getGUIString(id))
      setText((const char*)text);
}

//---------------------------------------------------------------- state

void GuiButtonBaseCtrl::setStateOn(bool on)
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeCheck)
      mStateOn = on;
   else if (mButtonType == ButtonTypeRadio)
   {
      // The message goes out for either value, so turning a radio off also clears the rest of its
      // group. The state is written afterwards, so that off holds even if onMessage has just set
      // this button on as the sender.
      messageSiblings(mRadioGroup);
      mStateOn = on;
   }
   setUpdate();
}

const char* GuiButtonBaseCtrl::getScriptValue()
{
   return mStateOn ? "1" : "0";
}

void GuiButtonBaseCtrl::setScriptValue(const char* value)
{
   // Works for each button type, active or not, and sends no message to the radio group.
   mStateOn = dAtob(value);
   if (mConsoleVariable[0])
      Con::setBoolVariable(mConsoleVariable, mStateOn);
   setUpdate();
}

bool GuiButtonBaseCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The bound variable, read as false when undefined, replaces whatever state the button had
   // before it woke.
   if (mConsoleVariable[0])
      mStateOn = Con::getBoolVariable(mConsoleVariable, false);
   // Looked up again on each wake; when the id resolves, its string replaces a caption set by
   // other means.
   if (mButtonTextID && mButtonTextID[0])
      setTextID(mButtonTextID);
   return true;
}

//---------------------------------------------------------------- click

void GuiButtonBaseCtrl::onAction()
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeCheck)
   {
      mStateOn = !mStateOn;
      if (mConsoleVariable[0])
         Con::setBoolVariable(mConsoleVariable, mStateOn);
   }
   else if (mButtonType == ButtonTypeRadio)
   {
      // Set before the message: siblings with the same group number clear themselves in onMessage,
      // while the sender stays on.
      mStateOn = true;
      messageSiblings(mRadioGroup);
   }
   setUpdate();
   // A false result ends the method at once, as the script may have deleted the button. The redraw
   // is therefore requested before the call.
   if (!callScript("onClick"))
      return;
   Parent::onAction();
}

void GuiButtonBaseCtrl::onMessage(GuiControl* sender, S32 msg)
{
   Parent::onMessage(sender, msg);
   // The message number is the group number. The default group, -1, is compared like any other.
   if (mRadioGroup == msg && mButtonType == ButtonTypeRadio)
   {
      setUpdate();
      mStateOn = (sender == this);
   }
}

//---------------------------------------------------------------- pointer

bool GuiButtonBaseCtrl::callPlain(const char* method)
{
   return executeCallback(method);
}

// Takes a pointer to a profile member, so that callers can name a sound without first checking
// that there is a profile.
void GuiButtonBaseCtrl::playSound(AudioProfile* GuiControlProfile::*sound)
{
   if (GuiControlProfile* profile = mProfile)
      playGuiSound(profile->*sound);
}

bool GuiButtonBaseCtrl::press()
{
   if (!mProfile.isNull() && mProfile->mCanKeyFocus && !takeFocus())
      return false;
   playSound(&GuiControlProfile::mSoundButtonDown);
   // Focus and lock changes can both end in the button's deletion, so each result is checked
   // before the next member access and the held flag is set last.
   if (!mouseLock())
      return false;
   mDepressed = true;
   setUpdate();
   return true;
}

void GuiButtonBaseCtrl::onMouseDown(const GuiEvent&)
{
   if (!mActive)
      return;
   // The held flag is already set when the click runs, so the onClick script sees a depressed
   // button. Nothing may follow onAction here, since that script can delete the button.
   if (press())
      onAction();
}

void GuiButtonBaseCtrl::onMouseUp(const GuiEvent&)
{
   if (!mActive)
      return;
   if (!mouseUnlock())
      return;
   setUpdate();
   mDepressed = false;
}

void GuiButtonBaseCtrl::onMouseEnter(const GuiEvent&)
{
   setUpdate();
   // False means the button is gone, so the flags below must not be written.
   if (mUseMouseEvents && !callPlain("onMouseEnter"))
      return;
   // Entering while the pointer is locked puts the button down and plays no hover sound.
   if (isMouseLocked())
      mDepressed = true;
   else if (mActive)
      playSound(&GuiControlProfile::mSoundButtonOver);
   mMouseOver = true;
}

void GuiButtonBaseCtrl::onMouseLeave(const GuiEvent&)
{
   // Tested before mouseUnlock: once the lock is given up the test would fail and the held flag
   // would stay set.
   if (isMouseLocked())
      mDepressed = false;
   if (!mouseUnlock())
      return;
   setUpdate();
   if (mUseMouseEvents && !callPlain("onMouseLeave"))
      return;
   mMouseOver = false;
}

void GuiButtonBaseCtrl::onRightMouseUp(const GuiEvent& event)
{
   // The parent gets the event only if the script left the button alive.
   if (callPlain("onRightClick"))
      Parent::onRightMouseUp(event);
}

//---------------------------------------------------------------- keys

bool GuiButtonBaseCtrl::isClickKey(const GuiEvent& event)
{
   return (event.keyCode == ReturnKeyCode || event.keyCode == SpaceKeyCode) && event.modifier == 0;
}

void GuiButtonBaseCtrl::acceleratorKeyPress(U32)
{
   if (!mActive)
      return;
   // The accelerator's press only marks the button as held; the click waits for
   // acceleratorKeyRelease and is dropped if the flag has been cleared by then.
   mDepressed = true;
   if (!mProfile.isNull() && mProfile->mTabable)
      setFirstResponder();
}

void GuiButtonBaseCtrl::acceleratorKeyRelease(U32)
{
   if (!mActive)
      return;
   if (mDepressed)
   {
      mDepressed = false;
      // The click's script may delete the button, so the weak pointer is tested before setUpdate
      // is called on it.
      SimObjectPtr<GuiButtonBaseCtrl> alive(this);
      onAction();
      if (alive.isNull())
         return;
   }
   setUpdate();
}

bool GuiButtonBaseCtrl::onKeyDown(const GuiEvent& event)
{
   // An inactive button reports the key as handled, so the parent does not see it.
   if (!mActive)
      return true;
   if (isClickKey(event))
   {
      playSound(&GuiControlProfile::mSoundButtonDown);
      return true;
   }
   return Parent::onKeyDown(event);
}

bool GuiButtonBaseCtrl::onKeyUp(const GuiEvent& event)
{
   if (!mActive)
      return true;
   if (mDepressed && isClickKey(event))
   {
      onAction();
      return true;
   }
   return Parent::onKeyUp(event);
}

//---------------------------------------------------------------- console

ConsoleMethod(GuiButtonBaseCtrl, performClick, void, 2, 2, "() - simulates a button click from script.")
{
   // Goes straight to onAction, with no focus change, press sound or held flag.
   object->onAction();
}

ConsoleMethod(GuiButtonBaseCtrl, setText, void, 3, 3, "(string text) - Sets the text of the button to the string.")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, setTextID, void, 3, 3,
              "(string id) - Sets the text of the button to the localized string.")
{
   // The string selects the overload that reads a console variable of that name, so even a bare
   // number is taken as a variable name.
   object->setTextID(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, getText, const char*, 2, 2,
              "() - returns the text of the button.\n@return The text member of the button as a char string")
{
   return object->getText();
}

ConsoleMethod(GuiButtonBaseCtrl, setStateOn, void, 3, 3,
              "(bool isStateOn) - sets the state on member and updates siblings of the same group.")
{
   // setStateOn is not virtual, so this runs the base version; the check box class registers a
   // script method of its own.
   object->setStateOn(dAtob(argv[2]));
}

ConsoleMethod(GuiButtonBaseCtrl, setDepressed, void, 3, 3,
              "(bool isDepressed) - sets the depressed state on this button.")
{
   // Writes the flag alone: no click, sound or pointer lock goes with it.
   object->setDepressed(dAtob(argv[2]));
}
