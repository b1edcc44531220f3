// Tile layers on screen. An unturned layer draws only the cells under its
// clip rectangle, confined to its own part of the window by the GL
// viewport; a turned layer walks its scrolled grid and draws the cells that
// meet the view. Tile scripts found while drawing are raised on the tile map
// once the layer's draw is over and GL is back as it was.

#include "K2D/k2dTileLayerWalk.h"

#include <cmath>

#include "K2D/activeTiles/k2dActiveTile.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "console/console.h"
#include "dgl/dgl.h"
#include "platform/platformGL.h"

namespace
{
/// A frame of an image map over four corners (TL, TR, BL, BR).
void drawFrame(const k2dImageMapDatablock* imageMap, U32 frame, const k2dVector& tl, const k2dVector& tr,
               const k2dVector& bl, const k2dVector& br)
{
   const k2dImageMapDatablock::cFrameOut* out = imageMap->getImageMapFrame(frame);
   if (!out)
      return;
   imageMap->bindImageMapFrame(frame);
   const k2dImageMapDatablock::cFrameTexelArea& area = out->mTexelArea;
   k2dDrawTileStrip(tl, tr, bl, br, area.mX1, area.mY1, area.mX2, area.mY2);
}

void drawLine(const k2dVector& from, const k2dVector& to)
{
   const GLfloat vertices[4] = {from.x, from.y, to.x, to.y};
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glEnableClientState(GL_VERTEX_ARRAY);
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glDrawArrays(GL_LINES, 0, 2);
}

bool usableIcons(const k2dImageMapDatablock* icons)
{
   return k2dCheckDatablock(icons);
}

/// Grid lines from the first cell's corner along two axis steps: one per
/// column and one per row, none on the far right and bottom edges; each
/// spans the whole grid. Only the lines of the columns firstColumn ..
/// endColumn - 1 and the rows firstRow .. endRow - 1 are drawn. The count
/// of lines drawn.
U32 drawGridLines(const k2dVector& first, const k2dVector& stepX, const k2dVector& stepY, S32 columns, S32 rows,
                  S32 firstColumn, S32 endColumn, S32 firstRow, S32 endRow)
{
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   for (S32 col = firstColumn; col < endColumn; ++col)
   {
      const k2dVector top = first + stepX * (F32)col;
      drawLine(top, top + stepY * (F32)rows);
   }
   for (S32 r = firstRow; r < endRow; ++r)
   {
      const k2dVector left = first + stepY * (F32)r;
      drawLine(left, left + stepX * (F32)columns);
   }
   return (U32)getMax(0, endColumn - firstColumn) + (U32)getMax(0, endRow - firstRow);
}

/// The step of one tile along a side of a layer, from the corner `from` to
/// the corner `to`, and the side's length; false when a corner lies beyond
/// float range and the side has no length. The float square of a length
/// overflows for sides beyond about 1.8e19 units (and underflows for sides
/// below about 1e-19), which would leave the step without length: such a
/// side is measured in doubles.
bool sideStep(const k2dVector& from, const k2dVector& to, F32 tileSize, k2dVector& step, F32& length)
{
   step = to - from;
   if (std::isnormal(step.lenSquared()))
   {
      length = step.normalise(tileSize);
      return true;
   }
   const F64 dx = (F64)to.x - from.x, dy = (F64)to.y - from.y;
   const F64 side = std::sqrt(dx * dx + dy * dy);
   if (!std::isfinite(side))
   {
      step.zero();
      length = 0.0f;
      return false;
   }
   if (side > 0.0)
      step.set((F32)(dx / side * tileSize), (F32)(dy / side * tileSize));
   length = (F32)getMin(side, (F64)F32_MAX);
   return true;
}
}

k2dTileLayer::tScrollSplit k2dTileLayer::splitScroll(F32 offset, F32 tileSize, U32 count)
{
   tScrollSplit split;
   F64 f = (F64)offset / (F64)tileSize;
   // An offset that is no number scrolls nothing; an infinite one lies as
   // far as the clamp below reaches.
   if (!std::isfinite(f))
      f = std::isnan(f) ? 0.0 : (f > 0.0 ? 1.0e9 : -1.0e9);
   F64 start;
   F64 fraction;
   if (f >= 0.0)
   {
      start = std::floor(f);
      fraction = f - start;
   }
   else
   {
      fraction = f - std::trunc(f) + 1.0;
      start = std::trunc(f - fraction + 0.5) - 1.0;
   }
   // Offsets beyond a billion tiles have lost their precision long before.
   start = getMax(-1.0e9, getMin(1.0e9, start));
   split.mStart = (S32)start;
   split.mFirst = count ? k2dTileWrapIndex(split.mStart, count) : 0;
   split.mFraction = (F32)fraction;
   split.mOffset = (F32)fraction * tileSize;
   return split;
}

void k2dTileLayer::renderObject(const RectF& view, const RectF& clip)
{
   if (!getSceneGraph())
      return;
   if (mFabs(mPhysics.getRenderTickRotation()) < 0.0001f)
      renderZeroAngleObject(view, clip);
   else
      renderArbitraryAngleObject(view, clip);
   raiseTileScripts();
}

void k2dTileLayer::raiseTileScripts()
{
   if (mPendingScripts.empty())
      return;
   // The scripts may clear cells or delete the layer or the map.
   Vector<tPendingScript> pending;
   pending.swap(mPendingScripts);
   SimObjectPtr<k2dTileMap> map(mpOwner);
   char layerId[16];
   dStrcpy(layerId, getIdString());
   for (const tPendingScript& script : pending)
   {
      if (!map)
         return;
      char position[32];
      dSprintf(position, sizeof(position), "%d %d", (S32)script.mX, (S32)script.mY);
      Con::executef(map, 4, "onTileScript", layerId, position, script.mScript);
   }
}

void k2dTileLayer::renderCell(const tCellDraw& draw, const RectF& view, const RectF& clip)
{
   const k2dVector& tl = draw.mCorners[0];
   const k2dVector& tr = draw.mCorners[1];
   const k2dVector& br = draw.mCorners[2];
   const k2dVector& bl = draw.mCorners[3];
   tTileObject* tile = draw.mTile;
   k2dImageMapDatablock* icons = mTileIcons;

   if (tile)
   {
      ++mTilesDrawn;
      // The bound frame's texel area over the cell, with the tile's flips.
      auto drawFlipped = [&](const k2dImageMapDatablock::cFrameTexelArea& area) {
         F32 left = area.mX1, right = area.mX2, top = area.mY1, bottom = area.mY2;
         if (tile->mFlipX)
            std::swap(left, right);
         if (tile->mFlipY)
            std::swap(top, bottom);
         k2dDrawTileStrip(tl, tr, bl, br, left, top, right, bottom);
      };
      const k2dTileMap::cRootTileNode* node = tile->mpNode;
      if (node->mNodeType == k2dTileMap::STATIC_TILE)
      {
         const k2dTileMap::cStaticTileNode* staticNode = static_cast<const k2dTileMap::cStaticTileNode*>(node);
         const k2dImageMapDatablock* imageMap = staticNode->mImageMap;
         if (k2dCheckDatablock(imageMap))
         {
            const k2dImageMapDatablock::cFrameOut* out = imageMap->getImageMapFrame(staticNode->mFrame);
            if (out)
            {
               imageMap->bindImageMapFrame(staticNode->mFrame);
               drawFlipped(out->mTexelArea);
            }
         }
      }
      else if (node->mNodeType == k2dTileMap::ANIMATION_TILE)
      {
         // The map advances the controller each tick; drawing only reads it.
         k2dAnimationController& controller =
            static_cast<k2dTileMap::cAnimationTileNode*>(tile->mpNode)->mAnimationController;
         if (controller.getCanDraw())
            drawFlipped(controller.getCurrentFrameAreaBind());
      }
      else if (node->mNodeType == k2dTileMap::ACTIVE_TILE)
      {
         if (k2dActiveTile* active = static_cast<const k2dTileMap::cActiveTileNode*>(node)->mActiveTile)
            active->renderObject(view, clip, draw.mCorners);
      }

      if (draw.mDecorate)
      {
         const k2dVector top = (tl + tr) * 0.5f;
         const k2dVector left = (tl + bl) * 0.5f;
         const k2dVector right = (tr + br) * 0.5f;
         const k2dVector centre = (tl + br) * 0.5f;
         if (*tile->mCustomData && mCustomIconActive && usableIcons(icons))
            drawFrame(icons, 0, top, tr, centre, right);
         if (*tile->mScript)
         {
            if (!tile->mScriptActioned)
            {
               tile->mScriptActioned = true;
               mPendingScripts.push_back(tPendingScript{draw.mGridX, draw.mGridY, tile->mScript});
            }
            if (mScriptIconActive && usableIcons(icons))
               drawFrame(icons, 1, tl, top, left, centre);
         }
         if (tile->mCollisionActive && (mDebugMaskDrawn & 0x20))
         {
            k2dPhysics* body = readyTileBody(draw.mGridX, draw.mGridY, tile);
            body->setPosition(centre);
            body->setRotation(mPhysics.getRenderTickRotation());
            mCollisionDebugList.push_back(body);
         }
      }
   }

   if (draw.mDecorate && mCursorIconActive && mCursorShown && (S32)mCursorX == draw.mLogicalX &&
       (S32)mCursorY == draw.mLogicalY && usableIcons(icons) && icons->getImageMapFrameCount() >= 4)
      drawFrame(icons, 3, tl, tr, bl, br);
}

void k2dTileLayer::renderCollisionDebug()
{
   if (!(mDebugMaskDrawn & 0x20))
      return;
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
   for (k2dPhysics* body : mCollisionDebugList)
      body->renderCollisionBounds();
   mCollisionDebugList.clear();
}

void k2dTileLayer::renderWholeGrid(const RectF& view, const RectF& clip)
{
   glEnable(GL_TEXTURE_2D);
   glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   setBlendOptions();
   const k2dVector* c = getWorldClipCorners();
   const F32 width = (c[2].x - c[0].x) / (F32)mTileCountX;
   const F32 height = (c[2].y - c[0].y) / (F32)mTileCountY;
   tCellDraw draw;
   draw.mDecorate = false;
   for (U32 y = 0; y < mTileCountY; ++y)
      for (U32 x = 0; x < mTileCountX; ++x)
      {
         draw.mTile = cell(x, y);
         if (!draw.mTile)
            continue;
         draw.mGridX = x;
         draw.mGridY = y;
         draw.mLogicalX = (S32)x;
         draw.mLogicalY = (S32)y;
         const k2dVector tl(c[0].x + width * x, c[0].y + height * y);
         draw.mCorners[0] = tl;
         draw.mCorners[1] = tl + k2dVector(width, 0.0f);
         draw.mCorners[2] = tl + k2dVector(width, height);
         draw.mCorners[3] = tl + k2dVector(0.0f, height);
         renderCell(draw, view, clip);
         if (!mGrid)
            break;
      }
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_TEXTURE_2D);
}

void k2dTileLayer::renderZeroAngleObject(const RectF& view, const RectF& clip)
{
   mTilesDrawn = 0;
   mCellsWalked = 0;
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!mGrid || !scene)
      return;
   k2dSceneGraph* graph = dynamic_cast<k2dSceneGraph*>(scene->getSceneObject());
   k2dSceneWindow* window = graph ? dynamic_cast<k2dSceneWindow*>(graph->getCurrentRenderWindow()) : nullptr;
   if (!window)
   {
      renderWholeGrid(view, clip);
      return;
   }

   // The layer's part of the window, cut to the clip rectangle and to the
   // viewport the window draws in; nothing when they miss each other.
   const k2dVector* c = getWorldClipCorners();
   k2dVector a, b;
   window->sceneToWindowCoord(c[0], a);
   window->sceneToWindowCoord(c[2], b);
   RectF layerRect(a.x, a.y, b.x - a.x, b.y - a.y);
   window->sceneToWindowCoord(clip.point, a);
   window->sceneToWindowCoord(clip.point + clip.extent, b);
   if (!layerRect.intersect(RectF(a.x, a.y, b.x - a.x, b.y - a.y)))
      return;
   const RectI layerPixels((S32)layerRect.point.x, (S32)layerRect.point.y, (S32)layerRect.extent.x,
                           (S32)layerRect.extent.y);
   RectI savedViewport;
   dglGetViewport(&savedViewport);
   const Point2I localMin = window->globalToLocalCoord(savedViewport.point);
   const Point2I localMax = window->globalToLocalCoord(savedViewport.point + savedViewport.extent);
   RectI local(localMin, localMax - localMin);
   if (!local.intersect(layerPixels))
      return;
   const Point2I globalMin = window->localToGlobalCoord(local.point);
   const Point2I globalMax = window->localToGlobalCoord(local.point + local.extent);
   const RectI viewport(globalMin, globalMax - globalMin);
   k2dVector worldMin, worldMax;
   window->windowToSceneCoord(k2dVector((F32)local.point.x, (F32)local.point.y), worldMin);
   window->windowToSceneCoord(k2dVector((F32)(local.point.x + local.extent.x), (F32)(local.point.y + local.extent.y)),
                              worldMax);
   const k2dVector shake = window->mCameraShaking ? window->mCameraShakeOffset : k2dVector(0.0f, 0.0f);

   iPhoneGLMatrixMode(GL_PROJECTION);
   iPhoneGLPushMatrix();
   glLoadIdentity();
   glOrthof(worldMin.x + shake.x, worldMax.x + shake.x, worldMax.y + shake.y, worldMin.y + shake.y, 0.0f, 32.0f);
   dglSetViewport(viewport);
   iPhoneGLMatrixMode(GL_MODELVIEW);

   setBlendOptions();
   glEnable(GL_TEXTURE_2D);
   glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   mDebugMaskDrawn = scene->getDebugMask() | mDebugMask;
   mCollisionDebugList.clear();

   const tScrollSplit splitX = splitScroll(clip.point.x - c[0].x + mRenderScroll.x, mTileSizeX, mTileCountX);
   const tScrollSplit splitY = splitScroll(clip.point.y - c[0].y + mRenderScroll.y, mTileSizeY, mTileCountY);
   const S32 columns = k2dTileCellCount(mCeil((splitX.mOffset + clip.extent.x) / mTileSizeX));
   const S32 rows = k2dTileCellCount(mCeil((splitY.mOffset + clip.extent.y) / mTileSizeY));
   const k2dVector first(clip.point.x - splitX.mOffset, clip.point.y - splitY.mOffset);

   walkScrolledCells(splitX, splitY, columns, rows, [&](tCellDraw& draw, S32 col, S32 r) {
      const k2dVector tl(first.x + col * mTileSizeX, first.y + r * mTileSizeY);
      draw.mCorners[0] = tl;
      draw.mCorners[1] = tl + k2dVector(mTileSizeX, 0.0f);
      draw.mCorners[2] = tl + k2dVector(mTileSizeX, mTileSizeY);
      draw.mCorners[3] = tl + k2dVector(0.0f, mTileSizeY);
      renderCell(draw, view, clip);
   });

   if (mGridActive)
   {
      glColor4f(0.0f, 0.0f, 0.5f, 1.0f);
      mCellsWalked += drawGridLines(first, k2dVector(mTileSizeX, 0.0f), k2dVector(0.0f, mTileSizeY), columns, rows,
                                    0, columns, 0, rows);
   }
   renderCollisionDebug();

   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_TEXTURE_2D);
   iPhoneGLMatrixMode(GL_PROJECTION);
   iPhoneGLPopMatrix();
   iPhoneGLMatrixMode(GL_MODELVIEW);
   dglSetViewport(savedViewport);
   Parent::renderObject(view, clip);
}

void k2dTileLayer::renderArbitraryAngleObject(const RectF& view, const RectF& clip)
{
   mTilesDrawn = 0;
   mCellsWalked = 0;
   if (!mGrid)
      return;
   setBlendOptions();
   glEnable(GL_TEXTURE_2D);
   glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   k2dSceneGraphBase* scene = getSceneGraph();
   mDebugMaskDrawn = (scene ? scene->getDebugMask() : 0) | mDebugMask;
   mCollisionDebugList.clear();

   const tScrollSplit splitX = splitScroll(mRenderScroll.x, mTileSizeX, mTileCountX);
   const tScrollSplit splitY = splitScroll(mRenderScroll.y, mTileSizeY, mTileCountY);
   const tTurnedGrid grid = getTurnedGrid(splitX, splitY);
   const tRectTest viewTest(view, mPhysics.getRenderTickRotation());

   // Only the cells around the view are walked: the others are outside it
   // (their cursor would be drawn where nothing shows).
   S32 firstColumn, endColumn, firstRow, endRow;
   grid.cellsOver(view, firstColumn, endColumn, firstRow, endRow);
   walkScrolledCells(splitX, splitY, firstColumn, endColumn, firstRow, endRow, [&](tCellDraw& draw, S32 col, S32 r) {
      grid.placeCell(draw, col, r);
      // A skipped cell still gets its cursor.
      if (!viewTest.meets(draw.mCorners))
         draw.mTile = nullptr;
      renderCell(draw, view, clip);
   });

   // The grid lines take the colour that is current; those of the columns
   // and rows away from the view cannot cross it.
   if (mGridActive)
      mCellsWalked += drawGridLines(grid.mFirst, grid.mStepX, grid.mStepY, grid.mColumns, grid.mRows, firstColumn,
                                    endColumn, firstRow, endRow);
   renderCollisionDebug();

   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_TEXTURE_2D);
   glLoadIdentity();
   iPhoneGLMatrixMode(GL_MODELVIEW);
   Parent::renderObject(view, clip);
}

//------------------------------------------------------------------ turned grids

k2dTileLayer::tTurnedGrid k2dTileLayer::getTurnedGrid(const tScrollSplit& splitX, const tScrollSplit& splitY) const
{
   tTurnedGrid grid;
   const k2dVector* c = getWorldClipCorners();
   const bool measuredX = sideStep(c[0], c[1], mTileSizeX, grid.mStepX, grid.mWidth);
   const bool measuredY = sideStep(c[0], c[3], mTileSizeY, grid.mStepY, grid.mHeight);
   const F32 width = grid.mWidth;
   const F32 height = grid.mHeight;
   // A layer may be far longer than any walk counts (its size is a script's
   // or a file's): the counts stop at the largest S32, and only the cells
   // around a view or area are walked (cellsOver). A layer whose corners
   // lie beyond float range has no cells that could be placed.
   grid.mColumns = k2dTileCellCount(mCeil((width + splitX.mOffset + 0.5f) / mTileSizeX));
   if (mFabs(splitX.mOffset) < 0.0001f)
      --grid.mColumns;
   grid.mRows = k2dTileCellCount(mCeil((height + splitY.mOffset + 0.5f) / mTileSizeY));
   if (mFabs(splitY.mOffset) < 0.0001f)
      --grid.mRows;
   if (!measuredX || !measuredY)
      grid.mColumns = grid.mRows = 0;
   grid.mFirst = c[0] - (grid.mStepX * splitX.mFraction + grid.mStepY * splitY.mFraction);
   return grid;
}

void k2dTileLayer::tTurnedGrid::placeCell(tCellDraw& draw, S32 col, S32 row) const
{
   const k2dVector tl = mFirst + mStepX * (F32)col + mStepY * (F32)row;
   draw.mCorners[0] = tl;
   draw.mCorners[1] = tl + mStepX;
   draw.mCorners[2] = tl + mStepX + mStepY;
   draw.mCorners[3] = tl + mStepY;
}

void k2dTileLayer::tTurnedGrid::cellsOver(const RectF& rect, S32& firstColumn, S32& endColumn, S32& firstRow,
                                          S32& endRow) const
{
   firstColumn = 0, endColumn = mColumns, firstRow = 0, endRow = mRows;
   const k2dVector corners[4] = {rect.point, rect.point + k2dVector(rect.extent.x, 0.0f), rect.point + rect.extent,
                                 rect.point + k2dVector(0.0f, rect.extent.y)};
   // The steps are at right angles: a point's place along each is its dot
   // product over the step's square length. Worked in doubles, so that far
   // along a long layer the places stay a cell apart rather than merging
   // into one float step of thousands of cells. An axis without a usable
   // step keeps all its cells.
   auto limit = [&](const k2dVector& step, S32 count, S32& first, S32& end) {
      const F64 step2 = (F64)step.x * step.x + (F64)step.y * step.y;
      if (!(step2 > 0.0))
         return;
      F64 least = 0.0, most = 0.0;
      for (U32 i = 0; i < 4; ++i)
      {
         const F64 place = (((F64)corners[i].x - mFirst.x) * step.x + ((F64)corners[i].y - mFirst.y) * step.y) / step2;
         least = i ? getMin(least, place) : place;
         most = i ? getMax(most, place) : place;
      }
      if (!std::isfinite(least) || !std::isfinite(most))
         return;
      auto clampTo = [count](F64 value) { return (S32)getMax(0.0, getMin((F64)count, value)); };
      first = clampTo(std::floor(least) - 1.0);
      end = clampTo(std::floor(most) + 2.0);
   };
   limit(mStepX, mColumns, firstColumn, endColumn);
   limit(mStepY, mRows, firstRow, endRow);
}

k2dTileLayer::tRectTest::tRectTest(const RectF& rect, F32 rotation)
   : mMin(rect.point), mMax(rect.point + rect.extent), mInverse(-rotation), mTurned(mFabs(rotation) >= 0.0001f)
{
   mTurnedCorners[0] = rect.point;
   mTurnedCorners[1] = rect.point + k2dVector(rect.extent.x, 0.0f);
   mTurnedCorners[2] = rect.point + rect.extent;
   mTurnedCorners[3] = rect.point + k2dVector(0.0f, rect.extent.y);
   if (mTurned)
      for (k2dVector& corner : mTurnedCorners)
         corner = corner * mInverse;
}

bool k2dTileLayer::tRectTest::meets(const k2dVector* corners) const
{
   // A corner inside the rectangle, an edge crossing it, or (turned) a
   // rectangle corner inside the cell.
   for (U32 i = 0; i < 4; ++i)
      if (pointInRectangle(corners[i], mMin, mMax))
         return true;
   for (U32 i = 0; i < 4; ++i)
      if (lineRectangleIntersect(corners[i], corners[(i + 1) % 4], mMin, mMax, nullptr))
         return true;
   if (!mTurned)
      return false;
   const k2dVector boxA = corners[0] * mInverse;
   const k2dVector boxB = corners[2] * mInverse;
   for (U32 i = 0; i < 4; ++i)
      if (pointInRectangle(mTurnedCorners[i], boxA, boxB))
         return true;
   return false;
}
