// The display-device registry, driven through a fake device that records
// every call in one trace with the console lines printed meanwhile.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformVideo.h"
#include "platform/registrationCheck.h"

namespace
{
// Written by the fake device, the game hooks and the console consumer alike, so its order is the
// order of events across all three. Tests clear it just before a step whose calls they compare in
// full.
std::vector<std::string> gTrace;

// Only the Warning level gets a prefix, so a test can tell a warning from a plain line with the
// same text.
void traceConsole(ConsoleLogEntry::Level level, const char* line)
{
   gTrace.push_back(std::string(level == ConsoleLogEntry::Warning ? "warning: " : "") + line);
}

// Stands in for a real renderer: calls are logged, and results come from public fields that a test
// may change between calls. Once installed it belongs to the registry, which deletes it in
// Video::destroy or when a preference drops it, so a test's pointer is good only until then.
class FakeDevice : public DisplayDevice
{
public:
   // Read on each activate call, so one device can fail first and succeed later in the same test.
   bool activateResult = true;
   // Only the return value of getGammaCorrection depends on this; the gamma itself is written
   // either way, so a caller that ignored the result would go on with 0.8.
   bool gammaReadable = true;
   F32 deviceGamma = 0.8f;
   // Keeps the values, because the trace holds only "set gamma" without a number.
   std::vector<F32> gammaSets;

   explicit FakeDevice(const char* name, std::vector<Resolution> modes = {})
   {
      mDeviceName = name;
      for (const Resolution& r : modes)
         mResolutionList.push_back(r);
   }
   // Makes the registry's deletions visible in the trace. The name is a base class member, so it
   // still exists while this body runs.
   ~FakeDevice() override { gTrace.push_back(std::string("delete ") + mDeviceName); }

   void initDevice() override {}
   // Logs the attempt before deciding the result, so a failed activation leaves a line too. An
   // activation at 480 by 320, 32 bits, full screen gives "activate OpenGL 480 320 32 full".
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override
   {
      gTrace.push_back(std::string("activate ") + mDeviceName + " " + std::to_string(width) + " " +
                       std::to_string(height) + " " + std::to_string(bpp) + (fullScreen ? " full" : ""));
      // The current mode changes only on success; getRes and isFullScreen read it back, so a
      // failed activation must not appear there.
      if (activateResult)
      {
         smCurrentRes = Resolution(width, height, bpp);
         smIsFullScreen = fullScreen;
      }
      return activateResult;
   }
   void shutdown(bool) override { gTrace.push_back(std::string("shutdown ") + mDeviceName); }
   // Flags show up only when set: "mode 1 1 16 full repaint" therefore also proves that forceIt
   // was false.
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint) override
   {
      gTrace.push_back("mode " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(bpp) +
                       (fullScreen ? " full" : "") + (forceIt ? " force" : "") + (repaint ? " repaint" : ""));
      // The mode is stored without conditions, since later calls build on it: toggling, stepping
      // and setRes without a depth all start from the mode left here.
      smCurrentRes = Resolution(width, height, bpp);
      smIsFullScreen = fullScreen;
      return true;
   }
   void swapBuffers() override { gTrace.push_back("swap"); }
   const char* getDriverInfo() override { return "fake driver"; }
   bool getGammaCorrection(F32& gamma) override
   {
      gTrace.push_back("get gamma");
      gamma = deviceGamma;
      return gammaReadable;
   }
   bool setGammaCorrection(F32 gamma) override
   {
      gammaSets.push_back(gamma);
      gTrace.push_back("set gamma");
      return true;
   }
   bool setVerticalSync(bool) override { return true; }
};

// A test only has to declare one before switching devices. It is passed to nothing, yet the
// texture hooks reach it, so it must stay in scope for as long as the trace matters.
class TracingGame : public GameInterface
{
public:
   void textureKill() override { gTrace.push_back("textureKill"); }
   void textureResurrect() override { gTrace.push_back("textureResurrect"); }
};

// Goes through the console, so arguments and results are strings and a bool comes back as "1" or
// "0". The count passed on includes the function name: {"setRes", "480", "320"} is 3, the minimum
// in the registration table at the end.
std::string call(std::vector<const char*> argv)
{
   return Con::execute((S32)argv.size(), argv.data());
}

// Gives each test an empty registry and known preferences. The state lives in statics of Video and
// DisplayDevice and in console variables, which outlast a test, so whatever a new test changes
// there must be reset here.
class VideoTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Activating a fake writes the shared current mode; without a fresh start that mode would
      // leak into the next test, and ScreenModesAndResolutions expects "0 0 0" before it has a
      // device.
      Video::init();
      DisplayDevice::init();
      Video::smNeedResurrect = false;
      // -1 stands for a gamma not read yet. Left at a real value from an earlier test, the "get
      // gamma" step would be skipped.
      Video::smInitialGamma = -1.0f;
      Video::smGammaCorrection = 0.0f;
      // Also drops a lambda set by an earlier test. With no query the texture size is reported as
      // 0.
      Video::setMaxTextureSizeQuery(nullptr);
      for (const char* pref : {"allowOpenGL", "allowD3D", "preferOpenGL", "appliedPref", "clipHigh", "only16",
                                "resolution", "windowedRes"})
         Con::setVariable((std::string("$pref::Video::") + pref).c_str(), "");
      // Must follow the loop that empties the preferences. With OpenGL not allowed, a request for
      // it can be redirected to D3D, which most tests never install.
      Con::setBoolVariable("$pref::Video::allowOpenGL", true);
      // The switch calls this script function; the echo brings that call into the trace as the
      // line "resetCanvas".
      Con::evaluate("function resetCanvas() { echo(\"resetCanvas\"); }");
      // Cleared before the consumer is added, so neither set-up calls nor their console lines are
      // in the trace when a test begins.
      gTrace.clear();
      Con::addConsumer(&traceConsole);
   }
   void TearDown() override
   {
      // Removed before destroy, so console lines from the teardown are not recorded; the devices'
      // own "shutdown" and "delete" lines still are, until the next SetUp clears them.
      Con::removeConsumer(&traceConsole);
      Video::destroy();
      DisplayDevice::init();
   }

   // Hands the new device to the registry and returns a borrowed pointer, which the caller must
   // not delete.
   FakeDevice* install(const char* name, std::vector<Resolution> modes = {})
   {
      FakeDevice* device = new FakeDevice(name, modes);
      EXPECT_TRUE(Video::installDevice(device));
      return device;
   }
   // Matches whole lines and ignores order and neighbours. Tests that care about order compare
   // gTrace itself.
   bool traced(const std::string& line) const
   {
      for (const std::string& l : gTrace)
         if (l == line)
            return true;
      return false;
   }
};
}

TEST_F(VideoTest, RegistryFindsDevicesByExactNameAndListsThem)
{
   // A null device is refused and adds nothing, so the list is still null in C++ and reads as an
   // empty string in the console.
   EXPECT_FALSE(Video::installDevice(nullptr));
   EXPECT_EQ(nullptr, Video::getDeviceList());
   EXPECT_EQ("", call({"getDisplayDeviceList"}));
   FakeDevice* gl = install("OpenGL");
   FakeDevice* other = install("Other");
   EXPECT_EQ(gl, Video::getDevice("OpenGL"));
   EXPECT_EQ(other, Video::getDevice("Other"));
   // Lookup is case-sensitive, unlike the redirect for renderer preferences, which also catches
   // "opengl".
   EXPECT_EQ(nullptr, Video::getDevice("opengl"));
   EXPECT_EQ(nullptr, Video::getDevice(nullptr));
   // Names are joined by tabs in the order of installation.
   EXPECT_EQ("OpenGL\tOther", call({"getDisplayDeviceList"}));

   // Destroying shuts the current device down and deletes every device.
   ASSERT_TRUE(Video::setDevice("OpenGL", 320, 480, 16, false));
   gTrace.clear();
   Video::destroy();
   // Other was never activated, so it is deleted without a shutdown. The current device is shut
   // down before any deletion.
   EXPECT_EQ((std::vector<std::string>{"shutdown OpenGL", "delete OpenGL", "delete Other"}), gTrace);
   EXPECT_EQ(nullptr, Video::getCurrentDevice());
   EXPECT_TRUE(Video::smDeviceList.empty());
}

TEST_F(VideoTest, SwitchingDevicesRunsTheStepsInOrder)
{
   TracingGame game;
   install("OpenGL");
   install("Other");
   // Static storage lets the lambda use the value without capturing it, so the lambda still
   // converts to a plain function pointer.
   static S32 sMaxTexture = 2048;
   Video::setMaxTextureSizeQuery([] { return sMaxTexture; });

   // This first switch provides a previous device to deactivate and gets the one-time gamma read
   // done, so the trace below shows a pure change of device.
   ASSERT_TRUE(Video::setDevice("Other", 320, 480, 16, false));
   gTrace.clear();
   ASSERT_TRUE(Video::setDevice("OpenGL", 480, 320, 32, true));
   // Textures are killed while the old device is still up and resurrected only after the new one
   // is active. Comparing the whole trace also rules out extra steps, such as a second "get
   // gamma".
   EXPECT_EQ((std::vector<std::string>{
                "Deactivating the previous display device...",
                "textureKill",
                "shutdown Other",
                "Activating the OpenGL display device...",
                "activate OpenGL 480 320 32 full",
                "textureResurrect",
                "set gamma",   // the initial gamma was read on the first activation
                "resetCanvas",
                "Max Texture Size reported as: 2048",
             }),
             gTrace);
   // The flag must be down once the textures are back, or a later switch would start with a
   // resurrect still pending.
   EXPECT_FALSE(Video::smNeedResurrect);
   EXPECT_EQ(Video::getDevice("OpenGL"), Video::getCurrentDevice());
   EXPECT_EQ("480 320 32", call({"getRes"}));
   EXPECT_EQ("1", call({"isFullScreen"}));
}

TEST_F(VideoTest, FailedActivationKeepsTheDeviceAndReportsNoTextureSize)
{
   TracingGame game;
   FakeDevice* gl = install("OpenGL");
   gl->activateResult = false;
   static bool sQueried = false;
   Video::setMaxTextureSizeQuery([] {
      sQueried = true;
      return 4096;
   });
   // There was no current device before this call. The failed one becomes current all the same,
   // but the canvas reset and the texture size query are skipped.
   EXPECT_FALSE(Video::setDevice("OpenGL", 320, 480, 16, false));
   EXPECT_EQ(gl, Video::getCurrentDevice());
   EXPECT_FALSE(sQueried);
   EXPECT_FALSE(traced("resetCanvas"));
   EXPECT_TRUE(traced("warning: Max Texture Size reported as: 0 !"));

   // Without a rendering context the size is 0, in its warning form.
   gl->activateResult = true;
   Video::setMaxTextureSizeQuery(nullptr);
   gTrace.clear();
   EXPECT_TRUE(Video::setDevice("OpenGL", 320, 480, 16, false));
   // The size report is the last step of a switch, so it can be checked with back().
   EXPECT_EQ("warning: Max Texture Size reported as: 0 !", gTrace.back());
}

TEST_F(VideoTest, UnknownDeviceWarnsAndLeavesTheCurrentOneAlone)
{
   FakeDevice* gl = install("OpenGL");
   ASSERT_TRUE(Video::setDevice("OpenGL", 320, 480, 16, false));
   gTrace.clear();
   // The name is looked up before anything is torn down: the warning is the only line, with no
   // shutdown of the current device.
   EXPECT_EQ("0", call({"setDisplayDevice", "Voodoo"}));
   EXPECT_EQ((std::vector<std::string>{"warning: \"Voodoo\" display device not found!"}), gTrace);
   EXPECT_EQ(gl, Video::getCurrentDevice());

   // Missing values come from the current mode.
   gTrace.clear();
   // Naming the current device activates it again rather than returning early. The first
   // activation left 320 480 16 windowed, which fills in the missing arguments.
   EXPECT_EQ("1", call({"setDisplayDevice", "OpenGL"}));
   EXPECT_TRUE(traced("activate OpenGL 320 480 16"));
   EXPECT_EQ("1", call({"setDisplayDevice", "OpenGL", "480", "320", "32", "true"}));
   EXPECT_TRUE(traced("activate OpenGL 480 320 32 full"));
}

// Each row sets the preferences, requests one device and checks which one is activated, which is
// deleted and whether appliedPref ends up set. Compare the OpenGL rows with D3D not allowed: with
// no D3D installed the preference counts as applied, while with D3D present that request only
// deletes it and leaves the preference unset.
TEST_F(VideoTest, RendererPreferencesRedirect)
{
   struct Case
   {
      const char* name;
      const char* allowOpenGL;
      const char* allowD3D;
      const char* preferOpenGL;
      const char* appliedPref;
      bool hasD3D;
      const char* activated;     // the device activated, or "" for none
      const char* removed;       // the device deleted, or ""
      bool appliedAfter;
   } cases[] = {
      // OpenGL not allowed: a request for it goes to D3D, whose own request
      // drops it; other requests drop it too.
      {"OpenGL", "0", "1", "0", "0", true, "D3D", "OpenGL", false},
      {"opengl", "0", "1", "0", "0", false, "", "", false},   // no D3D here: not found
      {"Other", "0", "1", "0", "0", true, "Other", "OpenGL", false},
      // No D3D: the preference counts as applied.
      {"OpenGL", "1", "0", "0", "0", false, "OpenGL", "", true},
      // D3D allowed: OpenGL goes to D3D once, unless preferred or applied.
      {"OpenGL", "1", "1", "0", "0", true, "D3D", "", true},
      {"OpenGL", "1", "1", "1", "0", true, "OpenGL", "", true},
      {"OpenGL", "1", "1", "0", "1", true, "OpenGL", "", true},
      // D3D not allowed: a request for it goes to OpenGL; other requests drop it.
      {"D3D", "1", "0", "0", "0", true, "OpenGL", "D3D", false},
      {"OpenGL", "1", "0", "0", "0", true, "OpenGL", "D3D", false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.name) + " allowOpenGL " + c.allowOpenGL + " allowD3D " + c.allowD3D +
                   " prefer " + c.preferOpenGL + " applied " + c.appliedPref);
      // Rebuilds the registry for each row, since the row before may have had a device deleted.
      Video::destroy();
      install("OpenGL");
      install("Other");
      if (c.hasD3D)
         install("D3D");
      // A device with this exact name exists, so the failed lookup of D3D shows that the redirect
      // ignores case and takes precedence over an exact match.
      if (!dStrcmp(c.name, "opengl"))
         install("opengl");
      Con::setVariable("$pref::Video::allowOpenGL", c.allowOpenGL);
      Con::setVariable("$pref::Video::allowD3D", c.allowD3D);
      Con::setVariable("$pref::Video::preferOpenGL", c.preferOpenGL);
      Con::setVariable("$pref::Video::appliedPref", c.appliedPref);
      // Differs from the requested 320 480 16 in every number, so the activated mode tells whether
      // the request was redirected. The first row asks for OpenGL and must give "activate D3D 480
      // 320 32".
      Con::setVariable("$pref::Video::windowedRes", "480 320 32");
      // Cleared after the rebuild; otherwise the deletions of the previous row's devices would
      // look like devices dropped in this one.
      gTrace.clear();

      const bool result = Video::setDevice(c.name, 320, 480, 16, false);
      EXPECT_EQ(*c.activated != 0, result);
      if (*c.activated)
      {
         // Ends the test on null, because the next line dereferences the device.
         ASSERT_NE(nullptr, Video::getCurrentDevice());
         EXPECT_STREQ(c.activated, Video::getCurrentDevice()->getDeviceName());
         // A redirect takes the windowed preference's mode.
         const bool redirected = dStrcmp(c.activated, c.name) != 0;
         EXPECT_TRUE(traced(std::string("activate ") + c.activated + (redirected ? " 480 320 32" : " 320 480 16")));
      }
      else
         EXPECT_TRUE(traced("warning: \"D3D\" display device not found!"));
      // A dropped device must be both deleted and gone from the registry. Where none is expected,
      // no line may begin with "delete ": rfind from position 0 returns 0 only for such a line.
      if (*c.removed)
      {
         EXPECT_TRUE(traced(std::string("delete ") + c.removed));
         EXPECT_EQ(nullptr, Video::getDevice(c.removed));
      }
      else
         for (const std::string& line : gTrace)
            EXPECT_NE(0u, line.rfind("delete ", 0)) << line;
      EXPECT_EQ(c.appliedAfter || dAtob(c.appliedPref), Con::getBoolVariable("$pref::Video::appliedPref"));
   }
}

TEST_F(VideoTest, RemovingTheCurrentDeviceLeavesNoDanglingDevice)
{
   install("OpenGL");
   install("Other");
   ASSERT_TRUE(Video::setDevice("OpenGL", 320, 480, 16, false));
   // OpenGL is still the current device here, so the next switch has to shut down and delete the
   // very device it is leaving.
   Con::setBoolVariable("$pref::Video::allowOpenGL", false);
   ASSERT_TRUE(Video::setDevice("Other", 320, 480, 16, false));
   EXPECT_EQ(nullptr, Video::getDevice("OpenGL"));
   // Reads the name through the current pointer, which would touch freed memory if it still
   // pointed to the deleted device.
   EXPECT_STREQ("Other", Video::getCurrentDevice()->getDeviceName());
}

TEST_F(VideoTest, ScreenModesAndResolutions)
{
   // Nothing works without a device.
   EXPECT_FALSE(Video::setScreenMode(320, 480, 16, false));
   // Without a device these functions answer "0" and must not dereference the missing device.
   for (std::vector<const char*> argv : std::vector<std::vector<const char*>>{
           {"setScreenMode", "320", "480", "16", "0"}, {"toggleFullScreen"}, {"prevResolution"}, {"nextResolution"},
           {"setRes", "320", "480"}, {"setVerticalSync", "1"}, {"isFullScreen"}})
      EXPECT_EQ("0", call(argv)) << argv[0];
   EXPECT_EQ("", call({"getVideoDriverInfo"}));
   EXPECT_EQ(nullptr, Video::getResolutionList());
   EXPECT_EQ("320 480 16", call({"getDesktopResolution"}));
   EXPECT_EQ("0 0 0", call({"getRes"}));

   install("OpenGL", {Resolution(320, 480, 16), Resolution(480, 320, 16)});
   ASSERT_TRUE(Video::setDevice("OpenGL", 320, 480, 16, false));
   EXPECT_EQ("fake driver", call({"getVideoDriverInfo"}));
   EXPECT_EQ("1", call({"setVerticalSync", "1"}));

   // Zero sizes become 1 and a zero depth 16.
   gTrace.clear();
   EXPECT_EQ("1", call({"setScreenMode", "0", "0", "0", "1"}));
   EXPECT_EQ((std::vector<std::string>{"mode 1 1 16 full repaint"}), gTrace);
   // The call above left full screen on, so this toggle goes back to windowed.
   EXPECT_EQ("1", call({"toggleFullScreen"}));
   EXPECT_EQ("0", call({"isFullScreen"}));

   // setRes keeps the depth unless told 16 or 32.
   ASSERT_TRUE(Video::setScreenMode(320, 480, 16, false));
   gTrace.clear();
   // 24 is neither 16 nor 32, so the current depth of 16 is kept.
   EXPECT_EQ("1", call({"setRes", "480", "320", "24"}));
   EXPECT_EQ("1", call({"setRes", "320", "480", "32"}));
   // With no depth given, the current one is used, and that is now the 32 set by the previous
   // call. Hence the third traced mode is "320 480 32" and not 16.
   EXPECT_EQ("1", call({"setRes", "320", "480"}));
   EXPECT_EQ((std::vector<std::string>{"mode 480 320 16 repaint", "mode 320 480 32 repaint",
                                       "mode 320 480 32 repaint"}),
             gTrace);

   // The bit depth switches only in full screen.
   ASSERT_TRUE(Video::setScreenMode(320, 480, 16, false));
   gTrace.clear();
   EXPECT_EQ("0", call({"switchBitDepth"}));
   EXPECT_EQ((std::vector<std::string>{"warning: Can only switch bit depth in full-screen mode!"}), gTrace);
   ASSERT_TRUE(Video::setScreenMode(320, 480, 16, true));
   EXPECT_EQ("1", call({"switchBitDepth"}));
   EXPECT_EQ("320 480 32", call({"getRes"}));
   EXPECT_EQ("1", call({"switchBitDepth"}));
   EXPECT_EQ("320 480 16", call({"getRes"}));

   // Stepping through {320 480 16, 480 320 16}.
   ASSERT_TRUE(Video::setScreenMode(320, 480, 16, false));
   EXPECT_EQ("1", call({"nextResolution"}));
   EXPECT_EQ("480 320 16", call({"getRes"}));
   EXPECT_EQ("1", call({"prevResolution"}));
   EXPECT_EQ("320 480 16", call({"getRes"}));
   // No listed mode of the current depth: no step.
   ASSERT_TRUE(Video::setScreenMode(320, 480, 32, false));
   // Stepping considers only modes of the current depth. Both listed modes have 16 bits and the
   // screen has 32, so there is nowhere to go in either direction.
   EXPECT_EQ("0", call({"nextResolution"}));
   EXPECT_EQ("0", call({"prevResolution"}));
}

TEST_F(VideoTest, ResolutionListsDropModesForGood)
{
   FakeDevice* gl = install("OpenGL", {Resolution(320, 480, 16), Resolution(480, 320, 16), Resolution(640, 480, 32),
                                       Resolution(1280, 1024, 32)});
   EXPECT_EQ("320 480 16\t480 320 16\t640 480 32\t1280 1024 32", call({"getResolutionList", "OpenGL"}));
   EXPECT_EQ("0", call({"isDeviceFullScreenOnly", "OpenGL"}));

   gTrace.clear();
   EXPECT_EQ("", call({"getResolutionList", "Voodoo"}));
   EXPECT_EQ("0", call({"isDeviceFullScreenOnly", "Voodoo"}));
   EXPECT_EQ((std::vector<std::string>{"warning: \"Voodoo\" display device not found!",
                                       "warning: \"Voodoo\" display device not found!"}),
             gTrace);

   // Asking for the list is what applies the preference: the 1280 1024 mode is erased from the
   // device's own list, not just left out of the text.
   Con::setBoolVariable("$pref::Video::clipHigh", true);
   EXPECT_EQ("320 480 16\t480 320 16\t640 480 32", call({"getResolutionList", "OpenGL"}));
   // Turning the preference off does not bring the mode back, as it is already gone from the
   // device.
   Con::setBoolVariable("$pref::Video::clipHigh", false);
   EXPECT_EQ("320 480 16\t480 320 16\t640 480 32", call({"getResolutionList", "OpenGL"}));
   Con::setBoolVariable("$pref::Video::only16", true);
   EXPECT_EQ("320 480 16\t480 320 16", call({"getResolutionList", "OpenGL"}));
   // Looks at the device itself: of four modes, clipHigh removed one and only16 another.
   EXPECT_EQ(2u, gl->getResolutions().size());

   // The current device's list; none left gives null.
   ASSERT_TRUE(Video::setDevice("OpenGL", 320, 480, 16, false));
   EXPECT_STREQ("320 480 16\t480 320 16", Video::getResolutionList());
   // getResolutions hands out the device's own list, so clearing it here leaves the current device
   // without modes.
   gl->getResolutions().clear();
   EXPECT_EQ(nullptr, Video::getResolutionList());
   EXPECT_FALSE(Video::nextRes());
   EXPECT_FALSE(Video::prevRes());
}

// The value sent to the device is the initial gamma plus 0.5 minus the argument, with the argument
// held to 0..1. The initial gamma is read once, and a correction equal to the last one is not sent
// again.
TEST_F(VideoTest, GammaCorrection)
{
   FakeDevice* gl = install("OpenGL");
   gl->gammaReadable = false;
   // Activation runs the gamma step as well, so an unreadable gamma is met here first.
   ASSERT_TRUE(Video::setDevice("OpenGL", 320, 480, 16, false));
   // An unreadable gamma skips the step.
   EXPECT_TRUE(gl->gammaSets.empty());
   call({"videoSetGammaCorrection", "0.2"});
   EXPECT_TRUE(gl->gammaSets.empty());
   // Still marked as unread, so the next call tries to read it again.
   EXPECT_EQ(-1.0f, Video::smInitialGamma);
   // The correction is remembered although nothing was sent: 0.5 - 0.2 = 0.3.
   EXPECT_FLOAT_EQ(0.3f, Video::smGammaCorrection);

   gl->gammaReadable = true;
   // Order matters, because each step is compared with the correction before it. "1.5" acts as 1
   // and gives -0.5, so 0.8 - 0.5 = 0.3; "1" gives -0.5 again and sends nothing. "-2" acts as 0
   // and gives 0.8 + 0.5 = 1.3, which shows that the sum itself is not limited to 1.
   struct Step
   {
      const char* gamma;
      bool applied;
      F32 value;   // initial gamma 0.8 plus the correction
   } steps[] = {
      {"1.5", true, 0.3f},    // acts as 1
      {"1", false, 0.0f},     // the same correction again
      {"0.5", true, 0.8f},    // the initial gamma unchanged
      {"0.5", false, 0.0f},
      {"-2", true, 1.3f},     // acts as 0
   };
   for (const Step& s : steps)
   {
      gl->gammaSets.clear();
      call({"videoSetGammaCorrection", s.gamma});
      // Stops the test on a wrong count, since gammaSets[0] is read below.
      ASSERT_EQ(s.applied ? 1u : 0u, gl->gammaSets.size()) << s.gamma;
      if (s.applied)
      {
         EXPECT_FLOAT_EQ(s.value, gl->gammaSets[0]) << s.gamma;
      }
   }
   // The initial gamma was read once.
   gTrace.clear();
   // A new correction, 0.1 after the last 0.5, so the gamma step really runs and the missing "get
   // gamma" means something.
   call({"videoSetGammaCorrection", "0.4"});
   EXPECT_FALSE(traced("get gamma"));
}

// Needs no device, so it does without the fixture. The two numbers are the least and greatest
// argument counts with the function name included: setDisplayDevice takes 2 to 6, its name, the
// device and up to four optional values. Changing a signature or usage text means changing this
// table too.
TEST(VideoFunctions, RegisteredInTheirGroup)
{
   RegistrationCheck::expectGroup(
      "Video", "Video control functions.",
      {
         {"setDisplayDevice", 2, 6,
          "( deviceName [, width [ , height [, bpp [, fullScreen ]]]] ) Use the setDisplayDevice function to select "
          "a display device and to set the initial width, height and bits-per-pixel (bpp) setting, as well as "
          "whether the application is windowed or in fullScreen.\n"},
         {"setScreenMode", 5, 5,
          "( width , height , bpp , fullScreen ) Use the setScreenMode function to set the screen to the specified "
          "width, height, and bits-per-pixel (bpp). Additionally, if fullScreen is set to true the engine will "
          "attempt to display the application in full-screen mode, otherwise it will attempt to used windowed "
          "mode.\n"},
         {"toggleFullScreen", 1, 1,
          "() Use the toggleFullScreen function to switch from full-screen mode to windowed, or vice versa.\n"},
         {"isFullScreen", 1, 1,
          "() Use the isFullScreen function to determine if the current application is displayed in full-screen "
          "mode.\n"},
         {"switchBitDepth", 1, 1,
          "() Use the switchBitDepth function to toggle the bits-per-pixel (bpp) pixel resolution between 16 and "
          "32.\n"},
         {"prevResolution", 1, 1,
          "() Use the prevResolution function to switch to the previous valid (lower) resolution for the current "
          "display device.\n"},
         {"nextResolution", 1, 1,
          "() Use the nextResolution function to switch to the next valid (higher) resolution for the current "
          "display device.\n"},
         {"getRes", 1, 1,
          "Get the width, height, and bitdepth of the screen.@return A string formatted as \"<width> <height> "
          "<bitdepth>\""},
         {"setRes", 3, 4,
          "( width , height , bpp ) Use the setRes function to set the screen to the specified width, height, and "
          "bits-per-pixel (bpp).\n"},
         {"getDesktopResolution", 1, 1,
          "() Use the getDesktopResolution function to determine the current resolution of the desktop (not the "
          "application).\n"},
         {"getDisplayDeviceList", 1, 1,
          "() Use the getDisplayDeviceList function to get a list of valid display devices.\n"},
         {"getResolutionList", 2, 2,
          "( devicename ) Use the getResolutionList function to get a semicolon separated list of legal "
          "resolutions for a specified device.\n"},
         {"getVideoDriverInfo", 1, 1,
          "() Use the getVideoDriverInfo function to dump information on the video driver to the console.\n"},
         {"isDeviceFullScreenOnly", 2, 2,
          "( devicename ) Use the isDeviceFullScreenOnly function to determine if the device specified in "
          "devicename is for full screen display only, or whether it supports windowed mode too.\n"},
         {"videoSetGammaCorrection", 2, 2,
          "( gamma ) Use the videoSetGammaCorrection function to adjust the gamma for the video card.\n"},
         {"setVerticalSync", 2, 2,
          "( enable ) Use the setVerticalSync function to force the framerate to sync up with the vertical refresh "
          "rate.\n"},
         {"minimizeWindow", 1, 1, "minimizeWindow() - Minimize the game window\n"},
         {"restoreWindow", 1, 1, "restoreWindow() - Restore the game window\n"},
      });
}
