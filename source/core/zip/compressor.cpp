/*
 * Provides the stored and deflate methods for zip members and the lookup that finds them by
 * number. Each instance links itself into a shared list on construction, and findCompressor walks
 * that list. The caller then asks the result for a read or write stream laid over its own stream.
 * When the source decrypts, both readers take the encryption header off the compressed size,
 * because those bytes have already been consumed.
 */
#include "core/zip/compressor.h"

#include "core/resizeStream.h"
#include "core/zip/centralDir.h"
#include "core/zip/zipCryptStream.h"
#include "core/zip/zipSubStream.h"

namespace Zip
{
Compressor* Compressor::smFirst = nullptr;

Compressor::Compressor(S32 method, const char* name) : mNext(smFirst), mName(name), mMethod(method)
{
   smFirst = this;
}

Compressor* Compressor::findCompressor(S32 method)
{
   for (Compressor* walk = smFirst; walk; walk = walk->mNext)
      if (walk->mMethod == method)
         return walk;
   return nullptr;
}

namespace
{
/// Method 0: the data as it is, read through a window on the source.
class CompressorStored : public Compressor
{
public:
   CompressorStored() : Compressor(MethodStored, "Stored") {}

   Stream* createReadStream(const CentralDir* record, Stream* source) override
   {
      U32 length = record->mCompressedSize;
      // A decrypting source has already taken the encryption header.
      if (dynamic_cast<ZipCryptRStream*>(source))
      {
         // Rejected before the subtraction, which would otherwise wrap the unsigned length to a
         // huge window.
         if (length < ZipCryptRStream::EncryptionHeaderSize)
            return nullptr;
         length -= ZipCryptRStream::EncryptionHeaderSize;
      }
      ResizeFilterStream* window = new ResizeFilterStream;
      // The window begins at the source's current position, so the source must already stand at
      // the member's data.
      if (!window->attachStream(source) || !window->setStreamOffset(source->getPosition(), length))
      {
         delete window;
         return nullptr;
      }
      return window;
   }

   // The result is the target itself, so a caller must not delete both.
   Stream* createWriteStream(const CentralDir*, Stream* target) override { return target; }
};

/// Method 8: raw deflate data.
class CompressorDeflate : public Compressor
{
public:
   CompressorDeflate() : Compressor(MethodDeflate, "Deflate") {}

   Stream* createReadStream(const CentralDir* record, Stream* source) override
   {
      U32 compressed = record->mCompressedSize;
      // A size too short for the header becomes 0 here instead of failing as the stored method
      // does.
      if (dynamic_cast<ZipCryptRStream*>(source))
         compressed = compressed >= ZipCryptRStream::EncryptionHeaderSize
                         ? compressed - ZipCryptRStream::EncryptionHeaderSize
                         : 0;
      ZipSubRStream* stream = new ZipSubRStream;
      if (!stream->attachStream(source))
      {
         delete stream;
         return nullptr;
      }
      stream->setUncompressedSize(record->mUncompressedSize);
      stream->setCompressedSize(compressed);
      return stream;
   }

   Stream* createWriteStream(const CentralDir*, Stream* target) override
   {
      ZipSubWStream* stream = new ZipSubWStream;
      if (!stream->attachStream(target))
      {
         delete stream;
         return nullptr;
      }
      return stream;
   }
};

// Constructing these two objects is what registers the methods; a lookup made before then finds
// neither.
CompressorStored gStoredCompressor;
CompressorDeflate gDeflateCompressor;
}
}
