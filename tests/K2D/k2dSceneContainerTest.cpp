// The scene container: bin ranges, membership, and every query against a
// brute-force test over all objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "../console/simTestSupport.h"
#include "K2D/k2dSceneContainer.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dUtility.h"
#include "k2dTestScene.h"

namespace
{
typedef std::vector<k2dSceneObject*> List;

void collect(k2dSceneObject* object, void* data)
{
   static_cast<List*>(data)->push_back(object);
}

class K2DSceneContainerTest : public SimTest
{
protected:
   k2dTestScene* mScene = nullptr;
   k2dSceneContainer* mContainer = nullptr;

   void SetUp() override
   {
      SimTest::SetUp();
      k2dResetSceneGraphGlobals();
      mScene = makeRegistered<k2dTestScene>();
      mContainer = &mScene->mContainer;
   }

   void TearDown() override
   {
      mScene->deleteObject();
      SimTest::TearDown();
   }

   /// An object in the scene whose box spans the given corner and extent.
   k2dSceneObject* place(F32 x, F32 y, F32 w, F32 h, k2dSceneObject* o = nullptr)
   {
      if (!o)
         o = makeRegistered<k2dSceneObject>();
      o->setSize(k2dVector(w, h));
      o->setPosition(k2dVector(x + w * 0.5f, y + h * 0.5f));
      mScene->addToScene(o, false);
      o->updateSpatialConfig(true);
      return o;
   }

   List find(const RectF& r, bool useWorldClip = false)
   {
      List out;
      mContainer->findObjects(r, ~0u, ~0u, true, false, &collect, &out, nullptr, useWorldClip);
      return out;
   }
};

class k2dUnbinnedObject : public k2dSceneObject
{
public:
   k2dUnbinnedObject() { mUnbinned = true; }
};

//------------------------------------------------------------------ bin ranges

TEST_F(K2DSceneContainerTest, BinRanges)
{
   struct Row
   {
      F32 min, max;
      U32 first, last;
   } rows[] = {
      {520, 520, 0, 0},      {500, 520, 31, 32},   {500, 530, 31, 33}, {512, 512, 0, 0},
      {1024, 1024, 0, 0},    {-1e-20f, -1e-20f, 31, 31}, {-16, -1, 31, 31}, {0, 511, 0, 31},
      // A span of the whole period covers every column once.
      {0, 512, 0, 31},       {100, 612, 6, 37},    {-600, 600, 26, 57},
      // Not finite: the whole period, from column 0.
      {NAN, 5, 0, 31},       {0, INFINITY, 0, 31},
   };
   for (const Row& r : rows)
   {
      U32 first = 99, last = 99;
      mContainer->getBinRange(r.min, r.max, first, last);
      EXPECT_EQ(first, r.first) << r.min << ".." << r.max;
      EXPECT_EQ(last, r.last) << r.min << ".." << r.max;
   }
}

TEST_F(K2DSceneContainerTest, BinRangesOfOtherGrids)
{
   // Bins of 10 (no power of two) and of 0.25, and values a period or more
   // from the first.
   struct Row
   {
      F32 size;
      U32 count;
      F32 min, max;
      U32 first, last;
   } rows[] = {
      {10, 8, 25, 25, 2, 2},     {10, 8, -1, -1, 7, 7},       {10, 8, 79.99f, 80, 7, 8},
      {10, 8, 160, 171, 0, 1},   {10, 8, -85, -75, 7, 8},     {10, 8, 1e9f, 1e9f, 0, 0},
      {0.25f, 8, 1.9f, 2.1f, 7, 8}, {0.25f, 8, -0.3f, -0.3f, 6, 6}, {0.25f, 8, 4.1f, 4.1f, 0, 0},
   };
   for (const Row& r : rows)
   {
      k2dSceneContainer c;
      c.initialise(nullptr, r.size, r.count);
      U32 first = 99, last = 99;
      c.getBinRange(r.min, r.max, first, last);
      EXPECT_EQ(first, r.first) << r.size << ": " << r.min << ".." << r.max;
      EXPECT_EQ(last, r.last) << r.size << ": " << r.min << ".." << r.max;
   }
}

TEST_F(K2DSceneContainerTest, LargeObjectsGoSceneWideOrAcrossTheirRows)
{
   k2dSceneObject* huge = place(-300, -300, 600, 600);
   k2dSceneObject* wide = place(-300, 0, 600, 10);
   U32 chain = 0;
   for (k2dBinReference* r = huge->mBinReferenceChain; r; r = r->mNextSceneObjectReference)
      ++chain;
   EXPECT_EQ(chain, 1u);
   chain = 0;
   for (k2dBinReference* r = wide->mBinReferenceChain; r; r = r->mNextSceneObjectReference)
      ++chain;
   EXPECT_GE(chain, 32u);
   // Found once each by a query anywhere in their areas.
   List found = find(RectF(-250, 2, 500, 5));
   EXPECT_EQ(std::count(found.begin(), found.end(), huge), 1);
   EXPECT_EQ(std::count(found.begin(), found.end(), wide), 1);
   // A 512-wide floor is found far from its left end.
   k2dSceneObject* floor = place(0, 100, 512, 4);
   found = find(RectF(400, 101, 2, 2));
   EXPECT_EQ(std::count(found.begin(), found.end(), floor), 1);
}

TEST_F(K2DSceneContainerTest, NonFiniteAreasStayFindableAndBounded)
{
   k2dSceneObject* o = place(0, 0, 4, 4);
   o->mCollisionArea = RectF(std::numeric_limits<F32>::infinity(), 0, 4, 4);
   o->mWorldClipRectangle = o->mCollisionArea;
   mContainer->removeSceneObject(o);
   mContainer->addSceneObject(o);
   ASSERT_NE(o->mBinReferenceChain, nullptr);
   EXPECT_EQ(o->mBinReferenceChain->mNextSceneObjectReference, nullptr);
   EXPECT_TRUE(find(RectF(0, 0, 10, 10)).empty());
   k2dUnbinnedObject* u = new k2dUnbinnedObject;
   ASSERT_TRUE(u->registerObject());
   place(0, 0, 1, 1, u);
   List found = find(RectF(NAN, 0, 1e30f, 1));
   EXPECT_EQ(found, List{u});
}

//------------------------------------------------------------------ membership and relinking

TEST_F(K2DSceneContainerTest, RelinksOnlyWhenTheBinRectangleChanges)
{
   k2dSceneObject* o = place(1, 1, 4, 4);
   const U32 before = mScene->mBinRelocations;
   o->setPosition(k2dVector(4, 4));
   o->updateSpatialConfig(true);
   EXPECT_EQ(mScene->mBinRelocations, before);
   o->setPosition(k2dVector(40, 4));
   o->updateSpatialConfig(true);
   EXPECT_EQ(mScene->mBinRelocations, before + 1);
   // Clean body: nothing recomputed, nothing relinked.
   o->updateSpatialConfig(true);
   EXPECT_EQ(mScene->mBinRelocations, before + 1);
   // Disabled: never relinked.
   o->setEnabled(false);
   o->getParentPhysics().setSpatialsDirty(true);
   o->setPosition(k2dVector(200, 4));
   o->updateSpatialConfig(true);
   mContainer->checkSceneObjectBins(o);
   EXPECT_EQ(mScene->mBinRelocations, before + 1);
   EXPECT_TRUE(find(RectF(0, 0, 512, 512)).empty());
}

TEST_F(K2DSceneContainerTest, CandidatesSkipEdgesMasksAndDeleteRequests)
{
   k2dSceneObject* sender = place(0, 0, 10, 10);
   sender->mCollisionActiveSend = true;
   k2dSceneObject* touching = place(10, 0, 10, 10);
   k2dSceneObject* overlapping = place(5, 5, 10, 10);
   k2dSceneObject* masked = place(2, 2, 4, 4);
   masked->setLayer(3);
   sender->mCollisionLayers = ~(1u << 3);
   k2dSceneObject* doomed = place(1, 1, 2, 2);
   doomed->mDeleteRequested = true;
   k2dUnbinnedObject* u = new k2dUnbinnedObject;
   ASSERT_TRUE(u->registerObject());
   place(0, 0, 1, 1, u);

   List out;
   RectF area;
   EXPECT_EQ(mContainer->findPotentialCollisions(sender, 0.0f, &collect, &out, area), 1u);
   EXPECT_EQ(out, List{overlapping});
   // The swept area reaches the touching object.
   sender->setLinearVelocity(k2dVector(10, 0));
   out.clear();
   mContainer->findPotentialCollisions(sender, 0.5f, &collect, &out, area);
   EXPECT_EQ(std::count(out.begin(), out.end(), touching), 1);
   EXPECT_FLOAT_EQ(area.extent.x, 15.0f);
   sender->mCollisionActiveSend = false;
   EXPECT_EQ(mContainer->findPotentialCollisions(sender, 0.5f, &collect, &out, area), 0u);
}

//------------------------------------------------------------------ against brute force

struct Model
{
   static bool passes(k2dSceneObject* o)
   {
      return o->isEnabled() && !o->mDeleteRequested && o->mPickingAllowed;
   }
};

TEST_F(K2DSceneContainerTest, QueriesMatchBruteForceOnRandomScenes)
{
   std::mt19937 rng(1234);
   std::uniform_real_distribution<F32> pos(-700.0f, 700.0f), size(0.5f, 80.0f), big(0.5f, 700.0f);
   List all;
   for (U32 i = 0; i < 400; ++i)
   {
      const bool large = i % 40 == 0;
      const F32 w = large ? big(rng) : size(rng), h = large ? big(rng) : size(rng);
      k2dSceneObject* o = place(pos(rng), pos(rng), w, h);
      o->setRotation(pos(rng));
      o->updateSpatialConfig(true);
      if (i % 17 == 0)
         o->setEnabled(false);
      all.push_back(o);
   }
   const U32 blocks = mContainer->getBlockCount();

   for (U32 q = 0; q < 200; ++q)
   {
      const RectF rect(pos(rng), pos(rng), q % 10 == 0 ? big(rng) : size(rng), q % 10 == 0 ? big(rng) : size(rng));
      List got = find(rect);
      List want;
      for (k2dSceneObject* o : all)
         if (Model::passes(o) && rect.overlaps(o->mCollisionArea))
            want.push_back(o);
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      ASSERT_EQ(got, want) << q;
   }

   // Lines: one column, one row, diagonal across the seam, longer than the period.
   const k2dVector lines[][2] = {{{3, -600}, {5, 600}},    {{-600, 7}, {600, 9}},  {{500, 500}, {530, 530}},
                                 {{-900, -700}, {900, 650}}, {{300, 10}, {-350, -20}}};
   for (auto& l : lines)
   {
      List got;
      mContainer->pickLine(l[0], l[1], ~0u, ~0u, true, &collect, &got, nullptr);
      List want;
      for (k2dSceneObject* o : all)
      {
         k2dVector normal;
         F32 fraction;
         if (Model::passes(o) && o->getParentPhysics().castLine(l[0], l[1], normal, fraction))
            want.push_back(o);
      }
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want) << l[0].x << "," << l[0].y << " -> " << l[1].x << "," << l[1].y;
   }
   EXPECT_EQ(mContainer->getBlockCount(), blocks);
}

/// The order the container reports in, from its bin lists and live
/// objects: the bins of the rectangle's bin range rows outer, each list from
/// its head, then the scene-wide list; each object at its first appearance.
List referenceOrder(const k2dSceneContainer& c, const RectF& rect, bool useWorldClip)
{
   List out;
   auto visit = [&](const k2dBinReference* head) {
      for (const k2dBinReference* r = head->mNextBinReference; r; r = r->mNextBinReference)
      {
         k2dSceneObject* o = r->mSceneObject;
         if (!Model::passes(o) || std::find(out.begin(), out.end(), o) != out.end())
            continue;
         if (rect.overlaps(useWorldClip ? o->mWorldClipRectangle : o->mCollisionArea))
            out.push_back(o);
      }
   };
   U32 minX, minY, maxX, maxY;
   c.getBinRectangle(rect, minX, minY, maxX, maxY);
   for (U32 y = minY; y <= maxY; ++y)
      for (U32 x = minX; x <= maxX; ++x)
         visit(c.getBinHead(x, y));
   visit(c.getSceneWideHead());
   return out;
}

/// The bins an object's chain links it into, in chain order, and whether
/// each reference sits at the head of its list.
struct ChainBins
{
   std::vector<const k2dBinReference*> heads;
   std::vector<bool> first;
};

ChainBins chainBins(const k2dSceneObject* o)
{
   ChainBins out;
   for (const k2dBinReference* r = o->mBinReferenceChain; r; r = r->mNextSceneObjectReference)
   {
      EXPECT_EQ(r->mSceneObject, o);
      const k2dBinReference* head = r->mPreviousBinReference;
      while (head->mPreviousBinReference)
         head = head->mPreviousBinReference;
      out.heads.push_back(head);
      out.first.push_back(head->mNextBinReference == r);
   }
   return out;
}

TEST_F(K2DSceneContainerTest, ARelinkedObjectLeadsEveryListOfItsNewBins)
{
   // Moves that grow, shrink, keep and change the bins an object covers,
   // including to and from the scene-wide list: each relink leaves the
   // object at the head of every list of its new bin rectangle, rows outer,
   // exactly once, reported once, and leaves its neighbours in their order.
   struct Move
   {
      F32 x, y, w, h;
   };
   const Move moves[] = {
      {1, 1, 40, 4},      // three columns of row 0
      {17, 1, 4, 4},      // one of them
      {1, 1, 40, 40},     // three by three, around the one it had
      {-6, -6, 12, 12},   // across the seam
      {-10, -10, 600, 600}, // scene-wide
      {3, 3, 2, 2},       // back into one bin
      {3, 3, 600, 8},     // a whole row, some bins twice
      {30, 30, 2, 2},
   };
   k2dSceneObject* a = place(0, 0, 48, 48);
   k2dSceneObject* moving = place(1, 1, 4, 4);
   k2dSceneObject* b = place(0, 0, 48, 48);
   const U32 blocks = mContainer->getBlockCount();
   for (const Move& m : moves)
   {
      SCOPED_TRACE(m.x);
      const U32 before = mScene->mBinRelocations;
      moving->setSize(k2dVector(m.w, m.h));
      moving->setPosition(k2dVector(m.x + m.w * 0.5f, m.y + m.h * 0.5f));
      moving->updateSpatialConfig(true);
      EXPECT_EQ(mScene->mBinRelocations, before + 1);

      U32 minX, minY, maxX, maxY;
      mContainer->getBinRectangle(moving->mCollisionArea, minX, minY, maxX, maxY);
      std::vector<const k2dBinReference*> expected;
      if (maxX - minX + 1 < 32 || maxY - minY + 1 < 32)
      {
         for (U32 y = minY; y <= maxY; ++y)
            for (U32 x = minX; x <= maxX; ++x)
               expected.push_back(mContainer->getBinHead(x, y));
      }
      else
         expected.push_back(mContainer->getSceneWideHead());
      const ChainBins got = chainBins(moving);
      EXPECT_EQ(got.heads, expected);
      // A bin visited twice has the later link first.
      for (size_t i = 0; i < got.heads.size(); ++i)
      {
         const bool last = std::find(got.heads.begin() + i + 1, got.heads.end(), got.heads[i]) == got.heads.end();
         EXPECT_TRUE(!last || got.first[i]) << i;
      }

      // The others keep their order (b joined last, so leads a).
      const List found = find(RectF(0, 0, 48, 48));
      const List order = referenceOrder(*mContainer, RectF(0, 0, 48, 48), false);
      EXPECT_EQ(found, order);
      EXPECT_EQ(std::count(found.begin(), found.end(), moving),
                moving->mCollisionArea.overlaps(RectF(0, 0, 48, 48)) ? 1 : 0);
      const auto ia = std::find(found.begin(), found.end(), a), ib = std::find(found.begin(), found.end(), b);
      ASSERT_TRUE(ia != found.end() && ib != found.end());
      EXPECT_LT(ib, ia);
   }
   // The references are used again: no block beyond the first.
   EXPECT_EQ(mContainer->getBlockCount(), blocks);
   // Removing everything leaves every list empty.
   for (k2dSceneObject* o : {a, moving, b})
      mScene->removeFromScene(o);
   for (U32 y = 0; y < 32; ++y)
      for (U32 x = 0; x < 32; ++x)
         EXPECT_EQ(mContainer->getBinHead(x, y)->mNextBinReference, nullptr);
   EXPECT_EQ(mContainer->getSceneWideHead()->mNextBinReference, nullptr);
   // And every reference back on the free list: the first block's 1024
   // serve new objects before another block is allocated.
   ASSERT_EQ(mContainer->getBlockCount(), 1u);
   U32 inUse = 0;
   while (inUse < 1024)
   {
      k2dSceneObject* o = place(1, 1, 1, 1);
      for (const k2dBinReference* r = o->mBinReferenceChain; r; r = r->mNextSceneObjectReference)
         ++inUse;
   }
   ASSERT_EQ(inUse, 1024u);
   EXPECT_EQ(mContainer->getBlockCount(), 1u);
   place(1, 1, 1, 1);
   EXPECT_EQ(mContainer->getBlockCount(), 2u);
}

TEST_F(K2DSceneContainerTest, ObjectsMovingAcrossTheSeamStayFoundInListOrder)
{
   std::mt19937 rng(77);
   std::uniform_real_distribution<F32> pos(-600.0f, 600.0f), size(0.5f, 40.0f), step(-60.0f, 60.0f);
   List all;
   for (U32 i = 0; i < 150; ++i)
   {
      k2dSceneObject* o = place(pos(rng), pos(rng), size(rng), size(rng));
      o->mUsesPhysics = true;
      all.push_back(o);
   }
   // Some sit on the seam of the period, some are larger than the period
   // one way or both.
   all.push_back(place(505, 505, 14, 14));
   all.push_back(place(-6, -3, 9, 9));
   all.push_back(place(-300, 20, 700, 8));
   all.push_back(place(-400, -400, 900, 900));
   for (k2dSceneObject* o : all)
      o->mUsesPhysics = true;

   for (U32 round = 0; round < 12; ++round)
   {
      // Move a third of them (across bins and the seam), turn some, hide
      // or disable a few, and let the render pose trail behind.
      for (U32 i = round % 3; i < all.size(); i += 3)
      {
         k2dSceneObject* o = all[i];
         k2dPhysics& body = o->getParentPhysics();
         body.resetTickPosition();
         body.updateTickPosition(body.getPosition() + k2dVector(step(rng), step(rng)));
         if (i % 5 == 0)
            o->setRotation(step(rng));
         o->updateSpatialConfig(true);
         o->interpolateTick(0.5f);
      }
      all[(round * 7) % all.size()]->setEnabled(round % 2 == 0);
      all[(round * 11) % all.size()]->setVisible(false);

      for (U32 q = 0; q < 25; ++q)
      {
         const bool wide = q % 5 == 0;
         const RectF rect(pos(rng), pos(rng), wide ? 600.0f : size(rng) * 4.0f, wide ? 90.0f : size(rng) * 4.0f);
         for (bool useWorldClip : {false, true})
         {
            const List got = find(rect, useWorldClip);
            EXPECT_EQ(got, referenceOrder(*mContainer, rect, useWorldClip)) << round << "/" << q;
            // And what a brute-force test over all objects finds (objects
            // are linked by their collision areas; a render pose may lie
            // outside them).
            if (useWorldClip)
               continue;
            List want;
            for (k2dSceneObject* o : all)
               if (Model::passes(o) && rect.overlaps(o->mCollisionArea))
                  want.push_back(o);
            List sorted = got;
            std::sort(sorted.begin(), sorted.end());
            std::sort(want.begin(), want.end());
            ASSERT_EQ(sorted, want) << round << "/" << q;
         }
      }

      // Collision candidates of every sender, against the same rules.
      for (U32 i = 0; i < all.size(); i += 9)
      {
         k2dSceneObject* sender = all[i];
         sender->mCollisionActiveSend = true;
         sender->setLinearVelocity(k2dVector(step(rng), step(rng)));
         List got;
         RectF area;
         mContainer->findPotentialCollisions(sender, 0.25f, &collect, &got, area);
         sender->mCollisionActiveSend = false;
         if (!sender->isEnabled())
         {
            EXPECT_TRUE(got.empty());
            continue;
         }
         List want;
         for (k2dSceneObject* o : all)
            if (o != sender && o->isEnabled() && !o->mDeleteRequested && area.overlaps(o->mCollisionArea))
               want.push_back(o);
         std::sort(got.begin(), got.end());
         std::sort(want.begin(), want.end());
         ASSERT_EQ(got, want) << round << "/" << i;
      }
   }
}

TEST_F(K2DSceneContainerTest, ObjectsLeavingACrowdedBinInAnyOrderLeaveTheRestInListOrder)
{
   // Every object shares the bins near the origin; they leave oldest first,
   // from the middle and newest first, and newcomers join between, while
   // every query still reports the others in list order.
   std::mt19937 rng(5);
   std::uniform_real_distribution<F32> pos(0.0f, 8.0f), size(0.5f, 3.0f);
   List live;
   auto join = [&](U32 count) {
      for (U32 i = 0; i < count; ++i)
         live.push_back(place(pos(rng), pos(rng), size(rng), size(rng)));
   };
   auto leave = [&](size_t index) {
      mScene->removeFromScene(live[index]);
      live[index]->deleteObject();
      live.erase(live.begin() + (std::ptrdiff_t)index);
   };
   auto check = [&](const char* phase) {
      const RectF rects[] = {RectF(-1, -1, 12, 12), RectF(2, 2, 1, 1), RectF(5, 0, 0.5f, 11), RectF(-50, -50, 9, 9)};
      for (const RectF& rect : rects)
         for (bool useWorldClip : {false, true})
         {
            const List got = find(rect, useWorldClip);
            EXPECT_EQ(got, referenceOrder(*mContainer, rect, useWorldClip)) << phase;
            List want;
            for (k2dSceneObject* o : live)
               if (rect.overlaps(useWorldClip ? o->mWorldClipRectangle : o->mCollisionArea))
                  want.push_back(o);
            List sorted = got;
            std::sort(sorted.begin(), sorted.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(sorted, want) << phase;
         }
      List picked, want;
      mContainer->pickLine(k2dVector(-1, 4), k2dVector(12, 4.5f), ~0u, ~0u, true, &collect, &picked, nullptr);
      for (k2dSceneObject* o : live)
      {
         k2dVector normal;
         F32 fraction;
         if (o->getParentPhysics().castLine(k2dVector(-1, 4), k2dVector(12, 4.5f), normal, fraction))
            want.push_back(o);
      }
      std::sort(picked.begin(), picked.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(picked, want) << phase;
   };

   join(240);
   check("joined");
   for (U32 i = 0; i < 70; ++i)
      leave(0);
   check("oldest first, before the holes are squeezed");
   for (U32 i = 0; i < 60; ++i)
      leave(0);
   check("oldest first, squeezed");
   join(30);
   check("newcomers behind the holes");
   for (size_t i = live.size() / 2; i < live.size(); i += 2)
      leave(i);
   check("from the middle");
   while (live.size() > 3)
      leave(live.size() - 1);
   check("newest first");
   while (!live.empty())
      leave(live.size() / 2);
   check("empty");
   join(5);
   check("joined again");
}

TEST_F(K2DSceneContainerTest, TheViewFindsTheRenderPoseBetweenTicks)
{
   k2dSceneObject* o = place(8, 0, 4, 4);
   o->mUsesPhysics = true;
   o->getParentPhysics().resetTickPosition();
   o->getParentPhysics().updateTickPosition(k2dVector(12, 2));
   o->updateSpatialConfig(true);
   EXPECT_EQ(find(RectF(13.5f, 0, 0.25f, 4), true), List{o});
   // Halfway between the ticks the box spans 9..13; the collision area
   // stays at 10..14.
   o->interpolateTick(0.5f);
   ASSERT_FLOAT_EQ(o->mWorldClipRectangle.point.x, 9.0f);
   EXPECT_EQ(find(RectF(9.25f, 0, 0.25f, 4), true), List{o});
   EXPECT_EQ(find(RectF(13.5f, 0, 0.25f, 4), true), List{});
   EXPECT_EQ(find(RectF(13.5f, 0, 0.25f, 4), false), List{o});
}

TEST_F(K2DSceneContainerTest, UnbinnedObjectsFoundByAreaSearchesOnly)
{
   k2dUnbinnedObject* u = new k2dUnbinnedObject;
   ASSERT_TRUE(u->registerObject());
   place(0, 0, 4, 4, u);
   EXPECT_EQ(find(RectF(1000, 1000, 1, 1)), List{u});
   List picked;
   mContainer->pickPoint(k2dVector(-3000, 5), ~0u, ~0u, true, &collect, &picked, nullptr, true);
   EXPECT_EQ(picked, List{u});
   picked.clear();
   EXPECT_FALSE(mContainer->pickLine(k2dVector(-5, 2), k2dVector(5, 2), ~0u, ~0u, true, &collect, &picked, nullptr));
   mScene->removeFromScene(u);
   EXPECT_TRUE(find(RectF(0, 0, 1, 1)).empty());
}
} // namespace
