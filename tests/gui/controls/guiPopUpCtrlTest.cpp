// The drop-down lists on a headless canvas with box-glyph fonts: where the
// popup opens and how wide, the three popup controls' life, every way of
// closing with its callbacks, scripts deleting the drop-down, touches, the
// closed control's pixels and the category variant's rows and hot tracking.

#include "dgl/fontTestSupport.h"
#include "gui/containers/guiScrollCtrlTestKit.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "platformLinux/consoleCapture.h"

namespace
{
// The frame and fill colours all differ, so a single pixel read tells which profile field was
// drawn: the NA pair on the closed control, the other pair on the open one.
const ColorI kFillNA(30, 60, 90, 255);
const ColorI kBorderNA(200, 100, 0, 255);
const ColorI kFill(0, 120, 0, 255);
const ColorI kBorder(0, 0, 220, 255);

// Shared setup for the drop-down tests. The controls drop() makes share one profile and the object
// name "Drop", which links them to the Drop:: script functions. Those functions and the command
// append to $log, so a test compares the calls and their order as one string.
class PopUpTest : public ScrollCtrlTest
{
protected:
   // As a member it is built before SetUp runs and outlives TearDown, so the font factory is in
   // place whenever the profile loads its font.
   FontTests::FactoryScope fonts{&FontTests::permissiveFactory};
   GuiControlProfile* profile = nullptr;

   void SetUp() override
   {
      ScrollCtrlTest::SetUp();
      profile = make<GuiControlProfile>("DropProfile");
      profile->mModal = true;
      profile->mCanKeyFocus = true;
      profile->mFontType = StringTable->insert("Box");
      profile->mFontSize = 14;
      profile->mFillColorNA = kFillNA;
      profile->mBorderColorNA = kBorderNA;
      profile->mFillColor = kFill;
      profile->mBorderColor = kBorder;
      // BaseColor is pure white and ColorNA is 250 grey: the two look alike, but exact pixel
      // comparison keeps them apart.
      profile->mFontColors[GuiControlProfile::BaseColor] = ColorI(255, 255, 255, 255);
      profile->mFontColors[GuiControlProfile::ColorNA] = ColorI(250, 250, 250, 255);
      // Each callback ends its entry with a semicolon, so a missing, repeated or reordered call
      // changes the string. Choosing the last of four entries gives "select 103 item3;command;".
      eval("$log = \"\";"
           "function Drop::onSelect(%this, %id, %text) { $log = $log @ \"select \" @ %id @ \" \" @ %text @ \";\"; }"
           "function Drop::onCancel(%this) { $log = $log @ \"cancel;\"; }");
   }

   // Makes a registered drop-down under root with ids starting at 100, so an id cannot be mistaken
   // for a row index: three entries get ids 100, 101 and 102 in rows 0, 1 and 2. A test that takes
   // the control out of root has to delete it itself.
   template <class T = GuiPopUpMenuCtrl>
   T* drop(const Point2I& at, S32 entries, const Point2I& extent = Point2I(100, 20))
   {
      T* d = new T;
      EXPECT_TRUE(d->registerObject("Drop"));
      d->mProfile = profile;
      d->resize(at, extent);
      for (S32 i = 0; i < entries; i++)
         d->addEntry((std::string("item") + std::to_string(i)).c_str(), 100 + i);
      root->addObject(d);
      // The command logs too, which lets the tests check that it runs after onSelect or onCancel.
      d->setDataField(StringTable->insert("command"), nullptr, "$log = $log @ \"command;\";");
      return d;
   }

   static std::string log() { return Con::getVariable("$log"); }
   static void clearLog() { Con::setVariable("$log", ""); }
   // Expected height of one list row. Tests add multiples of it to the popup's top edge to aim at
   // a row; for a drop-down at y 10 and 20 high that edge is y 30.
   S32 rowH() { return (S32)profile->getFont()->getHeight() + 2; }

   // Ids instead of pointers: closing deletes the three popup controls, and an id can still be
   // looked up afterwards where a pointer would dangle.
   struct Ids
   {
      SimObjectId list, scroll, background;
   };
   // Call it while the popup is open, because it reads through the popup's list, scroll and
   // background pointers.
   static Ids ids(GuiPopUpMenuCore* d)
   {
      return {d->getPopupList()->getId(), d->getPopupScroll()->getId(), d->getPopupBackground()->getId()};
   }
   static void expectGone(const Ids& i)
   {
      EXPECT_EQ(nullptr, Sim::findObject(i.list));
      EXPECT_EQ(nullptr, Sim::findObject(i.scroll));
      EXPECT_EQ(nullptr, Sim::findObject(i.background));
   }
   // Fills in nothing but the key code. The tests use 3 to choose, 9 to cancel and 18 to move down
   // one row.
   static GuiEvent key(U8 code)
   {
      GuiEvent e;
      e.keyCode = code;
      return e;
   }
};
}

TEST_F(PopUpTest, AListThatFitsOpensBelowWithTheCurrentRowSelected)
{
   GuiPopUpMenuCtrl* d = drop(Point2I(10, 10), 3);
   // The false keeps the choice quiet: onSelect is not called, so $log holds just what the close
   // adds.
   d->setSelected(101, false);
   d->onAction();
   ASSERT_TRUE(d->isOpen());
   GuiScrollCtrl* s = d->getPopupScroll();
   GuiPopupTextListCtrl* l = d->getPopupList();
   GuiPopUpBackgroundCtrl* bg = d->getPopupBackground();
   EXPECT_EQ(Point2I(10, 30), s->getPosition());
   // The list's height plus the scroll control's border above and below.
   EXPECT_EQ(2 * profile->mBorderThickness + 3 * rowH(), s->getExtent().y);
   EXPECT_EQ(1, l->getSelectedRow());
   EXPECT_EQ(Point2I(0, 0), s->getScrollPosition());
   EXPECT_EQ(Canvas->getExtent(), bg->getExtent());
   EXPECT_EQ(Canvas, bg->getParent());
   // The list takes the keyboard on opening, which is how Escape, Return and the arrows reach it.
   EXPECT_EQ(l, Canvas->getFirstResponder());
   EXPECT_EQ(3u, l->getNumEntries());

   // A second opening while open does nothing.
   const Ids before = ids(d);
   d->onAction();
   EXPECT_EQ(before.list, d->getPopupList()->getId());
   // The canvas holds the root and the background. The scroll control is not a direct child, so
   // one open popup adds exactly one to the count.
   EXPECT_EQ(2, (S32)Canvas->size());
   d->closePopUp();
   expectGone(before);
   EXPECT_EQ(1, (S32)Canvas->size());
}

TEST_F(PopUpTest, AListThatDoesNotFitOpensAboveOrBelowClipped)
{
   const S32 canvasH = Canvas->getExtent().y;
   // Near the bottom: above, at most P.y high, scrolled to the current row.
   GuiPopUpMenuCtrl* d = drop(Point2I(10, canvasH - 60), 40);
   d->setSelected(139, false);
   d->onAction();
   GuiScrollCtrl* s = d->getPopupScroll();
   // The room above equals the drop-down's top, canvasH - 60, while just 40 pixels remain below
   // it. On a canvas 480 high, rows needing more than 420 pixels are clipped to 420 and the popup
   // starts at y 0. Its bottom edge touches the drop-down's top in either case.
   const S32 height = getMin(canvasH - 60, 2 * profile->mBorderThickness + 40 * rowH());
   EXPECT_EQ(height, s->getExtent().y);
   EXPECT_EQ(canvasH - 60 - height, s->getPosition().y);
   // Opened above in entry order: nothing is selected in the list.
   EXPECT_EQ(-1, d->getPopupList()->getSelectedRow());
   d->closePopUp();
   // With no row selected in the list, closing counts as a cancel, even though id 139 was set on
   // the drop-down before. The command still runs.
   EXPECT_EQ("cancel;command;", log());

   // Near the top with more room below than above: below, at height B.
   GuiPopUpMenuCtrl* e = drop(Point2I(300, 20), 200);
   e->setSelected(299, false);
   e->onAction();
   s = e->getPopupScroll();
   // The room below is the canvas height less the drop-down's top (20) and its height (20), and
   // the two borders come off that as well.
   EXPECT_EQ(canvasH - 20 - 20 - 2 * profile->mBorderThickness, s->getExtent().y);
   // Id 299 belongs to entry 299 - 100 = 199. Opened below, the list selects that row and scrolls
   // down to it.
   EXPECT_EQ(199, e->getPopupList()->getSelectedRow());
   EXPECT_GT(s->getScrollPosition().y, 0);
   e->closePopUp();
}

TEST_F(PopUpTest, AReversedListMirrorsTheChoice)
{
   const S32 canvasH = Canvas->getExtent().y;
   // Just 30 - 20 = 10 pixels remain below the control, so four rows open above it, where the
   // reversed order applies.
   GuiPopUpMenuCtrl* d = drop(Point2I(10, canvasH - 30), 4);
   d->setDataField(StringTable->insert("reverseTextList"), nullptr, "1");
   d->onAction();
   GuiPopupTextListCtrl* l = d->getPopupList();
   EXPECT_STREQ("item3", l->mList[0].text);
   // The mirror count is the last entry's index, 4 - 1 = 3. List row 0 therefore stands for entry
   // 3 - 0 = 3, which has id 103. The count outlives the close and goes back to 0 when the entries
   // are cleared.
   EXPECT_EQ(3, d->getMirrorCount());
   l->setSelectedCell(Point2I(0, 0));
   clearLog();
   d->closePopUp();
   EXPECT_EQ("select 103 item3;command;", log());
   EXPECT_EQ(103, d->getSelected());
   EXPECT_EQ(3, d->getMirrorCount());
   d->clear();
   EXPECT_EQ(0, d->getMirrorCount());
}

TEST_F(PopUpTest, AWidePopupGrowsAndMovesLeft)
{
   const S32 canvasW = Canvas->getExtent().x;
   GuiPopUpMenuCtrl* d = drop(Point2I(canvasW - 50, 10), 0, Point2I(40, 20));
   d->addEntry("a very long entry text indeed", 1);
   d->onAction();
   GuiScrollCtrl* s = d->getPopupScroll();
   const S32 t = (S32)profile->getFont()->getStrWidth((const UTF8*)"a very long entry text indeed");
   // The popup must hold the text, the scroll bar, both borders, the text offset and 2 spare
   // pixels. What exceeds the drop-down's 40 pixels moves the left edge, so the right edge stays
   // at canvasW - 50 + 40 = canvasW - 10.
   const S32 w = t + s->getBarThickness() + 2 * profile->mBorderThickness + profile->mTextOffset.x + 2;
   EXPECT_EQ(w, s->getExtent().x);
   EXPECT_EQ(canvasW - 50 - (w - 40), s->getPosition().x);
   d->closePopUp();
}

TEST_F(PopUpTest, EveryCloseCallsBackAndLeavesNoPopupControls)
{
   GuiPopUpMenuCtrl* d = drop(Point2I(10, 10), 3);
   Con::setVariable("$chosen", "none");
   d->setDataField(StringTable->insert("variable"), nullptr, "$chosen");
   CanvasKit::runFrames(1, 16);

   // A tap on the drop-down opens it; a tap on the second row chooses it.
   CanvasKit::postTouch(1, 20, 15);
   CanvasKit::postTouch(2, 20, 15);
   CanvasKit::runFrames(1, 16);
   ASSERT_TRUE(d->isOpen());
   Ids open = ids(d);
   clearLog();
   // The popup's top is at 10 + 20 = 30. One row height plus 3 lands just inside row 1, the entry
   // with id 101.
   CanvasKit::postTouch(1, 20, 30 + rowH() + 3);
   CanvasKit::postTouch(2, 20, 30 + rowH() + 3);
   CanvasKit::runFrames(1, 16);
   EXPECT_FALSE(d->isOpen());
   expectGone(open);
   EXPECT_EQ("select 101 item1;command;", log());
   // The bound variable receives the chosen id, not the entry's text.
   EXPECT_STREQ("101", Con::getVariable("$chosen"));
   // A bound label follows its variable every frame; unbound, the text
   // shows the chosen entry.
   d->setDataField(StringTable->insert("Variable"), nullptr, "");
   d->setSelected(100, false);
   EXPECT_STREQ("item0", d->getText());

   // Escape: onCancel, the text kept, nothing selected.
   d->onAction();
   open = ids(d);
   clearLog();
   EXPECT_TRUE(d->getPopupList()->onKeyDown(key(9)));
   expectGone(open);
   EXPECT_EQ("cancel;command;", log());
   EXPECT_STREQ("item0", d->getText());
   // getSelected returns 0 when nothing is chosen, so an entry with id 0 could not be told from no
   // choice.
   EXPECT_EQ(0, d->getSelected());

   // Return chooses the row the arrow keys moved to.
   d->onAction();
   open = ids(d);
   // After the cancel no row is selected, so the first press goes to row 0 and the second to row
   // 1, item1.
   d->getPopupList()->onKeyDown(key(18));
   d->getPopupList()->onKeyDown(key(18));
   clearLog();
   EXPECT_TRUE(d->getPopupList()->onKeyDown(key(3)));
   expectGone(open);
   EXPECT_EQ("select 101 item1;command;", log());
   EXPECT_STREQ("item1", d->getText());

   // A background press repeats the previous choice.
   d->onAction();
   open = ids(d);
   clearLog();
   GuiEvent press;
   press.mousePoint.set(500, 400);
   // The press is handed straight to the background, so this case does not depend on how the
   // canvas routes pointer events. The list opened with item1's row selected, and the close
   // reports that row again.
   d->getPopupBackground()->onMouseDown(press);
   expectGone(open);
   EXPECT_EQ("select 101 item1;command;", log());

   // forceClose and sleep close with the callbacks.
   d->onAction();
   open = ids(d);
   clearLog();
   eval("Drop.forceClose();");
   expectGone(open);
   EXPECT_EQ("select 101 item1;command;", log());
   d->onAction();
   open = ids(d);
   clearLog();
   // Taking the control out of root puts it to sleep, which closes the popup. The object itself
   // stays alive, so it can still be queried and must be deleted at the end.
   root->removeObject(d);
   expectGone(open);
   EXPECT_EQ("select 101 item1;command;", log());
   EXPECT_FALSE(d->isOpen());
   d->deleteObject();
}

TEST_F(PopUpTest, AScriptDeletingTheDropDownOnCloseIsSafe)
{
   // The key picks the way of closing: 3 chooses the row and reaches onSelect, 9 cancels and
   // reaches onCancel.
   const struct
   {
      const char* script;
      U8 key;
   } cases[] = {
      {"function Drop::onSelect(%this, %id, %text) { %this.delete(); }", 3},
      {"function Drop::onCancel(%this) { %this.delete(); }", 9},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.script);
      GuiPopUpMenuCtrl* d = drop(Point2I(10, 10), 3);
      eval(c.script);
      // This has to stay quiet: a callback here would run the onSelect that deletes the control
      // before the popup had opened.
      d->setSelected(100, false);
      d->onAction();
      // Ids are read before the key press, because it deletes the drop-down as well as the list.
      // From then on neither d nor l may be touched.
      const Ids open = ids(d);
      const SimObjectId id = d->getId();
      GuiPopupTextListCtrl* l = d->getPopupList();
      EXPECT_TRUE(l->onKeyDown(key(c.key)));
      EXPECT_EQ(nullptr, Sim::findObject(id));
      expectGone(open);
      EXPECT_EQ(1, (S32)Canvas->size());
   }
   // The command deleting it too.
   eval("function Drop::onSelect(%this, %id, %text) {} function Drop::onCancel(%this) {}");
   // The deleting callbacks stay defined after the loop, so both were just replaced with empty
   // ones. This leaves the command as the one thing that deletes the drop-down.
   GuiPopUpMenuCtrl* d = drop(Point2I(10, 10), 3);
   d->setDataField(StringTable->insert("command"), nullptr, "Drop.delete();");
   d->onAction();
   const Ids open = ids(d);
   eval("Drop.forceClose();");
   EXPECT_EQ(nullptr, Sim::findObject("Drop"));
   expectGone(open);
}

TEST_F(PopUpTest, TheClosedControlIsDrawnByState)
{
   GuiPopUpMenuCtrl* d = drop(Point2I(10, 10), 2, Point2I(100, 20));
   // Without text no glyph can cover the pixels sampled below.
   d->setText("");
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(kBorderNA, CanvasKit::readPixel(10, 10));
   // The control covers 10 to 10 + 100 - 1 = 109 across and 10 to 10 + 20 - 1 = 29 down, so this
   // is its bottom right corner.
   EXPECT_EQ(kBorderNA, CanvasKit::readPixel(109, 29));
   EXPECT_EQ(kFillNA, CanvasKit::readPixel(30, 20));
   // The arrow in the font colour near the right edge.
   EXPECT_EQ(ColorI(255, 255, 255, 255), CanvasKit::readPixel(10 + 100 - 8, 10 + 10 - 4 + 1));

   d->onAction();
   CanvasKit::runFrames(1, 16);
   // Open, the left and top edges are white and the right and bottom ones take the border colour.
   // The samples keep away from the corners, where two edges meet.
   EXPECT_EQ(ColorI(255, 255, 255, 255), CanvasKit::readPixel(10, 15));
   EXPECT_EQ(ColorI(255, 255, 255, 255), CanvasKit::readPixel(50, 10));
   EXPECT_EQ(kBorder, CanvasKit::readPixel(50, 29));
   EXPECT_EQ(kBorder, CanvasKit::readPixel(109, 15));
   EXPECT_EQ(kFill, CanvasKit::readPixel(30, 13));
   d->closePopUp();

   // The selected entry's colour box at textOffset.x, outlined in black.
   profile->mTextOffset.set(3, 0);
   d->addEntry("Red|255|0|0", 7);
   d->setSelected(7, false);
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(ColorI(0, 0, 0, 255), CanvasKit::readPixel(10 + 3, 10 + 5));
   // Five right and four down from the box's corner is past its black outline, so this reads the
   // entry's own colour.
   EXPECT_EQ(ColorI(255, 0, 0, 255), CanvasKit::readPixel(10 + 3 + 5, 10 + 5 + 4));
}

TEST_F(PopUpTest, WithPiecesAndAChildProfileTheFrameIsDrawnFromTheBitmapByState)
{
   // Three groups of left, middle and right pieces, 6 x 20, one colour each:
   // closed, under the pointer, open.
   GuiTests::BitmapArrayImage image;
   image.bands.emplace_back();
   for (S32 i = 0; i < 9; i++)
      image.bands.back().push_back({6, 20, ScrollKit::pieceColor(i)});
   env.addFile("art/dropPieces.png", image.png());
   profile->mBitmapName = StringTable->insert("art/dropPieces");
   profile->mProfileForChildren = make<GuiControlProfile>("DropListProfile");

   GuiPopUpMenuCtrl* d = drop(Point2I(10, 10), 2, Point2I(100, 20));
   d->setText("");
   struct Case
   {
      const char* state;
      // Index of the state's left piece; the middle and right pieces follow it. Open starts at 6,
      // so its pieces are 6, 7 and 8.
      S32 first;
   } cases[] = {{"closed", 0}, {"under the pointer", 3}, {"open", 6}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.state);
      // The cases build on each other on one control. The pointer is still over it when the third
      // case opens it, which shows that the open look wins over the one under the pointer.
      if (c.first == 3)
         CanvasKit::postMouseMove(60, 20);
      if (c.first == 6)
         d->onAction();
      CanvasKit::runFrames(1, 16);
      // The left piece covers x 10 to 15 and the right one 104 to 109, with the middle piece
      // filling the gap, so 12, 40 and 107 fall into one piece each.
      EXPECT_EQ(ScrollKit::pieceColor(c.first), CanvasKit::readPixel(12, 20));
      EXPECT_EQ(ScrollKit::pieceColor(c.first + 1), CanvasKit::readPixel(40, 20));
      EXPECT_EQ(ScrollKit::pieceColor(c.first + 2), CanvasKit::readPixel(107, 20));
      // No drawn frame over the pieces.
      EXPECT_NE(kBorderNA, CanvasKit::readPixel(10, 10));
      EXPECT_NE(ColorI(255, 255, 255, 255), CanvasKit::readPixel(10, 15));
   }
   d->closePopUp();
}

TEST_F(PopUpTest, CategoriesStayOpenOnReleaseAndHotTrack)
{
   GuiPopUpMenuCtrlEx* d = drop<GuiPopUpMenuCtrlEx>(Point2I(10, 10), 0);
   // Id -1 makes the entry a category heading. It still takes row 0, so "one" is row 1 and "two"
   // is row 2.
   d->addEntry("Group", -1);
   d->addEntry("one", 1);
   d->addEntry("two", 2);
   eval("$hot = \"\"; function Drop::onHotTrackItem(%this, %id) { $hot = $hot @ %id @ \";\"; }");
   CanvasKit::runFrames(1, 16);
   d->onAction();
   ASSERT_TRUE(d->isOpen());
   CanvasKit::runFrames(1, 16);
   const S32 h = rowH();

   // Pointer moves report each row, -1 over the category and outside.
   CanvasKit::postMouseMove(20, 30 + 2);
   CanvasKit::postMouseMove(20, 30 + h + 2);
   CanvasKit::postMouseMove(20, 30 + 2 * h + 2);
   CanvasKit::postMouseMove(400, 400);
   CanvasKit::runFrames(1, 16);
   // The last move, to (400, 400), adds no entry, so four moves leave three reports.
   EXPECT_EQ("-1;1;2;", std::string(Con::getVariable("$hot")));

   // A release on the category leaves it open; on the second entry chooses.
   GuiEvent e;
   e.mousePoint.set(20, 30 + 2);
   d->getPopupList()->onMouseUp(e);
   EXPECT_TRUE(d->isOpen());
   clearLog();
   e.mousePoint.set(20, 30 + 2 * h + 2);
   d->getPopupList()->onMouseUp(e);
   EXPECT_FALSE(d->isOpen());
   EXPECT_EQ("select 2 two;command;", log());

   // A press on the category then a background press reports id -1.
   d->onAction();
   e.mousePoint.set(20, 30 + 2);
   // Unlike a release, a press does select the category row. The close then reports it through
   // onSelect with id -1 and its text, not as a cancel.
   d->getPopupList()->onMouseDown(e);
   clearLog();
   d->getPopupBackground()->onMouseDown(e);
   EXPECT_EQ("select -1 Group;command;", log());

   // forceOnAction opens an inactive drop-down; without a canvas nothing opens.
   d->setActive(false);
   eval("Drop.forceOnAction();");
   EXPECT_TRUE(d->isOpen());
   d->closePopUp();
   // Out of the root the control has no canvas to open on, and the test now has to delete it.
   root->removeObject(d);
   d->onAction();
   EXPECT_FALSE(d->isOpen());
   d->deleteObject();
}

TEST_F(PopUpTest, HotTrackingWithoutTheCallbackCallsNothing)
{
   GuiPopUpMenuCtrlEx* d = drop<GuiPopUpMenuCtrlEx>(Point2I(10, 10), 0);
   d->addEntry("one", 1);
   d->addEntry("two", 2);
   // Were the callback still defined from another test, the calls would succeed silently and the
   // search below would prove nothing.
   ASSERT_FALSE(d->isMethod("onHotTrackItem"));
   CanvasKit::runFrames(1, 16);
   d->onAction();
   ASSERT_TRUE(d->isOpen());
   CanvasKit::runFrames(1, 16);
   // Moves over the rows would report them; without the method nothing is
   // called (a call would print the console's unknown-method lines).
   FileTests::ConsoleCapture console;
   // The capture starts after the popup has opened, so it holds the output of these moves and not
   // that of the setup.
   CanvasKit::postMouseMove(20, 30 + 2);
   CanvasKit::postMouseMove(20, 30 + rowH() + 2);
   CanvasKit::runFrames(1, 16);
   for (const std::string& line : console.lines())
      EXPECT_EQ(std::string::npos, line.find("onHotTrackItem")) << line;
   EXPECT_TRUE(d->isOpen());
   d->closePopUp();
}

TEST_F(PopUpTest, ATouchOnTheBackgroundClosesOnlyWhenItsProfileIsModal)
{
   // The background takes the profile a profile-less control finds.
   GuiControlProfile* fallback = make<GuiControlProfile>("GuiDefaultProfile");
   for (bool modal : {false, true})
   {
      // The shared profile is changed before the drop-down opens, so the background has the
      // setting when the touch arrives.
      fallback->mModal = modal;
      GuiPopUpMenuCtrl* d = drop(Point2I(10, 10), 3);
      CanvasKit::runFrames(1, 16);
      d->onAction();
      ASSERT_TRUE(d->isOpen());
      CanvasKit::runFrames(1, 16);
      clearLog();
      CanvasKit::postTouch(1, 400, 250);
      CanvasKit::postTouch(2, 400, 250);
      // No frame runs between the touch and this check: the popup must close as the touch is
      // posted.
      EXPECT_EQ(!modal, d->isOpen()) << "modal " << modal;
      // Without a modal profile the touch leaves the popup open and calls nothing back, so it is
      // closed here before the drop-down is deleted.
      if (d->isOpen())
      {
         EXPECT_EQ("", log());
         d->closePopUp();
      }
      d->deleteObject();
      CanvasKit::runFrames(1, 16);
   }
}

TEST_F(PopUpTest, EntriesKeepTheirKeyColourBoxAndACutText)
{
   GuiPopUpMenuCtrl* d = drop(Point2I(10, 10), 0);
   // Text after the first bar gives the box colour and is cut from the stored text; channels left
   // out are 0, so "Half|10" gives (10, 0, 0). The character after a tilde becomes the key while
   // the tilde stays in the text. A tilde at the very end has nothing after it, so the key is 0.
   const struct
   {
      const char* text;
      const char* stored;
      bool box;
      ColorI color;
      S16 key;
   } cases[] = {
      {"Red|255|0|0", "Red", true, ColorI(255, 0, 0, 255), 0},
      {"Half|10", "Half", true, ColorI(10, 0, 0, 255), 0},
      {"Two|10|20", "Two", true, ColorI(10, 20, 0, 255), 0},
      {"Gr~een", "Gr~een", false, ColorI(0, 0, 0, 0), 'e'},
      {"~", "~", false, ColorI(0, 0, 0, 0), 0},
   };
   S32 id = 1;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.text);
      d->addEntry(c.text, id);
      const GuiPopUpMenuCore::Entry& e = d->getEntry(d->getNumEntries() - 1);
      EXPECT_STREQ(c.stored, e.buf);
      EXPECT_EQ(c.box, e.usesColorBox);
      EXPECT_EQ(c.key, e.ascii);
      ColorI box;
      EXPECT_EQ(c.box, d->getColoredBox(box, id));
      if (c.box)
      {
         EXPECT_EQ(c.color, box);
      }
      id++;
   }

   // A long text is cut at 255 bytes, never inside a character.
   std::string longText = "ab";
   // The text is 2 + 200 * 2 = 402 bytes. After "ab", 126 whole characters reach byte 2 + 252 =
   // 254; byte 255 would be the first half of the next one, so the cut falls back to 254.
   for (int i = 0; i < 200; i++)
      longText += "\xc3\xa9";
   d->addEntry(longText.c_str(), 50);
   const GuiPopUpMenuCore::Entry& e = d->getEntry(d->getNumEntries() - 1);
   EXPECT_EQ(254u, strlen(e.buf));
   EXPECT_EQ(0, memcmp(longText.c_str(), e.buf, 254));

   // Schemes pick the entry's colours; clear keeps them for later entries.
   eval("Drop.addScheme(3, \"1 2 3\", \"4 5\", \"7 8 9 10 11\");");
   // Scheme 3 already exists, so this second definition changes nothing: the colours read back
   // below are those of the first.
   eval("Drop.addScheme(3, \"99 99 99\", \"99\", \"99\");");
   d->clear();
   d->addEntry("schemed", 9, 3);
   ColorI c;
   ASSERT_TRUE(d->getFontColor(c, 9, false, false));
   EXPECT_EQ(ColorI(1, 2, 3, 255), c);
   // The two flags pick among the scheme's three colours, and the third one wins when both are
   // set. Numbers left out read as 0, so "4 5" gives (4, 5, 0); in "7 8 9 10 11" the extra ones
   // are ignored and alpha stays 255.
   d->getFontColor(c, 9, false, true);
   EXPECT_EQ(ColorI(4, 5, 0, 255), c);
   d->getFontColor(c, 9, true, true);
   EXPECT_EQ(ColorI(7, 8, 9, 255), c);
   // No entry has id 77, so there is no scheme to take a colour from.
   EXPECT_FALSE(d->getFontColor(c, 77, false, false));
}

TEST_F(PopUpTest, PopupRowsShowThePointerTheSelectionAndTheColourBox)
{
   profile->mTextOffset.set(2, 0);
   // The row under the pointer draws in fontColorHL.
   profile->mFontColors[GuiControlProfile::ColorHL] = ColorI(250, 250, 250, 255);
   GuiPopUpMenuCtrl* d = drop(Point2I(10, 10), 0, Point2I(150, 20));
   d->addEntry("Red|255|0|0", 1);
   d->addEntry("one", 2);
   d->addEntry("left\tright", 3);
   d->setSelected(2, false);
   CanvasKit::runFrames(1, 16);
   d->onAction();
   const S32 h = rowH();
   // Rows begin inside the scroll control's border, so row n starts at top + n * h.
   const S32 top = 30 + profile->mBorderThickness;
   const S32 left = 10 + profile->mBorderThickness;
   CanvasKit::postMouseMove(left + 100, top + 2 * h + h / 2);
   CanvasKit::runFrames(1, 16);
   // Row 0: the colour box at (x + textOffset, y + 2), outlined in black.
   EXPECT_EQ(ColorI(0, 0, 0, 255), CanvasKit::readPixel(left + 2, top + 2));
   EXPECT_EQ(ColorI(255, 0, 0, 255), CanvasKit::readPixel(left + 2 + 5, top + 2 + 4));
   // Row 1, selected: grey.
   EXPECT_EQ(ColorI(128, 128, 128, 255), CanvasKit::readPixel(left + 100, top + h + 1));
   // Row 2, under the pointer: black, with its second column right-aligned.
   EXPECT_EQ(ColorI(0, 0, 0, 255), CanvasKit::readPixel(left + 60, top + 2 * h + 1));
   const S32 cellW = d->getPopupList()->getCellSize().x;
   const S32 rightW = (S32)profile->getFont()->getStrWidth((const UTF8*)"right");
   const S32 rightX = left + cellW - 2 - rightW;
   // The strip covers the 5 columns from rightX - 6 to rightX - 2 and must hold no text pixel.
   // Together with the next check this fixes where the second column starts.
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(rightX - 6, top + 2 * h, 5, h), ColorI(250, 250, 250, 255)));
   EXPECT_GT(CanvasKit::countPixels(RectI(rightX, top + 2 * h, rightW, h), ColorI(250, 250, 250, 255)), 0);
   d->closePopUp();
}

TEST_F(PopUpTest, CategoryRowsAreFilledAndTheirEntriesIndented)
{
   // The list gets a profile of its own, so the test can tell the sources apart: border, text
   // offset and category fill come from this one, the text colours from the drop-down's. Its font
   // type and size match the drop-down's, which keeps rowH() valid for the list.
   GuiControlProfile* listProfile = make<GuiControlProfile>("DropListProfile");
   listProfile->mModal = true;
   listProfile->mCanKeyFocus = true;
   listProfile->mFontType = StringTable->insert("Box");
   listProfile->mFontSize = 14;
   listProfile->mFillColorHL = ColorI(0, 90, 180, 255);
   profile->mProfileForChildren = listProfile;
   profile->mFontColors[GuiControlProfile::ColorHL] = ColorI(255, 255, 0, 255);
   profile->mFontColors[GuiControlProfile::ColorNA] = ColorI(250, 250, 250, 255);

   // The second pass has the same number of rows but no category, and shows that the 8 pixel
   // indent depends on one being present.
   for (bool categories : {true, false})
   {
      SCOPED_TRACE(categories);
      GuiPopUpMenuCtrlEx* d = drop<GuiPopUpMenuCtrlEx>(Point2I(10, 10), 0, Point2I(150, 20));
      d->addEntry(categories ? "Group" : "Plain", categories ? -1 : 7);
      d->addEntry("one", 1);
      d->addEntry("two", 2);
      CanvasKit::runFrames(1, 16);
      d->onAction();
      CanvasKit::runFrames(1, 16);
      const S32 h = rowH();
      const S32 top = 30 + listProfile->mBorderThickness;
      const S32 left = 10 + listProfile->mBorderThickness;
      if (categories)
      {
         EXPECT_EQ(ColorI(0, 90, 180, 255), CanvasKit::readPixel(left + 100, top + 1));
         // A box glyph has 80 pixels, and "Group" has five letters.
         EXPECT_EQ(80 * 5, CanvasKit::countPixels(RectI(left, top, 140, h), ColorI(255, 255, 0, 255)));
      }
      // An entry's first glyph starts at textOffset, 8 pixels further with categories.
      const S32 x0 = left + listProfile->mTextOffset.x + (categories ? 8 : 0);
      // The strip is 9 wide, enough for the first glyph alone, so it holds 80 pixels if the text
      // starts exactly at x0. The next check makes sure nothing is drawn in the 8 columns before
      // it.
      EXPECT_EQ(80, CanvasKit::countPixels(RectI(x0, top + h, 9, h), ColorI(250, 250, 250, 255)));
      EXPECT_EQ(0, CanvasKit::countPixels(RectI(x0 - 8, top + h, 8, h), ColorI(250, 250, 250, 255)));
      d->closePopUp();
      d->deleteObject();
   }
}

TEST_F(PopUpTest, ButtonBitmapsFallBackToTheNormalOne)
{
   env.addFile("art/drop_n.png", TextureTests::flatPng(16, 16, ColorI(0, 200, 0, 255)));
   env.addFile("art/both_n.png", TextureTests::flatPng(16, 16, ColorI(0, 200, 0, 255)));
   env.addFile("art/both_d.png", TextureTests::flatPng(16, 16, ColorI(200, 0, 0, 255)));
   GuiPopUpMenuCtrl* d = drop(Point2I(10, 10), 1);
   // The name is a stem to which _n and _d are added. "drop" has no _d image, so the depressed
   // texture is the very same object as the normal one.
   d->setBitmap("art/drop");
   ASSERT_TRUE(d->getNormalTexture().isValid());
   EXPECT_EQ(d->getNormalTexture().getObject(), d->getDepressedTexture().getObject());
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(ColorI(0, 200, 0, 255), CanvasKit::readPixel(15, 15));

   d->setBitmap("art/both");
   EXPECT_NE(d->getNormalTexture().getObject(), d->getDepressedTexture().getObject());
   d->onAction();
   CanvasKit::runFrames(1, 16);
   // While the popup is open the depressed image is drawn; the pixel lies 5 in from the control's
   // corner, inside the 16 x 16 image.
   EXPECT_EQ(ColorI(200, 0, 0, 255), CanvasKit::readPixel(15, 15));
   d->closePopUp();

   // A name too long for its suffix loads nothing.
   d->setBitmap(std::string(1100, 'x').c_str());
   EXPECT_FALSE(d->getNormalTexture().isValid());
   d->setBitmap("");
   EXPECT_FALSE(d->getDepressedTexture().isValid());
}

TEST_F(PopUpTest, TheCategoryVariantAlwaysCallsBackFromSetSelected)
{
   GuiPopUpMenuCtrlEx* d = drop<GuiPopUpMenuCtrlEx>(Point2I(10, 10), 2);
   // The script passes no flag and onSelect still runs, but the command does not.
   eval("Drop.setSelected(101);");
   EXPECT_EQ("select 101 item1;", log());
   clearLog();
   eval("Drop.setSelected(55);");
   // An id no entry has counts as a cancel and also runs the command, while -1 cancels without it.
   EXPECT_EQ("cancel;command;", log());
   clearLog();
   eval("Drop.setSelected(-1);");
   EXPECT_EQ("cancel;", log());
   // Sorting an empty list leaves it alone.
   d->clear();
   eval("Drop.sort(); Drop.sortID();");
   EXPECT_EQ(0, d->getNumEntries());
}
