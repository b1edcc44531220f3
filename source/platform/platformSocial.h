#ifndef _KORVANE_PLATFORMSOCIAL_H_
#define _KORVANE_PLATFORMSOCIAL_H_

// The social-network client kit and the network-reachability monitor the
// social bridge (source/fb) stands on, and the deployment settings they read.
//
// A session is made once from the application's API key (and, when the
// deployment has one, a session-proxy URL). Logging in, requests and the
// stream dialog answer later: the kit calls its delegate on the main thread,
// from the run loop, never inside the call that started the work.

#include <map>
#include <string>
#include <vector>

#include "platform/types.h"

/// What the kit hands back when something failed.
struct SocialError
{
   S32 code = 0;
   std::string description;
};

/// A request's parameters (name to text).
typedef std::map<std::string, std::string> SocialParams;

/// A request's answer: a list of records when `isList`, else something the
/// bridge cannot read.
struct SocialResult
{
   bool isList = true;
   std::vector<SocialParams> records;
};

/// Receives the kit's results; every call comes from the run loop.
class SocialSessionDelegate
{
public:
   virtual ~SocialSessionDelegate() {}
   virtual void sessionDidLogin(const char* sessionKey, U64 userId) = 0;
   virtual void sessionDidNotLogin(const char* sessionKey) = 0;
   virtual void sessionDidLogout(const char* sessionKey) = 0;
   virtual void requestDidLoad(const char* method, const SocialResult& result) = 0;
   virtual void requestDidFail(const char* method, const SocialError& error) = 0;
   virtual void dialogDidFail(const char* title, const SocialError& error) = 0;
};

/// One session with the network.
class SocialSession
{
public:
   virtual ~SocialSession() {}
   /// Shows the login dialog; the delegate hears whether it worked.
   virtual void login() = 0;
   /// Ends the session (nothing without one); the delegate hears of it.
   virtual void logout() = 0;
   virtual bool isConnected() const = 0;
   /// The current session's key, "" when none.
   virtual const char* getSessionKey() const = 0;
   /// An API request; its result or failure reaches the delegate.
   virtual void request(const char* method, const SocialParams& params) = 0;
   /// The stream dialog with the user-message prompt, the attachment, and
   /// the action links and target id when present (null: absent).
   virtual void showStreamDialog(const char* message, const char* attachment, const char* actionLinks,
                                 const char* targetId) = 0;
};

/// The player's profile the stand-in's user query answers with.
struct SocialProfile
{
   U64 user = 1;
   std::string name = "Player";
   std::string picSmall;
   std::string picBig;
   std::string picSquare;
   std::string pic;
};

/// The deployment's settings, from "social.cfg" in the user data directory.
/// The key and the proxy URL are secrets: they are never printed.
struct SocialSettings
{
   std::string apiKey;
   bool hasSessionProxy = false;
   std::string sessionProxy;
   SocialProfile profile;
};

/// Makes sessions for the application.
class SocialKit
{
public:
   virtual ~SocialKit() {}
   /// A session from the API key and the application secret (may be null).
   virtual SocialSession* createSession(const char* apiKey, const char* secret, SocialSessionDelegate* delegate) = 0;
   /// A session from the API key and the session-proxy URL.
   virtual SocialSession* createSessionWithProxy(const char* apiKey, const char* sessionProxy,
                                                 SocialSessionDelegate* delegate) = 0;
};

/// Whether the internet can be reached.
class ReachabilityMonitor
{
public:
   enum Status
   {
      NotReachable = 0,
      ReachableViaNetwork,
      ReachableViaCarrier
   };
   virtual ~ReachabilityMonitor() {}
   virtual Status currentStatus() = 0;
};

namespace PlatformSocial
{
/// The settings file's name inside the user data directory.
extern const char* const SettingsFileName;
/// The file the stand-in kit appends stream posts to.
extern const char* const OutboxFileName;

/// Reads settings text ("key = value" lines, "#" comments). Problems are
/// console warnings that name the line or the setting, never a value.
SocialSettings parseSettings(const char* bytes, U32 size);
/// Reads the settings file of the user data directory (missing: defaults).
SocialSettings loadSettings();

/// The platform's kit and monitor (the caller owns them).
SocialKit* createKit(const SocialSettings& settings);
ReachabilityMonitor* createReachabilityMonitor();

/// For tests only: replace the kit and the monitor the bridge is given
/// (null restores the platform's own).
typedef SocialKit* (*KitFactory)(const SocialSettings& settings);
typedef ReachabilityMonitor* (*MonitorFactory)();
void setFactoriesForTests(KitFactory kit, MonitorFactory monitor);
}

#endif
