// The canvas: its state, the content and dialog layers, the update regions,
// the frame and the cursor. Input routing is in guiCanvasInput.cpp, the
// script surface in guiCanvasMethods.cpp.

#include "gui/core/guiCanvas.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "dgl/gTexManager.h"
#include "game/demoGame.h"
#include "platform/platformApp.h"
#include "platform/platformGL.h"
#include "platform/platformInput.h"
#include "platform/platformTime.h"
#include "platform/platformVideo.h"

// Keeps the GUI as a stack of window-sized controls, with the content at index 0 and dialogs above
// it in layer order, and draws that stack from the bottom up with the tooltip and cursor last. A
// change of the stack ends by resetting the update regions, rebuilding the accelerator map and
// finding the control under the pointer again. Many of these steps run scripts that can delete the
// control or the canvas, so guarded pointers are tested after them and the method returns at once
// when the canvas is gone. The global Canvas pointer tells the input handler where to send events.
IMPLEMENT_CONOBJECT(GuiCanvas);

GuiCanvas* Canvas = nullptr;

namespace
{
// A false result, also given while there is no canvas, tells the caller that the event was not
// taken.
bool canvasInputHandler(InputEvent* event)
{
   return Canvas && Canvas->processInputEvent(event);
}
}

//---------------------------------------------------------------- construction

GuiCanvas::GuiCanvas()
   : mCursorEnabled(true), mShowCursor(true), mRenderFront(false), mCursorPt(0, 0), mPixelsPerMickey(1.0f),
     mLastCursorPt(0, 0), mLastCursorEnabled(false), mMouseControlClicked(false), mMouseButtonDown(false),
     mMouseRightButtonDown(false), mMouseMiddleButtonDown(false), mPrevMouseTime(0), mLastMouseClickCount(0),
     mLastMouseDownTime(0), mLeftMouseLast(false), mMiddleMouseLast(false), mRightMouseLast(false),
     mMouseDownPoint(0, 0), mDoubleClickWidth(Input::getDoubleClickWidth()),
     mDoubleClickHeight(Input::getDoubleClickHeight()), mDoubleClickTime((S32)Input::getDoubleClickTime()),
     mHoverControlStart(Platform::getRealMilliseconds()), mHoverPosition(0, 0), mHoverShow(false),
     mHoverLeftControlTime(0), mHoverLeftSet(false)
{
   // Marked awake from the start, being the root that no parent control wakes.
   mAwake = true;
   // Provisional bounds, replaced by the window size in maintainSizing().
   mBounds.set(0, 0, 320, 480);
   mOldUpdateRects[0].set(0, 0, 0, 0);
   mOldUpdateRects[1].set(0, 0, 0, 0);
   mCurUpdateRect.set(0, 0, 0, 0);
   // The shell offers every input record to the canvas first.
   gCanvasInputHandler = &canvasInputHandler;
}

GuiCanvas::~GuiCanvas()
{
   stopBeingTheCanvas();
}

void GuiCanvas::onRemove()
{
   // The controls' removal still reaches the canvas.
   Parent::onRemove();
   stopBeingTheCanvas();
}

void GuiCanvas::stopBeingTheCanvas()
{
   // The test lets a canvas that is not the current one go without disturbing the globals, and
   // makes the second call, from the destructor after onRemove(), do nothing.
   if (Canvas == this)
   {
      Canvas = nullptr;
      gCanvasInputHandler = nullptr;
   }
}

//---------------------------------------------------------------- layers

GuiControl* GuiCanvas::getContentControl()
{
   return size() > 0 ? static_cast<GuiControl*>(at(0)) : nullptr;
}

void GuiCanvas::setContentControl(GuiControl* gui)
{
   if (!gui || (size() > 0 && at(0) == gui))
      return;

   // The controls put to sleep, the one losing the key focus and the new
   // content waking run scripts, which may delete any control or the
   // canvas: neither is touched after its deletion.
   SimObjectPtr<GuiCanvas> self(this);
   SimObjectPtr<GuiControl> ref(gui);

   // Everything but gui and the dialogs above layer 0 goes back to the GUI
   // group (asleep).
   for (S32 i = (S32)size() - 1; i >= 0; i--)
   {
      // Scripts run by a removal may shorten the stack further, so the index is checked again
      // before use.
      if (i >= (S32)size())
         continue;
      GuiControl* ctrl = static_cast<GuiControl*>(at((U32)i));
      if (ctrl == gui || ctrl->getLayer() != 0)
         continue;
      SimObjectPtr<GuiControl> old(ctrl);
      removeObject(ctrl);
      if (self.isNull())
         return;
      if (!old.isNull() && Sim::gGuiGroup)
         Sim::gGuiGroup->addObject(ctrl);
   }
   if (ref.isNull())
      return;

   if (GuiControl* responder = gui->findFirstTabable())
   {
      responder->setFirstResponder();
      if (self.isNull() || ref.isNull())
         return;
   }

   if (gui->getGroup() != this)
   {
      // The content is added at the end and then moved in front of the dialogs; when it is the
      // only child it is in place already.
      addObject(gui);
      // A content whose wake failed is gone.
      if (self.isNull() || ref.isNull() || gui->getGroup() != this)
         return;
      if (size() > 1)
         reOrder(gui, static_cast<GuiControl*>(at(0)));
   }
   else if (at(0) != gui)
      reOrder(gui, static_cast<GuiControl*>(at(0)));

   resetUpdateRegions();
   // False lets the map reach down through the layers as far as the first modal one, so dialogs
   // still open keep their keys.
   rebuildAcceleratorMap(false);
   refreshMouseControl();
   if (self.isNull())
      return;
   maintainSizing();
}

void GuiCanvas::pushDialogControl(GuiControl* gui, S32 layer)
{
   if (!gui)
      return;
   // Must be set before the ordering loop, which compares the layers.
   gui->setLayer(layer);

   // The dialog's scripts, the control losing the key focus and the ones the
   // pointer leaves and enters may delete the dialog or the canvas: neither
   // is touched after its deletion.
   SimObjectPtr<GuiCanvas> self(this);
   SimObjectPtr<GuiControl> ref(gui);
   auto gone = [&] { return self.isNull() || ref.isNull(); };
   addObject(gui);
   // A dialog whose wake failed is gone.
   if (gone() || gui->getGroup() != this)
      return;

   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* ctrl = static_cast<GuiControl*>(at(i));
      // Moves the dialog before the first control of a higher layer. Pushing layer 10 onto layers
      // 0, 10 and 20 gives 0, 10, 10, 20, with the new dialog above its equal.
      if (ctrl != gui && ctrl->getLayer() > layer)
      {
         reOrder(gui, ctrl);
         break;
      }
   }

   gui->onDialogPush();
   if (gone())
      return;

   if (GuiControl* responder = gui->findFirstTabable())
   {
      responder->setFirstResponder();
      if (gone())
         return;
   }

   resetUpdateRegions();
   rebuildAcceleratorMap(true);
   refreshMouseControl();
   if (gone())
      return;

   GuiControlProfile* profile = gui->mProfile;
   // Has to be matched by the pop in popDialogControl(), which tests the same profile flag.
   if (profile && profile->mModal)
      Input::pushCursor(Input::CursorArrow);
}

// Takes a dialog off the stack, or the topmost control when given null. The dialog goes to the GUI
// group instead of being deleted, so it can be pushed again.
void GuiCanvas::popDialogControl(GuiControl* gui)
{
   if (size() < 1)
      return;

   if (gui)
   {
      // The cursor shape goes first, child or not.
      GuiControlProfile* profile = gui->mProfile;
      if (profile && profile->mModal)
         Input::popCursor();
      if (gui->getGroup() != this)
         return;
   }
   else
      gui = static_cast<GuiControl*>(last());

   // The dialog's scripts, the control put to sleep and the one losing the
   // key focus may delete the dialog or the canvas: neither is touched after
   // its deletion.
   SimObjectPtr<GuiCanvas> self(this);
   SimObjectPtr<GuiControl> ref(gui);
   gui->onDialogPop();
   if (self.isNull())
      return;
   // The pop script may have deleted the dialog or taken it off the canvas already.
   if (!ref.isNull() && gui->getGroup() == this)
   {
      removeObject(gui);
      if (self.isNull())
         return;
      if (!ref.isNull() && Sim::gGuiGroup)
         Sim::gGuiGroup->addObject(gui);
   }

   if (size() > 0)
   {
      GuiControl* top = static_cast<GuiControl*>(last());
      // The control now on top gets back the focus it had; if it has no responder, the focus is
      // not changed here.
      if (GuiControl* responder = top->getFirstResponder())
         responder->setFirstResponder();
   }
   else
      setFirstResponder(nullptr);
   if (self.isNull())
      return;

   resetUpdateRegions();
   rebuildAcceleratorMap(true);
   refreshMouseControl();
}

void GuiCanvas::popDialogControl(S32 layer)
{
   if (size() < 1)
      return;
   // Searches from the top, so the uppermost dialog of the layer is popped, and only that one.
   for (S32 i = (S32)size() - 1; i >= 0; i--)
   {
      GuiControl* ctrl = static_cast<GuiControl*>(at((U32)i));
      if (ctrl->getLayer() == layer)
      {
         popDialogControl(ctrl);
         return;
      }
   }
}

void GuiCanvas::maintainSizing()
{
   const Point2I screen = Platform::getWindowSize();
   // A window without area keeps the previous sizes, so the controls are not squashed to nothing.
   if (screen.x == 0 || screen.y == 0)
      return;
   mBounds.set(Point2I(0, 0), screen);
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* ctrl = static_cast<GuiControl*>(at(i));
      // Resizing only on a difference keeps this cheap enough to run in every frame.
      if (ctrl->getPosition() != Point2I(0, 0) || ctrl->getExtent() != screen)
      {
         ctrl->resize(Point2I(0, 0), screen);
         resetUpdateRegions();
      }
   }
}

void GuiCanvas::rebuildAcceleratorMap(bool topOnly)
{
   mAcceleratorMap.clear();
   // Goes from the top down, so the keys of upper controls enter the map first. A modal control
   // ends the walk, which keeps the keys of everything beneath it out of the map.
   for (S32 i = (S32)size() - 1; i >= 0; i--)
   {
      GuiControl* ctrl = static_cast<GuiControl*>(at((U32)i));
      ctrl->buildAcceleratorMap();
      if (topOnly)
         break;
      GuiControlProfile* profile = ctrl->mProfile;
      if (profile && profile->mModal)
         break;
   }
}

void GuiCanvas::addAcceleratorKey(GuiControl* ctrl, U32 index, U32 keyCode, U32 modifier)
{
   // Key code 0 means that no key is assigned.
   if (keyCode == 0 || !ctrl)
      return;
   AccKeyMap entry;
   entry.ctrl = ctrl;
   entry.index = index;
   entry.keyCode = keyCode;
   entry.modifier = modifier;
   mAcceleratorMap.push_back(entry);
}

//---------------------------------------------------------------- update regions

void GuiCanvas::addUpdateRegion(Point2I pos, Point2I ext)
{
   // Zero width marks an empty rectangle. Joining it like the others would stretch the region to
   // the origin, so the first region replaces it.
   if (mCurUpdateRect.extent.x == 0)
   {
      mCurUpdateRect.set(pos, ext);
      return;
   }
   // Controls placed far off by script must not overflow the union.
   auto clamp = [](S64 v) { return (S32)(v > S32_MAX ? S32_MAX : (v < S32_MIN ? S32_MIN : v)); };
   // The sums are made in 64 bits. A left edge at -2000000000 and a right edge at 2000000000 give
   // a width of 4000000000, which is cut to 2147483647.
   const S64 left = getMin(mCurUpdateRect.point.x, pos.x);
   const S64 top = getMin(mCurUpdateRect.point.y, pos.y);
   const S64 right = getMax((S64)mCurUpdateRect.point.x + mCurUpdateRect.extent.x, (S64)pos.x + ext.x);
   const S64 bottom = getMax((S64)mCurUpdateRect.point.y + mCurUpdateRect.extent.y, (S64)pos.y + ext.y);
   mCurUpdateRect.set((S32)left, (S32)top, clamp(right - left), clamp(bottom - top));
}

void GuiCanvas::resetUpdateRegions()
{
   // Filling all three rectangles makes the next union cover the whole canvas, whatever was
   // gathered before.
   mOldUpdateRects[0] = mBounds;
   mOldUpdateRects[1] = mBounds;
   mCurUpdateRect = mBounds;
}

// Joins the regions of the two previous frames with the current one, so that a back buffer holding
// an older picture is brought up to date too. It also moves the history on, so it must run once
// per drawn frame.
void GuiCanvas::buildUpdateUnion(RectI* updateUnion)
{
   S32 left = mOldUpdateRects[0].point.x, top = mOldUpdateRects[0].point.y;
   S32 right = left + mOldUpdateRects[0].extent.x, bottom = top + mOldUpdateRects[0].extent.y;
   for (const RectI* r : {&mOldUpdateRects[1], &mCurUpdateRect})
   {
      left = getMin(left, r->point.x);
      top = getMin(top, r->point.y);
      right = getMax(right, r->point.x + r->extent.x);
      bottom = getMax(bottom, r->point.y + r->extent.y);
   }
   updateUnion->set(left, top, right - left, bottom - top);

   // The older entry is overwritten first; the other order would lose the previous frame's region.
   mOldUpdateRects[0] = mOldUpdateRects[1];
   mOldUpdateRects[1] = mCurUpdateRect;
   mCurUpdateRect.set(0, 0, 0, 0);
}

//---------------------------------------------------------------- frames

void GuiCanvas::renderFrame(bool preRenderOnly, bool bufferSwap)
{
   const Point2I size = Platform::getWindowSize();
   if (size.x == 0 || size.y == 0)
      return;
   RectI screenRect(0, 0, size.x, size.y);

   maintainSizing();

   GuiControlProfile* profile = mProfile;
   if (profile)
   {
      // Scales the colour bytes from 0 to 255 into the range 0 to 1 that OpenGL expects.
      const F32 k = 1.0f / 255.0f;
      const ColorI& c = profile->mFillColor;
      glClearColor(c.red * k, c.green * k, c.blue * k, c.alpha * k);
   }
   else
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);

   // A child may delete the canvas from its pre-render script.
   SimObjectPtr<GuiCanvas> self(this);
   preRender();
   if (self.isNull() || preRenderOnly)
      return;

   resetUpdateRegions();

   GuiCursor* cursor = nullptr;
   bool show = true;
   // A control that has captured the mouse decides the cursor, even with the pointer over another
   // one.
   if (GuiControl* target = mMouseCapturedControl.isNull() ? mMouseControl.getObject() : mMouseCapturedControl.getObject())
      target->getCursor(cursor, show, mLastEvent);
   if (!cursor)
      cursor = mDefaultCursor;

   const Point2I cursorPos = getCursorPos();
   // The old cursor area is redrawn to wipe it, with a margin of 2 pixels on each side. A 16 by 16
   // cursor at (100, 50) with hot spot (1, 1) gives (97, 47) and 20 by 20.
   if (GuiCursor* last = mLastCursor)
      addUpdateRegion(mLastCursorPt - last->getHotSpot() - Point2I(2, 2), last->getExtent() + Point2I(4, 4));
   if (show && cursor)
      addUpdateRegion(cursorPos - cursor->getHotSpot() - Point2I(2, 2), cursor->getExtent() + Point2I(4, 4));
   mLastCursor = cursor;
   mLastCursorEnabled = show;
   mLastCursorPt = cursorPos;

   RectI updateUnion;
   buildUpdateUnion(&updateUnion);
   if (updateUnion.intersect(screenRect))
   {
      // The local size hides the member function of that name, hence the explicit this.
      for (U32 i = 0; i < this->size(); i++)
      {
         GuiControl* ctrl = static_cast<GuiControl*>(at(i));
         if (ctrl->isDead())
            continue;
         // Set again for each child, since a control may leave its own narrower clip behind.
         dglSetClipRect(updateUnion);
         glDisable(GL_CULL_FACE);
         ctrl->onRender(ctrl->getPosition(), updateUnion);
         if (self.isNull())
            return;
         // The index comes back from walkedChild() because rendering may have changed the list of
         // children.
         i = walkedChild(i, ctrl);
      }

      renderHoverTip(cursorPos);

      dglSetClipRect(updateUnion);
      renderCursor(cursor, show);
   }

   if (bufferSwap)
      swapBuffers();
}

void GuiCanvas::renderHoverTip(const Point2I& cursorPos)
{
   GuiControl* mouseControl = mMouseControl;
   if (!mouseControl)
      return;
   // Times are unsigned, so the differences below remain right when the millisecond counter wraps.
   const U32 now = Platform::getRealMilliseconds();
   const U32 hoverTime = (U32)mouseControl->mTipHoverTime;
   if (mouseControl != mHoverControl)
   {
      mHoverControl = mouseControl;
      mHoverControlStart = now;
      // Leaving a control while its tip is showing lets the next tip appear early. With a hover
      // time of 1000, moving on at 5000 allows the new tip in a frame at 5016 instead of at 6000.
      if (mHoverShow)
      {
         mHoverLeftControlTime = now;
         mHoverLeftSet = true;
      }
      mHoverShow = false;
   }
   else if (mHoverShow)
      mHoverShow = mouseControl->renderTooltip(mHoverPosition);
   else if (now - mHoverControlStart >= hoverTime || (mHoverLeftSet && now - mHoverLeftControlTime <= hoverTime))
   {
      // The position is fixed when the tip first appears, so it does not follow the pointer.
      mHoverPosition = cursorPos;
      mHoverShow = mouseControl->renderTooltip(mHoverPosition);
   }
}

void GuiCanvas::renderCursor(GuiCursor* cursor, bool show)
{
   if (!mCursorEnabled || !mShowCursor || !show)
      return;
   if (cursor)
   {
      cursor->render(getCursorPos() - cursor->getHotSpot());
      return;
   }
   // No cursor object: a small red outline marks the position.
   const F32 x = mCursorPt.x, y = mCursorPt.y;
   const F32 vertices[8] = {x, y, x + 2.0f, y, x + 2.0f, y + 2.0f, x, y + 2.0f};
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glColor4ub(255, 0, 0, 255);
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glEnableClientState(GL_VERTEX_ARRAY);
   glDrawArrays(GL_LINE_LOOP, 0, 4);
}

void GuiCanvas::paint()
{
   resetUpdateRegions();
   if (gDGLRender)
      renderFrame(false, true);
}

void GuiCanvas::swapBuffers()
{
   if (mRenderFront)
      return;
   Video::swapBuffers();
}

//---------------------------------------------------------------- cursor

void GuiCanvas::setCursorON(bool onOff)
{
   mCursorEnabled = onOff;
   // Without a mouse control renderHoverTip() returns at once, so no tip appears while the cursor
   // is off.
   if (!mCursorEnabled)
      mMouseControl = nullptr;
}

void GuiCanvas::showCursor(bool state)
{
   mShowCursor = state;
   Input::setCursorState(state);
}

void GuiCanvas::setCursor(GuiCursor* cursor)
{
   mDefaultCursor = cursor;
   if (mShowCursor)
      Input::setCursorState(false);
}

void GuiCanvas::setCursorPos(const Point2I& pt)
{
   // The drawn position and the platform's are set together; changing only one would let them
   // drift apart.
   mCursorPt.set((F32)pt.x, (F32)pt.y);
   Input::setCursorPos(pt.x, pt.y);
}
