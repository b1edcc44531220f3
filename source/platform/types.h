#ifndef _KORVANE_TYPES_H_
#define _KORVANE_TYPES_H_

// Fixed-width scalar types used throughout the engine.

#include <cstddef>
#include <cstdint>

typedef std::int8_t   S8;
typedef std::uint8_t  U8;
typedef std::int16_t  S16;
typedef std::uint16_t U16;
typedef std::int32_t  S32;
typedef std::uint32_t U32;
typedef std::int64_t  S64;
typedef std::uint64_t U64;
typedef float         F32;
typedef double        F64;

typedef char     UTF8;
typedef char16_t UTF16;
typedef char32_t UTF32;

typedef std::uintptr_t dsize_t;

/// An interned string: one shared copy per text in the string table, so
/// interned names compare by pointer.
typedef const char* StringTableEntry;

static const S8  S8_MIN  = INT8_MIN;
static const S8  S8_MAX  = INT8_MAX;
static const U8  U8_MAX  = UINT8_MAX;
static const S16 S16_MIN = INT16_MIN;
static const S16 S16_MAX = INT16_MAX;
static const U16 U16_MAX = UINT16_MAX;
static const S32 S32_MIN = INT32_MIN;
static const S32 S32_MAX = INT32_MAX;
static const U32 U32_MAX = UINT32_MAX;
static const F32 F32_MIN = 1.175494351e-38F;
static const F32 F32_MAX = 3.402823466e+38F;

/// Alignment every arena and scratch allocation honours (pointers and doubles
/// must be aligned on 64-bit hosts).
static const U32 KorvaneAllocAlign = alignof(std::max_align_t);

#define KORVANE_ARRAY_SIZE(a) (sizeof(a) / sizeof((a)[0]))

#define KORVANE_UNUSED(x) ((void)(x))

template <class T> inline T getMin(T a, T b) { return a < b ? a : b; }
template <class T> inline T getMax(T a, T b) { return a > b ? a : b; }

/// Four-character codes stored little-endian, as file tags are read.
#define makeFourCCTag(c0, c1, c2, c3) \
   ((U32)(U8)(c0) | ((U32)(U8)(c1) << 8) | ((U32)(U8)(c2) << 16) | ((U32)(U8)(c3) << 24))

#endif
