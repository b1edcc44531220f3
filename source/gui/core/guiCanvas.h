#ifndef _KORVANE_GUICANVAS_H_
#define _KORVANE_GUICANVAS_H_

// The root of the on-screen control tree and the owner of the screen. Its
// first child is the content control, the others are dialogs stacked by
// layer; all are kept at the window size. The application hands it every
// input, pointer-move and touch record and asks it for one frame per time
// event: it routes input to the first responder, the accelerator map, the
// mouse-locked control or the control under the pointer (guiCanvasInput.cpp),
// keeps the control under the pointer up to date, shows tooltips, draws the
// tree and its cursor and presents the frame (guiCanvas.cpp).

#include <vector>

#include "console/simObjectPtr.h"
#include "gui/core/guiControl.h"
#include "platform/event.h"

class GuiCanvas : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// One registered accelerator. The control is held by a safe reference:
   /// an entry whose control was deleted is skipped.
   struct AccKeyMap
   {
      SimObjectPtr<GuiControl> ctrl;
      U32 index;
      U32 keyCode;
      U32 modifier;
   };

protected:
   bool mCursorEnabled;
   bool mShowCursor;
   bool mRenderFront;
   Point2F mCursorPt;
   F32 mPixelsPerMickey;
   SimObjectPtr<GuiCursor> mDefaultCursor;
   SimObjectPtr<GuiCursor> mLastCursor;
   Point2I mLastCursorPt;
   bool mLastCursorEnabled;

   SimObjectPtr<GuiControl> mMouseCapturedControl;
   SimObjectPtr<GuiControl> mMouseControl;
   bool mMouseControlClicked;
   bool mMouseButtonDown;
   bool mMouseRightButtonDown;
   bool mMouseMiddleButtonDown;
   U32 mPrevMouseTime;
   GuiEvent mLastEvent;
   U8 mLastMouseClickCount;
   U32 mLastMouseDownTime;
   bool mLeftMouseLast;
   bool mMiddleMouseLast;
   bool mRightMouseLast;
   Point2F mMouseDownPoint;
   S32 mDoubleClickWidth;
   S32 mDoubleClickHeight;
   S32 mDoubleClickTime;

   std::vector<AccKeyMap> mAcceleratorMap;

   SimObjectPtr<GuiControl> mHoverControl;
   U32 mHoverControlStart;
   Point2I mHoverPosition;
   bool mHoverShow;
   /// Real milliseconds when the pointer left a control whose tip showed;
   /// meaningful only once mHoverLeftSet (before that, never).
   U32 mHoverLeftControlTime;
   bool mHoverLeftSet;

   RectI mOldUpdateRects[2];
   RectI mCurUpdateRect;

public:
   GuiCanvas* asCanvas() override { return this; }
   GuiCanvas();
   ~GuiCanvas() override;
   DECLARE_CONOBJECT(GuiCanvas);

   /// A removed canvas stops being the one canvas (input, drawing and
   /// createCanvas no longer find it), even while its memory is kept for
   /// engine code still using it.
   void onRemove() override;

   //------------------------------------------------------------ focus
   /// The base's walk, then the previous first responder, when it lost the
   /// focus, hears onLoseFirstResponder.
   void setFirstResponder(GuiControl* firstResponder) override;
   using GuiControl::setFirstResponder;

   //------------------------------------------------------------ pointer tracking
   virtual void findMouseControl(const GuiEvent& event);
   virtual void refreshMouseControl();

   //------------------------------------------------------------ frames
   /// One frame: sizing, clear, pre-render, then (unless preRenderOnly) the
   /// tree, the tooltip, the cursor and, with bufferSwap, the present.
   virtual void renderFrame(bool preRenderOnly, bool bufferSwap = true);
   /// Redraws the whole canvas now (when GL rendering is on).
   virtual void paint();
   virtual void addUpdateRegion(Point2I pos, Point2I ext);
   virtual void resetUpdateRegions();
   /// The union of the three regions; the regions then shift by one frame.
   virtual void buildUpdateUnion(RectI* updateUnion);
   virtual void swapBuffers();

   //------------------------------------------------------------ layers
   virtual void setContentControl(GuiControl* gui);
   virtual GuiControl* getContentControl();
   virtual void pushDialogControl(GuiControl* gui, S32 layer = 0);
   virtual void popDialogControl(S32 layer = 0);
   virtual void popDialogControl(GuiControl* gui);
   /// Keeps the canvas and every child at the window size.
   void maintainSizing();

   //------------------------------------------------------------ cursor
   virtual void setRenderFront(bool front) { mRenderFront = front; }
   virtual void setCursor(GuiCursor* cursor);
   virtual bool isCursorON() { return mCursorEnabled; }
   virtual void setCursorON(bool onOff);
   virtual void setCursorPos(const Point2I& pt);
   virtual Point2I getCursorPos() { return Point2I((S32)mCursorPt.x, (S32)mCursorPt.y); }
   virtual void showCursor(bool state);
   virtual bool isCursorShown() { return mShowCursor; }

   //------------------------------------------------------------ input
   /// True when the canvas used the event (the action maps then do not see it).
   virtual bool processInputEvent(const InputEvent* event);
   virtual void processMouseMoveEvent(const MouseMoveEvent* event);
   virtual void processScreenTouchEvent(const ScreenTouchEvent* event);

   virtual void mouseLock(GuiControl* lockingControl);
   virtual void mouseUnlock(GuiControl* lockingControl);
   virtual GuiControl* getMouseControl() { return mMouseControl; }
   virtual GuiControl* getMouseLockedControl() { return mMouseCapturedControl; }
   virtual bool mouseButtonDown() { return mMouseButtonDown; }
   virtual bool mouseRightButtonDown() { return mMouseRightButtonDown; }
   virtual void checkLockMouseMove(const GuiEvent& event);

   virtual void rootMouseUp(const GuiEvent& event);
   virtual void rootMouseDown(const GuiEvent& event);
   virtual void rootMouseMove(const GuiEvent& event);
   virtual void rootMouseDragged(const GuiEvent& event);
   virtual void rootScreenTouchUp(const GuiEvent& event);
   virtual void rootScreenTouchDown(const GuiEvent& event);
   virtual void rootRightMouseDown(const GuiEvent& event);
   virtual void rootRightMouseUp(const GuiEvent& event);
   virtual void rootRightMouseDragged(const GuiEvent& event);
   virtual void rootMiddleMouseDown(const GuiEvent& event);
   virtual void rootMiddleMouseUp(const GuiEvent& event);
   virtual void rootMiddleMouseDragged(const GuiEvent& event);
   virtual void rootMouseWheelUp(const GuiEvent& event);
   virtual void rootMouseWheelDown(const GuiEvent& event);

   virtual bool tabNext();
   virtual bool tabPrev();
   /// Ignored for key code 0 or no control.
   virtual void addAcceleratorKey(GuiControl* ctrl, U32 index, U32 keyCode, U32 modifier);

   //------------------------------------------------------------ settings
   void setDoubleClickTime(S32 ms) { mDoubleClickTime = ms; }
   void setDoubleClickMoveBuffer(S32 w, S32 h)
   {
      mDoubleClickWidth = w;
      mDoubleClickHeight = h;
   }
   U8 getLastClickCount() const { return mLastEvent.mouseClickCount; }
   GuiCursor* getDefaultCursor() const { return mDefaultCursor; }
   const GuiEvent& getLastEvent() const { return mLastEvent; }
   const std::vector<AccKeyMap>& getAcceleratorMap() const { return mAcceleratorMap; }

protected:
   /// Clears the global canvas and its input hook when they are this one.
   void stopBeingTheCanvas();
   /// Clears the accelerator map and rebuilds it from the top child down,
   /// stopping after the first child with a modal profile (or after the top
   /// child alone).
   void rebuildAcceleratorMap(bool topOnly);
   /// The first live accelerator entry of that key and (widened) modifier.
   AccKeyMap* findAccelerator(U32 keyCode, U32 modifier);
   /// Hands the event to the locked control, else to the control under the
   /// pointer (found first).
   template <typename Handler>
   void deliver(const GuiEvent& event, Handler handler);
   /// As `deliver`, for moves: a locked control is told of entering or leaving first.
   template <typename Handler>
   void deliverMove(const GuiEvent& event, Handler handler);
   /// As `deliver`, for a button going up or down: its state and the time of the
   /// last press or release are kept first.
   template <typename Handler>
   void deliverButton(bool& buttonDown, bool down, const GuiEvent& event, Handler handler);
   /// The top-most active (or modal) hit of the children at the point,
   /// tried from the last child; the mouse-locked control hears
   /// onMouseLeave for every child tried when tellLocked is set.
   GuiControl* findPressTarget(const GuiEvent& event, bool tellLocked);
   void renderHoverTip(const Point2I& cursorPos);
   void renderCursor(GuiCursor* cursor, bool show);
};

/// The one canvas, null while there is none.
extern GuiCanvas* Canvas;

#endif
