#include "K2D/k2dStringElements.h"

#include "platform/platform.h"

namespace
{
char gElementBuffer[k2dStringElements::BufferSize];

inline bool isSeparator(char c)
{
   return c == ' ' || c == '\t' || c == '\n';
}

/// The start of word `index` and its length, or null when there is none.
const char* findElement(const char* text, U32 index, U32& length)
{
   if (!text)
      return nullptr;
   U32 word = 0;
   const char* p = text;
   for (;;)
   {
      while (isSeparator(*p))
         p++;
      if (!*p)
         return nullptr;
      const char* start = p;
      while (*p && !isSeparator(*p))
         p++;
      if (word == index)
      {
         length = (U32)(p - start);
         return start;
      }
      word++;
   }
}

/// The number a word starting at `start` reads as (dAtof stops at the first
/// character that cannot continue a number, and every word ends in a
/// separator or the end of the text, so no copy is needed).
inline F32 elementNumber(const char* start)
{
   return dAtof(start);
}
}

namespace k2dStringElements
{
U32 getStringElementCount(const char* text)
{
   if (!text)
      return 0;
   U32 count = 0;
   const char* p = text;
   for (;;)
   {
      while (isSeparator(*p))
         p++;
      if (!*p)
         return count;
      count++;
      while (*p && !isSeparator(*p))
         p++;
   }
}

const char* getStringElement(const char* text, U32 index)
{
   U32 length;
   const char* start = findElement(text, index, length);
   if (!start)
      return " ";
   if (length > BufferSize - 1)
      length = BufferSize - 1;
   dMemcpy(gElementBuffer, start, length);
   gElementBuffer[length] = 0;
   return gElementBuffer;
}

bool getStringElementNumbers(const char* text, U32 index, U32 count, F32* out)
{
   U32 length;
   const char* p = findElement(text, index, length);
   if (!p || count > MaxNumbers)
      return false;
   const char* starts[MaxNumbers];
   for (U32 i = 0; i < count; i++)
   {
      if (i)
      {
         p += length;
         while (isSeparator(*p))
            p++;
         if (!*p)
            return false;
         length = 0;
         while (p[length] && !isSeparator(p[length]))
            length++;
      }
      starts[i] = p;
   }
   for (U32 i = 0; i < count; i++)
      out[i] = elementNumber(starts[i]);
   return true;
}

k2dVector getStringElementVector(const char* text, U32 index)
{
   F32 v[2];
   if (!getStringElementNumbers(text, index, 2, v))
      return k2dVector::getZero();
   return k2dVector(v[0], v[1]);
}

Point3F getStringElementVector3D(const char* text, U32 index)
{
   F32 v[3];
   if (!getStringElementNumbers(text, index, 3, v))
      return Point3F(0.0f, 0.0f, 0.0f);
   return Point3F(v[0], v[1], v[2]);
}
}
