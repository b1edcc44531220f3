#ifndef _KORVANE_ZIPTESTSUPPORT_H_
#define _KORVANE_ZIPTESTSUPPORT_H_

// Helpers of the zip tests: running the standard tools (python3's zipfile,
// zip, unzip) that make and check fixtures, reading and patching files, and
// a resource manager with the temporary directory as the working directory.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/testTempDir.h"

namespace ZipTests
{
/// Runs a shell command; its exit code (-1 when it did not exit), output in
/// output when asked.
inline int runCommand(const std::string& command, std::string* output = nullptr)
{
   FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
   if (!pipe)
      return -1;
   char buffer[4096];
   size_t n;
   std::string text;
   while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
      text.append(buffer, n);
   const int status = ::pclose(pipe);
   if (output)
      *output = text;
   return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool haveTool(const char* name)
{
   return runCommand(std::string("command -v ") + name + " >/dev/null") == 0;
}

inline std::string quote(const std::string& text)
{
   std::string quoted = "'";
   for (char c : text)
      quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
   return quoted + "'";
}

/// The system's python3 (the distribution's own when present).
inline std::string pythonCommand()
{
   return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

inline bool havePython()
{
   return runCommand(pythonCommand() + " -c pass") == 0;
}

/// Runs a python3 script (given as text) with the arguments; true on exit 0.
inline bool runPython(const FileTests::TestTempDir& dir, const std::string& script, const std::string& args = "")
{
   const std::string file = dir.writeFile("fixture_script.py", script);
   std::string output;
   const int code = runCommand(pythonCommand() + " " + quote(file) + " " + args, &output);
   if (code != 0)
      ADD_FAILURE() << "python3 failed: " << output;
   std::remove(file.c_str());
   return code == 0;
}

/// `unzip -t` on an archive: true when every member tests good.
inline ::testing::AssertionResult unzipTests(const std::string& archive, const std::string& password = "")
{
   std::string output;
   const std::string pw = password.empty() ? "" : "-P " + quote(password) + " ";
   const int code = runCommand("unzip -t " + pw + quote(archive), &output);
   if (code == 0 && output.find("No errors detected") != std::string::npos)
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << "unzip -t exit " << code << ":\n" << output;
}

/// unzipTests where unzip is installed; success without it.
inline ::testing::AssertionResult unzipAccepts(const std::string& archive, const std::string& password = "")
{
   return haveTool("unzip") ? unzipTests(archive, password) : ::testing::AssertionSuccess();
}

/// Names of files in a directory that start with prefix.
inline std::vector<std::string> filesStartingWith(const std::string& directory, const std::string& prefix)
{
   std::vector<std::string> names;
   if (DIR* dir = ::opendir(directory.c_str()))
   {
      while (struct dirent* entry = ::readdir(dir))
         if (std::string(entry->d_name).compare(0, prefix.size(), prefix) == 0)
            names.push_back(entry->d_name);
      ::closedir(dir);
   }
   return names;
}

/// Points $TMPDIR at a directory while it lives, so temporary member files
/// can be counted.
class TempDirOverride
{
   std::string mSaved;
   bool mHadValue;

public:
   explicit TempDirOverride(const std::string& directory)
   {
      const char* old = std::getenv("TMPDIR");
      mHadValue = old != nullptr;
      mSaved = old ? old : "";
      ::setenv("TMPDIR", directory.c_str(), 1);
   }
   ~TempDirOverride()
   {
      if (mHadValue)
         ::setenv("TMPDIR", mSaved.c_str(), 1);
      else
         ::unsetenv("TMPDIR");
   }
};

/// Changes the working directory while it lives.
class WorkingDirectory
{
   std::string mSaved;

public:
   explicit WorkingDirectory(const std::string& directory)
   {
      char buffer[4096];
      mSaved = ::getcwd(buffer, sizeof(buffer)) ? buffer : "/";
      EXPECT_EQ(::chdir(directory.c_str()), 0);
   }
   ~WorkingDirectory() { (void)!::chdir(mSaved.c_str()); }
};

/// Whether any captured console line holds text.
inline bool sawText(const FileTests::ConsoleCapture& console, const std::string& text)
{
   for (const std::string& line : console.lines())
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

/// Sets "$Pref::Zip::Verbose" while it lives.
class VerboseZip
{
public:
   explicit VerboseZip(bool on = true) { Con::setBoolVariable("$Pref::Zip::Verbose", on); }
   ~VerboseZip() { Con::setBoolVariable("$Pref::Zip::Verbose", false); }
};

/// A resource manager for one test.
class ResourceManagerScope
{
public:
   ResourceManagerScope() { ResManager::create(); }
   ~ResourceManagerScope() { ResManager::destroy(); }
};

/// Little-endian access to file bytes held in a string.
inline U32 getU32(const std::string& bytes, size_t at)
{
   return (U32)(U8)bytes[at] | ((U32)(U8)bytes[at + 1] << 8) | ((U32)(U8)bytes[at + 2] << 16) |
          ((U32)(U8)bytes[at + 3] << 24);
}
inline U16 getU16(const std::string& bytes, size_t at)
{
   return (U16)((U8)bytes[at] | ((U8)bytes[at + 1] << 8));
}
inline void putU16(std::string& bytes, size_t at, U16 value)
{
   bytes[at] = (char)(value & 0xFF);
   bytes[at + 1] = (char)(value >> 8);
}
inline void putU32(std::string& bytes, size_t at, U32 value)
{
   for (int i = 0; i < 4; i++)
      bytes[at + i] = (char)((value >> (8 * i)) & 0xFF);
}

/// Offsets of every occurrence of a 4-byte signature.
inline std::vector<size_t> findSignatures(const std::string& bytes, U32 signature)
{
   std::vector<size_t> found;
   for (size_t i = 0; i + 4 <= bytes.size(); i++)
      if (getU32(bytes, i) == signature)
         found.push_back(i);
   return found;
}

/// Bytes that compress somewhat but not trivially.
inline std::string sampleBytes(size_t size, U32 seed)
{
   std::string bytes(size, '\0');
   U32 x = seed * 2654435761u + 1;
   for (size_t i = 0; i < size; i++)
   {
      x = x * 1664525u + 1013904223u;
      // Words from a small alphabet with runs, so deflate has work to do.
      bytes[i] = (x >> 28) < 3 ? ' ' : (char)('a' + ((x >> 24) % 16));
   }
   return bytes;
}
}

#endif
