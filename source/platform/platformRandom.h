#ifndef _KORVANE_PLATFORMRANDOM_H_
#define _KORVANE_PLATFORMRANDOM_H_

// Unpredictable bytes from the system's random source, for secrets that
// peers must not be able to guess.

#include "platform/types.h"

namespace Platform
{
/// Fills the buffer; false when the system's source failed (the buffer is
/// then filled from weaker sources and must not be trusted for secrets).
bool getSecureRandomBytes(void* buffer, U32 size);
}

#endif
