// The scene container: bins, references, relinking and the queries.

#include "K2D/k2dSceneContainer.h"

#include <cmath>

#include "K2D/k2dSceneGraphBase.h"
#include "K2D/k2dSceneObject.h"

namespace
{
// Sorts scene objects into a square grid of bins that repeats in both directions, so queries look
// only at the bins their area touches. A coordinate is folded into one period before it selects a
// bin. Each membership is a linked reference plus an entry in the bin's parallel arrays, whose
// copies of the object's rectangles let queries reject it without touching the object. Objects
// that span the whole grid share one extra list, numbered after the last bin, and unbinned ones
// sit in a plain vector. After an object changes, checkSceneObjectBins has to run to bring its
// links and copies up to date. Every query takes a new sequence key and stamps the objects it
// considers, so one that lies in several bins is reported once.
inline bool isFiniteRect(const RectF& r)
{
   // The far edges are checked too, because two finite floats can add up to infinity, as 3e38 +
   // 3e38 does.
   return std::isfinite(r.point.x) && std::isfinite(r.point.y) && std::isfinite(r.extent.x) &&
          std::isfinite(r.extent.y) && std::isfinite(r.point.x + r.extent.x) &&
          std::isfinite(r.point.y + r.extent.y);
}
} // namespace

// The defaults agree with each other (32 bins of 16 units make a period of 512), but no bins exist
// until initialise creates them.
k2dSceneContainer::k2dSceneContainer()
   : mSceneGraph(nullptr), mBinSize(16.0f), mBinCount(32), mTotalSize(512.0f), mBinReferenceBlockSize(1024),
     mFreeBinReference(nullptr), mBins(nullptr), mBinEntries(nullptr), mSequenceKey(1), mBinSearches(0),
     mBinSizeInverse(1.0 / 16.0)
{
   mSceneWideBin = k2dBinReference();
   mUnbinnedMarker = k2dBinReference();
}

k2dSceneContainer::~k2dSceneContainer()
{
   destroyContainerBins();
}

void k2dSceneContainer::initialise(k2dSceneGraphBase* sceneGraph, F32 binSize, U32 binCount)
{
   // The old bins go first, while the block list still describes them; the new bin count only
   // applies to the arrays created at the end.
   destroyContainerBins();
   mSceneGraph = sceneGraph;
   mBinSize = binSize;
   mBinCount = binCount;
   mBinReferenceBlockSize = 1024;
   mTotalSize = binSize * (F32)binCount;
   // Dividing by a power of two is multiplying by its inverse, exactly.
   int exponent;
   // frexp returns a mantissa of exactly 0.5 only for powers of two. A bin size of 16 is 0.5 * 2^5
   // and stores 0.0625; 20 is 0.625 * 2^5 and stores 0, meaning that there is no exact inverse to
   // use.
   mBinSizeInverse = std::frexp((F64)binSize, &exponent) == 0.5 ? 1.0 / (F64)binSize : 0.0;
   createContainerBins();
}

void k2dSceneContainer::createContainerBins()
{
   delete[] mBins;
   delete[] mBinEntries;
   mBins = new k2dBinReference[mBinCount * mBinCount]();
   // One set of entries more than there are bins: index mBinCount * mBinCount (1024 for 32 bins a
   // side) belongs to the scene-wide list.
   mBinEntries = new k2dBinEntries[mBinCount * mBinCount + 1];
   mSceneWideBin = k2dBinReference();
   mFreeBinReference = nullptr;
}

void k2dSceneContainer::destroyContainerBins()
{
   if (!mBins)
      return;
   // References are allocated and freed by the block, never singly. Objects are not told, so any
   // chain an object still holds ends here and must not be followed afterwards.
   for (k2dBinReference* block : mBinReferenceBlocks)
      delete[] block;
   mBinReferenceBlocks.clear();
   mFreeBinReference = nullptr;
   delete[] mBins;
   mBins = nullptr;
   delete[] mBinEntries;
   mBinEntries = nullptr;
   // The head is a member and outlives the blocks, so its link into them has to be cleared by
   // hand.
   mSceneWideBin = k2dBinReference();
   mUnbinnedObjects.clear();
}

//------------------------------------------------------------------ references

k2dBinReference* k2dSceneContainer::takeReference()
{
   // Free references are chained through mNextSceneObjectReference, the same field that chains the
   // references of one object. When none is left, a whole block is added and threaded from its
   // first element to its last.
   if (!mFreeBinReference)
   {
      k2dBinReference* block = new k2dBinReference[mBinReferenceBlockSize];
      mBinReferenceBlocks.push_back(block);
      for (U32 i = 0; i + 1 < mBinReferenceBlockSize; ++i)
         block[i].mNextSceneObjectReference = &block[i + 1];
      block[mBinReferenceBlockSize - 1].mNextSceneObjectReference = nullptr;
      mFreeBinReference = block;
   }
   k2dBinReference* reference = mFreeBinReference;
   mFreeBinReference = reference->mNextSceneObjectReference;
   return reference;
}

// The head is a sentinel without an object, so a new reference always has a predecessor. The bin
// number must name the same list as the head, since it selects the arrays that receive the entry
// and is used again when the reference is detached.
k2dBinReference* k2dSceneContainer::linkReference(k2dSceneObject* object, k2dBinReference* head, U32 bin,
                                                  k2dBinReference* reference)
{
   reference->mSceneObject = object;
   reference->mPreviousBinReference = head;
   reference->mNextBinReference = head->mNextBinReference;
   if (head->mNextBinReference)
      head->mNextBinReference->mPreviousBinReference = reference;
   head->mNextBinReference = reference;
   // The caller appends the reference to the object's chain; until then it counts as the chain's
   // end.
   reference->mNextSceneObjectReference = nullptr;

   // The list's head is the array's back.
   k2dBinEntries& entries = mBinEntries[bin];
   reference->mBin = bin;
   // The size before the pushes is the index the new entry gets. The four arrays must grow in
   // step, because this one index serves them all.
   reference->mEntry = entries.size();
   entries.makeRoom();
   entries.mCollisionAreas.push_back_noresize(object->mCollisionArea);
   entries.mWorldClipRectangles.push_back_noresize(object->mWorldClipRectangle);
   entries.mObjects.push_back_noresize(object);
   entries.mReferences.push_back_noresize(reference);
   return reference;
}

void k2dSceneContainer::unlinkReference(k2dBinReference* reference)
{
   detachReference(reference);
   freeReference(reference);
}

void k2dSceneContainer::detachReference(k2dBinReference* reference)
{
   // The sentinel makes the previous link valid even for the first reference. The object's own
   // chain is left intact, which checkSceneObjectBins relies on to step through a chain while
   // detaching it.
   reference->mPreviousBinReference->mNextBinReference = reference->mNextBinReference;
   if (reference->mNextBinReference)
      reference->mNextBinReference->mPreviousBinReference = reference->mPreviousBinReference;

   mBinEntries[reference->mBin].remove(reference->mEntry);
}

void k2dBinEntries::remove(U32 index)
{
   // An entry in the middle becomes a hole instead of being closed up, so the other entries keep
   // their order and the indices stored in their references stay valid.
   if (index + 1 < size())
   {
      // An empty area meets no query and no segment test reaches a hole:
      // the walks skip entries without an object.
      mCollisionAreas[index] = RectF(0.0f, 0.0f, 0.0f, 0.0f);
      mWorldClipRectangles[index] = RectF(0.0f, 0.0f, 0.0f, 0.0f);
      mObjects[index] = nullptr;
      mReferences[index] = nullptr;
      // Squeezing waits until more than half of the entries are holes: with five entries, the
      // first two holes stay and the third triggers it. This spreads the cost of moving entries
      // over many removals.
      if (++mHoles * 2 > size())
         squeeze();
      return;
   }
   // The last entry goes, and any holes it leaves at the back with it.
   popBack();
   // Keeps the rule that the last entry is never a hole: from A, hole, B, removing B also drops
   // the hole and leaves only A.
   while (size() && !mObjects.last())
   {
      popBack();
      --mHoles;
   }
}

void k2dBinEntries::popBack()
{
   mCollisionAreas.pop_back();
   mWorldClipRectangles.pop_back();
   mObjects.pop_back();
   mReferences.pop_back();
}

// Closes the holes in place without changing the order. The write position never passes the read
// position, so no entry is overwritten before it has been moved.
void k2dBinEntries::squeeze()
{
   U32 kept = 0;
   for (U32 i = 0; i < size(); ++i)
   {
      k2dBinReference* reference = mReferences[i];
      if (!reference)
         continue;
      if (kept != i)
      {
         mCollisionAreas[kept] = mCollisionAreas[i];
         mWorldClipRectangles[kept] = mWorldClipRectangles[i];
         mObjects[kept] = mObjects[i];
         mReferences[kept] = reference;
         // The reference must learn its new index, or a later detach or refresh would hit another
         // object's entry.
         reference->mEntry = kept;
      }
      ++kept;
   }
   mCollisionAreas.setSize(kept);
   mWorldClipRectangles.setSize(kept);
   mObjects.setSize(kept);
   mReferences.setSize(kept);
   mHoles = 0;
}

void k2dSceneContainer::freeReference(k2dBinReference* reference)
{
   reference->mSceneObject = nullptr;
   reference->mNextBinReference = reference->mPreviousBinReference = nullptr;
   // This overwrites the link to the object's next reference, so a caller walking a chain has to
   // read that link before freeing.
   reference->mNextSceneObjectReference = mFreeBinReference;
   mFreeBinReference = reference;
}

//------------------------------------------------------------------ bin ranges

F64 k2dSceneContainer::wrap(F64 value) const
{
   // The result lies from 0 up to, but not including, the period. With a period of 512, 530
   // becomes 18, -30 becomes 482 and 1100 becomes 76.
   const F64 period = mTotalSize;
   // The remainder within a period either side of the first needs no
   // division: it is the value itself, or the value less the period (exact,
   // the two lying within a factor of two), or the negative value plus the
   // period, as the general case computes it.
   F64 r;
   if (value >= 0.0 && value < period)
      r = value;
   else if (value >= period && value < 2.0 * period)
      r = value - period;
   else if (value < 0.0 && value > -period)
      r = value + period;
   else
   {
      // fmod keeps the sign of its first argument: -1100 gives -76, and adding the period gives
      // 436.
      r = std::fmod(value, period);
      if (r < 0.0)
         r += period;
   }
   // A tiny negative value plus the period can round to the period itself, which would be one bin
   // too far. It is moved just below the end instead.
   if (r >= period)
      r = period - 0.01;
   return r;
}

void k2dSceneContainer::getBinRange(F32 min, F32 max, U32& first, U32& last) const
{
   // No bin index comes from a value that is not finite: such a span covers
   // the whole period.
   if (!std::isfinite(min) || !std::isfinite(max))
   {
      first = 0;
      last = mBinCount - 1;
      return;
   }
   // The first bin is always inside the grid, but the last may run past it, and whoever walks the
   // range folds it back. With 32 bins of 16, the span 500 to 520 gives bins 31 to 32, and 32
   // stands for bin 0.
   const F64 wMin = wrap(min);
   first = (U32)binOf(wMin);
   if (first >= mBinCount)
      first = mBinCount - 1;
   // A span of at least the period covers the whole period.
   if ((F64)max - (F64)min >= (F64)mTotalSize)
   {
      // Exactly mBinCount bins from the first one on, so that each bin comes up once however long
      // the span is.
      last = first + mBinCount - 1;
      return;
   }
   const F64 wMax = wrap(max);
   last = (U32)binOf(wMax);
   if (last >= mBinCount)
      last = mBinCount - 1;
   // The folded ends, not their bins, show whether the span crosses the period's edge. The span 10
   // to 515 folds to 10 and 3, both in bin 0, yet it covers the grid, and adding the bin count
   // makes it run from 0 to 32.
   if (min != max && wMin > wMax)
      last += mBinCount;
}

void k2dSceneContainer::getBinRectangle(const RectF& rect, U32& minX, U32& minY, U32& maxX, U32& maxY) const
{
   getBinRange(rect.point.x, rect.point.x + rect.extent.x, minX, maxX);
   getBinRange(rect.point.y, rect.point.y + rect.extent.y, minY, maxY);
}

//------------------------------------------------------------------ membership

void k2dSceneContainer::addSceneObject(k2dSceneObject* object)
{
   // The object must not be linked already: linking replaces its chain, and the former references
   // would stay in their bins with nothing leading back to them.
   U32 minX, minY, maxX, maxY;
   if (isFiniteRect(object->mCollisionArea))
      getBinRectangle(object->mCollisionArea, minX, minY, maxX, maxY);
   else
   {
      // No finite query meets an area that is not finite: the scene-wide list.
      minX = minY = 0;
      // A range of the full grid on both axes is what sends the object to the scene-wide list in
      // linkSceneObject.
      maxX = maxY = mBinCount - 1;
   }
   addSceneObjectDirect(object, minX, minY, maxX, maxY);
}

void k2dSceneContainer::addSceneObjectDirect(k2dSceneObject* object, U32 minX, U32 minY, U32 maxX, U32 maxY)
{
   if (object->mUnbinned)
   {
      mUnbinnedObjects.push_back(object);
      // The shared marker makes the chain non-null, which is how checkSceneObjectBins recognises
      // an object that has already been added. It is never linked into a list or freed.
      object->mBinReferenceChain = &mUnbinnedMarker;
      return;
   }
   // Kept so that checkSceneObjectBins can tell a move within the same bins from one that needs
   // new links.
   object->mBinRectangle[0] = minX;
   object->mBinRectangle[1] = minY;
   object->mBinRectangle[2] = maxX;
   object->mBinRectangle[3] = maxY;

   linkSceneObject(object, minX, minY, maxX, maxY, nullptr);
}

void k2dSceneContainer::linkSceneObject(k2dSceneObject* object, U32 minX, U32 minY, U32 maxX, U32 maxY,
                                        k2dBinReference* spare)
{
   // Spare references (an old chain) are used before the free list's.
   auto take = [&]() {
      // The step to the next spare is taken before the reference is handed out, because
      // linkReference clears that link.
      if (!spare)
         return takeReference();
      k2dBinReference* reference = spare;
      spare = spare->mNextSceneObjectReference;
      return reference;
   };
   // Only an object that spans the grid on both axes is scene-wide. One that covers all 32 columns
   // but two rows still takes 64 references, one for each bin.
   if (maxX - minX + 1 < mBinCount || maxY - minY + 1 < mBinCount)
   {
      // Points at the link to fill next, first the object's own and then that of the newest
      // reference, so the chain keeps the order in which the bins are visited.
      k2dBinReference** chain = &object->mBinReferenceChain;
      forEachBin(minX, minY, maxX, maxY, [&](U32 bin) {
         k2dBinReference* reference = linkReference(object, &mBins[bin], bin, take());
         *chain = reference;
         chain = &reference->mNextSceneObjectReference;
      });
   }
   else
      object->mBinReferenceChain = linkReference(object, &mSceneWideBin, mBinCount * mBinCount, take());
   // An object that now covers fewer bins has references to spare: going from six bins to four
   // returns two to the free list.
   while (spare)
   {
      k2dBinReference* next = spare->mNextSceneObjectReference;
      freeReference(spare);
      spare = next;
   }
}

void k2dSceneContainer::removeSceneObject(k2dSceneObject* object)
{
   // The flag chooses where to look, so it must still have the value it had when the object was
   // added.
   if (object->mUnbinned)
   {
      for (U32 i = 0; i < mUnbinnedObjects.size(); ++i)
         if (mUnbinnedObjects[i] == object)
         {
            // The last object fills the gap, so removal does not keep the order of the unbinned
            // objects.
            mUnbinnedObjects[i] = mUnbinnedObjects.last();
            mUnbinnedObjects.pop_back();
            break;
         }
      object->mBinReferenceChain = nullptr;
      return;
   }
   k2dBinReference* reference = object->mBinReferenceChain;
   while (reference)
   {
      // Read first, because unlinking puts the reference on the free list and reuses this link.
      k2dBinReference* next = reference->mNextSceneObjectReference;
      unlinkReference(reference);
      reference = next;
   }
   // A null chain marks the object as absent: removing it again does nothing, and the next check
   // of an enabled object adds it anew.
   object->mBinReferenceChain = nullptr;
}

void k2dSceneContainer::refreshSceneObjectAreas(k2dSceneObject* object)
{
   // The unbinned marker is shared and has no entry.
   if (object->mUnbinned || !mBinEntries)
      return;
   // Each bin the object lies in holds its own copies, so all of them are updated. A stale copy
   // would make a query in that bin miss the object or consider it where it no longer is.
   for (const k2dBinReference* r = object->mBinReferenceChain; r; r = r->mNextSceneObjectReference)
   {
      k2dBinEntries& entries = mBinEntries[r->mBin];
      entries.mCollisionAreas[r->mEntry] = object->mCollisionArea;
      entries.mWorldClipRectangles[r->mEntry] = object->mWorldClipRectangle;
   }
}

void k2dSceneContainer::checkSceneObjectBins(k2dSceneObject* object)
{
   // The copies follow the object also where its links stay as they are
   // (new links take fresh copies).
   if (!object->isEnabled())
   {
      // A disabled object keeps its bins even if it has moved, since the queries skip it. The
      // first check after it is enabled compares the rectangles and relinks it if needed.
      if (object->mBinReferenceChain)
         refreshSceneObjectAreas(object);
      return;
   }
   if (!object->mBinReferenceChain)
   {
      addSceneObject(object);
      return;
   }
   if (object->mUnbinned)
      return;
   U32 minX, minY, maxX, maxY;
   if (isFiniteRect(object->mCollisionArea))
      getBinRectangle(object->mCollisionArea, minX, minY, maxX, maxY);
   else
   {
      minX = minY = 0;
      maxX = maxY = mBinCount - 1;
   }
   const U32* r = object->mBinRectangle;
   // The common case for small moves: with bins of 16, going from 20..28 to 22..30 stays in bin 1,
   // so only the copies change.
   if (r[0] == minX && r[1] == minY && r[2] == maxX && r[3] == maxY)
   {
      refreshSceneObjectAreas(object);
      return;
   }
   // As removing the object and adding it again, with its references kept
   // for the new links: each leaves its list, and the object then goes to
   // the head of every list of its new rectangle, in the chain's order.
   object->mBinRectangle[0] = minX;
   object->mBinRectangle[1] = minY;
   object->mBinRectangle[2] = maxX;
   object->mBinRectangle[3] = maxY;
   k2dBinReference* old = object->mBinReferenceChain;
   // Every reference leaves its list before the first is linked again, because linking rewrites
   // the chain this loop is following.
   for (k2dBinReference* reference = old; reference; reference = reference->mNextSceneObjectReference)
      detachReference(reference);
   object->mBinReferenceChain = nullptr;
   linkSceneObject(object, minX, minY, maxX, maxY, old);
   // Only a change of bins counts as a relocation; first additions and moves within the same bins
   // do not.
   if (mSceneGraph)
      mSceneGraph->countBinRelocation();
}

//------------------------------------------------------------------ queries

U32 k2dSceneContainer::findPotentialCollisions(k2dSceneObject* object, F32 dt, FindCallback callback, void* data,
                                               RectF& area)
{
   if (!object->mCollisionActiveSend || object->mCollisionSuppress || !object->isEnabled())
      return 0;

   const k2dPhysics& body = object->getParentPhysics();
   k2dVector motion;
   // Forward-only bodies move along their own upward axis, whatever the direction of their
   // velocity: a speed of 20 over 0.05 seconds gives (0, -1), which the body's rotation then
   // turns.
   if (body.getForwardMovementOnly())
      motion = k2dVector(0.0f, -body.getGrossLinearVelocity().len() * dt) * body.getRotationMatrix();
   else
      motion = body.getGrossLinearVelocity() * dt;
   return findObjectsAlong(object, motion, callback, data, area);
}

U32 k2dSceneContainer::findObjectsAlong(k2dSceneObject* object, const k2dVector& motion, FindCallback callback,
                                        void* data, RectF& area)
{
   // The caller gets back the area swept by the motion. From x = 10 and width 4, a motion of -3
   // gives x = 7 and width 7, while +3 keeps x at 10 and gives width 7.
   area = object->mCollisionArea;
   if (motion.x < 0.0f)
   {
      area.point.x += motion.x;
      area.extent.x -= motion.x;
   }
   else
      area.extent.x += motion.x;
   if (motion.y < 0.0f)
   {
      area.point.y += motion.y;
      area.extent.y -= motion.y;
   }
   else
      area.extent.y += motion.y;

   // A fresh key makes the stamps of earlier queries count as unseen, without a pass over the
   // objects to reset them.
   const U32 key = ++mSequenceKey;
   U32 reported = 0, visited = 0;
   const U32 groups = object->mCollisionGroups, layers = object->mCollisionLayers;
   const RectF sweep = area;
   // The area comes first, from the entry's copy: an object outside it is
   // reported by none of its entries whatever the other tests say, so
   // testing it before the stamp reports the same objects in the same order
   // without touching the objects that lie elsewhere.
   auto inSweep = [&](const RectF& candidateArea) { return overlapsArea(sweep, candidateArea); };
   auto consider = [&](k2dSceneObject* candidate) {
      if (candidate == object || !candidate->isEnabled() || candidate->mDeleteRequested)
         return;
      if (candidate->mContainerSequenceKey == key)
         return;
      // Stamped before the masks are tested, so an object the masks reject is not tested again in
      // the next bin it shares with the sweep.
      candidate->mContainerSequenceKey = key;
      if (!(groups & candidate->mGraphGroupMask) || !(layers & candidate->mLayerMask))
         return;
      ++reported;
      if (callback)
         callback(candidate, data);
   };

   // A sweep that is not finite has no bins to visit; only the scene-wide list below is searched.
   if (isFiniteRect(area))
   {
      U32 minX, minY, maxX, maxY;
      getBinRectangle(area, minX, minY, maxX, maxY);
      forEachBin(minX, minY, maxX, maxY, [&](U32 bin) {
         ++visited;
         forEachEntry(bin, false, inSweep, consider);
      });
   }
   visited += forEachEntry(mBinCount * mBinCount, false, inSweep, consider);
   if (mSceneGraph)
      mSceneGraph->countBinCollisions(visited);
   return reported;
}

bool k2dSceneContainer::passesSearch(k2dSceneObject* object, U32 layerMask, U32 groupMask, bool showInvisible,
                                     bool pickingOnly, const k2dSceneObject* excluded) const
{
   if (object == excluded || !object->isEnabled() || object->mDeleteRequested)
      return false;
   if (pickingOnly && !object->mPickingAllowed)
      return false;
   if (!showInvisible && !object->mVisible)
      return false;
   // The caller must have advanced the key for its query. As passing this point stamps the object,
   // a second call for it in the same query returns false, also when the masks were what refused
   // it.
   if (object->mContainerSequenceKey == mSequenceKey)
      return false;
   object->mContainerSequenceKey = mSequenceKey;
   return (groupMask & object->mGraphGroupMask) && (layerMask & object->mLayerMask);
}

U32 k2dSceneContainer::findObjects(const RectF& rect, U32 layerMask, U32 groupMask, bool showInvisible,
                                   bool pickingOnly, FindCallback callback, void* data,
                                   const k2dSceneObject* excluded, bool useWorldClip)
{
   ++mSequenceKey;
   U32 reported = 0;
   // The area first, from the entry's copy (see findPotentialCollisions).
   auto inRect = [&](const RectF& area) { return overlapsArea(rect, area); };
   auto consider = [&](k2dSceneObject* object) {
      if (!passesSearch(object, layerMask, groupMask, showInvisible, pickingOnly, excluded))
         return;
      ++reported;
      if (callback)
         callback(object, data);
   };

   if (isFiniteRect(rect))
   {
      U32 minX, minY, maxX, maxY;
      getBinRectangle(rect, minX, minY, maxX, maxY);
      forEachBin(minX, minY, maxX, maxY, [&](U32 bin) {
         ++mBinSearches;
         // The world-clip flag selects which of the entry's two copied rectangles is compared with
         // the search area.
         forEachEntry(bin, useWorldClip, inRect, consider);
      });
   }
   mBinSearches += forEachEntry(mBinCount * mBinCount, useWorldClip, inRect, consider);
   // Unbinned objects have no entries and no copied areas, so they are reported on their flags and
   // masks alone, wherever the rectangle lies.
   for (U32 i = 0; i < mUnbinnedObjects.size(); ++i)
   {
      ++mBinSearches;
      k2dSceneObject* object = mUnbinnedObjects[i];
      if (!passesSearch(object, layerMask, groupMask, showInvisible, pickingOnly, excluded))
         continue;
      ++reported;
      if (callback)
         callback(object, data);
   }
   return reported;
}

//------------------------------------------------------------------ line picks

bool k2dSceneContainer::pickLineObject(k2dSceneObject* object, const k2dVector& start, const k2dVector& end,
                                       U32 layerMask, U32 groupMask, bool showInvisible, FindCallback callback,
                                       void* data, const k2dSceneObject* excluded)
{
   if (!passesSearch(object, layerMask, groupMask, showInvisible, true, excluded))
      return false;
   // The cast needs somewhere to put the contact's normal and fraction; a pick uses only whether
   // there was a hit.
   k2dVector normal;
   F32 fraction;
   if (!object->getParentPhysics().castLine(start, end, normal, fraction))
      return false;
   if (callback)
      callback(object, data);
   return true;
}

void k2dSceneContainer::pickLineBin(U32 column, U32 row, const k2dVector& start, const k2dVector& end, U32 layerMask,
                                    U32 groupMask, bool showInvisible, FindCallback callback, void* data,
                                    const k2dSceneObject* excluded, U32& reported)
{
   ++mBinSearches;
   // The segment must cross the collision area (the entry's copy, tested
   // first as in findPotentialCollisions).
   auto crossed = [&](const RectF& a) {
      // The test uses unfolded coordinates, so an object that shares the bin but lies a whole
      // period away from the segment is rejected.
      return k2dSceneObject::lineRectangleIntersect(start, end, a.point, a.point + a.extent, nullptr);
   };
   // Columns and rows may run past the grid and are folded here: with 32 bins a side, column 33
   // and row 2 give bin 2 * 32 + 1 = 65.
   forEachEntry((row % mBinCount) * mBinCount + (column % mBinCount), false, crossed, [&](k2dSceneObject* object) {
      if (pickLineObject(object, start, end, layerMask, groupMask, showInvisible, callback, data, excluded))
         ++reported;
   });
}

bool k2dSceneContainer::pickLine(const k2dVector& start, const k2dVector& end, U32 layerMask, U32 groupMask,
                                 bool showInvisible, FindCallback callback, void* data,
                                 const k2dSceneObject* excluded)
{
   ++mSequenceKey;
   U32 reported = 0;
   // Scene-wide objects only face the cast.
   mBinSearches += forEachEntry(
      mBinCount * mBinCount, false, [](const RectF&) { return true; }, [&](k2dSceneObject* object) {
         // These objects may have an area that is not finite, so no rectangle test comes before
         // the cast.
         if (pickLineObject(object, start, end, layerMask, groupMask, showInvisible, callback, data, excluded))
            ++reported;
      });
   // Without finite ends there are no bins to walk, and the result rests on the scene-wide objects
   // alone.
   if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y))
      return reported > 0;

   // The walk below goes from left to right. Only its own end points are swapped; the casts still
   // get the start and end as passed, so their direction is kept.
   const bool swap = end.x < start.x;
   const k2dVector p0 = swap ? end : start;
   const k2dVector p1 = swap ? start : end;
   U32 firstX, lastX, firstY, lastY;
   getBinRange(p0.x, p1.x, firstX, lastX);
   getBinRange(getMin(p0.y, p1.y), getMax(p0.y, p1.y), firstY, lastY);

   if (mFabs(p1.x - p0.x) < mTotalSize && firstX == lastX)
   {
      // A segment that stays within one column needs no slope arithmetic: each row it spans is
      // visited in that column. The next case does the same for a single row.
      for (U32 y = firstY; y <= lastY; ++y)
         pickLineBin(firstX, y, start, end, layerMask, groupMask, showInvisible, callback, data, excluded, reported);
   }
   else if (mFabs(p1.y - p0.y) < mTotalSize && firstY == lastY)
   {
      for (U32 x = firstX; x <= lastX; ++x)
         pickLineBin(x, firstY, start, end, layerMask, groupMask, showInvisible, callback, data, excluded, reported);
   }
   else if (((F64)p1.x - (F64)p0.x) / mTotalSize > (F64)mBinCount)
   {
      // A walk longer than the grid has bins: every bin once is cheaper and
      // reports the same objects.
      for (U32 y = 0; y < mBinCount; ++y)
         for (U32 x = 0; x < mBinCount; ++x)
            pickLineBin(x, y, start, end, layerMask, groupMask, showInvisible, callback, data, excluded, reported);
   }
   else
   {
      // This is above zero here, since equal x values give a single column and were handled above.
      // The divisions by it below depend on that.
      const F64 dx = (F64)p1.x - (F64)p0.x;
      for (F64 t = p0.x; t < p1.x;)
      {
         // The walk goes in stretches of at most one period, because a bin range cannot describe
         // more: from 0 to 1200 with a period of 512, they end at 512, 1024 and 1200.
         const F64 o = getMin<F64>(t + mTotalSize, p1.x);
         const F64 ya = p0.y + (p1.y - p0.y) * ((t - p0.x) / dx);
         const F64 yb = p0.y + (p1.y - p0.y) * ((o - p0.x) / dx);
         U32 c0, c1;
         getBinRange((F32)t, (F32)o, c0, c1);
         const F64 rem = std::fmod(t, (F64)mBinSize);
         F64 xa = t;
         // The first bin border to the right of t. With bins of 16, t = 20 has remainder 4 and
         // gives 32; t = -20 has remainder -4, as fmod keeps the sign, and gives -16.
         F64 xb = t < 0.0 ? t - rem : t + mBinSize - rem;
         for (U32 c = c0; c <= c1; ++c)
         {
            const F64 slab = o - t;
            // The column's two edges as fractions of the stretch. For a stretch from 20 to 116 and
            // a column from 32 to 48, they are 12/96 = 0.125 and 28/96, about 0.29.
            const F64 fa = slab > 0.0 ? (xa - t) / slab : 0.0;
            const F64 fb = slab > 0.0 ? getMin(1.0, (xb - t) / slab) : 1.0;
            const F64 y0 = ya + (yb - ya) * fa;
            const F64 y1 = ya + (yb - ya) * fb;
            U32 r0, r1;
            // Only the rows the segment crosses within this column are visited. The smaller height
            // goes first because the segment may rise or fall, while the range expects its minimum
            // first.
            getBinRange((F32)getMin(y0, y1), (F32)getMax(y0, y1), r0, r1);
            for (U32 r = r0; r <= r1; ++r)
               pickLineBin(c, r, start, end, layerMask, groupMask, showInvisible, callback, data, excluded,
                           reported);
            xa = xb;
            // The last column is cut off at the end of the stretch, so no height is taken from
            // beyond it.
            xb = getMin(o, xa + mBinSize);
         }
         // The last stretch ends exactly at p1.x, which makes the loop condition false.
         t = o;
      }
   }
   return reported > 0;
}
