// The event section of a connection's data packets: the send queues, the
// ordered numbering and its window, the wait list on the receiving side and
// what each packet notification does to the events the packet carried.

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/resizeStream.h"
#include "sim/connectionStringTable.h"
#include "sim/netConnection.h"
#include "sim/netEvent.h"

namespace
{
// Carries events from posting to delivery. postNetEvent wraps each one in a NetEventNote, which
// moves from a send queue to the packet's eventList and then, once the packet's fate is known, to
// the notify list, back to a queue or to its release. The note holds one reference to its event
// all the way. Ordered events travel with the low 7 bits of their sequence; the receiver rebuilds
// the full number and keeps early arrivals in mWaitSeqEvents until the gap before them closes. The
// lists sorted by sequence must stay ascending, since the insert helpers and the checks on their
// heads rely on it.
enum : S32
{
   /// Ordered events in flight beyond the last one reported in order.
   OrderedWindow = 126,
   SequenceBits = 7,
   SequenceMask = (1 << SequenceBits) - 1,
   /// Distinct sequences the receiver can tell apart.
   SequenceSpan = 1 << SequenceBits
};

/// The link in a list kept in ascending sequence before which `sequence`
/// belongs. The walk starts after `hint` (a note of the list) when the hint
/// comes earlier: a packet's notes arrive in ascending order, so each one
/// starts where the last stopped.
NetEventNote** findBySequence(NetEventNote** head, NetEventNote* hint, S32 sequence)
{
   // A hint at or past the sequence is ignored and the walk starts at the head, so a stale
   // position costs time but not order.
   NetEventNote** walk = hint && hint->mSeqCount < sequence ? &hint->mNextEvent : head;
   while (*walk && (*walk)->mSeqCount < sequence)
      walk = &(*walk)->mNextEvent;
   // Returning the link instead of the note lets a caller insert at the head, in the middle or at
   // the end with the same two assignments. On equal sequences it is the link to the existing
   // note, which is how eventReadPacket spots a repeat.
   return walk;
}

/// Inserts the note by sequence; a tail, when given, follows the list's
/// last note.
void insertBySequence(NetEventNote** head, NetEventNote** tail, NetEventNote* note, NetEventNote* hint = nullptr)
{
   NetEventNote** walk = findBySequence(head, hint, note->mSeqCount);
   // The note may still point into the packet list it came from, so callers save its old
   // mNextEvent before they call this.
   note->mNextEvent = *walk;
   *walk = note;
   if (tail && !note->mNextEvent)
      *tail = note;
}

// Drops the list's reference to each event and returns the notes to their pool. Queue tails are
// not touched, so the caller must clear them.
void releaseList(NetEventNote** head)
{
   while (NetEventNote* note = *head)
   {
      *head = note->mNextEvent;
      // The head has already moved on, so nothing that runs when the event is released finds this
      // note in the list.
      note->mEvent->decRef();
      NetEventNote::free(note);
   }
}
}

//------------------------------------------------------------------ posting

bool NetConnection::postNetEvent(NetEvent* event)
{
   if (!mSendingEvents)
   {
      // Freed unless another holder keeps it.
      event->incRef();
      event->decRef();
      return false;
   }
   // This reference belongs to the note and is given up where the note is freed.
   event->incRef();
   if (event->mGuaranteeType == NetEvent::GuaranteedOrdered)
   {
      // The sequence is fixed at posting, so ordered events are processed in the order they were
      // posted, whatever packets carry them.
      NetEventNote* note = NetEventNote::alloc(event, mNextSendEventSeq++);
      if (mSendEventQueueTail)
         mSendEventQueueTail->mNextEvent = note;
      else
         mSendEventQueueHead = note;
      mSendEventQueueTail = note;
   }
   else
   {
      // Guaranteed and unguaranteed events share this queue. The -1 marks them as unordered, and
      // eventPacketReceived tells them apart from ordered ones by it.
      NetEventNote* note = NetEventNote::alloc(event, -1);
      if (mUnorderedSendEventQueueTail)
         mUnorderedSendEventQueueTail->mNextEvent = note;
      else
         mUnorderedSendEventQueueHead = note;
      mUnorderedSendEventQueueTail = note;
   }
   return true;
}

void NetConnection::sendConnectionMessage(U32 message, U32 sequence, U32 ghostCount)
{
   // The result of the post is ignored: while the connection is not sending events, the message is
   // dropped without a sign to the caller.
   postNetEvent(new ConnectionMessageEvent(message, sequence, ghostCount));
}

U32 NetConnection::getWaitingEventCount() const
{
   // Counts the events that were read but still wait for an earlier sequence, by walking the whole
   // list.
   U32 count = 0;
   for (NetEventNote* walk = mWaitSeqEvents; walk; walk = walk->mNextEvent)
      count++;
   return count;
}

//------------------------------------------------------------------ the layer's hooks

void NetConnection::writePacket(BitStream* stream, PacketNotify* note)
{
   // Events go before ghosts, and readPacket must take the two sections in the same order, since
   // the stream has no marker between them.
   eventWritePacket(stream, note);
   ghostWritePacket(stream, note);
}

void NetConnection::readPacket(BitStream* stream)
{
   eventReadPacket(stream);
   if (!mErrorBuffer[0] && !stream->getError() && SimObject::isAlive(this))
      ghostReadPacket(stream);
}

void NetConnection::packetReceived(PacketNotify* note)
{
   eventPacketReceived(note);
   ghostPacketReceived(note);
}

void NetConnection::packetDropped(PacketNotify* note)
{
   eventPacketDropped(note);
   ghostPacketDropped(note);
}

//------------------------------------------------------------------ writing

void NetConnection::eventWritePacket(BitStream* stream, PacketNotify* note)
{
   // The stream size is in bytes and getCurPos counts bits, hence the shift by 3: 100 bytes give
   // 800 bits.
   const S32 sizeBits = (S32)stream->getStreamSize() << 3;
   const U32 group = mNetClassGroup;
   NetEventNote* packHead = nullptr;
   NetEventNote** packTail = &packHead;

   // Writes the class id and the body, then appends the note to the packet's list. The caller must
   // have unlinked the note from its queue first, because its mNextEvent is reset here.
   auto writeBody = [&](NetEventNote* ev) {
      NetEvent* event = ev->mEvent;
      stream->writeClassId((U32)event->getClassRep()->getClassId(group), AbstractClassRep::NetClassTypeEvent, group);
      event->pack(this, stream);
      ev->mNextEvent = nullptr;
      *packTail = ev;
      // Appending at the end keeps ordered notes ascending in the packet, which makes the hints in
      // the two notification methods useful.
      packTail = &ev->mNextEvent;
   };

   while (mUnorderedSendEventQueueHead && stream->getCurPos() <= sizeBits)
   {
      NetEventNote* ev = mUnorderedSendEventQueueHead;
      mUnorderedSendEventQueueHead = ev->mNextEvent;
      stream->writeFlag(true);
      writeBody(ev);
   }
   // An emptied queue needs its tail cleared too, or the next post would link its note behind one
   // that now belongs to a packet.
   if (!mUnorderedSendEventQueueHead)
      mUnorderedSendEventQueueTail = nullptr;
   // A false flag ends the section and is written even when it holds no events, as the reader
   // loops until it sees one.
   stream->writeFlag(false);

   // Starting at -2 makes prevSeq + 1 equal -1, which no ordered note carries, so the first
   // ordered event of a packet is written with its number.
   S32 prevSeq = -2;
   // The window stops the sender from running further ahead than 7 bits can tell apart. With 10 as
   // the last sequence reported in order, events up to 136 may go; 137 stays queued until 11 is
   // reported.
   while (mSendEventQueueHead && stream->getCurPos() <= sizeBits &&
          mSendEventQueueHead->mSeqCount <= mLastAckedEventSeq + OrderedWindow)
   {
      NetEventNote* ev = mSendEventQueueHead;
      mSendEventQueueHead = ev->mNextEvent;
      stream->writeFlag(true);
      // A set flag means one more than the previous event and saves the 7 bits. Sequences 129, 130
      // and 132 go out as the number 1, a flag alone, and the number 4.
      if (!stream->writeFlag(ev->mSeqCount == prevSeq + 1))
         stream->writeInt(ev->mSeqCount & SequenceMask, SequenceBits);
      prevSeq = ev->mSeqCount;
      writeBody(ev);
   }
   if (!mSendEventQueueHead)
      mSendEventQueueTail = nullptr;
   stream->writeFlag(false);

   // Runs after both sections are written, so notifySent cannot disturb the queues while they are
   // being walked.
   for (NetEventNote* walk = packHead; walk; walk = walk->mNextEvent)
      walk->mEvent->notifySent(this);
   // From here the packet's notification owns the notes, until eventPacketReceived or
   // eventPacketDropped takes them back.
   note->eventList = packHead;
}

//------------------------------------------------------------------ reading

NetEvent* NetConnection::readEvent(BitStream* stream)
{
   // The group is used below as an index into classTable, so it is checked before anything is
   // read.
   const U32 group = mNetClassGroup;
   if (group >= AbstractClassRep::NetClassGroupsCount)
   {
      setLastError("Invalid packet.");
      return nullptr;
   }
   S32 classId = stream->readClassId(AbstractClassRep::NetClassTypeEvent, group);
   if (classId < 0 || stream->getError())
   {
      setLastError("Invalid packet.");
      return nullptr;
   }
   AbstractClassRep* rep = AbstractClassRep::classTable[group][AbstractClassRep::NetClassTypeEvent][classId];
   S32 direction = rep->getNetEventDir();
   // An event class bound to one direction is accepted only at its proper end: a server-to-client
   // event is refused unless this connection leads to a server.
   if ((direction == AbstractClassRep::NetEventDirServerToClient && !isConnectionToServer()) ||
       (direction == AbstractClassRep::NetEventDirClientToServer && isConnectionToServer()))
   {
      setLastError("Invalid Packet.");
      return nullptr;
   }
   ConsoleObject* object = AbstractClassRep::create(group, AbstractClassRep::NetClassTypeEvent, (U32)classId);
   NetEvent* event = dynamic_cast<NetEvent*>(object);
   if (!event)
   {
      delete object;
      setLastError("Invalid packet.");
      return nullptr;
   }
   // This reference passes to the caller, who must release it or give it to a note. Taking it
   // before unpack lets the failure path free the event with a plain decRef.
   event->incRef();
   // Set before unpack, so that both unpack and process can find out which connection the event
   // came through.
   event->mSourceId = getId();
   event->unpack(this, stream);
   if (mErrorBuffer[0] || stream->getError())
   {
      // A body cut short is as bad as a wrong one.
      if (!mErrorBuffer[0])
         setLastError("Invalid packet.");
      event->decRef();
      return nullptr;
   }
   return event;
}

void NetConnection::eventReadPacket(BitStream* stream)
{
   while (stream->readFlag())
   {
      NetEvent* event = readEvent(stream);
      if (!event)
         return;
      // Unordered events run as they are read, before any ordered event of the same packet.
      event->process(this);
      event->decRef();
      // Deleted by what the event ran: the read ends here.
      if (mErrorBuffer[0] || !SimObject::isAlive(this))
         return;
   }

   S32 prevSeq = -2;
   NetEventNote* lastWaiting = nullptr;
   while (stream->readFlag())
   {
      S32 seq;
      if (stream->readFlag())
      {
         // A sender never marks the first ordered event of a packet as
         // following another.
         if (prevSeq == -2)
         {
            setLastError("Invalid packet.");
            return;
         }
         // The mask wraps the short number as the sender's did: after 127 comes 0.
         seq = (prevSeq + 1) & SequenceMask;
      }
      else
         seq = stream->readInt(SequenceBits);
      prevSeq = seq;

      NetEvent* event = readEvent(stream);
      if (!event)
         return;

      // Puts the 7 bits into the block of 128 that holds the next due sequence, and moves one
      // block up if that falls behind it. With 125 due, a received 2 first gives 2 and then 130,
      // while 126 stays 126. The result lies between the next due sequence and 127 past it.
      S32 widened = seq | (mNextRecvEventSeq & ~SequenceMask);
      if (widened < mNextRecvEventSeq)
         widened += SequenceSpan;

      // One event per sequence: a repeat is dropped, which also bounds the
      // wait list to the sequences the 7-bit field can name.
      NetEventNote** walk = findBySequence(&mWaitSeqEvents, lastWaiting, widened);
      if (*walk && (*walk)->mSeqCount == widened)
      {
         // Gives up the reference from readEvent, as no note will take it over.
         event->decRef();
         continue;
      }
      // The note takes over the reference from readEvent. Even an event that is due now goes
      // through the list, so there is one path to process.
      NetEventNote* note = NetEventNote::alloc(event, widened);
      note->mNextEvent = *walk;
      *walk = note;
      lastWaiting = note;
   }
   // Ordered events run after the whole section has been read, so none of them runs if a later one
   // fails to read.
   if (!stream->getError())
      runWaitingEvents();
}

void NetConnection::runWaitingEvents()
{
   while (mWaitSeqEvents && mWaitSeqEvents->mSeqCount == mNextRecvEventSeq && !mErrorBuffer[0] &&
          SimObject::isAlive(this))
   {
      // The note leaves the list and the due number moves on before process runs, so whatever
      // process does sees this event as already taken.
      NetEventNote* note = mWaitSeqEvents;
      mWaitSeqEvents = note->mNextEvent;
      mNextRecvEventSeq++;
      NetEvent* event = note->mEvent;
      NetEventNote::free(note);
      event->process(this);
      event->decRef();
   }
}

//------------------------------------------------------------------ notifications

void NetConnection::eventPacketReceived(PacketNotify* note)
{
   NetEventNote* walk = note->eventList;
   // Clearing the field passes the notes to this method, so the notification no longer refers to
   // them.
   note->eventList = nullptr;
   NetEventNote* lastOrdered = nullptr;
   while (walk)
   {
      NetEventNote* next = walk->mNextEvent;
      if (walk->mSeqCount == -1)
      {
         walk->mEvent->notifyDelivered(this, true);
         walk->mEvent->decRef();
         NetEventNote::free(walk);
      }
      else
      {
         // A confirmed ordered event may have earlier ones still in flight, so it waits here
         // instead of being reported at once.
         insertBySequence(&mNotifyEventList, nullptr, walk, lastOrdered);
         lastOrdered = walk;
      }
      walk = next;
   }
   // Reports the unbroken run after the last reported sequence. If 4 was last and 6 is confirmed
   // first, 6 waits; once 5 is confirmed, both are reported in order. Each step also moves the
   // send window forward by one.
   while (mNotifyEventList && mNotifyEventList->mSeqCount == mLastAckedEventSeq + 1)
   {
      NetEventNote* head = mNotifyEventList;
      mNotifyEventList = head->mNextEvent;
      mLastAckedEventSeq++;
      head->mEvent->notifyDelivered(this, true);
      head->mEvent->decRef();
      NetEventNote::free(head);
   }
}

void NetConnection::eventPacketDropped(PacketNotify* note)
{
   NetEventNote* walk = note->eventList;
   note->eventList = nullptr;
   NetEventNote* lastOrdered = nullptr;
   while (walk)
   {
      NetEventNote* next = walk->mNextEvent;
      switch (walk->mEvent->mGuaranteeType)
      {
      case NetEvent::GuaranteedOrdered:
         // The note keeps its old sequence and goes back among the unsent ones, usually to the
         // front. The receiver cannot pass the gap until it arrives.
         insertBySequence(&mSendEventQueueHead, &mSendEventQueueTail, walk, lastOrdered);
         lastOrdered = walk;
         break;
      case NetEvent::Guaranteed:
         // Lost guaranteed events are sent again before newer ones. Each goes to the front, so A
         // and B from one packet return as B, A, which their type allows.
         walk->mNextEvent = mUnorderedSendEventQueueHead;
         mUnorderedSendEventQueueHead = walk;
         // No next note means the queue was empty, so this note is also its tail.
         if (!walk->mNextEvent)
            mUnorderedSendEventQueueTail = walk;
         break;
      default:
         // Events with no guarantee are not sent again; the event learns of the loss and the
         // note's reference ends.
         walk->mEvent->notifyDelivered(this, false);
         walk->mEvent->decRef();
         NetEventNote::free(walk);
         break;
      }
      walk = next;
   }
}

void NetConnection::eventOnRemove()
{
   // Covers the queues and lists of the connection itself. Notes carried by packets still in
   // flight hang on their notifications and are not reached from here.
   releaseList(&mSendEventQueueHead);
   releaseList(&mUnorderedSendEventQueueHead);
   releaseList(&mWaitSeqEvents);
   releaseList(&mNotifyEventList);
   mSendEventQueueTail = nullptr;
   mUnorderedSendEventQueueTail = nullptr;
}

//------------------------------------------------------------------ recordings

void NetConnection::eventWriteStartBlock(ResizeBitStream* stream)
{
   const U32 group = mNetClassGroup;
   // The waiting events follow in list order, each behind a true flag. Their sequences are not
   // stored, so gaps between them are lost.
   stream->write(mNextRecvEventSeq);
   for (NetEventNote* walk = mWaitSeqEvents; walk; walk = walk->mNextEvent)
   {
      stream->writeFlag(true);
      stream->writeClassId((U32)walk->mEvent->getClassRep()->getClassId(group), AbstractClassRep::NetClassTypeEvent,
                           group);
      // Uses write instead of pack, but the block is read back through readEvent and unpack, so
      // both must agree on the layout.
      walk->mEvent->write(this, stream);
      stream->validate();
   }
   stream->writeFlag(false);
}

bool NetConnection::eventReadStartBlock(BitStream* stream)
{
   // The list of waiting events must be empty on entry, because the first note read replaces its
   // head. The class group and the side of the connection must be set as well, since readEvent
   // checks against them.
   if (!stream->read(&mNextRecvEventSeq))
      return false;
   NetEventNote* tail = nullptr;
   U32 count = 0;
   while (stream->readFlag())
   {
      // Allows 128 waiting events, as many as there are distinct short numbers, and fails on the
      // next.
      if (++count > SequenceSpan)
         return false;
      NetEvent* event = readEvent(stream);
      if (!event)
         return false;
      // The block keeps the waiting events' order, not their sequences:
      // they take the ones after the next due, in order.
      NetEventNote* note = NetEventNote::alloc(event, mNextRecvEventSeq + (S32)count);
      if (tail)
         tail->mNextEvent = note;
      else
         mWaitSeqEvents = note;
      tail = note;
   }
   // Notes read before a failure stay in mWaitSeqEvents and are released by eventOnRemove.
   return !stream->getError();
}
