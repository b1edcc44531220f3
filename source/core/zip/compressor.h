#ifndef _KORVANE_ZIP_COMPRESSOR_H_
#define _KORVANE_ZIP_COMPRESSOR_H_

// The compression methods members are read and written with, found by
// method number. Each method is one static instance that registers itself
// at start-up.

#include "platform/types.h"

class Stream;

namespace Zip
{
struct CentralDir;

class Compressor
{
public:
   Compressor(S32 method, const char* name);
   virtual ~Compressor() {}

   /// The first registered compressor of that method, or null.
   static Compressor* findCompressor(S32 method);

   /// A read stream attached to source, which stands at the member's data
   /// (after an encryption header when the source decrypts); null on failure.
   virtual Stream* createReadStream(const CentralDir* record, Stream* source) = 0;
   /// A write stream over target (or target itself); null on failure.
   virtual Stream* createWriteStream(const CentralDir* record, Stream* target) = 0;

   S32 getMethod() const { return mMethod; }
   const char* getName() const { return mName; }

private:
   Compressor* mNext;
   const char* mName;
   S32 mMethod;
   static Compressor* smFirst;
};
}

#endif
