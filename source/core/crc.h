#ifndef _KORVANE_CRC_H_
#define _KORVANE_CRC_H_

// CRC-32 over the reflected polynomial 0xEDB88320 (the zip / PNG CRC).
//
// The caller supplies the starting value and the result is returned without
// the final inversion: the engine starts from 0xFFFFFFFF, so its checksums
// are the bitwise complement of the usual CRC-32 of the same bytes. Because
// nothing is inverted, a CRC can be carried across pieces: the result of one
// call is the starting value of the next.

#include "platform/types.h"

class Stream;

/// Initial value the engine uses for every checksum it stores.
static const U32 InitialCRC = 0xFFFFFFFF;

/// CRC of len bytes at buffer, starting from crcVal. A length of 0 (or
/// less) returns crcVal.
U32 calculateCRC(const void* buffer, S32 len, U32 crcVal = InitialCRC);

/// CRC of the whole stream from crcVal, read from position 0 in pieces of
/// 4096 bytes; the stream is left at position 0. A piece that cannot be read
/// in full is left out rather than folded in as stale bytes; reading goes on
/// with the next piece. A null stream returns crcVal.
U32 calculateCRCStream(Stream* stream, U32 crcVal = InitialCRC);

#endif
