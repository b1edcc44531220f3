#ifndef _KORVANE_TESTS_BUILTINTESTUTIL_H_
#define _KORVANE_TESTS_BUILTINTESTUTIL_H_

// Calling built-in console functions from tests the way engine code does.

#include <cstdio>
#include <string>
#include <vector>

#include "consoleTestUtil.h"

namespace BuiltinTest
{
/// Calls a console function by name through the console (argument checks
/// included) and copies its result.
inline std::string call(const char* name, std::vector<const char*> args = {})
{
   args.insert(args.begin(), name);
   return Con::execute((S32)args.size(), args.data());
}

/// The texts of the lines captured at a level.
inline std::vector<std::string> linesAt(const ConsoleCapture& capture, ConsoleLogEntry::Level level)
{
   std::vector<std::string> out;
   for (const ConsoleCapture::Line& l : capture.lines)
      if (l.level == level)
         out.push_back(l.text);
   return out;
}

/// Writes a file at a full path; returns the path.
inline std::string writeFileAt(const std::string& full, const std::string& bytes)
{
   if (FILE* f = std::fopen(full.c_str(), "wb"))
   {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
   }
   return full;
}

inline bool hasLine(const ConsoleCapture& capture, const std::string& text)
{
   for (const ConsoleCapture::Line& l : capture.lines)
      if (l.text == text)
         return true;
   return false;
}
}

#endif
