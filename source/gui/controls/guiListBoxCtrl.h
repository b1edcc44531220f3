#ifndef _KORVANE_GUILISTBOXCTRL_H_
#define _KORVANE_GUILISTBOXCTRL_H_

// A vertical list of text items that draws and hit-tests its rows itself:
// single or multiple selection (ctrl toggles, shift selects a range from the
// item pressed before), optional colour boxes before the texts, and script
// callbacks "onSelect", "onUnSelect", "onDoubleClick" and "onMouseDragged".
// Item texts are interned without case, so equal texts share one spelling.

#include "core/color.h"
#include "core/tVector.h"
#include "gui/core/guiControl.h"

class GuiListBoxCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   struct LBItem
   {
      StringTableEntry itemText;
      bool isSelected;
      void* itemData;
      ColorF color;
      bool hasColor;
   };

protected:
   Vector<LBItem*> mItems;
   /// The selected items, most recent first.
   Vector<LBItem*> mSelectedItems;
   bool mMultipleSelections;
   bool mFitParentWidth;
   Point2I mItemSize;
   /// The item pressed last (shift anchor and double-click test); null when
   /// none, or after that item was deleted (then mLastClickGone is set).
   LBItem* mLastClickItem;
   bool mLastClickGone;

   /// Forgets the last clicked item when it is the one going.
   void forgetClicked(LBItem* item);

public:
   GuiListBoxCtrl();
   ~GuiListBoxCtrl() override;
   DECLARE_CONOBJECT(GuiListBoxCtrl);
   static void initPersistFields();

   //------------------------------------------------------------ control operations
   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

   //------------------------------------------------------------ added operations
   virtual void onRenderItem(RectI itemRect, LBItem* item);

   //------------------------------------------------------------ items
   S32 getItemCount() const { return (S32)mItems.size(); }
   S32 getSelCount() const { return (S32)mSelectedItems.size(); }
   /// Inserts at index (clamped into 0..count); the index, -1 on failure.
   S32 insertItem(S32 index, const char* text, void* itemData = nullptr);
   S32 insertItemWithColor(S32 index, const char* text, ColorF color, void* itemData = nullptr);
   S32 addItem(const char* text, void* itemData = nullptr) { return insertItem(getItemCount(), text, itemData); }
   S32 addItemWithColor(const char* text, ColorF color, void* itemData = nullptr)
   {
      return insertItemWithColor(getItemCount(), text, color, itemData);
   }
   void deleteItem(S32 index);
   void clearItems();
   StringTableEntry getItemText(S32 index);
   void setItemText(S32 index, const char* text);
   void setItemColor(S32 index, const ColorF& color);
   void clearItemColor(S32 index);
   S32 findItemText(const char* text, bool caseSensitive = false);
   S32 getItemIndex(LBItem* item);
   LBItem* getItem(S32 index) { return index >= 0 && index < getItemCount() ? mItems[index] : nullptr; }

   //------------------------------------------------------------ selection
   /// False when the "onSelect" script deleted the list.
   bool addSelection(LBItem* item, S32 index);
   void addSelection(S32 index);
   void removeSelection(LBItem* item, S32 index);
   void removeSelection(S32 index);
   void clearSelection();
   void setCurSel(S32 index);
   void setCurSelRange(S32 start, S32 stop = 999999);
   /// The lowest selected index, -1 without a selection.
   S32 getSelectedItem();
   void getSelectedItems(Vector<S32>& indices);
   bool isMultipleSelection() const { return mMultipleSelections; }
   void setMultipleSelection(bool allow) { mMultipleSelections = allow; }

   //------------------------------------------------------------ sizing
   /// Item width from a scroll parent or the widest text, height from the
   /// font; the control takes every row. Nothing without a font.
   void updateSize();
   const Point2I& getItemSize() const { return mItemSize; }
};

#endif
