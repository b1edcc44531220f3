/*
 * Walks the system's interface list and stops at the first entry that qualifies with an IPv4 or
 * IPv6 address; a failed query counts as not reachable.
 */
#include "platformLinux/linuxReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

ReachabilityMonitor::Status LinuxReachabilityMonitor::currentStatus()
{
   ifaddrs* list = nullptr;
   if (::getifaddrs(&list) != 0)
      return NotReachable;
   Status status = NotReachable;
   for (ifaddrs* walk = list; walk; walk = walk->ifa_next)
   {
      const unsigned flags = walk->ifa_flags;
      // ifa_addr may be null, so it is tested before its family is read.
      if (!walk->ifa_addr || (flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING))
         continue;
      const int family = walk->ifa_addr->sa_family;
      if (family == AF_INET || family == AF_INET6)
      {
         status = ReachableViaNetwork;
         break;
      }
   }
   ::freeifaddrs(list);
   return status;
}
