// Image-map page packing: the page-size search, its choice rules, spilling
// onto further pages, optimised pages, the partition tree, and a seeded
// property check over random frame sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "../console/simTestSupport.h"
#include "K2D/k2dImageMapDatablock.h"
#include "core/bitOps.h"

namespace
{
// Packs hand-made frame records without loading an image and checks the pages, frame places and
// texel counts that come out. The fixture queues padded sizes in the static smFrameInList,
// calculateDstFrames packs that queue, and the tests read the map's pages and frames back. The
// queue and the partition pool are static, shared by all maps, so the fixture empties them itself.
// Further tests drive the partition tree directly, first with small sizes worked out by hand and
// then against a simple reference tree given the same insertions.
typedef k2dImageMapDatablock Map;

struct Size
{
   // Size with the filter border included, so 102 x 62 with padding on stands for a frame of 100 x
   // 60.
   U32 w, h;
};

class ImageMapPackingTest : public SimTest
{
protected:
   // Owned by the fixture and never registered, hence plain delete rather than deleteObject. The
   // random test replaces it between runs, and TearDown deletes whichever map is current.
   Map* map = nullptr;

   void SetUp() override
   {
      SimTest::SetUp();
      map = new Map;
      Map::smFrameInList.clear();
   }
   void TearDown() override
   {
      // Static state outlives the map: frames left by a test that stopped early would otherwise be
      // packed by the next one.
      Map::smFrameInList.clear();
      Map::clearPartitions();
      delete map;
      SimTest::TearDown();
   }

   /// Queues frames of the given padded sizes (numbered in order) and packs
   /// them with page limit m.
   void pack(const std::vector<Size>& padded, U32 m, bool preferPerf, bool filterPad = true)
   {
      map->mPreferPerf = preferPerf;
      map->mFilterPad = filterPad;
      map->setMaxTextureSize(m);
      U32 x = 0;
      for (U32 i = 0; i < padded.size(); i++)
      {
         // One border pixel on each side. A padded side must be at least 3 here, because the
         // subtraction is unsigned: 2 would leave an empty frame and 1 would wrap round.
         const U32 shrink = filterPad ? 2 : 0;
         Map::cFrameIn in;
         in.mFrame = i;
         in.mInputArea = {x, 0, padded[i].w - shrink, padded[i].h - shrink};
         in.mPaddedArea = {x, 0, padded[i].w, padded[i].h};
         Map::smFrameInList.push_back(in);
         // Source areas lie side by side in one row, so no two frames share source pixels.
         x += padded[i].w;
      }
      // A failed ASSERT returns from this helper only, not from the test that called it, so
      // callers check the page or frame count before they index anything.
      ASSERT_TRUE(map->calculateDstFrames());
   }

   const Vector<Map::cTexturePage>& pages() { return map->getTexturePages(); }
   const Vector<Map::cFrameOut>& frames() { return map->getFramesOut(); }
};

TEST_F(ImageMapPackingTest, OneFramePicksTheSquarestOfFourTrials)
{
   // 102 needs a side of 128 and 62 a side of 64, so 128 x 64 is the smallest power-of-two page
   // that holds the frame.
   pack({{102, 62}}, 1024, true);
   ASSERT_EQ(pages().size(), 1u);
   EXPECT_EQ(pages()[0].mPageWidth, 128u);
   EXPECT_EQ(pages()[0].mPageHeight, 64u);
   EXPECT_EQ(pages()[0].mFrameCount, 1u);
   EXPECT_EQ(map->getSearchIterations(), 4u);
   // The frame's node is (0, 0, 102, 62); padding shrinks it by a pixel.
   ASSERT_EQ(frames().size(), 1u);
   const Map::cFrameOut& f = frames()[0];
   EXPECT_EQ(f.mOutputArea.mX, 1u);
   EXPECT_EQ(f.mOutputArea.mY, 1u);
   EXPECT_EQ(f.mOutputArea.mWidth, 100u);
   EXPECT_EQ(f.mOutputArea.mHeight, 60u);
   EXPECT_FLOAT_EQ(f.mTexelArea.mX1, 1.0f / 128.0f);
   // The lower edge is the output y plus its height over the page height: (1 + 60) / 64.
   EXPECT_FLOAT_EQ(f.mTexelArea.mY2, 61.0f / 64.0f);
   EXPECT_EQ(map->getTotalTexels(), 8192u);
   // Padding counts as used space: 8192 - 6324 leaves 1868 texels unused.
   EXPECT_EQ(map->getUnusedTexels(), 8192u - 102u * 62u);
   bool found = false;
   // The tree is still in the pool after packing. Its occupied node has the padded size, while the
   // frame record above has the size without the border.
   for (U32 i = 0; i < Map::smPartitionPool.size(); i++)
   {
      const Map::cFramePartition* n = Map::getPartition(i);
      if (n->mOccupied)
      {
         found = true;
         EXPECT_EQ(n->mX, 0u);
         EXPECT_EQ(n->mY, 0u);
         EXPECT_EQ(n->mWidth, 102u);
         EXPECT_EQ(n->mHeight, 62u);
      }
   }
   EXPECT_TRUE(found);
}

TEST_F(ImageMapPackingTest, PreferPerfKeepsFourFramesOnOnePage)
{
   // Two frames side by side need 132 pixels, more than 128, so only a 256 x 256 page takes all
   // four.
   pack({{66, 66}, {66, 66}, {66, 66}, {66, 66}}, 256, true);
   ASSERT_EQ(pages().size(), 1u);
   EXPECT_EQ(pages()[0].mPageWidth, 256u);
   EXPECT_EQ(pages()[0].mPageHeight, 256u);
   EXPECT_EQ(pages()[0].mFrameCount, 4u);
   EXPECT_EQ(map->getSearchIterations(), 3u);
}

TEST_F(ImageMapPackingTest, WithoutPreferPerfLessWasteWinsAndTheRestSpills)
{
   // The 128 x 256 page holds three frames stacked to a height of 198 and wastes 32768 - 13068 =
   // 19700 texels. The 256 x 256 page would hold all four but waste 65536 - 17424 = 48112, so the
   // narrower page wins and the fourth frame gets a page of its own.
   pack({{66, 66}, {66, 66}, {66, 66}, {66, 66}}, 256, false);
   ASSERT_EQ(pages().size(), 2u);
   EXPECT_EQ(pages()[0].mPageWidth, 128u);
   EXPECT_EQ(pages()[0].mPageHeight, 256u);
   EXPECT_EQ(pages()[0].mFrameCount, 3u);
   EXPECT_EQ(pages()[1].mPageWidth, 128u);
   EXPECT_EQ(pages()[1].mPageHeight, 128u);
   EXPECT_EQ(pages()[1].mFrameCount, 1u);
   EXPECT_EQ(map->getSearchIterations(), 5u);
   // Frames end in number order whatever page they went to.
   ASSERT_EQ(frames().size(), 4u);
   U32 onPage[2] = {0, 0};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(frames()[i].mFrame, i);
      onPage[frames()[i].mTexturePage]++;
   }
   EXPECT_EQ(onPage[0], 3u);
   EXPECT_EQ(onPage[1], 1u);
   // Packing consumes the queue, including the frames that spilled.
   EXPECT_TRUE(Map::smFrameInList.empty());
}

TEST_F(ImageMapPackingTest, AreaAboveTheLimitSpillsWithMatchingCounts)
{
   // Ten frames cover 11560 texels and a 64 x 64 page has 4096, so area alone calls for three
   // pages. Since 34 + 34 is more than 64, no two frames can share a page either.
   std::vector<Size> sizes(10, Size{34, 34});
   pack(sizes, 64, true);
   ASSERT_GE(pages().size(), 3u);
   U32 total = 0;
   std::vector<U32> perPage(pages().size(), 0);
   for (const Map::cFrameOut& f : frames())
      perPage[f.mTexturePage]++;
   for (U32 p = 0; p < pages().size(); p++)
   {
      EXPECT_EQ(pages()[p].mPageIndex, p);
      EXPECT_EQ(perPage[p], pages()[p].mFrameCount);
      total += pages()[p].mFrameCount;
   }
   EXPECT_EQ(total, 10u);
}

TEST_F(ImageMapPackingTest, OptimisedPagesKeepSourcePlaces)
{
   map->mOptimised = true;
   // No bitmap is loaded, so the source size is given by hand. The page is that size with each
   // side raised to a power of two: 100 x 40 becomes 128 x 64.
   map->setSrcBitmapSize(100, 40);
   map->mFilterPad = false;
   map->setMaxTextureSize(1024);
   const U32 places[3][4] = {{0, 0, 30, 40}, {30, 0, 30, 20}, {60, 10, 40, 30}};
   for (U32 i = 0; i < 3; i++)
   {
      Map::cFrameIn in;
      in.mFrame = i;
      in.mInputArea = {places[i][0], places[i][1], places[i][2], places[i][3]};
      in.mPaddedArea = in.mInputArea;
      Map::smFrameInList.push_back(in);
   }
   ASSERT_TRUE(map->calculateDstFrames());
   ASSERT_EQ(pages().size(), 1u);
   EXPECT_EQ(pages()[0].mPageWidth, 128u);
   EXPECT_EQ(pages()[0].mPageHeight, 64u);
   // The page size follows from the source, so no trial packing is run.
   EXPECT_EQ(map->getSearchIterations(), 0u);
   for (U32 i = 0; i < 3; i++)
   {
      EXPECT_EQ(frames()[i].mOutputArea.mX, places[i][0]);
      EXPECT_EQ(frames()[i].mOutputArea.mY, places[i][1]);
      EXPECT_EQ(frames()[i].mOutputArea.mWidth, places[i][2]);
   }
}

TEST_F(ImageMapPackingTest, PartitionTreeExactFitsAndPairedNodes)
{
   Map::resetPartitionTree(0, 0, 64, 32);
   EXPECT_EQ(Map::smPartitionPool.size(), 1u);
   // Exact fit: the root is taken without children.
   EXPECT_EQ(Map::insertRootPartition(64, 32), 0);
   EXPECT_EQ(Map::getPartition(0)->mFirstChild, -1);
   // A taken root has no free leaf left, so even the smallest request gives -1.
   EXPECT_EQ(Map::insertRootPartition(1, 1), -1);

   Map::resetPartitionTree(0, 0, 64, 32);
   // 32 x 32 in 64 x 32: wider leftover, split side by side.
   const S32 a = Map::insertRootPartition(32, 32);
   ASSERT_GE(a, 0);
   EXPECT_EQ(Map::smPartitionPool.size(), 3u);
   const Map::cFramePartition* root = Map::getPartition(0);
   EXPECT_EQ(root->mFirstChild, 1);
   EXPECT_EQ(root->mSecondChild, 2);
   EXPECT_EQ(Map::getPartition(2)->mX, 32u);
   EXPECT_EQ(Map::getPartition(2)->mWidth, 32u);
   // The same size again goes to the other leaf, also an exact fit.
   const S32 b = Map::insertRootPartition(32, 32);
   EXPECT_EQ(b, 2);
   EXPECT_EQ(Map::smPartitionPool.size(), 3u);
   EXPECT_EQ(Map::insertRootPartition(32, 32), -1);
   // A reset frees every node for the next tree, which takes them again
   // as they were never used.
   Map::resetPartitionTree(0, 0, 8, 8);
   // A reset moves only the free index back to just after the root; the pool keeps its three
   // nodes, which is why its size is still 3 after the next split.
   EXPECT_EQ(Map::smNextFreePartition, 1u);
   EXPECT_EQ(Map::getPartition(0)->mFirstChild, -1);
   EXPECT_EQ(Map::insertRootPartition(4, 8), 1);
   EXPECT_EQ(Map::smPartitionPool.size(), 3u);
   // Node 2 was occupied in the previous tree, so this shows that a reused node is set up afresh.
   EXPECT_FALSE(Map::getPartition(2)->mOccupied);
   EXPECT_EQ(Map::getPartition(2)->mX, 4u);
   EXPECT_EQ(Map::insertRootPartition(4, 8), 2);
   // Nothing fits in a full tree.
   EXPECT_EQ(Map::insertRootPartition(1, 1), -1);
   Map::clearPartitions();
   EXPECT_TRUE(Map::smPartitionPool.empty());
}

/// Packs a random frame set and checks the invariants every packing keeps.
TEST_F(ImageMapPackingTest, RandomFrameSetsKeepEveryInvariant)
{
   // A fixed seed, with plain remainders instead of library distributions, gives the same frame
   // sets on each run, so a reported round can be repeated.
   std::mt19937 rng(20261214);
   for (U32 round = 0; round < 300; round++)
   {
      const U32 m = 1u << (6 + rng() % 4);   // 64 .. 512
      const bool preferPerf = rng() & 1, filterPad = rng() & 1;
      const U32 count = 1 + rng() % 40;
      std::vector<Size> sizes;
      const U32 minSide = filterPad ? 3 : 1;
      // The longest side is minSide + m / 2 - 1, for example 34 with m = 64 and padding, so each
      // frame fits on an empty page. Braces evaluate from left to right, which fixes the order of
      // the two draws.
      for (U32 i = 0; i < count; i++)
         sizes.push_back({minSide + (U32)(rng() % (m / 2)), minSide + (U32)(rng() % (m / 2))});

      std::vector<Map::cFrameOut> first;
      std::vector<Map::cTexturePage> firstPages;
      // The same set is packed twice by fresh maps. Nothing here clears the partition pool in
      // between, so nodes left by earlier trees must not change the result.
      for (U32 again = 0; again < 2; again++)
      {
         delete map;
         map = new Map;
         pack(sizes, m, preferPerf, filterPad);
         const Vector<Map::cTexturePage>& p = pages();
         const Vector<Map::cFrameOut>& f = frames();
         ASSERT_EQ(f.size(), count) << "round " << round;
         U64 texels = 0, used = 0;
         U32 counted = 0;
         for (const Map::cTexturePage& page : p)
         {
            ASSERT_TRUE(isPow2(page.mPageWidth) && isPow2(page.mPageHeight)) << round;
            ASSERT_LE(page.mPageWidth, m);
            ASSERT_LE(page.mPageHeight, m);
            texels += (U64)page.mPageWidth * page.mPageHeight;
            counted += page.mFrameCount;
         }
         EXPECT_EQ(counted, count);
         EXPECT_EQ(texels, map->getTotalTexels());
         const U32 pad = filterPad ? 1 : 0;
         for (U32 i = 0; i < f.size(); i++)
         {
            ASSERT_EQ(f[i].mFrame, i) << "placed once, in number order";
            const Map::cTexturePage& page = p[f[i].mTexturePage];
            const Map::cFramePixelArea& a = f[i].mOutputArea;
            EXPECT_EQ(a.mWidth, sizes[i].w - 2 * pad);
            ASSERT_GE(a.mX, pad);
            // The output area leaves the border out, so the border is added back to check that it
            // lies on the page too.
            ASSERT_LE(a.mX + a.mWidth + pad, page.mPageWidth);
            ASSERT_LE(a.mY + a.mHeight + pad, page.mPageHeight);
            used += (U64)sizes[i].w * sizes[i].h;
            for (U32 j = 0; j < i; j++)
            {
               if (f[j].mTexturePage != f[i].mTexturePage)
                  continue;
               const Map::cFramePixelArea& b = f[j].mOutputArea;
               // Compares the padded rectangles, which may touch but not overlap. Two frames
               // padded to a width of 10 at x 0 and 10 have outputs 8 wide at 1 and 11, and 1 + 8
               // + 1 <= 11 - 1 just holds.
               const bool apart = a.mX + a.mWidth + pad <= b.mX - pad || b.mX + b.mWidth + pad <= a.mX - pad ||
                                  a.mY + a.mHeight + pad <= b.mY - pad || b.mY + b.mHeight + pad <= a.mY - pad;
               ASSERT_TRUE(apart) << "frames " << i << " and " << j << " overlap in round " << round;
            }
         }
         EXPECT_EQ(texels - used, map->getUnusedTexels());
         if (again == 0)
         {
            // Copies, because p and f refer into the map that the second run deletes.
            first.assign(f.begin(), f.end());
            firstPages.assign(p.begin(), p.end());
         }
         else
         {
            ASSERT_EQ(firstPages.size(), p.size());
            for (U32 i = 0; i < f.size(); i++)
            {
               EXPECT_EQ(first[i].mTexturePage, f[i].mTexturePage);
               EXPECT_EQ(first[i].mOutputArea.mX, f[i].mOutputArea.mX);
               EXPECT_EQ(first[i].mOutputArea.mY, f[i].mOutputArea.mY);
            }
         }
      }
   }
}
}

namespace
{
/// The partition tree as the packing rules state it: a plain first-fit
/// walk over every node, first child before second.
struct ReferenceTree
{
   struct Node
   {
      U32 x, y, w, h;
      bool occupied;
      S32 first, second;
   };
   std::vector<Node> nodes;

   explicit ReferenceTree(U32 w, U32 h) { nodes.push_back({0, 0, w, h, false, -1, -1}); }

   // Returns the index of the node taken, or -1 when nothing under this node fits.
   S32 insert(S32 at, U32 w, U32 h)
   {
      if (nodes[at].first != -1)
      {
         const S32 found = insert(nodes[at].first, w, h);
         return found != -1 ? found : insert(nodes[at].second, w, h);
      }
      // A copy, since the push_back calls below may move the vector and leave a reference
      // dangling.
      const Node n = nodes[at];
      if (n.occupied || n.w < w || n.h < h)
         return -1;
      if (n.w == w && n.h == h)
      {
         nodes[at].occupied = true;
         return at;
      }
      const S32 first = (S32)nodes.size(), second = first + 1;
      const U32 dw = n.w - w, dh = n.h - h;
      // Cuts along the side with more left over; a tie stacks. Placing 4 x 4 in 10 x 10 leaves 6
      // both ways, giving 10 x 4 above 10 x 6, and the recursion then cuts the upper one into 4 x
      // 4 and 6 x 4. An exact fit was handled above, so neither child is ever empty.
      if (dw > dh)
      {
         nodes.push_back({n.x, n.y, w, n.h, false, -1, -1});
         nodes.push_back({n.x + w, n.y, dw, n.h, false, -1, -1});
      }
      else
      {
         nodes.push_back({n.x, n.y, n.w, h, false, -1, -1});
         nodes.push_back({n.x, n.y + h, n.w, dh, false, -1, -1});
      }
      nodes[at].first = first;
      nodes[at].second = second;
      return insert(first, w, h);
   }
};
}

TEST_F(ImageMapPackingTest, TheTreeGivesTheNodesOfAPlainFirstFitWalk)
{
   // Runs of one size (the cells of a sheet, which fill rows and columns
   // the tree then leaps over) mixed with random sizes, until full; the
   // smallest size to come rises now and then, as in a packing pass, and
   // lets the tree leap over space too small for it.
   std::mt19937 rng(7);
   for (U32 round = 0; round < 30; round++)
   {
      const U32 w = 1u << (4 + rng() % 5), h = 1u << (4 + rng() % 5);
      ReferenceTree reference(w, h);
      Map::resetPartitionTree(0, 0, w, h);
      U32 minW = 1, minH = 1;
      U32 runLeft = 0, runW = 1, runH = 1;
      for (U32 i = 0; i < 1000; i++)
      {
         if (runLeft == 0)
         {
            runLeft = 1 + rng() % 200;
            if (rng() % 3 == 0)
            {
               // The minimum only rises and stops at half the side, so the remainders below never
               // divide by zero, and later requests are never smaller than the minimum the tree
               // was told.
               minW = std::min(minW + (U32)(rng() % 3), w / 2);
               minH = std::min(minH + (U32)(rng() % 3), h / 2);
               Map::raisePartitionMinimum(minW, minH);
            }
            runW = minW + rng() % (w / 2 - minW + 1);
            runH = minH + rng() % (h / 2 - minH + 1);
         }
         runLeft--;
         const bool random = rng() % 4 == 0;
         const U32 fw = random ? minW + rng() % (w - minW + 1) : runW;
         const U32 fh = random ? minH + rng() % (h - minH + 1) : runH;
         // Matching indices, not only matching success, show that both trees split the same nodes
         // in the same order. Refusals are compared too, as -1 on both sides.
         const S32 expected = reference.insert(0, fw, fh);
         ASSERT_EQ(expected, Map::insertRootPartition(fw, fh)) << "round " << round << " insertion " << i;
      }
      ASSERT_EQ(reference.nodes.size(), Map::smNextFreePartition) << round;
      for (U32 n = 0; n < reference.nodes.size(); n++)
      {
         const Map::cFramePartition* node = Map::getPartition(n);
         const ReferenceTree::Node& r = reference.nodes[n];
         ASSERT_TRUE(node->mX == r.x && node->mY == r.y && node->mWidth == r.w && node->mHeight == r.h &&
                     node->mOccupied == r.occupied && node->mFirstChild == r.first)
            << "round " << round << " node " << n;
      }
   }
}
