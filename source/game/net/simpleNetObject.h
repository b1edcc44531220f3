#ifndef _KORVANE_SIMPLENETOBJECT_H_
#define _KORVANE_SIMPLENETOBJECT_H_

// Two small classes that exercise the connection layer from script: a
// ghosted object whose one text reaches every client that ghosts it, and an
// event that carries one text over a connection and prints it on arrival.

#include "sim/netEvent.h"
#include "sim/netObject.h"

class SimpleNetObject : public NetObject
{
   typedef NetObject Parent;

public:
   enum : U32
   {
      MessageMask = 1,
      MaxMessageLength = 255
   };

   char message[MaxMessageLength + 1];

   SimpleNetObject();
   DECLARE_CONOBJECT(SimpleNetObject);

   /// Stores the text (cut to 255 characters) and marks it for sending.
   void setMessage(const char* text);

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
};

class SimpleMessageEvent : public NetEvent
{
   typedef NetEvent Parent;

   char* msg;

public:
   explicit SimpleMessageEvent(const char* message = nullptr);
   ~SimpleMessageEvent() override;
   DECLARE_CONOBJECT(SimpleMessageEvent);

   const char* getMessage() const { return msg ? msg : ""; }

   void pack(NetConnection* connection, BitStream* stream) override;
   void write(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;
};

#endif
