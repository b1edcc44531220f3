#ifndef _KORVANE_LINUXSOCIALKIT_H_
#define _KORVANE_LINUXSOCIALKIT_H_

// The local stand-in for the social-network kit: it never opens a network
// connection. Every login succeeds, with a new session key and the user id
// of the deployment's profile; the user query ("facebook.fql.query") is
// answered with that one profile record and any other request fails; the
// stream dialog shows nothing and appends the post, one JSON object a line,
// to "socialOutbox.jsonl" in the user data directory. Its delegate calls are
// simulation events for the current time, so they run at the next
// simulation advance on the main thread, in order.

#include <memory>
#include <string>
#include <vector>

#include "platform/platformSocial.h"

class LinuxSocialSession : public SocialSession
{
public:
   /// What any request other than the user query fails with.
   static const S32 UnknownMethodCode = 3;
   static const char* const UnknownMethodText;
   /// The stream dialog's title in its failures.
   static const char* const StreamDialogTitle;

   struct Request
   {
      std::string method;
      SocialParams params;
   };

   LinuxSocialSession(const SocialProfile& profile, const char* apiKey, const char* secret,
                      const char* sessionProxy, SocialSessionDelegate* delegate);
   ~LinuxSocialSession() override;

   void login() override;
   void logout() override;
   bool isConnected() const override { return mConnected; }
   const char* getSessionKey() const override { return mSessionKey.c_str(); }
   void request(const char* method, const SocialParams& params) override;
   void showStreamDialog(const char* message, const char* attachment, const char* actionLinks,
                         const char* targetId) override;

   // How the session was made, and what it was asked (for tests).
   const std::string& getApiKey() const { return mApiKey; }
   bool hasSecret() const { return mHasSecret; }
   bool madeWithProxy() const { return mHasProxy; }
   const std::string& getSessionProxy() const { return mSessionProxy; }
   const std::vector<Request>& getRequests() const { return mRequests; }

   /// The outbox line of one post (no line end).
   static std::string outboxRecord(const char* user, const char* message, const char* attachment,
                                   const char* actionLinks, const char* targetId);
   /// Appends one line to the outbox; 0, or the errno of the failure.
   static int appendToOutbox(const std::string& line);

private:
   SocialProfile mProfile;
   std::string mApiKey;
   bool mHasSecret;
   bool mHasProxy;
   std::string mSessionProxy;
   SocialSessionDelegate* mDelegate;
   bool mConnected = false;
   std::string mSessionKey;
   U64 mUserId = 0;
   std::vector<Request> mRequests;
   /// Expires with the session: calls still queued then are dropped.
   std::shared_ptr<bool> mAlive;

   template <class Call>
   void deliver(Call call);
   static std::string newSessionKey();
};

class LinuxSocialKit : public SocialKit
{
public:
   explicit LinuxSocialKit(const SocialProfile& profile) : mProfile(profile) {}

   SocialSession* createSession(const char* apiKey, const char* secret, SocialSessionDelegate* delegate) override;
   SocialSession* createSessionWithProxy(const char* apiKey, const char* sessionProxy,
                                         SocialSessionDelegate* delegate) override;

private:
   SocialProfile mProfile;
};

#endif
