// Whole-file saves into a folder that holds many other files: 200
// saveObject calls of one small object into a folder with 0, 10,000 and
// 100,000 other files. A save's cost should not grow with the folder.

#include <benchmark/benchmark.h>

#include "benchSim.h"
#include "benchTemp.h"

#include <cstdio>
#include <string>

#include "console/scriptObjects.h"
#include "console/simBase.h"

namespace
{
const U32 SavesPerRound = 200;

/// A folder of the run's scratch space with count empty files in it.
std::string folderWithFiles(U32 count)
{
   const std::string dir = BenchTemp::makeDir("saveFolder");
   char name[64];
   for (U32 i = 0; i < count; i++)
   {
      std::snprintf(name, sizeof(name), "/other%06u.dat", i);
      if (FILE* f = std::fopen((dir + name).c_str(), "wb"))
         std::fclose(f);
   }
   return dir;
}

void BM_SaveObjectIntoFullFolder(benchmark::State& state)
{
   ensureBenchSim();
   const std::string dir = folderWithFiles((U32)state.range(0));
   ScriptObject* object = new ScriptObject;
   object->registerObject();
   object->setDataField(StringTable->insert("score"), nullptr, "1200");
   const std::string target = dir + "/progress.kvo";
   for (auto _ : state)
      for (U32 i = 0; i < SavesPerRound; i++)
         if (!Sim::saveObject(object, target.c_str()))
         {
            state.SkipWithError("a save failed");
            break;
         }
   object->deleteObject();
   state.SetItemsProcessed(state.iterations() * SavesPerRound);
}
BENCHMARK(BM_SaveObjectIntoFullFolder)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}
