// A damage taker on a static sprite: the sprite's frame when it joins the
// scene is the one every spawn restores.

#include <gtest/gtest.h>

#include "K2D/k2dImageMapTestSupport.h"
#include "K2D/k2dSceneWindowTestSupport.h"
#include "K2D/k2dStaticSprite.h"
#include "component/shooterComponents.h"

// Cuts a 64 by 32 image into 16 pixel cells, which gives frames 0 to 7, so frame 3 at joining and
// frame 6 set later are both valid and differ. Joining the scene records the current frame in
// mStartFrame; the hit then hides the sprite, and spawn() shows it again on the recorded frame.
TEST_F(K2DDrawTest, ASpawnRestoresTheSpritesFrameFromWhenItJoined)
{
   ImageMapTests::resetPreferences();
   mEnv.addFile("img/cells.png", TextureTests::pngOf(64, 32, ImageMapTests::cellColor));
   k2dImageMapDatablock* cells = ImageMapTests::declare(
      "cellMap", "imageName = \"img/cells.png\"; imageMode = CELL; cellWidth = 16; cellHeight = 16;");
   ASSERT_TRUE(cells && cells->getIsValid());

   k2dStaticSprite* sprite = makeRegistered<k2dStaticSprite>();
   ASSERT_TRUE(sprite->setImageMap("cellMap", 3));
   TakesDamageAdvComponent* taker = makeRegistered<TakesDamageAdvComponent>();
   taker->setDataField(StringTable->insert("health"), nullptr, "2");
   taker->setDataField(StringTable->insert("lives"), nullptr, "3");
   ASSERT_TRUE(sprite->addComponent(taker));
   mScene->addToScene(sprite, true);
   EXPECT_EQ(3, taker->mStartFrame);

   sprite->setFrame(6);
   // The hit equals the full health of 2, so spawn() has a hidden sprite to bring back.
   taker->takeDamage(2, nullptr);
   EXPECT_FALSE(sprite->getVisible());
   taker->spawn();
   EXPECT_EQ(3u, sprite->getFrame());
   EXPECT_TRUE(sprite->getVisible());
   ImageMapTests::resetPreferences();
}
