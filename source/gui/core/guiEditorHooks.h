#ifndef _KORVANE_GUIEDITORHOOKS_H_
#define _KORVANE_GUIEDITORHOOKS_H_

// What the control base asks of the GUI editor while it edits a screen. The
// editor implements this; controls reach it through GuiControl::smEditorHandle.

class GuiControl;

class GuiEditorHandle
{
public:
   virtual ~GuiEditorHandle() {}
   /// Makes the control the editor's selection (or its add set, for the root).
   virtual void select(GuiControl* control) = 0;
   /// The control into which the editor adds new controls.
   virtual GuiControl* getCurrentAddSet() = 0;
   /// Before the inspector writes the control's fields.
   virtual void controlInspectPreApply(GuiControl* control) = 0;
   /// After the inspector wrote them.
   virtual void controlInspectPostApply(GuiControl* control) = 0;
};

#endif
