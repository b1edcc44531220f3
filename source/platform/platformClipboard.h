#ifndef _KORVANE_PLATFORMCLIPBOARD_H_
#define _KORVANE_PLATFORMCLIPBOARD_H_

// The system clipboard.

namespace Platform
{
/// The clipboard's text, or null when there is none.
const char* getClipboard();
/// Puts text on the clipboard; false when the platform cannot.
bool setClipboard(const char* text);
}

#endif
