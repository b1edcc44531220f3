// The order a scene draws the objects of a layer in: for every layer sort
// mode, the order a stable sort with the scene's own comparator gives the
// objects in the order the container reports them, frame after frame, with
// many equal keys.

#include <algorithm>
#include <vector>

#include "K2D/k2dSceneWindowTestSupport.h"
#include "math/mRandom.h"

/// Draws nothing; notes that it was drawn.
class k2dOrderRecordingQuad : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   DECLARE_CONOBJECT(k2dOrderRecordingQuad);
   static std::vector<k2dSceneObject*> smDrawn;
   void renderObject(const RectF&, const RectF&) override { smDrawn.push_back(this); }
};
IMPLEMENT_CONOBJECT(k2dOrderRecordingQuad);
std::vector<k2dSceneObject*> k2dOrderRecordingQuad::smDrawn;

namespace
{
typedef S32 (*Comparator)(const void*, const void*);

void collectByLayer(k2dSceneObject* object, void* data)
{
   static_cast<std::vector<k2dSceneObject*>*>(data)[object->getLayer()].push_back(object);
}

class K2DRenderOrderTest : public K2DDrawTest
{
protected:
   const RectF mView = RectF(0.0f, 0.0f, 480.0f, 320.0f);

   /// The container's report of the view, per layer, each layer sorted
   /// stably with the comparator, from layer 31 to layer 0.
   std::vector<k2dSceneObject*> expectedOrder(Comparator compare)
   {
      std::vector<k2dSceneObject*> layers[32];
      mScene->mContainer.findObjects(mView, ~0u, ~0u, false, false, &collectByLayer, layers, nullptr, true);
      std::vector<k2dSceneObject*> order;
      for (S32 layer = 31; layer >= 0; --layer)
      {
         std::vector<k2dSceneObject*>& list = layers[layer];
         std::stable_sort(list.begin(), list.end(),
                          [compare](k2dSceneObject* a, k2dSceneObject* b) { return compare(&a, &b) < 0; });
         order.insert(order.end(), list.begin(), list.end());
      }
      return order;
   }

   std::vector<k2dSceneObject*> drawnOrder()
   {
      k2dOrderRecordingQuad::smDrawn.clear();
      k2dSceneGraph::CDebugStats stats;
      mScene->renderView(mView, ~0u, ~0u, stats);
      return k2dOrderRecordingQuad::smDrawn;
   }
};

TEST_F(K2DRenderOrderTest, EverySortModeDrawsInItsComparatorsStableOrder)
{
   struct Case
   {
      S32 mode;
      Comparator compare;
      const char* name;
   };
   const Case cases[] = {
      {0, &k2dSceneGraph::layeredRenderSort, "draw order"},
      {1, &k2dSceneGraph::layeredYSortPointSort, "Y"},
      {2, &k2dSceneGraph::layeredXSortPointSort, "X"},
      {3, &k2dSceneGraph::layeredNegYSortPointSort, "-Y"},
      {4, &k2dSceneGraph::layeredNegXSortPointSort, "-X"},
   };

   // 300 objects on two layers, on a coarse grid with a few sort points
   // and draw keys, so that equal keys are common.
   MRandomLCG random(3);
   for (U32 i = 0; i < 300; ++i)
   {
      k2dOrderRecordingQuad* o = makeRegistered<k2dOrderRecordingQuad>();
      mScene->addToScene(o, false);
      o->setLayer(i % 3 ? 4 : 9);
      o->setSize(k2dVector(4.0f + (F32)random.randI(0, 2) * 2.0f, 4.0f));
      o->setPosition(k2dVector(10.0f + (F32)random.randI(0, 9) * 40.0f, 10.0f + (F32)random.randI(0, 7) * 36.0f));
      o->mSortPoint = k2dVector((F32)random.randI(-1, 1), (F32)random.randI(-1, 1));
      o->mDrawOrder = random.randI(0, 20);
      o->updateSpatialConfig(true);
   }
   mScene->mUseLayerSorting = true;

   for (const Case& c : cases)
   {
      mScene->mLayerSortMode[4] = mScene->mLayerSortMode[9] = c.mode;
      const std::vector<k2dSceneObject*> expected = expectedOrder(c.compare);
      ASSERT_EQ(expected.size(), 300u) << c.name;
      // Twice: the second frame starts again from the container's order.
      EXPECT_EQ(drawnOrder(), expected) << c.name;
      EXPECT_EQ(drawnOrder(), expected) << c.name;
   }

   // Without sorting the layers keep the container's order.
   mScene->mUseLayerSorting = false;
   EXPECT_EQ(drawnOrder(), expectedOrder([](const void*, const void*) { return 0; }));
}
} // namespace
