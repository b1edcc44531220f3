// The ghost state of a connection. The ghosting side keeps 4096 slot
// records in one array split into three regions (slots with updates to
// send, slots in use with nothing to send, free slots), so a slot changes
// region by one swap; each packet sorts only the first region. Every ghost
// written into a packet leaves a reference in the packet's notify record
// and in the slot's chain of references, newest first, so a lost packet
// gives back exactly the bits no later packet carried again. The receiving
// side keeps a table of its ghosts by id.

#include <algorithm>

#include "console/console.h"
#include "core/bitStream.h"
#include "core/dataChunker.h"
#include "core/resizeStream.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"

namespace
{
/// References come from blocks of one chunker; freed ones are reused first.
struct RefAllocator
{
   DataChunker chunker{DataChunker::ChunkSize};
   GhostRef* freeList = nullptr;
};

RefAllocator& refAllocator()
{
   static RefAllocator allocator;
   return allocator;
}

GhostRef* allocRef()
{
   RefAllocator& a = refAllocator();
   GhostRef* ref = a.freeList;
   if (ref)
      a.freeList = ref->nextRef;
   else
      ref = static_cast<GhostRef*>(a.chunker.alloc((S32)sizeof(GhostRef)));
   *ref = GhostRef{0, 0, nullptr, nullptr, nullptr};
   return ref;
}

void freeRef(GhostRef* ref)
{
   RefAllocator& a = refAllocator();
   ref->ghost = nullptr;
   ref->nextUpdateChain = nullptr;
   ref->nextRef = a.freeList;
   a.freeList = ref;
}

/// Bits needed for the value (at least 1 for 0).
U32 bitCount(U32 value)
{
   // Zero skips the loop and gives 0, which ghostWritePacket lifts to 3 with getMax; 5 (binary
   // 101) takes three shifts and gives 3.
   U32 bits = 0;
   while (value)
   {
      bits++;
      value >>= 1;
   }
   return bits;
}

U32 lookupBucket(const NetObject* object)
{
   return object->getId() & (NetConnection::GhostLookupTableSize - 1);
}

/// Unlinks the reference from its slot's chain and everything older with
/// it; returns the OR of the newer references' masks.
U32 cutUpdateChain(GhostRef* ref)
{
   // With a chain of masks 4, 2, 1, newest first, cutting at the 2 returns 4 and leaves that one
   // reference linked. A reference that an earlier cut took off is not met: nothing more is
   // unlinked and the masks of the whole chain come back.
   U32 newer = 0;
   GhostRef** walk = &ref->ghost->updateChain;
   while (*walk && *walk != ref)
   {
      newer |= (*walk)->mask;
      walk = &(*walk)->nextUpdateChain;
   }
   *walk = nullptr;
   return newer;
}
}

//------------------------------------------------------------------ tables

void NetConnection::setGhostFrom(bool ghostFrom)
{
   if (ghostFrom)
      mGhostFrom = true;
}

void NetConnection::makeGhostTables()
{
   // The array doubles as the mark that the tables exist, so activateGhosting can call this in
   // each round without losing the slots in use.
   if (!mGhostFrom || mGhostArray)
      return;
   mGhostArray = new GhostInfo*[MaxGhostCount];
   mGhostRefs = new GhostInfo[MaxGhostCount];
   mGhostLookupTable = new GhostInfo*[GhostLookupTableSize];
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      GhostInfo& info = mGhostRefs[i];
      info = GhostInfo{};
      info.connection = this;
      info.index = i;
      info.arrayIndex = (S32)i;
      mGhostArray[i] = &info;
   }
   for (U32 i = 0; i < GhostLookupTableSize; i++)
      mGhostLookupTable[i] = nullptr;
   // Slots below mGhostZeroUpdateIndex have updates to send, those from there up to
   // mGhostFreeIndex are idle and the rest are free, so two zeros make the whole array free.
   mGhostZeroUpdateIndex = 0;
   mGhostFreeIndex = 0;
}

void NetConnection::setGhostTo(bool ghostTo)
{
   if (!ghostTo || mLocalGhosts)
      return;
   mLocalGhosts = new NetObject*[MaxGhostCount];
   for (U32 i = 0; i < MaxGhostCount; i++)
      mLocalGhosts[i] = nullptr;
}

void NetConnection::setScopeObject(NetObject* object)
{
   mScopeObject = object;
}

NetObject* NetConnection::getScopeObject() const
{
   return mScopeObject;
}

//------------------------------------------------------------------ regions

void NetConnection::ghostPushNonZero(GhostInfo* info)
{
   // info must come from the idle region. With the boundary at 3 and info at 5, the slot at 3
   // moves to 5, info takes 3 and the boundary becomes 4. Both arrayIndex values are rewritten,
   // since the next push finds its slot through them.
   S32 from = info->arrayIndex;
   S32 to = mGhostZeroUpdateIndex;
   GhostInfo* other = mGhostArray[to];
   mGhostArray[from] = other;
   other->arrayIndex = from;
   mGhostArray[to] = info;
   info->arrayIndex = to;
   mGhostZeroUpdateIndex++;
}

void NetConnection::ghostPushToZero(GhostInfo* info)
{
   // The boundary is one past the region's last slot, so it is lowered before it serves as an
   // index: with 4 and info at 1, the slot at 3 moves to 1, info takes 3 and becomes the first
   // idle slot.
   S32 from = info->arrayIndex;
   S32 to = --mGhostZeroUpdateIndex;
   GhostInfo* other = mGhostArray[to];
   mGhostArray[from] = other;
   other->arrayIndex = from;
   mGhostArray[to] = info;
   info->arrayIndex = to;
}

void NetConnection::ghostPushZeroToFree(GhostInfo* info)
{
   // info must be idle. Pushed straight from the first region it would swap an idle slot in among
   // those with updates, which is why freeGhostInfo goes through ghostPushToZero first.
   S32 from = info->arrayIndex;
   S32 to = --mGhostFreeIndex;
   GhostInfo* other = mGhostArray[to];
   mGhostArray[from] = other;
   other->arrayIndex = from;
   mGhostArray[to] = info;
   info->arrayIndex = to;
}

void NetConnection::ghostPushFreeToZero(GhostInfo* info)
{
   S32 from = info->arrayIndex;
   S32 to = mGhostFreeIndex++;
   GhostInfo* other = mGhostArray[to];
   mGhostArray[from] = other;
   other->arrayIndex = from;
   mGhostArray[to] = info;
   info->arrayIndex = to;
}

//------------------------------------------------------------------ scoping

void NetConnection::objectInScope(NetObject* object)
{
   if (!mScoping || !mGhostArray || !object || object->isGhost())
      return;
   if (object->isScopeLocal() && !isLocalConnection())
      return;
   // Only a class the peer can create from its id is ghosted.
   if (mNetClassGroup >= AbstractClassRep::NetClassGroupsCount ||
       object->getClassRep()->getClassId(mNetClassGroup) < 0)
      return;

   U32 bucket = lookupBucket(object);
   for (GhostInfo* walk = mGhostLookupTable[bucket]; walk; walk = walk->nextLookupInfo)
   {
      if (walk->obj == object)
      {
         // An object met again during the scope query gets back the flag ghostWritePacket has just
         // cleared, and is kept from taking a second slot.
         walk->flags |= GhostInfo::InScope;
         return;
      }
   }
   if (mGhostFreeIndex >= (S32)MaxGhostCount)
      return;

   GhostInfo* info = mGhostArray[mGhostFreeIndex];
   // Each push crosses one boundary, so the slot goes from free to idle to pending. The full mask
   // is set on the way, because the first region holds slots with something to send and a new
   // ghost needs its whole state.
   ghostPushFreeToZero(info);
   info->updateMask = 0xFFFFFFFF;
   ghostPushNonZero(info);
   info->flags = GhostInfo::NotYetGhosted | GhostInfo::InScope;
   if (object->getNetFlags() & NetObject::ScopeAlways)
      info->flags |= GhostInfo::ScopeAlways;
   info->obj = object;
   info->updateChain = nullptr;
   info->updateSkipCount = 0;
   info->connection = this;
   info->priority = 0;

   info->prevObjectRef = nullptr;
   info->nextObjectRef = object->mFirstObjectRef;
   if (object->mFirstObjectRef)
      object->mFirstObjectRef->prevObjectRef = info;
   object->mFirstObjectRef = info;

   info->nextLookupInfo = mGhostLookupTable[bucket];
   mGhostLookupTable[bucket] = info;
}

namespace
{
GhostInfo* findGhostInfo(GhostInfo* const* lookupTable, NetObject* object)
{
   if (!lookupTable || !object)
      return nullptr;
   for (GhostInfo* walk = lookupTable[lookupBucket(object)]; walk; walk = walk->nextLookupInfo)
      if (walk->obj == object)
         return walk;
   return nullptr;
}
}

void NetConnection::objectLocalScopeAlways(NetObject* object)
{
   objectInScope(object);
   if (GhostInfo* info = findGhostInfo(mGhostLookupTable, object))
      info->flags |= GhostInfo::ScopeLocalAlways;
}

void NetConnection::objectLocalClearAlways(NetObject* object)
{
   if (GhostInfo* info = findGhostInfo(mGhostLookupTable, object))
      info->flags &= ~GhostInfo::ScopeLocalAlways;
}

void NetConnection::addGhostUpdate(GhostInfo* info, U32 mask)
{
   // An empty mask means the slot is idle, so it is moved once and later calls just add bits. mask
   // must not be 0, or a slot with nothing to send would enter the first region.
   if (!info->updateMask)
   {
      info->updateMask = mask;
      ghostPushNonZero(info);
   }
   else
      info->updateMask |= mask;
}

void NetConnection::detachObject(GhostInfo* info)
{
   // Already detached: off the object's list and its bucket.
   if (!info->obj || (info->flags & (GhostInfo::KillGhost | GhostInfo::KillingGhost)))
      return;
   info->flags |= GhostInfo::KillGhost;
   if (!info->updateMask)
   {
      // ghostWritePacket would not reach an idle slot, so this one gets a non-zero mask and moves
      // up to have its deletion sent. The mask itself is not written to the packet with a
      // deletion.
      info->updateMask = 0xFFFFFFFF;
      ghostPushNonZero(info);
   }

   NetObject* object = info->obj;
   if (info->prevObjectRef)
      info->prevObjectRef->nextObjectRef = info->nextObjectRef;
   else
      object->mFirstObjectRef = info->nextObjectRef;
   if (info->nextObjectRef)
      info->nextObjectRef->prevObjectRef = info->prevObjectRef;
   info->prevObjectRef = info->nextObjectRef = nullptr;

   // The bucket follows from the object's id, so this has to run before info->obj is cleared and
   // with the same id objectInScope saw.
   for (GhostInfo** walk = &mGhostLookupTable[lookupBucket(object)]; *walk; walk = &(*walk)->nextLookupInfo)
   {
      if (*walk == info)
      {
         *walk = info->nextLookupInfo;
         break;
      }
   }
   info->nextLookupInfo = nullptr;
   // The object may go at any time now; the slot only sends its deletion.
   info->obj = nullptr;
}

void NetConnection::freeGhostInfo(GhostInfo* info)
{
   // The slot must be detached by now, since neither the object's list nor the lookup bucket is
   // touched here. One with updates passes through the idle region so that both boundaries move.
   if (info->arrayIndex < mGhostZeroUpdateIndex)
   {
      info->updateMask = 0;
      ghostPushToZero(info);
   }
   ghostPushZeroToFree(info);
   info->updateMask = 0;
   info->flags = 0;
   info->obj = nullptr;
   info->updateChain = nullptr;
   info->updateSkipCount = 0;
}

//------------------------------------------------------------------ lookups

S32 NetConnection::getGhostIndex(NetObject* object)
{
   if (!object)
      return -1;
   if (!mGhostFrom)
      return object->getNetIndex();
   GhostInfo* info = findGhostInfo(mGhostLookupTable, object);
   // No id is given until the packet that created the ghost is confirmed, nor once its deletion
   // has begun, as the peer may not hold the ghost then.
   if (!info || (info->flags & (GhostInfo::NotYetGhosted | GhostInfo::Ghosting | GhostInfo::KillGhost |
                                GhostInfo::KillingGhost)))
      return -1;
   return (S32)info->index;
}

NetObject* NetConnection::resolveGhost(S32 id) const
{
   if (!mLocalGhosts || id < 0 || id >= (S32)MaxGhostCount)
      return nullptr;
   return mLocalGhosts[id];
}

NetObject* NetConnection::resolveObjectFromGhostIndex(S32 id) const
{
   if (!mGhostRefs || id < 0 || id >= (S32)MaxGhostCount)
      return nullptr;
   return mGhostRefs[id].obj;
}

void NetConnection::forgetLocalGhost(NetObject* ghost)
{
   S32 index = ghost->getNetIndex();
   if (mLocalGhosts && index >= 0 && index < (S32)MaxGhostCount && mLocalGhosts[index] == ghost)
   {
      mLocalGhosts[index] = nullptr;
      mGhostsActive--;
   }
}

//------------------------------------------------------------------ writing

void NetConnection::ghostWritePacket(BitStream* stream, PacketNotify* note)
{
   note->ghostList = nullptr;
   if (!mGhostFrom)
      return;
   // Ghosting is on only once the tables exist (activateGhosting).
   if (!stream->writeFlag(mGhosting && mGhostArray))
      return;

   // Only slots with updates are walked. An idle slot keeps InScope, so an object that has left
   // the scope is noticed once it next has something to send.
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; i--)
   {
      GhostInfo* walk = mGhostArray[i];
      walk->updateSkipCount++;
      if (!(walk->flags & (GhostInfo::ScopeAlways | GhostInfo::ScopeLocalAlways)))
         walk->flags &= ~GhostInfo::InScope;
   }

   CameraScopeQuery query;
   // Without a scope object nothing sets InScope again, and of the slots walked above just those
   // with one of the two always flags stay. Slots added during the query start with InScope set.
   if (NetObject* scope = mScopeObject)
      scope->onCameraScopeQuery(this, &query);

   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; i--)
      if (!(mGhostArray[i]->flags & GhostInfo::InScope))
         detachObject(mGhostArray[i]);

   // Freeing a slot swaps in one from above i, already seen.
   U32 maxIndex = 0;
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; i--)
   {
      GhostInfo* walk = mGhostArray[i];
      if (walk->index > maxIndex)
         maxIndex = walk->index;
      // A ghost the peer has not received needs no deletion, so its slot is freed at once. Slots
      // waiting for an answer come next, then deletions, whose 10000 is meant to beat ordinary
      // priorities. getUpdatePriority has to be last, because a detached slot has no object to
      // ask.
      if ((walk->flags & GhostInfo::KillGhost) && (walk->flags & GhostInfo::NotYetGhosted))
         freeGhostInfo(walk);
      else if (walk->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
         walk->priority = 0.0f;
      else if (walk->flags & GhostInfo::KillGhost)
         walk->priority = 10000.0f;
      else
         walk->priority = walk->obj->getUpdatePriority(&query, walk->updateMask, walk->updateSkipCount);
   }

   // The order is ascending because the writing loop starts at the top end, so the most urgent
   // slot is written first.
   std::sort(mGhostArray, mGhostArray + mGhostZeroUpdateIndex,
             [](const GhostInfo* a, const GhostInfo* b) { return a->priority < b->priority; });
   // The sort moved the pointers alone; without new arrayIndex values the next push would swap the
   // wrong slots.
   for (S32 i = 0; i < mGhostZeroUpdateIndex; i++)
      mGhostArray[i]->arrayIndex = i;

   // The largest id sets the width of the ids in this packet: 300 needs 9 bits and is announced as
   // 6, to which the reader adds 3 again.
   const S32 idBits = (S32)getMax(bitCount(maxIndex), 3u);
   stream->writeInt(idBits - 3, GhostIndexBitSize);

   const S32 sizeBits = (S32)stream->getStreamSize() << 3;
   const U32 group = mNetClassGroup;
   // Pushing a slot to the idle region swaps in one from above i.
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0 && stream->getCurPos() <= sizeBits; i--)
   {
      GhostInfo* walk = mGhostArray[i];
      // While a creation or deletion is unanswered nothing more is sent for the slot; changes go
      // on gathering in its mask.
      if (walk->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
         continue;

      stream->writeFlag(true);
      stream->writeInt((S32)walk->index, idBits);

      // The reference joins two lists: nextRef links the ghosts of this packet, nextUpdateChain
      // the packets of this ghost.
      GhostRef* ref = allocRef();
      ref->ghost = walk;
      ref->nextRef = note->ghostList;
      note->ghostList = ref;
      ref->nextUpdateChain = walk->updateChain;
      walk->updateChain = ref;

      if (stream->writeFlag((walk->flags & GhostInfo::KillGhost) != 0))
      {
         walk->flags = (walk->flags & ~GhostInfo::KillGhost) | GhostInfo::KillingGhost;
         // The mask goes into the reference before it is cleared, so that ghostPacketDropped can
         // give it back. KillingGhost keeps the slot and its id taken until the deletion is
         // confirmed.
         ref->mask = walk->updateMask;
         ref->ghostInfoFlags = GhostInfo::KillingGhost;
         walk->updateMask = 0;
         ghostPushToZero(walk);
      }
      else
      {
         // The class goes only with a creation. No flag announces it: the reader expects a class
         // when its table has nothing at that id.
         if (walk->flags & GhostInfo::NotYetGhosted)
         {
            stream->writeClassId((U32)walk->obj->getClassRep()->getClassId(group), AbstractClassRep::NetClassTypeObject,
                                 group);
            walk->flags = (walk->flags & ~GhostInfo::NotYetGhosted) | GhostInfo::Ghosting;
            ref->ghostInfoFlags = GhostInfo::Ghosting;
         }
         U32 sent = walk->updateMask;
         // packUpdate returns the bits it could not send. With 7 to send and 4 returned, the
         // reference records 3, the mask keeps 4 and the slot stays among those with updates.
         U32 remaining = walk->obj->packUpdate(this, sent, stream);
         ref->mask = sent & ~remaining;
         walk->updateMask = remaining;
         if (!remaining)
            ghostPushToZero(walk);
      }
      walk->updateSkipCount = 0;
   }
   stream->writeFlag(false);
}

//------------------------------------------------------------------ reading

NetObject* NetConnection::readGhostObject(BitStream* stream)
{
   // The object returned is unregistered and belongs to the caller; null means the last error has
   // been set.
   const U32 group = mNetClassGroup;
   S32 classId = group < AbstractClassRep::NetClassGroupsCount
                    ? stream->readClassId(AbstractClassRep::NetClassTypeObject, group)
                    : -1;
   AbstractClassRep* rep =
      classId < 0 || stream->getError() ? nullptr
                                        : AbstractClassRep::classTable[group][AbstractClassRep::NetClassTypeObject][classId];
   // The class is checked before anything of it is constructed.
   if (!rep || !rep->isClass(NetObject::getStaticClassRep()))
   {
      setLastError("Invalid packet.");
      return nullptr;
   }
   ConsoleObject* made = rep->create();
   NetObject* object = dynamic_cast<NetObject*>(made);
   if (!object)
   {
      delete made;
      setLastError("Invalid packet.");
   }
   return object;
}

void NetConnection::ghostReadPacket(BitStream* stream)
{
   if (!mLocalGhosts)
      return;
   if (!stream->readFlag())
      return;

   const S32 idBits = stream->readInt(GhostIndexBitSize) + 3;
   while (stream->readFlag())
   {
      if (stream->getError())
         break;
      gGhostUpdates++;
      U32 index = (U32)stream->readInt(idBits);
      if (index >= MaxGhostCount)
      {
         setLastError("Invalid packet.");
         return;
      }
      if (stream->readFlag())
      {
         NetObject* ghost = mLocalGhosts[index];
         if (!ghost)
         {
            setLastError("Invalid packet.");
            return;
         }
         // The entry is emptied first, so a forgetLocalGhost call during the deletion finds no
         // match and the count goes down once.
         mLocalGhosts[index] = nullptr;
         mGhostsActive--;
         ghost->deleteObject();
      }
      else if (NetObject* ghost = mLocalGhosts[index])
         ghost->unpackUpdate(this, stream);
      else
      {
         NetObject* object = readGhostObject(stream);
         if (!object)
            return;
         // The id is set before unpackUpdate and registerObject so that both can already read it.
         // The object enters the table only after both succeed; on failure it is deleted and the
         // table never pointed to it.
         object->setGhostIndex((S32)index);
         object->unpackUpdate(this, stream);
         if (mErrorBuffer[0] || stream->getError() || !object->registerObject())
         {
            if (!mErrorBuffer[0])
               setLastError("Invalid packet.");
            delete object;
            return;
         }
         if (NetConnection* remote = mRemoteConnection)
            object->setServerObject(remote->resolveObjectFromGhostIndex((S32)index));
         addObject(object);
         mLocalGhosts[index] = object;
         mGhostsActive++;
      }
      if (mErrorBuffer[0] || !SimObject::isAlive(this))
         return;
   }
   // A record cut short is as bad as a wrong one.
   if (stream->getError() && !mErrorBuffer[0])
      setLastError("Invalid packet.");
}

//------------------------------------------------------------------ notifications

void NetConnection::ghostPacketReceived(PacketNotify* note)
{
   GhostRef* ref = note->ghostList;
   note->ghostList = nullptr;
   while (ref)
   {
      GhostRef* next = ref->nextRef;
      GhostInfo* info = ref->ghost;
      // The reference is unlinked before it is freed, or the slot's chain would lead into the free
      // list.
      cutUpdateChain(ref);
      // A confirmed creation opens the slot for further updates; a confirmed deletion releases the
      // slot and its id for another object.
      if (ref->ghostInfoFlags & GhostInfo::Ghosting)
         info->flags &= ~GhostInfo::Ghosting;
      else if (ref->ghostInfoFlags & GhostInfo::KillingGhost)
         freeGhostInfo(info);
      freeRef(ref);
      ref = next;
   }
}

void NetConnection::ghostPacketDropped(PacketNotify* note)
{
   GhostRef* ref = note->ghostList;
   note->ghostList = nullptr;
   while (ref)
   {
      GhostRef* next = ref->nextRef;
      GhostInfo* info = ref->ghost;
      // Bits a newer packet also carried are not given back: if this packet sent 3 and a later one
      // 2, only 1 returns to the mask. Should the later one be lost too, its own reference gives
      // back the 2.
      U32 back = ref->mask & ~cutUpdateChain(ref);
      // A lost creation makes the slot NotYetGhosted again, so the next record carries the class
      // once more.
      if (ref->ghostInfoFlags & GhostInfo::Ghosting)
         info->flags = (info->flags & ~GhostInfo::Ghosting) | GhostInfo::NotYetGhosted;
      else if (ref->ghostInfoFlags & GhostInfo::KillingGhost)
      {
         info->flags = (info->flags & ~GhostInfo::KillingGhost) | GhostInfo::KillGhost;
         // A deletion always has something to send.
         if (!back && !info->updateMask)
            back = 0xFFFFFFFF;
      }
      if (back)
         addGhostUpdate(info, back);
      freeRef(ref);
      ref = next;
   }
}

void NetConnection::freeGhostRefs(GhostRef** list)
{
   // The slots' chains are not cut here, so no slot still in use may have these references on its
   // chain.
   while (GhostRef* ref = *list)
   {
      *list = ref->nextRef;
      freeRef(ref);
   }
}

void NetConnection::clearGhostInfo()
{
   // Packets still in flight are settled as if they had arrived: their references are freed, and a
   // later notice for them finds an empty list.
   for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
      ghostPacketReceived(walk);
   while (mGhostFreeIndex > 0)
   {
      GhostInfo* info = mGhostArray[mGhostFreeIndex - 1];
      detachObject(info);
      freeGhostInfo(info);
   }
}

void NetConnection::ghostOnRemove()
{
   if (mGhostArray)
      clearGhostInfo();
}

//------------------------------------------------------------------ recordings

void NetConnection::ghostWriteStartBlock(ResizeBitStream* stream)
{
   const U32 group = mNetClassGroup;
   stream->write(mGhostingSequence);
   if (!mLocalGhosts || group >= AbstractClassRep::NetClassGroupsCount)
   {
      stream->writeFlag(false);
      return;
   }
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      if (!mLocalGhosts[i])
         continue;
      stream->writeFlag(true);
      stream->writeInt((S32)i, GhostIdBitSize);
      stream->writeClassId((U32)mLocalGhosts[i]->getClassRep()->getClassId(group), AbstractClassRep::NetClassTypeObject,
                           group);
      stream->validate();
   }
   stream->writeFlag(false);
   // The states come in a second run, in the same id order, so that on reading the ghosts all
   // exist before the first state is unpacked and one may refer to another.
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      if (!mLocalGhosts[i])
         continue;
      mLocalGhosts[i]->packUpdate(this, 0xFFFFFFFF, stream);
      stream->validate();
   }
}

bool NetConnection::ghostReadStartBlock(BitStream* stream)
{
   if (!stream->read(&mGhostingSequence))
      return false;
   Vector<NetObject*> made;
   bool ok = true;
   while (ok && stream->readFlag())
   {
      U32 index = (U32)stream->readInt(GhostIdBitSize);
      if (!mLocalGhosts || mLocalGhosts[index] || stream->getError())
      {
         setLastError("Invalid packet.");
         ok = false;
         break;
      }
      NetObject* object = readGhostObject(stream);
      if (!object)
      {
         ok = false;
         break;
      }
      object->setGhostIndex((S32)index);
      mLocalGhosts[index] = object;
      made.push_back(object);
   }
   // This loop runs after a failure too: the remaining objects then leave the table and are
   // deleted, while any already registered stay.
   for (NetObject* object : made)
   {
      S32 index = object->getNetIndex();
      // The entry stays empty until registration succeeds, so the table keeps no pointer to a
      // deleted object.
      mLocalGhosts[index] = nullptr;
      if (ok)
         object->unpackUpdate(this, stream);
      if (ok && !stream->getError() && !mErrorBuffer[0] && object->registerObject())
      {
         addObject(object);
         mLocalGhosts[index] = object;
         mGhostsActive++;
         continue;
      }
      if (ok && !mErrorBuffer[0])
         setLastError("Invalid packet.");
      ok = false;
      delete object;
   }
   return ok && !stream->getError();
}

//------------------------------------------------------------------ script surface

ConsoleMethod(NetConnection, resolveGhostID, S32, 3, 3,
              "( S32 ghostID ) Convert a ghost id from this connection to a real id.@return The ID as an integer")
{
   // Script gets 0 when there is no such ghost, here and in resolveObjectFromGhostIndex, while
   // getGhostID answers -1.
   NetObject* ghost = object->resolveGhost(dAtoi(argv[2]));
   return ghost ? (S32)ghost->getId() : 0;
}

ConsoleMethod(NetConnection, resolveObjectFromGhostIndex, S32, 3, 3,
              "( S32 ghostIdx) Convert a ghost index from this connection to a real id.@return The ID as an integer")
{
   NetObject* ghosted = object->resolveObjectFromGhostIndex(dAtoi(argv[2]));
   return ghosted ? (S32)ghosted->getId() : 0;
}

ConsoleMethod(NetConnection, getGhostID, S32, 3, 3,
              "( S32 realID ) Convert a real id to the ghost id for this connection.@return The ID as an integer")
{
   NetObject* target;
   if (!Sim::findObject(argv[2], target))
   {
      Con::printf("NetConnection::serverToGhostID - could not find specified object");
      return -1;
   }
   return object->getGhostIndex(target);
}

ConsoleMethod(NetConnection, getGhostsActive, S32, 2, 2,
              "() Use the getGhostsActive method to determine how many ghosts are active on a particular "
              "connection.\n@return Returns an integer value between 0 and inf, specifying how many objects are "
              "being ghosted to a client on the other side of a specific connection")
{
   return object->getGhostsActive();
}
