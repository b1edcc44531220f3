#ifndef _KORVANE_LINUXDIALOGS_H_
#define _KORVANE_LINUXDIALOGS_H_

// Blocking button boxes. With a display they are system message boxes
// (SDL): the call blocks until a button is pressed and, unlike the device's
// alerts, runs no main-loop passes meanwhile. A box that ends without a
// press (closed, its display lost, or one that cannot be shown) answers as
// its close button: its "Cancel" button when it has one, else button 0
// ("OK" of a box with OK alone). Headless they never
// block: each box is logged as
//     ALERT "title" "message" -> n
// and answered from a queue of answers (the launcher's --alert-answers),
// else with button 0.

#include "platform/types.h"

namespace plat
{
namespace Dialogs
{
/// Appends answers (button indices) for the next headless boxes.
void queueAnswers(const S32* answers, U32 count);
void clearAnswers();

/// The answer of a box that ends without a press: the index of its
/// "Cancel" button, else 0.
S32 closeAnswer(S32 count, const char* const* buttons);

/// Shows a box with count buttons (index 0 is the cancel position) and
/// returns the index of the button pressed. An answer outside the buttons
/// is taken as 0.
S32 buttonBox(const char* title, const char* message, S32 count, const char* const* buttons);
}
}

#endif
