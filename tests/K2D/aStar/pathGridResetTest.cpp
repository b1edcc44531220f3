// The reset a search starts with touches no cell: cells are reset (and
// their pass data read from the layer) in runs along a row when the search
// first reads them. Searches one after another on a grid wider than one run
// must agree with the plain model, and cells the last search never read
// must look exactly as a full reset leaves them.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "pathGridTestSupport.h"

namespace
{
class PathGridResetTest : public PathGridFixture
{
protected:
   static const int Width = 37;   ///< two whole runs and a part
   static const int Height = 9;
   k2dTileLayer* mWide = nullptr;

   void SetUp() override
   {
      PathGridFixture::SetUp();
      mWide = makeLayer(Width, Height, "wideLayer");
      ASSERT_TRUE(mGrid->setTileLayer(mWide));
   }

   void paintWide(const std::vector<std::string>& rows)
   {
      for (U32 y = 0; y < (U32)Height; ++y)
         for (U32 x = 0; x < (U32)Width; ++x)
         {
            const char c = rows[y][x];
            if (c == '#')
               setData(x, y, "10", mWide);
            else if (c >= '1' && c <= '9')
               setData(x, y, std::string(1, c).c_str(), mWide);
            else
               mWide->clearTile(x, y);
         }
   }
};

TEST_F(PathGridResetTest, SearchesInARowAgreeWithTheModel)
{
   std::mt19937 random(77);
   std::uniform_int_distribution<int> cellKind(0, 19);
   std::uniform_int_distribution<int> column(0, Width - 1), row(0, Height - 1);
   std::vector<std::string> rows(Height, std::string(Width, '.'));
   for (int round = 0; round < 30; ++round)
   {
      // A few cells change between searches; the rest keep what the last
      // search read from them.
      for (int change = 0; change < (round == 0 ? Width * Height : 25); ++change)
      {
         const int kind = cellKind(random);
         rows[row(random)][column(random)] = kind < 5 ? '#' : (kind < 9 ? (char)('1' + kind) : '.');
      }
      const int sx = column(random), sy = row(random), dx = column(random), dy = row(random);
      rows[sy][sx] = '.';
      rows[dy][dx] = '.';
      paintWide(rows);
      const bool cut = round & 1;
      const k2dVector start(sx + 0.5f, sy + 0.5f);
      const S32 id = mGrid->createPath(start, k2dVector(dx + 0.5f, dy + 0.5f), cut, false);
      const PathSearchModel::Result model =
         PathSearchModel::search(modelOf(rows, Width, Height), sx, sy, dx, dy, cut, false);
      ASSERT_EQ(model.found, id != 0) << round;
      if (model.found)
      {
         // A layer 37 wide turns some centres into x.499999: compare
         // within a tolerance.
         std::istringstream expected(coordsOf(start, model.tiles)), found(path(id)->getPathCoordsList());
         F32 want = 0.0f, got = 0.0f;
         U32 count = 0;
         while (expected >> want)
         {
            ASSERT_TRUE(bool(found >> got)) << round;
            EXPECT_NEAR(want, got, 1e-4f) << round << " value " << count;
            ++count;
         }
         EXPECT_FALSE(bool(found >> got)) << round;
         EXPECT_EQ(count / 2, path(id)->getSteps()) << round;
      }
      mGrid->deleteAllPaths();
   }
}

TEST_F(PathGridResetTest, CellsTheSearchNeverReadLookFullyReset)
{
   // Costly cells everywhere but a short corridor the search takes at once.
   for (U32 y = 0; y < (U32)Height; ++y)
      for (U32 x = 0; x < (U32)Width; ++x)
         setData(x, y, (x + y) % 3 == 0 ? "10" : "7", mWide);
   for (U32 x = 0; x < 4; ++x)
      mWide->clearTile(x, 0);
   // An earlier search leaves state all over the grid.
   mGrid->clearMap(true);
   mGrid->getCell(30, 8).mG = 99.0f;
   mGrid->getCell(30, 8).mOpen = false;
   mGrid->setWeight(36, 4, 10);

   const S32 id = mGrid->createPath(k2dVector(0.5f, 0.5f), k2dVector(3.5f, 0.5f), false, false);
   ASSERT_NE(0, id);
   EXPECT_EQ("0.500000 0.500000 1.500000 0.500000 2.500000 0.500000", path(id)->getPathCoordsList());
   for (U32 y = 0; y < (U32)Height; ++y)
      for (U32 x = 0; x < (U32)Width; ++x)
      {
         const pathGrid2d::GridCell& cell = mGrid->getCell(x, y);
         const pathGrid2d::PassData data = pathGrid2d::parsePassData(mWide->getTileCustomData(x, y));
         EXPECT_EQ(data.mPassable, (bool)cell.mPassable) << x << "," << y;
         EXPECT_EQ(data.mWeight, cell.mWeight) << x << "," << y;
         if (x >= 16 || y >= 2)
         {
            EXPECT_TRUE(cell.mOpen) << x << "," << y;
            EXPECT_EQ(0.0f, cell.mG) << x << "," << y;
            EXPECT_EQ(-1.0f, cell.mParentX) << x << "," << y;
            EXPECT_EQ(-1.0f, cell.mParentY) << x << "," << y;
         }
      }
   // The search state alone reset: the pass data stays the last reset's.
   mGrid->setWeight(20, 5, 10);
   mGrid->clearMap(false);
   EXPECT_FALSE(mGrid->getCell(20, 5).mPassable);
   mGrid->clearMap(true);
   EXPECT_TRUE(mGrid->getCell(20, 5).mPassable);
   EXPECT_EQ(7u, mGrid->getCell(20, 5).mWeight);
}

TEST_F(PathGridResetTest, CellsPastAShrunkLayerReadAsFree)
{
   setData(2, 2, "10", mWide);
   setData(30, 2, "10", mWide);
   mWide->resizeLayer(20, 4);
   // The grid keeps the counts it was bound with; what the layer lost reads
   // as empty cells, whether the search or a full reset reads it.
   ASSERT_EQ((U32)Width, mGrid->getGridWidth());
   const S32 id = mGrid->createPath(k2dVector(0.5f, 0.5f), k2dVector(5.5f, 0.5f), false, false);
   ASSERT_NE(0, id);
   EXPECT_FALSE(mGrid->getCell(2, 2).mPassable);
   EXPECT_TRUE(mGrid->getCell(30, 2).mPassable);
   EXPECT_TRUE(mGrid->getCell(36, 8).mPassable);
   mGrid->clearMap(true);
   EXPECT_FALSE(mGrid->getCell(2, 2).mPassable);
   EXPECT_TRUE(mGrid->getCell(30, 2).mPassable);
}
}
