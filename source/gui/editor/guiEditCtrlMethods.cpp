// The GUI editor's console methods. Control arguments are names, ids or
// paths; ctrlID arguments are ids.

#include "console/console.h"
#include "gui/editor/guiEditCtrl.h"

namespace
{
// The cast yields null both for an unknown name and for an object that is not a control, so one
// test in the callers covers both.
GuiControl* findControl(const char* text)
{
   return dynamic_cast<GuiControl*>(Sim::findObject(text));
}

// The text is turned into a number first, so a control's name does not work here; text without a
// leading number becomes 0.
GuiControl* findControlById(const char* text)
{
   return dynamic_cast<GuiControl*>(Sim::findObject((SimObjectId)dAtoi(text)));
}
}

// The argument counts include the method name and the object, so 3 means one script argument,
// found in argv[2].
ConsoleMethod(GuiEditCtrl, setRoot, void, 3, 3,
              "(GuiControl root) Sets the given control as root\n"
              "@return No return value.")
{
   if (GuiControl* ctrl = findControl(argv[2]))
      object->setRoot(ctrl);
}

ConsoleMethod(GuiEditCtrl, addNewCtrl, void, 3, 3,
              "(GuiControl ctrl) Adds the given control to the control list\n"
              "@return No return value.")
{
   // The control goes into the current container, or the root when there is none, and becomes the
   // selection.
   if (GuiControl* ctrl = findControl(argv[2]))
      object->addNewControl(ctrl);
}

ConsoleMethod(GuiEditCtrl, addSelection, void, 3, 3,
              "(ctrlID) Adds the selected control.\n"
              "@return No return value.")
{
   // Sends no onAddSelected, unlike a selection made with the pointer.
   if (GuiControl* ctrl = findControlById(argv[2]))
      object->addSelection(ctrl);
}

ConsoleMethod(GuiEditCtrl, removeSelection, void, 3, 3,
              "(ctrlID) Removes the selected control from list.\n"
              "@return No return value.")
{
   if (GuiControl* ctrl = findControlById(argv[2]))
      object->removeSelection(ctrl);
}

ConsoleMethod(GuiEditCtrl, clearSelection, void, 2, 2,
              "() Clear selected controls list.\n"
              "@return No return value.")
{
   object->clearSelection();
}

ConsoleMethod(GuiEditCtrl, select, void, 3, 3,
              "(GuiControl ctrl) Finds and selects given object\n"
              "@return No return value.")
{
   if (GuiControl* ctrl = findControl(argv[2]))
      object->setSelection(ctrl, false);
}

ConsoleMethod(GuiEditCtrl, setCurrentAddSet, void, 3, 3,
              "(GuiControl ctrl) Set the current control set in which controls are added.\n"
              "@param ctrl The addset\n"
              "@return No return value.")
{
   GuiControl* ctrl = findControl(argv[2]);
   // A bad argument is reported here, where the other control methods do nothing.
   if (!ctrl)
   {
      Con::printf("%s(): Invalid control: %s", argv[0], argv[2]);
      return;
   }
   // Relies on the default that clears the selection, which the drop in movingStep turns off.
   object->setCurrentAddSet(ctrl);
}

ConsoleMethod(GuiEditCtrl, getCurrentAddSet, S32, 2, 2,
              "()\n"
              " @return Returns the set to which new controls will be added")
{
   // Answers with the root when no container is set, the same fallback that adding a control uses,
   // but without storing it. 0 means there is neither.
   if (GuiControl* add = object->getCurrentAddSet())
      return (S32)add->getId();
   if (GuiControl* root = object->getRootControl())
      return (S32)root->getId();
   return 0;
}

ConsoleMethod(GuiEditCtrl, toggle, void, 2, 2,
              "() Toggle activation.\n"
              "@return No return value.")
{
   object->setEditMode(!object->isEditMode());
}

ConsoleMethod(GuiEditCtrl, justify, void, 3, 3,
              "(int mode) Sets justification mode of selection\n"
              "@return No return value.")
{
   // The number is cast unchecked, and justifySelection ignores values outside 0 to 6. Modes 0 to
   // 4 align; 5 and 6 space vertically and horizontally.
   object->justifySelection((GuiEditCtrl::Justification)dAtoi(argv[2]));
}

ConsoleMethod(GuiEditCtrl, bringToFront, void, 2, 2,
              "() Brings control to front\n"
              "@return No return value.")
{
   object->bringToFront();
}

ConsoleMethod(GuiEditCtrl, pushToBack, void, 2, 2,
              "() Sends control to back\n"
              "@return No return value.")
{
   object->pushToBack();
}

ConsoleMethod(GuiEditCtrl, deleteSelection, void, 2, 2,
              "Delete the selected text.\n"
              "@return No return value.")
{
   // Works on the selected controls, which move to the trash group and are not destroyed.
   object->deleteSelection();
}

ConsoleMethod(GuiEditCtrl, moveSelection, void, 4, 4,
              "(int deltax, int deltay) Moves selection to given (relative to current position) point\n"
              "@param deltax,deltay The change in coordinates.\n"
              "@return No return value.")
{
   // Goes to moveAndSnapSelection, not the method of the same name, so script moves follow the
   // snap grid and send the nudge callbacks.
   object->moveAndSnapSelection(Point2I(dAtoi(argv[2]), dAtoi(argv[3])));
}

ConsoleMethod(GuiEditCtrl, saveSelection, void, 3, 3,
              "(string fileName) Saves the current selection to given filename\n"
              "@return No return value.")
{
   object->saveSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, loadSelection, void, 3, 3,
              "(string fileName) Loads from given filename\n"
              "@return No return value.")
{
   // Runs the file as script and pastes the controls of its clipboard set into the current
   // container, so it expects a file written by saveSelection.
   object->loadSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, selectAll, void, 2, 2,
              "() Selects all controls in list\n"
              "@return No return value.")
{
   object->selectAll();
}

ConsoleMethod(GuiEditCtrl, getSelected, S32, 2, 2,
              "() Gets the GUI control(s) the editor is currently selecting\n"
              "@return Returns the ID of the control.")
{
   // The set is a separate copy of the selection list and must be refreshed before its id is
   // handed out. The id is that of the set, even when one control is selected.
   object->updateSelectedSet();
   return (S32)object->getSelectedSetId();
}

ConsoleMethod(GuiEditCtrl, getTrash, S32, 2, 2,
              "() Gets the GUI controls(s) that are currently in the trash.\n"
              "@return Returns the ID of the control")
{
   // A script that deletes this group gets a different id next time, because the editor makes a
   // new one; the same holds for the undo manager.
   return (S32)object->getTrashId();
}

ConsoleMethod(GuiEditCtrl, getUndoManager, S32, 2, 2,
              "() Gets the Gui Editor's UndoManager object\n"
              "@return Returns the ID of the object.")
{
   return (S32)object->getUndoManagerId();
}

ConsoleMethod(GuiEditCtrl, setSnapToGrid, void, 3, 3,
              "(gridsize) Set the size of the snap-to grid.\n"
              "@return No return value.")
{
   // One number sets both axes. Zero or less turns snapping off.
   object->setSnapToGrid(dAtoi(argv[2]));
}
