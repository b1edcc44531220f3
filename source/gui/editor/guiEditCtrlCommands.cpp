// The GUI editor's script-driven commands: selection lists, alignment and
// even spacing, nudges with snapping, z-order, delete to the trash, adding
// new controls, and the clipboard file written as script text.

#include <climits>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "gui/editor/guiEditCtrl.h"

//---------------------------------------------------------------- selection lists

void GuiEditCtrl::addSelection(GuiControl* ctrl)
{
   // Null is ignored. The onAddSelected callback that the other selecting paths send after
   // appendSelection is not sent here, so a script that adds a control this way has to update
   // itself.
   if (ctrl)
      appendSelection(ctrl);
}

// Compares pointers and stops at the first match, because removing an entry shifts the ones after
// it. A control that is not selected leaves the list as it was.
void GuiEditCtrl::removeSelection(GuiControl* ctrl)
{
   for (U32 i = 0; i < mSelection.size(); i++)
      if (mSelection[i] == ctrl)
      {
         removeSelectionAt(i);
         return;
      }
}

// The quiet form: clearSelectionAnnounced is the one that calls onClearSelected first.
void GuiEditCtrl::clearSelection()
{
   emptySelection();
}

void GuiEditCtrl::selectAll()
{
   if (mCurrentAddSet.isNull())
      return;
   // The callbacks below may delete the editor, so this reference is tested before members are
   // touched again.
   SimObjectPtr<GuiEditCtrl> self(this);
   clearSelectionAnnounced();
   if (self.isNull() || mCurrentAddSet.isNull())
      return;
   // The children are copied as weak references, since an onAddSelected callback may add, remove
   // or delete controls while the loop runs. A deleted child then reads as null and is skipped.
   std::vector<SimObjectPtr<GuiControl>> children;
   for (SimObject* obj : *mCurrentAddSet.getObject())
      children.push_back(static_cast<GuiControl*>(obj));
   for (const SimObjectPtr<GuiControl>& child : children)
   {
      if (self.isNull())
         return;
      if (child.isNull())
         continue;
      appendSelection(child);
      callback("onAddSelected", child->getId());
   }
}

// Puts the control into the current container, replaces the selection with it, then sends
// onAddSelected followed by onAddNewCtrl. Each later step needs the control to have survived the
// earlier ones.
void GuiEditCtrl::addNewControl(GuiControl* ctrl)
{
   if (!ctrl)
      return;
   // Without a current container the root becomes it, and stays so for later additions.
   if (mCurrentAddSet.isNull())
      mCurrentAddSet = mRoot;
   if (mCurrentAddSet.isNull())
      return;
   SimObjectPtr<GuiEditCtrl> self(this);
   SimObjectPtr<GuiControl> added(ctrl);
   mCurrentAddSet->addObject(ctrl);
   if (added.isNull())
      return;
   clearSelectionAnnounced();
   if (self.isNull() || added.isNull())
      return;
   appendSelection(added);
   callback("onAddSelected", added->getId());
   if (!self.isNull() && !added.isNull())
      callback("onAddNewCtrl", added->getId());
}

//---------------------------------------------------------------- alignment

void GuiEditCtrl::justifySelection(Justification mode)
{
   // Two controls are the least that can be aligned, and a single one would make the gap division
   // below divide by zero. The unsigned cast turns a negative mode into a huge number, so one
   // comparison rejects both ends of the range.
   if (mSelection.size() < 2 || (U32)mode > SpacingHorizontal)
      return;

   // The bounds enclose the whole selection. They are 64-bit so that position plus extent and the
   // summed sizes cannot overflow.
   S64 left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN, totalW = 0, totalH = 0;
   for (GuiControl* ctrl : mSelection)
   {
      const Point2I& pos = ctrl->getPosition();
      const Point2I& ext = ctrl->getExtent();
      left = getMin(left, (S64)pos.x);
      right = getMax(right, (S64)pos.x + ext.x);
      top = getMin(top, (S64)pos.y);
      bottom = getMax(bottom, (S64)pos.y + ext.y);
      totalW += ext.x;
      totalH += ext.y;
   }

   // Resizing may run script through a parent; the list is copied first.
   Vector<GuiControl*> controls = mSelection;
   std::vector<SimObjectPtr<GuiControl>> refs(controls.begin(), controls.end());
   auto place = [](GuiControl* ctrl, S64 x, S64 y) {
      ctrl->resize(Point2I((S32)x, (S32)y), ctrl->getExtent());
   };

   if (mode == SpacingVertical || mode == SpacingHorizontal)
   {
      const bool vertical = mode == SpacingVertical;
      // Ordered by position, ties in selection order.
      std::vector<SimObjectPtr<GuiControl>> ordered;
      // Insertion sort. Stepping past equal keys is what preserves the order of ties: keys 10, 5,
      // 10 come out as second, first, third. Nothing has been resized yet, so the references are
      // still live.
      for (const SimObjectPtr<GuiControl>& ref : refs)
      {
         const S32 key = vertical ? ref->getPosition().y : ref->getPosition().x;
         auto at = ordered.begin();
         while (at != ordered.end() && (vertical ? (*at)->getPosition().y : (*at)->getPosition().x) <= key)
            ++at;
         ordered.insert(at, ref);
      }
      const S64 count = (S64)ordered.size();
      // The free space is shared between the neighbours. Widths of 20 at x 0, 30 and 100 span 120
      // and use 60, so the gap is 60 / 2 = 30 and the controls land at 0, 50 and 100. Overlapping
      // controls can give a negative gap, and a division remainder is dropped.
      const S64 gap = vertical ? (bottom - top - totalH) / (count - 1) : (right - left - totalW) / (count - 1);
      S64 run = vertical ? top : left;
      for (const SimObjectPtr<GuiControl>& ref : ordered)
      {
         GuiControl* ctrl = ref;
         // A control deleted by an earlier resize is passed over and does not advance the running
         // position.
         if (!ctrl)
            continue;
         const Point2I ext = ctrl->getExtent();
         if (vertical)
            place(ctrl, ctrl->getPosition().x, run);
         else
            place(ctrl, run, ctrl->getPosition().y);
         run += (vertical ? ext.y : ext.x) + gap;
      }
      return;
   }

   for (const SimObjectPtr<GuiControl>& ref : refs)
   {
      GuiControl* ctrl = ref;
      if (!ctrl)
         continue;
      const S64 x = ctrl->getPosition().x, y = ctrl->getPosition().y;
      const S64 w = ctrl->getExtent().x, h = ctrl->getExtent().y;
      switch (mode)
      {
      case JustifyLeft:
         place(ctrl, left, y);
         break;
      case JustifyCenter:
         // Centres on the middle of the selection's bounds: with left 0, right 100 and width 30
         // the control goes to 70 >> 1 = 35.
         place(ctrl, left + ((right - left - w) >> 1), y);
         break;
      case JustifyRight:
         place(ctrl, right - w + 1, y);
         break;
      case JustifyTop:
         place(ctrl, x, top);
         break;
      case JustifyBottom:
         place(ctrl, x, bottom - h + 1);
         break;
      default:
         break;
      }
   }
}

//---------------------------------------------------------------- nudges and z-order

void GuiEditCtrl::moveAndSnapSelection(const Point2I& delta)
{
   SimObjectPtr<GuiEditCtrl> self(this);
   // Refreshed before the callback so that the set whose id the script receives matches the
   // selection.
   updateSelectedSet();
   callback("onPreSelectionNudged", getSelectedSetId());
   if (self.isNull())
      return;

   // Adds the step, then goes on to a grid line in its direction. With a grid of 10, 13 moved by 1
   // gives 14, drops to 10 and rises to 20, while 13 moved by -1 gives 12 and drops to 10. An axis
   // with no step is not snapped, so a sideways nudge leaves y alone.
   auto nudge = [](S32 v, S32 d, S32 g) -> S32 {
      S64 n = (S64)v + d;
      if (g > 0 && d != 0)
      {
         const S64 r = n % g;
         n -= r;
         if (r != 0 && d > 0)
            n += g;
      }
      return n < INT_MIN ? INT_MIN : (n > INT_MAX ? INT_MAX : (S32)n);
   };
   // Copied after the first callback, so changes the script made to the selection there are
   // respected.
   Vector<GuiControl*> controls = mSelection;
   std::vector<SimObjectPtr<GuiControl>> refs(controls.begin(), controls.end());
   for (const SimObjectPtr<GuiControl>& ref : refs)
   {
      GuiControl* ctrl = ref;
      if (!ctrl)
         continue;
      const Point2I& pos = ctrl->getPosition();
      ctrl->resize(Point2I(nudge(pos.x, delta.x, mSnapGrid.x), nudge(pos.y, delta.y, mSnapGrid.y)),
                   ctrl->getExtent());
   }
   if (self.isNull())
      return;

   updateSelectedSet();
   callback("onPostSelectionNudged", getSelectedSetId());
   if (!self.isNull() && mSelection.size() == 1)
      callback("onSelectionMoved", mSelection[0]->getId());
}

void GuiEditCtrl::bringToFront()
{
   // Acts only on a single selected control that is a direct member of the current container,
   // since it is that container's child order that changes.
   if (mSelection.size() != 1 || mCurrentAddSet.isNull() || !mCurrentAddSet->isMember(mSelection[0]))
      return;
   mCurrentAddSet->reOrder(mSelection[0]);
}

void GuiEditCtrl::pushToBack()
{
   if (mSelection.size() != 1 || mCurrentAddSet.isNull() || !mCurrentAddSet->isMember(mSelection[0]))
      return;
   // Naming the first child as the target puts the control ahead of it, at the back; bringToFront
   // passes no target.
   mCurrentAddSet->reOrder(mSelection[0], mCurrentAddSet->first());
}

//---------------------------------------------------------------- delete

void GuiEditCtrl::deleteSelection()
{
   SimObjectPtr<GuiEditCtrl> self(this);
   updateSelectedSet();
   // The script is told while the controls still sit in their containers, so it can record where
   // they were.
   callback("onTrashSelection", getSelectedSetId());
   if (self.isNull())
      return;

   // Fetched after the callback, because the script may have deleted the trash group and trash()
   // makes it again.
   SimGroup* group = trash();
   Vector<GuiControl*> controls = mSelection;
   std::vector<SimObjectPtr<GuiControl>> refs(controls.begin(), controls.end());
   // Emptied before the controls are moved, so none is still selected once it is in the trash. A
   // control the loop skips loses its selection too.
   emptySelection();
   for (const SimObjectPtr<GuiControl>& ref : refs)
   {
      GuiControl* ctrl = ref;
      // The editor's own ancestors never go into its trash: the trash would
      // destroy the editor from inside its own destruction.
      if (!ctrl || !group || isChildOfGroup(ctrl))
         continue;
      group->addObject(ctrl);
   }
}

//---------------------------------------------------------------- clipboard

void GuiEditCtrl::saveSelection(const char* fileName)
{
   if (mSelection.empty() || !ResourceManager)
      return;

   FileStream stream;
   if (!ResourceManager->openFileForWrite(stream, fileName))
      return;

   // A plain set refers to its members without owning them, so the controls keep their parents and
   // outlive it.
   SimSet* clipboard = new SimSet;
   if (!clipboard->registerObject())
   {
      delete clipboard;
      stream.close();
      return;
   }
   Sim::getRootGroup()->addObject(clipboard);
   // The name is written to the file with the set, and loadSelection looks it up after running
   // that file.
   clipboard->assignName("guiClipboard");
   for (GuiControl* ctrl : mSelection)
      clipboard->addObject(ctrl);
   clipboard->write(stream, 0);
   // Deleted at once, or a later load could find this set instead of the one its file creates.
   clipboard->deleteObject();
   stream.close();
}

void GuiEditCtrl::loadSelection(const char* fileName)
{
   if (mCurrentAddSet.isNull())
      mCurrentAddSet = mRoot;
   if (mCurrentAddSet.isNull())
      return;

   SimObjectPtr<GuiEditCtrl> self(this);
   // Running the file is what creates the clipboard set. It is arbitrary script, so the editor and
   // the container are tested again afterwards.
   Con::executef(2, "exec", fileName);
   if (self.isNull())
      return;

   SimSet* found = dynamic_cast<SimSet*>(Sim::findObject("guiClipboard"));
   if (!found)
      return;
   SimObjectPtr<SimSet> clipboard(found);

   if (!found->empty() && !mCurrentAddSet.isNull())
   {
      // Copied because adding a member to the container, or a callback, may change the set during
      // the loop.
      std::vector<SimObjectPtr<SimObject>> members(found->begin(), found->end());
      clearSelectionAnnounced();
      for (const SimObjectPtr<SimObject>& member : members)
      {
         if (self.isNull())
            break;
         GuiControl* ctrl = dynamic_cast<GuiControl*>(member.getObject());
         if (!ctrl || mCurrentAddSet.isNull())
            continue;
         SimObjectPtr<GuiControl> pasted(ctrl);
         mCurrentAddSet->addObject(ctrl);
         // A control that the container did not take in, or that script moved elsewhere at once,
         // is not selected.
         if (pasted.isNull() || pasted->getGroup() != mCurrentAddSet)
            continue;
         appendSelection(pasted);
         callback("onAddSelected", pasted->getId());
      }
      if (!self.isNull())
      {
         updateSelectedSet();
         callback("onAddNewCtrlSet", getSelectedSetId());
      }
   }
   // Uses only local references, so the cleanup also works when the editor is gone, and it runs
   // for an empty set too.
   if (SimSet* set = clipboard)
      set->deleteObject();
}
