// The tab book: fields, pages, selection, layout, pointer and editor hooks.
// Drawing is in guiTabBookCtrlRender.cpp.

#include "gui/containers/guiTabBookCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simBuild.h"
#include "gui/core/guiEditorHooks.h"

#include <algorithm>
#include <functional>

// Shows pages behind a band of tabs along one edge of the book. mPages keeps a header for each
// page beside the ordinary child list; calculatePageTabs fills in the tab rectangles, mTabRect for
// the band and mPageRect for the rest, which resize hands to the children. Pointer, script and
// editor selection end in selectMatching, which shows the matching page, hides the others and
// calls the script. Scripts may delete pages or the book, so dead headers are pruned before
// layout, hit tests and selection.
IMPLEMENT_CONOBJECT(GuiTabBookCtrl);

namespace
{
// Listed in the order the inspector shows them.
const EnumTable::Enums tabAlignEnums[] = {
   {GuiTabBookCtrl::AlignTop, "Top"},
   {GuiTabBookCtrl::AlignLeft, "Left"},
   {GuiTabBookCtrl::AlignBottom, "Bottom"},
   {GuiTabBookCtrl::AlignRight, "Right"},
};
const EnumTable gTabAlignTable(4, tabAlignEnums);

/// The text width used for a page without text or a profile without a font.
const S32 DefaultTabWidth = 64;
}

// The mLast copies start equal to the live values, so solveDirty acts only once one of those
// values has changed.
GuiTabBookCtrl::GuiTabBookCtrl()
   : mPageRect(0, 0, 0, 0), mTabRect(0, 0, 0, 0), mMinTabWidth(64), mTabPosition(AlignTop),
     mLastTabPosition(AlignTop), mTabHeight(24), mLastTabHeight(24), mDefaultTabWidth(DefaultTabWidth),
     mLastDefaultTabWidth(DefaultTabWidth), mTabMargin(7), mHasTexture(false)
{
   mPages.reserve(12);
   mBounds.extent.set(400, 300);
   mIsContainer = true;
}

void GuiTabBookCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("TabPosition", TypeEnum, Offset(mTabPosition, GuiTabBookCtrl), 1, &gTabAlignTable);
   addField("TabHeight", TypeS32, Offset(mTabHeight, GuiTabBookCtrl));
   addField("TabMargin", TypeS32, Offset(mTabMargin, GuiTabBookCtrl));
   addField("MinTabWidth", TypeS32, Offset(mMinTabWidth, GuiTabBookCtrl));
}

bool GuiTabBookCtrl::onAdd()
{
   Parent::onAdd();
   return true;
}

void GuiTabBookCtrl::onRemove()
{
   Parent::onRemove();
}

bool GuiTabBookCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mHasTexture = profile && profile->constructBitmapArray() > 0;
   return true;
}

void GuiTabBookCtrl::onSleep()
{
   Parent::onSleep();
}

bool GuiTabBookCtrl::onKeyDown(const GuiEvent& event)
{
   return Parent::onKeyDown(event);
}

void GuiTabBookCtrl::pruneDeadPages()
{
   auto dead = [](const TabHeaderInfo& info) { return info.Page.isNull(); };
   // The page pointer turns null when its page is deleted, so a header can outlive its page.
   // remove_if keeps the remaining order, which is both the tab order and the meaning of a page
   // index.
   mPages.erase(std::remove_if(mPages.begin(), mPages.end(), dead), mPages.end());
}

//---------------------------------------------------------------- children

void GuiTabBookCtrl::onChildAdded(GuiControl* child)
{
   if (GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child))
   {
      TabHeaderInfo info;
      info.Page = page;
      mPages.push_back(info);
      // Layout comes before the page's resize because the new tab may open another line and so
      // shrink mPageRect. Selecting last brings the added page to the front.
      calculatePageTabs();
      page->resize(mPageRect.point, mPageRect.extent);
      selectPage(page);
      return;
   }

   Con::warnf("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page");
   // A child that is no page goes to the active page or, failing that, to the book's own parent;
   // with neither it is left outside the book.
   removeObject(child);
   if (GuiTabPageCtrl* active = mActivePage)
   {
      active->addObject(child);
      return;
   }
   Con::warnf("GuiTabBookCtrl::onChildAdded - unable to find active page to reassign ownership of new child "
              "control to, placing on parent");
   if (GuiControl* parent = getParent())
      parent->addObject(child);
}

void GuiTabBookCtrl::onChildRemoved(GuiControl* child)
{
   for (auto it = mPages.begin(); it != mPages.end(); ++it)
      if (it->Page.getObject() == child)
      {
         mPages.erase(it);
         break;
      }
   pruneDeadPages();
   if (mActivePage.getObject() == child)
      mActivePage = nullptr;
   if (mHoverPage.getObject() == child)
      mHoverPage = nullptr;

   // The first page takes over quietly: it stays hidden and is not announced.
   if (mPages.empty())
      mActivePage = nullptr;
   else if (mActivePage.isNull())
      mActivePage = mPages.front().Page;
}

void GuiTabBookCtrl::addNewPage()
{
   GuiTabPageCtrl* page = new GuiTabPageCtrl;
   page->setDataField(StringTable->insert("profile"), nullptr, "GuiTabPageProfile");
   // The page's scripts (its onAdd, its waking) may delete this book: the
   // page made for it then goes too, whether or not it joined the book.
   if (!SimBuild::registerPartOf(this, page))
      return;
   char name[64];
   // Both ids go into the name, so it has to wait until the page is registered: book 1500 and page
   // 1501 give TabBookPage1500_1501.
   dSprintf(name, sizeof(name), "TabBookPage%d_%d", getId(), page->getId());
   page->assignName(name);
   addObject(page);
   if (!SimBuild::wanted(this))
      SimBuild::dropPart(page);
}

//---------------------------------------------------------------- selection

void GuiTabBookCtrl::announce(GuiTabPageCtrl* page)
{
   if (!isMethod("onTabSelected"))
      return;
   char* text = Con::getReturnBuffer(512);
   // At most 511 bytes are copied and the last byte is set by hand, because a text that fills the
   // limit would be left without a terminator. A text of 600 reaches the script cut to 511.
   dStrncpy(text, page->getText(), 511);
   text[511] = 0;
   Con::executef(this, 2, "onTabSelected", text);
}

void GuiTabBookCtrl::selectMatching(const std::function<bool(GuiTabPageCtrl*)>& matches)
{
   pruneDeadPages();
   // The callback may change or delete the book: the pages are gathered
   // first and each is checked before it is touched.
   std::vector<SimObjectPtr<GuiTabPageCtrl>> pages;
   for (const TabHeaderInfo& info : mPages)
      pages.push_back(info.Page);
   SimObjectPtr<GuiTabBookCtrl> self(this);
   for (SimObjectPtr<GuiTabPageCtrl>& entry : pages)
   {
      GuiTabPageCtrl* current = entry;
      if (self.isNull())
         return;
      if (!current)
         continue;
      if (matches(current))
      {
         // The active page is recorded before the script call, so a callback already finds the new
         // one. Pages earlier in the order are hidden by then; later ones are hidden as the loop
         // goes on.
         mActivePage = current;
         current->setVisible(true);
         announce(current);
      }
      else
         current->setVisible(false);
   }
}

void GuiTabBookCtrl::selectPage(GuiTabPageCtrl* page)
{
   selectMatching([page](GuiTabPageCtrl* current) { return current == page; });
}

void GuiTabBookCtrl::selectPage(S32 index)
{
   pruneDeadPages();
   // Pruning comes first so that indices count live pages from 0: with three pages, 0 to 2 select,
   // while -1 and 3 are ignored.
   if (index < 0 || index >= (S32)mPages.size())
      return;
   selectPage(mPages[(size_t)index].Page.getObject());
}

void GuiTabBookCtrl::selectPage(const char* name)
{
   // dStricmp ignores case, so a script asking for "options" also finds a page titled "Options".
   selectMatching([name](GuiTabPageCtrl* current) { return !dStricmp(current->getText(), name); });
}

GuiTabPageCtrl* GuiTabBookCtrl::findHitTab(const Point2I& hitPoint)
{
   pruneDeadPages();
   if (mPages.empty() || mTabHeight <= 0)
      return nullptr;
   // Tab rectangles are in the book's own coordinates, so callers convert the mouse point first.
   // Band space without a tab gives null.
   for (const TabHeaderInfo& info : mPages)
      if (info.TabRect.pointInRect(hitPoint))
         return info.Page;
   return nullptr;
}

//---------------------------------------------------------------- layout

S32 GuiTabBookCtrl::calculatePageTabWidth(GuiTabPageCtrl* page)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (!page || !page->getText()[0] || !font)
      return mDefaultTabWidth;
   return (S32)font->getStrWidth((const UTF8*)page->getText());
}

void GuiTabBookCtrl::calculatePageTabs()
{
   pruneDeadPages();
   if (mPages.empty() || mTabHeight <= 0)
      return;

   const S32 W = mBounds.extent.x;
   const S32 H = mBounds.extent.y;
   const S32 h = mTabHeight;
   const bool vertical = isVerticalEdge();
   const S32 edge = vertical ? H : W;
   S32 running = 0;
   S32 line = 0;
   S32 indexInLine = 0;

   for (TabHeaderInfo& info : mPages)
   {
      // With a margin of 7 and a minimum of 64, a text 40 wide needs 54 and is raised to 64, while
      // one 80 wide gives 94.
      const S32 length = getMax(calculatePageTabWidth(info.Page) + 2 * mTabMargin, mMinTabWidth);
      S32 along;
      // A tab ending exactly on the edge still fits. On an edge of 400, tabs of 150 go to 0 and
      // 150; a third would reach 450, so it opens the next line at 0.
      if (running + length <= edge)
      {
         along = running;
         running += length;
         indexInLine++;
      }
      else
      {
         // The line is full: stretch it to the edge, then open the next.
         if (vertical)
            balanceColumn(line, running);
         else
            balanceRow(line, running);
         line++;
         along = 0;
         running = length;
         indexInLine = 1;
      }

      if (vertical)
      {
         info.TabColumn = line;
         info.TabRow = indexInLine - 1;
         const S32 x = mTabPosition == AlignLeft ? line * h : W - (line + 1) * h;
         info.TabRect.set(x, along, h, length);
      }
      else
      {
         info.TabRow = line;
         info.TabColumn = indexInLine - 1;
         const S32 y = mTabPosition == AlignTop ? line * h : H - (line + 1) * h;
         info.TabRect.set(along, y, length, h);
      }
   }

   // Two lines of 24 make a band of 48; at the top of a 400 by 300 book that leaves the pages 400
   // by 252, starting at y 48.
   const S32 band = (line + 1) * h;
   switch (mTabPosition)
   {
   case AlignBottom:
      mTabRect.set(0, H - band, W, band);
      mPageRect.set(0, 0, W, H - band);
      break;
   case AlignLeft:
      mTabRect.set(0, 0, band, H);
      mPageRect.set(band, 0, W - band, H);
      break;
   case AlignRight:
      mTabRect.set(W - band, 0, band, H);
      mPageRect.set(0, 0, W - band, H);
      break;
   default:
      mTabRect.set(0, 0, W, band);
      mPageRect.set(0, band, W, H - band);
      break;
   }
}

void GuiTabBookCtrl::balanceRow(S32 row, S32 totalTabWidth)
{
   if (mPages.empty() || mTabHeight <= 0)
      return;
   std::vector<TabHeaderInfo*> gathered;
   for (TabHeaderInfo& info : mPages)
      if (info.TabRow == row)
         gathered.push_back(&info);
   // A line the first tab opened past the edge holds nothing to stretch.
   if (gathered.empty())
      return;
   // With an extent of 400, 300 used and two tabs of 150 gathered, share is 50: the first grows to
   // 200, the second moves to 200 and grows as well. The division drops its remainder, so 50 spare
   // pixels over three tabs give 16 each and leave 2 uncovered. A lone tab of 500 yields -100 and
   // is cut back to 400.
   const S32 share = (mBounds.extent.x - totalTabWidth) / (S32)gathered.size();
   for (size_t i = 0; i < gathered.size(); i++)
   {
      gathered[i]->TabRect.extent.x += share;
      gathered[i]->TabRect.point.x += (S32)i * share;
   }
}

void GuiTabBookCtrl::balanceColumn(S32 column, S32 totalTabHeight)
{
   if (mPages.empty() || mTabHeight <= 0)
      return;
   std::vector<TabHeaderInfo*> gathered;
   for (TabHeaderInfo& info : mPages)
      if (info.TabColumn == column)
         gathered.push_back(&info);
   if (gathered.empty())
      return;
   // The sums of balanceRow, taken along the height; a change to one normally belongs in the
   // other.
   const S32 share = (mBounds.extent.y - totalTabHeight) / (S32)gathered.size();
   for (size_t i = 0; i < gathered.size(); i++)
   {
      gathered[i]->TabRect.extent.y += share;
      gathered[i]->TabRect.point.y += (S32)i * share;
   }
}

void GuiTabBookCtrl::solveDirty()
{
   // Fields are written straight into the members, so a change is noticed by comparing with the
   // values of the last layout before each render.
   bool dirty = false;
   if (mTabPosition != mLastTabPosition)
   {
      mLastTabPosition = mTabPosition;
      dirty = true;
   }
   if (mTabHeight != mLastTabHeight)
   {
      mLastTabHeight = mTabHeight;
      dirty = true;
   }
   if (mDefaultTabWidth != mLastDefaultTabWidth)
   {
      mLastDefaultTabWidth = mDefaultTabWidth;
      dirty = true;
   }
   if (!dirty)
      return;
   calculatePageTabs();
   // The bounds stay the same; the call is made for the loop in resize, which hands the new
   // mPageRect to the children.
   resize(mBounds.point, mBounds.extent);
}

//---------------------------------------------------------------- sizes

void GuiTabBookCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The scripts of the pages, their children and the parent may delete
   // the book.
   SimObjectPtr<GuiTabBookCtrl> alive(this);
   // The base call comes first because calculatePageTabs reads the new extent from mBounds.
   Parent::resize(newPosition, newExtent);
   if (alive.isNull())
      return;
   calculatePageTabs();
   for (U32 i = 0; i < size(); i++)
   {
      if (GuiControl* ctrl = dynamic_cast<GuiControl*>(at(i)))
         ctrl->resize(mPageRect.point, mPageRect.extent);
      if (alive.isNull())
         return;
   }
}

void GuiTabBookCtrl::childResized(GuiControl* child)
{
   // Pages cannot leave the page rectangle.
   child->resize(mPageRect.point, mPageRect.extent);
}

void GuiTabBookCtrl::setUpdate()
{
   Parent::setUpdate();
   calculatePageTabs();
}

void GuiTabBookCtrl::onPreRender()
{
   solveDirty();
}

//---------------------------------------------------------------- pointer

void GuiTabBookCtrl::onMouseDown(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (!mTabRect.pointInRect(local))
      return;
   if (GuiTabPageCtrl* page = findHitTab(local))
      selectPage(page);
}

void GuiTabBookCtrl::onMouseMove(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mTabRect.pointInRect(local))
   {
      // Over a bare stretch of the band findHitTab returns null, which clears the hover page.
      mHoverPage = findHitTab(local);
   }
   Parent::onMouseMove(event);
}

void GuiTabBookCtrl::onMouseLeave(const GuiEvent&)
{
   mHoverPage = nullptr;
}

bool GuiTabBookCtrl::onMouseDownEditor(const GuiEvent& event, Point2I)
{
   bool handled = false;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mTabRect.pointInRect(local))
      if (GuiTabPageCtrl* page = findHitTab(local))
      {
         selectPage(page);
         handled = true;
      }
   // Coming after the tab test, this makes the editor select the page just picked. It also runs
   // for a press off the tabs, then with the page that was already active.
   if (smDesignTime && smEditorHandle && smEditorHandle->getCurrentAddSet() == this && !mActivePage.isNull())
      smEditorHandle->select(mActivePage);
   return handled;
}

//---------------------------------------------------------------- script

ConsoleMethod(GuiTabBookCtrl, addPage, void, 2, 2, "() Empty")
{
   object->addNewPage();
}

ConsoleMethod(GuiTabBookCtrl, selectPage, void, 3, 3, "(int pageIndex)")
{
   // argv[2] is the first argument the script passed. dAtoi turns text without a number into 0,
   // which selects the first page.
   object->selectPage(dAtoi(argv[2]));
}

ConsoleMethod(GuiTabBookCtrl, selectPageName, void, 3, 3, "(pageName)")
{
   object->selectPage(argv[2]);
}
