#ifndef _KORVANE_NETFUZZSUPPORT_H_
#define _KORVANE_NETFUZZSUPPORT_H_

// What the network fuzz targets share: the peer every datagram comes from.

#include "platform/platformNet.h"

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
}

#endif
