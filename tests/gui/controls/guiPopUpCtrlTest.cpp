// The drop-down lists on a headless canvas with box-glyph fonts: where the
// popup opens and how wide, the three popup controls' life, every way of
// closing with its callbacks, scripts deleting the drop-down, touches, the
// closed control's pixels and the category variant's rows and hot tracking.

#include "dgl/fontTestSupport.h"
#include "gui/containers/guiScrollCtrlTestKit.h"
#include "gui/controls/guiPopUpCtrl.h"

namespace
{
const ColorI kFillNA(30, 60, 90, 255);
const ColorI kBorderNA(200, 100, 0, 255);
const ColorI kFill(0, 120, 0, 255);
const ColorI kBorder(0, 0, 220, 255);

class PopUpTest : public ScrollCtrlTest
{
protected:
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
      profile->mFontColors[GuiControlProfile::BaseColor] = ColorI(255, 255, 255, 255);
      profile->mFontColors[GuiControlProfile::ColorNA] = ColorI(250, 250, 250, 255);
      eval("$log = \"\";"
           "function Drop::onSelect(%this, %id, %text) { $log = $log @ \"select \" @ %id @ \" \" @ %text @ \";\"; }"
           "function Drop::onCancel(%this) { $log = $log @ \"cancel;\"; }");
   }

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
      d->setDataField(StringTable->insert("command"), nullptr, "$log = $log @ \"command;\";");
      return d;
   }

   static std::string log() { return Con::getVariable("$log"); }
   static void clearLog() { Con::setVariable("$log", ""); }
   S32 rowH() { return (S32)profile->getFont()->getHeight() + 2; }

   struct Ids
   {
      SimObjectId list, scroll, background;
   };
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
   EXPECT_EQ(l, Canvas->getFirstResponder());
   EXPECT_EQ(3u, l->getNumEntries());

   // A second opening while open does nothing.
   const Ids before = ids(d);
   d->onAction();
   EXPECT_EQ(before.list, d->getPopupList()->getId());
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
   const S32 height = getMin(canvasH - 60, 2 * profile->mBorderThickness + 40 * rowH());
   EXPECT_EQ(height, s->getExtent().y);
   EXPECT_EQ(canvasH - 60 - height, s->getPosition().y);
   // Opened above in entry order: nothing is selected in the list.
   EXPECT_EQ(-1, d->getPopupList()->getSelectedRow());
   d->closePopUp();
   EXPECT_EQ("cancel;command;", log());

   // Near the top with more room below than above: below, at height B.
   GuiPopUpMenuCtrl* e = drop(Point2I(300, 20), 200);
   e->setSelected(299, false);
   e->onAction();
   s = e->getPopupScroll();
   EXPECT_EQ(canvasH - 20 - 20 - 2 * profile->mBorderThickness, s->getExtent().y);
   EXPECT_EQ(199, e->getPopupList()->getSelectedRow());
   EXPECT_GT(s->getScrollPosition().y, 0);
   e->closePopUp();
}

TEST_F(PopUpTest, AReversedListMirrorsTheChoice)
{
   const S32 canvasH = Canvas->getExtent().y;
   GuiPopUpMenuCtrl* d = drop(Point2I(10, canvasH - 30), 4);
   d->setDataField(StringTable->insert("reverseTextList"), nullptr, "1");
   d->onAction();
   GuiPopupTextListCtrl* l = d->getPopupList();
   EXPECT_STREQ("item3", l->mList[0].text);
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
   CanvasKit::postTouch(1, 20, 30 + rowH() + 3);
   CanvasKit::postTouch(2, 20, 30 + rowH() + 3);
   CanvasKit::runFrames(1, 16);
   EXPECT_FALSE(d->isOpen());
   expectGone(open);
   EXPECT_EQ("select 101 item1;command;", log());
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
   EXPECT_EQ(0, d->getSelected());

   // Return chooses the row the arrow keys moved to.
   d->onAction();
   open = ids(d);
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
   root->removeObject(d);
   expectGone(open);
   EXPECT_EQ("select 101 item1;command;", log());
   EXPECT_FALSE(d->isOpen());
   d->deleteObject();
}

TEST_F(PopUpTest, AScriptDeletingTheDropDownOnCloseIsSafe)
{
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
      d->setSelected(100, false);
      d->onAction();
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
   d->setText("");
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(kBorderNA, CanvasKit::readPixel(10, 10));
   EXPECT_EQ(kBorderNA, CanvasKit::readPixel(109, 29));
   EXPECT_EQ(kFillNA, CanvasKit::readPixel(30, 20));
   // The arrow in the font colour near the right edge.
   EXPECT_EQ(ColorI(255, 255, 255, 255), CanvasKit::readPixel(10 + 100 - 8, 10 + 10 - 4 + 1));

   d->onAction();
   CanvasKit::runFrames(1, 16);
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
   EXPECT_EQ(ColorI(255, 0, 0, 255), CanvasKit::readPixel(10 + 3 + 5, 10 + 5 + 4));
}

TEST_F(PopUpTest, CategoriesStayOpenOnReleaseAndHotTrack)
{
   GuiPopUpMenuCtrlEx* d = drop<GuiPopUpMenuCtrlEx>(Point2I(10, 10), 0);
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
   d->getPopupList()->onMouseDown(e);
   clearLog();
   d->getPopupBackground()->onMouseDown(e);
   EXPECT_EQ("select -1 Group;command;", log());

   // forceOnAction opens an inactive drop-down; without a canvas nothing opens.
   d->setActive(false);
   eval("Drop.forceOnAction();");
   EXPECT_TRUE(d->isOpen());
   d->closePopUp();
   root->removeObject(d);
   d->onAction();
   EXPECT_FALSE(d->isOpen());
   d->deleteObject();
}
