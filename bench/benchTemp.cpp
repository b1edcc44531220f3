/*
 * Hands out scratch paths below one directory that is made on first use. Its name sits in a
 * function-local static shared by the calls, and an empty name means that there is no directory.
 */
#include "benchTemp.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace
{
std::string& runDirectory()
{
   static std::string dir;
   return dir;
}
}

namespace BenchTemp
{
const std::string& runDir()
{
   std::string& dir = runDirectory();
   if (dir.empty())
   {
      const char* base = std::getenv("TMPDIR");
      std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvane-bench.XXXXXX";
      if (::mkdtemp(&pattern[0]))
      {
         dir = pattern;
         // The static string was constructed before this registration, so it is still alive when
         // the exit handler runs. After an earlier removeAll the name is empty and the handler
         // does nothing.
         std::atexit(BenchTemp::removeAll);
      }
   }
   return dir;
}

std::string makeDir(const char* name)
{
   static unsigned serial = 0;
   const std::string& root = runDir();
   if (root.empty())
      return std::string();
   for (;;)
   {
      std::string dir = root + "/" + name + "." + std::to_string(++serial);
      if (::mkdir(dir.c_str(), 0700) == 0)
         return dir;
      if (errno != EEXIST)
         return std::string();
   }
}

std::string makeFile(const char* name)
{
   const std::string dir = makeDir(name);
   return dir.empty() ? std::string() : dir + "/" + name;
}

void removeAll()
{
   std::string& dir = runDirectory();
   if (dir.empty())
      return;
   std::error_code ignored;
   std::filesystem::remove_all(dir, ignored);
   dir.clear();
}
}
