// A control whose unregistration is over while engine code still holds it:
// the members a screen's removal has already unregistered stay in its list
// until the screen is destroyed, and the removal scripts of the members
// still to go (here, a lower id's onRemove) may draw, wake, focus and route
// input through that screen. The finished member is never woken, drawn,
// given the key focus or handed input.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/core/guiCanvasTestKit.h"
#include "platform/event.h"

namespace
{
std::vector<std::string> gHeard;

/// Records the control base's wake, drawing and input handlers.
class DeadProbeCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   std::string tag;
   std::function<void()> duringRemoval;

   void hear(const char* what) { gHeard.push_back(tag + " " + what); }
   bool onWake() override
   {
      hear("wake");
      return Parent::onWake();
   }
   void onPreRender() override { hear("preRender"); }
   void onRender(Point2I offset, const RectI& updateRect) override
   {
      hear("render");
      Parent::onRender(offset, updateRect);
   }
   void onMouseDown(const GuiEvent&) override { hear("down"); }
   void onMouseUp(const GuiEvent&) override { hear("up"); }
   void onRemove() override
   {
      if (duringRemoval)
         duringRemoval();
      Parent::onRemove();
   }
};

class DeadMemberTest : public CanvasTest
{
protected:
   GuiControlProfile* focus = nullptr;
   GuiControl* screen = nullptr;
   DeadProbeCtrl* first = nullptr;
   DeadProbeCtrl* finished = nullptr;

   void SetUp() override
   {
      CanvasTest::SetUp();
      gHeard.clear();
      focus = make<GuiControlProfile>("FocusProfile");
      focus->mModal = true;
      focus->mTabable = true;
      focus->mCanKeyFocus = true;
      screen = make<GuiControl>("Screen");
      screen->mProfile = focus;
      screen->resize(Point2I(0, 0), Point2I(320, 480));
      Canvas->setContentControl(screen);
      // Made second, so the screen's removal unregisters it first.
      first = member("first", Point2I(0, 0));
      finished = member("finished", Point2I(100, 100));
   }

   DeadProbeCtrl* member(const char* tag, const Point2I& at)
   {
      DeadProbeCtrl* c = make<DeadProbeCtrl>();
      c->tag = tag;
      c->mProfile = focus;
      c->setActive(true);
      c->resize(at, Point2I(50, 50));
      screen->addObject(c);
      return c;
   }

   /// Deletes the screen, running `check` from the first member's removal,
   /// when the other member's unregistration is over; what the finished
   /// member heard meanwhile.
   std::vector<std::string> whileFinished(const std::function<void()>& check)
   {
      bool ran = false;
      first->duringRemoval = [&]() {
         EXPECT_TRUE(finished->isDead());
         gHeard.clear();
         check();
         ran = true;
      };
      std::vector<std::string> heard;
      {
         Sim::CallScope scope;
         screen->deleteObject();
         heard.swap(gHeard);
      }
      EXPECT_TRUE(ran);
      return heard;
   }
};

typedef std::vector<std::string> Heard;
}

TEST_F(DeadMemberTest, IsNeitherDrawnNorPreRendered)
{
   // The first member is still registered here and draws as ever; a
   // frame pre-renders, then draws.
   const Heard heard = whileFinished([&]() { Canvas->renderFrame(false, false); });
   EXPECT_EQ((Heard{"first preRender", "first render"}), heard);
}

TEST_F(DeadMemberTest, IsNotWoken)
{
   const Heard heard = whileFinished([&]() {
      finished->sleep();
      finished->awaken();
      EXPECT_FALSE(finished->isAwake());
   });
   EXPECT_EQ(Heard{}, heard);
}

TEST_F(DeadMemberTest, TakesNoKeyFocus)
{
   whileFinished([&]() {
      first->clearFirstResponder();
      Canvas->setFirstResponder(nullptr);
      Canvas->setFirstResponder(finished);
      EXPECT_NE(static_cast<GuiControl*>(finished), Canvas->getFirstResponder());
      finished->setFirstResponder();
      EXPECT_NE(static_cast<GuiControl*>(finished), Canvas->getFirstResponder());
      // Tabbing past the first member finds nothing after it.
      first->setFirstResponder();
      Canvas->tabNext();
      EXPECT_NE(static_cast<GuiControl*>(finished), Canvas->getFirstResponder());
   });
}

TEST_F(DeadMemberTest, IsHandedNoInput)
{
   const Heard heard = whileFinished([&]() {
      EXPECT_NE(static_cast<GuiControl*>(finished), Canvas->findHitControl(Point2I(110, 110)));
      ScreenTouchEvent touch;
      touch.xPos = 110;
      touch.yPos = 110;
      touch.action = TouchDown;
      Canvas->processScreenTouchEvent(&touch);
      touch.action = TouchUp;
      Canvas->processScreenTouchEvent(&touch);
   });
   EXPECT_EQ(Heard{}, heard);
}
