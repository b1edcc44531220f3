// Fuzz target: the .dbm reader. Any byte string must be refused with a
// console error or read into a bitmap whose pixel block holds what its
// fields claim, without a crash, a hang, a leak or a sanitizer report.

#include "bitmapFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   return bitmapFuzz::run(&GBitmap::read, data, size);
}
