/*
 * Gives the ghosting test classes their static storage and console registration, and adds the
 * script calls that activate and reset ghosting, pump a local connection pair and set a stepped
 * wall clock. The counters and lists are shared by all instances of a class, so what one test
 * leaves in them stays until something clears it.
 */
#include "netGhostTestSupport.h"

#include "console/console.h"
#include "core/resManager.h"

namespace NetTest
{
std::vector<std::string> GhostTestConnection::sErrors;
std::vector<std::string> GhostTestConnection::sDisconnects;
S32 GhostTestObject::sLive = 0;
std::vector<U32> GhostTestObject::sRegistered;
std::vector<std::string> FileNeedingObject::sRegistered;
std::vector<bool> FileNeedingObject::sFilesWereDownloaded;
S32 FileNeedingObject::sLive = 0;
S32 RefusingGhostObject::sLive = 0;
S32 NotANetObject::sConstructed = 0;

IMPLEMENT_CONOBJECT(GhostTestConnection);
IMPLEMENT_CO_NETOBJECT_V1(GhostTestObject);
IMPLEMENT_CO_NETOBJECT_V1(FileNeedingObject);
IMPLEMENT_CO_NETOBJECT_V1(RefusingGhostObject);
IMPLEMENT_CO_NETOBJECT_V1(NotANetObject);

bool FileNeedingObject::onAdd()
{
   // Refusing before Parent::onAdd means that a ghost without its file has run none of the
   // parent's registration and adds no entry to either list.
   if (isGhost() && (!ResourceManager || !ResourceManager->find(fileName)))
      return false;
   if (!Parent::onAdd())
      return false;
   if (isGhost())
   {
      sRegistered.push_back(fileName);
      sFilesWereDownloaded.push_back(NetConnection::mFilesWereDownloaded);
   }
   return true;
}

namespace
{
struct OfferGhostConnection
{
   // Runs during static initialization, so the class name is on offer before the first test
   // starts.
   OfferGhostConnection() { NetConnection::registerRemoteCreatable("GhostTestConnection"); }
} sOfferGhostConnection;
}
}

using NetTest::GhostTestConnection;

// What scripts of the tests need from the side a game connection would fill.
ConsoleMethod(GhostTestConnection, activateGhosting, void, 2, 2, "()")
{
   object->activateGhosting();
}

ConsoleMethod(GhostTestConnection, resetGhosting, void, 2, 2, "()")
{
   object->resetGhosting();
}

ConsoleFunction(kvTestNetPump, void, 2, 3, "(client[, passes]) Main-loop passes of a local connection pair.")
{
   NetConnection* client;
   if (!Sim::findObject(argv[1], client))
      return;
   S32 passes = argc > 2 ? dAtoi(argv[2]) : 1;
   // Sending can delete the client, which empties the guard; it is therefore tested before each
   // pass and again between the two sends.
   SimObjectPtr<NetConnection> guard(client);
   for (S32 i = 0; i < passes && !guard.isNull(); i++)
   {
      NetObject::collapseDirtyList();
      guard->checkPacketSend(true);
      if (!guard.isNull())
         if (NetConnection* server = guard->getRemoteConnection())
            server->checkPacketSend(true);
   }
}

#include "testClock.h"

namespace
{
SteppedClock* sScriptWallClock = nullptr;
}

ConsoleFunction(kvTestWallClock, void, 2, 2,
                "(seconds) Puts a stepped clock at that wall time (seconds since the epoch); -1 takes it away.")
{
   S64 seconds = dAtoi(argv[1]);
   if (seconds < 0)
   {
      delete sScriptWallClock;
      sScriptWallClock = nullptr;
      return;
   }
   // A later call keeps the existing clock and only moves its wall time.
   if (!sScriptWallClock)
      sScriptWallClock = new SteppedClock;
   sScriptWallClock->wall = seconds;
}
