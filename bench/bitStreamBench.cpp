// Bit streams against plain references.
//
// (a) One million mixed writes, then the same reads (flags, 5/9/17/32-bit
//     integers, variable-length and ranged values), against a 64-bit
//     accumulator packer written here. Target: at most 2x its time.
// (b) Huffman coding of the script test texts cut into strings of at most
//     255 bytes, against zlib's Huffman-only deflate and inflate of the same
//     text. Target: within 3x of zlib each way.
//
// Each benchmark times both sides in the same iteration and reports the
// engine's time over the reference's as the counter "ratio".

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "core/bitStream.h"

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

//------------------------------------------------------------------ the reference packer

/// Bits least significant first through a 64-bit accumulator.
class PlainPacker
{
   U8* mBuffer;
   size_t mByte = 0;
   // Bits not yet stored while writing, or loaded but not yet taken while reading. The oldest bit
   // is the lowest.
   U64 mAcc = 0;
   // Number of valid bits in mAcc, below 32 between calls. A field of up to 32 bits therefore
   // always fits into the 64-bit accumulator.
   U32 mCount = 0;

public:
   explicit PlainPacker(U8* buffer) : mBuffer(buffer) {}

   void write(U32 value, U32 bits)
   {
      // The mask is built in 64 bits because a width of 32 would overflow a 32-bit shift. It also
      // drops high bits of value that would otherwise spill into the next field.
      mAcc |= (U64)(value & (U32)((1ull << bits) - 1)) << mCount;
      mCount += bits;
      if (mCount >= 32)
      {
         // Stores the low half of the accumulator, which comes first in memory on a little-endian
         // machine. With 20 bits pending, a 17-bit write makes 37, so 32 go out and 5 stay.
         std::memcpy(mBuffer + mByte, &mAcc, 4);
         mByte += 4;
         mAcc >>= 32;
         mCount -= 32;
      }
   }
   bool writeFlag(bool b)
   {
      write(b, 1);
      return b;
   }
   // Copies the whole accumulator although fewer than 32 bits are pending, so the buffer needs
   // eight bytes of room from mByte on. The state is left as it was.
   void flush() { std::memcpy(mBuffer + mByte, &mAcc, 8); }

   void startRead()
   {
      mByte = 0;
      mAcc = 0;
      mCount = 0;
   }
   U32 read(U32 bits)
   {
      // One refill is enough, since no field is wider than 32 bits. With 5 bits left and 17
      // wanted, the new word goes in above bit 5, making 37, and 20 remain after the read.
      if (mCount < bits)
      {
         U32 word;
         std::memcpy(&word, mBuffer + mByte, 4);
         mByte += 4;
         mAcc |= (U64)word << mCount;
         mCount += 32;
      }
      const U32 value = (U32)(mAcc & ((1ull << bits) - 1));
      mAcc >>= bits;
      mCount -= bits;
      return value;
   }
   bool readFlag() { return read(1) != 0; }
};

// Writes a variable-length number: flags pick the smallest size class, then the value follows in
// that width. Zero takes 1 bit, 300 takes four flags and 16 bits, and the largest values take five
// flags and 32 bits. The chain relies on writeFlag returning the flag it wrote.
template <class Out> void writeCussed(Out& out, U32 v)
{
   if (out.writeFlag(v == 0))
      return;
   if (out.writeFlag(v <= 15))
      out.write(v, 4);
   else if (out.writeFlag(v <= 255))
      out.write(v, 8);
   else if (out.writeFlag(v < 65536))
      out.write(v, 16);
   else if (out.writeFlag(v < 16777216))
      out.write(v, 24);
   else
      out.write(v, 32);
}

// Tests the flags in the order writeCussed wrote them. The first one set gives the width, and five
// clear flags mean a full 32-bit value.
template <class In> U32 readCussed(In& in)
{
   if (in.readFlag())
      return 0;
   if (in.readFlag())
      return in.read(4);
   if (in.readFlag())
      return in.read(8);
   if (in.readFlag())
      return in.read(16);
   if (in.readFlag())
      return in.read(24);
   return in.read(32);
}

//------------------------------------------------------------------ the mixed operations

enum Kind : U8
{
   Flag,
   Int5,
   Int9,
   Int17,
   Int32,
   Cussed,
   Ranged
};
struct Op
{
   Kind kind;
   U32 value;
};
const U32 OpCount = 1000000;
const U32 RangeMin = 100, RangeMax = 1100;

// Builds the operations once from a fixed seed, so both packers and repeated runs get the same
// sequence. Each value is cut to the range its kind can carry, since otherwise it would not read
// back unchanged.
const std::vector<Op>& mixedOps()
{
   static std::vector<Op> ops;
   if (ops.empty())
   {
      U32 x = 0x9E3779B9;
      for (U32 i = 0; i < OpCount; i++)
      {
         x = x * 1664525u + 1013904223u;
         const Kind kind = (Kind)((x >> 24) % 7);
         U32 v = x ^ (x >> 13);
         switch (kind)
         {
         case Flag: v &= 1; break;
         case Int5: v &= 31; break;
         case Int9: v &= 511; break;
         case Int17: v &= 0x1FFFF; break;
         case Int32: break;
         // A shift of 0 to 31 bits spreads the values over the size classes. Without it nearly all
         // of them would need 24 or 32 bits.
         case Cussed: v >>= (x >> 8) % 32; break;
         // Both ends are included, which gives 1001 values. For example, 2500 leaves 498 and
         // becomes 598.
         case Ranged: v = RangeMin + v % (RangeMax - RangeMin + 1); break;
         }
         ops.push_back(Op{kind, v});
      }
   }
   return ops;
}

// Writes all operations, rewinds and reads them back from the same buffer. The stream holds no
// kinds, so reading must follow the same list in the same order. The returned sum wraps at 32 bits
// and is compared with the one from runPlain.
U32 runBitStream(const std::vector<Op>& ops, std::vector<U8>& buffer)
{
   BitStream stream(buffer.data(), (S32)buffer.size());
   for (const Op& op : ops)
      switch (op.kind)
      {
      case Flag: stream.writeFlag(op.value != 0); break;
      case Int5: stream.writeInt((S32)op.value, 5); break;
      case Int9: stream.writeInt((S32)op.value, 9); break;
      case Int17: stream.writeInt((S32)op.value, 17); break;
      case Int32: stream.writeInt((S32)op.value, 32); break;
      case Cussed: stream.writeCussedU32(op.value); break;
      case Ranged: stream.writeRangedU32(op.value, RangeMin, RangeMax); break;
      }
   stream.setPosition(0);
   U32 sum = 0;
   for (const Op& op : ops)
      switch (op.kind)
      {
      case Flag: sum += stream.readFlag(); break;
      case Int5: sum += (U32)stream.readInt(5); break;
      case Int9: sum += (U32)stream.readInt(9); break;
      case Int17: sum += (U32)stream.readInt(17); break;
      case Int32: sum += (U32)stream.readInt(32); break;
      case Cussed: sum += stream.readCussedU32(); break;
      case Ranged: sum += stream.readRangedU32(RangeMin, RangeMax); break;
      }
   return sum;
}

U32 runPlain(const std::vector<Op>& ops, std::vector<U8>& buffer)
{
   // The width comes from BitStream, so both sides spend the same number of bits on a ranged
   // value. The packer stores the offset from RangeMin, and the read loop adds it back.
   const U32 rangedBits = (U32)BitStream::getRangedBitCount(RangeMin, RangeMax);
   PlainPacker packer(buffer.data());
   for (const Op& op : ops)
      switch (op.kind)
      {
      case Flag: packer.writeFlag(op.value != 0); break;
      case Int5: packer.write(op.value, 5); break;
      case Int9: packer.write(op.value, 9); break;
      case Int17: packer.write(op.value, 17); break;
      case Int32: packer.write(op.value, 32); break;
      case Cussed: writeCussed(packer, op.value); break;
      case Ranged: packer.write(op.value - RangeMin, rangedBits); break;
      }
   // Must come before startRead, which clears the accumulator and would lose up to 31 pending
   // bits.
   packer.flush();
   packer.startRead();
   U32 sum = 0;
   for (const Op& op : ops)
      switch (op.kind)
      {
      case Flag: sum += packer.readFlag(); break;
      case Int5: sum += packer.read(5); break;
      case Int9: sum += packer.read(9); break;
      case Int17: sum += packer.read(17); break;
      case Int32: sum += packer.read(32); break;
      case Cussed: sum += readCussed(packer); break;
      case Ranged: sum += RangeMin + packer.read(rangedBits); break;
      }
   return sum;
}

void BM_BitStreamMixedVsPlainPacker(benchmark::State& state)
{
   const std::vector<Op>& ops = mixedOps();
   // The plain packer's longest operation is 37 bits, under 5 bytes, so 6 bytes for each leave
   // ample room for the final flush too.
   std::vector<U8> buffer(OpCount * 6), plainBuffer(OpCount * 6);
   double engine = 0, plain = 0;
   for (auto _ : state)
   {
      Clock::time_point start = Clock::now();
      const U32 a = runBitStream(ops, buffer);
      const double e = secondsSince(start);
      start = Clock::now();
      const U32 b = runPlain(ops, plainBuffer);
      plain += secondsSince(start);
      engine += e;
      // Only the engine's time is reported as the iteration time. The reference's time shows up
      // only in the ratio, which is taken from the totals of all iterations.
      state.SetIterationTime(e);
      if (a != b)
         state.SkipWithError("the two packers disagree");
      benchmark::DoNotOptimize(a);
   }
   state.SetItemsProcessed((int64_t)state.iterations() * OpCount * 2);
   state.counters["ratio"] = engine / plain;
}

//------------------------------------------------------------------ Huffman against zlib

/// The script test texts, and the same text cut into strings of at most
/// 255 bytes (cut at line ends where possible).
struct TextCorpus
{
   std::string text;
   std::vector<std::string> strings;

   TextCorpus()
   {
      // A relative source path is relative to the build directory, which
      // holds the benchmark program.
      std::string base = __FILE__;
      base = base.substr(0, base.rfind('/')) + "/../tests/scripts";
      if (base[0] != '/')
      {
         char exe[4096];
         // readlink adds no terminating zero, so one byte is kept back for it. With the program at
         // /work/build/bench, a base of ../bench/../tests/scripts becomes
         // /work/build/../bench/../tests/scripts.
         const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
         if (n > 0)
         {
            exe[n] = 0;
            base = std::string(exe).substr(0, std::string(exe).rfind('/') + 1) + base;
         }
      }
      if (DIR* dir = opendir(base.c_str()))
      {
         std::vector<std::string> names;
         while (dirent* e = readdir(dir))
            if (std::strstr(e->d_name, ".cs"))
               names.push_back(e->d_name);
         closedir(dir);
         for (const std::string& name : names)
         {
            std::ifstream in(base + "/" + name, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            text += ss.str();
         }
      }
      // Texts never carry zero bytes; strings stop at the first.
      for (char& c : text)
         if (!c)
            c = ' ';
      for (size_t pos = 0; pos < text.size();)
      {
         size_t length = std::min<size_t>(255, text.size() - pos);
         const size_t lineEnd = text.find('\n', pos);
         // The newline stays with its string. A line of 40 characters gives 41 bytes, while one of
         // 300 with its newline is cut into 255 and 45. The pieces join up to exactly the whole
         // text, which the decode check relies on.
         if (lineEnd != std::string::npos && lineEnd - pos + 1 <= length)
            length = lineEnd - pos + 1;
         strings.push_back(text.substr(pos, length));
         pos += length;
      }
   }
};

const TextCorpus& corpus()
{
   static TextCorpus c;
   return c;
}

size_t zlibHuffmanDeflate(const std::string& text, std::vector<U8>& out)
{
   z_stream z = {};
   // Negative window bits select raw deflate with no header or checksum, and inflateInit2 must be
   // given the same value. Z_HUFFMAN_ONLY turns string matching off, leaving only the entropy
   // coding to compare.
   deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_HUFFMAN_ONLY);
   // With deflateBound bytes of output, a single deflate call with Z_FINISH can complete.
   out.resize(deflateBound(&z, (uLong)text.size()));
   z.next_in = (Bytef*)text.data();
   z.avail_in = (uInt)text.size();
   z.next_out = out.data();
   z.avail_out = (uInt)out.size();
   deflate(&z, Z_FINISH);
   const size_t size = z.total_out;
   deflateEnd(&z);
   return size;
}

// The caller must size out to the full text beforehand, as its size is the output limit and it is
// never grown. The result is the number of bytes produced.
size_t zlibInflate(const std::vector<U8>& packed, size_t packedSize, std::string& out)
{
   z_stream z = {};
   inflateInit2(&z, -15);
   z.next_in = (Bytef*)packed.data();
   z.avail_in = (uInt)packedSize;
   z.next_out = (Bytef*)&out[0];
   z.avail_out = (uInt)out.size();
   inflate(&z, Z_FINISH);
   const size_t size = z.total_out;
   inflateEnd(&z);
   return size;
}

void encodeAll(const std::vector<std::string>& strings, std::vector<U8>& buffer, S32& bits)
{
   BitStream stream(buffer.data(), (S32)buffer.size());
   for (const std::string& s : strings)
      stream.writeString(s.c_str());
   bits = stream.getCurPos();
}

size_t decodeAll(const std::vector<U8>& buffer, size_t count)
{
   BitStream stream(const_cast<U8*>(buffer.data()), (S32)buffer.size());
   // Holds the longest string of the corpus, 255 bytes, and its terminating zero.
   char text[256];
   size_t total = 0;
   for (size_t i = 0; i < count; i++)
   {
      stream.readString(text);
      total += std::strlen(text);
   }
   return total;
}

void BM_HuffmanEncodeVsZlib(benchmark::State& state)
{
   const TextCorpus& c = corpus();
   if (c.text.empty())
   {
      state.SkipWithError("the script test texts were not found");
      return;
   }
   std::vector<U8> buffer(c.text.size() * 2 + 1024), packed;
   double engine = 0, zlib = 0;
   S32 bits = 0;
   for (auto _ : state)
   {
      Clock::time_point start = Clock::now();
      encodeAll(c.strings, buffer, bits);
      const double e = secondsSince(start);
      start = Clock::now();
      benchmark::DoNotOptimize(zlibHuffmanDeflate(c.text, packed));
      zlib += secondsSince(start);
      engine += e;
      state.SetIterationTime(e);
   }
   state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c.text.size());
   state.counters["ratio"] = engine / zlib;
   state.counters["bitsPerByte"] = (double)bits / (double)c.text.size();
}

void BM_HuffmanDecodeVsZlib(benchmark::State& state)
{
   const TextCorpus& c = corpus();
   if (c.text.empty())
   {
      state.SkipWithError("the script test texts were not found");
      return;
   }
   std::vector<U8> buffer(c.text.size() * 2 + 1024), packed;
   S32 bits = 0;
   // Both packed forms are made once before the loop, so only decoding is timed.
   encodeAll(c.strings, buffer, bits);
   const size_t packedSize = zlibHuffmanDeflate(c.text, packed);
   std::string inflated(c.text.size(), 0);
   double engine = 0, zlib = 0;
   for (auto _ : state)
   {
      Clock::time_point start = Clock::now();
      const size_t decoded = decodeAll(buffer, c.strings.size());
      const double e = secondsSince(start);
      start = Clock::now();
      const size_t unpacked = zlibInflate(packed, packedSize, inflated);
      zlib += secondsSince(start);
      engine += e;
      state.SetIterationTime(e);
      // The strings cover the text without gaps or overlap, so the lengths added up by decodeAll
      // must equal the text size.
      if (decoded != c.text.size() || unpacked != c.text.size())
         state.SkipWithError("a decoder lost bytes");
   }
   state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)c.text.size());
   state.counters["ratio"] = engine / zlib;
}
}

// UseManualTime makes the runner use the value from SetIterationTime. Measured normally, an
// iteration would include the reference's work as well.
BENCHMARK(BM_BitStreamMixedVsPlainPacker)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuffmanEncodeVsZlib)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HuffmanDecodeVsZlib)->UseManualTime()->Unit(benchmark::kMicrosecond);
