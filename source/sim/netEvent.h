#ifndef _KORVANE_NETEVENT_H_
#define _KORVANE_NETEVENT_H_

// Messages carried over connections. A NetEvent posted on one side is
// re-created on the other from its network class id, unpacked and run. Three
// delivery kinds: unguaranteed (sent once, the sender told whether it
// arrived), guaranteed (re-sent until it arrives, in any order) and
// guaranteed-ordered (re-sent until it arrives, run strictly in posting
// order). Events are reference-counted: posting and every queue note hold
// one reference; the last release deletes the event.

#include "console/consoleObject.h"
#include "console/simBase.h"

class BitStream;
class NetConnection;

class NetEvent : public ConsoleObject
{
public:
   enum GuaranteeType : S32
   {
      GuaranteedOrdered = 0,
      Guaranteed = 1,
      Unguaranteed = 2
   };

   S32 mRefCount;
   S32 mGuaranteeType;
   /// Id of the connection the event arrived on (set before unpack).
   SimObjectId mSourceId;

   NetEvent() : mRefCount(0), mGuaranteeType(GuaranteedOrdered), mSourceId(0) {}
   ~NetEvent() override {}

   void incRef() { mRefCount++; }
   /// Deletes the event when the last reference goes.
   void decRef()
   {
      if (--mRefCount <= 0)
         delete this;
   }

   /// The event as a recording's start block keeps it; read back by unpack.
   virtual void write(NetConnection* connection, BitStream* stream) { pack(connection, stream); }
   virtual void pack(NetConnection* connection, BitStream* stream) = 0;
   virtual void unpack(NetConnection* connection, BitStream* stream) = 0;
   virtual void process(NetConnection* connection) = 0;
   virtual void notifySent(NetConnection* /*connection*/) {}
   virtual void notifyDelivered(NetConnection* /*connection*/, bool /*delivered*/) {}
};

/// One queued event: its sequence (-1 for unordered kinds) and the next note.
struct NetEventNote
{
   NetEvent* mEvent;
   S32 mSeqCount;
   NetEventNote* mNextEvent;

   /// From one free list shared by all connections.
   static NetEventNote* alloc(NetEvent* event, S32 sequence);
   static void free(NetEventNote* note);
   /// Notes currently handed out (for leak checks).
   static U32 liveCount();
};

/// A connection-level message with a sequence and a ghost count; the
/// receiving connection handles it in handleConnectionMessage.
class ConnectionMessageEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   U32 mSequence;
   U32 mMessage;
   U32 mGhostCount;

   enum
   {
      MessageBits = 3,
      GhostCountBits = 13
   };

   ConnectionMessageEvent(U32 message = 0, U32 sequence = 0, U32 ghostCount = 0)
      : mSequence(sequence), mMessage(message), mGhostCount(ghostCount)
   {
   }
   DECLARE_CONOBJECT(ConnectionMessageEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   void write(NetConnection* connection, BitStream* stream) override { pack(connection, stream); }
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;
};

#endif
