// The emitter's particles: the pool of 16-particle blocks with its free list
// and circular active list (newest right after the sentinel), emission from
// the quantity graphs, the making of one particle from the graphs, its
// integration each tick, and its collisions with the scene.

#include "K2D/k2dParticleEmitter.h"

#include <cmath>
#include <limits>

#include "K2D/k2dParticleEffectGraphs.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dUtility.h"
#include "math/mMathFn.h"

namespace
{
/// A uniform value between a and b; no draw when they are equal.
inline F32 uniformBetween(F32 a, F32 b)
{
   // Equal bounds leave the shared random generator untouched, so a graph without variation does
   // not shift the numbers drawn after it.
   if (a == b)
      return a;
   // The bounds may come in either order: for 3 and -1 the range is -1 to 3, and a draw of 0.25
   // gives 0. Callers rely on this for corner coordinates and for variations that turn negative.
   const F32 lo = getMin(a, b), hi = getMax(a, b);
   return lo + (hi - lo) * gK2DRandomGenerator.randF();
}

/// The product as an unsigned count, saturated (never an undefined cast).
inline U32 saturatedCount(F32 value)
{
   // Computed in F64 because an F32 cannot hold the largest U32 exactly. The negated test also
   // sends a NaN to zero, along with negatives and fractions below one: 2.7 gives 2, 0.9 and -3
   // give 0.
   const F64 count = std::floor((F64)value);
   if (!(count > 0.0))
      return 0;
   return count >= 4294967295.0 ? 0xFFFFFFFFu : (U32)count;
}

// The remainder keeps the sign of its input, so the result lies between -360 and 360 and is not
// moved to a positive range: 725 gives 5, -450 gives -90.
inline F32 wrapDegrees(F64 degrees)
{
   return (F32)std::fmod(degrees, 360.0);
}
} // namespace

// Tested against one emitter's live count, by integrateObject before it emits and by loadBody for
// each record. createParticle does not test it, so a new caller has to.
U32 k2dParticleEmitter::smMaxActiveParticles = 1000000;

//----------------------------------------------------------------------------
// Pool

void k2dParticleEmitter::createParticlePoolBlock()
{
   // Value-initialised: the plain fields start at zero, each particle's
   // controller is constructed once here and reused with its node.
   tParticleNode* block = new tParticleNode[ParticlePoolBlockSize]();
   // The list holds the block's address for destroyParticlePool, the one place here that deletes
   // blocks. It stores pointers to blocks, not nodes, so growing it leaves the addresses of live
   // particles unchanged.
   mParticlePool.push_back(block);
   // Linked in array order in front of the free list.
   for (U32 i = 0; i < ParticlePoolBlockSize; ++i)
      block[i].mNextNode = i + 1 < ParticlePoolBlockSize ? &block[i + 1] : mpFreeParticleNodes;
   // The first node of the block is handed out next and the last one leads on to the former free
   // list, which is empty when createParticle asks for the block.
   mpFreeParticleNodes = &block[0];
}

// For callers outside a tick, such as loadBody. With no shared state, configureParticle has a
// fresh one gathered for this single particle, so a loop that makes many should pass its own.
k2dParticleEmitter::tParticleNode* k2dParticleEmitter::createParticle()
{
   return createParticle(nullptr);
}

// Takes the head of the free list, adding a block when the list is empty, and links the node as
// the newest before giving it its start values. The node may have served an earlier particle, so
// configureParticle has to overwrite whatever must not carry over.
k2dParticleEmitter::tParticleNode* k2dParticleEmitter::createParticle(tTickState* state)
{
   if (!mpFreeParticleNodes)
      createParticlePoolBlock();
   tParticleNode* node = mpFreeParticleNodes;
   mpFreeParticleNodes = node->mNextNode;

   // The sentinel closes the ring, so no end needs a null test. In an empty list its next node is
   // itself, and the third assignment then sets its previous link, making the new node both newest
   // and oldest.
   node->mPreviousNode = &mParticleNodeHead;
   node->mNextNode = mParticleNodeHead.mNextNode;
   mParticleNodeHead.mNextNode->mPreviousNode = node;
   mParticleNodeHead.mNextNode = node;
   ++mActiveParticleCount;

   // The node is already linked and counted here, so it stays on the active list even when
   // configureParticle returns early for lack of a parent.
   configureParticle(node, state);
   return node;
}

// Unlinks the node and pushes it on the free list, so it is the next one reused. The particle must
// be on the active list, because both neighbours are written through. Its next link is
// overwritten, so a loop over the active list has to read that link before calling this.
void k2dParticleEmitter::freeParticle(tParticleNode* particle)
{
   particle->mPreviousNode->mNextNode = particle->mNextNode;
   particle->mNextNode->mPreviousNode = particle->mPreviousNode;
   particle->mPreviousNode = nullptr;
   particle->mNextNode = mpFreeParticleNodes;
   mpFreeParticleNodes = particle;
   --mActiveParticleCount;
}

// Removes the newest until the sentinel points at itself again, which also brings the live count
// down to zero. The blocks stay allocated for later particles.
void k2dParticleEmitter::freeAllParticles()
{
   while (mParticleNodeHead.mNextNode != &mParticleNodeHead)
      freeParticle(mParticleNodeHead.mNextNode);
}

// The particles are freed first so that the sentinel no longer points into a block when the blocks
// are deleted. The free list runs through the same blocks and is dropped with them; the next
// createParticle then starts a new pool.
void k2dParticleEmitter::destroyParticlePool()
{
   freeAllParticles();
   for (tParticleNode* block : mParticlePool)
      delete[] block;
   mParticlePool.clear();
   mpFreeParticleNodes = nullptr;
}

void k2dParticleEmitter::playEmitter(bool resetParticles)
{
   // Drops the emission time carried over from before, which would otherwise come out as extra
   // particles on the first tick.
   mTimeSinceLastGeneration = 0.0f;
   if (resetParticles)
      freeAllParticles();
   mPauseEmitter = false;
}

// Pausing stops emission only: live particles go on ageing and moving until they die. A single
// particle does not die of age, so it is removed here, and integrateObject makes a new one once
// the emitter plays again.
void k2dParticleEmitter::pauseEmitter()
{
   mPauseEmitter = true;
   if (mSingleParticle)
      freeAllParticles();
}

// Clears the particles but leaves mPauseEmitter as it is, so that flag still decides whether the
// next tick emits.
void k2dParticleEmitter::stopEmitter()
{
   freeAllParticles();
}

//----------------------------------------------------------------------------
// Integration

struct k2dParticleEmitter::tTickState
{
   // What the particles of one tick share, gathered once by prepareTick so that integrateParticle
   // does not go back to the emitter for each particle. Settings and ranges are copies, so a later
   // change to the emitter shows only in a newly prepared state.
   k2dGraphFieldBatch mGraphs;
   F32 mValues[k2dGraphFieldBatch::MaxGraphs];
   /// The life fraction mValues hold the graphs at (NaN: none yet).
   F32 mValuesTime;
   // These are positions in mValues, as returned by the batch's add, not values themselves. Two of
   // them may be the same position when a graph is not needed.
   U32 mSizeX, mSizeY, mSpeed, mSpin, mFixedForce, mRandomMotion;
   U32 mRed, mGreen, mBlue, mVisibility, mVisibilityScale;
   // Limits taken from the base graphs. They bound the product of a particle's start value and its
   // life graph, not the life graph alone.
   F32 mSizeXMin, mSizeXMax, mSizeYMin, mSizeYMax, mSpeedMin, mSpeedMax;
   F32 mFixedForceMin, mFixedForceMax, mRandomMotionMin, mRandomMotionMax;
   F32 mRedMin, mRedMax, mGreenMin, mGreenMax, mBlueMin, mBlueMax, mVisibilityMin, mVisibilityMax;
   k2dVector mFixedForceDirection;
   k2dVector mQuadCorners[4];
   F32 mAlignAngleOffset;
   bool mFixedAspect;
   bool mKeepAligned;
   bool mSingleParticle;
   bool mUsingAnimation;
};

// Fills the state from the emitter's settings and the effect's visibility scale. The parent must
// not be null, and this has to run before the first integrateParticle that uses the state.
void k2dParticleEmitter::prepareTick(tTickState& state, k2dParticleEmitterParent* parent) const
{
   state.mFixedAspect = mFixedAspect;
   // Only with both conditions does rotation follow the velocity each tick. An ALIGNED emitter
   // without the flag aligns a particle once, at birth, and lets it spin afterwards.
   state.mKeepAligned = mParticleOrientationMode == ALIGNED && mAlignKeepAligned;
   state.mSingleParticle = mSingleParticle;
   state.mUsingAnimation = mUsingAnimation;
   state.mAlignAngleOffset = mAlignAngleOffset;
   state.mFixedForceDirection = mFixedForceDirection;
   for (U32 i = 0; i < 4; ++i)
      state.mQuadCorners[i] = mQuadCorners[i];

   // Only the graphs the particles read this tick.
   k2dGraphFieldBatch& graphs = state.mGraphs;
   state.mSizeX = graphs.add(mSizeX.mLife);
   // With a fixed aspect the Y graph is not added; its index repeats X merely to stay valid, since
   // integrateParticle then copies the X size without reading it.
   state.mSizeY = mFixedAspect ? state.mSizeX : graphs.add(mSizeY.mLife);
   state.mSpeed = graphs.add(mSpeed.mLife);
   // An aligned particle takes no spin, so the index borrows the speed graph's position and is not
   // read in that mode.
   state.mSpin = state.mKeepAligned ? state.mSpeed : graphs.add(mSpin.mLife);
   state.mFixedForce = graphs.add(mFixedForce.mLife);
   state.mRandomMotion = graphs.add(mRandomMotion.mLife);
   state.mRed = graphs.add(mColourRed.mBase);
   state.mGreen = graphs.add(mColourGreen.mBase);
   state.mBlue = graphs.add(mColourBlue.mBase);
   state.mVisibility = graphs.add(mVisibility.mBase);
   // This effect graph is followed over each particle's life. The effect's other scales are
   // applied once, at birth, by configureParticle at the effect's age.
   state.mVisibilityScale = graphs.add(parent->getEffectGraphs().mVisibilityScale.mBase);
   graphs.fillConstants(state.mValues);
   // NaN compares unequal to every number, itself included, so the first particle is sure to have
   // the graphs evaluated, even at life fraction zero.
   state.mValuesTime = std::numeric_limits<F32>::quiet_NaN();

   state.mSizeXMin = mSizeX.mBase.getMinValue();
   state.mSizeXMax = mSizeX.mBase.getMaxValue();
   state.mSizeYMin = mSizeY.mBase.getMinValue();
   state.mSizeYMax = mSizeY.mBase.getMaxValue();
   state.mSpeedMin = mSpeed.mBase.getMinValue();
   state.mSpeedMax = mSpeed.mBase.getMaxValue();
   state.mFixedForceMin = mFixedForce.mBase.getMinValue();
   state.mFixedForceMax = mFixedForce.mBase.getMaxValue();
   state.mRandomMotionMin = mRandomMotion.mBase.getMinValue();
   state.mRandomMotionMax = mRandomMotion.mBase.getMaxValue();
   state.mRedMin = mColourRed.mBase.getMinValue();
   state.mRedMax = mColourRed.mBase.getMaxValue();
   state.mGreenMin = mColourGreen.mBase.getMinValue();
   state.mGreenMax = mColourGreen.mBase.getMaxValue();
   state.mBlueMin = mColourBlue.mBase.getMinValue();
   state.mBlueMax = mColourBlue.mBase.getMaxValue();
   state.mVisibilityMin = mVisibility.mBase.getMinValue();
   state.mVisibilityMax = mVisibility.mBase.getMaxValue();
}

// Advances one particle by elapsedTime, with t as its life fraction. The order matters: the graph
// values set size, speed and forces, these move the particle, and the rotation, matrix and corners
// are then built from the result. With t and elapsedTime both zero it only prepares a new particle
// for drawing.
void k2dParticleEmitter::integrateParticle(tTickState& state, tParticleNode* particle, F32 t, F32 elapsedTime)
{
   // The end of the last tick becomes the start of this one. interpolateTick later blends between
   // this position and the one stored at the end.
   particle->mPreTickPosition = particle->mRenderTickPosition = particle->mPostTickPosition;

   // Particles made in one tick with one lifetime share their life fraction.
   F32* const values = state.mValues;
   // Written as a negated equality so that the initial NaN enters the branch. Three particles born
   // together with a lifetime of 2 all reach 0.25 at age 0.5, and the graphs are evaluated once
   // for them.
   if (!(t == state.mValuesTime))
   {
      state.mGraphs.evaluate(t, values);
      state.mValuesTime = t;
   }
   // A start size of 4 at a life value of 0.5 gives 2, then held within the base graph's range.
   // The start value stays unchanged, so the life graph does not compound from tick to tick.
   particle->mRenderSize.x = mClampF(particle->mSize.x * values[state.mSizeX], state.mSizeXMin, state.mSizeXMax);
   particle->mRenderSize.y = state.mFixedAspect ? particle->mRenderSize.x
                                                : mClampF(particle->mSize.y * values[state.mSizeY], state.mSizeYMin,
                                                          state.mSizeYMax);
   particle->mRenderSpeed = mClampF(particle->mSpeed * values[state.mSpeed], state.mSpeedMin, state.mSpeedMax);
   const bool keepAligned = state.mKeepAligned;
   // Spin is the one scaled value here that is not clamped.
   if (!keepAligned)
      particle->mRenderSpin = particle->mSpin * values[state.mSpin];
   particle->mRenderFixedForce =
      mClampF(particle->mFixedForce * values[state.mFixedForce], state.mFixedForceMin, state.mFixedForceMax);
   particle->mRenderRandomMotion = mClampF(particle->mRandomMotion * values[state.mRandomMotion],
                                           state.mRandomMotionMin, state.mRandomMotionMax);

   // Colour has no start value per particle: it comes straight from the graphs at this life
   // fraction. Only the alpha is a product, of the emitter's visibility and the effect's scale,
   // bounded by the emitter's range.
   particle->mColour.set(mClampF(values[state.mRed], state.mRedMin, state.mRedMax),
                         mClampF(values[state.mGreen], state.mGreenMin, state.mGreenMax),
                         mClampF(values[state.mBlue], state.mBlueMin, state.mBlueMax),
                         mClampF(values[state.mVisibility] * values[state.mVisibilityScale], state.mVisibilityMin,
                                 state.mVisibilityMax));
   if (state.mUsingAnimation)
      particle->mAnimationController.updateAnimation(elapsedTime);

   // A single particle keeps the position it was given at birth; only its size, colour, rotation
   // and animation go on changing.
   if (!state.mSingleParticle)
   {
      // Worked on in registers: a vector read right after two single writes
      // stalls.
      k2dVector velocity = particle->mVelocity;
      const F32 motion = particle->mRenderRandomMotion;
      // Below this threshold no random numbers are drawn, so a motionless setting costs nothing
      // and leaves the generator's sequence alone.
      if (mFabs(motion) >= 0.0001f)
      {
         const F32 r1 = gK2DRandomGenerator.randF();
         const F32 r2 = gK2DRandomGenerator.randF();
         // The push is centred on zero: with motion 10 and a draw of 0.75 it is -5 + 7.5 = 2.5,
         // which over 0.1 seconds adds 0.25 to the velocity.
         velocity.x += elapsedTime * (-motion * 0.5f + motion * r1);
         velocity.y += elapsedTime * (-motion * 0.5f + motion * r2);
      }
      const F32 force = particle->mRenderFixedForce;
      if (mFabs(force) >= 0.0001f)
         velocity += state.mFixedForceDirection * (elapsedTime * force);
      particle->mVelocity = velocity;
      // A particle marked by checkParticleCollisions has already been moved to its contact point,
      // so a second move would carry it past. Its velocity still takes up the forces above.
      if (!particle->mCollided)
         particle->mPosition += velocity * (elapsedTime * particle->mRenderSpeed);
   }

   bool rebuild;
   if (keepAligned)
   {
      F32 a = mRadToDeg(mAtan(particle->mVelocity.x, -particle->mVelocity.y));
      // Brings a negative angle into the range from 0 to 360, so -90 becomes 270.
      if (a < 0.0f)
         a += 360.0f;
      particle->mRotation = -a - state.mAlignAngleOffset;
      rebuild = true;
   }
   else if (mFabs(particle->mRenderSpin) >= 0.0001f)
   {
      // Wrapping keeps the angle small, so a long-lived particle does not lose float precision:
      // 350 plus 0.5 seconds at 40 degrees per second gives 370, stored as 10.
      particle->mRotation = wrapDegrees((F64)(particle->mRotation + elapsedTime * particle->mRenderSpin));
      rebuild = true;
   }
   else
      rebuild = particle->mRenderSize != particle->mLastRenderSize;
   // Remembered so that a particle that neither turns nor changes size skips the sine and cosine
   // on its next tick.
   particle->mLastRenderSize = particle->mRenderSize;

   if (rebuild)
   {
      // Size and rotation go into one matrix. A size of 2 by 1 at 90 degrees has cosine 0 and sine
      // 1, so the four values passed are 0, 1, -2 and 0.
      const F32 r = mDegToRad(particle->mRotation);
      const F32 c = mCos(r), s = mSin(r);
      const k2dVector& size = particle->mRenderSize;
      particle->mRenderMatrix = k2dMatrix(size.x * c, size.y * s, -size.x * s, size.y * c);
   }
   // Done even when the matrix was kept, because the corners depend on the position too.
   buildRenderVertices(particle, particle->mPosition, state.mQuadCorners);
   particle->mPostTickPosition = particle->mPosition;
}

//----------------------------------------------------------------------------
// Emission

void k2dParticleEmitter::integrateObject(F32 /*sceneTime*/, F32 elapsedTime, CDebugStats& stats)
{
   // Without a parent there are no effect graphs or age to read, so nothing ages and the pool is
   // left out of the statistics.
   k2dParticleEmitterParent* parent = getParent();
   if (!parent)
      return;

   // Gathered once for the live particles and the new ones, when there
   // are any.
   tTickState state;
   // The lambda gathers the state on first use, so an idle emitter, with no live particles and
   // none due, skips prepareTick altogether.
   bool prepared = false;
   auto preparedState = [&]() -> tTickState* {
      if (!prepared)
         prepareTick(state, parent);
      prepared = true;
      return &state;
   };

   // Existing particles, newest to oldest.
   tParticleNode* node = mParticleNodeHead.mNextNode;
   if (node != &mParticleNodeHead)
   {
      preparedState();
      const bool singleParticle = mSingleParticle;
      while (node != &mParticleNodeHead)
      {
         // Read before the node can be freed, since freeParticle redirects its next link to the
         // free list.
         tParticleNode* next = node->mNextNode;
         node->mAge += elapsedTime;
         // A normal particle dies once its age passes its lifetime; a single one only when the
         // lifetime is exactly zero. The zero test in both cases also protects the division that
         // yields the life fraction.
         const bool dead = singleParticle ? node->mLifetime == 0.0f
                                          : (node->mAge > node->mLifetime || node->mLifetime == 0.0f);
         if (dead)
            freeParticle(node);
         else
            integrateParticle(state, node, node->mAge / node->mLifetime, elapsedTime);
         node = next;
      }
   }

   // Runs after the live particles, so those made now are not aged by this tick's time. Places
   // freed above count as room for them.
   if (!mPauseEmitter)
   {
      if (mSingleParticle)
      {
         // Makes the one particle at the start and again after it was freed, for instance by a
         // pause or a KILL collision.
         if (mActiveParticleCount == 0)
            createParticle(preparedState());
      }
      else
      {
         const F32 age = parent->getEffectAge();
         // Time adds up across ticks so that slow rates still emit: at 5 particles a second and
         // ticks of 0.05 seconds, one particle appears about every fourth tick.
         mTimeSinceLastGeneration += elapsedTime;
         const F32 base = mQuantity.mBase.getGraphValue(age);
         // The variation is a full width around the base: a base of 20 with variation 10 gives a
         // rate between 15 and 25, before the two scales and the clamp.
         const F32 half = mQuantity.mVariation.getGraphValue(age) * 0.5f;
         const F32 effectScale = parent->getEffectGraphs().mQuantityScale.mBase.getGraphValue(age);
         const F32 rate = mClampF((base + uniformBetween(-half, half)) * (effectScale * mQuantityScale),
                                  mQuantity.mBase.getMinValue(), mQuantity.mBase.getMaxValue());
         U32 count = saturatedCount(rate * mTimeSinceLastGeneration);
         if (count > 0)
         {
            // Keeps the part of the time that made no whole particle: at a rate of 20, 0.12
            // seconds give 2.4, so 2 are made and 0.02 seconds remain. A count above zero implies
            // a rate that is not zero, so the division holds.
            mTimeSinceLastGeneration -= (F32)count / rate;
            // Rounding may leave a tiny or negative rest, which is cleared so that it does not
            // build up.
            if (mTimeSinceLastGeneration < 0.0f || mFabs(mTimeSinceLastGeneration) < 0.0001f)
               mTimeSinceLastGeneration = 0.0f;
            // The inner minimum keeps the unsigned subtraction from wrapping if the live count is
            // above the limit. The time for the full count is already spent, so particles cut off
            // here are dropped and not made up later.
            const U32 room = smMaxActiveParticles - getMin(mActiveParticleCount, smMaxActiveParticles);
            if (count > room)
               count = room;
            tTickState* const newState = count > 0 ? preparedState() : nullptr;
            for (U32 i = 0; i < count; ++i)
               createParticle(newState);
         }
      }
   }

   // Adds the capacity of the whole pool, nodes in use included.
   stats.particlesFree += ParticlePoolBlockSize * mParticlePool.size();
   stats.particlesUsed += mActiveParticleCount;
}

//----------------------------------------------------------------------------
// One particle

k2dVector k2dParticleEmitter::placeParticle(k2dSceneObject* effect)
{
   // Chooses where a particle is born. While the position is attached, the result is relative to
   // the effect, because renderObject adds the effect's position when drawing; otherwise it is a
   // scene position.
   const k2dVector& effectPosition = effect->getParentPhysics().getPosition();
   // Outside the type table: placed as a point.
   if (mSingleParticle || mEmitterType < LINEX || mEmitterType > AREA)
      return mAttachPositionToEmitter ? k2dVector(0.0f, 0.0f) : effectPosition;

   const k2dVector* corners = effect->getLocalClipCorners();
   k2dVector local;
   switch (mEmitterType)
   {
      case LINEX:
         // Lines run through the middle of the box. With corners (-2,-1), (2,-1), (2,1) and
         // (-2,1), LINEX gives x from -2 to 2 at y 0, LINEY gives y from -1 to 1 at x 0, and AREA
         // draws both.
         local.x = uniformBetween(corners[0].x, corners[1].x);
         local.y = (corners[0].y + corners[3].y) * 0.5f;
         break;
      case LINEY:
         local.x = (corners[0].x + corners[1].x) * 0.5f;
         local.y = uniformBetween(corners[0].y, corners[3].y);
         break;
      default:
         local.x = uniformBetween(corners[0].x, corners[1].x);
         local.y = uniformBetween(corners[0].y, corners[3].y);
         break;
   }
   // With both attachments renderObject applies the effect's rotation, so applying it here as well
   // would turn the offset twice. With only the position attached, the rotation at birth is fixed
   // into the offset.
   const k2dMatrix& rotation = (mAttachPositionToEmitter && mAttachRotationToEmitter)
                                  ? k2dMatrix::getIdentity()
                                  : effect->getParentPhysics().getRotationMatrix();
   const k2dVector translation = mAttachPositionToEmitter ? k2dVector(0.0f, 0.0f) : effectPosition;
   k2dVector out;
   k2dSceneObject::transformPoint2D(rotation, local, translation, out);
   return out;
}

void k2dParticleEmitter::configureParticle(tParticleNode* particle)
{
   configureParticle(particle, nullptr);
}

// Gives a node the start values of a new particle. The graphs are sampled at the effect's age, so
// particles born later in the effect can start differently, and the results stay with the particle
// while its life graphs scale them.
void k2dParticleEmitter::configureParticle(tParticleNode* particle, tTickState* state)
{
   k2dParticleEmitterParent* parent = getParent();
   if (!parent)
      return;
   k2dSceneObject* effect = mParentObject;
   k2dParticleEffectGraphs& effectGraphs = parent->getEffectGraphs();
   const F32 age = parent->getEffectAge();

   particle->mCollided = false;
   particle->mAge = 0.0f;
   particle->mPosition = placeParticle(effect);

   particle->mLifetime = k2dGraphField::calcGraphBVE(mParticleLife.mBase, mParticleLife.mVariation,
                                                     effectGraphs.mParticleLifeScale.mBase, age);
   particle->mSize.x = k2dGraphField::calcGraphBVE(mSizeX.mBase, mSizeX.mVariation, effectGraphs.mSizeXScale.mBase, age);
   particle->mSize.y = mFixedAspect ? particle->mSize.x
                                    : k2dGraphField::calcGraphBVE(mSizeY.mBase, mSizeY.mVariation,
                                                                  effectGraphs.mSizeYScale.mBase, age);
   particle->mRenderSize.set(-1.0f, -1.0f);
   if (!mSingleParticle)
      particle->mSpeed = k2dGraphField::calcGraphBVE(mSpeed.mBase, mSpeed.mVariation, effectGraphs.mSpeedScale.mBase, age);
   particle->mSpin = k2dGraphField::calcGraphBVE(mSpin.mBase, mSpin.mVariation, effectGraphs.mSpinScale.mBase, age);
   particle->mFixedForce = k2dGraphField::calcGraphBVE(mFixedForce.mBase, mFixedForce.mVariation,
                                                       effectGraphs.mFixedForceScale.mBase, age);

   F32 emissionAngle = 0.0f;
   if (!mSingleParticle)
   {
      particle->mRandomMotion = k2dGraphField::calcGraphBVE(mRandomMotion.mBase, mRandomMotion.mVariation,
                                                            effectGraphs.mRandomMotionScale.mBase, age);
      // Force, angle and arc switch together, so a particle does not mix the effect's emission
      // with the emitter's own.
      const k2dGraphField_BV& force = mUseEffectEmission ? effectGraphs.mEmissionForce : mEmissionForce;
      const k2dGraphField_BV& angle = mUseEffectEmission ? effectGraphs.mEmissionAngle : mEmissionAngle;
      const k2dGraphField_BV& arc = mUseEffectEmission ? effectGraphs.mEmissionArc : mEmissionArc;
      const F32 emissionForce = k2dGraphField::calcGraphBV(force.mBase, force.mVariation, age);
      F32 theta = k2dGraphField::calcGraphBV(angle.mBase, angle.mVariation, age);
      const F32 halfArc = k2dGraphField::calcGraphBV(arc.mBase, arc.mVariation, age) * 0.5f;
      if (mLinkEmissionRotation)
         theta += effect->getParentPhysics().getRotation();
      // The arc is centred on the angle: 90 degrees with an arc of 60 gives directions from 60 to
      // 120.
      emissionAngle = wrapDegrees((F64)(theta - halfArc + 2.0f * halfArc * gK2DRandomGenerator.randF()));
      const F32 radians = mDegToRad(emissionAngle);
      // Zero degrees points along negative y and 90 along positive x: a force of 5 gives (0,-5)
      // and (5,0).
      particle->mVelocity.set(emissionForce * mSin(radians), -emissionForce * mCos(radians));
   }
   else
   {
      // Set explicitly because a reused node still holds the motion of the particle before it.
      particle->mVelocity.set(0.0f, 0.0f);
      particle->mSpeed = 0.0f;
      particle->mRandomMotion = 0.0f;
   }

   // Outside the orientation table: oriented as FIXED.
   switch (mParticleOrientationMode)
   {
      case ALIGNED:
         particle->mRotation = wrapDegrees((F64)(emissionAngle - mAlignAngleOffset));
         break;
      case RANDOM:
         // Also centred: an offset of 45 with an arc of 90 gives rotations from 0 to 90.
         particle->mRotation = wrapDegrees(
            (F64)(mRandomAngleOffset - mRandomArc * 0.5f + mRandomArc * gK2DRandomGenerator.randF()));
         break;
      default:
         particle->mRotation = wrapDegrees((F64)mFixedAngleOffset);
         break;
   }

   const k2dGraphField& visibility = mVisibility.mBase;
   particle->mColour.set(mClampF(mColourRed.mBase.getGraphValue(0.0f), mColourRed.mBase.getMinValue(),
                                 mColourRed.mBase.getMaxValue()),
                         mClampF(mColourGreen.mBase.getGraphValue(0.0f), mColourGreen.mBase.getMinValue(),
                                 mColourGreen.mBase.getMaxValue()),
                         mClampF(mColourBlue.mBase.getGraphValue(0.0f), mColourBlue.mBase.getMinValue(),
                                 mColourBlue.mBase.getMaxValue()),
                         mClampF(visibility.getGraphValue(0.0f) *
                                    effectGraphs.mVisibilityScale.mBase.getGraphValue(0.0f),
                                 visibility.getMinValue(), visibility.getMaxValue()));
   // The controller is reused with its node, so it has to be started on this emitter's animation
   // for each new particle.
   if (mUsingAnimation)
      particle->mAnimationController.playAnimation(mAnimationName, false, -1, false);

   // A size that differs from the first computed one makes integrateParticle build the matrix,
   // even without spin. Otherwise a reused node could keep the matrix of its former particle.
   particle->mLastRenderSize.set(-1.0f, -1.0f);
   // All three agree, so interpolateTick does not slide the new particle in from the place where
   // the node was last used.
   particle->mPreTickPosition = particle->mPostTickPosition = particle->mRenderTickPosition = particle->mPosition;
   // A step of zero time at the start of life fills the render values, matrix and corners, so the
   // particle can be drawn before its first real tick.
   if (state)
      integrateParticle(*state, particle, 0.0f, 0.0f);
   else
      integrateParticle(particle, 0.0f, 0.0f);
}

// Gathers a complete state for one particle; the tick itself uses the overload that shares it.
void k2dParticleEmitter::integrateParticle(tParticleNode* particle, F32 t, F32 elapsedTime)
{
   k2dParticleEmitterParent* parent = getParent();
   if (!parent)
      return;
   tTickState state;
   prepareTick(state, parent);
   integrateParticle(state, particle, t, elapsedTime);
}

//----------------------------------------------------------------------------
// Collisions

bool k2dParticleEmitter::checkParticleCollisions(k2dSceneObject* effect, F32 elapsedTime)
{
   // Tests each particle's coming path against the scene and applies the effect's response. Both
   // the owner and a scene are needed; without them no particle is touched and the result is
   // false.
   if (!getParent() || !effect)
      return false;
   k2dSceneGraphBase* sceneBase = effect->getSceneGraph();
   k2dSceneGraph* scene = sceneBase ? dynamic_cast<k2dSceneGraph*>(sceneBase->getSceneObject()) : nullptr;
   if (!scene)
      return false;

   const k2dPhysics& effectPhysics = effect->getParentPhysics();
   const k2dPhysics::eCollisionResponse response = effectPhysics.getCollisionResponseMode();
   const F32 restitution = effectPhysics.getRestitution();
   bool hit = false;

   tParticleNode* node = mParticleNodeHead.mNextNode;
   while (node != &mParticleNodeHead)
   {
      // Saved first because the KILL response frees the node inside the loop.
      tParticleNode* next = node->mNextNode;
      // The mark lasts only until the next check, so a particle that no longer hits anything moves
      // again.
      node->mCollided = false;
      const k2dVector start = node->mPosition;
      // The same step integrateParticle would make, using the render speed of the last integration
      // and the velocity before this tick's forces.
      const k2dVector end = start + node->mVelocity * (elapsedTime * node->mRenderSpeed);
      k2dVector normal;
      F32 fraction = 0.0f;
      // The pick finds candidates along the path, and the cast against the first of them supplies
      // the normal and the fraction. Further entries of the list are not tried.
      if (scene->pickLine(start, end, effect->mCollisionGroups, effect->mCollisionLayers, false, effect) > 0 &&
          scene->getPickList()[0]->getParentPhysics().castLine(start, end, normal, fraction))
      {
         node->mPosition += (end - start) * fraction;
         // The part of the velocity along the normal. For velocity (3,-4) and normal (0,1) it is
         // -4: BOUNCE with restitution 1 gives (3,4), with 0.5 it gives (3,0), and CLAMP gives
         // (3,0).
         const F32 d = normal.x * node->mVelocity.x + normal.y * node->mVelocity.y;
         bool freed = false;
         switch (response)
         {
            case k2dPhysics::BOUNCE:
               if (mFabs(d) >= 0.0001f)
                  node->mVelocity -= normal * (restitution * 2.0f * d);
               break;
            case k2dPhysics::CLAMP:
               if (mFabs(d) >= 0.0001f)
                  node->mVelocity -= normal * d;
               break;
            case k2dPhysics::STICKY:
               node->mVelocity.set(0.0f, 0.0f);
               break;
            case k2dPhysics::KILL:
               freeParticle(node);
               freed = true;
               break;
            default:
               break;
         }
         // A killed node is already on the free list and must not be marked, though it still
         // counts as a hit in the result.
         if (!freed)
            node->mCollided = true;
         hit = true;
      }
      node = next;
   }
   return hit;
}
