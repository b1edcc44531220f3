#ifndef _KORVANE_PLATFORMCLIPBOARD_H_
#define _KORVANE_PLATFORMCLIPBOARD_H_

// The system clipboard.

namespace Platform
{
/// The clipboard's text, or null when there is none.
const char* getClipboard();
/// Puts text on the clipboard; false when the platform cannot.
bool setClipboard(const char* text);

/// A stand-in clipboard for tests of the copy and paste paths: while one is
/// installed the two calls above go to it. Null puts the platform's own back.
struct ClipboardDouble
{
   const char* (*get)();
   bool (*set)(const char* text);
};
void setClipboardDouble(const ClipboardDouble* clipboard);
}

#endif
