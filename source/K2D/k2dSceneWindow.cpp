// The scene window's registration, fields, life and its attachment to a
// scene graph.

#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dSceneGraph.h"
#include "console/consoleTypes.h"
#include "gui/core/guiTypes.h"

// Looks after the window from construction to removal and ties it to one scene at a time. The
// constructor sets plain defaults and asks for ticks, and onAdd then gives the camera its first
// view through the ordinary setters. setSceneGraph always goes through resetSceneGraph, which
// detaches the old scene and lets go of a camera mount, and onRemove uses the same path.
IMPLEMENT_CONOBJECT(k2dSceneWindow);

k2dSceneWindow* gCurrentSceneWindow = nullptr;

namespace
{
const EnumTable::Enums gInterpolationModeRows[] = {
   {k2dSceneWindow::LINEAR, "LINEAR"},
   {k2dSceneWindow::SIGMOID, "SIGMOID"},
};
} // namespace

// The count must match the number of rows above.
const EnumTable interpolationModeTable(2, gInterpolationModeRows);

// View limits, shake and mount start switched off. The four masks have all 32 bits set, so no
// layer or group is left out until a script narrows them.
k2dSceneWindow::k2dSceneWindow()
   : mCameraMoveHistoryLimit(64), mCameraInterpolationTime(2.0f), mPreTickTime(0.0f), mPostTickTime(0.0f),
     mRenderTickTime(0.0f), mCurrentMoveTime(0.0f), mMovingCamera(false), mPreTickPosition(0.0f, 0.0f),
     mPostTickPosition(0.0f, 0.0f), mCameraMounted(false), mMountOffset(0.0f, 0.0f), mMountToID(0),
     mMountForce(0.0f), mViewLimitActive(false), mViewLimitMin(0.0f, 0.0f), mViewLimitMax(0.0f, 0.0f),
     mViewLimitArea(0.0f, 0.0f), mCameraShaking(false), mShakeLife(0.0f), mCurrentShake(0.0f), mShakeRamp(0.0f),
     mCameraShakeOffset(0.0f, 0.0f), mLockMouse(false), mUseWindowMouseEvents(true), mUseObjectMouseEvents(false),
     mMouseEventGroupMaskFilter(0xFFFFFFFF), mMouseEventLayerMaskFilter(0xFFFFFFFF),
     mMouseEventInvisibleFilter(false), mRenderLayerMask(0xFFFFFFFF), mRenderGroupMask(0xFFFFFFFF),
     mDebugTextColour(1.0f, 1.0f, 1.0f, 1.0f), mDebugBannerColour(0.0f, 0.0f, 1.0f, 0.5f),
     mCameraInterpolationMode(SIGMOID)
{
   mDebugText[0] = '\0';
   setProcessTicks(true);
   gCurrentSceneWindow = this;
}

// With windows A and B made in that order, deleting A leaves B current, while deleting B leaves
// none, even if A still exists.
k2dSceneWindow::~k2dSceneWindow()
{
   // Particle effects read the current window: it must not outlive us.
   if (gCurrentSceneWindow == this)
      gCurrentSceneWindow = nullptr;
}

void k2dSceneWindow::initPersistFields()
{
   Parent::initPersistFields();
   addField("lockMouse", TypeBool, Offset(mLockMouse, k2dSceneWindow));
   addField("useWindowMouseEvents", TypeBool, Offset(mUseWindowMouseEvents, k2dSceneWindow));
   addField("useObjectMouseEvents", TypeBool, Offset(mUseObjectMouseEvents, k2dSceneWindow));
}

void k2dSceneWindow::consoleInit()
{
   // The side-neutral values are the two sides combined: SHIFT 3 is 1 | 2, CTRL 12 is 4 | 8, ALT
   // 48 is 16 | 32. A script can thus test either side with a single bitwise and.
   static const struct
   {
      const char* name;
      S32 value;
   } modifiers[] = {
      {"$EventModifier::LSHIFT", 1}, {"$EventModifier::RSHIFT", 2}, {"$EventModifier::SHIFT", 3},
      {"$EventModifier::LCTRL", 4},  {"$EventModifier::RCTRL", 8},  {"$EventModifier::CTRL", 12},
      {"$EventModifier::LALT", 16},  {"$EventModifier::RALT", 32},  {"$EventModifier::ALT", 48},
   };
   for (const auto& m : modifiers)
      Con::setIntVariable(m.name, m.value);
}

//------------------------------------------------------------------ life

bool k2dSceneWindow::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Gives the source area a corner of (-50, -37.5) and a size of 100 by 75. The setter also
   // copies the view to the target, so no move is pending.
   setCurrentCameraPosition(k2dVector(0.0f, 0.0f), 100.0f, 75.0f);
   setCurrentCameraZoom(1.0f);
   zeroCameraTime();
   setDefaultFont();
   return true;
}

void k2dSceneWindow::onRemove()
{
   // Comes before the parent's removal, so the scene and the mounted object are released while the
   // window is still registered.
   resetSceneGraph();
   Parent::onRemove();
}

void k2dSceneWindow::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The scripts of the children and the parent may delete the window.
   SimObjectPtr<k2dSceneWindow> alive(this);
   Parent::resize(newPosition, newExtent);
   if (alive.isNull())
      return;
   char text[64];
   // Reads the bounds after the parent's resize, so the script gets the rectangle really in effect
   // rather than the one requested.
   dSprintf(text, sizeof(text), "%d %d %d %d", mBounds.point.x, mBounds.point.y, mBounds.extent.x,
            mBounds.extent.y);
   Con::executef(this, 2, "onExtentChange", text);
}

//------------------------------------------------------------------ scene

void k2dSceneWindow::setSceneGraph(k2dSceneGraph* scene)
{
   // Runs even when the same scene is passed, which then is detached and attached again. A null
   // scene means detach only.
   resetSceneGraph();
   // The picked objects came from the former scene and must not receive events on behalf of the
   // new one.
   while (!mLastPickVector.empty())
      mLastPickVector.removeObject(mLastPickVector.last());
   if (!scene)
      return;
   scene->attachSceneWindow(this);
   mSceneGraph = scene;
}

void k2dSceneWindow::resetSceneGraph()
{
   if (k2dSceneGraph* scene = mSceneGraph)
      scene->detachSceneWindow(this);
   // The mounted object belongs to the scene being left. Dismounting also makes the camera setters
   // usable again, as they refuse a mounted camera.
   if (mCameraMounted)
      dismount();
   mSceneGraph = nullptr;
}
