#ifndef _KORVANE_TESTS_PATHGRIDTESTSUPPORT_H_
#define _KORVANE_TESTS_PATHGRIDTESTSUPPORT_H_

// A scene with an 8 x 8 tile layer of 1 x 1 tiles whose top-left corner is
// at (0, 0), so a tile's centre is (x + 0.5, y + 0.5), and a path grid in
// the same scene. Cells are described by rows of characters: '.' an empty
// cell, '#' a test tile with custom data "10", '1' .. '9' a test tile with
// that digit, '0' a test tile with "0".

#include <string>
#include <vector>

#include "../k2dSceneGraphTestSupport.h"
#include "K2D/aStar/pathAStar2d.h"
#include "K2D/aStar/pathGrid2d.h"
#include "K2D/k2dTileLayer.h"
#include "pathSearchModel.h"

class PathGridFixture : public K2DSceneGraphFixture
{
protected:
   k2dTileLayer* mLayer = nullptr;
   pathGrid2d* mGrid = nullptr;

   void SetUp() override
   {
      K2DSceneGraphFixture::SetUp();
      mLayer = makeLayer(8, 8);
      mGrid = addObject<pathGrid2d>("testGrid");
   }

   k2dTileLayer* makeLayer(U32 countX, U32 countY, const char* name = "testLayer")
   {
      k2dTileMap* map = mScene->getGlobalTileMap();
      k2dTileLayer* layer =
         dynamic_cast<k2dTileLayer*>(Sim::findObject(map->createTileLayer(countX, countY, 1.0f, 1.0f)));
      EXPECT_NE(layer, nullptr);
      if (!layer)
         return nullptr;
      layer->assignName(name);
      layer->setSize(k2dVector((F32)countX, (F32)countY));
      layer->setPosition(k2dVector(countX * 0.5f, countY * 0.5f));
      layer->updateSpatialConfig(true);
      return layer;
   }

   /// Custom data on a cell, through a test tile (which needs no image).
   void setData(U32 x, U32 y, const char* text, k2dTileLayer* layer = nullptr)
   {
      layer = layer ? layer : mLayer;
      layer->setActiveTile(x, y, "k2dTestTile", nullptr);
      EXPECT_TRUE(layer->setTileCustomData(x, y, text));
   }

   void paint(const std::vector<std::string>& rows)
   {
      for (U32 y = 0; y < rows.size(); ++y)
         for (U32 x = 0; x < rows[y].size(); ++x)
         {
            const char c = rows[y][x];
            if (c == '#')
               setData(x, y, "10");
            else if (c >= '0' && c <= '9')
               setData(x, y, std::string(1, c).c_str());
         }
   }

   bool bind() { return mGrid->setTileLayer(mLayer); }

   /// The same rows as the model's cells.
   static PathSearchModel::Grid modelOf(const std::vector<std::string>& rows, int width = 8, int height = 8)
   {
      PathSearchModel::Grid grid;
      grid.width = width;
      grid.height = height;
      grid.cells.assign(width * height, 0);
      for (int y = 0; y < (int)rows.size(); ++y)
         for (int x = 0; x < (int)rows[y].size(); ++x)
         {
            const char c = rows[y][x];
            grid.cells[x + width * y] = c == '#' ? -1 : (c >= '0' && c <= '9' ? c - '0' : 0);
         }
      return grid;
   }

   static std::string pointText(F32 x, F32 y)
   {
      char text[64];
      dSprintf(text, sizeof(text), "%f %f", x, y);
      return text;
   }

   /// The coordinates list a path of these tiles gives (1 x 1 tiles from
   /// (0, 0)): the exact start, then every tile centre but the last.
   static std::string coordsOf(const k2dVector& start, const std::vector<std::pair<int, int>>& tiles)
   {
      std::string text = pointText(start.x, start.y);
      for (size_t i = 0; i + 1 < tiles.size(); ++i)
         text += " " + pointText(tiles[i].first + 0.5f, tiles[i].second + 0.5f);
      return text;
   }

   pathAStar2d* path(S32 id) { return dynamic_cast<pathAStar2d*>(Sim::findObject(id)); }

   /// Runs a method of an object by id and returns its result text.
   static std::string call(SimObject* object, std::vector<const char*> args)
   {
      args.insert(args.begin() + 1, "");
      return Con::execute(object, (S32)args.size(), args.data());
   }
};

#endif
