// The application's console functions: orientation and status bar, version
// information, the web browser and shell execution.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>
#include "console/console.h"
#include "platform/eventRecorder.h"
#include "platform/platformApp.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/testTempDir.h"

namespace
{
// The count includes the function name in argv[0]. Results come back as strings, so numbers and
// bools are compared as text.
std::string call(std::vector<const char*> argv)
{
   return Con::execute((S32)argv.size(), argv.data());
}
}

// The two flags select one of four orientations, each with its own view angle and status bar
// number. The rows mix "true" and "1", "false" and "0", as both spellings must be understood.
TEST(AppFunctions, OrientationTable)
{
   struct Case
   {
      const char* portrait;
      const char* upsideDown;
      F32 angle;
      S32 statusBar;
   } cases[] = {
      {"true", "false", (F32)M_PI / 2, 1},
      {"1", "1", 3 * (F32)M_PI / 2, 2},
      {"false", "0", (F32)M_PI, 3},
      {"0", "true", 0.0f, 4},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ("1", call({"setScreenOrientation", c.portrait, c.upsideDown}));
      // The angles are F32 results of a division or product, so they are compared with a small
      // tolerance.
      EXPECT_NEAR(c.angle, plat::Display::getViewAngle(), 1e-6) << c.portrait << c.upsideDown;
      EXPECT_EQ(c.statusBar, plat::Display::getStatusBarOrientation());
   }
}

TEST(AppFunctions, StatusBar)
{
   // The setter answers with the new state and not with success, which is why showing the bar
   // again returns "0".
   EXPECT_EQ("1", call({"setStatusBarHidden", "true"}));
   EXPECT_EQ("1", call({"getStatusBarHidden"}));
   EXPECT_EQ("0", call({"setStatusBarHidden", "0"}));
   EXPECT_EQ("0", call({"getStatusBarHidden"}));

   struct Case
   {
      const char* type;
      S32 style;
   } cases[] = {
      {"UIStatusBarStyleBlackTranslucent", plat::Display::StatusBarBlackTranslucent},
      {"UIStatusBarStyleBackOpaque", plat::Display::StatusBarBlackOpaque},
      {"UIStatusBarStyleBlackOpaque", plat::Display::StatusBarDefault},   // only the spelling with "Back" counts
      {"", plat::Display::StatusBarDefault},
   };
   for (const Case& c : cases)
   {
      call({"setStatusBarType", c.type});
      EXPECT_EQ(c.style, plat::Display::getStatusBarStyle()) << c.type;
      // The type is kept exactly as given, even when it is not recognised and the style falls back
      // to the default.
      EXPECT_STREQ(c.type, plat::Display::getStatusBarType());
   }
}

TEST(AppFunctions, VersionInformation)
{
   EXPECT_EQ("Korvane Game Builder 1.8.0 (KVX 1.8.0)", call({"getVersionString"}));
   // A literal date, so the function has to return fixed text; the time of the actual build would
   // fail here.
   EXPECT_EQ("Dec 14 2009 at 18:56:03", call({"getCompileTimeString"}));
   EXPECT_EQ("Release", call({"getBuildString"}));
   EXPECT_EQ("1800", call({"getVersionNumber"}));
   EXPECT_EQ("0", call({"isDebugBuild"}));
}

TEST(AppFunctions, WebBrowserTakesOnlyWebAddressesAndNothingOpensHeadless)
{
   CapturedConsole console;
   // Stops before any address is tried if there is a display, since an accepted one could then
   // open a real browser.
   ASSERT_FALSE(plat::Display::isAvailable());
   // Covers other schemes, a missing host, and spaces, quotes or line breaks inside an address.
   for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "http://", "http://a b", "ftp://x",
                               "\"http://x\"", "http://x\n; rm -rf /"})
      EXPECT_FALSE(Platform::openWebBrowser(address)) << address;
   EXPECT_TRUE(console.contains("only http and https"));
   // A valid address also returns false without a display, so only the logged line tells it from a
   // refused one.
   EXPECT_FALSE(Platform::openWebBrowser("https://example.com/a?b=c"));
   EXPECT_TRUE(console.contains("openWebBrowser: https://example.com/a?b=c (no display, not opened)"));

   call({"gotoWebPage", "example.com"});
   EXPECT_TRUE(console.contains("openWebBrowser: http://example.com (no display"));
}

TEST(AppFunctions, ShellExecuteReportsSuccessAndRunsNothing)
{
   FileTests::TestTempDir dir;
   std::string marker = dir / "ran";
   std::string command = "touch " + marker;
   // Either command would create the marker if it were run; "1" is reported although nothing
   // starts.
   EXPECT_EQ("1", call({"shellExecute", "/bin/sh", ("-c '" + command + "'").c_str(), dir.path()}));
   EXPECT_EQ("1", call({"shellExecute", "/usr/bin/touch", marker.c_str()}));
   // The worker has nothing to do; give a started program every chance.
   for (int i = 0; i < 20; i++)
      usleep(5000);
   // access returns 0 for an existing file, so a nonzero result after the wait of 20 times 5 ms
   // means that no command ran.
   EXPECT_NE(0, access(marker.c_str(), F_OK));
}

TEST(AppFunctions, WindowSizeAndFixedAnswers)
{
   // The window size is shared by the whole process, so it is put back for the tests that follow.
   Point2I before = Platform::getWindowSize();
   Platform::setWindowSize(320, 480);
   EXPECT_EQ(320, Platform::getWindowSize().x);
   EXPECT_EQ(480, Platform::getWindowSize().y);
   Platform::setWindowSize(before.x, before.y);
   EXPECT_TRUE(Platform::excludeOtherInstances("anything"));
   EXPECT_EQ(1800, getVersionNumber());
}
