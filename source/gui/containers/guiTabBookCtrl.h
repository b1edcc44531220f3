#ifndef _KORVANE_GUITABBOOKCTRL_H_
#define _KORVANE_GUITABBOOKCTRL_H_

// The tab book: a container of tab pages that draws one tab per page along
// one of its edges, wraps the tabs into several lines when they do not fit,
// stretches every full line to fill the edge, fits every page to the area
// beside the tab band and shows only the page whose tab was selected,
// announcing each selection to script ("onTabSelected" with the page's text).
//
// Layout quirk kept on purpose: when a full line is balanced, the entries
// not yet placed in this pass that still carry that line number from the
// previous layout are balanced with it (and then placed afresh), so a
// re-layout can leave a full line short of the edge. A line that gathers no
// entry is left as it is.
//
// Pieces of the profile's bitmap array: tab groups 1/3/2 (active, hover,
// other) for the top and bottom edges and 4/6/5 for the left and right
// edges, and the nine-piece background from piece 19.

#include "console/simObjectPtr.h"
#include "gui/containers/guiTabPageCtrl.h"

#include <functional>
#include <vector>

class GuiTabBookCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum TabPosition
   {
      AlignTop = 0,
      AlignBottom = 1,
      AlignLeft = 2,
      AlignRight = 3
   };

   /// One tab. The page is held by a safe reference: an entry whose page
   /// was deleted elsewhere is dropped before the list is used.
   struct TabHeaderInfo
   {
      SimObjectPtr<GuiTabPageCtrl> Page;
      S32 TabRow = -1;      ///< line number on the top or bottom edge; -1 for a new entry
      S32 TabColumn = -1;   ///< line number on the left or right edge; -1 for a new entry
      RectI TabRect;        ///< in the book's coordinates
   };

protected:
   RectI mPageRect;
   RectI mTabRect;
   std::vector<TabHeaderInfo> mPages;
   SimObjectPtr<GuiTabPageCtrl> mActivePage;
   SimObjectPtr<GuiTabPageCtrl> mHoverPage;
   S32 mMinTabWidth;
   S32 mTabPosition;
   S32 mLastTabPosition;
   S32 mTabHeight;
   S32 mLastTabHeight;
   S32 mDefaultTabWidth;
   S32 mLastDefaultTabWidth;
   S32 mTabMargin;
   bool mHasTexture;

   /// Erases the entries whose page was deleted.
   void pruneDeadPages();
   bool isVerticalEdge() const { return mTabPosition == AlignLeft || mTabPosition == AlignRight; }
   /// Calls "onTabSelected" with a copy of the page's text.
   void announce(GuiTabPageCtrl* page);
   /// Shows, activates and announces every page that matches, in list
   /// order, and hides the others.
   void selectMatching(const std::function<bool(GuiTabPageCtrl*)>& matches);

public:
   GuiTabBookCtrl();
   DECLARE_CONOBJECT(GuiTabBookCtrl);
   static void initPersistFields();

   //------------------------------------------------------------ pages
   void selectPage(GuiTabPageCtrl* page);
   void selectPage(S32 index);
   /// Shows and announces every page whose text equals the name, ignoring case.
   void selectPage(const char* name);
   void addNewPage();
   GuiTabPageCtrl* findHitTab(const Point2I& hitPoint);

   //------------------------------------------------------------ layout
   void calculatePageTabs();
   S32 calculatePageTabWidth(GuiTabPageCtrl* page);
   void balanceRow(S32 row, S32 totalTabWidth);
   void balanceColumn(S32 column, S32 totalTabHeight);
   void solveDirty();

   //------------------------------------------------------------ drawing
   void renderBackground(Point2I offset, const RectI& updateRect);
   void renderTabs(const Point2I& offset);
   void renderTab(const RectI& tabRect, GuiTabPageCtrl* page);
   void renderJustifiedTextRot(Point2I offset, Point2I extent, const char* text, F32 rot);

   //------------------------------------------------------------ control
   bool onAdd() override;
   void onRemove() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void setUpdate() override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onMouseDownEditor(const GuiEvent& event, Point2I offset) override;
   bool onKeyDown(const GuiEvent& event) override;

   //------------------------------------------------------------ state read in C++
   const RectI& getPageRect() const { return mPageRect; }
   const RectI& getTabRect() const { return mTabRect; }
   const std::vector<TabHeaderInfo>& getPages() const { return mPages; }
   GuiTabPageCtrl* getActivePage() const { return mActivePage; }
   GuiTabPageCtrl* getHoverPage() const { return mHoverPage; }
};

#endif
