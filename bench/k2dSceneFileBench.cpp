// Copies and scene files. Cloning a scene object through its stream and by
// copying its fields, against constructing, registering and adding a fresh
// object of the class (target: each within 3x). Saving and loading a scene
// of 5,000 objects against writing and reading the same bytes with a plain
// FileStream (target: within 5x).

#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "K2D/k2dSceneGraph.h"
#include "benchSim.h"
#include "benchTemp.h"
#include "core/fileStream.h"
#include "core/resManager.h"

namespace
{
/// A registered scene with one object placed in it.
struct CloneScene
{
   k2dSceneGraph* scene = new k2dSceneGraph;
   k2dSceneObject* source = new k2dSceneObject;
   CloneScene()
   {
      ensureBenchSim();
      scene->registerObject();
      source->registerObject();
      scene->addToScene(source, false);
      source->setPosition(k2dVector(3.0f, 4.0f));
      source->setSize(k2dVector(2.0f, 2.0f));
      source->setLayer(5);
   }
   ~CloneScene() { scene->deleteObject(); }
   /// Carries out the clones' deletion outside the timing.
   void clear(std::vector<k2dSceneObject*>& made)
   {
      for (k2dSceneObject* object : made)
         object->deleteObject();
      made.clear();
   }
};

void k2dCloneByStream(benchmark::State& state)
{
   CloneScene s;
   std::vector<k2dSceneObject*> made;
   for (auto _ : state)
   {
      k2dSceneObject* clone = nullptr;
      s.source->clone(clone, false);
      made.push_back(clone);
      if (made.size() >= 256)
      {
         state.PauseTiming();
         s.clear(made);
         state.ResumeTiming();
      }
   }
   s.clear(made);
}
BENCHMARK(k2dCloneByStream);

void k2dCloneByFields(benchmark::State& state)
{
   CloneScene s;
   std::vector<k2dSceneObject*> made;
   for (auto _ : state)
   {
      made.push_back(s.source->clone());
      if (made.size() >= 256)
      {
         state.PauseTiming();
         s.clear(made);
         state.ResumeTiming();
      }
   }
   s.clear(made);
}
BENCHMARK(k2dCloneByFields);

void k2dFreshObject(benchmark::State& state)
{
   CloneScene s;
   std::vector<k2dSceneObject*> made;
   for (auto _ : state)
   {
      k2dSceneObject* object = new k2dSceneObject;
      object->registerObject();
      s.scene->addToScene(object, true);
      made.push_back(object);
      if (made.size() >= 256)
      {
         state.PauseTiming();
         s.clear(made);
         state.ResumeTiming();
      }
   }
   s.clear(made);
}
BENCHMARK(k2dFreshObject);

/// A scene of 5,000 boxes and the file it saves to.
struct BigScene
{
   k2dSceneGraph* scene = new k2dSceneGraph;
   std::string file;
   BigScene()
   {
      ensureBenchSim();
      file = BenchTemp::makeFile("big.scene");
      scene->registerObject();
      for (U32 i = 0; i < 5000; ++i)
      {
         k2dSceneObject* object = new k2dSceneObject;
         object->registerObject();
         scene->addToScene(object, false);
         object->setPosition(k2dVector((F32)(i % 100), (F32)(i / 100)));
      }
   }
   ~BigScene()
   {
      scene->deleteObject();
      unlink(file.c_str());
   }
};

void k2dSaveLoadScene(benchmark::State& state)
{
   BigScene s;
   for (auto _ : state)
   {
      s.scene->saveScene(s.file.c_str());
      s.scene->loadScene(s.file.c_str());
   }
}
BENCHMARK(k2dSaveLoadScene)->Unit(benchmark::kMillisecond);

void k2dSameBytesThroughFileStream(benchmark::State& state)
{
   BigScene s;
   s.scene->saveScene(s.file.c_str());
   std::vector<U8> bytes;
   {
      FileStream in;
      in.open(s.file.c_str(), FileStream::Read);
      bytes.resize(in.getStreamSize());
      in.read((U32)bytes.size(), bytes.data());
   }
   for (auto _ : state)
   {
      FileStream out;
      out.open(s.file.c_str(), FileStream::Write);
      out.write((U32)bytes.size(), bytes.data());
      out.close();
      FileStream in;
      in.open(s.file.c_str(), FileStream::Read);
      in.read((U32)bytes.size(), bytes.data());
   }
}
BENCHMARK(k2dSameBytesThroughFileStream)->Unit(benchmark::kMillisecond);
}
