#ifndef _KORVANE_TESTS_SOCIALTESTSUPPORT_H_
#define _KORVANE_TESTS_SOCIALTESTSUPPORT_H_

// Social bridge tests: a fresh object system, a user data directory of the
// test's own (with its settings file), a fresh facade, a script object whose
// callbacks print "name|arg|arg...", and a kit double whose behaviour each
// test chooses.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "../console/simTestSupport.h"
#include "core/resManager.h"
#include "fb/facebookFacade.h"
#include "platform/platformFileIO.h"
#include "platform/platformSocial.h"
#include "platformLinux/linuxSocialKit.h"

namespace SocialTests
{
/// What the double kit does; set by each test before the facade is made.
struct DoubleBehaviour
{
   bool refuseLogin = false;
   bool failQuery = false;
   bool emptyQuery = false;
   bool unreadableQuery = false;
   bool failDialog = false;
   ReachabilityMonitor::Status reachability = ReachabilityMonitor::ReachableViaNetwork;
   std::vector<std::string> queries;   ///< the "query" parameter of each request
};

inline DoubleBehaviour& behaviour()
{
   static DoubleBehaviour b;
   return b;
}

/// A session that answers at once, as the test's behaviour says.
class DoubleSession : public SocialSession
{
   SocialSessionDelegate* mDelegate;
   bool mConnected = false;

public:
   explicit DoubleSession(SocialSessionDelegate* delegate) : mDelegate(delegate) {}
   void login() override
   {
      if (behaviour().refuseLogin)
         mDelegate->sessionDidNotLogin(nullptr);
      else
      {
         mConnected = true;
         mDelegate->sessionDidLogin("double-key", 42);
      }
   }
   void logout() override
   {
      mConnected = false;
      mDelegate->sessionDidLogout(nullptr);
   }
   bool isConnected() const override { return mConnected; }
   const char* getSessionKey() const override { return mConnected ? "double-key" : nullptr; }
   void request(const char* method, const SocialParams& params) override
   {
      auto query = params.find("query");
      behaviour().queries.push_back(query == params.end() ? "" : query->second);
      if (behaviour().failQuery)
      {
         SocialError error;
         error.code = 190;
         error.description = "Session expired";
         mDelegate->requestDidFail(method, error);
         return;
      }
      SocialResult result;
      result.isList = !behaviour().unreadableQuery;
      if (!behaviour().emptyQuery && !behaviour().unreadableQuery)
         result.records.push_back({{"name", "Dee"}, {"pic_with_logo", "http://p/"}});
      mDelegate->requestDidLoad(method, result);
   }
   void showStreamDialog(const char*, const char*, const char*, const char*) override
   {
      if (behaviour().failDialog)
      {
         SocialError error;
         error.code = 7;
         error.description = "Dialog closed";
         mDelegate->dialogDidFail(nullptr, error);
      }
   }
};

class DoubleKit : public SocialKit
{
public:
   SocialSession* createSession(const char*, const char*, SocialSessionDelegate* delegate) override
   {
      return new DoubleSession(delegate);
   }
   SocialSession* createSessionWithProxy(const char*, const char*, SocialSessionDelegate* delegate) override
   {
      return new DoubleSession(delegate);
   }
};

class DoubleMonitor : public ReachabilityMonitor
{
public:
   Status currentStatus() override { return behaviour().reachability; }
};

inline SocialKit* makeDoubleKit(const SocialSettings&)
{
   return new DoubleKit;
}
inline ReachabilityMonitor* makeDoubleMonitor()
{
   return new DoubleMonitor;
}

class SocialTest : public SimTest
{
protected:
   ConsoleTest::TempDir mDir;
   std::string mUserData;
   bool mOwnsResources = false;

   void SetUp() override
   {
      SimTest::SetUp();
      FacebookFacade::destroyInstance();
      behaviour() = DoubleBehaviour();
      mOwnsResources = !ResourceManager;
      if (mOwnsResources)
         ResManager::create();
      mUserData = mDir.path + "/userdata";
      ::mkdir(mUserData.c_str(), 0700);
      Platform::setUserDataDirectory(mUserData.c_str());
      Con::evaluate("function SocialReceiver::sessionDidLogin(%this, %k, %u) { echo(\"sessionDidLogin|\" @ %k @ \"|\" @ %u); }\n"
                    "function SocialReceiver::sessionDidNotLogin(%this, %k) { echo(\"sessionDidNotLogin|\" @ %k); }\n"
                    "function SocialReceiver::sessionDidLogout(%this, %k) { echo(\"sessionDidLogout|\" @ %k); }\n"
                    "function SocialReceiver::sessionUser(%this, %k, %n, %a, %b, %c, %d) {"
                    " echo(\"sessionUser|\" @ %k @ \"|\" @ %n @ \"|\" @ %a @ \"|\" @ %b @ \"|\" @ %c @ \"|\" @ %d); }\n"
                    "function SocialReceiver::requestDidLoad(%this, %m) { echo(\"requestDidLoad|\" @ %m); }\n"
                    "function SocialReceiver::requestDidFailWithError(%this, %m, %e) {"
                    " echo(\"requestDidFailWithError|\" @ %m @ \"|\" @ %e); }\n"
                    "function SocialReceiver::dialogDidFailWithError(%this, %t, %e) {"
                    " echo(\"dialogDidFailWithError|\" @ %t @ \"|\" @ %e); }\n");
   }

   void TearDown() override
   {
      FacebookFacade::destroyInstance();
      PlatformSocial::setFactoriesForTests(nullptr, nullptr);
      Platform::setUserDataDirectory(nullptr);
      if (mOwnsResources)
         ResManager::destroy();
      SimTest::TearDown();
   }

   void writeSettings(const std::string& text)
   {
      FILE* f = std::fopen((mUserData + "/social.cfg").c_str(), "wb");
      ASSERT_NE(nullptr, f);
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
   }

   void useDoubles() { PlatformSocial::setFactoriesForTests(&makeDoubleKit, &makeDoubleMonitor); }

   /// A script object receiving the callbacks; its id.
   S32 makeReceiver()
   {
      Con::evaluate("$SocialTest::receiver = new ScriptObject() { class = SocialReceiver; };");
      return Con::getIntVariable("$SocialTest::receiver");
   }

   /// The callback lines among the captured console lines.
   static std::vector<std::string> callbacks(const ConsoleCapture& capture)
   {
      std::vector<std::string> out;
      for (const std::string& line : capture.texts())
         if (line.find('|') != std::string::npos)
            out.push_back(line);
      return out;
   }

   /// Runs what the kit posted for the current simulation time.
   static void runKitEvents() { Sim::advanceTime(0); }

   LinuxSocialSession* standInSession()
   {
      return dynamic_cast<LinuxSocialSession*>(
         FacebookFacade::Instance()->getPrivate()->mSessionDelegate->getSession());
   }

   std::string outbox() const { return ConsoleTest::readFile(mUserData + "/socialOutbox.jsonl"); }
};
}

#endif
