#ifndef _KORVANE_GUIEDITORRULER_H_
#define _KORVANE_GUIEDITORRULER_H_

// A ruler beside the GUI editor: ticks every ten counts (longer every
// twenty, longest every hundred), following the scrolling of a reference
// scroll control. Drawn vertically when it is not wider than tall.

#include "gui/core/guiControl.h"

class GuiEditorRuler : public GuiControl
{
   typedef GuiControl Parent;

   StringTableEntry mRefCtrl;   ///< name or id of the scroll control followed

public:
   GuiEditorRuler();
   DECLARE_CONOBJECT(GuiEditorRuler);
   static void initPersistFields();

   /// The first tick's start for a count: 1 at hundreds, 4 at twenties, else 6.
   static S32 tickStart(S32 count);
   /// The reference scroll control's recorded content position, (0, 0)
   /// when the field names no scroll control.
   Point2I getReferenceOffset();

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onPreRender() override;
};

#endif
