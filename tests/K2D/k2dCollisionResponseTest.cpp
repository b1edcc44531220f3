// Collision response: the rigid impulse, bounce, clamp, sticky, kill and
// custom modes, who solves what, moving to the contact and out of overlaps,
// and the contact history.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "K2D/physics/k2dPhysics.h"
#include "console/simTestSupport.h"
#include "k2dCollisionTestSupport.h"

namespace
{
// Most tests fill in a contact record by hand, call one resolver or solveCollision on it, and
// compare the velocities, positions and owner callbacks with values worked out beforehand.
// FloorContact supplies the usual starting point, a record that already claims a hit with both
// sides solving, so no detection has to run first. Resolvers change both the bodies and the
// record, so table rows build a fresh fixture, while tests that go on with one fixture depend on
// the order of their steps. The history tests also set console variables, which outlive a fixture
// and are reset after each test.
const F32 Near = 1e-4f;
typedef k2dPhysics P;

// Evaluates v twice, so pass an expression without side effects. The do-while makes the two checks
// a single statement, usable in an unbraced if or loop.
#define EXPECT_VEC_NEAR(ex, ey, v)                                                                                 \
   do                                                                                                              \
   {                                                                                                               \
      EXPECT_NEAR((ex), (v).x, Near);                                                                              \
      EXPECT_NEAR((ey), (v).y, Near);                                                                              \
   } while (0)

/// A box at (0, 10) falling at (0, 10) onto an immovable floor below it,
/// touching just below its centre.
struct FloorContact : k2dCollisionPair
{
   // The defaults give a head-on hit. Another velocity adds sliding or separation, and another
   // contact point adds a lever arm.
   FloorContact(const k2dVector& velocity = k2dVector(0, 10), const k2dVector& contact = k2dVector(0, 11))
   {
      k2dShapeBody(src, k2dVector(0, 10), velocity, P::POLYGON);
      k2dShapeBody(dst, k2dVector(0, 12), k2dVector(0, 0), P::POLYGON);
      dst.setImmovable(true);
      src.setCollisionResponseMode(P::RIGID);
      dst.setCollisionResponseMode(P::RIGID);
      status.mCollided = true;
      status.mSrcSolve = true;
      status.mDstSolve = true;
      // Points from the floor to the source. Since y grows downwards, the falling box has a
      // velocity of -10 along this normal, and negative means approaching.
      status.mCollisionNormal.set(0, -1);
      status.mContactCount = 1;
      status.mSrcContacts[0] = contact;
      status.mDstContacts[0] = contact;
      // The record is complete enough for the resolvers from here on; tests override single fields
      // after construction.
      status.mFullTimeStep = 1.0f;
   }
};

//------------------------------------------------------------------ RIGID

TEST(K2DCollisionRigid, FloorReflectsByRestitution)
{
   // The speed after the hit is the restitution times the speed before, reversed: 0.5 turns 10
   // into -5. The last row already moves along the normal, so no impulse may be applied.
   struct Row
   {
      F32 restitution;
      k2dVector velocity, expected;
   } rows[] = {{1.0f, k2dVector(0, 10), k2dVector(0, -10)},
               {0.0f, k2dVector(0, 10), k2dVector(0, 0)},
               {0.5f, k2dVector(0, 10), k2dVector(0, -5)},
               {1.0f, k2dVector(0, -10), k2dVector(0, -10)}};   // already separating
   for (const Row& r : rows)
   {
      FloorContact f(r.velocity);
      f.src.setRestitution(r.restitution);
      // Without friction only the normal impulse is left to act.
      f.src.setDynamicFriction(0.0f);
      P::resolveRigidBodyCollision(true, true, f.status, 0);
      EXPECT_TRUE(f.status.mHandled);
      EXPECT_VEC_NEAR(r.expected.x, r.expected.y, f.src.getGrossLinearVelocity());
      // The contact lies straight below the centre, so the impulse has no lever arm and the spin
      // stays exactly zero.
      EXPECT_EQ(0.0f, f.src.getGrossAngularVelocity());
      EXPECT_EQ(k2dVector(0, 0), f.dst.getGrossLinearVelocity());
   }
}

TEST(K2DCollisionRigid, OffCentreContactTurnsTheSource)
{
   // The contact is shifted by 0.5 from the centre line, so part of the impulse goes into spin and
   // the box rebounds slower than the 10 it came with.
   FloorContact f(k2dVector(0, 10), k2dVector(0.5f, 11));
   f.src.setRestitution(1.0f);
   P::resolveRigidBodyCollision(true, true, f.status, 0);

   // By hand: r = (0.5, 1), n = (0, 1), vn = -10, K = 1/m + (1/I) 0.25,
   // j = vn / K, no tangential motion, P = -(1 + e) j n.
   const F32 im = f.src.getInverseMass();
   const F32 ii = f.src.getInverseInertialMoment();
   const F32 k = im + ii * 0.25f;
   const F32 j = -10.0f / k;
   const k2dVector impulse(0.0f, -2.0f * j);
   // The source takes the opposite of this impulse, hence the minus. For this box m/I is 1.5, so K
   // is 1.375/m and the velocity becomes 10 - 20/1.375, about -4.55.
   EXPECT_VEC_NEAR(0.0f, 10.0f - im * impulse.y, f.src.getGrossLinearVelocity());
   const F32 w = ii * (0.5f * impulse.y);
   // The body reports degrees, and w is in radians. The conversion also enlarges rounding errors
   // about 57 times, so the tolerance is wider than Near.
   EXPECT_NEAR(-w * 180.0f / (F32)M_PI, f.src.getGrossAngularVelocity(), 1e-3f);
   // Makes sure that the formula above did not match merely because both sides were zero.
   EXPECT_NE(0.0f, f.src.getGrossAngularVelocity());
}

TEST(K2DCollisionRigid, FrictionAndOnlyTheSourceMaterial)
{
   // Sliding at 3 across the floor, the contact 1 below the centre: the
   // normal impulse is j = -10 per unit mass, and friction 0.2 would take
   // 0.2 x 10 = 2 off the slide. But friction at most stops the contact
   // point's slide, which the turn it gives the box stops too: with
   // k = 1/m + 1/I it takes 3 / (m k) = 1.2 off the centre's motion, for
   // friction 0.2 and 0.5 alike; it never reverses the slide.
   struct Row
   {
      F32 friction;
      F32 expectedX;
   } rows[] = {{0.0f, 3.0f}, {0.2f, 1.8f}, {0.5f, 1.8f}};
   for (const Row& r : rows)
   {
      // The destination's material is tried at both extremes and must not matter. If restitution
      // were averaged, for example, a destination value of 0 would give a rebound of -5 instead of
      // -10.
      for (F32 dstMaterial : {0.0f, 1.0f})
      {
         FloorContact f(k2dVector(3, 10));
         f.src.setDynamicFriction(r.friction);
         f.src.setRestitution(1.0f);
         f.dst.setDynamicFriction(dstMaterial);
         f.dst.setRestitution(dstMaterial);
         P::resolveRigidBodyCollision(true, true, f.status, 0);
         EXPECT_VEC_NEAR(r.expectedX, -10.0f, f.src.getGrossLinearVelocity());
      }
   }
}

TEST(K2DCollisionRigid, ImmovableMasslessAndLimits)
{
   // A massless source keeps its velocity; the movable destination takes it all.
   {
      FloorContact f;
      // The fixture's floor is immovable; left so, neither side could take the impulse, which is
      // the next case.
      f.dst.setImmovable(false);
      f.src.setAutoMassInertia(false);
      f.src.setMass(0.0f);
      f.src.setInertialMoment(0.0f);
      P::resolveRigidBodyCollision(true, true, f.status, 0);
      EXPECT_VEC_NEAR(0, 10, f.src.getGrossLinearVelocity());
      // Positive y is away from the source, so the destination is pushed in the direction the
      // source was moving.
      EXPECT_GT(f.dst.getGrossLinearVelocity().y, 0.0f);
   }
   // Neither party can move: no impulse, no NaN, still handled.
   {
      // The floor is immovable already, so both inverse masses drop out and an unguarded division
      // by their sum would give no finite result.
      FloorContact f;
      f.src.setImmovable(true);
      // Set again after the body becomes immovable, so the starting velocity is known whatever
      // that call did to it.
      f.src.setGrossLinearVelocity(k2dVector(0, 10));
      P::resolveRigidBodyCollision(true, true, f.status, 0);
      EXPECT_TRUE(f.status.mHandled);
      EXPECT_VEC_NEAR(0, 10, f.src.getGrossLinearVelocity());
      EXPECT_EQ(k2dVector(0, 0), f.dst.getGrossLinearVelocity());
   }
   // The results go through the setters: the speed limit holds.
   {
      FloorContact f;
      // The limit lies below the incoming speed of 10, and the result is expected exactly at it,
      // pointing away from the floor.
      f.src.setMaxLinearVelocity(5.0f);
      P::resolveRigidBodyCollision(true, true, f.status, 0);
      EXPECT_VEC_NEAR(0, -5, f.src.getGrossLinearVelocity());
   }
}

//------------------------------------------------------------------ BOUNCE, CLAMP, STICKY, KILL, CUSTOM

TEST(K2DCollisionModes, BounceAndClamp)
{
   // Bounce reflects and then scales the whole vector: (3, 4) becomes (3, -4) and, times 0.5,
   // (1.5, -2). Clamp only removes the part going into the surface, leaving (3, 0). The separating
   // rows stay as they are in both modes.
   struct Row
   {
      bool bounce;
      k2dVector velocity, expected;
   } rows[] = {{true, k2dVector(3, 4), k2dVector(1.5f, -2)},
               {false, k2dVector(3, 4), k2dVector(3, 0)},
               {true, k2dVector(3, -4), k2dVector(3, -4)},
               {false, k2dVector(3, -4), k2dVector(3, -4)}};
   for (const Row& r : rows)
   {
      FloorContact f(r.velocity);
      f.src.setRestitution(0.5f);
      f.dst.setImmovable(false);
      // The destination approaches as well, so its unchanged velocity below shows that the false
      // flag kept it out, not that it had nothing to resolve.
      f.dst.setGrossLinearVelocity(r.velocity * -1.0f);   // into the source from below
      // Differs from the source's value so that a mix-up shows: 0.25 would turn (3, 4) into (0.75,
      // -1).
      f.dst.setRestitution(0.25f);
      if (r.bounce)
         P::resolveBounceCollision(true, false, f.status, 0);
      else
         P::resolveClampCollision(true, false, f.status, 0);
      EXPECT_TRUE(f.status.mHandled);
      EXPECT_VEC_NEAR(r.expected.x, r.expected.y, f.src.getGrossLinearVelocity());
      EXPECT_VEC_NEAR(-r.velocity.x, -r.velocity.y, f.dst.getGrossLinearVelocity());
   }

   // The destination side: the negated normal and its own restitution.
   FloorContact f(k2dVector(0, 0));
   f.dst.setImmovable(false);
   // Moving up into the source. Against the negated normal (0, 1) this is -4, an approach;
   // reflected and halved it becomes (1.5, 2).
   f.dst.setGrossLinearVelocity(k2dVector(3, -4));
   f.dst.setRestitution(0.5f);
   P::resolveBounceCollision(false, true, f.status, 0);
   EXPECT_VEC_NEAR(1.5f, 2, f.dst.getGrossLinearVelocity());
   // The bounce has changed the velocity, so the clamp needs its input restored.
   f.dst.setGrossLinearVelocity(k2dVector(3, -4));
   P::resolveClampCollision(false, true, f.status, 0);
   EXPECT_VEC_NEAR(3, 0, f.dst.getGrossLinearVelocity());
}

TEST(K2DCollisionModes, StickyKillAndCustom)
{
   FloorContact f(k2dVector(3, 4));
   f.dst.setImmovable(false);
   // A velocity other than zero shows that the first sticky call stops the source alone.
   f.dst.setGrossLinearVelocity(k2dVector(1, 1));
   P::resolveStickyCollision(true, false, f.status, 0);
   EXPECT_EQ(k2dVector(0, 0), f.src.getGrossLinearVelocity());
   EXPECT_VEC_NEAR(1, 1, f.dst.getGrossLinearVelocity());
   P::resolveStickyCollision(false, true, f.status, 0);
   EXPECT_EQ(k2dVector(0, 0), f.dst.getGrossLinearVelocity());

   P::resolveKillCollision(true, false, f.status, 0);
   // The owner counts the delete requests and stays alive, so the same fixture serves the steps
   // below.
   EXPECT_EQ(1u, f.srcOwner.deletes);
   EXPECT_EQ(0u, f.dstOwner.deletes);

   // Cleared so that the custom resolver has to set it itself, whatever the earlier calls left
   // behind.
   f.status.mHandled = false;
   P::resolveCustomCollision(true, true, f.status, 0);
   EXPECT_TRUE(f.status.mHandled);
   ASSERT_EQ(1u, f.srcOwner.responses.size());
   ASSERT_EQ(1u, f.dstOwner.responses.size());
   EXPECT_EQ(&f.src, f.srcOwner.responses[0].mSrcPhysics);
   // Each owner gets the record from its own side: for the destination, source and destination
   // bodies and objects are swapped.
   const P::cCollisionStatus& reversed = f.dstOwner.responses[0];
   EXPECT_EQ(&f.dst, reversed.mSrcPhysics);
   EXPECT_EQ(&f.dstOwner, reversed.mSrcObject);
   EXPECT_EQ(&f.srcOwner, reversed.mDstObject);
   // The normal is not turned round with the rest, so a custom handler on the destination side
   // still sees it pointing to the original source.
   EXPECT_EQ(f.status.mCollisionNormal, reversed.mCollisionNormal);
}

// Only the modes of solving sides run, each on its own party, with the source first.
// CUSTOM_RESPONSE and KILL are used because both leave a trace at the owner.
TEST(K2DCollisionModes, ForwardDispatchByWhoSolves)
{
   struct Row
   {
      const char* what;
      bool srcSolve, dstSolve;
      P::eCollisionResponse srcMode, dstMode;
      std::vector<std::string> trace;
   } rows[] = {
      {"neither", false, false, P::CUSTOM_RESPONSE, P::KILL, {}},
      {"destination only", false, true, P::CUSTOM_RESPONSE, P::KILL, {"dst.delete"}},
      {"source only", true, false, P::CUSTOM_RESPONSE, P::KILL, {"src.custom"}},
      {"equal modes", true, true, P::CUSTOM_RESPONSE, P::CUSTOM_RESPONSE, {"src.custom", "dst.custom"}},
      {"equal kills", true, true, P::KILL, P::KILL, {"src.delete", "dst.delete"}},
      {"different modes", true, true, P::CUSTOM_RESPONSE, P::KILL, {"src.custom", "dst.delete"}},
      {"different modes reversed", true, true, P::KILL, P::CUSTOM_RESPONSE, {"src.delete", "dst.custom"}},
   };
   for (const Row& r : rows)
   {
      FloorContact f;
      std::vector<std::string> trace;
      // Both owners write to one list, so the order between them is checked and not just what each
      // received.
      f.srcOwner.trace = &trace;
      f.dstOwner.trace = &trace;
      f.src.setCollisionResponseMode(r.srcMode);
      f.dst.setCollisionResponseMode(r.dstMode);
      f.status.mSrcSolve = r.srcSolve;
      f.status.mDstSolve = r.dstSolve;
      f.status.mCollisionTimeReal = -0.5f;
      // The contacts at (0, 11) and (2, 11) average to (1, 11).
      f.status.mContactCount = 2;
      f.status.mSrcContacts[1].set(2, 11);
      f.status.mDstContacts[1].set(2, 11);
      P::resolveForwardCollision(f.status);
      EXPECT_EQ(r.trace, trace) << r.what;
      // The record counts as handled only when at least one side had something to run.
      EXPECT_EQ(!r.trace.empty(), (bool)f.status.mHandled) << r.what;
      // Averaged to one contact first, a negative time made 0.
      EXPECT_EQ(1u, f.status.mContactCount) << r.what;
      EXPECT_VEC_NEAR(1, 11, f.status.mSrcContacts[0]);
      // The row in which neither side solves expects this too, so the preparation does not depend
      // on who solves.
      EXPECT_EQ(0.0f, f.status.mCollisionTimeReal) << r.what;
   }

   // STICKY on the source side, CUSTOM on the destination: each its own.
   FloorContact f(k2dVector(3, 4));
   f.dst.setImmovable(false);
   f.src.setCollisionResponseMode(P::STICKY);
   f.dst.setCollisionResponseMode(P::CUSTOM_RESPONSE);
   P::resolveForwardCollision(f.status);
   EXPECT_EQ(k2dVector(0, 0), f.src.getGrossLinearVelocity());
   EXPECT_EQ(0u, f.srcOwner.responses.size());
   ASSERT_EQ(1u, f.dstOwner.responses.size());
   // The destination's handler sees its own body as the source, as when the custom resolver is
   // called directly.
   EXPECT_EQ(&f.dst, f.dstOwner.responses[0].mSrcPhysics);
}

//------------------------------------------------------------------ solving

TEST(K2DCollisionSolve, MovesToContactAndOutOfOverlaps)
{
   // Not a collision: nothing happens.
   {
      FloorContact f;
      f.status.mCollided = false;
      // A target that is still active afterwards shows that solving stopped before it touched the
      // source.
      f.src.setPositionTarget(k2dVector(0, 50), false, false, false, 0.0f);
      P::solveCollision(f.status);
      EXPECT_TRUE(f.src.getPositionTargetActive());
      EXPECT_VEC_NEAR(0, 10, f.src.getGrossLinearVelocity());
      EXPECT_FALSE(f.status.mHandled);
   }
   // A solving source loses its targets and stops 0.001 short of the contact.
   {
      k2dCollisionPair p;
      k2dShapeBody(p.src, k2dVector(0, 0), k2dVector(10, 0), P::POLYGON);
      k2dShapeBody(p.dst, k2dVector(5, 0), k2dVector(0, 0), P::POLYGON);
      p.src.setPositionTarget(k2dVector(50, 0), false, false, false, 0.0f);
      p.src.setRotationTarget(90.0f, false, false, false, 0.0f);
      // Real detection fills the record here, so the move below uses a computed collision time.
      ASSERT_TRUE(p.collide());
      p.status.mSrcSolve = true;
      P::solveCollision(p.status);
      EXPECT_FALSE(p.src.getPositionTargetActive());
      EXPECT_FALSE(p.src.getRotationTargetActive());
      // The boxes reach 1 from their centres, so they touch when the source is at 5 - 1 - 1 = 3;
      // the gap leaves it at 2.999.
      EXPECT_NEAR(2.999f, p.src.getPosition().x, Near);
      EXPECT_EQ(0.0f, p.src.getPosition().y);
      EXPECT_VEC_NEAR(5, 0, p.dst.getPosition());
      EXPECT_TRUE(p.status.mHandled);
   }
   // Time 0: nothing moves. A still source hit by a moving destination: no NaN.
   for (const k2dVector& v : {k2dVector(10, 0), k2dVector(0, 0)})
   {
      FloorContact f(v);
      // Pairs each velocity with the other reason to stay put: the moving source gets time 0, and
      // the still one gets 0.3 but has no direction to move along.
      f.status.mCollisionTimeReal = v.x == 0.0f ? 0.3f : 0.0f;
      P::moveToCollisionPoint(f.status);
      EXPECT_EQ(k2dVector(0, 10), f.src.getPosition());
   }
   // An overlap of 2 along x: the source moves 2.001, the destination stays.
   {
      FloorContact f;
      f.status.mOverlapped = true;
      f.status.mCollisionTimeReal = -2.0f;
      // The push runs from the source contact to the destination contact, here (2, 0), with 0.001
      // added to its length so that the shapes end up apart.
      f.status.mSrcContacts[0].set(1, 10);
      f.status.mDstContacts[0].set(3, 10);
      P::solveCollision(f.status);
      EXPECT_VEC_NEAR(2.001f, 10, f.src.getPosition());
      EXPECT_VEC_NEAR(0, 12, f.dst.getPosition());
      EXPECT_TRUE(f.status.mHandled);

      // Coincident contacts push along the normal.
      f.status.mSrcContacts[0] = f.status.mDstContacts[0];
      // Without a distance between the contacts there is no direction to take from them. The 0.001
      // then goes along (0, -1), on top of the earlier move: x stays 2.001 and y goes from 10 to
      // 9.999.
      P::resolveOverlapPair(f.status, 0);
      EXPECT_VEC_NEAR(2.001f, 9.999f, f.src.getPosition());
   }
   // A trigger's overlap is left alone.
   {
      FloorContact f;
      f.srcOwner.trigger = true;
      f.status.mOverlapped = true;
      f.status.mSrcContacts[0].set(1, 10);
      f.status.mDstContacts[0].set(3, 10);
      P::solveCollision(f.status);
      EXPECT_VEC_NEAR(0, 10, f.src.getPosition());
      // The unchanged velocity shows that the rigid response is skipped as well, not only the
      // push.
      EXPECT_VEC_NEAR(0, 10, f.src.getGrossLinearVelocity());
      EXPECT_FALSE(f.status.mHandled);
   }
   // Backing away: 0.001 along the normal, and only for a solving source.
   {
      FloorContact f;
      P::backAway(f.status);
      EXPECT_VEC_NEAR(0, 9.999f, f.src.getPosition());
      // A second move would end at 9.998, which is further off than the tolerance, so this check
      // can tell the difference.
      f.status.mSrcSolve = false;
      P::backAway(f.status);
      EXPECT_VEC_NEAR(0, 9.999f, f.src.getPosition());
   }
}

//------------------------------------------------------------------ history

class K2DCollisionHistory : public SimTest
{
protected:
   // Console variables are shared by the whole process, so values left here would reach later
   // tests. An empty string selects the default, as the tables below rely on.
   void TearDown() override
   {
      Con::setVariable("$pref::K2D::contactHistoryMax", "");
      Con::setVariable("$pref::K2D::contactHistorySolvedOnly", "");
      SimTest::TearDown();
   }
   // Reduces the history to its collision times, in stored order; the tests use the time as a
   // label for each record.
   static std::vector<F32> times(k2dPhysics& body)
   {
      std::vector<F32> out;
      for (const P::cCollisionStatus& s : body.getCollisionHistory())
         out.push_back(s.mCollisionTimeReal);
      return out;
   }
};

TEST_F(K2DCollisionHistory, KeepsTheNewestUpToTheMaximum)
{
   // With a maximum of 3, adding 1 to 5 drops 1 and 2 and keeps the rest oldest first. An empty
   // setting keeps a single record, and an inactive history keeps none whatever the maximum.
   struct Row
   {
      const char* max;
      bool active;
      std::vector<F32> kept;
   } rows[] = {{"3", true, {3, 4, 5}}, {"", true, {5}}, {"3", false, {}}};
   for (const Row& r : rows)
   {
      Con::setVariable("$pref::K2D::contactHistoryMax", r.max);
      FloorContact f;
      f.src.setCollisionHistoryActive(r.active);
      for (int i = 1; i <= 5; i++)
      {
         // Small whole numbers are exact as floats, so the lists can be compared with plain
         // equality.
         f.status.mCollisionTimeReal = (F32)i;
         f.src.addCollisionHistory(f.status);
      }
      EXPECT_EQ(r.kept, times(f.src)) << r.max;
   }
}

// Only "0" stops solveCollision from adding a record; an empty setting behaves like "1".
TEST_F(K2DCollisionHistory, SolvingAddsUnlessSolvedOnlyIsOff)
{
   for (const char* solvedOnly : {"", "1", "0"})
   {
      Con::setVariable("$pref::K2D::contactHistorySolvedOnly", solvedOnly);
      FloorContact f;
      f.src.setCollisionHistoryActive(true);
      P::solveCollision(f.status);
      // Reading the first character is valid for the empty string too, where it is the terminator
      // and so not '0'.
      EXPECT_EQ(solvedOnly[0] == '0' ? 0u : 1u, f.src.getCollisionHistory().size()) << solvedOnly;
   }
}
}
