// The script message box: which buttons reach the platform's box, what the
// script gets back, and the result variables.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "console/console.h"
#include "platform/platformApp.h"
#include "platform/registrationCheck.h"

namespace
{
// The replacement box in the first test captures nothing, so it hands the button numbers back
// through this global.
std::vector<S32> gButtons;

std::string call(std::vector<const char*> argv)
{
   return Con::execute((S32)argv.size(), argv.data());
}
}

TEST(MessageBox, ButtonNamesReachThePlatformBox)
{
   // The hook is shared by the whole process. Only EXPECT checks run before it is put back,
   // because a failed ASSERT would return early and leave the replacement installed.
   auto saved = Platform::gScriptMessageBox;
   Platform::gScriptMessageBox = [](const char* title, const char* message, S32 buttons, S32 icon) {
      gButtons.push_back(buttons);
      return Platform::messageBox(title, message, buttons, icon);
   };
   struct Case
   {
      std::vector<const char*> argv;
      // The number expected from the button name: case does not matter, and a missing or unknown
      // name gives 1, the same as OKCANCEL.
      S32 buttons;
   } cases[] = {
      {{"messageBox", "t", "m", "ok"}, 0},
      {{"messageBox", "t", "m", "OKCANCEL"}, 1},
      {{"messageBox", "t", "m", "retrycancel", "Stop"}, 2},
      {{"messageBox", "t", "m", "savedontsave", "nonsense"}, 3},
      {{"messageBox", "t", "m", "SaveDontSaveCancel"}, 4},
      {{"messageBox", "t", "m"}, 1},
      {{"messageBox", "t", "m", "bogus"}, 1},
   };
   for (const Case& c : cases)
   {
      gButtons.clear();
      // The platform's box shows OK and answers 1 whatever was asked.
      EXPECT_EQ("1", call(c.argv));
      // Comparing the whole vector also proves that the box was called exactly once. argv[3]
      // exists only when a button name was given.
      EXPECT_EQ(std::vector<S32>{c.buttons}, gButtons) << (c.argv.size() > 3 ? c.argv[3] : "(none)");
   }
   Platform::gScriptMessageBox = saved;

   // The limits 3 and 5 count the function name itself: name, title and message make 3, buttons
   // and icon make 5.
   RegistrationCheck::expectRows(nullptr, {{"messageBox", 3, 5,
                                            "(title, message[, buttons[, icon]]) Pops up a message box\n"
                                            "@param title The message box's title to display\n"
                                            "@param message The message to display in the box\n"
                                            "@param buttons The buttons to include on box (default MBOkCancel)\n"
                                            "@param icon The displayed icon (default MIInformation)\n"
                                            "@return Returns the ID of the box"}});
}

TEST(MessageBox, ResultVariables)
{
   initMessageBoxVars();
   // SPC joins with a space, so one string checks all four values.
   EXPECT_STREQ("1 2 3 4", Con::evaluate("return $MROk SPC $MRCancel SPC $MRRetry SPC $MRDontSave;"));
}
