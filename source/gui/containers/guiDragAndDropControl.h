#ifndef _KORVANE_GUIDRAGANDDROPCONTROL_H_
#define _KORVANE_GUIDRAGANDDROPCONTROL_H_

// The carrier of a drag: it holds the dragged item as its first child,
// follows the pointer, and tells the controls under it that a drag enters,
// leaves, moves over or drops on them, through the script callbacks
// "onControlDragEnter", "onControlDragExit", "onControlDragged" and
// "onControlDropped" (each only where a control's script defines it), with
// the first child's id and the carrier's centre "x y" in its parent's
// coordinates. Without a child nothing is sent.
//
// Pointer positions are used directly as positions in the parent, which
// agree when the parent is the canvas.

#include "console/simObjectPtr.h"
#include "gui/core/guiControl.h"

class GuiDragAndDropControl : public GuiControl
{
   typedef GuiControl Parent;

   Point2I mOffset;
   bool mDeleteOnMouseUp;
   /// Held safely: a target may delete itself from its own callback.
   SimObjectPtr<GuiControl> mLastTarget;

public:
   GuiDragAndDropControl();
   DECLARE_CONOBJECT(GuiDragAndDropControl);
   static void initPersistFields();

   /// Takes the pointer from whichever control holds it and starts following
   /// it, `offset` being the pointer's place on the control.
   void startDragging(Point2I offset = Point2I(0, 0));
   /// The nearest control under `point` (in the parent's coordinates) whose
   /// script defines `method`; null without a child or a parent.
   GuiControl* findDragTarget(Point2I point, const char* method);
   void sendDragEvent(GuiControl* target, const char* method);

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
};

#endif
