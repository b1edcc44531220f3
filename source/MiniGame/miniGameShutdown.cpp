#include "MiniGame/miniGameShutdown.h"

#include "MiniGame/resourceManagerMG.h"
#include "fb/facebookFacade.h"

namespace MiniGame
{
void shutdown()
{
   ResourceManagerMG::destroyInstance();
   FacebookFacade::destroyInstance();
}
}
