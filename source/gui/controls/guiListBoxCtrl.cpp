// The list box: items, selection, sizing, drawing and presses.

#include "gui/controls/guiListBoxCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "sim/actionMap.h"

// Keeps the rows as heap items owned by mItems. Selection is recorded twice, as a flag on the item
// and as a pointer in mSelectedItems, and the two must change together. updateSize computes the
// row size that both drawing and hit-testing divide the control by, so a press lands on the row
// that was drawn there. Selecting and double-clicking run scripts that may delete items or the
// control itself, so the press code checks again after each callback before it goes on.
IMPLEMENT_CONOBJECT(GuiListBoxCtrl);

GuiListBoxCtrl::GuiListBoxCtrl()
   : mMultipleSelections(true), mFitParentWidth(true), mItemSize(10, 20), mLastClickItem(nullptr),
     mLastClickGone(false)
{
}

GuiListBoxCtrl::~GuiListBoxCtrl()
{
   // The items are owned here and freed with the list; itemData is only a carried pointer and is
   // not freed.
   clearItems();
}

void GuiListBoxCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("AllowMultipleSelections", TypeBool, Offset(mMultipleSelections, GuiListBoxCtrl));
   addField("FitParentWidth", TypeBool, Offset(mFitParentWidth, GuiListBoxCtrl));
}

//---------------------------------------------------------------- items

S32 GuiListBoxCtrl::insertItem(S32 index, const char* text, void* itemData)
{
   if (!text)
   {
      Con::warnf("GuiListBoxCtrl::insertItem - cannot add NULL string");
      return -1;
   }
   // Clamped from below too: a script index of -3 goes first.
   index = getMax(getMin(index, getItemCount()), 0);
   LBItem* item = new LBItem;
   // The caseless table may hand back an earlier spelling: if "Readme" is already interned, adding
   // "README" shows "Readme".
   item->itemText = StringTable->insert(text, false);
   item->isSelected = false;
   item->itemData = itemData;
   // The colour is a filler until hasColor is set; drawing looks at the flag first.
   item->color = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   item->hasColor = false;
   mItems.insert((U32)index, item);
   // The new row changes the control's height and perhaps its width, so the size is worked out
   // after the insertion.
   updateSize();
   return index;
}

S32 GuiListBoxCtrl::insertItemWithColor(S32 index, const char* text, ColorF color, void* itemData)
{
   // This one colour value stands for "no colour" and is refused before anything is inserted, so a
   // failure leaves the list as it was.
   if (color == ColorF(-1.0f, -1.0f, -1.0f, 1.0f))
   {
      Con::warnf("GuiListBoxCtrl::insertItem - cannot add NULL color");
      return -1;
   }
   // insertItem may clamp the index, so the colour goes to the row it returns: index 50 in a list
   // of 3 gives row 3.
   const S32 at = insertItem(index, text, itemData);
   if (at != -1)
   {
      mItems[at]->color = color;
      mItems[at]->hasColor = true;
   }
   return at;
}

void GuiListBoxCtrl::forgetClicked(LBItem* item)
{
   if (item == mLastClickItem)
   {
      mLastClickItem = nullptr;
      // The flag lets a later shift press tell "the anchor was deleted" from "nothing was pressed
      // yet".
      mLastClickGone = true;
   }
}

void GuiListBoxCtrl::deleteItem(S32 index)
{
   if (index < 0 || index >= getItemCount())
   {
      Con::warnf("GuiListBoxCtrl::deleteItem - index out of range!");
      return;
   }
   LBItem* item = mItems[index];
   // The pointer must leave mSelectedItems before the item is freed, or that list would keep a
   // dangling entry. No "onUnSelect" is raised for a deleted item.
   if (item->isSelected)
   {
      for (U32 i = 0; i < mSelectedItems.size(); i++)
      {
         if (mSelectedItems[i] != item)
            continue;
         // The last entry takes the gap.
         mSelectedItems[i] = mSelectedItems.last();
         mSelectedItems.pop_back();
         break;
      }
   }
   mItems.erase((U32)index);
   // Must run before the delete, so that mLastClickItem never points to freed memory.
   forgetClicked(item);
   delete item;
}

void GuiListBoxCtrl::clearItems()
{
   // Going through deleteItem for each row also clears the last-click pointer when its item goes.
   while (!mItems.empty())
      deleteItem(0);
   mSelectedItems.clear();
}

StringTableEntry GuiListBoxCtrl::getItemText(S32 index)
{
   if (index < 0 || index >= getItemCount())
   {
      Con::warnf("GuiListBoxCtrl::getItemText - index out of range!");
      // Callers get an interned string even for a bad index, so the result is never null.
      return StringTable->insert("");
   }
   return mItems[index]->itemText;
}

void GuiListBoxCtrl::setItemText(S32 index, const char* text)
{
   if (!text)
   {
      Con::warnf("GuiListBoxCtrl::setItemText - Invalid Text Specified!");
      return;
   }
   if (index < 0 || index >= getItemCount())
   {
      Con::warnf("GuiListBoxCtrl::getItemText - index out of range!");
      return;
   }
   mItems[index]->itemText = StringTable->insert(text, false);
}

void GuiListBoxCtrl::setItemColor(S32 index, const ColorF& color)
{
   if (index < 0 || index >= getItemCount())
   {
      Con::warnf("GuiListBoxCtrl::setItemColor - invalid index");
      return;
   }
   mItems[index]->color = color;
   mItems[index]->hasColor = true;
}

void GuiListBoxCtrl::clearItemColor(S32 index)
{
   if (index < 0 || index >= getItemCount())
   {
      Con::warnf("GuiListBoxCtrl::setItemColor - invalid index");
      return;
   }
   // The stored colour stays in the item; clearing the flag is enough to stop the box from being
   // drawn.
   mItems[index]->hasColor = false;
}

S32 GuiListBoxCtrl::findItemText(const char* text, bool caseSensitive)
{
   if (!text || !text[0])
   {
      Con::warnf("GuiListBoxCtrl::findItemText - No Text Specified!");
      return -1;
   }
   for (S32 i = 0; i < getItemCount(); i++)
   {
      const char* itemText = mItems[i]->itemText;
      // Both comparisons take whole texts, so a part of an item's text does not match; the lowest
      // matching index wins.
      if ((caseSensitive ? dStrcmp(itemText, text) : dStricmp(itemText, text)) == 0)
         return i;
   }
   return -1;
}

S32 GuiListBoxCtrl::getItemIndex(LBItem* item)
{
   // Compares addresses only and never reads through the pointer, so it can be asked about an item
   // that a script may have deleted.
   for (S32 i = 0; i < getItemCount(); i++)
      if (mItems[i] == item)
         return i;
   return -1;
}

//---------------------------------------------------------------- selection

bool GuiListBoxCtrl::addSelection(LBItem* item, S32 index)
{
   // An item that is already selected returns true without a second "onSelect". In single mode the
   // old selection is cleared first, without an "onUnSelect" for it.
   if (mMultipleSelections)
   {
      if (item->isSelected)
         return true;
   }
   else
   {
      if (!mSelectedItems.empty() && mSelectedItems[0] == item)
         return true;
      clearSelection();
   }
   // Flag and list are both updated before the script runs, so a script asking for the selection
   // sees the new item.
   item->isSelected = true;
   mSelectedItems.push_front(item);
   char number[16];
   dSprintf(number, sizeof(number), "%d", index);
   // The callback comes last because the script may delete the item or the list; callers must stop
   // using the list when this returns false.
   return executeCallback("onSelect", number, item->itemText);
}

void GuiListBoxCtrl::addSelection(S32 index)
{
   if (index < 0 || index >= getItemCount())
   {
      Con::warnf("GuiListBoxCtrl::addSelection- index out of range!");
      return;
   }
   addSelection(mItems[index], index);
}

void GuiListBoxCtrl::removeSelection(LBItem* item, S32 index)
{
   for (U32 i = 0; i < mSelectedItems.size(); i++)
   {
      if (mSelectedItems[i] != item)
         continue;
      // Both records are updated before the script is called, and nothing is touched after it. An
      // item that is not selected raises no callback.
      mSelectedItems.erase(i);
      item->isSelected = false;
      char number[16];
      dSprintf(number, sizeof(number), "%d", index);
      Con::executef(this, 3, "onUnSelect", number, item->itemText);
      return;
   }
}

void GuiListBoxCtrl::removeSelection(S32 index)
{
   if (index < 0 || index >= getItemCount())
   {
      Con::warnf("GuiListBoxCtrl::removeSelection - index out of range!");
      return;
   }
   removeSelection(mItems[index], index);
}

void GuiListBoxCtrl::clearSelection()
{
   // The flags are cleared through the pointers, so this must come before the pointers are
   // dropped. No "onUnSelect" is raised.
   for (U32 i = 0; i < mSelectedItems.size(); i++)
      mSelectedItems[i]->isSelected = false;
   mSelectedItems.clear();
}

void GuiListBoxCtrl::setCurSel(S32 index)
{
   if (index == -1)
   {
      clearSelection();
      return;
   }
   if (index < 0 || index >= getItemCount())
   {
      Con::warnf("GuiListBoxCtrl::setCurSel - index out of range!");
      return;
   }
   // With multiple selection on, this adds to the selection instead of replacing it.
   addSelection(mItems[index], index);
}

void GuiListBoxCtrl::setCurSelRange(S32 start, S32 stop)
{
   // With no items there is nothing to clamp to.
   if (mItems.empty())
      return;
   const S32 last = getItemCount() - 1;
   // Clamping and ordering accept any pair: in a list of 10, (7, 3) selects 3 to 7 and (4, 999999)
   // selects 4 to 9. In single mode each step replaces the one before, so the last row of the
   // range remains.
   start = getMin(getMax(start, 0), last);
   stop = getMin(getMax(stop, 0), last);
   const S32 lo = getMin(start, stop);
   const S32 hi = getMax(start, stop);
   // A callback may delete items: the bound is checked again every step.
   for (S32 i = lo; i <= hi && i < getItemCount(); i++)
      if (!addSelection(mItems[i], i))
         return;
}

S32 GuiListBoxCtrl::getSelectedItem()
{
   if (mSelectedItems.empty())
      return -1;
   // Searches in row order, since the order of mSelectedItems follows the selecting: choosing row
   // 5 and then row 2 gives 2.
   for (S32 i = 0; i < getItemCount(); i++)
      if (mItems[i]->isSelected)
         return i;
   return -1;
}

void GuiListBoxCtrl::getSelectedItems(Vector<S32>& indices)
{
   indices.clear();
   for (S32 i = 0; i < getItemCount(); i++)
      if (mItems[i]->isSelected)
         indices.push_back(i);
}

//---------------------------------------------------------------- sizing

void GuiListBoxCtrl::updateSize()
{
   if (mProfile.isNull())
      return;
   GFont* font = mProfile->getFont();
   if (!font)
      return;
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   // Fitting to the parent works only inside a scroll control; otherwise the widest text decides,
   // plus 6 pixels.
   if (mFitParentWidth && scroll)
      mItemSize.x = scroll->getViewExtent().x;
   else
   {
      S32 widest = 1;
      for (S32 i = 0; i < getItemCount(); i++)
         widest = getMax(widest, (S32)font->getStrWidth((const UTF8*)mItems[i]->itemText));
      mItemSize.x = 6 + widest;
   }
   mItemSize.y = (S32)font->getHeight() + 2;
   // With a font height of 14, a row is 16 pixels high and five rows make the control 80 high.
   resize(getPosition(), Point2I(mItemSize.x, getItemCount() * mItemSize.y));
}

void GuiListBoxCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   // The scripts the resize raises may delete the control.
   SimObjectPtr<GuiListBoxCtrl> alive(this);
   Parent::parentResized(oldParentExtent, newParentExtent);
   if (alive.isNull())
      return;
   updateSize();
}

bool GuiListBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   updateSize();
   return true;
}

//---------------------------------------------------------------- drawing

void GuiListBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mProfile.isNull())
      return;
   const S32 h = mItemSize.y;
   for (S32 i = 0; i < getItemCount(); i++)
   {
      const S32 y = offset.y + i * h;
      // Only rows touching the update area are drawn: with 16-pixel rows from 0 and an area from
      // 32 to 64, row 1 ends at 32 and is skipped, rows 2 and 3 are drawn, and row 4 starts at 64
      // and ends the loop.
      if (y + h <= updateRect.point.y)
         continue;
      if (y >= updateRect.point.y + updateRect.extent.y)
         break;
      LBItem* item = mItems[i];
      S32 shift = 0;
      if (item->hasColor)
      {
         const Point2I centre(offset.x + mProfile->mTextOffset.x + 3, y + 8);
         // The 7 by 7 box starts at the text offset and reaches from y + 5 to y + 11; the text
         // then moves 6 pixels right to make room.
         const RectI box(centre.x - 3, centre.y - 3, 7, 7);
         dglDrawRectFill(box, ColorI(item->color));
         dglDrawRect(box, ColorI(0, 0, 0, 255));
         shift = 6;
      }
      onRenderItem(RectI(offset.x + mProfile->mTextOffset.x + shift, y, mItemSize.x, mItemSize.y), item);
   }
   dglSetClipRect(updateRect);
}

void GuiListBoxCtrl::onRenderItem(RectI itemRect, LBItem* item)
{
   // The fill goes first so that the text is drawn on top of it.
   if (item->isSelected)
      dglDrawRectFill(itemRect, mProfile->mFillColor);
   dglSetBitmapModulation(ColorF(mProfile->mFontColors[GuiControlProfile::BaseColor]));
   renderJustifiedText(itemRect.point + Point2I(2, 0), itemRect.extent, item->itemText);
}

//---------------------------------------------------------------- pointer

void GuiListBoxCtrl::onMouseDown(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Division rounds toward zero, so a press at -5 would otherwise count as row 0; the second test
   // avoids dividing by a zero row height.
   if (local.y < 0 || mItemSize.y <= 0)
      return;
   const S32 row = local.y / mItemSize.y;
   if (row >= getItemCount())
      return;
   LBItem* hit = mItems[row];
   const bool ctrl = (event.modifier & ActionMap::Ctrl) != 0;
   const bool shift = (event.modifier & ActionMap::Shift) != 0;
   // Every callback below may delete the list, so this pointer is tested before a member is used
   // again.
   SimObjectPtr<GuiListBoxCtrl> self(this);

   if (mMultipleSelections)
   {
      if (ctrl)
      {
         if (hit->isSelected)
         {
            // Returns at once because the "onUnSelect" script may have deleted the list; the shift
            // anchor is not moved.
            removeSelection(hit, row);
            return;
         }
         addSelection(hit, row);
      }
      else if (shift)
      {
         // The range runs from the last pressed item's present row, or from row 0 if that item was
         // deleted. The pressed row then becomes the anchor: pressing 2, then shift with 5 and 8,
         // selects 2 to 5 and adds 5 to 8.
         if (mLastClickItem || mLastClickGone)
            setCurSelRange(mLastClickItem ? getItemIndex(mLastClickItem) : 0, row);
         else
            addSelection(hit, row);
      }
      else
      {
         const S32 lowest = getSelectedItem();
         if (lowest != -1 && mItems[lowest] != hit)
            clearSelection();
         addSelection(hit, row);
      }
      if (self.isNull())
         return;
      // If a script deleted the pressed item, forgetClicked has already cleared mLastClickItem, so
      // the two pointers differ and no double click is reported.
      if (hit == mLastClickItem && event.mouseClickCount == 2)
         callScript("onDoubleClick");
      if (self.isNull())
         return;
      // A callback may have deleted the pressed item.
      if (getItemIndex(hit) != -1)
      {
         mLastClickItem = hit;
         mLastClickGone = false;
      }
      return;
   }

   // Remembered before the selection changes, because a double click counts only when its row was
   // already selected before this press.
   const S32 before = getSelectedItem();
   if (before != -1 && before != row)
      clearSelection();
   setCurSel(row);
   if (self.isNull())
      return;
   if (before == row && event.mouseClickCount == 2)
      callScript("onDoubleClick");
   if (self.isNull())
      return;
   if (getItemIndex(hit) != -1)
   {
      mLastClickItem = hit;
      mLastClickGone = false;
   }
   if (before == row && event.mouseClickCount > 1 && mAltConsoleCommand && mAltConsoleCommand[0])
      execAltConsoleCallback();
}

void GuiListBoxCtrl::onMouseDragged(const GuiEvent& event)
{
   Parent::onMouseDragged(event);
   callScript("onMouseDragged");
}
