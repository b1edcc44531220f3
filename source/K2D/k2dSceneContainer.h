#ifndef _KORVANE_K2DSCENECONTAINER_H_
#define _KORVANE_K2DSCENECONTAINER_H_

// The spatial index of a scene: a wrapping grid of bins (32 x 32 bins of 16
// units by default) holding intrusive, doubly linked lists of references to
// the objects whose collision areas cover them, a scene-wide list for objects
// larger than the grid both ways, and a list of unbinned objects that every
// area search reports. References come from blocks of 1024 on a free list;
// a per-object stamp reports each object at most once per query.
//
// Beside its list, every bin (and the scene-wide list) keeps its entries in
// one array, in reverse list order, each with copies of its object's
// collision area and world clip rectangle: queries walk the arrays from the
// back, so they meet the objects in list order, and reject the objects
// outside their area without touching them. The copies are taken when an
// object is linked and refreshed by refreshSceneObjectAreas, which the
// object's spatial update calls whenever it changes either rectangle.

#include "K2D/k2dSceneObject.h"
#include "K2D/k2dVector.h"
#include "core/tVector.h"
#include "math/mRect.h"

class k2dSceneObject;
class k2dSceneGraphBase;

struct k2dBinReference
{
   k2dSceneObject* mSceneObject;
   k2dBinReference* mNextBinReference;
   k2dBinReference* mPreviousBinReference;
   k2dBinReference* mNextSceneObjectReference;
   U32 mBin;     ///< the bin's index (the bin count squared for the scene-wide list)
   U32 mEntry;   ///< the reference's place in the bin's entry array
};

/// The entries of one bin, one per reference, in reverse list order: the
/// copies of the objects' areas apart, so that a query's area test reads
/// nothing else. An entry removed from anywhere but the back leaves a hole
/// (no object, an empty area that no test accepts) rather than moving and
/// renumbering every entry after it; the holes are squeezed out together
/// once they are half the array, so removing a crowded bin's objects oldest
/// first stays linear.
struct k2dBinEntries
{
   Vector<RectF> mCollisionAreas;
   Vector<RectF> mWorldClipRectangles;
   Vector<k2dSceneObject*> mObjects;
   Vector<k2dBinReference*> mReferences;
   U32 mHoles = 0;

   /// Entries and holes.
   U32 size() const { return mObjects.size(); }
   /// Room for one more entry in every array. The arrays double (a vector
   /// alone grows by 16 at a time), so a bin that thousands of objects share
   /// fills in linear time.
   void makeRoom()
   {
      const U32 n = size();
      // The four arrays grow together, so their capacities stay equal.
      if (n < mObjects.capacity())
         return;
      const U32 grown = n < 16 ? 16 : n * 2;
      mCollisionAreas.reserve(grown);
      mWorldClipRectangles.reserve(grown);
      mObjects.reserve(grown);
      mReferences.reserve(grown);
   }
   /// Removes the entry at index (see above).
   void remove(U32 index);
   /// Moves the entries over the holes, keeping their order.
   void squeeze();
   void popBack();
};

class k2dSceneContainer
{
public:
   typedef void (*FindCallback)(k2dSceneObject* object, void* data);

   k2dSceneContainer();
   virtual ~k2dSceneContainer();

   void initialise(k2dSceneGraphBase* sceneGraph, F32 binSize, U32 binCount);
   void createContainerBins();
   void destroyContainerBins();
   void destroyContainerSystem() { destroyContainerBins(); }

   void addSceneObject(k2dSceneObject* object);
   void addSceneObjectDirect(k2dSceneObject* object, U32 minX, U32 minY, U32 maxX, U32 maxY);
   void removeSceneObject(k2dSceneObject* object);
   void checkSceneObjectBins(k2dSceneObject* object);
   /// Copies the object's collision area and world clip rectangle into the
   /// entries of its references (nothing for an unbinned object or one
   /// outside the container).
   void refreshSceneObjectAreas(k2dSceneObject* object);

   void getBinRange(F32 min, F32 max, U32& first, U32& last) const;
   void getBinRectangle(const RectF& rect, U32& minX, U32& minY, U32& maxX, U32& maxY) const;

   U32 findPotentialCollisions(k2dSceneObject* object, F32 dt, FindCallback callback, void* data, RectF& area);
   /// The objects the object's collision area meets on its way along the
   /// motion (the area swept, in the object's collision groups and layers),
   /// whether or not the object sends collisions; area receives the sweep.
   U32 findObjectsAlong(k2dSceneObject* object, const k2dVector& motion, FindCallback callback, void* data,
                        RectF& area);
   U32 findObjects(const RectF& rect, U32 layerMask, U32 groupMask, bool showInvisible, bool pickingOnly,
                   FindCallback callback, void* data, const k2dSceneObject* excluded, bool useWorldClip);
   U32 pickArea(const RectF& rect, U32 layerMask, U32 groupMask, bool showInvisible, FindCallback callback,
                void* data, const k2dSceneObject* excluded, bool useWorldClip)
   {
      return findObjects(rect, layerMask, groupMask, showInvisible, true, callback, data, excluded, useWorldClip);
   }
   U32 pickPoint(const k2dVector& point, U32 layerMask, U32 groupMask, bool showInvisible, FindCallback callback,
                 void* data, const k2dSceneObject* excluded, bool useWorldClip)
   {
      return findObjects(RectF(point.x, point.y, 1.0f, 1.0f), layerMask, groupMask, showInvisible, true, callback,
                         data, excluded, useWorldClip);
   }
   bool pickLine(const k2dVector& start, const k2dVector& end, U32 layerMask, U32 groupMask, bool showInvisible,
                 FindCallback callback, void* data, const k2dSceneObject* excluded);

   F32 getBinSize() const { return mBinSize; }
   U32 getBinCount() const { return mBinCount; }
   F32 getTotalSize() const { return mTotalSize; }
   /// Reference blocks allocated so far.
   U32 getBlockCount() const { return mBinReferenceBlocks.size(); }
   /// Bins, scene-wide and unbinned entries visited by searches (debug statistics).
   U32 getBinSearches() const { return mBinSearches; }
   /// The head of a bin's list (its first reference is the head's next), for
   /// inspection; the column and row are reduced modulo the bin count.
   const k2dBinReference* getBinHead(U32 column, U32 row) const
   {
      return &mBins[(row % mBinCount) * mBinCount + (column % mBinCount)];
   }
   const k2dBinReference* getSceneWideHead() const { return &mSceneWideBin; }

private:
   F64 wrap(F64 value) const;
   /// A wrapped value divided by the bin size.
   F64 binOf(F64 wrapped) const { return mBinSizeInverse != 0.0 ? wrapped * mBinSizeInverse : wrapped / mBinSize; }
   /// RectF::overlaps of the query against an area, computed without
   /// branches (the same operations in the same order).
   static bool overlapsArea(const RectF& query, const RectF& area)
   {
      const F32 left = getMax(query.point.x, area.point.x);
      const F32 top = getMax(query.point.y, area.point.y);
      const F32 right = getMin(query.point.x + query.extent.x, area.point.x + area.extent.x);
      const F32 bottom = getMin(query.point.y + query.extent.y, area.point.y + area.extent.y);
      return (right - left > 0.0f) & (bottom - top > 0.0f);
   }
   /// Calls f(bin index) for the bins of an unwrapped bin rectangle, rows
   /// outer, columns inner.
   template <typename F>
   void forEachBin(U32 minX, U32 minY, U32 maxX, U32 maxY, F&& f) const
   {
      U32 row = minY % mBinCount;
      for (U32 y = minY; y <= maxY; ++y)
      {
         U32 column = minX % mBinCount;
         for (U32 x = minX; x <= maxX; ++x)
         {
            f(row * mBinCount + column);
            if (++column == mBinCount)
               column = 0;
         }
         if (++row == mBinCount)
            row = 0;
      }
   }
   /// Calls f(object) for each entry of a bin, in list order, whose area
   /// copy (the world clip rectangle or the collision area) the test accepts;
   /// returns how many entries it visited (holes apart). The entries are tested a batch at
   /// a time and the objects of those accepted fetched together, then handed
   /// on in order. Callbacks collect; one that changes the container cannot
   /// make the walk read outside the arrays (it goes by index and reads them
   /// afresh), though what that query reports is then unspecified.
   template <typename Accept, typename F>
   U32 forEachEntry(U32 bin, bool worldClip, Accept&& accept, F&& f)
   {
      const k2dBinEntries& entries = mBinEntries[bin];
      const Vector<RectF>& areas = worldClip ? entries.mWorldClipRectangles : entries.mCollisionAreas;
      const U32 BatchSize = 32;
      U32 batch[BatchSize];
      U32 visited = 0;
      for (U32 i = entries.size(); i > 0;)
      {
         // Without branches on the test: which entries pass is anyone's guess.
         U32 count = 0;
         for (; i > 0 && count < BatchSize; ++visited)
         {
            if (--i >= entries.size())
               continue;
            batch[count] = i;
            count += accept(areas.address()[i]) ? 1 : 0;
         }
         for (U32 k = 0; k < count; ++k)
            if (k2dSceneObject* object = entries.mObjects.address()[batch[k]])
               object->prefetchQueryFields();
         for (U32 k = 0; k < count; ++k)
            if (batch[k] < entries.size())
               if (k2dSceneObject* object = entries.mObjects.address()[batch[k]])
                  f(object);
      }
      // Holes are not entries.
      return visited > entries.mHoles ? visited - entries.mHoles : 0;
   }
   k2dBinReference* takeReference();
   void freeReference(k2dBinReference* reference);
   /// Links a reference of the object at the head of a list (bin index as
   /// in k2dBinReference::mBin) and appends its entry.
   k2dBinReference* linkReference(k2dSceneObject* object, k2dBinReference* head, U32 bin,
                                  k2dBinReference* reference);
   void unlinkReference(k2dBinReference* reference);
   /// Takes the reference out of its list and its entry, keeping it.
   void detachReference(k2dBinReference* reference);
   /// Links the object into the bins of the rectangle (or the scene-wide
   /// list), taking the references from spare's chain first; spare ones left
   /// over go to the free list.
   void linkSceneObject(k2dSceneObject* object, U32 minX, U32 minY, U32 maxX, U32 maxY, k2dBinReference* spare);
   /// Object tests of area searches and picks (everything but the area).
   bool passesSearch(k2dSceneObject* object, U32 layerMask, U32 groupMask, bool showInvisible, bool pickingOnly,
                     const k2dSceneObject* excluded) const;
   bool pickLineObject(k2dSceneObject* object, const k2dVector& start, const k2dVector& end, U32 layerMask,
                       U32 groupMask, bool showInvisible, FindCallback callback, void* data,
                       const k2dSceneObject* excluded);
   void pickLineBin(U32 column, U32 row, const k2dVector& start, const k2dVector& end, U32 layerMask, U32 groupMask,
                    bool showInvisible, FindCallback callback, void* data, const k2dSceneObject* excluded,
                    U32& reported);

   k2dSceneGraphBase* mSceneGraph;
   F32 mBinSize;
   U32 mBinCount;
   F32 mTotalSize;
   U32 mBinReferenceBlockSize;
   Vector<k2dBinReference*> mBinReferenceBlocks;
   k2dBinReference* mFreeBinReference;
   k2dBinReference* mBins;
   k2dBinReference mSceneWideBin;
   /// The entries of every bin, then those of the scene-wide list.
   k2dBinEntries* mBinEntries;
   Vector<k2dSceneObject*> mUnbinnedObjects;
   k2dBinReference mUnbinnedMarker;
   U32 mSequenceKey;
   U32 mBinSearches;
   F64 mBinSizeInverse;   ///< 1 / bin size when that is exact (a power of two), else 0
};

#endif
