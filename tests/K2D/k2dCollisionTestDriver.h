#ifndef _KORVANE_TESTS_K2DCOLLISIONTESTDRIVER_H_
#define _KORVANE_TESTS_K2DCOLLISIONTESTDRIVER_H_

// Steps a set of bodies the way a scene's collision pass does, until scene
// objects exist: a constant force, then each body in order swept against its
// candidates, the earliest collision solved and the rest of the step moved.
// Used by the determinism tests and the collision benchmarks.

#include <cstring>
#include <memory>
#include <vector>

#include "K2D/physics/k2dPhysics.h"
#include "K2D/physics/k2dPhysicsOwner.h"
#include "console/simObject.h"

/// A deterministic generator (xorshift64*), the same on every platform.
class k2dTestRandom
{
   U64 mState;

public:
   explicit k2dTestRandom(U64 seed) : mState(seed ? seed : 0x9E3779B97F4A7C15ull) {}
   U64 next()
   {
      mState ^= mState >> 12;
      mState ^= mState << 25;
      mState ^= mState >> 27;
      return mState * 0x2545F4914F6CDD1Dull;
   }
   /// Uniform in [lo, hi).
   F32 range(F32 lo, F32 hi) { return lo + (hi - lo) * (F32)((next() >> 40) * (1.0 / 16777216.0)); }
   /// Uniform in [0, n).
   U32 below(U32 n) { return (U32)(next() >> 33) % n; }
};

/// FNV-1a over values, for digests of records and body states.
class k2dTestDigest
{
   U64 mHash = 0xcbf29ce484222325ull;

public:
   void bytes(const void* data, size_t size)
   {
      const unsigned char* p = static_cast<const unsigned char*>(data);
      for (size_t i = 0; i < size; i++)
      {
         mHash ^= p[i];
         mHash *= 0x100000001b3ull;
      }
   }
   void f32(F32 v)
   {
      U32 bits;
      std::memcpy(&bits, &v, sizeof(bits));
      bytes(&bits, sizeof(bits));
   }
   void u32(U32 v) { bytes(&v, sizeof(v)); }
   void vec(const k2dVector& v)
   {
      f32(v.x);
      f32(v.y);
   }
   U64 value() const { return mHash; }
};

/// An owner that counts what is asked of it and knows its index.
class k2dDriverOwner : public SimObject, public k2dPhysicsOwner
{
public:
   U32 index = 0;
   U32 deletes = 0;
   U32 customResponses = 0;

   bool getFlipX() const override { return false; }
   bool getFlipY() const override { return false; }
   bool getIsTrigger() const override { return false; }
   void safeDelete() override { deletes++; }
   bool onCustomCollisionDetection(F32, k2dPhysics::cCollisionStatus*) override { return false; }
   void onCustomCollisionResponse(k2dPhysics::cCollisionStatus* status) override
   {
      customResponses++;
      status->mHandled = true;
   }
};

/// The values of a record, its parties as owner indices (never addresses).
inline void k2dDigestRecord(k2dTestDigest& d, const k2dPhysics::cCollisionStatus& s)
{
   const U8 flags[5] = {s.mHandled, s.mCollided, s.mOverlapped, s.mSrcSolve, s.mDstSolve};
   d.bytes(flags, sizeof(flags));
   d.u32(s.mSrcObject ? static_cast<k2dDriverOwner*>(s.mSrcObject)->index : 0xFFFFFFFFu);
   d.u32(s.mDstObject ? static_cast<k2dDriverOwner*>(s.mDstObject)->index : 0xFFFFFFFFu);
   d.vec(s.mCollisionNormal);
   d.f32(s.mCollisionTimeNorm);
   d.f32(s.mCollisionTimeReal);
   d.f32(s.mFullTimeStep);
   d.u32(s.mContactCount);
   for (U32 i = 0; i < 2; i++)
   {
      d.vec(s.mSrcContacts[i]);
      d.vec(s.mDstContacts[i]);
   }
}

inline void k2dDigestBody(k2dTestDigest& d, const k2dPhysics& b)
{
   d.vec(b.getPosition());
   d.f32(b.getRotation());
   d.vec(b.getGrossLinearVelocity());
   d.f32(b.getGrossAngularVelocity());
}

/// The largest distance of the body's shapes from its position.
inline F32 k2dBodyReach(const k2dPhysics& body)
{
   F32 reach = body.getCollisionCircleRadius();
   for (const k2dVector& v : body.getCollisionPolyLocal())
      if (v.len() > reach)
         reach = v.len();
   return reach;
}

class k2dCollisionDriver
{
public:
   std::vector<std::unique_ptr<k2dDriverOwner>> owners;
   std::vector<std::unique_ptr<k2dPhysics>> bodies;
   std::vector<F32> reach;
   k2dVector force;
   /// Digest of every record found and every body state after each tick.
   k2dTestDigest digest;
   U32 collisions = 0;

   k2dPhysics& add()
   {
      owners.emplace_back(new k2dDriverOwner);
      owners.back()->index = (U32)owners.size() - 1;
      bodies.emplace_back(new k2dPhysics);
      bodies.back()->initialise(owners.back().get());
      return *bodies.back();
   }
   /// Call once every body is shaped.
   void finish()
   {
      reach.resize(bodies.size());
      for (size_t i = 0; i < bodies.size(); i++)
         reach[i] = k2dBodyReach(*bodies[i]);
   }

   /// Whether the swept boxes of the two bodies meet over dt, from the
   /// cached positions and velocities (plain arithmetic: this runs for every
   /// pair on every tick).
   bool mayMeet(U32 i, U32 j, F32 dt) const
   {
      const F32 r = reach[i] + reach[j];
      const F32 gx = mPosition[j].x - mPosition[i].x;
      const F32 mx = r + (mFabs(mVelocity[i].x) + mFabs(mVelocity[j].x)) * dt;
      if (gx > mx || gx < -mx)
         return false;
      const F32 gy = mPosition[j].y - mPosition[i].y;
      const F32 my = r + (mFabs(mVelocity[i].y) + mFabs(mVelocity[j].y)) * dt;
      return gy <= my && gy >= -my;
   }

   /// Tests body i against the candidates, solves the earliest collision
   /// and moves the body for the rest of the step. Returns the index of
   /// the body it collided with, or -1.
   S32 stepBody(U32 i, const U32* candidates, U32 count, F32 dt, bool digestRecords)
   {
      k2dPhysics& body = *bodies[i];
      k2dPhysics::cCollisionStatus best;
      bool found = false;
      S32 other = -1;
      for (U32 c = 0; c < count; c++)
      {
         const U32 j = candidates[c];
         if (j == i)
            continue;
         k2dPhysics::cCollisionStatus status;
         status.mSrcObject = owners[i].get();
         status.mDstObject = owners[j].get();
         status.mSrcPhysics = &body;
         status.mDstPhysics = bodies[j].get();
         status.mSrcSolve = true;
         status.mDstSolve = !bodies[j]->getImmovable();
         if (!k2dPhysics::calculateCollision(dt, status))
            continue;
         if (digestRecords)
            k2dDigestRecord(digest, status);
         if (!found || status.mCollisionTimeReal < best.mCollisionTimeReal)
         {
            best = status;
            found = true;
            other = (S32)j;
         }
      }
      F32 rest = dt;
      if (found)
      {
         collisions++;
         k2dPhysics::solveCollision(best);
         if (best.mCollisionTimeReal > 0.0f && best.mCollisionTimeReal < dt)
            rest = dt - best.mCollisionTimeReal;
         if (digestRecords)
            k2dDigestRecord(digest, best);
      }
      body.updateSpatials(rest);
      return other;
   }

   /// One tick with every other body as a candidate whose swept box meets.
   void tick(F32 dt)
   {
      const U32 n = (U32)bodies.size();
      for (U32 i = 0; i < n; i++)
         if (!bodies[i]->getImmovable())
            bodies[i]->setGrossLinearVelocity(bodies[i]->getGrossLinearVelocity() + force * dt);
      mPosition.resize(n);
      mVelocity.resize(n);
      for (U32 i = 0; i < n; i++)
         cache(i);
      std::vector<U32> candidates;
      candidates.reserve(n);
      for (U32 i = 0; i < n; i++)
      {
         if (bodies[i]->getImmovable())
            continue;
         candidates.clear();
         for (U32 j = 0; j < n; j++)
            if (j != i && mayMeet(i, j, dt))
               candidates.push_back(j);
         const S32 other = stepBody(i, candidates.data(), (U32)candidates.size(), dt, true);
         cache(i);
         if (other >= 0)
            cache((U32)other);
      }
      for (const auto& b : bodies)
         k2dDigestBody(digest, *b);
   }

private:
   std::vector<k2dVector> mPosition, mVelocity;

   void cache(U32 i)
   {
      mPosition[i] = bodies[i]->getPosition();
      mVelocity[i] = bodies[i]->getGrossLinearVelocity();
   }
};

#endif
