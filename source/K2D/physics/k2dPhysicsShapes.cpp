// Building a body's collision shapes: the basis polygon in unit space, the
// local polygon scaled to the body (and mirrored by its owner's flips) and
// the collision circle.

#include "K2D/physics/k2dPhysics.h"

#include "K2D/physics/k2dPhysicsOwner.h"
#include "console/console.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "core/reusedBlocks.h"

//------------------------------------------------------------------ polygon storage

namespace
{
/// The storage of the smallest lists (one growth step) of destroyed bodies,
/// a bounded few (as for the objects' own blocks). Never destroyed: bodies
/// may go while statics are torn down.
struct VertexListCache
{
   std::mutex mutex;
   std::vector<Vector<k2dVector>> lists;
   /// The list count as last set under the lock: when thousands of bodies
   /// come or go together the cache is empty or full, and a glance at it
   /// spares taking the lock for nothing.
   std::atomic<U32> count{0};
};

const U32 MaxCachedVertexLists = 2048;

VertexListCache& vertexListCache()
{
   static VertexListCache* cache = new VertexListCache;
   return *cache;
}

/// The growth step of Vector: the capacity every small list has.
U32 smallListCapacity()
{
   static const U32 capacity = [] {
      Vector<k2dVector> probe;
      probe.setSize(1);
      return probe.capacity();
   }();
   return capacity;
}

inline void poisonList(const Vector<k2dVector>& list, bool poison)
{
   const std::size_t bytes = list.capacity() * sizeof(k2dVector);
   if (poison)
      markBlockIdle(list.address(), bytes);
   else
      markBlockInUse(list.address(), bytes);
}
} // namespace

void k2dPhysics::sizeVertexList(Vector<k2dVector>& list, U32 count)
{
   if (list.capacity() == 0 && count > 0 && count <= smallListCapacity())
   {
      VertexListCache& cache = vertexListCache();
      if (cache.count.load(std::memory_order_relaxed) > 0)
      {
         std::lock_guard<std::mutex> lock(cache.mutex);
         if (!cache.lists.empty())
         {
            list = std::move(cache.lists.back());
            cache.lists.pop_back();
            cache.count.store((U32)cache.lists.size(), std::memory_order_relaxed);
            poisonList(list, false);
         }
      }
   }
   list.setSize(count);
}

void k2dPhysics::recycleVertexList(Vector<k2dVector>& list)
{
   if (list.capacity() != smallListCapacity())
      return;
   VertexListCache& cache = vertexListCache();
   if (cache.count.load(std::memory_order_relaxed) >= MaxCachedVertexLists)
      return;
   std::lock_guard<std::mutex> lock(cache.mutex);
   if (cache.lists.size() >= MaxCachedVertexLists)
      return;
   list.clear();
   poisonList(list, true);
   try
   {
      cache.lists.push_back(std::move(list));
      cache.count.store((U32)cache.lists.size(), std::memory_order_relaxed);
   }
   catch (const std::bad_alloc&)
   {
      poisonList(list, false);
   }
}

//------------------------------------------------------------------ shapes

void k2dPhysics::setCollisionPolyPrimitive(U32 vertexCount)
{
   if (vertexCount > MaxCollisionPolyVertices)
   {
      Con::warnf("k2dPhysics::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  Maximum "
                 "is %d!",
                 (S32)vertexCount, (S32)MaxCollisionPolyVertices);
      return;
   }
   sizeVertexList(mCollisionPolyBasis, vertexCount);
   k2dVector* basis = mCollisionPolyBasis.address();
   if (vertexCount == 1)
      basis[0].set(0.0f, 0.0f);
   else if (vertexCount == 4)
   {
      basis[0].set(-1.0f, -1.0f);
      basis[1].set(1.0f, -1.0f);
      basis[2].set(1.0f, 1.0f);
      basis[3].set(-1.0f, 1.0f);
   }
   else
   {
      const F64 step = 2.0 * M_PI_D / vertexCount;
      for (U32 k = 0; k < vertexCount; k++)
      {
         const F64 angle = 3.0 * M_PI_D / vertexCount + k * step;
         basis[k].set((F32)std::cos(angle), (F32)std::sin(angle));
      }
   }
   generateCollisionPoly();
}

void k2dPhysics::setInitialCollisionPoly()
{
   // A new body with the square, made once and never destroyed (bodies may
   // be initialised while statics go away).
   static const k2dPhysics* const model = [] {
      k2dPhysics* body = new k2dPhysics;
      body->setCollisionPolyPrimitive(4);
      return body;
   }();
   const bool flipped = mOwnerShape && (mOwnerShape->getFlipX() || mOwnerShape->getFlipY());
   if (flipped || !mAutoMassInertia || !model->mAutoMassInertia || mHalfSize.x != model->mHalfSize.x ||
       mHalfSize.y != model->mHalfSize.y || mCollisionPolyScale.x != model->mCollisionPolyScale.x ||
       mCollisionPolyScale.y != model->mCollisionPolyScale.y || mDensity != model->mDensity)
   {
      setCollisionPolyPrimitive(4);
      return;
   }
   const U32 count = model->mCollisionPolyLocal.size();
   sizeVertexList(mCollisionPolyBasis, count);
   sizeVertexList(mCollisionPolyLocal, count);
   dMemcpy(mCollisionPolyBasis.address(), model->mCollisionPolyBasis.address(), count * sizeof(k2dVector));
   dMemcpy(mCollisionPolyLocal.address(), model->mCollisionPolyLocal.address(), count * sizeof(k2dVector));
   mCollisionPolyReach = model->mCollisionPolyReach;
   setMass(model->mMass);
   setInertialMoment(model->mInertialMoment);
}

bool k2dPhysics::isPolyConvex(U32 count, const k2dVector* points, bool& positiveWinding)
{
   positiveWinding = false;
   for (U32 i = 0; i < count; i++)
   {
      const k2dVector& a = points[i];
      const k2dVector& b = points[(i + 1) % count];
      const k2dVector& c = points[(i + 2) % count];
      const bool positive = k2dCross(b - a, c - b) > 0.0f;
      if (i == 0)
         positiveWinding = positive;
      else if (positive != positiveWinding)
         return false;
   }
   return true;
}

void k2dPhysics::setCollisionPolyCustom(U32 vertexCount, const k2dVector* points)
{
   if (vertexCount > MaxCollisionPolyVertices)
   {
      Con::warnf("k2dPhysics::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum is "
                 "%d!",
                 (S32)vertexCount, (S32)MaxCollisionPolyVertices);
      return;
   }
   bool positiveWinding;
   if (isPolyConvex(vertexCount, points, positiveWinding))
   {
      sizeVertexList(mCollisionPolyBasis, vertexCount);
      for (U32 i = 0; i < vertexCount; i++)
         mCollisionPolyBasis[i] = points[positiveWinding ? i : vertexCount - 1 - i];
      generateCollisionPoly();
      return;
   }

   // "x y" for every rejected point: at most 64 points of two numbers.
   char list[64 * 2 * 32];
   U32 length = 0;
   list[0] = 0;
   for (U32 i = 0; i < vertexCount && length < sizeof(list) - 1; i++)
      length += (U32)dSprintf(list + length, sizeof(list) - length, "%s%g %g", i ? " " : "", points[i].x,
                              points[i].y);
   Con::warnf("k2dPhysics::setCollisionPolyCustom() - Polygon is not convex!  Defaulting to Quad! (%s)", list);
   setCollisionPolyPrimitive(4);
}

void k2dPhysics::setCollisionPolyScale(const k2dVector& scale)
{
   mCollisionPolyScale = scale;
   generateCollisionPoly();
}

void k2dPhysics::setCollisionCircleScale(F32 scale)
{
   mCollisionCircleScale = scale;
   generateCollisionCircle();
}

void k2dPhysics::setCollisionCircleSuperscribed(bool flag)
{
   mCollisionCircleSuperscribed = flag;
   mSpatialsDirty = true;
   generateCollisionCircle();
}

void k2dPhysics::generateCollisionPoly()
{
   const U32 count = mCollisionPolyBasis.size();
   if (!count)
      return;
   const bool flipX = mOwnerShape && mOwnerShape->getFlipX();
   const bool flipY = mOwnerShape && mOwnerShape->getFlipY();
   const F32 sx = mHalfSize.x * mCollisionPolyScale.x * (flipX ? -1.0f : 1.0f);
   const F32 sy = mHalfSize.y * mCollisionPolyScale.y * (flipY ? -1.0f : 1.0f);
   // One mirror turns the winding round; listing the vertices backwards
   // turns it back.
   const bool reverse = flipX != flipY;
   sizeVertexList(mCollisionPolyLocal, count);
   const k2dVector* basis = mCollisionPolyBasis.address();
   k2dVector* local = mCollisionPolyLocal.address();
   F32 reachSquared = 0.0f;
   for (U32 i = 0; i < count; i++)
   {
      k2dVector& v = local[reverse ? count - 1 - i : i];
      v.set(basis[i].x * sx, basis[i].y * sy);
      if (v.lenSquared() > reachSquared)
         reachSquared = v.lenSquared();
   }
   mCollisionPolyReach = mSqrt(reachSquared);
   calculateMassInertia();
}

void k2dPhysics::generateCollisionCircle()
{
   F32 k = mCollisionCircleScale;
   if (mCollisionCircleSuperscribed)
   {
      // The circle through the corners of the box.
      const F32 shorter = mHalfSize.x < mHalfSize.y ? mHalfSize.x : mHalfSize.y;
      const F32 longer = mHalfSize.x < mHalfSize.y ? mHalfSize.y : mHalfSize.x;
      const F32 ratio = shorter / longer;
      k = mSqrt(1.0f + ratio * ratio) * mCollisionCircleScale;
   }
   const F32 rx = mHalfSize.x * k;
   const F32 ry = mHalfSize.y * k;
   mCollisionCircleRadius = rx > ry ? rx : ry;
   mSpatialsDirty = true;
}
