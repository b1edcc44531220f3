// Image-map page packing: each page's power-of-two size is searched with
// trial packings, then the frames are placed by a guillotine partition tree.

#include <algorithm>

#include "K2D/k2dImageMapDatablock.h"
#include "core/bitOps.h"

Vector<k2dImageMapDatablock::cFrameIn> k2dImageMapDatablock::smFrameInList;
Vector<k2dImageMapDatablock::cFrameIn> k2dImageMapDatablock::smFrameOverflowList;
Vector<k2dImageMapDatablock::cFramePartition*> k2dImageMapDatablock::smPartitionPool;
U32 k2dImageMapDatablock::smNextFreePartition = 0;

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
   for (U32 pageIndex = 0;; pageIndex++)
   {
      cTexturePage page = {};
      page.mPageIndex = pageIndex;
      const U32 before = smFrameInList.size();
      fitFrames(smFrameInList, mFramesOut, page, mUnusedTexels);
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

U32 k2dImageMapDatablock::getMinFeasibleWidth(const Vector<cFrameIn>& frames, U32 height)
{
   // Frames (tallest first) taken from the shortest: while two neighbours
   // cannot stand above each other, they must stand side by side.
   U32 width = 0;
   for (S32 i = (S32)frames.size() - 1; i >= 0; i--)
   {
      width += frames[i].mPaddedArea.mWidth;
      if (i == 0 || frames[i].mPaddedArea.mHeight + frames[i - 1].mPaddedArea.mHeight <= height)
         break;
   }
   return width;
}

void k2dImageMapDatablock::fitFrames(Vector<cFrameIn>& frames, Vector<cFrameOut>& framesOut, cTexturePage& page,
                                     U32& unusedTexels)
{
   if (frames.size() > 1)
      std::stable_sort(frames.begin(), frames.end(), frameInHeightSort);

   if (mOptimised)
   {
      page.mPageWidth = getNextPow2(mSrcBitmapWidth);
      page.mPageHeight = getNextPow2(mSrcBitmapHeight);
      page.mFrameCount = frames.size();
   }
   else
   {
      const U32 maxSize = mMaxTextureSize;
      const U64 area = getSumArea(frames);
      const U32 minWidth = getMaxWidth(frames);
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
               feasibleWidth = getMinFeasibleWidth(frames, height);
               feasibleHeight = height;
            }
            if (width < feasibleWidth || feasibleWidth > maxSize)
               height *= 2;
            else
            {
               U32 fitted = 0;
               const U32 unused = calculatePackFrameWaste(frames, width, height, fitted);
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

   unusedTexels += packFrames(frames, framesOut, page);
}

//------------------------------------------------------------------ packing

U32 k2dImageMapDatablock::calculatePackFrameWaste(const Vector<cFrameIn>& frames, U32 width, U32 height,
                                                  U32& framesFitted)
{
   resetPartitionTree(0, 0, width, height);
   U32 unused = width * height;
   framesFitted = 0;
   for (S32 i = (S32)frames.size() - 1; i >= 0; i--)
   {
      const cFramePixelArea& padded = frames[i].mPaddedArea;
      if (insertRootPartition(padded.mWidth, padded.mHeight) == -1)
         continue;
      unused -= padded.mWidth * padded.mHeight;
      framesFitted++;
   }
   return unused;
}

U32 k2dImageMapDatablock::packFrames(Vector<cFrameIn>& frames, Vector<cFrameOut>& framesOut, cTexturePage& page)
{
   smFrameOverflowList.clear();
   const U32 width = page.mPageWidth, height = page.mPageHeight;
   resetPartitionTree(0, 0, width, height);
   U32 unused = width * height;
   U32 placed = 0;
   const F32 invWidth = 1.0f / (F32)width;
   const F32 invHeight = 1.0f / (F32)height;

   while (!frames.empty())
   {
      const cFrameIn frame = frames.last();
      frames.pop_back();
      const S32 node = insertRootPartition(frame.mPaddedArea.mWidth, frame.mPaddedArea.mHeight);
      if (node == -1)
      {
         smFrameOverflowList.push_back(frame);
         continue;
      }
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
      framesOut.push_back(out);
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
void initPartition(k2dImageMapDatablock::cFramePartition& node, U32 index, U32 x, U32 y, U32 width, U32 height)
{
   node = {index, false, x, y, width, height, -1, -1, width, height};
}
}

void k2dImageMapDatablock::resetPartitionTree(U32 x, U32 y, U32 width, U32 height)
{
   // Every node of the last tree is free again; the pool keeps them for the
   // next trial instead of allocating anew.
   if (smPartitionPool.empty())
      smPartitionPool.push_back(new cFramePartition);
   initPartition(*smPartitionPool[0], 0, x, y, width, height);
   smNextFreePartition = 1;
}

U32 k2dImageMapDatablock::createPartition()
{
   if (smNextFreePartition >= smPartitionPool.size())
   {
      // Nodes are made in pairs: every split needs two.
      smPartitionPool.push_back(new cFramePartition);
      smPartitionPool.push_back(new cFramePartition);
   }
   const U32 index = smNextFreePartition++;
   initPartition(*smPartitionPool[index], index, 0, 0, 0, 0);
   return index;
}

S32 k2dImageMapDatablock::insertPartition(U32 nodeIndex, U32 width, U32 height)
{
   cFramePartition* node = smPartitionPool[nodeIndex];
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
         node->mOccupied = true;
         node->mMaxFreeWidth = node->mMaxFreeHeight = 0;
         return (S32)node->mIndex;
      }

      const U32 first = createPartition();
      const U32 second = createPartition();
      const U32 dw = node->mWidth - width;
      const U32 dh = node->mHeight - height;
      if (dw > dh)
      {
         initPartition(*smPartitionPool[first], first, node->mX, node->mY, width, node->mHeight);
         initPartition(*smPartitionPool[second], second, node->mX + width, node->mY, dw, node->mHeight);
      }
      else
      {
         initPartition(*smPartitionPool[first], first, node->mX, node->mY, node->mWidth, height);
         initPartition(*smPartitionPool[second], second, node->mX, node->mY + height, node->mWidth, dh);
      }
      node->mFirstChild = (S32)first;
      node->mSecondChild = (S32)second;
      found = insertPartition(first, width, height);
   }

   // The free space below changed only where the frame went.
   U32 maxWidth = 0, maxHeight = 0;
   for (S32 child : {node->mFirstChild, node->mSecondChild})
      if (child != -1)
      {
         maxWidth = std::max(maxWidth, smPartitionPool[(U32)child]->mMaxFreeWidth);
         maxHeight = std::max(maxHeight, smPartitionPool[(U32)child]->mMaxFreeHeight);
      }
   node->mMaxFreeWidth = maxWidth;
   node->mMaxFreeHeight = maxHeight;
   return found;
}
