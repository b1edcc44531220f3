// Member streams: inflating and deflating links, the decrypting reader, the
// statistics filter and temporary files.

#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

#include "console/console.h"
#include "core/crc.h"
#include "core/memStream.h"
#include "core/zip/centralDir.h"
#include "core/zip/compressor.h"
#include "core/zip/zipCryptStream.h"
#include "core/zip/zipStatFilter.h"
#include "core/zip/zipSubStream.h"
#include "core/zip/zipTempStream.h"
#include "platform/platformFileIO.h"
#include "zipTestSupport.h"

using namespace ZipTests;

namespace
{
/// Raw deflate (no zlib header) of bytes, as zip members hold it.
std::string rawDeflate(const std::string& bytes, int level = Z_DEFAULT_COMPRESSION)
{
   // Negative window bits make zlib write bare deflate data, without the zlib header and checksum.
   z_stream z = {};
   deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
   // deflateBound gives the worst-case size, so the single Z_FINISH call below can finish without
   // a loop; total_out then trims the unused tail.
   std::string out(deflateBound(&z, bytes.size()) + 16, '\0');
   z.next_in = (Bytef*)bytes.data();
   z.avail_in = (uInt)bytes.size();
   z.next_out = (Bytef*)&out[0];
   z.avail_out = (uInt)out.size();
   deflate(&z, Z_FINISH);
   out.resize(z.total_out);
   deflateEnd(&z);
   return out;
}

/// An inflating reader over a memory image of compressed data.
struct InflateFixture
{
   // The order of these fields matters. mSource points into mCompressed, and mReader reads from
   // mSource, so each must be built after the one it uses and destroyed before it. A copied
   // fixture would still point into the first one's buffer.
   std::string mCompressed;
   MemStream mSource;
   ZipSubRStream mReader;

   InflateFixture(const std::string& compressed, U32 uncompressedSize)
      : mCompressed(compressed), mSource((U32)mCompressed.size(), &mCompressed[0], true, false)
   {
      EXPECT_TRUE(mReader.attachStream(&mSource));
      mReader.setUncompressedSize(uncompressedSize);
      mReader.setCompressedSize((U32)mCompressed.size());
   }
};

/// Traditional PKWARE encryption of data with a 12-byte header whose last
/// byte is checkByte.
std::string zipCryptEncrypt(const std::string& plain, const std::string& password, U8 checkByte)
{
   // The byte-wise CRC-32 table, built here so that the encryption does not depend on the code
   // under test.
   U32 table[256];
   for (U32 i = 0; i < 256; i++)
   {
      U32 c = i;
      for (int k = 0; k < 8; k++)
         c = (c & 1) ? (c >> 1) ^ 0xEDB88320 : c >> 1;
      table[i] = c;
   }
   U32 keys[3] = {0x12345678, 0x23456789, 0x34567890};
   // Advances the keys by one plaintext byte. The order is fixed: keys[1] uses the new keys[0],
   // and keys[2] the new keys[1].
   auto update = [&](U8 b)
   {
      keys[0] = table[(keys[0] ^ b) & 0xFF] ^ (keys[0] >> 8);
      keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813 + 1;
      keys[2] = table[(keys[2] ^ (keys[1] >> 24)) & 0xFF] ^ (keys[2] >> 8);
   };
   // The password goes through the keys before any output, so a different password gives a
   // different key stream from the first header byte on.
   for (char c : password)
      update((U8)c);
   // Eleven filler bytes plus the check byte make the 12-byte header.
   std::string header = "0123456789A";
   header += (char)checkByte;
   std::string out;
   // Header and data are encrypted as one run, so the keys for the first data byte already depend
   // on the whole header.
   for (char c : header + plain)
   {
      const U32 t = (keys[2] | 2) & 0xFFFF;
      // The product fits in 32 bits: at most 65535 * 65534 = 4294770690.
      const U8 k = (U8)((t * (t ^ 1)) >> 8);
      out += (char)((U8)c ^ k);
      // The keys advance with the plaintext byte, not the encrypted one; a reader has to decrypt a
      // byte before it can move on to the next.
      update((U8)c);
   }
   return out;
}
}

//============================================================================= inflating reader

TEST(ZipSubRStream, ReadsToTheEndThenReportsEndOfStream)
{
   const std::string plain = sampleBytes(10000, 1);
   InflateFixture f(rawDeflate(plain), (U32)plain.size());
   std::string out(plain.size(), '\0');
   ASSERT_TRUE(f.mReader.read((U32)out.size(), &out[0]));
   // A read that ends exactly at the member's size is not short. The end shows up on the next
   // read, which delivers nothing yet still answers true, so callers must look at isShortRead or
   // the status.
   EXPECT_FALSE(f.mReader.isShortRead());
   EXPECT_EQ(out, plain);
   EXPECT_EQ(f.mReader.getPosition(), plain.size());

   U8 byte;
   EXPECT_TRUE(f.mReader.read(1, &byte)) << "a read at the end answers true";
   EXPECT_TRUE(f.mReader.isShortRead());
   EXPECT_EQ(f.mReader.getStatus(), Stream::EOS);
   EXPECT_FALSE(f.mReader.read(&byte)) << "typed reads fail at the end";
}

TEST(ZipSubRStream, ARequestPastTheEndDeliversTheRestShort)
{
   const std::string plain = sampleBytes(300, 2);
   InflateFixture f(rawDeflate(plain), (U32)plain.size());
   // The '#' filling makes any write beyond the 300 real bytes visible.
   std::string out(1000, '#');
   ASSERT_TRUE(f.mReader.read(1000, &out[0]));
   EXPECT_TRUE(f.mReader.isShortRead());
   EXPECT_EQ(f.mReader.getStatus(), Stream::EOS);
   EXPECT_EQ(out.substr(0, 300), plain);
   EXPECT_EQ(out[300], '#') << "nothing is written past the member's size";
}

TEST(ZipSubRStream, SeekingRestartsOrSkipsAndRefusesPastTheSize)
{
   const std::string plain = sampleBytes(50000, 3);
   InflateFixture f(rawDeflate(plain), (U32)plain.size());
   std::string out(100, '\0');
   ASSERT_TRUE(f.mReader.read(100, &out[0]));

   struct Move
   {
      U32 position;
      bool ok;
   };
   // From position 100 the first move skips forward, while 10 and 0 lie behind the reader and need
   // a restart. 50000 equals the size and is allowed, 50001 is refused, and the last move shows
   // the reader still works after that refusal.
   const Move moves[] = {{40000, true}, {10, true}, {0, true}, {50000, true}, {50001, false}, {49990, true}};
   for (const Move& move : moves)
   {
      SCOPED_TRACE(move.position);
      EXPECT_EQ(f.mReader.setPosition(move.position), move.ok);
      if (!move.ok)
         continue;
      EXPECT_EQ(f.mReader.getPosition(), move.position);
      // At 49990 ten bytes remain; at 50000 the count is 0, so the read is left out.
      const U32 count = getMin((U32)10, (U32)plain.size() - move.position);
      if (!count)
         continue;
      ASSERT_TRUE(f.mReader.read(count, &out[0]));
      EXPECT_EQ(out.substr(0, count), plain.substr(move.position, count));
   }
}

// Damaged data must fail the read, never return short data as success and
// never spin.
TEST(ZipSubRStream, DamagedDataFailsTheRead)
{
   const std::string plain = sampleBytes(20000, 4);
   const std::string good = rawDeflate(plain);

   struct Case
   {
      const char* what;
      std::string compressed;
      U32 declaredSize;
   };
   std::string flipped = good;
   // The low three bits are the last-block flag and the block type; all ones give type 3, which
   // deflate reserves.
   flipped[0] = (char)0xFF;   // an invalid block type
   std::string garbled = good;
   // Flips bits in 40 bytes from a third of the way in, so inflating starts well and meets the
   // damage later.
   for (size_t i = good.size() / 3; i < good.size() / 3 + 40; i++)
      garbled[i] = (char)(garbled[i] ^ 0x5A);
   // The second case is an intact stream of 20000 bytes declared as 20100: data that ends early
   // must fail just as damaged data does.
   const Case cases[] = {
      {"cut in half", good.substr(0, good.size() / 2), (U32)plain.size()},
      {"ends before the declared size", good, (U32)plain.size() + 100},
      {"invalid block", flipped, (U32)plain.size()},
      {"garbled middle", garbled, (U32)plain.size()},
      {"empty", std::string(), 10},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // The empty case still needs a byte of storage for the pointer; the stream itself is given
      // length 0.
      std::string compressed = c.compressed.empty() ? std::string(1, '\0') : c.compressed;
      MemStream source((U32)c.compressed.size(), &compressed[0], true, false);
      ZipSubRStream reader;
      ASSERT_TRUE(reader.attachStream(&source));
      reader.setUncompressedSize(c.declaredSize);
      std::string out(c.declaredSize, '\0');
      const bool ok = reader.read(c.declaredSize, &out[0]);
      if (ok)
      {
         // A garbled stream may still inflate; then it must have produced
         // every byte it claims.
         EXPECT_FALSE(reader.isShortRead());
         EXPECT_EQ(reader.getStatus(), Stream::Ok);
      }
      else
         EXPECT_EQ(reader.getStatus(), Stream::IOError);
      // The garbled case is left out because changed bits can still form valid deflate data. In
      // the other cases the read has to fail.
      if (std::string(c.what) != "garbled middle")
      {
         EXPECT_FALSE(ok);
      }
      U8 byte;
      if (!ok)
      {
         EXPECT_FALSE(reader.read(1, &byte)) << "the failure sticks until a restart";
      }
   }
}

//============================================================================= deflating writer

TEST(ZipSubWStream, MultiMegabyteRoundTrip)
{
   FileTests::TestTempDir temp;
   // Declared after temp, so the override ends before the directory it points to is removed.
   TempDirOverride tmpdir(temp.path());
   const std::string plain = sampleBytes(5 * 1024 * 1024 + 123, 5);

   // One record is shared by the temporary file and the statistics filter. Written data goes from
   // stats through deflater into file.
   Zip::CentralDir record;
   Zip::ZipTempStream file(&record);
   ASSERT_TRUE(file.open());
   ZipSubWStream deflater;
   ASSERT_TRUE(deflater.attachStream(&file));
   Zip::ZipStatFilter stats(&record);
   ASSERT_TRUE(stats.attachStream(&deflater));
   // Uneven pieces cross the 2 MB output buffer several times.
   for (size_t at = 0; at < plain.size();)
   {
      const size_t piece = std::min<size_t>(plain.size() - at, 777777);
      ASSERT_TRUE(stats.write((U32)piece, plain.data() + at));
      at += piece;
   }
   U8 byte;
   // A writer refuses to read or to go back to the start, and the steps below show that these
   // refused calls do not spoil the data.
   EXPECT_FALSE(deflater.read(1, &byte));
   EXPECT_EQ(deflater.getStatus(), Stream::IllegalCall);
   EXPECT_FALSE(deflater.setPosition(0));
   // The chain is taken apart from the top: the filter first, then finish() to end the deflate
   // data, then the deflater. The file's size is read after that, because bytes still held by the
   // deflater would be missing from it.
   stats.detachStream();
   EXPECT_TRUE(deflater.finish());
   deflater.detachStream();

   EXPECT_EQ(record.mUncompressedSize, plain.size());
   // The CRC covers the plain bytes, since the filter sits above the deflater.
   EXPECT_EQ(record.mCRC32, crc32(0, (const Bytef*)plain.data(), (uInt)plain.size()));
   const U32 compressedSize = file.getStreamSize();
   EXPECT_LT(compressedSize, plain.size());

   ASSERT_TRUE(file.rewind());
   ZipSubRStream reader;
   ASSERT_TRUE(reader.attachStream(&file));
   reader.setUncompressedSize((U32)plain.size());
   reader.setCompressedSize(compressedSize);
   std::string out(plain.size(), '\0');
   ASSERT_TRUE(reader.read((U32)out.size(), &out[0]));
   // Compared with == so that a mismatch does not print megabytes of data.
   EXPECT_TRUE(out == plain);
   EXPECT_TRUE(reader.setPosition(0)) << "a temporary file source goes back to its start";
   ASSERT_TRUE(reader.read(100, &out[0]));
   EXPECT_EQ(out.substr(0, 100), plain.substr(0, 100));
}

//============================================================================= stored members

// The stored write chain is the statistics filter straight over the
// temporary file; its sizes come out equal.
TEST(CompressorStored, WriteChainCountsAndReadsBackThroughAWindow)
{
   FileTests::TestTempDir temp;
   TempDirOverride tmpdir(temp.path());
   // Compressors are looked up by zip method number: 0 and 8 are found, and 99 gives null.
   Zip::Compressor* stored = Zip::Compressor::findCompressor(0);
   ASSERT_NE(stored, nullptr);
   EXPECT_STREQ(stored->getName(), "Stored");
   EXPECT_STREQ(Zip::Compressor::findCompressor(8)->getName(), "Deflate");
   EXPECT_EQ(Zip::Compressor::findCompressor(99), nullptr);

   Zip::CentralDir record;
   Zip::ZipTempStream file(&record);
   ASSERT_TRUE(file.open());
   Stream* writer = stored->createWriteStream(&record, &file);
   // Storing adds no link of its own: the writer is the file object itself, so it must not be
   // deleted like the reader further down.
   EXPECT_EQ(writer, &file);
   Zip::ZipStatFilter stats(&record);
   ASSERT_TRUE(stats.attachStream(writer));
   const std::string plain = "stored member bytes";
   ASSERT_TRUE(stats.write((U32)plain.size(), plain.data()));
   stats.detachStream();
   ASSERT_TRUE(file.flush());
   // The compressed size is filled in here by hand, after the flush, because the read window
   // created below depends on it.
   record.mCompressedSize = file.getStreamSize();
   EXPECT_EQ(record.mCompressedSize, record.mUncompressedSize);
   // calculateCRC returns the value without the final inversion, so the XOR brings it to the form
   // kept in the zip record.
   EXPECT_EQ(record.mCRC32, calculateCRC(plain.data(), (S32)plain.size()) ^ 0xFFFFFFFF);

   ASSERT_TRUE(file.rewind());
   Stream* reader = stored->createReadStream(&record, &file);
   ASSERT_NE(reader, nullptr);
   std::string out(plain.size(), '\0');
   ASSERT_TRUE(reader->read((U32)out.size(), &out[0]));
   EXPECT_EQ(out, plain);
   // Unlike the write stream, the read stream is a separate object that the caller owns.
   delete reader;
}

//============================================================================= decrypting reader

TEST(ZipCryptRStream, DecryptsChecksThePasswordAndSeeksBackward)
{
   const std::string plain = sampleBytes(5000, 6);
   // With 4 prefix bytes, a 12-byte header and 5000 data bytes, the image ends at 5016.
   std::string prefix = "xxxx";   // the member does not start at 0
   std::string image = prefix + zipCryptEncrypt(plain, "sesame", 0xA7);
   MemStream source((U32)image.size(), &image[0], true, false);

   // Everything is set before attachStream, because attaching reads the header from the source's
   // current position and compares the check byte at once.
   auto open = [&](ZipCryptRStream& crypt, const char* password)
   {
      source.setPosition((U32)prefix.size());
      crypt.setPassword(password);
      crypt.setEnd((U32)image.size());
      crypt.setCheckByte(0xA7);
      return crypt.attachStream(&source);
   };

   // A single check byte lets about one wrong password in 256 through; the inputs here are fixed,
   // so the outcome is the same on each run.
   ZipCryptRStream wrong;
   EXPECT_FALSE(open(wrong, "plumwick")) << "the check byte shows a wrong password";

   ZipCryptRStream crypt;
   ASSERT_TRUE(open(crypt, "sesame"));
   // Attaching has consumed the header. Positions count from the start of the source, so the data
   // begins at 4 + 12 = 16.
   const U32 dataStart = (U32)prefix.size() + 12;
   EXPECT_EQ(crypt.getPosition(), dataStart);
   std::string fresh(plain.size(), '\0');
   ASSERT_TRUE(crypt.read((U32)fresh.size(), &fresh[0]));
   EXPECT_EQ(fresh, plain);

   // Backward and forward moves land on the same bytes as the fresh read.
   const U32 offsets[] = {3000, 10, 4999, 0, 2500};
   // The keys depend on all earlier plaintext, so a backward move has to decrypt again from the
   // header. The list mixes both directions and includes the first and last byte.
   for (U32 offset : offsets)
   {
      SCOPED_TRACE(offset);
      ASSERT_TRUE(crypt.setPosition(dataStart + offset));
      char byte;
      ASSERT_TRUE(crypt.read(1, &byte));
      EXPECT_EQ(byte, plain[offset]);
   }
   EXPECT_FALSE(crypt.setPosition((U32)image.size() + 1));

   // A stored window over the decrypting stream (the stored read chain).
   Zip::CentralDir record;
   // The compressed size of an encrypted member includes the 12-byte header, while the window over
   // it shows just the 5000 data bytes.
   record.mCompressedSize = (U32)plain.size() + 12;
   // The loop above left the stream elsewhere, so it is put back at the first data byte before the
   // window is made.
   ASSERT_TRUE(crypt.setPosition(dataStart));
   Stream* window = Zip::Compressor::findCompressor(0)->createReadStream(&record, &crypt);
   ASSERT_NE(window, nullptr);
   EXPECT_EQ(window->getStreamSize(), plain.size());
   std::string out(plain.size(), '\0');
   for (U32 at = 0; at < plain.size(); at += 100)
      ASSERT_TRUE(window->read(getMin((U32)100, (U32)plain.size() - at), &out[at]));
   EXPECT_EQ(out, plain);
   // Window positions start at 0 with the data, so 1234 here is position 1250 in the decrypting
   // stream.
   ASSERT_TRUE(window->setPosition(1234));
   char byte;
   ASSERT_TRUE(window->read(1, &byte));
   EXPECT_EQ(byte, plain[1234]);
   delete window;
}

TEST(ZipCryptRStream, DefaultPasswordIsASetting)
{
   EXPECT_STREQ(Zip::getDefaultPassword(), "plumwick");
   Zip::setDefaultPassword("other");
   EXPECT_STREQ(Zip::getDefaultPassword(), "other");
   // Passing null brings back the built-in password.
   Zip::setDefaultPassword(nullptr);
   EXPECT_STREQ(Zip::getDefaultPassword(), "plumwick");
   Con::executef(2, "setZipPassword", "from script");
   EXPECT_STREQ(Zip::getDefaultPassword(), "from script");
   // The setting outlives this test, so it is put back for the tests that run after it in the same
   // process.
   Zip::setDefaultPassword(nullptr);
}

//============================================================================= temporary files

TEST(ZipTempStream, ATemporaryFileIsGoneAfterCloseOrDestruction)
{
   FileTests::TestTempDir temp;
   TempDirOverride tmpdir(temp.path());
   {
      Zip::ZipTempStream file;
      ASSERT_TRUE(file.open());
      ASSERT_NE(file.getFilename(), nullptr);
      EXPECT_TRUE(Platform::isFile(file.getFilename()));
      // Exactly one file with the temporary prefix exists while the stream is open.
      EXPECT_EQ(filesStartingWith(temp.path(), "kvb.").size(), 1u);
      ASSERT_TRUE(file.write(5, "hello"));
      EXPECT_FALSE(file.hasCapability(Stream::StreamPosition));
      EXPECT_FALSE(file.setPosition(1)) << "writers cannot move";
      // After five bytes the position is 5, so this asks for no movement.
      EXPECT_TRUE(file.setPosition(5)) << "staying put is allowed";
      // rewind is how a written temporary file becomes readable, since setPosition cannot take a
      // writer back.
      ASSERT_TRUE(file.rewind());
      char back[5];
      ASSERT_TRUE(file.read(5, back));
      EXPECT_EQ(std::string(back, 5), "hello");
      // The name is copied before close, so the check below does not rely on a pointer obtained
      // from the stream while it was open.
      const std::string name = file.getFilename();
      file.close();
      EXPECT_FALSE(Platform::isFile(name.c_str()));
   }
   {
      Zip::ZipTempStream file;
      // This stream is never closed by hand; its destructor has to remove the file.
      ASSERT_TRUE(file.open());
   }
   EXPECT_TRUE(filesStartingWith(temp.path(), "kvb.").empty());

   // A named file is the caller's and stays.
   const std::string named = temp / "named.bin";
   {
      Zip::ZipTempStream file;
      ASSERT_TRUE(file.open(named.c_str(), FileStream::Write));
   }
   EXPECT_TRUE(Platform::isFile(named.c_str()));
}
