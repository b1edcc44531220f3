#ifndef _KORVANE_LINUXALERTS_H_
#define _KORVANE_LINUXALERTS_H_

// Alerts: a box with a title, a message and buttons, whose first button is
// the cancel position (index 0). The delegate learns which button was
// pressed.

#include "platform/types.h"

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

#endif
