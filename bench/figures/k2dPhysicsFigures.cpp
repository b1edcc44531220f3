// The 2D physics figures: what the physics tests measure (tests/K2D
// k2dPhysics*Test.cpp, through the same scenarios), printed as numbers, so
// two builds can be compared line by line. Run it from a Release build:
//
//   k2dPhysicsFigures              every section
//   k2dPhysicsFigures walls piles  the sections named (walls, piles,
//                                  stacks, slides, energy, determinism,
//                                  layouts)
//   k2dPhysicsFigures --digest     the digest of a 1,000-body pile after
//                                  10 s (what the determinism section
//                                  compares across processes)
//
// Each section ends with the wall-clock time it took.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../tests/K2D/k2dPhysicsImpacts.h"
#include "../../tests/K2D/k2dPhysicsLayouts.h"
#include "../../tests/K2D/k2dPhysicsLifts.h"
#include "../../tests/K2D/k2dPhysicsScenarios.h"
#include "../../tests/K2D/k2dPhysicsWallTable.h"
#include "../k2dTileBenchSupport.h"
#include "figureSections.h"

namespace
{
using namespace k2dScenario;

const char* responseName(k2dPhysics::eCollisionResponse response)
{
   return k2dPhysics::getCollisionResponseDescription(response);
}

//------------------------------------------------------------------ walls

void wallTable(U32 perWall)
{
   // Row i and outcome i belong together: the loop below pairs them by index alone.
   const std::vector<k2dWallCase> rows = k2dWallTable::cases(perWall, 118);
   const std::vector<k2dWallOutcome> outcomes = k2dWallTable::run(rows);
   static const char* const shapes[3] = {"CIRCLE", "SQUARE", "16-GON"};
   // Indexed by shape, then response. A shape's number must match its place in the names above,
   // and the response columns are 0 for BOUNCE, 1 for RIGID and 2 for the rest, in the order the
   // heading prints them.
   U32 behind[3][3] = {}, cases[3][3] = {}, gained[3][3] = {};
   // The low starts above any real gain so the first one counted replaces it. A high still at 0
   // means nothing was counted, which the printing below uses to leave the range out.
   F32 gainLo[3] = {1e30f, 1e30f, 1e30f}, gainHi[3] = {0.0f, 0.0f, 0.0f};
   U32 keepers = 0, strayed = 0;
   F32 worstStray = 0.0f;
   for (size_t i = 0; i < rows.size(); ++i)
   {
      const k2dWallCase& c = rows[i];
      const k2dWallOutcome& o = outcomes[i];
      const U32 r = c.response == k2dPhysics::BOUNCE ? 0 : (c.response == k2dPhysics::RIGID ? 1 : 2);
      ++cases[c.shape][r];
      behind[c.shape][r] += o.behind ? 1u : 0u;
      // Gains are fractions, so 0.01 is the 1 % of the printed heading. A gain of 0.004 is left
      // out of both the count and the range, while 0.025 is counted and printed as 2.5 %.
      if (o.worstGain > 0.01f)
      {
         ++gained[c.shape][r];
         gainLo[c.shape] = std::min(gainLo[c.shape], o.worstGain);
         gainHi[c.shape] = std::max(gainHi[c.shape], o.worstGain);
      }
      // Only cases whose speed ought to survive the impact are judged on speed; the others would
      // count as strayed for losing what their material takes away. The worst stray is kept even
      // when it is under the 1 % limit.
      if (c.keepsSpeed())
      {
         ++keepers;
         strayed += o.worstSpeed > 0.01f ? 1u : 0u;
         worstStray = std::max(worstStray, o.worstSpeed);
      }
   }
   std::printf("wall table, %u balls a wall (%zu cases):\n", perWall, rows.size());
   for (U32 s = 0; s < 3; ++s)
   {
      std::printf("  %-6s ended behind the face (BOUNCE RIGID CLAMP): %u/%u %u/%u %u/%u;", shapes[s], behind[s][0],
                  cases[s][0], behind[s][1], cases[s][1], behind[s][2], cases[s][2]);
      std::printf(" kinetic energy up > 1%% over a tick: %u %u %u", gained[s][0], gained[s][1], gained[s][2]);
      if (gainHi[s] > 0.0f)
         std::printf(" (%.1f .. %.1f %%)", 100.0f * gainLo[s], 100.0f * gainHi[s]);
      std::printf("\n");
   }
   std::printf("  speed kept within 1%% (BOUNCE e=1, RIGID CIRCLE e=1 f=0): %u of %u strayed, worst %.1f %%\n", strayed,
               keepers, 100.0f * worstStray);
}

void walls()
{
   // The fixed rows alone, with what each did.
   const std::vector<k2dWallCase> fixed = k2dWallTable::fixedRows();
   // The outcomes are used again after this loop: the friction case below picks one of them by its
   // index.
   const std::vector<k2dWallOutcome> outcomes = k2dWallTable::run(fixed);
   for (size_t i = 0; i < fixed.size(); ++i)
   {
      const k2dWallCase& c = fixed[i];
      const k2dWallOutcome& o = outcomes[i];
      std::printf("%s:\n  behind %s, energy gain %.2f %%, speed change %.1f %%", c.label().c_str(),
                  o.behind ? "yes" : "no", 100.0f * o.worstGain, 100.0f * o.worstSpeed);
      // The exit velocity is printed only for a ball that touched something; without a touch there
      // is no velocity after the impact to report.
      if (o.touched)
         std::printf(", first velocity after (%.2f, %.2f) speed %.2f\n", o.exitVelocity.x, o.exitVelocity.y,
                     o.exitVelocity.len());
      else
         std::printf(", velocity never changed\n");
   }

   // The friction case: how far the ball leaves off the mirror direction.
   {
      // Picked by position, as fixed[7] is further down. Reordering the fixed rows would put other
      // cases under these printed descriptions, so the indices and texts have to change along with
      // them.
      const k2dWallOutcome& o = outcomes[6];
      // The unturned face has its normal at (0, -1) and its direction at (1, 0). Both are turned
      // by the same 90 degrees so that they stay perpendicular and match the wall of this case.
      const k2dWallFace face = {k2dVector(0.0f, 0.0f), k2dVector(0.0f, -1.0f) * k2dMatrix(90.0f),
                                k2dVector(1.0f, 0.0f) * k2dMatrix(90.0f), 1.0f};
      // For a head-on hit the mirror direction is the normal itself, so the angle between the exit
      // velocity and the normal is the deviation. Equal parts along the face and along the normal
      // give 45 degrees. The absolute value drops the side the ball leaves to.
      const F32 off = mRadToDeg(std::atan2(std::fabs(k2dDot(o.exitVelocity, face.along)), k2dDot(o.exitVelocity, face.normal)));
      std::printf("RIGID ball e=1 f=0.5 head-on at 20 into a wall turned 90: leaves at %.2f, %.1f deg off the mirror\n",
                  o.exitVelocity.len(), off);
   }

   // RIGID e=1 f=0 at 9,000 units/s, 30 degrees, from 100 start heights
   // spread over one tick's approach.
   {
      std::vector<k2dWallCase> heights;
      for (U32 k = 0; k < 100; ++k)
      {
         k2dWallCase c = fixed[7];
         // The ball closes in by 9000 * cos 30 * 0.032, about 249.4 units, in a tick. The half
         // step puts each start in the middle of one of 100 equal slices, from about 1.2 (k = 0)
         // to 248.2 (k = 99), so the impact falls at a different part of the tick in each run.
         c.gap = 9000.0f * std::cos(mDegToRad(30.0f)) * k2dPhysicsWorld::Tick * ((F32)k + 0.5f) / 100.0f;
         heights.push_back(c);
      }
      const std::vector<k2dWallOutcome> lost = k2dWallTable::run(heights);
      U32 count = 0;
      // These hold a real range only once a ball has been counted, so they are printed only when
      // the count is not 0.
      F32 lo = 1e30f, hi = 0.0f;
      for (const k2dWallOutcome& o : lost)
         if (o.worstSpeed > 0.01f)
         {
            ++count;
            lo = std::min(lo, o.worstSpeed);
            hi = std::max(hi, o.worstSpeed);
         }
      std::printf("RIGID ball e=1 f=0 at 9000, 30 deg onto a floor from 100 heights 0..249: %u lose > 1 %% of their speed",
                  count);
      if (count)
         std::printf(" (%.1f .. %.1f %%)", 100.0f * lo, 100.0f * hi);
      std::printf("\n");
   }

   wallTable(24);
   wallTable(100);

   for (F32 minutes : {2.0f, 5.0f})
   {
      // The pen takes seconds, so the minutes are converted here: 2 becomes 120 and 5 becomes 300.
      const PenOutcome o = turnedPen(k2dPhysics::POLYGON, k2dPhysics::BOUNCE, 17.0f, 60.0f * minutes);
      std::printf("50 BOUNCE squares in a pen turned 17 deg, %g min: %u escaped\n", minutes, o.escaped);
   }
}

//------------------------------------------------------------------ piles

void piles()
{
   // Four runs: both directions with both orders of creation. The order is varied because a result
   // that depends on which body was made first would show as a difference between two neighbouring
   // lines.
   for (bool sideways : {false, true})
      for (bool boxFirst : {true, false})
         std::printf("box over a ball on a 4-thick wall, %s, %s: ball centre at least %.3f in front of the face\n",
                     sideways ? "sideways" : "vertical", boxFirst ? "box first" : "ball first",
                     pushThroughThinWall(sideways, boxFirst));
   const struct
   {
      U32 count;
      F32 thickness;
      F32 seconds;
   } rows[] = {{100, 4.0f, 60.0f}, {100, 8.0f, 60.0f}, {1000, 10.0f, 60.0f}, {1000, 10.0f, 120.0f}};
   for (const auto& row : rows)
   {
      // Rows of 100 bodies use a fixed side of 200, while the larger ones take theirs from
      // pileSide. A new row with another count gets the computed side unless this test is
      // extended.
      const F32 side = row.count == 100 ? 200.0f : pileSide(row.count);
      const PileOutcome o = pile(row.count, side, row.thickness, row.seconds);
      // The first count is taken at the end and the bracketed one is a part of it. The last covers
      // the whole run, so it also shows bodies that went past a face and came back.
      std::printf("pile of %u in a pen of side %.0f, %g-thick walls, %g s: %u with the centre past an inner face at "
                  "the end (%u of them out of the walls), %u at some tick\n",
                  row.count, side, row.thickness, row.seconds, o.outside, o.escaped, o.everOutside);
   }
   const BinOutcome b = bin();
   std::printf("200 circles poured into a bin, 10 s: %u pairs overlap by > 1, %u pairs share a centre\n", b.deepPairs,
               b.sameCentre);
}

//------------------------------------------------------------------ stacks

void stacks()
{
   const struct
   {
      U32 count;
      bool circles;
   } columns[] = {{16, true}, {8, true}, {12, false}};
   for (const auto& c : columns)
   {
      // The flag picks balls or boxes for the column and also the word printed for them, so the
      // text follows the scene that was run.
      const ColumnOutcome o = column(c.count, c.circles);
      std::printf("column of %u %s, 10 s: order %s, worst overlap %.3f, worst sink %.3f\n", c.count,
                  c.circles ? "balls" : "boxes", o.orderKept ? "kept" : "broken", o.worstOverlap, o.worstSink);
   }
   // The standard floor goes in first, so its line heads the list and the other floors can be read
   // against it.
   std::vector<FloorSpan> floors(1, StandardFloor);
   floors.insert(floors.end(), std::begin(CreepFloors), std::end(CreepFloors));
   for (const FloorSpan& f : floors)
   {
      std::printf("single tower box at rest, floor %g..%g deep %g, 30 s (stray, turn):", f.left, f.right, f.depth);
      // The same positions are used on each floor, so the columns of the lines correspond. A
      // single box has no neighbours to disturb it: any stray or turn comes from its contact with
      // the floor.
      for (F32 x : {100.0f, 150.0f, 200.0f, 250.0f, 300.0f, 400.0f, 500.0f, 800.0f, 1000.0f, 1200.0f, 1600.0f})
      {
         const TowerOutcome o = tower(1, x, 30.0f, f);
         std::printf(" x=%g %.3f %.2fdeg;", x, o.worstStray, o.worstTurn);
      }
      std::printf("\n");
   }
   // Each row carries its own list of positions, so the short run of the 20-high tower can be
   // tried at one place while the 5-high one is tried at five.
   const struct
   {
      U32 count;
      F32 seconds;
      std::vector<F32> xs;
   } towers[] = {{5, 60.0f, {100.0f, 150.0f, 200.0f, 250.0f, 1600.0f}},
                 {10, 60.0f, {200.0f, 400.0f, 1600.0f}},
                 {20, 10.0f, {400.0f}}};
   for (const auto& t : towers)
      for (F32 x : t.xs)
      {
         const TowerOutcome o = tower(t.count, x, t.seconds);
         std::printf("tower of %u at x=%g, %g s: top box strays %.3f, any box %.3f, turns %.2f deg\n", t.count, x, t.seconds,
                     o.topStray, o.worstStray, o.worstTurn);
      }
   for (F32 seconds : {10.0f, 60.0f})
   {
      const TowerOutcome o = pyramid(400.0f, seconds);
      std::printf("pyramid of 15 at x=400, %g s: top box strays %.3f, any box %.3f\n", seconds, o.topStray, o.worstStray);
   }
   // The second value of a material is the e that the lines below print: 0 here, 1 in the runs
   // after them. Text and value are written separately and have to be kept in step.
   const k2dMaterial resting[2] = {{k2dPhysics::CLAMP, 0.0f, 0.3f}, {k2dPhysics::RIGID, 0.0f, 0.3f}};
   for (const k2dMaterial& m : resting)
      for (k2dPhysics::eCollisionDetection d : {k2dPhysics::POLYGON, k2dPhysics::CIRCLE})
      {
         const RestOutcome o = rest(k2dVector(10.0f, 10.0f), d, m, 900.0f, 10.0f, 20.0f);
         std::printf("10x10 %s %s e=0 resting under gravity 900, 10 s: height strays %.3f (deepest %.3f)\n",
                     k2dPhysics::getCollisionDetectionDescription(d), responseName(m.response), o.wander, o.deepest);
      }
   for (k2dPhysics::eCollisionResponse r : {k2dPhysics::RIGID, k2dPhysics::BOUNCE})
      for (F32 g : {100.0f, 900.0f})
      {
         std::printf("28x30 box e=1 %s at rest on a 32-thick floor, gravity %g: rises", responseName(r), g);
         // Declared outside the loop because the line after it still needs the outcome. The
         // deepest point and the fall-through told there are those of the last duration, 30 s; the
         // earlier runs contribute only their rise.
         RestOutcome o;
         for (F32 seconds : {2.0f, 20.0f, 30.0f})
         {
            // The three durations are three calls with the full setup, not one run read at three
            // times. They are comparable because nothing but the duration differs.
            o = rest(k2dVector(28.0f, 30.0f), k2dPhysics::POLYGON, {r, 1.0f, 0.3f}, g, seconds);
            std::printf(" %.2f by %gs;", o.highest, seconds);
         }
         std::printf(" deepest %.2f; %s\n", o.deepest, o.fellThrough ? "fell through" : "stayed above the floor");
      }
   const RestOutcome circle = rest(k2dVector(28.0f, 30.0f), k2dPhysics::CIRCLE, {k2dPhysics::RIGID, 1.0f, 0.3f}, 900.0f, 30.0f);
   std::printf("28x30 circle e=1 RIGID at rest, gravity 900, 30 s: rises %.3f, deepest %.3f\n", circle.highest,
               circle.deepest);
}

//------------------------------------------------------------------ slides

void slides()
{
   const struct
   {
      k2dPhysics::eCollisionDetection detection;
      k2dPhysics::eCollisionResponse response;
   } bodies[] = {{k2dPhysics::POLYGON, k2dPhysics::RIGID},
                 {k2dPhysics::POLYGON, k2dPhysics::CLAMP},
                 {k2dPhysics::CIRCLE, k2dPhysics::RIGID}};
   // Three kinds of body, two pairs of speed and gravity and two floors give 12 lines. The block
   // floor follows the single one directly, so the effect of the joints shows between neighbouring
   // lines.
   for (const auto& b : bodies)
      for (const auto& speedGravity : {std::make_pair(150.0f, 100.0f), std::make_pair(400.0f, 900.0f)})
         for (bool blocks : {false, true})
         {
            const SlideOutcome o = slide(b.detection, b.response, speedGravity.first, speedGravity.second, blocks);
            // Without friction the body should keep its speed, so the expected way is speed times
            // the time the run reports: 150 over 5 s would be 750. Using the reported time avoids
            // an error when the run is not exactly 5 s long.
            std::printf("14x14 %s %s f=0 sliding at %g under gravity %g on %s, 5 s: travels %.1f of %.0f, off the floor "
                        "up to %.3f\n",
                        k2dPhysics::getCollisionDetectionDescription(b.detection), responseName(b.response),
                        speedGravity.first, speedGravity.second, blocks ? "16-wide blocks" : "one block", o.travelled,
                        speedGravity.first * o.time, o.offFloor);
         }
}

//------------------------------------------------------------------ energy

void printPile(const char* label, const PileOutcome& o)
{
   std::printf("%s: energy", label);
   // The label is worked out from the index, so it fits only piles sampled every 10 s: index 0
   // prints as 10s and index 8 as 90s. A pile run with another interval would get wrong times
   // here.
   for (size_t i = 0; i < o.energy.size(); ++i)
      std::printf(" %zus %.4g;", 10 * (i + 1), o.energy[i]);
   std::printf(" worst rise between samples %.2f %%; fastest body", 100.0 * worstEnergyRise(o.energy));
   for (size_t i = 0; i < o.fastestSeen.size(); ++i)
      std::printf(" %.1f", o.fastestSeen[i]);
   std::printf("\n");
}

void energy()
{
   for (F32 angle : {0.0f, 45.0f})
      for (F32 minutes : {2.0f, 5.0f})
      {
         const PenOutcome o = turnedPen(k2dPhysics::CIRCLE, k2dPhysics::RIGID, angle, 60.0f * minutes);
         // Both figures are fractions of the mean speed at the start. An end value of 0.98 prints
         // as 98.0 %, and a worst deviation of 0.03 as 3.0 %.
         std::printf("50 RIGID balls e=1 f=0 in a pen turned %g deg, %g min: %u escaped, mean speed at the end %.1f %% "
                     "of the start, worst %.1f %% off\n",
                     angle, minutes, o.escaped, 100.0f * o.endMeanSpeed, 100.0f * o.worstMeanSpeed);
      }
   printPile("pile of 500, 100-thick walls, 90 s", pile(500, pileSide(500), 100.0f, 90.0f));
   printPile("pile of 1000, 100-thick walls, 120 s", pile(1000, pileSide(1000), 100.0f, 120.0f));
   printPile("pile of 5000, 100-thick walls, 120 s", pile(5000, pileSide(5000), 100.0f, 120.0f));
}

//------------------------------------------------------------------ layouts

/// Tallies of a table's runs by a part of their names, in the order met.
struct Tallies
{
   std::vector<std::pair<std::string, k2dLayouts::Tally>> groups;

   // Finds the tally of a key, or appends an empty one, by a linear search that suits the few
   // groups of a table. Appending may move the vector's storage, so the returned reference must be
   // used before the next call with a new key; the callers count into it at once.
   k2dLayouts::Tally& of(const std::string& key)
   {
      for (auto& g : groups)
         if (g.first == key)
            return g.second;
      groups.emplace_back(key, k2dLayouts::Tally());
      return groups.back().second;
   }
   void print() const
   {
      for (const auto& g : groups)
         g.second.print(("  " + g.first).c_str(), false);
   }
};

/// The tile floors' image map, or null when there is no GL view to load one
/// (the rows on tiles are then left out and said so).
const char* tileMap()
{
   // The static makes the map load at most once, on the first call; a failure is remembered too,
   // so later rows do not try again.
   static const bool ready = TileBench::tileMapReady();
   return ready ? "benchTiles" : nullptr;
}

void towerFigures()
{
   using namespace k2dLayouts;
   Tally all;
   Tallies groups;
   U32 skipped = 0;
   for (const TowerRow& row : towerRows())
   {
      // Counted as skipped and kept out of the tallies altogether. The totals then cover only runs
      // that took place, and the closing line accounts for the rest.
      if (row.floor == Tiles && !tileMap())
      {
         ++skipped;
         continue;
      }
      const Outcome o = runTower(row, tileMap(), false);
      // The same outcome goes into the overall tally and into its group with the same limits, so
      // the groups add up to the overall line.
      all.count(row.name(), o, towerWatch());
      const std::string group = std::string(placementName(row.placement)) + ", " + floorName(row.floor);
      groups.of(group).count(row.name(), o, towerWatch());
   }
   all.print("towers (10x10 x12, 20x20 x10, 30x18 x8; exact, 0.001 apart, 0.005 into; 4 floors; gravity 100, 500), at rest "
             "by 3 s, moving < 0.05 to 60 s", false);
   groups.print();
   if (skipped)
      std::printf("  (%u runs on tiles left out: no GL view for the tiles' image map)\n", skipped);
}

void buildingFigures()
{
   using namespace k2dLayouts;
   // Shared by the pyramids, houses and walls below, so the closing line gives one number for all
   // three tables.
   U32 skipped = 0;
   {
      Tally all;
      // Two groupings of the same runs: a pyramid is counted once by its size and once by its
      // gaps, so each grouping adds up to the full table by itself.
      Tallies layouts, spacings;
      for (const PyramidRow& row : pyramidRows())
      {
         if (row.floor == Tiles && !tileMap())
         {
            ++skipped;
            continue;
         }
         const Outcome o = runPyramid(row, tileMap(), false);
         all.count(row.name(), o, buildingWatch());
         char key[96];
         // A pyramid loses one box per row, so a base of n holds n(n + 1) / 2: a base of 4 gives
         // 10 boxes and a base of 7 gives 28. The buffer can be filled again below because of()
         // takes the key as a string of its own.
         std::snprintf(key, sizeof(key), "%u boxes of side %g", row.base * (row.base + 1) / 2, row.side);
         layouts.of(key).count(row.name(), o, buildingWatch());
         std::snprintf(key, sizeof(key), "neighbours %g apart, rows %g apart", row.sideGap, row.rowGap);
         spacings.of(key).count(row.name(), o, buildingWatch());
      }
      all.print("pyramids (10, 15, 21, 28 boxes of 10 and 20; neighbours 0, 0.001, 0.5 apart; rows 0, 0.001 apart; a block, "
                "tiles), at rest by 5 s, moving < 0.05 to 60 s",
                false);
      spacings.print();
      layouts.print();
   }
   {
      Tally all;
      Tallies groups;
      for (const HouseRow& row : houseRows())
      {
         if (row.floor == Tiles && !tileMap())
         {
            ++skipped;
            continue;
         }
         const Outcome o = runHouse(row, tileMap(), false);
         // The limits depend on the height, since the 15-level houses are allowed 10 s to come to
         // rest instead of 5. The group tally below must be given the same ones.
         all.count(row.name(), o, houseWatch(row.levels));
         groups.of(std::to_string(row.levels) + " levels, " + placementName(row.placement))
            .count(row.name(), o, houseWatch(row.levels));
      }
      all.print("houses of posts and planks (5, 10, 15 levels; exact, 0.001 apart; a block, tiles), at rest by 5 s (15 "
                "levels: 10 s), moving < 0.05 to 60 s");
      groups.print();
   }
   {
      Tally all;
      for (const WallRow& row : wallRows())
      {
         if (row.floor == Tiles && !tileMap())
         {
            ++skipped;
            continue;
         }
         all.count(row.name(), runWall(row, tileMap(), false), buildingWatch());
      }
      all.print("walls of 4x5 bricks (aligned, running bond; exact, 0.001 apart; a block, tiles), at rest by 5 s, moving < "
                "0.05 to 60 s");
   }
   if (skipped)
      std::printf("  (%u runs on tiles left out: no GL view for the tiles' image map)\n", skipped);
}

void debrisFigures()
{
   using namespace k2dLayouts;
   Tally all;
   // Counts runs, not calls: a run with five repeats adds 1, as one with a single repeat does. The
   // calls themselves are printed per run.
   U32 repeated = 0;
   for (const DebrisRow& row : debrisRows())
   {
      const DebrisOutcome o = runDebris(row, false);
      all.count(row.name(), o.settling, debrisWatch());
      repeated += o.repeats > 0 ? 1u : 0u;
      std::printf("  %s: %s; %u collision calls, %u heard again in a tick\n", row.name().c_str(),
                  o.settling.describe(debrisWatch()).c_str(), o.calls, o.repeats);
   }
   all.print("debris (at rest by 10 s, moving < 0.01 to 15 s)");
   std::printf("  runs with a body hearing of the same body twice in a tick: %u of %u\n", repeated, all.runs);
   // Gives the callback an empty body once the debris is done, so collisions reported to it in
   // later scenes run no script code of their own.
   Con::evaluate("function LayoutCounted::onCollision(%this, %other, %a, %b, %c, %d, %e, %f) {}");
}

void placeFigures()
{
   using namespace k2dLayouts;
   for (const PlaceRow& row : placeRows())
   {
      // The first place is the yardstick for the others, and the heading printed next states its
      // position and floor length in words. Changing that entry of Places means changing the text
      // as well.
      const std::vector<k2dVector> first = placedLayout(row, Places[0]);
      std::printf("%s after 20 s, farthest a body lies from where it lies at x = 0 on a floor 400 long:", row.name().c_str());
      // Starts at 1 because place 0 would only be compared with itself. The bound is written out,
      // so Places needs at least four entries, and further ones would show up in the heap line
      // below but not here.
      for (U32 i = 1; i < 4; ++i)
         std::printf(" x = %g, floor %g: %.4f;", Places[i].x, Places[i].floorLength,
                     farthestApart(first, placedLayout(row, Places[i])));
      std::printf("\n");
   }
   std::printf("heap of 30 crates made at one point, after 15 s (at rest; box round their centres):");
   for (const Place& place : Places)
   {
      const Heap h = heapAt(place);
      std::printf(" x = %g, floor %g: %u, (%.2f, %.2f)..(%.2f, %.2f);", place.x, place.floorLength, h.atRest, h.low.x,
                  h.low.y, h.high.x, h.high.y);
   }
   std::printf("\n");
}

void impactFigures()
{
   using namespace k2dImpacts;
   for (const KnockRow& row : knockRows())
   {
      const k2dLayouts::Outcome o = knock(row);
      std::printf("%s knocked by a ball at 600: fastest %.1f at %.2f s (limit %.1f), farthest %.1f from where made\n",
                  row.name().c_str(), o.fastest, o.fastestAt, o.speedLimit, o.farthest);
   }
   for (const PushRow& row : pushRows())
   {
      std::printf("player pushing a crate that lay still, %s: the crate goes", row.name().c_str());
      for (F32 lain : LainTimes)
         std::printf(" %.2f after %g s;", pushAfterLying(row, lain), lain);
      std::printf("\n");
   }
   // Two far apart, uneven positions, so that a result depending on the size or rounding of the
   // coordinates shows up between the lines.
   for (F32 x : {213.71f, 7481.33f})
      for (bool asleep : {false, true})
      {
         const HitOutcome o = ballAtTower(x, asleep);
         std::printf("ball at 600 into the middle of 3 crates at x = %g, %s: %s; crate a tick after (%.2f, %.2f), goes %.2f "
                     "in 2 s; fastest %.1f (limit %.1f)\n",
                     x, asleep ? "asleep" : "awake", o.hit ? "hit" : "no hit", o.crateVelocity.x, o.crateVelocity.y,
                     o.crateWay, o.fastest, o.speedLimit);
      }
   for (const CostRow& row : costRows())
   {
      const CostOutcome o = sleepCost(row);
      // The casts match %llu whatever type the counters have. Seconds become milliseconds by 1e3,
      // and the percentage is asleep over awake: 2 ms against 8 ms prints as 25 %. The note at the
      // end warns that a body was still awake, in which case the asleep figures include its cost.
      std::printf("%s, %u ticks awake / asleep (from 3 s): bodies tested %llu / %llu, collisions %llu / %llu, contact points "
                  "%llu / %llu, processor ms %.3f / %.3f (%.0f %%)%s\n",
                  row.name().c_str(), o.ticks, (unsigned long long)o.awake.tested, (unsigned long long)o.asleep.tested,
                  (unsigned long long)o.awake.collisions, (unsigned long long)o.asleep.collisions,
                  (unsigned long long)o.awake.contacts, (unsigned long long)o.asleep.contacts, 1e3 * o.awakeSeconds,
                  1e3 * o.asleepSeconds, 100.0 * o.asleepSeconds / o.awakeSeconds,
                  o.restingAsleep ? "" : " (not all at rest from 3 s)");
   }
   for (const HeavyRow& row : heavyRows())
   {
      const HeavyOutcome o = heavyIntoLight(row);
      std::printf("%s: heavy speed off its rule (%.2f) by up to %.2f %%; light after the hit %.2f (rule %.2f); heavy off the "
                  "floor up to %.3f\n",
                  row.name().c_str(), o.heavyRule, 100.0f * o.worstHeavy, o.lightAfter, o.lightRule, o.offFloor);
   }
   for (const ElasticRow& row : elasticRows())
   {
      const ElasticOutcome o = elastic(row);
      std::printf("elastic %s between walls 12 apart at 500: speed off by up to %.1f %%, %.2f after 10 s%s\n",
                  row.name().c_str(), 100.0f * o.worstSpeed, o.endSpeed, o.escaped ? ", escaped" : "");
   }
}

void liftFigures()
{
   using namespace k2dLifts;
   U32 held = 0;
   const std::vector<RideRow> rides = rideRows();
   for (const RideRow& row : rides)
   {
      const RideOutcome o = ride(row);
      // A lift holds when speed is within 1 %, the gap within 0.01 units and the way within 1 % of
      // emptyWay: for an emptyWay of 50, anything from 49.5 to 50.5. Only rows that miss a limit
      // get a line; the others appear just in the count.
      const bool ok =
         o.worstSpeed <= 0.01f && o.worstGap <= 0.01f && std::fabs(o.way - o.emptyWay) <= 0.01f * o.emptyWay;
      held += ok ? 1u : 0u;
      if (!ok)
         std::printf("  lift %s: speed off by up to %.1f %%, gap up to %.3f, way %.2f of %.2f\n", row.name().c_str(),
                     100.0f * o.worstSpeed, o.worstGap, o.way, o.emptyWay);
   }
   std::printf("lifts driven by their velocity carrying crates: %u of %zu hold\n", held, rides.size());
   for (const TurnRow& row : turnRows())
   {
      const TurnOutcome o = turningLift(row);
      std::printf("lift turning every 2 s with a CLAMP player, %s: gap up to %.3f, speed off by up to %.1f %%, rises %.3f "
                  "(limit %.3f)\n",
                  row.name().c_str(), o.worstGap, 100.0f * o.worstSpeed, o.worstRise, o.riseLimit);
   }
   // The counter is used again for the second table, so it has to start from 0 once the first
   // result has been printed.
   held = 0;
   const std::vector<DrivenRow> driven = drivenRows();
   for (const DrivenRow& row : driven)
   {
      const DrivenOutcome o = drivenLift(row);
      // Both limits are distances in units, not fractions, unlike the speed limit of the rides
      // above.
      const bool ok = o.worstHover <= 0.01f && o.worstSink <= 0.01f;
      held += ok ? 1u : 0u;
      if (!ok)
         std::printf("  lift moved by setPosition %s: hovering up to %.3f, sunk up to %.3f\n", row.name().c_str(),
                     o.worstHover, o.worstSink);
   }
   std::printf("lifts moved by setPosition keeping their crates within 0.01: %u of %zu hold\n", held, driven.size());
   for (const MovingFloorRow& row : normalFloorRows())
   {
      const NormalFloorOutcome o = normalFloor(row);
      // The number after "of" is the tick count of the 2 s between 1 s and 3 s, so the first
      // second, in which the crates may still settle, is not held against them.
      std::printf("immovable floor %s, 3 crates: floor moved %.3f; ticks with a crate not at rest from 1 to 3 s: %u of %u; "
                  "drift %.3f\n",
                  row.name().c_str(), o.floorMoved, o.restless, k2dPhysicsWorld::ticksFor(2.0f), o.drift);
   }
   for (const MovingFloorRow& row : conveyorRows())
   {
      const ConveyorOutcome o = conveyor(row);
      std::printf("conveyor %s: crate speed off by up to %.1f %%, gap up to %.3f, went %.2f in 3 s\n", row.name().c_str(),
                  100.0f * o.worstSpeed, o.worstGap, o.way);
   }
}

void layouts()
{
   towerFigures();
   buildingFigures();
   debrisFigures();
   placeFigures();
   impactFigures();
   liftFigures();
}

//------------------------------------------------------------------ determinism

U64 pileDigest()
{
   // The sections and the --digest run both come through here, so the processes compare the same
   // scene. Changing a value changes the digests in all of them together.
   return pile(1000, pileSide(1000), 10.0f, 10.0f).digest;
}

/// Starts this program with --digest; read its answer with finishChild.
FILE* startChild()
{
   char exe[4096];
   // The link names the running program whatever directory or argv[0] it was started with.
   // readlink writes no terminating zero, so one byte is held back for the one set below.
   const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
   if (length <= 0)
      return nullptr;
   exe[length] = 0;
   // The command goes through a shell, where the quotes keep a path with spaces in one piece.
   // popen returns without waiting for the child, which lets two of them run at once.
   return popen((std::string("'") + exe + "' --digest").c_str(), "r");
}

U64 finishChild(FILE* child)
{
   unsigned long long digest = 0;
   // A child that did not start or printed no number yields 0. It then appears as sixteen zeros
   // and the verdict is DIFFERENT, unless the digest of this process is 0 as well.
   if (!child || std::fscanf(child, "%llx", &digest) != 1)
      digest = 0;
   // pclose waits for the child to end and releases the stream, so each stream may be passed here
   // only once.
   if (child)
      pclose(child);
   return digest;
}

void determinism()
{
   const U64 here = pileDigest();
   // A second run in the same process shows whether anything left behind by the first one
   // influences the result.
   const U64 again = pileDigest();
   // The first child is read and closed before the second starts, so these two never overlap.
   const U64 first = finishChild(startChild());
   const U64 second = finishChild(startChild());
   // Both are started before either is read, so they compete for the machine; reading one before
   // starting the other would turn this into the sequential case again.
   FILE* a = startChild();
   FILE* b = startChild();
   const U64 together[2] = {finishChild(a), finishChild(b)};
   const U64 all[6] = {here, again, first, second, together[0], together[1]};
   bool same = true;
   for (U64 d : all)
      same = same && d == here;
   std::printf("1,000-body pile after 10 s, digest of every pose: in this process %016llx %016llx; one process after "
               "another %016llx %016llx; two at once %016llx %016llx: %s\n",
               (unsigned long long)here, (unsigned long long)again, (unsigned long long)first,
               (unsigned long long)second, (unsigned long long)together[0], (unsigned long long)together[1],
               same ? "identical" : "DIFFERENT");
}

// Without names on the command line the sections run in this order, and a name has to match the
// string here exactly.
const FigureSection Sections[] = {{"walls", walls},   {"piles", piles},   {"stacks", stacks},   {"slides", slides},
                                  {"energy", energy}, {"layouts", layouts}, {"determinism", determinism}};
} // namespace

int main(int argc, char** argv)
{
   // Has to come before the --digest branch as well, since the pile run there needs the engine
   // pieces too. It is torn down when main returns.
   FigureEnvironment environment;
   // Recognised only as the sole argument. Together with others it is taken for a section name,
   // refused, and nothing runs.
   if (argc == 2 && std::strcmp(argv[1], "--digest") == 0)
   {
      // Nothing may be printed ahead of the digest: the parent reads the first thing in the output
      // as a hexadecimal number.
      std::printf("%016llx\n", (unsigned long long)pileDigest());
      return 0;
   }
   return runFigureSections("k2dPhysicsFigures", Sections, std::vector<const char*>(argv + 1, argv + argc), true);
}
