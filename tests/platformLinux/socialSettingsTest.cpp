// The social bridge's settings file: "key = value" lines, comments, the
// profile's defaults, and warnings that never show a secret.

#include <gtest/gtest.h>

#include <string>

#include "../console/consoleTestUtil.h"
#include "platform/platformSocial.h"

using ConsoleTest::ConsoleCapture;

namespace
{
SocialSettings parse(const std::string& text)
{
   return PlatformSocial::parseSettings(text.data(), (U32)text.size());
}

const char* const GoodKey = "0123456789abcdef0123456789abcdef";
}

TEST(SocialSettingsTest, ReadsEverySettingAndKeepsTheDefaultsOfTheOthers)
{
   ConsoleCapture capture;
   SocialSettings s = parse(std::string("# deployment\n  apiKey =  ") + GoodKey +
                            "  \r\n\nsessionProxy=https://u:p@h/x\nuser = 3000000000\nname = Ann = Lee\n"
                            "picBig = http://b/\n");
   EXPECT_TRUE(capture.lines.empty()) << capture.texts()[0];
   EXPECT_EQ(GoodKey, s.apiKey);
   EXPECT_TRUE(s.hasSessionProxy);
   EXPECT_EQ("https://u:p@h/x", s.sessionProxy);
   EXPECT_EQ(3000000000ull, s.profile.user);
   EXPECT_EQ("Ann = Lee", s.profile.name);
   EXPECT_EQ("http://b/", s.profile.picBig);
   EXPECT_EQ("", s.profile.picSmall);
   EXPECT_EQ("", s.profile.pic);

   SocialSettings empty = parse(std::string("apiKey = ") + GoodKey);
   EXPECT_FALSE(empty.hasSessionProxy);
   EXPECT_EQ(1ull, empty.profile.user);
   EXPECT_EQ("Player", empty.profile.name);
}

TEST(SocialSettingsTest, UserIdsOutsideTheUnsignedRangeAreRefusedAndTheDefaultKept)
{
   const struct
   {
      const char* text;
      unsigned long long user;
      bool warned;
   } cases[] = {
      {"18446744073709551615", 18446744073709551615ull, false},
      {"0", 0, false},
      {"18446744073709551616", 1, true},
      {"99999999999999999999999", 1, true},
      {"-1", 1, true},
      {"+5", 1, true},
      {"12ab", 1, true},
      {"", 1, true},
   };
   for (const auto& c : cases)
   {
      ConsoleCapture capture;
      SocialSettings s = parse(std::string("apiKey = ") + GoodKey + "\nuser = " + c.text + "\n");
      EXPECT_EQ(c.user, s.profile.user) << c.text;
      ASSERT_EQ(c.warned ? 1u : 0u, capture.lines.size()) << c.text;
      if (c.warned)
      {
         EXPECT_EQ(ConsoleLogEntry::Warning, capture.lines[0].level);
         EXPECT_EQ("social.cfg line 2: user is not a decimal number from 0 to 18446744073709551615; the user id "
                   "stays 1",
                   capture.lines[0].text);
      }
   }
}

TEST(SocialSettingsTest, ABadOrMissingKeyGivesOneWarningThatNeverShowsIt)
{
   const struct
   {
      const char* text;
      const char* warning;
   } cases[] = {
      {"", "social.cfg: apiKey is missing; it should be 32 lower-case hexadecimal digits"},
      {"# apiKey = 0123456789abcdef0123456789abcdef\n",
       "social.cfg: apiKey is missing; it should be 32 lower-case hexadecimal digits"},
      {"apiKey = 0123456789ABCDEF0123456789ABCDEF\n", "social.cfg: apiKey is not 32 lower-case hexadecimal digits"},
      {"apiKey = 0123456789abcdef0123456789abcdefSECRET\napiKey = SECRETX\n",
       "social.cfg: apiKey is not 32 lower-case hexadecimal digits"},
   };
   for (const auto& c : cases)
   {
      ConsoleCapture capture;
      SocialSettings s = parse(c.text);
      ASSERT_EQ(1u, capture.lines.size()) << c.text;
      EXPECT_EQ(c.warning, capture.lines[0].text);
   }
}

TEST(SocialSettingsTest, BadLinesAreSkippedWithWarningsThatShowNoneOfTheirText)
{
   ConsoleCapture capture;
   const std::string text = std::string("https://user:SECRET@proxy/\n") + "apiKey = " + GoodKey + "\n" +
                            "colour = SECRET\n" + std::string("name = A\0SECRET\n", 16) + "name = Bo\n";
   SocialSettings s = parse(text);
   EXPECT_EQ("Bo", s.profile.name);
   const std::vector<std::string> expected = {
      "social.cfg line 1: no '=' (line ignored)",
      "social.cfg line 3: unknown setting (line ignored)",
      "social.cfg line 4: holds a zero byte (line ignored)",
   };
   EXPECT_EQ(expected, capture.texts());
}
