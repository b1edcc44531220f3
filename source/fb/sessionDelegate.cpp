/*
 * Carries requests to the kit's session and hands its results on as text callbacks. A login runs
 * in two stages: the kit's login result sends the user query and reports the login, then the
 * query's result arrives separately and gives the player's name and pictures. Requests do nothing
 * while there is no session, and null texts from the kit become empty strings before they are
 * passed on.
 */
#include "fb/sessionDelegate.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

const char* const SessionDelegate::UserQueryMethod = "facebook.fql.query";
const char* const SessionDelegate::UserQueryPrefix =
   "select uid,name,pic_small_with_logo,pic_big_with_logo,pic_square_with_logo,pic_with_logo from user where uid == ";
const char* const SessionDelegate::NoUserRecordText = "The user query gave no user record";

namespace
{
const char* orEmpty(const char* text)
{
   return text ? text : "";
}

// The returned pointer belongs to the record, so it lasts only as long as the record does. Using
// find leaves the record unchanged, and a missing field reads as empty text.
const char* field(const SocialParams& record, const char* name)
{
   SocialParams::const_iterator found = record.find(name);
   return found == record.end() ? "" : found->second.c_str();
}
}

SessionDelegate::SessionDelegate(SocialKit* kit, const char* apiKey, const char* sessionProxy,
                                 FacebookCallbacks* callbacks)
   : _session(nullptr), mCallbacks(callbacks)
{
   // The kit receives this object before construction ends. mCallbacks is already set by then and
   // _session is still null, which is why the result handlers test _session.
   if (sessionProxy)
      _session = kit->createSessionWithProxy(apiKey, sessionProxy, this);
   else
      _session = kit->createSession(apiKey, nullptr, this);
}

SessionDelegate::~SessionDelegate()
{
   delete _session;
}

void SessionDelegate::connect()
{
   if (_session)
      _session->login();
}

void SessionDelegate::logout()
{
   if (_session)
      _session->logout();
}

bool SessionDelegate::isConnected() const
{
   return _session && _session->isConnected();
}

void SessionDelegate::publishStream(const char* message, const char* attachment)
{
   publishStream(message, attachment, nullptr, nullptr);
}

void SessionDelegate::publishStream(const char* message, const char* attachment, const char* actionLinks)
{
   publishStream(message, attachment, actionLinks, nullptr);
}

void SessionDelegate::publishStreamWithTarget(const char* message, const char* attachment, const char* targetId)
{
   publishStream(message, attachment, nullptr, targetId);
}

void SessionDelegate::publishStream(const char* message, const char* attachment, const char* actionLinks,
                                    const char* targetId)
{
   if (_session)
      _session->showStreamDialog(message, attachment, actionLinks, targetId);
}

std::string SessionDelegate::errorText(const SocialError& error)
{
   return "Error(" + std::to_string(error.code) + ") " + error.description;
}

std::string SessionDelegate::decimalId(U64 userId)
{
   // The largest 64-bit id, 18446744073709551615, has 20 digits, so 24 bytes hold it with its
   // terminator.
   char id[24];
   std::snprintf(id, sizeof(id), "%" PRIu64, (uint64_t)userId);
   return id;
}

std::string SessionDelegate::userQuery(U64 userId)
{
   return UserQueryPrefix + decimalId(userId);
}

void SessionDelegate::sessionDidLogin(const char* sessionKey, U64 userId)
{
   SocialParams params;
   params["query"] = userQuery(userId);
   // The query goes out before the callback, whose script may log out again at once.
   if (_session)
      _session->request(UserQueryMethod, params);
   // The id's text is a temporary that ends with this statement, so a callback that wants to keep
   // it must copy it.
   mCallbacks->SessionDidLogin(orEmpty(sessionKey), decimalId(userId).c_str());
}

void SessionDelegate::sessionDidNotLogin(const char* sessionKey)
{
   mCallbacks->SessionDidNotLogin(orEmpty(sessionKey));
}

void SessionDelegate::sessionDidLogout(const char* sessionKey)
{
   mCallbacks->SessionDidLogout(orEmpty(sessionKey));
}

void SessionDelegate::requestDidLoad(const char* method, const SocialResult& result)
{
   // Successful results of other methods are dropped here without a callback, whereas
   // requestDidFail forwards failures of every method.
   if (!method || std::strcmp(method, UserQueryMethod))
      return;
   // This test must come before records[0] is read. An empty list reaches the callbacks as
   // "Error(1000) The user query gave no user record".
   if (!result.isList || result.records.empty())
   {
      SocialError error;
      error.code = NoUserRecordCode;
      error.description = NoUserRecordText;
      mCallbacks->RequestDidFailWithError(method, errorText(error).c_str());
      return;
   }
   const SocialParams& user = result.records[0];
   // A copy: the callback's script may log out, clearing the session's key.
   const std::string key = orEmpty(_session ? _session->getSessionKey() : nullptr);
   mCallbacks->SessionUser(key.c_str(), field(user, "name"), field(user, "pic_small_with_logo"),
                           field(user, "pic_big_with_logo"), field(user, "pic_square_with_logo"),
                           field(user, "pic_with_logo"));
   mCallbacks->RequestDidLoad(method);
}

void SessionDelegate::requestDidFail(const char* method, const SocialError& error)
{
   mCallbacks->RequestDidFailWithError(orEmpty(method), errorText(error).c_str());
}

void SessionDelegate::dialogDidFail(const char* title, const SocialError& error)
{
   mCallbacks->DialogDidFailWithError(orEmpty(title), errorText(error).c_str());
}
