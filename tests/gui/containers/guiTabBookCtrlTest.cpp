// The tab book: the tab layout on every edge, re-layouts, pages moved away
// and deleted, resizing, pointer and editor presses, and the pixels.

#include "gui/containers/guiTabBookCtrl.h"
#include "gui/containers/guiWindowTestKit.h"

#include <string>

namespace
{
using WindowKit::pieceColor;

// One edge and the layout expected there for three 100-wide tabs. The tab rectangles stand in the
// order the pages are added, not in reading order on the screen.
struct EdgeCase
{
   const char* position;
   Point2I extent;
   RectI tabs[3];
   RectI band;
   RectI page;
};

/// Records the editor's selections; its add set is the given control.
class AddSetEditor : public GuiTests::RecordingEditor
{
public:
   GuiControl* addSet = nullptr;
   GuiControl* getCurrentAddSet() override { return addSet; }
};
}

class TabBookTest : public WindowTest
{
protected:
   GuiControlProfile* tabs = nullptr;

   // The base set-up runs first because it creates the desk that book() adds to.
   void SetUp() override
   {
      WindowTest::SetUp();
      // The background takes nine pieces starting at 19, with its centre at 19 + 4 = 23, so the
      // last piece needed is 27 and the bitmap must hold 28.
      tabs = frameProfile("Tabs", 28);
      tabs->mAlignment = GuiControlProfile::CenterJustify;
      tabs->mTextOffset.set(0, 0);
   }

   // Builds a book at the desk's origin. The class and the layout fields are set before
   // registration and the extent before the book joins the desk, so the first page added already
   // meets the final settings.
   GuiTabBookCtrl* book(const Point2I& extent, const char* position = "Top", S32 minTabWidth = 100,
                        const char* scriptClass = nullptr)
   {
      GuiTabBookCtrl* b = new GuiTabBookCtrl;
      b->mProfile = tabs;
      if (scriptClass)
         b->setDataField(StringTable->insert("class"), nullptr, scriptClass);
      b->setDataField(StringTable->insert("TabPosition"), nullptr, position);
      b->setDataField(StringTable->insert("MinTabWidth"), nullptr, avar("%d", minTabWidth));
      // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
      // void.
      EXPECT_TRUE(b->registerObject());
      b->resize(Point2I(0, 0), extent);
      desk->addObject(b);
      return b;
   }

   // Adds a page to the book, which selects it at once. A selection callback may delete the book
   // during addObject(), so nothing after that call touches the book or the page; the caller must
   // not use the returned pointer in that case.
   GuiTabPageCtrl* page(GuiTabBookCtrl* b, const char* text)
   {
      GuiTabPageCtrl* p = new GuiTabPageCtrl;
      p->mProfile = tabs;
      EXPECT_TRUE(p->registerObject());
      // The caption has to be there before the page is added: the add already measures the tab and
      // passes the text to onTabSelected.
      p->setText(text);
      b->addObject(p);
      return p;
   }

   // Returns a copy, so a value read earlier does not follow a later layout. The index is not
   // checked.
   static RectI tabRect(GuiTabBookCtrl* b, size_t i) { return b->getPages()[i].TabRect; }
};

TEST_F(TabBookTest, TabsWrapAndFullLinesStretchOnEveryEdge)
{
   // Along an edge of 250 two tabs of 100 fit and a third would reach 300, so it wraps. The 50
   // left over on the full line is shared out, 25 to each tab, giving 125; the last line keeps its
   // 100. Two lines of 24 make a band of 48 and leave 200 - 48 = 152 for the page. On the bottom
   // and right edges the first line is the outermost, at 200 - 24 = 176, and the second lies
   // inside it at 152.
   const EdgeCase cases[] = {
      {"Top", {250, 200}, {{0, 0, 125, 24}, {125, 0, 125, 24}, {0, 24, 100, 24}}, {0, 0, 250, 48}, {0, 48, 250, 152}},
      {"Bottom", {250, 200}, {{0, 176, 125, 24}, {125, 176, 125, 24}, {0, 152, 100, 24}}, {0, 152, 250, 48},
       {0, 0, 250, 152}},
      {"Left", {200, 250}, {{0, 0, 24, 125}, {0, 125, 24, 125}, {24, 0, 24, 100}}, {0, 0, 48, 250},
       {48, 0, 152, 250}},
      {"Right", {200, 250}, {{176, 0, 24, 125}, {176, 125, 24, 125}, {152, 0, 24, 100}}, {152, 0, 48, 250},
       {0, 0, 152, 250}},
   };
   for (const EdgeCase& c : cases)
   {
      GuiTabBookCtrl* b = book(c.extent, c.position);
      for (const char* text : {"A", "B", "C"})
         page(b, text);
      // Fatal, because the loops below index three entries.
      ASSERT_EQ(3u, b->getPages().size()) << c.position;
      for (size_t i = 0; i < 3; i++)
         EXPECT_EQ(c.tabs[i], tabRect(b, i)) << c.position << " tab " << i;
      EXPECT_EQ(c.band, b->getTabRect()) << c.position;
      EXPECT_EQ(c.page, b->getPageRect()) << c.position;
      // Every page fits the page rectangle; the last one added is shown.
      for (size_t i = 0; i < 3; i++)
         EXPECT_EQ(c.page, b->getPages()[i].Page->getBounds()) << c.position;
      EXPECT_EQ(b->getPages()[2].Page.getObject(), b->getActivePage());
      // The next book is placed at the same origin, so this one has to go first.
      b->deleteObject();
   }
}

TEST_F(TabBookTest, NoTabHeightMeansNoTabsAndUntouchedRectangles)
{
   GuiTabBookCtrl* b = book(Point2I(250, 200));
   GuiTabPageCtrl* first = page(b, "A");
   page(b, "B");
   // Both tabs fit on one line here, so these are the values of a normal layout, kept to show that
   // the later call leaves them alone.
   const RectI band = b->getTabRect();
   const RectI pageRect = b->getPageRect();
   b->setDataField(StringTable->insert("TabHeight"), nullptr, "0");
   // Setting the field alone is not relied on; the layout is asked for directly, so the checks
   // need no frame in between.
   b->calculatePageTabs();
   EXPECT_EQ(band, b->getTabRect());
   EXPECT_EQ(pageRect, b->getPageRect());
   // The point still lies inside the old band, so a miss shows that the tabs themselves are gone
   // although the rectangles stayed.
   EXPECT_EQ(nullptr, b->findHitTab(Point2I(5, 5)));

   // Nothing of a tab is drawn: no piece of groups 1 and 2 appears.
   CanvasKit::runFrames(1, 10);
   for (S32 i = 0; i < 6; i++)
      EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, 0, 250, 200), pieceColor(i))) << i;
   (void)first;
}

TEST_F(TabBookTest, AnEmptyCaptionGetsTheDefaultTabWidth)
{
   GuiTabBookCtrl* b = book(Point2I(400, 200), "Top", 64);
   page(b, "");
   // An empty text counts as 64 wide and gets a margin of 7 on both sides, which makes 78 and
   // beats the minimum of 64.
   EXPECT_EQ(64 + 2 * 7, tabRect(b, 0).extent.x);
   b->setDataField(StringTable->insert("MinTabWidth"), nullptr, "90");
   b->calculatePageTabs();
   // Now the minimum of 90 beats 78. The result is not 90 + 14, so the 64 above is a width of its
   // own and not the MinTabWidth value.
   EXPECT_EQ(90, tabRect(b, 0).extent.x);
}

TEST_F(TabBookTest, ARelayoutGathersEntriesThatStillCarryTheLineNumber)
{
   GuiTabBookCtrl* b = book(Point2I(250, 200));
   GuiTabPageCtrl* first = page(b, "A");
   for (const char* text : {"B", "C", "D"})
      page(b, text);
   // Four tabs of 100 give two lines of two. Only the first line is stretched; the last keeps its
   // 50 of free space.
   EXPECT_EQ(RectI(0, 0, 125, 24), tabRect(b, 0));
   EXPECT_EQ(RectI(125, 0, 125, 24), tabRect(b, 1));
   EXPECT_EQ(RectI(0, 24, 100, 24), tabRect(b, 2));
   EXPECT_EQ(RectI(100, 24, 100, 24), tabRect(b, 3));

   // The first tab made 200 long; setText lays the book out again.
   first->setText(textOfWidth(tabs->getFont(), 200 - 14).c_str());
   // The long tab now stands alone on its line with 50 to spare, but the second entry still has
   // that line's number from the previous layout and counts as a sharer: 50 / 2 = 25, hence 225
   // and not 250.
   EXPECT_EQ(RectI(0, 0, 225, 24), tabRect(b, 0));
   // The second line holds two tabs of 100, and the fourth entry still carries its number, so the
   // spare 50 is split by three: 50 / 3 = 16 in whole numbers, giving 116. These widths therefore
   // depend on the layout that came before.
   EXPECT_EQ(RectI(0, 24, 116, 24), tabRect(b, 1));
   EXPECT_EQ(RectI(116, 24, 116, 24), tabRect(b, 2));
   EXPECT_EQ(RectI(0, 48, 100, 24), tabRect(b, 3));
   EXPECT_EQ(RectI(0, 0, 250, 72), b->getTabRect());
}

TEST_F(TabBookTest, ATabLongerThanTheEdgeOpensItsOwnLine)
{
   GuiTabBookCtrl* b = book(Point2I(250, 200), "Top", 300);
   page(b, "A");
   // At 300 the tab does not fit in 250, so it wraps even though nothing stands before it. The
   // first line stays empty, the tab starts at y 24 and keeps its full length, and the band counts
   // both lines.
   EXPECT_EQ(RectI(0, 24, 300, 24), tabRect(b, 0));
   EXPECT_EQ(RectI(0, 0, 250, 48), b->getTabRect());
   GuiTabBookCtrl* side = book(Point2I(200, 250), "Left", 300);
   page(side, "A");
   EXPECT_EQ(RectI(24, 0, 24, 300), tabRect(side, 0));
}

TEST_F(TabBookTest, APageMovedAwayAndDeletedLeavesNoEntryBehind)
{
   GuiTabBookCtrl* b = book(Point2I(250, 200));
   page(b, "A");
   GuiTabPageCtrl* moved = page(b, "B");
   // Adding the page to the desk takes it out of the book's children without deleting it.
   desk->addObject(moved);
   // While the moved page lives its entry stays.
   EXPECT_EQ(2u, b->getPages().size());
   moved->deleteObject();
   CanvasKit::runFrames(1, 10);
   // Index 1 belonged to the deleted page. Selecting it must be harmless, and by now the entry has
   // been dropped.
   b->selectPage(1);
   EXPECT_EQ(1u, b->getPages().size());
   // This point was inside the second tab, which ran from x 100 to 200.
   EXPECT_EQ(nullptr, b->findHitTab(Point2I(150, 5)));
   b->selectPage(0);
   EXPECT_TRUE(b->getPages()[0].Page->isVisible());
}

TEST_F(TabBookTest, PagesFollowTheBookAndTheLayoutFollowsItsFields)
{
   GuiTabBookCtrl* b = book(Point2I(250, 200));
   GuiTabPageCtrl* a = page(b, "A");
   GuiTabPageCtrl* c = page(b, "B");
   b->resize(Point2I(0, 0), Point2I(300, 260));
   // One line of tabs takes 24 off the height: 260 - 24 = 236.
   EXPECT_EQ(RectI(0, 24, 300, 236), b->getPageRect());
   EXPECT_EQ(b->getPageRect(), a->getBounds());
   EXPECT_EQ(b->getPageRect(), c->getBounds());
   // A page resized by script snaps back.
   Con::evaluate(avar("%d.resize(5, 5, 50, 50);", a->getId()), false);
   EXPECT_EQ(b->getPageRect(), a->getBounds());

   // Field changes are seen before the next frame.
   b->setDataField(StringTable->insert("TabPosition"), nullptr, "Bottom");
   // No layout call is made here; running a frame has to be enough for the changed field to reach
   // the band and the pages.
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(RectI(0, 236, 300, 24), b->getTabRect());
   EXPECT_EQ(RectI(0, 0, 300, 236), a->getBounds());
   b->setDataField(StringTable->insert("TabHeight"), nullptr, "30");
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(RectI(0, 230, 300, 30), b->getTabRect());
   EXPECT_EQ(RectI(0, 0, 300, 230), c->getBounds());
}

TEST_F(TabBookTest, PressesSelectTabsAndMovesSetTheHoverPage)
{
   GuiTabBookCtrl* b = book(Point2I(250, 200));
   GuiTabPageCtrl* a = page(b, "A");
   GuiTabPageCtrl* c = page(b, "B");
   ASSERT_EQ(c, b->getActivePage());
   // Two tabs on a single line are not stretched, so the first covers x 0 to 100 and the second
   // 100 to 200. The page added last starts as the active one.
   click(Point2I(10, 10));
   EXPECT_EQ(a, b->getActivePage());
   EXPECT_TRUE(a->isVisible());
   EXPECT_FALSE(c->isVisible());

   CanvasKit::postMouseMove(150, 10);
   EXPECT_EQ(c, b->getHoverPage());
   // Off the band the hover page stays; leaving the book (for the page
   // below the band) clears it.
   GuiEvent below;
   below.mousePoint.set(150, 100);
   // Called directly, because the canvas would send a move at this point to the page and the book
   // would not see it.
   b->onMouseMove(below);
   EXPECT_EQ(c, b->getHoverPage());
   CanvasKit::postMouseMove(150, 100);
   EXPECT_EQ(nullptr, b->getHoverPage());
}

TEST_F(TabBookTest, DesignModePressesReachTheEditorOnlyAtDesignTime)
{
   GuiTabBookCtrl* b = book(Point2I(250, 200));
   GuiTabPageCtrl* a = page(b, "A");
   GuiTabPageCtrl* c = page(b, "B");
   AddSetEditor editor;
   editor.addSet = b;
   GuiControl::smEditorHandle = &editor;
   GuiEvent e;
   e.mousePoint.set(10, 10);

   // Outside design time a press on a tab still selects the page and is reported as handled, but
   // the editor is not told.
   EXPECT_TRUE(b->onMouseDownEditor(e, Point2I(0, 0)));
   EXPECT_EQ(a, b->getActivePage());
   EXPECT_TRUE(editor.calls.empty());
   EXPECT_FALSE(c->onMouseDownEditor(e, Point2I(0, 0)));
   EXPECT_TRUE(editor.calls.empty());

   GuiControl::smDesignTime = true;
   e.mousePoint.set(150, 10);
   EXPECT_TRUE(b->onMouseDownEditor(e, Point2I(0, 0)));
   e.mousePoint.set(150, 100);
   // Off the tabs the press is not taken, yet the editor is still told to select the active page,
   // which accounts for the second entry in the expected list.
   EXPECT_FALSE(b->onMouseDownEditor(e, Point2I(0, 0)));
   EXPECT_FALSE(a->onMouseDownEditor(e, Point2I(0, 0)));
   const std::vector<std::string> expected = {std::string("select ") + c->getIdString(),
                                              std::string("select ") + c->getIdString(),
                                              std::string("select ") + a->getIdString()};
   EXPECT_EQ(expected, editor.calls);

   // An editor adding into another control hears nothing from the book.
   editor.calls.clear();
   editor.addSet = desk;
   // The book still takes the press; only the report to the editor depends on the add set.
   EXPECT_TRUE(b->onMouseDownEditor(e = GuiEvent(), Point2I(0, 0)));
   EXPECT_TRUE(editor.calls.empty());
}

TEST_F(TabBookTest, TabOrderWrapsInsideAPage)
{
   GuiControlProfile* field = make<GuiControlProfile>("Field");
   field->mTabable = true;
   field->mCanKeyFocus = true;
   GuiTabBookCtrl* b = book(Point2I(250, 200));
   GuiTabPageCtrl* p = page(b, "A");
   std::vector<GuiControl*> fields;
   for (S32 i = 0; i < 2; i++)
   {
      GuiControl* f = new GuiControl;
      f->mProfile = field;
      ASSERT_TRUE(f->registerObject());
      f->resize(Point2I(10, 10 + 30 * i), Point2I(50, 20));
      p->addObject(f);
      fields.push_back(f);
   }
   // A tabable control outside the book, there to catch a tab order that leaks out of the page.
   GuiControl* outside = new GuiControl;
   outside->mProfile = field;
   ASSERT_TRUE(outside->registerObject());
   outside->resize(Point2I(300, 250), Point2I(50, 20));
   desk->addObject(outside);

   // A press on the page goes to the control under it.
   WindowKit::Recorder* target = new WindowKit::Recorder;
   // This profile is not tabable, so the recorder stays out of the tab order checked below.
   target->mProfile = tabs;
   ASSERT_TRUE(target->registerObject());
   target->resize(Point2I(100, 10), Point2I(50, 50));
   p->addObject(target);
   GuiEvent e;
   e.mousePoint = p->localToGlobalCoord(Point2I(120, 20));
   p->onMouseDown(e);
   EXPECT_EQ(1, target->presses);

   // Start on the last field: Tab has to wrap to the first, and Shift-Tab from there back to the
   // last.
   fields[1]->setFirstResponder();
   CanvasKit::postKey(1, 2);
   EXPECT_EQ(fields[0], Canvas->getFirstResponder());
   EXPECT_EQ(fields[0], p->getFirstResponder());
   CanvasKit::postKey(1, 2, 0x01);
   EXPECT_EQ(fields[1], Canvas->getFirstResponder());
}

TEST_F(TabBookTest, TabsAndBackgroundAreCutFromThePieces)
{
   // 240 wide, so it ends before the second book, which starts at x 250. Its two tabs need only
   // 200 and stay unstretched.
   GuiTabBookCtrl* top = book(Point2I(240, 150));
   page(top, "A");
   page(top, "B");
   GuiTabBookCtrl* left = book(Point2I(200, 250), "Left", 100);
   left->resize(Point2I(250, 0), Point2I(200, 250));
   tabs->mFontColors[0] = ColorI(255, 255, 255, 255);
   page(left, "WWW");
   page(left, "M");
   CanvasKit::runFrames(1, 10);

   // Top: the active tab (the second) from group 1, the other from group 2;
   // each tab's left piece at its start, right piece at its end.
   EXPECT_EQ(pieceColor(0), CanvasKit::readPixel(100 + 2, 2));
   EXPECT_EQ(pieceColor(2), CanvasKit::readPixel(100 + 98, 2));
   EXPECT_EQ(pieceColor(3), CanvasKit::readPixel(2, 2));
   EXPECT_EQ(pieceColor(5), CanvasKit::readPixel(97, 2));
   // Left: group 4 for the active tab, 5 for the other.
   EXPECT_EQ(pieceColor(9), CanvasKit::readPixel(252, 102));
   EXPECT_EQ(pieceColor(12), CanvasKit::readPixel(252, 2));
   // The background's top-left corner is piece 19, its centre piece 23.
   EXPECT_EQ(pieceColor(23), CanvasKit::readPixel(120, 100));

   // The rotated caption of the left tabs stays in their column.
   const ColorI white(255, 255, 255, 255);
   // Two tabs of 100 in a column 24 wide; the second rectangle covers the rest of the book, from
   // 274 to 450.
   EXPECT_GT(CanvasKit::countPixels(RectI(250, 0, 24, 200), white), 0);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(274, 0, 176, 250), white));
}

TEST_F(TabBookTest, RemovingTheActivePageQuietlyActivatesTheFirst)
{
   Con::evaluate("function Quiet::onTabSelected(%this, %text) { $announced = $announced SPC %text; }", false);
   GuiTabBookCtrl* b = book(Point2I(250, 200), "Top", 100, "Quiet");
   Con::setVariable("$announced", "");
   GuiTabPageCtrl* a = page(b, "A");
   page(b, "B");
   GuiTabPageCtrl* c = page(b, "C");
   // SPC puts a space before every name, hence the leading one. Each add selects its page, so all
   // three are announced.
   EXPECT_STREQ(" A B C", Con::getVariable("$announced"));
   Con::setVariable("$announced", "");
   c->deleteObject();
   EXPECT_EQ(a, b->getActivePage());
   // The first page becomes active without being shown; only the active page pointer moves.
   EXPECT_FALSE(a->isVisible());
   EXPECT_STREQ("", Con::getVariable("$announced"));
   // The layout stays as it was until something lays the book out again.
   EXPECT_EQ(RectI(0, 0, 250, 48), b->getTabRect());
   EXPECT_EQ(2u, b->getPages().size());
}

TEST_F(TabBookTest, ASelectionCallbackMayDeleteTheBook)
{
   Con::evaluate("function Doomed::onTabSelected(%this, %text) { %this.delete(); }", false);
   GuiTabBookCtrl* b = book(Point2I(250, 200), "Top", 100, "Doomed");
   // Taken now, because the pointer is dead once the page has been added.
   const SimObjectId id = b->getId();
   page(b, "A");
   EXPECT_EQ(nullptr, Sim::findObject(id));
   // Drawing a frame checks that the canvas keeps no hold on the deleted book.
   CanvasKit::runFrames(1, 10);
}
