// The clipboard: the engine offers none of its own on this platform (the
// device it is made for has no shared clipboard for games), so there is
// never any text and nothing can be put there. Tests may install a stand-in.

#include "platform/platformClipboard.h"

namespace
{
const Platform::ClipboardDouble* gDouble = nullptr;
}

namespace Platform
{
const char* getClipboard()
{
   return gDouble ? gDouble->get() : nullptr;
}

bool setClipboard(const char* text)
{
   return gDouble ? gDouble->set(text) : false;
}

void setClipboardDouble(const ClipboardDouble* clipboard)
{
   gDouble = clipboard;
}
}
