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

/// Bytes of the format fields every "fmt " chunk starts with.
constexpr U32 FormatBytes = 16;
}

ChunkWalker::ChunkWalker(Stream& stream) : mStream(stream), mRemaining(0), mSize(0), mValid(false)
{
   char riffTag[4], formTag[4];
   U32 riffSize = 0;
   if (!stream.read(4, riffTag) || !stream.read(&riffSize) || !stream.read(4, formTag))
      return;
   // Sizes in 64 bits: a declared 0xFFFFFFFF rounds up without wrapping. A
   // RIFF size below 4 leaves remaining negative, and only the end of the
   // stream stops the walk.
   mRemaining = (S64)roundEven(riffSize) - 4;
   mValid = readHeader();
}

bool ChunkWalker::readHeader()
{
   return mStream.read(4, mId) && mStream.read(&mSize);
}

bool ChunkWalker::more() const
{
   return mValid && mRemaining != 0 && !atEnd(mStream);
}

bool ChunkWalker::is(const char* name) const
{
   return tagIs(mId, name);
}

U64 ChunkWalker::bytesHeld() const
{
   const U64 left = bytesLeft(mStream);
   return mSize < left ? mSize : left;
}

void ChunkWalker::next(U64 consumed)
{
   const U64 chunkBytes = roundEven(mSize);
   if (consumed < chunkBytes)
      skip(mStream, chunkBytes - consumed);
   mRemaining -= (S64)chunkBytes + 8;
   mValid = readHeader();
}

U64 ChunkWalker::readFormat(PcmLayout& layout, U32& formatTag)
{
   formatTag = 0;
   if (roundEven(mSize) < FormatBytes)
      return 0;   // too short to hold a format
   U16 tag = 0, channels = 0, blockAlign = 0, bits = 0;
   U32 rate = 0, bytesPerSecond = 0;
   const U32 before = mStream.getPosition();
   const bool ok = mStream.read(&tag) && mStream.read(&channels) && mStream.read(&rate) &&
                   mStream.read(&bytesPerSecond) && mStream.read(&blockAlign) && mStream.read(&bits);
   const U64 consumed = mStream.getPosition() - before;
   if (!ok)
      return consumed;
   layout.channels = channels;
   layout.bits = bits;
   layout.rate = rate;
   formatTag = tag;
   // Another tag's extension size and samples per block are of no use.
   return consumed;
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

U32 appendFromStream(Stream& stream, U32 bytes, Vector<U8>& out)
{
   const U32 start = out.size();
   out.setSize(start + bytes);
   if (!bytes)
      return 0;
   const U32 before = stream.getPosition();
   stream.read(bytes, out.address() + start);
   U32 got = stream.getPosition() - before;
   if (got > bytes)
      got = bytes;
   out.setSize(start + got);
   return got;
}

bool readSamples(Stream& stream, WavSamples& out)
{
   out = WavSamples();
   ChunkWalker chunks(stream);
   bool pcm = false;
   while (chunks.more())
   {
      U64 consumed = 0;
      if (chunks.is("fmt "))
      {
         // Only a PCM format sets the layout the data is read with.
         PcmLayout layout = out.layout;
         U32 formatTag = 0;
         consumed = chunks.readFormat(layout, formatTag);
         pcm = consumed >= FormatBytes && formatTag == 1;
         if (pcm)
            out.layout = layout;
      }
      else if (chunks.is("data") && pcm)
      {
         // The declared size is cut to what the stream holds, in whole
         // frames; only bytes actually read are kept.
         U64 wanted = chunks.bytesHeld();
         const U32 frame = out.layout.fileFrameBytes();
         wanted = frame ? wanted - wanted % frame : 0;
         out.data.clear();
         appendFromStream(stream, (U32)wanted, out.data);
         consumed = out.data.size();
         if (frame)
            out.data.setSize(out.data.size() - out.data.size() % frame);
         out.hasData = true;
      }
      // "smpl" (loop points) and every other chunk carry nothing we use.
      chunks.next(consumed);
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

bool findData(Stream& stream, PcmLayout& layout, U32& dataSize)
{
   ChunkWalker chunks(stream);
   bool hasFormat = false;
   while (chunks.more())
   {
      U64 consumed = 0;
      if (chunks.is("fmt "))
      {
         // Any format tag and any chunk size: its first 16 bytes hold the
         // layout.
         U32 formatTag = 0;
         consumed = chunks.readFormat(layout, formatTag);
         hasFormat = consumed >= FormatBytes;
      }
      else if (chunks.is("data") && hasFormat)
      {
         dataSize = (U32)chunks.bytesHeld();
         return true;
      }
      chunks.next(consumed);
   }
   return false;
}
}
