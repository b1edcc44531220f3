// The particle pool and simulation: emission from the quantity graphs and
// its accumulator, single-particle mode, lifetimes, motion from the
// emission graphs, orientation, emitter shapes, collisions with scene
// objects, the pool's growth and counters, interpolation and determinism.

#include "k2dParticleTestSupport.h"

#include <cmath>

namespace
{
using Node = k2dParticleEmitter::tParticleNode;
using K2DParticleSimTest = K2DParticleFixture;

/// A point in the effect's own frame (its rotation undone).
k2dVector toLocal(k2dSceneObject* effect, const k2dVector& world)
{
   k2dVector local;
   k2dSceneObject::inverseTransformPoint2D(effect->getParentPhysics().getInverseRotationMatrix(), world,
                                           effect->getParentPhysics().getPosition(), local);
   return local;
}

/// Every plain field of every live particle (up to its controller), as
/// bytes.
std::string snapshotParticles(k2dParticleEmitter* emitter)
{
   std::string out;
   for (Node* node = emitter->getFirstParticle(); node != emitter->getParticleListEnd(); node = node->mNextNode)
   {
      const char* first = reinterpret_cast<const char*>(&node->mCollided);
      const char* controller = reinterpret_cast<const char*>(&node->mAnimationController);
      out.append(first, (size_t)(controller - first));
   }
   return out;
}
} // namespace

TEST_F(K2DParticleSimTest, EmissionFollowsTheRateAndKeepsTheRemainder)
{
   // Rate 10 a second, 32 ms ticks: the fourth tick emits one.
   for (U32 tick = 1; tick <= 3; ++tick)
   {
      integrate();
      EXPECT_EQ(0u, mEmitter->getActiveParticleCount()) << tick;
   }
   integrate();
   EXPECT_EQ(1u, mEmitter->getActiveParticleCount());
   EXPECT_NEAR(0.028f, mEmitter->getTimeSinceLastGeneration(), 1e-5f);

   // Rate 0 emits nothing (and never divides); the backlog waits.
   mEmitter->stopEmitter();
   mEmitter->playEmitter(true);
   flat(mEmitter->mQuantity.mBase, 0.0f);
   integrate(0.032f, 50);
   EXPECT_EQ(0u, mEmitter->getActiveParticleCount());
   EXPECT_NEAR(1.6f, mEmitter->getTimeSinceLastGeneration(), 1e-4f);

   // Above the range of "quantity_base": 1,000 a second.
   mEmitter->playEmitter(true);
   flat(mEmitter->mQuantity.mBase, 5000.0f);
   integrate();
   EXPECT_EQ(32u, mEmitter->getActiveParticleCount());

   // The effect's quantity scale and the emitter's own scale multiply.
   mEmitter->playEmitter(true);
   flat(mEmitter->mQuantity.mBase, 100.0f);
   flat(mParent->mGraphs.mQuantityScale.mBase, 2.0f);
   integrate(0.1f);
   EXPECT_EQ(20u, mEmitter->getActiveParticleCount());
}

TEST_F(K2DParticleSimTest, APausedEmitterAgesAndFreesButEmitsNone)
{
   flat(mEmitter->mQuantity.mBase, 100.0f);
   flat(mEmitter->mParticleLife.mBase, 0.5f);
   integrate(0.1f);
   ASSERT_EQ(10u, mEmitter->getActiveParticleCount());
   mEmitter->pauseEmitter();
   integrate(0.2f);
   EXPECT_EQ(10u, mEmitter->getActiveParticleCount());
   EXPECT_FLOAT_EQ(0.2f, particles()[0]->mAge);
   integrate(0.31f);
   EXPECT_EQ(0u, mEmitter->getActiveParticleCount());
   mEmitter->playEmitter(false);
   EXPECT_EQ(0.0f, mEmitter->getTimeSinceLastGeneration());
   integrate(0.1f);
   EXPECT_EQ(10u, mEmitter->getActiveParticleCount());
}

TEST_F(K2DParticleSimTest, SingleParticleModeKeepsExactlyOne)
{
   mEmitter->setSingleParticle(true);
   flat(mEmitter->mQuantity.mBase, 1000.0f);
   flat(mEmitter->mParticleLife.mBase, 0.1f);
   integrate(0.05f, 20);
   ASSERT_EQ(1u, mEmitter->getActiveParticleCount());
   Node* one = particles()[0];
   // It outlives its lifetime, sits at the effect and does not move.
   EXPECT_GT(one->mAge, 0.5f);
   EXPECT_EQ(mParent->getParentPhysics().getPosition(), one->mPosition);
   EXPECT_EQ(k2dVector(0.0f, 0.0f), one->mVelocity);

   mEmitter->pauseEmitter();
   EXPECT_EQ(0u, mEmitter->getActiveParticleCount());
   integrate();
   EXPECT_EQ(0u, mEmitter->getActiveParticleCount());
   mEmitter->playEmitter(false);
   integrate();
   EXPECT_EQ(1u, mEmitter->getActiveParticleCount());

   // A zero lifetime: freed and replaced in the same integration.
   particles()[0]->mLifetime = 0.0f;
   Node* before = particles()[0];
   integrate();
   ASSERT_EQ(1u, mEmitter->getActiveParticleCount());
   EXPECT_EQ(0.0f, particles()[0]->mAge);
   EXPECT_EQ(before, particles()[0]);   // the node came back off the free list
}

TEST_F(K2DParticleSimTest, LifetimesSizesAndFixedAspect)
{
   flat(mEmitter->mParticleLife.mBase, 0.0f);
   emitOne();
   integrate();
   EXPECT_EQ(0u, mEmitter->getActiveParticleCount());

   flat(mEmitter->mParticleLife.mBase, 1.0f);
   flat(mEmitter->mSizeX.mBase, 3.0f);
   flat(mEmitter->mSizeY.mBase, 7.0f);
   Node* square = emitOne();
   EXPECT_EQ(k2dVector(3.0f, 3.0f), square->mRenderSize);
   mEmitter->setFixedAspect(false);
   Node* tall = emitOne();
   EXPECT_EQ(k2dVector(3.0f, 7.0f), tall->mRenderSize);
   // The life graph scales the size over the particle's life.
   mEmitter->mSizeY.mLife.addDataKey(1.0f, 3.0f);
   integrate(0.5f);
   EXPECT_FLOAT_EQ(7.0f * 2.0f, tall->mRenderSize.y);
   EXPECT_FLOAT_EQ(3.0f, tall->mRenderSize.x);
}

TEST_F(K2DParticleSimTest, EachParticleTakesTheLifeGraphsAtItsOwnLifeFraction)
{
   // Life graphs on shared and on their own key times; neighbours in the
   // list with equal and with different life fractions.
   k2dGraphField* const shared[] = {&mEmitter->mSizeX.mLife, &mEmitter->mSpeed.mLife, &mEmitter->mColourRed.mBase};
   for (U32 i = 0; i < 3; ++i)
   {
      shared[i]->addDataKey(0.5f, 0.2f * (F32)(i + 1));
      shared[i]->addDataKey(1.0f, 0.9f);
   }
   mEmitter->mColourGreen.mBase.addDataKey(0.25f, 0.0f);
   mEmitter->mColourGreen.mBase.addDataKey(0.75f, 0.6f);
   mEmitter->mVisibility.mBase.setTimeRepeat(1.0f);
   mEmitter->mVisibility.mBase.addDataKey(1.0f, 0.3f);
   mEmitter->mColourBlue.mBase.setDataKeyValue(0, 0.4f);
   mParent->mGraphs.mVisibilityScale.mBase.setDataKeyValue(0, 0.5f);

   const F32 lifetimes[] = {4.0f, 1.0f, 1.0f, 2.0f, 1.6f, 4.0f};
   for (F32 lifetime : lifetimes)
      emitOne()->mLifetime = lifetime;
   integrate(0.8f);

   const std::vector<Node*> live = particles();
   ASSERT_EQ(6u, live.size());
   const F32 speed = mEmitter->mSpeed.mBase.getGraphValue(0.0f);
   for (Node* node : live)
   {
      const F32 t = 0.8f / node->mLifetime;
      SCOPED_TRACE(t);
      EXPECT_EQ(mClampF(node->mSize.x * mEmitter->mSizeX.mLife.getGraphValue(t), 0.0f, 1000.0f), node->mRenderSize.x);
      EXPECT_EQ(mClampF(speed * mEmitter->mSpeed.mLife.getGraphValue(t), 0.0f, 1000.0f), node->mRenderSpeed);
      EXPECT_EQ(mEmitter->mColourRed.mBase.getGraphValue(t), node->mColour.red);
      EXPECT_EQ(mEmitter->mColourGreen.mBase.getGraphValue(t), node->mColour.green);
      EXPECT_EQ(0.4f, node->mColour.blue);
      EXPECT_EQ(mEmitter->mVisibility.mBase.getGraphValue(t) * 0.5f, node->mColour.alpha);
   }
   // Newest first, life fractions 0.2, 0.5, 0.4, 0.8, 0.8 and 0.2.
   EXPECT_NE(live[0]->mColour.red, live[1]->mColour.red);
   EXPECT_NE(live[1]->mColour.green, live[2]->mColour.green);
}

TEST_F(K2DParticleSimTest, EmissionGraphsGiveTheVelocity)
{
   flat(mParent->mGraphs.mEmissionAngle.mBase, 90.0f);
   flat(mParent->mGraphs.mEmissionArc.mBase, 0.0f);
   flat(mParent->mGraphs.mEmissionForce.mBase, 5.0f);
   Node* p = emitOne();
   EXPECT_EQ(k2dVector(100.0f, 50.0f), p->mPosition);
   integrate(0.1f);
   EXPECT_NEAR(105.0f, p->mPosition.x, 1e-4f);
   EXPECT_NEAR(50.0f, p->mPosition.y, 1e-4f);

   // The emitter's own graphs when it does not use the effect's.
   mEmitter->setUseEffectEmission(false);
   flat(mEmitter->mEmissionAngle.mBase, 180.0f);
   flat(mEmitter->mEmissionArc.mBase, 0.0f);
   Node* down = emitOne();
   EXPECT_NEAR(0.0f, down->mVelocity.x, 1e-5f);
   EXPECT_NEAR(5.0f, down->mVelocity.y, 1e-5f);

   // Linked to the effect's rotation: angle 0 turned by 90 points right.
   flat(mEmitter->mEmissionAngle.mBase, 0.0f);
   mEmitter->setLinkEmissionRotation(true);
   mParent->setRotation(90.0f);
   Node* right = emitOne();
   EXPECT_NEAR(5.0f, right->mVelocity.x, 1e-5f);
   EXPECT_NEAR(0.0f, right->mVelocity.y, 1e-5f);
}

TEST_F(K2DParticleSimTest, OrientationModesAndSpin)
{
   flat(mParent->mGraphs.mEmissionAngle.mBase, 90.0f);
   flat(mParent->mGraphs.mEmissionArc.mBase, 0.0f);
   mEmitter->setParticleOrientation(k2dParticleEmitter::ALIGNED);
   mEmitter->setAlignAngleOffset(10.0f);
   EXPECT_FLOAT_EQ(80.0f, emitOne()->mRotation);

   // Keep aligned: the rotation follows the velocity every tick.
   mEmitter->setAlignKeepAligned(true);
   mEmitter->setFixedForceAngle(180.0f);
   flat(mEmitter->mFixedForce.mBase, 100.0f);
   Node* p = emitOne();
   integrate(0.05f);
   const F32 a = mRadToDeg(std::atan2(p->mVelocity.x, -p->mVelocity.y));
   EXPECT_NEAR(-a - 10.0f, p->mRotation, 1e-3f);
   EXPECT_GT(a, 90.0f);   // turned downward by the force

   // Fixed orientation with spin: 90 degrees a second turns the quad.
   mEmitter->freeAllParticles();
   mEmitter->setParticleOrientation(k2dParticleEmitter::FIXED);
   flat(mEmitter->mFixedForce.mBase, 0.0f);
   flat(mEmitter->mSpin.mBase, 90.0f);
   flat(mEmitter->mParticleLife.mBase, 10.0f);
   flat(mParent->mGraphs.mEmissionForce.mBase, 0.0f);
   mEmitter->setPivotPoint(k2dVector(0.0f, 0.0f));
   flat(mEmitter->mSizeX.mBase, 4.0f);
   Node* spun = emitOne();
   EXPECT_EQ(k2dVector(104.0f, 50.0f), spun->mRenderVertices[1]);
   integrate(1.0f);
   EXPECT_NEAR(90.0f, spun->mRotation, 1e-4f);
   // Corner (1, 0) of a 4-unit quad turned by 90: (0, -4).
   EXPECT_NEAR(100.0f, spun->mRenderVertices[1].x, 1e-4f);
   EXPECT_NEAR(46.0f, spun->mRenderVertices[1].y, 1e-4f);

   // RANDOM stays within its arc; an orientation outside the table is FIXED.
   mEmitter->setParticleOrientation(k2dParticleEmitter::RANDOM);
   mEmitter->setRandomAngleOffset(40.0f);
   mEmitter->setRandomArc(20.0f);
   mEmitter->setFixedAngleOffset(7.0f);
   for (int i = 0; i < 20; ++i)
   {
      const F32 r = emitOne()->mRotation;
      EXPECT_GE(r, 30.0f);
      EXPECT_LE(r, 50.0f);
   }
   mEmitter->setParticleOrientation(12);
   EXPECT_FLOAT_EQ(7.0f, emitOne()->mRotation);
}

TEST_F(K2DParticleSimTest, EmitterTypesPlaceOnTheEffectsTurnedShape)
{
   mParent->setRotation(30.0f);
   const struct
   {
      S32 type;
      bool onMiddleX, onMiddleY;
   } rows[] = {{k2dParticleEmitter::LINEX, false, true},
               {k2dParticleEmitter::LINEY, true, false},
               {k2dParticleEmitter::AREA, false, false}};
   for (const auto& row : rows)
   {
      mEmitter->setEmitterType(row.type);
      F32 minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
      for (int i = 0; i < 200; ++i)
      {
         const k2dVector local = toLocal(mParent, emitOne()->mPosition);
         EXPECT_LE(mFabs(local.x), 10.0f + 1e-3f);
         EXPECT_LE(mFabs(local.y), 5.0f + 1e-3f);
         if (row.onMiddleX)
         {
            EXPECT_NEAR(0.0f, local.x, 1e-3f);
         }
         if (row.onMiddleY)
         {
            EXPECT_NEAR(0.0f, local.y, 1e-3f);
         }
         minX = getMin(minX, local.x), maxX = getMax(maxX, local.x);
         minY = getMin(minY, local.y), maxY = getMax(maxY, local.y);
      }
      if (!row.onMiddleX)
      {
         EXPECT_GT(maxX - minX, 15.0f) << row.type;
      }
      if (!row.onMiddleY)
      {
         EXPECT_GT(maxY - minY, 7.0f) << row.type;
      }
   }

   // Attached in position and rotation: the effect's own frame.
   mEmitter->setAttachPositionToEmitter(true);
   mEmitter->setAttachRotationToEmitter(true);
   mEmitter->setEmitterType(k2dParticleEmitter::LINEY);
   EXPECT_NEAR(0.0f, emitOne()->mPosition.x, 1e-5f);
   // A type outside the table places at the effect.
   mEmitter->setAttachPositionToEmitter(false);
   mEmitter->setEmitterType(7);
   EXPECT_EQ(k2dVector(100.0f, 50.0f), emitOne()->mPosition);
}

TEST_F(K2DParticleSimTest, CollisionsRespondByTheEffectsMode)
{
   // A wall whose left face is at x = 110; particles move right 50 units/s.
   k2dSceneObject* wall = addBox(k2dVector(120.0f, 50.0f), k2dVector(20.0f, 40.0f));
   flat(mParent->mGraphs.mEmissionAngle.mBase, 90.0f);
   flat(mParent->mGraphs.mEmissionArc.mBase, 0.0f);
   flat(mEmitter->mParticleLife.mBase, 100.0f);
   mParent->setCollisionResponse(k2dPhysics::KILL);
   // The segment of one second reaches the wall; the parent is never hit.
   emitOne();
   EXPECT_TRUE(mEmitter->checkParticleCollisions(mParent, 1.0f));
   EXPECT_EQ(0u, mEmitter->getActiveParticleCount());

   mParent->setCollisionResponse(k2dPhysics::STICKY);
   Node* stuck = emitOne();
   EXPECT_TRUE(mEmitter->checkParticleCollisions(mParent, 1.0f));
   EXPECT_NEAR(110.0f, stuck->mPosition.x, 1e-3f);
   EXPECT_EQ(k2dVector(0.0f, 0.0f), stuck->mVelocity);
   EXPECT_TRUE(stuck->mCollided);
   const k2dVector contact = stuck->mPosition;
   integrate(1.0f);
   EXPECT_EQ(contact, stuck->mPosition);

   mEmitter->freeAllParticles();
   mParent->setCollisionResponse(k2dPhysics::BOUNCE);
   mParent->setRestitution(0.5f);
   Node* bounced = emitOne();
   bounced->mVelocity.set(5.0f, 1.0f);
   EXPECT_TRUE(mEmitter->checkParticleCollisions(mParent, 1.0f));
   // Normal (-1, 0): d = -5; v -= 0.5 x 2d x n.
   EXPECT_NEAR(0.0f, bounced->mVelocity.x, 1e-4f);
   EXPECT_NEAR(1.0f, bounced->mVelocity.y, 1e-4f);
   // A hit particle does not move in that tick.
   const k2dVector at = bounced->mPosition;
   integrate(0.1f);
   EXPECT_EQ(at, bounced->mPosition);

   mEmitter->freeAllParticles();
   mParent->setCollisionResponse(k2dPhysics::CLAMP);
   Node* clamped = emitOne();
   clamped->mVelocity.set(5.0f, 2.0f);
   EXPECT_TRUE(mEmitter->checkParticleCollisions(mParent, 1.0f));
   EXPECT_NEAR(0.0f, clamped->mVelocity.x, 1e-4f);
   EXPECT_NEAR(2.0f, clamped->mVelocity.y, 1e-4f);

   // A short segment misses; masks filter the wall out.
   mEmitter->freeAllParticles();
   emitOne();
   EXPECT_FALSE(mEmitter->checkParticleCollisions(mParent, 0.1f));
   EXPECT_FALSE(particles()[0]->mCollided);
   mParent->mCollisionGroups = ~(1u << wall->getGraphGroup());
   EXPECT_FALSE(mEmitter->checkParticleCollisions(mParent, 1.0f));
   mParent->mCollisionGroups = 0xFFFFFFFFu;
   mParent->mCollisionLayers = ~(1u << wall->getLayer());
   EXPECT_FALSE(mEmitter->checkParticleCollisions(mParent, 1.0f));
   mParent->mCollisionLayers = 0xFFFFFFFFu;
   wall->setVisible(false);
   EXPECT_FALSE(mEmitter->checkParticleCollisions(mParent, 1.0f));
}

TEST_F(K2DParticleSimTest, ThePoolGrowsToThePeakAndCountsItself)
{
   flat(mEmitter->mQuantity.mBase, 500.0f);
   flat(mEmitter->mParticleLife.mBase, 0.2f);
   for (int i = 0; i < 20; ++i)
   {
      mStats.reset();
      integrate(0.02f);
      EXPECT_EQ(16u * mEmitter->getParticlePoolBlockCount(), mStats.particlesFree);
      EXPECT_EQ(mEmitter->getActiveParticleCount(), mStats.particlesUsed);
   }
   const U32 blocks = mEmitter->getParticlePoolBlockCount();
   EXPECT_GE(blocks * 16u, mEmitter->getActiveParticleCount());
   // Steady state: no more blocks.
   integrate(0.02f, 100);
   EXPECT_EQ(blocks, mEmitter->getParticlePoolBlockCount());
   mEmitter->stopEmitter();
   EXPECT_EQ(0u, mEmitter->getActiveParticleCount());
   EXPECT_EQ(blocks, mEmitter->getParticlePoolBlockCount());
}

TEST_F(K2DParticleSimTest, AHugeRateStopsAtTheLiveLimit)
{
   // Bounds as a file could give them: a rate far past any sane count.
   EXPECT_EQ(1000000u, k2dParticleEmitter::smMaxActiveParticles);
   k2dParticleEmitter::smMaxActiveParticles = 3000;
   mEmitter->mQuantity.mBase.setValueBounds(1000.0f, 0.0f, 1e30f, 1e30f);
   flat(mEmitter->mParticleLife.mBase, 1000.0f);
   integrate(1000.0f);
   EXPECT_EQ(3000u, mEmitter->getActiveParticleCount());
   integrate(1.0f);
   EXPECT_EQ(3000u, mEmitter->getActiveParticleCount());
   k2dParticleEmitter::smMaxActiveParticles = 1000000;
}

TEST_F(K2DParticleSimTest, InterpolationSlidesBetweenTickStartAndEnd)
{
   flat(mParent->mGraphs.mEmissionAngle.mBase, 90.0f);
   flat(mParent->mGraphs.mEmissionArc.mBase, 0.0f);
   Node* p = emitOne();
   integrate(0.1f);   // 100 -> 105
   const k2dVector vertex0 = p->mRenderVertices[0];
   mEmitter->interpolateTick(0.0f);
   EXPECT_NEAR(105.0f, p->mRenderTickPosition.x, 1e-4f);
   EXPECT_EQ(vertex0, p->mRenderVertices[0]);
   mEmitter->interpolateTick(1.0f);
   EXPECT_NEAR(100.0f, p->mRenderTickPosition.x, 1e-4f);
   EXPECT_NEAR(vertex0.x - 5.0f, p->mRenderVertices[0].x, 1e-4f);
   mEmitter->interpolateTick(0.25f);
   EXPECT_NEAR(103.75f, p->mRenderTickPosition.x, 1e-4f);
   EXPECT_NEAR(105.0f, p->mPosition.x, 1e-4f);
}

TEST_F(K2DParticleSimTest, SeededRunsAreIdenticalAndInterpolationDrawsNothing)
{
   flat(mEmitter->mQuantity.mBase, 200.0f);
   mEmitter->mQuantity.mVariation.setDataKeyValue(0, 100.0f);
   mEmitter->mSpin.mVariation.setDataKeyValue(0, 90.0f);
   flat(mEmitter->mRandomMotion.mBase, 30.0f);
   mEmitter->setParticleOrientation(k2dParticleEmitter::RANDOM);
   mEmitter->setEmitterType(k2dParticleEmitter::AREA);
   mEmitter->mParticleLife.mVariation.setDataKeyValue(0, 1.0f);

   std::string runs[2];
   for (int run = 0; run < 2; ++run)
   {
      mEmitter->playEmitter(true);
      gK2DRandomGenerator.setSeed(77);
      for (int tick = 0; tick < 100; ++tick)
      {
         integrate(0.016f);
         if (run == 1)
            mEmitter->interpolateTick(0.5f);
      }
      mEmitter->interpolateTick(0.0f);
      runs[run] = snapshotParticles(mEmitter);
   }
   EXPECT_GT(mEmitter->getActiveParticleCount(), 100u);
   EXPECT_EQ(runs[0], runs[1]);
}
