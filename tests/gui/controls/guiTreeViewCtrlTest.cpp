// The tree view on a headless canvas: visible rows and the periodic
// rebuild, cell sizes, scrolling rows into view, wake and sleep, the row
// pieces, lines, highlights and icons in pixels, and the drag marker.

#include "gui/controls/guiTreeViewTestKit.h"

using namespace TreeKit;

TEST_F(TreeViewTest, RowsFollowExpansionAndThePeriodicRebuild)
{
   GuiTreeViewCtrl* t = tree();
   const S32 a = t->insertItem(0, "a");
   const S32 b = t->insertItem(a, "b");
   EXPECT_EQ(1, t->getVisibleRowCount()) << "a child of a collapsed parent adds no row";
   const S32 c = t->insertItem(b, "c");
   EXPECT_EQ(1, t->getVisibleRowCount());

   // Pre-renders up to and including the first periodic rebuild.
   for (S32 i = 0; i < 31; i++)
      t->onPreRender();
   EXPECT_TRUE(t->setItemExpanded(c, true));
   EXPECT_TRUE(t->getItem(a)->isExpanded() && t->getItem(b)->isExpanded()) << "ancestors expand with a deep item";
   EXPECT_EQ(1, t->getVisibleRowCount()) << "expanding does not rebuild";
   for (S32 i = 0; i < 30; i++)
      t->onPreRender();
   EXPECT_EQ(1, t->getVisibleRowCount()) << "the 30th pre-render after a rebuild does not rebuild";
   t->onPreRender();
   ASSERT_EQ(3, t->getVisibleRowCount()) << "the 31st does";
   EXPECT_EQ(t->getItem(c), t->getVisibleItem(2));
   EXPECT_EQ(2, t->getItem(c)->mTabLevel);

   // A forced build shows every item whatever its state.
   t->setItemExpanded(a, false);
   t->buildVisibleTree(false);
   EXPECT_EQ(1, t->getVisibleRowCount());
   t->buildVisibleTree(true);
   EXPECT_EQ(3, t->getVisibleRowCount());
}

TEST_F(TreeViewTest, CellSizeIsTheWidestRowPlusOne)
{
   GuiTreeViewCtrl* t = tree();
   const S32 a = t->insertItem(0, "a");
   t->insertItem(a, "a much longer child");
   t->setItemExpanded(a, true);
   t->buildVisibleTree();
   // tabSize x (level + 1) + text + bitmap-array piece 0 + itemHeight x (level + 1).
   const S32 rootRow = 16 + textWidth("a") + 16 + 20;
   const S32 childRow = 16 * 2 + textWidth("a much longer child") + 16 + 20 * 2;
   EXPECT_EQ(getMax(rootRow, childRow), t->getMaxWidth());
   EXPECT_EQ(Point2I(getMax(rootRow, childRow) + 1, 20), t->getCellSize());
   EXPECT_EQ(Point2I(1, 2), t->getSize());
   EXPECT_EQ(Point2I(getMax(rootRow, childRow) + 1, 40), t->getExtent());

   // A row height of 0 or less from script never divides by zero.
   t->setDataField(StringTable->insert("itemHeight"), nullptr, "0");
   t->buildVisibleTree();
   EXPECT_EQ(1, t->getCellSize().y);
   GuiTreeViewCtrl::Item* item;
   U32 flags;
   EXPECT_TRUE(t->hitTest(Point2I(kX + 1, kY), item, flags));
   t->addSelection(a);
   t->onMouseDragged(at(kX + 1, kY + 1));
   frame();
}

TEST_F(TreeViewTest, ScrollVisibleNeedsAScrollParent)
{
   GuiTreeViewCtrl* loose = tree();
   const S32 only = loose->insertItem(0, "only");
   EXPECT_FALSE(loose->scrollVisible(only));

   GuiScrollCtrl* s;
   GuiTreeViewCtrl* t = scrolledTree(s);
   S32 parent = t->insertItem(0, "top");
   S32 last = 0;
   for (S32 i = 0; i < 20; i++)
      last = t->insertItem(parent, "row");
   EXPECT_EQ(1, t->getVisibleRowCount());
   // The collapsed parent opens and the rows are rebuilt at once.
   ASSERT_TRUE(t->scrollVisible(last));
   EXPECT_EQ(21, t->getVisibleRowCount());
   const S32 rowTop = 20 * 20;
   EXPECT_GT(s->getScrollPosition().y, 0);
   EXPECT_LE(s->getScrollPosition().y, rowTop);
   EXPECT_GE(s->getScrollPosition().y + s->getViewExtent().y, rowTop + 20);
}

TEST_F(TreeViewTest, WakeNeedsABitmapArrayAndEmptiesTheTree)
{
   // No bitmap: the wake fails and the control goes.
   GuiControlProfile* bare = make<GuiControlProfile>("Bare");
   GuiTreeViewCtrl* none = new GuiTreeViewCtrl;
   ASSERT_TRUE(none->registerObject("NoArray"));
   none->mProfile = bare;
   root->addObject(none);
   EXPECT_EQ(nullptr, Sim::findObject("NoArray"));

   // The five default icons into slots 0-4, unless onDefineIcons says true.
   GuiTests::BitmapArrayImage icon;
   icon.bands.push_back({{8, 8, ColorI(1, 2, 3, 255)}});
   const char* names[] = {"default", "simgroup", "simgroupClosed", "simgroupSelected", "simgroupSelectedClosed"};
   for (const char* n : names)
      env.addFile(std::string("common/gui/images/") + n + ".png", icon.png());
   env.addFile("art/own.png", icon.png());

   eval("$log = \"\"; function Tree::onWake(%this) { $log = $log @ \"wake \" @ %this.getItemCount() @ \";\"; }");
   GuiTreeViewCtrl* t = new GuiTreeViewCtrl;
   ASSERT_TRUE(t->registerObject("Tree"));
   t->mProfile = treeProfile;
   t->insertItem(0, "before the wake");
   root->addObject(t);
   EXPECT_EQ("wake 0;", log());
   for (S32 i = 0; i < 5; i++)
      EXPECT_NE(nullptr, (TextureObject*)t->getIconTexture(i)) << i;
   EXPECT_EQ(nullptr, (TextureObject*)t->getIconTexture(5));

   // The script's own table stays when onDefineIcons answers true.
   t->insertItem(0, "before sleeping");
   root->removeObject(t);
   EXPECT_EQ(0, t->getItemCount()) << "sleep empties the tree";
   GuiTreeViewCtrl* second = new GuiTreeViewCtrl;
   ASSERT_TRUE(second->registerObject("Tree2"));
   second->mProfile = treeProfile;
   eval("function Tree2::onDefineIcons(%this) { %this.buildIconTable(\"art/own\"); return true; }");
   root->addObject(second);
   EXPECT_NE(nullptr, (TextureObject*)second->getIconTexture(0));
   EXPECT_EQ(nullptr, (TextureObject*)second->getIconTexture(1)) << "no default list loaded";
   t->deleteObject();

   // autoSizeHeight: the larger of the font height and piece 0's height.
   treeProfile->mAutoSizeHeight = true;
   GuiTreeViewCtrl* sized = tree();
   EXPECT_EQ(getMax((S32)font()->getHeight(), 20), sized->getItemHeight());
}

//---------------------------------------------------------------- pixels

namespace
{
/// One button case: how to build the tree, which item to look at, its row
/// and tab level, and the piece expected at its button place.
struct ButtonCase
{
   const char* name;
   S32 expectedPiece;
   /// Builds the tree and returns the id of the item under test.
   S32 (*build)(GuiTreeViewCtrl* t);
};

S32 leafLast(GuiTreeViewCtrl* t)
{
   const S32 r = t->insertItem(0, "r");
   t->insertItem(r, "a");
   const S32 b = t->insertItem(r, "b");
   t->setItemExpanded(r, true);
   return b;
}
S32 leafWithNext(GuiTreeViewCtrl* t)
{
   const S32 r = t->insertItem(0, "r");
   const S32 a = t->insertItem(r, "a");
   t->insertItem(r, "b");
   t->setItemExpanded(r, true);
   return a;
}
S32 rootAlone(GuiTreeViewCtrl* t, bool expanded)
{
   const S32 r = t->insertItem(0, "r");
   t->insertItem(r, "a");
   t->setItemExpanded(r, expanded);
   return r;
}
S32 rootFirst(GuiTreeViewCtrl* t, bool expanded)
{
   const S32 r = t->insertItem(0, "r");
   t->insertItem(r, "a");
   t->insertItem(0, "s");
   t->setItemExpanded(r, expanded);
   return r;
}
S32 innerLast(GuiTreeViewCtrl* t, bool expanded)
{
   const S32 r = t->insertItem(0, "r");
   t->insertItem(r, "a");
   const S32 p = t->insertItem(r, "p");
   const S32 c = t->insertItem(p, "c");
   t->setItemExpanded(c, true);
   t->setItemExpanded(p, expanded);
   return p;
}
S32 innerWithNext(GuiTreeViewCtrl* t, bool expanded)
{
   const S32 r = t->insertItem(0, "r");
   const S32 p = t->insertItem(r, "p");
   t->insertItem(p, "c");
   t->insertItem(r, "b");
   t->setItemExpanded(r, true);
   t->setItemExpanded(p, expanded);
   return p;
}

const ButtonCase kButtonCases[] = {
   {"leaf, last", 1, leafLast},
   {"leaf with a next sibling", 2, leafWithNext},
   {"expanded root alone", 3, [](GuiTreeViewCtrl* t) { return rootAlone(t, true); }},
   {"expanded root with a next", 4, [](GuiTreeViewCtrl* t) { return rootFirst(t, true); }},
   {"expanded inner, last", 5, [](GuiTreeViewCtrl* t) { return innerLast(t, true); }},
   {"expanded inner with a next", 6, [](GuiTreeViewCtrl* t) { return innerWithNext(t, true); }},
   {"collapsed root alone", 7, [](GuiTreeViewCtrl* t) { return rootAlone(t, false); }},
   {"collapsed root with a next", 8, [](GuiTreeViewCtrl* t) { return rootFirst(t, false); }},
   {"collapsed inner, last", 9, [](GuiTreeViewCtrl* t) { return innerLast(t, false); }},
   {"collapsed inner with a next", 10, [](GuiTreeViewCtrl* t) { return innerWithNext(t, false); }},
};
}

TEST_F(TreeViewTest, ButtonPiecesByLinksAndState)
{
   GuiTreeViewCtrl* t = tree();
   for (const ButtonCase& c : kButtonCases)
   {
      SCOPED_TRACE(c.name);
      t->removeItem(0);
      const S32 id = c.build(t);
      t->buildVisibleTree();
      GuiTreeViewCtrl::Item* item = t->getItem(id);
      const S32 row = t->getVisibleRow(item);
      ASSERT_GE(row, 0);
      frame();
      const Point2I p = buttonPoint(row, item->mTabLevel);
      EXPECT_EQ(piece(c.expectedPiece), CanvasKit::readPixel(p.x, p.y));
      // The whole 16 x 20 place is that piece.
      EXPECT_EQ(16 * 20, CanvasKit::countPixels(RectI(p.x - 8, p.y - 10, 16, 20), piece(c.expectedPiece)));
   }
}

TEST_F(TreeViewTest, LinesAtAncestorLevelsWithANextSibling)
{
   GuiTreeViewCtrl* t = tree();
   // r > a > a1 > deep, and a has a next sibling b.
   const S32 r = t->insertItem(0, "r");
   const S32 a = t->insertItem(r, "a");
   const S32 a1 = t->insertItem(a, "a1");
   const S32 deep = t->insertItem(a1, "deep");
   t->insertItem(r, "b");
   t->setItemExpanded(deep, true);
   t->buildVisibleTree();
   ASSERT_EQ(5, t->getVisibleRowCount());
   frame();
   const ColorI line = piece(GuiTreeViewCtrl::BmpLine);
   // deep is row 3 at level 3: only a (level 1 column) has a next sibling.
   const S32 y = kY + 3 * 20 + 10;
   EXPECT_NE(line, CanvasKit::readPixel(kX + 0 * 16 + 8, y));
   EXPECT_EQ(line, CanvasKit::readPixel(kX + 1 * 16 + 8, y));
   EXPECT_NE(line, CanvasKit::readPixel(kX + 2 * 16 + 8, y));
   // a1 (row 2, level 2) has the same line; a's own row has none.
   EXPECT_EQ(line, CanvasKit::readPixel(kX + 16 + 8, kY + 2 * 20 + 10));
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(kX, kY + 20, 200, 20), line));
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(kX, kY + 4 * 20, 200, 20), line));

}

TEST_F(TreeViewTest, HighlightsFollowThePointerAndTheSelection)
{
   GuiTreeViewCtrl* t = tree();
   const S32 r = t->insertItem(0, "parent");
   const S32 leaf = t->insertItem(r, "leaf");
   t->setItemExpanded(r, true);
   t->buildVisibleTree();

   // The pointer over the parent's button: piece 12 under the button, its
   // two wider columns showing beside it.
   const Point2I button = buttonPoint(0, 0);
   t->onMouseMove(at(button.x, button.y));
   EXPECT_TRUE(t->getItem(r)->mState & GuiTreeViewCtrl::Item::MouseOverBmp);
   frame();
   EXPECT_EQ(piece(12), CanvasKit::readPixel(kX + 16, kY + 10));
   EXPECT_EQ(piece(3), CanvasKit::readPixel(button.x, button.y));

   // The pointer over the leaf's text: the flags move, the highlight is
   // filled with fontColorNA.
   const Point2I text = textPoint(1, 1);
   t->onMouseMove(at(text.x, text.y));
   EXPECT_FALSE(t->getItem(r)->mState & GuiTreeViewCtrl::Item::MouseOverBmp);
   EXPECT_TRUE(t->getItem(leaf)->mState & GuiTreeViewCtrl::Item::MouseOverText);
   frame();
   EXPECT_NE(piece(12), CanvasKit::readPixel(kX + 16, kY + 10));
   const S32 textLeft = kX + 16 + 16 + 2;
   EXPECT_EQ(kTextNA, CanvasKit::readPixel(textLeft + 1, kY + 20));
   EXPECT_GT(CanvasKit::countPixels(RectI(textLeft, kY + 20, 60, 20), kTextHL), 0);

   // A selected row is filled with fillColorHL and its text uses fontColorSEL.
   t->onMouseLeave(at(0, 0));
   t->addSelection(r);
   frame();
   EXPECT_EQ(kFillHL, CanvasKit::readPixel(kX + 16 + 2 + 1, kY));
   EXPECT_GT(CanvasKit::countPixels(RectI(kX + 16, kY, 60, 20), kTextSEL), 0);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(kX, kY + 20, 100, 20), kFillHL));
}

TEST_F(TreeViewTest, IconSlotsDrawAfterTheButton)
{
   GuiTests::BitmapArrayImage icon;
   const ColorI iconColor(5, 250, 5, 255);
   icon.bands.push_back({{8, 8, iconColor}});
   env.addFile("art/icon.png", icon.png());
   GuiTreeViewCtrl* t = tree();
   t->buildIconTable("art/icon:art/icon:art/icon:art/icon");
   t->insertItem(0, "with", "", "", 3, 3);
   t->insertItem(0, "out of range", "", "", 40, 40);
   t->insertItem(0, "negative", "", "", -3, -3);
   t->buildVisibleTree();
   frame();
   // Drawn at the button's left + the icon's width, centred in the row.
   EXPECT_EQ(iconColor, CanvasKit::readPixel(kX + 8 + 4, kY + 10));
   EXPECT_EQ(64, CanvasKit::countPixels(RectI(kX, kY, 40, 20), iconColor));
   EXPECT_EQ(piece(2), CanvasKit::readPixel(kX + 4, kY + 10));
   // Slots outside the table draw nothing.
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(kX, kY + 20, 100, 40), iconColor));
}

TEST_F(TreeViewTest, DragMarkerAboveAndBelowTheDragRow)
{
   GuiTreeViewCtrl* t = tree();
   for (S32 i = 0; i < 4; i++)
      t->insertItem(0, "row");
   t->buildVisibleTree();
   t->addSelection(1);
   const ColorI grey(128, 128, 128, 255);

   // 5 pixels above row 2's middle: above, the line on the row's top.
   t->onMouseDragged(at(kX + 30, kY + 2 * 20 + 5));
   EXPECT_EQ(GuiTreeViewCtrl::DropAbove, t->getDragMidPoint());
   frame();
   const S32 top = kY + 2 * 20;
   EXPECT_GE(CanvasKit::countPixels(RectI(kX + 2, top - 1, 40, 3), grey), 40);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(kX + 2, top + 19, 40, 3), grey));

   // 5 pixels below: the line on the row's bottom.
   t->onMouseDragged(at(kX + 30, kY + 2 * 20 + 15));
   EXPECT_EQ(GuiTreeViewCtrl::DropBelow, t->getDragMidPoint());
   frame();
   EXPECT_GE(CanvasKit::countPixels(RectI(kX + 2, top + 19, 40, 3), grey), 40);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(kX + 2, top - 1, 40, 3), grey));

   // Onto the row, and after any release, no marker.
   t->onMouseDragged(at(kX + 30, kY + 2 * 20 + 8));
   EXPECT_EQ(GuiTreeViewCtrl::DropOnto, t->getDragMidPoint());
   t->onMouseDragged(at(kX + 30, kY + 2 * 20 + 2));
   t->onMouseUp(at(kX + 30, kY + 500));
   EXPECT_EQ(GuiTreeViewCtrl::DropOnto, t->getDragMidPoint());
   frame();
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(kX, kY, 100, 100), grey));
}
