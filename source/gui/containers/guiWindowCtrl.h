#ifndef _KORVANE_GUIWINDOWCTRL_H_
#define _KORVANE_GUIWINDOWCTRL_H_

// A movable, resizable window inside its parent: a title bar carrying the
// window's text and its close, maximize and minimize buttons, a frame cut
// from the profile's bitmap array, and a client area holding the children.
// A press brings the window to the front and gives the key focus back to
// the control that had it inside; Tab stays inside the window and Ctrl-Tab
// passes between sibling windows. Minimized windows line up in slots along
// the bottom of the parent.
//
// Frame pieces: 0/1 close, 3/4 maximize, 6/7 restore, 9/10 minimize (plain
// and pressed); 12-14 title left, right and middle of the window holding
// the key focus, 15-17 the same for another window; 18 left edge, 19 right
// edge, 20 bottom-left corner, 21 bottom edge, 22 bottom-right corner.
// A profile with fewer than 23 pieces fails the wake.

#include "dgl/gTexManager.h"
#include "gui/core/guiTextCtrl.h"

class GuiWindowCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   enum
   {
      FramePieceCount = 23,
      MinimizeSlotCount = 32
   };

protected:
   bool mResizeWidth;
   bool mResizeHeight;
   bool mCanMove;
   bool mCanClose;
   bool mCanMinimize;
   bool mCanMaximize;
   Point2I mMinSize;
   StringTableEntry mCloseCommand;

   bool mCloseButtonPressed;
   bool mMinimizeButtonPressed;
   bool mMaximizeButtonPressed;
   S32 mTitleHeight;
   S32 mResizeRightWidth;
   S32 mResizeBottomHeight;
   bool mMouseMovingWin;
   bool mMouseResizeWidth;
   bool mMouseResizeHeight;
   bool mMinimized;
   bool mMaximized;
   Point2I mMouseDownPosition;
   RectI mOrigBounds;
   RectI mStandardBounds;
   RectI mCloseButton;
   RectI mMinimizeButton;
   RectI mMaximizeButton;
   S32 mMinimizeIndex;
   S32 mTabIndex;
   TextureHandle mTextureHandle;

   /// The profile's frame pieces when it has all of them, else null.
   const Vector<RectI>* framePieces() const;
   /// Puts the title buttons at the end of the title bar the caption leaves free.
   void PositionButtons();
   /// Back to the normal bounds, kept inside the parent.
   void restoreNormalBounds(GuiControl* parent);
   /// The lowest minimize slot no visible minimized sibling holds (32 when all are).
   S32 findFreeMinimizeSlot(GuiControl* parent);

public:
   GuiWindowCtrl();
   ~GuiWindowCtrl() override;
   DECLARE_CONOBJECT(GuiWindowCtrl);
   static void initPersistFields();

   /// To the front of the parent, and the focus back to its recorded
   /// control. False when the control losing the focus deleted the window
   /// (see executeCallback).
   bool selectWindow();
   /// True while minimized and visible; the slot it holds.
   bool isMinimized(S32& index);

   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true) override;
   GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true) override;
   bool onKeyDown(const GuiEvent& event) override;

   //------------------------------------------------------------ state read in C++
   S32 getTitleHeight() const { return mTitleHeight; }
   S32 getTabIndex() const { return mTabIndex; }
   bool isMinimized() const { return mMinimized; }
   bool isMaximized() const { return mMaximized; }
   S32 getMinimizeSlot() const { return mMinimizeIndex; }
   const RectI& getCloseButton() const { return mCloseButton; }
   const RectI& getMinimizeButton() const { return mMinimizeButton; }
   const RectI& getMaximizeButton() const { return mMaximizeButton; }
   const RectI& getNormalBounds() const { return mStandardBounds; }
};

#endif
