// The editable markup text's denied sound through the sound layer on the
// null output: a character that maxChars leaves no room for starts it.

#include <gtest/gtest.h>

#include "audio/audio.h"
#include "audio/audioTestFiles.h"
#include "audio/soundLayerFixture.h"
#include "gui/controls/guiMLTextEditCtrl.h"
#include "gui/controls/guiMLTextTestKit.h"

using namespace MLTextTests;

using MLTextSoundTest = WithSoundLayer<MLTextTest>;

TEST_F(MLTextSoundTest, RefusedCharacterPlaysTheDeniedSound)
{
   ASSERT_TRUE(opened) << "the sound layer did not open on the null output";
   env.addFile("denied.wav", AudioTests::WavBuilder()
                                .fmt(1, 1, 44100, 16)
                                .data(AudioTests::toneSamples16(44100, 1))
                                .bytes());
   eval("datablock AudioDescription(DeniedDesc) { volume = 1; isLooping = false; };"
        "datablock AudioProfile(InputDeniedSound) { description = DeniedDesc; filename = \"" + env.root +
        "/denied.wav\"; };");
   // The profile is taken at construction.
   GuiMLTextEditCtrl* edit = layout<GuiMLTextEditCtrl>("", 470, "Edit");
   edit->setDataField(StringTable->insert("maxChars"), nullptr, "3");
   edit->setFirstResponder();
   for (const char* p = "abc"; *p; p++)
      CanvasKit::postKey(1, 0, 0, (U16)*p);
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(0u, playing());
   CanvasKit::postKey(1, 0, 0, 'd');
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ("abc", std::string((const char*)edit->getTextBuffer().getPtr8()));
   EXPECT_EQ(1u, playing());
}
