#include <gtest/gtest.h>

#include "core/fileStream.h"
#include "platformLinux/testTempDir.h"

#include <cstring>
#include <random>
#include <string>

using namespace FileTests;

namespace
{
const U32 kAhead = FileStream::READ_AHEAD_SIZE;

std::string pattern(size_t size, U32 seed)
{
   std::string bytes(size, 0);
   for (size_t i = 0; i < size; i++)
      bytes[i] = (char)((i * 131 + seed * 17 + (i >> 8) + (i >> 16)) & 0xFF);
   return bytes;
}

/// One read of n bytes into a buffer of sentinels: what a stream returned,
/// delivered and reported.
struct ReadResult
{
   bool result;
   bool shortRead;
   Stream::Status status;
   U32 position;
   std::string bytes;
};

ReadResult readFrom(FileStream& s, U32 n)
{
   std::string out(n, '\xA5');
   ReadResult r;
   r.result = s.read(n, n ? &out[0] : nullptr);
   r.shortRead = s.isShortRead();
   r.status = s.getStatus();
   r.position = s.getPosition();
   r.bytes = out;
   return r;
}

/// After a read that ran short and left the two streams' statuses apart:
/// the next read ends both, and nothing more comes from either.
void expectBothEnded(FileStream& a, FileStream& b)
{
   U8 byte = 0x5A;
   a.read(&byte);
   b.read(&byte);
   EXPECT_EQ(0x5A, byte);
   EXPECT_EQ(Stream::EOS, a.getStatus());
   EXPECT_EQ(Stream::EOS, b.getStatus());
   EXPECT_EQ(b.getPosition(), a.getPosition());
   EXPECT_FALSE(a.read(&byte));
   EXPECT_FALSE(b.read(&byte));
}
}

TEST(FileStreamReadAhead, ReadsSeeksAndEndsAsTheBlockBufferedStream)
{
   // The same walk of reads (small, across the read-ahead's edges, larger
   // than it, typed) and seeks (inside, at and past the end) over one file
   // through both kinds of stream: every result, byte, status and position
   // agrees. A read that runs short may leave the status Ok until the next
   // read (either stream may); both deliver the same bytes and end there.
   TestTempDir dir;
   const std::string bytes = pattern(2 * kAhead + 12345, 5);
   const std::string path = dir.writeFile("walk", bytes);
   FileStream ahead, plain;
   ASSERT_TRUE(ahead.openReadAhead(path.c_str()));
   ASSERT_TRUE(ahead.isReadingAhead());
   ASSERT_TRUE(plain.open(path.c_str(), FileStream::Read));
   ASSERT_FALSE(plain.isReadingAhead());
   EXPECT_EQ(plain.getStreamSize(), ahead.getStreamSize());
   EXPECT_EQ(Stream::Ok, ahead.getStatus());

   std::mt19937 rng(67);
   const U32 size = (U32)bytes.size();
   U32 shortReads = 0, edges = 0;
   for (int op = 0; op < 3000; op++)
   {
      const U32 kind = rng() % 12;
      if (kind < 2)
      {
         // Seeks land anywhere, near the read-ahead's edges, at the end and past it.
         const U32 choice = rng() % 6;
         U32 to = rng() % size;
         if (choice == 0)
            to = (1 + rng() % 2) * kAhead - rng() % 8;
         else if (choice == 1)
            to = size - rng() % 3;
         else if (choice == 2)
            to = size + 1 + rng() % 100;
         EXPECT_EQ(plain.setPosition(to), ahead.setPosition(to)) << op;
         ASSERT_EQ(plain.getStatus(), ahead.getStatus()) << op << " to " << to;
         ASSERT_EQ(plain.getPosition(), ahead.getPosition()) << op;
         continue;
      }
      if (kind == 2)
      {
         U32 a = 0x12345678, b = 0x12345678;
         const bool gotA = ahead.read(&a), gotB = plain.read(&b);
         ASSERT_EQ(gotB, gotA) << op;
         ASSERT_EQ(b, a) << op;
         ASSERT_EQ(plain.getPosition(), ahead.getPosition()) << op;
         if (plain.getStatus() != ahead.getStatus())
         {
            ASSERT_FALSE(gotA) << op;
            expectBothEnded(ahead, plain);
         }
         continue;
      }
      U32 n = 1 + rng() % 300;
      if (kind == 3)
         n = kAhead + rng() % 5000;   // larger than the read-ahead
      else if (kind == 4)
         n = 5000 + rng() % 60000;
      const U32 at = ahead.getPosition();
      if (at < size && at / kAhead != (U32)(((U64)at + n - 1) / kAhead))
         ++edges;
      const ReadResult a = readFrom(ahead, n), b = readFrom(plain, n);
      ASSERT_EQ(b.result, a.result) << op;
      ASSERT_EQ(b.shortRead, a.shortRead) << op;
      ASSERT_EQ(b.position, a.position) << op;
      ASSERT_TRUE(b.bytes == a.bytes) << op << " at " << at << " reading " << n;
      if (a.result && !a.shortRead && at + n <= size)
      {
         ASSERT_TRUE(bytes.compare(at, n, a.bytes) == 0) << op;
      }
      if (a.status != b.status)
      {
         ASSERT_TRUE(a.shortRead) << op;
         expectBothEnded(ahead, plain);
      }
      else if (a.shortRead)
         ++shortReads;
   }
   // The walk really met the read-ahead's edges and the end of the file.
   EXPECT_GT(edges, 20u);
   EXPECT_GT(shortReads, 5u);
}

TEST(FileStreamReadAhead, TheEndOfTheFileInEveryForm)
{
   // Reads ending exactly at the end keep the status Ok; the next one is
   // short and ends the stream; a seek back reads again; a seek to or past
   // the end ends it at once.
   TestTempDir dir;
   const std::string bytes = pattern(kAhead + 777, 9);
   const std::string path = dir.writeFile("end", bytes);
   const U32 size = (U32)bytes.size();
   FileStream s;
   ASSERT_TRUE(s.openReadAhead(path.c_str()));

   std::string all(size, 0);
   ASSERT_TRUE(s.read(size, &all[0]));
   EXPECT_FALSE(s.isShortRead());
   EXPECT_TRUE(all == bytes);
   EXPECT_EQ(Stream::Ok, s.getStatus());
   EXPECT_EQ(size, s.getPosition());
   char out[8];
   std::memset(out, '-', sizeof(out));
   EXPECT_TRUE(s.read(4, out));
   EXPECT_TRUE(s.isShortRead());
   EXPECT_EQ(Stream::EOS, s.getStatus());
   EXPECT_EQ('-', out[0]);
   EXPECT_FALSE(s.read(4, out));

   ASSERT_TRUE(s.setPosition(size - 2));
   EXPECT_EQ(Stream::Ok, s.getStatus());
   U32 value = 0xCAFEF00D;
   EXPECT_FALSE(s.read(&value));   // two bytes are not a U32
   EXPECT_EQ(0xCAFEF00Du, value);
   EXPECT_EQ(Stream::EOS, s.getStatus());
   EXPECT_EQ(size, s.getPosition());

   ASSERT_TRUE(s.setPosition(kAhead - 2));
   ASSERT_TRUE(s.read(4, out));   // across the read-ahead's edge
   EXPECT_EQ(0, std::memcmp(out, bytes.data() + kAhead - 2, 4));

   for (const U32 to : {size, size + 10})
   {
      ASSERT_TRUE(s.setPosition(to));
      EXPECT_EQ(Stream::EOS, s.getStatus()) << to;
      EXPECT_EQ(to, s.getPosition());
      EXPECT_FALSE(s.read(1, out)) << to;
   }
}

TEST(FileStreamReadAhead, TheWindowSpansTheBufferAndStopsAtTheEnd)
{
   // Once a read has filled it, the window holds the rest of the read-ahead
   // (far more than a block) and never a byte past the file.
   TestTempDir dir;
   const std::string bytes = pattern(kAhead + 5000, 2);
   const std::string path = dir.writeFile("window", bytes);
   FileStream s;
   ASSERT_TRUE(s.openReadAhead(path.c_str()));
   U8 first = 0;
   ASSERT_TRUE(s.read(&first));
   U32 size = 0;
   const U8* window = s.peekReadWindow(size);
   ASSERT_NE(nullptr, window);
   EXPECT_EQ(kAhead - 1, size);
   EXPECT_EQ(0, std::memcmp(window, bytes.data() + 1, size));
   ASSERT_TRUE(s.takeReadWindow(size));
   EXPECT_EQ(kAhead, s.getPosition());
   EXPECT_EQ(nullptr, s.peekReadWindow(size));

   ASSERT_TRUE(s.read(&first));
   window = s.peekReadWindow(size);
   ASSERT_NE(nullptr, window);
   EXPECT_EQ(5000u - 1, size);
   EXPECT_EQ(0, std::memcmp(window, bytes.data() + kAhead + 1, size));
   EXPECT_FALSE(s.takeReadWindow(size + 1));
   EXPECT_EQ(kAhead + 1, s.getPosition());
}

TEST(FileStreamReadAhead, SmallAndEmptyFilesUseTheBlockBuffer)
{
   // Files of a block or less (an empty one too) open as a plain read;
   // one byte more reads ahead. Either way they read the same.
   TestTempDir dir;
   const struct
   {
      U32 size;
      bool ahead;
   } cases[] = {{0, false}, {10, false}, {FileStream::BUFFER_SIZE, false}, {FileStream::BUFFER_SIZE + 1, true}};
   for (const auto& c : cases)
   {
      const std::string bytes = pattern(c.size, c.size);
      const std::string path = dir.writeFile("f" + std::to_string(c.size), bytes);
      FileStream s;
      ASSERT_TRUE(s.openReadAhead(path.c_str())) << c.size;
      EXPECT_EQ(c.ahead, s.isReadingAhead()) << c.size;
      EXPECT_EQ(c.size, s.getStreamSize());
      std::string out(c.size + 1, '-');
      EXPECT_TRUE(s.read(c.size + 1, &out[0])) << c.size;
      EXPECT_TRUE(s.isShortRead()) << c.size;
      EXPECT_TRUE(out.compare(0, c.size, bytes) == 0) << c.size;
      EXPECT_EQ('-', out[c.size]);
      // The end shows in the status no later than the next read.
      U8 more = 0;
      s.read(&more);
      EXPECT_EQ(Stream::EOS, s.getStatus()) << c.size;
      EXPECT_FALSE(s.read(&more)) << c.size;
   }
   FileStream missing;
   EXPECT_FALSE(missing.openReadAhead((dir / "missing").c_str()));
   EXPECT_FALSE(missing.isReadingAhead());
}

TEST(FileStreamReadAhead, WritingIsRefusedAndOtherModesAreUnaffected)
{
   // A stream reading ahead cannot write; the same stream opened again to
   // write works through the block buffer and the file holds what it wrote.
   TestTempDir dir;
   const std::string bytes = pattern(3 * FileStream::BUFFER_SIZE, 4);
   const std::string path = dir.writeFile("modes", bytes);
   FileStream s;
   ASSERT_TRUE(s.openReadAhead(path.c_str()));
   EXPECT_TRUE(s.hasCapability(Stream::StreamRead));
   EXPECT_FALSE(s.hasCapability(Stream::StreamWrite));
   EXPECT_FALSE(s.write((U32)7));
   EXPECT_EQ(Stream::IllegalCall, s.getStatus());
   ASSERT_TRUE(s.setPosition(0));
   U8 byte = 0;
   ASSERT_TRUE(s.read(&byte));
   EXPECT_EQ((U8)bytes[0], byte);

   ASSERT_TRUE(s.open(path.c_str(), FileStream::ReadWrite));
   EXPECT_FALSE(s.isReadingAhead());
   ASSERT_TRUE(s.setPosition(100));
   ASSERT_TRUE(s.write(4, "KVNE"));
   s.close();
   EXPECT_FALSE(s.isReadingAhead());
   std::string expected = bytes;
   expected.replace(100, 4, "KVNE");
   EXPECT_TRUE(expected == TestTempDir::readFile(path));

   ASSERT_TRUE(s.open(path.c_str(), FileStream::Write));
   ASSERT_TRUE(s.write(3, "abc"));
   s.close();
   EXPECT_EQ(std::string("abc"), TestTempDir::readFile(path));
}
