#ifndef _KORVANE_GUIFORMCTRL_H_
#define _KORVANE_GUIFORMCTRL_H_

// A form: a panel with a caption bar (pieces 2-4 of the profile) that can
// be dragged to move it inside its parent, an optional menu bar it creates
// itself, and exactly one content control; further controls go to the
// form's parent. A caption too wide for the bar is shortened with "...".
// "[none]" is drawn in the content area whenever the form holds at most one
// child, so it shows through a transparent content control too.

#include "console/simObjectPtr.h"
#include "gui/core/guiControl.h"

class GuiMenuBar;

class GuiFormCtrl : public GuiControl
{
   typedef GuiControl Parent;

protected:
   Resource<GFont> mFont;
   StringTableEntry mCaption;
   bool mMovable;
   bool mUseSmallCaption;
   StringTableEntry mSmallCaption;
   StringTableEntry mContentLibrary;
   StringTableEntry mContent;
   Point2I mThumbSize;
   bool mHasMenu;
   SimObjectPtr<GuiMenuBar> mMenuBar;
   bool mMouseMovingWin;
   Point2I mMouseDownPosition;
   RectI mOrigBounds;
   bool mMouseOver;

   /// Picks the shortened caption when the caption is wider than the bar.
   void fitCaption();

public:
   GuiFormCtrl();
   ~GuiFormCtrl() override;
   DECLARE_CONOBJECT(GuiFormCtrl);
   static void initPersistFields();

   /// Null is ignored.
   void setCaption(const char* caption);
   /// The menu bar's id, 0 without one.
   S32 getMenuID();

   bool onAdd() override;
   void addObject(SimObject* obj) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   const Point2I& getThumbSize() const { return mThumbSize; }
   bool usesSmallCaption() const { return mUseSmallCaption; }
   StringTableEntry getSmallCaption() const { return mSmallCaption; }
};

#endif
