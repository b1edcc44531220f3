// Presenting frames on the headless view: through the display device
// (which must cost what glFinish on the same context costs), and with frame
// files on, the readback plus PNG writing against the readback alone.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <unistd.h>
#include <vector>
#include "benchGLView.h"
#include "benchTemp.h"
#include "console/console.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxFrameCapture.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/linuxOpenGLDevice.h"
#include "platformLinux/platformState.h"

namespace
{
int removeOne(const char* path, const struct stat*, int, struct FTW*)
{
   return std::remove(path);
}

/// The headless 480 × 320 view with the OpenGL device current, made once.
bool setUpView()
{
   static bool ready = false;
   if (ready)
      return true;
   if (!BenchGL::headlessView())
      return false;
   Video::init();
   Video::installDevice(OpenGLDevice::create());
   Video::smCurrentDevice = Video::getDevice("OpenGL");
   ready = true;
   return true;
}

/// A frame's worth of work: a clear with a colour that changes.
void drawFrame(U32 n)
{
   glClearColor((n % 256) / 255.0f, 0.25f, 0.5f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
}

void BM_PresentThroughTheDevice(benchmark::State& state)
{
   if (!setUpView())
      return state.SkipWithError("no headless GL context");
   U32 n = 0;
   for (auto _ : state)
   {
      drawFrame(n++);
      Video::swapBuffers();
   }
}
BENCHMARK(BM_PresentThroughTheDevice)->Unit(benchmark::kMicrosecond);

void BM_GlFinishOnTheSameContext(benchmark::State& state)
{
   if (!setUpView())
      return state.SkipWithError("no headless GL context");
   U32 n = 0;
   for (auto _ : state)
   {
      drawFrame(n++);
      glFinish();
   }
}
BENCHMARK(BM_GlFinishOnTheSameContext)->Unit(benchmark::kMicrosecond);

void BM_PresentWithFrameFiles(benchmark::State& state)
{
   if (!setUpView())
      return state.SkipWithError("no headless GL context");
   const std::string dir = BenchTemp::makeDir("frames");
   char error[256];
   if (dir.empty() || !plat::FrameCapture::startFrameDump(dir.c_str(), 1, error, sizeof(error)))
      return state.SkipWithError("no frame directory");
   U32 n = 0;
   for (auto _ : state)
   {
      drawFrame(n++);
      Video::swapBuffers();
   }
   plat::FrameCapture::stopFrameDump();
   // The frames would fill the disk over a long run.
   ::nftw(dir.c_str(), &removeOne, 16, FTW_DEPTH | FTW_PHYS);
}
BENCHMARK(BM_PresentWithFrameFiles)->Unit(benchmark::kMicrosecond);

void BM_ReadPixelsAlone(benchmark::State& state)
{
   if (!setUpView())
      return state.SkipWithError("no headless GL context");
   std::vector<U8> rgba(480 * 320 * 4);
   U32 n = 0;
   for (auto _ : state)
   {
      drawFrame(n++);
      platState.glView->readPixels(0, 0, 480, 320, rgba.data());
      benchmark::DoNotOptimize(rgba.data());
   }
}
BENCHMARK(BM_ReadPixelsAlone)->Unit(benchmark::kMicrosecond);
}
