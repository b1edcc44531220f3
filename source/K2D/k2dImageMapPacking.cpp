// Image-map page packing: each page's power-of-two size is searched with
// trial packings, then the frames are placed by a guillotine partition tree.

#include <algorithm>

#include "K2D/k2dImageMapDatablock.h"
#include "core/bitOps.h"

Vector<k2dImageMapDatablock::cFrameIn> k2dImageMapDatablock::smFrameInList;
Vector<k2dImageMapDatablock::cFrameIn> k2dImageMapDatablock::smFrameOverflowList;
Vector<k2dImageMapDatablock::cFramePartition*> k2dImageMapDatablock::smPartitionPool;
U32 k2dImageMapDatablock::smNextFreePartition = 0;
U32 k2dImageMapDatablock::smPartitionMinWidth = 0;
U32 k2dImageMapDatablock::smPartitionMinHeight = 0;

namespace
{
typedef k2dImageMapDatablock::cFrameIn FrameIn;
typedef k2dImageMapDatablock::cFrameOut FrameOut;

// Both orders are stable so equal keys keep their order on every machine.
bool frameInHeightSort(const FrameIn& a, const FrameIn& b)
{
   return a.mPaddedArea.mHeight > b.mPaddedArea.mHeight;
}

bool frameOutFrameNumberSort(const FrameOut& a, const FrameOut& b)
{
   return a.mFrame < b.mFrame;
}

U32 absDifference(U32 a, U32 b)
{
   return a > b ? a - b : b - a;
}
}

void k2dImageMapDatablock::cFrameTexelArea::convertArea(const cFramePixelArea& area, F32 invWidth, F32 invHeight)
{
   mX1 = (F32)area.mX * invWidth;
   mY1 = (F32)area.mY * invHeight;
   mWidth = (F32)area.mWidth * invWidth;
   mHeight = (F32)area.mHeight * invHeight;
   mX2 = mX1 + mWidth;
   mY2 = mY1 + mHeight;
}

//------------------------------------------------------------------ page loop

bool k2dImageMapDatablock::calculateDstFrames()
{
   // Sorted once: each page takes frames out and puts the rest back in
   // their order, so the list stays sorted from page to page.
   if (smFrameInList.size() > 1)
      std::stable_sort(smFrameInList.begin(), smFrameInList.end(), frameInHeightSort);
   cFrameStock stock;
   for (const cFrameIn& frame : smFrameInList)
      stock.add(frame);
   mFramesOut.reserve(mFramesOut.size() + smFrameInList.size());
   for (U32 pageIndex = 0;; pageIndex++)
   {
      cTexturePage page = {};
      page.mPageIndex = pageIndex;
      const U32 before = smFrameInList.size();
      fitFrames(smFrameInList, stock, mFramesOut, page, mUnusedTexels);
      mTotalTexels += page.mPageWidth * page.mPageHeight;
      mTexturePages.push_back(page);
      // Every page takes at least one frame (validation keeps frames within
      // the page limit); the check only guards against a bad limit.
      if (smFrameInList.empty() || smFrameInList.size() == before)
         break;
   }
   smFrameInList.clear();
   if (mFramesOut.size() > 1)
      std::stable_sort(mFramesOut.begin(), mFramesOut.end(), frameOutFrameNumberSort);
   return true;
}

void k2dImageMapDatablock::cFrameStock::add(const cFrameIn& frame)
{
   mArea += (U64)frame.mPaddedArea.mWidth * frame.mPaddedArea.mHeight;
   mWidths[frame.mPaddedArea.mWidth]++;
}

void k2dImageMapDatablock::cFrameStock::remove(const cFrameIn& frame)
{
   mArea -= (U64)frame.mPaddedArea.mWidth * frame.mPaddedArea.mHeight;
   auto it = mWidths.find(frame.mPaddedArea.mWidth);
   if (it != mWidths.end() && --it->second == 0)
      mWidths.erase(it);
}

//------------------------------------------------------------------ size search

U64 k2dImageMapDatablock::getSumArea(const Vector<cFrameIn>& frames)
{
   U64 area = 0;
   for (const cFrameIn& frame : frames)
      area += (U64)frame.mPaddedArea.mWidth * frame.mPaddedArea.mHeight;
   return area;
}

U32 k2dImageMapDatablock::getMaxWidth(const Vector<cFrameIn>& frames)
{
   U32 width = 0;
   for (const cFrameIn& frame : frames)
      width = std::max(width, frame.mPaddedArea.mWidth);
   return width;
}

U32 k2dImageMapDatablock::getMinFeasibleWidth(const Vector<cFrameIn>& frames, U32 height, U32 limit)
{
   // Frames (tallest first) taken from the shortest: while two neighbours
   // cannot stand above each other, they must stand side by side.
   U64 width = 0;
   for (S32 i = (S32)frames.size() - 1; i >= 0; i--)
   {
      width += frames[i].mPaddedArea.mWidth;
      if (width > limit || i == 0 || frames[i].mPaddedArea.mHeight + frames[i - 1].mPaddedArea.mHeight <= height)
         break;
   }
   return (U32)std::min<U64>(width, 0xFFFFFFFFu);
}

void k2dImageMapDatablock::fitFrames(Vector<cFrameIn>& frames, cFrameStock& stock, Vector<cFrameOut>& framesOut,
                                     cTexturePage& page, U32& unusedTexels)
{
   if (mOptimised)
   {
      page.mPageWidth = getNextPow2(mSrcBitmapWidth);
      page.mPageHeight = getNextPow2(mSrcBitmapHeight);
      page.mFrameCount = frames.size();
   }
   else
   {
      const U32 maxSize = mMaxTextureSize;
      const U64 area = stock.mArea;
      const U32 minWidth = stock.maxWidth();
      U32 width = maxSize;
      U32 height = getNextPow2(frames.last().mPaddedArea.mHeight);

      U32 bestWidth = maxSize, bestHeight = maxSize, bestCount = 0;
      U32 bestSquareness = maxSize;
      U64 bestUnused = (U64)maxSize * maxSize;
      bool haveTrial = false;
      U32 feasibleHeight = height - 1;
      U32 feasibleWidth = 0;

      for (;;)
      {
         mSearchIterations++;
         if (area > (U64)width * height)
            height *= 2;
         else
         {
            if (height != feasibleHeight)
            {
               feasibleWidth = getMinFeasibleWidth(frames, height, maxSize);
               feasibleHeight = height;
            }
            if (width < feasibleWidth || feasibleWidth > maxSize)
               height *= 2;
            else
            {
               U32 fitted = 0;
               const U32 unused = calculatePackFrameWaste(frames, stock, width, height, fitted);
               const U32 squareness = absDifference(width, height);
               bool better;
               if (!haveTrial)
                  better = true;
               else if (mPreferPerf)
                  better = fitted > bestCount ||
                           (fitted == bestCount && (squareness < bestSquareness || unused < bestUnused));
               else
                  better = unused < bestUnused ||
                           (unused == bestUnused && (squareness < bestSquareness || fitted > bestCount));
               if (better)
               {
                  haveTrial = true;
                  bestWidth = width;
                  bestHeight = height;
                  bestCount = fitted;
                  bestSquareness = squareness;
                  bestUnused = unused;
               }
               width /= 2;
            }
         }
         if (height > maxSize || width < minWidth || height == 0)
            break;
      }
      page.mPageWidth = bestWidth;
      page.mPageHeight = bestHeight;
      page.mFrameCount = bestCount;
   }

   unusedTexels += packFrames(frames, stock, framesOut, page);
}

//------------------------------------------------------------------ packing

bool k2dImageMapDatablock::treeRefusesRest(const Vector<cFrameIn>& frames, const cFrameStock& stock, S32 last)
{
   // The frames up to `last` are at least as tall as frame `last`, and none
   // is narrower than the stock's narrowest.
   const cFramePartition& free = *smPartitionPool[getLivePartition(0)];
   return frames[last].mPaddedArea.mHeight > free.mMaxFreeHeight || stock.minWidth() > free.mMaxFreeWidth;
}

U32 k2dImageMapDatablock::calculatePackFrameWaste(const Vector<cFrameIn>& frames, const cFrameStock& stock,
                                                  U32 width, U32 height, U32& framesFitted)
{
   resetPartitionTree(0, 0, width, height);
   U32 unused = width * height;
   framesFitted = 0;
   for (S32 i = (S32)frames.size() - 1; i >= 0; i--)
   {
      // Once nothing left can fit, trying each frame only costs time.
      if (treeRefusesRest(frames, stock, i))
         break;
      const cFramePixelArea& padded = frames[i].mPaddedArea;
      raisePartitionMinimum(stock.minWidth(), padded.mHeight);
      if (insertRootPartition(padded.mWidth, padded.mHeight) == -1)
         continue;
      unused -= padded.mWidth * padded.mHeight;
      framesFitted++;
   }
   return unused;
}

U32 k2dImageMapDatablock::packFrames(Vector<cFrameIn>& frames, cFrameStock& stock, Vector<cFrameOut>& framesOut,
                                     cTexturePage& page)
{
   smFrameOverflowList.clear();
   const U32 width = page.mPageWidth, height = page.mPageHeight;
   resetPartitionTree(0, 0, width, height);
   U32 unused = width * height;
   U32 placed = 0;
   const F32 invWidth = 1.0f / (F32)width;
   const F32 invHeight = 1.0f / (F32)height;

   // Frames that cannot fit any more stay where they are in the list.
   while (!frames.empty() && !treeRefusesRest(frames, stock, (S32)frames.size() - 1))
   {
      const cFrameIn frame = frames.last();
      frames.pop_back();
      raisePartitionMinimum(stock.minWidth(), frame.mPaddedArea.mHeight);
      const S32 node = insertRootPartition(frame.mPaddedArea.mWidth, frame.mPaddedArea.mHeight);
      if (node == -1)
      {
         appendDoubling(smFrameOverflowList, frame);
         continue;
      }
      stock.remove(frame);
      const cFramePartition& partition = *smPartitionPool[(U32)node];
      cFrameOut out;
      out.mFrame = frame.mFrame;
      out.mTexturePage = page.mPageIndex;
      out.mInputArea = frame.mInputArea;
      if (mOptimised)
         out.mOutputArea = frame.mInputArea;
      else if (mFilterPad)
         out.mOutputArea = {partition.mX + 1, partition.mY + 1, partition.mWidth - 2, partition.mHeight - 2};
      else
         out.mOutputArea = {partition.mX, partition.mY, partition.mWidth, partition.mHeight};
      out.mTexelArea.convertArea(out.mOutputArea, invWidth, invHeight);
      appendDoubling(framesOut, out);
      unused -= frame.mPaddedArea.mWidth * frame.mPaddedArea.mHeight;
      placed++;
   }

   // The frames left over go back in the order they had, for the next page.
   for (S32 i = (S32)smFrameOverflowList.size() - 1; i >= 0; i--)
      frames.push_back(smFrameOverflowList[i]);
   smFrameOverflowList.clear();
   page.mFrameCount = placed;
   return unused;
}

//------------------------------------------------------------------ partition tree

void k2dImageMapDatablock::clearPartitions()
{
   for (cFramePartition* node : smPartitionPool)
      delete node;
   smPartitionPool.clear();
   smNextFreePartition = 0;
}

namespace
{
void initPartition(k2dImageMapDatablock::cFramePartition& node, U32 index, U32 x, U32 y, U32 width, U32 height,
                   S32 parent)
{
   node = {index, false, x, y, width, height, -1, -1, width, height, parent, -1, true};
}
}

void k2dImageMapDatablock::resetPartitionTree(U32 x, U32 y, U32 width, U32 height)
{
   // Every node of the last tree is free again; the pool keeps them for the
   // next trial instead of allocating anew.
   if (smPartitionPool.empty())
      smPartitionPool.push_back(new cFramePartition);
   initPartition(*smPartitionPool[0], 0, x, y, width, height, -1);
   smNextFreePartition = 1;
   smPartitionMinWidth = smPartitionMinHeight = 0;
}

void k2dImageMapDatablock::raisePartitionMinimum(U32 width, U32 height)
{
   smPartitionMinWidth = std::max(smPartitionMinWidth, width);
   smPartitionMinHeight = std::max(smPartitionMinHeight, height);
}

U32 k2dImageMapDatablock::createPartition(S32 parent)
{
   if (smNextFreePartition >= smPartitionPool.size())
   {
      // The pool's storage doubles (a tree of many frames has many nodes);
      // nodes are made in pairs: every split needs two.
      if (smPartitionPool.size() + 2 > smPartitionPool.capacity())
         smPartitionPool.reserve(smPartitionPool.size() * 2 + 16);
      smPartitionPool.push_back(new cFramePartition);
      smPartitionPool.push_back(new cFramePartition);
   }
   const U32 index = smNextFreePartition++;
   initPartition(*smPartitionPool[index], index, 0, 0, 0, 0, parent);
   return index;
}

namespace
{
/// The subtree can take no frame from now on (read on the first child of
/// a node insertions reach, whose copy of its sizes is current).
bool takesNoMore(const k2dImageMapDatablock::cFramePartition* node, U32 minWidth, U32 minHeight)
{
   return !node->mHasFree || node->mMaxFreeWidth < minWidth || node->mMaxFreeHeight < minHeight;
}
}

U32 k2dImageMapDatablock::getLivePartition(U32 nodeIndex)
{
   // Leaves only ever fill up, free sizes only shrink and the smallest
   // frame to come only grows, so a first subtree that takes no more never
   // takes more again and a jump stays valid; the run walked is shortened
   // to one jump.
   U32 at = nodeIndex;
   for (;;)
   {
      const cFramePartition* node = smPartitionPool[at];
      if (node->mFirstChild == -1 || node->mSecondChild == -1 ||
          !takesNoMore(smPartitionPool[(U32)node->mFirstChild], smPartitionMinWidth, smPartitionMinHeight))
         break;
      at = (U32)(node->mJump != -1 ? node->mJump : node->mSecondChild);
   }
   for (U32 walk = nodeIndex; walk != at;)
   {
      cFramePartition* node = smPartitionPool[walk];
      walk = (U32)(node->mJump != -1 ? node->mJump : node->mSecondChild);
      node->mJump = (S32)at;
   }
   return at;
}

namespace
{
/// A leaf taken: the nodes above that have no free leaf left any more say so.
void markTaken(Vector<k2dImageMapDatablock::cFramePartition*>& pool, k2dImageMapDatablock::cFramePartition* leaf)
{
   leaf->mOccupied = true;
   leaf->mMaxFreeWidth = leaf->mMaxFreeHeight = 0;
   leaf->mHasFree = false;
   for (S32 up = leaf->mParent; up != -1; up = pool[(U32)up]->mParent)
   {
      k2dImageMapDatablock::cFramePartition* node = pool[(U32)up];
      if ((node->mFirstChild != -1 && pool[(U32)node->mFirstChild]->mHasFree) ||
          (node->mSecondChild != -1 && pool[(U32)node->mSecondChild]->mHasFree))
         break;
      node->mHasFree = false;
   }
}
}

S32 k2dImageMapDatablock::insertPartition(U32 nodeIndex, U32 width, U32 height)
{
   cFramePartition* node = smPartitionPool[getLivePartition(nodeIndex)];
   // No free leaf below is that wide and that high: the frame cannot fit.
   if (width > node->mMaxFreeWidth || height > node->mMaxFreeHeight)
      return -1;

   S32 found;
   if (node->mFirstChild != -1 || node->mSecondChild != -1)
   {
      found = node->mFirstChild != -1 ? insertPartition((U32)node->mFirstChild, width, height) : -1;
      if (found == -1 && node->mSecondChild != -1)
         found = insertPartition((U32)node->mSecondChild, width, height);
   }
   else
   {
      if (node->mOccupied || node->mWidth < width || node->mHeight < height)
         return -1;
      if (node->mWidth == width && node->mHeight == height)
      {
         markTaken(smPartitionPool, node);
         return (S32)node->mIndex;
      }

      const U32 first = createPartition((S32)node->mIndex);
      const U32 second = createPartition((S32)node->mIndex);
      const U32 dw = node->mWidth - width;
      const U32 dh = node->mHeight - height;
      if (dw > dh)
      {
         initPartition(*smPartitionPool[first], first, node->mX, node->mY, width, node->mHeight, (S32)node->mIndex);
         initPartition(*smPartitionPool[second], second, node->mX + width, node->mY, dw, node->mHeight,
                       (S32)node->mIndex);
      }
      else
      {
         initPartition(*smPartitionPool[first], first, node->mX, node->mY, node->mWidth, height, (S32)node->mIndex);
         initPartition(*smPartitionPool[second], second, node->mX, node->mY + height, node->mWidth, dh,
                       (S32)node->mIndex);
      }
      node->mFirstChild = (S32)first;
      node->mSecondChild = (S32)second;
      found = insertPartition(first, width, height);
   }

   // The free space below changed only where the frame went. A child's
   // sizes are those of the node its insertions start from, which are the
   // current ones; the child keeps a copy, which tells whether its subtree
   // still takes frames.
   U32 maxWidth = 0, maxHeight = 0;
   for (S32 child : {node->mFirstChild, node->mSecondChild})
      if (child != -1)
      {
         cFramePartition* entry = smPartitionPool[(U32)child];
         const cFramePartition* live = smPartitionPool[getLivePartition((U32)child)];
         entry->mMaxFreeWidth = live->mMaxFreeWidth;
         entry->mMaxFreeHeight = live->mMaxFreeHeight;
         maxWidth = std::max(maxWidth, live->mMaxFreeWidth);
         maxHeight = std::max(maxHeight, live->mMaxFreeHeight);
      }
   node->mMaxFreeWidth = maxWidth;
   node->mMaxFreeHeight = maxHeight;
   return found;
}
