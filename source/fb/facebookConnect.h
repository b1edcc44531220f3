#ifndef _KORVANE_FACEBOOKCONNECT_H_
#define _KORVANE_FACEBOOKCONNECT_H_

// The connection to the social network the facade forwards to. Its private
// part holds the session delegate and the reachability monitor; both are
// made with the connection, from the deployment's settings read then.

#include "fb/sessionDelegate.h"

class FacebookConnectP
{
public:
   explicit FacebookConnectP(FacebookCallbacks* callbacks);
   ~FacebookConnectP();
   FacebookConnectP(const FacebookConnectP&) = delete;
   FacebookConnectP& operator=(const FacebookConnectP&) = delete;

   SocialKit* mKit;
   SessionDelegate* mSessionDelegate;
   ReachabilityMonitor* mReachability;
};

class FacebookConnect
{
public:
   explicit FacebookConnect(FacebookCallbacks* callbacks);
   virtual ~FacebookConnect();
   FacebookConnect(const FacebookConnect&) = delete;
   FacebookConnect& operator=(const FacebookConnect&) = delete;

   void ConnectWithFacebook();
   void LogoutFromFacebook();
   bool IsConnectedWithFacebook();
   bool IsInternetReachable();
   /// Posts to the player's stream; missing action links or target count
   /// as empty texts.
   void PublishStream(const char* message, const char* attachment, const char* actionLinks, const char* target);

   FacebookConnectP* getPrivate() const { return mPrivate; }

private:
   FacebookConnectP* mPrivate;
};

#endif
