// The script message box, its result variables, and ending the program with
// an error message.

#include "console/codeBlock.h"
#include "console/console.h"
#include "platform/platform.h"
#include "platform/platformApp.h"
#include "platform/platformAssert.h"

namespace Platform
{
// The script function calls through this pointer without a null check, so whatever replaces
// messageBox here must be a real function.
S32 (*gScriptMessageBox)(const char*, const char*, S32, S32) = &messageBox;
}

namespace
{
struct NamedId
{
   const char* name;
   S32 id;
};

const NamedId gButtonNames[] = {
   {"Ok", 0}, {"OkCancel", 1}, {"RetryCancel", 2}, {"SaveDontSave", 3}, {"SaveDontSaveCancel", 4},
};

const NamedId gIconNames[] = {
   {"Information", 1}, {"Warning", 0}, {"Stop", 3}, {"Question", 2},
};

// Scans the table in order, ignoring letter case, and returns the first match's id. N is deduced
// from the array, so rows can be added without keeping a count. In gIconNames "stop" gives 3,
// while an unlisted name gives absent.
template <U32 N>
S32 lookUp(const NamedId (&table)[N], const char* name, S32 absent)
{
   for (const NamedId& entry : table)
      if (!dStricmp(entry.name, name))
         return entry.id;
   return absent;
}
}

void initMessageBoxVars()
{
   Con::setIntVariable("$MROk", 1);
   Con::setIntVariable("$MRCancel", 2);
   Con::setIntVariable("$MRRetry", 3);
   Con::setIntVariable("$MRDontSave", 4);
}

ConsoleFunction(messageBox, S32, 3, 5,
                "(title, message[, buttons[, icon]]) Pops up a message box\n"
                "@param title The message box's title to display\n"
                "@param message The message to display in the box\n"
                "@param buttons The buttons to include on box (default MBOkCancel)\n"
                "@param icon The displayed icon (default MIInformation)\n"
                "@return Returns the ID of the box")
{
   // argc counts the function's own name, so argv[3] exists only when argc is at least 4. A
   // missing name and an unknown one both end as 1, the id of OkCancel.
   const S32 buttons = argc > 3 ? lookUp(gButtonNames, argv[3], 1) : 1;
   // Looked up like the buttons; no box of this platform shows an icon.
   const S32 icon = argc > 4 ? lookUp(gIconNames, argv[4], 1) : 1;
   return Platform::gScriptMessageBox(argv[1], argv[2], buttons, icon);
}

ConsoleFunction(quitWithErrorMessage, void, 2, 2,
                "(msg string) Ends the program at once with an error: the message is reported as a fatal assert "
                "at the calling script line, shown in a box, and the exit status is 1.\n"
                "@param msg The message to show.\n"
                "@return No return value.")
{
   // These starting values stay in the report if getCallSite does not set them.
   const char* fileName = "<input>";
   U32 line = 0;
   CodeBlock::getCallSite(fileName, line);
   // FatalISV gets a box without Retry, so the default handler goes on to forceShutdown(1) once it
   // is dismissed.
   if (PlatformAssert::processAssert(PlatformAssert::FatalISV, fileName, line, argv[1]))
      Platform::debugBreak();
}
