#ifndef _KORVANE_TESTS_K2DPHYSICSLAYOUTS_H_
#define _KORVANE_TESTS_K2DPHYSICSLAYOUTS_H_

// Layouts as game makers build levels, each body placed from the sizes of
// the bodies under it (exactly, 0.001 apart, or overlapping by a float's
// error): towers, pyramids, houses of posts and planks and brick walls, on
// one long floor body, a block, a floor of 16 x 16 tiles or a row of
// 10-wide blocks; debris made at one point (pieces in a closed room, a
// heap of crates on a floor, a crate broken into pieces, balls poured into
// a cup); and what is watched of them as they run on the scene tick:
// whether a body falls, whether every body reads at rest from a time on,
// how far any moves after that, and the fastest body, against the speed
// nothing in the layout can reach without being flung ((1 + e) times the
// speed of what hit it plus sqrt(2 g H) for its height H).
//
// Each table is a list of rows, one layout at one place each; the tests
// hold every row to its limits and the physics figures program prints how
// many rows of each table hold. y grows downwards; floors are immovable.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileMap.h"
#include "console/console.h"
#include "k2dPhysicsWorld.h"

namespace k2dLayouts
{
/// The top of every floor.
const F32 Top = 1000.0f;
/// Pyramids, houses and walls: RIGID, restitution 0.1, friction 0.5, with a
/// gravitic force of 400 of their own.
const k2dMaterial BuildingMaterial = {k2dPhysics::RIGID, 0.1f, 0.5f};
const F32 BuildingWeight = 400.0f;

/// "12.5" -> "12p5", "-3" -> "m3": a number as part of a test's name.
inline std::string nameOf(F32 value)
{
   char text[32];
   std::snprintf(text, sizeof(text), "%g", value);
   std::string out;
   for (const char* c = text; *c; ++c)
      out += *c == '.' ? "p" : (*c == '-' ? "m" : std::string(1, *c));
   return out;
}

//------------------------------------------------------------------ floors

enum FloorKind
{
   LongFloor,     ///< one floor body 12,000 long centred at x = 0
   Block,         ///< one block 400 long centred under the layout
   Tiles,         ///< a layer of 16 x 16 tiles, 640 wide, its seams on multiples of 16
   NarrowBlocks   ///< 10 x 10 blocks side by side, 400 wide, their seams on multiples of 10
};

inline const char* floorName(FloorKind kind)
{
   static const char* const names[] = {"longFloor", "block", "tiles", "narrowBlocks"};
   return names[kind];
}

/// A layer of `columns` x `rows` square tiles of side `tile`, every one
/// colliding, its top left corner at `topLeft`: immovable, it only
/// receives. The tiles show frame 0 of the image map named.
inline k2dTileLayer* tileFloor(k2dSceneGraph* scene, U32 columns, U32 rows, F32 tile, const k2dVector& topLeft,
                               const char* imageMap)
{
   k2dTileLayer* layer = dynamic_cast<k2dTileLayer*>(
      Sim::findObject(scene->getGlobalTileMap()->createTileLayer(columns, rows, tile, tile)));
   if (!layer)
      return nullptr;
   for (U32 x = 0; x < columns; ++x)
      for (U32 y = 0; y < rows; ++y)
      {
         layer->setStaticTile(x, y, imageMap, 0);
         layer->setTileCollisionActive(x, y, true);
      }
   const k2dVector size(columns * tile, rows * tile);
   layer->setSize(size);
   layer->setPosition(topLeft + size * 0.5f);
   layer->updateSpatialConfig(true);
   layer->setCollisionActive(false, true);
   return layer;
}

/// The floor of the kind for a layout standing at x, its top at `top`.
inline void floorFor(k2dPhysicsWorld& world, FloorKind kind, F32 x, F32 top, const char* imageMap)
{
   switch (kind)
   {
   case LongFloor:
      world.floor(-6000.0f, 6000.0f, top, 20.0f);
      break;
   case Block:
      world.floor(x - 200.0f, x + 200.0f, top, 20.0f);
      break;
   case Tiles:
      tileFloor(world.scene, 40, 1, 16.0f, k2dVector(16.0f * std::floor((x - 320.0f) / 16.0f), top), imageMap);
      break;
   case NarrowBlocks:
   {
      const F32 x0 = 10.0f * std::floor((x - 200.0f) / 10.0f);
      world.floor(x0, x0 + 400.0f, top, 10.0f, 10.0f);
      break;
   }
   }
}

//------------------------------------------------------------------ layouts

/// The bodies of a layout and what bounds their speed.
struct Layout
{
   std::vector<k2dSceneObject*> bodies;
   F32 height = 0.0f;        ///< how high its top stands above the floor
   F32 gravity = 0.0f;       ///< the pull on its bodies
   /// The fastest any body was set going: a ball's speed times (1 + e) for
   /// the layout it hits, the pieces' start speed for debris.
   F32 launchSpeed = 0.0f;

   /// No body of the layout is ever faster than this unless it is flung.
   F32 speedLimit() const { return launchSpeed + std::sqrt(2.0f * gravity * height); }
};

/// How each body stands on the one under it: exactly on it, 0.001 above
/// it, or 0.005 into it (the lowest likewise on the floor).
enum Placement
{
   Exact,
   Apart,
   Overlapping
};

inline F32 gapOf(Placement placement)
{
   return placement == Exact ? 0.0f : (placement == Apart ? 0.001f : -0.005f);
}

inline const char* placementName(Placement placement)
{
   static const char* const names[] = {"exact", "apart", "overlapping"};
   return names[placement];
}

/// `count` boxes of the size one on another at x, `gap` between each and
/// the one under it; lowest first.
inline Layout tower(k2dPhysicsWorld& world, F32 x, F32 top, const k2dVector& size, U32 count, F32 gap,
                    const k2dMaterial& material, F32 weight)
{
   Layout l;
   for (U32 i = 0; i < count; ++i)
      l.bodies.push_back(world.crate(k2dVector(x, top - gap * (F32)(i + 1) - size.y * (0.5f + (F32)i)), size, 0.0f,
                                     weight, material));
   l.height = size.y * (F32)count;
   l.gravity = weight;
   return l;
}

/// A pyramid of boxes of side `side`, rows of `base` down to 1, neighbours
/// `sideGap` apart, each row `rowGap` above the one under it; row by row
/// from the bottom.
inline Layout pyramid(k2dPhysicsWorld& world, F32 x, F32 top, F32 side, U32 base, F32 sideGap, F32 rowGap,
                      const k2dMaterial& material = BuildingMaterial, F32 weight = BuildingWeight)
{
   Layout l;
   const F32 pitch = side + sideGap;
   for (U32 row = 0; row < base; ++row)
   {
      const U32 n = base - row;
      for (U32 i = 0; i < n; ++i)
         l.bodies.push_back(world.crate(k2dVector(x + pitch * ((F32)i - 0.5f * (F32)(n - 1)),
                                                  top - rowGap * (F32)(row + 1) - side * (0.5f + (F32)row)),
                                        k2dVector(side, side), 0.0f, weight, material));
   }
   l.height = side * (F32)base;
   l.gravity = weight;
   return l;
}

/// A house of `levels` levels, each two 10 x 30 posts under a 40 x 10 plank
/// whose ends lie on them, each body `gap` above the one under it; level
/// by level from the bottom (posts, then the plank).
inline Layout house(k2dPhysicsWorld& world, F32 x, F32 top, U32 levels, F32 gap,
                    const k2dMaterial& material = BuildingMaterial, F32 weight = BuildingWeight)
{
   Layout l;
   F32 base = top;
   for (U32 level = 0; level < levels; ++level)
   {
      for (F32 side : {-15.0f, 15.0f})
         l.bodies.push_back(world.crate(k2dVector(x + side, base - gap - 15.0f), k2dVector(10.0f, 30.0f), 0.0f, weight,
                                        material));
      l.bodies.push_back(
         world.crate(k2dVector(x, base - 2.0f * gap - 35.0f), k2dVector(40.0f, 10.0f), 0.0f, weight, material));
      base -= 2.0f * gap + 40.0f;
   }
   l.height = top - base;
   l.gravity = weight;
   return l;
}

/// A wall five 40 x 20 bricks high and four wide, every brick `gap` from its
/// neighbours and above the one under it; aligned (each brick on the one
/// under it) or in running bond (every other row shifted half a brick, a
/// 20 x 20 half brick at each of its ends, each whole brick on two below);
/// row by row from the bottom.
inline Layout brickWall(k2dPhysicsWorld& world, F32 x, F32 top, bool runningBond, F32 gap,
                        const k2dMaterial& material = BuildingMaterial, F32 weight = BuildingWeight)
{
   Layout l;
   const F32 left = x - 0.5f * (160.0f + 3.0f * gap);
   for (U32 row = 0; row < 5; ++row)
   {
      const F32 y = top - gap * (F32)(row + 1) - 20.0f * (0.5f + (F32)row);
      auto brick = [&](F32 centre, F32 width) {
         l.bodies.push_back(world.crate(k2dVector(centre, y), k2dVector(width, 20.0f), 0.0f, weight, material));
      };
      if (!runningBond || row % 2 == 0)
      {
         for (U32 i = 0; i < 4; ++i)
            brick(left + (40.0f + gap) * (F32)i + 20.0f, 40.0f);
         continue;
      }
      brick(left + 10.0f, 20.0f);
      for (U32 i = 0; i < 3; ++i)
         brick(left + 20.0f + gap + (40.0f + gap) * (F32)i + 20.0f, 40.0f);
      brick(left + 20.0f + gap + (40.0f + gap) * 3.0f + 10.0f, 20.0f);
   }
   l.height = 100.0f + 5.0f * gap;
   l.gravity = weight;
   return l;
}

//------------------------------------------------------------------ watching

/// What a run holds its layout to.
struct Watch
{
   F32 restBy = 3.0f;        ///< every body reads at rest at the end of every tick from here on
   F32 until = 60.0f;        ///< the run's end
   F32 moveLimit = 0.05f;    ///< most a body may move from where it was at restBy
   /// A body this far from where it was made, or turned by 5 degrees, has
   /// fallen (0: not watched, as for debris).
   F32 fallDistance = 1.0f;
   /// Stop as soon as the run fails (a fall, a body not at rest from restBy,
   /// a move or a speed past its limit): the tests' way. The figures run to
   /// the end.
   bool stopEarly = true;
};

struct Outcome
{
   F32 fellAt = -1.0f;       ///< when a body first fell (-1: none did)
   F32 restlessAt = -1.0f;   ///< the first tick end from restBy at which a body did not read at rest (-1: none)
   U32 bodies = 0;
   U32 atRest = 0;           ///< bodies reading at rest at the end
   F32 worstMove = 0.0f;     ///< farthest a body moved from where it was at restBy
   F32 fastest = 0.0f;       ///< fastest body at the end of any tick
   F32 fastestAt = 0.0f;
   F32 speedLimit = 0.0f;
   F32 farthest = 0.0f;      ///< farthest a body came from where it was made
   F32 ranTo = 0.0f;         ///< seconds run

   bool stands() const { return fellAt < 0.0f; }
   bool rests() const { return restlessAt < 0.0f; }
   bool flung() const { return fastest > speedLimit; }
   bool holds(const Watch& w) const { return stands() && rests() && worstMove <= w.moveLimit && !flung(); }

   std::string describe(const Watch& w) const
   {
      char text[160];
      std::string out;
      if (stands())
         out = "nothing fell";
      else
      {
         std::snprintf(text, sizeof(text), "fell at %.3f s", fellAt);
         out = text;
      }
      if (ranTo + 0.5f * k2dPhysicsWorld::Tick < w.restBy)
      {
         std::snprintf(text, sizeof(text), "; stopped at %.3f s, before %g s", ranTo, w.restBy);
         out += text;
      }
      else
      {
         if (rests())
            std::snprintf(text, sizeof(text), "; every body at rest from %g s", w.restBy);
         else
            std::snprintf(text, sizeof(text), "; a body not at rest at %.3f s", restlessAt);
         out += text;
         std::snprintf(text, sizeof(text), "; moved up to %.4f after %g s (limit %g)", worstMove, w.restBy,
                       w.moveLimit);
         out += text;
      }
      std::snprintf(text, sizeof(text), "; fastest %.1f at %.3f s (limit %.1f); %u of %u at rest at %.3f s%s", fastest,
                    fastestAt, speedLimit, atRest, bodies, ranTo,
                    ranTo + 0.5f * k2dPhysicsWorld::Tick < w.until ? " (stopped: failed)" : "");
      return out + text;
   }
};

/// Runs the world until `w.until`, watching the layout's bodies (a body the
/// hook adds to them is watched from then on); `beforeTick`, when given,
/// runs before every tick, numbered from 1.
inline Outcome watch(k2dPhysicsWorld& world, Layout& layout, const Watch& w,
                     const std::function<void(U32 tick)>& beforeTick = nullptr)
{
   std::vector<k2dVector> made, at;
   std::vector<F32> turnedFrom;
   auto follow = [&]() {
      for (size_t i = made.size(); i < layout.bodies.size(); ++i)
      {
         made.push_back(k2dPhysicsWorld::position(layout.bodies[i]));
         at.push_back(made.back());
         turnedFrom.push_back(k2dPhysicsWorld::physics(layout.bodies[i]).getRotation());
      }
   };
   follow();
   Outcome o;
   o.speedLimit = layout.speedLimit();
   const U32 start = k2dPhysicsWorld::ticksFor(w.restBy);
   const U32 end = k2dPhysicsWorld::ticksFor(w.until);
   for (U32 t = 1; t <= end; ++t)
   {
      if (beforeTick)
         beforeTick(t);
      follow();
      world.tick();
      const F32 now = (F32)t * k2dPhysicsWorld::Tick;
      o.ranTo = now;
      bool restless = false;
      for (size_t i = 0; i < layout.bodies.size(); ++i)
      {
         const k2dSceneObject* b = layout.bodies[i];
         const k2dVector p = k2dPhysicsWorld::position(b);
         const F32 speed = k2dPhysicsWorld::velocity(b).len();
         if (speed > o.fastest)
         {
            o.fastest = speed;
            o.fastestAt = now;
         }
         const F32 away = (p - made[i]).len();
         o.farthest = std::max(o.farthest, away);
         if (w.fallDistance > 0.0f && o.fellAt < 0.0f)
         {
            F32 turn = std::fmod(std::fabs(k2dPhysicsWorld::physics(b).getRotation() - turnedFrom[i]), 360.0f);
            turn = std::min(turn, 360.0f - turn);
            if (away > w.fallDistance || turn > 5.0f)
               o.fellAt = now;
         }
         if (t == start)
            at[i] = p;
         if (t < start)
            continue;
         o.worstMove = std::max(o.worstMove, (p - at[i]).len());
         restless = restless || !b->getAtRest();
      }
      if (restless && o.restlessAt < 0.0f)
         o.restlessAt = now;
      if (w.stopEarly && !o.holds(w))
         break;
   }
   o.bodies = (U32)layout.bodies.size();
   for (const k2dSceneObject* b : layout.bodies)
      o.atRest += b->getAtRest() ? 1u : 0u;
   return o;
}

/// How many runs of a table held, stood and rested, the worst move and the
/// fastest body: the figures' summary of a table.
struct Tally
{
   U32 runs = 0, held = 0, stood = 0, rested = 0, flung = 0;
   F32 worstMove = 0.0f, fastest = 0.0f, worstSpeedShare = 0.0f, farthest = 0.0f;
   std::vector<std::string> failed;

   void count(const std::string& name, const Outcome& o, const Watch& w)
   {
      ++runs;
      held += o.holds(w) ? 1u : 0u;
      stood += o.stands() ? 1u : 0u;
      rested += o.rests() ? 1u : 0u;
      flung += o.flung() ? 1u : 0u;
      worstMove = std::max(worstMove, o.worstMove);
      fastest = std::max(fastest, o.fastest);
      farthest = std::max(farthest, o.farthest);
      if (o.speedLimit > 0.0f)
         worstSpeedShare = std::max(worstSpeedShare, o.fastest / o.speedLimit);
      if (!o.holds(w))
         failed.push_back(name);
   }
   void print(const char* table, bool listFailures = true) const
   {
      std::printf("%s: %u of %u hold; %u stand, %u rest, %u flung; worst move %.4f; fastest %.1f (%.2f of its limit); "
                  "farthest from where made %.1f\n",
                  table, held, runs, stood, rested, flung, worstMove, fastest, worstSpeedShare, farthest);
      if (listFailures && !failed.empty())
      {
         std::printf("  failing:");
         for (const std::string& name : failed)
            std::printf(" %s", name.c_str());
         std::printf("\n");
      }
      std::fflush(stdout);
   }
};

//------------------------------------------------------------------ towers

struct TowerShape
{
   const char* name;
   k2dVector size;
   U32 count;
};
const TowerShape TowerShapes[3] = {
   {"10x10x12", {10.0f, 10.0f}, 12}, {"20x20x10", {20.0f, 20.0f}, 10}, {"30x18x8", {30.0f, 18.0f}, 8}};

/// Towers of crates (RIGID, restitution 0.2, friction 0.3) pulled down by
/// their own gravitic force.
struct TowerRow
{
   U32 shape;
   Placement placement;
   FloorKind floor;
   F32 gravity;
   F32 x;   ///< from the long floor's centre, or where the floor is laid under it

   std::string name() const
   {
      return std::string("box") + TowerShapes[shape].name + "_" + placementName(placement) + "_" + floorName(floor) +
             "_g" + nameOf(gravity) + "_x" + nameOf(x);
   }
};

/// None falls, every body at rest by 3 s, none moves more than 0.05 after
/// that up to 60 s.
inline Watch towerWatch()
{
   return Watch();
}

inline std::vector<TowerRow> towerRows()
{
   std::vector<TowerRow> rows;
   for (U32 shape = 0; shape < 3; ++shape)
      for (Placement placement : {Exact, Apart, Overlapping})
         for (F32 g : {100.0f, 500.0f})
            for (FloorKind floor : {LongFloor, Block, Tiles, NarrowBlocks})
            {
               const std::vector<F32> xs = floor == LongFloor ? std::vector<F32>{29.37f, 1618.93f, 4703.71f}
                                                              : std::vector<F32>{-1283.57f, 6417.29f};
               for (F32 x : xs)
                  rows.push_back({shape, placement, floor, g, x});
            }
   return rows;
}

inline Outcome runTower(const TowerRow& row, const char* imageMap, bool stopEarly = true)
{
   k2dPhysicsWorld world;
   floorFor(world, row.floor, row.x, Top, imageMap);
   const TowerShape& shape = TowerShapes[row.shape];
   Layout l = tower(world, row.x, Top, shape.size, shape.count, gapOf(row.placement), k2dCrateMaterial, row.gravity);
   Watch w = towerWatch();
   w.stopEarly = stopEarly;
   return watch(world, l, w);
}

//------------------------------------------------------------------ pyramids, houses, walls

/// Pyramids of 10, 15, 21 and 28 boxes, neighbours exactly side by side,
/// 0.001 or 0.5 apart, each row exactly on the one under it or 0.001 above.
struct PyramidRow
{
   U32 base;
   F32 side;
   F32 sideGap;
   F32 rowGap;
   FloorKind floor;
   F32 x;

   std::string name() const
   {
      return "of" + std::to_string(base * (base + 1) / 2) + "_box" + nameOf(side) + "_apart" + nameOf(sideGap) +
             "_rows" + nameOf(rowGap) + "_" + floorName(floor) + "_x" + nameOf(x);
   }
};

/// Where the pyramids, houses and walls stand: on a block at the first
/// place, on tiles at the second.
const F32 BuildingPlaces[2] = {-737.61f, 3389.17f};

inline std::vector<PyramidRow> pyramidRows()
{
   std::vector<PyramidRow> rows;
   const F32 spacing[6][2] = {{0.0f, 0.0f},      {0.0f, 0.001f}, {0.001f, 0.0f},
                              {0.001f, 0.001f}, {0.5f, 0.0f},   {0.5f, 0.001f}};
   for (U32 base : {4u, 5u, 6u, 7u})
      for (F32 side : {10.0f, 20.0f})
         for (const auto& s : spacing)
         {
            rows.push_back({base, side, s[0], s[1], Block, BuildingPlaces[0]});
            rows.push_back({base, side, s[0], s[1], Tiles, BuildingPlaces[1]});
         }
   return rows;
}

/// Every body at rest by 5 s (10 s for a house of 15 levels), none moves
/// more than 0.05 after that up to 60 s.
inline Watch buildingWatch(F32 restBy = 5.0f)
{
   Watch w;
   w.restBy = restBy;
   return w;
}

inline Outcome runPyramid(const PyramidRow& row, const char* imageMap, bool stopEarly = true)
{
   k2dPhysicsWorld world;
   floorFor(world, row.floor, row.x, Top, imageMap);
   Layout l = pyramid(world, row.x, Top, row.side, row.base, row.sideGap, row.rowGap);
   Watch w = buildingWatch();
   w.stopEarly = stopEarly;
   return watch(world, l, w);
}

struct HouseRow
{
   U32 levels;
   Placement placement;
   FloorKind floor;
   F32 x;

   std::string name() const
   {
      return std::to_string(levels) + "levels_" + placementName(placement) + "_" + floorName(floor) + "_x" + nameOf(x);
   }
};

inline std::vector<HouseRow> houseRows()
{
   std::vector<HouseRow> rows;
   for (U32 levels : {5u, 10u, 15u})
      for (Placement placement : {Exact, Apart})
         for (FloorKind floor : {Block, Tiles})
            for (F32 x : BuildingPlaces)
               rows.push_back({levels, placement, floor, x + (floor == Tiles ? 7.31f : 0.0f)});
   return rows;
}

inline Watch houseWatch(U32 levels)
{
   return buildingWatch(levels >= 15 ? 10.0f : 5.0f);
}

inline Outcome runHouse(const HouseRow& row, const char* imageMap, bool stopEarly = true)
{
   k2dPhysicsWorld world;
   floorFor(world, row.floor, row.x, Top, imageMap);
   Layout l = house(world, row.x, Top, row.levels, gapOf(row.placement));
   Watch w = houseWatch(row.levels);
   w.stopEarly = stopEarly;
   return watch(world, l, w);
}

struct WallRow
{
   bool runningBond;
   Placement placement;
   FloorKind floor;
   F32 x;

   std::string name() const
   {
      return std::string(runningBond ? "runningBond_" : "aligned_") + placementName(placement) + "_" +
             floorName(floor) + "_x" + nameOf(x);
   }
};

inline std::vector<WallRow> wallRows()
{
   std::vector<WallRow> rows;
   for (bool bond : {false, true})
      for (Placement placement : {Exact, Apart})
         for (FloorKind floor : {Block, Tiles})
            for (F32 x : BuildingPlaces)
               rows.push_back({bond, placement, floor, x + (floor == Tiles ? 7.31f : 0.0f)});
   return rows;
}

inline Outcome runWall(const WallRow& row, const char* imageMap, bool stopEarly = true)
{
   k2dPhysicsWorld world;
   floorFor(world, row.floor, row.x, Top, imageMap);
   Layout l = brickWall(world, row.x, Top, row.runningBond, gapOf(row.placement));
   Watch w = buildingWatch();
   w.stopEarly = stopEarly;
   return watch(world, l, w);
}

//------------------------------------------------------------------ debris

/// Counts the script collision callbacks of the bodies it watches, and the
/// calls a body hears about the same other body more than once in a tick.
/// The callback is a script function (the namespace "LayoutCounted"), so
/// the calls counted are the calls a game's script gets.
class PairCalls
{
public:
   PairCalls()
   {
      Con::evaluate("function LayoutCounted::onCollision(%this, %other, %a, %b, %c, %d, %e, %f)"
                    "{ $layoutCalls++; %key = %this @ \"_\" @ %other;"
                    "  if ($layoutHeard[%key] $= $layoutStamp) { $layoutRepeats++;"
                    "    if ($layoutFirstRepeat $= \"\")"
                    "      $layoutFirstRepeat = %this @ \" about \" @ %other @ \" in tick \" @ $layoutTick; }"
                    "  $layoutHeard[%key] = $layoutStamp; }");
      static U32 runs = 0;
      mRun = ++runs;
      Con::setVariable("$layoutCalls", "0");
      Con::setVariable("$layoutRepeats", "0");
      Con::setVariable("$layoutFirstRepeat", "");
   }
   PairCalls(const PairCalls&) = delete;
   PairCalls& operator=(const PairCalls&) = delete;

   /// The body's collisions are reported to the counting callback.
   static void observe(k2dSceneObject* b)
   {
      b->setClassNamespace("LayoutCounted");
      b->linkNamespaces();
      b->mCollisionCallback = true;
   }
   /// Call before each tick.
   void beforeTick(U32 tick) const
   {
      Con::setIntVariable("$layoutTick", (S32)tick);
      Con::setVariable("$layoutStamp", (std::to_string(mRun) + ":" + std::to_string(tick)).c_str());
   }
   static U32 calls() { return (U32)Con::getIntVariable("$layoutCalls"); }
   static U32 repeats() { return (U32)Con::getIntVariable("$layoutRepeats"); }
   static std::string firstRepeat() { return Con::getVariable("$layoutFirstRepeat"); }

private:
   U32 mRun;
};

enum DebrisKind
{
   /// 50 pieces (3 to 6 sides in turn, 6 x 6, restitution 0.3) made at one
   /// point in a closed room 220 wide and 200 high
   PiecesInARoom,
   CratesAtOnePoint,///< 30 crates of 12 x 12 made at one point 30 above a floor
   BrokenCrate,     ///< a 36 x 36 crate broken into 12 triangles flying apart
   PouredBalls      ///< 30 balls of 8 x 8 poured one by one into a cup 60 wide
};

inline const char* debrisName(DebrisKind kind)
{
   static const char* const names[] = {"piecesInARoom", "cratesAtOnePoint", "brokenCrate", "pouredBalls"};
   return names[kind];
}

/// The debris settles: every body at rest by 10 s, none moving more than
/// 0.01 between 10 and 15 s.
inline Watch debrisWatch()
{
   Watch w;
   w.restBy = 10.0f;
   w.until = 15.0f;
   w.moveLimit = 0.01f;
   w.fallDistance = 0.0f;
   return w;
}

const F32 DebrisWeight = 300.0f;

/// 30 crates of 12 x 12 made at one point 30 above a floor 600 long (its
/// length when `floorLength` is given) centred under them.
inline Layout cratesAtOnePoint(k2dPhysicsWorld& world, F32 x, F32 floorLength = 600.0f)
{
   world.floor(x - 0.5f * floorLength, x + 0.5f * floorLength, Top, 20.0f);
   Layout l;
   for (U32 i = 0; i < 30; ++i)
      l.bodies.push_back(world.crate(k2dVector(x, Top - 30.0f), k2dVector(12.0f, 12.0f), 0.0f, DebrisWeight));
   l.gravity = DebrisWeight;
   // Pushed apart, some end up on the others: a heap no higher than all of
   // them side by side in three columns.
   l.height = 30.0f + 12.0f * 10.0f;
   return l;
}

/// Builds the debris of the kind at x (for the poured balls, the cup:
/// pourer() adds the balls tick by tick).
inline Layout debris(k2dPhysicsWorld& world, DebrisKind kind, F32 x)
{
   Layout l;
   l.gravity = DebrisWeight;
   switch (kind)
   {
   case PiecesInARoom:
   {
      // Inner 220 wide, 200 high; 10-thick walls.
      world.wall(k2dVector(x, Top + 5.0f), k2dVector(240.0f, 10.0f));
      world.wall(k2dVector(x, Top - 205.0f), k2dVector(240.0f, 10.0f));
      world.wall(k2dVector(x - 115.0f, Top - 100.0f), k2dVector(10.0f, 200.0f));
      world.wall(k2dVector(x + 115.0f, Top - 100.0f), k2dVector(10.0f, 200.0f));
      const k2dMaterial material = {k2dPhysics::RIGID, 0.3f, 0.3f};
      for (U32 i = 0; i < 50; ++i)
         l.bodies.push_back(
            world.crate(k2dVector(x, Top - 100.0f), k2dVector(6.0f, 6.0f), 0.0f, DebrisWeight, material, 3 + i % 4));
      l.height = 200.0f;
      break;
   }
   case CratesAtOnePoint:
      return cratesAtOnePoint(world, x);
   case BrokenCrate:
   {
      world.floor(x - 300.0f, x + 300.0f, Top, 20.0f);
      // A 36 x 36 crate on the floor in cells of 12 x 18, each cut along a
      // diagonal (the other one in every other cell) into two triangles,
      // every piece flying away from the crate's centre.
      const k2dVector centre(x, Top - 18.0f);
      const k2dVector cuts[2][2][3] = {
         {{{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}}, {{1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}},
         {{{-1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}, {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}}}};
      for (U32 row = 0; row < 2; ++row)
         for (U32 column = 0; column < 3; ++column)
            for (U32 half = 0; half < 2; ++half)
            {
               const k2dVector cell(x - 12.0f + 12.0f * (F32)column, Top - 27.0f + 18.0f * (F32)row);
               k2dSceneObject* piece = world.crate(cell, k2dVector(12.0f, 18.0f), 0.0f, DebrisWeight);
               piece->setCollisionPolyCustom(3, cuts[(row + column) % 2][half]);
               piece->updateSpatialConfig(true);
               const k2dVector velocity = (cell - centre) * 4.0f + k2dVector(0.0f, -40.0f);
               piece->setLinearVelocity(velocity);
               l.launchSpeed = std::max(l.launchSpeed, velocity.len());
               l.bodies.push_back(piece);
            }
      l.height = 36.0f + 0.5f * l.launchSpeed * l.launchSpeed / DebrisWeight;
      break;
   }
   case PouredBalls:
   {
      // A cup 60 wide inside and 80 deep; a ball every fourth tick from 120
      // above its bottom, falling at 50.
      world.wall(k2dVector(x, Top + 5.0f), k2dVector(80.0f, 10.0f));
      world.wall(k2dVector(x - 35.0f, Top - 40.0f), k2dVector(10.0f, 80.0f));
      world.wall(k2dVector(x + 35.0f, Top - 40.0f), k2dVector(10.0f, 80.0f));
      l.launchSpeed = 50.0f;
      l.height = 120.0f;
      break;
   }
   }
   return l;
}

/// Adds the poured balls to the layout, one every fourth tick up to 30.
inline std::function<void(U32)> pourer(k2dPhysicsWorld& world, Layout& layout, F32 x,
                                       const std::function<void(k2dSceneObject*)>& made = nullptr)
{
   return [&world, &layout, x, made](U32 tick) {
      if (tick % 4 != 1 || tick / 4 >= 30)
         return;
      static const F32 offsets[4] = {-9.3f, 3.1f, -2.7f, 8.9f};
      k2dSceneObject* ball = world.body(k2dVector(x + offsets[(tick / 4) % 4], Top - 120.0f), k2dVector(8.0f, 8.0f),
                                        k2dPhysics::CIRCLE, k2dCrateMaterial);
      ball->setConstantForce(k2dVector(0.0f, DebrisWeight), true);
      ball->setLinearVelocity(k2dVector(0.0f, 50.0f));
      if (made)
         made(ball);
      layout.bodies.push_back(ball);
   };
}

struct DebrisRow
{
   DebrisKind kind;
   F32 x;

   std::string name() const { return std::string(debrisName(kind)) + "_x" + nameOf(x); }
};

inline std::vector<DebrisRow> debrisRows()
{
   std::vector<DebrisRow> rows;
   for (DebrisKind kind : {PiecesInARoom, CratesAtOnePoint, BrokenCrate, PouredBalls})
      for (F32 x : {-377.13f, 5911.61f})
         rows.push_back({kind, x});
   return rows;
}

struct DebrisOutcome
{
   Outcome settling;
   U32 calls = 0;     ///< collision callbacks heard
   U32 repeats = 0;   ///< calls a body heard about the same other body again in one tick
   std::string firstRepeat;
};

/// Runs the debris with every body's collisions counted by script.
inline DebrisOutcome runDebris(const DebrisRow& row, bool stopEarly = true)
{
   k2dPhysicsWorld world;
   PairCalls counter;
   Layout l = debris(world, row.kind, row.x);
   for (k2dSceneObject* b : l.bodies)
      PairCalls::observe(b);
   std::function<void(U32)> pour;
   if (row.kind == PouredBalls)
      pour = pourer(world, l, row.x, [](k2dSceneObject* b) { PairCalls::observe(b); });
   Watch w = debrisWatch();
   w.stopEarly = stopEarly;
   DebrisOutcome o;
   o.settling = watch(world, l, w, [&](U32 tick) {
      counter.beforeTick(tick);
      if (pour)
         pour(tick);
   });
   o.calls = PairCalls::calls();
   o.repeats = PairCalls::repeats();
   o.firstRepeat = PairCalls::firstRepeat();
   return o;
}

//------------------------------------------------------------------ where a layout stands

enum PlacedLayout
{
   PlacedTower,    ///< twelve 10 x 10 crates (restitution 0.2, friction 0.3, gravity 100)
   PlacedPyramid   ///< fifteen 10 x 10 boxes of the buildings' material
};

struct PlaceRow
{
   PlacedLayout layout;
   Placement placement;

   std::string name() const
   {
      return std::string(layout == PlacedTower ? "tower" : "pyramid") + "_" + placementName(placement);
   }
};

inline std::vector<PlaceRow> placeRows()
{
   return {{PlacedTower, Exact}, {PlacedTower, Apart}, {PlacedPyramid, Exact}, {PlacedPyramid, Apart}};
}

/// Where a layout is put: its x and the length of the floor centred under it.
struct Place
{
   F32 x;
   F32 floorLength;
};
const Place Places[4] = {{0.0f, 400.0f}, {0.0f, 20000.0f}, {20000.0f, 400.0f}, {20000.0f, 20000.0f}};

/// Every body's position relative to the layout's origin (x on the floor's
/// top) after `seconds`.
inline std::vector<k2dVector> placedLayout(const PlaceRow& row, const Place& place, F32 seconds = 20.0f)
{
   k2dPhysicsWorld world;
   world.floor(place.x - 0.5f * place.floorLength, place.x + 0.5f * place.floorLength, Top, 20.0f);
   const F32 gap = gapOf(row.placement);
   const Layout l = row.layout == PlacedTower
                       ? tower(world, place.x, Top, k2dVector(10.0f, 10.0f), 12, gap, k2dCrateMaterial, 100.0f)
                       : pyramid(world, place.x, Top, 10.0f, 5, gap, gap);
   world.tick(k2dPhysicsWorld::ticksFor(seconds));
   std::vector<k2dVector> relative;
   for (const k2dSceneObject* b : l.bodies)
      relative.push_back(k2dPhysicsWorld::position(b) - k2dVector(place.x, Top));
   return relative;
}

/// The farthest a body of one list lies from the same body of the other.
inline F32 farthestApart(const std::vector<k2dVector>& a, const std::vector<k2dVector>& b)
{
   F32 most = 0.0f;
   for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      most = std::max(most, (a[i] - b[i]).len());
   return most;
}

/// A heap of 30 crates made at one point: how many read at rest and the box
/// round their centres, relative to the point under them on the floor.
struct Heap
{
   U32 atRest = 0;
   k2dVector low{1e30f, 1e30f};
   k2dVector high{-1e30f, -1e30f};

   /// The farthest a side of one box lies from the same side of the other.
   F32 boxApart(const Heap& other) const
   {
      return std::max(std::max(std::fabs(low.x - other.low.x), std::fabs(low.y - other.low.y)),
                      std::max(std::fabs(high.x - other.high.x), std::fabs(high.y - other.high.y)));
   }
};

inline Heap heapAt(const Place& place, F32 seconds = 15.0f)
{
   k2dPhysicsWorld world;
   const Layout l = cratesAtOnePoint(world, place.x, place.floorLength);
   world.tick(k2dPhysicsWorld::ticksFor(seconds));
   Heap h;
   for (const k2dSceneObject* b : l.bodies)
   {
      const k2dVector p = k2dPhysicsWorld::position(b) - k2dVector(place.x, Top);
      h.atRest += b->getAtRest() ? 1u : 0u;
      h.low.x = std::min(h.low.x, p.x);
      h.low.y = std::min(h.low.y, p.y);
      h.high.x = std::max(h.high.x, p.x);
      h.high.y = std::max(h.high.y, p.y);
   }
   return h;
}
} // namespace k2dLayouts

#endif
