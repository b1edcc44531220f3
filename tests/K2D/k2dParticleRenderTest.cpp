// Particles drawn on the headless view (one unit one pixel, y down): the
// frame's texture times the particle colour, blending off and intense
// (additive) drawing, draw order, particles attached to the moving effect,
// an emitter with nothing to draw, and batched drawing against one strip
// per particle.

#include "k2dParticleTestSupport.h"

#include "../dgl/textureTestSupport.h"
#include "k2dImageMapTestSupport.h"
#include "platformLinux/glTestFixture.h"

namespace
{
using Node = k2dParticleEmitter::tParticleNode;

const ColorI kFrameColour(200, 100, 50);
const ColorI kBackground(50, 50, 50);

// Draws one emitter's particles into a headless GL view and compares the pixels read back. The
// quantity graph is held at 0, so particles come from direct createParticle calls unless a test
// raises the rate, and the emission force is held at 0, so they stay where they are put. Tests set
// graphs before making particles, because a particle takes its colour and size when it is created
// or integrated, not when it is drawn.
class K2DParticleRenderTest : public GLTests::GLTestFixture
{
protected:
   TextureTests::TextureEnvironment mEnv;
   SimObjectPtr<k2dSceneGraph> mScene;
   k2dTestParticleParent* mParent = nullptr;
   k2dParticleEmitter* mEmitter = nullptr;
   k2dSceneGraphBase::CDebugStats mStats;

   // The GL context and texture environment come up before Sim, since the image map and the
   // emitter need both. The fixed seed makes random draws repeat from run to run.
   void SetUp() override
   {
      GLTestFixture::SetUp();
      mEnv.setUp();
      Sim::init();
      k2dResetSceneGraphGlobals();
      ImageMapTests::resetPreferences();
      gK2DRandomGenerator.setSeed(99);
      // Frame 0 flat, frame 1 white.
      mEnv.addFile("img/particle.png", TextureTests::pngOf(16, 8, [](U32 x, U32) {
                      return x < 8 ? kFrameColour : ColorI(255, 255, 255);
                   }));
      // The 16 x 8 page splits into two 8 x 8 cells. Filtering is off so that stretching a cell
      // over a 10-pixel quad doesn't mix in texels from the neighbouring cell at x = 8.
      ASSERT_NE(nullptr, ImageMapTests::declare("particleMap", "imageName = \"img/particle.png\"; imageMode = CELL; "
                                                               "cellWidth = 8; cellHeight = 8; filterMode = NONE;"));
      mScene = makeRegistered<k2dSceneGraph>();
      mParent = makeRegistered<k2dTestParticleParent>();
      mScene->addToScene(mParent, false);
      mParent->setSize(k2dVector(10.0f, 10.0f));
      mParent->setPosition(k2dVector(50.0f, 50.0f));
      mParent->updateSpatialConfig(true);
      mEmitter = makeRegistered<k2dParticleEmitter>();
      mEmitter->initialise(mParent);
      ASSERT_TRUE(mEmitter->setImageMap("particleMap", 0));
      flat(mEmitter->mQuantity.mBase, 0.0f);
      flat(mEmitter->mSizeX.mBase, 10.0f);
      flat(mParent->mGraphs.mEmissionForce.mBase, 0.0f);
      k2dParticleEmitter::smBatchParticles = true;
   }

   // Undoes SetUp in reverse order. The batching switch is static, so it is restored here even
   // when a test stopped early with it off.
   void TearDown() override
   {
      k2dParticleEmitter::smBatchParticles = true;
      Sim::shutdown();
      k2dResetSceneGraphGlobals();
      ImageMapTests::resetPreferences();
      mEnv.tearDown();
      GLTestFixture::TearDown();
   }

   // Makes the graph constant by dropping its added keys and setting key 0, which must still exist
   // after the clear.
   static void flat(k2dGraphField& graph, F32 value)
   {
      graph.clearDataKeys();
      graph.setDataKeyValue(0, value);
   }

   /// One particle at the position (moved there after creation).
   Node* particleAt(F32 x, F32 y)
   {
      Node* node = mEmitter->createParticle();
      // All three positions are set together, otherwise tick interpolation would slide the
      // particle from where it was created. The zero-length step below then rebuilds its quad at
      // the new place without moving or ageing it.
      node->mPosition = node->mPreTickPosition = node->mPostTickPosition = k2dVector(x, y);
      mEmitter->integrateParticle(node, 0.0f, 0.0f);
      return node;
   }

   // The projection puts y = 0 at the top and maps one unit to one pixel, so test rectangles can
   // be read as world coordinates.
   void draw(const ColorI& background = kBackground)
   {
      clear(background);
      iPhoneGLMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrthof(0.0f, (GLfloat)width(), (GLfloat)height(), 0.0f, -1.0f, 1.0f);
      iPhoneGLMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      mEmitter->renderObject(RectF(), RectF());
   }

   // Adding 0.5 before the cast rounds to nearest: 50 x 0.5 + 0.5 = 25.5 gives 25.
   static ColorI modulate(const ColorI& texel, F32 r, F32 g, F32 b)
   {
      return ColorI((U8)(texel.red * r + 0.5f), (U8)(texel.green * g + 0.5f), (U8)(texel.blue * b + 0.5f), 255);
   }
};
} // namespace

TEST_F(K2DParticleRenderTest, TheFrameTimesTheColourFillsTheParticlesBox)
{
   flat(mEmitter->mColourRed.mBase, 0.5f);
   particleAt(40.0f, 30.0f);
   mEmitter->setBlending(false, 770, 771);
   draw();
   // A 10-unit quad about its centre.
   EXPECT_TRUE(rectIs(RectI(35, 25, 10, 10), modulate(kFrameColour, 0.5f, 1.0f, 1.0f), 1));
   // Exactly 10 x 10 pixels in the whole view carry the colour, so nothing was drawn outside the
   // box.
   EXPECT_EQ(100, countMatching(RectI(0, 0, width(), height()), modulate(kFrameColour, 0.5f, 1.0f, 1.0f), 1));

   // Blending off: a half-transparent particle still covers what is behind.
   flat(mEmitter->mVisibility.mBase, 0.5f);
   // The live particle keeps the alpha it was given earlier, so a new one is made to pick up the
   // changed visibility graph.
   mEmitter->freeAllParticles();
   particleAt(40.0f, 30.0f);
   draw();
   const ColorI c = pixel(40, 30);
   EXPECT_NEAR(100, c.red, 1);
   EXPECT_NEAR(100, c.green, 1);
   EXPECT_NEAR(50, c.blue, 1);

   // Blending on: half of it over the background.
   mEmitter->setBlending(true, 770, 771);
   draw();
   const ColorI blended = pixel(40, 30);
   // Red is 100 x 0.5 + 50 x 0.5 = 75, while blue is 50 on both sides and stays 50.
   EXPECT_NEAR(75, blended.red, 1);
   EXPECT_NEAR(75, blended.green, 1);
   EXPECT_NEAR(50, blended.blue, 1);
}

TEST_F(K2DParticleRenderTest, IntenseParticlesAddWhateverTheBlendSettings)
{
   flat(mEmitter->mVisibility.mBase, 0.5f);
   mEmitter->setIntenseParticles(true);
   mEmitter->setBlending(false, 770, 771);
   particleAt(40.0f, 30.0f);
   draw();
   // Half the frame colour is added to the background: 50 + 100, 50 + 50 and 50 + 25.
   EXPECT_TRUE(rectIs(RectI(35, 25, 10, 10), ColorI(150, 100, 75, 255), 1));
   EXPECT_TRUE(rectIs(RectI(46, 25, 10, 10), kBackground));
}

TEST_F(K2DParticleRenderTest, DrawOrderPicksWhichOverlapShows)
{
   mEmitter->setBlending(false, 770, 771);
   Node* older = particleAt(40.0f, 30.0f);
   Node* newer = particleAt(44.0f, 30.0f);
   // The colours are written straight to the nodes. They last because no integration runs before
   // the draws.
   older->mColour.set(1.0f, 0.0f, 0.0f, 1.0f);
   newer->mColour.set(0.0f, 1.0f, 0.0f, 1.0f);
   const ColorI red = modulate(kFrameColour, 1, 0, 0), green = modulate(kFrameColour, 0, 1, 0);
   for (bool batched : {true, false})
   {
      k2dParticleEmitter::smBatchParticles = batched;
      mEmitter->setFirstInFrontOrder(false);
      draw();
      // The boxes span x 35 to 45 and 39 to 49. With the newer on top it shows whole and the older
      // keeps only its 4 left columns; the reversed order leaves the newer its 4 right columns.
      EXPECT_TRUE(rectIs(RectI(39, 25, 10, 10), green, 1)) << batched;
      EXPECT_TRUE(rectIs(RectI(35, 25, 4, 10), red, 1)) << batched;
      mEmitter->setFirstInFrontOrder(true);
      draw();
      EXPECT_TRUE(rectIs(RectI(35, 25, 10, 10), red, 1)) << batched;
      EXPECT_TRUE(rectIs(RectI(45, 25, 4, 10), green, 1)) << batched;
   }
}

TEST_F(K2DParticleRenderTest, AttachedParticlesMoveWithTheEffectInTheSameFrame)
{
   mEmitter->setBlending(false, 770, 771);
   mEmitter->setAttachPositionToEmitter(true);
   Node* p = mEmitter->createParticle();
   // An attached particle stores its position relative to the effect, so (0, 0) is drawn at (50,
   // 50).
   EXPECT_EQ(k2dVector(0.0f, 0.0f), p->mPosition);
   draw();
   EXPECT_TRUE(rectIs(RectI(45, 45, 10, 10), kFrameColour, 1));
   // The effect moves; its tick position is what the frame uses.
   mParent->setPosition(k2dVector(120.0f, 80.0f));
   // The particle is not integrated again, so the new place can only come from the effect.
   // Fraction 0 selects the end of the tick.
   mParent->getParentPhysics().updateTickPosition();
   mParent->getParentPhysics().interpolateTickPosition(0.0f);
   draw();
   EXPECT_TRUE(rectIs(RectI(115, 75, 10, 10), kFrameColour, 1));
   EXPECT_TRUE(rectIs(RectI(45, 45, 10, 10), kBackground));
}

TEST_F(K2DParticleRenderTest, NothingToDrawLeavesPixelsAndStateAlone)
{
   particleAt(40.0f, 30.0f);
   // This emitter has a live particle but no image, so it reaches renderObject with nothing it can
   // draw.
   k2dParticleEmitter bare;
   bare.initialise(mParent);
   bare.createParticle();
   const GLTests::GLEnabledState before = enabledState();
   const U32 depth = GLCompat::getStackDepth(GL_MODELVIEW);
   clear(kBackground);
   bare.renderObject(RectF(), RectF());
   EXPECT_TRUE(rectIs(RectI(0, 0, width(), height()), kBackground));
   EXPECT_TRUE(before == enabledState());
   EXPECT_EQ(depth, GLCompat::getStackDepth(GL_MODELVIEW));

   // After drawing, texturing is off, the colour white and the matrix back.
   draw();
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
   EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
   EXPECT_EQ(depth, GLCompat::getStackDepth(GL_MODELVIEW));
   GLfloat colour[4] = {0, 0, 0, 0};
   glGetFloatv(GL_CURRENT_COLOR, colour);
   // The product is 1 when all four components are 1. The zeros set beforehand make a query that
   // writes nothing fail.
   EXPECT_EQ(1.0f, colour[0] * colour[1] * colour[2] * colour[3]);
}

TEST_F(K2DParticleRenderTest, BatchedDrawingMatchesOneStripPerParticle)
{
   // 300 overlapping, blended particles of many sizes, turns and colours.
   mEmitter->setEmitterType(k2dParticleEmitter::AREA);
   mParent->setSize(k2dVector(200.0f, 120.0f));
   mParent->setPosition(k2dVector(200.0f, 150.0f));
   mParent->updateSpatialConfig(true);
   mEmitter->mSizeX.mVariation.setDataKeyValue(0, 16.0f);
   mEmitter->mSpin.mVariation.setDataKeyValue(0, 400.0f);
   mEmitter->mParticleLife.mBase.setDataKeyValue(0, 5.0f);
   mEmitter->mColourRed.mBase.addDataKey(1.0f, 0.0f);
   mEmitter->mColourGreen.mBase.addDataKey(0.5f, 0.2f);
   mEmitter->mVisibility.mBase.addDataKey(1.0f, 0.3f);
   flat(mEmitter->mQuantity.mBase, 100.0f);
   // At 100 a second, each 0.05 s step emits about 5, so 300 takes about 60 steps. The cap ends
   // the loop if emission stalls.
   for (int tick = 0; tick < 100 && mEmitter->getActiveParticleCount() < 300; ++tick)
      mEmitter->integrateObject(0.0f, 0.05f, mStats);
   ASSERT_GE(mEmitter->getActiveParticleCount(), 300u);
   mEmitter->interpolateTick(0.3f);
   // Interpolating and drawing draw no random numbers.
   S32 seed = gK2DRandomGenerator.getSeed();

   // Plain, then animated (each particle on its own frame of the page).
   Con::evaluate("datablock k2dAnimationDatablock(mixedAnim) { imageMap = particleMap; animationFrames = \"0 1\"; "
                 "animationTime = 0.2; animationCycle = 1; randomStart = 1; };");
   for (S32 pass = 0; pass < 3; ++pass)
   {
      const bool firstInFront = pass == 1;
      if (pass == 2)
      {
         ASSERT_TRUE(mEmitter->setAnimationName("mixedAnim"));
         // Particles made before the animation was set have idle controllers and would be skipped,
         // so each one is started by hand.
         for (Node* n = mEmitter->getFirstParticle(); n != mEmitter->getParticleListEnd(); n = n->mNextNode)
            n->mAnimationController.playAnimation("mixedAnim", false, -1, false);
         // Random starts draw; drawing afterwards must not.
         seed = gK2DRandomGenerator.getSeed();
      }
      mEmitter->setFirstInFrontOrder(firstInFront);
      k2dParticleEmitter::smBatchParticles = false;
      draw(ColorI(0, 0, 0));
      const std::vector<U8> perParticle = frame();
      const GLTests::GLEnabledState stripState = enabledState();
      k2dParticleEmitter::smBatchParticles = true;
      draw(ColorI(0, 0, 0));
      // The match is exact, with no tolerance. As the particles overlap and blend, a change in
      // drawing order would also show up here.
      EXPECT_TRUE(perParticle == frame()) << pass;
      EXPECT_TRUE(stripState == enabledState());
      // Guards against two equally empty frames. The rectangle is the effect's area, 200 x 120
      // about (200, 150).
      EXPECT_TRUE(somethingIn(RectI(100, 90, 200, 120), ColorI(0, 0, 0)));
   }
   EXPECT_EQ(seed, gK2DRandomGenerator.getSeed());
}

TEST_F(K2DParticleRenderTest, AnimatedParticlesShowTheirOwnFrames)
{
   // Frame 0 (flat) for the first second, frame 1 (white) for the next.
   Con::evaluate("datablock k2dAnimationDatablock(particleAnim) { imageMap = particleMap; animationFrames = \"0 1\"; "
                 "animationTime = 2; animationCycle = 1; };");
   mEmitter->setBlending(false, 770, 771);
   // Made before the switch: its controller plays nothing, so it is skipped.
   particleAt(100.0f, 30.0f);
   ASSERT_TRUE(mEmitter->setAnimationName("particleAnim"));
   Node* older = particleAt(40.0f, 30.0f);
   // Two frames share 2 seconds, so 1.5 seconds puts this particle on the white frame while the
   // next one stays on frame 0.
   mEmitter->integrateParticle(older, 0.0f, 1.5f);
   particleAt(70.0f, 30.0f);
   const ColorI white(255, 255, 255);
   for (bool batched : {true, false})
   {
      k2dParticleEmitter::smBatchParticles = batched;
      draw();
      EXPECT_TRUE(rectIs(RectI(35, 25, 10, 10), white, 1)) << batched;
      EXPECT_TRUE(rectIs(RectI(65, 25, 10, 10), kFrameColour, 1)) << batched;
      EXPECT_TRUE(rectIs(RectI(95, 25, 10, 10), kBackground)) << batched;
   }

   // The emitter's own animation gone: nothing is drawn at all.
   Sim::findObject("particleAnim")->deleteObject();
   draw();
   EXPECT_TRUE(rectIs(RectI(0, 0, width(), height()), kBackground));
}
