// A scene drawn through a scene window on the headless view: scene y down,
// layers and draw order, blending, the camera's zoom, area and update
// rectangle, unintegrated and hidden objects, the debug overlays, shakes
// and the debug banner.

#include "K2D/k2dSceneWindowTestSupport.h"

IMPLEMENT_CONOBJECT(k2dTestQuad);
U32 k2dTestQuad::smDrawn = 0;

namespace
{
const ColorI kBlack(0, 0, 0, 255);
const ColorI kRedI(255, 0, 0, 255);
const ColorI kGreenI(0, 255, 0, 255);
const ColorI kBlueI(0, 0, 255, 255);
const ColorF kRed(1.0f, 0.0f, 0.0f, 1.0f);
const ColorF kGreen(0.0f, 1.0f, 0.0f, 1.0f);

using K2DSceneDrawTest = K2DDrawTest;
} // namespace

TEST_F(K2DSceneDrawTest, SceneYGrowsDownOneUnitOnePixel)
{
   quad(8.0f, 8.0f, 4.0f, 4.0f, kRed);
   draw();
   EXPECT_TRUE(rectIs(RectI(8, 8, 4, 4), kRedI));
   EXPECT_EQ(16, countMatching(RectI(0, 0, width(), height()), kRedI));
   // Nothing on the mirrored rows a y-up projection would light.
   EXPECT_EQ(0, countMatching(RectI(0, height() - 12, width(), 12), kRedI));
}

TEST_F(K2DSceneDrawTest, LowerLayersDrawInFront)
{
   k2dTestQuad* red = quad(10.0f, 10.0f, 20.0f, 20.0f, kRed, 5);
   k2dTestQuad* green = quad(10.0f, 10.0f, 20.0f, 20.0f, kGreen, 1);
   draw();
   EXPECT_TRUE(rectIs(RectI(10, 10, 20, 20), kGreenI));
   red->setLayer(1);
   green->setLayer(5);
   draw();
   EXPECT_TRUE(rectIs(RectI(10, 10, 20, 20), kRedI));
}

TEST_F(K2DSceneDrawTest, WithinALayerTheLaterJoinerCoversUntilTheFirstIsBroughtToTheFront)
{
   k2dTestQuad* first = quad(10.0f, 10.0f, 20.0f, 20.0f, kRed, 3);
   quad(10.0f, 10.0f, 20.0f, 20.0f, kGreen, 3);
   draw();
   EXPECT_TRUE(rectIs(RectI(10, 10, 20, 20), kGreenI));
   EXPECT_TRUE(mScene->setLayerDrawOrder(first, k2dSceneGraph::DRAWORDER_FRONT));
   draw();
   EXPECT_TRUE(rectIs(RectI(10, 10, 20, 20), kRedI));
}

TEST_F(K2DSceneDrawTest, NegativeYModeDrawsTheLargerSortYBehind)
{
   mScene->mLayerSortMode[2] = 3;
   // The red one joins last (its key is larger) but sits lower: behind.
   quad(10.0f, 10.0f, 20.0f, 20.0f, kGreen, 2);
   quad(10.0f, 12.0f, 20.0f, 20.0f, kRed, 2);
   draw();
   EXPECT_TRUE(rectIs(RectI(10, 12, 20, 18), kGreenI));
   EXPECT_TRUE(rectIs(RectI(10, 30, 20, 2), kRedI));
   mScene->mLayerSortMode[2] = 0;
   draw();
   EXPECT_TRUE(rectIs(RectI(10, 12, 20, 20), kRedI));
}

TEST_F(K2DSceneDrawTest, BlendingHalfRedOverBlueAndBlendingOff)
{
   k2dTestQuad* q = quad(0.0f, 0.0f, 10.0f, 10.0f, ColorF(1.0f, 0.0f, 0.0f, 0.5f));
   draw(kBlueI);
   for (const Point2I& p : {Point2I(0, 0), Point2I(9, 9), Point2I(5, 3)})
   {
      const ColorI c = pixel(p.x, p.y);
      EXPECT_NEAR(128, c.red, 1);
      EXPECT_EQ(0, c.green);
      EXPECT_NEAR(128, c.blue, 1);
   }
   EXPECT_TRUE(rectIs(RectI(10, 0, 10, 10), kBlueI));
   q->mBlending = false;
   draw(kBlueI);
   EXPECT_EQ(100, countMatching(RectI(0, 0, 10, 10), ColorI(255, 0, 0, 128)));
}

TEST_F(K2DSceneDrawTest, ZoomAreaAndUpdateRectangle)
{
   // A 10 x 10 object at the view's centre (240, 160).
   quad(235.0f, 155.0f, 10.0f, 10.0f, kRed);
   mWindow->setCurrentCameraZoom(2.0f);
   draw();
   EXPECT_TRUE(rectIs(RectI(230, 150, 20, 20), kRedI));
   EXPECT_EQ(400, countMatching(RectI(0, 0, width(), height()), kRedI));

   mWindow->setCurrentCameraZoom(1.0f);
   mWindow->setCurrentCameraArea(RectF(100.0f, 0.0f, 480.0f, 320.0f));
   draw();
   EXPECT_TRUE(rectIs(RectI(135, 155, 10, 10), kRedI));
   EXPECT_EQ(100, countMatching(RectI(0, 0, width(), height()), kRedI));

   // Only the update rectangle is drawn, the object in the same place.
   mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 480.0f, 320.0f));
   clear(kBlack);
   mWindow->onRender(Point2I(0, 0), RectI(240, 0, 240, 320));
   EXPECT_TRUE(rectIs(RectI(240, 155, 5, 10), kRedI));
   EXPECT_TRUE(rectIs(RectI(235, 155, 5, 10), kBlack));
}

TEST_F(K2DSceneDrawTest, AnObjectNotYetIntegratedCountsButIsNotDrawn)
{
   k2dTestQuad* q = quad(10.0f, 10.0f, 10.0f, 10.0f, kRed);
   q->mIntegrated = false;
   draw();
   EXPECT_EQ(0, countMatching(RectI(0, 0, width(), height()), kRedI));
   EXPECT_EQ(1u, mScene->getDebugStats().objectsPotentialRender);
   EXPECT_EQ(0u, mScene->getDebugStats().objectsActualRender);
   EXPECT_FLOAT_EQ(0.0f, mScene->getDebugStats().objectsHitPercRender);
}

TEST_F(K2DSceneDrawTest, AnEmptyViewHitsAHundredPercent)
{
   quad(400.0f, 10.0f, 10.0f, 10.0f, kRed);
   mWindow->setCurrentCameraArea(RectF(0.0f, 100.0f, 48.0f, 32.0f));
   draw();
   EXPECT_EQ(0u, mScene->getDebugStats().objectsPotentialRender);
   EXPECT_FLOAT_EQ(100.0f, mScene->getDebugStats().objectsHitPercRender);
}

TEST_F(K2DSceneDrawTest, WithoutASceneNothingIsDrawnNotEvenChildren)
{
   quad(10.0f, 10.0f, 10.0f, 10.0f, kRed);
   GuiControlProfile* profile = makeRegistered<GuiControlProfile>();
   profile->mBorder = 1;
   profile->mBorderColor = kGreenI;
   GuiControl* child = makeRegistered<GuiControl>();
   child->mProfile = profile;
   child->resize(Point2I(100, 100), Point2I(20, 20));
   mWindow->addObject(child);
   draw();
   EXPECT_GT(countMatching(RectI(100, 100, 20, 20), kGreenI), 0);
   mWindow->resetSceneGraph();
   draw();
   EXPECT_EQ(0, countMatching(RectI(0, 0, width(), height()), kRedI));
   EXPECT_EQ(0, countMatching(RectI(0, 0, width(), height()), kGreenI));
}

TEST_F(K2DSceneDrawTest, TheHiddenObjectIsMissingOnlyInItsWindow)
{
   k2dTestQuad* q = quad(10.0f, 10.0f, 10.0f, 10.0f, kRed);
   k2dSceneWindow* second = makeWindow();
   second->setSceneGraph(mScene);
   mWindow->setDontRenderObject(q);
   draw();
   EXPECT_EQ(0, countMatching(RectI(0, 0, width(), height()), kRedI));
   EXPECT_TRUE(q->getVisible());
   draw(kBlack, second);
   EXPECT_TRUE(rectIs(RectI(10, 10, 10, 10), kRedI));
   mWindow->setDontRenderObject(nullptr);
   draw();
   EXPECT_TRUE(rectIs(RectI(10, 10, 10, 10), kRedI));
}

TEST_F(K2DSceneDrawTest, AWindowWithoutAreaDrawsNothing)
{
   quad(0.0f, 0.0f, 10.0f, 10.0f, kRed);
   mWindow->setDataField(StringTable->insert("MinExtent"), nullptr, "0 0");
   mWindow->resize(Point2I(0, 0), Point2I(0, 320));
   draw();
   EXPECT_EQ(0, countMatching(RectI(0, 0, width(), height()), kRedI));
   k2dVector scene;
   mWindow->windowToSceneCoord(k2dVector(10.0f, 10.0f), scene);
   EXPECT_TRUE(std::isfinite(scene.x) && std::isfinite(scene.y));
}

TEST_F(K2DSceneDrawTest, ShakeMovesTheProjectionByAtMostHalfTheMagnitude)
{
   quad(100.0f, 100.0f, 10.0f, 10.0f, kRed);
   mWindow->startCameraShake(20.0f, 10.0f);
   std::vector<std::vector<U8>> frames;
   bool moved = false;
   for (S32 seed = 1; seed <= 6; ++seed)
   {
      gK2DRandomGenerator.setSeed(seed);
      draw();
      frames.push_back(frame());
      // The 10 x 10 quad stays whole and inside 10 pixels of its place.
      EXPECT_EQ(100, countMatching(RectI(90, 90, 30, 30), kRedI));
      moved = moved || !rectIs(RectI(100, 100, 10, 10), kRedI);
      EXPECT_LE(mFabs(mWindow->mCameraShakeOffset.x), 10.0f);
      EXPECT_LE(mFabs(mWindow->mCameraShakeOffset.y), 10.0f);
   }
   EXPECT_TRUE(moved);
   gK2DRandomGenerator.setSeed(3);
   draw();
   EXPECT_TRUE(frame() == frames[2]);
}

//------------------------------------------------------------------ debug overlays

namespace
{
const ColorI kTeal(0, 128, 128, 255);
const ColorI kWhite(255, 255, 255, 255);
const ColorF kDarkBlue(0.0f, 0.0f, 0.2f, 1.0f);

} // namespace

class K2DOverlayTest : public K2DDrawTest
{
protected:
   S32 near(S32 x, S32 y, const ColorI& colour) { return countMatching(RectI(x - 2, y - 2, 5, 5), colour); }
};

TEST_F(K2DOverlayTest, ClipBoxOfTheObjectsOwnMaskInASceneOfMaskZero)
{
   k2dTestQuad* q = quad(100.0f, 100.0f, 40.0f, 40.0f, kDarkBlue);
   q->mDebugMask = 0x02;
   mScene->mDebugMask = 0;
   draw();
   EXPECT_GT(near(120, 100, kTeal), 0);
   EXPECT_GT(near(120, 139, kTeal), 0);
   EXPECT_GT(near(100, 120, kTeal), 0);
   EXPECT_GT(near(139, 120, kTeal), 0);
   // Nothing of it inside.
   EXPECT_TRUE(rectIs(RectI(105, 105, 30, 30), ColorI(0, 0, 51, 255)));

   // A scene mask of the banner bit alone draws no overlay.
   q->mDebugMask = 0;
   mScene->mDebugMask = 0x01;
   q->setPosition(k2dVector(120.0f, 220.0f));
   q->updateSpatialConfig(true);
   draw();
   EXPECT_EQ(0, countMatching(RectI(0, 180, width(), 140), kTeal));
}

TEST_F(K2DOverlayTest, WorldLimitBoxAndMountLines)
{
   k2dTestQuad* q = quad(200.0f, 200.0f, 10.0f, 10.0f, kDarkBlue);
   q->setWorldLimit(k2dSceneObject::WORLD_LIMIT_CLAMP, k2dVector(50.0f, 60.0f), k2dVector(150.0f, 160.0f), false);
   mScene->mDebugMask = 0x10;
   draw();
   EXPECT_GT(near(100, 60, kWhite), 0);
   EXPECT_GT(near(50, 110, kWhite), 0);
   EXPECT_GT(near(150, 110, kWhite), 0);
   EXPECT_GT(near(100, 160, kWhite), 0);

   // A child mounted with a soft pull, away from its link point: a red line
   // from it to the point.
   k2dTestQuad* parent = quad(295.0f, 45.0f, 10.0f, 10.0f, kDarkBlue);
   k2dTestQuad* child = quad(395.0f, 45.0f, 10.0f, 10.0f, kDarkBlue);
   child->mount(parent, k2dVector(0.0f, 0.0f), 1.0f, false, false, false, false);
   mScene->mDebugMask = 0x08;
   draw();
   EXPECT_GT(countMatching(RectI(320, 45, 60, 10), kRedI), 20);
   EXPECT_EQ(0, countMatching(RectI(0, 100, width(), 220), kRedI));
}

TEST_F(K2DOverlayTest, TheBannerCoversTenFontRowsAndHoldsItsText)
{
   mScene->mDebugMask = 0x01;
   Con::setVariable("fps::real", "50");
   draw();
   ASSERT_FALSE(mWindow->mDebugFont.isNull());
   const S32 h = (S32)mWindow->mDebugFont->getHeight();
   ASSERT_GT(h, 0);
   // Half blue blended over black (the alpha channel blends too).
   const ColorI banner(0, 0, 128, 191);
   // The text starts 8 pixels in: the left margin is banner all the way down.
   EXPECT_TRUE(rectIs(RectI(0, 0, 8, 10 * h), banner, 1));
   EXPECT_TRUE(rectIs(RectI(width() - 4, 0, 4, 2 * h), banner, 1));
   // Row 9's text reaches 8 pixels below the banner; then nothing.
   EXPECT_TRUE(rectIs(RectI(0, 10 * h + 9, width(), 4), kBlack));
   EXPECT_TRUE(rectIs(RectI(300, 10 * h, width() - 300, 8), kBlack));
   // Rows 0 and 1 are empty; rows 2 to 9 hold text.
   EXPECT_TRUE(rectIs(RectI(8, 8, 200, 2 * h - 8), banner, 1));
   for (S32 row = 2; row <= 9; ++row)
      EXPECT_TRUE(somethingIn(RectI(8, 8 + row * h, 300, h), banner, 1)) << "row " << row;
}

TEST_F(K2DOverlayTest, CollisionPolygonAndContactHistory)
{
   // A 40 x 40 box polygon: green edges, yellow squares at the corners.
   k2dTestQuad* q = quad(100.0f, 100.0f, 40.0f, 40.0f, kDarkBlue);
   q->setCollisionActive(true, true);
   q->setCollisionDetection(k2dPhysics::POLYGON);
   q->mDebugMask = 0x20;
   draw();
   EXPECT_GT(near(120, 100, kGreenI), 0);
   EXPECT_GT(near(100, 120, kGreenI), 0);
   EXPECT_EQ(0, countMatching(RectI(110, 110, 20, 20), kGreenI));
   // The 0.8 squares light at most a pixel or so each; edges stay green.
   EXPECT_EQ(0, countMatching(RectI(0, 0, width(), 90), kGreenI));

   // One recorded contact: a green arrow 5 long from (200, 200) along +x.
   q->mDebugMask = 0x40;
   draw();
   EXPECT_TRUE(q->getParentPhysics().getCollisionHistoryActive());
   k2dPhysics::cCollisionStatus record;
   record.mContactCount = 1;
   record.mSrcContacts[0] = k2dVector(200.5f, 200.5f);
   record.mDstContacts[0] = k2dVector(300.5f, 200.5f);
   record.mCollisionNormal = k2dVector(1.0f, 0.0f);
   q->getParentPhysics().getCollisionHistory().push_back(record);
   draw();
   EXPECT_GT(countMatching(RectI(201, 198, 5, 5), kGreenI), 2);
   EXPECT_GT(countMatching(RectI(297, 197, 7, 7), kGreenI), 2);

   // The overlay off (another one still on): the history stops and is emptied.
   q->mDebugMask = 0x02;
   draw();
   EXPECT_FALSE(q->getParentPhysics().getCollisionHistoryActive());
   EXPECT_TRUE(q->getParentPhysics().getCollisionHistory().empty());
}
