#ifndef _KORVANE_HASH_H_
#define _KORVANE_HASH_H_

// 32-bit byte hash: Bob Jenkins' lookup2 hash. Keys the text-keyed hash
// tables; the same bytes and initial value always give the same value on
// every platform (bytes are taken as little-endian words).

#include "platform/types.h"

/// Hash of length bytes at k, mixed with initval (the previous hash when
/// hashing in pieces, or any seed).
U32 hash(const U8* k, U32 length, U32 initval);

#endif
