// The social bridge in the korvane program, run headless on the stepped
// clock with a settings file of its own in the user data directory: the
// login's callbacks in order, the connected state, the recorded post, and
// no secret of the settings file anywhere in the program's output or log.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "jsonReader.h"
#include "game/programRunner.h"
#include "platformLinux/testTempDir.h"

namespace
{
const char* const MainScript =
   "setLogMode(2);\n"
   "function Rx::sessionDidLogin(%this, %k, %u) { echo(\"sessionDidLogin|\" @ %k @ \"|\" @ %u);"
   " echo(\"connected|\" @ isConnectedWithFacebook()); }\n"
   "function Rx::sessionUser(%this, %k, %n, %a, %b, %c, %d) {"
   " echo(\"sessionUser|\" @ %k @ \"|\" @ %n @ \"|\" @ %a @ \"|\" @ %b @ \"|\" @ %c @ \"|\" @ %d); }\n"
   "function Rx::requestDidLoad(%this, %m) { echo(\"requestDidLoad|\" @ %m);"
   " publishMessageToFacebook(\"a.png\", \"http://i/\", \"N\", \"http://n/\", \"C\", \"\", \"\");"
   " logoutFromFacebook(); echo(\"loggedOut|\" @ isConnectedWithFacebook()); }\n"
   "function Rx::sessionDidLogout(%this, %k) { echo(\"sessionDidLogout|\" @ %k); quit(); }\n"
   "$rx = new ScriptObject() { class = Rx; };\n"
   "echo(\"before|\" @ isConnectedWithFacebook());\n"
   "connectWithFacebook($rx);\n"
   "echo(\"returned|\");\n";

std::vector<std::string> markedLines(const std::string& out)
{
   std::vector<std::string> lines;
   for (const std::string& line : ProgramTests::ProgramResult::split(out))
      if (line.find('|') != std::string::npos)
         lines.push_back(line);
   return lines;
}
}

TEST(SocialProgramTest, ALoginQueriesTheUserPostsAndLogsOutWithoutShowingASecret)
{
   const char* const key = "5f3c9a0b7d2e4f6a8c1b3d5e7f9a0b2c";
   const char* const proxy = "https://proxyuser:pa55word@proxy.example/session";
   for (const char* user : {"3000000000", "18446744073709551615"})
   {
      FileTests::TestTempDir dir;
      ::mkdir((dir / "project").c_str(), 0700);
      ::mkdir((dir / "bundle").c_str(), 0700);
      ::mkdir((dir / "userdata").c_str(), 0700);
      dir.writeFile("project/main.cs", MainScript);
      dir.writeFile("userdata/social.cfg", std::string("apiKey = ") + key + "\nsessionProxy = " + proxy +
                                              "\nuser = " + user + "\nname = Ann\npic = http://p/\n");
      ProgramTests::ProgramResult result = ProgramTests::runProgram(
         {"-project", dir / "project", "--headless", "--clock=stepped", "--max-passes=500"},
         {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")});
      ASSERT_EQ(0, result.exitCode) << result.err;

      std::vector<std::string> lines = markedLines(result.out);
      ASSERT_EQ(8u, lines.size()) << result.out;
      const std::string sessionKey = lines[2].substr(16, lines[2].find('|', 16) - 16);
      const std::vector<std::string> expected = {
         "before|0",
         "returned|",
         "sessionDidLogin|" + sessionKey + "|" + user,
         "connected|1",
         "sessionUser|" + sessionKey + "|Ann||||http://p/",
         "requestDidLoad|facebook.fql.query",
         "loggedOut|0",
         "sessionDidLogout|" + sessionKey,
      };
      EXPECT_FALSE(sessionKey.empty());
      EXPECT_EQ(expected, lines);

      const std::string log = FileTests::TestTempDir::readFile(dir / "project/console.log");
      EXPECT_NE(std::string::npos, log.find("requestDidLoad|facebook.fql.query")) << "no console log written";
      for (const std::string& secret : {std::string(key), std::string(proxy), std::string("proxyuser"),
                                        std::string("pa55word"), std::string("proxy.example")})
      {
         EXPECT_EQ(std::string::npos, result.out.find(secret)) << secret;
         EXPECT_EQ(std::string::npos, result.err.find(secret)) << secret;
         EXPECT_EQ(std::string::npos, log.find(secret)) << secret;
      }

      const std::string outbox = FileTests::TestTempDir::readFile(dir / "userdata/socialOutbox.jsonl");
      JsonTests::Value record;
      ASSERT_TRUE(JsonTests::parse(outbox.substr(0, outbox.find('\n')), record)) << outbox;
      ASSERT_NE(nullptr, record.member("user"));
      EXPECT_EQ(user, record.member("user")->text);
      EXPECT_EQ(std::string::npos, outbox.find(key));
   }
}
