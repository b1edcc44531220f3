// The debug banner's rows, the banner font's fallback, and the script form
// of an object's blend colour.

#include "K2D/k2dSceneWindowTestSupport.h"
#include "platformLinux/consoleCapture.h"

namespace
{
using K2DBannerTest = K2DWindowFixture;

/// Box fonts for every face but "No Such Face" (and the font engine's
/// last fallback, so that the face really cannot be made).
PlatformFont* choosyFactory(const char* name, U32 size, U32 charset)
{
   // The null test comes first, so neither comparison sees a null name. The face is matched
   // exactly and "Helvetica" in any letter case. If only the face failed, the fallback would still
   // produce a font and the warning path would not be reached.
   if (name && (!dStrcmp(name, "No Such Face") || !dStricmp(name, "Helvetica")))
      return nullptr;
   // Other names go to the permissive factory, so the default banner font can still be made.
   return FontTests::permissiveFactory(name, size, charset);
}
} // namespace

TEST_F(K2DBannerTest, RowsOfAnEmptyViewAt50Fps)
{
   // Two objects and the scene's tile map; the camera looks at empty space.
   addBox(k2dVector(10.0f, 10.0f), k2dVector(2.0f, 2.0f));
   addBox(k2dVector(20.0f, 10.0f), k2dVector(2.0f, 2.0f));
   mWindow->setSceneGraph(mScene);
   // The row prints the centre of this area, not its corner: 5000 + 48 / 2 = 5024 and 5000 + 32 /
   // 2 = 5016.
   mWindow->setCurrentCameraArea(RectF(5000.0f, 5000.0f, 48.0f, 32.0f));
   // The view has to be calculated before the render call, which reads the destination area it
   // fills.
   mWindow->calculateCameraView(mWindow->mCameraCurrent);
   mScene->renderView(mWindow->mCameraCurrent.mDestinationArea, 0xFFFFFFFF, 0xFFFFFFFF, mScene->getDebugStats());
   Con::setVariable("fps::real", "50");
   EXPECT_STREQ("TotalObj :       3 /", mWindow->formatDebugBannerRow(2));
   // MinFPS and MaxFPS still hold their starting values, 10000 and 0, so the difference between
   // them is 0 - 10000 = -10000.
   EXPECT_STREQ("SceneTime:     0.0 / ActualFPS:    50.0 /    MinFPS: 10000.0  /    MaxFPS:     0.0 / DeltaFPS: "
                "-10000.0 /",
                mWindow->formatDebugBannerRow(3));
   EXPECT_STREQ("X-Pos    :  5024.0 / Y-Pos    :  5016.0 / X-Width  :    48.0  / Y-Height :    32.0 / Zoom    :     "
                "1.0 /",
                mWindow->formatDebugBannerRow(4));
   // With nothing to render the hit rate is 0 of 0, which the row shows as 100 % and not as a
   // division by zero.
   EXPECT_STREQ("PotRender:       0 / ActRender:       0 / RenderHit:   100.0% / SortedObj:       0 /",
                mWindow->formatDebugBannerRow(8));
   EXPECT_STREQ("ParFree  :       0 / ParUsed  :       0 /", mWindow->formatDebugBannerRow(9));
   EXPECT_STREQ("", mWindow->formatDebugBannerRow(1));
}

TEST_F(K2DBannerTest, AFontThatCannotBeMadeFallsBackToTheDefault)
{
   FontTests::FactoryScope fonts(&choosyFactory);
   FileTests::ConsoleCapture console;
   mWindow->setDebugBanner("No Such Face", 14, ColorF(1.0f, 0.0f, 0.0f, 1.0f), ColorF(0.0f, 1.0f, 0.0f, 0.25f));
   EXPECT_TRUE(console.contains(
      "warning: k2dSceneWindow::setDebugFont() - Invalid font selected! 'No Such Face' (14). (Using default)"));
   // The window must still hold a font after the failure, and the colours of the same call are
   // applied all the same.
   EXPECT_FALSE(mWindow->mDebugFont.isNull());
   EXPECT_EQ(ColorF(1.0f, 0.0f, 0.0f, 1.0f), mWindow->mDebugTextColour);
   EXPECT_EQ(ColorF(0.0f, 1.0f, 0.0f, 0.25f), mWindow->mDebugBannerColour);
}

TEST_F(K2DBannerTest, BlendColourArgumentCounts)
{
   // The cases cover one text of three or four numbers and loose numbers. Three numbers give alpha
   // 1, and a fifth loose number is ignored. Two numbers are refused with a warning in either
   // form.
   k2dSceneObject* object = addObject();
   struct Case
   {
      // The list holds the method name and the object before the values, so its size is the
      // argument count a script call would have, here 3 to 7.
      std::vector<const char*> args;
      ColorF expected;
      bool warns;
   } cases[] = {
      {{"setBlendColour", "1", "0.1 0.2 0.3"}, ColorF(0.1f, 0.2f, 0.3f, 1.0f), false},
      {{"setBlendColour", "1", "0.1 0.2 0.3 0.4"}, ColorF(0.1f, 0.2f, 0.3f, 0.4f), false},
      {{"setBlendColour", "1", "0.1 0.2"}, ColorF(0.5f, 0.5f, 0.5f, 0.5f), true},
      {{"setBlendColour", "1", "0.1", "0.2"}, ColorF(0.5f, 0.5f, 0.5f, 0.5f), true},
      {{"setBlendColour", "1", "0.1", "0.2", "0.3"}, ColorF(0.1f, 0.2f, 0.3f, 1.0f), false},
      {{"setBlendColour", "1", "0.1", "0.2", "0.3", "0.4"}, ColorF(0.1f, 0.2f, 0.3f, 0.4f), false},
      {{"setBlendColour", "1", "0.1", "0.2", "0.3", "0.4", "0.9"}, ColorF(0.1f, 0.2f, 0.3f, 0.4f), false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.args.size());
      // Each case starts from the same grey, so a refused call can be told from one that kept the
      // colour of the case before.
      object->setBlendColour(ColorF(0.5f, 0.5f, 0.5f, 0.5f));
      // A new capture for each case keeps a warning of an earlier one out of the check.
      FileTests::ConsoleCapture console;
      object->setBlendColourString((S32)c.args.size(), const_cast<const char**>(c.args.data()));
      EXPECT_EQ(c.expected, object->mBlendColour);
      EXPECT_EQ(c.warns, console.contains("warning: k2dSceneObject::setBlendColour() - Invalid Number of parameters!"));
   }
   // A colour text of two numbers changes nothing, silently.
   object->setBlendColour(ColorF(0.5f, 0.5f, 0.5f, 0.5f));
   object->setBlendColourString("0.9 0.9");
   EXPECT_EQ(ColorF(0.5f, 0.5f, 0.5f, 0.5f), object->mBlendColour);
   // Only the alpha changes; the three colour channels stay at 0.5.
   object->setBlendAlpha(0.25f);
   EXPECT_EQ(ColorF(0.5f, 0.5f, 0.5f, 0.25f), object->mBlendColour);
}
