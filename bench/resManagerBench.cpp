// Resource look-ups over a large dictionary, load/unlock/purge churn, and
// wildcard matching against fnmatch(3).

#include <benchmark/benchmark.h>

#include "benchTemp.h"
#include <fnmatch.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/findMatch.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"

namespace
{
// Index modulo 100 picks the directory, so each directory gets 500 names and "%02d" never needs
// more than two digits.
const int EntryCount = 50000;
const int DirectoryCount = 100;

struct PairHash
{
   // Hashes the two addresses, not the text, and the map's own equality on the pair compares
   // addresses too. A key is found only if it holds the very pointers the entry was filed with.
   // Multiplying the first hash by 31 makes the order of the two pointers count.
   size_t operator()(const std::pair<const char*, const char*>& key) const
   {
      return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
   }
};

/// 50,000 entries in 100 directories, and the names to look them up by in a
/// shuffled order (every tenth one spelled in upper case).
struct LookupWorld
{
   std::vector<std::string> names;
   std::vector<std::string> exactNames;   // as filed (a text map is case-sensitive)
   // Runs parallel to names: element i of both describes the same entry. The pointers are the
   // entry's own mPath and mName.
   std::vector<std::pair<const char*, const char*>> keys;
   std::unordered_map<std::pair<const char*, const char*>, ResourceObject*, PairHash> byKey;
   std::unordered_map<std::string, ResourceObject*> byText;

   LookupWorld()
   {
      // Has to come first, since the loop files its entries through ResourceManager.
      ResManager::create();
      for (int i = 0; i < EntryCount; i++)
      {
         char dir[64], name[64];
         std::snprintf(dir, sizeof(dir), "/bench/game/data/dir%02d", i % DirectoryCount);
         std::snprintf(name, sizeof(name), "image%05d.png", i);
         ResourceObject* entry = ResourceManager->createResource(dir, name);
         entry->mFlags = ResourceObject::LooseFile;
         names.push_back(std::string(dir) + "/" + name);
         keys.push_back({entry->mPath, entry->mName});
         byKey[{entry->mPath, entry->mName}] = entry;
         byText[names.back()] = entry;
      }
      // A fixed seed gives the same order on every run. The U32 product wraps modulo 2^32, which
      // the generator relies on.
      U32 x = 12345;
      // Fisher-Yates shuffle from the back: element i swaps with one of 0 to i. The order keeps
      // look-ups from walking the entries in the order they were created.
      for (size_t i = names.size() - 1; i > 0; i--)
      {
         x = x * 1664525u + 1013904223u;
         size_t j = x % (i + 1);
         std::swap(names[i], names[j]);
         std::swap(keys[i], keys[j]);
      }
      // Copied after the shuffle but before the upper-casing, so the text map is asked in the same
      // order with spellings it holds.
      exactNames = names;
      // The whole path changes, not only the file name: "/bench/game/data/dir07/image00107.png"
      // becomes "/BENCH/GAME/DATA/DIR07/IMAGE00107.PNG". The cast to unsigned char is needed
      // because toupper is undefined for negative values.
      for (size_t i = 0; i < names.size(); i += 10)
         for (char& c : names[i])
            c = (char)std::toupper((unsigned char)c);
   }
};

LookupWorld& world()
{
   // Built on the first call and shared by the later ones. The benchmarks call this before their
   // timed loop starts, so construction is not measured.
   static LookupWorld w;
   return w;
}

/// One look-up per iteration, cycling through the keys.
template <class Key, class Lookup>
void cycleLookups(benchmark::State& state, const std::vector<Key>& keys, Lookup lookup)
{
   size_t i = 0;
   for (auto _ : state)
   {
      // Keeps the compiler from dropping a look-up whose result nobody uses.
      benchmark::DoNotOptimize(lookup(keys[i]));
      if (++i == keys.size())
         i = 0;
   }
   state.SetItemsProcessed((int64_t)state.iterations());
}

void BM_ResManagerFind(benchmark::State& state)
{
   cycleLookups(state, world().names, [](const std::string& name) { return ResourceManager->find(name.c_str()); });
}

void BM_ResDictionaryFindInterned(benchmark::State& state)
{
   cycleLookups(state, world().keys, [](const std::pair<const char*, const char*>& key) {
      return ResourceManager->findInterned(key.first, key.second);
   });
}

void BM_UnorderedMapPairOfPointers(benchmark::State& state)
{
   // Fetched once outside the lambda, so the timed look-ups do not go through the static's
   // initialisation check.
   LookupWorld& w = world();
   cycleLookups(state, w.keys, [&w](const std::pair<const char*, const char*>& key) { return w.byKey.find(key); });
}

void BM_UnorderedMapFullText(benchmark::State& state)
{
   LookupWorld& w = world();
   cycleLookups(state, w.exactNames, [&w](const std::string& name) { return w.byText.find(name); });
}

//----------------------------------------------------------------------------- churn

struct Blob : public ResourceInstance
{
   U32 mSize = 0;
};

// Loader for ".blob" files. It records only the stream's length (24 for the files written below)
// and reads no content, so the benchmark times the resource manager's work rather than parsing.
// The new object passes to the caller.
ResourceInstance* loadBlob(Stream& stream)
{
   Blob* blob = new Blob;
   blob->mSize = stream.getStreamSize();
   return blob;
}

/// Loads, releases and purges 100 small files over and over.
void BM_LoadUnlockPurgeChurn(benchmark::State& state)
{
   // Called for its side effects: it creates the resource manager and fills it, so the churn runs
   // among 50,000 other entries.
   world();
   std::string dir = BenchTemp::makeDir("churn");
   std::vector<std::string> names;
   for (int i = 0; i < 100; i++)
   {
      names.push_back(dir + "/blob" + std::to_string(i) + ".blob");
      FILE* f = std::fopen(names.back().c_str(), "wb");
      std::fputs("some bytes of a resource", f);
      std::fclose(f);
      ResourceObject* entry = ResourceManager->createResource(dir.c_str(), ("blob" + std::to_string(i) + ".blob").c_str());
      entry->mFlags = ResourceObject::LooseFile;
   }
   ResourceManager->registerExtension(".blob", loadBlob);
   for (auto _ : state)
   {
      // The handle ends with each pass of this inner loop, so none is left holding a blob when
      // purge runs after the hundredth file.
      for (const std::string& name : names)
      {
         Resource<Blob> handle = ResourceManager->load(name.c_str());
         benchmark::DoNotOptimize(handle.getObject());
      }
      ResourceManager->purge();
   }
   state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)names.size());
   std::filesystem::remove_all(dir);
}

//----------------------------------------------------------------------------- wildcard matching

const std::vector<std::string>& matchNames()
{
   // Filled on the first call and then shared, so both matchers see identical input.
   static std::vector<std::string> names;
   if (names.empty())
   {
      const char* exts[] = {".png", ".jpg", ".cs", ".dso", ".gui", ".wav"};
      for (int i = 0; i < 100000; i++)
         names.push_back("game/data/level" + std::to_string(i % 50) + "/object_" + std::to_string(i) + exts[i % 6]);
   }
   return names;
}

void BM_FindMatchIsMatch(benchmark::State& state)
{
   const auto& names = matchNames();
   for (auto _ : state)
   {
      // The count needs both a level starting with 1 and ".png": i = 12 gives
      // "game/data/level12/object_12.png" and matches, while i = 1 gives level1 but ".jpg" and
      // does not.
      U32 hits = 0;
      for (const std::string& name : names)
         hits += FindMatch::isMatch("game/*/level1*/*.png", name.c_str(), true);
      benchmark::DoNotOptimize(hits);
   }
   state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)names.size());
}

void BM_Fnmatch(benchmark::State& state)
{
   const auto& names = matchNames();
   for (auto _ : state)
   {
      U32 hits = 0;
      // fnmatch returns 0 for a match, hence the comparison. With flags 0 its "*" also crosses
      // "/".
      for (const std::string& name : names)
         hits += fnmatch("game/*/level1*/*.png", name.c_str(), 0) == 0;
      benchmark::DoNotOptimize(hits);
   }
   state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)names.size());
}
}

// The fixed count gives all four look-up benchmarks the same work: 20 full rounds of the 50,000
// keys.
BENCHMARK(BM_ResManagerFind)->Iterations(1000000);
BENCHMARK(BM_ResDictionaryFindInterned)->Iterations(1000000);
BENCHMARK(BM_UnorderedMapPairOfPointers)->Iterations(1000000);
BENCHMARK(BM_UnorderedMapFullText)->Iterations(1000000);
BENCHMARK(BM_LoadUnlockPurgeChurn);
BENCHMARK(BM_FindMatchIsMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fnmatch)->Unit(benchmark::kMillisecond);
