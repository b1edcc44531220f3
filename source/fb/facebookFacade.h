#ifndef _KORVANE_FACEBOOKFACADE_H_
#define _KORVANE_FACEBOOKFACADE_H_

// The scripts' way to the social network: one process-wide facade, made on
// first use (reading the deployment's settings then) and destroyed by the
// mini-game's shutdown step. It forwards the kit's results as script
// callbacks on one object, chosen by id at every connectWithFacebook; until
// then (id -1), and whenever no object has that id, callbacks go nowhere.
// The facade prints nothing: kit errors reach scripts only as the failure
// callbacks.

#include <string>

#include "fb/facebookConnect.h"

class FacebookFacade : public FacebookConnect, public FacebookCallbacks
{
public:
   /// The message every stream post carries: the game's title.
   static const char* const PublishMessage;

   /// The facade, made on first use.
   static FacebookFacade* Instance();
   /// Destroys the facade (shutdown, and a fresh start in tests).
   static void destroyInstance();
   static bool hasInstance();

   FacebookFacade();
   ~FacebookFacade() override;

   using FacebookConnect::ConnectWithFacebook;
   /// Makes `callbackObjectId` the callbacks' object and starts a login.
   void ConnectWithFacebook(S32 callbackObjectId);
   S32 getCallbackObjectId() const { return mCallbackObjectId; }

   /// Posts the game's message with a picture and a link to the player's
   /// stream. Null arguments count as empty.
   void PublishMessageToFacebook(const char* imageSrc, const char* imageHref, const char* nameText,
                                 const char* nameHref, const char* caption, const char* linkText,
                                 const char* linkHref);

   /// The post's action links and attachment, every value escaped.
   static std::string makeActionLinks(const char* linkText, const char* linkHref);
   static std::string makeAttachment(const char* nameText, const char* nameHref, const char* caption,
                                     const char* imageSrc, const char* imageHref);

   void SessionDidLogin(const char* sessionKey, const char* userId) override;
   void SessionDidNotLogin(const char* sessionKey) override;
   void SessionDidLogout(const char* sessionKey) override;
   void SessionUser(const char* sessionKey, const char* name, const char* picSmall, const char* picBig,
                    const char* picSquare, const char* pic) override;
   void RequestDidLoad(const char* method) override;
   void RequestDidFailWithError(const char* method, const char* errorText) override;
   void DialogDidFailWithError(const char* title, const char* errorText) override;

private:
   S32 mCallbackObjectId;

   /// Calls the callback on the object with the callbacks' id, if any.
   void callBack(S32 argc, const char** argv);
};

#endif
