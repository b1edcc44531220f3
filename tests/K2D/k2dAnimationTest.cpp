// Animations on the headless view: the datablock's frame list, the
// controller's start rules, time and frame selection, auto-restore and
// merging, its "2DAC" block, and the animated sprite's callbacks on the
// scene tick, its stream block and its drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../console/consoleTestUtil.h"
#include "K2D/k2dAnimatedSprite.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneWindowTestSupport.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dStreamTestSupport.h"
#include "K2D/k2dUtility.h"
#include "core/resManager.h"
#include "k2dImageMapTestSupport.h"

using namespace ImageMapTests;

namespace
{
// Drives animation playback from script-declared datablocks down to pixels. Each datablock turns
// its frame string into a list of valid map frames; a controller adds elapsed time, derives an
// index into that list and from it the map frame, and the sprite passes scene ticks to its
// controller and raises script callbacks. The fixture supplies the shared map tenMap, so it must
// be compiled before an animation is declared. Most checks call the controller directly with
// chosen times, while the sprite tests advance through whole scene ticks.
typedef k2dImageMapDatablock Map;
typedef k2dAnimationController Controller;

const U32 kAnimTag = k2dMakeStreamTag("2DAC");

class K2DAnimationTest : public K2DDrawTest
{
protected:
   void SetUp() override
   {
      K2DDrawTest::SetUp();
      // Preferences are reset both before and after each test, so values changed by one test do
      // not reach the next.
      resetPreferences();
      Map::smHardwareMaxTextureSizeOverride = -1;
      // Ten 16 x 16 frames in a row.
      mEnv.addFile("img/ten.png", TextureTests::pngOf(160, 16, cellColor));
      // 160 / 16 gives frames 0 to 9, and frame n starts at x = n * 16 in the picture. The drawing
      // test relies on this when it asks for cellColor(2 * 16, 0).
      mTen = declare("tenMap", "imageName = \"img/ten.png\"; imageMode = CELL; cellWidth = 16; cellHeight = 16; "
                               "filterMode = NONE;");
      ASSERT_TRUE(mTen && mTen->getIsValid());
      ASSERT_EQ(10u, mTen->getImageMapFrameCount());
   }
   void TearDown() override
   {
      K2DDrawTest::TearDown();
      resetPreferences();
   }

   Map* mTen = nullptr;

   /// Declares an animation over tenMap; the registered datablock or null.
   static k2dAnimationDatablock* animation(const char* name, const std::string& fields)
   {
      // Each field in the string must carry its own semicolon, as none is added after it. A
      // datablock that refuses to register is not found by name, which is how callers see the
      // refusal as null.
      Con::evaluatef("datablock k2dAnimationDatablock(%s) { imageMap = tenMap; %s };", name, fields.c_str());
      return dynamic_cast<k2dAnimationDatablock*>(Sim::findObject(name));
   }

   bool warned(const std::string& text) const { return printed("warning: " + text); }

   // The id is the key of the save-once rule: a second block under the same id comes back empty,
   // so a test that wants the bytes again needs a new id.
   static std::string blockOf(Controller& controller, U32 serialiseId)
   {
      k2dMemoryStream stream;
      EXPECT_TRUE(controller.saveStream(stream, serialiseId, 0));
      return std::string(stream.getBytes().begin(), stream.getBytes().end());
   }

   static bool loadBlock(Controller& controller, const std::string& bytes)
   {
      k2dMemoryStream stream;
      stream.write((U32)bytes.size(), bytes.data());
      stream.rewind();
      k2dSceneObject::tSerialiseList none;
      return controller.loadStream(stream, nullptr, none, false);
   }
};

TEST_F(K2DAnimationTest, FrameListsSkipFramesTheMapLacks)
{
   k2dAnimationDatablock* some = animation("someFrames", "animationFrames = \"0 5 99\"; animationTime = 1;");
   ASSERT_NE(nullptr, some);
   EXPECT_TRUE(printed("k2dAnimationDatablock::calculateAnimation() - Skipping invalid frame #99 for animation "
                       "(someFrames) using imageMap (tenMap) which only has frame(s) #0 to #9!"));
   // The time is divided among the frames that remain: 1 s over two frames is 0.5 s each, not a
   // third of a second for the three that were listed.
   ASSERT_EQ(2u, some->getAnimationFrames().size());
   EXPECT_FLOAT_EQ(0.5f, some->mFrameTime);

   // Frames 0 and 5, each for half the time.
   Controller controller;
   ASSERT_TRUE(controller.playAnimation("someFrames", false, -1, false));
   EXPECT_EQ(0u, controller.mCurrentImageMapFrame);
   // The total time is 0.45, then 0.55, then 1.05 s. Divided by 0.5 s this gives steps 0, 1 and 2,
   // and step 2 wraps to index 0 in a list of two.
   controller.updateAnimation(0.45f);
   EXPECT_EQ(0u, controller.mCurrentImageMapFrame);
   controller.updateAnimation(0.1f);
   EXPECT_EQ(5u, controller.mCurrentImageMapFrame);
   // The index counts positions in the animation's list, while mCurrentImageMapFrame is the frame
   // of the map found there: index 1 holds map frame 5.
   EXPECT_EQ(1, controller.getCurrentFrameIndex());
   controller.updateAnimation(0.5f);
   EXPECT_EQ(0u, controller.mCurrentImageMapFrame);

   // A tab separates frames as well as a space does, and a negative frame is skipped and reported
   // with its sign.
   k2dAnimationDatablock* negative = animation("negativeFrame", "animationFrames = \"-1\t3\";");
   ASSERT_NE(nullptr, negative);
   EXPECT_TRUE(printed("k2dAnimationDatablock::calculateAnimation() - Skipping invalid frame #-1 for animation "
                       "(negativeFrame) using imageMap (tenMap) which only has frame(s) #0 to #9!"));
   EXPECT_EQ(1u, negative->getAnimationFrames().size());
   EXPECT_EQ(3u, negative->getAnimationFrames()[0]);

   // Without a frame list the animation takes every frame of the map in order. The 0.1 s per frame
   // below follows from a default time of 1 s over ten frames.
   k2dAnimationDatablock* all = animation("allFrames", "");
   ASSERT_NE(nullptr, all);
   ASSERT_EQ(10u, all->getAnimationFrames().size());
   for (U32 i = 0; i < 10; i++)
      EXPECT_EQ(i, all->getAnimationFrames()[i]);
   EXPECT_FLOAT_EQ(0.1f, all->mFrameTime);

   // When no listed frame exists in the map the datablock is not registered at all, unlike the
   // lists above that kept at least one.
   EXPECT_EQ(nullptr, animation("noneValid", "animationFrames = \"10 12\";"));
   EXPECT_TRUE(warned("k2dAnimationController::calculateAnimation() - Invalid k2dAnimationDatablock datablock "
                      "(noneValid) - Animation has no valid frames!"));

   // Written out in full because animation() would set imageMap to tenMap first.
   Con::evaluate("datablock k2dAnimationDatablock(noMap) { imageMap = nothingHere; };");
   EXPECT_EQ(nullptr, Sim::findObject("noMap"));
   EXPECT_TRUE(warned("k2dAnimationDatablock::onAdd() - ImageMap Datablock is invalid, cannot create animation! "
                      "(UNKNOWN!)"));
}

TEST_F(K2DAnimationTest, NonCyclingAnimationsFinishOnTheMiddleOfTheirLastFrame)
{
   ASSERT_TRUE(animation("four", "animationFrames = \"0 1 2 3\"; animationTime = 1; animationCycle = 0;"));
   Controller controller;
   // A controller that has never played counts as finished, yet is not valid.
   EXPECT_TRUE(controller.getIsFinished());
   EXPECT_FALSE(controller.getIsValid());
   ASSERT_TRUE(controller.playAnimation("four", false, -1, false));
   // Twelve steps of 0.1 s pass the end at 1 s, so the last of them meet a controller that is
   // already finished.
   for (U32 i = 0; i < 12; i++)
      controller.updateAnimation(0.1f);
   EXPECT_TRUE(controller.getIsFinished());
   EXPECT_EQ(3, controller.getCurrentFrameIndex());
   // The last frame starts at 3 * 0.25 = 0.75 and its middle is 0.125 later. Dividing 0.875 by
   // 0.25 still gives index 3, whereas the full 1 s would give 4, past the list.
   EXPECT_NEAR(0.875f, controller.getCurrentTime(), 1e-6f);
   // Finished: further updates change nothing.
   EXPECT_FALSE(controller.updateAnimation(1.0f));
   EXPECT_NEAR(0.875f, controller.getCurrentTime(), 1e-6f);

   controller.setAnimationFrame(0);
   EXPECT_TRUE(warned("k2dAnimationController::setAnimationFrame() - Cannot set frame; animation is finished or is "
                      "invalid!"));
   EXPECT_EQ(3, controller.getCurrentFrameIndex());
}

TEST_F(K2DAnimationTest, AutoRestoreMergeAndRandomStarts)
{
   ASSERT_TRUE(animation("loopA", "animationFrames = \"0 1 2 3\"; animationTime = 1;"));
   ASSERT_TRUE(animation("onceB", "animationFrames = \"4 5\"; animationTime = 2; animationCycle = 0;"));
   ASSERT_TRUE(animation("randomC", "animationFrames = \"6 7 8 9\"; animationTime = 4; randomStart = 1;"));

   // Auto-restore starts the previous animation again from its own start.
   Controller controller;
   ASSERT_TRUE(controller.playAnimation("loopA", false, -1, false));
   controller.updateAnimation(0.6f);
   // The second argument asks for auto-restore, so the controller remembers loopA as the animation
   // to return to.
   ASSERT_TRUE(controller.playAnimation("onceB", true, -1, false));
   EXPECT_STREQ("loopA", controller.mLastAnimationName);
   // onceB lasts 2 s. The 0.5 s left over is not passed on: loopA resumes at time 0, and not at
   // the 0.6 s where it was interrupted.
   controller.updateAnimation(2.5f);
   EXPECT_FALSE(controller.getIsFinished());
   EXPECT_STREQ("loopA", controller.getCurrentAnimationName());
   EXPECT_FLOAT_EQ(0.0f, controller.getCurrentTime());
   EXPECT_EQ(0, controller.getCurrentFrameIndex());

   // Merging: A at a quarter of its 1 s continues B at a quarter of 2 s.
   controller.updateAnimation(0.25f);
   // The third argument, -1, leaves the start frame to the datablock; the fourth asks for the
   // merge, which carries over the fraction played and not the seconds.
   ASSERT_TRUE(controller.playAnimation("onceB", false, -1, true));
   EXPECT_FLOAT_EQ(0.5f, controller.getCurrentTime());

   // A random start lies within the animation and repeats with the seed.
   F32 starts[2];
   for (F32& start : starts)
   {
      // The starting point is drawn from the global generator, so seeding it just before each play
      // must give the same time. That is why the two results are compared exactly.
      gK2DRandomGenerator.setSeed(1234);
      Controller random;
      ASSERT_TRUE(random.playAnimation("randomC", false, -1, false));
      start = random.getCurrentTime();
      EXPECT_GE(start, 0.0f);
      // The limit lies slightly below the 4 s length, so a random start never falls on the end
      // itself.
      EXPECT_LT(start, 4.0f * 0.999f);
   }
   EXPECT_EQ(starts[0], starts[1]);
   // One other seed could happen to give the same start, so up to four are tried and the first
   // different result is enough. A start that ignored the generator would fail here.
   bool moved = false;
   for (U32 seed = 1; seed < 5 && !moved; seed++)
   {
      gK2DRandomGenerator.setSeed((S32)seed);
      Controller random;
      random.playAnimation("randomC", false, -1, false);
      moved = random.getCurrentTime() != starts[0];
   }
   EXPECT_TRUE(moved);
}

TEST_F(K2DAnimationTest, StartFramesAreCheckedAndABadDatablockStartIsCorrected)
{
   // A start frame outside the list does not stop the datablock from registering; it is checked
   // when the animation is played.
   k2dAnimationDatablock* late = animation("lateStart", "animationFrames = \"0 1 2 3\"; startFrame = 7;");
   ASSERT_NE(nullptr, late);
   Controller controller;
   ASSERT_TRUE(controller.playAnimation("lateStart", false, -1, false));
   // The "of 3" in these messages is the last valid index, not the number of frames, which is
   // four.
   EXPECT_TRUE(warned("k2dAnimationController::playAnimation() - Animation Start-Frame Invalid; Starting at "
                      "frame#0! (frame#7 of 3 in lateStart)"));
   EXPECT_EQ(0, controller.getCurrentFrameIndex());
   // The correction is written back into the datablock itself, so it affects later plays of this
   // animation by other controllers too.
   EXPECT_EQ(0, late->mStartFrame);

   // A bad start frame passed by the caller is warned about but does not refuse the play: the call
   // returns true and the datablock's start frame, now 0, is used.
   ASSERT_TRUE(controller.playAnimation("lateStart", false, 5, false));
   EXPECT_TRUE(warned("k2dAnimationController::playAnimation() - Specified Start-Frame Invalid! (frame#5 of 3 in "
                      "lateStart)"));
   EXPECT_EQ(0, controller.getCurrentFrameIndex());
   ASSERT_TRUE(controller.playAnimation("lateStart", false, 2, false));
   EXPECT_EQ(2, controller.getCurrentFrameIndex());

   // Refusals change nothing.
   EXPECT_FALSE(controller.playAnimation("", false, -1, false));
   // tenMap exists but is a different kind of datablock, so finding an object by that name is not
   // enough.
   EXPECT_FALSE(controller.playAnimation("tenMap", false, -1, false));
   EXPECT_TRUE(warned("k2dAnimationController::playAnimation() - Invalid k2dAnimationDatablock datablock (tenMap)"));
   EXPECT_STREQ("lateStart", controller.getCurrentAnimationName());
   EXPECT_EQ(2, controller.getCurrentFrameIndex());
}

TEST_F(K2DAnimationTest, UpdatesReportEachFrameChangeOnceAndWarnOncePerBadIndex)
{
   ASSERT_TRUE(animation("steps", "animationFrames = \"0 1 2 3\"; animationTime = 1;"));
   Controller controller;
   ASSERT_TRUE(controller.playAnimation("steps", false, -1, false));
   // The start selected frame 0 already.
   EXPECT_FALSE(controller.updateAnimation(0.1f));
   // With 0.25 s per frame, the running totals 0.1, 0.3, 0.4, 0.9 and 1.1 s select indexes 0, 1,
   // 1, 3 and 0. The result is true only when the index differs from the last one, and the jump
   // from 1 to 3 counts as one change.
   EXPECT_TRUE(controller.updateAnimation(0.2f));
   EXPECT_EQ(1, controller.getCurrentFrameIndex());
   EXPECT_FALSE(controller.updateAnimation(0.1f));
   EXPECT_TRUE(controller.updateAnimation(0.5f));
   EXPECT_EQ(3, controller.getCurrentFrameIndex());
   // The time keeps growing while the frame wraps.
   EXPECT_TRUE(controller.updateAnimation(0.2f));
   EXPECT_EQ(0, controller.getCurrentFrameIndex());
   EXPECT_NEAR(1.1f, controller.getCurrentTime(), 1e-5f);

   // Going back before the start: index -1 is warned about once.
   controller.resetTime();
   // Console lines are counted from here because the warning text alone would not show whether it
   // was printed twice.
   const size_t before = consoleLines().size();
   // -0.3 / 0.25 is -1.2, which is cut towards zero to -1. The frame shown stays at 0, and the
   // second update, still at -0.3 s, meets the same bad index without another line.
   EXPECT_FALSE(controller.updateAnimation(-0.3f));
   EXPECT_FALSE(controller.updateAnimation(0.0f));
   EXPECT_EQ(before + 1, consoleLines().size());
   EXPECT_TRUE(warned("k2dAnimationController::updateAnimation() - Invalid Frame#-1 Selected for Animation (steps)"));
   EXPECT_EQ(0, controller.getCurrentFrameIndex());

   controller.setAnimationFrame(4);
   EXPECT_TRUE(warned("k2dAnimationController::setAnimationFrame() - Animation Frame-Index Invalid (frame#4 of 3 in "
                      "steps)"));
   controller.setAnimationFrame(2);
   // Choosing a frame also moves the time to that frame's start, 2 * 0.25 = 0.5 s, so the next
   // update continues from there.
   EXPECT_EQ(2, controller.getCurrentFrameIndex());
   EXPECT_NEAR(0.5f, controller.getCurrentTime(), 1e-6f);
}

TEST_F(K2DAnimationTest, ZeroTimeAndShrunkenFrameListsStayInBounds)
{
   ASSERT_TRUE(animation("instantOnce", "animationFrames = \"1 2\"; animationTime = 0; animationCycle = 0;"));
   ASSERT_TRUE(animation("instantLoop", "animationFrames = \"1 2\"; animationTime = 0;"));
   Controller once, loop;
   ASSERT_TRUE(once.playAnimation("instantOnce", false, -1, false));
   // With no length to play, the non-cycling animation is already finished when playAnimation
   // returns; no update is needed.
   EXPECT_TRUE(once.getIsFinished());
   EXPECT_EQ(0, once.getCurrentFrameIndex());
   ASSERT_TRUE(loop.playAnimation("instantLoop", false, -1, false));
   // The cycling one can never finish, and with zero time per frame there is nothing to divide by,
   // so it must stay on index 0, which is map frame 1.
   loop.updateAnimation(0.5f);
   EXPECT_FALSE(loop.getIsFinished());
   EXPECT_EQ(0, loop.getCurrentFrameIndex());
   EXPECT_EQ(1u, loop.mCurrentImageMapFrame);

   // The list rebuilt shorter under a playing controller, then the map
   // recompiled with fewer frames: nothing is read past either.
   k2dAnimationDatablock* last = animation("lastFrames", "animationFrames = \"7 8 9\"; animationTime = 3;");
   ASSERT_NE(nullptr, last);
   Controller controller;
   ASSERT_TRUE(controller.playAnimation("lastFrames", false, 2, false));
   EXPECT_EQ(9u, controller.mCurrentImageMapFrame);
   // The controller stays at index 2 while the list under it shrinks from three entries to one.
   Con::evaluate("lastFrames.animationFrames = \"7\"; lastFrames.calculateAnimation();");
   ASSERT_EQ(1u, last->getAnimationFrames().size());
   // One argument too many makes the script method print its usage text, which is searched for
   // below.
   Con::evaluate("lastFrames.calculateAnimation(1);");
   bool usage = false;
   for (const std::string& line : consoleLines())
      usage = usage || line.find("usage: () Calculates the animation based on the number of frames and the "
                                 "timesteps.@return No return value.") != std::string::npos;
   EXPECT_TRUE(usage);
   // No time passes, yet index 2 is selected again and no longer exists. The update warns and
   // reports no change instead of reading past the list.
   EXPECT_FALSE(controller.updateAnimation(0.0f));
   EXPECT_TRUE(warned("k2dAnimationController::updateAnimation() - Invalid Frame#2 Selected for Animation "
                      "(lastFrames)"));
   Con::evaluate("tenMap.cellCountX = 4; tenMap.compile();");
   ASSERT_EQ(4u, mTen->getImageMapFrameCount());
   // Index 0 is valid in the shortened list, so it is accepted although its entry, frame 7, is
   // beyond the four frames the map now has.
   controller.setAnimationFrame(0);
   EXPECT_EQ(7u, controller.mCurrentImageMapFrame);
   // Frame 7 is past the map's end: the map's last frame is drawn.
   const Map::cFrameOut* lastRecord = mTen->getImageMapFrame(3);
   EXPECT_EQ(lastRecord->mTexelArea.mX1, controller.getCurrentFrameAreaBind().mX1);
}

TEST_F(K2DAnimationTest, ControllerBlocksAndReloading)
{
   ASSERT_TRUE(animation("loopA", "animationFrames = \"0 1 2 3\"; animationTime = 1;"));
   ASSERT_TRUE(animation("loopB", "animationFrames = \"4 5\"; animationTime = 1;"));
   Controller controller;
   // A block is the tag, the version and the finished flag. A finished controller writes nothing
   // more, so no animation name is saved for it.
   EXPECT_EQ(k2dBytes().u32(kAnimTag).s32(1).b(true).data, blockOf(controller, 2));
   EXPECT_EQ("", blockOf(controller, 2));

   ASSERT_TRUE(controller.playAnimation("loopA", false, -1, false));
   // While playing, the finished flag is followed by the auto-restore flag and the names. The name
   // to restore is written only when that flag is set, and it comes before the current one.
   const std::string playing = k2dBytes().u32(kAnimTag).s32(1).b(false).b(false).text("loopA").data;
   EXPECT_EQ(playing, blockOf(controller, 3));
   ASSERT_TRUE(controller.playAnimation("loopB", true, -1, false));
   const std::string restoring = k2dBytes().u32(kAnimTag).s32(1).b(false).b(true).text("loopA").text("loopB").data;
   EXPECT_EQ(restoring, blockOf(controller, 4));

   // Loading starts the named animation again from its start.
   controller.updateAnimation(0.7f);
   Controller loaded;
   ASSERT_TRUE(loadBlock(loaded, restoring));
   EXPECT_FALSE(loaded.getIsFinished());
   EXPECT_STREQ("loopB", loaded.getCurrentAnimationName());
   EXPECT_STREQ("loopA", loaded.mLastAnimationName);
   EXPECT_TRUE(loaded.mAutoRestoreAnimation);
   // The block stores names and flags but no time, so a loaded animation cannot resume where it
   // was saved.
   EXPECT_FLOAT_EQ(0.0f, loaded.getCurrentTime());

   Controller finished;
   ASSERT_TRUE(loadBlock(finished, k2dBytes().u32(kAnimTag).s32(1).b(true).data));
   EXPECT_TRUE(finished.getIsFinished());

   EXPECT_FALSE(loadBlock(finished, k2dBytes().u32(k2dMakeStreamTag("2DAX")).s32(1).b(true).data));
   EXPECT_TRUE(warned("k2dAnimationController::loadStream() - Invalid Stream Header ID!"));
   EXPECT_FALSE(loadBlock(finished, k2dBytes().u32(kAnimTag).s32(2).b(true).data));
   EXPECT_TRUE(warned("k2dAnimationController::loadStream() - Could not find handler for Version 2!"));
   // The auto-restore flag promises two names, but only the first is there, so the read runs out
   // before the current animation's name.
   EXPECT_FALSE(loadBlock(finished, k2dBytes().u32(kAnimTag).s32(1).b(false).b(true).text("loopA").data));
   EXPECT_TRUE(warned("k2dAnimationController::loadStream() - Stream ended before the object was read!"));
}

TEST_F(K2DAnimationTest, AFinishedControllerFollowsItsPageAcrossATextureFlush)
{
   ASSERT_TRUE(animation("once", "animationFrames = \"2 3\"; animationTime = 0.1; animationCycle = 0;"));
   Controller controller;
   ASSERT_TRUE(controller.playAnimation("once", false, -1, false));
   // Two frames share 0.1 s, so one second ends the animation on index 1, which is map frame 3.
   controller.updateAnimation(1.0f);
   ASSERT_TRUE(controller.getIsFinished());
   // Kept as a copy, not a reference, so that the values from before the flush can be compared
   // with those after it.
   const Map::cFrameTexelArea before = controller.mCurrentFrameTexelArea;
   TextureManager::flush();
   ASSERT_TRUE(mTen->getTexturesLoaded());
   // The texture name is asked for after the flush, so the binding is checked against the texture
   // the map uses now and not one known earlier.
   const U32 page = mTen->getPageGLName(mTen->getImageMapFrame(3)->mTexturePage);
   ASSERT_NE(0u, page);
   // This call both binds the frame's page and returns its texel area. The page may have been
   // replaced, but the area within it must be unchanged.
   const Map::cFrameTexelArea& area = controller.getCurrentFrameAreaBind();
   GLint bound = 0;
   glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
   EXPECT_EQ((GLint)page, bound);
   EXPECT_EQ(before.mX1, area.mX1);
   EXPECT_EQ(before.mY2, area.mY2);
}

//------------------------------------------------------------------ animated sprite

class K2DAnimatedSpriteTest : public K2DAnimationTest
{
protected:
   k2dAnimatedSprite* sprite(const char* name, F32 x = 0, F32 y = 0, F32 w = 32, F32 h = 32)
   {
      k2dAnimatedSprite* s = makeRegistered<k2dAnimatedSprite>(name);
      mScene->addToScene(s, false);
      s->setSize(k2dVector(w, h));
      // x and y give the corner, while the scene object is placed by its centre: a 32 by 32 sprite
      // at 10, 10 is centred on 26, 26.
      s->setPosition(k2dVector(x + w * 0.5f, y + h * 0.5f));
      s->updateSpatialConfig(true);
      return s;
   }
   void tick(U32 count = 1)
   {
      for (U32 i = 0; i < count && mScene; i++)
         mScene->processTick();
   }
   static std::string log() { return Con::getVariable("$animLog"); }
};

TEST_F(K2DAnimatedSpriteTest, CallbacksStartEndAndFrameChanges)
{
   // Scene ticks are 32 ms: four frames of 25 ms end within the fourth.
   ASSERT_TRUE(animation("shortOnce", "animationFrames = \"0 1 2 3\"; animationTime = 0.1; animationCycle = 0;"));
   ASSERT_TRUE(animation("loopFour", "animationFrames = \"0 1 2 3\"; animationTime = 0.12;"));
   ASSERT_TRUE(animation("single", "animationFrames = \"4\"; animationTime = 0.05;"));
   Con::setVariable("$animLog", "");
   // The callbacks are found under the object's name, so the sprite below must be called cbSprite
   // for them to run.
   Con::evaluate("function cbSprite::onAnimationStart(%this) { $animLog = $animLog @ \"start \"; }"
                 "function cbSprite::onAnimationEnd(%this) { $animLog = $animLog @ \"end \"; }"
                 "function cbSprite::onFrameChange(%this, %f) { $animLog = $animLog @ \"frame\" @ %f @ \" \"; }");
   k2dAnimatedSprite* s = sprite("cbSprite");
   tick(3);
   EXPECT_EQ("", log());

   ASSERT_TRUE(s->playAnimation("shortOnce", false, -1, false));
   EXPECT_EQ("start ", log());
   // Three ticks make 96 ms, just short of the 100 ms length; the fourth reaches 128 ms and
   // finishes it.
   tick(3);
   EXPECT_FALSE(s->mAnimationController.getIsFinished());
   tick();
   EXPECT_TRUE(s->mAnimationController.getIsFinished());
   // The end callback does not come in the tick that finishes the animation but in a later one,
   // and the next check shows that it comes once.
   EXPECT_EQ("start ", log());
   tick(4);
   EXPECT_EQ("start end ", log());

   // Frame changes: none for the start's frame, then each once.
   Con::setVariable("$animLog", "");
   s->setFrameChangeCallback(true);
   ASSERT_TRUE(s->playAnimation("loopFour", false, -1, false));
   // Frames last 30 ms, so ticks at 32, 64, 96, 128 and 160 ms select 1, 2, 3, 0 and 1, with a
   // change on every tick.
   tick(5);
   EXPECT_EQ("start frame1 frame2 frame3 frame0 frame1 ", log());

   Con::setVariable("$animLog", "");
   ASSERT_TRUE(s->playAnimation("single", false, -1, false));
   // The time passes the 50 ms length several times, but a list of one frame never changes its
   // index, so no frame callback is due.
   tick(5);
   EXPECT_EQ("start ", log());

   // An auto-restoring animation ends into the previous one silently.
   Con::setVariable("$animLog", "");
   s->setFrameChangeCallback(false);
   ASSERT_TRUE(s->playAnimation("shortOnce", true, -1, false));
   tick(8);
   // Returning to "single" raises neither an end callback for shortOnce nor a second start
   // callback.
   EXPECT_EQ("start ", log());
   EXPECT_STREQ("single", s->mAnimationController.getCurrentAnimationName());
}

TEST_F(K2DAnimatedSpriteTest, CallbacksThatDeleteTheSpriteAreSafe)
{
   ASSERT_TRUE(animation("shortOnce", "animationFrames = \"0 1 2 3\"; animationTime = 0.1; animationCycle = 0;"));
   ASSERT_TRUE(animation("loopFour", "animationFrames = \"0 1 2 3\"; animationTime = 0.12;"));
   // One sprite deletes itself at once inside its callback, the other asks for a safe delete. The
   // tick that raised the callback still has to return through both.
   Con::evaluate("function endKiller::onAnimationEnd(%this) { %this.delete(); }"
                 "function frameKiller::onFrameChange(%this, %f) { %this.safeDelete(); }");
   // These pointers clear when their object is deleted, so the checks after the ticks never touch
   // a dead sprite.
   SimObjectPtr<k2dAnimatedSprite> ending = sprite("endKiller");
   SimObjectPtr<k2dAnimatedSprite> changing = sprite("frameKiller");
   ASSERT_TRUE(ending->playAnimation("shortOnce", false, -1, false));
   changing->setFrameChangeCallback(true);
   ASSERT_TRUE(changing->playAnimation("loopFour", false, -1, false));
   tick(8);
   EXPECT_TRUE(ending.isNull());
   EXPECT_TRUE(changing.isNull());
}

TEST_F(K2DAnimatedSpriteTest, FieldsMethodsCopiesAndTime)
{
   ASSERT_TRUE(animation("loopFour", "animationFrames = \"0 1 2 3\"; animationTime = 0.12;"));
   Con::evaluate("new k2dAnimatedSprite(declared) { animationName = loopFour; };");
   k2dAnimatedSprite* declared = dynamic_cast<k2dAnimatedSprite*>(Sim::findObject("declared"));
   ASSERT_NE(nullptr, declared);
   EXPECT_STREQ("loopFour", declared->mAnimationController.getCurrentAnimationName());
   // The refused name leaves the old animation playing, and the field reads back what is playing,
   // not what was last assigned.
   Con::evaluate("declared.animationName = nothingHere;");
   EXPECT_TRUE(warned("k2dAnimationController::playAnimation() - Invalid k2dAnimationDatablock datablock "
                      "(nothingHere)"));
   EXPECT_STREQ("loopFour", Con::evaluate("return declared.animationName;"));

   k2dAnimatedSprite* s = sprite("timed");
   ASSERT_TRUE(s->playAnimation("loopFour", false, -1, false));
   // Six ticks make 0.192 s. At 0.03 s per frame that is step 6, which wraps to index 2 of four,
   // while the time itself is not wrapped.
   tick(6);
   EXPECT_NEAR(0.192f, dAtof(Con::evaluate("return timed.getAnimationTime();")), 1e-4f);
   EXPECT_EQ(2, dAtoi(Con::evaluate("return timed.getAnimationFrame();")));
   EXPECT_STREQ("loopFour", Con::evaluate("return timed.getAnimation();"));
   EXPECT_STREQ("0", Con::evaluate("return timed.getIsAnimationFinished();"));

   // Copies start from the beginning.
   k2dAnimatedSprite* copy = dynamic_cast<k2dAnimatedSprite*>(s->clone());
   ASSERT_NE(nullptr, copy);
   EXPECT_STREQ("loopFour", copy->mAnimationController.getCurrentAnimationName());
   EXPECT_FLOAT_EQ(0.0f, copy->mAnimationController.getCurrentTime());

   // The script defaults: no restore, no start frame, no merge.
   EXPECT_STREQ("1", Con::evaluate("return timed.playAnimation(loopFour, 0, 2);"));
   EXPECT_EQ(2, s->mAnimationController.getCurrentFrameIndex());
   // Without a start frame the sprite goes back to index 0; the 2 from the previous call is not
   // remembered.
   EXPECT_STREQ("1", Con::evaluate("return timed.playAnimation(loopFour);"));
   EXPECT_EQ(0, s->mAnimationController.getCurrentFrameIndex());
   EXPECT_FALSE(s->mAnimationController.mAutoRestoreAnimation);
   Con::evaluate("timed.setAnimationFrame(3);");
   EXPECT_EQ(3, s->mAnimationController.getCurrentFrameIndex());
}

TEST_F(K2DAnimatedSpriteTest, StreamBlocksNestTheControllers)
{
   ASSERT_TRUE(animation("shortOnce", "animationFrames = \"0 1 2 3\"; animationTime = 0.1; animationCycle = 0;"));
   ASSERT_TRUE(animation("loopFour", "animationFrames = \"0 1 2 3\"; animationTime = 0.12;"));
   ConsoleTest::TempDir dir;
   ResourceManager->setWriteablePath(dir.path.c_str());

   k2dAnimatedSprite* finished = sprite("finishedSprite");
   ASSERT_TRUE(finished->playAnimation("shortOnce", false, -1, false));
   tick(6);
   ASSERT_TRUE(finished->mAnimationController.getIsFinished());
   const std::string file = dir.file("finished.copy");
   ASSERT_TRUE(finished->saveCopy(file.c_str()));
   const std::string saved = ConsoleTest::readFile(file);
   // The sprite's own block comes last in the file and encloses the controller's block. Only this
   // tail is compared, which leaves the blocks written before it out of the test.
   const std::string tail =
      k2dBytes().u32(k2dMakeStreamTag("2DAS")).s32(4).b(true).u32(kAnimTag).s32(1).b(true).data;
   // Must hold before the subtraction below, as the unsigned difference would wrap round for a
   // shorter file.
   ASSERT_GE(saved.size(), tail.size());
   EXPECT_EQ(tail, saved.substr(saved.size() - tail.size()));

   k2dAnimatedSprite* playing = sprite("playingSprite");
   ASSERT_TRUE(playing->playAnimation("loopFour", false, -1, false));
   // Three ticks bring the saved sprite to 0.096 s, so the time of 0 after loading shows that
   // playback began anew.
   tick(3);
   const std::string playingFile = dir.file("playing.copy");
   ASSERT_TRUE(playing->saveCopy(playingFile.c_str()));
   k2dAnimatedSprite* loaded = sprite("loadedSprite");
   ASSERT_TRUE(loaded->loadCopy(playingFile.c_str()));
   EXPECT_STREQ("loopFour", loaded->mAnimationController.getCurrentAnimationName());
   EXPECT_FALSE(loaded->mAnimationController.getIsFinished());
   EXPECT_FLOAT_EQ(0.0f, loaded->mAnimationController.getCurrentTime());
}

TEST_F(K2DAnimatedSpriteTest, DrawsTheCurrentFrameAndNothingWithoutAnAnimation)
{
   ASSERT_TRUE(animation("slowLoop", "animationFrames = \"2 7\"; animationTime = 1;"));
   k2dAnimatedSprite* s = sprite("drawn", 10, 10, 32, 32);
   // Without blending the drawn pixels equal the map's colours, which lets the checks compare them
   // exactly.
   s->mBlending = false;
   s->mDebugMask = 0x02;
   draw();
   // Every pixel of the window must stay black: without an animation nothing is drawn, not even
   // with the debug mask set.
   EXPECT_EQ(width() * height(), countMatching(RectI(0, 0, width(), height()), ColorI(0, 0, 0, 255)));
   s->mDebugMask = 0;
   ASSERT_TRUE(s->playAnimation("slowLoop", false, -1, false));
   draw();
   // The list starts with map frame 2, whose cell begins at x = 32 in the picture; its 16 by 16
   // texels fill the 32 by 32 sprite.
   EXPECT_TRUE(rectIs(RectI(10, 10, 32, 32), cellColor(2 * 16, 0)));
   // The controller is advanced directly, without a scene tick. Two frames share 1 s, so 0.6 s
   // selects index 1, map frame 7.
   s->mAnimationController.updateAnimation(0.6f);
   draw();
   EXPECT_TRUE(rectIs(RectI(10, 10, 32, 32), cellColor(7 * 16, 0)));
   // Drawing must leave texturing switched off, or later untextured drawing would pick up the
   // sprite's page.
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}
} // namespace
