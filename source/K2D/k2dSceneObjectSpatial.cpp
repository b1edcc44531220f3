// Scene objects: pose setters, clip boxes, checked physical setters, points
// and the static geometry helpers.

#include "K2D/k2dSceneObject.h"

#include <cmath>

#include "K2D/k2dSceneContainer.h"
#include "console/console.h"

//------------------------------------------------------------------ pose

void k2dSceneObject::setPosition(const k2dVector& position)
{
   // A refused value leaves the whole pose as it was. The setter does not rebuild the clip boxes
   // itself: updateSpatialConfig does that, so a caller that needs them current must call it
   // afterwards.
   if (!checkFinite("k2dSceneObject::setPosition()", "position", position))
      return;
   mPhysics.setPosition(position);
   mPhysics.resetTickPosition();
}

void k2dSceneObject::setRotation(F32 rotation)
{
   if (!checkFinite("k2dSceneObject::setRotation()", "rotation", rotation))
      return;
   mPhysics.setRotation(rotation);
   mPhysics.resetTickRotation();
   // The mount matrix combines the object's rotation with mMountRotation, so it has to follow each
   // change of rotation. The rotation is read back from the physics so that the matrix agrees with
   // what was stored there.
   mMountMatrix.orientate(mPhysics.getRotation() + mMountRotation);
}

void k2dSceneObject::setSize(const k2dVector& size)
{
   if (!checkFinite("k2dSceneObject::setSize()", "size", size))
      return;
   mPhysics.setSize(size);
}

void k2dSceneObject::setFlip(bool flipX, bool flipY)
{
   // With both flags unchanged there is nothing to mirror, and the polygon is not generated again.
   if (flipX == mFlipX && flipY == mFlipY)
      return;
   mFlipX = flipX;
   mFlipY = flipY;
   // The collision polygon is mirrored with the flips.
   mPhysics.generateCollisionPoly();
   // updateSpatialConfig returns early while the spatials are clean; without this mark the clip
   // corners would keep the old flip.
   mPhysics.setSpatialsDirty(true);
}

void k2dSceneObject::setArea(const k2dVector& cornerA, const k2dVector& cornerB)
{
   // Both corners are checked before anything is set, so one bad corner does not leave the object
   // half changed.
   if (!checkFinite("k2dSceneObject::setArea()", "corner", cornerA) ||
       !checkFinite("k2dSceneObject::setArea()", "corner", cornerB))
      return;
   // The corners may come in any order. (10, 2) and (4, 8) give low (4, 2) and high (10, 8), hence
   // position (7, 5) and size (6, 6). The rotation goes to zero because the area is upright.
   const k2dVector low(getMin(cornerA.x, cornerB.x), getMin(cornerA.y, cornerB.y));
   const k2dVector high(getMax(cornerA.x, cornerB.x), getMax(cornerA.y, cornerB.y));
   setRotation(0.0f);
   setPosition((low + high) * 0.5f);
   setSize(high - low);
}

void k2dSceneObject::updateSpatialConfig(bool updateMountNodes)
{
   // Mount nodes are recalculated before the early return, so they follow the position even when
   // the object is clean, disabled or outside a scene.
   if (updateMountNodes)
      calculateMountNodes(mPhysics.getPosition());
   // Returning here leaves the dirty mark in place, so a disabled object or one without a scene
   // still gets its boxes rebuilt by a later call.
   if (!mPhysics.getSpatialsDirty() || !isEnabled() || !getSceneGraph())
      return;

   const k2dVector& size = mPhysics.getSize();
   const k2dVector& half = mPhysics.getHalfSize();
   // Corners run round the box from the one with the lowest x and y. A size of (4, 2) gives (-2,
   // -1), (2, -1), (2, 1) and (-2, 1).
   mLocalClipCorners[0].set(-half.x, -half.y);
   mLocalClipCorners[1].set(size.x - half.x, -half.y);
   mLocalClipCorners[2].set(size.x - half.x, size.y - half.y);
   mLocalClipCorners[3].set(-half.x, size.y - half.y);
   // Flips change which corner stands at which index, not the area covered. With flipX the box
   // above starts at (2, -1) and has (-2, 1) at index 2, so the extent taken from these two below
   // is (-4, 2). With both flips the second swap works on the result of the first.
   if (mFlipX)
   {
      std::swap(mLocalClipCorners[0].x, mLocalClipCorners[1].x);
      std::swap(mLocalClipCorners[2].x, mLocalClipCorners[3].x);
   }
   if (mFlipY)
   {
      std::swap(mLocalClipCorners[0], mLocalClipCorners[3]);
      std::swap(mLocalClipCorners[1], mLocalClipCorners[2]);
   }
   mLocalClipBox.point = mLocalClipCorners[0];
   mLocalClipBox.extent = mLocalClipCorners[2] - mLocalClipCorners[0];

   updateWorldClip(mPhysics.getPosition());

   // The old area is kept for the comparison below, which decides whether the container has to
   // look at the bins again.
   const RectF lastArea = mCollisionArea;
   mCollisionArea = mWorldClipRectangle;
   const k2dPhysics::eCollisionDetection mode = mPhysics.getCollisionDetectionMode();
   if (mode == k2dPhysics::FULL || mode == k2dPhysics::CIRCLE)
   {
      // In these modes the collision circle can reach beyond the clip rectangle, so the area grows
      // equally on both sides to hold it. With a width of 10 and a diameter of 14, the left edge
      // moves back by 2 and the width becomes 14. An axis already large enough stays as it is.
      const F32 diameter = mPhysics.getCollisionCircleRadius() * 2.0f;
      if (diameter > mCollisionArea.extent.x)
      {
         mCollisionArea.point.x -= (diameter - mCollisionArea.extent.x) * 0.5f;
         mCollisionArea.extent.x = diameter;
      }
      if (diameter > mCollisionArea.extent.y)
      {
         mCollisionArea.point.y -= (diameter - mCollisionArea.extent.y) * 0.5f;
         mCollisionArea.extent.y = diameter;
      }
   }

   // A body that has not moved (one at rest) keeps its bins; the entries'
   // copies of its rectangles are the same too.
   if (!mBinReferenceChain || mCollisionArea != lastArea)
      if (k2dSceneContainer* container = getSceneGraph()->getSceneContainer())
         container->checkSceneObjectBins(this);

   // Cleared last, once the corners, rectangles and bins all match the pose.
   mPhysics.setSpatialsDirty(false);
}

void k2dSceneObject::updateWorldClip(const k2dVector& position)
{
   // Uses the body's own rotation; the other overload lets a caller give a different pose without
   // changing the body.
   updateWorldClip(position, mPhysics.getRotationMatrix());
}

void k2dSceneObject::updateWorldClip(const k2dVector& position, const k2dMatrix& rotation)
{
   mClipInterpolated = false;
   // The local corners are turned first and then shifted, and they keep their order. The upright
   // rectangle is found from all four, since any of them can be the outermost after a turn: a
   // square with sides of 2 turned by 45 degrees spans about 2.83.
   transformRectangle2D(rotation, mLocalClipCorners, position, mWorldClipCorners);
   F32 left = mWorldClipCorners[0].x, right = left;
   F32 top = mWorldClipCorners[0].y, bottom = top;
   for (U32 i = 1; i < 4; ++i)
   {
      left = getMin(left, mWorldClipCorners[i].x);
      right = getMax(right, mWorldClipCorners[i].x);
      top = getMin(top, mWorldClipCorners[i].y);
      bottom = getMax(bottom, mWorldClipCorners[i].y);
   }
   mWorldClipLeft = left;
   mWorldClipRight = right;
   mWorldClipTop = top;
   mWorldClipBottom = bottom;
   // The previous rectangle is needed to see whether it changed; the container is told only then,
   // and only for an object that is in bins.
   const RectF last = mWorldClipRectangle;
   mWorldClipRectangle.set(left, top, right - left, bottom - top);
   // The container's entries keep a copy of the rectangle.
   if (mBinReferenceChain && mWorldClipRectangle != last)
      if (k2dSceneGraphBase* scene = getSceneGraph())
         if (k2dSceneContainer* container = scene->getSceneContainer())
            container->refreshSceneObjectAreas(this);
}

//------------------------------------------------------------------ checked physical setters
//
// A value that is not a finite number (not-a-number or an infinity, which a
// script gets from "nan" or "inf" or from a number too large for a float)
// is refused with the setter's warning and the old value kept: one bad body
// would otherwise spread it to every body it touches.

bool k2dSceneObject::checkFinite(const char* setter, const char* what, F32 value)
{
   if (std::isfinite(value))
      return true;
   Con::warnf("%s - Invalid %s! (%f)", setter, what, value);
   return false;
}

bool k2dSceneObject::checkFinite(const char* setter, const char* what, const k2dVector& value)
{
   // One bad component refuses the whole vector, so x and y are not taken separately.
   if (std::isfinite(value.x) && std::isfinite(value.y))
      return true;
   Con::warnf("%s - Invalid %s! (%f, %f)", setter, what, value.x, value.y);
   return false;
}

void k2dSceneObject::setAutoRotation(F32 velocity)
{
   if (!checkFinite("k2dSceneObject::setAutoRotation()", "velocity", velocity))
      return;
   mPhysics.setAutoRotation(velocity);
}

void k2dSceneObject::setDensity(F32 density)
{
   // The negated comparison catches negative values and not-a-number, which fails any comparison;
   // isfinite adds positive infinity. All of them give the same warning and keep the old density.
   // Zero is accepted.
   if (!(density >= 0.0f) || !std::isfinite(density))
   {
      Con::warnf("k2dSceneObject::setDensity() - Cannot have negative density! (%f)", density);
      return;
   }
   mPhysics.setDensity(density);
}

void k2dSceneObject::setDynamicFriction(F32 friction)
{
   // Same test as for density: zero passes; negative, infinite and not-a-number values do not.
   if (!(friction >= 0.0f) || !std::isfinite(friction))
   {
      Con::warnf("k2dSceneObject::setDynamicFriction() - Cannot have negative friction! (%f)", friction);
      return;
   }
   mPhysics.setDynamicFriction(friction);
}

void k2dSceneObject::setRestitution(F32 restitution)
{
   // Both ends are allowed. No isfinite is needed, since an infinity lies outside the range and
   // not-a-number fails the comparisons.
   if (!(restitution >= 0.0f && restitution <= 1.0f))
   {
      Con::warnf("k2dSceneObject::setRestitution() - Restitution must be in the range (0->1)! (%f)", restitution);
      return;
   }
   mPhysics.setRestitution(restitution);
}

void k2dSceneObject::setDamping(F32 damping)
{
   if (!(damping >= 0.0f) || !std::isfinite(damping))
   {
      Con::warnf("k2dSceneObject::setDamping - Invalid Damping! (%f)", damping);
      return;
   }
   mPhysics.setDamping(damping);
}

void k2dSceneObject::setMinLinearVelocity(F32 velocity)
{
   if (!checkFinite("k2dSceneObject::setMinLinearVelocity()", "velocity", velocity))
      return;
   mPhysics.setMinLinearVelocity(velocity);
}

void k2dSceneObject::setMaxLinearVelocity(F32 velocity)
{
   if (!checkFinite("k2dSceneObject::setMaxLinearVelocity()", "velocity", velocity))
      return;
   mPhysics.setMaxLinearVelocity(velocity);
}

void k2dSceneObject::setMinAngularVelocity(F32 velocity)
{
   if (!checkFinite("k2dSceneObject::setMinAngularVelocity()", "velocity", velocity))
      return;
   mPhysics.setMinAngularVelocity(velocity);
}

void k2dSceneObject::setMaxAngularVelocity(F32 velocity)
{
   if (!checkFinite("k2dSceneObject::setMaxAngularVelocity()", "velocity", velocity))
      return;
   mPhysics.setMaxAngularVelocity(velocity);
}

void k2dSceneObject::setImpulseForce(const k2dVector& force, bool gravitic)
{
   if (!checkFinite("k2dSceneObject::setImpulseForce()", "force", force))
      return;
   // A gravitic force is multiplied by the mass, so bodies of different mass gain the same
   // acceleration from it. For a mass of 2, (0, 10) is added as (0, 20). The force joins what has
   // already been gathered and does not replace it.
   mPhysics.addGrossLinearForce(gravitic ? force * mPhysics.getMass() : force);
}

void k2dSceneObject::setConstantForce(const k2dVector& force, bool gravitic)
{
   if (!checkFinite("k2dSceneObject::setConstantForce()", "force", force))
      return;
   // Here the gravitic flag is handed on with the force, where setImpulseForce multiplies by the
   // mass itself.
   mPhysics.setConstantForce(force, gravitic);
}

void k2dSceneObject::setMass(F32 mass)
{
   if (!checkFinite("k2dSceneObject::setMass()", "mass", mass))
      return;
   mPhysics.setMass(mass);
}

void k2dSceneObject::setInertialMoment(F32 inertia)
{
   if (!checkFinite("k2dSceneObject::setInertialMoment()", "inertial moment", inertia))
      return;
   mPhysics.setInertialMoment(inertia);
}

void k2dSceneObject::setForceScale(F32 scale)
{
   if (!checkFinite("k2dSceneObject::setForceScale()", "force scale", scale))
      return;
   mPhysics.setForceScale(scale);
}

void k2dSceneObject::setLinearVelocity(const k2dVector& velocity)
{
   if (!checkFinite("k2dSceneObject::setLinearVelocity()", "velocity", velocity))
      return;
   mPhysics.setGrossLinearVelocity(velocity);
}

void k2dSceneObject::setAngularVelocity(F32 velocity)
{
   if (!checkFinite("k2dSceneObject::setAngularVelocity()", "velocity", velocity))
      return;
   mPhysics.setGrossAngularVelocity(velocity);
}

bool k2dSceneObject::getAtRest() const
{
   // Both motions must be slow. The linear limit is on the squared speed, so 0.0001 means a speed
   // below 0.01, while the angular limit applies to the value itself, in either direction.
   return mPhysics.getGrossLinearVelocity().lenSquared() < 0.0001f &&
          mFabs(mPhysics.getGrossAngularVelocity()) < 0.0001f;
}

//------------------------------------------------------------------ points

k2dVector k2dSceneObject::getWorldPoint(const k2dVector& localPoint) const
{
   // Local points are in half-size units, with (0, 0) at the position and 1 at an edge. For a half
   // size of (4, 2) at (10, 10) without rotation, (1, -0.5) becomes (4, -1) and then (14, 9).
   // Scaling must come before the turn, because the half sizes belong to the object's own axes.
   const k2dVector& half = mPhysics.getHalfSize();
   const k2dVector scaled(localPoint.x * half.x, localPoint.y * half.y);
   return scaled * mPhysics.getRotationMatrix() + mPhysics.getPosition();
}

k2dVector k2dSceneObject::getLocalPoint(const k2dVector& worldPoint) const
{
   const k2dVector& half = mPhysics.getHalfSize();
   // Undoes getWorldPoint in reverse order: shift, turn back, then divide by the half size. (14,
   // 9) in the example there comes back as (1, -0.5).
   const k2dVector local = (worldPoint - mPhysics.getPosition()) * mPhysics.getInverseRotationMatrix();
   // The half size is never zero: the body keeps a minimum size.
   return k2dVector(local.x / half.x, local.y / half.y);
}

bool k2dSceneObject::getIsPointInObject(const k2dVector& point)
{
   k2dVector normal;
   F32 fraction;
   // The point is tested as a line whose two ends coincide. The normal and fraction are there
   // because castLine needs somewhere to write them; they are dropped.
   return mPhysics.castLine(point, point, normal, fraction);
}

//------------------------------------------------------------------ geometry helpers

void k2dSceneObject::transformPoint2D(const k2dMatrix& matrix, const k2dVector& point, const k2dVector& translation,
                                      k2dVector& out)
{
   // The matrix applies before the translation, so the point turns about the origin of its own
   // space.
   out = point * matrix + translation;
}

void k2dSceneObject::inverseTransformPoint2D(const k2dMatrix& matrix, const k2dVector& point,
                                             const k2dVector& translation, k2dVector& out)
{
   // The matrix is used as given and not inverted here: to undo transformPoint2D, the caller must
   // pass the inverse of the matrix used there.
   out = (point - translation) * matrix;
}

void k2dSceneObject::transformRectangle2D(const k2dMatrix& matrix, const k2dVector* points,
                                          const k2dVector& translation, k2dVector* out)
{
   // Both arrays must hold four points; results keep the order of the input.
   for (U32 i = 0; i < 4; ++i)
      transformPoint2D(matrix, points[i], translation, out[i]);
}

void k2dSceneObject::pivotTransformPoint2D(const k2dMatrix& matrix, const k2dVector& point, const k2dVector& pivot,
                                           k2dVector& out)
{
   // The pivot itself stays where it is: its difference is zero, and adding the pivot back returns
   // it.
   out = (point - pivot) * matrix + pivot;
}

bool k2dSceneObject::pointInRectangle(const k2dVector& point, const k2dVector& cornerA, const k2dVector& cornerB)
{
   // The two corners may be any opposite pair, in any order, and points on the edges count as
   // inside. When both corners are equal, that single point is still inside.
   return point.x >= getMin(cornerA.x, cornerB.x) && point.x <= getMax(cornerA.x, cornerB.x) &&
          point.y >= getMin(cornerA.y, cornerB.y) && point.y <= getMax(cornerA.y, cornerB.y);
}
