#ifndef _KORVANE_AUDIOWAV_H_
#define _KORVANE_AUDIOWAV_H_

// RIFF WAV reading for sound buffers and streams.
//
// OpenAL gets one of four formats: mono or stereo, 8 or 16 bits. A file of
// other layouts keeps the format value of its channel count (mono for one
// channel, stereo for any other count) and of its width (8-bit for 8 bits,
// 16-bit for any other), and its samples are converted on the way: the top
// 16 bits of each wider sample, the first two channels of more.

#include "core/tVector.h"
#include "platform/types.h"

class Stream;

namespace AudioWav
{
/// The OpenAL format values.
enum : S32
{
   FormatMono8 = 0x1100,
   FormatMono16 = 0x1101,
   FormatStereo8 = 0x1102,
   FormatStereo16 = 0x1103
};

/// How the samples of a file are laid out.
struct PcmLayout
{
   U16 channels = 1;
   U16 bits = 16;
   U32 rate = 22050;

   /// The OpenAL format value of the layout.
   S32 alFormat() const;
   /// Bytes of one frame in the file (0 when the layout holds no samples).
   U32 fileFrameBytes() const;
   /// Bytes of one frame as uploaded.
   U32 uploadFrameBytes() const;
   /// True when the file's bytes can be uploaded as they are.
   bool uploadsAsIs() const;
};

/// Converts whole frames of file bytes into the uploaded layout; out holds
/// frames * uploadFrameBytes() bytes.
void convertFrames(const PcmLayout& layout, const U8* in, U32 frames, U8* out);

/// Samples read from a file, ready to upload.
struct WavSamples
{
   PcmLayout layout;
   /// The file's sample bytes, whole frames only.
   Vector<U8> data;
   bool hasData = false;
};

/// The RIFF chunks of a stream, walked from its position: the RIFF header
/// first, then one chunk header after another. Each chunk's bytes (its
/// declared size rounded up to even) count against the RIFF size; the walk
/// ends when they are used up, at the end of the stream or at a header cut
/// short.
class ChunkWalker
{
public:
   explicit ChunkWalker(Stream& stream);

   /// True while a chunk header has been read and the walk goes on.
   bool more() const;
   /// Whether the current chunk's id is the four characters of name.
   bool is(const char* name) const;
   /// The current chunk's declared size, cut to what the stream holds.
   U64 bytesHeld() const;
   /// Reads the layout fields of a "fmt " chunk into layout and its format
   /// tag; the bytes consumed (0 for a chunk too short to hold them, which
   /// leaves layout untouched).
   U64 readFormat(PcmLayout& layout, U32& formatTag);
   /// Skips what is left of the current chunk after `consumed` bytes and
   /// reads the next header.
   void next(U64 consumed);

private:
   Stream& mStream;
   S64 mRemaining;
   char mId[4];
   U32 mSize;
   bool mValid;

   bool readHeader();
};

/// Walks the RIFF chunks of the stream from its position: "fmt " (PCM),
/// "data" and "smpl"; every other chunk is skipped. The data is cut to what
/// the stream holds, in whole frames. False when no PCM data was found.
bool readSamples(Stream& stream, WavSamples& out);

/// Walks the RIFF chunks of the stream from its position to the first
/// "data" chunk after a "fmt ", which gives the layout whatever its format
/// tag and size. The stream is left at the first sample byte and dataSize
/// holds the chunk's size, cut to what the stream holds. False when no such
/// chunk is found.
bool findData(Stream& stream, PcmLayout& layout, U32& dataSize);

/// Appends up to `bytes` bytes of the stream to out; the bytes the stream
/// delivered.
U32 appendFromStream(Stream& stream, U32 bytes, Vector<U8>& out);

/// Fills the OpenAL buffer with whole frames of file bytes, converting when
/// needed. True when OpenAL reports no error.
bool upload(U32 buffer, const PcmLayout& layout, const U8* bytes, U32 size);
}

#endif
