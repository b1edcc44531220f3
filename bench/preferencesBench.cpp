// Preference look-ups by name, as dialogs make them: 10,000 look-ups among
// 500 preferences in the manager's name table against a
// std::unordered_map keyed by the lower-cased names (the query lower-cased
// the same way each time).

#include <benchmark/benchmark.h>

#include "benchSim.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "KVB/preferencesManager.h"
#include "console/console.h"
#include "console/simBase.h"

namespace
{
// Times the same batch of name queries against the preferences manager and against a hash map.
// prefNames supplies the stored names and queries derives the mixed-case requests from them, so
// both sides get identical input. Tables are filled before timing starts, and one iteration covers
// the whole batch.
const U32 kPrefs = 500;
const U32 kLookups = 10000;

std::vector<std::string> prefNames()
{
   std::vector<std::string> names;
   for (U32 i = 0; i < kPrefs; i++)
      names.push_back("Editor::Pref" + std::to_string(i) + "Value");
   return names;
}

/// The queries in mixed letter case.
std::vector<std::string> queries(const std::vector<std::string>& names)
{
   std::vector<std::string> out;
   for (U32 i = 0; i < kLookups; i++)
   {
      // 7919 shares no factor with 500, so the queries visit all 500 names in scattered order
      // before repeating, 20 times each in all. Query 1 asks for name 419, query 2 for name 338.
      std::string q = names[(i * 7919u) % names.size()];
      // Odd queries are upper-cased and even ones keep the stored spelling.
      if (i & 1)
         std::transform(q.begin(), q.end(), q.begin(), [](unsigned char c) { return (char)std::toupper(c); });
      out.push_back(q);
   }
   return out;
}

void BM_PreferenceLookupManager(benchmark::State& state)
{
   ensureBenchSim();
   const std::vector<std::string> names = prefNames();
   const std::vector<std::string> asked = queries(names);
   PreferencesManager* manager = new PreferencesManager;
   manager->registerObject();
   for (U32 i = 0; i < kPrefs; i++)
      manager->addPref(names[i].c_str(), "bench", "TextEdit", ("$benchPref" + std::to_string(i)).c_str(), "1",
                       PreferencesManager::ValueS32);
   for (auto _ : state)
      for (const std::string& q : asked)
         benchmark::DoNotOptimize(manager->findPref(q.c_str()));
   // Removed after the loop, so teardown is not timed.
   manager->deleteObject();
}
BENCHMARK(BM_PreferenceLookupManager);

void BM_PreferenceLookupUnorderedMap(benchmark::State& state)
{
   const std::vector<std::string> names = prefNames();
   const std::vector<std::string> asked = queries(names);
   // Works on its own copy, leaving the query list unchanged. The unsigned char parameter keeps
   // negative values away from tolower.
   auto lower = [](std::string s) {
      std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
      return s;
   };
   std::unordered_map<std::string, int> table;
   // Keys are folded as the queries are, so "EDITOR::PREF419VALUE" finds "Editor::Pref419Value".
   for (U32 i = 0; i < kPrefs; i++)
      table.emplace(lower(names[i]), (int)i);
   for (auto _ : state)
      for (const std::string& q : asked)
         benchmark::DoNotOptimize(table.find(lower(q)));
}
BENCHMARK(BM_PreferenceLookupUnorderedMap);
}
