// Scene-object sets: collecting the scene objects a set reaches, their
// common rectangle, and moving, resizing, turning and mirroring them
// together about their common centre.

#include "K2D/k2dSceneObjectSet.h"

#include <cmath>

#include "K2D/k2dSceneObject.h"
#include "console/console.h"
#include "math/mMathFn.h"

// Gathers the scene objects below a set and applies one change of pose or sorting to all of them.
// A move collects the objects anew, places them about the centre of mObjectRect through their own
// setters, and has updateSpatialConfig refresh their clip rectangles. Except after a flip,
// calculateObjectRect then rebuilds mObjectRect from those rectangles, so it has to come last.
// That rectangle is stored state: it gives the centre and the extent for the next change, and an
// object moved on its own does not update it. The turn, flips, layer and graph group are stored
// beside it as the set's own record.
IMPLEMENT_CONOBJECT(k2dSceneObjectSet);

namespace
{
/// Within 0.0001 of the value.
inline bool near(F32 a, F32 b)
{
   // The comparison is strict and takes either sign of difference; a value that is not a number is
   // near nothing.
   return mFabs(a - b) < 0.0001f;
}
} // namespace

k2dSceneObjectSet::k2dSceneObjectSet()
   : mObjectRect(0.0f, 0.0f, 0.0f, 0.0f), mRotation(0.0f), mFlipX(0), mFlipY(0), mGraphGroup(0), mLayer(0)
{
}

k2dSceneObjectSet::~k2dSceneObjectSet() = default;

//------------------------------------------------------------------ membership

void k2dSceneObjectSet::addObject(SimObject* object)
{
   // The parent adds the member first, because the rectangle is computed from the member list. The
   // turn starts again at zero since it counts a movement the new member did not share; the
   // objects already in the set keep their poses.
   Parent::addObject(object);
   mRotation = 0.0f;
   calculateObjectRect();
}

void k2dSceneObjectSet::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   mRotation = 0.0f;
   calculateObjectRect();
}

void k2dSceneObjectSet::getSceneObjects(Vector<k2dSceneObject*>& objects) const
{
   Vector<const SimSet*> walking;
   collectSceneObjects(objects, walking);
}

void k2dSceneObjectSet::collectSceneObjects(Vector<k2dSceneObject*>& objects, Vector<const SimSet*>& walking) const
{
   // A set may hold itself, or two sets each other: a set already on the
   // walk's path is not entered again.
   walking.push_back(this);
   // Scene objects are tested for first, so a member of that type is appended and not searched for
   // members of its own.
   for (U32 i = 0; i < size(); ++i)
   {
      SimObject* member = at(i);
      if (k2dSceneObject* sceneObject = dynamic_cast<k2dSceneObject*>(member))
         objects.push_back(sceneObject);
      else if (const k2dSceneObjectSet* set = dynamic_cast<const k2dSceneObjectSet*>(member))
      {
         if (!walking.contains(set))
            set->collectSceneObjects(objects, walking);
      }
   }
   // The list holds the current path, not all sets seen. Taking this set off again lets it be
   // entered through another member later, while a loop back to it from below is still stopped.
   walking.pop_back();
}

void k2dSceneObjectSet::calculateObjectRect()
{
   Vector<k2dSceneObject*> objects;
   getSceneObjects(objects);
   if (objects.empty())
   {
      // An empty set gets a rectangle at the origin without extent: getPosition then returns (0,
      // 0) and setSize refuses to scale.
      mObjectRect = RectF(0.0f, 0.0f, 0.0f, 0.0f);
      return;
   }
   // The union starts from the first object's rectangle rather than from zero, which would pull
   // the origin into it. Spans of 10 to 20 and 15 to 40 give 10 to 40, an extent of 30.
   const RectF& first = objects[0]->getWorldClipRectangle();
   F32 left = first.point.x, top = first.point.y;
   F32 right = left + first.extent.x, bottom = top + first.extent.y;
   for (U32 i = 1; i < objects.size(); ++i)
   {
      const RectF& r = objects[i]->getWorldClipRectangle();
      left = getMin(left, r.point.x);
      top = getMin(top, r.point.y);
      right = getMax(right, r.point.x + r.extent.x);
      bottom = getMax(bottom, r.point.y + r.extent.y);
   }
   mObjectRect = RectF(left, top, right - left, bottom - top);
}

//------------------------------------------------------------------ queries

k2dVector k2dSceneObjectSet::getPosition() const
{
   return k2dVector(mObjectRect.point.x + mObjectRect.extent.x * 0.5f,
                    mObjectRect.point.y + mObjectRect.extent.y * 0.5f);
}

F32 k2dSceneObjectSet::getRotation() const
{
   // A lone member that is itself a set does not count as a single object; the set's own turn is
   // returned for it.
   if (size() == 1)
      if (const k2dSceneObject* only = dynamic_cast<const k2dSceneObject*>(at(0)))
         return only->getParentPhysics().getRotation();
   return mRotation;
}

// Layers 3, 3 and 5 give 0, and a further object cannot bring the result back from 0, so 0 means
// either a shared layer 0 or a mixture. The result is also stored in mLayer, the value setLayer
// compares with. With no objects the stored value is returned unchanged.
S32 k2dSceneObjectSet::getLayer()
{
   Vector<k2dSceneObject*> objects;
   getSceneObjects(objects);
   for (U32 i = 0; i < objects.size(); ++i)
   {
      const S32 layer = (S32)objects[i]->getLayer();
      if (i == 0)
         mLayer = layer;
      else if (layer != mLayer)
         mLayer = 0;
   }
   return mLayer;
}

S32 k2dSceneObjectSet::getGraphGroup()
{
   Vector<k2dSceneObject*> objects;
   getSceneObjects(objects);
   // Works as getLayer does: the first group is taken, and a different one later turns the result
   // to 0.
   for (U32 i = 0; i < objects.size(); ++i)
   {
      const S32 group = (S32)objects[i]->getGraphGroup();
      if (i == 0)
         mGraphGroup = group;
      else if (group != mGraphGroup)
         mGraphGroup = 0;
   }
   return mGraphGroup;
}

void k2dSceneObjectSet::setLayer(S32 layer)
{
   if (layer == mLayer)
      return;
   mLayer = layer;
   Vector<k2dSceneObject*> objects;
   getSceneObjects(objects);
   for (k2dSceneObject* object : objects)
      object->setLayer((U32)layer);
}

void k2dSceneObjectSet::setGraphGroup(S32 group)
{
   if (group == mGraphGroup)
      return;
   mGraphGroup = group;
   Vector<k2dSceneObject*> objects;
   getSceneObjects(objects);
   for (k2dSceneObject* object : objects)
      object->setGraphGroup((U32)group);
}

//------------------------------------------------------------------ moves

void k2dSceneObjectSet::setPosition(const k2dVector& position)
{
   Vector<k2dSceneObject*> objects;
   getSceneObjects(objects);
   const k2dVector centre = getCentre();
   for (k2dSceneObject* object : objects)
   {
      // The offset from the old centre is kept. With the centre at (10, 10) and the target at (50,
      // 50), an object at (12, 10) goes to (52, 50).
      object->setPosition(object->getParentPhysics().getPosition() - centre + position);
      object->updateSpatialConfig(true);
   }
   calculateObjectRect();
}

void k2dSceneObjectSet::rotate(F32 radians)
{
   Vector<k2dSceneObject*> objects;
   getSceneObjects(objects);
   const k2dVector centre = getCentre();
   for (k2dSceneObject* object : objects)
   {
      const k2dVector d = object->getParentPhysics().getPosition() - centre;
      const F64 r = std::sqrt((F64)d.x * d.x + (F64)d.y * d.y);
      // The angle is measured from the y axis, hence atan2(x, y) here and sine for x, cosine for y
      // below; swapping just one of them would break the turn. An offset of (10, 0) has angle
      // pi/2, and a quarter turn brings it to 0, giving (0, 10).
      const F64 theta = std::atan2((F64)d.x, (F64)d.y) - (F64)radians;
      object->setPosition(centre + k2dVector((F32)(r * std::sin(theta)), (F32)(r * std::cos(theta))));
      // Moving round the centre is half of the turn; the object also turns by the same angle, in
      // degrees, so the layout stays rigid.
      object->setRotation(object->getParentPhysics().getRotation() + mRadToDeg(radians));
      object->updateSpatialConfig(true);
   }
   // The sum is not wrapped: two turns of 270 degrees leave 540. The rectangle is rebuilt because
   // turned objects can cover a different area, and the next turn goes about its new centre.
   mRotation += mRadToDeg(radians);
   calculateObjectRect();
}

void k2dSceneObjectSet::setRotation(F32 degrees)
{
   // Turns by the difference from the stored angle: from 30 to 90 is 60 degrees, about 1.047
   // radians, and rotate then adds the 60 to mRotation.
   rotate((F32)(((F64)degrees - (F64)mRotation) * M_PI_D / 180.0));
}

void k2dSceneObjectSet::flipX()
{
   Vector<k2dSceneObject*> objects;
   getSceneObjects(objects);
   const k2dVector centre = getCentre();
   for (k2dSceneObject* object : objects)
   {
      object->setFlip(!object->getFlipX(), object->getFlipY());
      const k2dVector& p = object->getParentPhysics().getPosition();
      // Reflects x about the centre: with the centre at 10, an object at 13 goes to 7. The set's
      // rectangle is mirrored onto itself, so it is not recalculated.
      object->setPosition(k2dVector(2.0f * centre.x - p.x, p.y));
      object->updateSpatialConfig(true);
   }
   mFlipX = !mFlipX;
}

void k2dSceneObjectSet::flipY()
{
   Vector<k2dSceneObject*> objects;
   getSceneObjects(objects);
   const k2dVector centre = getCentre();
   for (k2dSceneObject* object : objects)
   {
      object->setFlip(object->getFlipX(), !object->getFlipY());
      const k2dVector& p = object->getParentPhysics().getPosition();
      object->setPosition(k2dVector(p.x, 2.0f * centre.y - p.y));
      object->updateSpatialConfig(true);
   }
   mFlipY = !mFlipY;
}

bool k2dSceneObjectSet::setSize(const k2dVector& size, const char* method)
{
   // The objects are scaled by the set's extent: without one there is
   // nothing to scale from (and objects outside every scene may not have
   // an area yet).
   const F32 setWidth = mObjectRect.extent.x, setHeight = mObjectRect.extent.y;
   // Written as a negated comparison so that an extent that is not a number is refused too, before
   // anything is divided by it.
   if (!(setWidth >= 0.0001f) || !(setHeight >= 0.0001f))
   {
      Con::warnf("k2dSceneObjectSet::%s() - Set '%s' has no width or height to scale from (%f %f); nothing was "
                 "resized.",
                 method, getIdString(), setWidth, setHeight);
      return false;
   }
   Vector<k2dSceneObject*> objects;
   getSceneObjects(objects);
   const k2dVector centre = getCentre();
   Vector<k2dVector> offsets;
   offsets.reserve(objects.size());
   for (k2dSceneObject* object : objects)
   {
      const k2dPhysics& physics = object->getParentPhysics();
      const k2dVector own = physics.getSize();
      const F32 rotation = physics.getRotation();
      // Sizes scale by the ratio of new to old extent: an object 20 wide in a set 100 wide becomes
      // 10 wide when the set goes to 50. At a quarter turn the object's own x lies along the set's
      // y, so the two ratios change places.
      k2dVector newSize(own.x / setWidth * size.x, own.y / setHeight * size.y);
      if (near(rotation, 90.0f) || near(rotation, 270.0f))
         newSize = k2dVector(own.x / setHeight * size.y, own.y / setWidth * size.x);
      // The offset must be read before the object is moved to the centre. It is kept as a fraction
      // of the old extent: 25 in a width of 100 is 0.25, which becomes 50 at a width of 200.
      const k2dVector offset = physics.getPosition() - centre;
      offsets.push_back(k2dVector(offset.x / setWidth, offset.y / setHeight));
      object->setPosition(centre);
      object->setSize(newSize);
      object->updateSpatialConfig(true);
   }
   // With the resized objects gathered at one point, the rectangle is rebuilt and its centre
   // becomes the origin for spreading them out. The entries of offsets and objects match by index.
   calculateObjectRect();
   const k2dVector newCentre = getCentre();
   for (U32 i = 0; i < objects.size(); ++i)
   {
      objects[i]->setPosition(newCentre + k2dVector(offsets[i].x * size.x, offsets[i].y * size.y));
      objects[i]->updateSpatialConfig(true);
   }
   calculateObjectRect();
   return true;
}
