#ifndef _KORVANE_TESTS_PROGRAMFOLDERS_H_
#define _KORVANE_TESTS_PROGRAMFOLDERS_H_

// The folders a test run of the program needs, in a fresh temporary
// directory: "bundle" (the program's bundle), "userdata" (its user data
// directory) and "g" (the game's folder).

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "platformLinux/testTempDir.h"

namespace ProgramTests
{
class ProgramFolders : public ::testing::Test
{
protected:
   FileTests::TestTempDir dir;

   void SetUp() override
   {
      for (const char* sub : {"bundle", "userdata", "g"})
         ::mkdir((dir / sub).c_str(), 0700);
   }

   /// extra, and the variables that point the program at the bundle and
   /// the user data folder.
   std::vector<std::string> environment(std::vector<std::string> extra = {}) const
   {
      extra.push_back("KORVANE_BUNDLE_DIR=" + (dir / "bundle"));
      extra.push_back("KORVANE_USERDATA=" + (dir / "userdata"));
      return extra;
   }
};

inline bool contains(const std::string& text, const std::string& part)
{
   return text.find(part) != std::string::npos;
}
}

#endif
