#ifndef _KORVANE_NETFUZZSUPPORT_H_
#define _KORVANE_NETFUZZSUPPORT_H_

// What the network fuzz targets share: the peer every datagram comes from.

#include <cstdlib>
#include <vector>

#include "console/simBase.h"
#include "fuzzSupport.h"
#include "platform/platformNet.h"
#include "sim/netConnection.h"
#include "sim/netInterface.h"

namespace fuzzSupport
{
/// 127.0.0.1:28001.
inline NetAddress peerAddress()
{
   NetAddress address = {};
   address.type = Net::IPAddress;
   address.netNum[0] = 127;
   address.netNum[3] = 1;
   address.port = 28001;
   return address;
}

/// The shared start-up with the console and the object system, the first
/// time only; true that first time.
inline bool startNetworkOnce()
{
   static bool done = false;
   if (done)
      return false;
   done = true;
   init();
   Con::init();
   Sim::init();
   return true;
}

/// Secret words 1 to 12 and that sequence offset.
inline void setFixedSecret(NetInterface* netInterface, U32 sequenceOffset)
{
   U32 words[NetInterface::SecretWordCount];
   for (U32 i = 0; i < NetInterface::SecretWordCount; i++)
      words[i] = i + 1;
   netInterface->setSecret(words, sequenceOffset);
}

/// Deletes every connection an input left, established or pending; aborts
/// when one cannot be got rid of.
inline void deleteAllConnections()
{
   for (U32 guard = 0; NetConnection::getConnectionList() && guard < 16; guard++)
      NetConnection::getConnectionList()->deleteObject();
   std::vector<NetConnection*> left(GNet->getPendingConnections().begin(), GNet->getPendingConnections().end());
   for (NetConnection* connection : left)
      connection->deleteObject();
   if (NetConnection::getConnectionList() || !GNet->getPendingConnections().empty())
      std::abort();
}
}

#endif
