// The tree view over object sets: items that stand for objects, sets that
// fill their children when expanded, icons by class, the instant group,
// deleting the selection and moving objects between sets with their items.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "console/simSet.h"

namespace
{
// Keeps tree items and the engine objects they stand for in step. Inspecting an object makes one
// root item; the items below a set are made when onVirtualParentBuild() runs for it, so a deep
// hierarchy becomes items level by level. Finding an item by object id relies on this and expands
// the owning groups when the item does not exist yet. Deleting and moving run the other way, from
// an item to its object and the set that holds it. Items refer to objects that may disappear, so
// the object is tested for null before it is used.
struct ClassIcon
{
   const char* className;
   S32 icon;
};

// Names are matched exactly, so a class derived from a listed one gets the default icon unless it
// has a row of its own.
const ClassIcon sClassIcons[] = {
   {"Sky", 23},
   {"Sun", 25},
   {"Lightning", 13},
   {"Water", 28},
   {"WaterBlock", 28},
   {"Terrain", 26},
   {"TerrainBlock", 26},
   {"AudioEmitter", 5},
   {"Precipitation", 21},
   {"ParticleEmitter", 17},
   {"ParticleEmitterNode", 17},
   {"fxSunLight", 10},
   {"fxLight", 8},
   {"fxShapeReplicator", 9},
   {"fxFoliageReplicator", 7},
   {"MissionArea", 16},
   {"Path", 18},
   {"PathMarker", 19},
   {"Marker", 19},
   {"Trigger", 27},
   {"PhysicalZone", 20},
   {"Camera", 6},
   {"SimGroup", 1},
   {"Interior", 12},
   {"InteriorInstance", 12},
   {"TSStatic", 24},
   {"Item", 22},
};
}

S32 GuiTreeViewCtrl::getIcon(const char* className)
{
   if (className && className[0])
      for (const ClassIcon& entry : sClassIcons)
         if (!dStrcmp(entry.className, className))
            return entry.icon;
   return DefaultIcon;
}

bool GuiTreeViewCtrl::inspectObject(SimObject* obj, bool okToEdit)
{
   // The old tree goes first, so a false return from here does not bring the former content back.
   destroyTree();
   setEditable(okToEdit);
   if (!defineIcons())
      return false;
   addInspectorDataItem(nullptr, obj);
   return true;
}

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::addInspectorDataItem(Item* parent, SimObject* obj)
{
   // Nothing is linked yet at this point, so failing to get an item leaves the tree as it was.
   Item* item = createItem(getIcon(obj->getClassName()));
   if (!item)
      return nullptr;
   item->mState = Item::InspectorData;
   // The flag is set for sets only: their children come from the members and are filled in later.
   if (dynamic_cast<SimSet*>(obj))
      item->mState |= Item::VirtualParent;
   item->mObject = obj;
   if (parent)
   {
      item->mParent = parent;
      Item* last = parent->mChild;
      if (!last)
         parent->mChild = item;
      else
      {
         // The walk to the last sibling keeps children in the order they were added.
         while (last->mNext)
            last = last->mNext;
         linkAfter(item, last);
      }
   }
   else
   {
      // Without a parent the item becomes the first root, ahead of the roots already there.
      item->mNext = mRoot;
      if (mRoot)
         mRoot->mPrevious = item;
      mRoot = item;
   }
   buildVisibleTree();
   return item;
}

// Adds an item for each set member the subtree does not show yet, and may be run again on a filled
// item. If the set holds A, B and C while A and C have items, B is appended, giving A, C, B. False
// means that the item itself was removed, so the caller must not touch it afterwards.
bool GuiTreeViewCtrl::onVirtualParentBuild(Item* item, bool force)
{
   if (!item->isInspectorData())
      return true;
   SimObject* obj = item->mObject;
   if (!obj)
   {
      removeItem(item->mId);
      return false;
   }
   // A collapsed item stays unfilled unless forced, which is what delays the creation of deeper
   // levels.
   if (!item->isExpanded() && !force)
      return true;
   SimSet* set = dynamic_cast<SimSet*>(obj);
   if (!set)
      return true;

   // The objects the subtree shows already, gathered once so the member
   // scan stays linear. The item's own object and those above it count too,
   // so a set that holds itself (or an ancestor) is not shown again inside.
   std::unordered_set<SimObject*>& shown = mShownObjects;
   shown.clear();
   for (Item* at = item; at; at = at->mParent)
      if (at->isInspectorData() && !at->mObject.isNull())
         shown.insert(at->mObject.getObject());
   Item* last = nullptr;
   // Walks the whole subtree without recursion, because an object may sit below a plain item in
   // between. Only direct children update last, so it ends as the place to append after.
   for (Item* at = item->mChild; at;)
   {
      if (at->isInspectorData() && !at->mObject.isNull())
         shown.insert(at->mObject.getObject());
      if (at->mParent == item)
         last = at;
      if (at->mChild)
         at = at->mChild;
      else
      {
         // Climbing stops at the item itself, which keeps the walk from running on into its
         // siblings.
         while (at != item && !at->mNext)
            at = at->mParent;
         at = at == item ? nullptr : at->mNext;
      }
   }

   for (U32 i = 0; i < set->size(); i++)
   {
      SimObject* member = set->at(i);
      if (shown.count(member))
         continue;
      Item* child = createItem(getIcon(member->getClassName()));
      // A full tree shows the members that fit.
      if (!child)
         break;
      child->mState = Item::InspectorData;
      if (dynamic_cast<SimSet*>(member))
         child->mState |= Item::VirtualParent;
      child->mObject = member;
      if (last)
         linkAfter(child, last);
      else
      {
         child->mParent = item;
         item->mChild = child;
      }
      last = child;
      // Recording the new member as well prevents a second item if the set yields it twice.
      shown.insert(member);
   }
   return true;
}

bool GuiTreeViewCtrl::onVirtualParentExpand(Item*)
{
   return true;
}

bool GuiTreeViewCtrl::onVirtualParentCollapse(Item*)
{
   return true;
}

S32 GuiTreeViewCtrl::findItemByObjectId(S32 objectId)
{
   Item* item = findInspectorItem(objectId);
   return item ? item->mId : -1;
}

// Climbs through the owning groups until one has an item, then expands downwards on the way back.
// For an object in group B inside group A, with only A shown, the call for B expands A, and this
// call then expands B and finds the object.
bool GuiTreeViewCtrl::scrollVisibleByObjectId(S32 objectId)
{
   if (Item* item = findInspectorItem(objectId))
   {
      scrollVisible(item);
      return true;
   }
   SimObject* obj = Sim::findObject((SimObjectId)objectId);
   if (!obj)
      return false;
   SimGroup* group = obj->getGroup();
   if (!group || !scrollVisibleByObjectId((S32)group->getId()))
      return false;
   Item* groupItem = findInspectorItem((S32)group->getId());
   if (!groupItem)
      return false;
   setItemExpanded(groupItem->mId, true);
   // The rebuild must come before the second lookup, which depends on the expanded group having
   // its child items.
   buildVisibleTree();
   Item* item = findInspectorItem(objectId);
   if (!item)
      return false;
   scrollVisible(item);
   return true;
}

void GuiTreeViewCtrl::lockSelection(bool lock)
{
   for (U32 i = 0; i < mSelectedItems.size(); i++)
   {
      Item* item = mSelectedItems[i];
      if (item->isInspectorData() && !item->mObject.isNull())
         item->mObject->setLocked(lock);
   }
}

bool GuiTreeViewCtrl::setInstantGroup(SimObject* obj)
{
   SimGroup* group = dynamic_cast<SimGroup*>(obj);
   if (!group)
      return true;
   // Sixteen characters are enough: the longest value, -2147483648, takes eleven and the
   // terminator one more.
   char id[16];
   dSprintf(id, sizeof(id), "%d", (S32)group->getId());
   Con::setVariable("instantGroup", id);
   return executeCallback("onInstantGroupSelected", id);
}

bool GuiTreeViewCtrl::deleteSelection()
{
   if (!executeCallback("onDeleteSelection"))
      return false;
   SimObjectPtr<GuiTreeViewCtrl> alive(this);
   if (!mSelectedItems.empty())
   {
      // Work from ids: removing an item may remove others that were selected.
      Vector<S32> ids;
      for (U32 i = 0; i < mSelectedItems.size(); i++)
         ids.push_back(mSelectedItems[i]->mId);
      mSelectedItems.clear();
      for (U32 i = 0; i < ids.size(); i++)
      {
         // The item may have gone already, together with a selected ancestor.
         if (!getItem(ids[i]))
            continue;
         setItemSelected(ids[i], false);
         if (alive.isNull())
            return false;
         // Looked up again because deselecting can run scripts. A root item has no parent and is
         // only deselected, not removed.
         Item* item = getItem(ids[i]);
         if (item && item->mParent)
            removeItem(ids[i]);
         // Removing an item deletes its object, whose scripts may delete the tree.
         if (alive.isNull())
            return false;
      }
   }
   else
   {
      // Only entries that were object ids name objects: an item number is
      // never taken for one.
      Vector<S32> ids;
      for (U32 i = 0; i < mSelected.size(); i++)
         if (mSelected[i].object)
            ids.push_back(mSelected[i].id);
      for (U32 i = 0; i < ids.size(); i++)
      {
         SimObject* obj = ids[i] > 0 ? Sim::findObject((SimObjectId)ids[i]) : nullptr;
         if (obj && mayDelete(obj))
            obj->deleteObject();
         // Deleting an object runs its scripts, which may delete the tree.
         if (alive.isNull())
            return false;
      }
   }
   mSelectedItems.clear();
   mSelected.clear();
   return executeCallback("onObjectDeleteCompleted");
}

//---------------------------------------------------------------- objects follow their items

namespace
{
SimSet* setAt(GuiTreeViewCtrl::Item* item)
{
   // Plain items are passed over, but the first object item ends the search even if its object is
   // not a set.
   for (; item; item = item->mParent)
      if (item->isInspectorData())
         return dynamic_cast<SimSet*>(item->mObject.getObject());
   return nullptr;
}

SimObject* objectOf(GuiTreeViewCtrl::Item* item)
{
   return item && item->isInspectorData() ? item->mObject.getObject() : nullptr;
}
}

// Moves the objects under a plain item, looking through nested plain items. It does not descend
// below an object item, whose children belong to that object's own set.
void GuiTreeViewCtrl::moveSubtreeObjects(Item* item, SimSet* oldSet, SimSet* newSet)
{
   if (!newSet || oldSet == newSet)
      return;
   for (Item* child = item->mChild; child; child = child->mNext)
   {
      if (child->isInspectorData())
      {
         if (SimObject* obj = child->mObject)
         {
            if (oldSet)
               oldSet->removeObject(obj);
            newSet->addObject(obj);
         }
      }
      else
         moveSubtreeObjects(child, oldSet, newSet);
   }
}

// Expects the item to be linked in its new place already: the new set is read from its parent,
// while the old one can only come from the caller.
void GuiTreeViewCtrl::moveObjects(Item* item, SimSet* oldSet, bool parentChanged, bool reorderBeforeNext)
{
   SimSet* newSet = setAt(item->mParent);
   SimObject* obj = objectOf(item);
   if (!item->isInspectorData())
   {
      if (item->mChild)
         moveSubtreeObjects(item, oldSet, newSet);
      return;
   }
   if (!obj)
      return;
   if (parentChanged && oldSet)
      oldSet->removeObject(obj);
   if (!newSet)
      return;
   if (parentChanged)
      newSet->addObject(obj);
   if (!reorderBeforeNext)
      return;
   Item* sibling = item->mNext ? item->mNext : item->mPrevious;
   // A neighbour without an object gives no position within the set, so the order is left alone.
   if (SimObject* siblingObj = objectOf(sibling))
      newSet->reOrder(obj, siblingObj);
}
