#ifndef _KORVANE_LINUXFRAMECAPTURE_H_
#define _KORVANE_LINUXFRAMECAPTURE_H_

// What the view reads back from the frames it presents: the screenshot the
// script asked for (taken from the next frame presented after the call) and
// the frame files of the launcher's --dump-frames.

#include "platform/types.h"

namespace plat
{
class iPhoneOGLVideo;

namespace FrameCapture
{
enum ShotFormat
{
   ShotPNG,
   ShotJPEG
};

/// The next frame presented is written to path (a full path already
/// checked); a shot still pending is replaced.
void requestShot(const char* path, ShotFormat format);
bool isShotPending();
/// At shutdown: a shot no frame followed is reported and dropped.
void shutdown();

/// Every `every`-th presented frame (every one for 0 or 1) goes to
/// DIR/frame-NNNNNN.png, NNNNNN the number of the presented frame counted
/// from 1. False, with the reason in error, when the directory cannot be
/// made or written.
bool startFrameDump(const char* directory, U32 every, char* error, U32 errorSize);
/// Ends the frame files; the number of frames due that could not be written.
U32 stopFrameDump();

/// Called by the view just before it presents a frame.
void framePresented(iPhoneOGLVideo& view);
}
}

#endif
