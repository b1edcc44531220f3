#ifndef _KORVANE_SESSIONDELEGATE_H_
#define _KORVANE_SESSIONDELEGATE_H_

// The bridge's side of the social kit: it owns the kit's session (made once,
// at its initialisation, from the API key and, when the deployment has one,
// the session-proxy URL), starts logins, logouts, the user query and stream
// posts, and turns the kit's results into the facade's callbacks.

#include <string>

#include "platform/platformSocial.h"

/// The seven script callbacks, as the facade forwards them.
class FacebookCallbacks
{
public:
   virtual ~FacebookCallbacks() {}
   virtual void SessionDidLogin(const char* sessionKey, const char* userId) = 0;
   virtual void SessionDidNotLogin(const char* sessionKey) = 0;
   virtual void SessionDidLogout(const char* sessionKey) = 0;
   virtual void SessionUser(const char* sessionKey, const char* name, const char* picSmall, const char* picBig,
                            const char* picSquare, const char* pic) = 0;
   virtual void RequestDidLoad(const char* method) = 0;
   virtual void RequestDidFailWithError(const char* method, const char* errorText) = 0;
   virtual void DialogDidFailWithError(const char* title, const char* errorText) = 0;
};

class SessionDelegate : public SocialSessionDelegate
{
public:
   /// The method of the user query made after every login.
   static const char* const UserQueryMethod;
   /// The query text up to the user id.
   static const char* const UserQueryPrefix;
   /// What an empty or unreadable user-query result fails with.
   static const S32 NoUserRecordCode = 1000;
   static const char* const NoUserRecordText;

   /// Makes the session: with a proxy (not null) from the key and the
   /// proxy, else from the key alone (no application secret).
   SessionDelegate(SocialKit* kit, const char* apiKey, const char* sessionProxy, FacebookCallbacks* callbacks);
   ~SessionDelegate() override;
   SessionDelegate(const SessionDelegate&) = delete;
   SessionDelegate& operator=(const SessionDelegate&) = delete;

   void connect();
   void logout();
   bool isConnected() const;

   void publishStream(const char* message, const char* attachment);
   void publishStream(const char* message, const char* attachment, const char* actionLinks);
   void publishStreamWithTarget(const char* message, const char* attachment, const char* targetId);
   void publishStream(const char* message, const char* attachment, const char* actionLinks, const char* targetId);

   SocialSession* getSession() const { return _session; }

   /// "Error(" code ") " description.
   static std::string errorText(const SocialError& error);
   /// A user id as its unsigned decimal text.
   static std::string decimalId(U64 userId);
   /// The user query's text for a user id.
   static std::string userQuery(U64 userId);

   // The kit's results.
   void sessionDidLogin(const char* sessionKey, U64 userId) override;
   void sessionDidNotLogin(const char* sessionKey) override;
   void sessionDidLogout(const char* sessionKey) override;
   void requestDidLoad(const char* method, const SocialResult& result) override;
   void requestDidFail(const char* method, const SocialError& error) override;
   void dialogDidFail(const char* title, const SocialError& error) override;

private:
   SocialSession* _session;
   FacebookCallbacks* mCallbacks;
};

#endif
