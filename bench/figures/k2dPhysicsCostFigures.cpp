// What the 2D physics costs and whether it stays deterministic, printed as
// numbers so two builds can be compared line by line (bench/physicsFigures.sh
// runs it on one core). Run it from a Release build:
//
//   k2dPhysicsCostFigures [--runs=N] [section ...]
//
// Sections (all when none is named):
//   box      processor seconds per simulated second of piles of 100, 1,000,
//            5,000 and 20,000 colliding bodies in a closed box (the pile
//            bodies of the physics tests poured into a pen of 10-thick
//            walls, gravity 100), over their first 3 simulated seconds
//   grid     the same for 2,000 10 x 10 boxes resting in a grid (200 towers
//            of 10 on one floor, gravity 100), over 3 simulated seconds
//   crowd    100 and 200 4 x 4 bodies made at one point in a closed box
//            against the same bodies spread over the box with the same
//            speeds: processor seconds over their 2nd and 3rd simulated
//            seconds, the ratio, and the overlaps left after 3 s
//   settled  the fastest body of a settling pile of 400 (100-thick walls)
//            at 90, 120 and 180 s
//   towers   1,000, 5,000 and 10,000 10 x 10 boxes in towers of 10 placed
//            exactly on one floor body (tower boxes, gravity 100, a tower
//            every 20 units), over their first 3 simulated seconds, in the
//            default container (32 bins of 16 a side: the layout shares bins
//            with itself) and in one of 1,024 bins of 24 a side that the
//            layout never wraps; the growth exponents between the sizes, and
//            the boxes that moved more than 0.5
//   sleep    the same towers at rest and awake (11 ticks from 0.16 s)
//            against asleep (11 ticks from 3 s), per simulated second
// Every timed figure is measured --runs times (3 unless told); each run is
// printed, then the median. The digest of a pile run in several processes
// is k2dPhysicsFigures' determinism section.
//
//   k2dPhysicsCostFigures --count-towers=N [--seconds=S] [--unwrapped]
//
// builds N boxes in towers and runs them S simulated seconds (3 unless told)
// in one call of runTowerTicks, once, with nothing timed: for counting
// instructions with callgrind (bench/physicsCounts.sh).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../tests/K2D/k2dPhysicsCrowd.h"
#include "../../tests/K2D/k2dPhysicsScenarios.h"
#include "figureSections.h"

namespace
{
U32 gRuns = 3;

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   const size_t n = values.size();
   return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

/// Prints the runs and their median; returns the median.
double printRuns(const char* label, const std::vector<double>& runs)
{
   std::printf("%s:", label);
   for (double r : runs)
      std::printf(" %.4f", r);
   const double m = median(runs);
   std::printf("  median %.4f\n", m);
   std::fflush(stdout);
   return m;
}

/// Processor seconds per simulated second of the world over `seconds`
/// simulated seconds after `warmSeconds` untimed ones.
double timeWorld(k2dPhysicsWorld& world, F32 warmSeconds, F32 seconds)
{
   world.tick(k2dPhysicsWorld::ticksFor(warmSeconds));
   const U32 ticks = k2dPhysicsWorld::ticksFor(seconds);
   const double start = k2dCrowd::processorSeconds();
   world.tick(ticks);
   return (k2dCrowd::processorSeconds() - start) / ((double)ticks * k2dPhysicsWorld::Tick);
}

//------------------------------------------------------------------ box

void box()
{
   for (U32 count : {100u, 1000u, 5000u, 20000u})
   {
      std::vector<double> runs;
      for (U32 r = 0; r < gRuns; ++r)
      {
         k2dPhysicsWorld world(100.0f);
         const k2dPen pen = world.pen(k2dVector(0.0f, 0.0f), 0.5f * k2dScenario::pileSide(count), 10.0f);
         world.pour(pen, count, k2dScenario::Seed);
         runs.push_back(timeWorld(world, 0.0f, 3.0f));
      }
      char label[128];
      std::snprintf(label, sizeof(label), "%u colliding bodies in a closed box, s per simulated s", count);
      printRuns(label, runs);
   }
}

//------------------------------------------------------------------ grid

void grid()
{
   std::vector<double> runs;
   U32 moved = 0;
   for (U32 r = 0; r < gRuns; ++r)
   {
      k2dPhysicsWorld world(100.0f);
      world.floor(-100.0f, 4100.0f, k2dScenario::FloorTop, 20.0f);
      std::vector<k2dVector> start;
      for (U32 column = 0; column < 200; ++column)
         for (k2dSceneObject* b : world.stack(20.0f * (F32)column + 10.0f, k2dScenario::FloorTop, 10,
                                              k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, k2dTowerMaterial))
            start.push_back(k2dPhysicsWorld::position(b));
      runs.push_back(timeWorld(world, 0.0f, 3.0f));
      moved = 0;
      for (size_t i = 0; i < start.size(); ++i)
         moved += (k2dPhysicsWorld::position(world.bodies[i]) - start[i]).len() > 0.5f ? 1u : 0u;
   }
   printRuns("2,000 boxes resting in a grid (200 towers of 10), s per simulated s", runs);
   std::printf("  boxes that moved more than 0.5 in 3 s: %u\n", moved);
}

//------------------------------------------------------------------ crowd

void crowd()
{
   for (U32 count : {100u, 200u})
      for (k2dPhysics::eCollisionResponse response : {k2dPhysics::RIGID, k2dPhysics::CLAMP})
      {
         std::vector<double> crowded, spread, ratios;
         k2dCrowd::Outcome last;
         for (U32 r = 0; r < gRuns; ++r)
         {
            last = k2dCrowd::run(count, response, false);
            const k2dCrowd::Outcome yardstick = k2dCrowd::run(count, response, true);
            // The 2nd and 3rd simulated seconds, per simulated second.
            const double c = 0.5 * (last.cpuSeconds[1] + last.cpuSeconds[2]);
            const double s = 0.5 * (yardstick.cpuSeconds[1] + yardstick.cpuSeconds[2]);
            crowded.push_back(c);
            spread.push_back(s);
            ratios.push_back(c / s);
         }
         const char* mode = k2dPhysics::getCollisionResponseDescription(response);
         char label[160];
         std::snprintf(label, sizeof(label), "%u %s made at one point, s per simulated s over seconds 2-3", count, mode);
         printRuns(label, crowded);
         std::snprintf(label, sizeof(label), "%u %s spread over the box, s per simulated s over seconds 2-3", count, mode);
         printRuns(label, spread);
         std::snprintf(label, sizeof(label), "  ratio made at one point / spread");
         printRuns(label, ratios);
         std::printf("  made at one point, after 3 s: %u pairs overlap by > 1 (deepest %.3f), %u outside, mean "
                     "distance from the centre %.2f\n",
                     last.deepPairs, last.deepest, last.outside, last.meanDistance);
      }
}

//------------------------------------------------------------------ settled

void settled()
{
   const k2dScenario::PileOutcome o =
      k2dScenario::pile(400, k2dScenario::pileSide(400), 100.0f, 180.0f, 30.0f);
   std::printf("settling pile of 400, 100-thick walls: fastest body");
   for (size_t i = 0; i < o.fastestSeen.size(); ++i)
      if (i + 1 == 3 || i + 1 == 4 || i + 1 == 6)
         std::printf(" at %zu s %.3f;", 30 * (i + 1), o.fastestSeen[i]);
   std::printf(" %u outside\n", o.outside);
}

//------------------------------------------------------------------ towers

/// A scene's default container: 32 bins of 16 a side (512 units).
const F32 DefaultBinSize = 16.0f;
const U32 DefaultBinCount = 32;
/// The container of 1,024 bins of 24 a side (24,576 units): the towers
/// never wrap in it.
const F32 UnwrappedBinSize = 24.0f;
const U32 UnwrappedBinCount = 1024;

/// `boxes` 10 x 10 tower boxes in towers of 10 placed exactly on one floor
/// body, a tower every 20 units from x = 10; the boxes, lowest of each
/// tower first.
std::vector<k2dSceneObject*> buildTowers(k2dPhysicsWorld& world, U32 boxes)
{
   const U32 towers = boxes / 10;
   world.floor(-100.0f, 20.0f * (F32)towers + 100.0f, k2dScenario::FloorTop, 20.0f);
   std::vector<k2dSceneObject*> all;
   for (U32 t = 0; t < towers; ++t)
      for (k2dSceneObject* b : world.stack(20.0f * (F32)t + 10.0f, k2dScenario::FloorTop, 10, k2dVector(10.0f, 10.0f),
                                           k2dPhysics::POLYGON, k2dTowerMaterial))
         all.push_back(b);
   return all;
}

/// The ticks, in one call of its own (what callgrind counts).
__attribute__((noinline)) void runTowerTicks(k2dPhysicsWorld& world, U32 ticks)
{
   world.tick(ticks);
}

void towers()
{
   const U32 sizes[3] = {1000, 5000, 10000};
   for (bool unwrapped : {false, true})
   {
      double medians[3];
      for (U32 i = 0; i < 3; ++i)
      {
         std::vector<double> runs;
         U32 moved = 0;
         for (U32 r = 0; r < gRuns; ++r)
         {
            k2dPhysicsWorld world(100.0f, unwrapped ? UnwrappedBinSize : DefaultBinSize,
                                  unwrapped ? UnwrappedBinCount : DefaultBinCount);
            const std::vector<k2dSceneObject*> boxes = buildTowers(world, sizes[i]);
            std::vector<k2dVector> start;
            for (const k2dSceneObject* b : boxes)
               start.push_back(k2dPhysicsWorld::position(b));
            const U32 ticks = k2dPhysicsWorld::ticksFor(3.0f);
            const double begin = k2dCrowd::processorSeconds();
            runTowerTicks(world, ticks);
            runs.push_back((k2dCrowd::processorSeconds() - begin) / ((double)ticks * k2dPhysicsWorld::Tick));
            moved = 0;
            for (size_t b = 0; b < boxes.size(); ++b)
               moved += (k2dPhysicsWorld::position(boxes[b]) - start[b]).len() > 0.5f ? 1u : 0u;
         }
         char label[160];
         std::snprintf(label, sizeof(label), "%u boxes in towers of 10 on one floor, %s, s per simulated s", sizes[i],
                       unwrapped ? "1,024 bins of 24 (no wrap)" : "default bins (32 of 16)");
         medians[i] = printRuns(label, runs);
         std::printf("  boxes that moved more than 0.5 in 3 s: %u\n", moved);
      }
      auto exponent = [&](U32 from, U32 to) {
         return std::log(medians[to] / medians[from]) / std::log((double)sizes[to] / (double)sizes[from]);
      };
      std::printf("  growth exponent (%s): 1,000 to 5,000 %.3f; 5,000 to 10,000 %.3f; 1,000 to 10,000 %.3f\n",
                  unwrapped ? "no wrap" : "default bins", exponent(0, 1), exponent(1, 2), exponent(0, 2));
   }
}

//------------------------------------------------------------------ sleep

void sleeping()
{
   for (U32 size : {1000u, 5000u, 10000u})
   {
      std::vector<double> awake, asleep, ratios;
      U32 resting = 0;
      for (U32 r = 0; r < gRuns; ++r)
      {
         k2dPhysicsWorld world(100.0f);
         const std::vector<k2dSceneObject*> boxes = buildTowers(world, size);
         const U32 window = 11;
         world.tick(5);
         double begin = k2dCrowd::processorSeconds();
         world.tick(window);
         const double a = (k2dCrowd::processorSeconds() - begin) / ((double)window * k2dPhysicsWorld::Tick);
         world.tick(k2dPhysicsWorld::ticksFor(3.0f) - 5 - window);
         resting = 0;
         for (const k2dSceneObject* b : boxes)
            resting += b->getAtRest() ? 1u : 0u;
         begin = k2dCrowd::processorSeconds();
         world.tick(window);
         const double s = (k2dCrowd::processorSeconds() - begin) / ((double)window * k2dPhysicsWorld::Tick);
         awake.push_back(a);
         asleep.push_back(s);
         ratios.push_back(s / a);
      }
      char label[160];
      std::snprintf(label, sizeof(label), "%u boxes in towers of 10, at rest and awake (from 0.16 s), s per simulated s",
                    size);
      printRuns(label, awake);
      std::snprintf(label, sizeof(label), "%u boxes in towers of 10, asleep (from 3 s), s per simulated s", size);
      printRuns(label, asleep);
      printRuns("  ratio asleep / awake", ratios);
      std::printf("  boxes reading at rest at 3 s: %u of %u\n", resting, size);
   }
}

/// --count-towers: one run, nothing timed.
int countTowers(U32 boxes, F32 seconds, bool unwrapped)
{
   k2dPhysicsWorld world(100.0f, unwrapped ? UnwrappedBinSize : DefaultBinSize,
                         unwrapped ? UnwrappedBinCount : DefaultBinCount);
   buildTowers(world, boxes);
   runTowerTicks(world, k2dPhysicsWorld::ticksFor(seconds));
   std::printf("%u boxes in towers, %u ticks run\n", boxes, k2dPhysicsWorld::ticksFor(seconds));
   return 0;
}

const FigureSection Sections[] = {{"box", box},         {"grid", grid},    {"crowd", crowd},
                                  {"settled", settled}, {"towers", towers}, {"sleep", sleeping}};
} // namespace

int main(int argc, char** argv)
{
   FigureEnvironment environment;
   std::vector<const char*> wanted;
   U32 countBoxes = 0;
   F32 countSeconds = 3.0f;
   bool unwrapped = false;
   for (int i = 1; i < argc; ++i)
   {
      if (std::strncmp(argv[i], "--runs=", 7) == 0)
         gRuns = (U32)std::max(1, std::atoi(argv[i] + 7));
      else if (std::strncmp(argv[i], "--count-towers=", 15) == 0)
         countBoxes = (U32)std::max(10, std::atoi(argv[i] + 15));
      else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
         countSeconds = (F32)std::max(0.032, std::atof(argv[i] + 10));
      else if (std::strcmp(argv[i], "--unwrapped") == 0)
         unwrapped = true;
      else
         wanted.push_back(argv[i]);
   }
   if (countBoxes > 0)
      return countTowers(countBoxes, countSeconds, unwrapped);
   return runFigureSections("k2dPhysicsCostFigures", Sections, wanted, false);
}
