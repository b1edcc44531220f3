// Fuzz target: the word-list functions and the point-list console type over
// arbitrary text. Every call must stay inside its buffers (the shared word
// buffer, the 1024-byte list text) whatever the text holds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "K2D/k2dArguments.h"
#include "K2D/k2dConsoleTypes.h"
#include "K2D/k2dStringElements.h"
#include "console/consoleBaseType.h"
#include "core/tVector.h"
#include "fuzzSupport.h"
#include "math/mPoint.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   ConsoleBaseType::initialize();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 16)
      return 0;
   const std::string text(reinterpret_cast<const char*>(data), size);
   const char* t = text.c_str();   // stops at the first zero byte, as script text does

   const U32 count = k2dStringElements::getStringElementCount(t);
   for (U32 i = 0; i < count && i < 64; i++)
   {
      const char* word = k2dStringElements::getStringElement(t, i);
      if (std::strlen(word) >= k2dStringElements::BufferSize)
         __builtin_trap();
      k2dStringElements::getStringElementVector(t, i);
      k2dStringElements::getStringElementVector3D(t, i);
   }
   if (std::strcmp(k2dStringElements::getStringElement(t, count), " "))
      __builtin_trap();

   // The same text split at its first newline as an argument list.
   const char* args[3] = {t, t, t};
   const char* newline = std::strchr(t, '\n');
   std::string first = newline ? std::string(t, newline - t) : text;
   args[0] = first.c_str();
   k2dReadPointArgument(3, args, 0);
   S32 values[8];
   k2dReadListArgument(3, args, 0, values, 8);

   ConsoleBaseType* type = ConsoleBaseType::getType(TypePoint2FVector);
   Vector<Point2F> list;
   type->setData(&list, 1, &t, nullptr, 0);
   const char* back = type->getData(&list, nullptr, 0);
   if (std::strlen(back) > 1023)
      __builtin_trap();
   type->setData(&list, 3, args, nullptr, 0);
   type->getData(&list, nullptr, 0);
   return 0;
}
