// The check box and radio button: toggling on the press, the three-state
// box that clicks on the release, setStateOn's argument forms, and the box
// piece and caption placement on the canvas.

#include <gtest/gtest.h>

#include "gui/buttons/guiButtonTestKit.h"
#include "gui/buttons/guiCheckBoxCtrl.h"

using namespace ButtonTests;

namespace
{
// Drives check boxes and radio buttons by canvas touches, console fields and script calls, and
// checks the resulting state, callbacks and pixels. The fixture gives each box the script class
// Box, whose callbacks append to $clicks, so one string records how many clicks came, in what
// order and with which value. The pixel tests give every box piece its own colour, so counting a
// colour tells which piece was drawn. They run a frame after each state change before they count.
class CheckBoxTest : public ButtonTest
{
protected:
   void SetUp() override
   {
      ButtonTest::SetUp();
      // onClick logs the value as it stands during the callback, so a logged "1" also proves that
      // the state changed before the script ran. The semicolons keep "-1" and "1" apart in the
      // log.
      eval("function Box::onClick(%this) { $clicks = $clicks @ %this.getValue() @ \";\"; }"
           "function Box::onAction(%this) { $clicks = $clicks @ \"onAction;\"; }");
   }
   // The default name is the one the script strings use to reach the box, so a second box in the
   // same test needs a name of its own.
   GuiCheckBoxCtrl* box(GuiControlProfile* p, const RectI& bounds, const char* name = "C")
   {
      return add<GuiCheckBoxCtrl>(p, bounds, name, nullptr, "Box");
   }
   /// Four pieces of 10 × 12 in the first four colours of the fixture.
   void useBoxPieces(GuiControlProfile* p, U32 pieces = 4)
   {
      // One band holds all the pieces, unlike usePieces, which makes a band per group. Piece i
      // takes colour kGroup[i], so pieces must not exceed 4, the size of that table.
      GuiTests::BitmapArrayImage image;
      std::vector<GuiTests::Piece> band;
      for (U32 i = 0; i < pieces; i++)
         band.push_back(GuiTests::Piece{10, 12, kGroup[i]});
      image.bands.push_back(band);
      env.addFile("art/box.png", image.png());
      p->mBitmapName = StringTable->insert("art/box");
   }
};
}

TEST_F(CheckBoxTest, ItTogglesOnTheDownAndTheVariableFollows)
{
   GuiCheckBoxCtrl* c = box(profile("ModalProfile"), RectI(100, 100, 140, 30));
   c->setDataField(StringTable->insert("variable"), nullptr, "$box");
   Con::setVariable("$box", "0");
   show();
   // Kind 1 is the press, 2 the lift and 3 a move. The point lies inside the box, which covers
   // columns 100 to 239 and rows 100 to 129.
   CanvasKit::postTouch(1, 120, 110);
   EXPECT_EQ("1;onAction;", clicks()) << "the plain box clicks as a toggle button, the control's action included";
   EXPECT_EQ("1", std::string(Con::getVariable("$box")));
   CanvasKit::postTouch(2, 120, 110);
   CanvasKit::postTouch(1, 120, 110);
   CanvasKit::postTouch(2, 120, 110);
   // The second press added "0;onAction;" and the two lifts added nothing.
   EXPECT_EQ("1;onAction;0;onAction;", clicks());
   EXPECT_EQ("0", std::string(Con::getVariable("$box")));
}

TEST_F(CheckBoxTest, TheThreeStateBoxCyclesAndClicksWithTheMoveOrLift)
{
   GuiCheckBoxCtrl* c = box(profile("ModalProfile"), RectI(100, 100, 140, 30));
   c->setDataField(StringTable->insert("useInactiveState"), nullptr, "1");
   c->setDataField(StringTable->insert("variable"), nullptr, "$box");
   // Each run appends "c" and whatever $ThisControl holds. It is emptied below, so an id appearing
   // after a "c" would show that the command had set it.
   c->setDataField(StringTable->insert("command"), nullptr, "$cmd = $cmd @ \"c\" @ $ThisControl;");
   Con::setVariable("$ThisControl", "");
   show();
   EXPECT_EQ("0", std::string(c->getScriptValue()));

   CanvasKit::postTouch(1, 120, 110);
   EXPECT_EQ("", clicks()) << "no click on the down";
   EXPECT_TRUE(c->isDepressed());
   CanvasKit::postTouch(3, 121, 111);
   EXPECT_EQ("-1;", clicks()) << "the first move clicks";
   CanvasKit::postTouch(2, 121, 111);
   EXPECT_EQ("-1;", clicks()) << "the lift after it does not";

   CanvasKit::postTouch(1, 120, 110);   // inactive, but the modal profile hands it the touch
   CanvasKit::postTouch(2, 120, 110);
   CanvasKit::postTouch(1, 120, 110);
   CanvasKit::postTouch(2, 120, 110);
   // Three clicks walk the whole cycle, 0 to -1 to 1 and back to 0. The first came with a move,
   // the other two with the lift, since no move preceded it.
   EXPECT_EQ("-1;1;0;", clicks()) << "and no onAction";
   EXPECT_EQ("0", std::string(Con::getVariable("$box")));
   EXPECT_EQ("ccc", std::string(Con::getVariable("$cmd"))) << "the command runs without $ThisControl";
}

TEST_F(CheckBoxTest, SetStateOnTakesBooleansAndNumbers)
{
   GuiCheckBoxCtrl* c = box(profile("Plain", false), RectI(10, 10, 140, 30));
   c->setDataField(StringTable->insert("useInactiveState"), nullptr, "1");
   show();
   struct Case
   {
      const char* arg;
      const char* value;
   } cases[] = {
      {"1", "1"},     {"-1", "-1"}, {"0", "0"},     {"TRUE", "1"}, {"false", "0"},
      {"7", "1"},     {"-3", "-1"}, {"True", "1"},  {"fAlSe", "0"}, {"yes", "0"},
   };
   // The cases share one box, so each also tests leaving the state before it: "0" follows "-1" and
   // must clear the inactive state. Numbers count by sign (7 gives 1, -3 gives -1), true and false
   // match in any letter case, and other text such as "yes" gives 0.
   for (const Case& k : cases)
   {
      eval(std::string("C.setStateOn(\"") + k.arg + "\");");
      EXPECT_EQ(k.value, std::string(c->getScriptValue())) << k.arg;
   }
   // On, then -1: off and inactive.
   eval("C.setStateOn(1); C.setStateOn(-1);");
   EXPECT_FALSE(c->getStateOn());
   EXPECT_FALSE(c->isActive());

   // Without the three states: any non-zero number is on, and the box stays active.
   GuiCheckBoxCtrl* two = box(profile("Plain2", false), RectI(10, 50, 140, 30), "Two");
   eval("Two.setStateOn(-5);");
   EXPECT_EQ("1", std::string(two->getScriptValue()));
   EXPECT_TRUE(two->isActive());
   eval("Two.setStateOn(\"FALSE\");");
   EXPECT_EQ("0", std::string(two->getScriptValue()));
}

TEST_F(CheckBoxTest, RadioSetStateOnZeroTurnsTheWholeGroupOff)
{
   GuiControlProfile* p = profile("Plain", false);
   GuiRadioCtrl* radios[3];
   for (S32 i = 0; i < 3; i++)
   {
      radios[i] = add<GuiRadioCtrl>(p, RectI(10, 10 + 40 * i, 140, 30));
      radios[i]->setDataField(StringTable->insert("groupNum"), nullptr, "1");
   }
   show();
   radios[1]->onAction();
   EXPECT_TRUE(radios[1]->getStateOn());
   EXPECT_FALSE(radios[0]->getStateOn());
   // Radio 0 is switched on by value, then radio 1 gets the zero. Finding radio 0 off afterwards
   // shows that the call reaches the siblings and not just its own control.
   radios[0]->setScriptValue("1");
   radios[1]->setStateOn(0);
   for (GuiRadioCtrl* r : radios)
      EXPECT_FALSE(r->getStateOn());
}

TEST_F(CheckBoxTest, TheBoxPieceByStateAndTheCaptionBesideIt)
{
   GuiControlProfile* p = profile("BoxProfile");
   useBoxPieces(p);
   GuiCheckBoxCtrl* c = box(p, RectI(100, 100, 140, 30));
   c->setText("MMMM");
   show();
   // The 10 × 12 piece sits at (100, 100 + (30 - 12) / 2).
   const RectI piece(100, 109, 10, 12);
   // Pieces 0 and 1 are off and on at rest, 2 and 3 the same while pressed. An inactive box shows
   // piece 2 even when it is on.
   struct Case
   {
      bool on, depressed, active;
      S32 index;
   } cases[] = {
      {false, false, true, 0}, {true, false, true, 1}, {false, true, true, 2},
      {true, true, true, 3},   {true, false, false, 2},
   };
   for (const Case& k : cases)
   {
      // The box is made active before its value is set and takes the case's activity last, so no
      // case inherits an inactive box from the one before.
      c->setActive(true);
      c->setScriptValue(k.on ? "1" : "0");
      c->setDepressed(k.depressed);
      c->setActive(k.active);
      frame();
      // All 120 pixels must match, so the piece is drawn unscaled and nothing covers it.
      EXPECT_EQ(10 * 12, count(piece, kGroup[k.index])) << k.index;
      EXPECT_EQ(0, count(RectI(100, 100, 10, 9), kGroup[k.index])) << "nothing above the piece";
   }
   c->setActive(true);
   c->setDepressed(false);
   frame();
   // The caption starts at x + w0 + 2 (the left bearing may push it further).
   const RectI box(100, 100, 140, 30);
   EXPECT_GT(count(box, kText), 0);
   // With a 10 wide piece the caption starts at 100 + 10 + 2 = 112, so columns 100 to 111 hold no
   // text.
   EXPECT_EQ(0, count(RectI(100, 100, 12, 30), kText));

   // Under the pointer the caption takes the highlight colour.
   CanvasKit::postMouseMove(200, 140);
   CanvasKit::postMouseMove(200, 115);
   frame();
   EXPECT_TRUE(c->isMouseOver());
   EXPECT_EQ(0, count(box, kText));
   EXPECT_GT(count(box, kTextHL), 0);

   // Inactive: still the normal colour (never the inactive one).
   CanvasKit::postMouseMove(400, 400);
   c->setActive(false);
   frame();
   EXPECT_GT(count(box, kText), 0);
   EXPECT_EQ(0, count(box, kTextNA));
}

TEST_F(CheckBoxTest, FewerThanFourPiecesDrawOnlyTheCaptionFromTheLeftEdge)
{
   GuiControlProfile* p = profile("ThreeProfile", false);
   useBoxPieces(p, 3);
   GuiCheckBoxCtrl* c = box(p, RectI(100, 100, 140, 30));
   c->setText("MMMM");
   show();
   frame();
   for (S32 i = 0; i < 3; i++)
      EXPECT_EQ(0, count(RectI(100, 100, 140, 30), kGroup[i]));
   // The caption begins within the first few columns.
   EXPECT_GT(count(RectI(100, 100, 6, 30), kText), 0);
   // The array did load and was cut, so the missing box comes from the piece count and not from a
   // failed image.
   EXPECT_EQ(3, (S32)p->mBitmapArrayRects.size()) << "the three pieces were cut";
   EXPECT_EQ(p, c->getControlProfile());
}
