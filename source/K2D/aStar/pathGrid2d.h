#ifndef _KORVANE_PATHGRID2D_H_
#define _KORVANE_PATHGRID2D_H_

// A search grid laid over one tile layer: one cell per tile, whose
// passability and weight come from the tile's custom data (an integer:
// 0 free, 1 to 9 an extra cost of entering, 10 blocked). The grid takes the
// layer's size and mounts itself on the layer, so both share one local
// frame (-1 .. +1 across the layer). It creates, lists and deletes the A*
// paths found on it, converts between tile, local and world coordinates for
// them, and can show their nodes as small blue triangles in the scene.

#include "K2D/k2dSceneObject.h"
#include "K2D/k2dTileLayer.h"
#include "console/simObjectPtr.h"
#include "core/tVector.h"

#include <vector>

class k2dShapeVector;
class pathAStar2d;

class pathGrid2d : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   /// The search state and pass data of one tile.
   struct GridCell
   {
      F32 mG, mH, mF;
      F32 mParentX, mParentY;   ///< the tile the search came from; -1 after a reset
      U32 mWeight;     ///< extra cost of entering the cell, 0 .. 9
      U8 mOpen;        ///< true until the search expands the cell
      U8 mPassable;
   };

   /// What the search reads of a cell, kept beside the cells in a compact
   /// copy so that the loop's reads stay in few cache lines; the search
   /// writes every change to both. The copy is framed: a ring of cells
   /// around the grid that are never passable nor open, so that the search
   /// reads any neighbour of a grid cell without a bounds test. Cell (x, y)
   /// stands at (x + 1) + (width + 2) * (y + 1).
   struct SearchCell
   {
      F32 mG;          ///< +infinity until a parent is set (mParentX is -1)
      U8 mOpen;
      U8 mPassable;
      U8 mWeight;
      U8 mUnused;
   };

   /// Passability and weight of one custom-data value.
   struct PassData
   {
      bool mPassable;
      U32 mWeight;
   };

   pathGrid2d();
   ~pathGrid2d() override;
   DECLARE_CONOBJECT(pathGrid2d);

   void onRemove() override;

   //------------------------------------------------------------ layer and cells
   /// Binds the layer: grid size, cells, size and mount. False for a layer
   /// with no cells ("Tile Layer Size is invalid"; the layer and the sizes
   /// stay set) or none at all.
   bool setTileLayer(k2dTileLayer* layer);
   k2dTileLayer* getTileLayer() const { return mTileLayer; }
   U32 getGridWidth() const { return mGridWidth; }
   U32 getGridHeight() const { return mGridHeight; }

   /// Resets every cell's search state; with readPassData the layer's
   /// custom data is read into the cells again.
   void clearMap(bool readPassData);
   /// The reset a search starts with, without a pass over the cells: every
   /// cell counts as reset, with the layer's data read again, and is made so
   /// when it is first read (getCell, or the search through the stamps
   /// below). The search runs no script, so what it reads is what clearMap
   /// would have read at its start. Cells are made current in runs of
   /// BlockSize along a row, each run stamped with the reset it belongs to.
   void beginSearch();
   enum : U32
   {
      BlockShift = 4,
      BlockSize = 1u << BlockShift
   };
   /// A cell made current after beginSearch (index x + width * y).
   GridCell& readyCell(U32 index, U32 x, U32 y)
   {
      U32& stamp = mBlockStamps[y * mBlocksPerRow + (x >> BlockShift)];
      if (stamp != mStamp)
         resetBlock(x >> BlockShift, y);
      return mCells.address()[index];
   }
   /// The search's direct view: the cells, the framed search copy (see
   /// SearchCell), the run stamps (row y, run x >> BlockShift at
   /// y * getBlocksPerRow() + run) and the current stamp.
   GridCell* getCellArray() { return mCells.address(); }
   SearchCell* getSearchCellArray() { return mSearchCells.data(); }
   U32 getSearchStride() const { return mGridWidth + 2; }
   U32 searchIndex(U32 x, U32 y) const { return (x + 1) + (mGridWidth + 2) * (y + 1); }
   U32* getBlockStamps() { return mBlockStamps.data(); }
   U32 getBlocksPerRow() const { return mBlocksPerRow; }
   U32 getStamp() const { return mStamp; }
   /// Makes one run of a row current.
   void resetBlock(U32 block, U32 y);
   /// The pass data of a custom-data text (null counts as "0"). Values
   /// outside 0 .. 10 give a passable cell of weight 0.
   static PassData parsePassData(const char* customData);
   PassData getPassData(U32 x, U32 y) const;
   void setWeight(U32 x, U32 y, U32 weight);

   bool isOnGrid(S32 x, S32 y) const
   {
      return x >= 0 && y >= 0 && (U32)x < mGridWidth && (U32)y < mGridHeight && !mCells.empty();
   }
   /// Off-grid cells are never passable.
   bool isPassable(S32 x, S32 y) const { return isOnGrid(x, y) && getCell((U32)x, (U32)y).mPassable; }
   /// A cell, current: one the last search did not reach reads as reset,
   /// with the layer's data as it is now.
   GridCell& getCell(U32 x, U32 y) { return readyCell(x + mGridWidth * y, x, y); }
   const GridCell& getCell(U32 x, U32 y) const
   {
      return const_cast<pathGrid2d*>(this)->readyCell(x + mGridWidth * y, x, y);
   }

   //------------------------------------------------------------ paths
   /// The new path's id, or 0 when no path was found (or no layer is set).
   S32 createPath(const k2dVector& start, const k2dVector& destination, bool cutCorners, bool optimise);
   /// The id of the path at index, or -1 (warned) past the list.
   S32 getPath(U32 index) const;
   U32 getPathCount() const { return (U32)mPaths.size(); }
   bool deletePath(U32 index);
   bool deletePathId(S32 id);
   void deleteAllPaths();
   pathAStar2d* findPath(S32 id) const;
   S32 findPathIndex(const pathAStar2d* path) const;

   void setDiagonalMovement(bool enable) { mNoDiagonals = !enable; }
   bool getNoDiagonals() const { return mNoDiagonals; }

   //------------------------------------------------------------ coordinates
   /// The centre of a tile in the layer's local frame.
   k2dVector tileToLocal(const k2dVector& tile) const;
   k2dVector localToWorld(const k2dVector& local) const;
   /// False when the point picks no tile of the layer.
   bool localToTile(const k2dVector& local, k2dVector& tile) const;
   /// The cell of the bound layer under a world point; false when the point
   /// hits no cell (or no layer is bound).
   bool pickTile(const k2dVector& world, S32& x, S32& y) const;
   /// Degrees 0 .. 360 of the direction from one point to another: 0 toward
   /// smaller y, 90 toward larger x.
   static F32 getAngle(const k2dVector& from, const k2dVector& to);

   //------------------------------------------------------------ debug markers
   /// Shows a node marker; false when its scripts took this grid.
   bool addDebugNode(const k2dVector& local, F32 angle);
   void setDebugDraw(bool flag);
   bool getDebugDraw() const { return mDebugDraw; }
   void clearDebugSymbols();
   /// The live node markers (tests).
   U32 getDebugNodeCount() const;
   k2dShapeVector* getDebugNode(U32 index) const;

private:
   U32 mGridWidth, mGridHeight;
   SimObjectPtr<k2dTileLayer> mTileLayer;
   Vector<GridCell> mCells;
   std::vector<SearchCell> mSearchCells;
   std::vector<SimObjectPtr<pathAStar2d>> mPaths;
   /// Per-tile open-list markers: sized while debug drawing is on, never
   /// filled by the search.
   std::vector<SimObjectPtr<k2dSceneObject>> mOpenMarkers;
   std::vector<SimObjectPtr<k2dShapeVector>> mNodeMarkers;
   bool mDebugDraw;
   bool mNoDiagonals;

   void deleteOpenMarkers();
   void deleteNodeMarkers();
   /// The pass data of an interned custom-data text, through a small table
   /// keyed by the text's address.
   PassData getTextPassData(StringTableEntry text)
   {
      const ParsedText& slot = mParsedTexts[hashText(text)];
      return slot.mText == text ? slot.mData : findTextPassData(text);
   }
   PassData findTextPassData(StringTableEntry text);
   U32 hashText(StringTableEntry text) const
   {
      return (U32)(((U64)(uintptr_t)text * mTextHashFactor) >> (64 - TextSlotShift));
   }
   /// Places every known text in the table, each in its own slot when the
   /// factor allows; false when two share one (the later one then misses).
   bool placeKnownTexts();
   enum : U32
   {
      TextSlotShift = 8,
      TextSlotCount = 1u << TextSlotShift,
      KnownTextLimit = 64
   };
   struct ParsedText
   {
      StringTableEntry mText;
      PassData mData;
   };
   /// Texts seen so far with their pass data, and a table that finds each
   /// one at the first look: the hash factor is changed until no two known
   /// texts share a slot. The no-tile null text is always known.
   ParsedText mParsedTexts[TextSlotCount];
   std::vector<ParsedText> mKnownTexts;
   U64 mTextHashFactor;
   /// The current reset; runs of other stamps are reset when read.
   U32 mStamp;
   std::vector<U32> mBlockStamps;
   U32 mBlocksPerRow;
   /// Cells from which a grid's reset streams its tile records from memory.
   static const U32 LargeGridCells = 1u << 17;
   /// Resets the cells x0 .. x1 - 1 of row y and reads their pass data.
   void resetCells(U32 x0, U32 x1, U32 y);
};

#endif
