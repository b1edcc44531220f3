// Particle effects outside every camera: an effect that leaves the view of
// the windows showing its scene stops at once and plays on when it comes
// back; touching edges count as in view; without a window nothing is culled.

#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dSceneWindowTestSupport.h"

namespace
{
class K2DParticleCullingTest : public K2DWindowFixture
{
protected:
   k2dParticleEffect* mEffect = nullptr;

   void SetUp() override
   {
      K2DWindowFixture::SetUp();
      gK2DRandomGenerator.setSeed(3);
      Con::setIntVariable("$stopped", 0);
      mEffect = addBox<k2dParticleEffect>(k2dVector(50.0f, 50.0f), k2dVector(10.0f, 10.0f), "fx");
      k2dParticleEmitter* emitter = mEffect->addEmitter(nullptr);
      emitter->mQuantity.mBase.setDataKeyValue(0, 100.0f);
      Con::evaluate("function fx::onStopEffect(%this) { $stopped++; }");
      mWindow->setSceneGraph(mScene);
      mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 100.0f, 100.0f));
   }

   U32 live() { return mEffect->getLiveEmitter(0)->getActiveParticleCount(); }

   void moveTo(F32 x, F32 y)
   {
      mEffect->setPosition(k2dVector(x, y));
      mEffect->updateSpatialConfig(true);
   }
};
} // namespace

TEST_F(K2DParticleCullingTest, LeavingTheViewStopsAndComingBackPlays)
{
   ASSERT_TRUE(mEffect->playEffect(true));
   tick(5);
   ASSERT_GT(live(), 0u);
   moveTo(300.0f, 50.0f);
   tick();
   EXPECT_FALSE(mEffect->getIsEffectPlaying());
   EXPECT_EQ(0u, live());
   EXPECT_EQ(1, Con::getIntVariable("$stopped"));
   tick(3);
   EXPECT_FALSE(mEffect->getIsEffectPlaying());
   EXPECT_TRUE(mEffect->getCulledWhilePlaying());

   // Its box (100, 45)-(110, 55) touches the view's right edge: in view.
   moveTo(105.0f, 50.0f);
   tick();
   EXPECT_TRUE(mEffect->getIsEffectPlaying());
   EXPECT_GT(live(), 0u);
   EXPECT_EQ(1, Con::getIntVariable("$stopped"));
}

TEST_F(K2DParticleCullingTest, AnyWindowShowingItKeepsItAndNoWindowCullsNothing)
{
   k2dSceneWindow* second = makeRegistered<k2dSceneWindow>();
   second->resize(Point2I(0, 0), Point2I(480, 320));
   second->setSceneGraph(mScene);
   second->setCurrentCameraArea(RectF(200.0f, 0.0f, 200.0f, 100.0f));
   ASSERT_TRUE(mEffect->playEffect(true));
   moveTo(300.0f, 50.0f);
   tick(3);
   EXPECT_TRUE(mEffect->getIsEffectPlaying());

   // The second window goes: culled by the first.
   second->deleteObject();
   tick();
   EXPECT_FALSE(mEffect->getIsEffectPlaying());

   // No window at all: in view again.
   mWindow->deleteObject();
   tick();
   EXPECT_TRUE(mEffect->getIsEffectPlaying());
}

TEST_F(K2DParticleCullingTest, AStopWaitingForParticlesCompletesWithItsKill)
{
   ASSERT_TRUE(mEffect->playEffect(true));
   tick(3);
   const SimObjectId id = mEffect->getId();
   mEffect->safeDelete();
   ASSERT_TRUE(mEffect->getKillPending());
   moveTo(300.0f, 50.0f);
   tick(2);
   EXPECT_EQ(nullptr, Sim::findObject(id));
}
