// The facade's callback routing, the five script functions, and the bridge's
// handling of what the kit reports (through the kit double).

#include "socialTestSupport.h"

using namespace SocialTests;

namespace
{
class FacebookFacadeTest : public SocialTest
{
protected:
   /// Calls every forwarder once.
   static void callEveryForwarder(FacebookFacade* facade)
   {
      facade->SessionDidLogin("k", "1");
      facade->SessionDidNotLogin("k");
      facade->SessionDidLogout("k");
      facade->SessionUser("k", "n", "a", "b", "c", "d");
      facade->RequestDidLoad("m");
      facade->RequestDidFailWithError("m", "Error(1) x");
      facade->DialogDidFailWithError("t", "Error(1) x");
   }
};
}

TEST_F(FacebookFacadeTest, TheFunctionsAreRegisteredWithTheirArgumentCounts)
{
   const RegistrationRow rows[] = {
      {"connectWithFacebook", 2, 2,
       "(callbackObjectId) Logs the player in to the social network; the object with that id receives the "
       "callbacks."},
      {"logoutFromFacebook", 1, 1, "() Logs the player out of the social network."},
      {"isConnectedWithFacebook", 1, 1, "() Whether the player is logged in to the social network."},
      {"isInternetReachable", 1, 1, "() Whether the internet can be reached."},
      {"publishMessageToFacebook", 8, 8,
       "(image_src, image_href, name_text, name_href, caption, link_text, link_href) Posts the game's message "
       "with a picture and a link to the player's stream."},
   };
   expectRegistrations(Namespace::global(), rows);
}

TEST_F(FacebookFacadeTest, CallbacksBeforeAnyConnectGoNowhere)
{
   // Id -1 is also how the root group prints: a look-up by that id would
   // find it, so give its class the callbacks and check none arrives.
   Con::evaluate("function SimGroup::sessionDidLogin(%this) { echo(\"root|sessionDidLogin\"); }\n"
                 "function SimGroup::requestDidLoad(%this) { echo(\"root|requestDidLoad\"); }\n");
   makeReceiver();
   useDoubles();
   FacebookFacade* facade = FacebookFacade::Instance();
   EXPECT_EQ(-1, facade->getCallbackObjectId());
   ConsoleCapture capture;
   callEveryForwarder(facade);
   EXPECT_TRUE(capture.lines.empty()) << capture.texts()[0];
   Con::evaluate("function SimGroup::sessionDidLogin(%this) {}\nfunction SimGroup::requestDidLoad(%this) {}\n");
}

TEST_F(FacebookFacadeTest, CallbacksForADeletedObjectAreDroppedQuietly)
{
   useDoubles();
   behaviour().refuseLogin = true;
   const S32 id = makeReceiver();
   Con::evaluate(("connectWithFacebook(" + std::to_string(id) + ");").c_str());
   Con::evaluate("$SocialTest::receiver.delete();");
   ConsoleCapture capture;
   callEveryForwarder(FacebookFacade::Instance());
   EXPECT_TRUE(capture.lines.empty()) << capture.texts()[0];
}

TEST_F(FacebookFacadeTest, EveryForwarderReachesItsCallbackAndMissingTextsArriveEmpty)
{
   useDoubles();
   behaviour().refuseLogin = true;
   const S32 id = makeReceiver();
   FacebookFacade* facade = FacebookFacade::Instance();
   facade->ConnectWithFacebook(id);
   ConsoleCapture capture;
   callEveryForwarder(facade);
   facade->SessionDidLogin(nullptr, nullptr);
   facade->SessionUser(nullptr, "n", nullptr, nullptr, nullptr, nullptr);
   facade->RequestDidFailWithError(nullptr, nullptr);
   facade->DialogDidFailWithError(nullptr, "e");
   const std::vector<std::string> expected = {
      "sessionDidNotLogin|",   // the double's refused login, at connect
      "sessionDidLogin|k|1",
      "sessionDidNotLogin|k",
      "sessionDidLogout|k",
      "sessionUser|k|n|a|b|c|d",
      "requestDidLoad|m",
      "requestDidFailWithError|m|Error(1) x",
      "dialogDidFailWithError|t|Error(1) x",
      "sessionDidLogin||",
      "sessionUser||n||||",
      "requestDidFailWithError||",
      "dialogDidFailWithError||e",
   };
   // The refused login ran before the capture began.
   std::vector<std::string> got = callbacks(capture);
   got.insert(got.begin(), "sessionDidNotLogin|");
   EXPECT_EQ(expected, got);
}

TEST_F(FacebookFacadeTest, TheCallbackObjectIsReadAsAnIdNeverAsAName)
{
   useDoubles();
   behaviour().refuseLogin = true;
   Con::evaluate("new ScriptObject(SocialNamed) { class = SocialReceiver; };");
   ConsoleCapture capture;
   Con::evaluate("connectWithFacebook(SocialNamed);");
   EXPECT_EQ(0, FacebookFacade::Instance()->getCallbackObjectId());
   EXPECT_TRUE(callbacks(capture).empty());
   // A later connect replaces the id.
   const S32 id = makeReceiver();
   Con::evaluate(("connectWithFacebook(\"" + std::to_string(id) + "\");").c_str());
   EXPECT_EQ(id, FacebookFacade::Instance()->getCallbackObjectId());
   EXPECT_EQ(std::vector<std::string>{"sessionDidNotLogin|"}, callbacks(capture));
}

TEST_F(FacebookFacadeTest, ARefusedLoginMakesNoQuery)
{
   useDoubles();
   behaviour().refuseLogin = true;
   const S32 id = makeReceiver();
   ConsoleCapture capture;
   FacebookFacade::Instance()->ConnectWithFacebook(id);
   EXPECT_EQ(std::vector<std::string>{"sessionDidNotLogin|"}, callbacks(capture));
   EXPECT_TRUE(behaviour().queries.empty());
   EXPECT_FALSE(FacebookFacade::Instance()->IsConnectedWithFacebook());
}

TEST_F(FacebookFacadeTest, AQueryThatFailsOrFindsNoUserGivesTheFailureCallbackAndNoUser)
{
   struct Case
   {
      const char* what;
      bool fail, empty, unreadable;
      const char* failure;
   } cases[] = {
      {"failed", true, false, false, "requestDidFailWithError|facebook.fql.query|Error(190) Session expired"},
      {"empty", false, true, false,
       "requestDidFailWithError|facebook.fql.query|Error(1000) The user query gave no user record"},
      {"not a list", false, false, true,
       "requestDidFailWithError|facebook.fql.query|Error(1000) The user query gave no user record"},
   };
   for (const Case& c : cases)
   {
      FacebookFacade::destroyInstance();
      useDoubles();
      behaviour().failQuery = c.fail;
      behaviour().emptyQuery = c.empty;
      behaviour().unreadableQuery = c.unreadable;
      const S32 id = makeReceiver();
      ConsoleCapture capture;
      FacebookFacade::Instance()->ConnectWithFacebook(id);
      // The double answers the query inside the login, so its failure comes
      // before "sessionDidLogin".
      const std::vector<std::string> expected = {c.failure, "sessionDidLogin|double-key|42"};
      EXPECT_EQ(expected, callbacks(capture)) << c.what;
   }
}

TEST_F(FacebookFacadeTest, AFoundUserGoesToSessionUserWithTheSessionKeyThenRequestDidLoad)
{
   useDoubles();
   const S32 id = makeReceiver();
   ConsoleCapture capture;
   FacebookFacade::Instance()->ConnectWithFacebook(id);
   const std::vector<std::string> expected = {"sessionUser|double-key|Dee||||http://p/",
                                              "requestDidLoad|facebook.fql.query", "sessionDidLogin|double-key|42"};
   EXPECT_EQ(expected, callbacks(capture));
   ASSERT_EQ(1u, behaviour().queries.size());
   EXPECT_EQ("select uid,name,pic_small_with_logo,pic_big_with_logo,pic_square_with_logo,pic_with_logo from user "
             "where uid == 42",
             behaviour().queries[0]);
}

TEST_F(FacebookFacadeTest, ResultsOfOtherMethodsAreIgnored)
{
   useDoubles();
   const S32 id = makeReceiver();
   FacebookFacade* facade = FacebookFacade::Instance();
   facade->ConnectWithFacebook(id);
   ConsoleCapture capture;
   SocialResult result;
   result.records.push_back({{"name", "x"}});
   facade->getPrivate()->mSessionDelegate->requestDidLoad("stream.publish", result);
   facade->getPrivate()->mSessionDelegate->requestDidLoad(nullptr, result);
   EXPECT_TRUE(capture.lines.empty());
}

TEST_F(FacebookFacadeTest, AFailedDialogReachesTheScriptWithItsErrorText)
{
   useDoubles();
   behaviour().failDialog = true;
   behaviour().refuseLogin = true;
   const S32 id = makeReceiver();
   FacebookFacade::Instance()->ConnectWithFacebook(id);
   ConsoleCapture capture;
   Con::evaluate("publishMessageToFacebook(\"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\");");
   EXPECT_EQ(std::vector<std::string>{"dialogDidFailWithError||Error(7) Dialog closed"}, callbacks(capture));
}

TEST_F(FacebookFacadeTest, ReachableIsAnyStatusButNotReachable)
{
   const std::pair<ReachabilityMonitor::Status, const char*> cases[] = {
      {ReachabilityMonitor::NotReachable, "0"},
      {ReachabilityMonitor::ReachableViaNetwork, "1"},
      {ReachabilityMonitor::ReachableViaCarrier, "1"},
   };
   useDoubles();
   for (const auto& c : cases)
   {
      behaviour().reachability = c.first;
      EXPECT_STREQ(c.second, Con::evaluate("return isInternetReachable();")) << c.first;
   }
}

TEST_F(FacebookFacadeTest, TheBridgePrintsNothingOfItsOwn)
{
   // Failures of every kind, with no callback object: not a line printed.
   useDoubles();
   behaviour().failQuery = true;
   behaviour().failDialog = true;
   FacebookFacade::Instance();   // the settings file's warnings come first
   ConsoleCapture capture;
   Con::evaluate("connectWithFacebook(-1);\n"
                 "publishMessageToFacebook(\"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\");\n"
                 "logoutFromFacebook();\n");
   EXPECT_TRUE(capture.lines.empty()) << capture.texts()[0];
}
