// The scene window's pointer input: each handler turns its event into a
// script callback on the window (with the scene point under the pointer)
// and into events on the scene objects under the pointer, with enter and
// leave events as the pointer crosses them.

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "console/console.h"
#include "gui/core/guiCanvas.h"

#include <algorithm>
#include <vector>

//------------------------------------------------------------------ handlers

void k2dSceneWindow::onMouseDown(const GuiEvent& event)
{
   // With mLockMouse set, a press goes on to dispatchMouseEvent only when mouseLock() returns
   // true; otherwise neither the script nor the scene objects hear it.
   if (mLockMouse && !mouseLock())
      return;
   dispatchMouseEvent("onMouseDown", event);
}

void k2dSceneWindow::onMouseUp(const GuiEvent& event)
{
   // The counterpart of the lock taken on the press. The unlock comes before the dispatch, so
   // callbacks for the release run after mouseUnlock() has been called.
   if (mLockMouse && !mouseUnlock())
      return;
   dispatchMouseEvent("onMouseUp", event);
}

void k2dSceneWindow::onRightMouseDown(const GuiEvent& event)
{
   if (mLockMouse && !mouseLock())
      return;
   dispatchMouseEvent("onRightMouseDown", event);
}

void k2dSceneWindow::onRightMouseUp(const GuiEvent& event)
{
   if (mLockMouse && !mouseUnlock())
      return;
   dispatchMouseEvent("onRightMouseUp", event);
}

void k2dSceneWindow::onMouseMove(const GuiEvent& event)
{
   dispatchMouseEvent("onMouseMove", event);
}

void k2dSceneWindow::onMouseDragged(const GuiEvent& event)
{
   dispatchMouseEvent("onMouseDragged", event);
}

void k2dSceneWindow::onRightMouseDragged(const GuiEvent& event)
{
   dispatchMouseEvent("onRightMouseDragged", event);
}

bool k2dSceneWindow::onMouseWheelUp(const GuiEvent& event)
{
   // The base class sees the wheel first and its result is dropped: this handler returns true
   // whatever the base class or the callbacks do.
   Parent::onMouseWheelUp(event);
   dispatchMouseEvent("onMouseWheelUp", event);
   return true;
}

bool k2dSceneWindow::onMouseWheelDown(const GuiEvent& event)
{
   Parent::onMouseWheelDown(event);
   dispatchMouseEvent("onMouseWheelDown", event);
   return true;
}

void k2dSceneWindow::onMouseEnter(const GuiEvent& event)
{
   // Goes to the window's script alone. Scene objects get callbacks of the same name from
   // sendObjectMouseEvent, which works them out by comparing two picks.
   sendWindowMouseEvent("onMouseEnter", event);
}

void k2dSceneWindow::onMouseLeave(const GuiEvent& event)
{
   sendWindowMouseEvent("onMouseLeave", event);
}

//------------------------------------------------------------------ dispatch

k2dVector k2dSceneWindow::localPointer(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   return k2dVector((F32)local.x, (F32)local.y);
}

void k2dSceneWindow::dispatchMouseEvent(const char* name, const GuiEvent& event)
{
   // A window callback may delete the window.
   SimObjectPtr<k2dSceneWindow> alive(this);
   if (mUseWindowMouseEvents)
      sendWindowMouseEvent(name, event);
   // The pointer is tested before mUseObjectMouseEvents because that switch is a member of a
   // window the callback may have deleted. It is read only now, so a callback that changes it
   // affects this same event.
   if (alive && !alive->isDeleted() && mUseObjectMouseEvents)
      sendObjectMouseEvent(name, event);
}

void k2dSceneWindow::sendWindowMouseEvent(const char* name, const GuiEvent& event)
{
   // Brings the view up to date first, since the conversion below uses the view as last
   // calculated.
   calculateCameraView(mCameraCurrent);
   const k2dVector windowPoint = localPointer(event);
   // Starts as the window point, so that without a scene the script gets window coordinates
   // instead of scene ones.
   k2dVector point = windowPoint;
   if (mSceneGraph)
      windowToSceneCoord(windowPoint, point);
   char modifierText[16], pointText[64], clickText[16];
   dSprintf(modifierText, sizeof(modifierText), "%d", (S32)event.modifier);
   dSprintf(pointText, sizeof(pointText), "%f %f", point.x, point.y);
   dSprintf(clickText, sizeof(clickText), "%d", (S32)event.mouseClickCount);
   // The count of 4 covers the callback's name and its three arguments: the modifier, the point as
   // one "x y" text and the click count.
   Con::executef(this, 4, name, modifierText, pointText, clickText);
}

void k2dSceneWindow::sendObjectMouseEvent(const char* name, const GuiEvent& event)
{
   k2dSceneGraph* scene = mSceneGraph;
   if (!scene)
      return;
   k2dVector point;
   windowToSceneCoord(localPointer(event), point);
   const S32 modifier = event.modifier;
   const S32 clicks = event.mouseClickCount;

   // Callbacks run scripts that may delete objects, pick (rewriting the
   // scene's pick list) or change the locked set: everything this event
   // reads is copied first, as ids, and objects gone meanwhile are skipped.
   auto ids = [](SimSet& set) {
      std::vector<SimObjectId> out;
      for (U32 i = 0; i < set.size(); ++i)
         out.push_back(set[i]->getId());
      return out;
   };
   auto find = [](SimObjectId id) { return dynamic_cast<k2dSceneObject*>(Sim::findObject(id)); };
   auto send = [&](SimObjectId id, const char* callback) {
      if (k2dSceneObject* object = find(id))
         object->onMouseEvent(callback, modifier, point, clicks);
   };
   SimObjectPtr<k2dSceneWindow> alive(this);

   const std::vector<SimObjectId> locked = ids(scene->getMouseLockedObjects());
   scene->pickPoint(point, mMouseEventGroupMaskFilter, mMouseEventLayerMaskFilter, mMouseEventInvisibleFilter,
                    nullptr, false);
   std::vector<SimObjectId> picked;
   for (U32 i = 0; i < scene->getPickList().size(); ++i)
      picked.push_back(scene->getPickList()[i]->getId());
   // The ids are already copied, so the shared list can be emptied before a callback makes a pick
   // of its own.
   scene->clearPickList();
   const std::vector<SimObjectId> previous = ids(mLastPickVector);

   // Locked objects come first and hear the event wherever the pointer is: neither the pick, its
   // filters nor mUseMouseEvents is consulted here.
   for (SimObjectId id : locked)
      send(id, name);

   auto contains = [](const std::vector<SimObjectId>& list, SimObjectId id) {
      return std::find(list.begin(), list.end(), id) != list.end();
   };
   auto hears = [&](SimObjectId id) {
      k2dSceneObject* object = find(id);
      return object && object->mUseMouseEvents;
   };

   // Leaves go out before enters, and both before the event itself. With A and B picked last time
   // and B and C now, A gets onMouseLeave, C gets onMouseEnter, then B and C get the event,
   // provided they use mouse events and are not locked.
   for (SimObjectId id : previous)
      if (!contains(picked, id) && hears(id))
         send(id, "onMouseLeave");
   for (SimObjectId id : picked)
      if (!contains(previous, id) && hears(id))
         send(id, "onMouseEnter");
   for (SimObjectId id : picked)
   {
      // Looked up again because an earlier callback may have deleted the object. The copied list
      // is checked as well as the live flag: an object unlocked by a callback during this event
      // would otherwise hear it twice.
      k2dSceneObject* object = find(id);
      // A locked object had the event with the locked set.
      if (object && object->mUseMouseEvents && !object->mMouseLocked && !contains(locked, id))
         object->onMouseEvent(name, modifier, point, clicks);
   }

   // The callbacks may have deleted the window, and mLastPickVector below is its member.
   if (!alive || alive->isDeleted())
      return;
   while (!mLastPickVector.empty())
      mLastPickVector.removeObject(mLastPickVector.last());
   // Keeps what the next event compares with. An object that does not use mouse events is left
   // out, so if it is switched on while under the pointer, the next event sends it onMouseEnter. A
   // true hears() also means that find() returns an object.
   for (SimObjectId id : picked)
      if (hears(id))
         mLastPickVector.addObject(find(id));
}

//------------------------------------------------------------------ cursor

k2dVector k2dSceneWindow::getMousePosition()
{
   calculateCameraView(mCameraCurrent);
   GuiCanvas* root = getRoot();
   if (!root)
      return k2dVector(0.0f, 0.0f);
   const Point2I local = globalToLocalCoord(root->getCursorPos());
   // Stays in window coordinates when no scene is attached.
   k2dVector point((F32)local.x, (F32)local.y);
   if (mSceneGraph)
      windowToSceneCoord(k2dVector((F32)local.x, (F32)local.y), point);
   return point;
}

void k2dSceneWindow::setMousePosition(const k2dVector& scenePoint)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   if (!mSceneGraph)
   {
      Con::warnf("k2dSceneObject::setMousePosition() - No scene attached to window!");
      return;
   }
   // The view is recalculated before the conversion so that the cursor lands where the scene point
   // shows now, not where it was at the last calculation.
   calculateCameraView(mCameraCurrent);
   k2dVector windowPoint;
   sceneToWindowCoord(scenePoint, windowPoint);
   root->setCursorPos(windowToCanvasPixel(windowPoint));
}

S32 k2dSceneWindow::toWholePixel(F64 value)
{
   // Scripts can pass anything: not-a-number and values past the integer
   // range have no conversion of their own.
   if (!(value == value))
      return 0;
   // The limits are compared as F64, which holds 2147483647 exactly; an F32 would round it up to
   // 2147483648. Inside the limits the cast drops the fraction, so 10.7 gives 10 and -3.7 gives
   // -3.
   if (value >= 2147483647.0)
      return S32_MAX;
   if (value <= -2147483648.0)
      return S32_MIN;
   return (S32)value;
}

Point2I k2dSceneWindow::windowToCanvasPixel(const k2dVector& windowPoint)
{
   // Each coordinate is cut to a whole pixel, then added to the window's origin as F64, so the sum
   // cannot overflow an integer, and then limited again. With the origin at 100, 10.7 gives 110,
   // and 3000000000 gives S32_MAX both before and after the addition.
   const Point2I origin = localToGlobalCoord(Point2I(0, 0));
   return Point2I(toWholePixel((F64)toWholePixel(windowPoint.x) + origin.x),
                  toWholePixel((F64)toWholePixel(windowPoint.y) + origin.y));
}
