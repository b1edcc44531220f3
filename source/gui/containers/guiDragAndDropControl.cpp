// The drag carrier: following the pointer and the drop-target callbacks.

#include "gui/containers/guiDragAndDropControl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"

// Moves a control with the pointer and reports the drag to the controls beneath it. startDragging,
// reached by a mouse press or from script, locks the mouse and stores the grip offset. Each drag
// event then moves the bounds, looks for a target and sends exit, enter and dragged in that order;
// the release sends the drop and may delete the carrier. mLastTarget carries the target from one
// event to the next, so enter and exit are sent on a change.
IMPLEMENT_CONOBJECT(GuiDragAndDropControl);

GuiDragAndDropControl::GuiDragAndDropControl() : mDeleteOnMouseUp(false)
{
}

void GuiDragAndDropControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("deleteOnMouseUp", TypeBool, Offset(mDeleteOnMouseUp, GuiDragAndDropControl));
}

void GuiDragAndDropControl::startDragging(Point2I offset)
{
   if (GuiCanvas* root = getRoot())
   {
      // The controls left, entered and losing the key focus run scripts,
      // which may delete this control, the one locked, or the canvas.
      SimObjectPtr<GuiDragAndDropControl> self(this);
      SimObjectPtr<GuiCanvas> canvas(root);
      auto gone = [&] { return self.isNull() || canvas.isNull(); };
      if (GuiControl* found = canvas->getMouseLockedControl())
      {
         SimObjectPtr<GuiControl> locked(found);
         found->onMouseLeave(GuiEvent());
         if (gone())
            return;
         if (!locked.isNull())
            canvas->mouseUnlock(locked);
         if (gone())
            return;
      }
      canvas->mouseLock(this);
      if (gone())
         return;
      canvas->setFirstResponder(this);
      // The canvas is not used after this point, so this control's survival is enough.
      if (self.isNull())
         return;
   }
   mOffset = offset;
   // Forgetting the last target makes a new drag send enter again, even over the same control.
   mLastTarget = nullptr;
}

GuiControl* GuiDragAndDropControl::findDragTarget(Point2I point, const char* method)
{
   GuiControl* parent = getParent();
   if (empty() || !parent)
      return nullptr;

   // Out of its own way for the search; the flag alone, so that containers
   // that restack on visibility changes are not disturbed on every step.
   const bool wasVisible = mVisible;
   mVisible = false;
   GuiControl* hit = parent->findHitControl(point);
   mVisible = wasVisible;

   // The walk does not stop at the carrier's parent, so that parent and its ancestors can answer
   // too.
   for (GuiControl* c = hit; c; c = c->getParent())
      if (c->isMethod(method))
         return c;
   return nullptr;
}

void GuiDragAndDropControl::sendDragEvent(GuiControl* target, const char* method)
{
   if (!target || empty() || !target->isMethod(method))
      return;
   char id[16];
   dSprintf(id, sizeof(id), "%d", (S32)at(0)->getId());
   char centre[32];
   // A carrier at 100,50 with extent 64 x 32 sends "132 66".
   dSprintf(centre, sizeof(centre), "%d %d", mBounds.point.x + mBounds.extent.x / 2,
            mBounds.point.y + mBounds.extent.y / 2);
   Con::executef(target, 3, method, id, centre);
}

void GuiDragAndDropControl::onMouseDown(const GuiEvent& event)
{
   // Pressed at 130,60 with the control at 100,50, the offset is 30,10; a drag to 200,100 then
   // puts it at 170,90.
   startDragging(event.mousePoint - mBounds.point);
}

void GuiDragAndDropControl::onMouseDragged(const GuiEvent& event)
{
   mBounds.point = event.mousePoint - mOffset;

   // Callbacks may delete targets or this control: both are held safely.
   SimObjectPtr<GuiDragAndDropControl> self(this);
   // Enter and exit follow the control that defines "onControlDropped"; one that defines just the
   // enter callback is passed over.
   SimObjectPtr<GuiControl> target = findDragTarget(event.mousePoint, "onControlDropped");
   if (target != mLastTarget)
   {
      SimObjectPtr<GuiControl> last = mLastTarget;
      sendDragEvent(last, "onControlDragExit");
      if (self.isNull())
         return;
      sendDragEvent(target, "onControlDragEnter");
      if (self.isNull())
         return;
      mLastTarget = target;
   }
   // Searched afresh, since this callback may belong to a different control and the ones above may
   // have changed the tree.
   sendDragEvent(findDragTarget(event.mousePoint, "onControlDragged"), "onControlDragged");
}

void GuiDragAndDropControl::onMouseUp(const GuiEvent& event)
{
   // When the unlock fails, no drop is sent and nothing is deleted.
   if (!mouseUnlock())
      return;
   SimObjectPtr<GuiDragAndDropControl> self(this);
   sendDragEvent(findDragTarget(event.mousePoint, "onControlDropped"), "onControlDropped");
   if (!self.isNull() && mDeleteOnMouseUp)
      deleteObject();
}

ConsoleMethod(GuiDragAndDropControl, startDragging, void, 2, 4,
              "( int x, int y ) @param x X coordinate relative to the point on the object on which you are "
              "clicking\n@param y Y coordinate relative to the point on the object on which you are clicking\n"
              "@note If no point is passed, or only one coordinate is passed, the method defaults to (0,0)")
{
   Point2I offset(0, 0);
   // argc counts the method name and the object as well, so 4 means both x and y were given.
   if (argc == 4)
      offset.set(dAtoi(argv[2]), dAtoi(argv[3]));
   object->startDragging(offset);
}
