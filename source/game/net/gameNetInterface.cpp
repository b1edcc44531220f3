/*
 * Puts a single network interface object behind GNet during static initialisation; netInit later
 * exposes the master address to script.
 */
#include "game/net/gameNetInterface.h"

#include "console/console.h"
#include "console/consoleTypes.h"

const char* gMasterAddress = "";

namespace
{
GameNetInterface sGameNetInterface;

struct InstallGameNetInterface
{
   InstallGameNetInterface() { GNet = &sGameNetInterface; }
} sInstallGameNetInterface;
}

void netInit()
{
   gMasterAddress = "";
   Con::addVariable("MasterServerAddress", TypeString, &gMasterAddress);
}
