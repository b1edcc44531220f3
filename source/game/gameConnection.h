#ifndef _KORVANE_GAMECONNECTION_H_
#define _KORVANE_GAMECONNECTION_H_

// The game connection's protocol versions. The game connection class itself
// grows here; the server query already compares against these.

#include "platform/types.h"

class GameConnection
{
public:
   enum ProtocolVersions : U32
   {
      /// The protocol this program speaks.
      CurrentProtocolVersion = 12,
      /// The oldest protocol of a peer this program still talks to.
      MinRequiredProtocolVersion = 12
   };
};

#endif
