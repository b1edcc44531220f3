// The scene's render pass: the objects a window's camera sees, binned into
// 32 reused layer lists, each sorted by its layer's mode and drawn from the
// back layer (31) to the front one (0); and the two draw-order commands.

#include "K2D/k2dSceneGraph.h"
#include "console/console.h"

#include <algorithm>
#include <cstring>
#include <vector>

//------------------------------------------------------------------ comparators

namespace
{
inline const k2dSceneObject* objectAt(const void* p)
{
   return *static_cast<k2dSceneObject* const*>(p);
}

inline F32 sortX(const k2dSceneObject* o)
{
   const k2dPhysics& body = o->getParentPhysics();
   return body.getPosition().x + o->mSortPoint.x * body.getHalfSize().x;
}

inline F32 sortY(const k2dSceneObject* o)
{
   const k2dPhysics& body = o->getParentPhysics();
   return body.getPosition().y + o->mSortPoint.y * body.getHalfSize().y;
}

inline S32 ascending(F32 a, F32 b)
{
   return a < b ? -1 : (a > b ? 1 : 0);
}

void collectRenderObject(k2dSceneObject* object, void* data)
{
   static_cast<Vector<k2dSceneObject*>*>(data)[object->getLayer()].push_back(object);
}

/// Sort keys as unsigned integers in the order the scene's comparators
/// give them: a draw-order key, and a float key (zero of either sign alike).
inline U32 orderedKey(S32 key)
{
   return (U32)key ^ 0x80000000u;
}

inline U32 orderedKey(F32 key)
{
   if (key == 0.0f)
      key = 0.0f;
   U32 bits;
   std::memcpy(&bits, &key, sizeof(bits));
   return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

/// Sorts a layer list stably by the key keyOf gives each object, ascending
/// (descending when Descending), as a stable sort with the scene's
/// comparator would. Each key is read once and packed with the object's
/// place in the list, so the sort touches no object and equal keys keep
/// their order; a list already in order is left alone. The scratch lists
/// are reused by every frame (nothing is called while they are in use).
template <bool Descending, typename KeyOf>
void sortLayer(k2dSceneObject** first, k2dSceneObject** last, KeyOf keyOf)
{
   static std::vector<U64> keys;
   static std::vector<k2dSceneObject*> objects;
   const U32 count = (U32)(last - first);
   keys.resize(count);
   bool sorted = true;
   U32 previous = 0;
   for (U32 i = 0; i < count; ++i)
   {
      U32 key = orderedKey(keyOf(first[i]));
      if (Descending)
         key = ~key;
      keys[i] = ((U64)key << 32) | i;
      sorted = sorted && (i == 0 || key >= previous);
      previous = key;
   }
   if (sorted)
      return;
   objects.assign(first, last);
   std::sort(keys.begin(), keys.end());
   for (U32 i = 0; i < count; ++i)
      first[i] = objects[(U32)keys[i]];
}

S32 drawOrderKey(const k2dSceneObject* o)
{
   return o->mDrawOrder;
}
} // namespace

S32 k2dSceneGraph::layeredRenderSort(const void* a, const void* b)
{
   // Compared, not subtracted: keys far apart must not overflow.
   const S32 keyA = objectAt(a)->mDrawOrder, keyB = objectAt(b)->mDrawOrder;
   return keyA < keyB ? -1 : (keyA > keyB ? 1 : 0);
}

S32 k2dSceneGraph::layeredXSortPointSort(const void* a, const void* b)
{
   return ascending(sortX(objectAt(a)), sortX(objectAt(b)));
}

S32 k2dSceneGraph::layeredYSortPointSort(const void* a, const void* b)
{
   return ascending(sortY(objectAt(a)), sortY(objectAt(b)));
}

S32 k2dSceneGraph::layeredNegXSortPointSort(const void* a, const void* b)
{
   return -ascending(sortX(objectAt(a)), sortX(objectAt(b)));
}

S32 k2dSceneGraph::layeredNegYSortPointSort(const void* a, const void* b)
{
   return -ascending(sortY(objectAt(a)), sortY(objectAt(b)));
}

//------------------------------------------------------------------ render pass

void k2dSceneGraph::renderView(const RectF& view, U32 layerMask, U32 groupMask, CDebugStats& stats)
{
   // Scripts (the update callback, tile scripts) may delete objects or the
   // scene as it draws: as in a tick, the scene's destruction waits for the
   // pass to end, and objects that leave meanwhile are skipped.
   holdScene();
   ++mPassDepth;
   renderObjects(view, layerMask, groupMask, stats);
   if (--mPassDepth == 0)
      mLeftDuringPass.clear();
   releaseScene();
}

void k2dSceneGraph::renderObjects(const RectF& view, U32 layerMask, U32 groupMask, CDebugStats& stats)
{
   if (mUseUpdateCallback)
      Con::executef(this, 1, "onUpdateScene");
   if (isDeleted())
      return;

   stats.objectsPotentialRender = 0;
   stats.objectsActualRender = 0;
   stats.objectsSorted = 0;
   for (Vector<k2dSceneObject*>& list : mRenderLayerLists)
      list.clear();

   U32 found = 0;
   if (mInitialised)
      found = mContainer.findObjects(view, layerMask, groupMask, false, false, &collectRenderObject,
                                     mRenderLayerLists, nullptr, true);
   if (found)
   {
      k2dRenderBatch::beginPass();
      for (S32 layer = 31; layer >= 0; --layer)
      {
         Vector<k2dSceneObject*>& list = mRenderLayerLists[layer];
         // Objects a script took out of the scene while the layers behind
         // were drawn are not looked at again.
         if (!mLeftDuringPass.empty())
         {
            U32 kept = 0;
            for (U32 i = 0; i < list.size(); ++i)
               if (!mLeftDuringPass.count(list[i]))
                  list[kept++] = list[i];
            list.setSize(kept);
         }
         if (list.empty())
            continue;
         if (mUseLayerSorting && list.size() > 1)
         {
            k2dSceneObject** first = list.address();
            k2dSceneObject** last = first + list.size();
            // The keys the scene's comparators compare, in their order.
            switch (mLayerSortMode[layer])
            {
            case 1: sortLayer<false>(first, last, &sortY); break;
            case 2: sortLayer<false>(first, last, &sortX); break;
            case 3: sortLayer<true>(first, last, &sortY); break;
            case 4: sortLayer<true>(first, last, &sortX); break;
            default:
               if (mRenderSortFunction == &drawOrderSort)
                  sortLayer<false>(first, last, &drawOrderKey);
               else
                  dQsort(list.address(), list.size(), sizeof(k2dSceneObject*), mRenderSortFunction);
               break;
            }
            stats.objectsSorted += list.size();
         }
         for (U32 i = 0; i < list.size(); ++i)
         {
            if (isDeleted())
               break;
            k2dSceneObject* object = list[i];
            if (!mLeftDuringPass.empty() && mLeftDuringPass.count(object))
               continue;
            ++stats.objectsPotentialRender;
            if (!object->getIntegrated())
               continue;
            // Unbinned objects get no clip of their own: they read the view.
            RectF clip = view;
            if (object->mUnbinned || object->getIsInViewport(view, clip))
            {
               if (!object->rendersThroughBatch())
                  k2dRenderBatch::flush();
               object->renderObject(view, clip);
               ++stats.objectsActualRender;
            }
         }
      }
      k2dRenderBatch::endPass();
      k2dSceneObject::resetBlendOptions();
   }
   stats.objectsHitPercRender = stats.objectsPotentialRender == 0
                                   ? 100.0f
                                   : (F32)stats.objectsActualRender * (100.0f / (F32)stats.objectsPotentialRender);
}

//------------------------------------------------------------------ draw order

S32 k2dSceneGraph::getDrawOrderCommand(const char* text)
{
   static const char* const names[] = {"FRONT", "BACK", "FORWARD", "BACKWARD"};
   for (S32 i = 0; i < 4; ++i)
      if (text && !dStricmp(text, names[i]))
         return i;
   return DRAWORDER_INVALID;
}

bool k2dSceneGraph::setLayerDrawOrder(k2dSceneObject* object, S32 command)
{
   if (!object || object->getSceneGraph() != this)
   {
      Con::warnf("k2dSceneGraph::setLayerDrawOrder - Selected object is not in specified scene! '%s'.",
                 object ? object->getIdString() : "0");
      return false;
   }
   if (mProcessObjectCount == 1)
      return false;

   Vector<k2dSceneObject*> layer;
   if (mProcessHead)
      for (k2dSceneObject* o = mProcessHead->mProcessNext; o != mProcessHead; o = o->mProcessNext)
         if (o->getLayer() == object->getLayer())
            layer.push_back(o);
   if (layer.empty())
      return false;
   std::stable_sort(layer.begin(), layer.end(),
                    [](const k2dSceneObject* a, const k2dSceneObject* b) { return a->mDrawOrder < b->mDrawOrder; });
   const S32 n = (S32)layer.size();
   S32 i = 0;
   for (S32 j = 0; j < n; ++j)
      if (layer[j] == object)
         i = j;

   switch (command)
   {
   case DRAWORDER_FRONT:
   {
      if (i == n - 1)
         return false;
      const S32 key = layer[n - 1]->mDrawOrder;
      for (S32 j = n - 1; j > i; --j)
         layer[j]->mDrawOrder = layer[j - 1]->mDrawOrder;
      object->mDrawOrder = key;
      reOrder(object, nullptr);
      return true;
   }
   case DRAWORDER_BACK:
   {
      if (i == 0)
         return false;
      const S32 key = layer[0]->mDrawOrder;
      for (S32 j = 0; j < i; ++j)
         layer[j]->mDrawOrder = layer[j + 1]->mDrawOrder;
      object->mDrawOrder = key;
      if (size() > 0)
         reOrder(object, first());
      return true;
   }
   case DRAWORDER_FORWARD:
      if (i == n - 1)
         return false;
      std::swap(layer[i]->mDrawOrder, layer[i + 1]->mDrawOrder);
      reOrder(object, i == n - 2 ? nullptr : layer[i + 2]);
      return true;
   case DRAWORDER_BACKWARD:
      if (i == 0)
         return false;
      std::swap(layer[i]->mDrawOrder, layer[i - 1]->mDrawOrder);
      reOrder(object, layer[i - 1]);
      return true;
   default:
      return false;
   }
}

bool k2dSceneGraph::setSceneDrawOrder(k2dSceneObject* object, S32 command)
{
   if (!object || object->getSceneGraph() != this)
   {
      Con::warnf("k2dSceneGraph::setSceneDrawOrder - Selected object is not in specified scene! '%s'.",
                 object ? object->getIdString() : "0");
      return false;
   }
   switch (command)
   {
   case DRAWORDER_FRONT:
   case DRAWORDER_BACK:
   {
      const U32 target = command == DRAWORDER_FRONT ? 0 : 31;
      bool moved = false;
      if (object->getLayer() != target)
      {
         object->setLayer(target);
         moved = true;
      }
      const bool ordered = setLayerDrawOrder(object, command);
      return ordered || moved;
   }
   case DRAWORDER_FORWARD:
   case DRAWORDER_BACKWARD:
   {
      const bool forward = command == DRAWORDER_FORWARD;
      bool changed = false;
      for (;;)
      {
         if (setLayerDrawOrder(object, command))
            return true;
         const U32 layer = object->getLayer();
         if (layer == (forward ? 0u : 31u))
            return changed;
         object->setLayer(forward ? layer - 1 : layer + 1);
         setLayerDrawOrder(object, forward ? DRAWORDER_BACK : DRAWORDER_FRONT);
         changed = true;
      }
   }
   default:
      return false;
   }
}
