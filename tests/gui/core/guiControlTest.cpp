// The control base without drawing: sizing, wake and sleep, the profile
// look-up, failed wakes, hit testing, tab order, script methods, actions,
// editor hooks and deleted profiles.

#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "core/memStream.h"
#include "i18n/lang.h"
#include "gui/core/guiTestSupport.h"
#include "platformLinux/consoleCapture.h"

using namespace GuiTests;

// Test control classes. Their names drive the profile look-up.
class XyzCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   // The trailing Ctrl is dropped before Profile is appended, so this class is matched with
   // XyzProfile in the look-up test.
   DECLARE_CONOBJECT(XyzCtrl);
};
IMPLEMENT_CONOBJECT(XyzCtrl);

// This name has no Ctrl at its end, so the look-up uses it whole and expects TestWidgetProfile.
class TestWidget : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(TestWidget);
};
IMPLEMENT_CONOBJECT(TestWidget);

// Here Ctrl stands at the front of the name. The look-up test defines ThingProfile and expects it
// to be passed over, which shows that only a trailing Ctrl is dropped.
class CtrlThing : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(CtrlThing);
};
IMPLEMENT_CONOBJECT(CtrlThing);

/// Counts the sizing notifications it hears.
class CountingCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   // The counters run from construction, so setup steps such as adding children can already have
   // raised them. Tests that need an exact count set them back to zero just before the step they
   // check.
   S32 parentResizes = 0;
   S32 childResizes = 0;
   S32 childAdds = 0;
   std::vector<GuiControl*> added;
   DECLARE_CONOBJECT(CountingCtrl);
   void parentResized(const Point2I& o, const Point2I& n) override
   {
      // The call is counted first and then forwarded, so the base class still applies its sizing
      // modes and a counted control behaves like an ordinary one.
      parentResizes++;
      Parent::parentResized(o, n);
   }
   void childResized(GuiControl* c) override
   {
      childResizes++;
      Parent::childResized(c);
   }
   void onChildAdded(GuiControl* c) override
   {
      // Unlike the two overrides above, this one does not call the base class; it only records the
      // child.
      childAdds++;
      added.push_back(c);
   }
};
IMPLEMENT_CONOBJECT(CountingCtrl);

/// Refuses to wake.
class FailingWakeCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(FailingWakeCtrl);
   // Returning false is the whole point of the class: the wake code reacts by reporting an error
   // and deleting the control.
   bool onWake() override { return false; }
};
IMPLEMENT_CONOBJECT(FailingWakeCtrl);

namespace
{
class ControlTest : public GuiTest
{
protected:
   // As a fixture member this is set up before each test body and lasts until the fixture is
   // destroyed, so the permissive font factory covers every wake in the test.
   FontTests::FactoryScope fonts{&FontTests::permissiveFactory};

   // The script must contain a return statement, because its result is what gets looked up, as an
   // id or a name. The result is null when the object is missing or is not a GuiControl, so
   // callers assert on it where a null would crash.
   GuiControl* control(const char* expr) { return dynamic_cast<GuiControl*>(Sim::findObject(eval(expr))); }

   template <class T = GuiControl>
   T* child(GuiControl* parent, const RectI& r, const char* name = nullptr)
   {
      // The size is set before the control joins its parent, so this resize cannot reach the
      // parent as a child resize. The pointer returned is not owned by the caller.
      T* c = make<T>(name);
      c->resize(r.point, r.extent);
      parent->addObject(c);
      return c;
   }
};

TEST_F(ControlTest, ParentResizeModes)
{
   // Each row gives the parent's old width and the control's x and width; the new parent width is
   // 150 throughout. From 100 the growth is 50: width gives 80 + 50 = 130, left gives 10 + 50 =
   // 60, and relative scales by 1.5 to 15 and 120. Center ignores the old x: (150 - 51) / 2 is 49
   // in whole numbers. An old width of 0 cannot be scaled from, so relative then changes nothing.
   const struct
   {
      const char* mode;
      S32 oldWidth;
      S32 x, w;
      S32 wantX, wantW;
   } cases[] = {
      {"right", 100, 10, 80, 10, 80},   {"width", 100, 10, 80, 10, 130},    {"left", 100, 10, 80, 60, 80},
      {"center", 100, 7, 50, 50, 50},   {"relative", 100, 10, 80, 15, 120}, {"relative", 0, 10, 80, 10, 80},
      {"center", 100, 0, 51, 49, 51},
   };
   for (const auto& c : cases)
   {
      GuiControl* ctrl = make<GuiControl>();
      ctrl->setDataField(StringTable->insert("HorizSizing"), nullptr, c.mode);
      ctrl->setDataField(StringTable->insert("VertSizing"), nullptr, "height");
      ctrl->resize(Point2I(c.x, 5), Point2I(c.w, 20));
      // The parent's height grows from 40 to 50, so the height mode must turn 20 into 30 whichever
      // horizontal mode the row uses. This shows that the two axes are handled independently.
      ctrl->parentResized(Point2I(c.oldWidth, 40), Point2I(150, 50));
      EXPECT_EQ(ctrl->getPosition().x, c.wantX) << c.mode << " from " << c.oldWidth;
      EXPECT_EQ(ctrl->getExtent().x, c.wantW) << c.mode << " from " << c.oldWidth;
      EXPECT_EQ(ctrl->getExtent().y, 30) << c.mode;
      ctrl->deleteObject();
   }

   // A mode outside the table leaves the axis alone.
   GuiControl* odd = make<GuiControl>();
   // The raw setter takes numbers that the field's mode names could not produce, which is how the
   // test reaches a mode with no table entry on both axes.
   odd->setSizing(7, 7);
   odd->resize(Point2I(10, 10), Point2I(80, 20));
   odd->parentResized(Point2I(100, 100), Point2I(150, 150));
   EXPECT_EQ(odd->getBounds().point, Point2I(10, 10));
   EXPECT_EQ(odd->getBounds().extent, Point2I(80, 20));

   // Below MinExtent stores MinExtent.
   odd->resize(Point2I(0, 0), Point2I(3, 1));
   EXPECT_EQ(odd->getExtent(), Point2I(8, 2));
}

TEST_F(ControlTest, ResizeKeepingTheExtentNotifiesNobody)
{
   CountingCtrl* parent = make<CountingCtrl>();
   CountingCtrl* kid = child<CountingCtrl>(parent, RectI(0, 0, 40, 40));
   CountingCtrl* grandchild = child<CountingCtrl>(kid, RectI(0, 0, 10, 10));
   // Building the tree may have counted resizes already, so the parent starts again from zero
   // here.
   parent->childResizes = 0;

   // This call moves the control but keeps 40 x 40, so neither the child below nor the parent
   // above may be told. The next call changes only the width, from 40 to 50, and must tell each of
   // them exactly once.
   kid->resize(Point2I(5, 5), Point2I(40, 40));
   EXPECT_EQ(kid->getPosition(), Point2I(5, 5));
   EXPECT_EQ(grandchild->parentResizes, 0);
   EXPECT_EQ(parent->childResizes, 0);

   kid->resize(Point2I(5, 5), Point2I(50, 40));
   EXPECT_EQ(grandchild->parentResizes, 1);
   EXPECT_EQ(parent->childResizes, 1);
}

TEST_F(ControlTest, ChildrenWakeAndSleepFirst)
{
   // Each control links to the WakeOrder namespace through its class field, so both callbacks
   // append the control's name to $order. The tree has two levels below the root, to tell a full
   // depth-first walk from one that handles direct children only.
   eval("$order = \"\";"
        "function WakeOrder::onWake(%this) { $order = $order @ \"wake:\" @ %this.getName() @ \" \"; }"
        "function WakeOrder::onSleep(%this) { $order = $order @ \"sleep:\" @ %this.getName() @ \" \"; }"
        "$root = new GuiControl(WakeOrderRoot) { class = WakeOrder;"
        "  new GuiControl(WakeOrderA) { class = WakeOrder; new GuiControl(WakeOrderA1) { class = WakeOrder; }; };"
        "  new GuiControl(WakeOrderB) { class = WakeOrder; }; };");
   GuiControl* root = control("return $root;");
   ASSERT_TRUE(root);
   root->awaken();
   EXPECT_STREQ(Con::getVariable("$order"), "wake:WakeOrderA1 wake:WakeOrderA wake:WakeOrderB wake:WakeOrderRoot ");
   EXPECT_STREQ(eval("return WakeOrderA1.isAwake();"), "1");
   // Only the sleep entries are wanted in the second comparison. The expected order is the same as
   // for waking, not its reverse: children in the order they were added, then their parent.
   Con::setVariable("$order", "");
   root->sleep();
   EXPECT_STREQ(Con::getVariable("$order"), "sleep:WakeOrderA1 sleep:WakeOrderA sleep:WakeOrderB sleep:WakeOrderRoot ");
}

TEST_F(ControlTest, ProfileLookUpByClassName)
{
   // The columns are the class to create, the one extra profile to define (null for none) and the
   // profile the control must end up with. The last row repeats XyzCtrl without XyzProfile to show
   // the fall-back to GuiDefaultProfile.
   const struct
   {
      const char* className;
      const char* defined;
      const char* want;
   } cases[] = {
      {"XyzCtrl", "XyzProfile", "XyzProfile"},
      {"TestWidget", "TestWidgetProfile", "TestWidgetProfile"},
      {"CtrlThing", "ThingProfile", "GuiDefaultProfile"},
      {"XyzCtrl", nullptr, "GuiDefaultProfile"},
   };
   eval("new GuiControlProfile(GuiDefaultProfile);");
   for (const auto& c : cases)
   {
      GuiControlProfile* defined = nullptr;
      // The extra profile exists for one row only. If the first row's XyzProfile were left behind,
      // the last row would find it and not reach the default.
      if (c.defined)
         defined = make<GuiControlProfile>(c.defined);
      GuiControl* ctrl = dynamic_cast<GuiControl*>(AbstractClassRep::create(c.className));
      ASSERT_TRUE(ctrl && ctrl->registerObject());
      // The control is given no profile by hand, so waking it is what triggers the look-up by
      // class name.
      ctrl->awaken();
      ASSERT_TRUE(ctrl->getControlProfile()) << c.className;
      EXPECT_STREQ(ctrl->getControlProfile()->getName(), c.want) << c.className;
      ctrl->deleteObject();
      if (defined)
         defined->deleteObject();
   }

   // Nothing defined: the control wakes without a profile, and every path
   // that reads one copes.
   Sim::findObject("GuiDefaultProfile")->deleteObject();
   GuiControl* root = make<XyzCtrl>();
   GuiControl* kid = child(root, RectI(0, 0, 10, 10));
   root->awaken();
   EXPECT_TRUE(root->isAwake());
   EXPECT_EQ(root->getControlProfile(), nullptr);
   // The point lies inside the kid, but a control without a profile cannot count as modal, so the
   // search falls back to the control it was asked on.
   EXPECT_EQ(root->findHitControl(Point2I(5, 5)), root);
   EXPECT_EQ(root->findFirstTabable(), nullptr);
   kid->setFirstResponder();
   root->sleep();
}

TEST_F(ControlTest, FailedWakeDeletesTheChildAndStops)
{
   CountingCtrl* root = make<CountingCtrl>();
   // The root is awake before the child is added, so addObject wakes the child at once and the
   // failure happens inside that call.
   root->awaken();
   FailingWakeCtrl* bad = make<FailingWakeCtrl>("BadOne");
   // The raw pointer dangles once the failed wake deletes the object. The SimObjectPtr is cleared
   // at that moment, so it can be tested afterwards.
   SimObjectPtr<FailingWakeCtrl> ref(bad);
   // The capture has to exist before the child is added, because the error is printed during
   // addObject.
   FileTests::ConsoleCapture console;
   root->addObject(bad);
   EXPECT_TRUE(ref.isNull());
   EXPECT_TRUE(console.contains("error: GuiControl::awaken: failed onWake for obj: BadOne"));
   EXPECT_EQ(root->childAdds, 0);
   EXPECT_EQ(root->size(), 0u);
   EXPECT_STREQ(eval("return isObject(BadOne);"), "0");

   // In a tree woken as a whole the failing one goes and its siblings wake.
   GuiControl* top = make<GuiControl>();
   // The top control is still asleep, so adding this child does not wake it yet. It survives until
   // the whole tree is woken below.
   make<FailingWakeCtrl>("BadTwo");
   top->addObject(Sim::findObject("BadTwo"));
   // This sibling comes right after the failing one. A walk that lost its place when that child
   // was deleted would skip it and leave it asleep.
   GuiControl* after = child(top, RectI(0, 0, 10, 10));
   top->awaken();
   EXPECT_TRUE(after->isAwake());
   EXPECT_EQ(top->size(), 1u);
}

TEST_F(ControlTest, HitTestReturnsModalControlsOnly)
{
   // The two profiles differ only in the modal flag, so a changed result in this test comes from
   // that flag, from visibility, from the layer or from the child order.
   eval("new GuiControlProfile(ModalProfile) { modal = 1; };"
        "new GuiControlProfile(PlainProfile) { modal = 0; };");
   GuiControlProfile* modal = dynamic_cast<GuiControlProfile*>(Sim::findObject("ModalProfile"));
   GuiControlProfile* plain = dynamic_cast<GuiControlProfile*>(Sim::findObject("PlainProfile"));
   GuiControl* root = make<GuiControl>();
   root->resize(Point2I(0, 0), Point2I(200, 200));
   GuiControl* window = child(root, RectI(10, 10, 100, 100));
   // Positions are relative to the parent, so this button covers 20 to 39 on both axes in root
   // coordinates. The test point (25, 25) lies inside the root, the window and the button at once.
   GuiControl* button = child(window, RectI(10, 10, 20, 20));
   window->setControlProfile(modal);
   button->setControlProfile(plain);

   EXPECT_EQ(root->findHitControl(Point2I(25, 25)), window);
   button->setControlProfile(modal);
   EXPECT_EQ(root->findHitControl(Point2I(25, 25)), button);
   // Over nothing modal: the control asked.
   EXPECT_EQ(root->findHitControl(Point2I(150, 150)), root);
   // Hidden children are skipped.
   window->setVisible(false);
   EXPECT_EQ(root->findHitControl(Point2I(25, 25)), root);
   window->setVisible(true);
   // The layer filter: a child above the initial layer is skipped.
   window->setLayer(2);
   // The window is on layer 2 and the search starts at layer 1, so the window is skipped together
   // with the button inside it. Starting at 2 admits both, and -1 sets no limit.
   EXPECT_EQ(root->findHitControl(Point2I(25, 25), 1), root);
   EXPECT_EQ(root->findHitControl(Point2I(25, 25), 2), button);
   EXPECT_EQ(root->findHitControl(Point2I(25, 25), -1), button);

   // Topmost first: a later modal sibling over the window wins.
   GuiControl* cover = child(root, RectI(0, 0, 50, 50));
   cover->setControlProfile(modal);
   EXPECT_EQ(root->findHitControl(Point2I(25, 25)), cover);

   // The script method goes through the same search but returns an id, so the results are compared
   // as numbers.
   Con::setIntVariable("$root", (S32)root->getId());
   EXPECT_EQ(dAtoi(eval("return $root.findHitControl(25, 25);")), (S32)cover->getId());
   EXPECT_EQ(dAtoi(eval("return $root.findHitControl(150, 150);")), (S32)root->getId());
}

TEST_F(ControlTest, TabOrder)
{
   // The root and the group do not get this profile, so they are walked through but are not stops.
   // The tab order is a, b, c, d, although a and b sit one level deeper than c and d.
   eval("new GuiControlProfile(TabProfile) { tab = 1; canKeyFocus = 1; };");
   GuiControlProfile* tab = dynamic_cast<GuiControlProfile*>(Sim::findObject("TabProfile"));
   GuiControl* root = make<GuiControl>();
   GuiControl* group = child(root, RectI(0, 0, 50, 50));
   GuiControl* a = child(group, RectI(0, 0, 10, 10));
   GuiControl* b = child(group, RectI(0, 0, 10, 10));
   GuiControl* c = child(root, RectI(0, 0, 10, 10));
   GuiControl* d = child(root, RectI(0, 0, 10, 10));
   for (GuiControl* ctrl : {a, b, c, d})
   {
      ctrl->setControlProfile(tab);
      ctrl->setActive(true);
   }
   root->awaken();

   // First: hidden ones are skipped, an inactive one is taken.
   a->setVisible(false);
   // With a hidden, b is the first candidate and is taken although it is inactive. This differs
   // from the next and previous searches below, which pass over inactive controls.
   b->setActive(false);
   EXPECT_EQ(root->findFirstTabable(), b);
   b->setActive(true);
   a->setVisible(true);
   EXPECT_EQ(root->findFirstTabable(), a);

   // Next and previous skip hidden and inactive ones.
   b->setVisible(false);
   EXPECT_EQ(root->findNextTabable(a), c);
   c->setActive(false);
   // With b hidden and c inactive, the search from a has to pass both and leave the group to reach
   // d. The backward search from d must pass the same two and enter the group again.
   EXPECT_EQ(root->findNextTabable(a), d);
   EXPECT_EQ(root->findPrevTabable(d), a);
   c->setActive(true);
   EXPECT_EQ(root->findPrevTabable(d), c);
   // Past the last there is nothing; the caller wraps to the first.
   EXPECT_EQ(root->findNextTabable(d), nullptr);
   EXPECT_EQ(root->findPrevTabable(a), nullptr);

   // Last takes any control whose profile tabs, whatever its state.
   d->setVisible(false);
   EXPECT_EQ(root->findLastTabable(), d);
   // The wrap lands on the hidden control; giving it focus does nothing.
   d->setFirstResponder();
   EXPECT_NE(root->getFirstResponder(), nullptr);
   root->sleep();
}

TEST_F(ControlTest, ScriptMethodArgumentLimits)
{
   // The counts include the method name and the object it is called on, so a method with no
   // arguments of its own has 2 and resize, with four, has 6. Minimum and maximum are equal in
   // each row: none of these methods has optional arguments.
   const struct
   {
      const char* name;
      S32 minArgs, maxArgs;
   } methods[] = {
      {"setCanSave", 3, 3},        {"pointInControl", 4, 4},   {"addGuiControl", 3, 3},
      {"reorderChild", 4, 4},      {"getParent", 2, 2},        {"setValue", 3, 3},
      {"getValue", 2, 2},          {"setActive", 3, 3},        {"isActive", 2, 2},
      {"setVisible", 3, 3},        {"makeFirstResponder", 3, 3}, {"isVisible", 2, 2},
      {"isAwake", 2, 2},           {"setProfile", 3, 3},       {"resize", 6, 6},
      {"getPosition", 2, 2},       {"getCenter", 2, 2},        {"setCenter", 4, 4},
      {"getGlobalCenter", 2, 2},   {"getGlobalPosition", 2, 2}, {"setPositionGlobal", 4, 4},
      {"setPosition", 4, 4},       {"getExtent", 2, 2},        {"setExtent", 4, 4},
      {"getMinExtent", 2, 2},      {"findHitControl", 4, 4},   {"setFirstResponder", 2, 2},
      {"getScriptFile", 2, 2},
   };
   Namespace* ns = Namespace::find(StringTable->insert("GuiControl"));
   ASSERT_TRUE(ns);
   for (const auto& m : methods)
   {
      Namespace::Entry* e = ns->lookup(StringTable->insert(m.name));
      ASSERT_TRUE(e) << m.name;
      EXPECT_EQ(e->mMinArgs, m.minArgs) << m.name;
      EXPECT_EQ(e->mMaxArgs, m.maxArgs) << m.name;
   }
}

TEST_F(ControlTest, PositionMethods)
{
   // The width of 5 becomes 8 while the height of 7 stays above the minimum of 2. The centre is
   // then 10 + 8 / 2 = 14 and 20 + 7 / 2 = 23 in whole numbers.
   eval("$c = new GuiControl() { Position = \"10 20\"; Extent = \"5 7\"; };");
   // The default MinExtent (8 x 2) widened it on add.
   EXPECT_STREQ(eval("return $c.getCenter();"), "14 23");
   eval("$d = new GuiControl() { Position = \"10 20\"; Extent = \"5 7\"; MinExtent = \"1 1\"; };");
   // With MinExtent lowered to 1 x 1 the width stays 5, and 5 / 2 rounds down to 2, giving 12.
   EXPECT_STREQ(eval("return $d.getCenter();"), "12 23");
   EXPECT_STREQ(eval("return $d.getMinExtent();"), "1 1");

   CountingCtrl* parent = make<CountingCtrl>();
   CountingCtrl* kid = child<CountingCtrl>(parent, RectI(0, 0, 40, 40));
   child<CountingCtrl>(kid, RectI(0, 0, 10, 10));
   CountingCtrl* grandchild = static_cast<CountingCtrl*>(kid->at(0));
   // The parent is moved off the origin so that local and global positions differ: the global
   // point 110 110 used below is 10 10 inside this parent.
   parent->resize(Point2I(100, 100), Point2I(200, 200));
   parent->childResizes = 0;
   Con::setIntVariable("$k", (S32)kid->getId());

   eval("$k.setPosition(3, 4);");
   EXPECT_EQ(kid->getPosition(), Point2I(3, 4));
   eval("$k.setPositionGlobal(110, 110);");
   EXPECT_EQ(kid->getPosition(), Point2I(10, 10));
   EXPECT_STREQ(eval("return $k.getGlobalPosition();"), "110 110");
   // Both position setters keep the extent, so neither the parent nor the grandchild may have been
   // notified up to here.
   EXPECT_EQ(parent->childResizes, 0);
   EXPECT_EQ(grandchild->parentResizes, 0);

   eval("$k.setExtent(60, 40);");
   EXPECT_EQ(parent->childResizes, 1);
   EXPECT_EQ(grandchild->parentResizes, 1);
   // The extent is now 60 x 40, so centring on 50 50 puts the corner at 50 - 30 = 20 and 50 - 20 =
   // 30.
   eval("$k.setCenter(50, 50);");
   EXPECT_STREQ(eval("return $k.getPosition();"), "20 30");
   EXPECT_STREQ(eval("return $k.getExtent();"), "60 40");

   EXPECT_STREQ(eval("return $k.getParent();"), parent->getIdString());
   // A top-level control sits in GuiGroup, which is no control.
   Con::setIntVariable("$p", (S32)parent->getId());
   EXPECT_STREQ(eval("return $p.getParent();"), "0");

   // Unknown names do nothing.
   eval("$k.addGuiControl(NoSuchControl); $k.setProfile(NoSuchProfile);");
   // The one member is still the grandchild. The profile is null because this control was not
   // woken and the unknown name assigned nothing.
   EXPECT_EQ(kid->size(), 1u);
   EXPECT_EQ(kid->getControlProfile(), nullptr);
}

TEST_F(ControlTest, OnActionRunsTheCommandOrTheCallback)
{
   // The first control handles the action through a script callback of its class and has no
   // Command. The second has only a Command, which reads its own id from $ThisControl. Both write
   // to $heard, so the text tells which path ran and for which control.
   eval("function Actor::onAction(%this) { $heard = \"callback \" @ %this; }"
        "$a = new GuiControl() { class = Actor; };"
        "$b = new GuiControl() { Command = \"$heard = \\\"command \\\" @ $ThisControl;\"; };");
   GuiControl* a = control("return $a;");
   GuiControl* b = control("return $b;");
   Con::setVariable("$heard", "");
   // Neither control is active yet, so the action must be dropped and $heard must stay as it was
   // set.
   a->onAction();
   EXPECT_STREQ(Con::getVariable("$heard"), "");
   a->setActive(true);
   a->onAction();
   EXPECT_EQ(std::string(Con::getVariable("$heard")), std::string("callback ") + a->getIdString());
   b->setActive(true);
   b->onAction();
   EXPECT_EQ(std::string(Con::getVariable("$heard")), std::string("command ") + b->getIdString());
   EXPECT_STREQ(a->execConsoleCallback(), "");
}

TEST_F(ControlTest, EditorHooksOnlyInDesignTime)
{
   RecordingEditor editor;
   GuiControl::smEditorHandle = &editor;
   GuiControl* c = make<GuiControl>();
   // The editor handle is already set here, so the empty call list shows that the handle alone is
   // not enough: smDesignTime must be on as well.
   c->inspectPreApply();
   c->inspectPostApply();
   EXPECT_TRUE(editor.calls.empty());
   GuiControl::smDesignTime = true;
   c->inspectPreApply();
   c->inspectPostApply();
   EXPECT_EQ(editor.calls, (std::vector<std::string>{std::string("pre ") + c->getIdString(),
                                                     std::string("post ") + c->getIdString()}));
}

TEST_F(ControlTest, DeletedProfileLeavesNoDanglingReference)
{
   eval("new GuiControlProfile(Doomed) { modal = 1; tab = 1; border = 1; };");
   GuiControl* root = make<GuiControl>();
   GuiControl* kid = child(root, RectI(0, 0, 10, 10));
   // The profile is attached through two separate fields, and each holds its own reference that
   // has to be cleared when the profile goes.
   eval(std::string("$k = ") + kid->getIdString() + "; $k.Profile = Doomed; $k.tooltipprofile = Doomed;");
   root->awaken();
   EXPECT_EQ(root->findHitControl(Point2I(5, 5)), kid);
   // The profile is deleted while the control using it is awake. From here on hit testing, the tab
   // search, preRender and sleep must all cope with a null profile.
   Sim::findObject("Doomed")->deleteObject();
   EXPECT_EQ(kid->getControlProfile(), nullptr);
   EXPECT_STREQ(eval("return $k.Profile;"), "");
   EXPECT_EQ(root->findHitControl(Point2I(5, 5)), root);
   EXPECT_EQ(root->findFirstTabable(), nullptr);
   root->preRender();
   root->sleep();
}

TEST_F(ControlTest, ScriptFileAndContainer)
{
   eval("$c = new GuiControl(); $x = new XyzCtrl();");
   EXPECT_STREQ(eval("return $c.isContainer;"), "1");
   EXPECT_STREQ(eval("return $x.isContainer;"), "0");
   GuiControl* c = control("return $c;");
   EXPECT_FALSE(c->getCanSaveDynamicFields());
   EXPECT_EQ(c->getGroup(), Sim::gGuiGroup);

   // Only controls become members, whichever way they are added.
   SimObject* plainObject = make<SimObject>();
   // Both ways of adding must refuse the object. It therefore stays outside the control, and the
   // test has to delete it itself.
   c->addObject(plainObject);
   c->pushObject(plainObject);
   EXPECT_EQ(c->size(), 0u);
   plainObject->deleteObject();
}
}

namespace
{
TEST_F(ControlTest, SavingSkipsControlsThatMayNotBeSaved)
{
   // canSave is turned off on DropMe only. DropChild keeps its own default, so its absence from
   // the output shows that the whole subtree is skipped.
   eval("$root = new GuiControl(SaveRoot) { new GuiControl(KeepMe) { new GuiControl(KeepChild); };"
        " new GuiControl(DropMe) { canSave = 0; new GuiControl(DropChild); }; };");
   GuiControl* root = control("return $root;");
   ASSERT_TRUE(root);
   std::vector<char> buffer(64 * 1024, 0);
   MemStream stream((U32)buffer.size(), buffer.data());
   root->write(stream, 0);
   // The text is cut at the stream position, so the unused zero bytes of the buffer do not become
   // part of the string.
   const std::string text(buffer.data(), stream.getPosition());
   EXPECT_NE(text.find("KeepMe"), std::string::npos);
   EXPECT_NE(text.find("KeepChild"), std::string::npos);
   EXPECT_EQ(text.find("DropMe"), std::string::npos);
   EXPECT_EQ(text.find("DropChild"), std::string::npos);

   // A child whose ancestor may not be saved is not written on its own either.
   GuiControl* dropChild = control("return DropChild;");
   // The buffer still holds the text of the first write, so the check is on the stream position
   // and not on the contents.
   MemStream again((U32)buffer.size(), buffer.data());
   dropChild->write(again, 0);
   EXPECT_EQ(again.getPosition(), 0u);
   EXPECT_FALSE(dropChild->getCanSaveParent());
   EXPECT_TRUE(control("return KeepChild;")->getCanSaveParent());
}

TEST_F(ControlTest, GuiStringsWithoutATableAreNull)
{
   // Only the outer control names a module. The kid has none, so any table it finds must come from
   // its parent.
   eval("$c = new GuiControl() { langTableMod = \"NoSuchModule\"; new GuiControl(LangKid); };");
   GuiControl* kid = control("return LangKid;");
   ASSERT_TRUE(kid);
   EXPECT_EQ(kid->getGUILangTable(), nullptr);
   EXPECT_EQ(kid->getGUIString(3), nullptr);

   // With the module's table in place, a fresh wake finds it through the parent.
   LangTable* table = make<LangTable>();
   LangFile* english = new LangFile("English");
   english->addString("zero");
   english->addString("one");
   // addLanguage returns the index of the new language, which is then made current. Strings are
   // numbered in the order they were added, so index 1 below is the second one.
   table->setCurrentLanguage(table->addLanguage(english));
   // The module name is tied to its table by this variable, which holds the table's object id. It
   // has to be set before the wake, since that is when the name is resolved.
   Con::setIntVariable("$I18N::NoSuchModule", (S32)table->getId());
   GuiControl* parent = kid->getParent();
   parent->awaken();
   EXPECT_EQ(kid->getGUILangTable(), table);
   EXPECT_STREQ((const char*)kid->getGUIString(1), "one");
   parent->sleep();
   table->deleteObject();
}
}
