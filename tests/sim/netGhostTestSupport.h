#ifndef _KORVANE_TESTS_NETGHOSTTESTSUPPORT_H_
#define _KORVANE_TESTS_NETGHOSTTESTSUPPORT_H_

// Pieces of the ghosting tests: a connection class that takes the roles a
// game connection takes (the server ghosts from, the client ghosts to),
// ghosted test objects with a counter state, and a fixture with a local
// pair of such connections.

#include <string>
#include <vector>

#include "netTestSupport.h"
#include "math/mRandom.h"
#include "sim/netEvent.h"
#include "sim/netObject.h"
#include "sim/netStringTable.h"

namespace NetTest
{
class GhostTestConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(GhostTestConnection);
   static std::vector<std::string> sErrors;

   bool canRemoteCreate() override { return true; }
   void onConnectionEstablished(bool initiator) override
   {
      if (initiator)
      {
         setIsConnectionToServer();
         setGhostTo(true);
      }
      else
      {
         setGhostFrom(true);
         if (Sim::gClientGroup)
            Sim::gClientGroup->addObject(this);
      }
      setTranslatesStrings(true);
   }
   void connectionError(const char* error) override
   {
      sErrors.push_back(error);
   }
   /// Disconnect reasons seen by any ghost test connection.
   static std::vector<std::string> sDisconnects;
   void onDisconnect(const char* reason) override { sDisconnects.push_back(reason); }

   using NetConnection::mErrorBuffer;
   using NetConnection::mGhostingSequence;
   using NetConnection::mNotifyQueueHead;
};

/// A ghosted object with one counter; bit 1 of the mask is the counter.
/// `keepBits` are reported as still to send by every packUpdate.
class GhostTestObject : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(GhostTestObject);
   enum : U32
   {
      ValueMask = 1
   };
   static S32 sLive;
   static std::vector<U32> sRegistered;   ///< net indices of ghosts, in registration order

   U32 value = 0;
   U32 keepBits = 0;
   F32 boost = 0;
   U32 lastPackedMask = 0;

   GhostTestObject() { sLive++; mNetFlags |= Ghostable; }
   ~GhostTestObject() override { sLive--; }

   bool onAdd() override
   {
      if (!Parent::onAdd())
         return false;
      if (isGhost())
         sRegistered.push_back((U32)getNetIndex());
      return true;
   }
   F32 getUpdatePriority(CameraScopeQuery* query, U32 mask, S32 skips) override
   {
      return Parent::getUpdatePriority(query, mask, skips) + boost;
   }
   U32 packUpdate(NetConnection*, U32 mask, BitStream* stream) override
   {
      lastPackedMask = mask;
      if (stream->writeFlag(mask & ValueMask))
         stream->write(value);
      return mask & keepBits;
   }
   void unpackUpdate(NetConnection*, BitStream* stream) override
   {
      if (stream->readFlag())
         stream->read(&value);
   }
   void setValue(U32 v)
   {
      value = v;
      setMaskBits(ValueMask);
   }
};

/// A ghost that needs a file to register: it refuses while the resource
/// manager lacks the file it names.
class FileNeedingObject : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(FileNeedingObject);
   char fileName[256] = "";
   static std::vector<std::string> sRegistered;
   static std::vector<bool> sFilesWereDownloaded;
   static S32 sLive;

   FileNeedingObject() { mNetFlags |= Ghostable | ScopeAlways; sLive++; }
   ~FileNeedingObject() override { sLive--; }
   bool onAdd() override;
   U32 packUpdate(NetConnection*, U32, BitStream* stream) override
   {
      stream->writeString(fileName);
      return 0;
   }
   void unpackUpdate(NetConnection*, BitStream* stream) override { stream->readString(fileName); }
};

/// Refuses to register.
class RefusingGhostObject : public NetObject
{
public:
   typedef NetObject Parent;
   DECLARE_CONOBJECT(RefusingGhostObject);
   static S32 sLive;
   RefusingGhostObject() { sLive++; }
   ~RefusingGhostObject() override { sLive--; }
   bool onAdd() override { return false; }
};

/// A class of the object type that is no NetObject.
class NotANetObject : public SimObject
{
public:
   typedef SimObject Parent;
   DECLARE_CONOBJECT(NotANetObject);
   static S32 sConstructed;
   NotANetObject() { sConstructed++; }
};

/// A local pair of ghost test connections.
class GhostPairTest : public SimTest
{
protected:
   GhostTestConnection* client = nullptr;
   GhostTestConnection* server = nullptr;

   void SetUp() override
   {
      SimTest::SetUp();
      NetStringTable::create();
      Platform::setRandomSeed(12345);
      GhostTestConnection::sErrors.clear();
      GhostTestObject::sRegistered.clear();
      client = makeGrouped<GhostTestConnection>();
      ASSERT_NE(nullptr, client);
      ASSERT_STREQ("", client->connectLocal());
      server = dynamic_cast<GhostTestConnection*>(client->getRemoteConnection());
      ASSERT_NE(nullptr, server);
   }

   /// One main-loop pass: the dirty marks collapse and each side sends.
   void pump(U32 rounds = 1)
   {
      for (U32 i = 0; i < rounds; i++)
      {
         NetObject::collapseDirtyList();
         if (client)
            client->checkPacketSend(true);
         if (server)
            server->checkPacketSend(true);
      }
   }

   /// Runs a ghosting round to its end.
   bool completeRound(U32 maxPasses = 200)
   {
      server->activateGhosting();
      for (U32 i = 0; i < maxPasses && !server->isGhosting(); i++)
         pump();
      return server->isGhosting();
   }

   /// A registered test object; with scopeAlways it joins "GhostAlwaysSet".
   GhostTestObject* makeObject(bool scopeAlways = false, U32 value = 0)
   {
      GhostTestObject* object = new GhostTestObject;
      object->value = value;
      if (scopeAlways)
         object->setNetFlags(NetObject::ScopeAlways);
      if (!object->registerObject())
      {
         delete object;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(object);
      return object;
   }

   /// The client's ghost of a server object, or null.
   GhostTestObject* ghostOf(NetObject* object)
   {
      S32 id = server->getGhostIndex(object);
      return id < 0 ? nullptr : dynamic_cast<GhostTestObject*>(client->resolveGhost(id));
   }
};
}

#endif
