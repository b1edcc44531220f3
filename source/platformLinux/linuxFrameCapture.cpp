/*
 * Turns presented frames into image files, either as a single requested screenshot or as a
 * numbered series. Requests only set file-scope state; the work happens in framePresented, which
 * reads the view's pixels once, flips them into a shared RGB buffer and hands that to FrameWriter
 * for whichever outputs are due. A screenshot request lasts for one write attempt, while a dump
 * runs from startFrameDump to stopFrameDump. The state has no locking, so the calls must not
 * overlap.
 */
#include "platformLinux/linuxFrameCapture.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include "console/console.h"
#include "core/resManager.h"
#include "platform/platformApp.h"
#include "core/tVector.h"
#include "platformLinux/linuxFrameWriter.h"
#include "platformLinux/linuxGLView.h"

namespace plat
{
namespace FrameCapture
{
namespace
{
// Owned copy of the target path; non-null means that a shot is pending.
char* sgShotPath = nullptr;
ShotFormat sgShotFormat = ShotPNG;

// Owned copy; non-null means that a dump is running.
char* sgDumpDirectory = nullptr;
// Never 0, since framePresented divides by it.
U32 sgDumpEvery = 1;
U32 sgFramesPresented = 0;
U32 sgFramesLost = 0;

Vector<U8> sgRgba;
Vector<U8> sgRgb;

void clearShot()
{
   dFree(sgShotPath);
   sgShotPath = nullptr;
}

/// Reads the view's frame into sgRgb (RGB, top row first).
void readFrame(iPhoneOGLVideo& view)
{
   S32 width = view.backingWidth, height = view.backingHeight;
   // Four bytes a pixel are read and three kept: 640 by 480 takes 1,228,800 and 921,600 bytes.
   sgRgba.setSize((U32)width * height * 4);
   sgRgb.setSize((U32)width * height * 3);
   view.readPixels(0, 0, width, height, sgRgba.address());
   FrameWriter::rgbaBottomUpToRgb(sgRgba.address(), width, height, sgRgb.address());
}
}

void requestShot(const char* path, ShotFormat format)
{
   clearShot();
   sgShotPath = dStrdup(path);
   sgShotFormat = format;
}

bool isShotPending()
{
   return sgShotPath != nullptr;
}

void shutdown()
{
   if (sgShotPath)
      Con::warnf("screenShot: no frame was presented after the call; \"%s\" was not written", sgShotPath);
   clearShot();
}

bool startFrameDump(const char* directory, U32 every, char* error, U32 errorSize)
{
   // Only the last directory of the path is made; a missing parent makes mkdir fail.
   struct stat info;
   if (::stat(directory, &info) != 0)
   {
      if (::mkdir(directory, 0777) != 0)
      {
         dSprintf(error, errorSize, "cannot make the frame directory \"%s\": %s", directory, std::strerror(errno));
         return false;
      }
   }
   else if (!S_ISDIR(info.st_mode))
   {
      dSprintf(error, errorSize, "\"%s\" is not a directory", directory);
      return false;
   }
   // Creating files in a directory takes both write and search permission.
   if (::access(directory, W_OK | X_OK) != 0)
   {
      dSprintf(error, errorSize, "cannot write frames to \"%s\": %s", directory, std::strerror(errno));
      return false;
   }
   // State changes only after the checks have passed, so a failed start leaves a running dump as
   // it was.
   dFree(sgDumpDirectory);
   sgDumpDirectory = dStrdup(directory);
   sgDumpEvery = every ? every : 1;
   sgFramesPresented = 0;
   sgFramesLost = 0;
   return true;
}

U32 stopFrameDump()
{
   // Taken before the reset, as the count is the return value.
   const U32 lost = sgFramesLost;
   sgFramesLost = 0;
   dFree(sgDumpDirectory);
   sgDumpDirectory = nullptr;
   sgFramesPresented = 0;
   sgRgba.clear();
   sgRgb.clear();
   sgRgba.freeStorage();
   sgRgb.freeStorage();
   return lost;
}

void framePresented(iPhoneOGLVideo& view)
{
   // Counted even with no dump running; startFrameDump sets it back to 0, so the next frame is
   // number 1.
   sgFramesPresented++;
   // With sgDumpEvery at 3, frames 3, 6 and 9 are due, the first as frame-000003.png.
   bool dump = sgDumpDirectory && sgFramesPresented % sgDumpEvery == 0;
   if (!sgShotPath && !dump)
      return;
   // There is nothing to read from an empty view; a pending shot waits for a later frame.
   if (view.backingWidth <= 0 || view.backingHeight <= 0)
      return;
   readFrame(view);
   if (sgShotPath)
   {
      // A shot may replace an earlier one: written whole or not at all.
      if (sgShotFormat == ShotPNG)
         FrameWriter::writePNG(sgShotPath, sgRgb.address(), view.backingWidth, view.backingHeight,
                               FrameWriter::Writing::Whole);
      else
         FrameWriter::writeJPEG(sgShotPath, sgRgb.address(), view.backingWidth, view.backingHeight, 90,
                                FrameWriter::Writing::Whole);
      // Dropped even when the write failed, so a bad path is not tried again on each frame.
      clearShot();
   }
   if (dump)
   {
      char path[1024];
      dSprintf(path, sizeof(path), "%s/frame-%06u.png", sgDumpDirectory, sgFramesPresented);
      if (!FrameWriter::writePNG(path, sgRgb.address(), view.backingWidth, view.backingHeight))
         sgFramesLost++;
   }
}
}
}

bool Platform::requestScreenShot(const char* path, const char* format)
{
   plat::FrameCapture::ShotFormat shotFormat;
   if (!dStricmp(format, "PNG"))
      shotFormat = plat::FrameCapture::ShotPNG;
   else if (!dStricmp(format, "JPEG"))
      shotFormat = plat::FrameCapture::ShotJPEG;
   else
   {
      Con::errorf("screenShot: unknown format \"%s\" (JPEG or PNG)", format);
      return false;
   }
   if (!ResourceManager || !ResourceManager->isValidWriteFileName(path))
   {
      Con::errorf("screenShot: \"%s\" is not in a writeable path", path);
      return false;
   }
   plat::FrameCapture::requestShot(path, shotFormat);
   // True means that the request is queued; the file is written with a later frame.
   return true;
}
