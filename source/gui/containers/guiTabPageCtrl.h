#ifndef _KORVANE_GUITABPAGECTRL_H_
#define _KORVANE_GUITABPAGECTRL_H_

// One page of a tab book: a container whose text is the caption of its tab.
// It draws like a plain control (never its own text), hands presses to the
// control under them, keeps keyboard tab order inside itself and lets the
// GUI editor select it in design mode.

#include "gui/core/guiTextCtrl.h"

class GuiTabPageCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiTabPageCtrl();
   DECLARE_CONOBJECT(GuiTabPageCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   bool onMouseDownEditor(const GuiEvent& event, Point2I offset) override;
   GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true) override;
   GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true) override;
   /// The text, then the book lays its tabs out again.
   void setText(const char* text) override;
};

#endif
