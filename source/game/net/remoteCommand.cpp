/*
 * Carries a script call from one end of a connection to the other. The two console functions find
 * the connection and pass the call, command first, to sendRemoteCommand, which checks it, trims it
 * and posts an event. The constructor turns tags into the connection's slot numbers, pack and
 * unpack move the strings, and process turns slots back into text, builds the function name and
 * runs it. The strings in mArgv are owned copies; unpack and process share one static work buffer
 * and copy out of it before filling it again.
 */
#include "game/net/remoteCommand.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "sim/connectionStringTable.h"
#include "sim/netConnection.h"
#include "sim/netStringTable.h"

IMPLEMENT_CO_NETEVENT_V1(RemoteCommandEvent);

namespace
{
char sWorkBuffer[RemoteCommandEvent::WorkBufferSize];
}

RemoteCommandEvent::RemoteCommandEvent(S32 argc, const char** argv, NetConnection* connection) : mArgc(0), mArgv{}
{
   mGuaranteeType = GuaranteedOrdered;
   // Clamped to 0..20, the size of mArgv and mTagv and within the 0..31 that the five-bit count in
   // pack can hold.
   mArgc = getMin(getMax(argc, 0), (S32)MaxRemoteCommandArgs);
   for (S32 i = 0; i < mArgc; i++)
   {
      if (argv[i][0] != StringTagPrefixByte)
      {
         mArgv[i] = dStrdup(argv[i]);
         continue;
      }
      // The slot is fixed now: later commands may give the string's slot to
      // another string before this event leaves (or leaves again after a
      // drop), and the peer maps slots in event order.
      mTagv[i] = NetStringHandle((U32)dAtoi(argv[i] + 1));
      ConnectionStringTable* table = connection ? connection->getStringTable() : nullptr;
      char buffer[16];
      // A tag with send id 3 is stored as the prefix byte followed by "3"; without a connection or
      // string table the number is 0.
      dSprintf(buffer, sizeof(buffer), "%c%u", StringTagPrefixByte, table ? table->getNetSendId(mTagv[i]) : 0u);
      mArgv[i] = dStrdup(buffer);
   }
}

RemoteCommandEvent::~RemoteCommandEvent()
{
   for (S32 i = 0; i < mArgc; i++)
      dFree(mArgv[i]);
}

void RemoteCommandEvent::pack(NetConnection* connection, BitStream* stream)
{
   stream->writeInt(mArgc, CommandArgsBits);
   for (S32 i = 0; i < mArgc; i++)
      NetConnection::packString(stream, mArgv[i], connection);
}

void RemoteCommandEvent::unpack(NetConnection* connection, BitStream* stream)
{
   S32 count = stream->readInt(CommandArgsBits);
   // Five bits can carry up to 31 but the arrays hold 20, so a count of 0 or of 21 and more is
   // refused before a string is read.
   if (count <= 0 || count > (S32)MaxRemoteCommandArgs || !connection->getStringTable())
   {
      NetConnection::setLastError("Invalid packet.");
      return;
   }
   for (S32 i = 0; i < count; i++)
   {
      NetConnection::unpackString(stream, sWorkBuffer);
      mArgv[i] = dStrdup(sWorkBuffer);
      // Raised after each copy, so that the destructor frees exactly the strings made so far when
      // a bad tag ends the loop early.
      mArgc = i + 1;
      // The name must be a tag, and a tag must name a slot.
      if ((i == 0 && mArgv[i][0] != StringTagPrefixByte) ||
          (mArgv[i][0] == StringTagPrefixByte && !ConnectionStringTable::readSlotText(mArgv[i], nullptr)))
      {
         NetConnection::setLastError("Invalid packet.");
         return;
      }
   }
}

void RemoteCommandEvent::process(NetConnection* connection)
{
   ConnectionStringTable* table = connection->getStringTable();
   if (!table || mArgc <= 0)
      return;
   // Each tag is expanded with the arguments after it.
   for (S32 i = mArgc - 1; i >= 0; i--)
   {
      if (mArgv[i][0] != StringTagPrefixByte)
         continue;
      // Working from last to first means the arguments handed over here are already plain text.
      // With four strings, the tag at index 1 gets the two after it.
      NetStringHandle string(table->lookupString((U32)dAtoi(mArgv[i] + 1)));
      expandString(string, sWorkBuffer, sizeof(sWorkBuffer), (U32)(mArgc - i - 1),
                   const_cast<const char**>(mArgv + i + 1));
      dFree(mArgv[i]);
      mArgv[i] = dStrdup(sWorkBuffer);
   }

   // The function name is what follows the first space of the expanded command; a text without a
   // space runs nothing.
   const char* space = dStrchr(mArgv[0], ' ');
   if (!space)
      return;
   char function[256];
   dSprintf(function, sizeof(function), "%s%s", connection->isConnectionToServer() ? "clientCmd" : "serverCmd",
            space + 1);

   // The server's case needs the extra place: function name, connection id and 19 arguments make
   // 21.
   const char* argv[MaxRemoteCommandArgs + 1];
   S32 argc = 0;
   argv[argc++] = function;
   char idBuffer[16];
   if (!connection->isConnectionToServer())
   {
      dSprintf(idBuffer, sizeof(idBuffer), "%d", (S32)connection->getId());
      argv[argc++] = idBuffer;
   }
   for (S32 i = 1; i < mArgc; i++)
      argv[argc++] = mArgv[i];
   Con::execute(argc, argv);
}

void RemoteCommandEvent::sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv)
{
   if (argc <= 0 || argv[0][0] != StringTagPrefixByte)
   {
      Con::errorf("Remote Command Error - command must be a tag.");
      return;
   }
   // Empty arguments in the middle stay, so later ones keep their positions, and the command
   // itself is never dropped.
   while (argc > 1 && !argv[argc - 1][0])
      argc--;
   for (S32 i = 0; i < argc; i++)
      connection->validateSendString(argv[i]);
   connection->postNetEvent(new RemoteCommandEvent(argc, argv, connection));
}

// The remote commands belong to the "Net" group with the tagged-string
// functions.
ConsoleFunctionGroupBegin(Net, gNetFunctionGroupUsage);

// The limits count the function's own name, so 21 leaves room for the 20 strings an event holds.
ConsoleFunction(commandToServer, void, 2, 21,
                "( func [ , arg1, ... , argn ] ) Use the commandToServer function to issue a remote procedure call the "
                "server.\nAll arguments may be in tagged or non-tagged format. See 'Remote Procedure Call Samples' "
                "below\n@param func The suffix of the remote procedure name to be executed on the client.\n@param "
                "arg1 ... argn \x96 Optional arguments to be passed to the remote procedure.\n@return No return "
                "value.")
{
   NetConnection* connection = NetConnection::getServerConnection();
   if (!connection)
      return;
   RemoteCommandEvent::sendRemoteCommand(connection, argc - 1, argv + 1);
}

ConsoleFunction(commandToClient, void, 3, 22,
                "( client, func [ , arg1, ... , argn ] ) Use the commandToClient function to issue a remote procedure "
                "call on a client.\nAll arguments (excluding client) may be in tagged or non-tagged format. See "
                "'Remote Procedure Call Samples' below\n@param client The numeric ID of a client gameConnection.\n"
                "@param func The suffix of the remote procedure name to be executed on the client.\n@param arg1 ... "
                "argn \x96 Optional arguments to be passed to the remote procedure.\n@return No return value.")
{
   NetConnection* connection;
   if (!Sim::findObject(argv[1], connection))
      return;
   RemoteCommandEvent::sendRemoteCommand(connection, argc - 2, argv + 2);
}

ConsoleFunctionGroupEnd(Net);
