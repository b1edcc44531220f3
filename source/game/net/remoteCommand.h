#ifndef _KORVANE_REMOTECOMMAND_H_
#define _KORVANE_REMOTECOMMAND_H_

// Script calls between a client and its server: "serverCmd" + name on the
// server, with the client's connection first, and "clientCmd" + name on a
// client. The name is a tagged string; every argument may be tagged or
// plain, and tagged ones travel as the connection's slot numbers.

#include "sim/netEvent.h"
#include "sim/netStringTable.h"

class RemoteCommandEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   enum : U32
   {
      /// The command and up to 19 arguments.
      MaxRemoteCommandArgs = 20,
      CommandArgsBits = 5,
      WorkBufferSize = 1024
   };

   S32 mArgc;
   char* mArgv[MaxRemoteCommandArgs];
   /// On the sending side: a reference on every tagged argument.
   NetStringHandle mTagv[MaxRemoteCommandArgs];

   RemoteCommandEvent(S32 argc = 0, const char** argv = nullptr, NetConnection* connection = nullptr);
   ~RemoteCommandEvent() override;
   DECLARE_CONOBJECT(RemoteCommandEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   void write(NetConnection* connection, BitStream* stream) override { pack(connection, stream); }
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   /// Posts the command (argv[0], a tag) with its arguments on the
   /// connection; trailing empty arguments are dropped.
   static void sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv);
};

#endif
