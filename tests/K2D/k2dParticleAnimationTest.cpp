// Animated particles: an emitter switched to an animation by name, each new
// particle playing it on its own controller and advancing with the ticks,
// the switch back to an image map, and the animated "2DPE" block.

#include "k2dParticleTestSupport.h"

#include <cstdio>
#include <cstdlib>

#include "../dgl/textureTestSupport.h"
#include "K2D/k2dMemoryStream.h"
#include "core/memStream.h"
#include "k2dImageMapTestSupport.h"
#include "platform/platformFileIO.h"

namespace
{
using Node = k2dParticleEmitter::tParticleNode;

class K2DParticleAnimationTest : public K2DParticleFixture
{
protected:
   TextureTests::TextureEnvironment mEnv;
   k2dImageMapDatablock* mMap = nullptr;
   std::vector<k2dParticleEmitter*> mMade;

   void SetUp() override
   {
      K2DParticleFixture::SetUp();
      mEnv.setUp();
      ImageMapTests::resetPreferences();
      k2dImageMapDatablock::smHardwareMaxTextureSizeOverride = 1024;
      mEnv.addFile("img/strip.png", TextureTests::pngOf(80, 8, ImageMapTests::cellColor));
      mMap = ImageMapTests::declare(
         "stripMap", "imageName = \"img/strip.png\"; imageMode = CELL; cellWidth = 8; cellHeight = 8; preload = 0;");
      ASSERT_NE(nullptr, mMap);
      // Three frames of 0.1 s each, cycling.
      Con::evaluate("datablock k2dAnimationDatablock(sparkAnim) { imageMap = stripMap; animationFrames = \"2 3 4\"; "
                    "animationTime = 0.3; animationCycle = 1; };");
      ASSERT_NE(nullptr, Sim::findObject("sparkAnim"));
      flat(mEmitter->mParticleLife.mBase, 100.0f);
   }

   void TearDown() override
   {
      for (k2dParticleEmitter* e : mMade)
         e->deleteObject();
      K2DParticleFixture::TearDown();
      k2dImageMapDatablock::smHardwareMaxTextureSizeOverride = -1;
      ImageMapTests::resetPreferences();
      mEnv.tearDown();
   }

   k2dParticleEmitter* freshEmitter()
   {
      k2dParticleEmitter* other = makeRegistered<k2dParticleEmitter>();
      other->initialise(mParent);
      mMade.push_back(other);
      return other;
   }

   static std::string call(k2dParticleEmitter* emitter, const std::string& method, const std::string& args = "")
   {
      return Con::evaluatef("return %d.%s(%s);", emitter->getId(), method.c_str(), args.c_str());
   }

   std::vector<U8> save(k2dParticleEmitter* emitter, U32 id)
   {
      k2dMemoryStream stream;
      EXPECT_TRUE(emitter->saveStream(stream, id, 1));
      return stream.getBytes();
   }

   bool load(k2dParticleEmitter* emitter, std::vector<U8> bytes)
   {
      MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
      return emitter->loadStream(stream, mScene, nullptr, true);
   }

   /// The image-map frame each live particle shows, newest first.
   std::vector<U32> shownFrames(k2dParticleEmitter* emitter)
   {
      std::vector<U32> out;
      for (Node* n = emitter->getFirstParticle(); n != emitter->getParticleListEnd(); n = n->mNextNode)
         out.push_back(n->mAnimationController.mCurrentImageMapFrame);
      return out;
   }
};
} // namespace

TEST_F(K2DParticleAnimationTest, SettingAnAnimationSwitchesTheEmitterAndKeepsLiveParticles)
{
   ASSERT_TRUE(mEmitter->setImageMap("stripMap", 1));
   emitOne();
   emitOne();

   {
      ConsoleCapture capture;
      EXPECT_FALSE(mEmitter->setAnimationName(""));
      EXPECT_TRUE(capture.lines.empty());
      EXPECT_EQ("0", call(mEmitter, "setAnimationName", "\"noSuchAnim\""));
      EXPECT_TRUE(hasLine(capture,
                          "k2dAnimationController::playAnimation() - Invalid k2dAnimationDatablock datablock (noSuchAnim)"));
      // An image map is not an animation.
      EXPECT_FALSE(mEmitter->setAnimationName("stripMap"));
   }
   EXPECT_FALSE(mEmitter->getUsingAnimation());
   EXPECT_EQ("stripMap 1", call(mEmitter, "getImageMapNameFrame"));
   EXPECT_EQ("", call(mEmitter, "getAnimationName"));

   EXPECT_EQ("1", call(mEmitter, "setAnimationName", "\"SPARKANIM\""));
   EXPECT_EQ("1", call(mEmitter, "getUsingAnimation"));
   EXPECT_EQ("sparkAnim", call(mEmitter, "getAnimationName"));
   EXPECT_EQ("", call(mEmitter, "getImageMapNameFrame"));
   EXPECT_EQ(2u, mEmitter->getActiveParticleCount());

   // Back to an image map: particles freed, the animation name no longer shown.
   EXPECT_TRUE(mEmitter->setImageMap("stripMap", 5));
   EXPECT_FALSE(mEmitter->getUsingAnimation());
   EXPECT_EQ(0u, mEmitter->getActiveParticleCount());
   EXPECT_EQ("", call(mEmitter, "getAnimationName"));
   EXPECT_EQ("stripMap 5", call(mEmitter, "getImageMapNameFrame"));

   // A second initialisation turns the animation off.
   ASSERT_TRUE(mEmitter->setAnimationName("sparkAnim"));
   mEmitter->initialise(mParent);
   EXPECT_FALSE(mEmitter->getUsingAnimation());
}

TEST_F(K2DParticleAnimationTest, EachParticlePlaysItsOwnAnimationThroughTheTicks)
{
   Node* still = emitOne();
   EXPECT_FALSE(still->mAnimationController.getCanDraw());

   ASSERT_TRUE(mEmitter->setAnimationName("sparkAnim"));
   Node* first = mEmitter->createParticle();
   EXPECT_STREQ("sparkAnim", first->mAnimationController.getCurrentAnimationName());
   EXPECT_EQ(2u, first->mAnimationController.mCurrentImageMapFrame);

   // 0.15 s later the first is on its second frame; a new one starts at the first.
   integrate(0.05f, 3);
   Node* second = mEmitter->createParticle();
   EXPECT_EQ((std::vector<U32>{2, 3, 0}), shownFrames(mEmitter)); // second, first, still (never played)
   EXPECT_FALSE(still->mAnimationController.getCanDraw());
   integrate(0.1f);
   EXPECT_EQ(1, second->mAnimationController.getCurrentFrameIndex());
   EXPECT_EQ(2, first->mAnimationController.getCurrentFrameIndex());
   // Cycling: past the last frame the first comes round again.
   integrate(0.1f);
   EXPECT_EQ(0, first->mAnimationController.getCurrentFrameIndex());

   // Freed and reused nodes play again from the start.
   mEmitter->freeAllParticles();
   Node* reused = mEmitter->createParticle();
   EXPECT_EQ(0, reused->mAnimationController.getCurrentFrameIndex());

   // The map stays in use while the emitter lives, and is let go with it.
   mEmitter->deleteObject();
   mEmitter = nullptr;
   EXPECT_EQ(0, mMap->getLockCount());
}

TEST_F(K2DParticleAnimationTest, AnimatedBlocksRoundTripWithTheirControllers)
{
   ASSERT_TRUE(mEmitter->setAnimationName("sparkAnim"));
   flat(mEmitter->mQuantity.mBase, 100.0f);
   integrate(0.016f, 6);
   const U32 count = mEmitter->getActiveParticleCount();
   ASSERT_GT(count, 4u);
   const std::vector<U8> bytes = save(mEmitter, 7);

   k2dParticleEmitter* other = freshEmitter();
   ASSERT_TRUE(other->setImageMap("stripMap", 3));
   ASSERT_TRUE(load(other, bytes));
   EXPECT_TRUE(other->getUsingAnimation());
   EXPECT_STREQ("sparkAnim", other->getAnimationName());
   EXPECT_STREQ("", other->getImageMapNameFrame());
   ASSERT_EQ(count, other->getActiveParticleCount());
   for (Node* n = other->getFirstParticle(); n != other->getParticleListEnd(); n = n->mNextNode)
      EXPECT_STREQ("sparkAnim", n->mAnimationController.getCurrentAnimationName());
   EXPECT_EQ(bytes, save(other, 8));

   // The emitter's controller comes right after the settings: "2DAC",
   // version 1, not finished, no restore, the name; then the name again.
   std::string tail = "2DAC";
   tail += std::string("\x01\x00\x00\x00\x00\x00\x09", 7) + "sparkAnim" + "\x09" + "sparkAnim";
   const std::string text(bytes.begin(), bytes.end());
   EXPECT_NE(std::string::npos, text.find(tail));

   // A block cut inside a particle's controller fails (the later records
   // would be misread).
   for (size_t cut : {bytes.size() - 3, bytes.size() - 12})
   {
      ConsoleCapture capture;
      k2dParticleEmitter* short_ = freshEmitter();
      EXPECT_FALSE(load(short_, std::vector<U8>(bytes.begin(), bytes.begin() + (long)cut))) << cut;
   }

   // A copy plays the same animation.
   k2dParticleEmitter* copy = freshEmitter();
   mEmitter->copyTo(copy);
   EXPECT_TRUE(copy->getUsingAnimation());
   EXPECT_STREQ("sparkAnim", copy->getAnimationName());
   EXPECT_EQ(0u, copy->getActiveParticleCount());
}

TEST_F(K2DParticleAnimationTest, WritesTheAnimatedFuzzSeed)
{
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";
   const std::string path = std::string(root) + "/particleEmitterRead/animated.2dpe";
   ASSERT_TRUE(Platform::createPath(path.c_str()));
   ASSERT_TRUE(mEmitter->setAnimationName("sparkAnim"));
   flat(mEmitter->mQuantity.mBase, 100.0f);
   integrate(0.016f, 3);
   const std::vector<U8> bytes = save(mEmitter, 9);
   FILE* file = std::fopen(path.c_str(), "wb");
   ASSERT_NE(nullptr, file);
   std::fwrite(bytes.data(), 1, bytes.size(), file);
   std::fclose(file);
}
