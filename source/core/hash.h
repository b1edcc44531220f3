#ifndef _KORVANE_HASH_H_
#define _KORVANE_HASH_H_

// Byte hashes. The 32-bit one, Bob Jenkins' lookup2 hash, keys the
// text-keyed hash tables; the same bytes and initial value always give the
// same value on every platform (bytes are taken as little-endian words).

#include "platform/types.h"

/// Hash of length bytes at k, mixed with initval (the previous hash when
/// hashing in pieces, or any seed).
U32 hash(const U8* k, U32 length, U32 initval);

/// 64-bit byte hash (MurmurHash64A): eight bytes a step, for telling long
/// texts apart (what a compiled script file was compiled from). The same
/// bytes and seed give the same value on every platform.
U64 hash64(const U8* k, U32 length, U64 seed);

#endif
