// Missing files named on standard error, once per name.

#include "platform/platformMissingFile.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include "console/codeBlock.h"
#include "platform/platformThread.h"
#include "platformLinux/platformState.h"

namespace
{
std::mutex& reportedLock()
{
   static std::mutex* sLock = new std::mutex;
   return *sLock;
}

/// Names already reported. Never destroyed: a file may go missing while
/// exit handlers run after static destructors.
std::set<std::string>& reportedNames()
{
   static std::set<std::string>* sNames = new std::set<std::string>;
   return *sNames;
}
}

namespace Platform
{
void reportMissingFile(const char* name)
{
   if (!name || !*name)
      return;
   {
      std::lock_guard<std::mutex> hold(reportedLock());
      if (!reportedNames().insert(name).second)
         return;
   }
   // Only the main thread runs scripts; a sound thread opening the next
   // track knows no statement.
   const bool mainThread = !platState.mainThreadId || ThreadManager::getCurrentThreadId() == platState.mainThreadId;
   const char* script = nullptr;
   U32 line = 0;
   if (mainThread && CodeBlock::getCallSite(script, line))
   {
      // Typed-in or evaluated text has no lines of its own.
      if (line)
         std::fprintf(stderr, "korvane: %s:%u: file not found: \"%s\"\n", script, line, name);
      else
         std::fprintf(stderr, "korvane: %s: file not found: \"%s\"\n", script, name);
   }
   else
      std::fprintf(stderr, "korvane: file not found: \"%s\"\n", name);
   std::fflush(stderr);
}
}
