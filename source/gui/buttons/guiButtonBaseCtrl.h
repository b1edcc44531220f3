#ifndef _KORVANE_GUIBUTTONBASECTRL_H_
#define _KORVANE_GUIBUTTONBASECTRL_H_

// What every button shares: a caption, a push/toggle/radio type, the held
// (depressed) and on states, an optional bound variable, radio groups among
// siblings, profile sounds, key and accelerator activation and the script
// callbacks. A button clicks on the press; the lift only releases it. It
// draws nothing itself.

#include "gui/core/guiControl.h"

class AudioProfile;

/// Plays a profile sound once (no position); nothing without a sound or a source.
void playGuiSound(AudioProfile* sound);

class GuiButtonBaseCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum ButtonType
   {
      ButtonTypePush = 0,
      ButtonTypeCheck = 1,
      ButtonTypeRadio = 2
   };
   /// Key codes a button answers.
   enum
   {
      ReturnKeyCode = 3,
      SpaceKeyCode = 10
   };

protected:
   StringTableEntry mButtonText;
   StringTableEntry mButtonTextID;
   bool mDepressed;
   bool mMouseOver;
   bool mStateOn;
   S32 mButtonType;
   S32 mRadioGroup;
   bool mUseMouseEvents;

public:
   GuiButtonBaseCtrl();
   DECLARE_CONOBJECT(GuiButtonBaseCtrl);
   static void initPersistFields();

   /// Keeps the caption's letter case whatever was interned before.
   void setText(const char* text);
   /// The id read from the named console variable; nothing when undefined.
   void setTextID(const char* id);
   /// The language table's string of that id, when there is one.
   void setTextID(S32 id);
   const char* getText() const { return mButtonText; }

   /// Nothing when inactive; radios message their group first; push buttons keep their state.
   void setStateOn(bool on);
   bool getStateOn() const { return mStateOn; }
   void setDepressed(bool depressed) { mDepressed = depressed; }
   bool isDepressed() const { return mDepressed; }
   bool isMouseOver() const { return mMouseOver; }
   S32 getButtonType() const { return mButtonType; }
   S32 getRadioGroup() const { return mRadioGroup; }

   bool onWake() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void acceleratorKeyPress(U32 index) override;
   void acceleratorKeyRelease(U32 index) override;
   bool onKeyDown(const GuiEvent& event) override;
   bool onKeyUp(const GuiEvent& event) override;
   void onAction() override;
   void onMessage(GuiControl* sender, S32 msg) override;

protected:
   /// Return or Space with no modifier.
   static bool isClickKey(const GuiEvent& event);
   /// The plain script call: nothing runs when the method is undefined.
   /// False when the script deleted the button.
   bool callPlain(const char* method);
   void playSound(AudioProfile* GuiControlProfile::*sound);
   /// The press without the click: focus, sound, pointer lock, held.
   /// False when the control losing the focus, or the one the pointer
   /// leaves, deleted the button.
   bool press();
};

#endif
