// The slider's over sound through the sound layer on the null output: the
// pointer entering an active slider plays it; an inactive slider, or one
// that holds the pointer, stays silent.

#include <gtest/gtest.h>

#include "audio/audio.h"
#include "audio/soundLayerFixture.h"
#include "audio/audioTestFiles.h"
#include "gui/controls/guiControlsTestKit.h"
#include "gui/controls/guiSliderCtrl.h"

using namespace ControlTests;

using SliderSoundTest = WithSoundLayer<SimpleControlTest>;

TEST_F(SliderSoundTest, EnteringAnActiveSliderPlaysTheOverSound)
{
   ASSERT_TRUE(opened) << "the sound layer did not open on the null output";
   env.addFile("over.wav", AudioTests::WavBuilder()
                              .fmt(1, 1, 44100, 16)
                              .data(AudioTests::toneSamples16(44100, 1))
                              .bytes());
   eval("datablock AudioDescription(OverDesc) { volume = 1; isLooping = false; };"
        "datablock AudioProfile(OverSound) { description = OverDesc; filename = \"" + env.root + "/over.wav\"; };"
        "new GuiControlProfile(SliderOver) { modal = true; soundButtonOver = OverSound; };");
   GuiControlProfile* p = dynamic_cast<GuiControlProfile*>(Sim::findObject("SliderOver"));
   GuiSliderCtrl* s = add<GuiSliderCtrl>(p, RectI(100, 100, 110, 20));
   show();
   CanvasKit::postMouseMove(10, 10);
   ASSERT_EQ(0u, playing());

   s->setActive(false);
   CanvasKit::postMouseMove(150, 110);
   EXPECT_EQ(0u, playing()) << "an inactive slider is silent";
   CanvasKit::postMouseMove(10, 10);

   s->setActive(true);
   CanvasKit::postMouseMove(150, 110);
   EXPECT_EQ(1u, playing());
}
