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
   OfferTestConnection() { NetConnection::registerRemoteCreatable("TestNetConnection"); }
} sOfferTestConnection;
}
}
