// Fuzz target: collision detection, response and line casts between two
// bodies built from the input (shapes of 0 to 64 vertices, sizes, poses,
// velocities, modes, steps, all within bounded ranges). Whatever the input,
// no record, body or cast may hold a NaN or an infinity, and nothing may
// crash or trip a sanitizer.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "K2D/physics/k2dPhysics.h"
#include "K2D/physics/k2dPhysicsOwner.h"
#include "console/simObject.h"
#include "fuzzSupport.h"

namespace
{
// Hands out the input as numbers. Once the bytes run out it returns zeros, so even an empty input
// builds two complete bodies.
class Reader
{
   const uint8_t* mData;
   size_t mSize;
   size_t mAt = 0;

public:
   Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
   U8 byte() { return mAt < mSize ? mData[mAt++] : 0; }
   /// A value in [-range, range) in steps of range / 32768.
   F32 value(F32 range)
   {
      // The two bytes form a signed 16-bit value: with a range of 64, raw 16384 gives 32 and raw
      // -32768 gives -64, while +64 is never reached.
      const S16 raw = (S16)(byte() | (byte() << 8));
      return (F32)raw * (range / 32768.0f);
   }
   /// A coordinate that is often exactly on a small grid (coincident centres,
   /// points on edges) and otherwise anywhere in range.
   F32 coordinate(F32 range) { return (byte() & 1) ? (F32)(S32)value(8.0f) * 0.5f : value(range); }
};

class Owner : public SimObject, public k2dPhysicsOwner
{
public:
   bool trigger = false;
   bool getFlipX() const override { return false; }
   bool getFlipY() const override { return false; }
   bool getIsTrigger() const override { return trigger; }
   // Does nothing because the owners are locals of the test function and must not be deleted.
   void safeDelete() override {}
   bool onCustomCollisionDetection(F32, k2dPhysics::cCollisionStatus*) override { return false; }
   void onCustomCollisionResponse(k2dPhysics::cCollisionStatus* status) override { status->mHandled = true; }
};

bool finite(const k2dVector& v)
{
   return std::isfinite(v.x) && std::isfinite(v.y);
}

void check(bool ok)
{
   if (!ok)
      __builtin_trap();
}

void checkRecord(const k2dPhysics::cCollisionStatus& s)
{
   check(finite(s.mCollisionNormal) && std::isfinite(s.mCollisionTimeNorm) && std::isfinite(s.mCollisionTimeReal) &&
         std::isfinite(s.mFullTimeStep) && s.mContactCount <= 2);
   // Both contact slots must be finite whatever mContactCount says, so unused slots count too.
   for (U32 i = 0; i < 2; i++)
      check(finite(s.mSrcContacts[i]) && finite(s.mDstContacts[i]));
}

void checkBody(const k2dPhysics& b)
{
   check(finite(b.getPosition()) && std::isfinite(b.getRotation()) && finite(b.getGrossLinearVelocity()) &&
         std::isfinite(b.getGrossAngularVelocity()));
}

// The order of the reads here is the input format; moving one changes what every saved input
// means.
void shape(k2dPhysics& body, Reader& in)
{
   body.setSize(k2dVector(in.value(16.0f), in.value(16.0f)));
   body.setCollisionCircleSuperscribed(in.byte() & 1);
   const U8 kind = in.byte();
   if (kind & 0x80)
   {
      k2dVector points[k2dPhysics::MaxCollisionPolyVertices];
      // The whole byte is reduced, high bit included: with a maximum of 64, 128 gives 63 vertices,
      // 130 gives none and 194 gives 64, which just fills the array.
      const U32 count = kind % (k2dPhysics::MaxCollisionPolyVertices + 1);
      // Grid coordinates run from -4 to 3.5 in halves whatever range is passed, so points can lie
      // beyond 2.
      for (U32 i = 0; i < count; i++)
         points[i].set(in.coordinate(2.0f), in.coordinate(2.0f));
      body.setCollisionPolyCustom(count, points);
   }
   else
      body.setCollisionPolyPrimitive(kind % (k2dPhysics::MaxCollisionPolyVertices + 1));
   body.setCollisionDetectionMode((k2dPhysics::eCollisionDetection)(in.byte() % 4));
   // Adding 1 gives responses 1 to 6; value 0 is never chosen.
   body.setCollisionResponseMode((k2dPhysics::eCollisionResponse)(1 + in.byte() % 6));
   body.setPosition(k2dVector(in.coordinate(64.0f), in.coordinate(64.0f)));
   body.setRotation(in.value(720.0f));
   body.setGrossLinearVelocity(k2dVector(in.coordinate(200.0f), in.coordinate(200.0f)));
   body.setGrossAngularVelocity(in.value(720.0f));
   body.setRestitution(in.value(2.0f));
   body.setDynamicFriction(in.value(2.0f));
   const U8 flags = in.byte();
   if (flags & 1)
      body.setImmovable(true);
   if (flags & 2)
   {
      body.setAutoMassInertia(false);
      body.setMass(0.0f);
   }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // A run reads at most 842 bytes: up to 413 for each body and 16 for the rest.
   if (size > 4096)
      return 0;
   Reader in(data, size);
   // Declared before the bodies, so the owners they point to are destroyed after them.
   Owner srcOwner, dstOwner;
   k2dPhysics src, dst;
   src.initialise(&srcOwner);
   dst.initialise(&dstOwner);
   shape(src, in);
   shape(dst, in);
   srcOwner.trigger = in.byte() & 1;
   // The step lies between 0 and 4, both included.
   const F32 dt = mFabs(in.value(4.0f));

   k2dPhysics::cCollisionStatus status;
   status.mSrcObject = &srcOwner;
   status.mDstObject = &dstOwner;
   status.mSrcPhysics = &src;
   status.mDstPhysics = &dst;
   // Read before the branch, so the line cast takes the same bytes whether or not the bodies
   // collide.
   const U8 solve = in.byte();
   if (k2dPhysics::calculateCollision(dt, status))
   {
      checkRecord(status);
      k2dPhysics::cCollisionStatus reversed;
      k2dPhysics::reverseCollisionStatus(status, reversed);
      checkRecord(reversed);
      // Bit 0 solves the source and bit 1 the destination: 2 moves only the destination's flag to
      // true, 0 neither.
      status.mSrcSolve = solve & 1;
      status.mDstSolve = (solve >> 1) & 1;
      k2dPhysics::solveCollision(status);
      k2dPhysics::backAway(status);
   }
   // Also runs when no collision was found, so the record must be finite then too.
   checkRecord(status);
   checkBody(src);
   checkBody(dst);

   const k2dVector start(in.coordinate(64.0f), in.coordinate(64.0f));
   const k2dVector end(in.coordinate(64.0f), in.coordinate(64.0f));
   k2dVector normal;
   F32 fraction = 0.0f;
   // The cast meets the destination as the response left it, and its outputs are checked only on a
   // hit.
   if (dst.castLine(start, end, normal, fraction))
      check(finite(normal) && std::isfinite(fraction));
   return 0;
}
