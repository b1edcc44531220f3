#ifndef _KORVANE_CONNECTIONSTRINGTABLE_H_
#define _KORVANE_CONNECTIONSTRINGTABLE_H_

// The tagged strings one connection has sent and received. The sending side
// keeps 32 slots, reused least recently used first: a string gets a slot the
// first time it is sent, its text goes to the peer once in a NetStringEvent,
// and from then on texts naming it carry only the 5-bit slot. The receiving
// side maps each slot to the global id it entered the peer's text under.

#include "sim/netEvent.h"
#include "sim/netStringTable.h"

class NetConnection;
class ResizeBitStream;

class ConnectionStringTable
{
public:
   enum
   {
      EntryCount = 32,
      EntryBitSize = 5,
      /// Characters of a text sent for a slot.
      MaxTextLength = 255
   };

   explicit ConnectionStringTable(NetConnection* parent);
   ~ConnectionStringTable();
   ConnectionStringTable(const ConnectionStringTable&) = delete;
   ConnectionStringTable& operator=(const ConnectionStringTable&) = delete;

   /// The slot of the string, given one (and its text posted to the peer)
   /// when it has none; `confirmed` (may be null) tells whether the peer is
   /// known to have it.
   U32 checkString(const NetStringHandle& string, bool* confirmed = nullptr);
   /// The slot of a global id, or 0 when it has none (as for slot 0).
   U32 getNetSendId(U32 globalId) const;
   U32 getNetSendId(const NetStringHandle& string) const { return getNetSendId(string.getIndex()); }
   /// What the peer sent for a slot.
   void mapString(U32 netId, const NetStringHandle& string);
   /// The global id this side holds for a peer's slot (0 for none).
   U32 lookupString(U32 netId) const { return netId < EntryCount ? mReadStringTable[netId].getIndex() : 0; }

   /// True for a text naming a slot: the tag marker and a number 0..31 in
   /// decimal, as events write their tagged arguments, and nothing else.
   static bool readSlotText(const char* text, U32* slot);

   /// Sets the slot's confirmed flag while it still holds that string.
   void confirm(U32 slot, const NetStringHandle& string);
   bool isConfirmed(U32 slot) const { return slot < EntryCount && mEntryTable[slot].receiveConfirmed; }
   const NetStringHandle& getSentString(U32 slot) const { return mEntryTable[slot].string; }

   void writeDemoStartBlock(ResizeBitStream* stream);
   bool readDemoStartBlock(BitStream* stream);

private:
   struct Entry
   {
      NetStringHandle string;
      U32 index;
      Entry* nextHash;
      Entry* nextLink;
      Entry* prevLink;
      bool receiveConfirmed;
   };

   NetConnection* mParent;
   Entry mEntryTable[EntryCount];
   Entry* mHashTable[EntryCount];
   /// Sentinels of the use order: least recently used after the head.
   Entry mLRUHead;
   Entry mLRUTail;
   NetStringHandle mReadStringTable[EntryCount];

   Entry* find(U32 globalId) const;
   void unlinkUse(Entry* entry);
   /// Makes the entry the most recently used.
   void pushBack(Entry* entry);
};

/// Tells the peer the text of one of this side's slots.
class NetStringEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   U32 mIndex;
   NetStringHandle mString;

   NetStringEvent() : mIndex(0) {}
   NetStringEvent(U32 index, const NetStringHandle& string) : mIndex(index), mString(string) {}
   DECLARE_CONOBJECT(NetStringEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   void write(NetConnection* connection, BitStream* stream) override { pack(connection, stream); }
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;
   void notifyDelivered(NetConnection* connection, bool delivered) override;
};

#endif
