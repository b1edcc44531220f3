// Loading a writer-built shape file of 100 nodes, 200 meshes, 50,000
// vertices and 20 sequences (warm file cache) through the engine's file
// stream into a TSShape, against one fread of the same file into memory,
// the I/O floor. The reader walks the block twice (sizing, then filling).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "benchTemp.h"
#include "core/fileStream.h"
#include "ts/tsShape.h"

#include "../tests/ts/shapeWriter.cpp"

namespace
{
const std::string& shapeFile()
{
   static std::string path;
   if (path.empty())
   {
      path = BenchTemp::makeFile("shape.dts");
      const std::string bytes = ShapeWriter::write(ShapeWriter::large(100, 200, 250, 20));
      FILE* f = std::fopen(path.c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
   }
   return path;
}

void BM_ShapeLoad(benchmark::State& state)
{
   const std::string& path = shapeFile();
   for (auto _ : state)
   {
      FileStream stream;
      if (!stream.open(path.c_str(), FileStream::Read))
      {
         state.SkipWithError("cannot open the shape file");
         return;
      }
      std::unique_ptr<TSShape> shape((TSShape*)constructTSShape(stream));
      if (!shape)
      {
         state.SkipWithError("the shape did not load");
         return;
      }
      benchmark::DoNotOptimize(shape->meshes.count);
   }
}
BENCHMARK(BM_ShapeLoad)->Unit(benchmark::kMillisecond);

void BM_ShapeFileFread(benchmark::State& state)
{
   const std::string& path = shapeFile();
   for (auto _ : state)
   {
      FILE* f = std::fopen(path.c_str(), "rb");
      std::fseek(f, 0, SEEK_END);
      const long size = std::ftell(f);
      std::fseek(f, 0, SEEK_SET);
      std::unique_ptr<char[]> buffer(new char[size]);
      const size_t got = std::fread(buffer.get(), 1, (size_t)size, f);
      std::fclose(f);
      benchmark::DoNotOptimize(buffer[got / 2]);
   }
}
BENCHMARK(BM_ShapeFileFread)->Unit(benchmark::kMillisecond);
}
