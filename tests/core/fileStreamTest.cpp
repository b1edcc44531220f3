/*
 * Exercises FileStream on real files in a temporary directory, checking returned bytes, status,
 * position and size together, and for writes the bytes that reach the disk. Reads follow one
 * contract throughout: a raw read that runs short still returns true and flags it through
 * isShortRead, a later read returns false, and a typed read that can't be completed fails at once.
 * Sizes are chosen around an 8192-byte block, so both buffered and direct transfers are met. The
 * last two tests walk a stream step by step beside an in-memory copy of the file.
 */
#include <gtest/gtest.h>

#include "core/fileStream.h"
#include "platformLinux/failingOpen.h"
#include "platformLinux/testTempDir.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

using namespace FileTests;

namespace
{
// Builds repeatable test data in which a misplaced read shows up. The i * 131 term alone repeats
// after 256 bytes, so i >> 8 shifts each following run by one: with seed 1, byte 0 is 17 and byte
// 256 is 18. Bytes one 8192-byte block apart differ by 32.
std::string pattern(size_t size, U32 seed = 1)
{
   std::string bytes(size, 0);
   for (size_t i = 0; i < size; i++)
      bytes[i] = (char)((i * 131 + seed * 17 + (i >> 8)) & 0xFF);
   return bytes;
}
}

// Ten bytes read in fours give 4, 4 and then 2. The third read still returns true, and only the
// fourth, which starts with the status at EOS, returns false.
TEST(FileStream, ReadsAcrossTheEndOfASmallFile)
{
   TestTempDir dir;
   const std::string path = dir.writeFile("ten", "0123456789");
   FileStream s;
   EXPECT_EQ(Stream::Closed, s.getStatus());
   ASSERT_TRUE(s.open(path.c_str(), FileStream::Read));
   EXPECT_EQ(Stream::Ok, s.getStatus());

   char out[5] = {};
   EXPECT_TRUE(s.read(4, out));
   EXPECT_EQ(Stream::Ok, s.getStatus());
   EXPECT_EQ(std::string("0123"), std::string(out, 4));
   EXPECT_TRUE(s.read(4, out));
   EXPECT_EQ(Stream::Ok, s.getStatus());
   EXPECT_EQ(std::string("4567"), std::string(out, 4));
   // Dashes overwrite the previous bytes, so "89--" proves that the short read left the
   // undelivered tail of the buffer alone.
   std::memset(out, '-', 4);
   EXPECT_TRUE(s.read(4, out));   // 2 delivered
   EXPECT_TRUE(s.isShortRead());
   EXPECT_EQ(Stream::EOS, s.getStatus());
   EXPECT_EQ(std::string("89--"), std::string(out, 4));
   EXPECT_FALSE(s.read(4, out));

   // Seeking back inside the file clears EOS, and the next full read resets the short-read flag as
   // well.
   ASSERT_TRUE(s.setPosition(0));
   EXPECT_EQ(Stream::Ok, s.getStatus());
   EXPECT_TRUE(s.read(4, out));
   EXPECT_FALSE(s.isShortRead());
   EXPECT_EQ(std::string("0123"), std::string(out, 4));
}

TEST(FileStream, ReadingAWholeSmallFileThenOneMore)
{
   TestTempDir dir;
   const std::string path = dir.writeFile("ten", "0123456789");
   FileStream s;
   ASSERT_TRUE(s.open(path.c_str(), FileStream::Read));
   char out[16];
   EXPECT_TRUE(s.read(10, out));
   // Reaching the end exactly is not yet EOS. The status changes only when a read asks for more,
   // so callers can't use Ok as proof that bytes remain.
   EXPECT_EQ(Stream::Ok, s.getStatus());
   EXPECT_EQ(10u, s.getPosition());
   std::memset(out, '-', sizeof(out));
   EXPECT_TRUE(s.read(3, out));   // nothing delivered
   EXPECT_TRUE(s.isShortRead());
   EXPECT_EQ(Stream::EOS, s.getStatus());
   EXPECT_EQ('-', out[0]);
   EXPECT_FALSE(s.read(3, out));
}

TEST(FileStream, TypedReadsNeverUseBytesThatWereNotRead)
{
   TestTempDir dir;
   // The explicit length is needed because the literal contains zero bytes; without it the string
   // would stop after the first byte.
   const std::string path = dir.writeFile("ten", std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00", 10));
   FileStream s;
   ASSERT_TRUE(s.open(path.c_str(), FileStream::Read));
   U32 a = 0, b = 0, c = 0xDEADBEEF;
   ASSERT_TRUE(s.read(&a));
   ASSERT_TRUE(s.read(&b));
   EXPECT_EQ(1u, a);
   EXPECT_EQ(2u, b);
   // A U32 needs four bytes and two remain, so the read returns false, unlike a raw read, and the
   // sentinel in c must survive.
   EXPECT_FALSE(s.read(&c));   // two bytes left
   EXPECT_EQ(0xDEADBEEFu, c);

   // Offset 8 follows the two U32s. The two bytes that could not make a U32 are still readable as
   // the U16 value 3.
   ASSERT_TRUE(s.setPosition(8));
   U16 last = 0;
   EXPECT_TRUE(s.read(&last));
   EXPECT_EQ(3, last);
   U8 more = 42;
   EXPECT_FALSE(s.read(&more));
   EXPECT_EQ(42, more);
}

TEST(FileStream, AStraightReadPastTheEndIsShortAndThenEnds)
{
   TestTempDir dir;
   const std::string bytes = pattern(9000);
   const std::string path = dir.writeFile("f", bytes);
   FileStream s;
   ASSERT_TRUE(s.open(path.c_str(), FileStream::Read));
   std::string out(10000, 0);
   EXPECT_TRUE(s.read(10000, &out[0]));   // straight from the file, 9000 delivered
   EXPECT_TRUE(s.isShortRead());
   EXPECT_TRUE(bytes == out.substr(0, 9000));
   // This read delivers nothing yet returns true. The status is not checked after the first short
   // read, only here, and the read after this one must fail.
   EXPECT_TRUE(s.read(1, &out[0]));   // nothing more: the status says so now
   EXPECT_EQ(Stream::EOS, s.getStatus());
   EXPECT_FALSE(s.read(1, &out[0]));
}

TEST(FileStream, LargeWritesGoStraightToTheFileSmallOnesWaitForTheFlush)
{
   TestTempDir dir;
   const std::string big = pattern(9000);
   {
      FileStream s;
      ASSERT_TRUE(s.open((dir / "big").c_str(), FileStream::Write));
      ASSERT_TRUE(s.write(9000, big.data()));
      // Visible to another reader before the stream is closed.
      EXPECT_TRUE(big == TestTempDir::readFile(dir / "big"));
   }
   {
      FileStream s;
      ASSERT_TRUE(s.open((dir / "small").c_str(), FileStream::Write));
      ASSERT_TRUE(s.write(100, big.data()));
      // Size and position already count the 100 buffered bytes, although the file on disk is still
      // empty until close.
      EXPECT_EQ(100u, s.getStreamSize());
      EXPECT_EQ(100u, s.getPosition());
      EXPECT_EQ("", TestTempDir::readFile(dir / "small"));
      s.close();
      EXPECT_EQ(Stream::Closed, s.getStatus());
      EXPECT_EQ(big.substr(0, 100), TestTempDir::readFile(dir / "small"));
   }
   {
      FileStream s;   // the destructor flushes too
      ASSERT_TRUE(s.open((dir / "dtor").c_str(), FileStream::Write));
      ASSERT_TRUE(s.write(5, "hello"));
   }
   // The check has to stand outside the block above, because the bytes are written out when the
   // stream is destroyed.
   EXPECT_EQ("hello", TestTempDir::readFile(dir / "dtor"));
}

TEST(FileStream, ReadWriteWritesAtThePositionAndCreatesMissingFiles)
{
   TestTempDir dir;
   const std::string path = dir.writeFile("rw", "0123456789");
   {
      FileStream s;
      ASSERT_TRUE(s.open(path.c_str(), FileStream::ReadWrite));
      EXPECT_EQ(0u, s.getPosition());
      ASSERT_TRUE(s.setPosition(3));
      ASSERT_TRUE(s.write(3, "abc"));
      char out[4] = {};
      // Reading straight after a write needs no seek: the write covered offsets 3 to 5, so the
      // read continues at 6.
      ASSERT_TRUE(s.read(4, out));
      EXPECT_EQ(std::string("6789"), std::string(out, 4));
      // The stream sees its own write before it is closed: offset 3 now holds 'a', giving "012a".
      ASSERT_TRUE(s.setPosition(0));
      ASSERT_TRUE(s.read(4, out));
      EXPECT_EQ(std::string("012a"), std::string(out, 4));
      // Appending is a seek to the end.
      ASSERT_TRUE(s.setPosition(s.getStreamSize()));
      ASSERT_TRUE(s.write(2, "XY"));
      EXPECT_EQ(12u, s.getStreamSize());
   }
   EXPECT_EQ("012abc6789XY", TestTempDir::readFile(path));

   {
      FileStream s;
      ASSERT_TRUE(s.open((dir / "fresh").c_str(), FileStream::ReadWrite));
      EXPECT_EQ(Stream::EOS, s.getStatus());   // empty: nothing to read
      char c;
      EXPECT_FALSE(s.read(1, &c));
      // Neither the EOS status nor the failed read prevents writing to the empty file.
      ASSERT_TRUE(s.write(3, "new"));
   }
   EXPECT_EQ("new", TestTempDir::readFile(dir / "fresh"));
}

// WriteAppend starts at the end without a seek, and writeLine ends the line with "\r\n" by itself.
TEST(FileStream, WriteAppendAddsToTheEnd)
{
   TestTempDir dir;
   const std::string path = dir.writeFile("log", "line1\r\n");
   {
      FileStream s;
      ASSERT_TRUE(s.open(path.c_str(), FileStream::WriteAppend));
      ASSERT_TRUE(s.writeLine("line2"));
   }
   EXPECT_EQ("line1\r\nline2\r\n", TestTempDir::readFile(path));
}

TEST(FileStream, CapabilitiesAndIllegalCalls)
{
   TestTempDir dir;
   const std::string path = dir.writeFile("f", "abc");
   FileStream s;
   ASSERT_TRUE(s.open(path.c_str(), FileStream::Read));
   EXPECT_TRUE(s.hasCapability(Stream::StreamRead));
   EXPECT_TRUE(s.hasCapability(Stream::StreamPosition));
   EXPECT_FALSE(s.hasCapability(Stream::StreamWrite));
   // A call the open mode doesn't allow returns false and sets IllegalCall, rather than passing
   // for an end of file.
   EXPECT_FALSE(s.write(1, "x"));
   EXPECT_EQ(Stream::IllegalCall, s.getStatus());

   FileStream w;
   ASSERT_TRUE(w.open((dir / "w").c_str(), FileStream::Write));
   EXPECT_FALSE(w.hasCapability(Stream::StreamRead));
   char c;
   EXPECT_FALSE(w.read(1, &c));
   EXPECT_EQ(Stream::IllegalCall, w.getStatus());
   w.close();
   EXPECT_FALSE(w.hasCapability(Stream::StreamWrite));
   w.close();   // twice is harmless
   EXPECT_EQ(Stream::Closed, w.getStatus());
}

TEST(FileStream, OpenFailuresMapToStatuses)
{
   TestTempDir dir;
   FileStream s;
   EXPECT_FALSE(s.open((dir / "missing").c_str(), FileStream::Read));
   // A missing file gives UnknownError, whereas refused access gives IOError, as the next two
   // cases show.
   EXPECT_EQ(Stream::UnknownError, s.getStatus());

   {
      FailingOpen denied(EACCES);
      EXPECT_FALSE(s.open((dir / "missing").c_str(), FileStream::Read));
      EXPECT_EQ(Stream::IOError, s.getStatus());
   }

   // Root can open a file whatever its permission bits, so the chmod case would not fail for that
   // user.
   if (::geteuid() != 0)
   {
      const std::string path = dir.writeFile("locked", "x");
      ::chmod(path.c_str(), 0);
      EXPECT_FALSE(s.open(path.c_str(), FileStream::Read));
      EXPECT_EQ(Stream::IOError, s.getStatus());
   }
}

TEST(FileStream, TypedReadsWalkBlocksAndStopAtTheEnd)
{
   // Three blocks and six bytes: values cross block boundaries only at whole
   // U32s, and the last two bytes can not make a U32.
   TestTempDir dir;
   // This makes 24580 / 4 = 6145 values; with the two bytes appended below the file is 24582 bytes
   // long.
   const U32 count = (3 * 8192 + 4) / 4;
   std::string bytes;
   for (U32 i = 0; i < count; i++)
   {
      // The product wraps in U32. Because the multiplier is odd, each index gives a different
      // value, so a value read from the wrong place can't match.
      const U32 v = i * 2654435761u;
      bytes.append(reinterpret_cast<const char*>(&v), 4);
   }
   bytes.append("\x7F\x7F", 2);
   const std::string path = dir.writeFile("u32", bytes);

   FileStream s;
   ASSERT_TRUE(s.open(path.c_str(), FileStream::Read));
   for (U32 i = 0; i < count; i++)
   {
      U32 v = 0;
      ASSERT_TRUE(s.read(&v)) << i;
      ASSERT_EQ(i * 2654435761u, v) << i;
      ASSERT_EQ((i + 1) * 4, s.getPosition());
   }
   U32 v = 5;
   EXPECT_FALSE(s.read(&v));
   EXPECT_EQ(5u, v);

   // Back into the middle of a block, then on across its end.
   ASSERT_TRUE(s.setPosition(8192 - 8));
   for (U32 i = 0; i < 4; i++)
   {
      ASSERT_TRUE(s.read(&v));
      // The seek lands on value 2046, so the four reads cover 2046 to 2049 and enter the second
      // block at 2048, ending at 8184 + 16 = 8200.
      EXPECT_EQ(((8192 - 8) / 4 + i) * 2654435761u, v);
   }
   EXPECT_EQ(8192u + 8, s.getPosition());
}

// Both "\r\n" and "\n" end a line and are stripped. The last line has no terminator, so reading it
// runs into the end of the file and leaves EOS.
TEST(FileStream, ReadLineOverAFile)
{
   TestTempDir dir;
   const std::string path = dir.writeFile("lines", "one\r\ntwo\nthree");
   FileStream s;
   ASSERT_TRUE(s.open(path.c_str(), FileStream::Read));
   char line[32];
   s.readLine(line, sizeof(line));
   EXPECT_STREQ("one", line);
   s.readLine(line, sizeof(line));
   EXPECT_STREQ("two", line);
   s.readLine(line, sizeof(line));
   EXPECT_STREQ("three", line);
   EXPECT_EQ(Stream::EOS, s.getStatus());
}

TEST(FileStream, RandomReadsAndWritesMatchAPlainModel)
{
   // Every mix of buffered and straight reads and writes, seeks inside and
   // outside the buffered block, must leave the same bytes as a plain array.
   TestTempDir dir;
   // A fixed seed replays the same operations on each run, so a reported round and op can be
   // reproduced.
   std::mt19937 rng(20240229);
   U32 reads = 0;
   for (int round = 0; round < 6; round++)
   {
      const std::string path = dir / ("model" + std::to_string(round));
      std::string model = pattern(rng() % 30000, (U32)round);
      {
         FILE* f = std::fopen(path.c_str(), "wb");
         std::fwrite(model.data(), 1, model.size(), f);
         std::fclose(f);
      }
      FileStream s;
      ASSERT_TRUE(s.open(path.c_str(), FileStream::ReadWrite));
      U32 pos = 0;
      for (int op = 0; op < 400; op++)
      {
         const U32 kind = rng() % 10;
         // Kinds 0 to 2 seek, 3 to 5 write and 6 to 9 read.
         if (kind < 3)
         {
            // The + 1 lets a seek land exactly on the end, where a write appends, but not beyond
            // it, so no gap can arise that the model would have to imitate.
            pos = model.empty() ? 0 : rng() % (U32)(model.size() + 1);
            ASSERT_TRUE(s.setPosition(pos));
         }
         else if (kind < 6)
         {
            // About a quarter of the writes may reach 20000 bytes, well over a block; the others
            // stay within 300 and can gather in the buffer.
            const U32 length = (rng() % 4 == 0) ? 1 + rng() % 20000 : 1 + rng() % 300;
            const std::string data = pattern(length, rng());
            ASSERT_TRUE(s.write(length, data.data()));
            if (pos + length > model.size())
               model.resize(pos + length);
            model.replace(pos, length, data);
            pos += length;
         }
         else if (pos < model.size() && s.getStatus() == Stream::Ok)
         {
            const U32 available = (U32)model.size() - pos;
            // The length is capped by what is left, so a short read here is an error. With 50
            // bytes left it is between 1 and 50.
            const U32 length = 1 + rng() % getMin(available, kind == 9 ? 20000u : 300u);
            std::string out(length, 0);
            ASSERT_TRUE(s.read(length, &out[0]));
            ASSERT_FALSE(s.isShortRead());
            reads++;
            ASSERT_TRUE(model.substr(pos, length) == out) << "round " << round << " op " << op;
            pos += length;
         }
         // Checked after skipped reads too, so buffered writes have to show in the position and
         // the size at once, not only after a flush.
         ASSERT_EQ(pos, s.getPosition()) << "round " << round << " op " << op;
         ASSERT_EQ(model.size(), s.getStreamSize()) << "round " << round << " op " << op;
      }
      s.close();
      ASSERT_TRUE(model == TestTempDir::readFile(path)) << "round " << round;
   }
   EXPECT_GT(reads, 500u);   // the walk really reads, not only writes
}

TEST(FileStream, TheReadWindowShowsAndTakesWhatReadsWouldDeliver)
{
   // Peeked bytes equal the bytes a read delivers from the same position;
   // taking them moves the position as the read does; a take larger than
   // the window takes nothing; the window never reaches past the file.
   TestTempDir dir;
   // Two full blocks and 100 bytes make the walk cross two block ends and finish in a partly
   // filled buffer.
   const std::string bytes = pattern(2 * 8192 + 100, 3);
   const std::string path = dir.writeFile("window", bytes);
   FileStream s;
   ASSERT_TRUE(s.open(path.c_str(), FileStream::Read));
   // The 7 is a sentinel: a peek without a window must set the size to 0, not leave it untouched.
   U32 size = 7;
   EXPECT_EQ(nullptr, s.peekReadWindow(size));   // nothing read yet, nothing published
   EXPECT_EQ(0u, size);
   EXPECT_FALSE(s.takeReadWindow(1));

   U8 first = 0;
   ASSERT_TRUE(s.read(&first));
   U32 position = 1;
   U32 seen = 0;
   while (position < bytes.size())
   {
      const U8* window = s.peekReadWindow(size);
      // A null window inside the file is not the end. Peeking doesn't load data, so an ordinary
      // read has to fetch the next block.
      if (!window)
      {
         // Past a block's end the next read fills the buffer again.
         U8 byte = 0;
         ASSERT_TRUE(s.read(&byte)) << position;
         ASSERT_EQ((U8)bytes[position], byte) << position;
         ++position;
         continue;
      }
      ASSERT_LE(position + size, bytes.size());
      ASSERT_EQ(0, std::memcmp(window, bytes.data() + position, size)) << position;
      EXPECT_FALSE(s.takeReadWindow(size + 1));
      EXPECT_EQ(position, s.getPosition());
      // Taking a third at a time peeks at the same block from several offsets. Sizes up to 3 are
      // taken whole, since 2 / 3 would be 0 and the loop would stop advancing.
      const U32 step = size > 3 ? size / 3 : size;
      ASSERT_TRUE(s.takeReadWindow(step));
      position += step;
      ASSERT_EQ(position, s.getPosition());
      ++seen;
   }
   EXPECT_GT(seen, 3u);
   U32 more = 0;
   EXPECT_FALSE(s.read(&more));
   EXPECT_EQ(nullptr, s.peekReadWindow(size));
}
