// Reading a 64 MB file as U32 values through FileStream, against one fread
// of the whole file into a buffer (both sum the values they read); and a
// directory scan of 50,000 files against a bare readdir/fstatat walk.

#include <benchmark/benchmark.h>

#include "benchTemp.h"

#include "core/fileStream.h"
#include "platform/platformFileIO.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
/// A scratch directory that lives for the whole run.
const std::string& benchDir()
{
   // Built on the first call and kept, so the file and the tree made under it are found again by
   // later benchmarks in the same run.
   static const std::string dir = BenchTemp::makeDir("fileStream");
   return dir;
}

// 67,108,864 bytes, which is 16,777,216 U32 values.
const U32 BigFileBytes = 64u << 20;

// Writes the file on the first call only; the path doubles as the "already built" flag. Callers
// fetch it before their timing loop, so the writing is never measured.
const std::string& bigFile()
{
   static std::string path;
   if (path.empty())
   {
      path = benchDir() + "/big.bin";
      // 65,536 values make a block of 262,144 bytes, so 256 blocks give exactly BigFileBytes. A
      // block size that does not divide it would overshoot, and the reported byte rates would no
      // longer match the file.
      std::vector<U32> block(1 << 16);
      FILE* f = std::fopen(path.c_str(), "wb");
      for (U32 written = 0, n = 0; written < BigFileBytes; written += (U32)(block.size() * 4))
      {
         // n runs on across blocks, and the unsigned product wraps. The multiplier is odd, so no
         // value repeats within the file.
         for (U32& v : block)
            v = n++ * 2654435761u;
         std::fwrite(block.data(), 4, block.size(), f);
      }
      std::fclose(f);
   }
   return path;
}

void BM_FileStreamReadU32(benchmark::State& state)
{
   const std::string& path = bigFile();
   for (auto _ : state)
   {
      // A new stream per iteration starts at the beginning of the file, and puts opening and
      // destruction inside the measured time.
      FileStream s;
      s.open(path.c_str(), FileStream::Read);
      U32 sum = 0, v;
      while (s.read(&v))
         sum += v;
      benchmark::DoNotOptimize(sum);
   }
   state.SetBytesProcessed((int64_t)state.iterations() * BigFileBytes);
}
BENCHMARK(BM_FileStreamReadU32)->Unit(benchmark::kMillisecond);

void BM_FreadWholeFile(benchmark::State& state)
{
   const std::string& path = bigFile();
   for (auto _ : state)
   {
      // Allocated inside the loop, so the cost of getting and first touching 64 MB counts in each
      // iteration.
      U32* buffer = static_cast<U32*>(std::malloc(BigFileBytes));
      FILE* f = std::fopen(path.c_str(), "rb");
      const size_t got = std::fread(buffer, 1, BigFileBytes, f);
      std::fclose(f);
      U32 sum = 0;
      // fread was given an element size of 1, so got is in bytes; a short read sums only the whole
      // values that arrived.
      for (size_t i = 0; i < got / 4; i++)
         sum += buffer[i];
      benchmark::DoNotOptimize(sum);
      std::free(buffer);
   }
   state.SetBytesProcessed((int64_t)state.iterations() * BigFileBytes);
}
BENCHMARK(BM_FreadWholeFile)->Unit(benchmark::kMillisecond);

/// The same with a buffer allocated and touched once, outside the timing:
/// the fastest the bytes can arrive.
void BM_FreadIntoWarmBuffer(benchmark::State& state)
{
   const std::string& path = bigFile();
   // Filling with 1 writes to the whole buffer before timing starts, so its pages are already
   // mapped.
   std::vector<U32> buffer(BigFileBytes / 4, 1);
   for (auto _ : state)
   {
      FILE* f = std::fopen(path.c_str(), "rb");
      const size_t got = std::fread(buffer.data(), 1, BigFileBytes, f);
      std::fclose(f);
      U32 sum = 0;
      for (size_t i = 0; i < got / 4; i++)
         sum += buffer[i];
      benchmark::DoNotOptimize(sum);
   }
   state.SetBytesProcessed((int64_t)state.iterations() * BigFileBytes);
}
BENCHMARK(BM_FreadIntoWarmBuffer)->Unit(benchmark::kMillisecond);

/// 50,000 files in 50 directories of 1,000.
const std::string& bigTree()
{
   static std::string root;
   if (root.empty())
   {
      // mkdir makes one level at a time, so the root must come before the dirNN directories, and
      // each of those before its files.
      root = benchDir() + "/tree";
      ::mkdir(root.c_str(), 0777);
      char path[512];
      for (int d = 0; d < 50; d++)
      {
         std::snprintf(path, sizeof(path), "%s/dir%02d", root.c_str(), d);
         ::mkdir(path, 0777);
         for (int f = 0; f < 1000; f++)
         {
            std::snprintf(path, sizeof(path), "%s/dir%02d/file%04d.png", root.c_str(), d, f);
            // Nothing is written, so the files stay empty. Closing each descriptor at once keeps
            // the loop clear of the open-file limit.
            const int fd = ::open(path, O_WRONLY | O_CREAT, 0644);
            if (fd >= 0)
               ::close(fd);
         }
      }
   }
   return root;
}

void BM_DumpPath50k(benchmark::State& state)
{
   const std::string& root = bigTree();
   for (auto _ : state)
   {
      Vector<Platform::FileInfo> files;
      Platform::dumpPath(root.c_str(), files, -1);
      benchmark::DoNotOptimize(files.size());
   }
}
BENCHMARK(BM_DumpPath50k)->Unit(benchmark::kMillisecond);

/// What find(1) does for the same tree: list and stat every entry.
U32 walk(const char* path)
{
   // Returns the number of entries that are not directories, summed over all levels; a directory
   // that cannot be opened adds 0.
   DIR* dir = ::opendir(path);
   if (!dir)
      return 0;
   U32 count = 0;
   char child[1024];
   while (struct dirent* e = ::readdir(dir))
   {
      // Skips exactly "." and "..", while a name such as ".a" passes. Without this the recursion
      // would re-enter the same directory or climb out of the tree.
      if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2])))
         continue;
      // The name is resolved against the open directory, so no path is built for plain files.
      // Links are not followed, and count as entries themselves.
      struct stat st;
      ::fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW);
      if (S_ISDIR(st.st_mode))
      {
         std::snprintf(child, sizeof(child), "%s/%s", path, e->d_name);
         count += walk(child);
      }
      else
         count++;
   }
   ::closedir(dir);
   return count;
}

void BM_PlainWalk50k(benchmark::State& state)
{
   const std::string& root = bigTree();
   for (auto _ : state)
      benchmark::DoNotOptimize(walk(root.c_str()));
}
BENCHMARK(BM_PlainWalk50k)->Unit(benchmark::kMillisecond);
}
