// Scrollers on the headless view: repeats, speeds and positions, the
// offset's advance and deferred wrap on the scene tick with interpolation,
// FULL maps only, the script methods' two-value forms, the "2DSC" block and
// the stripes a repeated, scrolled image draws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../console/consoleTestUtil.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneWindowTestSupport.h"
#include "K2D/k2dScroller.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dStreamTestSupport.h"
#include "k2dImageMapTestSupport.h"

using namespace ImageMapTests;

namespace
{
// Puts scrollers into a scene and checks them by their stored offsets, by their stream bytes and
// by the pixels they draw. SetUp writes two small images and declares one FULL map and two maps of
// other modes from them. A test makes its scroller with scroller(), sets it from C++ or script,
// then advances the scene with tick() and reads the offsets, or calls draw() and samples the
// frame. Stored offsets count image repeats, not scene units: a distance d becomes d * repeat /
// size. The field-order test makes no scroller and reads the registered class data instead.
typedef k2dImageMapDatablock Map;

const ColorI kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255);

// Relies on the base fixture for the GL view, the scene, the window and the file environment, so
// the images below can be written only after the base SetUp has run.
class K2DScrollerTest : public K2DDrawTest
{
protected:
   void SetUp() override
   {
      K2DDrawTest::SetUp();
      resetPreferences();
      Map::smHardwareMaxTextureSizeOverride = -1;
      // Red left half, blue right half: where a colour change lands on screen shows the repeat
      // count and the offset directly.
      mEnv.addFile("img/halves.png", TextureTests::pngOf(64, 64, [](U32 x, U32) { return x < 32 ? kRed : kBlue; }));
      mEnv.addFile("img/cells.png", TextureTests::pngOf(64, 32, cellColor));
      mHalves = declare("halves", "imageName = \"img/halves.png\"; imageMode = FULL; filterMode = NONE;");
      ASSERT_TRUE(mHalves && mHalves->getIsValid());
      // The CELL and KEY maps are valid datablocks of the wrong mode, so a later refusal is due to
      // the mode and not to a missing image.
      ASSERT_TRUE(declare("cellMap", "imageName = \"img/cells.png\"; imageMode = CELL; cellWidth = 16; "
                                     "cellHeight = 16;"));
      ASSERT_TRUE(declare("keyMap", "imageName = \"img/cells.png\"; imageMode = KEY;"));
   }
   void TearDown() override
   {
      K2DDrawTest::TearDown();
      resetPreferences();
   }

   // Kept so that the draw test can reach the GL texture of the map's page.
   Map* mHalves = nullptr;

   // Takes the top-left corner, while setPosition takes the centre, hence the half size added to
   // each coordinate. A name is needed only when script code has to address the object.
   k2dScroller* scroller(F32 x, F32 y, F32 w, F32 h, const char* name = nullptr)
   {
      k2dScroller* s = makeRegistered<k2dScroller>(name);
      mScene->addToScene(s, false);
      s->setSize(k2dVector(w, h));
      s->setPosition(k2dVector(x + w * 0.5f, y + h * 0.5f));
      s->updateSpatialConfig(true);
      return s;
   }
   // Steps the whole scene, so each scroller in it moves. The expected values below correspond to
   // 0.032 seconds a tick.
   void tick(U32 count = 1)
   {
      for (U32 i = 0; i < count; i++)
         mScene->processTick();
   }
   bool warned(const std::string& text) const { return printed("warning: " + text); }
   // Copying the result into a std::string makes the comparisons go by text instead of by pointer.
   static std::string eval(const std::string& code) { return Con::evaluate(code.c_str()); }
};

TEST_F(K2DScrollerTest, TheOffsetAdvancesPerTickAndWrapsATickLate)
{
   k2dScroller* s = scroller(0, 0, 100, 10);
   ASSERT_TRUE(s->setImageMap("halves"));
   s->setRepeat(2.0f, 1.0f);
   s->setScroll(50.0f, 0.0f);
   // 50 units a second for 0.032 seconds is 1.6 units; with 2 repeats over a width of 100 that is
   // 1.6 * 2 / 100 = 0.032.
   tick();
   EXPECT_NEAR(0.032f, s->mScrollPositionX, 1e-5f);
   // Fifty ticks in total make 50 * 0.032 = 1.6 repeats, which has wrapped to 0.6.
   tick(49);
   EXPECT_NEAR(0.6f, s->mScrollPositionX, 1e-4f);
   EXPECT_FLOAT_EQ(0.0f, s->mScrollPositionY);

   // Crossing a whole repeat: unwrapped during that tick, wrapped after.
   s->setRepeat(1.0f, 1.0f);
   s->setScroll(100.0f, 0.0f);
   // With one repeat over 100 units, 98.4 becomes 0.984. The next tick adds 3.2 units, or 0.032,
   // and so crosses 1.
   s->setScrollPosition(98.4f, 0.0f);
   EXPECT_NEAR(0.984f, s->mScrollPositionX, 1e-5f);
   tick();
   EXPECT_NEAR(0.984f, s->mPreTickOffset.x, 1e-4f);
   // The post-tick offset may exceed 1 for one tick. Wrapping it at once to 0.016 would make
   // interpolation from 0.984 sweep backwards through almost a whole image.
   EXPECT_NEAR(1.016f, s->mPostTickOffset.x, 1e-4f);
   // The argument is the weight of the pre-tick offset: 0.25 gives 0.75 * 1.016 + 0.25 * 0.984 =
   // 1.008, and 1.0 gives the pre-tick offset itself.
   s->interpolateTick(0.25f);
   EXPECT_NEAR(0.75f * 1.016f + 0.25f * 0.984f, s->mRenderOffset.x, 1e-4f);
   tick();
   // The wrap is made at the start of this tick: 1.016 becomes 0.016 before 0.032 is added, so
   // both ends of the interpolation lie on the same side of the seam.
   EXPECT_NEAR(0.016f, s->mPreTickOffset.x, 1e-4f);
   EXPECT_NEAR(0.048f, s->mPostTickOffset.x, 1e-4f);
   EXPECT_NEAR(0.048f, s->mScrollPositionX, 1e-4f);
   s->interpolateTick(1.0f);
   EXPECT_NEAR(0.016f, s->mRenderOffset.x, 1e-4f);

   // Backwards, and without a map nothing moves.
   s->setScroll(-100.0f, 0.0f);
   tick();
   EXPECT_NEAR(0.016f, s->mScrollPositionX, 1e-4f);
   k2dScroller* bare = scroller(0, 0, 100, 10);
   bare->setScroll(100.0f, 100.0f);
   tick(3);
   EXPECT_FLOAT_EQ(0.0f, bare->mScrollPositionX);
}

TEST_F(K2DScrollerTest, RepeatsSpeedsPositionsAndMaps)
{
   k2dScroller* s = scroller(0, 0, 100, 50, "scroll");
   // Construction went through the setters.
   EXPECT_EQ("1 1 0 0 0 0", eval("return scroll.repeatX SPC scroll.repeatY SPC scroll.scrollX SPC scroll.scrollY "
                                 "SPC scroll.scrollPositionX SPC scroll.scrollPositionY;"));

   // The angle is in degrees with x following the sine and y the negated cosine: 90 points along
   // +x, 0 along -y, and 450 is the same as 90.
   s->setScrollPolar(90.0f, 10.0f);
   EXPECT_NEAR(10.0f, s->mScrollX, 1e-5f);
   EXPECT_NEAR(0.0f, s->mScrollY, 1e-5f);
   s->setScrollPolar(450.0f, 10.0f);
   EXPECT_NEAR(10.0f, s->mScrollX, 1e-5f);
   EXPECT_NEAR(0.0f, s->mScrollY, 1e-5f);
   s->setScrollPolar(0.0f, 4.0f);
   EXPECT_NEAR(-4.0f, s->mScrollY, 1e-5f);

   s->setRepeat(2.0f, 1.0f);
   // 25 units * 2 repeats / width 100 = 0.5. The y call below uses the height instead, 10 * 1 / 50
   // = 0.2, and must leave x alone.
   eval("scroll.setScrollPosition(25, 0);");
   EXPECT_EQ(0.5f, dAtof(eval("return scroll.getScrollPositionX();").c_str()));
   eval("scroll.setScrollPositionY(10);");
   EXPECT_NEAR(0.2f, s->mScrollPositionY, 1e-6f);
   EXPECT_EQ(0.5f, s->mScrollPositionX);

   // The line count is compared after both bad calls, which pins one warning for each call.
   const size_t before = consoleLines().size();
   // Just the offending axis is replaced, by 0.0001, while the other takes its new value. A repeat
   // therefore stays above zero.
   s->setRepeat(0.0f, 2.0f);
   EXPECT_FLOAT_EQ(0.0001f, s->mRepeatX);
   EXPECT_FLOAT_EQ(2.0f, s->mRepeatY);
   s->setRepeat(3.0f, -1.0f);
   EXPECT_FLOAT_EQ(3.0f, s->mRepeatX);
   EXPECT_FLOAT_EQ(0.0001f, s->mRepeatY);
   EXPECT_EQ(before + 2, consoleLines().size());
   EXPECT_TRUE(warned("k2dScroller::setRepeat() - Repeats must be greater than zero!"));

   // The two-value forms.
   eval("scroll.setRepeat(\"4 5\"); scroll.setScroll(6, 7);");
   EXPECT_EQ("4 5 6 7", eval("return scroll.getRepeatX() SPC scroll.getRepeatY() SPC scroll.getScrollX() SPC "
                             "scroll.getScrollY();"));
   // A pair plus a further argument, three numbers and a lone number are all refused, and the
   // values set above must survive.
   eval("scroll.setRepeat(\"1 2\", 3); scroll.setScroll(\"1 2 3\"); scroll.setScrollPosition(\"1\");");
   EXPECT_TRUE(warned("k2dScroller::setRepeat() - Invalid number of parameters!"));
   EXPECT_TRUE(warned("k2dScroller::setScroll() - Invalid number of parameters!"));
   EXPECT_TRUE(warned("k2dScroller::setScrollPosition() - Invalid number of parameters!"));
   EXPECT_EQ("4 5 6 7", eval("return scroll.getRepeatX() SPC scroll.getRepeatY() SPC scroll.getScrollX() SPC "
                             "scroll.getScrollY();"));

   // FULL maps only; a refusal keeps the map held.
   EXPECT_TRUE(s->setImageMap("halves"));
   EXPECT_FALSE(s->setImageMap("cellMap"));
   EXPECT_TRUE(warned("k2dScroller::setImageMap() - k2dImageMapDatablock datablock *must* be in FULL mode! (cellMap)"));
   EXPECT_FALSE(s->setImageMap("keyMap"));
   EXPECT_TRUE(warned("k2dScroller::setImageMap() - k2dImageMapDatablock datablock *must* be in FULL mode! (keyMap)"));
   EXPECT_FALSE(s->setImageMap("nothing"));
   EXPECT_TRUE(warned("k2dScroller::setImageMap() - Invalid k2dImageMapDatablock datablock (nothing)"));
   EXPECT_EQ("halves", eval("return scroll.getImageMap();"));
}

TEST_F(K2DScrollerTest, StreamBlockKeepsRepeatsSpeedsAndMapButNotThePosition)
{
   k2dScroller* s = scroller(0, 0, 100, 50);
   ASSERT_TRUE(s->setImageMap("halves"));
   s->setRepeat(2.0f, 3.0f);
   s->setScroll(4.0f, -5.0f);
   // A nonzero position is set so that its absence from the bytes and from the copy can be
   // noticed.
   s->setScrollPosition(30.0f, 0.0f);
   k2dMemoryStream stream;
   ASSERT_TRUE(s->saveStream(stream, 7, 1));
   const std::string bytes(stream.getBytes().begin(), stream.getBytes().end());
   // The scroller's block comes last in the stream, so comparing the tail avoids spelling out the
   // scene object's bytes ahead of it. The order is tag, version, repeats, speeds, a flag and the
   // map name.
   const std::string tail = k2dBytes()
                               .u32(k2dMakeStreamTag("2DSC"))
                               .s32(4)
                               .f32(2.0f)
                               .f32(3.0f)
                               .f32(4.0f)
                               .f32(-5.0f)
                               .b(true)
                               .text("halves")
                               .data;
   // Keeps the subtraction in the next line from wrapping round when the stream is too short.
   ASSERT_GE(bytes.size(), tail.size());
   EXPECT_EQ(tail, bytes.substr(bytes.size() - tail.size()));

   k2dScroller* copy = scroller(0, 0, 10, 10);
   ASSERT_TRUE(copy->copy(s, false));
   EXPECT_EQ(2.0f, copy->mRepeatX);
   EXPECT_EQ(-5.0f, copy->mScrollY);
   EXPECT_STREQ("halves", copy->getImageMapName());
   EXPECT_EQ(0.0f, copy->mScrollPositionX);
   EXPECT_EQ(0.0f, copy->mRenderOffset.x);

   // Reusing the real leading bytes lets loading get as far as the scroller's own block, where
   // version 3 is turned down. Nothing needs to follow the version number.
   const std::string head = bytes.substr(0, bytes.size() - tail.size());
   k2dMemoryStream bad;
   const std::string badBytes = head + k2dBytes().u32(k2dMakeStreamTag("2DSC")).s32(3).data;
   bad.write((U32)badBytes.size(), badBytes.data());
   bad.rewind();
   k2dSceneObject::tSerialiseList none;
   EXPECT_FALSE(copy->loadStream(bad, mScene, none, true));
   EXPECT_TRUE(warned("k2dScroller::loadStream() - Could not find handler for Version 3!"));
}

TEST_F(K2DScrollerTest, DrawsRepeatedStripesShiftedByTheOffsetAndClampsAfterwards)
{
   k2dScroller* s = scroller(0, 0, 128, 64);
   // Without blending the pixels are the plain image colours, which the exact comparisons need.
   s->mBlending = false;
   ASSERT_TRUE(s->setImageMap("halves"));
   s->setRepeat(2.0f, 1.0f);
   draw();
   // Two repeats over 128 pixels are 64 pixels each, so each half of the image is 32 wide. The
   // rectangles stay one pixel inside the stripes to keep off their borders.
   for (S32 stripe = 0; stripe < 4; stripe++)
      EXPECT_TRUE(rectIs(RectI(stripe * 32 + 1, 1, 30, 62), stripe % 2 ? kBlue : kRed)) << stripe;

   // 16 * 2 / 128 = 0.25 of an image, which moves the stripes 16 pixels left and leaves 16 pixels
   // of red at the start and at the end.
   s->setScrollPosition(16.0f, 0.0f);
   EXPECT_EQ(0.25f, s->mScrollPositionX);
   draw();
   const struct
   {
      // Both ends are inclusive: 16 to 47 is a stripe of 32 pixels, of which columns 17 to 46 are
      // compared.
      S32 from, to;
      ColorI colour;
   } stripes[] = {{0, 15, kRed}, {16, 47, kBlue}, {48, 79, kRed}, {80, 111, kBlue}, {112, 127, kRed}};
   for (const auto& stripe : stripes)
   {
      EXPECT_TRUE(rectIs(RectI(stripe.from + 1, 1, stripe.to - stripe.from - 1, 62), stripe.colour)) << stripe.from;
   }

   // The pages are clamped again after the draw.
   GLint wrapS = 0, wrapT = 0;
   // Wrap modes belong to the texture object, so the page has to be bound before they are queried.
   // A repeat mode left behind would reach other users of the same map.
   glBindTexture(GL_TEXTURE_2D, mHalves->getPageGLName(0));
   glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
   glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
   EXPECT_EQ(GL_CLAMP_TO_EDGE, wrapS);
   EXPECT_EQ(GL_CLAMP_TO_EDGE, wrapT);
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

   // A still scroller with one repeat draws the image once, clamped.
   s->setRepeat(1.0f, 1.0f);
   s->setScrollPosition(0.0f, 0.0f);
   draw();
   EXPECT_TRUE(rectIs(RectI(1, 1, 62, 62), kRed));
   EXPECT_TRUE(rectIs(RectI(65, 1, 62, 62), kBlue));
}
TEST_F(K2DScrollerTest, StillScrollersDrawClampedAndScrollingOnesRepeated)
{
   // Stretched four times under linear filtering, the first column samples
   // between the image's first and last texels: pure red when clamped, mixed
   // with the blue of the far edge when repeated.
   ASSERT_TRUE(declare("smoothHalves", "imageName = \"img/halves.png\"; imageMode = FULL; filterMode = SMOOTH;"));
   k2dScroller* s = scroller(0, 0, 256, 64);
   s->mBlending = false;
   ASSERT_TRUE(s->setImageMap("smoothHalves"));
   draw();
   EXPECT_TRUE(rectIs(RectI(0, 0, 1, 64), kRed));
   // No tick follows, so the offset is still 0; the nonzero speed by itself switches the x axis to
   // repeating.
   s->setScroll(1.0f, 0.0f);
   draw();
   // The column centre lies 0.125 texels into the image, left of the first texel's centre at 0.5,
   // so its left neighbour takes part in the filtering; under repeat that is the blue last column.
   const ColorI edge = pixel(0, 32);
   EXPECT_GT(edge.blue, 0);
   EXPECT_LT(edge.red, 255);
   // A scroll along y alone repeats only y: the first column stays red.
   s->setScroll(0.0f, 1.0f);
   draw();
   EXPECT_TRUE(rectIs(RectI(0, 0, 1, 64), kRed));
}
TEST_F(K2DScrollerTest, ContentFieldsComeAheadOfTheSceneObjectsInOrder)
{
   // The order is that of the registered field list, counted from index 0, so a field added ahead
   // of these breaks the test.
   const struct
   {
      const char* className;
      std::vector<std::string> fields;
   } cases[] = {
      {"k2dScroller",
       {"imageMap", "repeatX", "repeatY", "scrollX", "scrollY", "scrollPositionX", "scrollPositionY"}},
      {"k2dStaticSprite", {"imageMap", "frame"}},
      {"k2dAnimatedSprite", {"animationName"}},
   };
   for (const auto& c : cases)
   {
      AbstractClassRep* rep = AbstractClassRep::findClassRep(c.className);
      ASSERT_NE(nullptr, rep) << c.className;
      const AbstractClassRep::FieldList& list = rep->getFieldList();
      // Makes the indexing below stay in range and requires at least one further field after the
      // listed ones.
      ASSERT_GT(list.size(), c.fields.size()) << c.className;
      for (size_t i = 0; i < c.fields.size(); i++)
         EXPECT_STREQ(c.fields[i].c_str(), list[(U32)i].pFieldname) << c.className << " " << i;
      // The scene object's own fields follow.
      bool hasPosition = false;
      for (const AbstractClassRep::Field& field : list)
         hasPosition = hasPosition || dStricmp(field.pFieldname, "Position") == 0;
      EXPECT_TRUE(hasPosition) << c.className;
   }
}
} // namespace
