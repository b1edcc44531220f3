#ifndef _KORVANE_BENCH_BENCHGLVIEW_H_
#define _KORVANE_BENCH_BENCHGLVIEW_H_

// The one headless 480 x 320 GL view every drawing benchmark shares, with a
// quiet console.

#include <cstdlib>

#include "benchSim.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/platformState.h"

namespace BenchGL
{
inline void dropLine(ConsoleLogEntry::Level, const char*) {}

/// Makes the view the first time; true while it exists and is current.
inline bool headlessView()
{
   static bool tried = false;
   if (!tried)
   {
      tried = true;
      ensureBenchSim();
      Con::addConsumer(dropLine);
      ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      plat::Display::setAvailable(false);
      platState.glView = plat::iPhoneOGLVideo::initWithFrame(0, 0, 480, 320);
      if (platState.glView)
         platState.glView->layoutSubviews();
   }
   return platState.glView && platState.glView->makeCurrent();
}

/// What a GUI frame needs besides the view: objects, resources, textures
/// and a 480 x 320 window.
inline void guiEnvironment()
{
   ensureBenchSim();
   if (!TextureManager::smTextureManagerActive)
      TextureManager::create();
   platState.windowWidth = 480;
   platState.windowHeight = 320;
}
}

#endif
