#ifndef _KORVANE_GUICONSOLEEDITCTRL_H_
#define _KORVANE_GUICONSOLEEDITCTRL_H_

// The console's command line: a text edit whose Tab completes the word at
// the cursor through the console, and whose Page Up and Page Down scroll the
// log view (the first scroll control among the parent's descendants).

#include "console/simObjectPtr.h"
#include "gui/controls/guiTextEditCtrl.h"

class GuiScrollCtrl;

class GuiConsoleEditCtrl : public GuiTextEditCtrl
{
   typedef GuiTextEditCtrl Parent;

protected:
   bool mUseSiblingScroller;
   /// Found at the first Page key; searched for again once it has gone.
   SimObjectPtr<GuiScrollCtrl> mSiblingScroller;

   bool completeAtCursor(bool forward);
   GuiScrollCtrl* findSiblingScroller();

public:
   enum
   {
      CompletionBufferSize = 1024
   };

   GuiConsoleEditCtrl();
   DECLARE_CONOBJECT(GuiConsoleEditCtrl);
   static void initPersistFields();

   bool usesSiblingScroller() const { return mUseSiblingScroller; }
   bool onKeyDown(const GuiEvent& event) override;
};

#endif
