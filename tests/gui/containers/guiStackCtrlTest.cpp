// The stack control in C++: freezing, restacks that do not feed on their
// own resizes, reordering and resizes that leave the children to the stack.

#include "gui/containers/guiStackCtrl.h"
#include "gui/core/guiTestSupport.h"

using namespace GuiTests;

/// A child that counts the resizes and parent resizes it is given.
class StackProbeCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   S32 resizes = 0;
   S32 parentResizes = 0;
   DECLARE_CONOBJECT(StackProbeCtrl);
   void resize(const Point2I& p, const Point2I& e) override
   {
      resizes++;
      Parent::resize(p, e);
   }
   void parentResized(const Point2I& o, const Point2I& n) override
   {
      parentResizes++;
      Parent::parentResized(o, n);
   }
};
IMPLEMENT_CONOBJECT(StackProbeCtrl);

/// A parent that counts the child resizes it hears.
class StackParentProbe : public GuiControl
{
   typedef GuiControl Parent;

public:
   S32 childResizes = 0;
   DECLARE_CONOBJECT(StackParentProbe);
   void childResized(GuiControl*) override { childResizes++; }
};
IMPLEMENT_CONOBJECT(StackParentProbe);

namespace
{
class StackCtrlTest : public GuiTest
{
protected:
   GuiStackControl* stack = nullptr;
   StackParentProbe* parent = nullptr;

   void SetUp() override
   {
      GuiTest::SetUp();
      parent = make<StackParentProbe>();
      stack = make<GuiStackControl>("Stack");
      stack->setDataField(StringTable->insert("Padding"), nullptr, "5");
      stack->resize(Point2I(0, 0), Point2I(100, 30));
      parent->addObject(stack);
   }

   StackProbeCtrl* probe(S32 w, S32 h)
   {
      StackProbeCtrl* c = make<StackProbeCtrl>();
      c->resize(Point2I(3, 3), Point2I(w, h));
      c->resizes = 0;
      return c;
   }
};

TEST_F(StackCtrlTest, FrozenStackMovesNothingUntilUpdated)
{
   stack->freeze(true);
   StackProbeCtrl* a = probe(10, 20);
   StackProbeCtrl* b = probe(10, 30);
   stack->addObject(a);
   stack->addObject(b);
   eval("Stack.updateStack();");
   EXPECT_EQ(a->getPosition(), Point2I(3, 3));
   EXPECT_EQ(b->getExtent(), Point2I(10, 30));
   EXPECT_EQ(a->resizes + b->resizes, 0);

   // Thawing alone does not restack either.
   stack->freeze(false);
   EXPECT_EQ(b->getPosition(), Point2I(3, 3));
   stack->updatePanes();
   EXPECT_EQ(a->getPosition(), Point2I(0, 0));
   EXPECT_EQ(b->getPosition(), Point2I(0, 25));
   EXPECT_EQ(b->getExtent(), Point2I(100, 30));
   EXPECT_EQ(stack->getExtent(), Point2I(100, 60));
   EXPECT_FALSE(stack->isFrozen());
}

TEST_F(StackCtrlTest, RestackDoesNotFeedOnItsOwnResizes)
{
   StackProbeCtrl* a = probe(10, 20);
   StackProbeCtrl* b = probe(10, 30);
   stack->freeze(true);
   stack->addObject(a);
   stack->addObject(b);
   stack->freeze(false);
   parent->childResizes = 0;

   // Every child widens (telling the stack) and the stack grows (telling
   // its parent), yet each is resized once and the parent hears once.
   stack->updatePanes();
   EXPECT_EQ(a->resizes, 1);
   EXPECT_EQ(b->resizes, 1);
   EXPECT_EQ(parent->childResizes, 1);
   EXPECT_EQ(stack->getExtent(), Point2I(100, 60));

   // A child resized from outside restacks the others once.
   a->resizes = b->resizes = 0;
   a->resize(Point2I(0, 0), Point2I(100, 40));
   EXPECT_EQ(a->resizes, 2);
   EXPECT_EQ(b->resizes, 1);
   EXPECT_EQ(b->getPosition(), Point2I(0, 45));
   EXPECT_EQ(stack->getExtent(), Point2I(100, 80));
}

TEST_F(StackCtrlTest, ReorderRestacksOnlyOnAChange)
{
   StackProbeCtrl* a = probe(10, 20);
   StackProbeCtrl* b = probe(10, 30);
   stack->addObject(a);
   stack->addObject(b);
   a->resizes = b->resizes = 0;

   // a already stands before b.
   stack->reOrder(a, b);
   EXPECT_EQ(a->resizes + b->resizes, 0);

   stack->reOrder(b, a);
   EXPECT_EQ(b->getPosition(), Point2I(0, 0));
   EXPECT_EQ(a->getPosition(), Point2I(0, 35));
   EXPECT_EQ(a->resizes, 1);
}

TEST_F(StackCtrlTest, ResizeLeavesTheChildrenToTheRestack)
{
   StackProbeCtrl* a = probe(10, 20);
   stack->addObject(a);
   a->parentResizes = 0;
   parent->childResizes = 0;

   // Narrower than the minimum: raised to 24, and the child follows the
   // restack only; the column then sizes itself to its 25-high content.
   stack->resize(Point2I(4, 6), Point2I(10, 200));
   EXPECT_EQ(a->parentResizes, 0);
   EXPECT_EQ(a->getExtent(), Point2I(24, 20));
   EXPECT_EQ(stack->getPosition(), Point2I(4, 6));
   EXPECT_EQ(stack->getExtent(), Point2I(24, 25));
   EXPECT_EQ(parent->childResizes, 2);
}
}
