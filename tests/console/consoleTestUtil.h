#ifndef _KORVANE_TESTS_CONSOLETESTUTIL_H_
#define _KORVANE_TESTS_CONSOLETESTUTIL_H_

// Helpers for console tests: capturing console lines, fake compiled code and
// fake objects behind the console's seams, and temporary directories.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleInternal.h"

// Kept in their own namespace so they never clash with other test helpers.
namespace ConsoleTest
{
/// Collects every console line while alive (captures may nest).
class ConsoleCapture
{
public:
   struct Line
   {
      ConsoleLogEntry::Level level;
      std::string text;
   };
   std::vector<Line> lines;

   ConsoleCapture()
   {
      if (sActive.empty())
         Con::addConsumer(&consume);
      sActive.push_back(this);
   }
   ~ConsoleCapture()
   {
      for (size_t i = 0; i < sActive.size(); i++)
         if (sActive[i] == this)
            sActive.erase(sActive.begin() + (long)i);
      if (sActive.empty())
         Con::removeConsumer(&consume);
   }
   std::vector<std::string> texts() const
   {
      std::vector<std::string> out;
      for (const Line& l : lines)
         out.push_back(l.text);
      return out;
   }

private:
   static inline std::vector<ConsoleCapture*> sActive;
   static void consume(ConsoleLogEntry::Level level, const char* line)
   {
      for (ConsoleCapture* c : sActive)
         c->lines.push_back({level, line});
   }
};

/// The in-memory log's texts from index start on.
inline std::vector<std::string> logTextsFrom(U32 start)
{
   ConsoleLogEntry* log;
   U32 size;
   Con::getLockLog(log, size);
   std::vector<std::string> out;
   for (U32 i = start; i < size; i++)
      out.push_back(log[i].mString);
   Con::unlockLog();
   return out;
}

inline U32 logSize()
{
   ConsoleLogEntry* log;
   U32 size;
   Con::getLockLog(log, size);
   Con::unlockLog();
   return size;
}

/// A fresh temporary directory, removed with its files when done.
class TempDir
{
public:
   std::string path;
   TempDir()
   {
      char pattern[] = "/tmp/korvaneConsoleXXXXXX";
      const char* made = mkdtemp(pattern);
      path = made ? made : "";
   }
   ~TempDir()
   {
      if (!path.empty())
         std::system(("rm -rf '" + path + "'").c_str());
   }
   std::string file(const char* name) const { return path + "/" + name; }
};

inline std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream ss;
   ss << in.rdbuf();
   return ss.str();
}

inline bool fileExists(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return in.good();
}

/// The file's inode number (0 when there is no file): a file replaced by a
/// rename gets a new one, a file written in place keeps its own.
inline U64 fileIdentity(const std::string& path)
{
   struct stat st;
   return ::stat(path.c_str(), &st) == 0 ? (U64)st.st_ino : 0;
}

/// Installs hook tables for a test and restores the previous ones.
template <class Hooks>
class ScopedHooks
{
   Hooks& mTarget;
   Hooks mSaved;

public:
   ScopedHooks(Hooks& target, const Hooks& replacement) : mTarget(target), mSaved(target) { mTarget = replacement; }
   ~ScopedHooks() { mTarget = mSaved; }
};

}

using namespace ConsoleTest;

#endif
