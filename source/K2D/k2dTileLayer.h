#ifndef _KORVANE_K2DTILELAYER_H_
#define _KORVANE_K2DTILELAYER_H_

// A tile layer: a scene object showing a grid of cells inside its own
// rectangle. A cell is empty or holds one tile, whose graphic comes from a
// node of the layer's owning tile map (a static image-map frame or an active
// tile), with flips, a collision body, a script that fires when the tile is
// first drawn, and free custom data. The grid scrolls by a pan position
// (moved each tick by the auto pan, interpolated for drawing) and may wrap
// along either axis; editing overlays (grid lines, icons, a blinking
// cursor) are switched here.

#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dRecordPool.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dTileMap.h"

#include <memory>
#include <vector>

class k2dTileLayer : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   /// The most cells a layer may hold (4096 x 4096).
   static const U64 MaxTileCount = 16777216;

   /// One cell's tile (owned by its cell).
   struct tTileObject
   {
      U32 mBodyStamp = 0;
      k2dTileMap::cRootTileNode* mpNode = nullptr;
      /// Made when first needed; until then the tile behaves as if it had the
      /// body a new tile gets.
      std::unique_ptr<k2dPhysics> mpBody;
      bool mCollisionActive = false;
      bool mFlipX = false;
      bool mFlipY = false;
      bool mScriptActioned = false;
      StringTableEntry mScript;
      StringTableEntry mCustomData;

      /// Script and custom data start as the interned empty text.
      explicit tTileObject(StringTableEntry empty) : mScript(empty), mCustomData(empty) {}
   };

   //------------------------------------------------------------ data model
   StringTableEntry mLayerFile;
   U32 mTileCountX, mTileCountY;
   F32 mTileSizeX, mTileSizeY;
   std::unique_ptr<tTileObject*[]> mGrid;
   bool mWrapX, mWrapY;
   k2dVector mPanPosition;
   k2dVector mAutoPan;
   k2dVector mPreTickScroll, mPostTickScroll, mRenderScroll;
   bool mGridActive, mScriptIconActive, mCustomIconActive, mCursorIconActive;
   F32 mCursorBlinkTime;
   F32 mCursorBlinkTimer;
   bool mCursorShown;
   U32 mCursorX, mCursorY;
   k2dImageMapSmartPtr mTileIcons;
   Vector<k2dPhysics*> mCollisionDebugList;
   U32 mTileLayerSerialiseID;
   U32 mTileLayerStreamTag;

   k2dTileLayer();
   ~k2dTileLayer() override;
   DECLARE_CONOBJECT(k2dTileLayer);

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   /// The copy loads this layer's file (cells are not copied).
   void copyTo(SimObject* object) override;
   /// A copy or clone in no tile map takes its source's map: a copy is
   /// listed in it at once, a clone once it has registered.
   void readyForStreamCopy(k2dSceneObject* source) override;
   /// The fields leave the tiles as the stream made them.
   void assignStreamCloneFields(k2dSceneObject* source) override;
   void onStreamCloneRegistered() override;
   /// A layer is never flipped as a whole.
   void setFlip(bool, bool) override {}
   void setFlipX(bool) override {}
   void setFlipY(bool) override {}

   //------------------------------------------------------------ owner
   k2dTileMap* getOwner() const { return mpOwner; }
   /// Names the map whose nodes the cells use (the map learns of it).
   void setOwner(k2dTileMap* map);

   //------------------------------------------------------------ grid
   /// True when cell counts fit a layer (both above 0, at most MaxTileCount
   /// cells in all).
   static bool getTileCountValid(U32 countX, U32 countY)
   {
      return countX > 0 && countY > 0 && U64(countX) * U64(countY) <= MaxTileCount;
   }
   /// A new grid of empty cells (tiles of an old grid are released first).
   bool createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY);
   void resizeLayer(U32 countX, U32 countY);
   void clearLayer();
   void deleteLayer();
   void resetLayer();
   bool hasGrid() const { return mGrid != nullptr; }
   U32 getTileCountX() const { return mTileCountX; }
   U32 getTileCountY() const { return mTileCountY; }

   //------------------------------------------------------------ cells
   /// True for a position inside the grid; tile is then the cell's tile or null.
   bool getTileObject(U32 x, U32 y, tTileObject*& tile) const;
   void createTileObject(U32 x, U32 y, k2dTileMap::cRootTileNode* node);
   void clearTile(U32 x, U32 y);
   bool setStaticTile(U32 x, U32 y, const char* imageMapName, U32 frame);
   /// Shares the map's node for the animation unless forceUnique asks for a
   /// node (and controller) of the cell's own.
   bool setAnimatedTile(U32 x, U32 y, const char* animationName, bool forceUnique);
   /// The active tile's id, or 0.
   S32 setActiveTile(U32 x, U32 y, const char* className, const char* datablockName);
   bool setTileFlip(U32 x, U32 y, bool flipX, bool flipY);
   bool getTileFlip(U32 x, U32 y, bool& flipX, bool& flipY) const;
   bool setTileScript(U32 x, U32 y, const char* script);
   bool setTileCustomData(U32 x, U32 y, const char* data);
   /// The text, or null for an invalid or empty cell or an empty text.
   StringTableEntry getTileScript(U32 x, U32 y) const;
   StringTableEntry getTileCustomData(U32 x, U32 y) const;
   bool getTileScriptActioned(U32 x, U32 y) const;
   /// "static %s %d", "animated %s", "active %s", or "".
   const char* getTileType(U32 x, U32 y) const;

   //------------------------------------------------------------ tile collision
   bool setTileCollisionActive(U32 x, U32 y, bool flag);
   bool setTileCollisionPolyPrimitive(U32 x, U32 y, U32 edges);
   /// Points in the tile's own -1 .. +1 square.
   bool setTileCollisionPolyCustom(U32 x, U32 y, U32 count, const k2dVector* points);
   /// Both scales above zero and at most one.
   bool setTileCollisionScale(U32 x, U32 y, const k2dVector& scale);
   /// "%d %f %f %d " (active, scale, point count) and "%f %f " per point in
   /// the tile's coordinates; "" for an invalid position or an empty cell.
   const char* getTileCollision(U32 x, U32 y) const;
   /// One polygon in the layer's own -1 .. +1 coordinates, cut into every
   /// cell it reaches; each such cell takes its part as a custom polygon
   /// and has collision switched on.
   void setCollisionPolyCustom(U32 count, const k2dVector* points) override;
   void setTileCollisionPolyCustomGlobal(U32 x, U32 y, U32 count, const k2dVector* points);
   /// A point of the layer's -1 .. +1 coordinates in the cell's.
   k2dVector getTileLocalPoint(U32 x, U32 y, const k2dVector& point) const;
   /// The polygon cut to the rectangle, appended to out; returns out's size.
   static U32 getRectPolygonIntersection(const RectF& rect, const Vector<k2dVector>& polygon, Vector<k2dVector>& out);
   /// Appends the crossings of a -> b with the polygon's edges; returns the
   /// sum of the edge results.
   static S32 getLinePolygonIntersection(const k2dVector& a, const k2dVector& b, const Vector<k2dVector>& polygon,
                                         Vector<k2dVector>& out);
   /// 1 (point appended) when the segments cross, 0 when not, -1 for
   /// parallel segments on one line.
   static S32 getLineLineIntersection(const k2dVector& p1, const k2dVector& p2, const k2dVector& p3,
                                      const k2dVector& p4, Vector<k2dVector>& out);
   /// Crossing-number test.
   static bool getPointInPolygon(const k2dVector& point, const Vector<k2dVector>& polygon);

   /// The bodies of the collision-active tiles under the area, each placed
   /// at its cell once per scene tick.
   const Vector<k2dPhysics*>& getCollisionAreaPhysics(const RectF& area) override;
   /// A layer only receives collisions.
   bool checkCollisionSend(F32 elapsedTime, k2dPhysics::cCollisionStatus& status, CDebugStats& stats) override;
   /// The cell under a world point; false when none.
   bool pickTile(const k2dVector& worldPoint, Point2I& cell) const;
   /// The tile's body (made now if it had none), or null for an invalid or
   /// empty cell.
   k2dPhysics* getTileBody(U32 x, U32 y);
   /// Gives every tile's body the layer's tile size.
   void updateTileSizes();

   //------------------------------------------------------------ streams and files (k2dTileLayerStream.cpp)
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;
   /// Makes the grid and its tiles; the layer is expected to hold no tiles.
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder) override;
   bool saveTileLayer(const char* fileName);
   bool loadTileLayer(const char* fileName);
   /// The "LayerFile" setter: "-" empties the field and an empty value
   /// loads nothing; otherwise the file is loaded into this layer's scene
   /// (or the scene being built). False when the field keeps what the
   /// setter left in it.
   bool setLayerFile(const char* value);
   StringTableEntry getLayerFile() const { return mLayerFile; }

   //------------------------------------------------------------ scrolling
   void integrateObject(F32 sceneTime, F32 elapsedTime) override;
   void interpolateTick(F32 timeDelta) override;
   void setPanPosition(const k2dVector& pan);
   const k2dVector& getPanPosition() const { return mPanPosition; }
   void setAutoPan(const k2dVector& autoPan);
   const k2dVector& getAutoPan() const { return mAutoPan; }
   void setAutoPanPolar(F32 angle, F32 speed);
   void setWrap(bool wrapX, bool wrapY)
   {
      mWrapX = wrapX;
      mWrapY = wrapY;
   }
   void resetTickScrollPositions();
   void updateTickScrollPosition();
   const k2dVector& getRenderScroll() const { return mRenderScroll; }

   //------------------------------------------------------------ tile size and overlays
   /// False (with a warning naming the method) for a size not above zero.
   bool setTileSize(const k2dVector& size, const char* method = "setTileSize");
   k2dVector getTileSize() const { return k2dVector(mTileSizeX, mTileSizeY); }
   bool setTileIcons(const char* imageMapName);
   void setCursorIconActive(bool status, F32 blinkTime);
   void setCursorPosition(U32 x, U32 y);

   //------------------------------------------------------------ drawing (k2dTileLayerRender.cpp)
   /// One axis of a scroll offset split into the first cell and the part
   /// of it outside the view.
   struct tScrollSplit
   {
      S32 mStart;     ///< logical index of the first cell (counts on past the grid)
      U32 mFirst;     ///< the grid index of that cell (a true modulo)
      F32 mFraction;  ///< in [0, 1) for offsets from 0, (0, 1] below
      F32 mOffset;    ///< mFraction in world units
   };
   static tScrollSplit splitScroll(F32 offset, F32 tileSize, U32 count);
   void renderObject(const RectF& view, const RectF& clip) override;
   void renderZeroAngleObject(const RectF& view, const RectF& clip);
   void renderArbitraryAngleObject(const RectF& view, const RectF& clip);
   /// Cells drawn by the last frame (tests and statistics).
   U32 getTilesDrawn() const { return mTilesDrawn; }
   /// Rows and cells the last draw's or collision query's walk went
   /// through, with the grid lines the draw drew (tests and statistics).
   U64 getCellsWalked() const { return mCellsWalked; }

private:
   struct tCellDraw;
   /// The walk of a turned (or scrolled) grid: axis steps of one tile, the
   /// first cell's corner and the cells to visit.
   struct tTurnedGrid
   {
      k2dVector mStepX, mStepY, mFirst;
      F32 mWidth, mHeight;   ///< the layer's sides
      S32 mColumns, mRows;
      void placeCell(tCellDraw& draw, S32 col, S32 row) const;
      /// The columns and rows (end exclusive) whose cells can meet a world
      /// rectangle: the rectangle's corners in grid steps, widened by one.
      void cellsOver(const RectF& rect, S32& firstColumn, S32& endColumn, S32& firstRow, S32& endRow) const;
   };
   tTurnedGrid getTurnedGrid(const tScrollSplit& splitX, const tScrollSplit& splitY) const;
   /// Whether a cell's quad meets a world rectangle seen from a grid turned
   /// by the rotation.
   struct tRectTest
   {
      k2dVector mMin, mMax;
      k2dVector mTurnedCorners[4];
      k2dMatrix mInverse;
      bool mTurned;
      tRectTest(const RectF& rect, F32 rotation);
      bool meets(const k2dVector* corners) const;
   };
   void getCollisionAreaPhysics_ZeroAngle(const RectF& area, U32 sceneTick);
   void getCollisionAreaPhysics_ArbitraryAngle(const RectF& area, U32 sceneTick);
   /// Appends the tile's body, moved to the cell first when its stamp is
   /// not the tick's.
   void collectTileBody(const tCellDraw& cell, const k2dVector& centre, F32 rotation, U32 sceneTick);
   Vector<k2dVector> mCutScratch, mPolygonScratch;
   /// Set while a stream clone takes its fields: the layer-wide polygon is
   /// not cut into the cells then.
   bool mKeepTileCollision = false;
   bool saveTileRecord(Stream& stream, U32 x, U32 y, U32 serialiseId, U32 serialiseKey);
   bool loadTileRecord(Stream& stream, S32 version, U32 x, U32 y, k2dSceneGraphBase* scene, tSerialiseList& objects,
                       bool keepDrawOrder);
   /// setStaticTile for a load: the same result, warnings and node use.
   bool loadStaticTile(U32 x, U32 y, const char* imageMapName, U32 frame);
   /// Takes the records of column x from row y on (up to endY) that are
   /// whole static tiles in the stream's read window, into empty cells,
   /// while they name the held image map and a new body: what
   /// loadTileRecord would make of each. Stops, with nothing of it taken or
   /// made, at the first record that is anything else. The count taken.
   U32 takeStaticRun(Stream& stream, S32 version, U32 x, U32 y, U32 endY);
   /// Calls visit(cell, column, row) for every cell of the scrolled walk
   /// that the wrap rules let through.
   template <class Visit>
   void walkScrolledCells(const tScrollSplit& splitX, const tScrollSplit& splitY, S32 columns, S32 rows,
                          Visit&& visit);
   /// The same over the columns firstColumn .. endColumn - 1 and the rows
   /// firstRow .. endRow - 1 of the scrolled grid.
   template <class Visit>
   void walkScrolledCells(const tScrollSplit& splitX, const tScrollSplit& splitY, S32 firstColumn, S32 endColumn,
                          S32 firstRow, S32 endRow, Visit&& visit);
   /// Draws one cell: graphic, icons, script, collision debug, cursor.
   void renderCell(const tCellDraw& cell, const RectF& view, const RectF& clip);
   /// Every cell once, unscrolled, graphics only (no scene window).
   void renderWholeGrid(const RectF& view, const RectF& clip);
   void renderCollisionDebug();
   /// Raises the tile scripts found during the last draw.
   void raiseTileScripts();

   struct tPendingScript
   {
      U32 mX, mY;
      StringTableEntry mScript;
   };
   Vector<tPendingScript> mPendingScripts;
   U32 mTilesDrawn;
   U64 mCellsWalked;
   U32 mDebugMaskDrawn;

   tTileObject*& cell(U32 x, U32 y) const { return mGrid[x + y * mTileCountX]; }
   /// The cells' tile records; the interned empty text they start with.
   k2dRecordPool<tTileObject> mTilePool;
   StringTableEntry mEmptyText;
   /// The image map a static-tile set names, by name. The last name's
   /// interned entry and the object it found are remembered: the entry of a
   /// text never changes, and the object is checked against the name
   /// dictionary (and its id) on every use, so the answer is always the
   /// plain look-up's.
   k2dImageMapDatablock* findImageMap(const char* name);
   struct tImageMapLookup
   {
      char mText[64] = {0};
      StringTableEntry mEntry = nullptr;
      SimObject* mObject = nullptr;
      SimObjectId mObjectId = 0;
      k2dImageMapDatablock* mImageMap = nullptr;
   };
   tImageMapLookup mImageMapLookup;
   /// Set by a load after each static tile it sets, while it reads a run
   /// of static tiles with new bodies, during which no code runs and no
   /// object can come or go: the remembered image map then answers for its
   /// name without asking the name dictionary. Dropped before anything that
   /// may run code (another kind of tile, a body read, a tile let go).
   bool mImageMapLookupHeld = false;
   /// The cell's tile for a per-tile setter, or null after the method's
   /// invalid or empty position warning.
   tTileObject* getTileForSetter(U32 x, U32 y, const char* method) const;
   /// The node's use released, the body and the record deleted.
   void releaseTile(tTileObject* tile);
   k2dPhysics* readyTileBody(U32 x, U32 y, tTileObject* tile);
   /// Gives a body what every new tile's body has (named after its cell).
   void initialiseTileBody(k2dPhysics& body, U32 x, U32 y);
   /// A tile body's name, "x y", into a buffer of at least 24 bytes; its length.
   static U32 formatTileBodyName(char* buffer, U32 x, U32 y);
   /// Tile body names for cells met in stream order (x outer, y inner): the
   /// next cell down a column changes only the name's last digits, counted
   /// on in place (carrying into a new digit after a run of nines).
   struct tBodyNameCursor
   {
      char mText[24];
      U32 mLength = 0;
      U32 mYStart = 0;   ///< where the row number starts in mText
      U32 mX = 0, mY = 0;
      bool mValid = false;
      /// The name of (x, y) in mText; its length.
      U32 format(U32 x, U32 y)
      {
         // The next row of the same column without a carry: one digit on.
         if (mValid && x == mX && y != 0 && y - 1 == mY && mText[mLength - 1] != '9')
         {
            mText[mLength - 1]++;
            mY = y;
            return mLength;
         }
         return formatCarrying(x, y);
      }
      U32 formatCarrying(U32 x, U32 y);
   };
   tBodyNameCursor mBodyNameCursor;

   /// The bytes of the "2DPM" block a new tile's body writes, up to its
   /// name; made again when the tile size changes. A tile without a body
   /// writes these (and its name), and a block read equal to them (with
   /// the cell's name) leaves the tile without one: a body made later is
   /// the same.
   const std::vector<U8>& getNewBodyBlock()
   {
      if (mNewBodyBlock.empty() || !(mNewBodyBlockSize == k2dVector(mTileSizeX, mTileSizeY)))
         makeNewBodyBlock();
      return mNewBodyBlock;
   }
   void makeNewBodyBlock();
   std::vector<U8> mNewBodyBlock;
   k2dVector mNewBodyBlockSize;
   std::vector<U8> mBodyBlockScratch;
   /// Cleared by a load once its grid is made; set again by anything it
   /// reads that may run code (another kind of tile, a body read) or that
   /// a reset must clear (an actioned flag). While clear, no code has run
   /// since the grid was made (the cells not yet read are empty), and a
   /// reset right after the load has nothing to do. Set while no load has
   /// said so.
   bool mLoadLeftResetWork = true;
   bool saveTileBody(Stream& stream, U32 x, U32 y, tTileObject* tile, U32 serialiseId, U32 serialiseKey);
   bool loadTileBody(Stream& stream, U32 x, U32 y, tTileObject* tile, k2dSceneGraphBase* scene,
                     tSerialiseList& objects, bool keepDrawOrder);

   /// What a tile keeps when a set replaces its graphic.
   struct tKeptSettings;
   /// Keeps the cell's settings aside and clears it; false for an invalid
   /// position (warned with the method's name).
   bool beginSetTile(U32 x, U32 y, const char* method, tKeptSettings& kept);
   void restoreSettings(U32 x, U32 y, const tKeptSettings& kept);

   k2dTileMap* mpOwner;
};

#endif
