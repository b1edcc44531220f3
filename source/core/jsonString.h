#ifndef _KORVANE_JSONSTRING_H_
#define _KORVANE_JSONSTRING_H_

// Texts placed inside JSON string literals: the quote, the backslash and the
// control characters below 0x20 are escaped (as \n, \t and \u00XX);
// well-formed UTF-8 passes unchanged, and each byte that starts no
// well-formed UTF-8 sequence becomes U+FFFD, so the result is always valid
// UTF-8.

#include <string>

namespace Json
{
/// Appends the escaped text (without surrounding quotes); null counts as "".
void appendEscaped(std::string& out, const char* text);
/// The text as a complete JSON string literal, quotes included.
std::string quoted(const char* text);
}

#endif
