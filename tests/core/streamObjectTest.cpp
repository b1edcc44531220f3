// StreamObject over engine streams: status names and long strings whose
// stored length cannot be trusted.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "core/memStream.h"
#include "core/streamObject.h"

TEST(StreamObject, StatusNames)
{
   // The position in the array is the status value, so the order matters: names[2] is "EOS", and
   // Stream::EOS is 2.
   const char* const names[] = {"Ok", "IOError", "EOS", "IllegalCall", "Closed", "UnknownError"};
   for (S32 status = 0; status < 6; status++)
      EXPECT_STREQ(names[status], StreamObject::getStatusName(status)) << status;
   // Takes the values just outside both ends of the range, and one far beyond it.
   for (S32 status : {-1, 6, 1000})
      EXPECT_STREQ("Invalid", StreamObject::getStatusName(status)) << status;
}

namespace
{
// Builds a long string as it lies in a stream: four length bytes, lowest first, then the text. The
// length is not derived from the text, so longString(6, "hello") gives 6, 0, 0, 0 and only five
// characters.
std::string longString(U32 storedLength, const std::string& text)
{
   std::string bytes(4, '\0');
   for (int i = 0; i < 4; i++)
      bytes[i] = (char)((storedLength >> (8 * i)) & 0xFF);
   return bytes + text;
}
}

TEST(StreamObject, LongStringSizedByItsStoredLength)
{
   const struct
   {
      const char* what;
      std::string bytes;
      // The lowest S32 is written as -2147483647 - 1 because 2147483648 does not fit an int before
      // the minus applies.
      S32 maxLength;
      const char* result;
      Stream::Status status;
      // 4 means that the length was consumed but no text; 9 means both were.
      U32 position;
   } cases[] = {
      {"whole", longString(5, "hello"), 100, "hello", Stream::Ok, 9},
      {"exactly the maximum", longString(5, "hello"), 5, "hello", Stream::Ok, 9},
      {"empty", longString(0, ""), 0, "", Stream::Ok, 4},
      {"above the maximum", longString(5, "hello"), 4, "", Stream::IOError, 4},
      {"negative maximum reads nothing", longString(5, "hello"), -1, "", Stream::Ok, 0},
      {"most negative maximum", longString(5, "hello"), -2147483647 - 1, "", Stream::Ok, 0},
      {"more than the stream holds", longString(6, "hello"), 100, "", Stream::IOError, 4},
      {"gigabytes promised", longString(0xFFFFFFF0u, "hello"), 2147483647, "", Stream::IOError, 4},
      {"length cut short", std::string("\x05\x00", 2), 100, "", Stream::EOS, 0},
   };
   for (const auto& c : cases)
   {
      std::string bytes = c.bytes;
      MemStream stream((U32)bytes.size(), &bytes[0], true, false);
      StreamObject object(&stream);
      EXPECT_STREQ(c.result, object.readLongString(c.maxLength)) << c.what;
      EXPECT_EQ(c.status, stream.getStatus()) << c.what;
      // After EOS the position is not compared, so that row's 0 is only a filler.
      if (c.status != Stream::EOS)
      {
         EXPECT_EQ(c.position, stream.getPosition()) << c.what;
      }
   }
   // Without a stream attached, the read still returns an empty string.
   StreamObject empty;
   EXPECT_STREQ("", empty.readLongString(10));
}
