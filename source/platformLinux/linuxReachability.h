#ifndef _KORVANE_LINUXREACHABILITY_H_
#define _KORVANE_LINUXREACHABILITY_H_

// Network reachability from the interfaces alone: the internet counts as
// reachable while some interface other than loopback is up and running with
// an address. Nothing is sent.

#include "platform/platformSocial.h"

class LinuxReachabilityMonitor : public ReachabilityMonitor
{
public:
   Status currentStatus() override;
};

#endif
