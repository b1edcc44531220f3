/*
 * Serves a social session from one local profile and writes its posts to a file. Login, logout,
 * requests and failed posts do not call the delegate directly: each hands a closure to deliver,
 * which wraps it in an event on the root group, so the answer comes after the caller has returned.
 * The closures work on the session's own fields and carry copies of whatever may have changed or
 * gone by then. A flag shared between the session and its queued events tells them when the
 * session has been destroyed.
 */
#include "platformLinux/linuxSocialKit.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "console/simBase.h"
#include "core/jsonString.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"
#include "platform/platformRandom.h"

const char* const LinuxSocialSession::UnknownMethodText = "Unknown method";
const char* const LinuxSocialSession::StreamDialogTitle = "Publish";

namespace
{
/// One delegate call of the kit, run when the simulation next advances;
/// dropped when its session is gone by then.
class KitCallEvent : public SimEvent
{
   std::weak_ptr<bool> mSession;
   std::function<void()> mCall;

public:
   KitCallEvent(const std::shared_ptr<bool>& session, std::function<void()> call)
      : mSession(session), mCall(std::move(call))
   {
   }
   void process(SimObject*) override
   {
      // The closure holds a bare pointer to the session, so the flag has to be tested first: after
      // the session is deleted, the call would read freed memory.
      if (!mSession.expired())
         mCall();
   }
};

const char* orEmpty(const char* text)
{
   // A std::string cannot be built from a null pointer, so an absent text becomes an empty one.
   return text ? text : "";
}
}

// Whether a secret or a proxy was given is read from the pointers, so an empty string counts as
// given and only null as absent. The secret's text itself is not kept.
LinuxSocialSession::LinuxSocialSession(const SocialProfile& profile, const char* apiKey, const char* secret,
                                       const char* sessionProxy, SocialSessionDelegate* delegate)
   : mProfile(profile), mApiKey(orEmpty(apiKey)), mHasSecret(secret != nullptr), mHasProxy(sessionProxy != nullptr),
     mSessionProxy(orEmpty(sessionProxy)), mDelegate(delegate), mAlive(std::make_shared<bool>(true))
{
}

LinuxSocialSession::~LinuxSocialSession() {}

template <class Call>
void LinuxSocialSession::deliver(Call call)
{
   // With no root group there is nothing to post to, and the call is dropped. Wrapping it in
   // std::function lets one event class carry every kind of closure.
   if (SimGroup* root = Sim::getRootGroup())
      Sim::postEvent(root, new KitCallEvent(mAlive, std::function<void()>(call)), Sim::TimeNow);
}

std::string LinuxSocialSession::newSessionKey()
{
   U8 bytes[16];
   Platform::getSecureRandomBytes(bytes, sizeof(bytes));
   static const char hex[] = "0123456789abcdef";
   std::string key;
   for (U8 byte : bytes)
   {
      // High half first: byte 0x3f gives "3f" and 0x05 gives "05", so 16 bytes always make 32
      // digits.
      key += hex[byte >> 4];
      key += hex[byte & 15];
   }
   return key;
}

void LinuxSocialSession::login()
{
   // The state changes inside the event, so isConnected stays false until it runs, and a logout on
   // a session not yet connected does nothing to a login still queued.
   deliver([this]() {
      mSessionKey = newSessionKey();
      mUserId = mProfile.user;
      mConnected = true;
      // A copy: scripts the delegate calls may log out, clearing the key.
      const std::string key = mSessionKey;
      mDelegate->sessionDidLogin(key.c_str(), mUserId);
   });
}

void LinuxSocialSession::logout()
{
   if (!mConnected)
      return;
   // The session is logged out at once but the delegate hears of it later, so the ending key is
   // copied before it is cleared.
   const std::string endedKey = mSessionKey;
   mConnected = false;
   mSessionKey.clear();
   mUserId = 0;
   deliver([this, endedKey]() { mDelegate->sessionDidLogout(endedKey.c_str()); });
}

void LinuxSocialSession::request(const char* method, const SocialParams& params)
{
   const std::string name = orEmpty(method);
   // Recorded before the name is judged, so getRequests also lists the requests that fail.
   mRequests.push_back({name, params});
   if (name != "facebook.fql.query")
   {
      deliver([this, name]() {
         SocialError error;
         error.code = UnknownMethodCode;
         error.description = UnknownMethodText;
         mDelegate->requestDidFail(name.c_str(), error);
      });
      return;
   }
   // Built now and copied into the closure with the name, as the caller's method text need not
   // outlive this call.
   SocialParams record;
   record["uid"] = std::to_string((unsigned long long)mProfile.user);
   record["name"] = mProfile.name;
   record["pic_small_with_logo"] = mProfile.picSmall;
   record["pic_big_with_logo"] = mProfile.picBig;
   record["pic_square_with_logo"] = mProfile.picSquare;
   record["pic_with_logo"] = mProfile.pic;
   deliver([this, name, record]() {
      SocialResult result;
      result.records.push_back(record);
      mDelegate->requestDidLoad(name.c_str(), result);
   });
}

std::string LinuxSocialSession::outboxRecord(const char* user, const char* message, const char* attachment,
                                             const char* actionLinks, const char* targetId)
{
   return "{\"user\":" + Json::quoted(user) + ",\"message\":" + Json::quoted(message) +
          ",\"attachment\":" + Json::quoted(attachment) + ",\"actionLinks\":" + Json::quoted(actionLinks) +
          ",\"target\":" + Json::quoted(targetId) + "}";
}

int LinuxSocialSession::appendToOutbox(const std::string& line)
{
   const std::string path = std::string(Platform::getUserDataDirectory()) + "/" + PlatformSocial::OutboxFileName;
   char target[2 * ResManager::MaxPathLength + 64];
   // No system call has set errno at this point, so a missing manager or a refused path is
   // reported as EACCES.
   if (!ResourceManager || !ResourceManager->prepareFileForWrite(path.c_str(), target, sizeof(target)))
      return EACCES;
   // O_APPEND puts each write at the current end of the file; mode 0600 lets only the owner read a
   // newly made one.
   const int fd = ::open(target, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
   if (fd < 0)
      return errno;
   // The line goes in whole or not at all: a short write is cut back off.
   const off_t before = ::lseek(fd, 0, SEEK_END);
   const std::string bytes = line + "\n";
   size_t done = 0;
   int failure = 0;
   while (done < bytes.size())
   {
      const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR)
         continue;
      // A write may take only part: of 300 bytes, 120 and then 180 end the loop. A write of zero
      // bytes sets no errno, so ENOSPC is reported for it.
      if (wrote <= 0)
      {
         failure = wrote < 0 ? errno : ENOSPC;
         break;
      }
      done += (size_t)wrote;
   }
   // When lseek failed, before is -1 and there is no known length to cut back to.
   if (failure && before >= 0 && ::ftruncate(fd, before) != 0)
   {
      // Nothing more can be done: the failure is what the caller hears.
   }
   // close can report a late write error; an earlier failure is kept, being the cause.
   if (::close(fd) != 0 && !failure)
      failure = errno;
   return failure;
}

void LinuxSocialSession::showStreamDialog(const char* message, const char* attachment, const char* actionLinks,
                                          const char* targetId)
{
   // A post made while logged out is still written, with an empty user.
   const std::string user = mConnected ? std::to_string((unsigned long long)mUserId) : std::string();
   const int failure = appendToOutbox(outboxRecord(user.c_str(), message, attachment, actionLinks, targetId));
   if (!failure)
      return;
   // Only a failure reaches the delegate; a post that was written ends without any call.
   deliver([this, failure]() {
      SocialError error;
      error.code = failure;
      error.description = std::strerror(failure);
      mDelegate->dialogDidFail(StreamDialogTitle, error);
   });
}

SocialSession* LinuxSocialKit::createSession(const char* apiKey, const char* secret, SocialSessionDelegate* delegate)
{
   return new LinuxSocialSession(mProfile, apiKey, secret, nullptr, delegate);
}

SocialSession* LinuxSocialKit::createSessionWithProxy(const char* apiKey, const char* sessionProxy,
                                                      SocialSessionDelegate* delegate)
{
   // The session copies the profile and the kit keeps no pointer to it, so the caller owns the
   // session and may keep it longer than the kit.
   return new LinuxSocialSession(mProfile, apiKey, nullptr, sessionProxy, delegate);
}
