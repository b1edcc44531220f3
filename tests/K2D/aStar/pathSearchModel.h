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

/// The open list's literal rules on a 1-based array heap: an entry rises by
/// swaps while strictly smaller than its parent; removal puts the last entry
/// in slot 1 and swaps it down with the smaller child (the left one unless
/// the right is strictly smaller) while that child is strictly smaller.
template <class Entry, float Entry::*Cost>
struct LiteralHeap
{
   std::vector<Entry> slots = std::vector<Entry>(1);   // slots[0] unused

   bool empty() const { return slots.size() == 1; }
   const Entry& top() const { return slots[1]; }
   void insert(const Entry& e)
   {
      slots.push_back(e);
      for (size_t i = slots.size() - 1; i > 1 && slots[i].*Cost < slots[i / 2].*Cost; i /= 2)
         std::swap(slots[i], slots[i / 2]);
   }
   void removeTop()
   {
      const size_t n = slots.size() - 2;
      slots[1] = slots.back();
      for (size_t i = 1; 2 * i <= n;)
      {
         size_t c = 2 * i;
         if (c + 1 <= n && slots[c + 1].*Cost < slots[c].*Cost)
            ++c;
         if (!(slots[c].*Cost < slots[i].*Cost))
            break;
         std::swap(slots[i], slots[c]);
         i = c;
      }
      slots.pop_back();
   }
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
   LiteralHeap<Entry, &Entry::f> heap;

   Result result;
   heap.insert({sx, sy, 0.0f});
   while (!heap.empty())
   {
      const Entry top = heap.top();
      heap.removeTop();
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
            heap.insert({nx, ny, ng + std::sqrt(ex * ex + ey * ey)});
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
