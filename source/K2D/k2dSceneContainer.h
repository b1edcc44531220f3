#ifndef _KORVANE_K2DSCENECONTAINER_H_
#define _KORVANE_K2DSCENECONTAINER_H_

// The spatial index of a scene: a wrapping grid of bins (32 x 32 bins of 16
// units by default) holding intrusive, doubly linked lists of references to
// the objects whose collision areas cover them, a scene-wide list for objects
// larger than the grid both ways, and a list of unbinned objects that every
// area search reports. References come from blocks of 1024 on a free list;
// a per-object stamp reports each object at most once per query.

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

   void getBinRange(F32 min, F32 max, U32& first, U32& last) const;
   void getBinRectangle(const RectF& rect, U32& minX, U32& minY, U32& maxX, U32& maxY) const;

   U32 findPotentialCollisions(k2dSceneObject* object, F32 dt, FindCallback callback, void* data, RectF& area);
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

private:
   F64 wrap(F64 value) const;
   k2dBinReference* takeReference();
   void freeReference(k2dBinReference* reference);
   /// Object tests of area searches and picks (everything but the area).
   bool passesSearch(k2dSceneObject* object, U32 layerMask, U32 groupMask, bool showInvisible, bool pickingOnly,
                     const k2dSceneObject* excluded) const;
   bool pickLineObject(k2dSceneObject* object, const k2dVector& start, const k2dVector& end, bool testArea,
                       U32 layerMask, U32 groupMask, bool showInvisible, FindCallback callback, void* data,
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
   Vector<k2dSceneObject*> mUnbinnedObjects;
   k2dBinReference mUnbinnedMarker;
   U32 mSequenceKey;
   U32 mBinSearches;
};

#endif
