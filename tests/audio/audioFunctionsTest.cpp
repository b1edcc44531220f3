// The sound layer's script functions: their argument limits and usage
// texts, the loaders the driver registers once, and handles as script text.

#include <gtest/gtest.h>

#include "audio/audioTestLayer.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "platformLinux/consoleCapture.h"

namespace
{
// One script function with its accepted argument counts and expected usage text. The limits follow
// the console's way of counting, in which the function name is argument one: a function that takes
// no arguments has 1 and 1, and alxPlay with a profile and three coordinates reaches 5.
struct FunctionCase
{
   const char* name;
   int minArgs, maxArgs;   ///< counting the function name
   const char* usage;      ///< the usage text's first line
};

// Has to agree with the limits and usage texts the functions are registered with, since the test
// below compares both word for word. The wording, including its odd spellings, is therefore part
// of what is checked.
const FunctionCase sFunctions[] = {
   {"OpenALInitDriver", 1, 1, "() Use the OpenALInitDriver function to initialize the OpenAL driver."},
   {"OpenALShutdownDriver", 1, 1, "() Use the OpenALShutdownDriver function to stop/shut down the OpenAL driver."},
   {"OpenALRegisterExtensions", 1, 1, "OpenALRegisterExtensions()"},
   {"alGetString", 2, 2,
    "( ALEnum ) Use the alGetString function to get the string equivalent to the specified OpenAL enumerated "
    "value."},
   {"alxGetWaveLen", 2, 2,
    "( fileName ) Use the alGetWaveLen function to get the play-length of a specified sound file in "
    "milliseconds."},
   {"alxCreateSource", 2, 6, "(profile, [x,y,z]) or (description, filename, [x,y,z]"},
   {"alxSourcef", 4, 4,
    "( handle , ALEnum , value ) Use the alxSource* function to set a source parameter(s) as specified by the "
    "OpenAL enumerated type ALEnum."},
   {"alxSource3f", 3, 6,
    "( handle , ALEnum , x , y , z ) Use the alxSource* function to set a source parameter(s) as specified by the "
    "OpenAL enumerated type ALEnum."},
   {"alxSourcei", 4, 4,
    "( handle , ALEnum , value ) Use the alxSource* function to set a source parameter(s) as specified by the "
    "OpenAL enumerated type ALEnum."},
   {"alxGetSourcef", 3, 3,
    "( handle , ALEnum ) Use the alxGetSource* function to get the current value of a source parameter, as "
    "specified by ALEnum."},
   {"alxGetSource3f", 3, 3,
    "( handle , ALEnum ) Use the alxGetSource* function to get the current value of a source parameter, as "
    "specified by ALEnum."},
   {"alxGetSourcei", 3, 3,
    "( handle , ALEnum ) Use the alxGetSource* function to get the current value of a source parameter, as "
    "specified by ALEnum."},
   {"alxPlay", 2, 5,
    "( profile [or handle] [x , y , z (with profile)] ) Use the alxPlay function to start playing a sound "
    "specified by either a previously set up sound (handle), or a previously defined audio profile. For 3D "
    "sounds, you must specify a XYZ coordinate for the source to play at."},
   {"alxStop", 2, 2,
    "( handle ) Use the alxStop function to stop a currently playing sound as specified by handle."},
   {"alxStopAll", 1, 1,
    "() Use the alxStopAll function to stop all currently playing sounds associated with registered handles."},
   {"alxIsPlaying", 2, 5,
    "( handle ) Use the alxIsPlaying function to determine if the sound associated with a previously set-up "
    "sound handle is playing or not."},
   {"alxListenerf", 3, 3,
    "( AlEnum , value ) Use the al*Listener* function to set a listener parameter(s) as specified by the OpenAL "
    "enumerated type ALEnum."},
   {"alListener3f", 3, 5,
    "( ALEnum , x , y , z) Use the al*Listener* function to set a listener parameter(s) as specified by the "
    "OpenAL enumerated type ALEnum."},
   {"alxGetListenerf", 2, 2,
    "( ALEnum ) Use the al*GetListener* function to get the current value of a listener parameter, as "
    "specified by ALEnum."},
   {"alGetListener3f", 2, 2,
    "( ALEnum ) Use the al*GetListener* function to get the current value of a listener parameter, as "
    "specified by ALEnum."},
   {"alGetListeneri", 2, 2,
    "( ALEnum ) Use the al*GetListener* function to get the current value of a listener parameter, as "
    "specified by ALEnum."},
   {"alxGetChannelVolume", 2, 2,
    "( channelID ) Use the alxGetChannelVolume function to get the volume setting for a specified channel."},
   {"alxSetChannelVolume", 3, 3,
    "( channelD , volume ) Use the alxSetChannelVolume function to set a volume [ 0.0, 1.0 ] for the channel "
    "specified by channelID."},
   {"alxGetStreamPosition", 2, 2,
    "( handle ) Use the alxGetStreamPosition function to get the current play position for a playing sound. "
    "Note, this value is a percentage equivalent to the percent of the sound that as already played."},
   {"alxGetStreamDuration", 2, 2,
    "( handle ) Use the alxGetStreamDuration function to determine the length of a previously set up sound in "
    "seconds."},
};

// Builds a call whose count includes the name, so one zero fewer than `argc` is written: 3 gives
// "name(0, 0);" and 1 gives "name();". The values do not matter, since the calls are meant to be
// refused for their number of arguments.
std::string callWith(const char* name, int argc)
{
   std::string call = std::string(name) + "(";
   for (int i = 1; i < argc; i++)
      call += i > 1 ? ", 0" : "0";
   return call + ");";
}
}

TEST(AudioFunctions, ArgumentLimitsPrintTheUsage)
{
   for (const FunctionCase& f : sFunctions)
   {
      // Tries just outside both limits. For alxPlay, with 2 to 5, that means 1 and 6.
      for (int argc : {f.minArgs - 1, f.maxArgs + 1})
      {
         // A function with a minimum of 1 has no lower case to try, because a call cannot leave
         // out its own name.
         if (argc < 1)
            continue;
         FileTests::ConsoleCapture console;
         Con::evaluate(callWith(f.name, argc).c_str(), false, "limits.cs");
         const std::string wrong = std::string("warning: limits.cs (1): ::") + f.name + " - wrong number of arguments.";
         // The failure message shows the first console line, or "nothing" when there is none, so
         // that an empty console is not indexed.
         EXPECT_TRUE(console.contains(wrong)) << f.name << " with " << argc << ": " << (console.lines().empty() ? std::string("nothing") : console.lines()[0]);
         bool usage = false;
         // The table holds just the first line of the usage text. After this prefix the printed
         // line must end or go on with a line break or '@'; anything else means that the
         // registered text is longer than the expected one, and that does not count as a match.
         const std::string prefix = std::string("warning: limits.cs (1): usage: ") + f.usage;
         for (const std::string& line : console.lines())
            usage |= line.compare(0, prefix.size(), prefix) == 0 &&
                     (line.size() == prefix.size() || line[prefix.size()] == '\n' || line[prefix.size()] == '@');
         EXPECT_TRUE(usage) << f.name << " with " << argc;
      }
   }
}

namespace
{
// Runs script against the sound layer. Sim is started after the layer and shut down before it, so
// datablocks declared by a test do not outlive the layer they use.
class AudioScriptTest : public AudioTests::AudioLayerFixture
{
protected:
   void SetUp() override
   {
      AudioLayerFixture::SetUp();
      Sim::init();
   }
   void TearDown() override
   {
      Sim::shutdown();
      AudioLayerFixture::TearDown();
   }
   // Gives back what the script returns as text, which is why the results below are compared with
   // strings such as "1" and "0".
   std::string eval(const std::string& text) { return Con::evaluate(text.c_str(), false, nullptr); }
   // `loop` is pasted into the script as it stands, so it must be a script value such as "true".
   // The description is declared first because the profile refers to it by name.
   void declare(const char* loop)
   {
      eval(std::string("datablock AudioDescription(Desc) { volume = 1; isLooping = ") + loop + "; };");
      eval("datablock AudioProfile(Tone) { description = Desc; filename = \"" + mTone + "\"; };");
   }
};
}

TEST_F(AudioScriptTest, TheDriverRegistersTheSoundLoadersOnce)
{
   // By the end of this call the loaders have been registered in this process, whether this test
   // runs first or after others. The rest of the test depends on that.
   EXPECT_EQ("1", eval("return OpenALInitDriver();"));
   EXPECT_TRUE(Audio::isInitialized());
   // Whatever opened first in this process registered them; a manager made
   // after that gets none from later drivers.
   ResManager::destroy();
   ResManager::create();
   // Starting the driver again still reports success, twice over, even though it adds no loaders
   // to the new manager.
   EXPECT_EQ("1", eval("return OpenALInitDriver();"));
   EXPECT_EQ("1", eval("return OpenALInitDriver();"));
   // The lookup gets a bare name here and the file need not exist. Null means that the manager has
   // no loader for that kind of file.
   EXPECT_EQ(nullptr, ResourceManager->getCreateFunction("x.wav"));
   EXPECT_EQ(nullptr, ResourceManager->getCreateFunction("x.ogg"));
}

TEST_F(AudioScriptTest, HandlesTravelAsSignedText)
{
   // The sound loops, so it keeps playing until it is stopped, and its handle is the kind that
   // reads as a negative number.
   declare("true");
   const std::string looping = eval("$h = alxCreateSource(Tone); return $h;");
   const S32 value = dAtoi(looping.c_str());
   // A handle with its top bit set turns negative when written as a signed 32-bit number. Script
   // stores that text, so each function has to turn it back into the same handle.
   EXPECT_LT(value, 0) << looping;
   // Playing an existing handle returns that same handle and does not create a second source.
   EXPECT_EQ(looping, eval("return alxPlay($h);"));
   EXPECT_EQ("1", eval("return alxIsPlaying($h);"));
   eval("alxSourcef($h, \"AL_GAIN_LINEAR\", 0.5);");
   // The enum name is given in lower case here and in upper case above; both must be recognised.
   EXPECT_EQ("0.5", eval("return alxGetSourcef($h, \"al_gain_linear\");"));
   // A position may come as one string of three numbers or, as further down, as three separate
   // arguments. Both forms must set the same parameter.
   eval("alxSource3f($h, \"AL_POSITION\", \"1 2 3\");");
   // Each number is padded to seven characters with three decimals, and a space separates them, so
   // the blanks are part of the expected text.
   EXPECT_EQ("  1.000   2.000   3.000", eval("return alxGetSource3f($h, \"AL_POSITION\");"));
   eval("alxSource3f($h, \"AL_POSITION\", 4, 5, 6);");
   EXPECT_EQ("  4.000   5.000   6.000", eval("return alxGetSource3f($h, \"AL_POSITION\");"));
   eval("alxStop($h);");
   EXPECT_EQ("0", eval("return alxIsPlaying($h);"));
   // Stopping must also take the sound off the list of looping ones, not just silence it.
   EXPECT_EQ(0u, Audio::Inspect::loopingCount());

   // A profile with a position plays there; a partial position is refused.
   const std::string placed = eval("return alxPlay(Tone, \"1 2 3\");");
   EXPECT_NE("0", placed);
   // Opened after the successful play, so the count below covers just the two refused calls, with
   // one line for each.
   FileTests::ConsoleCapture console;
   EXPECT_EQ("0", eval("return alxCreateSource(Tone, 1, 2);"));
   // In this form the coordinates start after the file name, so a single number is already an
   // incomplete position.
   EXPECT_EQ("0", eval("return alxCreateSource(Desc, \"" + mTone + "\", 1);"));
   EXPECT_EQ(2u, console.lines().size());
   // The same two forms succeed once all three coordinates are given; "0" stands for no handle.
   EXPECT_NE("0", eval("return alxCreateSource(Desc, \"" + mTone + "\", 1, 2, 3);"));
   EXPECT_NE("0", eval("return alxCreateSource(Tone, 1, 2, 3);"));
}
