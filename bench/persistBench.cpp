// Baseline for object persistence (no hot path): a group of 10,000 script
// objects with two dynamic fields each, written as an object stream, loaded
// back from it, and written as script text.

#include <benchmark/benchmark.h>

#include "benchSim.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/scriptObjects.h"
#include "console/simBase.h"
#include "core/memStream.h"

namespace
{
// Builds one group of script objects and times saving it as a stream, loading it back and writing
// it as text. The benchmarks share a population made on first use. Its constructor saves the group
// once, so the buffer and streamSize are ready for loading even when the save benchmark has not
// run.
enum : U32
{
   ObjectCount = 10000,
   // 16 MiB, which leaves about 1,677 bytes of output for each object.
   BufferSize = 16 << 20
};

void ensureSim()
{
   ensureBenchSim();
}

struct Population
{
   SimGroup* group;
   std::vector<U8> buffer;
   U32 streamSize;

   Population() : buffer(BufferSize)
   {
      ensureSim();
      group = new SimGroup;
      group->registerObject();
      Sim::getRootGroup()->addObject(group);
      StringTableEntry score = StringTable->insert("score");
      StringTableEntry label = StringTable->insert("label");
      for (U32 i = 0; i < ObjectCount; i++)
      {
         ScriptObject* obj = new ScriptObject;
         obj->registerObject();
         group->addObject(obj);
         obj->setDataField(score, nullptr, std::to_string(i).c_str());
         obj->setDataField(label, nullptr, "a \"quoted\" label");
      }
      MemStream stream(BufferSize, buffer.data(), false, true);
      Sim::saveObject(group, &stream);
      // The position after saving is the number of bytes written, which later bounds the stream
      // that is loaded.
      streamSize = stream.getPosition();
   }
};

Population& population()
{
   static Population p;
   return p;
}

void BM_SaveObjectStream(benchmark::State& state)
{
   // Fetched before the loop, so building the objects is not timed.
   Population& p = population();
   for (auto _ : state)
   {
      // A new stream each time starts at the front of the buffer again, so repeated saves
      // overwrite one another instead of running out of room.
      MemStream stream(BufferSize, p.buffer.data(), false, true);
      benchmark::DoNotOptimize(Sim::saveObject(p.group, &stream));
   }
   state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(BM_SaveObjectStream)->Unit(benchmark::kMillisecond);

void BM_LoadObjectStream(benchmark::State& state)
{
   Population& p = population();
   for (auto _ : state)
   {
      MemStream stream(p.streamSize, p.buffer.data(), true, false);
      SimObject* loaded = Sim::loadObjectStream(&stream);
      if (!loaded)
      {
         state.SkipWithError("the stream did not load");
         break;
      }
      // Deleting the loaded copy keeps copies from piling up across iterations, and the pause
      // keeps its cost out of the load time.
      state.PauseTiming();
      loaded->deleteObject();
      state.ResumeTiming();
   }
   state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(BM_LoadObjectStream)->Unit(benchmark::kMillisecond);

void BM_WriteScriptText(benchmark::State& state)
{
   Population& p = population();
   // A buffer of its own, since writing text into the population's buffer would destroy the stream
   // that loading reads.
   std::vector<U8> text(BufferSize);
   for (auto _ : state)
   {
      MemStream stream(BufferSize, text.data(), false, true);
      p.group->write(stream, 0);
      benchmark::DoNotOptimize(stream.getPosition());
   }
   state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(BM_WriteScriptText)->Unit(benchmark::kMillisecond);
}
