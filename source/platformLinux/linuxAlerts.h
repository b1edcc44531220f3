#ifndef _KORVANE_LINUXALERTS_H_
#define _KORVANE_LINUXALERTS_H_

// Alerts: a box with a title, a message and buttons, whose first button is
// the cancel position (index 0). The delegate learns which button was
// pressed.

#include "platform/platform.h"

class iPhoneAlertDelegate
{
public:
   S32 buttonNumber = 0;
   void clickedButtonAtIndex(S32 index) { buttonNumber = index; }
};

/// Shows the alert and waits for a button ("OK" alone when no titles are
/// given); tells the delegate (when there is one) which. Always true.
bool iPhoneButtonBox(const char* title, const char* message, S32 numButtons, const char* const* buttonTitles,
                     iPhoneAlertDelegate* delegate);

/// A view controller for typing one line of text, with commit and cancel
/// actions. Nothing in the engine shows one on this platform; it keeps the
/// typed text and the outcome.
class TextEntryController
{
public:
   TextEntryController() : mTextField(nullptr), mFinished(false), mUserCanceled(false) {}
   ~TextEntryController() { dFree(mTextField); }
   TextEntryController(const TextEntryController&) = delete;
   TextEntryController& operator=(const TextEntryController&) = delete;

   void onCommitClicked() { mFinished = true; }
   void onCancelClicked()
   {
      mUserCanceled = true;
      mFinished = true;
   }

   const char* textField() const { return mTextField ? mTextField : ""; }
   void setTextField(const char* text)
   {
      dFree(mTextField);
      mTextField = text ? dStrdup(text) : nullptr;
   }
   bool finished() const { return mFinished; }
   bool userCanceled() const { return mUserCanceled; }

private:
   char* mTextField;
   bool mFinished;
   bool mUserCanceled;
};

#endif
