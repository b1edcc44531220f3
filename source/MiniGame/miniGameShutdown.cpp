#include "MiniGame/miniGameShutdown.h"

#include "MiniGame/resourceManagerMG.h"

namespace MiniGame
{
void shutdown()
{
   ResourceManagerMG::destroyInstance();
}
}
