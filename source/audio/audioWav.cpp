// RIFF WAV chunk walking and the sample conversion of uploads.

#include "audio/audioWav.h"

#include <AL/al.h>
#include "core/stream.h"

namespace AudioWav
{
namespace
{
/// Largest piece the walker skips in one read.
constexpr U32 SkipPiece = 1024;

U64 roundEven(U64 size)
{
   return (size + 1) & ~(U64)1;
}

bool tagIs(const char tag[4], const char* name)
{
   return tag[0] == name[0] && tag[1] == name[1] && tag[2] == name[2] && tag[3] == name[3];
}

/// What the stream still holds after its position.
U64 bytesLeft(Stream& stream)
{
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   return size > position ? size - position : 0;
}

bool atEnd(Stream& stream)
{
   return stream.getStatus() != Stream::Ok || bytesLeft(stream) == 0;
}

/// Reads and drops up to `count` bytes; what was actually passed over.
U64 skip(Stream& stream, U64 count)
{
   U8 scratch[SkipPiece];
   U64 skipped = 0;
   while (skipped < count && !atEnd(stream))
   {
      const U32 piece = (U32)(count - skipped < SkipPiece ? count - skipped : SkipPiece);
      const U32 before = stream.getPosition();
      stream.read(piece, scratch);
      const U32 moved = stream.getPosition() - before;
      skipped += moved;
      if (moved < piece)
         break;
   }
   return skipped;
}

/// Reads up to `bytes` bytes into out (resized to what arrived).
void readInto(Stream& stream, U32 bytes, Vector<U8>& out)
{
   out.setSize(bytes);
   if (!bytes)
      return;
   const U32 before = stream.getPosition();
   stream.read(bytes, out.address());
   U32 got = stream.getPosition() - before;
   if (got > bytes)
      got = bytes;
   out.setSize(got);
}

/// The "fmt " chunk; the bytes consumed of it.
U64 readFormat(Stream& stream, U64 chunkBytes, WavSamples& out, bool& pcm)
{
   pcm = false;
   if (chunkBytes < 16)
      return 0;   // too short to hold a format: no data follows it
   U16 tag = 0, channels = 0, blockAlign = 0, bits = 0;
   U32 rate = 0, bytesPerSecond = 0;
   const U32 before = stream.getPosition();
   const bool ok = stream.read(&tag) && stream.read(&channels) && stream.read(&rate) &&
                   stream.read(&bytesPerSecond) && stream.read(&blockAlign) && stream.read(&bits);
   const U64 consumed = stream.getPosition() - before;
   if (!ok)
      return consumed;
   if (tag == 1)
   {
      out.layout.channels = channels;
      out.layout.bits = bits;
      out.layout.rate = rate;
      pcm = true;
   }
   // Another tag's extension size and samples per block are of no use.
   return consumed;
}
}

S32 PcmLayout::alFormat() const
{
   if (channels == 1)
      return bits == 8 ? FormatMono8 : FormatMono16;
   return bits == 8 ? FormatStereo8 : FormatStereo16;
}

U32 PcmLayout::fileFrameBytes() const
{
   return (U32)channels * (((U32)bits + 7) / 8);
}

U32 PcmLayout::uploadFrameBytes() const
{
   return (channels == 1 ? 1u : 2u) * (bits == 8 ? 1u : 2u);
}

bool PcmLayout::uploadsAsIs() const
{
   return (channels == 1 || channels == 2) && (bits == 8 || bits == 16);
}

void convertFrames(const PcmLayout& layout, const U8* in, U32 frames, U8* out)
{
   const U32 sampleBytes = ((U32)layout.bits + 7) / 8;
   const U32 inFrame = layout.fileFrameBytes();
   const U32 outChannels = layout.channels == 1 ? 1 : 2;
   const bool eightBit = layout.bits == 8;
   for (U32 f = 0; f < frames; f++, in += inFrame)
      for (U32 c = 0; c < outChannels; c++)
      {
         const U8* sample = in + c * sampleBytes;
         if (eightBit)
            *out++ = sample[0];
         else if (sampleBytes >= 2)
         {
            // Little-endian: the top 16 bits are the last two bytes.
            *out++ = sample[sampleBytes - 2];
            *out++ = sample[sampleBytes - 1];
         }
         else
         {
            // Narrower than a byte: unsigned, as 8-bit samples are.
            const U16 wide = (U16)(((S32)sample[0] - 128) * 256);
            *out++ = (U8)(wide & 0xFF);
            *out++ = (U8)(wide >> 8);
         }
      }
}

bool upload(U32 buffer, const PcmLayout& layout, const U8* bytes, U32 size)
{
   const U32 inFrame = layout.fileFrameBytes();
   if (!inFrame)
      return false;
   const U32 frames = size / inFrame;
   alGetError();
   if (layout.uploadsAsIs())
      alBufferData(buffer, layout.alFormat(), bytes, (ALsizei)(frames * inFrame), (ALsizei)layout.rate);
   else
   {
      Vector<U8> converted;
      converted.setSize(frames * layout.uploadFrameBytes());
      convertFrames(layout, bytes, frames, converted.address());
      alBufferData(buffer, layout.alFormat(), converted.address(), (ALsizei)converted.size(),
                   (ALsizei)layout.rate);
   }
   return alGetError() == AL_NO_ERROR;
}

bool uploadFromStream(Stream& stream, const PcmLayout& layout, U32 bytes, U32 buffer, U32& bytesRead)
{
   Vector<U8> piece;
   readInto(stream, bytes, piece);
   bytesRead = piece.size();
   return upload(buffer, layout, piece.address(), piece.size());
}

bool readSamples(Stream& stream, WavSamples& out)
{
   out = WavSamples();
   char riffTag[4], formTag[4];
   U32 riffSize = 0;
   if (!stream.read(4, riffTag) || !stream.read(&riffSize) || !stream.read(4, formTag))
      return false;
   // Sizes in 64 bits: a declared 0xFFFFFFFF rounds up without wrapping. A
   // RIFF size below 4 leaves remaining negative, and only the end of the
   // stream stops the walk.
   S64 remaining = (S64)roundEven(riffSize) - 4;

   char chunkId[4];
   U32 chunkSize = 0;
   if (!stream.read(4, chunkId) || !stream.read(&chunkSize))
      return false;

   bool pcm = false;
   while (remaining != 0 && !atEnd(stream))
   {
      const U64 chunkBytes = roundEven(chunkSize);
      U64 consumed = 0;
      if (tagIs(chunkId, "fmt "))
         consumed = readFormat(stream, chunkBytes, out, pcm);
      else if (tagIs(chunkId, "data") && pcm)
      {
         // The declared size is cut to what the stream holds, in whole
         // frames; only bytes actually read are kept.
         U64 wanted = chunkSize < bytesLeft(stream) ? chunkSize : bytesLeft(stream);
         const U32 frame = out.layout.fileFrameBytes();
         wanted = frame ? wanted - wanted % frame : 0;
         readInto(stream, (U32)wanted, out.data);
         consumed = out.data.size();
         if (frame)
            out.data.setSize(out.data.size() - out.data.size() % frame);
         out.hasData = true;
      }
      // "smpl" (loop points) and every other chunk carry nothing we use.
      if (consumed < chunkBytes)
         skip(stream, chunkBytes - consumed);

      remaining -= (S64)chunkBytes + 8;
      if (!stream.read(4, chunkId) || !stream.read(&chunkSize))
         break;
   }
   // A "fmt " after the data sets the layout it is uploaded with; the data
   // is kept in whole frames of that layout, or dropped when it has none.
   const U32 frame = out.layout.fileFrameBytes();
   if (!frame)
      out.hasData = false;
   else
      out.data.setSize(out.data.size() - out.data.size() % frame);
   return out.hasData;
}
}
