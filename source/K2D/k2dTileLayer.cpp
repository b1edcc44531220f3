// Tile layers: the grid, its cells and their tiles.

#include "K2D/k2dTileLayer.h"

#include <algorithm>
#include <vector>

#include "K2D/activeTiles/k2dActiveTile.h"
#include "K2D/k2dStreamFrame.h"
#include "console/console.h"

// Keeps a layer's tiles in one flat array of pointers, row after row, where null is an empty cell.
// Each filled cell has a record from the layer's pool, holding flips, collision, script and custom
// data, and the record points to a node of the owning map that says what is shown; static and
// animated nodes can be shared and count their uses. Setting a tile notes the old settings,
// empties the cell, finds or makes a node, counts the use, makes a record and puts the settings
// back. It needs an owner. Letting a tile go can run an active tile's code, so cells are emptied
// before their tiles are released.
IMPLEMENT_CONOBJECT(k2dTileLayer);

namespace
{
StringTableEntry emptyText()
{
   return StringTable->insert("");
}
}

// Carries a replaced tile's settings over to its successor, between beginSetTile and
// restoreSettings. The texts are string table entries and the polygon is a copy, so they outlive
// the old record. With mHadTile false the new tile keeps its defaults.
struct k2dTileLayer::tKeptSettings
{
   bool mHadTile = false;
   bool mFlipX = false, mFlipY = false;
   bool mCollisionActive = false;
   std::vector<k2dVector> mPolygon;   ///< kept only when collision is active and a body exists
   StringTableEntry mScript = nullptr;
   StringTableEntry mCustomData = nullptr;
};

// A new layer has no grid, so every cell look-up fails until createLayer has run.
k2dTileLayer::k2dTileLayer()
   : mLayerFile(emptyText()), mTileCountX(0), mTileCountY(0), mTileSizeX(0.0f), mTileSizeY(0.0f),
     mWrapX(false), mWrapY(false), mPanPosition(0.0f, 0.0f), mAutoPan(0.0f, 0.0f), mPreTickScroll(0.0f, 0.0f),
     mPostTickScroll(0.0f, 0.0f), mRenderScroll(0.0f, 0.0f), mGridActive(false), mScriptIconActive(false),
     mCustomIconActive(false), mCursorIconActive(false), mCursorBlinkTime(0.25f), mCursorBlinkTimer(0.0f),
     mCursorShown(true), mCursorX(0), mCursorY(0), mTileLayerSerialiseID(1),
     mTileLayerStreamTag(k2dMakeStreamTag("2DTL")), mTilesDrawn(0), mCellsWalked(0), mDebugMaskDrawn(0), mEmptyText(emptyText()), mpOwner(nullptr)
{
   mCollisionSendAllowed = false;
}

k2dTileLayer::~k2dTileLayer()
{
   // The tiles must go while the owner is still set, because releaseTile hands their nodes back to
   // it; setOwner(nullptr) therefore comes last.
   deleteLayer();
   mCollisionDebugList.clear();
   mTileIcons = nullptr;
   setOwner(nullptr);
}

bool k2dTileLayer::onAdd()
{
   if (!Parent::onAdd())
      return false;
   resetTickScrollPositions();
   return true;
}

void k2dTileLayer::onRemove()
{
   // Only the tiles go here, ahead of the parent's own removal work; the empty grid stays until
   // deleteLayer.
   clearLayer();
   Parent::onRemove();
}

void k2dTileLayer::setOwner(k2dTileMap* map)
{
   if (map == mpOwner)
      return;
   // The old map is told while mpOwner still names it, the new one once mpOwner has changed. A
   // call back with the same map ends at the test above.
   if (mpOwner)
      mpOwner->detachOwnedLayer(this);
   mpOwner = map;
   if (map)
      map->attachOwnedLayer(this);
}

//------------------------------------------------------------------ grid

bool k2dTileLayer::createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY)
{
   // All checks come before anything is changed, so a refused call leaves the present grid and its
   // tiles as they were.
   if (countX == 0 || countY == 0)
   {
      Con::warnf("k2dTileMap::createTileLayer() - Invalid Tile Count [%d/%d]", (S32)countX, (S32)countY);
      return false;
   }
   if (!getTileCountValid(countX, countY))
   {
      Con::warnf("k2dTileLayer::createLayer() - Too many tiles [%d/%d]; a layer holds at most 16777216!",
                 (S32)countX, (S32)countY);
      return false;
   }
   // Written as negations so that a NaN size is refused as well.
   if (!(sizeX > 0.0f) || !(sizeY > 0.0f))
   {
      Con::warnf("k2dTileMap::createTileLayer() - Invalid Tile Size [%f/%f]", sizeX, sizeY);
      return false;
   }
   // A grid that already exists lets its tiles go first. Cells are often
   // filled again at once (a file loaded into a cleared layer): a grid of
   // as many cells is reused, and the record blocks the new grid could
   // fill are kept.
   const U64 cells = U64(countX) * countY;
   clearLayer();
   mTilePool.setKeptRecords(cells);
   // Only the number of cells has to match, not the shape: the array of a 20 by 30 grid serves one
   // of 30 by 20, since the width matters only when an index is worked out.
   if (mGrid && U64(mTileCountX) * mTileCountY == cells)
      std::fill(mGrid.get(), mGrid.get() + cells, nullptr);
   else
   {
      // The old array is freed first, so the two are not in memory together. The empty parentheses
      // below fill the new one with nulls.
      mGrid.reset();
      mGrid.reset(new tTileObject*[cells]());
   }
   mTileCountX = countX;
   mTileCountY = countY;
   mTileSizeX = sizeX;
   mTileSizeY = sizeY;
   return true;
}

void k2dTileLayer::resizeLayer(U32 countX, U32 countY)
{
   if (countX == 0 || countY == 0)
   {
      Con::warnf("k2dTileLayer::resizeLayer() - There must be at least a single tile in each axis!");
      return;
   }
   if (!getTileCountValid(countX, countY))
   {
      Con::warnf("k2dTileLayer::resizeLayer() - Too many tiles [%d/%d]; a layer holds at most 16777216!",
                 (S32)countX, (S32)countY);
      return;
   }
   // Without a grid there is nothing to resize: the counts stay as they are, and createLayer has
   // to make the grid.
   if (!mGrid || (countX == mTileCountX && countY == mTileCountY))
      return;

   std::unique_ptr<tTileObject*[]> grid(new tTileObject*[U64(countX) * countY]());
   // The tiles in the corner common to both sizes keep their positions. Going from 4 by 3 to 3 by
   // 2 keeps six; of the other six, the loops below release column 3 in all three rows, then the
   // first three cells of row 2.
   const U32 keepX = getMin(countX, mTileCountX);
   const U32 keepY = getMin(countY, mTileCountY);
   for (U32 y = 0; y < keepY; ++y)
      for (U32 x = 0; x < keepX; ++x)
      {
         // The new array is indexed with the new width while the old cells are still found by the
         // old one, so the counts may not change until these loops are done.
         grid[x + y * countX] = cell(x, y);
         cell(x, y) = nullptr;
      }

   // The cells left behind: first the ends of every old row, then the
   // remaining starts of the rows past the new height.
   for (U32 y = 0; y < mTileCountY; ++y)
      for (U32 x = countX; x < mTileCountX; ++x)
         releaseTile(cell(x, y));
   // Stopping at keepX leaves out the row ends the loop above has already released, so no cell is
   // released twice.
   for (U32 y = countY; y < mTileCountY; ++y)
      for (U32 x = 0; x < keepX; ++x)
         releaseTile(cell(x, y));

   // The old array is freed here; by now its tiles have been moved over or released.
   mGrid = std::move(grid);
   mTileCountX = countX;
   mTileCountY = countY;
   mTilePool.setKeptRecords(U64(countX) * countY);
}

// Empties every cell but keeps the grid and its size. The quick way serves maps without active
// tiles, the plain walk at the end all other cases.
void k2dTileLayer::clearLayer()
{
   // Without active tiles nothing let go runs code, and the grid cannot
   // change under the walk: the records are let go a band of eight columns
   // at a time, row by row (a load makes records column by column, so each
   // column's run through memory is followed, and each row's eight cells
   // share a cache line), each cell keeping its node; then the nodes are
   // let go in the cells' order, exactly as the walk below lets them go.
   if (mGrid && mpOwner && mpOwner->getActiveTileCount() == 0)
   {
      const U32 countX = mTileCountX, countY = mTileCountY;
      tTileObject** const cells = mGrid.get();
      const U32 band = 8;
      bool any = false;
      for (U32 firstX = 0; firstX < countX; firstX += band)
         for (U32 y = 0; y < countY; ++y)
         {
            tTileObject** const row = cells + U64(y) * countX;
            // The last band may be narrower: 20 columns are walked as 0 to 7, 8 to 15 and 16 to
            // 19.
            for (U32 x = firstX, endX = getMin(countX, firstX + band); x < endX; ++x)
               if (tTileObject* tile = row[x])
               {
                  // The node has to be read before the record returns to the pool, as the record
                  // is the only thing that links the cell to it.
                  k2dTileMap::cRootTileNode* node = tile->mpNode;
                  tile->mpNode = nullptr;
                  mTilePool.release(tile);
                  // The cell holds its node until the second walk lets it go.
                  row[x] = reinterpret_cast<tTileObject*>(node);
                  any = true;
               }
         }
      if (!any)
         return;
      // Nodes are about to be let go, so a held image map look-up ends here, as it does in
      // releaseTile.
      mImageMapLookupHeld = false;
      for (U64 i = 0, count = U64(countX) * countY; i < count; ++i)
         if (tTileObject* held = cells[i])
         {
            cells[i] = nullptr;
            // A node still used elsewhere only counts one use fewer.
            k2dTileMap::cRootTileNode* node = reinterpret_cast<k2dTileMap::cRootTileNode*>(held);
            // A node used by three cells goes from 3 to 2 to 1 here, and the third cell passes it
            // to the map as its last use.
            if (node->mReferenceCount > 1)
               node->mReferenceCount--;
            else
               mpOwner->deleteTileNode(node);
         }
      return;
   }
   // Cells in order (x inner, y outer); a tile let go may run code that
   // changes the grid, so the grid and its size are read afresh each time.
   for (U64 i = 0; mGrid && i < U64(mTileCountX) * mTileCountY; ++i)
   {
      tTileObject* tile = mGrid[i];
      if (!tile)
         continue;
      // The cell is emptied first, so code run by the release finds it empty and cannot release
      // the same tile again.
      mGrid[i] = nullptr;
      releaseTile(tile);
   }
}

void k2dTileLayer::deleteLayer()
{
   if (!mGrid)
      return;
   // The counts keep their old values after this; look-ups test the grid before the counts, so
   // they still fail.
   clearLayer();
   mGrid.reset();
   mTilePool.setKeptRecords(0);
}

// Clears each tile's script mark and restarts its animation or active tile; the tiles themselves
// stay in place.
void k2dTileLayer::resetLayer()
{
   if (!mGrid)
      return;
   for (U32 y = 0; y < mTileCountY; ++y)
      for (U32 x = 0; x < mTileCountX; ++x)
      {
         // A tile's reset may run script that changes the grid: look the
         // cell up afresh each time.
         if (!mGrid || x >= mTileCountX || y >= mTileCountY)
            return;
         tTileObject* tile = cell(x, y);
         if (!tile)
            continue;
         tile->mScriptActioned = false;
         // The controller belongs to the node, so cells that share the node restart together.
         if (tile->mpNode->mNodeType == k2dTileMap::ANIMATION_TILE)
            static_cast<k2dTileMap::cAnimationTileNode*>(tile->mpNode)->mAnimationController.resetTime();
         else if (tile->mpNode->mNodeType == k2dTileMap::ACTIVE_TILE)
         {
            if (k2dActiveTile* active = static_cast<k2dTileMap::cActiveTileNode*>(tile->mpNode)->mActiveTile)
               active->resetTile();
         }
      }
}

//------------------------------------------------------------------ cells

bool k2dTileLayer::getTileObject(U32 x, U32 y, tTileObject*& tile) const
{
   // False means no grid or a position outside it, and tile is then left unset. An empty cell
   // gives true with a null tile, so callers have to test both. The counts are unsigned, so a
   // negative position turned into U32 is far too large and fails here.
   if (!mGrid || x >= mTileCountX || y >= mTileCountY)
      return false;
   tile = cell(x, y);
   return true;
}

// The caller must already have taken the tile out of its cell, since the record goes back to the
// pool here. A null tile is accepted, which lets resizeLayer pass every cell it drops.
void k2dTileLayer::releaseTile(tTileObject* tile)
{
   if (!tile)
      return;
   // Letting a node go may delete an active tile, which runs its code.
   mImageMapLookupHeld = false;
   k2dTileMap::cRootTileNode* node = tile->mpNode;
   tile->mpNode = nullptr;
   mTilePool.release(tile);
   // The node goes last because this can run an active tile's code; by then the record is no
   // longer in use.
   if (mpOwner)
      mpOwner->deleteTileNode(node);
}

void k2dTileLayer::clearTile(U32 x, U32 y)
{
   tTileObject* tile;
   if (!getTileObject(x, y, tile) || !tile)
      return;
   cell(x, y) = nullptr;
   releaseTile(tile);
}

// Takes over a use of the node that the caller has already counted and does not raise the count
// itself. The cell is cleared again in case it has been filled since beginSetTile.
void k2dTileLayer::createTileObject(U32 x, U32 y, k2dTileMap::cRootTileNode* node)
{
   clearTile(x, y);
   tTileObject* tile = mTilePool.make(mEmptyText);
   tile->mpNode = node;
   cell(x, y) = tile;
}

// A body is made only when one is first asked for, so tiles that never need one carry none. It
// takes its name and size from the cell and the tile size at that moment.
k2dPhysics* k2dTileLayer::readyTileBody(U32 x, U32 y, tTileObject* tile)
{
   if (!tile->mpBody)
   {
      tile->mpBody.reset(new k2dPhysics);
      initialiseTileBody(*tile->mpBody, x, y);
   }
   return tile->mpBody.get();
}

U32 k2dTileLayer::formatTileBodyName(char* buffer, U32 x, U32 y)
{
   // Cell positions fit a layer's counts, far below 2^31: as "%d %d" gives them.
   auto put = [](char* out, U32 value) {
      // Ten digits hold the largest U32. They come out lowest first, 305 as 5, 0, 3, and are
      // copied back in reverse; the loop runs at least once, so 0 gives "0".
      char digits[10];
      U32 count = 0;
      do
      {
         digits[count++] = (char)('0' + value % 10);
         value /= 10;
      } while (value);
      for (U32 i = 0; i < count; ++i)
         out[i] = digits[count - 1 - i];
      return count;
   };
   U32 length = put(buffer, x);
   buffer[length++] = ' ';
   length += put(buffer + length, y);
   buffer[length] = 0;
   // The length leaves out the closing zero. Two numbers of ten digits, the space and the zero
   // need 22 characters at most, which the caller's buffer must hold.
   return length;
}

// Gives the same text as formatTileBodyName, but a step to the next row of the same column only
// counts up the digits already there. Any other move formats the name from scratch.
U32 k2dTileLayer::tBodyNameCursor::formatCarrying(U32 x, U32 y)
{
   if (mValid && x == mX && y == mY)
      return mLength;
   // Row 0 is left out because y - 1 would wrap round to the largest U32.
   if (mValid && x == mX && y != 0 && y - 1 == mY)
   {
      // Trailing nines become zeros and the digit before them goes up by one: "12 199" turns into
      // "12 200". The walk stops at mYStart, so the column's digits are never touched.
      U32 i = mLength;
      while (i > mYStart && mText[i - 1] == '9')
         mText[--i] = '0';
      if (i > mYStart)
         mText[i - 1]++;
      else
      {
         // All nines: the row number gains a leading 1.
         dMemmove(mText + mYStart + 1, mText + mYStart, mLength - mYStart + 1);
         // The move above took the closing zero along, so "12 00", left from "12 99", becomes "12
         // 100" and is still terminated.
         mText[mYStart] = '1';
         ++mLength;
      }
      mY = y;
      return mLength;
   }
   mLength = formatTileBodyName(mText, x, y);
   // The row starts just after the space. This stays right while the column is the same, so the
   // counting branch does not set it again.
   mYStart = (U32)(dStrchr(mText, ' ') - mText) + 1;
   mX = x;
   mY = y;
   mValid = true;
   return mLength;
}

void k2dTileLayer::initialiseTileBody(k2dPhysics& body, U32 x, U32 y)
{
   char name[24];
   formatTileBodyName(name, x, y);
   body.initialiseOwned(this, this, name);
   body.setAutoMassInertia(false);
   body.setImmovable(true);
   body.setSize(k2dVector(mTileSizeX, mTileSizeY));
   body.setCollisionPolyPrimitive(4);
   body.setCollisionDetectionMode(k2dPhysics::POLYGON);
}

// Asking is enough to create the body of a filled cell. Null means an empty cell or a position
// outside the grid.
k2dPhysics* k2dTileLayer::getTileBody(U32 x, U32 y)
{
   tTileObject* tile;
   if (!getTileObject(x, y, tile) || !tile)
      return nullptr;
   return readyTileBody(x, y, tile);
}

// Checks the position and the owner, then notes the old tile's settings and empties the cell. A
// setter that fails after this leaves the cell empty; a false return here has changed nothing.
bool k2dTileLayer::beginSetTile(U32 x, U32 y, const char* method, tKeptSettings& kept)
{
   tTileObject* tile;
   if (!getTileObject(x, y, tile))
   {
      Con::warnf("k2dTileLayer::%s() - Invalid Tile Position! (%d, %d)", method, (S32)x, (S32)y);
      return false;
   }
   if (!mpOwner)
   {
      Con::warnf("k2dTileLayer::%s() - The layer belongs to no Tile Map!", method);
      return false;
   }
   if (tile)
   {
      kept.mHadTile = true;
      kept.mFlipX = tile->mFlipX;
      kept.mFlipY = tile->mFlipY;
      kept.mCollisionActive = tile->mCollisionActive;
      kept.mScript = tile->mScript;
      kept.mCustomData = tile->mCustomData;
      // A tile without a body still has the square a new body gets.
      if (tile->mCollisionActive && tile->mpBody)
      {
         // Copied out now because clearTile below lets the tile's record go.
         const Vector<k2dVector>& basis = tile->mpBody->getCollisionPolyBasis();
         kept.mPolygon.assign(basis.begin(), basis.end());
      }
      clearTile(x, y);
   }
   return true;
}

// Goes through the public setters, so each one looks the cell up again. Setting the script also
// clears its actioned mark, so the new tile starts with the script not yet run.
void k2dTileLayer::restoreSettings(U32 x, U32 y, const tKeptSettings& kept)
{
   if (!kept.mHadTile)
      return;
   setTileFlip(x, y, kept.mFlipX, kept.mFlipY);
   setTileCollisionActive(x, y, kept.mCollisionActive);
   setTileScript(x, y, kept.mScript);
   setTileCustomData(x, y, kept.mCustomData);
   if (kept.mCollisionActive && !kept.mPolygon.empty())
      setTileCollisionPolyCustom(x, y, (U32)kept.mPolygon.size(), kept.mPolygon.data());
}

// Remembers the last name and its answer, which pays off when many tiles in a row use the same
// image map.
k2dImageMapDatablock* k2dTileLayer::findImageMap(const char* name)
{
   tImageMapLookup& last = mImageMapLookup;
   if (!name || !Sim::gNameDictionary)
      return dynamic_cast<k2dImageMapDatablock*>(Sim::findObject(name));
   // While the look-up is held, the answer is given without asking the dictionary. Whatever lets
   // nodes go must drop the flag, as releaseTile does, since code run there could delete or rename
   // the object.
   if (mImageMapLookupHeld && last.mEntry && dStrcmp(last.mText, name) == 0)
      return last.mImageMap;
   if (!last.mEntry || dStrcmp(last.mText, name) != 0)
   {
      // Paths and ids take the general look-up, as do long names.
      const bool plain = name[0] && name[0] != '/' && !(name[0] >= '0' && name[0] <= '9') && !dStrchr(name, '/') &&
                         dStrlen(name) < sizeof(last.mText);
      if (!plain)
      {
         // Nothing is remembered for these (nor held by a load).
         last = tImageMapLookup();
         return dynamic_cast<k2dImageMapDatablock*>(Sim::findObject(name));
      }
      last = tImageMapLookup();
      // This looks up without inserting: a name that is not in the string table cannot belong to a
      // registered object.
      last.mEntry = StringTable->lookup(name);
      if (!last.mEntry)
         return nullptr;
      // The text fits because plain names were limited to less than the size of this array.
      dStrcpy(last.mText, name);
   }
   SimObject* object = Sim::gNameDictionary->find(last.mEntry);
   // The id is compared as well as the pointer, because a new object may sit at the address of a
   // deleted one. The cast is done again only when the object has changed; a null for an object of
   // another class is remembered too.
   if (!object || object != last.mObject || object->getId() != last.mObjectId)
   {
      last.mObject = object;
      last.mObjectId = object ? object->getId() : 0;
      last.mImageMap = dynamic_cast<k2dImageMapDatablock*>(object);
   }
   return last.mImageMap;
}

bool k2dTileLayer::setStaticTile(U32 x, U32 y, const char* imageMapName, U32 frame)
{
   tKeptSettings kept;
   if (!beginSetTile(x, y, "setStaticTile", kept))
      return false;

   k2dImageMapDatablock* imageMap = findImageMap(imageMapName);
   if (!k2dCheckDatablock(imageMap))
   {
      Con::warnf("k2dTileLayer::setStaticTile() - k2dImageMapDatablock Datablock is invalid! (%s)", imageMapName);
      return false;
   }
   // Frames count from 0, so an image map of 16 frames accepts 0 to 15.
   if (frame >= imageMap->getImageMapFrameCount())
   {
      Con::warnf("k2dTileLayer::setStaticTile() - Invalid Frame selected for k2dImageMapDatablock Datablock! (%s, %d)",
                 imageMapName, (S32)frame);
      return false;
   }

   // Cells with the same image map and frame share one node, and the count tells the map when the
   // last of them has gone.
   k2dTileMap::cStaticTileNode* node = mpOwner->findStaticTileNode(imageMap, frame);
   if (!node)
      node = mpOwner->createStaticTileNode(imageMap, frame);
   node->mReferenceCount++;
   createTileObject(x, y, node);
   restoreSettings(x, y, kept);
   return true;
}

bool k2dTileLayer::setAnimatedTile(U32 x, U32 y, const char* animationName, bool forceUnique)
{
   tKeptSettings kept;
   if (!beginSetTile(x, y, "setAnimatedTile", kept))
      return false;

   k2dAnimationDatablock* animation = dynamic_cast<k2dAnimationDatablock*>(Sim::findObject(animationName));
   if (!k2dCheckDatablock(animation))
   {
      Con::warnf("k2dTileLayer::setAnimatedTile() - Invalid k2dAnimationDatablock datablock (%s)", animationName);
      return false;
   }

   // Cells that share a node also share its controller and play in step. forceUnique gives the
   // cell a node, and so a running time, of its own.
   k2dTileMap::cAnimationTileNode* node = forceUnique ? nullptr : mpOwner->findAnimationTileNode(animation);
   if (!node)
      node = mpOwner->createAnimationTileNode(animationName);
   if (!node)
      return false;
   node->mReferenceCount++;
   createTileObject(x, y, node);
   restoreSettings(x, y, kept);
   return true;
}

S32 k2dTileLayer::setActiveTile(U32 x, U32 y, const char* className, const char* datablockName)
{
   tKeptSettings kept;
   if (!beginSetTile(x, y, "setActiveTile", kept))
      return 0;

   // These pointers turn null when their object is deleted, which is how the test below learns
   // that the layer or the map has gone.
   SimObjectPtr<k2dTileLayer> alive(this);
   SimObjectPtr<k2dTileMap> owner(mpOwner);
   k2dTileMap::cActiveTileNode* node = owner->createActiveTileNode(className, datablockName);
   if (!node)
   {
      Con::warnf("k2dTileLayer::setActiveTile() - Couldn't find create ActiveTile!");
      return 0;
   }
   node->mReferenceCount++;
   // The tile's reset runs its own code: the layer or its grid may be gone.
   tTileObject* tile;
   // The order matters: alive is tested before mpOwner is read, since a deleted layer has no
   // members left to read. The cell is looked up again because the grid may have shrunk.
   if (!alive || !owner || mpOwner != owner || !getTileObject(x, y, tile))
   {
      if (owner)
         owner->deleteTileNode(node);
      // The node never reached a cell, so the one use counted above is given back through the map,
      // if there still is one.
      return 0;
   }
   createTileObject(x, y, node);
   restoreSettings(x, y, kept);
   k2dActiveTile* active = node->mActiveTile;
   // The result is the active tile's object id; 0 stands for failure.
   return active ? (S32)active->getId() : 0;
}

// The setters' look-up, which warns about a bad position or an empty cell. The getters use
// getTileObject and stay silent.
k2dTileLayer::tTileObject* k2dTileLayer::getTileForSetter(U32 x, U32 y, const char* method) const
{
   tTileObject* tile;
   if (!getTileObject(x, y, tile))
   {
      Con::warnf("k2dTileLayer::%s() - Invalid Tile Position! (%d, %d)", method, (S32)x, (S32)y);
      return nullptr;
   }
   if (!tile)
      Con::warnf("k2dTileLayer::%s() - Empty Tile Position! (%d, %d)", method, (S32)x, (S32)y);
   return tile;
}

bool k2dTileLayer::setTileFlip(U32 x, U32 y, bool flipX, bool flipY)
{
   tTileObject* tile = getTileForSetter(x, y, "setTileFlip");
   if (!tile)
      return false;
   tile->mFlipX = flipX;
   tile->mFlipY = flipY;
   return true;
}

bool k2dTileLayer::getTileFlip(U32 x, U32 y, bool& flipX, bool& flipY) const
{
   tTileObject* tile;
   if (!getTileObject(x, y, tile) || !tile)
      return false;
   flipX = tile->mFlipX;
   flipY = tile->mFlipY;
   return true;
}

bool k2dTileLayer::setTileScript(U32 x, U32 y, const char* script)
{
   tTileObject* tile = getTileForSetter(x, y, "setTileScript");
   if (!tile)
      return false;
   // A null text is stored as an empty one, because the getters read the first character without
   // testing for null. The true keeps texts that differ only in letter case apart.
   tile->mScript = StringTable->insert(script ? script : "", true);
   // A newly set script counts as not yet run, even if its text is the same as before.
   tile->mScriptActioned = false;
   return true;
}

bool k2dTileLayer::setTileCustomData(U32 x, U32 y, const char* data)
{
   tTileObject* tile = getTileForSetter(x, y, "setTileCustomData");
   if (!tile)
      return false;
   tile->mCustomData = StringTable->insert(data ? data : "", true);
   return true;
}

StringTableEntry k2dTileLayer::getTileScript(U32 x, U32 y) const
{
   tTileObject* tile;
   // Null stands for an empty script as well as for a missing tile, so callers cannot tell the two
   // apart.
   if (!getTileObject(x, y, tile) || !tile || !*tile->mScript)
      return nullptr;
   return tile->mScript;
}

StringTableEntry k2dTileLayer::getTileCustomData(U32 x, U32 y) const
{
   tTileObject* tile;
   if (!getTileObject(x, y, tile) || !tile || !*tile->mCustomData)
      return nullptr;
   return tile->mCustomData;
}

bool k2dTileLayer::getTileScriptActioned(U32 x, U32 y) const
{
   tTileObject* tile;
   // Without a script the answer is false, whatever the mark says.
   if (!getTileObject(x, y, tile) || !tile || !*tile->mScript)
      return false;
   return tile->mScriptActioned;
}

const char* k2dTileLayer::getTileType(U32 x, U32 y) const
{
   tTileObject* tile;
   if (!getTileObject(x, y, tile) || !tile)
      return "";
   // The console reuses its return buffers, so a caller that wants to keep the text has to copy
   // it. The texts look like "static name 3", "animated name" or "active class"; a node of any
   // other type leaves it empty.
   char* buffer = Con::getReturnBuffer(256);
   buffer[0] = 0;
   if (tile->mpNode->mNodeType == k2dTileMap::STATIC_TILE)
   {
      const k2dTileMap::cStaticTileNode* node = static_cast<const k2dTileMap::cStaticTileNode*>(tile->mpNode);
      const k2dImageMapDatablock* imageMap = node->mImageMap;
      // An image map can be gone or have no name, and null must not reach the %s below.
      const char* name = imageMap && imageMap->getName() ? imageMap->getName() : "";
      dSprintf(buffer, 256, "static %s %d", name, (S32)node->mFrame);
   }
   else if (tile->mpNode->mNodeType == k2dTileMap::ANIMATION_TILE)
   {
      const k2dAnimationController& controller =
         static_cast<const k2dTileMap::cAnimationTileNode*>(tile->mpNode)->mAnimationController;
      dSprintf(buffer, 256, "animated %s", controller.getCurrentAnimationName());
   }
   else if (tile->mpNode->mNodeType == k2dTileMap::ACTIVE_TILE)
   {
      const k2dActiveTile* active = static_cast<const k2dTileMap::cActiveTileNode*>(tile->mpNode)->mActiveTile;
      dSprintf(buffer, 256, "active %s", active ? active->getClassName() : "");
   }
   return buffer;
}
