#ifndef _KORVANE_TESTTEMPDIR_H_
#define _KORVANE_TESTTEMPDIR_H_

// A fresh temporary directory for one test, removed with everything in it
// when the test ends.

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace FileTests
{
class TestTempDir
{
   std::string mPath;
   bool mKeep = false;

   static int removeOne(const char* path, const struct stat*, int, struct FTW*)
   {
      ::chmod(path, 0700);
      return std::remove(path);
   }

public:
   TestTempDir()
   {
      const char* base = std::getenv("TMPDIR");
      std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvane-test.XXXXXX";
      char* made = ::mkdtemp(&pattern[0]);
      mPath = made ? made : "";
   }
   ~TestTempDir()
   {
      if (!mPath.empty() && !mKeep)
         ::nftw(mPath.c_str(), &removeOne, 16, FTW_DEPTH | FTW_PHYS);
   }
   TestTempDir(const TestTempDir&) = delete;
   TestTempDir& operator=(const TestTempDir&) = delete;

   const char* path() const { return mPath.c_str(); }
   /// Leaves the directory in place when the test ends (for a failure's
   /// evidence).
   void keep() { mKeep = true; }
   /// The path of a name inside the directory.
   std::string operator/(const std::string& name) const { return mPath + "/" + name; }

   /// Writes a file with the given bytes.
   std::string writeFile(const std::string& name, const std::string& bytes) const
   {
      std::string full = *this / name;
      FILE* f = std::fopen(full.c_str(), "wb");
      if (f)
      {
         std::fwrite(bytes.data(), 1, bytes.size(), f);
         std::fclose(f);
      }
      return full;
   }
   /// The bytes of a file ("" when missing).
   static std::string readFile(const std::string& full)
   {
      std::string bytes;
      FILE* f = std::fopen(full.c_str(), "rb");
      if (!f)
         return bytes;
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
         bytes.append(buffer, n);
      std::fclose(f);
      return bytes;
   }
};
}

#endif
