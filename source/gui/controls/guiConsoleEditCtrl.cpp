// The console's command line.

#include "gui/controls/guiConsoleEditCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "gui/containers/guiScrollCtrl.h"
#include "sim/actionMap.h"

IMPLEMENT_CONOBJECT(GuiConsoleEditCtrl);

GuiConsoleEditCtrl::GuiConsoleEditCtrl() : mUseSiblingScroller(true)
{
   mSinkAllKeyEvents = true;
}

void GuiConsoleEditCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("GuiConsoleEditCtrl");
   addField("useSiblingScroller", TypeBool, Offset(mUseSiblingScroller, GuiConsoleEditCtrl));
   endGroup("GuiConsoleEditCtrl");
}

bool GuiConsoleEditCtrl::completeAtCursor(bool forward)
{
   // The console completes on UTF-8 bytes; the edit counts characters. Only
   // whole characters go into the buffer, the cursor goes in as the byte
   // offset of its character and comes back as a character position.
   char buffer[CompletionBufferSize];
   getText(buffer, sizeof(buffer));
   const U32 cursorBytes = (U32)(getNthCodepoint((const UTF8*)buffer, (U32)getMax(mCursorPos, 0)) - (const UTF8*)buffer);
   const U32 newBytes = Con::tabComplete(buffer, cursorBytes, sizeof(buffer), forward);
   setText(buffer);

   S32 chars = 0;
   for (U32 at = 0; at < newBytes && buffer[at];)
   {
      U32 walked = 1;
      oneUTF8toUTF32((const UTF8*)buffer + at, &walked);
      at += walked;
      chars++;
   }
   reallySetCursorPos(chars);
   return true;
}

GuiScrollCtrl* GuiConsoleEditCtrl::findSiblingScroller()
{
   if (!mSiblingScroller.isNull())
      return mSiblingScroller;
   GuiControl* parent = getParent();
   if (!parent)
      return nullptr;
   for (SimSetIterator walk(parent); *walk; ++walk)
      if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(*walk))
      {
         mSiblingScroller = scroll;
         return scroll;
      }
   return nullptr;
}

bool GuiConsoleEditCtrl::onKeyDown(const GuiEvent& event)
{
   setUpdate();
   if (event.keyCode == KeyTab)
      return completeAtCursor((event.modifier & ActionMap::Shift) != 0);

   if ((event.keyCode == KeyPageDown || event.keyCode == KeyPageUp) && mUseSiblingScroller)
   {
      if (GuiScrollCtrl* scroll = findSiblingScroller())
         return scroll->onKeyDown(event);
      // A failed search is not repeated: Page keys are ordinary keys from now on.
      mUseSiblingScroller = false;
   }
   return Parent::onKeyDown(event);
}
