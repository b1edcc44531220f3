// The script surface of NetConnection.

#include "console/console.h"
#include "platform/platformNet.h"
#include "sim/netConnection.h"

// Lets scripts query and steer a connection through thin wrappers over the object's own methods.
// Arguments arrive as text and are turned into numbers or an address here, while the work itself
// is left to the connection. Text results go back through the console's return buffer or as a
// constant, numbers as S32. The counts in each declaration include the method name and the object,
// so a method's own arguments start at argv[2].
ConsoleMethod(NetConnection, getAddress, const char*, 2, 2,
              "() Use the getAddress method to get the address and port that this NetConnection is currently "
              "attached to.\n@return Returns the address and port that this NetConnection is currently attached "
              "to, where the addres will be of the form: \x93"
              "A.B.C.D:Port\x94. A .. B are standard IP numbers between 0 and 255 and Port can be between 1000 "
              "and 65536. If the connection is local, the string \x93"
              "local\x94 will be returned. If a this NetConnection is not currently connected the method will "
              "return a NULL string.\n@sa connect, connectLocal")
{
   if (object->isLocalConnection())
      return "local";
   char* buffer = Con::getReturnBuffer(256);
   // Starts as an empty string, so the script gets valid text even if the conversion writes
   // nothing.
   buffer[0] = 0;
   Net::addressToString(object->getNetAddress(), buffer);
   return buffer;
}

ConsoleMethod(NetConnection, setSimulatedNetParams, void, 4, 4,
              "( packetLoss , delay ) Use the setSimulatedNetParams method to force a connection to experience a "
              "certain degree of packet-loss and/or latency. This is a debug feature to allow us to see how a "
              "distributed game will behave in the face of poor connection quality.\n@param packetLoss A "
              "floating-point value between 0.0 (0%) and 1.0 (100%) dictating the percentage of packets to be "
              "artificially lost.\n@param delay An integer value specifying the number of milliseconds to insert "
              "into transmission latencies.\n@return No return value.\n@sa getPacketLoss, getPing")
{
   // The loss is a fraction and the delay a whole number of milliseconds: "0.25" and "100" ask for
   // a quarter of the packets lost and a tenth of a second added.
   object->setSimulatedNetParams(dAtof(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(NetConnection, getPing, S32, 2, 2,
              "() Use the getPing method to determine the round-trip travel time from this connection to the agent "
              "on the other end and back again.\n@return Returns an integer value representing the total time in "
              "milliseconds it takes for a ping request to travel to the agent on the other end of a connection and "
              "back to this agent.\n@sa getPacketLoss")
{
   // The cast drops any fraction of a millisecond instead of rounding.
   return (S32)object->getRoundTripTime();
}

ConsoleMethod(NetConnection, getPacketLoss, S32, 2, 2,
              "() Use the getPacketLoss method to determine the current packetLoss count for this connection.\n"
              "@return Returns an integer value between 0 and inf, indicating the number of packets that have been "
              "lost to date on this net connection.\n@sa getPing")
{
   // Scripts get whole percent, cut off and not rounded: a loss of 0.257 is returned as 25.
   return (S32)(100 * object->getPacketLoss());
}

ConsoleMethod(NetConnection, checkMaxRate, void, 2, 2,
              "() Use the checkMaxRate method to retrieve the current maximum packet rate for this connection.\n"
              "The period may not neccesarily be one second. To adjust packet rates, see the preference variables "
              "above\n@return Returns an integer value representing the maximum number of packets that can be "
              "transmitted by this connection per transmission period.")
{
   // Makes the connection check its rates again. Nothing is handed back to the script.
   object->checkMaxRate();
}

ConsoleMethod(NetConnection, connect, void, 3, 3,
              "( remoteAddress ) Use the connect method to request a connection to a remote server at the address "
              "remoteAddress.\n@param remoteAddress A string containing an address of the form: \x93"
              "A.B.C.D:Port\x94, where A .. B are standard IP numbers between 0 and 255 and Port can be between "
              "1000 and 65536.\n@return No return value.\n@sa connectLocal, getAddress")
{
   NetAddress address;
   // An over-long text is refused before anything is looked up.
   if (dStrlen(argv[2]) >= 256 || !Net::stringToAddress(argv[2], &address))
   {
      // The method has no return value, so this console line is what tells the script's author
      // that no connection was started.
      Con::errorf("NetConnection::connect: invalid address - %s", argv[2]);
      return;
   }
   object->connect(&address);
}

ConsoleMethod(NetConnection, connectLocal, const char*, 2, 2,
              "() Use the connectLocal method to connect the current client-side connection to a local "
              "NetConnection, that is to create an internal connection from this client to the internal server. "
              "This is accomplished through the use of a back door mechanism and has an extremely high bandwidth.\n"
              "@return No return value.\n@sa connect, getAddress")
{
   // The text from connectLocal is handed to the script through the return buffer.
   return Con::getReturnBuffer(object->connectLocal());
}
