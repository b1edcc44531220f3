#ifndef _KORVANE_GAMENETINTERFACE_H_
#define _KORVANE_GAMENETINTERFACE_H_

// The game's network interface behind GNet, and the start of the game's
// networking layer.

#include "sim/netInterface.h"

class GameNetInterface : public NetInterface
{
};

/// The master server's address ("MasterServerAddress"; empty until set).
extern const char* gMasterAddress;

/// Registers the networking layer's console variables.
void netInit();

#endif
