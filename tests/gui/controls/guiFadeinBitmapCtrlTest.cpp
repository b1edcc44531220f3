// The splash image on the kit's stepped real clock: the overlay through its
// phases, `done`, restarts on wake, and taps and keys as `click`.

#include <gtest/gtest.h>

#include "gui/controls/guiControlsTestKit.h"
#include "gui/controls/guiFadeinBitmapCtrl.h"

using namespace ControlTests;

namespace
{
// The picture is plain white and the overlay black, so the red of a pixel is 255 less the
// overlay's alpha: alpha 127 leaves red 128. Tests read the phase of the sequence from that one
// number.
class FadeinTest : public SimpleControlTest
{
protected:
   // Null until start() has run, so each test calls that first.
   GuiFadeinBitmapCtrl* fade = nullptr;

   void SetUp() override
   {
      SimpleControlTest::SetUp();
      env.addFile("art/white.png", TextureTests::flatPng(16, 16, kWhite));
      // One letter per call, so the length of `$clicks` counts the clicks and other letters in it
      // show who else was called.
      eval("function Splash::click(%this) { $clicks = $clicks @ \"c\"; }");
   }

   /// Wakes the control at real time 10000 ms.
   void start(const char* fields = "")
   {
      // The clock is set before the control is added and shown, because the sequence is timed from
      // its wake and at() counts from the same 10000.
      CanvasKit::setRealTime(10000);
      fade = add<GuiFadeinBitmapCtrl>(profile("SplashProfile", true), RectI(20, 20, 40, 40), "Fade", nullptr, "Splash");
      eval(std::string("Fade.bitmap = \"art/white\";") + fields);
      show();
   }

   /// The red of the centre pixel after a frame drawn `ms` after waking.
   S32 at(U32 ms)
   {
      // The offset is from the wake, not from the last call: at(500) then at(1000) moves on by 500
      // ms.
      CanvasKit::setRealTime(10000 + ms);
      CanvasKit::runFrames(1, 0);
      return pixel(40, 40).red;
   }
   bool done() { return dAtob(eval("return Fade.done;")); }
};
}

TEST_F(FadeinTest, TheOverlayFadesInWaitsAndFadesOut)
{
   start();
   // With the default times the fade-in ends at 1000 ms, the wait at 3000 and the fade-out at
   // 4000. At 3999 the overlay is one step short of black, and `done` turns true only with the
   // full 4000.
   struct Step
   {
      U32 ms;
      S32 red;
      bool done;
   } steps[] = {
      {0, 0, false},       {500, 128, false},  {1000, 255, false}, {1500, 255, false},
      {3000, 255, false},  {3500, 128, false}, {3999, 1, false},   {4000, 0, true},
      {9000, 0, true},
   };
   for (const Step& s : steps)
   {
      EXPECT_NEAR(s.red, at(s.ms), 1) << s.ms << " ms";
      EXPECT_EQ(s.done, done()) << s.ms << " ms";
   }
   // Half of the fade-in leaves 255 * 0.5 = 127.5, cut to 127, which is the red of 128 expected at
   // 500 ms above.
   EXPECT_EQ(127u, fade->overlayAlpha(500));

   // Waking again restarts the sequence.
   root->removeObject(fade);
   // Set before the control is added again. at() is no use from here on, as it would put the clock
   // back to 10000 plus its offset.
   CanvasKit::setRealTime(50000);
   root->addObject(fade);
   EXPECT_FALSE(done());
   CanvasKit::setRealTime(50000);
   CanvasKit::runFrames(1, 0);
   EXPECT_EQ(0, pixel(40, 40).red) << "black again at the start";
}

TEST_F(FadeinTest, ZeroFadeTimesStartAndEndVisible)
{
   // Only the default wait of 2000 ms is left, so `done` changes between 1999 and 2000.
   start("Fade.fadeinTime = 0; Fade.fadeoutTime = 0;");
   EXPECT_EQ(255, at(0)) << "no fade-in: fully visible at once";
   EXPECT_FALSE(done());
   EXPECT_EQ(255, at(1999));
   EXPECT_FALSE(done());
   EXPECT_EQ(255, at(2000)) << "no fade-out: ends clear once the wait is over";
   EXPECT_TRUE(done());
}

TEST_F(FadeinTest, NegativeTimesCompareAsLongUnsignedOnes)
{
   // As an unsigned number -1 is 4294967295, so after 100000 ms the overlay has lost only about
   // 0.006 of its 255 and is cut to 254.
   start("Fade.fadeinTime = -1;");
   EXPECT_NEAR(1, at(100000), 1) << "alpha 254: barely started";
   EXPECT_FALSE(done()) << "a fade-in of 2^32 - 1 ms";
}

TEST_F(FadeinTest, TapsAndKeysCallClickInEveryPhase)
{
   // The button is bound to the same key as the one posted at the end; an "A" in `$clicks` would
   // show that the key got past the splash.
   eval("Root.add(new GuiButtonCtrl(AccelButton) { accelerator = \"a\"; command = \"$clicks = $clicks @ \\\"A\\\";\"; "
        "position = \"200 200\"; extent = \"20 20\"; });");
   start();
   ASSERT_TRUE(fade->isActive());
   for (U32 ms : {100u, 1500u, 3500u, 5000u})
   {
      // Called to move the clock and draw a frame in that phase; the colour it returns is not
      // needed.
      at(ms);
      CanvasKit::postTouch(1, 40, 40);
      CanvasKit::postTouch(2, 40, 40);
      CanvasKit::runFrames(1, 0);
   }
   EXPECT_TRUE(done());
   EXPECT_EQ("cccc", clicks()) << "a tap in each phase, after done too";

   // A key goes to the splash as first responder and no further.
   fade->getControlProfile()->mCanKeyFocus = true;
   // Focus is taken only after the profile allows it, and the assert stops the test if the keys
   // would go elsewhere.
   fade->setFirstResponder();
   ASSERT_TRUE(fade->isFirstResponder());
   Con::setVariable("$clicks", "");
   eval("testPostKey(\"down\", \"a\", \"\", \"a\"); testPostKey(\"up\", \"a\", \"\", \"a\");");
   EXPECT_EQ("c", clicks());
}
