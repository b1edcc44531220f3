/*
 * Defines the static records that the test connections and events write to, and registers their
 * classes with the console and event systems. Two file-level objects offer connection classes to
 * remote peers from their constructors. The records are static, so they outlast single connections
 * and carry over between tests unless reset.
 */
#include "netTestSupport.h"

namespace NetTest
{
S32 TestNetConnection::sConstructed = 0;
const char* TestNetConnection::sRefuseRequest = nullptr;
S32 CountingNetConnection::sConstructed = 0;
std::vector<U32> TestNetConnection::sDropped;
std::vector<std::string> TestNetConnection::sDisconnects;

IMPLEMENT_CONOBJECT(TestNetConnection);
IMPLEMENT_CONOBJECT(CountingNetConnection);

namespace
{
struct OfferTestConnection
{
   // Runs during static initialization, so the class name is on offer before main starts any test.
   OfferTestConnection() { NetConnection::registerRemoteCreatable("TestNetConnection"); }
} sOfferTestConnection;
}
}

#include "netEventTestSupport.h"

namespace NetTest
{
std::vector<std::string> EventTestConnection::sErrors;
std::vector<U32> TestEvent::sRuns;
std::map<U32, U32> TestEvent::sSent;
std::map<U32, std::vector<bool>> TestEvent::sDelivered;
S32 TestEvent::sLive = 0;

IMPLEMENT_CONOBJECT(EventTestConnection);
IMPLEMENT_CO_NETEVENT_V1(TestEvent);
IMPLEMENT_CO_CLIENTEVENT_V1(ServerToClientTestEvent);
IMPLEMENT_CO_NETEVENT_V1(DeletingTestEvent);

namespace
{
struct OfferEventConnection
{
   OfferEventConnection() { NetConnection::registerRemoteCreatable("EventTestConnection"); }
} sOfferEventConnection;
}
}
