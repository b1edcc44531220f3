#ifndef _KORVANE_BENCH_BENCHNAMES_H_
#define _KORVANE_BENCH_BENCHNAMES_H_

// Deterministic, engine-like identifiers for the benchmarks.

#include <string>
#include <vector>

#include "platform/types.h"

namespace BenchNames
{
/// A small linear congruential generator, so every run sees the same data.
struct Lcg
{
   U32 state;
   explicit Lcg(U32 seed) : state(seed) {}
   U32 next()
   {
      state = state * 1664525u + 1013904223u;
      return state >> 8;
   }
};

/// count distinct names in lower case, 6 to 30 characters.
inline std::vector<std::string> makeNames(U32 count)
{
   static const char* const stems[] = {"gui",     "scene",  "onMouseDown", "pref::K2D::", "Game::",  "sprite",
                                       "layer",   "tile",   "particle",    "behavior",    "profile", "sound",
                                       "onTouch", "update", "datablock",   "position",    "extent",  "texture"};
   std::vector<std::string> names;
   names.reserve(count);
   Lcg rng(12345);
   for (U32 i = 0; i < count; i++)
   {
      std::string name = stems[rng.next() % (sizeof(stems) / sizeof(stems[0]))];
      name += std::to_string(i);
      U32 tail = rng.next() % 8;
      for (U32 t = 0; t < tail; t++)
         name += (char)('a' + rng.next() % 26);
      for (char& c : name)
         if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
      names.push_back(name);
   }
   return names;
}

/// The same name with every letter's case picked at random.
inline std::string mixCase(const std::string& name, Lcg& rng)
{
   std::string out = name;
   for (char& c : out)
      if (c >= 'a' && c <= 'z' && (rng.next() & 1))
         c = (char)(c - 'a' + 'A');
   return out;
}
}

#endif
