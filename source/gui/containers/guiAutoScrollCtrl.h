#ifndef _KORVANE_GUIAUTOSCROLLCTRL_H_
#define _KORVANE_GUIAUTOSCROLLCTRL_H_

// A credits-style container: its first child, taller than the control,
// waits `startDelay` seconds, scrolls up at `scrollSpeed` pixels a second
// until its bottom passes the bottom border, waits `resetDelay` seconds and
// jumps back to the top. Every child is placed at the top border with the
// control's width less both borders; only the first one scrolls.
//
// The scroll moves one step a frame (so a speed of 0 simply never gets
// there); the timer stands still, just under the start delay, while the
// content moves, so the reset wait counts from the end of the scroll.

#include "gui/shiny/guiTickCtrl.h"

class GuiAutoScrollCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

   bool mCanScroll;
   F32 mTimer;
   F32 mStartDelay;
   F32 mResetDelay;
   S32 mChildBorder;
   F32 mScrollSpeed;
   bool mTickCallback;
   F32 mContentPos;
   /// A child is being placed: containers that tell their parent of every
   /// move (control arrays, stacks) call back into the placing.
   bool mPlacing;

public:
   GuiAutoScrollCtrl();
   DECLARE_CONOBJECT(GuiAutoScrollCtrl);
   static void initPersistFields();

   bool canScroll() const { return mCanScroll; }
   F32 getTimer() const { return mTimer; }

   /// Puts a child back at the top border with the control's inner width,
   /// and restarts the cycle. False when the child's scripts deleted this
   /// control meanwhile.
   bool resetChild(GuiControl* control);

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;
};

#endif
