// The social bridge in the korvane program, run headless on the stepped
// clock with a settings file of its own in the user data directory: the
// login's callbacks in order, the connected state, the recorded post, and
// no secret of the settings file anywhere in the program's output or log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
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

namespace
{
/// Strict UTF-8: every sequence well formed, no surrogates, nothing above
/// U+10FFFF, no overlong forms.
bool isValidUTF8(const std::string& text)
{
   const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
   const unsigned char* end = p + text.size();
   while (p < end)
   {
      unsigned cp, extra;
      if (*p < 0x80)
         cp = *p, extra = 0;
      else if ((*p & 0xE0) == 0xC0)
         cp = *p & 0x1F, extra = 1;
      else if ((*p & 0xF0) == 0xE0)
         cp = *p & 0x0F, extra = 2;
      else if ((*p & 0xF8) == 0xF0)
         cp = *p & 0x07, extra = 3;
      else
         return false;
      if (end - p <= (std::ptrdiff_t)extra)
         return false;
      for (unsigned i = 1; i <= extra; i++)
      {
         if ((p[i] & 0xC0) != 0x80)
            return false;
         cp = (cp << 6) | (p[i] & 0x3F);
      }
      static const unsigned smallest[] = {0, 0x80, 0x800, 0x10000};
      if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
         return false;
      p += extra + 1;
   }
   return true;
}
}

TEST(SocialProgramTest, EveryOutboxLineIsValidUTF8Json)
{
   // Captions as the script writes them, and as the post must carry them:
   // bytes that are not UTF-8 become U+FFFD, everything else stays.
   const std::string fffd = "\xef\xbf\xbd";
   const struct
   {
      const char* script;
      std::string caption;
   } rows[] = {
      {"plain caption", "plain caption"},
      {"\\xff\\xfe", fffd + fffd},
      {"caf\\xc3\\xa9 \\xe2\\x82\\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"cut \\xc3", "cut " + fffd},
      {"\\xed\\xa0\\x80 surrogate", fffd + fffd + fffd + " surrogate"},
      {"\\xc0\\xaf overlong", fffd + fffd + " overlong"},
      {"quote \\\" back \\\\ tab \\t", "quote \" back \\ tab \t"},
      {"emoji \\xf0\\x9f\\x98\\x80", "emoji \xf0\x9f\x98\x80"},
   };
   FileTests::TestTempDir dir;
   for (const char* sub : {"project", "bundle", "userdata"})
      ::mkdir((dir / sub).c_str(), 0700);
   std::string script = "function onExit() {}\n";
   for (const auto& row : rows)
      script += std::string("publishMessageToFacebook(\"a.png\", \"http://i/\", \"N\", \"http://n/\", \"") +
                row.script + "\", \"\", \"\");\n";
   script += "quit();\n";
   dir.writeFile("project/main.cs", script);
   dir.writeFile("userdata/social.cfg", "apiKey = 5f3c9a0b7d2e4f6a8c1b3d5e7f9a0b2c\n");
   ProgramTests::ProgramResult result = ProgramTests::runProgram(
      {"-project", dir / "project", "--headless", "--clock=stepped", "--max-passes=200"},
      {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")});
   ASSERT_EQ(0, result.exitCode) << result.err;

   const std::vector<std::string> lines =
      ProgramTests::ProgramResult::split(FileTests::TestTempDir::readFile(dir / "userdata/socialOutbox.jsonl"));
   ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), lines.size()) << result.out;
   for (size_t i = 0; i < lines.size(); i++)
   {
      EXPECT_TRUE(isValidUTF8(lines[i])) << rows[i].script;
      JsonTests::Value record, attachment;
      ASSERT_TRUE(JsonTests::parse(lines[i], record)) << lines[i];
      ASSERT_NE(nullptr, record.member("attachment"));
      ASSERT_TRUE(JsonTests::parse(record.member("attachment")->text, attachment)) << lines[i];
      ASSERT_NE(nullptr, attachment.member("caption")) << lines[i];
      EXPECT_EQ(rows[i].caption, attachment.member("caption")->text) << rows[i].script;
   }
}
