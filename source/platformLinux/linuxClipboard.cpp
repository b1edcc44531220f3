// The clipboard: the engine offers none of its own on this platform (the
// device it is made for has no shared clipboard for games), so there is
// never any text and nothing can be put there.

#include "platform/platformClipboard.h"

namespace Platform
{
const char* getClipboard()
{
   return nullptr;
}

bool setClipboard(const char*)
{
   return false;
}
}
