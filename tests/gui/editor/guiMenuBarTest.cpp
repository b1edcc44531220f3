// The menu bar on a headless canvas with the DejaVu test font: layout,
// popup rows, opening and choosing by taps and keys, submenus at the
// canvas edges, sliding along the bar, the check rule, accelerators, hover
// ticks, pixels, scripts that change the bar from its callbacks, and the
// form's menu bar.

#include "gui/containers/guiFormCtrl.h"
#include "gui/containers/guiScrollCtrlTestKit.h"
#include "gui/editor/guiMenuBar.h"

namespace
{
const ColorI kFill(10, 20, 30, 255);
const ColorI kFillHL(200, 40, 40, 255);
const ColorI kBorder(0, 0, 220, 255);
const ColorI kBorderHL(250, 250, 0, 255);
const ColorI kText(40, 90, 250, 255);
const ColorI kTextHL(255, 255, 255, 255);

class MenuBarTest : public ScrollCtrlTest
{
protected:
   GuiControlProfile* profile = nullptr;
   GuiMenuBar* bar = nullptr;

   void SetUp() override
   {
      ScrollCtrlTest::SetUp();
      // Nine 16 x 16 images: bitmap indexes 0 to 2.
      profile = barProfile("MenuProfile", 9);
      profile->mFontType = StringTable->insert("DejaVu Sans");
      profile->mFontSize = 12;
      profile->mCanKeyFocus = true;
      profile->mOpaque = true;
      profile->mBorder = 0;
      profile->mFillColor = kFill;
      profile->mFillColorHL = kFillHL;
      profile->mBorderColor = kBorder;
      profile->mBorderColorHL = kBorderHL;
      profile->mFontColors[GuiControlProfile::BaseColor] = kText;
      profile->mFontColors[GuiControlProfile::ColorHL] = kTextHL;
      bar = makeBar(root, Point2I(0, 0), Point2I(400, 20));
      eval("$log = \"\";"
           "function Bar::onMenuSelect(%this, %id, %text) { $log = $log @ \"menu \" @ %id @ \" \" @ %text @ \";\"; }"
           "function Bar::onMenuItemSelect(%this, %mid, %mt, %id, %text)"
           "{ $log = $log @ \"item \" @ %mid @ \" \" @ %mt @ \" \" @ %id @ \" \" @ %text @ \";\"; }"
           "function Bar::onSubmenuSelect(%this, %id, %text) { $log = $log @ \"sub \" @ %id @ \" \" @ %text @ \";\"; }"
           "function Bar::onMouseInMenu(%this, %in) { $log = $log @ \"in \" @ %in @ \";\"; }");
   }

   GuiMenuBar* makeBar(GuiControl* parent, const Point2I& at, const Point2I& extent)
   {
      GuiMenuBar* b = new GuiMenuBar;
      b->mProfile = profile;
      EXPECT_TRUE(b->registerObject("Bar"));
      b->resize(at, extent);
      parent->addObject(b);
      return b;
   }

   static std::string log() { return Con::getVariable("$log"); }
   static void clearLog() { Con::setVariable("$log", ""); }
   static void frame() { CanvasKit::runFrames(1, 16); }
   static void tap(const Point2I& p)
   {
      CanvasKit::postTouch(1, p.x, p.y);
      CanvasKit::postTouch(2, p.x, p.y);
      frame();
   }
   static Point2I center(const RectI& r) { return r.point + Point2I(r.extent.x / 2, r.extent.y / 2); }

   GFont* font() { return profile->getFont(); }
   S32 textWidth(const char* text) { return (S32)font()->getStrWidth((const UTF8*)text); }
   S32 fontH() { return (S32)font()->getHeight(); }

   GuiMenuBar::Menu* menu(const char* name) { return bar->findMenu(name); }
   GuiMenuBar::MenuItem* item(const char* menuName, const char* itemName)
   {
      return bar->findMenuItem(menu(menuName), itemName);
   }
   /// A row's centre in canvas coordinates.
   static Point2I rowCenter(GuiMenuTextListCtrl* list, S32 row)
   {
      const Point2I origin = list->localToGlobalCoord(Point2I(0, 0));
      const Point2I cell = list->getCellSize();
      return origin + Point2I(cell.x / 2, row * cell.y + cell.y / 2);
   }
   /// Opens a menu by tapping its title.
   void open(const char* name)
   {
      frame();
      const RectI b = menu(name)->bounds;
      tap(bar->localToGlobalCoord(Point2I(0, 0)) + center(b));
   }
};
}

TEST_F(MenuBarTest, LayoutPlacesVisibleMenusFromThePadding)
{
   bar->addMenu("File", 1);
   bar->addMenu("Hidden", 2);
   bar->addMenu("Pic", 3);
   bar->addMenu("Only", 4);
   bar->addMenu("Beyond", 5);
   bar->setMenuVisible(menu("Hidden"), false);
   bar->setMenuBitmap(menu("Pic"), 1, false, true);
   bar->setMenuBitmap(menu("Only"), 2, true, true);
   // Index 3 names images 9 to 11, past the nine of the array: no bitmap.
   bar->setMenuBitmap(menu("Beyond"), 3, false, true);
   frame();

   const S32 file = textWidth("File") + 12;
   EXPECT_EQ(RectI(0, 0, file, 18), menu("File")->bounds);
   // The hidden menu takes no room.
   EXPECT_EQ(RectI(file, 0, 16 + textWidth("Pic") + 12, 22), menu("Pic")->bounds);
   const S32 only = file + menu("Pic")->bounds.extent.x;
   EXPECT_EQ(RectI(only, 0, 16 + 2 + 12, 22), menu("Only")->bounds);
   EXPECT_EQ(RectI(only + 30, 0, textWidth("Beyond") + 12, 18), menu("Beyond")->bounds);

   // The padding alone marks nothing dirty; the next change that does moves
   // every menu.
   bar->setDataField(StringTable->insert("Padding"), nullptr, "20");
   frame();
   EXPECT_EQ(0, menu("File")->bounds.point.x);
   bar->setMenuText(menu("File"), "Files");
   frame();
   EXPECT_EQ(20, menu("Files")->bounds.point.x);
   EXPECT_EQ(20 + textWidth("Files") + 12, menu("Pic")->bounds.point.x);

   // An emptied menu keeps its title and its place.
   bar->addMenuItem(menu("Files"), "Open", 1, "", -1);
   eval("Bar.removeMenu(\"Files\");");
   frame();
   ASSERT_NE(nullptr, menu("Files"));
   EXPECT_EQ(nullptr, menu("Files")->firstMenuItem);
   EXPECT_EQ(20, menu("Files")->bounds.point.x);
}

TEST_F(MenuBarTest, PopupRowsCellSizeAndColumns)
{
   bar->addMenu("File", 1);
   GuiMenuBar::Menu* m = menu("File");
   bar->addMenuItem(m, "Open", 10, "", -1);
   bar->addMenuItem(m, "Save", 11, "ctrl s", -1);
   bar->addMenuItem(m, "Recent", 12, "", -1);
   bar->addMenuItem(m, "Huge", 13, "", -1);
   bar->setSubmenuState(m, item("File", "Recent"), true);
   item("File", "Save")->bitmapIndex = 1;
   // Beyond the array: drawn and coded as no bitmap.
   item("File", "Huge")->bitmapIndex = 300;
   open("File");

   GuiMenuTextListCtrl* list = bar->getTextList();
   ASSERT_NE(nullptr, list);
   ASSERT_EQ(4, list->rowCount());
   EXPECT_EQ(std::string("\x01\x01\tOpen\t"), list->mList[0].text);
   EXPECT_EQ(std::string("\x03\x01\tSave\tctrl s"), list->mList[1].text);
   EXPECT_EQ(std::string("\x01\x02\tRecent\t"), list->mList[2].text);
   EXPECT_EQ(std::string("\x01\x01\tHuge\t"), list->mList[3].text);

   const S32 t = textWidth("Recent"), a = textWidth("ctrl s");
   EXPECT_EQ(Point2I(2 * 16 + 6 + t + a, fontH() + 2), list->getCellSize());
   const Vector<S32>& columns = list->getColumnOffsets();
   ASSERT_EQ(3u, columns.size());
   EXPECT_EQ(-1, columns[0]);
   EXPECT_EQ(17, columns[1]);
   EXPECT_EQ(16 + 5 + t, columns[2]);
   EXPECT_EQ(Point2I(list->getCellSize().x, 4 * list->getCellSize().y), list->getExtent());

   // The frame sits below the title, 6 larger than the list, at the bar's
   // layer + 1; the list has the keys.
   GuiControl* frameCtrl = list->getParent();
   EXPECT_EQ(Point2I(0, 18), frameCtrl->getPosition());
   EXPECT_EQ(list->getExtent() + Point2I(6, 6), frameCtrl->getExtent());
   EXPECT_EQ(Point2I(3, 3), list->getPosition());
   EXPECT_EQ(bar->getLayer() + 1, bar->getBackground()->getLayer());
   EXPECT_EQ(list, Canvas->getFirstResponder());
}

TEST_F(MenuBarTest, BitmapCodesStayOneByteAndATabCodeKeepsTheColumns)
{
   // An array of 800 one-pixel images (no texture): indexes up to 265 fit.
   for (S32 i = 0; i < 800; i++)
      profile->mBitmapArrayRects.push_back(RectI(0, 0, 1, 1));
   bar->addMenu("File", 1);
   GuiMenuBar::Menu* m = menu("File");
   bar->addMenuItem(m, "Last", 1, "", -1);
   bar->addMenuItem(m, "Wraps", 2, "", -1);
   bar->addMenuItem(m, "Tab", 3, "", -1);
   item("File", "Last")->bitmapIndex = 253;
   // Index 254 would give code 256, that is the text's terminator.
   item("File", "Wraps")->bitmapIndex = 254;
   // Index 7 gives code 9, the column separator.
   item("File", "Tab")->bitmapIndex = 7;
   open("File");
   GuiMenuTextListCtrl* list = bar->getTextList();
   ASSERT_NE(nullptr, list);
   EXPECT_EQ(std::string("\xff\x01\tLast\t"), list->mList[0].text);
   EXPECT_EQ(std::string("\x01\x01\tWraps\t"), list->mList[1].text);
   EXPECT_EQ(std::string("\t\x01\tTab\t"), list->mList[2].text);

   // The tab-coded row's text is drawn in the text column, where a row
   // without a bitmap draws its own; the accelerator column stays empty.
   frame();
   const Point2I origin = list->localToGlobalCoord(Point2I(0, 0));
   const Point2I cell = list->getCellSize();
   const S32 textX = origin.x + 4 + list->getColumnOffsets()[1];
   const RectI textColumn(textX, origin.y + 2 * cell.y, list->getColumnOffsets()[2] - list->getColumnOffsets()[1],
                          cell.y);
   const RectI accelColumn(textColumn.point.x + textColumn.extent.x, textColumn.point.y,
                           cell.x - (textColumn.point.x + textColumn.extent.x - origin.x), cell.y);
   EXPECT_GT(CanvasKit::countPixels(textColumn, kText), 0);
   EXPECT_EQ(0, CanvasKit::countPixels(accelColumn, kText));
   EXPECT_EQ('\t', list->mList[2].text[0]);
}

TEST_F(MenuBarTest, TapsOpenAndChooseAndEveryCloseRemovesThePopup)
{
   bar->addMenu("File", 7);
   GuiMenuBar::Menu* m = menu("File");
   bar->addMenuItem(m, "One", 1, "", -1);
   bar->addMenuItem(m, "Two", 2, "", -1);
   bar->addMenuItem(m, "Three", 3, "", -1);
   bar->addMenuItem(m, "Off", 4, "", -1);
   item("File", "Two")->visible = false;
   item("File", "Off")->enabled = false;

   open("File");
   ASSERT_NE(nullptr, bar->getTextList());
   EXPECT_EQ(3, bar->getTextList()->rowCount());
   EXPECT_EQ("menu 7 File;", log());
   clearLog();
   // The second row shows the third item.
   tap(rowCenter(bar->getTextList(), 1));
   EXPECT_EQ("item 7 File 3 Three;", log());
   EXPECT_EQ(nullptr, bar->getBackground());
   EXPECT_EQ(1u, Canvas->size());
   EXPECT_EQ(nullptr, bar->getPressedMenu());

   // A disabled row reports nothing but closes.
   clearLog();
   open("File");
   tap(rowCenter(bar->getTextList(), 2));
   EXPECT_EQ("menu 7 File;", log());
   EXPECT_EQ(1u, Canvas->size());

   // A press outside the popup closes with nothing chosen.
   clearLog();
   open("File");
   tap(Point2I(300, 300));
   EXPECT_EQ("menu 7 File;", log());
   EXPECT_EQ(1u, Canvas->size());

   // Return chooses the selected row; Escape nothing.
   open("File");
   bar->getTextList()->setSelectedCell(Point2I(0, 0));
   clearLog();
   eval("testPostKey(\"down\", \"return\", \"\", \"\");");
   EXPECT_EQ("item 7 File 1 One;", log());
   EXPECT_EQ(1u, Canvas->size());
   open("File");
   bar->getTextList()->setSelectedCell(Point2I(0, 0));
   clearLog();
   eval("testPostKey(\"down\", \"escape\", \"\", \"\");");
   EXPECT_EQ("", log());
   EXPECT_EQ(1u, Canvas->size());

   // Every item hidden: onMenuSelect, and no dialog.
   for (GuiMenuBar::MenuItem* i = m->firstMenuItem; i; i = i->nextMenuItem)
      i->visible = false;
   clearLog();
   open("File");
   EXPECT_EQ("menu 7 File;", log());
   EXPECT_EQ(1u, Canvas->size());
   EXPECT_EQ(nullptr, bar->getPressedMenu());
}

TEST_F(MenuBarTest, APopupThatWouldPassTheBottomOpensAbove)
{
   const S32 canvasH = Canvas->getExtent().y;
   bar->resize(Point2I(0, canvasH - 20), Point2I(400, 20));
   bar->addMenu("File", 1);
   bar->addMenuItem(menu("File"), "One", 1, "", -1);
   bar->addMenuItem(menu("File"), "Two", 2, "", -1);
   open("File");
   GuiMenuTextListCtrl* list = bar->getTextList();
   ASSERT_NE(nullptr, list);
   GuiControl* frameCtrl = list->getParent();
   EXPECT_EQ(Point2I(0, canvasH - 20 - frameCtrl->getExtent().y), frameCtrl->getPosition());
}

TEST_F(MenuBarTest, SubmenusOpenBesideTheirRowAndReportTheParentMenu)
{
   const S32 canvasW = Canvas->getExtent().x;
   bar->addMenu("File", 5);
   GuiMenuBar::Menu* m = menu("File");
   bar->addMenuItem(m, "Open", 1, "", -1);
   bar->addMenuItem(m, "Recent", 2, "", -1);
   bar->setSubmenuState(m, item("File", "Recent"), true);
   bar->addSubmenuItem(m, item("File", "Recent"), "a.cs", 21, "", -1);
   bar->addSubmenuItem(m, item("File", "Recent"), "b.cs", 22, "", -1);
   open("File");
   GuiMenuTextListCtrl* list = bar->getTextList();
   ASSERT_NE(nullptr, list);
   clearLog();

   // Highlighting the holder opens the submenu to the right of the list.
   CanvasKit::postMouseMove(rowCenter(list, 1).x, rowCenter(list, 1).y);
   frame();
   EXPECT_EQ("sub 2 Recent;", log());
   GuiMenuTextListCtrl* sub = bar->getSubmenuTextList();
   ASSERT_NE(nullptr, sub);
   EXPECT_TRUE(sub->mIsSubMenu);
   EXPECT_EQ(std::string("\x01\x01\ta.cs\t"), sub->mList[0].text);
   EXPECT_EQ(fontH() + 3, sub->getCellSize().y);
   const RectI r(list->localToGlobalCoord(list->getPosition()), list->getExtent());
   GuiControl* subFrame = sub->getParent();
   EXPECT_EQ(Point2I(r.point.x + r.extent.x, list->getCellSize().y + r.point.y - 6), subFrame->getPosition());
   EXPECT_EQ(3u, Canvas->size());

   // A press on the menu's list reaches it: the submenu's background is
   // inside only over its frame. Choosing "Open" closes everything.
   clearLog();
   tap(rowCenter(list, 0));
   EXPECT_EQ("item 5 File 1 Open;", log());
   EXPECT_EQ(1u, Canvas->size());

   // A submenu choice reports the parent menu and closes the whole menu.
   open("File");
   list = bar->getTextList();
   CanvasKit::postMouseMove(rowCenter(list, 1).x, rowCenter(list, 1).y);
   frame();
   ASSERT_NE(nullptr, bar->getSubmenuTextList());
   clearLog();
   tap(rowCenter(bar->getSubmenuTextList(), 1));
   EXPECT_EQ("item 5 File 22 b.cs;", log());
   EXPECT_EQ(1u, Canvas->size());
   EXPECT_EQ(nullptr, bar->getOpenSubmenuItem());

   // At the right edge the submenu opens to the left of the list.
   bar->resize(Point2I(canvasW - 60, 0), Point2I(60, 20));
   open("File");
   list = bar->getTextList();
   ASSERT_NE(nullptr, list);
   CanvasKit::postMouseMove(rowCenter(list, 1).x, rowCenter(list, 1).y);
   frame();
   sub = bar->getSubmenuTextList();
   ASSERT_NE(nullptr, sub);
   const RectI r2(list->localToGlobalCoord(list->getPosition()), list->getExtent());
   EXPECT_EQ(r2.point.x + r2.extent.x - 6 - sub->getExtent().x - list->getCellSize().x,
             sub->getParent()->getPosition().x);
   EXPECT_LT(sub->getParent()->getPosition().x + sub->getParent()->getExtent().x, canvasW);
}

TEST_F(MenuBarTest, SlidingAlongTheBarOpensTheNextMenu)
{
   bar->addMenu("File", 1);
   bar->addMenu("Edit", 2);
   bar->addMenuItem(menu("File"), "Open", 1, "", -1);
   bar->addMenuItem(menu("Edit"), "Cut", 2, "", -1);
   open("File");
   ASSERT_EQ(menu("File"), bar->getPressedMenu());
   clearLog();
   const Point2I edit = center(menu("Edit")->bounds);
   CanvasKit::postMouseMove(edit.x, edit.y);
   frame();
   EXPECT_EQ("menu 2 Edit;", log());
   EXPECT_EQ(menu("Edit"), bar->getPressedMenu());
   ASSERT_NE(nullptr, bar->getTextList());
   EXPECT_EQ(std::string("\x01\x01\tCut\t"), bar->getTextList()->mList[0].text);
   EXPECT_EQ(2u, Canvas->size());
}

TEST_F(MenuBarTest, CheckRule)
{
   bar->addMenu("View", 1);
   GuiMenuBar::Menu* m = menu("View");
   bar->setCheckmarkBitmapIndex(2);
   struct Case
   {
      const char* name;
      S32 group, bitmap;
   };
   const Case items[] = {{"A", 1, 2}, {"B", 1, -1}, {"C", 1, 0}, {"Free", -1, 2}, {"Other", 3, 2}};
   for (const Case& c : items)
   {
      bar->addMenuItem(m, c.name, 1, "", c.group);
      item("View", c.name)->bitmapIndex = c.bitmap;
   }
   // Checking B unchecks A (showing the check mark) only: C's other image,
   // the ungrouped item and the other group stay.
   bar->setItemChecked(m->firstMenuItem, item("View", "B"), true);
   const S32 expected[] = {-1, 2, 0, 2, 2};
   for (S32 i = 0; i < 5; i++)
      EXPECT_EQ(expected[i], item("View", items[i].name)->bitmapIndex) << items[i].name;
   // An ungrouped item is never unchecked by others, and checks alone.
   bar->setItemChecked(m->firstMenuItem, item("View", "A"), true);
   EXPECT_EQ(2, item("View", "Free")->bitmapIndex);
   EXPECT_EQ(-1, item("View", "B")->bitmapIndex);
   // Unchecking sets -1 whatever the image was.
   bar->setItemChecked(m->firstMenuItem, item("View", "C"), false);
   EXPECT_EQ(-1, item("View", "C")->bitmapIndex);

   // The same over a holder's submenu items, from script.
   bar->addMenuItem(m, "Zoom", 9, "", -1);
   eval("Bar.setMenuItemSubmenuState(\"View\", \"Zoom\", 1);"
        "Bar.addSubmenuItem(\"View\", \"Zoom\", \"Half\", 1, \"\", 4);"
        "Bar.addSubmenuItem(\"View\", \"Zoom\", \"Full\", 2, \"\", 4);"
        "Bar.setSubmenuItemChecked(\"View\", \"Zoom\", \"Half\", 1);"
        "Bar.setSubmenuItemChecked(\"View\", \"Zoom\", \"Full\", 1);");
   GuiMenuBar::MenuItem* half = bar->findSubmenuItem(m, "Zoom", "Half");
   GuiMenuBar::MenuItem* full = bar->findSubmenuItem(m, "Zoom", "Full");
   ASSERT_NE(nullptr, half);
   EXPECT_EQ(-1, half->bitmapIndex);
   EXPECT_EQ(2, full->bitmapIndex);
   // By id: the item argument decides the mode.
   EXPECT_EQ(full, bar->findSubmenuItem(m, "9", "2"));
   EXPECT_EQ(nullptr, bar->findSubmenuItem(m, "9", "Full"));
   eval("Bar.setSubmenuItemChecked(\"View\", \"Zoom\", \"Full\", 0);");
   EXPECT_EQ(-1, full->bitmapIndex);
}

TEST_F(MenuBarTest, AcceleratorsAreNumberedOverAllMenusAndActOnVisibleOnes)
{
   bar->addMenu("Hidden", 1);
   bar->addMenuItem(menu("Hidden"), "Cut", 1, "ctrl x", -1);
   bar->addMenuItem(menu("Hidden"), "Copy", 2, "ctrl c", -1);
   bar->addMenu("File", 2);
   bar->addMenuItem(menu("File"), "Plain", 3, "", -1);
   bar->addMenuItem(menu("File"), "All", 4, "ctrl a", -1);
   bar->addMenuItem(menu("File"), "Quiet", 5, "ctrl q", -1);
   item("File", "Quiet")->visible = false;
   bar->setMenuVisible(menu("Hidden"), false);
   // The canvas rebuilds its table when a dialog goes.
   GuiControl* dialog = make<GuiControl>();
   Canvas->pushDialogControl(dialog, 1);
   Canvas->popDialogControl(dialog);
   frame();
   EXPECT_EQ(1u, item("Hidden", "Cut")->acceleratorIndex);
   EXPECT_EQ(2u, item("Hidden", "Copy")->acceleratorIndex);
   EXPECT_EQ(0u, item("File", "Plain")->acceleratorIndex);
   EXPECT_EQ(3u, item("File", "All")->acceleratorIndex);
   EXPECT_EQ(4u, item("File", "Quiet")->acceleratorIndex);

   clearLog();
   eval("testPostKey(\"down\", \"x\", \"ctrl\", \"\");");
   eval("testPostKey(\"down\", \"c\", \"ctrl\", \"\");");
   EXPECT_EQ("", log());
   eval("testPostKey(\"down\", \"a\", \"ctrl\", \"\");");
   EXPECT_EQ("menu 2 File;item 2 File 4 All;", log());
   // A hidden item's menu hears of the key; the item is not chosen.
   clearLog();
   eval("testPostKey(\"down\", \"q\", \"ctrl\", \"\");");
   EXPECT_EQ("menu 2 File;", log());
}

TEST_F(MenuBarTest, HoverReportsAfterThirtyTicksOnlyWithTicksOn)
{
   bar->addMenu("File", 1);
   frame();
   const Point2I file = center(menu("File")->bounds);
   // Ticks off (the default): never.
   CanvasKit::postMouseMove(file.x, file.y);
   CanvasKit::runFrames(40, 32);
   CanvasKit::postMouseMove(300, 300);
   frame();
   EXPECT_EQ("", log());

   bar->setProcessTicks(true);
   CanvasKit::postMouseMove(file.x, file.y);
   CanvasKit::runFrames(30, 32);
   EXPECT_EQ("", log());
   EXPECT_EQ(30, bar->getHoverCount());
   CanvasKit::runFrames(1, 32);
   EXPECT_EQ("in 1;", log());
   CanvasKit::runFrames(5, 32);
   EXPECT_EQ("in 1;", log());
   CanvasKit::postMouseMove(300, 300);
   frame();
   EXPECT_EQ("in 1;in 0;", log());
}

TEST_F(MenuBarTest, PressedMenuSeparatorsCheckMarksAndOutOfRangeBitmaps)
{
   bar->addMenu("File", 1);
   bar->addMenu("Beyond", 2);
   bar->setMenuBitmap(menu("Beyond"), 7, false, true);
   GuiMenuBar::Menu* m = menu("File");
   bar->addMenuItem(m, "Open", 1, "", -1);
   bar->addMenuItem(m, "-", 2, "", -1);
   bar->addMenuItem(m, "Checked", 3, "", -1);
   bar->setCheckmarkBitmapIndex(1);
   bar->setItemChecked(m->firstMenuItem, item("File", "Checked"), true);
   open("File");
   frame();

   // The pressed menu: highlight border and fill, inset by 1.
   const RectI b = menu("File")->bounds;
   EXPECT_EQ(kBorderHL, CanvasKit::readPixel(b.point.x + 1, b.point.y + b.extent.y / 2));
   EXPECT_EQ(kFillHL, CanvasKit::readPixel(b.point.x + 3, b.point.y + 2));
   // The bar's own fill beside the highlight.
   EXPECT_EQ(kFill, CanvasKit::readPixel(b.point.x, b.point.y + b.extent.y / 2));

   GuiMenuTextListCtrl* list = bar->getTextList();
   ASSERT_NE(nullptr, list);
   const Point2I origin = list->localToGlobalCoord(Point2I(0, 0));
   const Point2I cell = list->getCellSize();
   // The separator row: grey at the cell's middle row, white below.
   const S32 midX = origin.x + cell.x / 2, sepY = origin.y + cell.y + cell.y / 2;
   EXPECT_EQ(ColorI(128, 128, 128, 255), CanvasKit::readPixel(midX, sepY));
   EXPECT_EQ(ColorI(255, 255, 255, 255), CanvasKit::readPixel(midX, sepY + 1));
   // The checked row shows image 3 x 1, centred in the 16 x 16 box.
   const S32 checkY = origin.y + 2 * cell.y;
   EXPECT_EQ(ScrollKit::pieceColor(3), CanvasKit::readPixel(origin.x + 8, checkY + 8));
   EXPECT_EQ(std::string("\x03\x01\tChecked\t"), list->mList[2].text);

   // The menu whose bitmap lies beyond the array draws its caption only:
   // no piece colour anywhere in its bounds.
   const RectI beyond(bar->localToGlobalCoord(menu("Beyond")->bounds.point), menu("Beyond")->bounds.extent);
   for (S32 i = 0; i < 9; i++)
      EXPECT_EQ(0, CanvasKit::countPixels(beyond, ScrollKit::pieceColor(i))) << i;
   EXPECT_GT(CanvasKit::countPixels(beyond, kText), 0);
}

TEST_F(MenuBarTest, ScriptsChangingTheBarFromItsCallbacks)
{
   bar->addMenu("File", 1);
   bar->addMenuItem(menu("File"), "Open", 1, "", -1);
   // A menu rebuilt on opening: its items are replaced, the menu stays.
   eval("function Bar::onMenuSelect(%this, %id, %text)"
        "{ %this.clearMenuItems(%text); %this.addMenuItem(%text, \"Fresh\", 5); }");
   open("File");
   ASSERT_NE(nullptr, bar->getTextList());
   EXPECT_EQ(std::string("\x01\x01\tFresh\t"), bar->getTextList()->mList[0].text);
   tap(Point2I(300, 300));

   // Clearing every menu on opening: nothing opens.
   eval("function Bar::onMenuSelect(%this, %id, %text) { %this.clearMenus(); }");
   open("File");
   EXPECT_EQ(nullptr, bar->getBackground());
   EXPECT_EQ(nullptr, bar->getPressedMenu());
   EXPECT_EQ(1u, Canvas->size());

   // Removing the holder whose submenu is open closes the popups.
   eval("function Bar::onMenuSelect(%this, %id, %text) {}");
   bar->addMenu("File", 1);
   GuiMenuBar::Menu* m = menu("File");
   bar->addMenuItem(m, "Recent", 2, "", -1);
   bar->setSubmenuState(m, item("File", "Recent"), true);
   bar->addSubmenuItem(m, item("File", "Recent"), "a.cs", 3, "", -1);
   open("File");
   GuiMenuTextListCtrl* list = bar->getTextList();
   ASSERT_NE(nullptr, list);
   CanvasKit::postMouseMove(rowCenter(list, 0).x, rowCenter(list, 0).y);
   frame();
   ASSERT_NE(nullptr, bar->getSubmenuTextList());
   eval("Bar.removeMenuItem(\"File\", \"Recent\");");
   EXPECT_EQ(nullptr, bar->getOpenSubmenuItem());
   EXPECT_EQ(nullptr, bar->getBackground());
   EXPECT_EQ(1u, Canvas->size());
   frame();

   // A bar put to sleep while open takes its popups along, also after a
   // layout pass has let go of the pressed menu.
   bar->addMenuItem(m, "Keep", 5, "", -1);
   open("File");
   ASSERT_NE(nullptr, bar->getBackground());
   bar->setMenuText(m, "Files");
   frame();
   EXPECT_EQ(nullptr, bar->getPressedMenu());
   root->removeObject(bar);
   EXPECT_EQ(nullptr, bar->getBackground());
   EXPECT_EQ(1u, Canvas->size());
   root->addObject(bar);
   bar->setMenuText(m, "File");

   // Deleting the bar while choosing: nothing of it runs afterwards.
   bar->addMenuItem(m, "Quit", 4, "", -1);
   eval("function Bar::onMenuItemSelect(%this, %a, %b, %c, %d) { %this.delete(); $log = \"deleted\"; }");
   open("File");
   ASSERT_NE(nullptr, bar->getTextList());
   tap(rowCenter(bar->getTextList(), 0));
   EXPECT_EQ("deleted", log());
   EXPECT_EQ(nullptr, Sim::findObject("Bar"));
   EXPECT_EQ(1u, Canvas->size());
   frame();
}

TEST_F(MenuBarTest, TheFormsMenuBarIsTheTickingMenuBar)
{
   make<GuiControlProfile>("GuiFormMenuBarProfile");
   GuiFormCtrl* form = new GuiFormCtrl;
   form->setDataField(StringTable->insert("HasMenu"), nullptr, "1");
   ASSERT_TRUE(form->registerObject("Form"));
   form->resize(Point2I(0, 100), Point2I(200, 200));
   root->addObject(form);
   GuiMenuBar* formBar = dynamic_cast<GuiMenuBar*>(Sim::findObject(form->getMenuID()));
   ASSERT_NE(nullptr, formBar);
   EXPECT_TRUE(formBar->isProcessingTicks());
   EXPECT_FALSE(bar->isProcessingTicks());
   eval("$b = Form.getMenuID(); $b.addMenu(\"Tools\", 3); $b.addMenuItem(\"Tools\", \"Run\", 4);");
   GuiMenuBar::Menu* tools = formBar->findMenu("tools");
   ASSERT_NE(nullptr, tools);
   ASSERT_NE(nullptr, formBar->findMenuItem(tools, "4"));
   EXPECT_EQ("Run", formBar->findMenuItem(tools, "4")->text);
}
