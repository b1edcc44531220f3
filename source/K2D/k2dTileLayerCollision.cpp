// Tile layers: per-tile collision settings, a polygon laid over the whole
// layer and cut into the cells, the bodies a collision query finds under
// an area, and picking a cell from a world point.
//
// A layer never starts a collision: the scene's check of a moving object
// asks it for the bodies of its collision-active tiles under the swept
// area. Bodies are placed at their cells lazily, once per scene tick.

#include "K2D/k2dTileLayerWalk.h"

#include "K2D/k2dSceneGraph.h"
#include "console/console.h"

//------------------------------------------------------------------ per-tile settings

bool k2dTileLayer::setTileCollisionActive(U32 x, U32 y, bool flag)
{
   // The setter passes its own name along with the cell. A null tile ends the call with false
   // before anything has changed, and the other setters here open the same way.
   tTileObject* tile = getTileForSetter(x, y, "setTileCollisionActive");
   if (!tile)
      return false;
   tile->mCollisionActive = flag;
   return true;
}

// The edge count must lie from 1 to MaxCollisionPolyVertices. Both limits are tested before
// readyTileBody is called, so a refused count leaves the tile's body alone. Each refusal returns
// straight after its warning, so the tile pointer is not used again once a script hook may have
// changed the grid.
bool k2dTileLayer::setTileCollisionPolyPrimitive(U32 x, U32 y, U32 edges)
{
   tTileObject* tile = getTileForSetter(x, y, "setTileCollisionPolyPrimitive");
   if (!tile)
      return false;
   if (edges == 0)
   {
      Con::warnf("k2dTileLayer::setTileCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).", (S32)edges);
      return false;
   }
   if (edges > k2dPhysics::MaxCollisionPolyVertices)
   {
      Con::warnf("k2dTileLayer::setTileCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
                 "Maximum is %d!",
                 (S32)edges, (S32)k2dPhysics::MaxCollisionPolyVertices);
      return false;
   }
   readyTileBody(x, y, tile)->setCollisionPolyPrimitive(edges);
   return true;
}

// Points are in the tile's own space, where -1 to +1 spans the tile on each axis. The whole list
// is checked before the body is touched, so one bad point leaves the old polygon in place.
bool k2dTileLayer::setTileCollisionPolyCustom(U32 x, U32 y, U32 count, const k2dVector* points)
{
   tTileObject* tile = getTileForSetter(x, y, "setTileCollisionPolyCustom");
   if (!tile)
      return false;
   for (U32 i = 0; i < count; ++i)
   {
      const k2dVector& p = points[i];
      // The range test is negated as a whole so that a NaN, which fails every comparison, is
      // refused as well.
      if (!(p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f))
      {
         Con::warnf("k2dTileLayer::setTileCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                    "'(%f,%f)'",
                    p.x, p.y);
         return false;
      }
   }
   readyTileBody(x, y, tile)->setCollisionPolyCustom(count, points);
   return true;
}

bool k2dTileLayer::setTileCollisionScale(U32 x, U32 y, const k2dVector& scale)
{
   tTileObject* tile = getTileForSetter(x, y, "setTileCollisionScale");
   if (!tile)
      return false;
   // Negated for the same reason as the point range: a NaN scale is not greater than zero and
   // stops here. Together with the next test this keeps each axis above 0 and at most 1.
   if (!(scale.x > 0.0f) || !(scale.y > 0.0f))
   {
      Con::warnf("k2dTileLayer::setTileCollisionScale() - Collision Scales must be greater than zero! '%f,%f'.", scale.x,
                 scale.y);
      return false;
   }
   if (scale.x > 1.0f || scale.y > 1.0f)
   {
      Con::warnf("k2dTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '%f,%f'.",
                 scale.x, scale.y);
      return false;
   }
   readyTileBody(x, y, tile)->setCollisionPolyScale(scale);
   return true;
}

// Builds the text "active scaleX scaleY count x y x y ...", with a space after the last value. An
// unavailable cell gives an empty string, while a tile whose body has not been made yet reports
// the default square.
const char* k2dTileLayer::getTileCollision(U32 x, U32 y) const
{
   tTileObject* tile;
   if (!getTileObject(x, y, tile) || !tile)
      return "";

   // A tile without a body has the one a new tile gets: the square, scale 1.
   static const k2dVector square[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
   const k2dVector* points = square;
   U32 count = 4;
   k2dVector scale(1.0f, 1.0f);
   if (const k2dPhysics* body = tile->mpBody.get())
   {
      points = body->getCollisionPolyBasis().address();
      count = body->getCollisionPolyBasis().size();
      scale = body->getCollisionPolyScale();
   }

   // The text goes into a script return buffer, so the caller does not free it.
   const U32 size = 4096;
   char* buffer = Con::getReturnBuffer(size);
   U32 length = (U32)dSprintf(buffer, size, "%d %f %f %d ", tile->mCollisionActive ? 1 : 0, scale.x, scale.y,
                              (S32)count);
   for (U32 i = 0; i < count; ++i)
   {
      char text[96];
      const U32 written = (U32)dSprintf(text, sizeof(text), "%f %f ", points[i].x, points[i].y);
      // The test uses >= to keep one byte for the terminator. On overflow the text ends after the
      // last whole point, while the count written earlier still gives the full number of points.
      if (length + written >= size)
      {
         Con::warnf("k2dTileLayer::getTileCollision() - Too many collision-points to return to scripts!");
         break;
      }
      // Copies the terminator too, so the buffer is a finished string after each point.
      dMemcpy(buffer + length, text, written + 1);
      length += written;
   }
   return buffer;
}

// Carries the layer's tile size over to the bodies that already exist. Empty cells and tiles
// without a body are skipped; no body is made here.
void k2dTileLayer::updateTileSizes()
{
   if (!mGrid)
      return;
   const k2dVector size(mTileSizeX, mTileSizeY);
   // Widened before multiplying, so the product of two 32-bit counts cannot overflow.
   const U64 count = U64(mTileCountX) * mTileCountY;
   for (U64 i = 0; i < count; ++i)
   {
      tTileObject* tile = mGrid[i];
      if (tile && tile->mpBody)
         tile->mpBody->setSize(size);
   }
}

//------------------------------------------------------------------ layer-wide polygon

void k2dTileLayer::setCollisionPolyCustom(U32 count, const k2dVector* points)
{
   // With mKeepTileCollision set, the layer polygon is ignored and the per-tile settings stay as
   // they are.
   if (!mGrid || mKeepTileCollision)
      return;
   for (U32 x = 0; x < mTileCountX; ++x)
      for (U32 y = 0; y < mTileCountY; ++y)
      {
         setTileCollisionPolyCustomGlobal(x, y, count, points);
         // A warning's script hook could have changed the grid.
         if (!mGrid || x >= mTileCountX)
            return;
      }
}

// Moves the layer polygon into the cell's space, cuts it to the cell's square and stores the piece
// as the tile's own polygon. A cell the polygon misses is left as it was: it is not switched off,
// and an earlier polygon stays.
void k2dTileLayer::setTileCollisionPolyCustomGlobal(U32 x, U32 y, U32 count, const k2dVector* points)
{
   mPolygonScratch.clear();
   for (U32 i = 0; i < count; ++i)
      mPolygonScratch.push_back(getTileLocalPoint(x, y, points[i]));
   mCutScratch.clear();
   if (!getRectPolygonIntersection(RectF(-1.0f, -1.0f, 2.0f, 2.0f), mPolygonScratch, mCutScratch))
      return;
   // The setters read the cell afresh: copy the cut first.
   Vector<k2dVector> cut(mCutScratch);
   setTileCollisionActive(x, y, true);
   setTileCollisionPolyCustom(x, y, cut.size(), cut.address());
}

// Maps a point from layer space to the space of cell (x, y), both running from -1 to +1. With 4
// columns, layer x = 0 is the fraction 0.5; for column 1 that gives (0.5 - 0.25) * 4 * 2 - 1 = 1,
// its right edge, and for column 2 it gives -1, its left edge. Points outside the cell land beyond
// that range.
k2dVector k2dTileLayer::getTileLocalPoint(U32 x, U32 y, const k2dVector& point) const
{
   const F32 countX = (F32)mTileCountX;
   const F32 countY = (F32)mTileCountY;
   return k2dVector(((point.x + 1.0f) * 0.5f - (F32)x / countX) * countX * 2.0f - 1.0f,
                    ((point.y + 1.0f) * 0.5f - (F32)y / countY) * countY * 2.0f - 1.0f);
}

namespace
{
bool isConvex(const Vector<k2dVector>& points)
{
   bool positive;
   return k2dPhysics::isPolyConvex(points.size(), points.address(), positive);
}

/// After an edge that crossed the polygon twice, a polygon that is not
/// convex has the two crossings the wrong way round.
void orderCrossingPair(S32 crossings, Vector<k2dVector>& out)
{
   // Two crossings mean at least two points were just appended, so both indexes are valid.
   if (crossings == 2 && !isConvex(out))
      std::swap(out[out.size() - 1], out[out.size() - 2]);
}
}

// Walks the rectangle from the top-left corner through top-right, bottom-right and bottom-left,
// appending each edge's crossings and then the corner at its end if that lies in the polygon.
// Points are added to whatever out already holds, so the caller clears it first. A polygon that
// surrounds the rectangle, such as a square from -3 to 3 around one from -1 to 1, gives just the
// four corners.
U32 k2dTileLayer::getRectPolygonIntersection(const RectF& rect, const Vector<k2dVector>& polygon, Vector<k2dVector>& out)
{
   const F32 left = rect.point.x, top = rect.point.y;
   const F32 right = left + rect.extent.x, bottom = top + rect.extent.y;
   const k2dVector tl(left, top), tr(right, top), br(right, bottom), bl(left, bottom);

   getLinePolygonIntersection(tl, tr, polygon, out);
   if (getPointInPolygon(tr, polygon))
      out.push_back(tr);
   getLinePolygonIntersection(tr, br, polygon, out);
   if (getPointInPolygon(br, polygon))
      out.push_back(br);
   orderCrossingPair(getLinePolygonIntersection(br, bl, polygon, out), out);
   if (getPointInPolygon(bl, polygon))
      out.push_back(bl);
   orderCrossingPair(getLinePolygonIntersection(bl, tl, polygon, out), out);
   if (getPointInPolygon(tl, polygon))
      out.push_back(tl);

   // The polygon's own vertices inside the rectangle go where they keep
   // the result convex; one that fits nowhere is left out.
   for (const k2dVector& vertex : polygon)
   {
      if (vertex.x < left || vertex.x > right || vertex.y < top || vertex.y > bottom)
         continue;
      // With no crossing and no corner to build on, the first vertex inside starts the outline
      // untested.
      if (out.empty())
      {
         out.push_back(vertex);
         continue;
      }
      const U32 size = out.size();
      // The outline is closed, so inserting at 0 equals appending at the end, and these positions
      // cover every gap. A failed try is erased before the next one, which keeps size right.
      for (U32 at = 0; at < size; ++at)
      {
         out.insert(at, vertex);
         if (isConvex(out))
            break;
         out.erase(at);
      }
   }
   return out.size();
}

// Tests the segment against each polygon edge, with the modulo closing the last vertex back to the
// first. The result is a sum of per-edge results, and a parallel edge can lower it by one, so it
// can be smaller than the number of points appended.
S32 k2dTileLayer::getLinePolygonIntersection(const k2dVector& a, const k2dVector& b, const Vector<k2dVector>& polygon,
                                             Vector<k2dVector>& out)
{
   S32 result = 0;
   const U32 count = polygon.size();
   for (U32 i = 0; i < count; ++i)
      result += getLineLineIntersection(a, b, polygon[i], polygon[(i + 1) % count], out);
   return result;
}

// Solves for ua along p1-p2 and ub along p3-p4; the segments cross when both lie from 0 to 1, ends
// included. For (-1,-1) to (1,-1) against (0,-2) to (0,0), d is 4 and na and nb are 2, so both are
// 0.5 and the point is (0,-1).
S32 k2dTileLayer::getLineLineIntersection(const k2dVector& p1, const k2dVector& p2, const k2dVector& p3,
                                          const k2dVector& p4, Vector<k2dVector>& out)
{
   const F32 d = (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
   const F32 na = (p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x);
   const F32 nb = (p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x);
   // Nearly parallel segments have no usable quotient. A numerator of exactly zero, as on a shared
   // line, returns -1 and appends nothing.
   if (mFabs(d) < 0.0001f)
      return (na == 0.0f || nb == 0.0f) ? -1 : 0;
   const F32 ua = na / d;
   const F32 ub = nb / d;
   if (ua < 0.0f || ua > 1.0f || ub < 0.0f || ub > 1.0f)
      return 0;
   out.push_back(p1 + (p2 - p1) * ua);
   return 1;
}

// Even-odd test: each edge crossed by a ray from the point towards larger x flips the result.
// Points on the outline depend on the side: for the square from -1 to 1, (1,0) is inside and
// (-1,0) is not.
bool k2dTileLayer::getPointInPolygon(const k2dVector& point, const Vector<k2dVector>& polygon)
{
   bool inside = false;
   const U32 count = polygon.size();
   for (U32 i = 0, j = count - 1; i < count; j = i++)
   {
      const k2dVector& a = polygon[i];
      const k2dVector& b = polygon[j];
      // Each edge includes its lower y and excludes its upper one, so a vertex level with the
      // point is not counted twice where the outline passes through. A horizontal edge fails this
      // test, which keeps the division from dividing by zero.
      if (((a.y <= point.y && point.y < b.y) || (b.y <= point.y && point.y < a.y)) &&
          point.x <= a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y))
         inside = !inside;
   }
   return inside;
}

//------------------------------------------------------------------ collision queries

bool k2dTileLayer::checkCollisionSend(F32, k2dPhysics::cCollisionStatus& status, CDebugStats&)
{
   status.mHandled = false;
   return false;
}

// Returns a reference to a member list that the next query clears, so the caller must finish with
// it first. No grid, or an area outside the layer's clip rectangle, gives an empty list.
const Vector<k2dPhysics*>& k2dTileLayer::getCollisionAreaPhysics(const RectF& area)
{
   mCollisionAreaPhysics.clear();
   mCellsWalked = 0;
   if (!mGrid)
      return mCollisionAreaPhysics;
   RectF clipped = area;
   if (!clipped.intersect(getWorldClipRectangle()))
      return mCollisionAreaPhysics;

   U32 sceneTick = 0;
   if (k2dSceneGraphBase* scene = getSceneGraph())
      if (const k2dSceneGraph* graph = dynamic_cast<const k2dSceneGraph*>(scene->getSceneObject()))
         sceneTick = graph->getSceneTick();

   // An unturned layer can step through cells by plain arithmetic; a turned one needs a test of
   // each cell's corners.
   if (mFabs(mPhysics.getRotation()) < 0.0001f)
      getCollisionAreaPhysics_ZeroAngle(clipped, sceneTick);
   else
      getCollisionAreaPhysics_ArbitraryAngle(clipped, sceneTick);
   return mCollisionAreaPhysics;
}

void k2dTileLayer::collectTileBody(const tCellDraw& cell, const k2dVector& centre, F32 rotation, U32 sceneTick)
{
   tTileObject* tile = cell.mTile;
   k2dPhysics* body = readyTileBody(cell.mGridX, cell.mGridY, tile);
   // The stamp makes placing a once-per-tick step: later queries in the same tick add the body
   // without moving it again.
   if (tile->mBodyStamp != sceneTick)
   {
      tile->mBodyStamp = sceneTick;
      body->setPosition(centre);
      body->setRotation(rotation);
   }
   mCollisionAreaPhysics.push_back(body);
}

// Splits the scroll at the area's corner, so the walk starts with the cell under that corner. With
// tiles 10 wide, an offset of 3 and an area 20 wide, ceil(23 / 10) gives 3 columns, and the first
// centre lies at area.x - 3 + 5.
void k2dTileLayer::getCollisionAreaPhysics_ZeroAngle(const RectF& area, U32 sceneTick)
{
   const k2dVector* c = getWorldClipCorners();
   const tScrollSplit splitX = splitScroll(area.point.x - c[0].x + mPanPosition.x, mTileSizeX, mTileCountX);
   const tScrollSplit splitY = splitScroll(area.point.y - c[0].y + mPanPosition.y, mTileSizeY, mTileCountY);
   const S32 columns = k2dTileCellCount(mCeil((splitX.mOffset + area.extent.x) / mTileSizeX));
   const S32 rows = k2dTileCellCount(mCeil((splitY.mOffset + area.extent.y) / mTileSizeY));
   const k2dVector first(area.point.x - splitX.mOffset + 0.5f * mTileSizeX,
                         area.point.y - splitY.mOffset + 0.5f * mTileSizeY);
   walkScrolledCells(splitX, splitY, columns, rows, [&](const tCellDraw& cell, S32 col, S32 row) {
      if (cell.mTile && cell.mTile->mCollisionActive)
         collectTileBody(cell, k2dVector(first.x + col * mTileSizeX, first.y + row * mTileSizeY), 0.0f, sceneTick);
   });
}

// Here the scroll is split at the layer's own corner, because the area's corner is not aligned
// with the turned cells. cellsOver narrows the walk and areaTest then decides for each cell.
void k2dTileLayer::getCollisionAreaPhysics_ArbitraryAngle(const RectF& area, U32 sceneTick)
{
   const tScrollSplit splitX = splitScroll(mPanPosition.x, mTileSizeX, mTileCountX);
   const tScrollSplit splitY = splitScroll(mPanPosition.y, mTileSizeY, mTileCountY);
   const tTurnedGrid grid = getTurnedGrid(splitX, splitY);
   const F32 rotation = mPhysics.getRotation();
   const tRectTest areaTest(area, rotation);
   // Only the cells around the area can meet it.
   S32 firstColumn, endColumn, firstRow, endRow;
   grid.cellsOver(area, firstColumn, endColumn, firstRow, endRow);
   walkScrolledCells(splitX, splitY, firstColumn, endColumn, firstRow, endRow, [&](tCellDraw& cell, S32 col, S32 row) {
      if (!cell.mTile || !cell.mTile->mCollisionActive)
         return;
      // The walk may reach a whole cell past an edge of the layer (a scroll
      // of an exact negative number of tiles): nothing collides there.
      const F32 left = col * mTileSizeX - splitX.mOffset, top = row * mTileSizeY - splitY.mOffset;
      if (left >= grid.mWidth || left + mTileSizeX <= 0.0f || top >= grid.mHeight || top + mTileSizeY <= 0.0f)
         return;
      // placeCell fills in the corners that both the area test and the centre below read.
      grid.placeCell(cell, col, row);
      // The midpoint of two opposite corners is the cell's centre at any rotation.
      if (areaTest.meets(cell.mCorners))
         collectTileBody(cell, (cell.mCorners[0] + cell.mCorners[2]) * 0.5f, rotation, sceneTick);
   });
}

//------------------------------------------------------------------ picking

bool k2dTileLayer::pickTile(const k2dVector& worldPoint, Point2I& cellOut) const
{
   if (!mGrid)
      return false;
   const tScrollSplit splitX = splitScroll(mPanPosition.x, mTileSizeX, mTileCountX);
   const tScrollSplit splitY = splitScroll(mPanPosition.y, mTileSizeY, mTileCountY);
   const k2dMatrix unturn(-mPhysics.getRotation());
   // The point must lie in the drawn box, measured from the layer's own
   // corner; cells are counted from the scrolled grid's first corner, which
   // lies up to a tile before it.
   const k2dVector inBox = (worldPoint - getWorldClipCorners()[0]) * unturn;
   const k2dVector& size = mPhysics.getSize();
   // The near edges belong to the box and the far edges do not.
   if (inBox.x < 0.0f || inBox.y < 0.0f || inBox.x >= size.x || inBox.y >= size.y)
      return false;
   const k2dVector local = (worldPoint - getTurnedGrid(splitX, splitY).mFirst) * unturn;

   // The scrolled grid starts at or before the box's corner, so local is not negative here and the
   // cast rounds down.
   const S64 cx = (S64)(local.x / mTileSizeX);
   const S64 cy = (S64)(local.y / mTileSizeY);
   // Without wrapping, the unwrapped column must exist. The index is then taken from the wrapped
   // start: with 4 columns, a start of 3 and cx of 2, column 5 becomes 1.
   if (!mWrapX && (splitX.mStart + cx < 0 || splitX.mStart + cx >= (S64)mTileCountX))
      return false;
   if (!mWrapY && (splitY.mStart + cy < 0 || splitY.mStart + cy >= (S64)mTileCountY))
      return false;
   cellOut.x = (S32)k2dTileWrapIndex((S64)splitX.mFirst + cx, mTileCountX);
   cellOut.y = (S32)k2dTileWrapIndex((S64)splitY.mFirst + cy, mTileCountY);
   return true;
}
