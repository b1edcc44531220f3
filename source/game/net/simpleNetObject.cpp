/*
 * Moves one short text across a connection in two ways. A script's setMessage fills the object's
 * buffer and raises a mask bit; packUpdate writes that buffer, and unpackUpdate reads it into the
 * same member at the other end and prints it. The msg console function instead posts an event
 * holding its own copy of the text to one connection, where unpack replaces that copy before
 * process prints it. Both ways share MaxMessageLength, which also sizes the buffers read into.
 */
#include "game/net/simpleNetObject.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "sim/netConnection.h"

IMPLEMENT_CO_NETOBJECT_V1(SimpleNetObject);
IMPLEMENT_CO_NETEVENT_V1(SimpleMessageEvent);

SimpleNetObject::SimpleNetObject()
{
   mNetFlags |= ScopeAlways | Ghostable;
   dStrcpy(message, "Hello World!");
}

void SimpleNetObject::setMessage(const char* text)
{
   setMaskBits(MessageMask);
   // dStrncpy adds no terminator when the text fills the count, so the last of the 256 bytes is
   // set by hand: a 300 character text keeps its first 255.
   dStrncpy(message, text ? text : "", MaxMessageLength);
   message[MaxMessageLength] = 0;
}

U32 SimpleNetObject::packUpdate(NetConnection*, U32, BitStream* stream)
{
   stream->writeString(message, MaxMessageLength);
   return 0;
}

void SimpleNetObject::unpackUpdate(NetConnection*, BitStream* stream)
{
   stream->readString(message);
   Con::printf("Got message: %s", message);
}

ConsoleMethod(SimpleNetObject, setMessage, void, 3, 3,
              "(string msg) Sets the object message to the provide string\n@param msg The string you wish as the "
              "message\n@return No return value")
{
   object->setMessage(argv[2]);
}

//------------------------------------------------------------------ the message event

SimpleMessageEvent::SimpleMessageEvent(const char* message) : msg(message ? dStrdup(message) : nullptr)
{
   mGuaranteeType = GuaranteedOrdered;
}

SimpleMessageEvent::~SimpleMessageEvent()
{
   dFree(msg);
}

void SimpleMessageEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeString(getMessage(), SimpleNetObject::MaxMessageLength);
}

void SimpleMessageEvent::write(NetConnection* connection, BitStream* stream)
{
   pack(connection, stream);
}

void SimpleMessageEvent::unpack(NetConnection*, BitStream* stream)
{
   char buffer[SimpleNetObject::MaxMessageLength + 1];
   stream->readString(buffer);
   // The event owns its text, so the old copy is freed before the pointer is replaced, or it would
   // leak.
   dFree(msg);
   msg = dStrdup(buffer);
}

void SimpleMessageEvent::process(NetConnection* connection)
{
   Con::printf("RMSG %d  %s", (S32)connection->getId(), getMessage());
}

ConsoleFunction(msg, void, 3, 3,
                "(NetConnection id, string message)Send a SimpleNetObject message to the specified connection.")
{
   NetConnection* connection;
   if (Sim::findObject(argv[1], connection))
      connection->postNetEvent(new SimpleMessageEvent(argv[2]));
}
