/*
 * Creates the kit, the session delegate and the reachability monitor from the loaded settings, and
 * forwards the public calls to them. FacebookConnect owns the private part, which in turn owns
 * these three objects.
 */
#include "fb/facebookConnect.h"

FacebookConnectP::FacebookConnectP(FacebookCallbacks* callbacks)
{
   const SocialSettings settings = PlatformSocial::loadSettings();
   mKit = PlatformSocial::createKit(settings);
   // The delegate is given the kit, so the kit must exist first. The key and proxy pointers belong
   // to the local settings and end with this constructor; without a configured proxy the delegate
   // gets null.
   mSessionDelegate = new SessionDelegate(mKit, settings.apiKey.c_str(),
                                          settings.hasSessionProxy ? settings.sessionProxy.c_str() : nullptr,
                                          callbacks);
   mReachability = PlatformSocial::createReachabilityMonitor();
}

FacebookConnectP::~FacebookConnectP()
{
   // The delegate goes before the kit it was given.
   delete mSessionDelegate;
   delete mReachability;
   delete mKit;
}

FacebookConnect::FacebookConnect(FacebookCallbacks* callbacks) : mPrivate(new FacebookConnectP(callbacks)) {}

FacebookConnect::~FacebookConnect()
{
   delete mPrivate;
}

void FacebookConnect::ConnectWithFacebook()
{
   mPrivate->mSessionDelegate->connect();
}

void FacebookConnect::LogoutFromFacebook()
{
   mPrivate->mSessionDelegate->logout();
}

bool FacebookConnect::IsConnectedWithFacebook()
{
   return mPrivate->mSessionDelegate->isConnected();
}

bool FacebookConnect::IsInternetReachable()
{
   // Without a monitor the network counts as reachable.
   return !mPrivate->mReachability ||
          mPrivate->mReachability->currentStatus() != ReachabilityMonitor::NotReachable;
}

void FacebookConnect::PublishStream(const char* message, const char* attachment, const char* actionLinks,
                                    const char* target)
{
   mPrivate->mSessionDelegate->publishStream(message, attachment, actionLinks ? actionLinks : "",
                                             target ? target : "");
}
