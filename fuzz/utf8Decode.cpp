// libFuzzer target for the UTF-8 decoder and the conversions built on it.
// Checks that decoding always moves forward inside the text, yields only BMP
// characters, and that converting there and back is stable.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/frameAllocator.h"
#include "core/stringBuffer.h"
#include "core/unicode.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::vector<char> text(data, data + size);
   text.push_back(0);
   const char* start = text.data();
   size_t len = std::strlen(start);

   // One character at a time: always forward, never past the terminator.
   U32 chars = 0;
   for (const char* p = start; *p;)
   {
      U32 walked = 0;
      UTF32 cp = oneUTF8toUTF32(p, &walked);
      FUZZ_CHECK(walked >= 1 && walked <= 6);
      FUZZ_CHECK((size_t)(p - start) + walked <= len);
      FUZZ_CHECK(cp != 0 && cp <= 0xFFFF && (cp < 0xD800 || cp > 0xDFFF));
      p += walked;
      chars++;
   }

   // Bounded and allocating conversions agree, and a second round trip
   // changes nothing.
   std::vector<UTF16> wide(len + 1);
   U32 units = convertUTF8toUTF16(start, wide.data(), (U32)wide.size());
   FUZZ_CHECK(units == chars);
   UTF16* alloc16 = convertUTF8toUTF16(start);
   FUZZ_CHECK(std::memcmp(alloc16, wide.data(), (units + 1) * sizeof(UTF16)) == 0);
   UTF8* back = convertUTF16toUTF8(alloc16);
   UTF16* again = convertUTF8toUTF16(back);
   FUZZ_CHECK(std::memcmp(again, alloc16, (units + 1) * sizeof(UTF16)) == 0);

   // Small output buffers stay within their size.
   for (U32 room = 0; room < 8; room++)
   {
      UTF16 small16[8];
      char small8[8];
      FUZZ_CHECK(convertUTF8toUTF16(start, small16, room) <= (room ? room - 1 : 0));
      FUZZ_CHECK(convertUTF16toUTF8(alloc16, small8, room) <= (room ? room - 1 : 0));
   }

   StringBuffer buffer(start);
   FUZZ_CHECK(buffer.length() == units);
   FUZZ_CHECK(std::strcmp(buffer.getPtr8(), back) == 0);
   if (units)
   {
      buffer.insert(units / 2, buffer);
      buffer.cut(units / 3, units);
      FUZZ_CHECK(buffer.length() == units);
   }

   delete[] alloc16;
   delete[] back;
   delete[] again;
   FUZZ_CHECK(FrameAllocator::getWaterMark() == 0);
   return 0;
}
