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
