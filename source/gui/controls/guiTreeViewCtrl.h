#ifndef _KORVANE_GUITREEVIEWCTRL_H_
#define _KORVANE_GUITREEVIEWCTRL_H_

// A tree of items shown one visible item per row: expand and collapse
// buttons from the profile's bitmap array, icons from the control's own
// icon table, single or multiple selection, keyboard navigation and
// drag-and-drop restructuring. Items are plain (a text and a value set by
// script) or stand for objects: opened on a set, the tree follows the set's
// members, moving items moves the objects between sets and deleting the
// selection deletes the objects.

#include <unordered_set>

#include "console/simObjectPtr.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"
#include "gui/core/guiArrayCtrl.h"

class SimSet;

class GuiTreeViewCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   enum
   {
      IconCount = 32,
      MaxItems = 32767,   ///< ids are 16-bit
      DefaultIcon = 29,
      RebuildPeriod = 30
   };

   /// Row images of the profile's bitmap array.
   enum BitmapIndex
   {
      BmpLeafLast = 1,
      BmpLeaf = 2,
      BmpExpandedRootAlone = 3,
      BmpExpandedRootFirst = 4,
      BmpExpandedLast = 5,
      BmpExpanded = 6,
      BmpCollapsedRootAlone = 7,
      BmpCollapsedRootFirst = 8,
      BmpCollapsedLast = 9,
      BmpCollapsed = 10,
      BmpLine = 11,
      BmpButtonHighlight = 12
   };

   /// Icon table slots used by object items.
   enum IconSlot
   {
      IconGroupOpen = 1,
      IconGroupClosed = 2,
      IconInstantOpen = 3,
      IconInstantClosed = 4,
      IconHidden = 11,
      IconLocked = 14
   };

   /// Hit test flags.
   enum HitFlags
   {
      OnIndent = 0x1,
      OnImage = 0x2,
      OnText = 0x4,
      OnRow = 0x8
   };

   /// Where a drag would drop, against the row under the pointer.
   enum DropPlace
   {
      DropOnto = 0,
      DropAbove = 1,
      DropBelow = 2
   };

   struct Item
   {
      enum ItemState
      {
         Selected = 0x1,
         Expanded = 0x2,
         MouseOverBmp = 0x8,
         MouseOverText = 0x10,
         InspectorData = 0x20,
         VirtualParent = 0x40
      };

      U32 mState = 0;
      GuiProfileRef mProfile;
      S16 mId = 0;
      U16 mTabLevel = 0;
      Item* mParent = nullptr;
      Item* mChild = nullptr;
      Item* mNext = nullptr;
      Item* mPrevious = nullptr;
      S32 mIcon = 0;
      S8 mNormalImage = 0;
      S8 mExpandedImage = 0;
      char* mText = nullptr;
      char* mValue = nullptr;
      SimObjectPtr<SimObject> mObject;

      explicit Item(GuiControlProfile* profile) : mProfile(profile) {}
      ~Item();

      bool isInspectorData() const { return (mState & InspectorData) != 0; }
      bool isVirtualParent() const { return (mState & VirtualParent) != 0; }
      bool isSelected() const { return (mState & Selected) != 0; }
      void setState(U32 bits, bool on) { mState = on ? (mState | bits) : (mState & ~bits); }
      bool isExpanded() const;
      void setExpanded(bool expand);
      /// A parent has a first child; a virtual parent also counts when it is
      /// plain or shows a set with members.
      bool isParent() const;

      const char* getText();
      const char* getValue();
      S8 getNormalImage();
      S8 getExpandedImage();
      void setText(char* text);
      void setValue(char* value);
      void setNormalImage(S8 image);
      void setExpandedImage(S8 image);
      SimObject* getObject();
      void setObject(SimObject* object);

      /// The text rows show and measure: a plain item's text, or the
      /// object's id, class and name. Writes at most size - 1 characters.
      void getDisplayText(U32 size, char* buffer);
      U32 getDisplayTextLength();
      /// The first child whose value equals `value`, letter case ignored.
      Item* findChildByValue(const char* value);
      /// The nearest set at or above the parent item, or null.
      SimSet* getParentSet();
   };

protected:
   /// One selection entry: an item id, or the id of an object (selected by
   /// its id, or as an object item's object).
   struct Selection
   {
      S32 id;
      bool object;
   };

   Vector<Item*> mItems;
   Item* mItemFreeList;
   Item* mRoot;
   S32 mItemCount;
   Vector<Item*> mVisibleItems;
   Vector<Item*> mSelectedItems;
   Vector<Selection> mSelected;
   S32 mSelectedItem;
   S32 mInstantGroup;
   S32 mMaxWidth;
   U32 mFlags;
   TextureHandle mIconTable[IconCount];
   S32 mBuildCount;
   /// Scratch of the member scan: the objects a set's subtree shows.
   std::unordered_set<SimObject*> mShownObjects;

   // Drag state.
   S32 mPreviousDropRow;
   S32 mCurrentDragCell;
   S32 mPreviousDragCell;
   S32 mDragMidPoint;
   bool mDragged;

   // Fields.
   S32 mTabSize;
   S32 mTextOffset;
   bool mFullRowSelect;
   S32 mItemHeight;
   bool mDestroyOnSleep;
   bool mSupportMouseDragging;
   bool mMultipleSelections;
   bool mDeleteObjectAllowed;
   bool mDragToItemAllowed;

public:
   enum ControlFlags
   {
      RebuildVisible = 0x1,
      IsEditable = 0x4,
      ShowTreeLines = 0x8,
      BuildingVisTree = 0x10
   };

   GuiTreeViewCtrl();
   ~GuiTreeViewCtrl() override;
   DECLARE_CONOBJECT(GuiTreeViewCtrl);
   static void initPersistFields();

   //------------------------------------------------------------ control operations
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   //------------------------------------------------------------ added operations
   virtual bool onVirtualParentBuild(Item* item, bool force = false);
   virtual bool onVirtualParentExpand(Item* item);
   virtual bool onVirtualParentCollapse(Item* item);
   /// "onSelect", and "onInspect" for an item without children. False when
   /// a script deleted the tree (as for every operation below that runs
   /// script callbacks and returns whether the tree is still there).
   virtual bool onItemSelected(Item* item);

   //------------------------------------------------------------ item store
   Item* createItem(S32 icon);
   Item* getItem(S32 id) const
   {
      return id >= 1 && id <= (S32)mItems.size() ? mItems[id - 1] : nullptr;
   }
   Item* getRootItem() const { return mRoot; }
   S32 insertItem(S32 parentId, const char* text, const char* value = "", const char* iconString = "",
                  S16 normalImage = 0, S16 expandedImage = 0);
   bool editItem(S32 itemId, const char* newText, const char* newValue);
   bool removeItem(S32 itemId);
   void removeAllChildren(S32 itemId);
   void destroyItem(Item* item);
   void destroyChildren(Item* item);
   void destroyTree();
   void moveItemUp(S32 itemId);
   void moveItemDown(S32 itemId);
   bool setItemExpanded(S32 itemId, bool expand);
   S32 getParentItem(S32 itemId);
   S32 getChildItem(S32 itemId);
   S32 getNextSiblingItem(S32 itemId);
   S32 getPrevSiblingItem(S32 itemId);
   const char* getItemText(S32 itemId);
   const char* getItemValue(S32 itemId);
   StringTableEntry getTextToRoot(S32 itemId, const char* delimiter = "");
   S32 findItemByName(const char* name);
   S32 getItemCount() const { return mItemCount; }
   S32 getSelectedItemId() const { return mSelectedItem; }
   S32 getSelectedObjectId();
   bool isEditable() const { return (mFlags & IsEditable) != 0; }
   void setEditable(bool editable) { mFlags = editable ? (mFlags | IsEditable) : (mFlags & ~IsEditable); }

   //------------------------------------------------------------ visible rows
   void buildVisibleTree(bool bForceFullUpdate = false);
   void buildItem(Item* item, U32 tabLevel, bool bForceFullUpdate = false);
   bool scrollVisible(Item* item);
   bool scrollVisible(S32 itemId);
   S32 getVisibleRowCount() const { return (S32)mVisibleItems.size(); }
   Item* getVisibleItem(S32 row) const
   {
      return row >= 0 && row < (S32)mVisibleItems.size() ? mVisibleItems[row] : nullptr;
   }
   S32 getVisibleRow(const Item* item) const;
   S32 getMaxWidth() const { return mMaxWidth; }
   S32 getItemHeight() const { return mItemHeight > 0 ? mItemHeight : 1; }

   //------------------------------------------------------------ selection
   bool addSelection(S32 itemId);
   bool removeSelection(S32 itemId);
   /// Whether the item was found. Its callbacks may delete the tree: a
   /// caller that goes on afterwards holds a safe reference to it.
   bool setItemSelected(S32 itemId, bool select);
   bool clearSelection();
   void syncSelection();
   void lockSelection(bool lock);
   bool deleteSelection();
   S32 getSelectedItemsCount() const { return (S32)mSelectedItems.size(); }
   /// Every selection entry as "%d " into at most `size` bytes; false when
   /// the list did not fit.
   bool getSelectedItemList(char* buffer, U32 size);

   //------------------------------------------------------------ drawing and input
   bool buildIconTable(const char* icons);
   TextureHandle getIconTexture(S32 slot) const
   {
      return slot >= 0 && slot < IconCount ? mIconTable[slot] : TextureHandle();
   }
   bool hitTest(const Point2I& pt, Item*& item, U32& flags);
   /// Moves every selected item above, onto or below the target as a drop
   /// does; false when the target or one of its ancestors is selected.
   bool dropSelection(Item* target, S32 place);
   S32 getDragMidPoint() const { return mDragMidPoint; }
   S32 getCurrentDragCell() const { return mCurrentDragCell; }

   //------------------------------------------------------------ object items
   static S32 getIcon(const char* className);
   bool inspectObject(SimObject* obj, bool okToEdit = false);
   Item* addInspectorDataItem(Item* parent, SimObject* obj);
   S32 findItemByObjectId(S32 objectId);
   bool scrollVisibleByObjectId(S32 objectId);
   bool setInstantGroup(SimObject* obj);
   S32 getInstantGroupItem() const { return mInstantGroup; }

protected:
   void unlinkItem(Item* item);
   /// False for the tree itself and the groups that hold it, which deleting
   /// items or the selection never deletes.
   bool mayDelete(SimObject* obj);
   Item* findInspectorItem(S32 objectId);
   bool isInSelected(S32 id, bool object) const;
   void addToSelected(S32 id, bool object);
   void removeFromSelected(S32 id, bool object);
   /// Takes every entry of the item out of both selection lists (the item
   /// id, and the object id when `objectToo`) and out of the visible rows.
   void forgetItem(Item* item, bool objectToo);
   void removeFromSelectedItems(Item* item);
   bool notifyObject(const char* callback, Item* item);
   bool defineIcons();
   /// The button image index of a row, by its links and state.
   S32 buttonImage(Item* item);
   void setPointerFlags(const Point2I& pt);
   void clearPointerFlags(S32 row);
   /// Places a dropped item; false when it stays where it was.
   bool dropItem(Item* item, Item*& target, S32 place);
   void linkAsFirstChild(Item* item, Item* parent);
   void linkAfter(Item* item, Item* sibling);
   void linkBefore(Item* item, Item* sibling);
   void moveObjects(Item* item, SimSet* oldSet, bool parentChanged, bool reorderBeforeNext);
   void moveSubtreeObjects(Item* item, SimSet* oldSet, SimSet* newSet);
   bool keyRestructure(Item* item, U8 keyCode);
   bool keyNavigate(Item* item, const GuiEvent& event);
   bool selectInstead(Item* from, Item* to);
};

#endif
