// Collision detection and response against Box2D 2.4.1 on the same shapes
// and motions.
//
// Narrow phase: ns per pair of circle/circle, circle/polygon, polygon/circle
// and polygon/polygon for 4-, 8- and 64-vertex polygons over a fixed set of
// hitting and missing pairs; Box2D's reference is its collide call followed
// by b2TimeOfImpact (the same information: a time and contacts). Box2D
// polygons stop at 8 vertices, so the 64-vertex rows have no reference.
//
// One tick of 1,000 colliding bodies (boxes, 8-gons and circles, RIGID,
// restitution 0.5, in a walled 100 x 100 area): the scene container gives
// the candidates (its bins as large as the grid cells a scene of bodies this
// size would use), every candidate is swept and the earliest collision
// solved.
// The reference replays the same trajectories through Box2D's broad phase
// (proxies moved, pairs updated, pairs kept while their boxes overlap) and
// its collide and time-of-impact calls per pair. Times are per tick; the
// reference prints korvane/box2d.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "../tests/K2D/k2dCollisionTestDriver.h"
#include "K2D/k2dSceneContainer.h"
#include "K2D/k2dSceneObject.h"

#ifdef KORVANE_HAVE_BOX2D
#include <box2d/b2_broad_phase.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>
#endif

namespace
{
typedef k2dPhysics P;
const F32 Tick = 0.032f;
const U32 PairCount = 64;

enum Kind
{
   CC,
   CP,
   PC,
   PP
};

/// A shaped body: a polygon of n vertices (4: the box) or a circle, size 2.
void shapeBody(k2dPhysics& body, bool polygon, U32 vertices, const k2dVector& position, F32 rotation,
               const k2dVector& velocity)
{
   body.setSize(k2dVector(2.0f, 2.0f));
   body.setCollisionCircleSuperscribed(false);
   body.setCollisionPolyPrimitive(vertices);
   body.setCollisionDetectionMode(polygon ? P::POLYGON : P::CIRCLE);
   body.setPosition(position);
   body.setRotation(rotation);
   body.setGrossLinearVelocity(velocity);
}

/// Pairs of bodies: even ones meet within the tick, odd ones pass beside.
struct NarrowPairs
{
   std::vector<k2dPhysics> src, dst;
   std::vector<k2dDriverOwner> owners;

   NarrowPairs(Kind kind, U32 vertices) : src(PairCount), dst(PairCount), owners(2)
   {
      k2dTestRandom r(77 + vertices * 4 + kind);
      for (U32 i = 0; i < PairCount; i++)
      {
         src[i].initialise(&owners[0]);
         dst[i].initialise(&owners[1]);
         const F32 heading = r.range(0.0f, 2.0f * (F32)M_PI);
         const k2dVector dir(std::cos(heading), std::sin(heading));
         const k2dVector side(-dir.y, dir.x);
         const k2dVector velocity = dir * r.range(60.0f, 120.0f);
         const F32 along = r.range(2.3f, 3.5f);
         const F32 across = (i % 2 == 0) ? r.range(-0.8f, 0.8f) : r.range(3.0f, 6.0f);
         const k2dVector start(r.range(-50.0f, 50.0f), r.range(-50.0f, 50.0f));
         shapeBody(src[i], kind == PC || kind == PP, vertices, start, r.range(0.0f, 360.0f), velocity);
         shapeBody(dst[i], kind == CP || kind == PP, vertices, start + dir * along + side * across,
                   r.range(0.0f, 360.0f), k2dVector(0, 0));
      }
   }
};

void k2dNarrowPhase(benchmark::State& state)
{
   const Kind kind = (Kind)state.range(0);
   const U32 vertices = (U32)state.range(1);
   NarrowPairs pairs(kind, vertices);
   U32 hits = 0;
   for (auto _ : state)
   {
      for (U32 i = 0; i < PairCount; i++)
      {
         P::cCollisionStatus status;
         status.mSrcObject = &pairs.owners[0];
         status.mDstObject = &pairs.owners[1];
         status.mSrcPhysics = &pairs.src[i];
         status.mDstPhysics = &pairs.dst[i];
         hits += P::calculateCollision(Tick, status);
         benchmark::DoNotOptimize(status);
      }
   }
   state.counters["per_pair"] =
      benchmark::Counter((double)PairCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
   state.counters["hit_share"] = (double)hits / (double)(state.iterations() * PairCount);
}

void narrowArguments(benchmark::internal::Benchmark* b)
{
   b->ArgNames({"kind", "vertices"});
   for (int kind : {CC, CP, PC, PP})
      for (int vertices : {4, 8, 64})
      {
         if (kind == CC && vertices != 4)
            continue;
         b->Args({kind, vertices});
      }
}
BENCHMARK(k2dNarrowPhase)->Apply(narrowArguments);

//------------------------------------------------------------------ the 1,000-body tick

const U32 TickBodies = 1000;
const U32 TickCount = 300;
const F32 Area = 100.0f;
const F32 BinSize = 4.0f;
const U32 BinCount = 32;   // a period of 128 covers the walled area

/// The scene: four immovable walls, then the bodies.
void buildTickScene(k2dCollisionDriver& driver)
{
   const struct
   {
      k2dVector position, size;
   } walls[] = {{k2dVector(50, -2), k2dVector(104, 4)},
                {k2dVector(50, 102), k2dVector(104, 4)},
                {k2dVector(-2, 50), k2dVector(4, 104)},
                {k2dVector(102, 50), k2dVector(4, 104)}};
   for (const auto& w : walls)
   {
      k2dPhysics& b = driver.add();
      b.setSize(w.size);
      b.setPosition(w.position);
      b.setImmovable(true);
      b.setCollisionResponseMode(P::RIGID);
   }
   k2dTestRandom r(1000);
   for (U32 i = 0; i < TickBodies; i++)
   {
      k2dPhysics& b = driver.add();
      b.setSize(k2dVector(2.0f, 2.0f));
      b.setCollisionCircleSuperscribed(false);
      switch (i % 3)
      {
      case 0:
         b.setCollisionPolyPrimitive(4);
         b.setCollisionDetectionMode(P::POLYGON);
         break;
      case 1:
         b.setCollisionPolyPrimitive(8);
         b.setCollisionDetectionMode(P::POLYGON);
         break;
      default:
         b.setCollisionDetectionMode(P::CIRCLE);
         break;
      }
      b.setCollisionResponseMode(P::RIGID);
      b.setRestitution(0.5f);
      // 32 x 32 slots of 3.1 units, a little jitter.
      const F32 x = 1.6f + (F32)(i % 32) * 3.1f + r.range(-0.05f, 0.05f);
      const F32 y = 1.6f + (F32)(i / 32) * 3.1f + r.range(-0.05f, 0.05f);
      b.setPosition(k2dVector(x, y));
      b.setRotation(r.range(0.0f, 360.0f));
      b.setGrossLinearVelocity(k2dVector(r.range(-10.0f, 10.0f), r.range(-10.0f, 10.0f)));
   }
   driver.finish();
}

/// The scene container as the broad phase: at the start of each tick every
/// body's swept box becomes its proxy's collision area (relinked only when
/// its bins change), and a body's candidates are the container's potential
/// collisions of its proxy.
class ContainerBroadPhase
{
   k2dSceneContainer mContainer;
   // One scene object per body, in one array: a candidate's index is its
   // place in it.
   std::unique_ptr<k2dSceneObject[]> mProxies;
   U32 mCount = 0;
   std::vector<U32>* mOut = nullptr;

   static void found(k2dSceneObject* object, void* data)
   {
      ContainerBroadPhase* self = static_cast<ContainerBroadPhase*>(data);
      self->mOut->push_back((U32)(object - self->mProxies.get()));
   }

public:
   ContainerBroadPhase() { mContainer.initialise(nullptr, BinSize, BinCount); }
   ~ContainerBroadPhase()
   {
      for (U32 i = 0; i < mCount; i++)
         if (mProxies[i].mBinReferenceChain)
            mContainer.removeSceneObject(&mProxies[i]);
   }

   void build(const k2dCollisionDriver& d, F32 dt)
   {
      if (!mProxies)
      {
         mCount = (U32)d.bodies.size();
         mProxies.reset(new k2dSceneObject[mCount]);
         for (U32 i = 0; i < mCount; i++)
            mProxies[i].mCollisionActiveSend = true;
      }
      for (U32 i = 0; i < d.bodies.size(); i++)
      {
         const k2dPhysics& b = *d.bodies[i];
         const k2dVector p = b.getPosition();
         const k2dVector m = b.getGrossLinearVelocity() * dt;
         const F32 r = d.reach[i] + 0.1f;
         const F32 x0 = std::min(p.x, p.x + m.x) - r, y0 = std::min(p.y, p.y + m.y) - r;
         const F32 x1 = std::max(p.x, p.x + m.x) + r, y1 = std::max(p.y, p.y + m.y) + r;
         k2dSceneObject* proxy = &mProxies[i];
         proxy->mCollisionArea.set(x0, y0, x1 - x0, y1 - y0);
         proxy->mWorldClipRectangle = proxy->mCollisionArea;
         mContainer.checkSceneObjectBins(proxy);
      }
   }
   /// The bodies whose swept boxes meet body i's.
   void candidates(U32 i, std::vector<U32>& out)
   {
      out.clear();
      mOut = &out;
      RectF area;
      mContainer.findPotentialCollisions(&mProxies[i], 0.0f, &found, this, area);
   }
};

/// Runs the scene for the ticks; calls record(tick, driver) before each tick.
template <typename Record>
void runTickScene(k2dCollisionDriver& driver, ContainerBroadPhase& broadPhase, std::vector<U32>& candidates,
                  Record record)
{
   for (U32 t = 0; t < TickCount; t++)
   {
      record(t, driver);
      broadPhase.build(driver, Tick);
      for (U32 i = 0; i < driver.bodies.size(); i++)
      {
         if (driver.bodies[i]->getImmovable())
            continue;
         broadPhase.candidates(i, candidates);
         driver.stepBody(i, candidates.data(), (U32)candidates.size(), Tick, false);
      }
   }
}

double gKorvaneMicrosPerTick = 0.0;

void k2dTickThousandBodies(benchmark::State& state)
{
   U32 collisions = 0;
   double total = 0.0;
   U64 ticks = 0;
   for (auto _ : state)
   {
      k2dCollisionDriver driver;
      buildTickScene(driver);
      ContainerBroadPhase broadPhase;
      std::vector<U32> candidates;
      candidates.reserve(256);
      const auto start = std::chrono::steady_clock::now();
      runTickScene(driver, broadPhase, candidates, [](U32, const k2dCollisionDriver&) {});
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.SetIterationTime(seconds / TickCount);
      total += seconds;
      ticks += TickCount;
      collisions = driver.collisions;
   }
   gKorvaneMicrosPerTick = total * 1e6 / (double)ticks;
   state.counters["collisions_per_tick"] = (double)collisions / TickCount;
}
BENCHMARK(k2dTickThousandBodies)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

#ifdef KORVANE_HAVE_BOX2D

//------------------------------------------------------------------ Box2D references

struct Box2DShape
{
   b2PolygonShape polygon;
   b2CircleShape circle;
   bool isPolygon = false;

   void setFrom(const k2dPhysics& body)
   {
      isPolygon = body.getCollisionDetectionMode() != P::CIRCLE;
      if (isPolygon)
      {
         const Vector<k2dVector>& local = body.getCollisionPolyLocal();
         b2Vec2 points[b2_maxPolygonVertices];
         const U32 n = std::min<U32>(local.size(), b2_maxPolygonVertices);
         for (U32 i = 0; i < n; i++)
            points[i].Set(local[i].x, local[i].y);
         polygon.Set(points, (int32)n);
      }
      else
      {
         circle.m_radius = body.getCollisionCircleRadius();
         circle.m_p.SetZero();
      }
   }
   const b2Shape* shape() const { return isPolygon ? (const b2Shape*)&polygon : (const b2Shape*)&circle; }
};

inline b2Transform transformOf(const k2dVector& position, F32 rotation)
{
   return b2Transform(b2Vec2(position.x, position.y), b2Rot(rotation * (F32)M_PI / 180.0f));
}

inline b2Sweep sweepOf(const k2dVector& position, F32 rotation, const k2dVector& velocity, F32 dt)
{
   b2Sweep s;
   s.localCenter.SetZero();
   s.c0.Set(position.x, position.y);
   s.c.Set(position.x + velocity.x * dt, position.y + velocity.y * dt);
   s.a0 = s.a = rotation * (F32)M_PI / 180.0f;
   s.alpha0 = 0.0f;
   return s;
}

/// Box2D's narrow phase for one pair: the manifold at the start, then the time of impact.
inline float box2dPair(const Box2DShape& a, const b2Transform& xa, const b2Sweep& sa, const Box2DShape& b,
                       const b2Transform& xb, const b2Sweep& sb)
{
   b2Manifold manifold;
   if (a.isPolygon && b.isPolygon)
      b2CollidePolygons(&manifold, &a.polygon, xa, &b.polygon, xb);
   else if (a.isPolygon)
      b2CollidePolygonAndCircle(&manifold, &a.polygon, xa, &b.circle, xb);
   else if (b.isPolygon)
      b2CollidePolygonAndCircle(&manifold, &b.polygon, xb, &a.circle, xa);
   else
      b2CollideCircles(&manifold, &a.circle, xa, &b.circle, xb);
   b2TOIInput input;
   input.proxyA.Set(a.shape(), 0);
   input.proxyB.Set(b.shape(), 0);
   input.sweepA = sa;
   input.sweepB = sb;
   input.tMax = 1.0f;
   b2TOIOutput output;
   b2TimeOfImpact(&output, &input);
   return output.t + (float)manifold.pointCount;
}

void box2dNarrowPhase(benchmark::State& state)
{
   const Kind kind = (Kind)state.range(0);
   const U32 vertices = (U32)state.range(1);
   if (vertices > b2_maxPolygonVertices)
   {
      state.SkipWithError("Box2D polygons stop at 8 vertices");
      return;
   }
   NarrowPairs pairs(kind, vertices);
   std::vector<Box2DShape> a(PairCount), b(PairCount);
   std::vector<b2Transform> xa(PairCount), xb(PairCount);
   std::vector<b2Sweep> sa(PairCount), sb(PairCount);
   for (U32 i = 0; i < PairCount; i++)
   {
      a[i].setFrom(pairs.src[i]);
      b[i].setFrom(pairs.dst[i]);
      xa[i] = transformOf(pairs.src[i].getPosition(), pairs.src[i].getRotation());
      xb[i] = transformOf(pairs.dst[i].getPosition(), pairs.dst[i].getRotation());
      sa[i] = sweepOf(pairs.src[i].getPosition(), pairs.src[i].getRotation(), pairs.src[i].getGrossLinearVelocity(),
                      Tick);
      sb[i] = sweepOf(pairs.dst[i].getPosition(), pairs.dst[i].getRotation(), pairs.dst[i].getGrossLinearVelocity(),
                      Tick);
   }
   for (auto _ : state)
      for (U32 i = 0; i < PairCount; i++)
         benchmark::DoNotOptimize(box2dPair(a[i], xa[i], sa[i], b[i], xb[i], sb[i]));
   state.counters["per_pair"] =
      benchmark::Counter((double)PairCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(box2dNarrowPhase)->Apply(narrowArguments);

/// The pose of every body at the start of every tick, from one run of the
/// engine's scene.
struct Trajectory
{
   std::vector<k2dVector> position, velocity;
   std::vector<F32> rotation;
   U32 bodies = 0;
};

struct PairCollector
{
   std::vector<std::pair<int32, int32>>* added;
   b2BroadPhase* broadPhase;
   void AddPair(void* a, void* b)
   {
      int32 ia = (int32)(intptr_t)a, ib = (int32)(intptr_t)b;
      if (ia > ib)
         std::swap(ia, ib);
      added->emplace_back(ia, ib);
   }
};

void box2dTickThousandBodies(benchmark::State& state)
{
   // Record the trajectories (untimed).
   k2dCollisionDriver driver;
   buildTickScene(driver);
   Trajectory path;
   path.bodies = (U32)driver.bodies.size();
   {
      ContainerBroadPhase broadPhase;
      std::vector<U32> candidates;
      runTickScene(driver, broadPhase, candidates, [&](U32, const k2dCollisionDriver& d) {
         for (const auto& b : d.bodies)
         {
            path.position.push_back(b->getPosition());
            path.velocity.push_back(b->getGrossLinearVelocity());
            path.rotation.push_back(b->getRotation());
         }
      });
   }
   std::vector<Box2DShape> shapes(path.bodies);
   for (U32 i = 0; i < path.bodies; i++)
      shapes[i].setFrom(*driver.bodies[i]);

   double total = 0.0;
   U64 ticks = 0;
   for (auto _ : state)
   {
      b2BroadPhase broadPhase;
      std::vector<int32> proxies(path.bodies);
      std::vector<std::pair<int32, int32>> pairs, added;
      std::vector<U8> known;   // pair flags, by a * bodies + b
      known.assign((size_t)path.bodies * path.bodies, 0);
      const auto aabbOf = [&](U32 i, U32 t, b2Transform& x, b2Sweep& s) {
         const size_t k = (size_t)t * path.bodies + i;
         x = transformOf(path.position[k], path.rotation[k]);
         s = sweepOf(path.position[k], path.rotation[k], path.velocity[k], Tick);
         b2Transform end = x;
         end.p = s.c;
         b2AABB a0, a1, box;
         shapes[i].shape()->ComputeAABB(&a0, x, 0);
         shapes[i].shape()->ComputeAABB(&a1, end, 0);
         box.Combine(a0, a1);
         return box;
      };
      std::vector<b2Transform> xs(path.bodies);
      std::vector<b2Sweep> ss(path.bodies);
      for (U32 i = 0; i < path.bodies; i++)
         proxies[i] = broadPhase.CreateProxy(aabbOf(i, 0, xs[i], ss[i]), (void*)(intptr_t)i);
      float sink = 0.0f;
      const auto start = std::chrono::steady_clock::now();
      for (U32 t = 0; t < TickCount; t++)
      {
         for (U32 i = 0; i < path.bodies; i++)
         {
            const b2AABB box = aabbOf(i, t, xs[i], ss[i]);
            broadPhase.MoveProxy(proxies[i], box, ss[i].c - ss[i].c0);
         }
         added.clear();
         PairCollector collector{&added, &broadPhase};
         broadPhase.UpdatePairs(&collector);
         for (const auto& p : added)
         {
            U8& flag = known[(size_t)p.first * path.bodies + p.second];
            if (!flag)
            {
               flag = 1;
               pairs.push_back(p);
            }
         }
         // Pairs live while their fat boxes overlap, as in Box2D's contact manager.
         for (size_t k = 0; k < pairs.size();)
         {
            const U32 a = (U32)pairs[k].first, b = (U32)pairs[k].second;
            if (!broadPhase.TestOverlap(proxies[a], proxies[b]))
            {
               known[(size_t)a * path.bodies + b] = 0;
               pairs[k] = pairs.back();
               pairs.pop_back();
               continue;
            }
            sink += box2dPair(shapes[a], xs[a], ss[a], shapes[b], xs[b], ss[b]);
            k++;
         }
      }
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      benchmark::DoNotOptimize(sink);
      state.SetIterationTime(seconds / TickCount);
      total += seconds;
      ticks += TickCount;
   }
   const double box2dMicros = total * 1e6 / (double)ticks;
   state.counters["box2d_us_per_tick"] = box2dMicros;
   if (gKorvaneMicrosPerTick > 0.0)
      state.counters["korvane_over_box2d"] = gKorvaneMicrosPerTick / box2dMicros;
}
BENCHMARK(box2dTickThousandBodies)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

#endif
}
