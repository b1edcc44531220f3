/*
 * Hands out numbered slots for the strings a connection sends and remembers the strings its peer
 * announced. checkString finds or recycles a slot; recycling posts a NetStringEvent, whose process
 * step fills the peer's read table and whose delivery notice comes back to confirm. A sending
 * entry that holds a string sits in both the use order list and a hash chain by global id, and the
 * two must change together. The read table is separate, and it is what the demo start block
 * carries.
 */
#include "sim/connectionStringTable.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "core/resizeStream.h"
#include "sim/netConnection.h"

ConnectionStringTable::ConnectionStringTable(NetConnection* parent) : mParent(parent)
{
   // The list starts in index order, so a fresh table gives out slot 0 first, then slot 1.
   mLRUHead.prevLink = nullptr;
   mLRUHead.nextLink = &mEntryTable[0];
   mLRUTail.nextLink = nullptr;
   mLRUTail.prevLink = &mEntryTable[EntryCount - 1];
   for (U32 i = 0; i < EntryCount; i++)
   {
      Entry& e = mEntryTable[i];
      e.index = i;
      e.nextHash = nullptr;
      e.receiveConfirmed = false;
      e.prevLink = i ? &mEntryTable[i - 1] : &mLRUHead;
      e.nextLink = i + 1 < EntryCount ? &mEntryTable[i + 1] : &mLRUTail;
      mHashTable[i] = nullptr;
   }
   mLRUHead.index = mLRUTail.index = EntryCount;
   mLRUHead.nextHash = mLRUTail.nextHash = nullptr;
   mLRUHead.receiveConfirmed = mLRUTail.receiveConfirmed = false;
}

ConnectionStringTable::~ConnectionStringTable()
{
   // Every handle goes with its member; nothing else is owned.
}

ConnectionStringTable::Entry* ConnectionStringTable::find(U32 globalId) const
{
   if (!globalId)
      return nullptr;
   // The mask works as a modulo because the count is a power of two: id 37 lands in chain 5,
   // together with id 5.
   for (Entry* walk = mHashTable[globalId & (EntryCount - 1)]; walk; walk = walk->nextHash)
      if (walk->string.getIndex() == globalId)
         return walk;
   return nullptr;
}

void ConnectionStringTable::unlinkUse(Entry* entry)
{
   // The sentinels give a linked entry two neighbours, so no null test is needed. The entry's own
   // links are stale until pushBack sets them.
   entry->prevLink->nextLink = entry->nextLink;
   entry->nextLink->prevLink = entry->prevLink;
}

void ConnectionStringTable::pushBack(Entry* entry)
{
   entry->prevLink = mLRUTail.prevLink;
   entry->nextLink = &mLRUTail;
   entry->prevLink->nextLink = entry;
   mLRUTail.prevLink = entry;
}

U32 ConnectionStringTable::checkString(const NetStringHandle& string, bool* confirmed)
{
   if (Entry* entry = find(string.getIndex()))
   {
      unlinkUse(entry);
      pushBack(entry);
      if (confirmed)
         *confirmed = entry->receiveConfirmed;
      return entry->index;
   }

   Entry* entry = mLRUHead.nextLink;
   unlinkUse(entry);
   if (U32 oldId = entry->string.getIndex())
   {
      // The chain is found from the old id, so this must run before the string is replaced below;
      // otherwise the entry would stay in a chain its new id does not belong to.
      for (Entry** walk = &mHashTable[oldId & (EntryCount - 1)]; *walk; walk = &(*walk)->nextHash)
      {
         if (*walk == entry)
         {
            *walk = entry->nextHash;
            break;
         }
      }
   }
   entry->string = string;
   entry->receiveConfirmed = false;
   entry->nextHash = nullptr;
   if (U32 id = string.getIndex())
   {
      entry->nextHash = mHashTable[id & (EntryCount - 1)];
      mHashTable[id & (EntryCount - 1)] = entry;
   }
   pushBack(entry);
   // The event keeps its own handle, so its text stays the same even if the slot is recycled
   // before the event is delivered.
   mParent->postNetEvent(new NetStringEvent(entry->index, string));
   if (confirmed)
      *confirmed = false;
   return entry->index;
}

U32 ConnectionStringTable::getNetSendId(U32 globalId) const
{
   Entry* entry = find(globalId);
   return entry ? entry->index : 0;
}

bool ConnectionStringTable::readSlotText(const char* text, U32* slot)
{
   if (!text || text[0] != StringTagPrefixByte)
      return false;
   // At most three digits are taken: "31" gives 31, "32" is out of range, and "0031" stops with a
   // digit left over and is refused.
   const char* digits = text + 1;
   U32 count = 0;
   U32 value = 0;
   while (digits[count] >= '0' && digits[count] <= '9' && count < 3)
      value = value * 10 + (U32)(digits[count++] - '0');
   if (!count || digits[count] || value >= EntryCount)
      return false;
   if (slot)
      *slot = value;
   return true;
}

void ConnectionStringTable::mapString(U32 netId, const NetStringHandle& string)
{
   if (netId < EntryCount)
      mReadStringTable[netId] = string;
}

void ConnectionStringTable::confirm(U32 slot, const NetStringHandle& string)
{
   // The notice can arrive after the slot went to another string; the comparison keeps that newer
   // string from being marked as received.
   if (slot < EntryCount && mEntryTable[slot].string == string && !string.isNull())
      mEntryTable[slot].receiveConfirmed = true;
}

void ConnectionStringTable::writeDemoStartBlock(ResizeBitStream* stream)
{
   for (U32 i = 0; i < EntryCount; i++)
   {
      const char* text = mReadStringTable[i].getString();
      if (stream->writeFlag(text != nullptr))
         stream->writeString(text, MaxTextLength);
      stream->validate();
   }
}

bool ConnectionStringTable::readDemoStartBlock(BitStream* stream)
{
   for (U32 i = 0; i < EntryCount; i++)
   {
      if (stream->readFlag())
      {
         // Room for MaxTextLength characters and the terminator.
         char text[256];
         stream->readString(text);
         if (stream->getError())
            return false;
         mReadStringTable[i] = NetStringHandle(text);
      }
   }
   return !stream->getError();
}

//------------------------------------------------------------------ the event

IMPLEMENT_CO_NETEVENT_V1(NetStringEvent);

void NetStringEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeInt((S32)mIndex, ConnectionStringTable::EntryBitSize);
   const char* text = mString.getString();
   stream->writeString(text ? text : "", ConnectionStringTable::MaxTextLength);
}

void NetStringEvent::unpack(NetConnection*, BitStream* stream)
{
   char text[256];
   mIndex = (U32)stream->readInt(ConnectionStringTable::EntryBitSize);
   stream->readString(text);
   if (stream->getError())
      return;
   mString = NetStringHandle(text);
}

void NetStringEvent::process(NetConnection* connection)
{
   ConnectionStringTable* table = connection->getStringTable();
   if (!table)
   {
      // A connection that translates no strings has no slots to fill.
      NetConnection::setLastError("Invalid packet.");
      return;
   }
   Con::printf("Mapping string: %s to index: %d", mString.getString() ? mString.getString() : "", mIndex);
   table->mapString(mIndex, mString);
}

void NetStringEvent::notifyDelivered(NetConnection* connection, bool delivered)
{
   // A lost packet leaves the slot unconfirmed, and a connection being torn down is left alone.
   if (!delivered || !connection || connection->isDeleted() || connection->isRemoved())
      return;
   if (ConnectionStringTable* table = connection->getStringTable())
      table->confirm(mIndex, mString);
}
