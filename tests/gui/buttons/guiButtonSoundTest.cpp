// A button's profile sounds through the sound layer on the null output: a
// press starts the down sound, the pointer entering an active button the
// over sound, and nothing plays for an inactive button.

#include <gtest/gtest.h>

#include "audio/audio.h"
#include "audio/soundLayerFixture.h"
#include "audio/audioTestFiles.h"
#include "gui/buttons/guiButtonTestKit.h"

using namespace ButtonTests;

using ButtonSoundTest = WithSoundLayer<ButtonTest>;

// Counts the sounds in play while the pointer and a finger act on two buttons, one whose profile
// has only a down sound and one with only an over sound. The wave file is written first, then the
// datablocks that name it, then the buttons that use the profiles. The counts add up over the
// test, from 0 to 1 to 2, so each check depends on the steps before it.
TEST_F(ButtonSoundTest, PressAndHoverPlayTheProfileSounds)
{
   ASSERT_TRUE(opened) << "the sound layer did not open on the null output";
   env.addFile("click.wav", AudioTests::WavBuilder()
                               .fmt(1, 1, 44100, 16)
                               .data(AudioTests::toneSamples16(44100, 1))
                               .bytes());
   eval("datablock AudioDescription(ClickDesc) { volume = 1; isLooping = false; };"
        "datablock AudioProfile(ClickSound) { description = ClickDesc; filename = \"" + env.root + "/click.wav\"; };"
        "datablock AudioProfile(OverSound) { description = ClickDesc; filename = \"" + env.root + "/click.wav\"; };"
        "new GuiControlProfile(DownOnly) { modal = true; soundButtonDown = ClickSound; };"
        "new GuiControlProfile(OverOnly) { modal = true; soundButtonOver = OverSound; };");
   auto findProfile = [](const char* name) { return dynamic_cast<GuiControlProfile*>(Sim::findObject(name)); };
   GuiButtonCtrl* down = add<GuiButtonCtrl>(findProfile("DownOnly"), RectI(100, 100, 140, 30));
   GuiButtonCtrl* over = add<GuiButtonCtrl>(findProfile("OverOnly"), RectI(100, 200, 140, 30));
   show();
   ASSERT_EQ(0u, playing());

   CanvasKit::postMouseMove(150, 110);
   EXPECT_EQ(0u, playing()) << "no over sound in this profile";
   CanvasKit::postTouch(1, 150, 110);
   EXPECT_EQ(1u, playing()) << "the press plays the down sound";
   CanvasKit::postTouch(2, 150, 110);

   over->setActive(false);
   CanvasKit::postMouseMove(150, 210);
   EXPECT_EQ(1u, playing()) << "an inactive button stays silent";
   // The pointer has to leave first, because the over sound belongs to entering the button;
   // activating it under a resting pointer would not be an entry.
   CanvasKit::postMouseMove(400, 400);
   over->setActive(true);
   CanvasKit::postMouseMove(150, 210);
   // Two, because the down sound from the earlier press still counts beside the new one.
   EXPECT_EQ(2u, playing()) << "the over sound";
   EXPECT_TRUE(down->isActive());
}
