// Swept collision detection: the mode chains, the four shape tests, the
// record helpers and the line casts.

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "K2D/physics/k2dCollisionShapes.h"
#include "console/builtinTestUtil.h"
#include "k2dCollisionTestSupport.h"

namespace
{
// Moves pairs of simple shapes at each other and checks the collision record that results: hit or
// miss, overlap, time, normal and contact points. Most tests set up two bodies with k2dShapeBody
// and call collide(), which chooses the shape tests from the two detection modes; the dispatch
// tests replay those chains by hand and compare records. The bodies are two units across unless
// resized, so circles have radius 1 and boxes reach 1 from their centre. Times are in seconds of a
// one second step, and the normal points from the destination towards the source.
const F32 Near = 1e-4f;
typedef k2dPhysics P;

// The do-while wrapper makes the two checks one statement, so the macro can stand under an if
// without braces.
#define EXPECT_VEC_NEAR(ex, ey, v)                                                                                 \
   do                                                                                                              \
   {                                                                                                               \
      EXPECT_NEAR((ex), (v).x, Near);                                                                              \
      EXPECT_NEAR((ey), (v).y, Near);                                                                              \
   } while (0)

//------------------------------------------------------------------ circles

TEST(K2DCollisionCircles, MovingSourceHitsStillCircle)
{
   k2dCollisionPair p;
   // The centres are 5 apart and the radii add up to 2, so the source travels 3 units at 10 a
   // second and touches after 0.3 s.
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::CIRCLE);
   k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::CIRCLE);
   ASSERT_TRUE(p.collide());
   EXPECT_TRUE(p.status.mCollided);
   EXPECT_FALSE(p.status.mOverlapped);
   EXPECT_NEAR(0.3f, p.status.mCollisionTimeReal, Near);
   EXPECT_NEAR(0.3f, p.status.mCollisionTimeNorm, Near);
   EXPECT_FLOAT_EQ(1.0f, p.status.mFullTimeStep);
   // The contacts below are where the circles touch at that moment: the source's centre has
   // reached (3, 0) and its rim (4, 0).
   EXPECT_VEC_NEAR(-1, 0, p.status.mCollisionNormal);
   EXPECT_EQ(1u, p.status.mContactCount);
   EXPECT_VEC_NEAR(4, 0, p.status.mSrcContacts[0]);
   EXPECT_VEC_NEAR(4, 0, p.status.mDstContacts[0]);
}

TEST(K2DCollisionCircles, SameCentreOverlaps)
{
   // With both centres in one place there is no direction between them, so the normal is taken
   // against the source's velocity, and is (0, -1) when the source is still too.
   struct Row
   {
      k2dVector velocity;
      k2dVector normal;
   } rows[] = {{k2dVector(0, 3), k2dVector(0, -1)}, {k2dVector(4, 0), k2dVector(-1, 0)},
               {k2dVector(0, 0), k2dVector(0, -1)}};
   for (const Row& r : rows)
   {
      k2dCollisionPair p;
      k2dShapeBody(p.src, k2dVector(2, 2), r.velocity, P::CIRCLE);
      k2dShapeBody(p.dst, k2dVector(2, 2), k2dVector(0, 0), P::CIRCLE);
      ASSERT_TRUE(p.collide());
      EXPECT_TRUE(p.status.mOverlapped);
      EXPECT_EQ(1u, p.status.mContactCount);
      // The time field carries the depth, here the sum of the two radii. It is positive in this
      // case, while the polygon tests report an overlap as a negative value; the normalised time
      // is 0.
      EXPECT_NEAR(2.0f, p.status.mCollisionTimeReal, Near);
      EXPECT_EQ(0.0f, p.status.mCollisionTimeNorm);
      EXPECT_VEC_NEAR(r.normal.x, r.normal.y, p.status.mCollisionNormal);
   }
}

TEST(K2DCollisionCircles, MissesAndEarlyHits)
{
   // The circles' reach is 2, the sum of the radii. Passing 2.5 to the side misses and 1.5 hits; a
   // source that moves 2 units stops short of the 3 it needs. The first row shows that the
   // destination's velocity does not count in this test.
   struct Row
   {
      const char* what;
      k2dVector srcVelocity, dstPosition, dstVelocity;
      bool hit;
   } rows[] = {
      {"still source, approaching circle", k2dVector(0, 0), k2dVector(5, 0), k2dVector(-10, 0), false},
      {"moving apart", k2dVector(-10, 0), k2dVector(5, 0), k2dVector(0, 0), false},
      {"passing beside", k2dVector(10, 0), k2dVector(5, 2.5f), k2dVector(0, 0), false},
      {"stopping short", k2dVector(2, 0), k2dVector(5, 0), k2dVector(0, 0), false},
      {"grazing within reach", k2dVector(10, 0), k2dVector(5, 1.5f), k2dVector(0, 0), true},
   };
   for (const Row& r : rows)
   {
      k2dCollisionPair p;
      k2dShapeBody(p.src, k2dVector(0, 0), r.srcVelocity, P::CIRCLE);
      k2dShapeBody(p.dst, r.dstPosition, r.dstVelocity, P::CIRCLE);
      EXPECT_EQ(r.hit, p.collide()) << r.what;
      // The return value and the record's flag have to agree, on a miss as on a hit.
      EXPECT_EQ(r.hit, (bool)p.status.mCollided) << r.what;
   }

   // A contact 0.0005 s into the step counts as immediate.
   k2dCollisionPair p;
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::CIRCLE);
   // The gap is 0.005 units at 10 units a second, below the 0.001 s under which the time is set to
   // 0. It is still a hit from outside, so the overlap flag stays clear.
   k2dShapeBody(p.dst, k2dVector(2.005f, 0), k2dVector(0, 0), P::CIRCLE);
   ASSERT_TRUE(p.collide());
   EXPECT_EQ(0.0f, p.status.mCollisionTimeReal);
   EXPECT_EQ(0.0f, p.status.mCollisionTimeNorm);
   EXPECT_FALSE(p.status.mOverlapped);
}

//------------------------------------------------------------------ circle and polygon

TEST(K2DCollisionCirclePoly, CircleHitsStillBox)
{
   k2dCollisionPair p;
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::CIRCLE);
   // The box's left face is at x = 4, so the circle's centre stops at x = 3, after 0.3 s.
   k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
   ASSERT_TRUE(p.collide());
   EXPECT_FALSE(p.status.mOverlapped);
   EXPECT_NEAR(0.3f, p.status.mCollisionTimeReal, Near);
   EXPECT_NEAR(0.3f, p.status.mCollisionTimeNorm, Near);
   EXPECT_VEC_NEAR(-1, 0, p.status.mCollisionNormal);
   EXPECT_EQ(1u, p.status.mContactCount);
   EXPECT_VEC_NEAR(4, 0, p.status.mSrcContacts[0]);
   EXPECT_VEC_NEAR(4, 0, p.status.mDstContacts[0]);
}

TEST(K2DCollisionCirclePoly, BoxHitsStillCircle)
{
   // The roles are swapped, but the gap from the box's right face at 1 to the circle's rim at 4 is
   // the same 3 units, and so is the time.
   k2dCollisionPair p;
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::POLYGON);
   k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::CIRCLE);
   ASSERT_TRUE(p.collide());
   EXPECT_NEAR(0.3f, p.status.mCollisionTimeReal, Near);
   EXPECT_VEC_NEAR(-1, 0, p.status.mCollisionNormal);
   EXPECT_EQ(1u, p.status.mContactCount);
   // The box's edge point at its position at the start of the step.
   EXPECT_VEC_NEAR(1, 0, p.status.mSrcContacts[0]);
   // The destination's contact is given in the same start-of-step frame, at x = 1 rather than at x
   // = 4, where the shapes really touch. With the circle as source, both contacts are at the point
   // of impact.
   EXPECT_VEC_NEAR(1, 0, p.status.mDstContacts[0]);
}

TEST(K2DCollisionCirclePoly, OverlapsAndShallowTouches)
{
   // The centre inside the box, 0.5 from its left face: the circle reaches
   // 1.5 across the face, its contact on the far side of the centre.
   k2dCollisionPair p;
   k2dShapeBody(p.src, k2dVector(4.5f, 0), k2dVector(0, 0), P::CIRCLE);
   k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
   ASSERT_TRUE(p.collide());
   EXPECT_TRUE(p.status.mOverlapped);
   // The depth is stored as a negative time: the circle's far side at 5.5 is 1.5 past the face at
   // 4. The two contacts lie that far apart.
   EXPECT_NEAR(-1.5f, p.status.mCollisionTimeReal, Near);
   EXPECT_VEC_NEAR(4, 0, p.status.mDstContacts[0]);
   EXPECT_VEC_NEAR(5.5f, 0, p.status.mSrcContacts[0]);
   EXPECT_VEC_NEAR(-1, 0, p.status.mCollisionNormal);

   // A penetration below 0.001: touching, not overlapped.
   k2dShapeBody(p.src, k2dVector(3.0005f, 0), k2dVector(0, 0), P::CIRCLE);
   // The circle's rim reaches 4.0005, which is 0.0005 past the face, so the depth is dropped and
   // the time is 0.
   ASSERT_TRUE(p.collide());
   EXPECT_FALSE(p.status.mOverlapped);
   EXPECT_EQ(0.0f, p.status.mCollisionTimeReal);

   // A still circle does not see the box coming (its own motion only).
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(0, 0), P::CIRCLE);
   k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(-10, 0), P::POLYGON);
   EXPECT_FALSE(p.collide());
}

TEST(K2DCollisionCirclePoly, ACircleWhollyInsideOverlapsThroughTheNearestEdge)
{
   // A circle of radius 0.25 at (4.4, 0.1) inside the box around (5, 0): no
   // edge is within its reach, the left face is the nearest at 0.4.
   k2dCollisionPair p;
   k2dShapeBody(p.src, k2dVector(4.4f, 0.1f), k2dVector(0, 0), P::CIRCLE);
   // The size goes from 2 to 0.5 after the helper has set the body up, which gives the radius of
   // 0.25.
   p.src.setSize(k2dVector(0.5f, 0.5f));
   k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
   ASSERT_TRUE(p.collide());
   EXPECT_TRUE(k2dRecordFinite(p.status));
   EXPECT_TRUE(p.status.mOverlapped);
   // The depth to push the circle out through the left face is the centre's distance to it plus
   // the radius: 0.4 + 0.25.
   EXPECT_NEAR(-0.65f, p.status.mCollisionTimeReal, Near);
   EXPECT_VEC_NEAR(4, 0.1f, p.status.mDstContacts[0]);
   EXPECT_VEC_NEAR(-1, 0, p.status.mCollisionNormal);
}

TEST(K2DCollisionCirclePoly, CentreOnBoundaryGivesEdgeNormal)
{
   // With the centre right on the edge, the vector from the closest point to the centre has no
   // length, and normalising it would give no usable direction. The normal has to come from the
   // edge instead, and the depth is the whole radius, 1.
   struct Row
   {
      k2dVector centre;
      k2dVector normal;
   } rows[] = {{k2dVector(4, 0), k2dVector(-1, 0)},
               {k2dVector(5, 1), k2dVector(0, 1)},
               {k2dVector(4, -1), k2dVector(-1, 0)}};
   for (const Row& r : rows)
   {
      k2dCollisionPair p;
      k2dShapeBody(p.src, r.centre, k2dVector(0, 0), P::CIRCLE);
      k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
      ASSERT_TRUE(p.collide());
      EXPECT_TRUE(k2dRecordFinite(p.status));
      EXPECT_TRUE(p.status.mOverlapped);
      EXPECT_NEAR(-1.0f, p.status.mCollisionTimeReal, Near);
      EXPECT_NEAR(1.0f, p.status.mCollisionNormal.len(), Near);
      // At the corner (4, -1) two faces meet and either normal would do, so that row is checked
      // for unit length alone.
      if (r.centre.y == 0.0f || r.centre.x == 5.0f)
         EXPECT_VEC_NEAR(r.normal.x, r.normal.y, p.status.mCollisionNormal);
   }
}

TEST(K2DCollisionCirclePoly, HelpersFollowTheirRules)
{
   const k2dVector square[] = {k2dVector(-1, -1), k2dVector(1, -1), k2dVector(1, 1), k2dVector(-1, 1)};
   EXPECT_TRUE(P::polygonContains(square, 4, k2dVector(0, 0)));
   // Points on an edge or a corner count as inside; an empty polygon contains nothing.
   EXPECT_TRUE(P::polygonContains(square, 4, k2dVector(1, 0)));
   EXPECT_TRUE(P::polygonContains(square, 4, k2dVector(-1, -1)));
   EXPECT_FALSE(P::polygonContains(square, 4, k2dVector(1.001f, 0)));
   EXPECT_FALSE(P::polygonContains(square, 4, k2dVector(0, -2)));
   EXPECT_FALSE(P::polygonContains(square, 0, k2dVector(0, 0)));
   // A single vertex holds only itself (it has no edge to be behind).
   EXPECT_TRUE(P::polygonContains(square, 1, k2dVector(-1, -1)));
   EXPECT_FALSE(P::polygonContains(square, 1, k2dVector(0, 0)));

   // The arguments are a, b and c of ax² + bx + c, the upper limit and the result. The lowest root
   // from 0 up to the limit is returned, so of -2 and 1 it is 1, and with a limit of 0.5 the roots
   // 1 and 2 are both out of range. With a = 0 the equation is solved as a linear one.
   F32 root = -1.0f;
   EXPECT_TRUE(P::findLowestRootInInterval(1, -3, 2, 5, root));   // roots 1 and 2
   EXPECT_FLOAT_EQ(1.0f, root);
   EXPECT_TRUE(P::findLowestRootInInterval(1, 1, -2, 5, root));   // roots -2 and 1
   EXPECT_FLOAT_EQ(1.0f, root);
   EXPECT_FALSE(P::findLowestRootInInterval(1, -3, 2, 0.5f, root));
   EXPECT_FALSE(P::findLowestRootInInterval(1, 0, 1, 5, root));   // no real root
   EXPECT_FALSE(P::findLowestRootInInterval(0, 0, 1, 5, root));   // not an equation
   EXPECT_TRUE(P::findLowestRootInInterval(0, 2, -1, 5, root));   // linear: 0.5
   EXPECT_FLOAT_EQ(0.5f, root);

   k2dVector n;
   P::getSmoothedCornerNormal(square, 4, 0, n);
   // The result is not of unit length: the normals of the two edges at this corner, (-1, 0) and
   // (0, -1), add up to (-1, -1). A caller that needs a unit normal has to normalise it.
   EXPECT_VEC_NEAR(-1, -1, n);
   P::getSmoothedCornerNormal(square, 2, 1, n);
   // A polygon of two points has the same edge in both directions, whose normals cancel out, yet
   // the function must still give a direction that is not zero.
   EXPECT_VEC_NEAR(1, -1, n);

   k2dVector out;
   F32 fraction;
   P::projectPointToSegment(k2dVector(1, 5), k2dVector(0, 0), k2dVector(4, 0), out, fraction);
   EXPECT_VEC_NEAR(1, 0, out);
   // The fraction is the position along the segment, 1 of 4 units.
   EXPECT_FLOAT_EQ(0.25f, fraction);
   P::projectPointToSegment(k2dVector(9, 5), k2dVector(0, 0), k2dVector(4, 0), out, fraction);
   // A point beyond the end is held to the end of the segment.
   EXPECT_VEC_NEAR(4, 0, out);
   P::projectPointToSegment(k2dVector(9, 5), k2dVector(2, 2), k2dVector(2, 2), out, fraction);
   // A segment without length gives its one point, with no division by the zero length.
   EXPECT_VEC_NEAR(2, 2, out);
}

//------------------------------------------------------------------ polygons

TEST(K2DCollisionPolygons, FaceHitGivesTwoContacts)
{
   k2dCollisionPair p;
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::POLYGON);
   k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
   ASSERT_TRUE(p.collide());
   EXPECT_FALSE(p.status.mOverlapped);
   EXPECT_NEAR(0.3f, p.status.mCollisionTimeReal, Near);
   EXPECT_NEAR(0.3f, p.status.mCollisionTimeNorm, Near);
   EXPECT_VEC_NEAR(-1, 0, p.status.mCollisionNormal);
   // Two parallel faces meet along a whole edge, so both ends of the shared stretch are reported.
   ASSERT_EQ(2u, p.status.mContactCount);
   // Index of the contact with the smaller y. The order of the two contacts is not part of the
   // rule, so it is found here and not assumed.
   const F32 lowY = p.status.mSrcContacts[0].y < p.status.mSrcContacts[1].y ? 0 : 1;
   for (U32 i = 0; i < 2; i++)
   {
      const F32 y = i == lowY ? -1.0f : 1.0f;
      EXPECT_VEC_NEAR(4, y, p.status.mSrcContacts[i]);
      EXPECT_VEC_NEAR(4, y, p.status.mDstContacts[i]);
   }
}

TEST(K2DCollisionPolygons, TurnedBoxMeetsFaceAtItsCorner)
{
   k2dCollisionPair p;
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::POLYGON, 45.0f);
   k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
   ASSERT_TRUE(p.collide());
   const F32 corner = std::sqrt(2.0f);
   // Turned by 45 degrees, the box's corner leads at the square root of 2, about 1.414, which
   // leaves 2.586 units to the face at 4 and a time of about 0.259 s.
   EXPECT_NEAR((4.0f - corner) / 10.0f, p.status.mCollisionTimeReal, Near);
   EXPECT_VEC_NEAR(-1, 0, p.status.mCollisionNormal);
   ASSERT_EQ(1u, p.status.mContactCount);
   EXPECT_VEC_NEAR(4, 0, p.status.mSrcContacts[0]);
   EXPECT_VEC_NEAR(4, 0, p.status.mDstContacts[0]);
}

TEST(K2DCollisionPolygons, OverlapsMissesAndEarlyHits)
{
   k2dCollisionPair p;
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(0, 0), P::POLYGON);
   k2dShapeBody(p.dst, k2dVector(1.5f, 0), k2dVector(0, 0), P::POLYGON);
   ASSERT_TRUE(p.collide());
   EXPECT_TRUE(p.status.mOverlapped);
   // The right face at 1 is 0.5 past the other box's left face at 0.5. That is the smallest depth
   // of any axis, and it is stored as a negative time.
   EXPECT_NEAR(-0.5f, p.status.mCollisionTimeReal, Near);
   EXPECT_VEC_NEAR(-1, 0, p.status.mCollisionNormal);

   // Passing beside.
   k2dShapeBody(p.dst, k2dVector(5, 2.5f), k2dVector(0, 0), P::POLYGON);
   // The centres are 2.5 apart in y while the boxes' half heights add up to 2, so the motion along
   // x cannot bring them together.
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::POLYGON);
   EXPECT_FALSE(p.collide());

   // Stopping short.
   k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
   // The boxes are 3 units apart and the source moves 2 in the step.
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(2, 0), P::POLYGON);
   EXPECT_FALSE(p.collide());

   // A hit within 0.001 s counts as immediate.
   k2dShapeBody(p.src, k2dVector(2.995f, 0), k2dVector(10, 0), P::POLYGON);
   // The source's right face starts at 3.995, 0.005 units from the other box, which takes 0.0005
   // s.
   ASSERT_TRUE(p.collide());
   EXPECT_EQ(0.0f, p.status.mCollisionTimeReal);
   EXPECT_FALSE(p.status.mOverlapped);
}

TEST(K2DCollisionPolygons, CornersGrazingAtTheirReachStillMeet)
{
   // Two diamonds whose facing edges overlap by 0.005 across the motion:
   // their bounding circles only just overlap, and the edges still meet
   // (after 4.995 / 10 s, along the whole overlap).
   const F32 reach = 2.0f * std::sqrt(2.0f);
   for (const F32 inside : {0.005f, -0.005f})
   {
      k2dCollisionPair p;
      k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::POLYGON, 45.0f);
      // Two such diamonds touch once their distances in x and y add up to the reach, about 2.828.
      // With 2.823 in y that leaves 0.005 in x, so the source travels 4.995 units. With the sign
      // turned, the distance in y alone is over the reach and they pass.
      k2dShapeBody(p.dst, k2dVector(5, reach - inside), k2dVector(0, 0), P::POLYGON, 45.0f);
      EXPECT_EQ(inside > 0.0f, p.collide()) << inside;
      if (inside > 0.0f)
      {
         EXPECT_NEAR(0.4995f, p.status.mCollisionTimeReal, Near);
         EXPECT_GE(p.status.mContactCount, 1u);
      }
   }
}

TEST(K2DCollisionPolygons, ResultsFollowTheFrame)
{
   // The same scene moved by an offset, or turned by 90 degrees as a whole,
   // gives the same results moved or turned likewise.
   struct Scene
   {
      // Between them the rows cover a face hit, a corner hit, a slanted path with both boxes
      // turned, and a still overlap.
      k2dVector srcPos, srcVel, dstPos;
      F32 srcRot, dstRot;
   } scenes[] = {{k2dVector(0, 0), k2dVector(10, 0), k2dVector(5, 0), 0, 0},
                 {k2dVector(0, 0), k2dVector(10, 0), k2dVector(5, 0.5f), 45, 0},
                 {k2dVector(0, 0), k2dVector(8, 3), k2dVector(5, 2), 30, 10},
                 {k2dVector(0, 0), k2dVector(0, 0), k2dVector(1.5f, 0.2f), 0, 20}};
   const k2dVector offset(37.25f, -12.5f);
   for (const Scene& s : scenes)
   {
      k2dCollisionPair base, moved, turned;
      k2dShapeBody(base.src, s.srcPos, s.srcVel, P::POLYGON, s.srcRot);
      k2dShapeBody(base.dst, s.dstPos, k2dVector(0, 0), P::POLYGON, s.dstRot);
      k2dShapeBody(moved.src, s.srcPos + offset, s.srcVel, P::POLYGON, s.srcRot);
      k2dShapeBody(moved.dst, s.dstPos + offset, k2dVector(0, 0), P::POLYGON, s.dstRot);
      // A quarter turn: (10, 0) becomes (0, 10). The rotations get the same 90 degrees added,
      // otherwise the boxes would be carried round but not turned with the scene.
      const auto turn = [](const k2dVector& v) { return k2dVector(-v.y, v.x); };
      k2dShapeBody(turned.src, turn(s.srcPos), turn(s.srcVel), P::POLYGON, s.srcRot + 90);
      k2dShapeBody(turned.dst, turn(s.dstPos), k2dVector(0, 0), P::POLYGON, s.dstRot + 90);
      ASSERT_TRUE(base.collide());
      ASSERT_TRUE(moved.collide());
      ASSERT_TRUE(turned.collide());
      const P::cCollisionStatus& b = base.status;
      for (const P::cCollisionStatus* r : {&moved.status, &turned.status})
      {
         const bool isTurn = r == &turned.status;
         EXPECT_NEAR(b.mCollisionTimeReal, r->mCollisionTimeReal, Near);
         EXPECT_EQ(b.mOverlapped, r->mOverlapped);
         // Being fatal, this check also keeps the loop below from indexing the contacts of an
         // empty record.
         ASSERT_EQ(b.mContactCount, r->mContactCount);
         // The normal is a direction, so it turns with the scene but does not take the offset; the
         // contacts are points and do.
         const k2dVector n = isTurn ? turn(b.mCollisionNormal) : b.mCollisionNormal;
         EXPECT_VEC_NEAR(n.x, n.y, r->mCollisionNormal);
         for (U32 i = 0; i < b.mContactCount; i++)
         {
            // Contacts may come in the other order after a turn.
            const k2dVector c = isTurn ? turn(b.mSrcContacts[i]) : b.mSrcContacts[i] + offset;
            // Polygon hits carry at most two contacts, so comparing with the first and the last
            // covers both orders.
            const bool same = c.isEqual(r->mSrcContacts[0]) || c.isEqual(r->mSrcContacts[r->mContactCount - 1]);
            EXPECT_TRUE(same) << "contact " << i << " " << c.x << "," << c.y;
         }
      }
   }
}

TEST(K2DCollisionPolygons, RepeatedVertexStillCollides)
{
   // A polygon listed the other way round keeps a repeated vertex: its
   // zero-length edge is skipped, never used as an axis.
   const k2dVector points[] = {k2dVector(-1, 1), k2dVector(1, 1), k2dVector(1, 1), k2dVector(1, -1),
                               k2dVector(-1, -1)};
   {
      k2dCollisionPair p;
      k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::POLYGON);
      k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
      p.dst.setCollisionPolyCustom(5, points);
      // If the repeated point were dropped on the way in, there would be no edge without length
      // left to test and the checks below would prove nothing.
      ASSERT_EQ(5u, p.dst.getCollisionPolyLocal().size());
      ASSERT_TRUE(p.collide());
      EXPECT_NEAR(0.3f, p.status.mCollisionTimeReal, Near);
      EXPECT_VEC_NEAR(-1, 0, p.status.mCollisionNormal);
      EXPECT_TRUE(k2dRecordFinite(p.status));

      // The circle tests cross the same edge without dividing by its length.
      k2dShapeBody(p.src, k2dVector(0, 0.5f), k2dVector(10, 10), P::CIRCLE);
      k2dShapeBody(p.dst, k2dVector(5, 5.5f), k2dVector(0, 0), P::POLYGON);
      p.dst.setCollisionPolyCustom(5, points);
      ASSERT_TRUE(p.collide());
      EXPECT_TRUE(k2dRecordFinite(p.status));
      EXPECT_NEAR(1.0f, p.status.mCollisionNormal.len(), Near);
   }
}

//------------------------------------------------------------------ dispatch

TEST(K2DCollisionDispatch, ModeChainsRunInOrder)
{
   typedef bool (*Test)(F32, P::cCollisionStatus&);
   const Test CC = P::sweptCircleToCircleCollision, CP = P::sweptCircleToPolyCollision,
              PC = P::sweptPolyToCircleCollision, PP = P::sweptPolyToPolyCollision;
   struct Row
   {
      P::eCollisionDetection src, dst;
      // Each test in a chain has to hit for the next one to run, and the last one's values stay in
      // the record. The round tests thus act as a filter ahead of the polygon test. A custom
      // destination has no chain, so nothing is found.
      std::vector<Test> chain;
   } rows[] = {
      {P::FULL, P::FULL, {CC, CP, PC, PP}},
      {P::FULL, P::CIRCLE, {CC, PC}},
      {P::FULL, P::POLYGON, {CP, PP}},
      {P::FULL, P::CUSTOM_DETECTION, {}},
      {P::CIRCLE, P::FULL, {CC, CP}},
      {P::CIRCLE, P::CIRCLE, {CC}},
      {P::CIRCLE, P::POLYGON, {CP}},
      {P::CIRCLE, P::CUSTOM_DETECTION, {}},
      {P::POLYGON, P::FULL, {PC, PP}},
      {P::POLYGON, P::CIRCLE, {PC}},
      {P::POLYGON, P::POLYGON, {PP}},
      {P::POLYGON, P::CUSTOM_DETECTION, {}},
   };
   // Scenes in which the four tests disagree: the turned box's corner only
   // reaches the circle (hit by PC and PP with different values, missed by
   // CC and CP), a face hit every test finds with its own contacts, a miss
   // by circles whose boxes still touch, and an overlap.
   struct Scene
   {
      k2dVector srcPos, srcVel, dstPos;
      F32 srcRot;
   } scenes[] = {{k2dVector(0, 0), k2dVector(10, 0), k2dVector(5, 0), 0},
                 {k2dVector(0, 0), k2dVector(10, 0), k2dVector(5, 0), 45},
                 {k2dVector(0, 0), k2dVector(10, 0), k2dVector(5, 1.9f), 0},
                 {k2dVector(0, 0), k2dVector(0, 0), k2dVector(1.5f, 0.5f), 30}};
   U32 hits = 0, misses = 0;
   for (const Row& r : rows)
      for (const Scene& s : scenes)
      {
         // p goes through the dispatcher and q through the listed tests by hand, on identical
         // bodies.
         k2dCollisionPair p, q;
         for (k2dCollisionPair* x : {&p, &q})
         {
            k2dShapeBody(x->src, s.srcPos, s.srcVel, r.src, s.srcRot);
            k2dShapeBody(x->dst, s.dstPos, k2dVector(0, 0), r.dst);
         }
         const bool found = p.collide();
         q.resetStatus();
         // q does not pass through the dispatcher, so the length of the step has to be put into
         // its record here.
         q.status.mFullTimeStep = 1.0f;
         // An empty chain is a miss and not a hit that nobody refused.
         bool expected = !r.chain.empty();
         for (Test t : r.chain)
            if (!(expected = t(1.0f, q.status)))
               break;
         EXPECT_EQ(expected, found) << r.src << "/" << r.dst;
         // On a miss the tests that ran may have left values behind, so just the outcome is
         // compared.
         if (expected)
         {
            EXPECT_TRUE(k2dRecordValuesEqual(p.status, q.status)) << r.src << "/" << r.dst;
         }
         (found ? hits : misses)++;
      }
   // Twelve rows by four scenes give 48 runs. Both outcomes have to occur often, or the comparison
   // could pass without telling the chains apart.
   EXPECT_GT(hits, 10u);
   EXPECT_GT(misses, 10u);

   // The chains differ in their outcome: a box corner the circles never meet.
   k2dCollisionPair p;
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::POLYGON, 45.0f);
   // The centres are 2.2 apart in y, more than the circles' reach of 2. The turned box's corner
   // reaches 1.414 up, past the other box's lower face at 1.2, so the polygons do meet.
   k2dShapeBody(p.dst, k2dVector(5, 2.2f), k2dVector(0, 0), P::POLYGON);
   EXPECT_TRUE(p.collide());
   p.src.setCollisionDetectionMode(P::FULL);
   p.dst.setCollisionDetectionMode(P::FULL);
   // The circle test comes first in this chain and misses, so the polygon test that would hit is
   // not reached.
   EXPECT_FALSE(p.collide());
}

TEST(K2DCollisionDispatch, CustomWarningsAndClearedFlags)
{
   k2dCollisionPair p;
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::CUSTOM_DETECTION);
   k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
   EXPECT_FALSE(p.collide());
   // In custom mode the answer of the source's owner is the result. Both calls to collide() ask
   // it, which gives the count of 2, and the destination's owner is not asked.
   p.srcOwner.customDetectionAnswer = true;
   EXPECT_TRUE(p.collide());
   EXPECT_EQ(2u, p.srcOwner.customDetections);
   EXPECT_EQ(0u, p.dstOwner.customDetections);

   // Flags from an earlier use of the record are cleared by every call.
   p.src.setCollisionDetectionMode(P::POLYGON);
   p.dst.setPosition(k2dVector(50, 50));
   // The flags are raised by hand because a miss has to clear them; otherwise a record used again
   // would still look like a hit.
   p.status.mHandled = p.status.mCollided = true;
   EXPECT_FALSE(P::calculateCollision(1.0f, p.status));
   EXPECT_FALSE(p.status.mHandled);
   EXPECT_FALSE(p.status.mCollided);

   {
      ConsoleCapture capture;
      p.status.mHandled = p.status.mCollided = true;
      // The flags are cleared before the arguments are looked at, so a refused call does not leave
      // an old hit behind either.
      EXPECT_FALSE(P::calculateCollision(-1.0f, p.status));
      EXPECT_FALSE(p.status.mHandled);
      EXPECT_FALSE(p.status.mCollided);
      k2dPhysics uninitialised;
      p.status.mDstPhysics = &uninitialised;
      EXPECT_FALSE(P::calculateCollision(1.0f, p.status));
      // The whole list is compared, so each refused call has to warn once, in this order, with no
      // other warning between.
      EXPECT_EQ((std::vector<std::string>{
                   "k2dPhysics::calculateCollision() - Cannot process negative elapsed time! (-1.000000)",
                   "k2dPhysics::calculateCollision() - Cannot proceed without initialisation!"}),
                BuiltinTest::linesAt(capture, ConsoleLogEntry::Warning));
   }
}

//------------------------------------------------------------------ records

TEST(K2DCollisionRecords, ReverseAndAverage)
{
   k2dCollisionPair p;
   k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::POLYGON);
   k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
   ASSERT_TRUE(p.collide());
   // The flags are raised and the contacts of the two sides set half a unit apart, so that a flag
   // carried over or a side not swapped shows up.
   p.status.mHandled = p.status.mSrcSolve = p.status.mDstSolve = true;
   p.status.mOverlapped = true;
   p.status.mSrcContacts[0].set(4, -1);
   p.status.mSrcContacts[1].set(4, 1);
   p.status.mDstContacts[0].set(4.5f, -1);
   p.status.mDstContacts[1].set(4.5f, 1);

   P::cCollisionStatus r;
   P::reverseCollisionStatus(p.status, r);
   EXPECT_TRUE(r.mCollided);
   // The reversed record starts unhandled: whether it hit is copied, but the handling, overlap and
   // solve flags are not.
   EXPECT_FALSE(r.mHandled || r.mOverlapped || r.mSrcSolve || r.mDstSolve);
   EXPECT_EQ(&p.dstOwner, r.mSrcObject);
   EXPECT_EQ(&p.srcOwner, r.mDstObject);
   EXPECT_EQ(&p.dst, r.mSrcPhysics);
   EXPECT_EQ(&p.src, r.mDstPhysics);
   // Objects, bodies and contacts change sides, but the normal is copied without being negated. In
   // the reversed record it therefore points from the source to the destination, and code that
   // uses it has to allow for that.
   EXPECT_EQ(p.status.mCollisionNormal, r.mCollisionNormal);
   EXPECT_EQ(p.status.mCollisionTimeReal, r.mCollisionTimeReal);
   EXPECT_EQ(p.status.mCollisionTimeNorm, r.mCollisionTimeNorm);
   EXPECT_EQ(p.status.mFullTimeStep, r.mFullTimeStep);
   EXPECT_EQ(2u, r.mContactCount);
   for (U32 i = 0; i < 2; i++)
   {
      EXPECT_EQ(p.status.mSrcContacts[i], r.mDstContacts[i]);
      EXPECT_EQ(p.status.mDstContacts[i], r.mSrcContacts[i]);
   }

   // The averaging works in place: (4, -1) and (4, 1) become (4, 0) with a count of 1. Run again
   // on a single contact, it changes nothing.
   P::averageContactPoints(p.status);
   EXPECT_EQ(1u, p.status.mContactCount);
   EXPECT_VEC_NEAR(4, 0, p.status.mSrcContacts[0]);
   EXPECT_VEC_NEAR(4.5f, 0, p.status.mDstContacts[0]);
   P::averageContactPoints(p.status);
   EXPECT_VEC_NEAR(4, 0, p.status.mSrcContacts[0]);

   // A fresh record carries no stray values: every field is cleared.
   alignas(P::cCollisionStatus) unsigned char storage[sizeof(P::cCollisionStatus)];
   // The same constructor runs over patterned and over zeroed memory. A field it left alone would
   // keep the 0xA5 bytes in one record and zero in the other, and the two would differ.
   std::memset(storage, 0xA5, sizeof(storage));
   const P::cCollisionStatus* fresh = new (storage) P::cCollisionStatus();
   alignas(P::cCollisionStatus) unsigned char cleared[sizeof(P::cCollisionStatus)];
   std::memset(cleared, 0, sizeof(cleared));
   const P::cCollisionStatus* zero = new (cleared) P::cCollisionStatus();
   EXPECT_TRUE(k2dRecordsEqual(*zero, *fresh));
}

//------------------------------------------------------------------ casts

TEST(K2DCollisionCasts, SegmentsAgainstShapes)
{
   k2dPhysics body;
   k2dInitialiseBody(body);
   k2dShapeBody(body, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
   k2dVector normal;
   F32 fraction = -1.0f;
   ASSERT_TRUE(body.castLine(k2dVector(0, 0), k2dVector(10, 0), normal, fraction));
   // The box's left face is at 4 on a segment 10 long. The fraction is a share of the segment, not
   // a distance.
   EXPECT_NEAR(0.4f, fraction, Near);
   EXPECT_VEC_NEAR(-1, 0, normal);
   // Alongside the bottom edge, outside: a miss.
   EXPECT_FALSE(body.castLine(k2dVector(0, -1.5f), k2dVector(10, -1.5f), normal, fraction));
   // Too short to reach.
   EXPECT_FALSE(body.castLine(k2dVector(0, 0), k2dVector(3.5f, 0), normal, fraction));
   // From inside: fraction 0 and the zero normal (no entering edge).
   ASSERT_TRUE(body.castLine(k2dVector(5, 0), k2dVector(10, 0), normal, fraction));
   EXPECT_EQ(0.0f, fraction);
   EXPECT_EQ(k2dVector(0, 0), normal);

   body.setCollisionDetectionMode(P::CIRCLE);
   ASSERT_TRUE(body.castLine(k2dVector(0, 0), k2dVector(10, 0), normal, fraction));
   EXPECT_NEAR(0.5f, fraction, Near);   // closest approach, not the entry at 0.4
   // The cast runs straight through the centre, and the normal lies across it instead of facing
   // back along it as the box's does.
   EXPECT_VEC_NEAR(0, 1, normal);
   // Starting inside and moving away from the centre, the closest approach is the start itself, so
   // the fraction is 0.
   ASSERT_TRUE(body.castLine(k2dVector(5.5f, 0), k2dVector(10, 0), normal, fraction));
   EXPECT_EQ(0.0f, fraction);
   // The line passes 1.5 from the centre of a circle of radius 1.
   EXPECT_FALSE(body.castLine(k2dVector(0, 1.5f), k2dVector(10, 1.5f), normal, fraction));

   // FULL: the polygon only once the circle is hit. The box corner at
   // (6, 1) lies outside the circle of radius 1.
   body.setCollisionDetectionMode(P::FULL);
   ASSERT_TRUE(body.castLine(k2dVector(0, 0), k2dVector(10, 0), normal, fraction));
   // Once the circle is hit, the polygon test overwrites the fraction and normal: 0.4 and the
   // face's normal, not the circle's 0.5.
   EXPECT_NEAR(0.4f, fraction, Near);
   EXPECT_VEC_NEAR(-1, 0, normal);
   const k2dVector a(4.8f, 2.0f), b(6.8f, 0.0f);   // cuts the corner, 1.27 from the centre
   body.setCollisionDetectionMode(P::POLYGON);
   // The line x + y = 6.8 enters the top face at (5.8, 1) and leaves the right one at (6, 0.8), so
   // the box alone is hit, while the circle stops the cast in the full mode below.
   EXPECT_TRUE(body.castLine(a, b, normal, fraction));
   body.setCollisionDetectionMode(P::FULL);
   EXPECT_FALSE(body.castLine(a, b, normal, fraction));

   body.setCollisionDetectionMode(P::CUSTOM_DETECTION);
   EXPECT_FALSE(body.castLine(k2dVector(0, 0), k2dVector(10, 0), normal, fraction));

   // A one-vertex polygon has no edge for a segment to cross.
   body.setCollisionPolyPrimitive(1);
   EXPECT_FALSE(body.castLine(k2dVector(0, 0), k2dVector(10, 0), normal, fraction));
   EXPECT_FALSE(body.castLine(k2dVector(5, 0), k2dVector(5, 0), normal, fraction));
   // The turned box below needs its four corners back.
   body.setCollisionPolyPrimitive(4);

   // A turned box: the segment is clipped in the box's own frame.
   body.setCollisionDetectionMode(P::POLYGON);
   body.setRotation(45.0f);
   ASSERT_TRUE(body.castLine(k2dVector(0, 0), k2dVector(10, 0), normal, fraction));
   // Turned by 45 degrees, the box's near corner is at 5 - 1.414 = 3.586. Two faces meet there and
   // either may supply the normal, so its length is checked and not its direction.
   EXPECT_NEAR((5.0f - std::sqrt(2.0f)) / 10.0f, fraction, Near);
   EXPECT_NEAR(1.0f, normal.len(), Near);
}
}
