#ifndef _KORVANE_TESTS_PATHSEARCHMODEL_H_
#define _KORVANE_TESTS_PATHSEARCHMODEL_H_

// A second, plain model of the path grid's search, kept beside its tests:
// cells as weights (-1 blocked), an open list as a 1-based array heap with
// the same tie rules, and the loop that stops when an expanded cell sees the
// destination. The tests take expected tile lists and costs from it for
// grids too large to work out by hand, and compare it with the engine on
// random grids.

#include <cmath>
#include <utility>
#include <vector>

namespace PathSearchModel
{
struct Grid
{
   int width = 0, height = 0;
   std::vector<int> cells;   ///< weight 0 .. 9, or -1 for a blocked cell

   int at(int x, int y) const { return cells[x + width * y]; }
   bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
   bool free(int x, int y) const { return inside(x, y) && at(x, y) >= 0; }
};

struct Result
{
   bool found = false;
   /// Tiles after the start tile, up to and including the destination tile.
   std::vector<std::pair<int, int>> tiles;
   float cost = 0.0f;   ///< g of the destination
};

inline Result search(const Grid& grid, int sx, int sy, int dx, int dy, bool cutCorners, bool noDiagonals)
{
   static const int step[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
   static const float price[8] = {1.0f, 1.0f, 1.0f, 1.0f, 1.414214f, 1.414214f, 1.414214f, 1.414214f};
   // Cells on both sides of a diagonal step, relative to where it lands.
   static const int beside[4][2][2] = {{{-1, 0}, {0, 1}}, {{0, -1}, {-1, 0}}, {{0, -1}, {1, 0}}, {{1, 0}, {0, 1}}};

   struct State
   {
      bool open = true;
      float g = 0.0f;
      int px = -1, py = -1;
   };
   struct Entry
   {
      int x, y;
      float f;
   };
   std::vector<State> state(grid.cells.size());
   std::vector<Entry> heap(1);   // heap[0] unused

   auto push = [&](Entry e) {
      heap.push_back(e);
      size_t i = heap.size() - 1;
      for (; i > 1 && heap[i].f < heap[i / 2].f; i /= 2)
         std::swap(heap[i], heap[i / 2]);
   };
   auto pop = [&]() {
      const size_t n = heap.size() - 2;
      heap[1] = heap.back();
      size_t i = 1;
      while (2 * i <= n)
      {
         size_t c = 2 * i;
         if (c + 1 <= n && heap[c + 1].f < heap[c].f)
            ++c;
         if (!(heap[c].f < heap[i].f))
            break;
         std::swap(heap[i], heap[c]);
         i = c;
      }
      heap.pop_back();
   };

   Result result;
   push({sx, sy, 0.0f});
   while (heap.size() > 1)
   {
      const Entry top = heap[1];
      pop();
      State& here = state[top.x + grid.width * top.y];
      here.open = false;
      for (int d = 0; d < (noDiagonals ? 4 : 8); ++d)
      {
         const int nx = top.x + step[d][0], ny = top.y + step[d][1];
         if (d >= 4 && !cutCorners &&
             !(grid.free(nx + beside[d - 4][0][0], ny + beside[d - 4][0][1]) &&
               grid.free(nx + beside[d - 4][1][0], ny + beside[d - 4][1][1])))
            continue;
         if (nx == dx && ny == dy)
         {
            State& dest = state[nx + grid.width * ny];
            dest.g = here.g + price[d];
            dest.px = top.x;
            dest.py = top.y;
            result.found = true;
            result.cost = dest.g;
            int x = dx, y = dy;
            result.tiles.push_back({x, y});
            for (;;)
            {
               const State& s = state[x + grid.width * y];
               if (s.px == sx && s.py == sy)
                  break;
               x = s.px;
               y = s.py;
               result.tiles.insert(result.tiles.begin(), {x, y});
            }
            return result;
         }
         if (!grid.free(nx, ny))
            continue;
         State& next = state[nx + grid.width * ny];
         if (!next.open)
            continue;
         const float ng = here.g + price[d] + (float)grid.at(nx, ny);
         if (next.px == -1 || ng < next.g)
         {
            const float ex = (float)(dx - nx), ey = (float)(dy - ny);
            push({nx, ny, ng + std::sqrt(ex * ex + ey * ey)});
            next.open = true;
            next.g = ng;
            next.px = top.x;
            next.py = top.y;
         }
      }
   }
   return result;
}
}

#endif
