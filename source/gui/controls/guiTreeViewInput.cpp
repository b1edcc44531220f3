// The tree view's wake and sleep, icon table, drawing, hit test, pointer,
// drag-and-drop and keys.

#include "gui/controls/guiTreeViewCtrl.h"

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/simSet.h"
#include "dgl/dgl.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"

namespace
{
// Values compared with event.keyCode in the key handlers at the end.
enum
{
   KeyReturn = 3,
   KeyLeft = 15,
   KeyUp = 16,
   KeyRight = 17,
   KeyDown = 18,
   KeyDelete = 21
};

// Each mask covers two bits, and the handlers test with &, so either bit is enough: modifier 0x01
// and modifier 0x02 both count as ModShift.
enum
{
   ModShift = 0x03,
   ModCtrl = 0x0C,
   ModAlt = 0x30
};

const char* const sDefaultIcons = "common/gui/images/default:"
                                  "common/gui/images/simgroup:"
                                  "common/gui/images/simgroupClosed:"
                                  "common/gui/images/simgroupSelected:"
                                  "common/gui/images/simgroupSelectedClosed:";

/// The display text of an item, in a local buffer or on the heap.
class DisplayText
{
   char mLocal[256];
   std::string mHeap;
   const char* mText;

public:
   // A plain item's text is borrowed, not copied, so the item must outlive this object. An
   // inspector item's text is composed into a buffer owned here, and c_str() is valid only as long
   // as that buffer.
   explicit DisplayText(GuiTreeViewCtrl::Item* item)
   {
      if (!item->isInspectorData())
      {
         mText = item->mText ? item->mText : "";
         return;
      }
      // One extra byte for the terminator. A text of 255 characters needs 256 bytes and still fits
      // mLocal; 256 characters need 257 and go to the heap.
      const U32 size = item->getDisplayTextLength() + 1;
      char* buffer = mLocal;
      if (size > sizeof(mLocal))
      {
         mHeap.resize(size);
         buffer = &mHeap[0];
      }
      item->getDisplayText(size, buffer);
      mText = buffer;
   }
   const char* c_str() const { return mText; }
};

S32 textWidth(GFont* font, GuiTreeViewCtrl::Item* item)
{
   if (!font)
      return 0;
   DisplayText text(item);
   return (S32)font->getStrWidth((const UTF8*)text.c_str());
}
}

//---------------------------------------------------------------- wake and sleep

bool GuiTreeViewCtrl::onWake()
{
   // Emptied first, so the control base's "onWake" sees the empty tree.
   if (mDestroyOnSleep)
      destroyTree();
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   // At least one bitmap piece is required, which is also what makes the read of
   // mBitmapArrayRects[0] below valid.
   if (!profile || profile->constructBitmapArray() <= 0)
      return false;
   // Icons are set up at wake only for a tree that is destroyed on sleep; otherwise the table is
   // left as it stands.
   if (mDestroyOnSleep && !defineIcons())
      return false;
   // The row must hold both the font and the first bitmap piece, so the taller one wins: font 14
   // and piece 18 give a row height of 18.
   if (profile->mAutoSizeHeight)
   {
      GFont* font = profile->getFont();
      S32 height = font ? (S32)font->getHeight() : 0;
      height = getMax(height, profile->mBitmapArrayRects[0].extent.y);
      mItemHeight = height;
   }
   return true;
}

void GuiTreeViewCtrl::onSleep()
{
   // The "onSleep" script may delete the control; its destructor then
   // releases what is left.
   SimObjectPtr<GuiTreeViewCtrl> alive(this);
   Parent::onSleep();
   if (alive.isNull())
      return;
   if (mDestroyOnSleep)
      destroyTree();
}

// Lets the script's onDefineIcons fill the icon table, and falls back to the default list when
// that method is absent or returns false. A false result means that the script deleted the
// control, so the caller must not touch its members afterwards.
bool GuiTreeViewCtrl::defineIcons()
{
   bool defined = false;
   if (isMethod("onDefineIcons"))
   {
      SimObjectPtr<GuiTreeViewCtrl> alive(this);
      defined = dAtob(Con::executef(this, 1, "onDefineIcons"));
      if (alive.isNull())
         return false;
   }
   if (!defined)
      buildIconTable(nullptr);
   return true;
}

bool GuiTreeViewCtrl::buildIconTable(const char* icons)
{
   if (!icons)
      icons = sDefaultIcons;
   // The list ends at its first tab.
   std::string list(icons);
   const size_t tab = list.find('\t');
   if (tab != std::string::npos)
      list.resize(tab);

   // Names fill the slots in order, and an empty name still uses one up: "a::b" puts "a" in slot 0
   // and "b" in slot 2. A trailing colon adds no slot, names beyond IconCount are ignored, and
   // slots after the end of the list keep their earlier icon.
   U32 slot = 0;
   size_t start = 0;
   while (slot < IconCount && start < list.size())
   {
      size_t end = list.find(':', start);
      if (end == std::string::npos)
         end = list.size();
      const std::string name = list.substr(start, end - start);
      mIconTable[slot++] = TextureHandle(name.c_str(), BitmapTexture, false);
      start = end + 1;
   }
   return true;
}

//---------------------------------------------------------------- drawing

S32 GuiTreeViewCtrl::buttonImage(Item* item)
{
   // Picks the piece from the item's place among its siblings: mNext decides whether the line
   // continues downwards, and a root without a previous sibling has no line coming from above.
   if (!item->isParent())
      return item->mNext ? BmpLeaf : BmpLeafLast;
   S32 image;
   if (!item->mParent && !item->mPrevious)
      image = item->mNext ? BmpExpandedRootFirst : BmpExpandedRootAlone;
   else
      image = item->mNext ? BmpExpanded : BmpExpandedLast;
   // The four collapsed pieces must follow the same order as the expanded ones, because one fixed
   // distance converts between them. Reordering either group in the enum breaks this.
   return item->isExpanded() ? image : image + (BmpCollapsedRootAlone - BmpExpandedRootAlone);
}

void GuiTreeViewCtrl::onRenderCell(Point2I offset, Point2I cell, bool, bool)
{
   Item* item = getVisibleItem(cell.y);
   GuiControlProfile* profile = mProfile;
   if (!item || !profile)
      return;
   SimObject* obj = item->isInspectorData() ? item->mObject.getObject() : nullptr;
   // An inspector item whose object is gone keeps its row for now, but the row is drawn blank.
   if (item->isInspectorData() && !obj)
      return;

   const Vector<RectI>& pieces = profile->mBitmapArrayRects;
   TextureObject* sheet = profile->mTextureHandle;
   // Guards every use of the sheet, so a profile with fewer pieces than the enum names loses some
   // drawing instead of indexing past the array.
   auto hasPiece = [&](S32 index) { return sheet && index >= 0 && index < (S32)pieces.size(); };
   const S32 height = getItemHeight();
   const S32 tabLevel = item->mTabLevel;

   dglClearBitmapModulation();
   if (mFlags & ShowTreeLines)
   {
      // Walks from the parent up to the root, one tab further left per step. At tab level 3 the
      // parent's line is at 2 tabs and the grandparent's at 1. An ancestor without a next sibling
      // gets no line, since nothing below it needs connecting.
      Item* ancestor = item->mParent;
      for (S32 k = 1; ancestor && k <= tabLevel; k++, ancestor = ancestor->mParent)
         if (ancestor->mNext && hasPiece(BmpLine))
            dglDrawBitmapSR(sheet, Point2I(offset.x + (tabLevel - k) * mTabSize, offset.y), pieces[BmpLine]);
   }

   S32 x = offset.x + tabLevel * mTabSize;
   if (item->isParent() && (item->mState & Item::MouseOverBmp) && hasPiece(BmpButtonHighlight))
      dglDrawBitmapSR(sheet, Point2I(x, offset.y), pieces[BmpButtonHighlight]);

   S32 buttonWidth = 0;
   const S32 button = buttonImage(item);
   if (hasPiece(button))
   {
      dglDrawBitmapSR(sheet, Point2I(x, offset.y), pieces[button]);
      buttonWidth = pieces[button].extent.x;
   }

   // Advances x before drawing, so x ends at the left edge of the last icon, not behind it. With x
   // at 40 and two icons 16 wide, they land at 56 and 72.
   auto drawIcon = [&](S32 slot) {
      // Slots come from script: one outside the table draws nothing.
      if (slot < 0 || slot >= IconCount)
         return;
      TextureObject* icon = mIconTable[slot];
      if (!icon)
         return;
      x += (S32)icon->imageWidth;
      dglDrawBitmap(icon, Point2I(x, offset.y + (height - (S32)icon->imageHeight) / 2));
   };
   const bool expanded = item->isExpanded();
   if (!obj)
   {
      // For a plain item slot 0 means no icon, although it is a valid index for inspector items.
      const S32 slot = expanded ? item->mExpandedImage : item->mNormalImage;
      if (slot != 0)
         drawIcon(slot);
   }
   else
   {
      if (obj->isLocked())
         drawIcon(IconLocked);
      if (obj->isHidden())
         drawIcon(IconHidden);
      // Later choices override earlier ones: the item's own icon, then the group icon for a
      // parent, then the instant group icon. Lock and hidden marks are separate icons drawn to the
      // left of it.
      S32 icon = item->mIcon;
      SimSet* set = dynamic_cast<SimSet*>(obj);
      if (item->isParent())
         icon = set && expanded ? IconGroupOpen : IconGroupClosed;
      if (set && mInstantGroup == item->mId)
         icon = expanded ? IconInstantOpen : IconInstantClosed;
      drawIcon(icon);
   }

   // Makes up for the last icon's width, which drawIcon left out: x at 72 plus a button 16 wide
   // starts the text area at 88. Without any icon this simply steps past the button.
   x += buttonWidth;
   GFont* font = profile->getFont();
   if (!font)
      return;
   DisplayText text(item);
   const S32 width = (S32)font->getStrWidth((const UTF8*)text.c_str());
   x += mTextOffset;
   const RectI highlight(x, offset.y, width + 2 * mTextOffset, mCellSize.y);
   ColorI color = profile->mFontColors[GuiControlProfile::BaseColor];
   if (item->isSelected())
   {
      dglDrawRectFill(highlight, profile->mFillColorHL);
      color = profile->mFontColors[GuiControlProfile::ColorSEL];
   }
   else if (item->mState & Item::MouseOverText)
   {
      dglDrawRectFill(highlight, profile->mFontColors[GuiControlProfile::ColorNA]);
      color = profile->mFontColors[GuiControlProfile::ColorHL];
   }
   // Comes after the selection test on purpose: the instant group keeps its own text colour even
   // when selected, while the selection fill stays behind it.
   if (mInstantGroup && mInstantGroup == item->mId)
      color = profile->mFontColors[GuiControlProfile::ColorHL];
   dglSetBitmapModulation(ColorF(color));
   dglDrawText(font, Point2I(x + 2, offset.y + (height - (S32)font->getHeight()) / 2), (const UTF8*)text.c_str(),
               profile->mFontColors, 9);
}

void GuiTreeViewCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   // Set again after the base has drawn the cells, so the drag marker is clipped to the whole
   // update area.
   dglSetClipRect(updateRect);
   if (mDragMidPoint == DropOnto || !mSupportMouseDragging)
      return;
   const S32 height = getItemHeight();
   // The marker lies on the row's top edge, or one row lower for DropBelow. With row 4 and height
   // 20 that is 80 or 100 below the offset.
   S32 y = offset.y + mCurrentDragCell * height;
   if (mDragMidPoint == DropBelow)
      y += height;
   glLineWidth(2.0f);
   dglDrawLine(offset.x, y, offset.x + 250, y, ColorI(128, 128, 128, 255));
   dglDraw2DSquare(Point2F((F32)(offset.x + 125), (F32)y), 6.0f, mDegToRad(90.0f));
   glLineWidth(1.0f);
}

//---------------------------------------------------------------- hit test

bool GuiTreeViewCtrl::hitTest(const Point2I& pt, Item*& item, U32& flags)
{
   item = nullptr;
   flags = 0;
   const Point2I local = globalToLocalCoord(pt);
   // The minimum of 1 prevents a division by zero while the cell size is not yet set.
   const Point2I cellSize(getMax(mCellSize.x, 1), getMax(mCellSize.y, 1));
   // Integer division rounds towards zero, so -5 / 20 would give row 0. Negative positions are
   // therefore mapped to -1, outside the grid.
   const Point2I cell(local.x >= 0 ? local.x / cellSize.x : -1, local.y >= 0 ? local.y / cellSize.y : -1);
   if (!inGrid(cell))
      return false;
   flags |= OnRow;
   item = getVisibleItem(cell.y);
   if (!item)
      return false;

   // The edge moves right through indent, image and text. With tab level 2, tab size 16, an image
   // 16 wide, text offset 4 and text 60 wide, x below 32 is indent, 32 to 47 is image and 48 to
   // 111 is text. Further right the hit still succeeds, with OnRow alone.
   S32 edge = item->mTabLevel * mTabSize;
   if (local.x < edge)
   {
      flags |= OnIndent;
      return true;
   }
   S32 image;
   if (item->isInspectorData())
      image = item->isExpanded() ? BmpExpandedRootAlone : BmpCollapsedRootAlone;
   else
      image = item->isExpanded() ? item->mExpandedImage : item->mNormalImage;
   GuiControlProfile* profile = mProfile;
   if (profile && image >= 0 && image < (S32)profile->mBitmapArrayRects.size())
      edge += profile->mBitmapArrayRects[image].extent.x;
   if (local.x < edge)
   {
      flags |= OnImage;
      return true;
   }
   edge += mTextOffset;
   if (local.x < edge + textWidth(profile ? profile->getFont() : nullptr, item))
      flags |= OnText;
   return true;
}

//---------------------------------------------------------------- pointer

void GuiTreeViewCtrl::clearPointerFlags(S32 row)
{
   // Rows without an item are skipped, so callers may pass a stale row number.
   if (Item* item = getVisibleItem(row))
      item->setState(Item::MouseOverBmp | Item::MouseOverText, false);
}

void GuiTreeViewCtrl::setPointerFlags(const Point2I& pt)
{
   Item* item = nullptr;
   U32 flags = 0;
   if (!hitTest(pt, item, flags))
      return;
   U32 state = 0;
   if (flags & OnImage)
      state |= Item::MouseOverBmp;
   if (flags & OnText)
      state |= Item::MouseOverText;
   // Bits are only added here. The caller has to clear the row that was lit before, or two rows
   // stay highlighted.
   item->mState |= state;
   setUpdate();
}

void GuiTreeViewCtrl::onMouseMove(const GuiEvent& event)
{
   // Must run before the base handler, which may change mMouseOverCell; afterwards the old row
   // could no longer be found.
   clearPointerFlags(mMouseOverCell.y);
   Parent::onMouseMove(event);
   if (mMouseOverCell.y >= 0)
      setPointerFlags(event.mousePoint);
}

void GuiTreeViewCtrl::onMouseEnter(const GuiEvent& event)
{
   Parent::onMouseEnter(event);
   onMouseMove(event);
}

void GuiTreeViewCtrl::onMouseLeave(const GuiEvent& event)
{
   clearPointerFlags(mMouseOverCell.y);
   Parent::onMouseLeave(event);
}

void GuiTreeViewCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
   {
      Parent::onMouseDown(event);
      return;
   }
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mCanKeyFocus && !takeFocus())
      return;
   mPreviousDropRow = 0;
   mDragMidPoint = DropOnto;

   Item* item;
   U32 hit;
   if (!hitTest(event.mousePoint, item, hit))
      return;
   // The selection calls below can run script that removes items, so the id is kept and the item
   // looked up again after them.
   const S32 id = item->mId;
   const S32 row = getVisibleRow(item);

   // Ctrl toggles the clicked item and leaves the rest of the selection alone. A false from any of
   // these calls ends the click at once.
   if (event.modifier & ModCtrl)
   {
      if (item->isSelected())
      {
         if (!removeSelection(id))
            return;
         if ((item = getItem(id)) != nullptr && !notifyObject("onRemoveSelection", item))
            return;
      }
      else
      {
         if (!addSelection(id))
            return;
         if ((item = getItem(id)) != nullptr && !notifyObject("onAddSelection", item))
            return;
      }
   }
   else if ((event.modifier & ModShift) && !mSelectedItems.empty())
   {
      const S32 anchorRow = getVisibleRow(mSelectedItems.first());
      // The rows must differ: with equal rows the step would be -1 and the loop below would start
      // past its end and never meet it. A negative anchor row means that the first selected item
      // is not among the visible rows.
      if (anchorRow >= 0 && anchorRow != row)
      {
         // Ids first: selecting may rebuild the rows.
         Vector<S32> ids;
         const S32 step = row > anchorRow ? 1 : -1;
         // Starts beside the anchor, which is already selected, and includes the clicked row.
         // Anchor 2 and row 5 collect rows 3, 4 and 5; anchor 2 and row 0 collect 1 and 0.
         for (S32 r = anchorRow + step;; r += step)
         {
            ids.push_back(mVisibleItems[r]->mId);
            if (r == row)
               break;
         }
         for (U32 i = 0; i < ids.size(); i++)
         {
            Item* at = getItem(ids[i]);
            if (!at || at->isSelected())
               continue;
            if (!addSelection(ids[i]))
               return;
            if ((at = getItem(ids[i])) != nullptr && !notifyObject("onAddSelection", at))
               return;
         }
      }
   }
   else if ((event.modifier & ModAlt) && item->isInspectorData() && !item->mObject.isNull())
   {
      if (!setInstantGroup(item->mObject))
         return;
      // Holds the tree item's id, not the object's, because onRenderCell compares it with mId.
      mInstantGroup = id;
   }
   else if (!(hit & OnImage) && !item->isSelected())
   {
      SimObjectPtr<GuiTreeViewCtrl> alive(this);
      if (!clearSelection())
         return;
      setItemSelected(id, true);
      if (alive.isNull())
         return;
   }

   item = getItem(id);
   if (!item)
      return;
   if ((hit & OnText) && event.mouseClickCount > 1 && mAltConsoleCommand[0])
   {
      SimObjectPtr<GuiTreeViewCtrl> self(this);
      execAltConsoleCallback();
      if (self.isNull() || !(item = getItem(id)))
         return;
   }
   // Runs after every kind of click that got this far, including those with modifiers. With
   // mFullRowSelect a hit anywhere on the row toggles the item.
   if (item->isParent() && (mFullRowSelect || (hit & OnImage)))
   {
      item->setExpanded(!item->isExpanded());
      if (!item->isInspectorData() && item->isVirtualParent())
         onVirtualParentExpand(item);
      scrollVisible(item);
   }
}

void GuiTreeViewCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mSupportMouseDragging || !mActive || !mAwake || !mVisible || mSelectedItems.empty())
      return;
   trackMouseCell(event);
   if (!mouseLock())
      return;
   const S32 row = mMouseOverCell.y;
   mCurrentDragCell = row;
   mDragged = true;
   clearPointerFlags(mPreviousDragCell);

   const S32 height = getItemHeight();
   // Distance from the middle of the row. With height 20 and row 3, y 63 gives -7 and means above,
   // y 72 gives 2 and means onto, y 78 gives 8 and means below. The limit is a fifth of the
   // height, here 4.
   const S32 d = globalToLocalCoord(event.mousePoint).y - height / 2 - height * row;
   if (std::abs(d) > height / 5)
      mDragMidPoint = d < 0 ? DropAbove : DropBelow;
   else
   {
      mDragMidPoint = DropOnto;
      // Remembers the row lit by this event, so the next drag event can clear it.
      mPreviousDragCell = row;
      setPointerFlags(event.mousePoint);
   }
   setUpdate();
}

namespace
{
bool isInside(GuiTreeViewCtrl::Item* item, GuiTreeViewCtrl::Item* subtree)
{
   // The walk starts at the item itself, so an item counts as inside its own subtree.
   for (; item; item = item->mParent)
      if (item == subtree)
         return true;
   return false;
}
}

bool GuiTreeViewCtrl::dropItem(Item* item, Item*& target, S32 place)
{
   // The new place is decided before the item leaves its old one, so a drop
   // that cannot happen leaves it untouched.
   enum Link
   {
      FirstChild,
      After,
      Before
   } link = FirstChild;
   Item* anchor = target;
   switch (place)
   {
   case DropOnto:
      // A target that is no parent passes the drop on to its own parent, unless mDragToItemAllowed
      // lets it take children. A root without children then has no place to offer.
      if (!mDragToItemAllowed && !target->isParent())
      {
         anchor = target->mParent;
         if (!anchor || !anchor->isParent())
            return false;
      }
      link = FirstChild;
      break;
   case DropAbove:
      if (target->mPrevious)
      {
         link = After;
         anchor = target->mPrevious;
         target = anchor;
      }
      else if (target->mParent)
      {
         link = FirstChild;
         anchor = target->mParent;
      }
      else
         link = Before;   // above the first root: the new first root
      break;
   default:
      // Follows what is seen under the row: below an expanded parent comes its first child. Below
      // the last child of a nested parent the item moves out one level and lands after that
      // parent.
      if (target->isParent() && target->isExpanded())
         link = FirstChild;
      else if (!target->mNext && target->mParent && target->mParent->mParent)
      {
         link = After;
         anchor = target->mParent;
      }
      else
         link = After;
      break;
   }
   // An item never goes into its own subtree, nor next to itself.
   if (isInside(anchor, item))
      return false;

   Item* oldParent = item->mParent;
   // Read before unlinking, because afterwards the item's links lead to its new parent.
   SimSet* oldSet = item->getParentSet();
   unlinkItem(item);
   if (link == FirstChild)
      linkAsFirstChild(item, anchor);
   else if (link == After)
      linkAfter(item, anchor);
   else
      linkBefore(item, anchor);

   if (item->mParent && !item->mParent->isExpanded())
      setItemExpanded(item->mParent->mId, true);
   // The tree links are final by now; this brings the objects' sets in line with them, and is told
   // whether the parent changed.
   moveObjects(item, oldSet, item->mParent != oldParent, true);
   return true;
}

void GuiTreeViewCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   if (!mouseUnlock())
      return;
   // Saved first because the marker is reset before the drop uses it, so that the early returns
   // below leave no marker behind.
   const S32 place = mDragMidPoint;
   // Every release takes the drag marker away.
   mDragMidPoint = DropOnto;
   if (mSelectedItems.empty() || !mDragged)
      return;
   mDragged = false;
   if (!isEditable())
      return;

   trackMouseCell(event);
   const S32 row = mMouseOverCell.y;
   if (row == mPreviousDropRow)
      return;
   mPreviousDropRow = row;
   Item* target;
   U32 hit;
   if (!hitTest(event.mousePoint, target, hit))
      return;
   target->setState(Item::MouseOverBmp | Item::MouseOverText, false);
   const S32 targetId = target->mId;
   dropSelection(target, place);
   if (Item* at = getItem(targetId))
      scrollVisible(at);
   mDragMidPoint = DropOnto;
}

bool GuiTreeViewCtrl::dropSelection(Item* target, S32 place)
{
   // Nothing is dropped when the target or one of its ancestors is selected, since the selection
   // would then have to move into itself.
   for (Item* at = target; at; at = at->mParent)
      if (at->isSelected())
         return false;
   Vector<S32> ids;
   for (U32 i = 0; i < mSelectedItems.size(); i++)
      ids.push_back(mSelectedItems[i]->mId);
   for (U32 i = 0; i < ids.size(); i++)
   {
      Item* item = getItem(ids[i]);
      if (!item || getItem(target->mId) != target)
         continue;
      // Because selected ancestors were ruled out above, a refused DropOnto comes from a target
      // that cannot take children, and it would refuse the remaining items too. For the other
      // places a refusal may concern one item, so the loop goes on.
      if (!dropItem(item, target, place) && place == DropOnto)
         break;
   }
   buildVisibleTree();
   return true;
}

void GuiTreeViewCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (!mActive)
   {
      Parent::onRightMouseDown(event);
      return;
   }
   Item* item;
   U32 hit;
   if (!hitTest(event.mousePoint, item, hit))
      return;
   // Both buffers fit the longest values: an S32 takes up to 11 characters, so the point needs at
   // most 24 bytes with its space and terminator.
   char id[16], point[32];
   dSprintf(id, sizeof(id), "%d", (S32)item->mId);
   dSprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   SimObject* obj = item->isInspectorData() ? item->mObject.getObject() : nullptr;
   if (obj)
   {
      char objId[16];
      dSprintf(objId, sizeof(objId), "%d", (S32)obj->getId());
      // The script gets the object id as an extra argument only when the item has a living object.
      // The selection is not changed here.
      Con::executef(this, 4, "onRightMouseDown", id, point, objId);
   }
   else
      Con::executef(this, 3, "onRightMouseDown", id, point);
}

//---------------------------------------------------------------- keys

bool GuiTreeViewCtrl::selectInstead(Item* from, Item* to)
{
   // Taken before deselecting, which may run script that removes the target. The result is false
   // only when the control itself is gone; a vanished target still gives true.
   const S32 toId = to->mId;
   SimObjectPtr<GuiTreeViewCtrl> alive(this);
   setItemSelected(from->mId, false);
   if (alive.isNull())
      return false;
   setItemSelected(toId, true);
   if (alive.isNull())
      return false;
   if (Item* item = getItem(toId))
      scrollVisible(item);
   return true;
}

// Changes the tree's structure with the arrow keys. True means that the key was one of the four
// arrows, even if the item could not move, which keeps onKeyDown from navigating with it as well.
bool GuiTreeViewCtrl::keyRestructure(Item* item, U8 keyCode)
{
   switch (keyCode)
   {
   case KeyLeft:
   {
      Item* parent = item->mParent;
      // The item moves out to stand right after its parent, so a grandparent is required: children
      // of a root stay where they are and do not become roots.
      if (!parent || !parent->mParent)
         return true;
      SimSet* oldSet = item->getParentSet();
      unlinkItem(item);
      linkAfter(item, parent);
      SimObject* obj = item->isInspectorData() ? item->mObject.getObject() : nullptr;
      SimSet* newSet = item->getParentSet();
      if (obj)
      {
         if (oldSet)
            oldSet->removeObject(obj);
         if (newSet)
         {
            newSet->addObject(obj);
            // The set must match the order in the tree, so the object is placed relative to the
            // next sibling that is an inspector item. Without one it stays where addObject put it.
            for (Item* next = item->mNext; next; next = next->mNext)
               if (next->isInspectorData())
               {
                  if (SimObject* nextObj = next->mObject)
                     newSet->reOrder(obj, nextObj);
                  break;
               }
         }
      }
      else if (item->mChild)
         moveSubtreeObjects(item, oldSet, newSet);
      buildVisibleTree();
      return true;
   }
   case KeyUp:
      if (item->mPrevious)
         moveItemUp(item->mId);
      return true;
   case KeyRight:
   {
      // The item becomes the last child of its previous sibling: for siblings A and B, Alt+Right
      // on B puts B under A, behind A's existing children. A first sibling has nothing to move
      // into.
      Item* previous = item->mPrevious;
      if (!previous)
         return true;
      SimSet* oldSet = item->getParentSet();
      unlinkItem(item);
      item->mParent = previous;
      if (!previous->mChild)
         previous->mChild = item;
      else
      {
         Item* last = previous->mChild;
         while (last->mNext)
            last = last->mNext;
         linkAfter(item, last);
      }
      // Expanded so that the moved item remains visible.
      setItemExpanded(previous->mId, true);
      moveObjects(item, oldSet, true, false);
      buildVisibleTree();
      return true;
   }
   case KeyDown:
      // Moving the next sibling up has the same effect as moving this item down.
      if (item->mNext)
         moveItemUp(item->mNext->mId);
      return true;
   default:
      return false;
   }
}

bool GuiTreeViewCtrl::keyNavigate(Item* item, const GuiEvent& event)
{
   switch (event.keyCode)
   {
   case KeyLeft:
   case KeyUp:
   {
      Item* to = nullptr;
      // Left first collapses an expanded parent; a second press goes to the item's own parent.
      if (event.keyCode == KeyLeft && item->isParent() && item->isExpanded())
      {
         setItemExpanded(item->mId, false);
         scrollVisible(item);
         return true;
      }
      if (event.keyCode == KeyUp && item->mPrevious)
      {
         // The row above a sibling that is expanded is its last visible descendant, so the loop
         // descends through last children until it meets a collapsed item or a leaf. A first child
         // goes to its parent instead.
         to = item->mPrevious;
         while (to->isParent() && to->isExpanded() && to->mChild)
         {
            to = to->mChild;
            while (to->mNext)
               to = to->mNext;
         }
      }
      else
         to = item->mParent;
      if (!to)
         return false;
      selectInstead(item, to);
      return true;
   }
   case KeyRight:
      if (!item->isParent())
         return false;
      // Right expands first and enters the first child on the next press.
      if (!item->isExpanded())
      {
         setItemExpanded(item->mId, true);
         scrollVisible(item);
         return true;
      }
      if (!item->mChild)
         return false;
      selectInstead(item, item->mChild);
      return true;
   case KeyDown:
   {
      Item* to = nullptr;
      if (item->isParent() && item->isExpanded() && item->mChild)
         to = item->mChild;
      else
         for (Item* at = item; at && !to; at = at->mParent)
            to = at->mNext;
      if (!to)
         return false;
      selectInstead(item, to);
      return true;
   }
   default:
      return Parent::onKeyDown(event);
   }
}

bool GuiTreeViewCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;
   if (event.modifier == 0)
   {
      if (event.keyCode == KeyReturn)
      {
         if (mAltConsoleCommand[0])
            execAltConsoleCallback();
         return true;
      }
      // When deleting is not allowed, the key is treated like any other and goes to the script
      // below.
      if (event.keyCode == KeyDelete && mDeleteObjectAllowed)
      {
         if (!mSelectedItems.empty())
            deleteSelection();
         return true;
      }
      char code[16];
      dSprintf(code, sizeof(code), "%d", (S32)event.keyCode);
      SimObjectPtr<GuiTreeViewCtrl> self(this);
      // The script hears of the key but does not replace the default handling, which continues
      // unless the control was deleted.
      Con::executef(this, 3, "onKeyDown", "0", code);
      if (self.isNull())
         return true;
   }
   // Tested after the script call, which may have changed the selection. Moving and restructuring
   // need one definite item, so none or several selected ends here.
   if (mSelectedItems.size() != 1)
      return true;
   Item* item = mSelectedItems.first();
   if (isEditable() && (event.modifier & ModAlt))
   {
      const S32 id = item->mId;
      if (keyRestructure(item, event.keyCode))
      {
         if ((item = getItem(id)) != nullptr)
            scrollVisible(item);
         return true;
      }
   }
   return keyNavigate(item, event);
}
