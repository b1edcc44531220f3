#ifndef _KORVANE_LINUXAUDIOFILE_H_
#define _KORVANE_LINUXAUDIOFILE_H_

// Sound files read by file-system path, the way the device's audio-file
// service opens file URLs (not through the resource manager).
//
// The format description comes from small readers of our own for the CAF,
// WAV and AIFF headers, with the flags the device's file service reports.
// Decoding (to 16-bit interleaved frames) goes through libsndfile, which
// also reads FLAC, Ogg and MP3; those are described as their decoded 16-bit
// PCM.

#include "core/tVector.h"
#include "platform/types.h"

typedef struct sf_private_tag SNDFILE;

namespace plat
{
/// Four-character format codes, packed big-endian as the device writes them.
constexpr U32 audioFourCC(char a, char b, char c, char d)
{
   return ((U32)(U8)a << 24) | ((U32)(U8)b << 16) | ((U32)(U8)c << 8) | (U32)(U8)d;
}

struct AudioFormat
{
   enum Flags
   {
      FlagFloat = 0x1,
      FlagBigEndian = 0x2,
      FlagSignedInteger = 0x4,
      FlagPacked = 0x8,
      FlagAlignedHigh = 0x10,
      FlagNonInterleaved = 0x20
   };
   static constexpr U32 LinearPCM = audioFourCC('l', 'p', 'c', 'm');

   F64 sampleRate = 0;
   U32 formatId = 0;
   U32 flags = 0;
   U32 bytesPerPacket = 0;
   U32 framesPerPacket = 0;
   U32 bytesPerFrame = 0;
   U32 channels = 0;
   U32 bitsPerChannel = 0;
};

/// What a header reader found: the format and where the sound data lies.
struct AudioHeader
{
   enum Container
   {
      Unknown,
      CAF,
      WAV,
      AIFF
   };
   Container container = Unknown;
   AudioFormat format;
   U64 dataOffset = 0;
   U64 dataSize = 0;
};

/// Random access to the bytes a header reader walks: reads `size` bytes at
/// `offset`; false when they are not all there.
class AudioByteSource
{
public:
   virtual ~AudioByteSource() {}
   virtual U64 size() const = 0;
   virtual bool read(U64 offset, void* out, U32 size) = 0;
};

/// Reads a CAF, WAV or AIFF header. Never reads past a chunk's declared size
/// nor past the source; false for anything else or a malformed header.
bool readAudioHeader(AudioByteSource& source, AudioHeader& header);
/// The same over bytes in memory.
bool readAudioHeader(const void* bytes, U64 size, AudioHeader& header);

class AudioFile
{
public:
   AudioFile();
   ~AudioFile();
   AudioFile(const AudioFile&) = delete;
   AudioFile& operator=(const AudioFile&) = delete;

   /// Opens the file at a file-system path; false when it can be neither
   /// described nor decoded. With `decode` false (stored data only) the
   /// decoder is left closed and the file must have a header we read.
   bool open(const char* path, bool decode = true);
   void close();
   bool isOpen() const { return mOpen; }
   /// True when frames can be decoded (libsndfile reads the file).
   bool isDecodable() const { return mSound != nullptr; }

   /// The format as stored (raw mode: what readDataBytes gives).
   const AudioFormat& getFormat() const { return mHeader.format; }
   /// The format as decoded (decoded mode: what readFrames gives): 16-bit
   /// little-endian signed, packed, interleaved PCM at the decoded rate and
   /// channel count, one frame per packet.
   AudioFormat getDecodedFormat() const;
   /// The decoded rate and channel count.
   U32 getSampleRate() const { return mRate; }
   U32 getChannels() const { return mChannels; }
   U64 getFrameCount() const { return mFrames; }
   F64 getDuration() const { return mRate ? (F64)mFrames / (F64)mRate : 0.0; }

   /// True when the sound data can be read as stored (CAF, WAV, AIFF).
   bool hasStoredData() const { return mHeader.container != AudioHeader::Unknown; }
   /// The byte count of the stored sound data.
   U64 getStoredDataSize() const { return mHeader.dataSize; }
   /// The raw sound data bytes as stored (CAF, WAV, AIFF only).
   bool readDataBytes(Vector<U8>& out);

   /// Decodes up to `frames` 16-bit interleaved frames; the count read (0 at
   /// the end), or -1 for a read failure.
   S64 readFrames(S16* out, U32 frames);
   bool seek(U64 frame);

   /// Test hook: the next `count` calls of readFrames on any file fail.
   static void failNextReads(U32 count);

private:
   bool mOpen;
   char* mPath;
   SNDFILE* mSound;
   AudioHeader mHeader;
   U32 mRate;
   U32 mChannels;
   U64 mFrames;
};
}

#endif
