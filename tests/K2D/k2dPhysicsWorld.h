#ifndef _KORVANE_TESTS_K2DPHYSICSWORLD_H_
#define _KORVANE_TESTS_K2DPHYSICSWORLD_H_

// Worlds for measuring the 2D physics on the real scene tick (32 ms steps):
// a scene with gravity (its gravitic constant force), immovable walls that
// only receive, turned or not, pens of four walls, piles poured into a pen,
// towers, pyramids and columns; and what is measured of them: which side of
// a wall's face a point lies, whether a body is out of its pen, how deep two
// bodies' shapes overlap, how far a body reaches below a floor's top, the
// kinetic and the mechanical energy, the fastest body, a digest of every
// pose.
//
// The physics tests and the physics figures program (bench/figures) build
// their worlds here, so a figure and a test measure the same thing.
// y grows downwards: a floor's top is its smallest y, "above" is smaller y.

#include <algorithm>
#include <cmath>
#include <vector>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "k2dCollisionTestDriver.h"

/// Response, restitution and friction of a body.
struct k2dMaterial
{
   k2dPhysics::eCollisionResponse response;
   F32 restitution;
   F32 friction;
};

/// Pile bodies: RIGID, restitution 0.5, friction 0.3.
const k2dMaterial k2dPileMaterial = {k2dPhysics::RIGID, 0.5f, 0.3f};
/// Tower boxes: RIGID, restitution 0, friction 0.5.
const k2dMaterial k2dTowerMaterial = {k2dPhysics::RIGID, 0.0f, 0.5f};
/// Crates: RIGID, restitution 0.2, friction 0.3 (with a gravity of their own).
const k2dMaterial k2dCrateMaterial = {k2dPhysics::RIGID, 0.2f, 0.3f};

/// One face of a wall: its midpoint, outward unit normal, unit direction
/// along it and half its length.
struct k2dWallFace
{
   k2dVector centre;
   k2dVector normal;
   k2dVector along;
   F32 halfLength;

   /// Signed distance of the point from the face's line (negative: behind).
   F32 distance(const k2dVector& point) const { return k2dDot(point - centre, normal); }
   /// Behind the face by more than the margin, within the face's span.
   bool behind(const k2dVector& point, F32 margin = 0.0f) const
   {
      return distance(point) < -margin && std::fabs(k2dDot(point - centre, along)) <= halfLength;
   }
};

/// A closed square pen of four walls, turned about its centre.
struct k2dPen
{
   k2dVector centre;
   F32 angle;
   F32 halfInner;   ///< half the inner side
   F32 thickness;

   /// The point in the pen's own (unturned) frame, relative to its centre.
   k2dVector local(const k2dVector& point) const { return (point - centre) ^ k2dMatrix(angle); }
   /// The point lies beyond an inner face (by more than the margin).
   bool outside(const k2dVector& point, F32 margin = 0.0f) const
   {
      const k2dVector p = local(point);
      return std::fabs(p.x) > halfInner + margin || std::fabs(p.y) > halfInner + margin;
   }
   /// The floor's top of an unturned pen.
   F32 floorTop() const { return centre.y + halfInner; }
};

class k2dPhysicsWorld
{
public:
   static constexpr F32 Tick = 0.032f;

   k2dSceneGraph* scene;
   /// The movable bodies, in the order they were added.
   std::vector<k2dSceneObject*> bodies;
   F32 gravity;

   /// A scene whose gravity pulls down (along +y) with the given acceleration.
   explicit k2dPhysicsWorld(F32 g = 0.0f) : scene(new k2dSceneGraph), gravity(g)
   {
      scene->registerObject();
      if (g != 0.0f)
         scene->setConstantForce(k2dVector(0.0f, g), true);
   }
   /// Gravity along any direction (its length is `gravity`).
   k2dPhysicsWorld(const k2dVector& g) : k2dPhysicsWorld(0.0f)
   {
      gravity = g.len();
      scene->setConstantForce(g, true);
   }
   /// A scene with gravity g whose container has `binCount` bins of
   /// `binSize` along each axis (the default is 32 of 16: a layout wider
   /// than 512 units shares bins with itself).
   k2dPhysicsWorld(F32 g, F32 binSize, U32 binCount) : scene(new k2dSceneGraph), gravity(g)
   {
      scene->initialise(binSize, binCount, true, true);
      scene->registerObject();
      if (g != 0.0f)
         scene->setConstantForce(k2dVector(0.0f, g), true);
   }
   ~k2dPhysicsWorld() { scene->deleteObject(); }
   k2dPhysicsWorld(const k2dPhysicsWorld&) = delete;
   k2dPhysicsWorld& operator=(const k2dPhysicsWorld&) = delete;

   void tick(U32 count = 1)
   {
      for (U32 i = 0; i < count; ++i)
         scene->processTick();
   }
   /// The ticks that cover the seconds (the last one may end a little past).
   static U32 ticksFor(F32 seconds) { return (U32)std::ceil((double)seconds / (double)Tick - 1e-4); }

   //------------------------------------------------------------ building

   /// An object in the scene, placed, sized and turned.
   k2dSceneObject* place(const k2dVector& position, const k2dVector& size, F32 angle = 0.0f)
   {
      k2dSceneObject* object = new k2dSceneObject;
      object->registerObject();
      scene->addToScene(object, false);
      object->setPosition(position);
      object->setSize(size);
      if (angle != 0.0f)
         object->setRotation(angle);
      object->updateSpatialConfig(true);
      return object;
   }

   /// An immovable box, its polygon the default square, that only receives.
   k2dSceneObject* wall(const k2dVector& centre, const k2dVector& size, F32 angle = 0.0f)
   {
      k2dSceneObject* w = place(centre, size, angle);
      w->setCollisionDetection(k2dPhysics::POLYGON);
      w->setCollisionActive(false, true);
      w->getParentPhysics().setImmovable(true);
      return w;
   }

   /// A wall's face: 0 the top (local -y), 1 the bottom, 2 the left, 3 the right.
   static k2dWallFace face(const k2dSceneObject* w, U32 side = 0)
   {
      const k2dPhysics& body = w->getParentPhysics();
      const k2dVector half = body.getHalfSize();
      static const k2dVector normals[4] = {{0.0f, -1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}};
      const k2dMatrix& turn = body.getRotationMatrix();
      const k2dVector n = normals[side];
      k2dWallFace f;
      f.normal = n * turn;
      f.along = k2dVector(-n.y, n.x) * turn;
      f.centre = k2dVector(n.x * half.x, n.y * half.y) * turn + body.getPosition();
      f.halfLength = side < 2 ? half.x : half.y;
      return f;
   }

   /// Four walls round a square of side 2 x halfInner, turned about its centre.
   k2dPen pen(const k2dVector& centre, F32 halfInner, F32 thickness, F32 angle = 0.0f)
   {
      const k2dMatrix turn(angle);
      const F32 offset = halfInner + thickness * 0.5f;
      const F32 outer = 2.0f * (halfInner + thickness);
      wall(k2dVector(0.0f, offset) * turn + centre, k2dVector(outer, thickness), angle);
      wall(k2dVector(0.0f, -offset) * turn + centre, k2dVector(outer, thickness), angle);
      wall(k2dVector(-offset, 0.0f) * turn + centre, k2dVector(thickness, 2.0f * halfInner), angle);
      wall(k2dVector(offset, 0.0f) * turn + centre, k2dVector(thickness, 2.0f * halfInner), angle);
      return k2dPen{centre, angle, halfInner, thickness};
   }

   /// A movable body: CIRCLE (not superscribed: the circle fits the box) or
   /// POLYGON (the default square unless `vertices` asks for another regular
   /// polygon).
   k2dSceneObject* body(const k2dVector& position, const k2dVector& size, k2dPhysics::eCollisionDetection detection,
                        const k2dMaterial& material, bool send = true, bool receive = true, U32 vertices = 4)
   {
      k2dSceneObject* b = place(position, size);
      b->mUsesPhysics = true;
      b->setCollisionDetection(detection);
      if (detection == k2dPhysics::CIRCLE)
         b->setCollisionCircleSuperscribed(false);
      if (vertices != 4)
         b->setCollisionPolyPrimitive(vertices);
      b->setCollisionResponse(material.response);
      b->setRestitution(material.restitution);
      b->setDynamicFriction(material.friction);
      b->setCollisionActive(send, receive);
      b->updateSpatialConfig(true);
      bodies.push_back(b);
      return b;
   }

   /// A crate: a POLYGON body of the material (crates' unless told) pulled
   /// down by a gravitic force of its own (`weight`, 300 unless told), turned
   /// by `angle` degrees; `vertices` as for body().
   k2dSceneObject* crate(const k2dVector& position, const k2dVector& size, F32 angle = 0.0f, F32 weight = 300.0f,
                         const k2dMaterial& material = k2dCrateMaterial, U32 vertices = 4)
   {
      k2dSceneObject* c = body(position, size, k2dPhysics::POLYGON, material, true, true, vertices);
      if (angle != 0.0f)
         c->setRotation(angle);
      c->setConstantForce(k2dVector(0.0f, weight), true);
      c->updateSpatialConfig(true);
      return c;
   }

   /// `count` 8 x 8 pile bodies (every other one a circle) on a grid filling
   /// the pen, with seeded start speeds up to `maxSpeed` on each axis.
   void pour(const k2dPen& p, U32 count, U64 seed, F32 maxSpeed = 100.0f, F32 size = 8.0f)
   {
      k2dTestRandom random(seed);
      const U32 columns = (U32)std::ceil(std::sqrt((F32)count));
      const F32 spacing = 2.0f * p.halfInner / (F32)columns;
      for (U32 i = 0; i < count; ++i)
      {
         const k2dVector at(-p.halfInner + spacing * ((F32)(i % columns) + 0.5f),
                            -p.halfInner + spacing * ((F32)(i / columns) + 0.5f));
         k2dSceneObject* b = body(at * k2dMatrix(p.angle) + p.centre, k2dVector(size, size),
                                  i % 2 ? k2dPhysics::POLYGON : k2dPhysics::CIRCLE, k2dPileMaterial);
         b->setLinearVelocity(k2dVector(random.range(-maxSpeed, maxSpeed), random.range(-maxSpeed, maxSpeed)));
      }
   }

   /// `count` boxes stacked exactly touching, the lowest resting on a floor
   /// top at floorTop; returned lowest first.
   std::vector<k2dSceneObject*> stack(F32 x, F32 floorTop, U32 count, const k2dVector& size,
                                      k2dPhysics::eCollisionDetection detection, const k2dMaterial& material)
   {
      std::vector<k2dSceneObject*> column;
      for (U32 i = 0; i < count; ++i)
         column.push_back(body(k2dVector(x, floorTop - size.y * (0.5f + (F32)i)), size, detection, material));
      return column;
   }

   /// A pyramid of 10 x 10 tower boxes, rows of `base` down to 1, exactly
   /// touching; returned row by row from the bottom.
   std::vector<k2dSceneObject*> pyramid(F32 x, F32 floorTop, U32 base)
   {
      std::vector<k2dSceneObject*> boxes;
      for (U32 row = 0; row < base; ++row)
      {
         const U32 n = base - row;
         for (U32 i = 0; i < n; ++i)
            boxes.push_back(body(k2dVector(x + 10.0f * ((F32)i - 0.5f * (F32)(n - 1)), floorTop - 5.0f - 10.0f * (F32)row),
                                 k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, k2dTowerMaterial));
      }
      return boxes;
   }

   /// An immovable floor whose top is at floorTop, spanning x0..x1: one block,
   /// or blocks of `blockWidth` side by side (square, as deep as wide).
   void floor(F32 x0, F32 x1, F32 floorTop, F32 depth, F32 blockWidth = 0.0f)
   {
      if (blockWidth <= 0.0f)
      {
         wall(k2dVector(0.5f * (x0 + x1), floorTop + 0.5f * depth), k2dVector(x1 - x0, depth));
         return;
      }
      for (F32 x = x0; x < x1; x += blockWidth)
         wall(k2dVector(x + 0.5f * blockWidth, floorTop + 0.5f * blockWidth), k2dVector(blockWidth, blockWidth));
   }

   //------------------------------------------------------------ measuring

   static const k2dPhysics& physics(const k2dSceneObject* b) { return b->getParentPhysics(); }
   static const k2dVector& position(const k2dSceneObject* b) { return physics(b).getPosition(); }
   static const k2dVector& velocity(const k2dSceneObject* b) { return physics(b).getGrossLinearVelocity(); }

   static bool isCircle(const k2dSceneObject* b)
   {
      return physics(b).getCollisionDetectionMode() == k2dPhysics::CIRCLE;
   }

   /// The body's polygon in world coordinates.
   static std::vector<k2dVector> worldPolygon(const k2dSceneObject* b)
   {
      const k2dPhysics& body = physics(b);
      std::vector<k2dVector> points;
      for (const k2dVector& v : body.getCollisionPolyLocal())
         points.push_back(v * body.getRotationMatrix() + body.getPosition());
      return points;
   }

   /// How far the body's shape reaches from its centre along the direction
   /// (a unit vector).
   static F32 reach(const k2dSceneObject* b, const k2dVector& direction)
   {
      const k2dPhysics& body = physics(b);
      if (isCircle(b))
         return body.getCollisionCircleRadius();
      F32 most = -1e30f;
      for (const k2dVector& v : worldPolygon(b))
         most = std::max(most, k2dDot(v - body.getPosition(), direction));
      return most;
   }

   /// The largest y the body's shape reaches (its lowest point).
   static F32 lowest(const k2dSceneObject* b) { return position(b).y + reach(b, k2dVector(0.0f, 1.0f)); }

   /// How deep the two bodies' shapes overlap (0 when apart).
   static F32 overlap(const k2dSceneObject* a, const k2dSceneObject* b)
   {
      if (isCircle(a) && isCircle(b))
         return std::max(0.0f, physics(a).getCollisionCircleRadius() + physics(b).getCollisionCircleRadius() -
                                  (position(a) - position(b)).len());
      std::vector<k2dVector> axes;
      addAxes(a, b, axes);
      addAxes(b, a, axes);
      F32 depth = 1e30f;
      for (k2dVector axis : axes)
      {
         if (axis.normalise() <= 0.0f)
            continue;
         F32 aMin, aMax, bMin, bMax;
         project(a, axis, aMin, aMax);
         project(b, axis, bMin, bMax);
         depth = std::min(depth, std::min(aMax, bMax) - std::max(aMin, bMin));
         if (depth <= 0.0f)
            return 0.0f;
      }
      return depth;
   }

   /// 1/2 m v² + 1/2 I w² (w in radians per second).
   static F32 kinetic(const k2dSceneObject* b)
   {
      const k2dPhysics& body = physics(b);
      const F32 w = mDegToRad(body.getGrossAngularVelocity());
      return 0.5f * body.getMass() * body.getGrossLinearVelocity().lenSquared() + 0.5f * body.getInertialMoment() * w * w;
   }

   /// Kinetic energy plus m g (floorTop - y), summed over the bodies (in double).
   double energy(F32 floorTop) const
   {
      double sum = 0.0;
      for (const k2dSceneObject* b : bodies)
         sum += (double)kinetic(b) + (double)physics(b).getMass() * gravity * (double)(floorTop - position(b).y);
      return sum;
   }

   /// The largest linear speed of the bodies.
   F32 fastest() const
   {
      F32 most = 0.0f;
      for (const k2dSceneObject* b : bodies)
         most = std::max(most, velocity(b).len());
      return most;
   }

   /// How many bodies have their centre outside the pen (by more than the margin).
   U32 outside(const k2dPen& p, F32 margin = 0.0f) const
   {
      U32 count = 0;
      for (const k2dSceneObject* b : bodies)
         count += p.outside(position(b), margin) ? 1u : 0u;
      return count;
   }

   /// How many bodies are outside the pen for the first time: `out` marks
   /// each body found outside so far (sized on the first call).
   U32 leaving(const k2dPen& p, std::vector<bool>& out) const
   {
      out.resize(bodies.size(), false);
      U32 count = 0;
      for (size_t i = 0; i < bodies.size(); ++i)
         if (!out[i] && p.outside(position(bodies[i])))
         {
            out[i] = true;
            ++count;
         }
      return count;
   }

   /// A digest of every body's position, rotation and velocities.
   U64 digest() const
   {
      k2dTestDigest d;
      for (const k2dSceneObject* b : bodies)
         k2dDigestBody(d, physics(b));
      return d.value();
   }

private:
   static void addAxes(const k2dSceneObject* a, const k2dSceneObject* b, std::vector<k2dVector>& axes)
   {
      if (isCircle(a))
      {
         // The circle's axis toward the other polygon's nearest vertex.
         const k2dVector c = position(a);
         k2dVector nearest = c;
         F32 best = 1e30f;
         for (const k2dVector& v : worldPolygon(b))
            if ((v - c).lenSquared() < best)
            {
               best = (v - c).lenSquared();
               nearest = v;
            }
         axes.push_back(nearest - c);
         return;
      }
      const std::vector<k2dVector> points = worldPolygon(a);
      for (size_t i = 0; i < points.size(); ++i)
      {
         const k2dVector edge = points[(i + 1) % points.size()] - points[i];
         axes.push_back(k2dVector(-edge.y, edge.x));
      }
   }

   static void project(const k2dSceneObject* b, const k2dVector& axis, F32& lo, F32& hi)
   {
      if (isCircle(b))
      {
         const F32 c = k2dDot(position(b), axis);
         const F32 r = physics(b).getCollisionCircleRadius();
         lo = c - r;
         hi = c + r;
         return;
      }
      lo = 1e30f;
      hi = -1e30f;
      for (const k2dVector& v : worldPolygon(b))
      {
         const F32 d = k2dDot(v, axis);
         lo = std::min(lo, d);
         hi = std::max(hi, d);
      }
   }
};

#endif
