// The scene window's camera: view setters, timed moves with their undo
// history, the view calculation with its limits, coordinate conversions,
// shakes, and the mount that makes the camera follow a scene object.

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "console/console.h"
#include "math/mMathFn.h"

#include <cmath>

namespace
{
// Scripts and the mount change only a view's source area and zoom; calculateCameraView derives
// from them the visible rectangle and the scale that the coordinate conversions use. A timed move
// blends from the source view to the target view, with processTick advancing the clock and
// interpolateTick placing the camera between two ticks. A mount works alike with a pre-tick and a
// post-tick corner, which calculateCameraMount advances and interpolateCameraMount blends. Since
// both write the current source area, the area setters refuse to work while the camera is mounted.
inline bool sameArea(const RectF& a, const RectF& b)
{
   return a.point.x == b.point.x && a.point.y == b.point.y && a.extent.x == b.extent.x && a.extent.y == b.extent.y;
}

// Areas are kept by corner, not by centre: centre (0, 0) with 100 by 75 gives the corner (-50,
// -37.5).
inline RectF centredArea(const k2dVector& centre, F32 width, F32 height)
{
   return RectF(centre.x - width * 0.5f, centre.y - height * 0.5f, width, height);
}
} // namespace

//------------------------------------------------------------------ view setters

void k2dSceneWindow::setCurrentCameraArea(const RectF& area)
{
   if (mCameraMounted)
   {
      Con::warnf("k2dSceneWindow::setCurrentCameraArea - Cannot use this command when camera is mounted!");
      return;
   }
   // A move still running would overwrite the new area at its next update.
   stopCameraMove();
   mCameraCurrent.mSourceArea = area;
   // Keeps the target equal to the current view, so a following startCameraMove finds nothing to
   // do unless a new target is set.
   mCameraTarget = mCameraCurrent;
}

void k2dSceneWindow::setCurrentCameraPosition(const k2dVector& centre, F32 width, F32 height)
{
   if (mCameraMounted)
   {
      Con::warnf("k2dSceneWindow::setCurrentCameraPosition - Cannot use this command when camera is mounted!");
      return;
   }
   stopCameraMove();
   mCameraCurrent.mSourceArea = centredArea(centre, width, height);
   mCameraTarget = mCameraCurrent;
}

void k2dSceneWindow::setTargetCameraArea(const RectF& area)
{
   if (mCameraMounted)
   {
      Con::warnf("k2dSceneWindow::setTargetCameraArea - Cannot use this command when camera is mounted!");
      return;
   }
   // Must come before the target is written, because stopping a running move resets the target to
   // the current view. With no move running the target is kept, so a target area and a target zoom
   // set one after the other are both reached by a single move.
   stopCameraMove();
   mCameraTarget.mSourceArea = area;
}

void k2dSceneWindow::setTargetCameraPosition(const k2dVector& centre, F32 width, F32 height)
{
   if (mCameraMounted)
   {
      Con::warnf("k2dSceneWindow::setTargetCameraPosition - Cannot use this command when camera is mounted!");
      return;
   }
   stopCameraMove();
   mCameraTarget.mSourceArea = centredArea(centre, width, height);
}

// Has no mount test, unlike the area setters: a mounted camera may still zoom, as the mount steers
// only the corner.
void k2dSceneWindow::setCurrentCameraZoom(F32 zoom)
{
   stopCameraMove();
   mCameraCurrent.mCameraZoom = zoom;
   mCameraTarget = mCameraCurrent;
}

void k2dSceneWindow::setTargetCameraZoom(F32 zoom)
{
   stopCameraMove();
   mCameraTarget.mCameraZoom = zoom;
}

k2dVector k2dSceneWindow::getCurrentCameraPosition() const
{
   const RectF& a = mCameraCurrent.mSourceArea;
   return k2dVector(a.point.x + a.extent.x * 0.5f, a.point.y + a.extent.y * 0.5f);
}

//------------------------------------------------------------------ moves

void k2dSceneWindow::startCameraMove(F32 time)
{
   // Lets a mounted camera through when only the zoom differs, since a change of area would
   // compete with the mount.
   const bool sameSource = sameArea(mCameraCurrent.mSourceArea, mCameraTarget.mSourceArea);
   if (mCameraMounted && !sameSource)
   {
      Con::warnf("k2dSceneWindow::startCameraMove - Cannot use this command when camera is mounted!");
      return;
   }
   if (sameSource && mCameraCurrent.mCameraZoom == mCameraTarget.mCameraZoom)
   {
      mMovingCamera = false;
      return;
   }
   stopCameraMove();
   mCameraInterpolationTime = time;
   zeroCameraTime();
   // The start of the blend is frozen here. updateCamera rewrites the current view at each step,
   // so blending from that would bend the curve.
   mCameraSource = mCameraCurrent;
   mMovingCamera = true;
   // A move of no length is finished at once, which also keeps updateCamera from dividing by a
   // zero time.
   if (mFabs(time) < 0.0001f)
      completeCameraMove();
   mCameraMoveHistory.push_back(mCameraCurrent);
   // Drops the oldest view first: with the limit of 64 set by the constructor, the 65th entry
   // pushes out the first.
   if ((S32)mCameraMoveHistory.size() > mCameraMoveHistoryLimit)
      mCameraMoveHistory.erase((U32)0);
}

// Freezes the camera where it is and gives up the target, whereas completeCameraMove jumps to the
// target. Both bring all the tick times to the same value, so no blend between ticks is left over.
void k2dSceneWindow::stopCameraMove()
{
   if (!mMovingCamera)
      return;
   mPreTickTime = mPostTickTime = mRenderTickTime = mCurrentMoveTime;
   mCameraTarget = mCameraCurrent;
   mMovingCamera = false;
}

void k2dSceneWindow::completeCameraMove()
{
   if (!mMovingCamera)
      return;
   mPreTickTime = mPostTickTime = mRenderTickTime = mCurrentMoveTime;
   mCameraCurrent = mCameraTarget;
   mMovingCamera = false;
}

void k2dSceneWindow::undoCameraMove(F32 time)
{
   if (mCameraMounted)
   {
      Con::warnf("k2dSceneWindow::undoCameraMove - Cannot use this command when camera is mounted!");
      return;
   }
   if (mCameraMoveHistory.empty())
      return;
   // Has to precede the new target below, as stopping a running move overwrites the target with
   // the current view.
   stopCameraMove();
   mCameraInterpolationTime = time;
   zeroCameraTime();
   mCameraSource = mCameraCurrent;
   mMovingCamera = true;
   mCameraTarget = mCameraMoveHistory.last();
   // The view is taken off the history and the undo itself is not recorded, so repeated calls walk
   // back through older views.
   mCameraMoveHistory.pop_back();
   if (mFabs(time) < 0.0001f)
      completeCameraMove();
}

void k2dSceneWindow::zeroCameraTime()
{
   mPreTickTime = mPostTickTime = mRenderTickTime = mCurrentMoveTime = 0.0f;
}

F32 k2dSceneWindow::interpolate(F32 from, F32 to, F32 t) const
{
   if (mCameraInterpolationMode == SIGMOID)
   {
      // Maps t from 0..1 to -1..1 for an S-shaped curve. At t = 0.5, u is 0 and s is 0.5; at t =
      // 0.25, u is -0.5 and s about 0.00055, so a blend from 0 to 100 has reached only about
      // 0.055. At the ends s comes very close to 0 and 1 without being exact.
      const F32 u = mClampF(2.0f * (t - 0.5f), -1.0f, 1.0f);
      const F32 s = mClampF(1.0f / (std::pow(2.7182819843292236f, -15.0f * u) + 1.0f), 0.0f, 1.0f);
      return from * (1.0f - s) + to * s;
   }
   // The ends are returned as they are, so t outside 0..1 neither overshoots nor picks up
   // rounding.
   if (t <= 0.0f)
      return from;
   if (t >= 1.0f)
      return to;
   return from * (1.0f - t) + to * t;
}

void k2dSceneWindow::updateCamera()
{
   const F32 t = mRenderTickTime / mCameraInterpolationTime;
   // Finishing by copying the target makes the end exact, which the sigmoid alone would not. With
   // a time of 2 seconds and a render time of 0.5, t is 0.25 and the blend goes on.
   if (t >= 1.0f)
   {
      completeCameraMove();
      return;
   }
   const RectF& from = mCameraSource.mSourceArea;
   const RectF& to = mCameraTarget.mSourceArea;
   RectF& now = mCameraCurrent.mSourceArea;
   now.point.x = interpolate(from.point.x, to.point.x, t);
   now.point.y = interpolate(from.point.y, to.point.y, t);
   now.extent.x = interpolate(from.extent.x, to.extent.x, t);
   now.extent.y = interpolate(from.extent.y, to.extent.y, t);
   mCameraCurrent.mCameraZoom = interpolate(mCameraSource.mCameraZoom, mCameraTarget.mCameraZoom, t);
}

//------------------------------------------------------------------ tick

void k2dSceneWindow::processTick()
{
   if (mMovingCamera)
   {
      // The old end of the tick becomes the new start, and the render time begins there too. After
      // three ticks of length d the pair is 2d and 3d, with the camera placed at 2d until
      // interpolateTick moves it on.
      mPreTickTime = mPostTickTime;
      mRenderTickTime = mPostTickTime;
      mCurrentMoveTime += ITickable::smTickSec;
      mPostTickTime = mCurrentMoveTime;
      updateCamera();
   }
   if (mCameraShaking)
   {
      // The strength falls along with the remaining life, and getMax stops rounding from taking it
      // below zero.
      mShakeLife -= ITickable::smTickSec;
      if (mShakeLife <= 0.0f)
         stopCameraShake();
      else
         mCurrentShake = getMax(mCurrentShake - ITickable::smTickSec * mShakeRamp, 0.0f);
   }
}

void k2dSceneWindow::interpolateTick(F32 delta)
{
   if (!mMovingCamera)
      return;
   // A delta of 1 means the start of the tick and 0 its end. With 0.4 before, 0.8 after and a
   // delta of 0.25, the render time is 0.75 * 0.8 + 0.25 * 0.4 = 0.7.
   mRenderTickTime = (1.0f - delta) * mPostTickTime + delta * mPreTickTime;
   updateCamera();
}

//------------------------------------------------------------------ shake

void k2dSceneWindow::startCameraShake(F32 magnitude, F32 time)
{
   // Magnitude and time both near zero are a request to stop, not a shake.
   if (mFabs(magnitude) < 0.0001f && mFabs(time) < 0.0001f)
   {
      stopCameraShake();
      return;
   }
   mCurrentShake = mFabs(magnitude);
   mShakeLife = time;
   // The loss per second that brings the strength to zero just as the life ends: magnitude 10 over
   // 2 seconds gives 5, so 5 is left after one second.
   mShakeRamp = mFabs(magnitude) / time;
   mCameraShaking = true;
}

void k2dSceneWindow::stopCameraShake()
{
   mCameraShaking = false;
   // Without this the last offset would stay in place after the shake.
   mCameraShakeOffset = k2dVector(0.0f, 0.0f);
}

//------------------------------------------------------------------ view

void k2dSceneWindow::calculateCameraView(tCameraView& view)
{
   const F32 zoom = view.mCameraZoom;
   // The factor on the area's size, shrinking it about its centre. Zoom 2 gives 0.5, so a 100 by
   // 75 area at (-50, -37.5) becomes 50 by 37.5 at (-25, -18.75). A zoom of zero or less is not
   // divided by and ends in the size check below.
   const F32 f = zoom > 0.0f ? 1.0f / zoom : zoom;
   const RectF& source = view.mSourceArea;
   const F32 dx = (source.extent.x - f * source.extent.x) * 0.5f;
   const F32 dy = (source.extent.y - f * source.extent.y) * 0.5f;
   RectF area(source.point.x + dx, source.point.y + dy, source.extent.x - 2.0f * dx, source.extent.y - 2.0f * dy);
   // Written as a negated test so that not-a-number is caught along with zero and negative sizes.
   // The 1 by 1 substitute keeps the view from being empty.
   if (!(area.extent.x > 0.0f) || !(area.extent.y > 0.0f))
      area.extent.set(1.0f, 1.0f);

   k2dVector min(area.point.x, area.point.y);
   k2dVector max(area.point.x + area.extent.x, area.point.y + area.extent.y);
   if (mViewLimitActive)
   {
      auto limit = [](F32& lo, F32& hi, F32 limitMin, F32 limitMax, F32 limitSize) {
         // Works on one axis. A view larger than the limit is centred on it: size 50 in a limit of
         // 0..40 gives -5..45. Otherwise the view is shifted without changing its size: -10..40 in
         // 0..100 gets a = 10 and b = 0 and becomes 0..50. A view that fits can stick out on one
         // side only, so a and b do not work against each other.
         const F32 size = hi - lo;
         if (limitSize < size)
         {
            lo = limitMin + limitSize * 0.5f - size * 0.5f;
            hi = lo + size;
            return;
         }
         const F32 a = getMax(limitMin - lo, 0.0f);
         const F32 b = getMin(limitMax - hi, 0.0f);
         lo += a + b;
         hi += a + b;
      };
      limit(min.x, max.x, mViewLimitMin.x, mViewLimitMax.x, mViewLimitArea.x);
      limit(min.y, max.y, mViewLimitMin.y, mViewLimitMax.y, mViewLimitArea.y);
      area = RectF(min.x, min.y, max.x - min.x, max.y - min.y);
   }
   view.mDestinationArea = area;
   view.mSceneMin = min;
   view.mSceneMax = max;
   // A window without an area maps everything onto the view's corner
   // rather than dividing by nothing.
   const Point2I& extent = getExtent();
   // Scene units per window pixel: a view 50 wide in a window of 800 pixels gives 0.0625.
   view.mSceneWindowScale.x = extent.x > 0 ? (max.x - min.x) / (F32)extent.x : 0.0f;
   view.mSceneWindowScale.y = extent.y > 0 ? (max.y - min.y) / (F32)extent.y : 0.0f;
}

// Relies on calculateCameraView having filled the current view; a changed source area has no
// effect here until then. With a left edge of -25 and a scale of 0.0625, window x 400 is scene x
// 0.
void k2dSceneWindow::windowToSceneCoord(const k2dVector& windowPoint, k2dVector& scenePoint) const
{
   const tCameraView& v = mCameraCurrent;
   scenePoint.x = v.mSceneMin.x + windowPoint.x * v.mSceneWindowScale.x;
   scenePoint.y = v.mSceneMin.y + windowPoint.y * v.mSceneWindowScale.y;
}

void k2dSceneWindow::sceneToWindowCoord(const k2dVector& scenePoint, k2dVector& windowPoint) const
{
   const tCameraView& v = mCameraCurrent;
   // A zero scale marks a window without an area, for which the division has no answer, so the
   // result is 0.
   windowPoint.x = v.mSceneWindowScale.x != 0.0f ? (scenePoint.x - v.mSceneMin.x) / v.mSceneWindowScale.x : 0.0f;
   windowPoint.y = v.mSceneWindowScale.y != 0.0f ? (scenePoint.y - v.mSceneMin.y) / v.mSceneWindowScale.y : 0.0f;
}

void k2dSceneWindow::setViewLimitOn(const k2dVector& min, const k2dVector& max)
{
   mViewLimitActive = true;
   mViewLimitMin = min;
   mViewLimitMax = max;
   // Stored so the limit's size need not be worked out for each view. The limit itself takes
   // effect at the next calculateCameraView.
   mViewLimitArea = max - min;
}

//------------------------------------------------------------------ mount

void k2dSceneWindow::mount(k2dSceneObject* object, const k2dVector& offset, F32 force, bool sendToMount)
{
   // Checked before anything is released, so a refused call leaves an existing mount as it was.
   if (!object || !k2dSceneObject::checkFinite("k2dSceneWindow::mount()", "offset", offset))
      return;
   if (mCameraMounted)
      dismount();
   else
      stopCameraMove();

   mMountedTo = object;
   mMountOffset = offset;
   mMountForce = force;
   mMountToID = object->addLinkPoint(offset);
   k2dSceneObject::tMountNode* node = object->getMountNode(mMountToID);
   if (node)
      ++node->mMountReferenceCount;
   object->addCameraMountReference(this);
   mCameraMounted = true;

   // Centres the view on the link point at once. Otherwise the camera stays put and
   // calculateCameraMount brings it over by the mount force.
   if (sendToMount && node)
   {
      RectF& area = mCameraCurrent.mSourceArea;
      area.point.set(node->mWorldMountPosition.x - area.extent.x * 0.5f,
                     node->mWorldMountPosition.y - area.extent.y * 0.5f);
   }
   // Both tick corners must start from the present one, or the next mount step would set out from
   // a stale position.
   resetTickCameraPosition();
}

void k2dSceneWindow::dismount()
{
   if (!mCameraMounted)
      return;
   // The pointer may be null by now; then there is no link point to remove and only the window's
   // own state is cleared. The camera keeps its last view.
   if (k2dSceneObject* object = mMountedTo)
   {
      object->removeLinkPoint(mMountToID);
      object->removeCameraMountReference();
   }
   mMountedTo = nullptr;
   mCameraMounted = false;
   resetTickCameraPosition();
}

void k2dSceneWindow::dismountMe(k2dSceneObject* object)
{
   // Only a camera mounted on something else warns. With no mount at all the call falls through to
   // dismount(), which does nothing.
   if (mCameraMounted && mMountedTo != object)
   {
      Con::warnf("k2dSceneWindow::dismountMe() - Object is not mounted by the camera!");
      return;
   }
   dismount();
}

void k2dSceneWindow::calculateCameraMount(F32 elapsedTime)
{
   if (!mCameraMounted)
      return;
   k2dSceneObject* object = mMountedTo;
   const k2dSceneObject::tMountNode* node = object ? object->getMountNode(mMountToID) : nullptr;
   // The link point can go while the camera rides it: the camera lets go.
   if (!node)
   {
      dismount();
      return;
   }
   RectF& area = mCameraCurrent.mSourceArea;
   mPreTickPosition = mPostTickPosition;
   // Undoes the blend left by interpolateCameraMount, so each step starts from the corner the last
   // tick arrived at.
   area.point.set(mPreTickPosition.x, mPreTickPosition.y);
   const k2dVector target(node->mWorldMountPosition.x - area.extent.x * 0.5f,
                          node->mWorldMountPosition.y - area.extent.y * 0.5f);
   // A force near zero means a rigid mount. Otherwise the product is the share of the remaining
   // way covered: force 5 over 0.1 seconds is half, taking a corner from 10 to 15 with the target
   // at 20. A product above 1 would overshoot, so the camera goes straight to the target.
   if (mFabs(mMountForce) < 0.0001f || mMountForce * elapsedTime > 1.0f)
      mPostTickPosition = target;
   else
      mPostTickPosition = mPreTickPosition + (target - mPreTickPosition) * (mMountForce * elapsedTime);
}

void k2dSceneWindow::interpolateCameraMount(F32 delta)
{
   if (!mCameraMounted)
      return;
   // Delta runs as in interpolateTick: 1 is the corner before the tick, 0 the one after it.
   const k2dVector corner = mPostTickPosition * (1.0f - delta) + mPreTickPosition * delta;
   mCameraCurrent.mSourceArea.point.set(corner.x, corner.y);
}

void k2dSceneWindow::resetTickCameraPosition()
{
   const RectF& area = mCameraCurrent.mSourceArea;
   mPreTickPosition = mPostTickPosition = k2dVector(area.point.x, area.point.y);
}

//------------------------------------------------------------------ the object's side

void k2dSceneObject::dismountCamera()
{
   // Goes through dismountMe, so the window checks that it is mounted on this object before
   // letting go. If there is no window, or the cast fails, only the reference is cleared.
   if (k2dSceneWindow* window = dynamic_cast<k2dSceneWindow*>(mCameraMountWindow))
      window->dismountMe(this);
   mCameraMountWindow = nullptr;
}
