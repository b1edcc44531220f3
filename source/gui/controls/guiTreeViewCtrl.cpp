// The tree view: item records, the item store, the visible rows and the
// selection.

#include "gui/controls/guiTreeViewCtrl.h"

#include <string>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simSet.h"
#include "core/unicode.h"
#include "gui/containers/guiScrollCtrl.h"

// Keeps a tree of item records and shows it as a flat list of rows. A record sits in mItems at
// slot id - 1; removed ones wait on a free list and return under their old id. buildVisibleTree
// walks the links, drops items whose object is gone, fills mVisibleItems and then syncs the
// selection. Selection is held twice: mSelected keeps ids, even of things not shown yet, and
// mSelectedItems keeps live records. Callbacks run scripts that can remove items or the tree, so
// records are looked up again by id afterwards.
IMPLEMENT_CONOBJECT(GuiTreeViewCtrl);

//---------------------------------------------------------------- item records

GuiTreeViewCtrl::Item::~Item()
{
   // The record owns both strings. destroyItem nulls them after freeing, so a record deleted from
   // the free list does not free them twice.
   dFree(mText);
   dFree(mValue);
}

bool GuiTreeViewCtrl::Item::isExpanded() const
{
   // For an object item the flag lives on the object, not the record, so items showing the same
   // object open and close together. A deleted object counts as collapsed.
   if (isInspectorData())
   {
      SimObject* obj = mObject;
      return obj && obj->isExpanded();
   }
   return (mState & Expanded) != 0;
}

void GuiTreeViewCtrl::Item::setExpanded(bool expand)
{
   if (isInspectorData())
   {
      if (SimObject* obj = mObject)
         obj->setExpanded(expand);
      return;
   }
   setState(Expanded, expand);
}

bool GuiTreeViewCtrl::Item::isParent() const
{
   // Linked children settle it. Otherwise only a virtual parent can qualify, since its children
   // may not have been created yet.
   if (mChild)
      return true;
   if (!isVirtualParent())
      return false;
   if (!isInspectorData())
      return true;
   // An object item is a parent only while its object is a set with members; an empty set, another
   // kind of object or a deleted one gives false.
   SimSet* set = dynamic_cast<SimSet*>(mObject.getObject());
   return set && set->size() > 0;
}

const char* GuiTreeViewCtrl::Item::getText()
{
   // Object items have no stored text; theirs is composed on demand by getDisplayText. Callers
   // must therefore cope with null from here.
   if (isInspectorData())
   {
      Con::errorf("Tried to get the text for item %d, which is InspectorData!", mId);
      return nullptr;
   }
   return mText;
}

const char* GuiTreeViewCtrl::Item::getValue()
{
   if (isInspectorData())
   {
      Con::errorf("Tried to get the value for item %d, which is InspectorData!", mId);
      return nullptr;
   }
   return mValue;
}

S8 GuiTreeViewCtrl::Item::getNormalImage()
{
   if (isInspectorData())
   {
      Con::errorf("Tried to get the normal image for item %d, which is InspectorData!", mId);
      return 0;
   }
   return mNormalImage;
}

S8 GuiTreeViewCtrl::Item::getExpandedImage()
{
   if (isInspectorData())
   {
      Con::errorf("Tried to get the expanded image for item %d, which is InspectorData!", mId);
      return 0;
   }
   return mExpandedImage;
}

void GuiTreeViewCtrl::Item::setText(char* text)
{
   // The string passes to the record on every path: it is freed here on refusal and by the record
   // later. Callers must hand in a heap copy and not use it to free again.
   if (isInspectorData())
   {
      Con::errorf("Tried to set text for item %d, which is InspectorData!", mId);
      dFree(text);
      return;
   }
   dFree(mText);
   mText = text;
}

void GuiTreeViewCtrl::Item::setValue(char* value)
{
   // Follows the same hand-over as setText, so the value is freed even when it is refused.
   if (isInspectorData())
   {
      Con::errorf("Tried to set value for item %d, which is InspectorData!", mId);
      dFree(value);
      return;
   }
   dFree(mValue);
   mValue = value;
}

void GuiTreeViewCtrl::Item::setNormalImage(S8 image)
{
   if (isInspectorData())
   {
      Con::errorf("Tried to set normal image %d for item %d, which is InspectorData!", image, mId);
      return;
   }
   mNormalImage = image;
}

void GuiTreeViewCtrl::Item::setExpandedImage(S8 image)
{
   if (isInspectorData())
   {
      Con::errorf("Tried to set expanded image %d for item %d, which is InspectorData!", image, mId);
      return;
   }
   mExpandedImage = image;
}

SimObject* GuiTreeViewCtrl::Item::getObject()
{
   if (!isInspectorData())
   {
      Con::errorf("Tried to get the object for item %d, which is not InspectorData!", mId);
      return nullptr;
   }
   return mObject;
}

void GuiTreeViewCtrl::Item::setObject(SimObject* object)
{
   if (!isInspectorData())
   {
      Con::errorf("Tried to set the object for item %d, which is not InspectorData!", mId);
      return;
   }
   mObject = object;
}

namespace
{
/// Decimal digits of an object id as "%d" prints it.
U32 idLength(S32 id)
{
   // Starts at 1 for the first digit, plus 1 for a minus sign. 1047 is divided down to 104, 10 and
   // 1, three steps, giving 4.
   U32 length = id < 0 ? 2 : 1;
   // Widening before the negation lets the smallest 32-bit id be negated without overflow.
   for (U32 rest = id < 0 ? (U32)(-(S64)id) : (U32)id; rest >= 10; rest /= 10)
      length++;
   return length;
}
}

U32 GuiTreeViewCtrl::Item::getDisplayTextLength()
{
   if (!isInspectorData())
      return mText ? dStrlen(mText) : 0;
   SimObject* obj = mObject;
   if (!obj)
      return 0;
   // An object 1047 of class SimSet named Foo gives 16 + 3 + 6 + 4 + 20 = 49, ample for the 18
   // characters of its text. The internal name is not counted, so a nameless object's internal
   // name is cut after 30 characters.
   const char* name = obj->getName();
   // The buffer the text is cut to: room for the name, the class and the id.
   return (name ? 16 + dStrlen(name) : 16) + dStrlen(obj->getClassName()) + idLength((S32)obj->getId()) + 20;
}

void GuiTreeViewCtrl::Item::getDisplayText(U32 size, char* buffer)
{
   if (!size)
      return;
   // Set first so that each early return below leaves a valid empty string.
   buffer[0] = 0;
   if (!isInspectorData())
   {
      if (mText)
      {
         dStrncpy(buffer, mText, size - 1);
         // dStrncpy adds no terminator when the text fills the space, so the last byte is set by
         // hand.
         buffer[size - 1] = 0;
      }
      return;
   }
   SimObject* obj = mObject;
   if (!obj)
      return;
   // The caller's buffer may be larger than the computed limit; the smaller of the two decides
   // where the text is cut.
   size = getMin(size, getDisplayTextLength());
   const char* name = obj->getName();
   const char* internalName = obj->getInternalName();
   // A name wins over an internal name, and either is skipped when empty. The results look like
   // "1047: SimSet - Foo", "1047: SimSet [foo]" and "1047: SimSet".
   if (name && name[0])
      dSprintf(buffer, size, "%d: %s - %s", (S32)obj->getId(), obj->getClassName(), name);
   else if (internalName && internalName[0])
      dSprintf(buffer, size, "%d: %s [%s]", (S32)obj->getId(), obj->getClassName(), internalName);
   else
      dSprintf(buffer, size, "%d: %s", (S32)obj->getId(), obj->getClassName());
}

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::Item::findChildByValue(const char* value)
{
   // Looks at direct children only and ignores case; the first match in sibling order is returned.
   for (Item* child = mChild; child; child = child->mNext)
      if (!child->isInspectorData() && child->mValue && !dStricmp(child->mValue, value))
         return child;
   return nullptr;
}

SimSet* GuiTreeViewCtrl::Item::getParentSet()
{
   // Text items on the way up are passed over. The nearest object item decides, so if its object
   // is gone or is no set the answer is null, even when a set lies further up.
   for (Item* at = mParent; at; at = at->mParent)
      if (at->isInspectorData())
         return dynamic_cast<SimSet*>(at->mObject.getObject());
   return nullptr;
}

//---------------------------------------------------------------- construction

GuiTreeViewCtrl::GuiTreeViewCtrl()
   : mItemFreeList(nullptr), mRoot(nullptr), mItemCount(0), mSelectedItem(0), mInstantGroup(0), mMaxWidth(0),
     mFlags(ShowTreeLines), mBuildCount(0), mPreviousDropRow(0), mCurrentDragCell(0), mPreviousDragCell(-1),
     mDragMidPoint(DropOnto), mDragged(false), mTabSize(16), mTextOffset(2), mFullRowSelect(false),
     mItemHeight(20), mDestroyOnSleep(true), mSupportMouseDragging(true), mMultipleSelections(true),
     mDeleteObjectAllowed(true), mDragToItemAllowed(true)
{
   // The size counts cells: one column and no rows until the first build.
   mSize.set(1, 0);
}

GuiTreeViewCtrl::~GuiTreeViewCtrl()
{
   destroyTree();
}

void GuiTreeViewCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("TreeView");
   addField("tabSize", TypeS32, Offset(mTabSize, GuiTreeViewCtrl));
   addField("textOffset", TypeS32, Offset(mTextOffset, GuiTreeViewCtrl));
   addField("fullRowSelect", TypeBool, Offset(mFullRowSelect, GuiTreeViewCtrl));
   addField("itemHeight", TypeS32, Offset(mItemHeight, GuiTreeViewCtrl));
   addField("destroyTreeOnSleep", TypeBool, Offset(mDestroyOnSleep, GuiTreeViewCtrl));
   addField("MouseDragging", TypeBool, Offset(mSupportMouseDragging, GuiTreeViewCtrl));
   addField("MultipleSelections", TypeBool, Offset(mMultipleSelections, GuiTreeViewCtrl));
   addField("DeleteObjectAllowed", TypeBool, Offset(mDeleteObjectAllowed, GuiTreeViewCtrl));
   addField("DragToItemAllowed", TypeBool, Offset(mDragToItemAllowed, GuiTreeViewCtrl));
   endGroup("TreeView");
}

//---------------------------------------------------------------- item store

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::createItem(S32 icon)
{
   Item* item;
   if (mItemFreeList)
   {
      item = mItemFreeList;
      mItemFreeList = item->mNext;
      // A recycled record keeps its id, so it goes back into the slot that id names. Its profile
      // is refreshed because the control's may have changed in the meantime.
      mItems[item->mId - 1] = item;
      item->mProfile = mProfile.getObject();
   }
   else
   {
      if (mItems.size() >= (U32)MaxItems)
         return nullptr;
      item = new Item(mProfile);
      mItems.push_back(item);
      // Taken after the push, so the id is slot + 1: the first item gets 1, which leaves 0 free to
      // mean no item. MaxItems has to stay within the range of S16.
      item->mId = (S16)mItems.size();
   }
   item->mIcon = icon ? icon : DefaultIcon;
   item->mState = 0;
   item->mTabLevel = 0;
   item->mParent = item->mChild = item->mNext = item->mPrevious = nullptr;
   mItemCount++;
   return item;
}

S32 GuiTreeViewCtrl::insertItem(S32 parentId, const char* text, const char* value, const char* iconString,
                                S16 normalImage, S16 expandedImage)
{
   // Parent 0 asks for a top-level item. An id equal to the size is valid, as id n sits in slot n
   // - 1.
   if (parentId < 0 || parentId > (S32)mItems.size())
   {
      Con::errorf("GuiTreeViewCtrl::insertItem: invalid parent id!");
      return 0;
   }
   Item* parent = nullptr;
   if (parentId)
   {
      parent = mItems[parentId - 1];
      // The slot is null while the record of that id waits on the free list.
      if (!parent)
      {
         Con::errorf("GuiTreeViewCtrl::insertItem: parent item invalid!");
         return 0;
      }
   }

   // Created only after the parent has passed its checks, so a refused call uses up no record.
   Item* item = createItem(getIcon(iconString));
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::insertItem: the tree is full (%d items)!", (S32)MaxItems);
      return 0;
   }
   // The record gets its own copies, and null becomes an empty string, so the caller's buffers may
   // go away after the call.
   item->mText = dStrdup(text ? text : "");
   item->mValue = dStrdup(value ? value : "");
   item->mNormalImage = (S8)normalImage;
   item->mExpandedImage = (S8)expandedImage;

   if (!parent)
   {
      if (!mRoot)
         mRoot = item;
      else
      {
         // New items go last among their siblings. The walk is linear, so filling one long level
         // takes time that grows with the square of its length.
         Item* last = mRoot;
         while (last->mNext)
            last = last->mNext;
         last->mNext = item;
         item->mPrevious = last;
      }
      mFlags |= RebuildVisible;
   }
   else
   {
      item->mParent = parent;
      if (!parent->mChild)
         parent->mChild = item;
      else
      {
         Item* last = parent->mChild;
         while (last->mNext)
            last = last->mNext;
         last->mNext = item;
         item->mPrevious = last;
      }
      // Under a collapsed parent no row changes, so no rebuild is asked for here; one already
      // pending still runs below.
      if (parent->isExpanded())
         mFlags |= RebuildVisible;
   }
   if (mFlags & RebuildVisible)
      buildVisibleTree();
   return item->mId;
}

bool GuiTreeViewCtrl::editItem(S32 itemId, const char* newText, const char* newValue)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::editItem: invalid item id!");
      return false;
   }
   if (item->isInspectorData())
   {
      Con::errorf("GuiTreeViewCtrl::editItem: item %d is inspector data and may not be modified!", itemId);
      return false;
   }
   // Copies are made because setText and setValue take ownership of what they are given.
   item->setText(dStrdup(newText ? newText : ""));
   item->setValue(dStrdup(newValue ? newValue : ""));
   // The text may have become wider or narrower, and the cell width is worked out only during a
   // build.
   buildVisibleTree();
   return true;
}

void GuiTreeViewCtrl::unlinkItem(Item* item)
{
   // The root pointer, both neighbours and the parent's first-child link must all be mended before
   // the item's own links are cleared. mChild is left alone, so the whole subtree travels with the
   // item when it is linked in again.
   if (item == mRoot)
      mRoot = item->mNext;
   if (item->mPrevious)
      item->mPrevious->mNext = item->mNext;
   if (item->mNext)
      item->mNext->mPrevious = item->mPrevious;
   if (item->mParent && item->mParent->mChild == item)
      item->mParent->mChild = item->mNext;
   item->mParent = item->mNext = item->mPrevious = nullptr;
}

void GuiTreeViewCtrl::linkAsFirstChild(Item* item, Item* parent)
{
   // The item must already be unlinked, since its old neighbours are not touched. The old first
   // child is read before parent->mChild is overwritten.
   item->mParent = parent;
   item->mPrevious = nullptr;
   item->mNext = parent->mChild;
   if (parent->mChild)
      parent->mChild->mPrevious = item;
   parent->mChild = item;
}

void GuiTreeViewCtrl::linkAfter(Item* item, Item* sibling)
{
   // Needs no parent or root update, because an item placed after a sibling can never be first on
   // its level.
   item->mParent = sibling->mParent;
   item->mPrevious = sibling;
   item->mNext = sibling->mNext;
   if (sibling->mNext)
      sibling->mNext->mPrevious = item;
   sibling->mNext = item;
}

void GuiTreeViewCtrl::linkBefore(Item* item, Item* sibling)
{
   item->mParent = sibling->mParent;
   item->mNext = sibling;
   item->mPrevious = sibling->mPrevious;
   // With no sibling in front, the item becomes the first of its level, which is recorded in the
   // parent or, at the top level, in mRoot.
   if (sibling->mPrevious)
      sibling->mPrevious->mNext = item;
   else if (sibling->mParent)
      sibling->mParent->mChild = item;
   else
      mRoot = item;
   sibling->mPrevious = item;
}

void GuiTreeViewCtrl::destroyItem(Item* item)
{
   unlinkItem(item);
   // An item cut off from the tree leaves the selection and the rows at
   // once, so its recycled record and id come back unselected.
   SimObject* obj = item->isInspectorData() ? item->mObject.getObject() : nullptr;
   // Decided before the record is cleared, as both the object pointer and this answer are still
   // needed at the end.
   const bool deletesObject = obj && obj->isRegistered() && mayDelete(obj);
   forgetItem(item, deletesObject);
   mItems[item->mId - 1] = nullptr;
   if (mInstantGroup == item->mId)
      mInstantGroup = 0;
   if (item->isInspectorData())
      item->mObject = nullptr;
   else
   {
      dFree(item->mText);
      dFree(item->mValue);
      item->mText = item->mValue = nullptr;
   }
   // Children are only cut off here, so they must have been destroyed first, as destroyChildren
   // and removeItem do.
   item->mChild = nullptr;
   item->mState = 0;
   // mNext now links the free list, which is why the item had to leave its siblings first.
   item->mNext = mItemFreeList;
   mItemFreeList = item;
   mItemCount--;
   // Left to the end because deleting an object can lead back into the tree; by now the record is
   // out of the store, the rows and the selected items.
   if (deletesObject)
      obj->deleteObject();
}

bool GuiTreeViewCtrl::mayDelete(SimObject* obj)
{
   // Never the tree itself, nor a group it sits in (the root group included).
   if (obj == this)
      return false;
   SimGroup* group = dynamic_cast<SimGroup*>(obj);
   return !group || !isChildOfGroup(group);
}

void GuiTreeViewCtrl::destroyChildren(Item* item)
{
   Item* child = item->mChild;
   while (child)
   {
      // Saved first, since destroyItem reuses mNext for the free list. The child's own subtree
      // goes before the child.
      Item* next = child->mNext;
      destroyChildren(child);
      destroyItem(child);
      child = next;
   }
}

void GuiTreeViewCtrl::destroyTree()
{
   // A record on the free list has a null slot, so the two loops together delete each record once.
   for (U32 i = 0; i < mItems.size(); i++)
      delete mItems[i];
   while (mItemFreeList)
   {
      Item* next = mItemFreeList->mNext;
      delete mItemFreeList;
      mItemFreeList = next;
   }
   mItems.clear();
   mVisibleItems.clear();
   mSelectedItems.clear();
   mRoot = nullptr;
   mItemCount = 0;
   mSelectedItem = 0;
   mInstantGroup = 0;
}

bool GuiTreeViewCtrl::removeItem(S32 itemId)
{
   // Id 0 stands for the whole tree, matching its use as the parent of top-level items.
   if (itemId == 0)
   {
      destroyTree();
      return true;
   }
   Item* item = getItem(itemId);
   if (!item)
      return false;
   destroyChildren(item);
   destroyItem(item);
   buildVisibleTree();
   return true;
}

void GuiTreeViewCtrl::removeAllChildren(S32 itemId)
{
   Item* item = getItem(itemId);
   // Asks for no rebuild: forgetItem takes each child's row out of mVisibleItems as it goes.
   if (item)
      destroyChildren(item);
}

void GuiTreeViewCtrl::moveItemUp(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemUp: invalid item id!");
      return;
   }
   // Top-level items are refused, as is the first child, which has nothing to move above.
   if (!item->mParent || !item->mPrevious)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!");
      return;
   }
   // Kept because unlinkItem clears the item's sibling links.
   Item* previous = item->mPrevious;
   unlinkItem(item);
   linkBefore(item, previous);
   buildVisibleTree();
}

void GuiTreeViewCtrl::moveItemDown(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemDown: invalid item id!");
      return;
   }
   if (!item->mNext)
   {
      Con::errorf("GuiTreeViewCtrl::moveItemDown: no next sibling?");
      return;
   }
   Item* next = item->mNext;
   unlinkItem(item);
   linkAfter(item, next);

   // The set follows: the object shown before the item now goes before it.
   SimObject* obj = item->isInspectorData() ? item->mObject.getObject() : nullptr;
   // getParentSet climbs the parent links, so it must be asked after the item has been linked in
   // again.
   SimSet* set = obj ? item->getParentSet() : nullptr;
   if (set)
   {
      for (Item* before = item->mPrevious; before; before = before->mPrevious)
         if (before->isInspectorData())
         {
            if (SimObject* beforeObj = before->mObject)
               set->reOrder(beforeObj, obj);
            break;
         }
   }
   buildVisibleTree();
}

bool GuiTreeViewCtrl::setItemExpanded(S32 itemId, bool expand)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::setItemExpanded: invalid item id!");
      return false;
   }
   // Asking for the current state succeeds without running the virtual parent hooks.
   if (item->isExpanded() == expand)
      return true;
   if (expand)
   {
      // Opening an item also opens its ancestors, as its children could not show otherwise. A
      // virtual parent gets its hook before its flag is set.
      for (Item* at = item; at; at = at->mParent)
      {
         if (at->isVirtualParent())
            onVirtualParentExpand(at);
         at->setExpanded(true);
      }
   }
   else
   {
      // Collapsing touches this item alone; items below keep their expanded state for the next
      // time it opens.
      if (item->isVirtualParent())
         onVirtualParentCollapse(item);
      item->setExpanded(false);
   }
   setUpdate();
   return true;
}

S32 GuiTreeViewCtrl::getParentItem(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getParent: invalid item id!");
      return 0;
   }
   return item->mParent ? item->mParent->mId : 0;
}

S32 GuiTreeViewCtrl::getChildItem(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getChild: invalid item id!");
      return 0;
   }
   return item->mChild ? item->mChild->mId : 0;
}

S32 GuiTreeViewCtrl::getNextSiblingItem(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getNextSibling: invalid item id!");
      return 0;
   }
   return item->mNext ? item->mNext->mId : 0;
}

S32 GuiTreeViewCtrl::getPrevSiblingItem(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getPrevSibling: invalid item id!");
      return 0;
   }
   return item->mPrevious ? item->mPrevious->mId : 0;
}

const char* GuiTreeViewCtrl::getItemText(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getItemText: invalid item id!");
      return "";
   }
   if (item->isInspectorData())
      return "";
   return item->mText ? item->mText : "";
}

const char* GuiTreeViewCtrl::getItemValue(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getItemValue: invalid item id!");
      return "";
   }
   if (item->isInspectorData())
   {
      // An object item stores no value, so the object's id stands in for it, or an empty string
      // once the object is gone.
      SimObject* obj = item->mObject;
      return obj ? obj->getIdString() : "";
   }
   return item->mValue ? item->mValue : "";
}

StringTableEntry GuiTreeViewCtrl::getTextToRoot(S32 itemId, const char* delimiter)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getTextToRoot: invalid start item id!");
      return StringTable->insert("");
   }
   if (item->isInspectorData())
   {
      Con::errorf("GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items");
      return StringTable->insert("");
   }
   const size_t limit = 1023;
   std::string text = item->mText ? item->mText : "";
   for (Item* at = item->mParent; at; at = at->mParent)
   {
      // Ancestors are put in front one by one: item c under b under a with delimiter "/" grows
      // from "c" to "b/c" to "a/b/c". A null delimiter joins the texts directly.
      text = std::string(at->mText ? at->mText : "") + (delimiter ? delimiter : "") + text;
      if (text.size() > limit)
         break;
   }
   if (text.size() > limit)
   {
      // Cut at a character boundary.
      size_t cut = limit;
      // Looks at the first byte to be dropped. If byte 1023 continues a character begun at 1022,
      // the cut moves back to 1022 and the whole character goes.
      while (cut > 0 && isUTF8ContinuationByte((U8)text[cut]))
         cut--;
      text.resize(cut);
   }
   // Interned, so the result outlives the local string.
   return StringTable->insert(text.c_str());
}

S32 GuiTreeViewCtrl::findItemByName(const char* name)
{
   // Goes through the store in id order, not tree order, so of several equal texts the lowest id
   // wins. Case matters here, and 0 means none was found.
   for (U32 i = 0; i < mItems.size(); i++)
   {
      Item* item = mItems[i];
      if (item && !item->isInspectorData() && item->mText && !dStrcmp(item->mText, name))
         return item->mId;
   }
   return 0;
}

S32 GuiTreeViewCtrl::getSelectedObjectId()
{
   Item* item = getItem(mSelectedItem);
   SimObject* obj = item && item->isInspectorData() ? item->mObject.getObject() : nullptr;
   return obj ? (S32)obj->getId() : -1;
}

//---------------------------------------------------------------- visible rows

void GuiTreeViewCtrl::buildVisibleTree(bool bForceFullUpdate)
{
   // A build can come back here through removeItem or a script; the nested call must not clear the
   // rows being collected.
   if (mFlags & BuildingVisTree)
      return;
   mMaxWidth = 0;
   mVisibleItems.clear();
   mFlags &= ~RebuildVisible;
   mFlags |= BuildingVisTree;

   for (Item* item = mRoot; item;)
   {
      Item* next = item->mNext;
      // Read in advance, because next may no longer be a live record once buildItem has returned.
      const S32 nextId = next ? next->mId : 0;
      buildItem(item, 0, bForceFullUpdate);
      // Building may remove items of deleted objects: go on only with a
      // record that is still the live item it was.
      item = next && getItem(nextId) == next ? next : nullptr;
   }

   // The cell is one pixel wider than the widest row found in this build.
   mCellSize.set(mMaxWidth + 1, getItemHeight());
   // The new size's scripts (a parent's) may delete the tree.
   SimObjectPtr<GuiTreeViewCtrl> alive(this);
   setSize(Point2I(1, (S32)mVisibleItems.size()));
   if (alive.isNull())
      return;
   // Needs the finished row list. The building flag stays set until after it, so calls made from
   // the resize scripts return at once.
   syncSelection();
   mFlags &= ~BuildingVisTree;
}

void GuiTreeViewCtrl::buildItem(Item* item, U32 tabLevel, bool bForceFullUpdate)
{
   GuiControlProfile* profile = mProfile;
   // An inactive or hidden control gets no rows at all, only an empty list.
   if (!mActive || !mVisible || !profile)
      return;
   if (item->isInspectorData() && item->mObject.isNull())
   {
      // Removes the item with its subtree. The rebuild that removeItem asks for does nothing, as
      // the building flag is set.
      removeItem(item->mId);
      return;
   }
   // When the hook returns false, neither the item nor its children are listed.
   if (item->isVirtualParent() && !onVirtualParentBuild(item, bForceFullUpdate))
      return;

   item->mTabLevel = (U16)tabLevel;
   // Added before its children, so rows come out in depth-first order, each parent directly above
   // its subtree.
   mVisibleItems.push_back(item);

   if (GFont* font = profile->getFont())
   {
      S32 textWidth;
      if (item->isInspectorData())
      {
         const U32 size = item->getDisplayTextLength() + 1;
         // Short texts use the stack buffer; the string is only sized for those over 256 bytes and
         // then owns the memory until the width is measured.
         char local[256];
         std::string heap;
         char* buffer = local;
         if (size > sizeof(local))
         {
            heap.resize(size);
            buffer = &heap[0];
         }
         item->getDisplayText(size, buffer);
         textWidth = (S32)font->getStrWidth((const UTF8*)buffer);
      }
      else
         textWidth = (S32)font->getStrWidth((const UTF8*)(item->mText ? item->mText : ""));
      // Each level costs one tab and one item height. With a tab of 16, a height of 20, level 2
      // and a 50 pixel text this is 48 + 50 + 60 = 158, before the first bitmap's width.
      S32 width = mTabSize * (S32)(tabLevel + 1) + textWidth + mItemHeight * (S32)(tabLevel + 1);
      if (profile->mBitmapArrayRects.size())
         width += profile->mBitmapArrayRects[0].extent.x;
      if (width > mMaxWidth)
         mMaxWidth = width;
   }

   // A forced update also walks collapsed items, so their children get rows too.
   if (item->isExpanded() || bForceFullUpdate)
   {
      for (Item* child = item->mChild; child;)
      {
         Item* next = child->mNext;
         const S32 nextId = next ? next->mId : 0;
         buildItem(child, tabLevel + 1, bForceFullUpdate);
         child = next && getItem(nextId) == next ? next : nullptr;
      }
   }
}

void GuiTreeViewCtrl::onPreRender()
{
   Parent::onPreRender();
   if (mRoot && getItem(mRoot->mId) == mRoot)
   {
      // Counts frames between rebuilds: a period of 3 would rebuild on every fourth call. This is
      // how items of deleted objects leave the view without anyone asking.
      if (++mBuildCount > RebuildPeriod)
      {
         buildVisibleTree();
         mBuildCount = 0;
      }
   }
}

S32 GuiTreeViewCtrl::getVisibleRow(const Item* item) const
{
   for (S32 i = 0; i < (S32)mVisibleItems.size(); i++)
      if (mVisibleItems[i] == item)
         return i;
   return -1;
}

bool GuiTreeViewCtrl::scrollVisible(S32 itemId)
{
   Item* item = getItem(itemId);
   return item ? scrollVisible(item) : false;
}

bool GuiTreeViewCtrl::scrollVisible(Item* item)
{
   if (!item)
      return false;
   if (!item->isInspectorData() && item->isVirtualParent())
      onVirtualParentExpand(item);
   // Every ancestor has to be open, or the item gets no row in the build below.
   for (Item* at = item->mParent; at; at = at->mParent)
   {
      if (!at->isInspectorData() && at->isVirtualParent())
         onVirtualParentExpand(at);
      at->setExpanded(true);
   }

   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!scroll)
   {
      Con::warnf("GuiTreeViewCtrl::scrollVisible - parent control is not a GuiScrollCtrl!");
      return false;
   }
   // Must follow the expansion and come before the row lookup, which reads the list this fills.
   buildVisibleTree();
   const S32 row = getVisibleRow(item);
   if (row < 0)
   {
      Con::warnf("GuiTreeViewCtrl::scrollVisible - was unable to find specified item in visible list!");
      return false;
   }
   const S32 height = getItemHeight();
   // Row 7 at a height of 20 gives a band starting at y = 140, as wide as the widest row.
   scroll->scrollRectVisible(RectI(0, row * height, mMaxWidth, height));
   return true;
}

//---------------------------------------------------------------- selection

bool GuiTreeViewCtrl::isInSelected(S32 id, bool object) const
{
   for (U32 i = 0; i < mSelected.size(); i++)
      if (mSelected[i].id == id && mSelected[i].object == object)
         return true;
   return false;
}

void GuiTreeViewCtrl::addToSelected(S32 id, bool object)
{
   // An id may appear once as an item and once as an object, since the two kinds are numbered
   // separately. New entries go to the front, so the latest selection comes first.
   if (!isInSelected(id, object))
      mSelected.push_front({id, object});
}

void GuiTreeViewCtrl::removeFromSelected(S32 id, bool object)
{
   for (U32 i = 0; i < mSelected.size(); i++)
      if (mSelected[i].id == id && mSelected[i].object == object)
      {
         mSelected.erase(i);
         return;
      }
}

void GuiTreeViewCtrl::removeFromSelectedItems(Item* item)
{
   for (U32 i = 0; i < mSelectedItems.size(); i++)
      if (mSelectedItems[i] == item)
      {
         mSelectedItems.erase(i);
         return;
      }
}

void GuiTreeViewCtrl::forgetItem(Item* item, bool objectToo)
{
   // Removes the record from the lists that point at it; without this they would refer to a
   // recycled item.
   removeFromSelectedItems(item);
   removeFromSelected(item->mId, false);
   // Requires a live object. When the object survives its item, its entry stays, and syncSelection
   // selects it again if it returns to the tree.
   if (objectToo)
      removeFromSelected((S32)item->mObject->getId(), true);
   for (U32 i = 0; i < mVisibleItems.size(); i++)
      if (mVisibleItems[i] == item)
      {
         mVisibleItems.erase(i);
         break;
      }
}

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::findInspectorItem(S32 objectId)
{
   // Scans the whole store, shown or not. If several items show the object, the lowest item id is
   // found.
   for (U32 i = 0; i < mItems.size(); i++)
   {
      Item* item = mItems[i];
      if (item && item->isInspectorData() && !item->mObject.isNull() && (S32)item->mObject->getId() == objectId)
         return item;
   }
   return nullptr;
}

bool GuiTreeViewCtrl::notifyObject(const char* callback, Item* item)
{
   // Only object items are reported; for others true means carry on. Callers take false as the
   // signal to stop without touching the tree further.
   SimObject* obj = item->isInspectorData() ? item->mObject.getObject() : nullptr;
   if (!obj)
      return true;
   char id[16];
   dSprintf(id, sizeof(id), "%d", (S32)obj->getId());
   return executeCallback(callback, id);
}

bool GuiTreeViewCtrl::addSelection(S32 itemId)
{
   Item* item = getItem(itemId);
   // The number is tried as an item id first and as an object id second, so an item id hides an
   // object with the same number.
   const bool byObject = !item;
   if (!item)
   {
      item = findInspectorItem(itemId);
      if (!item)
      {
         if (!mMultipleSelections && !clearSelection())
            return false;
         // Nothing shows this id yet. It is remembered as an object, and syncSelection picks it up
         // once a row for it exists.
         addToSelected(itemId, true);
         return true;
      }
      for (U32 i = 0; i < mSelectedItems.size(); i++)
         if (mSelectedItems[i] == item)
            return true;
   }
   // Clearing runs scripts, which may remove the item too.
   if (!mMultipleSelections && !clearSelection())
      return false;
   // Looked up again the same way as before, since the old pointer may be stale.
   item = byObject ? findInspectorItem(itemId) : getItem(itemId);
   if (!item)
      return true;
   if (!byObject)
      addToSelected(itemId, false);

   const S32 id = item->mId;
   item->setState(Item::Selected, true);
   scrollVisible(item);
   item = getItem(id);
   if (!item)
      return true;
   // scrollVisible rebuilds the rows, and syncSelection may already have listed the item during
   // that; a second entry must not be added.
   bool listed = false;
   for (U32 i = 0; i < mSelectedItems.size() && !listed; i++)
      listed = mSelectedItems[i]->mId == id;
   if (!listed)
      mSelectedItems.push_front(item);
   return notifyObject("onAddSelection", item);
}

bool GuiTreeViewCtrl::removeSelection(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      // An object's entry goes even when no item shows it, which undoes what addSelection
      // remembered.
      removeFromSelected(itemId, true);
      item = findInspectorItem(itemId);
      if (!item)
         return true;
   }
   // Every entry the item was selected under goes.
   removeFromSelected(item->mId, false);
   if (item->isInspectorData() && !item->mObject.isNull())
      removeFromSelected((S32)item->mObject->getId(), true);
   item->setState(Item::Selected, false);
   removeFromSelectedItems(item);
   return notifyObject("onRemoveSelection", item);
}

bool GuiTreeViewCtrl::setItemSelected(S32 itemId, bool select)
{
   Item* item = getItem(itemId);
   // Noted before any item is searched for, so an unknown id is kept for later although the call
   // then returns false.
   if (select)
      addToSelected(itemId, item == nullptr);
   else
      removeFromSelected(itemId, item == nullptr);
   if (!item)
   {
      item = findInspectorItem(itemId);
      if (!item)
         return false;
   }
   if (select)
   {
      // Kept because the callbacks inside addSelection can remove the item, after which the
      // pointer must not be used.
      const S32 id = item->mId;
      if (!addSelection(id))
         return true;
      item = getItem(id);
      if (item && !onItemSelected(item))
         return true;
      setUpdate();
      return true;
   }

   removeFromSelected(item->mId, false);
   SimObject* obj = item->isInspectorData() ? item->mObject.getObject() : nullptr;
   if (obj)
      removeFromSelected((S32)obj->getId(), true);
   item->setState(Item::Selected, false);
   removeFromSelectedItems(item);
   char id[16];
   // Scripts get the object's id where there is one, otherwise the item's id.
   dSprintf(id, sizeof(id), "%d", obj ? (S32)obj->getId() : (S32)item->mId);
   if (executeCallback("onUnSelect", id))
      setUpdate();
   return true;
}

bool GuiTreeViewCtrl::onItemSelected(Item* item)
{
   const S32 itemId = item->mId;
   SimObject* obj = item->isInspectorData() ? item->mObject.getObject() : nullptr;
   char id[16];
   dSprintf(id, sizeof(id), "%d", obj ? (S32)obj->getId() : itemId);
   if (!executeCallback("onSelect", id))
      return false;
   // The onSelect script may have removed the item, so it is fetched again; onInspect is only
   // called for an item that still exists and is no parent.
   item = getItem(itemId);
   if (item && !item->isParent() && !executeCallback("onInspect", id))
      return false;
   mSelectedItem = itemId;
   return true;
}

bool GuiTreeViewCtrl::clearSelection()
{
   SimObjectPtr<GuiTreeViewCtrl> alive(this);
   while (!mSelectedItems.empty())
   {
      // Held only to compare addresses afterwards; the record may be gone by then and is not read
      // again.
      Item* last = mSelectedItems.last();
      setItemSelected(last->mId, false);
      if (alive.isNull())
         return false;
      // An entry that could not be deselected is dropped.
      if (!mSelectedItems.empty() && mSelectedItems.last() == last)
         mSelectedItems.pop_back();
   }
   // Also drops ids that never had a row, which the loop above cannot reach.
   mSelected.clear();
   return executeCallback("onClearSelection");
}

void GuiTreeViewCtrl::syncSelection()
{
   if (mSelected.empty())
      return;
   for (U32 i = 0; i < mVisibleItems.size(); i++)
   {
      Item* item = mVisibleItems[i];
      // A row is selected if either its item id or its object's id was noted; this is how a
      // selection made before the item existed takes effect.
      bool match = isInSelected(item->mId, false);
      if (!match && item->isInspectorData() && !item->mObject.isNull())
         match = isInSelected((S32)item->mObject->getId(), true);
      if (!match)
         continue;
      bool listed = false;
      for (U32 j = 0; j < mSelectedItems.size() && !listed; j++)
         listed = mSelectedItems[j] == item;
      if (listed)
         continue;
      item->setState(Item::Selected, true);
      // This pass only adds. Deselecting is left to setItemSelected and removeSelection.
      mSelectedItems.push_front(item);
   }
}

bool GuiTreeViewCtrl::getSelectedItemList(char* buffer, U32 size)
{
   U32 used = 0;
   // The buffer must hold at least one byte. Writing the terminator first makes an empty selection
   // return an empty string.
   buffer[0] = 0;
   for (U32 i = 0; i < mSelected.size(); i++)
   {
      char entry[16];
      const U32 length = (U32)dSprintf(entry, sizeof(entry), "%d ", mSelected[i].id);
      // The >= keeps a byte for the terminator: a buffer of 8 holds "12 345 ", 7 characters, but
      // nothing more. On failure the entries already written stay whole.
      if (used + length >= size)
      {
         Con::errorf("GuiTreeViewCtrl::getSelectedItemList - Not enough room to return our object list");
         return false;
      }
      dStrcpy(buffer + used, entry);
      used += length;
   }
   return true;
}
