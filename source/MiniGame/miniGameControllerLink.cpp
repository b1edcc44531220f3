/*
 * Keeps one pointer to the installed link and forwards the model's two calls to it; install swaps
 * the pointer and returns the old one, so the caller can restore it later.
 */
#include "MiniGame/miniGameControllerLink.h"

namespace
{
MiniGameControllerLink* gLink = nullptr;
}

MiniGameControllerLink* MiniGameControllerLink::install(MiniGameControllerLink* link)
{
   MiniGameControllerLink* old = gLink;
   gLink = link;
   return old;
}

MiniGameControllerLink* MiniGameControllerLink::installed()
{
   return gLink;
}

void MiniGameControllerLink::notifyListener(SimObject* object, StringTableEntry field, S32 value)
{
   if (gLink)
      gLink->NotifyListener(object, field, value);
}

void MiniGameControllerLink::tapMissed(TapEvent* event)
{
   if (gLink)
      gLink->onTapMissed(event);
}
