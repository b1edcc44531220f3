// Ghosting rounds. Before ordinary ghosting starts, the ghosting side sends
// every object of "GhostAlwaysSet" as one ordered event, framed by
// connection messages; the receiving side registers them strictly in
// order, fetching missing files from its peer when an object cannot be
// registered without them, and reports the round complete.

#include "console/console.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "sim/netConnection.h"
#include "sim/netEvent.h"
#include "sim/netObject.h"

/// One ghost-always object: its ghost id and, when it still exists as the
/// event is packed, its class and full state.
class GhostAlwaysObjectEvent : public NetEvent
{
   typedef NetEvent Parent;

   // The id is kept instead of a pointer, because the object may be deleted while the event waits;
   // pack looks it up again.
   SimObjectId mObjectId;
   U32 mGhostIndex;
   NetObject* mObject;   ///< made on arrival; handed to the connection by process

public:
   explicit GhostAlwaysObjectEvent(NetObject* object = nullptr, U32 ghostIndex = 0)
      : mObjectId(object ? object->getId() : 0), mGhostIndex(ghostIndex), mObject(nullptr)
   {
      mGuaranteeType = GuaranteedOrdered;
   }
   ~GhostAlwaysObjectEvent() override { delete mObject; }
   DECLARE_CONOBJECT(GhostAlwaysObjectEvent);

   void pack(NetConnection* connection, BitStream* stream) override
   {
      stream->writeInt((S32)mGhostIndex, NetConnection::GhostIdBitSize);
      NetObject* object = nullptr;
      Sim::findObject(mObjectId, object);
      const U32 group = connection->getNetClassGroup();
      S32 classId = object && group < AbstractClassRep::NetClassGroupsCount ? object->getClassRep()->getClassId(group)
                                                                            : -1;
      // A false flag tells the receiver that the object is gone or has no class id in this group.
      // The ghost id is sent either way, so that its place can still be filled.
      if (stream->writeFlag(classId >= 0))
      {
         stream->writeClassId((U32)classId, AbstractClassRep::NetClassTypeObject, group);
         object->packUpdate(connection, 0xFFFFFFFF, stream);
      }
   }

   void write(NetConnection* connection, BitStream* stream) override
   {
      // On the receiving side mObjectId is 0, so the state comes from the object unpack made, in
      // the layout pack uses.
      stream->writeInt((S32)mGhostIndex, NetConnection::GhostIdBitSize);
      const U32 group = connection->getNetClassGroup();
      S32 classId = mObject && group < AbstractClassRep::NetClassGroupsCount ? mObject->getClassRep()->getClassId(group)
                                                                             : -1;
      if (stream->writeFlag(classId >= 0))
      {
         stream->writeClassId((U32)classId, AbstractClassRep::NetClassTypeObject, group);
         mObject->packUpdate(connection, 0xFFFFFFFF, stream);
      }
   }

   void unpack(NetConnection* connection, BitStream* stream) override
   {
      // Nothing is constructed for a peer that may not send ghosts here.
      if (!connection->doesGhostTo())
      {
         NetConnection::setLastError("Invalid packet.");
         return;
      }
      // The id is checked when the event runs: ordered events ahead of it
      // (the end of an earlier round) may free it first.
      mGhostIndex = (U32)stream->readInt(NetConnection::GhostIdBitSize);
      if (stream->readFlag())
      {
         mObject = connection->readGhostAlwaysObject(stream);
         if (!mObject)
            return;
         mObject->setGhostIndex((S32)mGhostIndex);
         mObject->unpackUpdate(connection, stream);
      }
      else
      {
         // A plain NetObject holds the place of an object that was gone. ghostReadPacket refuses a
         // deletion for an id without a ghost, so one sent for this id later needs the entry.
         mObject = new NetObject;
         mObject->setGhostIndex((S32)mGhostIndex);
      }
   }

   void process(NetConnection* connection) override
   {
      Con::executef(1, "onGhostAlwaysObjectReceived");
      NetObject* object = mObject;
      // The event lets go before the hand-over, or its destructor would delete an object the
      // connection now owns.
      mObject = nullptr;
      // The script may have deleted the connection: the object has nowhere to go.
      if (object && !SimObject::isAlive(connection))
         delete object;
      else if (object)
         connection->setGhostAlwaysObject(object, mGhostIndex);
   }
};

IMPLEMENT_CO_NETEVENT_V1(GhostAlwaysObjectEvent);

//------------------------------------------------------------------ connection messages

void NetConnection::handleConnectionMessage(U32 message, U32 sequence, U32 ghostCount)
{
   if (message == ReadyForNormalGhosts)
   {
      // An answer to an earlier round has an old sequence and is dropped; otherwise it would start
      // ordinary ghosting before this round's objects are in place.
      if (!mGhostArray || sequence != mGhostingSequence)
         return;
      Con::executef(this, 1, "onGhostAlwaysObjectsReceived");
      if (!SimObject::isAlive(this))
         return;
      Con::printf("Ghost Always objects received.");
      mGhosting = true;
      for (S32 i = 0; i < mGhostFreeIndex; i++)
         if (mGhostArray[i]->flags & GhostInfo::NotAvailable)
            mGhostArray[i]->flags &= ~(GhostInfo::NotAvailable | GhostInfo::Ghosting);
      return;
   }
   // Download traffic counts only from this side's server.
   if ((message == SendNextDownloadRequest || message == FileDownloadSizeMessage) && !isConnectionToServer())
      return;
   if (message > FileDownloadSizeMessage)
      return;
   if (!mLocalGhosts)
   {
      setLastError("Invalid packet.");
      return;
   }

   switch (message)
   {
   case GhostAlwaysDone:
      // End markers pile up only behind an object that cannot load.
      if (mGhostAlwaysSaveList.size() >= 2 * MaxGhostCount)
      {
         setLastError("Invalid packet.");
         return;
      }
      mGhostingSequence = sequence;
      // The null ghost marks the end of the round in the queue, so the ready answer goes out only
      // after the objects before it are registered. A size of 1 means nothing was waiting and the
      // marker is handled now.
      mGhostAlwaysSaveList.push_back(GhostSave{nullptr, 0});
      if (mGhostAlwaysSaveList.size() == 1)
         loadNextGhostAlwaysObject(true);
      break;
   case EndGhosting:
      for (U32 i = 0; i < MaxGhostCount; i++)
      {
         if (NetObject* ghost = mLocalGhosts[i])
         {
            mLocalGhosts[i] = nullptr;
            ghost->deleteObject();
         }
      }
      mGhostsActive = 0;
      // Objects still waiting go with the round, and so does its end marker, so no ready answer is
      // sent for it.
      clearGhostAlwaysQueue();
      break;
   case GhostAlwaysStarting:
      Con::executef(2, "onGhostAlwaysStarted", Con::getIntArg((S32)ghostCount));
      break;
   case SendNextDownloadRequest:
      handleNextDownloadRequest();
      break;
   case FileDownloadSizeMessage:
      handleFileSizeMessage(sequence);
      break;
   default:
      break;
   }
}

//------------------------------------------------------------------ the ghosting side

void NetConnection::activateGhosting()
{
   if (!mGhostFrom)
      return;
   makeGhostTables();
   mGhostingSequence++;

   U32 setSize = Sim::gGhostAlwaysSet ? Sim::gGhostAlwaysSet->size() : 0;
   // Only as many records as there are are laid out for the set; members
   // beyond them are ignored like any object beyond the slots.
   U32 count = getMin(setSize, (U32)MaxGhostCount);
   // The array is laid out only while no slot is in use. The set gets the highest ids: with 3
   // members and 4096 slots, positions 0 to 2 hold ids 4093 to 4095 and position 3 holds id 0. Low
   // ids are left to ordinary ghosts, which can keep the id width in ghostWritePacket small.
   if (mGhostFreeIndex == 0)
   {
      U32 position = 0;
      for (U32 id = MaxGhostCount - count; id < MaxGhostCount; id++, position++)
      {
         mGhostArray[position] = &mGhostRefs[id];
         mGhostRefs[id].arrayIndex = (S32)position;
      }
      for (U32 id = 0; id < MaxGhostCount - count; id++, position++)
      {
         mGhostArray[position] = &mGhostRefs[id];
         mGhostRefs[id].arrayIndex = (S32)position;
      }
   }

   // This must come before the loop, because objectInScope returns at once while scoping is off.
   mScoping = true;
   if (Sim::gGhostAlwaysSet)
      for (SimObject* member : *Sim::gGhostAlwaysSet)
         if (NetObject* object = dynamic_cast<NetObject*>(member))
            if (object->isGhostable())
               objectInScope(object);

   sendConnectionMessage(GhostAlwaysStarting, mGhostingSequence, count);
   // The event brings the full state, so the mask is emptied and the slot made idle. Going down
   // from the end, each slot is the last of its region and swaps with itself, so the loop skips
   // none.
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; i--)
   {
      GhostInfo* info = mGhostArray[i];
      info->updateMask = 0;
      ghostPushToZero(info);
      // With NotYetGhosted cleared, later records leave out the class, which the peer would not
      // expect for a ghost it already holds.
      info->flags = (info->flags & ~GhostInfo::NotYetGhosted) | GhostInfo::NotAvailable;
      postNetEvent(new GhostAlwaysObjectEvent(info->obj, info->index));
   }
   sendConnectionMessage(GhostAlwaysDone, mGhostingSequence, 0);
}

void NetConnection::resetGhosting()
{
   if (!mGhostFrom)
      return;
   mGhosting = false;
   mScoping = false;
   sendConnectionMessage(EndGhosting, mGhostingSequence, 0);
   // The end message carries the old number before the sequence moves on, so a late ready answer
   // no longer matches: after round 5 the sequence is 6 and an answer with 5 is ignored.
   mGhostingSequence++;
   if (mGhostArray)
      clearGhostInfo();
}

//------------------------------------------------------------------ the receiving side

NetObject* NetConnection::readGhostAlwaysObject(BitStream* stream)
{
   return readGhostObject(stream);
}

bool NetConnection::isGhostAlwaysQueued(U32 index) const
{
   // End markers have index 0, so without the test for a ghost they would be taken for a waiting
   // object with id 0.
   for (const GhostSave& entry : mGhostAlwaysSaveList)
      if (entry.ghost && entry.index == index)
         return true;
   return false;
}

void NetConnection::clearGhostAlwaysQueue()
{
   for (GhostSave& entry : mGhostAlwaysSaveList)
      delete entry.ghost;
   mGhostAlwaysSaveList.clear();
}

void NetConnection::setGhostAlwaysObject(NetObject* object, U32 index)
{
   U32 queued = 0;
   // With fewer than MaxGhostCount entries the limit cannot be reached, so the count, which leaves
   // out end markers, is skipped.
   if (mLocalGhosts && mGhostAlwaysSaveList.size() >= MaxGhostCount)
      for (const GhostSave& entry : mGhostAlwaysSaveList)
         queued += entry.ghost ? 1 : 0;
   if (!mLocalGhosts || index >= MaxGhostCount || mLocalGhosts[index] || queued >= MaxGhostCount ||
       isGhostAlwaysQueued(index))
   {
      delete object;
      setLastError("Invalid packet.");
      return;
   }
   object->setGhostIndex((S32)index);
   if (NetConnection* remote = mRemoteConnection)
      object->setServerObject(remote->resolveObjectFromGhostIndex((S32)index));
   mGhostAlwaysSaveList.push_back(GhostSave{object, index});
   if (mGhostAlwaysSaveList.size() == 1)
      loadNextGhostAlwaysObject(true);
}

void NetConnection::loadNextGhostAlwaysObject(bool hadNewFiles)
{
   // hadNewFiles says whether missing files may still be asked for. False, after a download that
   // brought none, turns a failed registration into the final error.
   if (mGhostAlwaysSaveList.empty())
      return;
   ResManager* resources = ResourceManager;
   if (hadNewFiles && resources)
      resources->setMissingFileLogging(true);

   while (!mGhostAlwaysSaveList.empty())
   {
      if (resources)
         resources->clearMissingFileList();
      GhostSave entry = mGhostAlwaysSaveList.front();
      if (!entry.ghost)
      {
         mGhostAlwaysSaveList.pop_front();
         sendConnectionMessage(ReadyForNormalGhosts, mGhostingSequence, 0);
         if (resources)
            resources->setMissingFileLogging(false);
         return;
      }

      mFilesWereDownloaded = hadNewFiles;
      // The id may have been taken by an ordinary ghost while the object waited, which counts as a
      // failure. The failed entry stays at the front to be tried again after a download.
      bool registered = !mLocalGhosts[entry.index] && entry.ghost->registerObject();
      mFilesWereDownloaded = false;
      if (!registered)
         break;
      if (resources)
         resources->setMissingFileLogging(false);
      mGhostAlwaysSaveList.pop_front();
      addObject(entry.ghost);
      mLocalGhosts[entry.index] = entry.ghost;
      mGhostsActive++;
      if (!mGhostAlwaysSaveList.empty())
      {
         if (resources)
            resources->setMissingFileLogging(true);
         // The next object has not had its chance to fetch files, so it starts with true even if
         // this one was tried with false.
         hadNewFiles = true;
      }
   }
   if (mGhostAlwaysSaveList.empty())
      return;

   if (!mErrorBuffer[0])
      setLastError("Invalid packet.");
   if (hadNewFiles)
   {
      Vector<char*> missing;
      if (resources && resources->getMissingFileList(missing))
      {
         // The error waits while the files are fetched.
         dStrcpy(mLastFileErrorBuffer, mErrorBuffer);
         mErrorBuffer[0] = 0;
         startFileDownload(missing);
         return;
      }
      if (resources)
         resources->setMissingFileLogging(false);
   }
   else
   {
      // The message saved before the download replaces the one from this last attempt.
      if (mLastFileErrorBuffer[0])
         setLastError("%s", mLastFileErrorBuffer);
      if (resources)
         resources->setMissingFileLogging(false);
   }
}

void NetConnection::fileDownloadSegmentComplete()
{
   // With 2 files fetched the front object is tried again and may ask for more; with 0 its next
   // failure is final.
   if (!mGhostAlwaysSaveList.empty())
      loadNextGhostAlwaysObject(mNumDownloadedFiles != 0);
}
