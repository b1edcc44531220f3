/*
 * Describes a sound file and then gives either decoded 16-bit frames or the bytes as stored.
 * AudioFile::open runs the file through readAudioHeader, which picks a container reader by the
 * leading magic; that reader walks the chunks through an AudioByteSource and fills an AudioHeader.
 * The decoder is opened separately on the same path. Rate, channels and frame count come from the
 * decoder when there is one and from the header otherwise, so a file can be described, decodable
 * or both. Reads and seeks need a successful open first.
 */
#include "platformLinux/linuxAudioFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sndfile.h>
#include "platform/platform.h"
#include "platform/platformMissingFile.h"

namespace plat
{
namespace
{
U32 sgFailReads = 0;

U16 be16(const U8* p)
{
   return (U16)((p[0] << 8) | p[1]);
}
// Each byte is widened to U32 before its shift; as a promoted int, a first byte of 0x80 or more
// would be shifted into the sign bit.
U32 be32(const U8* p)
{
   return ((U32)p[0] << 24) | ((U32)p[1] << 16) | ((U32)p[2] << 8) | (U32)p[3];
}
U64 be64(const U8* p)
{
   return ((U64)be32(p) << 32) | (U64)be32(p + 4);
}
U16 le16(const U8* p)
{
   return (U16)(p[0] | (p[1] << 8));
}
U32 le32(const U8* p)
{
   return (U32)p[0] | ((U32)p[1] << 8) | ((U32)p[2] << 16) | ((U32)p[3] << 24);
}

/// An 80-bit IEEE extended float (AIFF sample rates); 0 for nonsense.
F64 extended80(const U8* p)
{
   // The exponent is biased by 16383 and the mantissa carries 63 fraction bits. For 44100 Hz the
   // exponent is 0x400E (16398) and the mantissa is 0xAC44 shifted left by 48, so the scale is 2
   // to the power 16398 - 16383 - 63 = -48 and the result is 44100.
   S32 exponent = ((p[0] & 0x7F) << 8) | p[1];
   U64 mantissa = be64(p + 2);
   if (exponent == 0 && mantissa == 0)
      return 0.0;
   if (exponent == 0x7FFF)
      return 0.0;
   F64 value = std::ldexp((F64)mantissa, exponent - 16383 - 63);
   return (p[0] & 0x80) ? -value : value;
}

// Borrows the bytes without copying them, so the buffer must outlive the source.
class MemorySource : public AudioByteSource
{
public:
   MemorySource(const void* bytes, U64 size) : mBytes((const U8*)bytes), mSize(size) {}
   U64 size() const override { return mSize; }
   bool read(U64 offset, void* out, U32 size) override
   {
      // Comparing with the remaining length avoids computing offset + size, which could wrap. With
      // 100 bytes, a read of 20 at offset 90 fails because only 10 remain.
      if (offset > mSize || size > mSize - offset)
         return false;
      dMemcpy(out, mBytes + offset, size);
      return true;
   }

private:
   const U8* mBytes;
   U64 mSize;
};

// Uses a FILE that the caller opened and still has to close. If the length can't be found the size
// stays 0, and readAudioHeader fails at its first read.
class FileSource : public AudioByteSource
{
public:
   explicit FileSource(FILE* file) : mFile(file), mSize(0)
   {
      if (std::fseek(mFile, 0, SEEK_END) == 0)
      {
         long end = std::ftell(mFile);
         mSize = end > 0 ? (U64)end : 0;
      }
   }
   U64 size() const override { return mSize; }
   bool read(U64 offset, void* out, U32 size) override
   {
      if (offset > mSize || size > mSize - offset)
         return false;
      if (std::fseek(mFile, (long)offset, SEEK_SET) != 0)
         return false;
      return std::fread(out, 1, size, mFile) == size;
   }

private:
   FILE* mFile;
   U64 mSize;
};

/// Linear PCM flags from the sample layout.
void describePCM(AudioFormat& f, bool isFloat, bool bigEndian, bool isSigned, U32 containerBits)
{
   // bitsPerChannel must be set before the call, since comparing it with the container decides the
   // packing: 16 bits in 16 are packed, 24 bits in 32 are aligned high.
   f.formatId = AudioFormat::LinearPCM;
   f.flags = 0;
   if (isFloat)
      f.flags |= AudioFormat::FlagFloat;
   if (bigEndian)
      f.flags |= AudioFormat::FlagBigEndian;
   if (isSigned && !isFloat)
      f.flags |= AudioFormat::FlagSignedInteger;
   if (f.bitsPerChannel == containerBits)
      f.flags |= AudioFormat::FlagPacked;
   else
      f.flags |= AudioFormat::FlagAlignedHigh;
   f.framesPerPacket = 1;
}

//------------------------------------------------------------------ CAF

bool readCAF(AudioByteSource& src, AudioHeader& h)
{
   // "caff", version 1, flags; then chunks of type, 64-bit size, contents.
   U64 offset = 8;
   // Both chunks are needed, and the walk ends as soon as the two are found, so later chunks are
   // not examined.
   bool haveDesc = false, haveData = false;
   const U64 end = src.size();
   while (offset < end && !(haveDesc && haveData))
   {
      U8 chunk[12];
      if (!src.read(offset, chunk, 12))
         break;
      U32 type = be32(chunk);
      S64 size = (S64)be64(chunk + 4);
      U64 body = offset + 12;
      U64 available = end - body;
      if (type == audioFourCC('d', 'a', 't', 'a'))
      {
         // A size of -1 runs to the end of the file (a file still being
         // written); the data follows a 4-byte edit count.
         U64 declared = size == -1 ? available : (U64)size;
         if (size < -1 || declared > available || declared < 4)
            return false;
         h.dataOffset = body + 4;
         h.dataSize = declared - 4;
         haveData = true;
         // Nothing can follow an open-ended chunk, so a description not seen by now makes the
         // result false.
         if (size == -1)
            break;
      }
      else if (size < 0 || (U64)size > available)
         return false;
      else if (type == audioFourCC('d', 'e', 's', 'c'))
      {
         if (size < 32)
            return false;
         U8 d[32];
         if (!src.read(body, d, 32))
            return false;
         AudioFormat& f = h.format;
         U64 rateBits = be64(d);
         F64 rate;
         dMemcpy(&rate, &rateBits, sizeof(rate));
         // Written as a negated range so that NaN, which fails both comparisons, is refused too.
         if (!(rate > 0.0 && rate < 10000000.0))
            return false;
         f.sampleRate = rate;
         f.formatId = be32(d + 8);
         U32 cafFlags = be32(d + 12);
         f.bytesPerPacket = be32(d + 16);
         f.framesPerPacket = be32(d + 20);
         f.channels = be32(d + 24);
         f.bitsPerChannel = be32(d + 28);
         if (f.channels == 0)
            return false;
         f.flags = 0;
         if (f.formatId == AudioFormat::LinearPCM)
         {
            // CAF's own flags: 1 float, 2 little-endian; integers are signed.
            bool isFloat = (cafFlags & 1) != 0;
            // Bits one sample occupies: 4 bytes per packet and 2 channels give 4 * 8 / 2 = 16.
            U32 containerBits = f.channels && f.bytesPerPacket ? f.bytesPerPacket * 8 / f.channels : 0;
            describePCM(f, isFloat, (cafFlags & 2) == 0, true, containerBits);
         }
         // Must follow describePCM, which sets framesPerPacket to 1 for linear PCM. Codecs with
         // several frames per packet get 0, meaning no fixed frame size.
         f.bytesPerFrame = f.framesPerPacket == 1 ? f.bytesPerPacket : 0;
         haveDesc = true;
      }
      offset = body + (U64)size;
   }
   return haveDesc && haveData;
}

//------------------------------------------------------------------ WAV

bool readWAV(AudioByteSource& src, AudioHeader& h)
{
   U8 riff[12];
   if (!src.read(0, riff, 12))
      return false;
   // The RIFF size bounds the chunks, but never beyond the file.
   U64 end = (U64)le32(riff + 4) + 8;
   if (end > src.size())
      end = src.size();
   U64 offset = 12;
   bool haveFmt = false, haveData = false;
   while (offset + 8 <= end && !(haveFmt && haveData))
   {
      U8 chunk[8];
      if (!src.read(offset, chunk, 8))
         break;
      U32 type = be32(chunk);
      U64 size = le32(chunk + 4);
      U64 body = offset + 8;
      if (type == audioFourCC('d', 'a', 't', 'a'))
      {
         // A truncated data chunk holds what the file holds.
         h.dataOffset = body;
         h.dataSize = size < end - body ? size : end - body;
         haveData = true;
      }
      else if (size > end - body)
         return false;
      else if (type == audioFourCC('f', 'm', 't', ' '))
      {
         if (size < 16)
            return false;
         U8 d[40] = {};
         U32 readSize = size < 40 ? (U32)size : 40;
         if (!src.read(body, d, readSize))
            return false;
         AudioFormat& f = h.format;
         U32 tag = le16(d);
         f.channels = le16(d + 2);
         f.sampleRate = le32(d + 4);
         U32 blockAlign = le16(d + 12);
         U32 bits = le16(d + 14);
         if (f.channels == 0 || f.sampleRate <= 0.0)
            return false;
         U32 validBits = bits;
         // The extensible form gives the meaningful bits separately from the container's; a valid
         // width of 0 or above the container's is replaced by the container's.
         if (tag == 0xFFFE && readSize >= 40 && le16(d + 16) >= 22)
         {
            validBits = le16(d + 18);
            tag = le16(d + 24);   // the sub-format GUID begins with the tag
            if (validBits == 0 || validBits > bits)
               validBits = bits;
         }
         f.bytesPerPacket = blockAlign;
         f.bytesPerFrame = blockAlign;
         f.bitsPerChannel = validBits;
         if (tag == 1 || tag == 3)
         {
            // A block of 8 bytes over 2 channels gives 32-bit containers; with 24 valid bits the
            // samples are flagged aligned high.
            U32 containerBits = blockAlign * 8 / f.channels;
            // WAV integers of 8 bits or fewer are unsigned, so they get no signed flag.
            describePCM(f, tag == 3, false, tag == 1 && bits > 8, containerBits);
         }
         else
         {
            // Other codecs keep their tag, as the device names them.
            f.formatId = tag == 6   ? audioFourCC('a', 'l', 'a', 'w')
                         : tag == 7 ? audioFourCC('u', 'l', 'a', 'w')
                                    : (audioFourCC('m', 's', 0, 0) | tag);
            f.flags = 0;
            f.framesPerPacket = 0;
            // With a zero frame size, AudioFile::open reports 0 frames when it has only the
            // header, instead of dividing by a codec block.
            f.bytesPerFrame = 0;
         }
         haveFmt = true;
      }
      // Chunks start on even offsets: a 5-byte body is followed by one pad byte, so the next
      // header lies 6 bytes after body.
      offset = body + size + (size & 1);
   }
   return haveFmt && haveData;
}

//------------------------------------------------------------------ AIFF

bool readAIFF(AudioByteSource& src, AudioHeader& h, bool compressed)
{
   U8 form[12];
   if (!src.read(0, form, 12))
      return false;
   U64 end = (U64)be32(form + 4) + 8;
   if (end > src.size())
      end = src.size();
   U64 offset = 12;
   bool haveComm = false, haveData = false;
   while (offset + 8 <= end && !(haveComm && haveData))
   {
      U8 chunk[8];
      if (!src.read(offset, chunk, 8))
         break;
      U32 type = be32(chunk);
      U64 size = be32(chunk + 4);
      U64 body = offset + 8;
      if (size > end - body)
      {
         // Only the sound chunk may be cut short, keeping what is there; another chunk running
         // past the end refuses the file.
         if (type != audioFourCC('S', 'S', 'N', 'D'))
            return false;
         size = end - body;
      }
      if (type == audioFourCC('C', 'O', 'M', 'M'))
      {
         if (size < 18 || (compressed && size < 22))
            return false;
         U8 d[22];
         if (!src.read(body, d, compressed ? 22 : 18))
            return false;
         AudioFormat& f = h.format;
         f.channels = be16(d);
         f.bitsPerChannel = be16(d + 6);
         f.sampleRate = extended80(d + 8);
         if (f.channels == 0 || !(f.sampleRate > 0.0 && f.sampleRate < 10000000.0) || f.bitsPerChannel == 0 ||
             f.bitsPerChannel > 64)
            return false;
         U32 compression = compressed ? be32(d + 18) : audioFourCC('N', 'O', 'N', 'E');
         // Samples fill whole bytes: 12 bits give (12 + 7) / 8 * 8 = 16 and are marked aligned
         // high, while 24 bits stay 24 and are packed.
         U32 containerBits = (f.bitsPerChannel + 7) / 8 * 8;
         f.bytesPerFrame = containerBits / 8 * f.channels;
         f.bytesPerPacket = f.bytesPerFrame;
         if (compression == audioFourCC('N', 'O', 'N', 'E') || compression == audioFourCC('t', 'w', 'o', 's'))
            describePCM(f, false, true, true, containerBits);
         else if (compression == audioFourCC('s', 'o', 'w', 't'))
            describePCM(f, false, false, true, containerBits);
         else if (compression == audioFourCC('f', 'l', '3', '2') || compression == audioFourCC('f', 'l', '6', '4'))
         {
            // The compression code fixes the sample width whatever the header's bit count says, so
            // the frame and packet sizes are computed again.
            f.bitsPerChannel = compression == audioFourCC('f', 'l', '3', '2') ? 32 : 64;
            f.bytesPerFrame = f.bitsPerChannel / 8 * f.channels;
            f.bytesPerPacket = f.bytesPerFrame;
            describePCM(f, true, true, false, f.bitsPerChannel);
         }
         else
         {
            f.formatId = compression;
            f.flags = 0;
            f.framesPerPacket = 0;
            f.bytesPerFrame = 0;
            f.bytesPerPacket = 0;
         }
         haveComm = true;
      }
      else if (type == audioFourCC('S', 'S', 'N', 'D'))
      {
         if (size < 8)
            return false;
         U8 d[8];
         if (!src.read(body, d, 8))
            return false;
         U64 skip = be32(d);
         // size is at least 8 here, so size - 8 can't wrap. A chunk of 108 bytes with a skip of 16
         // leaves 108 - 8 - 16 = 84 bytes of sound.
         if (skip > size - 8)
            return false;
         h.dataOffset = body + 8 + skip;
         h.dataSize = size - 8 - skip;
         haveData = true;
      }
      offset = body + size + (size & 1);
   }
   return haveComm && haveData;
}
}

bool readAudioHeader(AudioByteSource& source, AudioHeader& header)
{
   header = AudioHeader();
   U8 magic[12];
   if (!source.read(0, magic, 12))
      return false;
   bool ok = false;
   if (be32(magic) == audioFourCC('c', 'a', 'f', 'f') && be16(magic + 4) == 1)
   {
      header.container = AudioHeader::CAF;
      ok = readCAF(source, header);
   }
   else if (be32(magic) == audioFourCC('R', 'I', 'F', 'F') && be32(magic + 8) == audioFourCC('W', 'A', 'V', 'E'))
   {
      header.container = AudioHeader::WAV;
      ok = readWAV(source, header);
   }
   else if (be32(magic) == audioFourCC('F', 'O', 'R', 'M') &&
            (be32(magic + 8) == audioFourCC('A', 'I', 'F', 'F') || be32(magic + 8) == audioFourCC('A', 'I', 'F', 'C')))
   {
      header.container = AudioHeader::AIFF;
      ok = readAIFF(source, header, be32(magic + 8) == audioFourCC('A', 'I', 'F', 'C'));
   }
   // A reader may fail after filling part of the header; clearing it puts container back to
   // Unknown, which AudioFile takes to mean no stored data.
   if (!ok)
      header = AudioHeader();
   return ok;
}

bool readAudioHeader(const void* bytes, U64 size, AudioHeader& header)
{
   MemorySource source(bytes, size);
   return readAudioHeader(source, header);
}

//------------------------------------------------------------------ AudioFile

AudioFile::AudioFile() : mOpen(false), mPath(nullptr), mSound(nullptr), mRate(0), mChannels(0), mFrames(0) {}

AudioFile::~AudioFile()
{
   close();
}

void AudioFile::failNextReads(U32 count)
{
   sgFailReads = count;
}

bool AudioFile::open(const char* path, bool decode)
{
   // Drops the previous file first, so a failed open leaves the object closed, not on the old
   // file.
   close();
   if (!path || !*path)
      return false;
   FILE* file = std::fopen(path, "rb");
   if (!file)
   {
      // errno is read right after fopen, before another call can change it; only absence is
      // reported, not other failures.
      if (errno == ENOENT)
         Platform::reportMissingFile(path);
      return false;
   }
   FileSource source(file);
   bool described = readAudioHeader(source, mHeader);
   std::fclose(file);

   if (!decode && !described)
      return false;
   SF_INFO info = {};
   mSound = decode ? sf_open(path, SFM_READ, &info) : nullptr;
   // A decoder with an unusable rate, channel count or length is dropped, which falls back to the
   // header if one was read.
   if (mSound && (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0))
   {
      sf_close(mSound);
      mSound = nullptr;
   }
   if (mSound)
   {
      mRate = (U32)info.samplerate;
      mChannels = (U32)info.channels;
      mFrames = (U64)info.frames;
      // getDecodedFormat needs mSound, mRate and mChannels, all set by now. The container stays
      // Unknown, so readDataBytes still refuses such a file.
      if (!described)
      {
         // Formats our readers do not know are described as what they
         // decode to.
         mHeader.format = getDecodedFormat();
      }
   }
   else if (described)
   {
      // Described but not decodable: the raw bytes can still be had.
      const AudioFormat& f = mHeader.format;
      mRate = (U32)f.sampleRate;
      mChannels = f.channels;
      // 176400 data bytes at 4 bytes per frame give 44100 frames; without a fixed frame size the
      // count is 0.
      mFrames = f.bytesPerFrame ? mHeader.dataSize / f.bytesPerFrame : 0;
   }
   else
      return false;
   mPath = dStrdup(path);
   mOpen = true;
   return true;
}

void AudioFile::close()
{
   if (mSound)
      sf_close(mSound);
   mSound = nullptr;
   dFree(mPath);
   mPath = nullptr;
   mHeader = AudioHeader();
   mRate = mChannels = 0;
   mFrames = 0;
   mOpen = false;
}

AudioFormat AudioFile::getDecodedFormat() const
{
   AudioFormat f;
   if (!mSound)
      return f;
   f.sampleRate = mRate;
   f.channels = mChannels;
   f.bitsPerChannel = 16;
   f.bytesPerFrame = f.bytesPerPacket = 2 * mChannels;
   describePCM(f, false, false, true, 16);
   return f;
}

bool AudioFile::readDataBytes(Vector<U8>& out)
{
   out.clear();
   if (!mOpen || mHeader.container == AudioHeader::Unknown)
      return false;
   FILE* file = std::fopen(mPath, "rb");
   if (!file)
      return false;
   // A separate file handle leaves the decoder's position alone. The size limit is tested before
   // setSize, which gets the value narrowed to 32 bits.
   bool ok = mHeader.dataSize <= 0x7FFFFFFFull && std::fseek(file, (long)mHeader.dataOffset, SEEK_SET) == 0;
   if (ok)
   {
      out.setSize((U32)mHeader.dataSize);
      ok = std::fread(out.address(), 1, out.size(), file) == out.size();
   }
   std::fclose(file);
   if (!ok)
      out.clear();
   return ok;
}

S64 AudioFile::readFrames(S16* out, U32 frames)
{
   if (!mSound)
      return -1;
   if (sgFailReads)
   {
      sgFailReads--;
      return -1;
   }
   sf_count_t got = sf_readf_short(mSound, out, (sf_count_t)frames);
   // A short count alone means the end of the sound; only together with a decoder error is it a
   // failure, and frames already written to out don't count.
   if (got < 0 || (got < (sf_count_t)frames && sf_error(mSound) != SF_ERR_NO_ERROR))
      return -1;
   return (S64)got;
}

bool AudioFile::seek(U64 frame)
{
   // frame may equal mFrames, which positions at the end, where no frames are left to read.
   if (!mSound || frame > mFrames)
      return false;
   return sf_seek(mSound, (sf_count_t)frame, SEEK_SET) == (sf_count_t)frame;
}
}
