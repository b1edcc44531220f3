// Zip reading and writing: every member of a ~100 MB archive read through
// the member streams, against zlib's inflate over the same bytes and
// against `unzip -p`; 5,000 small members written.
//
// The archive is made at start in the run's scratch directory.

#include <benchmark/benchmark.h>

#include "benchTemp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "core/stream.h"
#include "core/zip/zipArchive.h"

namespace
{
// 160 members of 655,360 bytes make 104,857,600 bytes.
const U32 MemberCount = 160;
const U32 MemberSize = 640 * 1024;   // 100 MB uncompressed in all

/// Text-like member data: words from a vocabulary with varying spacing, so
/// deflate reaches a ratio like that of scripts and level files.
void fillMember(std::vector<char>& bytes, U32 seed)
{
   static const char* const words[] = {"sprite", "position", "0.5", "layer", "collision", "true", "false",
                                       "%this", "datablock", "new", "{", "};", "image", "frame", "12",
                                       "scene", "object", "mount", "velocity", "256"};
   // The member index seeds the generator, so each member's content differs yet is the same on
   // every run.
   U32 x = seed * 2654435761u + 7;
   size_t at = 0;
   while (at < bytes.size())
   {
      x = x * 1664525u + 1013904223u;
      // The word is picked from the upper bits, because the low bits of such a generator repeat
      // after short periods. For seed 0 the first x is 1025555898, which selects index 8,
      // "datablock", followed by a space.
      const char* word = words[(x >> 16) % 20];
      for (const char* c = word; *c && at < bytes.size(); c++)
         bytes[at++] = *c;
      if (at < bytes.size())
         bytes[at++] = (x >> 8) % 7 == 0 ? '\n' : ' ';
      // About one word in 97 is followed by eight digits, which breaks up the repetition. Each
      // write checks the end of the buffer, so the last word or digit run may be cut short.
      if ((x >> 4) % 97 == 0)
         for (int i = 0; i < 8 && at < bytes.size(); i++)
            bytes[at++] = (char)('0' + ((x >> i) % 10));
   }
}

// The fixture shared by the zip benchmarks. Its constructor writes the archive through ZipArchive,
// then reopens it to record where each member's compressed bytes lie, so that zlib can be run on
// them without the archive code.
struct BenchArchive
{
   std::string mDirectory;
   std::string mPath;
   U64 mUncompressed = 0;
   U64 mCompressed = 0;
   /// Per member: offset of its compressed data, compressed and plain sizes.
   struct Member
   {
      U32 mDataOffset, mCompressedSize, mSize;
   };
   // Filled from the finished file in directory order and only read afterwards.
   std::vector<Member> mMembers;

   BenchArchive()
   {
      mDirectory = BenchTemp::makeDir("zip");
      mPath = mDirectory + "/bench.zip";

      Zip::ZipArchive archive;
      if (!archive.openArchive(mPath.c_str(), Zip::ZipArchive::Write))
         return;
      std::vector<char> bytes(MemberSize);
      for (U32 i = 0; i < MemberCount; i++)
      {
         fillMember(bytes, i);
         char name[64];
         std::snprintf(name, sizeof(name), "data/member%03u.txt", i);
         Stream* stream = archive.openFile(name, Zip::ZipArchive::Write);
         stream->write((U32)bytes.size(), bytes.data());
         // Each stream from openFile is handed back to closeFile before the next member is opened.
         archive.closeFile(stream);
      }
      // The archive must be closed before it is reopened below, since a zip's central directory
      // follows the member data and is needed to find the entries.
      archive.closeArchive();

      // Where each member's data lies, for the plain zlib reader.
      archive.openArchive(mPath.c_str(), Zip::ZipArchive::Read);
      const int fd = ::open(mPath.c_str(), O_RDONLY);
      for (U32 i = 0; i < archive.getEntryCount(); i++)
      {
         const Zip::CentralDir* record = archive.getEntryRecord(i);
         // A zip local header has 30 fixed bytes, followed by the name and an extra field, both of
         // variable length.
         U8 header[30];
         if (::pread(fd, header, sizeof(header), record->mLocalHeadOffset) != (ssize_t)sizeof(header))
            continue;
         // The two lengths are little-endian 16-bit values at offsets 26 and 28. They are read
         // from the local header because its extra field may differ in length from the one in the
         // central directory. The 18-character name "data/member000.txt" with no extra field puts
         // the data 48 bytes past the header's start.
         const U32 nameLength = header[26] | (header[27] << 8);
         const U32 extraLength = header[28] | (header[29] << 8);
         mMembers.push_back({record->mLocalHeadOffset + 30 + nameLength + extraLength, record->mCompressedSize,
                             record->mUncompressedSize});
         mUncompressed += record->mUncompressedSize;
         mCompressed += record->mCompressedSize;
      }
      ::close(fd);
   }
};

BenchArchive& benchArchive()
{
   // Built on first use, which every benchmark here reaches before its timed loop.
   static BenchArchive archive;
   return archive;
}

void BM_ZipReadEveryMember(benchmark::State& state)
{
   BenchArchive& fixture = benchArchive();
   // Large enough for any member, since all are written with exactly MemberSize bytes.
   std::vector<char> buffer(MemberSize);
   for (auto _ : state)
   {
      // Opening the archive is part of each pass, so reading its directory is timed along with the
      // members.
      Zip::ZipArchive archive;
      if (!archive.openArchive(fixture.mPath.c_str(), Zip::ZipArchive::Read))
      {
         state.SkipWithError("cannot open the archive");
         return;
      }
      for (U32 i = 0; i < archive.getEntryCount(); i++)
      {
         Stream* stream = archive.openFileForRead(archive.getEntryRecord(i));
         const U32 size = stream->getStreamSize();
         if (!stream->read(size, buffer.data()))
            state.SkipWithError("read failed");
         archive.closeFile(stream);
      }
      benchmark::DoNotOptimize(buffer.data());
   }
   state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)fixture.mUncompressed);
   // Plain size over compressed size, so 4 would mean the data shrank to a quarter.
   state.counters["ratio"] = (double)fixture.mUncompressed / (double)fixture.mCompressed;
}
BENCHMARK(BM_ZipReadEveryMember)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The same bytes read from the file and inflated by zlib directly.
void BM_ZlibInflateEveryMember(benchmark::State& state)
{
   BenchArchive& fixture = benchArchive();
   std::vector<U8> input;
   std::vector<U8> output(MemberSize);
   for (auto _ : state)
   {
      const int fd = ::open(fixture.mPath.c_str(), O_RDONLY);
      for (const BenchArchive::Member& member : fixture.mMembers)
      {
         // The vector keeps its capacity when it shrinks, so after the largest member has been
         // seen no pass allocates input memory again.
         input.resize(member.mCompressedSize);
         if (::pread(fd, input.data(), input.size(), member.mDataOffset) != (ssize_t)input.size())
            state.SkipWithError("pread failed");
         // Zeroing the structure leaves the allocator hooks null, which makes zlib use its default
         // ones.
         z_stream z = {};
         // Negative window bits select raw deflate, the form zip members use; with a positive
         // value zlib would expect its own header and fail. Raw mode also verifies no checksum.
         inflateInit2(&z, -MAX_WBITS);
         z.next_in = input.data();
         z.avail_in = (uInt)input.size();
         z.next_out = output.data();
         z.avail_out = member.mSize;
         // With all input present and room for the whole output, one Z_FINISH call must reach the
         // end of the stream; any other result means the data or the recorded sizes do not match.
         if (inflate(&z, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("inflate failed");
         inflateEnd(&z);
      }
      ::close(fd);
      benchmark::DoNotOptimize(output.data());
   }
   state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)fixture.mUncompressed);
}
BENCHMARK(BM_ZlibInflateEveryMember)->Unit(benchmark::kMillisecond)->UseRealTime();

/// `unzip -p` of the whole archive to /dev/null, as a reference figure.
void BM_UnzipPipeEveryMember(benchmark::State& state)
{
   BenchArchive& fixture = benchArchive();
   // The shell's lookup returns nonzero when the tool is missing, so the benchmark is skipped
   // instead of timing failed commands.
   if (std::system("command -v unzip >/dev/null 2>&1") != 0)
   {
      state.SkipWithError("unzip is not installed");
      return;
   }
   // The quotes keep a path with spaces as one shell argument.
   const std::string command = "unzip -p '" + fixture.mPath + "' > /dev/null";
   for (auto _ : state)
   {
      // Each pass also pays for starting a shell and the tool itself.
      if (std::system(command.c_str()) != 0)
         state.SkipWithError("unzip failed");
   }
   state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)fixture.mUncompressed);
}
// Wall time matters most here: the work happens in a child process, whose CPU time is not charged
// to this one.
BENCHMARK(BM_UnzipPipeEveryMember)->Unit(benchmark::kMillisecond)->UseRealTime();

/// 5,000 small members written and the archive built.
void BM_ZipWriteTons(benchmark::State& state)
{
   // Only the scratch directory is used, but the first use still builds the large archive, before
   // timing starts.
   BenchArchive& fixture = benchArchive();
   const std::string path = fixture.mDirectory + "/tons.zip";
   const std::string text = "a small member of a few dozen bytes, like a datablock file\n";
   for (auto _ : state)
   {
      Zip::ZipArchive archive;
      archive.openArchive(path.c_str(), Zip::ZipArchive::Write);
      for (int i = 0; i < 5000; i++)
      {
         char name[64];
         // The modulus spreads the members over 40 directories of 125 each: number 83 becomes
         // "dir03/member0083.cs".
         std::snprintf(name, sizeof(name), "dir%02d/member%04d.cs", i % 40, i);
         Stream* stream = archive.openFile(name, Zip::ZipArchive::Write);
         stream->write((U32)text.size(), text.data());
         archive.closeFile(stream);
      }
      // Closing stays inside the timed loop so that finishing the archive counts towards the cost
      // of writing it.
      archive.closeArchive();
   }
   std::remove(path.c_str());
   state.SetItemsProcessed((int64_t)state.iterations() * 5000);
}
BENCHMARK(BM_ZipWriteTons)->Unit(benchmark::kMillisecond)->UseRealTime();
}
