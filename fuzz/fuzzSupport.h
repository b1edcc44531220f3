#ifndef _KORVANE_FUZZSUPPORT_H_
#define _KORVANE_FUZZSUPPORT_H_

// Start-up shared by the fuzz targets: the core libraries the compiler
// needs, the script parser, and a console that drops its output.

#include "console/compiler.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformFileIO.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzzSupport
{
inline void dropLine(ConsoleLogEntry::Level, const char*)
{
}

/// A fatal assertion ("Vector index out of range", say) stops the input as a
/// crash, so libFuzzer keeps it; warnings only log.
class AbortingAsserts : public PlatformAssert
{
public:
   bool process(Type type, const char* fileName, U32 lineNumber, const char* message) override
   {
      if (type != Warning)
      {
         std::fprintf(stderr, "Fatal: (%s @ %u) %s\n", fileName, lineNumber, message);
         std::abort();
      }
      return false;
   }
};

inline void init()
{
   dForceCNumericLocale();
   FrameAllocator::init();
   _StringTable::create();
   Compiler::registerScriptParser();
   Con::addConsumer(dropLine);
}

/// Makes the command line's relative paths absolute, then makes `dir` the
/// working directory (for a target whose files are named relative to its
/// resource root). libFuzzer reads its arguments after the target's
/// initialisation, so corpus folders, files and the path flags named
/// relative to where the run started still name the same places. False
/// when `dir` cannot be entered.
inline bool enterDirectory(const char* dir, int* argc, char*** argv)
{
   static std::vector<std::string> texts;
   static std::vector<char*> args;
   char cwd[4096];
   if (argc && argv && *argv && ::getcwd(cwd, sizeof(cwd)))
   {
      const char* const pathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                       "-merge_control_file=", "-features_dir=", "-seed_inputs=@"};
      auto absolute = [&](const std::string& path) {
         return path.empty() || path[0] == '/' ? path : std::string(cwd) + "/" + path;
      };
      texts.clear();
      // Crash inputs go where the run started, not into the target's folder.
      bool artifactsNamed = false;
      for (int i = 1; i < *argc; i++)
         artifactsNamed |= !std::string((*argv)[i]).compare(0, 17, "-artifact_prefix=") ||
                           !std::string((*argv)[i]).compare(0, 21, "-exact_artifact_path=");
      if (!artifactsNamed)
         texts.push_back(std::string("-artifact_prefix=") + cwd + "/");
      for (int i = 1; i < *argc; i++)
      {
         std::string arg = (*argv)[i];
         if (arg[0] != '-')
            arg = absolute(arg);
         else
            for (const char* flag : pathFlags)
               if (!arg.compare(0, std::string(flag).size(), flag))
                  arg = flag + absolute(arg.substr(std::string(flag).size()));
         texts.push_back(arg);
      }
      // libFuzzer insists on its own program name (argv[0]) staying.
      args.clear();
      args.push_back((*argv)[0]);
      for (std::string& text : texts)
         args.push_back(&text[0]);
      *argc = (int)args.size();
      args.push_back(nullptr);
      *argv = args.data();
   }
   return Platform::setCurrentDirectory(dir);
}

/// init(), then the console and the object system, taken down at exit.
inline void initWithObjects()
{
   init();
   Con::init();
   Sim::init();
   std::atexit([] {
      Sim::shutdown();
      Con::shutdown();
   });
}
}

#endif
