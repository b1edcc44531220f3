#ifndef _KORVANE_GUIROLLOUTCTRL_H_
#define _KORVANE_GUIROLLOUTCTRL_H_

// A collapsible container: a caption bar drawn from the profile's twelve
// bitmap pieces (0-2 the closed bar, 3-11 the open frame) over one content
// control, its first child. Expanding and collapsing animate the height on
// the engine's ticks, halving the distance each tick; the parent hears every
// change and a scrolling grandparent keeps the rollout in view. Script hears
// "onExpanded" and "onCollapsed" when an animation ends.
//
// For scripts the rollout is a plain control: its class and namespace sit
// under GuiControl, so it has no setProcessTicks of its own.
//
// The content keeps its own height across resizes; it is placed below the
// header inside the margins.

#include "gui/shiny/guiTickCtrl.h"

class GuiRolloutCtrl : public GuiTickCtrl
{
   // Registered under the plain control, not the tick control.
   typedef GuiControl Parent;

public:
   GuiRolloutCtrl();
   DECLARE_CONOBJECT(GuiRolloutCtrl);
   static void initPersistFields();

   bool isExpanded() const { return mIsExpanded; }
   bool isAnimating() const { return mIsAnimating; }
   const RectI& getHeaderRect() const { return mHeader; }
   const RectI& getExpandedRect() const { return mExpanded; }

   virtual void calculateHeights();
   virtual void sizeToContents();
   void animateTo(S32 height);
   void instantExpand();
   void instantCollapse();
   void collapse() { animateTo(mHeader.extent.y); }
   void expand() { animateTo(mExpanded.extent.y); }

   bool onAdd() override;
   void addObject(SimObject* obj) override;
   void removeObject(SimObject* obj) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void processTick() override;

protected:
   /// The caption text (the inspector's groups declare it again).
   StringTableEntry mCaption;

private:
   static bool setCollapsed(void* object, const char* data);
   static const char* getCollapsed(void* object, const char* data);

   RectI mHeader;
   RectI mExpanded;
   RectI mChildRect;
   Point2I mMargin;
   bool mIsExpanded;
   bool mIsAnimating;
   bool mCollapsing;
   S32 mAnimateDestHeight;
   S32 mAnimateStep;
   S32 mDefaultHeight;
   bool mCanCollapse;
   bool mHasTexture;
};

#endif
