// The growing memory stream of copies and clones: typed writes and reads go
// through the stream's windows, so positions, sizes and the bytes kept must
// come out as if every value went through the stream's own calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "K2D/k2dMemoryStream.h"

namespace
{
std::string bytesOf(k2dMemoryStream& stream)
{
   const std::vector<U8>& bytes = stream.getBytes();
   return std::string(bytes.begin(), bytes.end());
}
}

TEST(K2DMemoryStream, ValuesGrowTheStreamAndReadBackAfterARewind)
{
   // Enough values to outgrow the first room several times over.
   k2dMemoryStream stream;
   std::string want;
   for (U32 i = 0; i < 3000; ++i)
   {
      ASSERT_TRUE(stream.write((U8)i));
      want.push_back((char)(U8)i);
      const U32 word = i * 2654435761u;
      ASSERT_TRUE(stream.write(word));
      want.append(reinterpret_cast<const char*>(&word), 4);
      ASSERT_EQ(want.size(), stream.getPosition()) << i;
      ASSERT_EQ(want.size(), stream.getStreamSize()) << i;
   }
   EXPECT_EQ(want, bytesOf(stream));

   stream.rewind();
   EXPECT_EQ(0u, stream.getPosition());
   EXPECT_EQ(want.size(), stream.getStreamSize());
   for (U32 i = 0; i < 3000; ++i)
   {
      U8 byte = 0;
      U32 word = 0;
      ASSERT_TRUE(stream.read(&byte));
      ASSERT_TRUE(stream.read(&word));
      ASSERT_EQ((U8)i, byte);
      ASSERT_EQ(i * 2654435761u, word);
      ASSERT_EQ((i + 1) * 5u, stream.getPosition());
   }
   // Past the end: the read fails with the stream's end status, and a value
   // that is only partly there is not taken.
   U32 word = 77;
   EXPECT_FALSE(stream.read(&word));
   EXPECT_EQ(77u, word);
   EXPECT_EQ(Stream::EOS, stream.getStatus());
}

TEST(K2DMemoryStream, OverwritesReadsAndWritesInterleaveAtTheirPositions)
{
   k2dMemoryStream stream;
   ASSERT_TRUE(stream.write(U32(1)));
   ASSERT_TRUE(stream.write(U32(2)));
   ASSERT_TRUE(stream.write(U32(3)));

   // A value written over the middle keeps the size; the next read takes
   // the value after it.
   ASSERT_TRUE(stream.setPosition(4));
   ASSERT_TRUE(stream.write(U32(20)));
   EXPECT_EQ(8u, stream.getPosition());
   EXPECT_EQ(12u, stream.getStreamSize());
   U32 value = 0;
   ASSERT_TRUE(stream.read(&value));
   EXPECT_EQ(3u, value);

   // A write straight after a read goes on from there and extends the end.
   ASSERT_TRUE(stream.write(U32(4)));
   EXPECT_EQ(16u, stream.getStreamSize());
   ASSERT_TRUE(stream.setPosition(0));
   for (U32 want : {1u, 20u, 3u, 4u})
   {
      ASSERT_TRUE(stream.read(&value));
      EXPECT_EQ(want, value);
   }

   // Asking for the bytes, then writing on, keeps both.
   std::string expected = bytesOf(stream);
   EXPECT_EQ(16u, expected.size());
   ASSERT_TRUE(stream.write(true));
   ASSERT_TRUE(stream.write(false));
   expected += std::string("\x01\x00", 2);
   EXPECT_EQ(expected, bytesOf(stream));
   EXPECT_EQ(18u, stream.getPosition());

   // No position past the end; after a failed read a write still works.
   EXPECT_FALSE(stream.setPosition(19));
   ASSERT_TRUE(stream.setPosition(18));
   EXPECT_FALSE(stream.read(&value));
   ASSERT_TRUE(stream.write(U8(9)));
   EXPECT_EQ(Stream::Ok, stream.getStatus());
   EXPECT_EQ(19u, stream.getStreamSize());
}
