/*
 * Shows modal alerts by passing each one through iPhoneButtonBox, which waits for the dialog's
 * button index and stores it in the optional delegate, where the two-button questions read it
 * back.
 */
#include "platformLinux/linuxAlerts.h"

#include "platform/platformApp.h"
#include "platformLinux/linuxDialogs.h"

bool iPhoneButtonBox(const char* title, const char* message, S32 numButtons, const char* const* buttonTitles,
                     iPhoneAlertDelegate* delegate)
{
   S32 pressed = plat::Dialogs::buttonBox(title, message, numButtons, buttonTitles);
   if (delegate)
      delegate->clickedButtonAtIndex(pressed);
   return true;
}

namespace Platform
{
bool AlertOK(const char* title, const char* message)
{
   static const char* const buttons[] = {"OK"};
   return iPhoneButtonBox(title, message, 1, buttons, nullptr);
}

bool AlertOKCancel(const char* title, const char* message)
{
   static const char* const buttons[] = {"OK", "Cancel"};
   iPhoneAlertDelegate delegate;
   iPhoneButtonBox(title, message, 2, buttons, &delegate);
   // OK is listed first here, so index 0 means consent.
   return delegate.buttonNumber == 0;
}

bool AlertRetry(const char* title, const char* message)
{
   static const char* const buttons[] = {"Cancel", "Retry"};
   iPhoneAlertDelegate delegate;
   iPhoneButtonBox(title, message, 2, buttons, &delegate);
   // Cancel holds index 0 here, so the test is the reverse of AlertOKCancel; reordering the titles
   // would flip the answer.
   return delegate.buttonNumber != 0;
}

S32 messageBox(const char* title, const char* message, S32, S32)
{
   AlertOK(title, message);
   return 1;
}
}
