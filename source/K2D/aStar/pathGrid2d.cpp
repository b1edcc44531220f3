#include "K2D/aStar/pathGrid2d.h"

#include "K2D/aStar/pathAStar2d.h"
#include "K2D/k2dShapeVector.h"
#include "K2D/k2dTileLayer.h"
#include "console/console.h"
#include "console/simBuild.h"
#include "math/mMathFn.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CONOBJECT(pathGrid2d);

namespace
{
/// Deletes a marker: through its scene's delete requests when it has one
/// (the scene may be walking its objects), at once otherwise.
void deleteMarker(k2dSceneObject* marker)
{
   if (!marker)
      return;
   if (k2dSceneGraphBase* scene = marker->getSceneGraph())
      scene->addDeleteRequest(marker);
   else
      marker->deleteObject();
}

/// One axis of a pick: the cell index, or false off the grid.
bool pickAxis(F32 local, F32 tileSize, const k2dTileLayer::tScrollSplit& split, U32 count, bool wrap, S32& cell)
{
   const S64 offset = (S64)(local / tileSize);
   const S64 logical = (S64)split.mStart + offset;
   if (!wrap && (logical < 0 || logical >= (S64)count))
      return false;
   const S64 index = ((S64)split.mFirst + offset) % (S64)count;
   cell = (S32)(index < 0 ? index + count : index);
   return true;
}
}

pathGrid2d::pathGrid2d()
   : mGridWidth(0), mGridHeight(0), mDebugDraw(false), mNoDiagonals(false), mTextHashFactor(0x9E3779B97F4A7C15ull),
     mStamp(1), mBlocksPerRow(0)
{
   mKnownTexts.push_back(ParsedText{nullptr, parsePassData(nullptr)});
   placeKnownTexts();
}

pathGrid2d::~pathGrid2d()
{
   deleteAllPaths();
}

void pathGrid2d::onRemove()
{
   deleteAllPaths();
   deleteOpenMarkers();
   deleteNodeMarkers();
   Parent::onRemove();
}

//------------------------------------------------------------------ layer and cells

bool pathGrid2d::setTileLayer(k2dTileLayer* layer)
{
   if (!layer)
      return false;
   mTileLayer = layer;
   mGridWidth = layer->getTileCountX();
   mGridHeight = layer->getTileCountY();
   if (mGridWidth == 0 || mGridHeight == 0)
   {
      Con::errorf("Tile Layer Size is invalid");
      return false;
   }

   mCells.setSize(mGridWidth * mGridHeight);
   // The ring stays as made here: never passable, never open.
   mSearchCells.assign((size_t)(mGridWidth + 2) * (mGridHeight + 2), SearchCell{INFINITY, 0, 0, 0, 0});
   mBlocksPerRow = (mGridWidth + BlockSize - 1) >> BlockShift;
   mBlockStamps.assign((size_t)mBlocksPerRow * mGridHeight, 0);
   clearMap(true);
   setSize(layer->getParentPhysics().getSize());
   mount(layer, k2dVector(0.0f, 0.0f), 0.0f, true, true, false, true);
   if (mDebugDraw)
   {
      deleteOpenMarkers();
      mOpenMarkers.assign(mGridWidth * mGridHeight, SimObjectPtr<k2dSceneObject>());
   }
   return true;
}

pathGrid2d::PassData pathGrid2d::parsePassData(const char* customData)
{
   const S32 w = customData ? dAtoi(customData) : 0;
   if (w == 10)
      return {false, 0};
   if (w >= 1 && w <= 9)
      return {true, (U32)w};
   return {true, 0};
}

pathGrid2d::PassData pathGrid2d::getPassData(U32 x, U32 y) const
{
   const k2dTileLayer* layer = mTileLayer;
   return parsePassData(layer ? layer->getTileCustomData(x, y) : nullptr);
}

bool pathGrid2d::placeKnownTexts()
{
   // Free slots hold the address 1, which no text has.
   for (ParsedText& slot : mParsedTexts)
      slot = ParsedText{reinterpret_cast<StringTableEntry>(uintptr_t(1)), {true, 0}};
   bool apart = true;
   for (const ParsedText& known : mKnownTexts)
   {
      ParsedText& slot = mParsedTexts[hashText(known.mText)];
      apart = apart && slot.mText == reinterpret_cast<StringTableEntry>(uintptr_t(1));
      slot = known;
   }
   return apart;
}

pathGrid2d::PassData pathGrid2d::findTextPassData(StringTableEntry text)
{
   // Custom data texts are interned: their addresses stay theirs.
   for (const ParsedText& known : mKnownTexts)
      if (known.mText == text)
         return known.mData;
   const PassData data = parsePassData(text);
   if (mKnownTexts.size() >= KnownTextLimit)
      return data;   // a layer of many different texts: parsed each time
   mKnownTexts.push_back(ParsedText{text, data});
   // A few factors from a fixed sequence, until every text has a slot of
   // its own; the last one tried stays when none manages.
   U64 factor = mTextHashFactor;
   for (U32 attempt = 0; attempt < 32; ++attempt)
   {
      mTextHashFactor = factor | 1;
      if (placeKnownTexts())
         break;
      factor = factor * 6364136223846793005ull + 1442695040888963407ull;
   }
   return data;
}

void pathGrid2d::resetCells(U32 x0, U32 x1, U32 y)
{
   // Cells the layer no longer has (it shrank since the binding) read as
   // empty; the layer's cell array is read directly.
   const k2dTileLayer* layer = mTileLayer;
   const U32 layerWidth = layer && layer->hasGrid() ? layer->getTileCountX() : 0;
   const U32 layerHeight = layer && layer->hasGrid() ? layer->getTileCountY() : 0;
   const bool layerRow = y < layerHeight;
   k2dTileLayer::tTileObject* const* tiles = layerRow ? &layer->mGrid[(U64)y * layerWidth] : nullptr;
   const U32 inLayerEnd = layerRow ? getMax(x0, getMin(x1, layerWidth)) : x0;
   GridCell* cell = mCells.address() + x0 + mGridWidth * y;
   SearchCell* search = mSearchCells.data() + searchIndex(x0, y);
   auto reset = [&](StringTableEntry text) {
      const PassData data = getTextPassData(text);
      GridCell fresh;
      fresh.mG = fresh.mH = fresh.mF = 0.0f;
      fresh.mParentX = fresh.mParentY = -1.0f;
      fresh.mWeight = data.mWeight;
      fresh.mOpen = true;
      fresh.mPassable = data.mPassable;
      *cell++ = fresh;
      *search++ = SearchCell{INFINITY, 1, (U8)data.mPassable, (U8)data.mWeight, 0};
   };
   // An empty cell reads the null text of a stand-in record: a select, not
   // a branch that mixed rows would mispredict.
   static const k2dTileLayer::tTileObject noTile(nullptr);
   // On grids too large to stay in the caches the records are fetched well
   // ahead of their use (the records of a row lie side by side, so fetching
   // each one's start fetches their texts; an empty cell's null address is
   // harmless: prefetches never fault); smaller grids do better without.
   const U32 ahead = 24;
   const U32 fetchedEnd = mCells.size() >= LargeGridCells && inLayerEnd > ahead ? inLayerEnd - ahead : 0;
   U32 x = x0;
   for (; x < fetchedEnd; ++x)
   {
      __builtin_prefetch(tiles[x + ahead]);
      const k2dTileLayer::tTileObject* tile = tiles[x];
      reset((tile ? tile : &noTile)->mCustomData);
   }
   for (; x < inLayerEnd; ++x)
   {
      const k2dTileLayer::tTileObject* tile = tiles[x];
      reset((tile ? tile : &noTile)->mCustomData);
   }
   for (; x < x1; ++x)
      reset(nullptr);
}

void pathGrid2d::resetBlock(U32 block, U32 y)
{
   mBlockStamps[y * mBlocksPerRow + block] = mStamp;
   const U32 x0 = block << BlockShift;
   resetCells(x0, getMin(x0 + BlockSize, mGridWidth), y);
}

void pathGrid2d::beginSearch()
{
   if (++mStamp == 0)
   {
      // Once in 2^32 resets the stamps start again.
      std::fill(mBlockStamps.begin(), mBlockStamps.end(), 0u);
      mStamp = 1;
   }
}

void pathGrid2d::clearMap(bool readPassData)
{
   if (mCells.size() != mGridWidth * mGridHeight ||
       mSearchCells.size() != (size_t)(mGridWidth + 2) * (mGridHeight + 2) ||
       mBlockStamps.size() != (size_t)mBlocksPerRow * mGridHeight)
      return;
   if (readPassData)
   {
      // Every cell now, row by row, as a search would read it.
      beginSearch();
      std::fill(mBlockStamps.begin(), mBlockStamps.end(), mStamp);
      for (U32 y = 0; y < mGridHeight; ++y)
         resetCells(0, mGridWidth, y);
      return;
   }
   // Search state only: cells not yet read since the last reset are read
   // first, so that the pass data kept is that reset's.
   GridCell* cell = mCells.address();
   for (U32 y = 0; y < mGridHeight; ++y)
      for (U32 x = 0; x < mGridWidth; ++x, ++cell)
      {
         readyCell(x + mGridWidth * y, x, y);
         cell->mOpen = true;
         cell->mG = cell->mH = cell->mF = 0.0f;
         cell->mParentX = cell->mParentY = -1.0f;
         mSearchCells[searchIndex(x, y)] = SearchCell{INFINITY, 1, cell->mPassable, (U8)cell->mWeight, 0};
      }
}

void pathGrid2d::setWeight(U32 x, U32 y, U32 weight)
{
   if (x >= mGridWidth || y >= mGridHeight || mCells.size() != mGridWidth * mGridHeight)
      return;
   GridCell& cell = getCell(x, y);
   if (weight == 0)
      cell.mPassable = true;
   else if (weight == 10)
      cell.mPassable = false;
   cell.mWeight = weight <= 9 ? weight : 0;
   SearchCell& search = mSearchCells[searchIndex(x, y)];
   search.mPassable = cell.mPassable;
   search.mWeight = (U8)cell.mWeight;
}

//------------------------------------------------------------------ paths

S32 pathGrid2d::createPath(const k2dVector& start, const k2dVector& destination, bool cutCorners, bool optimise)
{
   if (!mTileLayer)
      return 0;
   if (mDebugDraw)
      clearDebugSymbols();
   pathAStar2d* path = new pathAStar2d(this, start, destination, mNoDiagonals);
   // The path's scripts (its registration, and the debug markers' as it is
   // found) may delete this grid: the path made for it then goes too.
   if (!SimBuild::registerPartOf(this, path))
      return 0;
   if (!path->calculate(start, destination, cutCorners, optimise) || !SimBuild::wanted(this))
   {
      SimBuild::dropPart(path);
      return 0;
   }
   path->setIsChild(true);
   mPaths.push_back(path);
   return path->getId();
}

S32 pathGrid2d::getPath(U32 index) const
{
   if (index >= mPaths.size())
   {
      Con::warnf("pathGrid2d::getPath( index ) - Invalid Path '%d'! Currently '%d' Paths available.", (S32)index,
                 (S32)mPaths.size());
      return -1;
   }
   const pathAStar2d* path = mPaths[index];
   return path ? (S32)path->getId() : -1;
}

bool pathGrid2d::deletePath(U32 index)
{
   if (index >= mPaths.size())
   {
      Con::warnf("pathGrid2d::getPath( index ) - Invalid Path '%d'! Currently '%d' Paths available.", (S32)index,
                 (S32)mPaths.size());
      return false;
   }
   pathAStar2d* path = mPaths[index];
   mPaths.erase(mPaths.begin() + index);
   if (path)
      path->deleteObject();
   return true;
}

bool pathGrid2d::deletePathId(S32 id)
{
   const S32 index = findPathIndex(findPath(id));
   if (index < 0)
   {
      Con::warnf("pathGrid2d::deletePathId() - Invalid Path ID! (%d)", id);
      return false;
   }
   return deletePath((U32)index);
}

void pathGrid2d::deleteAllPaths()
{
   while (!mPaths.empty())
   {
      pathAStar2d* path = mPaths.back();
      mPaths.pop_back();
      if (path)
         path->deleteObject();
   }
}

pathAStar2d* pathGrid2d::findPath(S32 id) const
{
   for (const SimObjectPtr<pathAStar2d>& path : mPaths)
      if (path && (S32)path->getId() == id)
         return path;
   return nullptr;
}

S32 pathGrid2d::findPathIndex(const pathAStar2d* path) const
{
   if (!path)
      return -1;
   for (U32 i = 0; i < mPaths.size(); ++i)
      if (mPaths[i].getObject() == path)
         return (S32)i;
   return -1;
}

//------------------------------------------------------------------ coordinates

k2dVector pathGrid2d::tileToLocal(const k2dVector& tile) const
{
   const k2dTileLayer* layer = mTileLayer;
   if (!layer || !layer->getTileCountX() || !layer->getTileCountY())
      return k2dVector(0.0f, 0.0f);
   return k2dVector((2.0f * tile.x + 1.0f) / (F32)layer->getTileCountX() - 1.0f,
                    (2.0f * tile.y + 1.0f) / (F32)layer->getTileCountY() - 1.0f);
}

k2dVector pathGrid2d::localToWorld(const k2dVector& local) const
{
   return getWorldPoint(local);
}

bool pathGrid2d::localToTile(const k2dVector& local, k2dVector& tile) const
{
   S32 x, y;
   if (!pickTile(localToWorld(local), x, y))
      return false;
   tile.set((F32)x, (F32)y);
   return true;
}

bool pathGrid2d::pickTile(const k2dVector& world, S32& x, S32& y) const
{
   const k2dTileLayer* layer = mTileLayer;
   if (!layer)
      return false;
   const U32 countX = layer->getTileCountX();
   const U32 countY = layer->getTileCountY();
   const k2dVector tileSize = layer->getTileSize();
   if (!countX || !countY || !(tileSize.x > 0.0f) || !(tileSize.y > 0.0f))
      return false;

   const k2dVector& pan = layer->getPanPosition();
   const k2dTileLayer::tScrollSplit splitX = k2dTileLayer::splitScroll(pan.x, tileSize.x, countX);
   const k2dTileLayer::tScrollSplit splitY = k2dTileLayer::splitScroll(pan.y, tileSize.y, countY);
   // The layer's corners from its pose of now (its clip corners follow only
   // at the next spatial update).
   const k2dVector c[4] = {layer->getWorldPoint(k2dVector(-1.0f, -1.0f)), layer->getWorldPoint(k2dVector(1.0f, -1.0f)),
                           layer->getWorldPoint(k2dVector(1.0f, 1.0f)), layer->getWorldPoint(k2dVector(-1.0f, 1.0f))};
   k2dVector e1 = c[1] - c[0];
   k2dVector e3 = c[3] - c[0];
   e1.normalise(tileSize.x);
   e3.normalise(tileSize.y);
   const k2dVector first = c[0] - (e1 * splitX.mFraction + e3 * splitY.mFraction);
   const k2dPhysics& body = layer->getParentPhysics();
   // The point must lie in the drawn box, measured from the layer's own
   // corner; cells are counted from the scrolled grid's first corner.
   const k2dVector inBox = (world - c[0]) * body.getInverseRotationMatrix();
   const k2dVector& size = body.getSize();
   if (!(inBox.x >= 0.0f) || !(inBox.y >= 0.0f) || inBox.x >= size.x || inBox.y >= size.y)
      return false;
   const k2dVector local = (world - first) * body.getInverseRotationMatrix();
   return pickAxis(local.x, tileSize.x, splitX, countX, layer->mWrapX, x) &&
          pickAxis(local.y, tileSize.y, splitY, countY, layer->mWrapY, y);
}

F32 pathGrid2d::getAngle(const k2dVector& from, const k2dVector& to)
{
   F32 angle = std::fmod(mRadToDeg(mAtan(to.x - from.x, from.y - to.y)), 360.0f);
   if (angle < 0.0f)
      angle += 360.0f;
   return angle;
}

//------------------------------------------------------------------ debug markers

bool pathGrid2d::addDebugNode(const k2dVector& local, F32 angle)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   const k2dTileLayer* layer = mTileLayer;
   // A grid outside any scene has nowhere to show its markers.
   if (!scene || !layer)
      return true;

   k2dVector tile;
   if (!mOpenMarkers.empty() && localToTile(local, tile))
   {
      const U32 index = (U32)tile.x + mGridWidth * (U32)tile.y;
      if (index < mOpenMarkers.size() && mOpenMarkers[index])
      {
         deleteMarker(mOpenMarkers[index]);
         mOpenMarkers[index] = nullptr;
      }
   }

   k2dShapeVector* marker = new k2dShapeVector;
   marker->setIsChild(true);
   // The marker's scripts (its registration, its joining) may delete this
   // grid, its scene or the layer: the marker made for the grid then goes
   // too, and so does the path being found.
   const auto building = [&]() {
      return SimBuild::wanted(this) && getSceneGraph() == scene && mTileLayer.getObject() == layer;
   };
   if (!SimBuild::registerPart(marker, building))
      return SimBuild::wanted(this);
   SimObjectPtr<k2dShapeVector> made(marker);
   scene->addToScene(marker, false);
   if (!made || !building())
   {
      SimBuild::dropPart(made);
      return SimBuild::wanted(this);
   }
   marker->setPolyCustom(3, "0 -1 1 1 -1 1");
   const k2dVector tileSize = layer->getTileSize();
   marker->setSize(k2dVector(tileSize.x * 0.25f, tileSize.y * 0.5f));
   // Blue given as (0, 0, 255, 1), clamped.
   marker->setLineColour(ColorF(0.0f, 0.0f, 1.0f, 1.0f));
   marker->setFillColour(ColorF(0.0f, 0.0f, 1.0f, 1.0f));
   marker->setRotation(angle);
   marker->mount(this, local, 0.0f, false, true, true, false);
   marker->setFillMode(true);
   marker->setLineAlpha(0.5f);
   marker->setFillAlpha(0.25f);
   mNodeMarkers.push_back(marker);
   return true;
}

void pathGrid2d::setDebugDraw(bool flag)
{
   if (mDebugDraw && !flag)
   {
      deleteOpenMarkers();
      deleteNodeMarkers();
   }
   mDebugDraw = flag;
}

void pathGrid2d::clearDebugSymbols()
{
   if (!mDebugDraw)
      return;
   deleteOpenMarkers();
   deleteNodeMarkers();
}

U32 pathGrid2d::getDebugNodeCount() const
{
   U32 count = 0;
   for (const SimObjectPtr<k2dShapeVector>& marker : mNodeMarkers)
      if (marker && !marker->mDeleteRequested)
         ++count;
   return count;
}

k2dShapeVector* pathGrid2d::getDebugNode(U32 index) const
{
   for (const SimObjectPtr<k2dShapeVector>& marker : mNodeMarkers)
      if (marker && !marker->mDeleteRequested && index-- == 0)
         return marker;
   return nullptr;
}

void pathGrid2d::deleteOpenMarkers()
{
   for (SimObjectPtr<k2dSceneObject>& marker : mOpenMarkers)
   {
      deleteMarker(marker);
      marker = nullptr;
   }
}

void pathGrid2d::deleteNodeMarkers()
{
   std::vector<SimObjectPtr<k2dShapeVector>> markers;
   markers.swap(mNodeMarkers);
   for (const SimObjectPtr<k2dShapeVector>& marker : markers)
      deleteMarker(marker);
}
