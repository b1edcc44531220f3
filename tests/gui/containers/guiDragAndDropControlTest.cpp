// The drag carrier through the canvas's pointer routing: grab offsets, the
// callbacks targets hear and their order, targets that delete themselves,
// self-deleting carriers, and drags over stacks.

#include "gui/containers/guiDragAndDropControl.h"
#include "gui/containers/guiStackCtrl.h"
#include "gui/core/guiCanvasTestKit.h"

#include <string>

/// A control that counts the pointer leaves and resizes it is given.
class DragProbeCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   S32 leaves = 0;
   S32 resizes = 0;
   DECLARE_CONOBJECT(DragProbeCtrl);
   void onMouseLeave(const GuiEvent& e) override
   {
      leaves++;
      Parent::onMouseLeave(e);
   }
   // Counts calls, not changes, so a layout pass that hands the control its old bounds again still
   // shows up in the counter.
   void resize(const Point2I& p, const Point2I& e) override
   {
      resizes++;
      Parent::resize(p, e);
   }
};
IMPLEMENT_CONOBJECT(DragProbeCtrl);

namespace
{
class DragDropTest : public CanvasTest
{
protected:
   GuiControl* root = nullptr;

   void SetUp() override
   {
      CanvasTest::SetUp();
      // The two targets leave a gap from x 100 to 200, so one pointer move from x 50 to x 250 goes
      // straight from A to B. The modal profile lets the controls take the pointer.
      eval("new GuiControlProfile(DragModal) { modal = true; canKeyFocus = true; };"
           "new GuiControl(Root) { profile = DragModal; extent = \"400 300\"; };"
           "new GuiControl(TargetA) { profile = DragModal; position = \"0 0\"; extent = \"100 100\"; };"
           "new GuiControl(TargetB) { profile = DragModal; position = \"200 0\"; extent = \"100 100\"; };"
           "Root.add(TargetA); Root.add(TargetB); Canvas.setContent(Root);"
           "$log = \"\";");
      root = dynamic_cast<GuiControl*>(Sim::findObject("Root"));
      ASSERT_NE(nullptr, root);
      Canvas->showCursor(false);
   }
   void TearDown() override
   {
      // Lets go of the button that press() puts down, so a test that stops half-way does not leave
      // it held for the next one.
      CanvasKit::postPointerButton(256, false);
      CanvasTest::TearDown();
   }

   /// Defines the named callbacks on a target, each logging its arguments.
   static void define(const char* target, std::initializer_list<const char*> methods)
   {
      // Each generated function appends to $log but overwrites $args, so $args holds the last
      // call's arguments only. Defining onControlDropped on TargetA logs
      // "onControlDropped(TargetA) ", and the trailing blank is part of the expected strings.
      for (const char* m : methods)
         eval(std::string("function ") + target + "::" + m + "(%this, %id, %centre) { $log = $log @ \"" + m + "(" +
              target + ") \"; $args = %id @ \"|\" @ %centre; }");
   }
   /// A carrier at (40, 40), 20 x 20, with a child unless told otherwise.
   GuiDragAndDropControl* carrier(bool withChild = true, const char* extra = "")
   {
      // The extra text lands inside the object's braces, so it must be complete field assignments,
      // each with its semicolon. The carrier is added to Root after the targets and so lies above
      // them where a press at (45, 45) lands.
      eval(std::string("new GuiDragAndDropControl(Drag) { profile = DragModal; position = \"40 40\"; extent = \"20 "
                       "20\"; ") + extra + " }; Root.add(Drag);" +
           (withChild ? "new GuiControl(Item) { extent = \"20 20\"; }; Drag.add(Item);" : ""));
      return dynamic_cast<GuiDragAndDropControl*>(Sim::findObject("Drag"));
   }
   static std::string log() { return Con::getVariable("$log"); }
   static void press(S32 x, S32 y)
   {
      // The button event carries no position, so the pointer has to be moved to the spot first.
      CanvasKit::postMouseMove(x, y);
      CanvasKit::postPointerButton(256, true);
   }
};
}

TEST_F(DragDropTest, StartDraggingTakesThePointerWithTheGivenGrabOffset)
{
   DragProbeCtrl* holder = make<DragProbeCtrl>();
   root->addObject(holder);
   GuiDragAndDropControl* drag = carrier();
   // A grab offset counts only when both numbers are given: (5, 6) puts the carrier at 100 - 5 =
   // 95 and 100 - 6 = 94, while a lone 5 is ignored. The last case runs after the one with an
   // offset and shows that the old offset is not kept.
   struct Case
   {
      const char* call;
      Point2I position;   // after a drag step to (100, 100)
   } cases[] = {{"Drag.startDragging(5);", Point2I(100, 100)}, {"Drag.startDragging(5, 6);", Point2I(95, 94)},
                {"Drag.startDragging();", Point2I(100, 100)}};
   for (const Case& c : cases)
   {
      Canvas->mouseLock(holder);
      // Read after the lock is taken, so only the leave caused by startDragging is counted.
      const S32 leavesBefore = holder->leaves;
      eval(c.call);
      EXPECT_EQ(leavesBefore + 1, holder->leaves) << c.call;
      EXPECT_EQ(drag, Canvas->getMouseLockedControl()) << c.call;
      EXPECT_EQ(drag, Canvas->getFirstResponder()) << c.call;
      GuiEvent e;
      e.mousePoint.set(100, 100);
      drag->onMouseDragged(e);
      EXPECT_EQ(c.position, drag->getPosition()) << c.call;
      // The carrier must give the pointer back here, or the next pass could not start with the
      // holder owning it.
      Canvas->mouseUnlock(drag);
   }
   EXPECT_STREQ("0", eval("return Drag.deleteOnMouseUp;"));
}

TEST_F(DragDropTest, TargetsHearExitBeforeEnterWithTheChildAndTheCentre)
{
   // TargetA gets no onControlDragged, which is why a further move inside it leaves the log
   // unchanged; TargetB has one and logs it in the same move as its enter.
   define("TargetA", {"onControlDragEnter", "onControlDragExit", "onControlDropped"});
   define("TargetB", {"onControlDragEnter", "onControlDragExit", "onControlDragged", "onControlDropped"});
   GuiDragAndDropControl* drag = carrier();
   // The callbacks are handed the id of the carrier's child, not that of the carrier.
   const std::string item = eval("return Item.getId();");

   press(45, 45);   // on the carrier: grab offset (5, 5)
   CanvasKit::postMouseMove(50, 50);
   EXPECT_EQ("onControlDragEnter(TargetA) ", log());
   EXPECT_EQ(item + "|55 55", Con::getVariable("$args"));   // (45, 45) + 10
   CanvasKit::postMouseMove(60, 70);   // within A: nothing new
   EXPECT_EQ("onControlDragEnter(TargetA) ", log());

   Con::setVariable("$log", "");
   CanvasKit::postMouseMove(250, 50);
   EXPECT_EQ("onControlDragExit(TargetA) onControlDragEnter(TargetB) onControlDragged(TargetB) ", log());
   EXPECT_EQ(Point2I(245, 45), drag->getPosition());

   Con::setVariable("$log", "");
   // The drop reports the centre of the resting carrier, (245, 45) + 10 = (255, 55), and no exit
   // comes before it. The lock ends, but the carrier lives on because deleteOnMouseUp is off.
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ("onControlDropped(TargetB) ", log());
   EXPECT_EQ(item + "|255 55", Con::getVariable("$args"));
   EXPECT_EQ(nullptr, Canvas->getMouseLockedControl());
   EXPECT_TRUE(Sim::findObject("Drag") != nullptr);
}

TEST_F(DragDropTest, ADropOnlyTargetHearsOnlyTheDropAndAnEmptyCarrierSendsNothing)
{
   define("TargetA", {"onControlDropped"});
   carrier();
   press(45, 45);
   CanvasKit::postMouseMove(50, 50);
   CanvasKit::postMouseMove(60, 50);
   EXPECT_EQ("", log());
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ("onControlDropped(TargetA) ", log());

   // Without a child: no target, no callback at all.
   eval("Drag.delete(); $log = \"\";");
   // TargetA still has onControlDropped from above, so the empty log comes from the missing child
   // and not from missing callbacks.
   define("TargetA", {"onControlDragEnter", "onControlDragged"});
   carrier(false);
   press(45, 45);
   CanvasKit::postMouseMove(50, 50);
   CanvasKit::postMouseMove(250, 50);
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ("", log());
}

TEST_F(DragDropTest, ACarrierThatDeletesOnMouseUpIsGoneAfterTheDrop)
{
   define("TargetA", {"onControlDropped"});
   carrier(true, "deleteOnMouseUp = 1;");
   press(45, 45);
   CanvasKit::postMouseMove(50, 50);
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ("onControlDropped(TargetA) ", log());
   EXPECT_STREQ("0", eval("return isObject(Drag);"));
   // The carrier is already deleted, so a canvas that still pointed to it would fail in this move
   // or frame.
   CanvasKit::postMouseMove(70, 70);
   CanvasKit::runFrames(1, 16);
}

TEST_F(DragDropTest, ATargetThatDeletesItselfOnEnterIsNeverCalledAgain)
{
   // Written out by hand because the enter callback has to delete its own target while the carrier
   // is still in the middle of calling it.
   eval("function TargetA::onControlDragEnter(%this, %id, %c) { $log = $log @ \"enter \"; %this.delete(); }"
        "function TargetA::onControlDragExit(%this, %id, %c) { $log = $log @ \"exit \"; }"
        "function TargetA::onControlDropped(%this, %id, %c) { $log = $log @ \"drop \"; }");
   define("TargetB", {"onControlDragEnter", "onControlDropped"});
   carrier();
   press(45, 45);
   CanvasKit::postMouseMove(50, 50);
   // Still over the place where TargetA was: neither an exit nor a drop may reach it. The move to
   // TargetB then shows that the carrier goes on working.
   CanvasKit::postMouseMove(60, 60);
   CanvasKit::postMouseMove(250, 50);
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ("enter onControlDragEnter(TargetB) onControlDropped(TargetB) ", log());
}

TEST_F(DragDropTest, DraggingOverAStackDoesNotRestackIt)
{
   GuiStackControl* stack = make<GuiStackControl>();
   stack->resize(Point2I(0, 150), Point2I(100, 100));
   root->addObject(stack);
   DragProbeCtrl* probe = new DragProbeCtrl;
   ASSERT_TRUE(probe->registerObject("StackChild"));
   probe->setDataField(StringTable->insert("profile"), nullptr, "DragModal");
   probe->resize(Point2I(0, 0), Point2I(100, 40));
   stack->addObject(probe);
   define("StackChild", {"onControlDragged"});
   GuiDragAndDropControl* drag = carrier();
   // The carrier sits in the stack's way for the search steps below.
   drag->resize(Point2I(40, 160), Point2I(20, 20));
   // Taken after all the setup, since adding and placing the controls may resize the probe too.
   const S32 before = probe->resizes;
   press(45, 165);
   for (S32 i = 0; i < 10; i++)
      CanvasKit::postMouseMove(46 + i, 166);
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ(before, probe->resizes);
   // Proves that the drag really passed over the stack's child; without it an unchanged resize
   // count would say nothing.
   EXPECT_NE(std::string::npos, log().find("onControlDragged(StackChild)"));
}
