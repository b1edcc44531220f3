// The tick control's processing switch from script: with it off neither
// processTick nor interpolateTick reaches the control.

#include "gui/core/guiTestSupport.h"
#include "gui/shiny/guiTickCtrl.h"

using namespace GuiTests;

/// Counts the tick calls it gets.
class CountingTickCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   S32 ticks = 0;
   S32 interpolations = 0;
   DECLARE_CONOBJECT(CountingTickCtrl);
   void processTick() override { ticks++; }
   void interpolateTick(F32) override { interpolations++; }
};
IMPLEMENT_CONOBJECT(CountingTickCtrl);

TEST_F(GuiTest, TickControlsStopAndResumeTickingFromScript)
{
   // The name "Ticker" is what the script lines below use to reach this same object.
   CountingTickCtrl* ctrl = make<CountingTickCtrl>("Ticker");
   ASSERT_TRUE(ctrl->isProcessingTicks());
   const S32 steps[] = {3, 2};
   // Time advances by whole multiples of TickMs, so the tick counts can be compared exactly: 3 *
   // TickMs gives 3 ticks.
   ITickable::advanceTime((U32)(ITickable::TickMs * steps[0]));
   EXPECT_EQ(steps[0], ctrl->ticks);
   EXPECT_GT(ctrl->interpolations, 0);

   eval("Ticker.setProcessTicks(false);");
   EXPECT_FALSE(ctrl->isProcessingTicks());
   // Both counts are saved after the switch goes off, so any call during the next 4 ticks' worth
   // of time would show as a difference.
   const S32 ticks = ctrl->ticks;
   const S32 interpolations = ctrl->interpolations;
   ITickable::advanceTime((U32)(ITickable::TickMs * 4));
   EXPECT_EQ(ticks, ctrl->ticks);
   EXPECT_EQ(interpolations, ctrl->interpolations);

   // Without an argument the call switches processing on.
   eval("Ticker.setProcessTicks();");
   EXPECT_TRUE(ctrl->isProcessingTicks());
   ITickable::advanceTime((U32)(ITickable::TickMs * steps[1]));
   // Time spent switched off is not made up: 3 ticks before and 2 after give 5, not 9.
   EXPECT_EQ(ticks + steps[1], ctrl->ticks);

   eval("Ticker.setProcessTicks(true);");
   EXPECT_TRUE(ctrl->isProcessingTicks());
}
