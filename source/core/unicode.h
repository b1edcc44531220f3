#ifndef _KORVANE_UNICODE_H_
#define _KORVANE_UNICODE_H_

// Conversions between UTF-8, UTF-16 and single code points.
//
// The engine handles the Basic Multilingual Plane only: every code point
// above U+FFFF and every surrogate becomes U+FFFD, so one character is always
// one 16-bit unit and at most three UTF-8 bytes. Malformed UTF-8 (a stray
// continuation byte, a sequence cut short, an overlong form) decodes to U+FFFD
// as well, so decoding never fails and always moves forward.

#include "platform/types.h"

/// The replacement character every unrepresentable code point becomes.
static const UTF32 kReplacementChar = 0xFFFD;

/// Decodes the character at text. *bytesWalked (when given) receives the
/// bytes consumed: 1 for ASCII, a stray byte or a sequence cut short, else
/// the sequence length. A NUL decodes to 0 consuming 1.
UTF32 oneUTF8toUTF32(const UTF8* text, U32* bytesWalked = nullptr);

/// Decodes the character at text. A surrogate pair consumes 2 units and
/// yields U+FFFD; a lone surrogate consumes 1 and yields U+FFFD.
UTF32 oneUTF16toUTF32(const UTF16* text, U32* unitsWalked = nullptr);

/// The one 16-bit unit of a code point (U+FFFD for surrogates and beyond U+FFFF).
UTF16 oneUTF32toUTF16(UTF32 codepoint);

/// Writes the 1 to 3 UTF-8 bytes of a code point to out (no terminator) and
/// returns their count. out must hold 3 bytes.
U32 oneUTF32toUTF8(UTF32 codepoint, UTF8* out);

/// Converts into out, which holds size units; always zero-terminated within
/// size (when size is not 0). Returns the units written before the terminator.
U32 convertUTF8toUTF16(const UTF8* text, UTF16* out, U32 size);

/// Converts into out, which holds size bytes; stops before a character that
/// might not fit with the terminator (so fewer than 4 bytes of room hold only
/// the terminator). Returns the bytes written before the terminator.
U32 convertUTF16toUTF8(const UTF16* text, UTF8* out, U32 size);

/// A new[]-allocated UTF-16 copy of text; the caller delete[]s it.
UTF16* convertUTF8toUTF16(const UTF8* text);

/// A new[]-allocated UTF-8 copy of text; the caller delete[]s it.
UTF8* convertUTF16toUTF8(const UTF16* text);

/// The first byte of the n-th character (0-based) of text, or its terminator
/// when the text has no more than n characters.
const UTF8* getNthCodepoint(const UTF8* text, U32 n);

/// True for the UTF-8 continuation bytes 0x80..0xBF.
inline bool isUTF8ContinuationByte(U8 c)
{
   return (c & 0xC0) == 0x80;
}

#endif
