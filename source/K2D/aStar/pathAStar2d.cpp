#include "K2D/aStar/pathAStar2d.h"

#include "K2D/aStar/pathGrid2d.h"
#include "K2D/k2dTileLayer.h"
#include "console/console.h"
#include "math/mMathFn.h"

#include <cstdio>

IMPLEMENT_CONOBJECT(pathAStar2d);

const pathAStar2d::Direction pathAStar2d::DIRTABLE[DirectionCount] = {{0, -1}, {1, 0},  {0, 1},  {-1, 0},
                                                                      {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
const F32 pathAStar2d::DISTTABLE[DirectionCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.414214f, 1.414214f, 1.414214f, 1.414214f};
const pathAStar2d::Direction pathAStar2d::CORNEROFFSET[4][2] = {
   {{-1, 0}, {0, 1}}, {{0, -1}, {-1, 0}}, {{0, -1}, {1, 0}}, {{1, 0}, {0, 1}}};

pathAStar2d::pathAStar2d()
   : mStart(0.0f, 0.0f), mDestination(0.0f, 0.0f), mSteps(0), mDistance(0.0f), mOpenList(OpenListReserve),
     mNoDiagonals(false)
{
}

pathAStar2d::pathAStar2d(pathGrid2d* grid, const k2dVector& start, const k2dVector& destination, bool noDiagonals)
   : mStart(start), mDestination(destination), mSteps(0), mDistance(0.0f), mGrid(grid), mOpenList(OpenListReserve),
     mNoDiagonals(noDiagonals)
{
}

//------------------------------------------------------------------ search

bool pathAStar2d::clear()
{
   mOpenList.clear();
   if (pathGrid2d* grid = mGrid)
   {
      grid->beginSearch();
      grid->clearDebugSymbols();
   }
   return true;
}

F32 pathAStar2d::aStarHeuristic(S32 x, S32 y, S32 destX, S32 destY)
{
   const F32 dx = (F32)(destX - x);
   const F32 dy = (F32)(destY - y);
   return mSqrt(dx * dx + dy * dy);
}

bool pathAStar2d::calculate(const k2dVector& start, const k2dVector& destination, bool cutCorners, bool optimise)
{
   pathGrid2d* grid = mGrid;
   if (!grid || !grid->getTileLayer())
   {
      Con::warnf("pathAStar2d::calculate() - The path belongs to no grid with a tile layer; nothing to search!");
      return false;
   }
   if (grid->getDebugDraw())
      grid->clearDebugSymbols();

   S32 startX = -1, startY = -1, destX = -1, destY = -1;
   const bool picked = grid->pickTile(start, startX, startY) && grid->pickTile(destination, destX, destY);
   if (!picked || !grid->isOnGrid(startX, startY) || !grid->isOnGrid(destX, destY))
   {
      Con::warnf("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid");
      mNodes.clear();
      mDistance = 0.0f;
      return false;
   }
   // The two cells are judged by the layer's data now, not by what the
   // last search (or a script's setWeight since) left in them.
   if (!grid->getPassData((U32)startX, (U32)startY).mPassable ||
       !grid->getPassData((U32)destX, (U32)destY).mPassable)
   {
      Con::warnf("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked");
      mNodes.clear();
      mDistance = 0.0f;
      return false;
   }

   clear();
   const U32 directions = mNoDiagonals ? 4u : (U32)DirectionCount;
   // Cells are made current as the loop first reads them (the reset above
   // only started a new search): before a cell is expanded, the runs that
   // hold it and its eight neighbours.
   const S32 width = (S32)grid->getGridWidth();
   const S32 height = (S32)grid->getGridHeight();
   pathGrid2d::GridCell* const cells = grid->getCellArray();
   pathGrid2d::SearchCell* const hot = grid->getSearchCellArray();
   U32* const stamps = grid->getBlockStamps();
   const U32 stamp = grid->getStamp();
   const U32 blocksPerRow = grid->getBlocksPerRow();
   auto readyAround = [=](S32 x, S32 y) {
      const U32 first = (U32)getMax(x - 1, 0) >> pathGrid2d::BlockShift;
      const U32 last = (U32)getMin(x + 1, width - 1) >> pathGrid2d::BlockShift;
      for (S32 row = getMax(y - 1, 0); row <= getMin(y + 1, height - 1); ++row)
      {
         const U32* rowStamps = stamps + (U32)row * blocksPerRow;
         for (U32 block = first; block <= last; ++block)
            if (rowStamps[block] != stamp)
               grid->resetBlock(block, (U32)row);
      }
   };

   // The loop walks the framed search copy: a neighbour of a grid cell is
   // always inside it, and the ring around the grid is neither passable nor
   // open, so cells outside the grid count as blocked (also beside a
   // diagonal step) without a bounds test. Open-list entries hold framed
   // indices; a framed index gives its row by a multiplication (exact:
   // the added half keeps the product clear of whole numbers).
   const S32 stride = (S32)grid->getSearchStride();
   const double perRow = 1.0 / (double)stride;
   S32 step[DirectionCount], cellStep[DirectionCount], beside[DirectionCount][2];
   for (U32 d = 0; d < DirectionCount; ++d)
   {
      step[d] = DIRTABLE[d].dx + stride * DIRTABLE[d].dy;
      cellStep[d] = DIRTABLE[d].dx + width * DIRTABLE[d].dy;
      // Both cells a diagonal step passes between must be passable
      // (offsets from the cell it lands on).
      const Direction* corner = CORNEROFFSET[d < 4 ? 0 : d - 4];
      beside[d][0] = corner[0].dx + stride * corner[0].dy;
      beside[d][1] = corner[1].dx + stride * corner[1].dy;
   }
   const bool testCorners = !cutCorners;
   const U32 destAt = grid->searchIndex((U32)destX, (U32)destY);

   // The start is listed without having been read; its g is the reset's 0.
   readyAround(startX, startY);
   const U32 startAt = grid->searchIndex((U32)startX, (U32)startY);
   hot[startAt].mG = 0.0f;
   mOpenList.insert(OpenEntry{startAt, 0.0f});

   while (!mOpenList.empty())
   {
      const U32 at = mOpenList.top().mCell;
      mOpenList.removeTop();
      // Every listed cell is the start or a neighbour of an expanded cell:
      // current already.
      pathGrid2d::SearchCell& current = hot[at];
      // A cell listed again after its expansion would be expanded to no
      // effect: its g cannot have changed since (only open cells improve),
      // so no neighbour improves, and a destination among its neighbours
      // would have ended the search the first time.
      if (!current.mOpen)
         continue;
      current.mOpen = 0;
      const S32 row = (S32)(((double)at + 0.5) * perRow);
      const S32 cy = row - 1;
      const S32 cx = (S32)at - row * stride - 1;
      const U32 cellAt = (U32)(cx + width * cy);
      cells[cellAt].mOpen = false;
      const F32 g = current.mG;
      const F32 parentX = (F32)cx, parentY = (F32)cy;
      readyAround(cx, cy);

      for (U32 direction = 0; direction < directions; ++direction)
      {
         const U32 next = at + (U32)step[direction];
         if (testCorners && direction >= 4 &&
             !(hot[next + (U32)beside[direction][0]].mPassable & hot[next + (U32)beside[direction][1]].mPassable))
            continue;

         if (next == destAt)
         {
            // The destination's own weight is never paid.
            pathGrid2d::GridCell& dest = cells[cellAt + (U32)cellStep[direction]];
            dest.mOpen = true;
            dest.mG = g + DISTTABLE[direction];
            dest.mH = 0.0f;
            dest.mF = dest.mG;
            dest.mParentX = parentX;
            dest.mParentY = parentY;
            return dumpPath(destX, destY, startX, startY, start, optimise);
         }

         pathGrid2d::SearchCell& reach = hot[next];
         if (!(reach.mPassable & reach.mOpen))
            continue;
         const F32 ng = g + DISTTABLE[direction] + (F32)reach.mWeight;
         // A cell without a parent has g = +infinity here.
         if (ng < reach.mG)
         {
            const S32 nx = cx + DIRTABLE[direction].dx;
            const S32 ny = cy + DIRTABLE[direction].dy;
            const F32 h = aStarHeuristic(nx, ny, destX, destY);
            mOpenList.insert(OpenEntry{next, ng + h});
            reach.mG = ng;
            pathGrid2d::GridCell& cell = cells[cellAt + (U32)cellStep[direction]];
            cell.mOpen = true;
            cell.mG = ng;
            cell.mH = h;
            cell.mF = ng + h;
            cell.mParentX = parentX;
            cell.mParentY = parentY;
            cell.mPassable = true;
         }
      }
   }

   mNodes.clear();
   mDistance = 0.0f;
   return false;
}

bool pathAStar2d::dumpPath(S32 destX, S32 destY, S32 startX, S32 startY, const k2dVector& start, bool optimise)
{
   pathGrid2d* grid = mGrid;
   const bool debug = grid->getDebugDraw();
   mNodes.clear();
   mDistance = 0.0f;
   // Each debug marker's scripts may delete the grid: the path stops, empty.
   const auto markerTookGrid = [&](const Node& at) {
      if (!debug || grid->addDebugNode(at.mPosition, at.mAngle))
         return false;
      mNodes.clear();
      mDistance = 0.0f;
      return true;
   };

   // Built from the destination back, then turned round.
   const pathGrid2d::GridCell& destCell = grid->getCell((U32)destX, (U32)destY);
   Node node;
   node.mCost = 0.0f;
   node.mPosition = grid->tileToLocal(k2dVector((F32)destX, (F32)destY));
   k2dVector frontWorld = grid->localToWorld(node.mPosition);
   const k2dVector parentWorld =
      grid->localToWorld(grid->tileToLocal(k2dVector(destCell.mParentX, destCell.mParentY)));
   node.mAngle = pathGrid2d::getAngle(parentWorld, frontWorld);
   node.mLength = 0.0f;
   mNodes.push_back(node);
   if (markerTookGrid(node))
      return false;

   // Parents always lead back to the start tile; the bound only guards the
   // walk against a grid changed under it.
   S32 x = destX, y = destY;
   for (U32 walked = 0; walked < grid->getGridWidth() * grid->getGridHeight(); ++walked)
   {
      const pathGrid2d::GridCell& cell = grid->getCell((U32)x, (U32)y);
      const S32 px = (S32)cell.mParentX;
      const S32 py = (S32)cell.mParentY;
      if ((px == startX && py == startY) || !grid->isOnGrid(px, py))
         break;
      x = px;
      y = py;
      node.mPosition = grid->tileToLocal(k2dVector((F32)x, (F32)y));
      const k2dVector world = grid->localToWorld(node.mPosition);
      node.mLength = (frontWorld - world).len();
      mDistance += node.mLength;
      node.mAngle = pathGrid2d::getAngle(world, frontWorld);
      mNodes.push_back(node);
      if (markerTookGrid(node))
         return false;
      frontWorld = world;
   }

   node.mLength = (frontWorld - start).len();
   mDistance += node.mLength;
   node.mAngle = pathGrid2d::getAngle(start, frontWorld);
   node.mPosition = grid->getTileLayer()->getLocalPoint(start);
   mNodes.push_back(node);
   if (markerTookGrid(node))
      return false;

   mNodes.reverse();
   mSteps = mNodes.size() - 1;
   if (optimise)
      optimizePath();
   return true;
}

void pathAStar2d::optimizePath()
{
   U32 i = 0;
   while (i + 2 < mNodes.size())
   {
      const F32 a = mFloor(mNodes[i].mAngle + 0.5f);
      const F32 b = mFloor(mNodes[i + 1].mAngle + 0.5f);
      if (b - 5.0f < a && a < b + 5.0f)
      {
         mNodes[i].mLength += mNodes[i + 1].mLength;
         mNodes.erase(i + 1);
      }
      else
         ++i;
   }
   mSteps = mNodes.empty() ? mSteps : mNodes.size() - 1;
   rebuildDebugNodes();
}

void pathAStar2d::rebuildDebugNodes()
{
   pathGrid2d* grid = mGrid;
   if (!grid || !grid->getDebugDraw())
      return;
   grid->clearDebugSymbols();
   for (const Node& node : mNodes)
      grid->addDebugNode(node.mPosition, node.mAngle);
}

//------------------------------------------------------------------ sampling

k2dVector pathAStar2d::nodeWorld(U32 index) const
{
   const pathGrid2d* grid = mGrid;
   return grid ? grid->localToWorld(mNodes[index].mPosition) : mNodes[index].mPosition;
}

bool pathAStar2d::isBeyondEnd(F32 distance) const
{
   // The total is a float sum: the value scripts read back (rounded as text)
   // may lie a hair above it and still means the path's end.
   return distance > mDistance + mDistance * 1.0e-4f;
}

bool pathAStar2d::checkDistance(F32 distance) const
{
   if (isBeyondEnd(distance))
   {
      Con::warnf("pathAStar2d::getCurrentNode( distance ) - greater than path distance");
      return false;
   }
   if (distance < 0.0f)
   {
      Con::warnf("pathAStar2d::getCurrentNode( distance ) - less than zero");
      return false;
   }
   return true;
}

bool pathAStar2d::getCurrentNode(F32 distance, U32& index, F32& fraction) const
{
   if (isBeyondEnd(distance))
   {
      Con::warnf("pathAStar2d::getCurrentNode( distance ) - greater than path distance");
      return false;
   }
   if (mNodes.empty() || !mGrid)
      return false;
   // Steps outlive a failed search; the nodes bound every read.
   const U32 last = getMin(mSteps, mNodes.size() - 1);
   F32 before = 0.0f;
   for (U32 i = 0; i < last; ++i)
   {
      const F32 length = mNodes[i].mLength;
      if (before + length >= distance)
      {
         index = i;
         fraction = length > 0.0f ? (distance - before) / length : 0.0f;
         return true;
      }
      before += length;
   }
   index = last;
   fraction = 0.0f;
   return true;
}

bool pathAStar2d::sampleWorld(F32 distance, bool spline, k2dVector& point) const
{
   U32 i;
   F32 t;
   if (!getCurrentNode(distance, i, t))
      return false;
   const U32 last = getMin(mSteps, mNodes.size() - 1);
   if (i >= last)
   {
      point = nodeWorld(i);
      return true;
   }
   const k2dVector p1 = nodeWorld(i);
   const k2dVector p2 = nodeWorld(i + 1);
   if (!spline)
   {
      point = p1 + (p2 - p1) * t;
      return true;
   }
   const k2dVector p0 = nodeWorld(i == 0 ? 0 : i - 1);
   const k2dVector p3 = nodeWorld(i + 1 == last ? i + 1 : i + 2);
   pointOnCurve(point, t, p0, p1, p2, p3);
   return true;
}

bool pathAStar2d::getLinearWorld(F32 distance, k2dVector& point) const
{
   return sampleWorld(distance, false, point);
}

bool pathAStar2d::getSplineWorld(F32 distance, k2dVector& point) const
{
   return sampleWorld(distance, true, point);
}

bool pathAStar2d::sampleAngle(F32 distance, bool spline, F32& angle) const
{
   F32 u = distance;
   F32 w = distance + 10.0f;
   if (w > mDistance)
   {
      u = distance - 10.0f;
      w = distance;
   }
   k2dVector near, far;
   if (!sampleWorld(u, spline, near) || !sampleWorld(w, spline, far))
      return false;
   angle = std::fmod(mRadToDeg(mAtan(far.x - near.x, near.y - far.y)), 360.0f);
   if (angle < 0.0f)
      angle += 360.0f;
   return true;
}

bool pathAStar2d::getLinearAngle(F32 distance, F32& angle) const
{
   return sampleAngle(distance, false, angle);
}

bool pathAStar2d::getSplineAngle(F32 distance, F32& angle) const
{
   return sampleAngle(distance, true, angle);
}

void pathAStar2d::pointOnCurve(k2dVector& point, F32 t, const k2dVector& p0, const k2dVector& p1,
                               const k2dVector& p2, const k2dVector& p3)
{
   const F32 t2 = t * t;
   const F32 t3 = t2 * t;
   point = (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

bool pathAStar2d::getNodeWorldCoords(U32 index, k2dVector& world) const
{
   if (index > mSteps || index >= mNodes.size())
      return false;
   world = nodeWorld(index);
   return true;
}

std::string pathAStar2d::getPathCoordsList() const
{
   std::string text;
   const U32 count = mNodes.empty() ? 0 : getMin(mSteps, mNodes.size() - 1);
   char pair[96];
   for (U32 i = 0; i < count; ++i)
   {
      const k2dVector world = nodeWorld(i);
      std::snprintf(pair, sizeof(pair), "%f %f ", world.x, world.y);
      text += pair;
   }
   if (!text.empty())
      text.pop_back();
   return text;
}
