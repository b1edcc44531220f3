// The image-map and animation events on real sprites with real image maps
// and animations: what a static sprite shows for a while or for good, an
// animation played at once or to its end and then the reset one, and named
// objects of another class left alone.

#include "../K2D/k2dImageMapTestSupport.h"
#include "../dgl/textureTestSupport.h"
#include "K2D/k2dAnimatedSprite.h"
#include "K2D/k2dStaticSprite.h"
#include "MiniGame/GameEvents/spriteEvents.h"
#include "miniGameControllerTestSupport.h"

using namespace MiniGameTests;

namespace
{
class SpriteEventTest : public ControllerTest
{
protected:
   TextureTests::TextureEnvironment mEnv;
   k2dStaticSprite* mSign = nullptr;
   k2dAnimatedSprite* mDancer = nullptr;

   void SetUp() override
   {
      ControllerTest::SetUp();
      mEnv.setUp();
      ImageMapTests::resetPreferences();
      k2dImageMapDatablock::smHardwareMaxTextureSizeOverride = 1024;
      // Two maps of ten 8 x 8 frames each.
      mEnv.addFile("img/strip.png", TextureTests::pngOf(80, 8, ImageMapTests::cellColor));
      const char* cells = "imageName = \"img/strip.png\"; imageMode = CELL; cellWidth = 8; cellHeight = 8; preload = 0;";
      ASSERT_NE(nullptr, ImageMapTests::declare("signMap", cells));
      ASSERT_NE(nullptr, ImageMapTests::declare("otherMap", cells));
      // A step of two frames played once (0.2 s), and a standing loop.
      Con::evaluate("datablock k2dAnimationDatablock(stepAnim) { imageMap = signMap; animationFrames = \"1 2\"; "
                    "animationTime = 0.2; animationCycle = 0; };"
                    "datablock k2dAnimationDatablock(standAnim) { imageMap = signMap; animationFrames = \"0\"; "
                    "animationTime = 1; animationCycle = 1; };");
      ASSERT_NE(nullptr, Sim::findObject("stepAnim"));
      ASSERT_NE(nullptr, Sim::findObject("standAnim"));

      mSign = addBox<k2dStaticSprite>(k2dVector(0.0f, 0.0f), k2dVector(8.0f, 8.0f), "Sign");
      ASSERT_TRUE(mSign->setImageMap("signMap", 3));
      mDancer = addBox<k2dAnimatedSprite>(k2dVector(20.0f, 0.0f), k2dVector(8.0f, 8.0f), "Dancer");
      ASSERT_TRUE(mDancer->playAnimation("standAnim", false, 0, false));
   }

   void TearDown() override
   {
      ControllerTest::TearDown();
      k2dImageMapDatablock::smHardwareMaxTextureSizeOverride = -1;
      ImageMapTests::resetPreferences();
      mEnv.tearDown();
   }

   std::string shown() const { return std::string(mSign->getImageMapName()) + " " + std::to_string(mSign->getFrame()); }
   std::string playing() const { return mDancer->mAnimationController.getCurrentAnimationName(); }
};
} // namespace

TEST_F(SpriteEventTest, AnImageMapShowsForGoodOrForAWhileThenTheResetMapAtFrameZero)
{
   // The map already shown: nothing changes and the event is done.
   SetImageMapEvent same("Sign", "signMap", 7, 500, nullptr);
   same.Exec(0);
   EXPECT_EQ(GameEvent::STATE_FINISHED, same.getState());
   EXPECT_EQ("signMap 3", shown());

   // For good.
   SetImageMapEvent forGood("Sign", "otherMap", 5, 0, nullptr);
   forGood.Exec(0);
   EXPECT_EQ(GameEvent::STATE_FINISHED, forGood.getState());
   EXPECT_EQ("otherMap 5", shown());

   // For half a second, back to the map it found (its frame 0).
   SetImageMapEvent forAWhile("Sign", "signMap", 2, 500, nullptr);
   forAWhile.Exec(1000);
   EXPECT_EQ("signMap 2", shown());
   EXPECT_TRUE(forAWhile.Update(1499));
   EXPECT_EQ("signMap 2", shown());
   EXPECT_FALSE(forAWhile.Update(1500));
   EXPECT_EQ(GameEvent::STATE_FINISHED, forAWhile.getState());
   EXPECT_EQ("otherMap 0", shown());

   // A reset map named: restored when the time is up, unless the sprite
   // already shows it.
   SetImageMapEvent named("Sign", "signMap", 4, 300, "otherMap");
   named.Exec(2000);
   EXPECT_EQ("signMap 4", shown());
   ASSERT_TRUE(mSign->setImageMap("otherMap", 9));
   EXPECT_FALSE(named.Update(2100));
   EXPECT_EQ(GameEvent::STATE_FINISHED, named.getState());
   EXPECT_EQ("otherMap 9", shown()) << "left as the sprite shows it";
}

TEST_F(SpriteEventTest, AnAnimationPlaysAtOnceOrToItsEndThenTheResetOne)
{
   PlayAnimationEvent atOnce("Dancer", "stepAnim", "standAnim", false, 0, false);
   atOnce.Exec(0);
   EXPECT_EQ(GameEvent::STATE_FINISHED, atOnce.getState());
   EXPECT_EQ("stepAnim", playing());

   ASSERT_TRUE(mDancer->playAnimation("standAnim", false, 0, false));
   PlayAnimationEvent toTheEnd("Dancer", "stepAnim", "standAnim", true, 0, false);
   toTheEnd.Exec(0);
   EXPECT_EQ(GameEvent::STATE_ACTIVE, toTheEnd.getState());
   EXPECT_EQ("stepAnim", playing());
   tick(3);   // 0.096 s of a 0.2 s animation
   EXPECT_TRUE(toTheEnd.Update(96));
   EXPECT_EQ("stepAnim", playing());
   tick(5);
   ASSERT_TRUE(mDancer->mAnimationController.getIsFinished());
   EXPECT_FALSE(toTheEnd.Update(256));
   EXPECT_EQ(GameEvent::STATE_FINISHED, toTheEnd.getState());
   EXPECT_EQ("standAnim", playing());

   // Another animation put on meanwhile is left alone; the reset one
   // already playing ends the wait.
   PlayAnimationEvent overtaken("Dancer", "stepAnim", "standAnim", true, 0, false);
   overtaken.Exec(0);
   ASSERT_TRUE(mDancer->playAnimation("standAnim", false, 0, false));
   EXPECT_FALSE(overtaken.Update(32));
   EXPECT_EQ(GameEvent::STATE_FINISHED, overtaken.getState());
   EXPECT_EQ("standAnim", playing());
}

TEST_F(SpriteEventTest, NamedObjectsOfAnotherClassAreLeftAlone)
{
   // The image-map event needs a static sprite, the animation event an
   // animated one: each finishes without touching the other kind.
   SetImageMapEvent onDancer("Dancer", "otherMap", 1, 0, nullptr);
   onDancer.Exec(0);
   EXPECT_EQ(GameEvent::STATE_FINISHED, onDancer.getState());
   EXPECT_EQ("standAnim", playing());

   PlayAnimationEvent onSign("Sign", "stepAnim", nullptr, true, 0, false);
   onSign.Exec(0);
   EXPECT_EQ(GameEvent::STATE_FINISHED, onSign.getState());
   EXPECT_EQ("signMap 3", shown());

   // An unknown map leaves the sprite as it was.
   SetImageMapEvent unknown("Sign", "noSuchMap", 1, 0, nullptr);
   unknown.Exec(0);
   EXPECT_EQ(GameEvent::STATE_FINISHED, unknown.getState());
   EXPECT_EQ("signMap 3", shown());
}
