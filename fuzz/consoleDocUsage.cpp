// libFuzzer target for the documentation dump's text handling: usage texts
// cut into argument lists and documentation, "@field" tags read from class
// documentation, and class headers printing documentation lines. The input
// is a function name, a NUL byte, then the text.

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/consoleDoc.h"
#include "fuzzSupport.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started)
   {
      fuzzSupport::init();
      started = true;
   }
   const char* bytes = reinterpret_cast<const char*>(data);
   const char* split = static_cast<const char*>(std::memchr(bytes, 0, size));
   std::string name = split ? std::string(bytes, split - bytes) : std::string();
   std::string text = split ? std::string(split + 1, bytes + size - split - 1) : std::string(bytes, size);
   const size_t textLength = std::strlen(text.c_str());

   std::string args, docs;
   ConsoleDoc::splitUsage(name.c_str(), text.c_str(), args, docs);
   // Both pieces come out of the text.
   FUZZ_CHECK(args.size() + docs.size() <= textLength);

   ConsoleDoc::FieldTag tag;
   const char* end = text.c_str() + textLength;
   for (const char* p = text.c_str(); (p = ConsoleDoc::nextFieldTag(p, tag));)
   {
      FUZZ_CHECK(p > text.c_str() && p <= end);
      FUZZ_CHECK(tag.declaration.size() <= 255);
      FUZZ_CHECK(tag.docs.size() <= 1023);
      FUZZ_CHECK(tag.declaration.find('\n') == std::string::npos);
   }

   ConsoleDoc::printClassHeader(text.c_str(), name.empty() ? nullptr : name.c_str(), nullptr, (size & 1) != 0);
   ConsoleDoc::printMethod(true, ConsoleDoc::typeName((S32)(size % 12) - 3), name.c_str(), args.c_str(),
                           docs.c_str());
   return 0;
}
