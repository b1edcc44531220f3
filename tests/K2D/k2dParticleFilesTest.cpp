// Emitter and effect files, and the effect's persistent fields: a saved
// file holds the stopped effect (or emitter) with no particles and loads
// back the same; failed saves keep the old file; "effectFile" loads in a
// scene and is plain text outside one; a clone of a playing effect starts
// afresh with the source's emitters once.

#include <gtest/gtest.h>

#include <string>

#include "../console/consoleTestUtil.h"
#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dUtility.h"
#include "core/resManager.h"
#include "k2dSceneGraphTestSupport.h"

using ConsoleTest::TempDir;

namespace
{
class K2DParticleFilesTest : public K2DSceneGraphFixture
{
protected:
   TempDir mDir;
   bool mOwnsResources = false;
   k2dParticleEffect* mEffect = nullptr;

   void SetUp() override
   {
      K2DSceneGraphFixture::SetUp();
      if (!ResourceManager)
      {
         ResManager::create();
         mOwnsResources = true;
      }
      ResourceManager->setWriteablePath(mDir.path.c_str());
      gK2DRandomGenerator.setSeed(8);
      Con::setIntVariable("$saved", 0);
      mEffect = addBox<k2dParticleEffect>(k2dVector(20.0f, 20.0f), k2dVector(8.0f, 8.0f), "fx");
   }
   void TearDown() override
   {
      K2DSceneGraphFixture::TearDown();
      if (mOwnsResources)
         ResManager::destroy();
   }

   k2dParticleEmitter* emitter(k2dParticleEffect* effect)
   {
      k2dParticleEmitter* e = effect->addEmitter(nullptr);
      e->mQuantity.mBase.setDataKeyValue(0, 50.0f);
      return e;
   }
};
} // namespace

TEST_F(K2DParticleFilesTest, EffectFilesHoldTheStoppedEffectAndLoadBack)
{
   Con::evaluate("function fx::onEffectSaved(%this) { $saved++; }");
   k2dParticleEmitter* a = emitter(mEffect);
   emitter(mEffect)->setEmitterType(k2dParticleEmitter::LINEX);
   mEffect->setEffectLifeMode(k2dParticleEffect::CYCLE, 4.0f);
   ASSERT_TRUE(mEffect->playEffect(true));
   tick(5);
   const std::string name = mDir.file("data/fx.eff");
   ASSERT_TRUE(mEffect->saveEffect(name.c_str()));
   EXPECT_EQ(1, Con::getIntVariable("$saved"));
   EXPECT_FALSE(mEffect->getIsEffectPlaying());
   EXPECT_EQ(0u, a->getActiveParticleCount());
   const std::string file = ConsoleTest::readFile(name);
   ASSERT_FALSE(file.empty());

   // The same effect loading it and saving again writes the same bytes.
   ASSERT_TRUE(mEffect->loadEffect(name.c_str()));
   EXPECT_STREQ(name.c_str(), mEffect->getEffectFile());
   ASSERT_TRUE(mEffect->saveEffect(name.c_str()));
   EXPECT_TRUE(file == ConsoleTest::readFile(name));

   // Another effect gets the emitters, settings and life mode, stopped.
   k2dParticleEffect* other = addBox<k2dParticleEffect>(k2dVector(0.0f, 0.0f), k2dVector(4.0f, 4.0f));
   ASSERT_TRUE(other->loadEffect(name.c_str()));
   ASSERT_EQ(2u, other->getEmitterCount());
   EXPECT_STREQ("Emitter_1", other->getLiveEmitter(0)->getEmitterName());
   EXPECT_EQ(k2dParticleEmitter::LINEX, other->getLiveEmitter(1)->getEmitterTypeValue());
   EXPECT_EQ(k2dParticleEffect::CYCLE, other->getEffectLifeMode());
   EXPECT_EQ(4.0f, other->getEffectTime());
   EXPECT_FALSE(other->getIsEffectPlaying());

   ConsoleCapture capture;
   EXPECT_FALSE(mEffect->saveEffect("fx.eff"));

   char expanded[1024];
   ASSERT_TRUE(Con::expandToolScriptFilename(expanded, sizeof(expanded), "fx.eff"));
   EXPECT_TRUE(hasLine(capture, std::string("k2dParticleEffect::saveEffect() - Could not open File '") + expanded +
                                   "' for Effect Save."));
   EXPECT_FALSE(mEffect->loadEffect(mDir.file("missing.eff").c_str()));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::loadEffect() - Could not Open File '" + mDir.file("missing.eff") +
                                   "' for Effect Load."));
   mScene->removeFromScene(other);
   EXPECT_FALSE(other->saveEffect(name.c_str()));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEffect::saveEffect() - Cannot Save-Effect; not in a scene!"));
   EXPECT_TRUE(file == ConsoleTest::readFile(name));

   // Nameless emitters load named by their index.
   mEffect->getLiveEmitter(0)->setEmitterName("");
   mEffect->getLiveEmitter(1)->setEmitterName("");
   ASSERT_TRUE(mEffect->saveEffect(name.c_str()));
   ASSERT_TRUE(mEffect->loadEffect(name.c_str()));
   EXPECT_STREQ("Emitter_0", mEffect->getLiveEmitter(0)->getEmitterName());
   EXPECT_STREQ("Emitter_1", mEffect->getLiveEmitter(1)->getEmitterName());
}

TEST_F(K2DParticleFilesTest, EmitterFilesHoldOneBlockWithoutParticles)
{
   k2dParticleEmitter* e = emitter(mEffect);
   ASSERT_TRUE(mEffect->playEffect(true));
   tick(5);
   ASSERT_GT(e->getActiveParticleCount(), 0u);
   const std::string name = mDir.file("data/spark.emt");
   ASSERT_TRUE(e->saveEmitter(name.c_str()));
   EXPECT_FALSE(mEffect->getIsEffectPlaying());
   const std::string file = ConsoleTest::readFile(name);
   ASSERT_GT(file.size(), 4u);
   EXPECT_EQ("2DPE", file.substr(0, 4));
   EXPECT_EQ(std::string(4, '\0'), file.substr(file.size() - 4));

   k2dParticleEmitter* other = emitter(mEffect);
   ASSERT_TRUE(other->loadEmitter(name.c_str()));
   EXPECT_STREQ(e->getEmitterName(), other->getEmitterName());
   // A new serialise id each time: the second save writes again.
   ASSERT_TRUE(e->saveEmitter(name.c_str()));
   EXPECT_TRUE(file == ConsoleTest::readFile(name));

   ConsoleCapture capture;
   k2dParticleEmitter loose;
   EXPECT_FALSE(loose.saveEmitter(name.c_str()));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEmitter::saveEmitter() - The emitter is not part of a Scene!"));
   EXPECT_FALSE(loose.loadEmitter(name.c_str()));
   EXPECT_TRUE(hasLine(capture, "k2dParticleEmitter::loadEmitter() - The emitter is not part of a Scene!"));
}

TEST_F(K2DParticleFilesTest, ACloneOfAPlayingEffectStartsAfreshWithTheSourcesEmittersOnce)
{
   emitter(mEffect)->setEmitterType(k2dParticleEmitter::LINEX);
   emitter(mEffect)->setEmitterType(k2dParticleEmitter::AREA);
   const std::string name = mDir.file("data/fx.eff");
   ASSERT_TRUE(mEffect->saveEffect(name.c_str()));
   ASSERT_TRUE(mEffect->loadEffect(name.c_str()));
   ASSERT_TRUE(mEffect->playEffect(true));
   tick(10);
   ASSERT_GT(mEffect->getLiveEmitter(0)->getActiveParticleCount(), 0u);

   // A scene is being built: copying "effectFile" loads the file into the
   // clone before the effect's own copy runs.
   gLoadingSceneGraph = mScene.getObject();
   const SimObjectId id = (SimObjectId)dAtoi(Con::evaluate("return fx.cloneWithBehaviors();"));
   gLoadingSceneGraph = nullptr;
   k2dParticleEffect* copy = dynamic_cast<k2dParticleEffect*>(Sim::findObject(id));
   ASSERT_NE(nullptr, copy);
   ASSERT_EQ(2u, copy->getEmitterCount());
   EXPECT_EQ(k2dParticleEmitter::LINEX, copy->getLiveEmitter(0)->getEmitterTypeValue());
   EXPECT_EQ(k2dParticleEmitter::AREA, copy->getLiveEmitter(1)->getEmitterTypeValue());
   EXPECT_TRUE(copy->getIsEffectPlaying());
   EXPECT_EQ(0.0f, copy->getEffectAge());
   for (U32 i = 0; i < 2; i++)
   {
      EXPECT_EQ(0u, copy->getLiveEmitter(i)->getActiveParticleCount()) << i;
      EXPECT_NE(mEffect->getLiveEmitter(i), copy->getLiveEmitter(i));
      EXPECT_EQ(copy, copy->getLiveEmitter(i)->getParentObject());
   }
   tick(3);
   EXPECT_GT(copy->getLiveEmitter(0)->getActiveParticleCount(), 0u) << "it plays";
}

TEST_F(K2DParticleFilesTest, ACloneMadeWhileAnotherSceneIsBuiltLandsInTheSourcesSceneQuietly)
{
   emitter(mEffect)->setEmitterType(k2dParticleEmitter::LINEX);
   const std::string name = mDir.file("data/fx.eff");
   ASSERT_TRUE(mEffect->saveEffect(name.c_str()));
   ASSERT_TRUE(mEffect->loadEffect(name.c_str()));

   // "effectFile" first puts the unregistered clone into the scene being
   // built; the copied "SceneGraph" then moves it to the source's scene.
   // Leaving the other scene before it is registered runs no script. A
   // stream clone with the fields copies them before it registers too, and
   // joins the source's scene after.
   for (const char* making : {"return fx.cloneWithBehaviors();", "return fx.clone(true);"})
   {
      SimObjectPtr<k2dSceneGraph> other = makeRegistered<k2dSceneGraph>();
      gLoadingSceneGraph = other.getObject();
      ConsoleCapture capture;
      const SimObjectId id = (SimObjectId)dAtoi(Con::evaluate(making));
      gLoadingSceneGraph = nullptr;
      k2dParticleEffect* copy = dynamic_cast<k2dParticleEffect*>(Sim::findObject(id));
      ASSERT_NE(nullptr, copy) << making;
      EXPECT_EQ(mScene.getObject(), copy->getSceneGraph()) << making;
      EXPECT_FALSE(other->isMember(copy)) << making;
      for (const ConsoleCapture::Line& line : capture.lines)
         EXPECT_EQ(std::string::npos, line.text.find("has no namespace")) << making << ": " << line.text;
      ASSERT_EQ(1u, copy->getEmitterCount()) << making;
      EXPECT_NE(mEffect->getLiveEmitter(0), copy->getLiveEmitter(0)) << making;
      EXPECT_EQ(k2dParticleEmitter::LINEX, copy->getLiveEmitter(0)->getEmitterTypeValue()) << making;
      copy->deleteObject();
      other->deleteObject();
   }
}

TEST_F(K2DParticleFilesTest, PersistentFieldsStoreTheirCheckedValues)
{
   Con::evaluate("fx.effectTime = -5; fx.effectMode = \"bogus\"; fx.useEffectCollisions = 1;");
   EXPECT_EQ("0", std::string(Con::evaluate("return fx.effectTime;")));
   EXPECT_EQ("INFINITE", std::string(Con::evaluate("return fx.effectMode;")));
   EXPECT_TRUE(mEffect->getUseEffectCollisions());
   Con::evaluate("fx.effectMode = \"kill\"; fx.effectTime = 3;");
   EXPECT_EQ(k2dParticleEffect::KILL, mEffect->getEffectLifeMode());
   EXPECT_EQ(3.0f, mEffect->getEffectTime());

   // Outside any scene (none is the default for new objects) the file name
   // is plain text.
   k2dResetSceneGraphGlobals();
   const std::string text =
      Con::evaluate("$fxe = new k2dParticleEffect() { effectFile = \"data/none.eff\"; }; $fxr = $fxe.effectFile; "
                    "$fxe.delete(); return $fxr;");
   EXPECT_NE(std::string::npos, text.find("none.eff"));

   // In a scene the file loads at once.
   emitter(mEffect);
   const std::string name = mDir.file("data/fx.eff");
   ASSERT_TRUE(mEffect->saveEffect(name.c_str()));
   k2dParticleEffect* other = addBox<k2dParticleEffect>(k2dVector(0.0f, 0.0f), k2dVector(4.0f, 4.0f), "other");
   Con::evaluatef("other.effectFile = \"%s\";", name.c_str());
   EXPECT_EQ(1u, other->getEmitterCount());
   EXPECT_STREQ(name.c_str(), other->getEffectFile());
}
