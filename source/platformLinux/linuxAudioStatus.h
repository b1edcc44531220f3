#ifndef _KORVANE_LINUXAUDIOSTATUS_H_
#define _KORVANE_LINUXAUDIOSTATUS_H_

// Status codes of the sound back-end's platform calls (the audio files and
// the output queue). 0 is success; failures are negative, so they never
// meet the sound engine's own codes (1, 3, 4, 5) or OpenAL's error values
// (0xA001 and up), which are passed on beside them.

#include "platform/types.h"

namespace plat
{
enum AudioStatus : S32
{
   AudioStatusOK = 0,
   /// The file cannot be opened, or is no sound file we can describe.
   AudioErrOpenFailed = -1000,
   /// The file's sound data cannot be had as stored bytes (a container
   /// our readers do not know, or a short file).
   AudioErrDataUnavailable = -1001,
   /// Decoding failed part way through.
   AudioErrReadFailed = -1002,
   /// The track is not open.
   AudioErrFileClosed = -1003,

   /// A queue plays 8- or 16-bit linear PCM of one or two channels only.
   AudioErrUnsupportedFormat = -1010,
   /// No sound device can be had for the queue.
   AudioErrNoDevice = -1011,
   /// No queue, or one already disposed or released.
   AudioErrInvalidQueue = -1012,
   /// Not a buffer of this queue, or one the queue still holds.
   AudioErrInvalidBuffer = -1013,
   /// More bytes than the buffer was allocated with.
   AudioErrBufferTooSmall = -1014,
   /// Nothing is queued while a stop plays out what was queued.
   AudioErrStopping = -1015,
   /// OpenAL refused a call.
   AudioErrOpenAL = -1016
};
}

#endif
