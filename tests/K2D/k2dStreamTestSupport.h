/*
 * Builds stream bytes by appending each value to one string; every method returns the builder, so
 * a chain of calls reads in stream order.
 */
#ifndef _KORVANE_TESTS_K2DSTREAMTESTSUPPORT_H_
#define _KORVANE_TESTS_K2DSTREAMTESTSUPPORT_H_

// Hand-made stream fixtures for the 2D object streams.

#include <cstring>
#include <string>

#include "platform/types.h"

/// Little-endian builder for hand-made fixtures.
struct k2dBytes
{
   std::string data;
   k2dBytes& u32(U32 v)
   {
      data.append(reinterpret_cast<const char*>(&v), 4);
      return *this;
   }
   k2dBytes& s32(S32 v) { return u32((U32)v); }
   k2dBytes& f32(F32 v)
   {
      data.append(reinterpret_cast<const char*>(&v), 4);
      return *this;
   }
   k2dBytes& b(bool v)
   {
      data.push_back(v ? 1 : 0);
      return *this;
   }
   k2dBytes& text(const char* s)
   {
      // One length byte and no terminator, so at most 255 characters: "cellMap" becomes 7 and its
      // seven letters.
      data.push_back((char)strlen(s));
      data.append(s);
      return *this;
   }
};

#endif
