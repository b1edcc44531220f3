// Texts escaped for JSON string literals.

#include <gtest/gtest.h>

#include <string>

#include "core/jsonString.h"

TEST(JsonStringTest, EscapesQuotesBackslashesAndControlCharactersOnly)
{
   const struct
   {
      std::string text;
      const char* escaped;
   } cases[] = {
      {"plain text, http://x/?a=1&b=2", "plain text, http://x/?a=1&b=2"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"a\\b\\", "a\\\\b\\\\"},
      {"one\ntwo\tthree", "one\\ntwo\\tthree"},
      {"\x01\x1f\r\b\f", "\\u0001\\u001f\\u000d\\u0008\\u000c"},
      {"caf\xc3\xa9 \xe2\x82\xac \x7f /", "caf\xc3\xa9 \xe2\x82\xac \x7f /"},
      {"", ""},
   };
   for (const auto& c : cases)
   {
      std::string out = "<";
      Json::appendEscaped(out, c.text.c_str());
      EXPECT_EQ(std::string("<") + c.escaped, out) << c.text;
      EXPECT_EQ(std::string("\"") + c.escaped + "\"", Json::quoted(c.text.c_str()));
   }
   EXPECT_EQ("\"\"", Json::quoted(nullptr));
}

TEST(JsonStringTest, BytesThatAreNotUTF8BecomeReplacementCharacters)
{
   // Each byte that starts no well-formed sequence is one U+FFFD; well-formed
   // sequences of every length, up to U+10FFFF, pass.
   const std::string fffd = "\xef\xbf\xbd";
   const struct
   {
      std::string text;
      std::string escaped;
   } cases[] = {
      {"\xff\xfe", fffd + fffd},
      {"a\x80" "b", "a" + fffd + "b"},
      {"\xc3", fffd},                                      // cut short at the end
      {"\xc3(", fffd + "("},                               // cut short by ASCII
      {"\xe2\x82", fffd + fffd},                            // three-byte form cut short
      {"\xc0\xaf", fffd + fffd},                            // overlong '/'
      {"\xe0\x80\xaf", fffd + fffd + fffd},                  // overlong, three bytes
      {"\xed\xa0\x80", fffd + fffd + fffd},                  // a surrogate
      {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},        // above U+10FFFF
      {"\xf5\x80", fffd + fffd},
      {"\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf \xef\xbf\xbf", "\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf \xef\xbf\xbf"},
      {"\xe2\x82\xac\xff\"", "\xe2\x82\xac" + fffd + "\\\""},
   };
   for (const auto& c : cases)
      EXPECT_EQ("\"" + c.escaped + "\"", Json::quoted(c.text.c_str())) << c.text;
}
