// The GUI editor's state: the selection and its delete notifications, the
// add set and root, the objects it owns for scripts (trash, selected set,
// undo manager), wake and sleep with the design-time statics, the editor
// hooks the control base calls, handle geometry and cursor choice.

#include "gui/editor/guiEditCtrl.h"

#include "console/console.h"
#include "util/undo.h"

// The selection is a list of plain control pointers, kept valid by delete notifications that are
// taken and released with each entry. mCurrentAddSet is the container being edited, and choosing a
// control from another parent replaces the selection. Scripts are asked through onClearSelected
// before a selection is replaced, and a refusal keeps it. Waking publishes the editor through
// smDesignTime and smEditorHandle, and sleeping withdraws it. The trash, selected set and undo
// manager are made on demand while the editor is registered and are deleted by releaseOwned.
IMPLEMENT_CONOBJECT(GuiEditCtrl);

namespace
{
const char* kSnapPref = "$pref::GuiEditor::snap2grid";
const char* kSnapSizePref = "$pref::GuiEditor::snap2gridsize";
}

GuiEditCtrl::GuiEditCtrl()
   : mLastMousePoint(0, 0),
     mDragSelectAnchor(0, 0),
     mSnapGrid(0, 0),
     mMoveStartPoint(-1, -1),
     mDragMode(DragNone),
     mSizingEdges(0)
{
   // The inherited active flag is the edit-mode switch.
   mActive = true;
}

GuiEditCtrl::~GuiEditCtrl()
{
   // After onRemove this finds nothing left to do, since releaseOwned empties each pointer.
   releaseOwned();
}

//---------------------------------------------------------------- geometry

S32 GuiEditCtrl::snap(S32 v, S32 g)
{
   // A grid of zero or less means no snapping.
   if (g <= 0)
      return v;
   // The remainder rounds toward zero: on a grid of 8, 23 becomes 16 and -5 becomes 0.
   return v - v % g;
}

bool GuiEditCtrl::inNut(const Point2I& pt, S32 x, S32 y)
{
   // The 64-bit differences cannot overflow for points far apart. A hit is a 9 by 9 pixel square
   // around the centre.
   const S64 dx = (S64)pt.x - x;
   const S64 dy = (S64)pt.y - y;
   return dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4;
}

void GuiEditCtrl::getNutCentres(const RectI& box, S32 cols[3], S32 rows[3])
{
   // The outer centres lie 4 pixels beyond the first and last pixel. A box at 10 with width 20
   // covers 10 to 29 and gives columns 6, 19 and 33.
   const S32 l = box.point.x, t = box.point.y, w = box.extent.x, h = box.extent.y;
   cols[0] = l - 4;
   cols[1] = (2 * l + w - 1) >> 1;
   cols[2] = l + w + 3;
   rows[0] = t - 4;
   rows[1] = (2 * t + h - 1) >> 1;
   rows[2] = t + h + 3;
}

U32 GuiEditCtrl::getSizingHitKnobs(const Point2I& pt, const RectI& box)
{
   S32 c[3], r[3];
   getNutCentres(box, c, r);
   // Corners first, then the top and bottom middles, then the sides.
   static const struct
   {
      U8 col, row;
      U32 edges;
   } order[] = {{0, 0, SizingLeft | SizingTop},     {1, 0, SizingTop},    {2, 0, SizingRight | SizingTop},
                {0, 2, SizingLeft | SizingBottom},  {1, 2, SizingBottom}, {2, 2, SizingRight | SizingBottom},
                {0, 1, SizingLeft},                 {2, 1, SizingRight}};
   // The order decides on small boxes, where handles overlap. For a box at x 10 with width 2 the
   // columns are 6, 10 and 15, so a press at x 10 on the top row takes the left corner rather than
   // the middle.
   for (const auto& nut : order)
      if (inNut(pt, c[nut.col], r[nut.row]))
         return nut.edges;
   return 0;
}

RectI GuiEditCtrl::editorRect(GuiControl* ctrl)
{
   return RectI(ctrl->localToGlobalCoord(Point2I(0, 0)) - canvasOrigin(), ctrl->getExtent());
}

//---------------------------------------------------------------- callbacks

bool GuiEditCtrl::callback(const char* method)
{
   return callScript(method);
}

bool GuiEditCtrl::callback(const char* method, SimObjectId id)
{
   // A missing script method counts as consent, so the editor also works without scripts.
   if (!isMethod(method))
      return true;
   char buf[16];
   dSprintf(buf, sizeof(buf), "%u", (U32)id);
   return executeCallback(method, buf);
}

//---------------------------------------------------------------- owned objects

SimGroup* GuiEditCtrl::trash()
{
   // Nothing is created before registration or during removal, when a new object could outlive the
   // editor. If a script deletes the group, the pointer turns null and the next call makes
   // another.
   if (mTrash.isNull() && isProperlyAdded() && !isRemoved())
   {
      SimGroup* group = new SimGroup;
      if (group->registerObject())
         mTrash = group;
      else
         delete group;
   }
   return mTrash;
}

SimSet* GuiEditCtrl::selectedSet()
{
   if (mSelectedSet.isNull() && isProperlyAdded() && !isRemoved())
   {
      SimSet* set = new SimSet;
      if (set->registerObject())
         mSelectedSet = set;
      else
         delete set;
   }
   return mSelectedSet;
}

UndoManager* GuiEditCtrl::undoManager()
{
   if (mUndoManager.isNull() && isProperlyAdded() && !isRemoved())
   {
      UndoManager* manager = new UndoManager(100);
      if (manager->registerObject())
         mUndoManager = manager;
      else
         delete manager;
   }
   return mUndoManager;
}

void GuiEditCtrl::releaseOwned()
{
   // The pointer is emptied before the deletion, so a nested call cannot delete the object twice.
   if (SimGroup* group = mTrash)
   {
      mTrash = nullptr;
      group->deleteObject();
   }
   if (SimSet* set = mSelectedSet)
   {
      mSelectedSet = nullptr;
      set->deleteObject();
   }
   if (UndoManager* manager = mUndoManager)
   {
      mUndoManager = nullptr;
      manager->deleteObject();
   }
}

SimObjectId GuiEditCtrl::getSelectedSetId()
{
   SimSet* set = selectedSet();
   // Id 0 means that the set could not be made.
   return set ? set->getId() : 0;
}

SimObjectId GuiEditCtrl::getTrashId()
{
   SimGroup* group = trash();
   return group ? group->getId() : 0;
}

SimObjectId GuiEditCtrl::getUndoManagerId()
{
   UndoManager* manager = undoManager();
   return manager ? manager->getId() : 0;
}

//---------------------------------------------------------------- object system

bool GuiEditCtrl::onAdd()
{
   // The parent goes first because the three calls below create nothing until the editor counts as
   // added.
   if (!Parent::onAdd())
      return false;
   trash();
   selectedSet();
   undoManager();
   return true;
}

void GuiEditCtrl::onRemove()
{
   // The selection is dropped without callbacks while the editor is still registered. The owned
   // objects go last, after the parent's removal.
   emptySelection();
   mMoveStartPositions.clear();
   Parent::onRemove();
   releaseOwned();
}

void GuiEditCtrl::onDeleteNotify(SimObject* object)
{
   // A selected control deleted by a script leaves the selection and the
   // recorded move start, without a callback.
   bool selected = false;
   // Going backwards keeps the remaining indexes right after an erase.
   for (U32 i = mSelection.size(); i-- > 0;)
      if (mSelection[i] == object)
      {
         mSelection.erase(i);
         selected = true;
      }
   if (selected)
      for (auto it = mMoveStartPositions.begin(); it != mMoveStartPositions.end();)
         it = (it->ctrl.isNull() || (SimObject*)it->ctrl.getObject() == object) ? mMoveStartPositions.erase(it)
                                                                                 : it + 1;
   // The editor also gets notices for selected controls that are not its own children; the parent
   // class is told only of real members.
   if (isMember(object))
      Parent::onDeleteNotify(object);
}

//---------------------------------------------------------------- selection

bool GuiEditCtrl::isSelected(GuiControl* ctrl) const
{
   for (GuiControl* sel : mSelection)
      if (sel == ctrl)
         return true;
   return false;
}

void GuiEditCtrl::appendSelection(GuiControl* ctrl)
{
   // The notification lets onDeleteNotify drop the plain pointer when the control dies.
   // removeSelectionAt must release it again, so entries should be added and removed only through
   // these two methods.
   deleteNotify(ctrl);
   mSelection.push_back(ctrl);
}

void GuiEditCtrl::removeSelectionAt(U32 index)
{
   GuiControl* ctrl = mSelection[index];
   mSelection.erase(index);
   clearNotify(ctrl);
}

void GuiEditCtrl::emptySelection()
{
   while (!mSelection.empty())
      removeSelectionAt(mSelection.size() - 1);
}

bool GuiEditCtrl::clearSelectionAnnounced()
{
   // A false answer from the script keeps the selection, and callers stop on it where they would
   // otherwise add to or replace it.
   if (!callback("onClearSelected"))
      return false;
   emptySelection();
   return true;
}

void GuiEditCtrl::select(GuiControl* ctrl)
{
   // The script run by the clear may delete the control, so it is watched and checked before use.
   // A null control just clears the selection.
   SimObjectPtr<GuiControl> chosen(ctrl);
   if (!clearSelectionAnnounced() || !ctrl || chosen.isNull())
      return;
   // The root is not put in the selection; choosing it makes it the add set.
   if (ctrl == mRoot)
   {
      mCurrentAddSet = mRoot;
      return;
   }
   appendSelection(ctrl);
   callback("onAddSelected", ctrl->getId());
}

void GuiEditCtrl::controlInspectPreApply(GuiControl* ctrl)
{
   callback("onControlInspectPreApply", ctrl->getId());
}

void GuiEditCtrl::controlInspectPostApply(GuiControl* ctrl)
{
   callback("onControlInspectPostApply", ctrl->getId());
}

void GuiEditCtrl::setSelection(GuiControl* ctrl, bool inclusive)
{
   if (!ctrl)
      return;
   if (ctrl == mRoot)
   {
      mCurrentAddSet = mRoot;
      clearSelectionAnnounced();
      return;
   }
   // A control joins the present selection only if it is asked for inclusively and shares the add
   // set as parent; otherwise the old selection goes first.
   if (ctrl->getParent() != mCurrentAddSet || !inclusive)
   {
      SimObjectPtr<GuiControl> chosen(ctrl);
      if (!clearSelectionAnnounced() || chosen.isNull())
         return;
   }
   // The parent is read after the clear script has run, so a control which that script moved gives
   // its present parent.
   mCurrentAddSet = ctrl->getParent();
   appendSelection(ctrl);
   callback("onAddSelected", ctrl->getId());
}

void GuiEditCtrl::setCurrentAddSet(GuiControl* ctrl, bool clearSelection)
{
   if (ctrl == mCurrentAddSet)
      return;
   // If the script refuses the clear, the add set stays as it was too.
   if (clearSelection && !clearSelectionAnnounced())
      return;
   mCurrentAddSet = ctrl;
}

void GuiEditCtrl::setRoot(GuiControl* root)
{
   mRoot = root;
   if (root)
      root->setDataField(StringTable->insert("isContainer"), nullptr, "1");
   mCurrentAddSet = mRoot;
   // The script already sees the new root and add set, and they stay even if it refuses the clear.
   clearSelectionAnnounced();
}

void GuiEditCtrl::setEditMode(bool value)
{
   mActive = value;
   // A refusal leaves the mode changed but the add set untouched.
   if (!clearSelectionAnnounced())
      return;
   if (mActive && mAwake)
      mCurrentAddSet = nullptr;
}

void GuiEditCtrl::updateSelectedSet()
{
   SimSet* set = selectedSet();
   if (!set)
      return;
   // The set is a copy for scripts. Changing the selection does not update it, so this must be
   // called before it is read.
   set->clear();
   for (GuiControl* ctrl : mSelection)
      set->addObject(ctrl);
}

void GuiEditCtrl::moveSelection(const Point2I& delta)
{
   // A resize may run script (a parent's childResized); iterate over a copy.
   Vector<GuiControl*> moving = mSelection;
   SimObjectPtr<GuiEditCtrl> self(this);
   for (GuiControl* ctrl : moving)
   {
      if (self.isNull())
         return;
      // isSelected compares pointers only and must come first: a control deleted by an earlier
      // resize has left the selection, and its stale pointer in the copy must not be followed.
      if (!isSelected(ctrl) || ctrl->isLocked())
         continue;
      ctrl->resize(ctrl->getPosition() + delta, ctrl->getExtent());
   }
   // The callback is sent for a single selected control, even a locked one that did not move.
   if (!self.isNull() && mSelection.size() == 1)
      callback("onSelectionMoved", mSelection[0]->getId());
}

void GuiEditCtrl::moveSelectionToCtrl(GuiControl* container)
{
   Vector<GuiControl*> moving = mSelection;
   for (GuiControl* ctrl : moving)
   {
      if (!container || !isSelected(ctrl) || ctrl->getParent() == container || ctrl->isLocked())
         continue;
      const Point2I before = ctrl->localToGlobalCoord(Point2I(0, 0));
      container->addObject(ctrl);
      // Leaving its parent puts the control to sleep, and its scripts may
      // delete this editor or the container: the move ends there.
      if (!isAlive(this) || !isAlive(container))
         return;
      // The object system refuses a move into the control itself or into
      // one of its own children; such a control stays where it was.
      if (ctrl->getGroup() != container)
         continue;
      const Point2I after = ctrl->localToGlobalCoord(Point2I(0, 0));
      // The control keeps its place on screen. If it was at (100, 50) and the new parent puts it
      // at (130, 70), a position of (20, 10) becomes (-10, -10).
      ctrl->resize(ctrl->getPosition() + before - after, ctrl->getExtent());
   }
   // This is sent even if no control changed its parent.
   callback("onSelectionParentChange");
}

void GuiEditCtrl::setSnapToGrid(S32 gridsize)
{
   const S32 n = gridsize < 0 ? 0 : gridsize;
   mSnapGrid.set(n, n);
}

//---------------------------------------------------------------- wake and sleep

bool GuiEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   smDesignTime = true;
   smEditorHandle = this;
   setEditMode(true);
   const bool snapOn = Con::getBoolVariable(kSnapPref, false);
   const S32 size = Con::getIntVariable(kSnapSizePref, 8);
   // Writing the values back makes both preferences exist after the first wake, with the defaults
   // off and 8.
   Con::setBoolVariable(kSnapPref, snapOn);
   Con::setIntVariable(kSnapSizePref, size);
   if (snapOn)
      setSnapToGrid(size);
   else
      mSnapGrid.set(0, 0);
   return true;
}

void GuiEditCtrl::onSleep()
{
   smDesignTime = false;
   smEditorHandle = nullptr;
   Parent::onSleep();
}

void GuiEditCtrl::onPreRender()
{
   setUpdate();
}

//---------------------------------------------------------------- cursors

bool GuiEditCtrl::initCursors()
{
   // The two arrays run in parallel: index i pairs a pointer with its object name.
   SimObjectPtr<GuiCursor>* all[] = {&mMoveCursor, &mUpDownCursor, &mLeftRightCursor,
                                     &mDefaultCursor, &mNESWCursor, &mNWSECursor};
   static const char* names[] = {"MoveCursor", "UpDownCursor", "LeftRightCursor",
                                 "DefaultCursor", "NESWCursor", "NWSECursor"};
   bool complete = true;
   for (SimObjectPtr<GuiCursor>* c : all)
      complete = complete && !c->isNull();
   // The lookup by name is skipped while all six are alive; a deleted cursor turns its pointer
   // null and starts a new search.
   if (complete)
      return true;
   complete = true;
   for (U32 i = 0; i < 6; i++)
   {
      *all[i] = dynamic_cast<GuiCursor*>(Sim::findObject(names[i]));
      complete = complete && !all[i]->isNull();
   }
   return complete;
}

void GuiEditCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent)
{
   showCursor = true;
   if (mSelection.size() == 1 && initCursors())
   {
      // During a resize the edges recorded for the drag decide, so the shape holds even when the
      // pointer leaves the handle.
      const U32 edges = mDragMode == DragSizing
                           ? mSizingEdges
                           : getSizingHitKnobs(globalToLocalCoord(lastGuiEvent.mousePoint), editorRect(mSelection[0]));
      switch (edges)
      {
      case SizingLeft | SizingTop:
      case SizingRight | SizingBottom:
         cursor = mNWSECursor;
         break;
      case SizingRight | SizingTop:
      case SizingLeft | SizingBottom:
         cursor = mNESWCursor;
         break;
      case SizingLeft:
      case SizingRight:
         cursor = mLeftRightCursor;
         break;
      case SizingTop:
      case SizingBottom:
         cursor = mUpDownCursor;
         break;
      default:
         // Null lets the move cursor below take its turn.
         cursor = nullptr;
         break;
      }
   }
   // This does not depend on initCursors, so the move cursor also works with several controls
   // selected or when another cursor is missing.
   if (mDragMode == DragMoving && !cursor)
   {
      if (mMoveCursor.isNull())
         mMoveCursor = dynamic_cast<GuiCursor*>(Sim::findObject("MoveCursor"));
      if (!mMoveCursor.isNull())
         cursor = mMoveCursor;
   }
}
