#ifndef _KORVANE_GAMENETINTERFACE_H_
#define _KORVANE_GAMENETINTERFACE_H_

// The game's network interface behind GNet, and the start of the game's
// networking layer.

#include "sim/netInterface.h"

class GameNetInterface : public NetInterface
{
public:
   /// The server query's datagrams, for either role (game/net/serverQuery).
   void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream) override;
};

/// The master server's address ("MasterServerAddress"; empty until set).
extern const char* gMasterAddress;

/// Registers the networking layer's console variables.
void netInit();

#endif
