#ifndef _KORVANE_K2DTILELAYERWALK_H_
#define _KORVANE_K2DTILELAYERWALK_H_

// The scrolled-grid walk the tile layer's drawing, collision queries and
// picking share: a cell's place and grid index, the wrap tests, and the
// steps of a turned grid.

#include "K2D/k2dTileLayer.h"

/// Where one cell lies and which grid cell it is.
struct k2dTileLayer::tCellDraw
{
   tTileObject* mTile;   ///< null for an empty cell
   U32 mGridX, mGridY;
   S32 mLogicalX, mLogicalY;
   k2dVector mCorners[4];   ///< top-left, top-right, bottom-right, bottom-left
   bool mDecorate;          ///< icons, scripts, debug and cursor too
};

/// A logical index wrapped into 0 .. count - 1 (a true modulo).
inline U32 k2dTileWrapIndex(S64 index, U32 count)
{
   S64 wrapped = index % (S64)count;
   if (wrapped < 0)
      wrapped += count;
   return (U32)wrapped;
}

/// A count of cells from a whole number of tiles, held to what an S32 walk
/// can count: 0 for anything not above 0 (a NaN among them), the largest
/// S32 for anything beyond it (a layer or view of enormous size).
inline S32 k2dTileCellCount(F32 tiles)
{
   if (!(tiles > 0.0f))
      return 0;
   return tiles >= 2147483648.0f ? S32_MAX : (S32)tiles;
}

template <class Visit>
void k2dTileLayer::walkScrolledCells(const tScrollSplit& splitX, const tScrollSplit& splitY, S32 columns, S32 rows,
                                     Visit&& visit)
{
   walkScrolledCells(splitX, splitY, 0, columns, 0, rows, visit);
}

template <class Visit>
void k2dTileLayer::walkScrolledCells(const tScrollSplit& splitX, const tScrollSplit& splitY, S32 firstColumn,
                                     S32 endColumn, S32 firstRow, S32 endRow, Visit&& visit)
{
   // Without wrap only the rows and columns on the grid are drawn: the walk
   // starts and ends there. The range only ever shrinks, whatever the
   // scroll: the walk is bounded by the counts it is given (a start far off
   // the grid, which -start would not fit an S32 for, leaves it empty).
   auto onGrid = [](S32& first, S32& end, S32 start, U32 count) {
      end = (S32)getMin((S64)end, (S64)count - start);
      first = (S32)getMin(getMax((S64)first, -(S64)start), (S64)end);
   };
   if (!mWrapY)
      onGrid(firstRow, endRow, splitY.mStart, mTileCountY);
   if (!mWrapX)
      onGrid(firstColumn, endColumn, splitX.mStart, mTileCountX);
   tCellDraw draw;
   draw.mDecorate = true;
   for (S32 r = firstRow; r < endRow; ++r)
   {
      ++mCellsWalked;
      const S64 logicalY = (S64)splitY.mStart + r;
      if (!mWrapY && (logicalY < 0 || logicalY >= (S64)mTileCountY))
         continue;
      draw.mGridY = k2dTileWrapIndex((S64)splitY.mFirst + r, mTileCountY);
      draw.mLogicalY = (S32)logicalY;
      for (S32 col = firstColumn; col < endColumn; ++col)
      {
         const S64 logicalX = (S64)splitX.mStart + col;
         if (!mWrapX && (logicalX < 0 || logicalX >= (S64)mTileCountX))
            continue;
         draw.mGridX = k2dTileWrapIndex((S64)splitX.mFirst + col, mTileCountX);
         draw.mLogicalX = (S32)logicalX;
         draw.mTile = cell(draw.mGridX, draw.mGridY);
         ++mCellsWalked;
         visit(draw, col, r);
      }
   }
}

#endif
