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

#include <cstdlib>

namespace fuzzSupport
{
inline void dropLine(ConsoleLogEntry::Level, const char*)
{
}

inline void init()
{
   dForceCNumericLocale();
   FrameAllocator::init();
   _StringTable::create();
   Compiler::registerScriptParser();
   Con::addConsumer(dropLine);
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
