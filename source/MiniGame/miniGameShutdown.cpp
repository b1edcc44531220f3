#include "MiniGame/miniGameShutdown.h"

#include "MiniGame/miniGameFacade.h"
#include "MiniGame/resourceManagerMG.h"
#include "fb/facebookFacade.h"

namespace MiniGame
{
void shutdown()
{
   // The facade first: its reset hands the sounds and clones back to the cache.
   MiniGameFacade::destroyInstance();
   ResourceManagerMG::destroyInstance();
   FacebookFacade::destroyInstance();
}
}
