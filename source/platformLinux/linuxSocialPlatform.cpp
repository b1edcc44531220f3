// The kit and the monitor the social bridge is given: the local stand-in
// and the interface monitor, unless a test installed doubles.

#include "platform/platformSocial.h"
#include "platformLinux/linuxReachability.h"
#include "platformLinux/linuxSocialKit.h"

namespace
{
PlatformSocial::KitFactory gKitFactory = nullptr;
PlatformSocial::MonitorFactory gMonitorFactory = nullptr;
}

SocialKit* PlatformSocial::createKit(const SocialSettings& settings)
{
   return gKitFactory ? gKitFactory(settings) : new LinuxSocialKit(settings.profile);
}

ReachabilityMonitor* PlatformSocial::createReachabilityMonitor()
{
   return gMonitorFactory ? gMonitorFactory() : new LinuxReachabilityMonitor;
}

void PlatformSocial::setFactoriesForTests(KitFactory kit, MonitorFactory monitor)
{
   gKitFactory = kit;
   gMonitorFactory = monitor;
}
