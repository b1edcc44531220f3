/*
 * Recycles the notes that queue events and carries connection messages between the two ends. Freed
 * notes go onto one list shared by all connections, and alloc takes from it before asking the
 * chunker. A connection message is packed on one side, unpacked on the other and ends in
 * handleConnectionMessage there.
 */
#include "sim/netEvent.h"

#include "core/bitStream.h"
#include "core/dataChunker.h"
#include "sim/netConnection.h"

namespace
{
/// Notes come from blocks of one chunker; freed notes are reused first, so
/// the memory they take follows the most notes ever queued at once.
struct NoteAllocator
{
   DataChunker chunker{DataChunker::ChunkSize};
   NetEventNote* freeList = nullptr;
   U32 live = 0;
};

NoteAllocator& noteAllocator()
{
   static NoteAllocator allocator;
   return allocator;
}
}

NetEventNote* NetEventNote::alloc(NetEvent* event, S32 sequence)
{
   NoteAllocator& a = noteAllocator();
   NetEventNote* note = a.freeList;
   if (note)
      a.freeList = note->mNextEvent;
   else
      note = static_cast<NetEventNote*>(a.chunker.alloc((S32)sizeof(NetEventNote)));
   // Neither alloc nor free touches the event's mRefCount, so the caller has to count the
   // reference a queued note stands for.
   note->mEvent = event;
   note->mSeqCount = sequence;
   note->mNextEvent = nullptr;
   a.live++;
   return note;
}

void NetEventNote::free(NetEventNote* note)
{
   NoteAllocator& a = noteAllocator();
   note->mEvent = nullptr;
   note->mNextEvent = a.freeList;
   a.freeList = note;
   a.live--;
}

U32 NetEventNote::liveCount()
{
   return noteAllocator().live;
}

//------------------------------------------------------------------ connection messages

IMPLEMENT_CO_NETEVENT_V1(ConnectionMessageEvent);

void ConnectionMessageEvent::pack(NetConnection*, BitStream* stream)
{
   stream->write(mSequence);
   // Three bits hold messages 0 to 7; 13 bits hold ghost counts up to 8191.
   stream->writeInt((S32)mMessage, MessageBits);
   stream->writeInt((S32)mGhostCount, GhostCountBits);
}

void ConnectionMessageEvent::unpack(NetConnection*, BitStream* stream)
{
   stream->read(&mSequence);
   mMessage = (U32)stream->readInt(MessageBits);
   mGhostCount = (U32)stream->readInt(GhostCountBits);
}

void ConnectionMessageEvent::process(NetConnection* connection)
{
   connection->handleConnectionMessage(mMessage, mSequence, mGhostCount);
}
