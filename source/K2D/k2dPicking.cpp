// Picking in a scene: the objects under a point, along a line, in a
// rectangle or within a radius. The container finds the candidates; the
// layered picks then order them front-most layer first (inside a layer by
// descending draw-order key when the scene sorts its layers) and test each
// against the point or against a pick body built once per pick.

#include "K2D/k2dSceneGraph.h"
#include "console/console.h"

namespace
{
// Each pick empties the scene's own lists, has the container pass its candidates to one of the two
// collectors here, and returns the size of mPickList, which holds the result until the next pick
// clears it. Point, rectangle and radius picks collect into one list per layer and go through
// gatherLayeredPicks, which sorts, tests and appends. A line pick collects straight into
// mPickList, because the container has already cast the line against each object it reports.
void collectPickLayer(k2dSceneObject* object, void* data)
{
   // The data is the array of layer lists, not one list, so the object's layer must be an index
   // from 0 to 31.
   static_cast<Vector<k2dSceneObject*>*>(data)[object->getLayer()].push_back(object);
}

void collectPickList(k2dSceneObject* object, void* data)
{
   static_cast<Vector<k2dSceneObject*>*>(data)->push_back(object);
}

/// The pick body's test of one candidate.
bool pickBodyHits(k2dPhysics& body, k2dSceneObject* candidate)
{
   k2dPhysics::cCollisionStatus status;
   status.mSrcPhysics = &body;
   status.mDstPhysics = &candidate->getParentPhysics();
   return k2dPhysics::calculateCollision(0.00333333f, status);
}
} // namespace

// The sort passes pointers to the list's elements, which are pointers themselves, hence the double
// dereference. Comparing instead of subtracting keeps extreme keys from overflowing: keys 5, 2 and
// 9 come out as 9, 5, 2.
S32 k2dSceneGraph::layeredPickListSort(const void* a, const void* b)
{
   const S32 keyA = (*static_cast<k2dSceneObject* const*>(a))->mDrawOrder;
   const S32 keyB = (*static_cast<k2dSceneObject* const*>(b))->mDrawOrder;
   return keyA > keyB ? -1 : (keyA < keyB ? 1 : 0);
}

void k2dSceneGraph::clearPickList()
{
   mPickList.clear();
   for (Vector<k2dSceneObject*>& list : mPickLayerLists)
      list.clear();
}

/// Orders each layer's candidates and appends those the test accepts.
template <typename Test>
static U32 gatherLayeredPicks(k2dSceneGraph& scene, Test test)
{
   for (U32 layer = 0; layer < 32; ++layer)
   {
      Vector<k2dSceneObject*>& list = scene.mPickLayerLists[layer];
      if (list.empty())
         continue;
      // Without layer sorting the candidates stay in the order in which the container reported
      // them.
      if (scene.mUseLayerSorting && list.size() > 1)
         dQsort(list.address(), list.size(), sizeof(k2dSceneObject*), &k2dSceneGraph::layeredPickListSort);
      for (U32 i = 0; i < list.size(); ++i)
         if (test(list[i]))
            scene.mPickList.push_back(list[i]);
   }
   return scene.mPickList.size();
}

U32 k2dSceneGraph::pickPoint(const k2dVector& point, U32 groupMask, U32 layerMask, bool showInvisible,
                             const k2dSceneObject* excluded, bool boundingBox)
{
   // The lists are cleared before any early return, so a pick that finds nothing leaves no result
   // of an earlier one behind.
   clearPickList();
   if (!mInitialised)
      return 0;
   if (!mContainer.pickPoint(point, layerMask, groupMask, showInvisible, &collectPickLayer, mPickLayerLists,
                             excluded, boundingBox))
      return 0;
   return gatherLayeredPicks(*this, [&](k2dSceneObject* object) {
      if (boundingBox)
      {
         // The comparisons are strict: with a left edge at 10 and a width of 4, x = 12 can hit,
         // while 10 and 14 miss.
         const RectF& r = object->getWorldClipRectangle();
         return point.x > r.point.x && point.x < r.point.x + r.extent.x && point.y > r.point.y &&
                point.y < r.point.y + r.extent.y;
      }
      return object->getIsPointInObject(point);
   });
}

U32 k2dSceneGraph::pickLine(const k2dVector& start, const k2dVector& end, U32 groupMask, U32 layerMask,
                            bool showInvisible, const k2dSceneObject* excluded)
{
   clearPickList();
   if (!mInitialised)
      return 0;
   // The container takes the layer mask before the group mask, the reverse of this method's own
   // order.
   mContainer.pickLine(start, end, layerMask, groupMask, showInvisible, &collectPickList, &mPickList, excluded);
   return mPickList.size();
}

U32 k2dSceneGraph::pickRect(const k2dVector& cornerA, const k2dVector& cornerB, U32 groupMask, U32 layerMask,
                            bool showInvisible, const k2dSceneObject* excluded, bool boundingBox)
{
   clearPickList();
   if (!mInitialised)
      return 0;
   // The corners may come in any order: (30, 5) and (10, 25) give left 10, top 5 and an extent of
   // 20 by 20, and the pick body below is then centred at (20, 15).
   const F32 left = getMin(cornerA.x, cornerB.x), top = getMin(cornerA.y, cornerB.y);
   const RectF area(left, top, mFabs(cornerA.x - cornerB.x), mFabs(cornerA.y - cornerB.y));
   if (!mContainer.pickArea(area, layerMask, groupMask, showInvisible, &collectPickLayer, mPickLayerLists, excluded,
                            boundingBox))
      return 0;

   k2dPhysics body;
   body.initialise(nullptr, "");
   body.setPosition(k2dVector(left + area.extent.x * 0.5f, top + area.extent.y * 0.5f));
   body.setCollisionPolyPrimitive(4);
   body.setSize(k2dVector(area.extent.x, area.extent.y));
   return gatherLayeredPicks(*this, [&](k2dSceneObject* object) {
      if (!boundingBox)
         return pickBodyHits(body, object);
      // Unbinned objects are accepted here without a comparison of rectangles.
      if (!object->mUnbinned)
         return true;
      // Intersecting changes the rectangle, so each candidate gets a fresh copy of the area. The
      // extent checks drop candidates that only share an edge with it.
      RectF overlap = area;
      return overlap.intersect(object->getWorldClipRectangle()) && overlap.extent.x > 0.0f &&
             overlap.extent.y > 0.0f;
   });
}

U32 k2dSceneGraph::pickRadius(const k2dVector& centre, F32 radius, U32 groupMask, U32 layerMask, bool showInvisible,
                              const k2dSceneObject* excluded)
{
   clearPickList();
   // Written as a negation so that a radius that is NaN is refused along with zero and negative
   // ones.
   if (!(radius > 0.0f))
   {
      Con::warnf("k2dSceneGraph::pickRadius() - Radius must be greater than zero! (%f)", radius);
      return 0;
   }
   if (!mInitialised)
      return 0;
   // The container searches by rectangle, so the circle's enclosing square gathers the candidates.
   // With radius 5, a small object at offset (4.5, 4.5) is inside the square but about 6.4 from
   // the centre, and the circular body below decides about it.
   const RectF square(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
   if (!mContainer.pickArea(square, layerMask, groupMask, showInvisible, &collectPickLayer, mPickLayerLists,
                            excluded, false))
      return 0;

   k2dPhysics body;
   body.initialise(nullptr, "");
   body.setPosition(centre);
   body.setSize(k2dVector(2.0f * radius, 2.0f * radius));
   body.setCollisionDetectionMode(k2dPhysics::CIRCLE);
   body.setCollisionCircleSuperscribed(false);
   return gatherLayeredPicks(*this, [&](k2dSceneObject* object) { return pickBodyHits(body, object); });
}
