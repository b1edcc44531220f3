// The local stand-in for the social kit under the real bridge: logins, the
// user query, logouts, stream posts recorded in the outbox, how the session
// is made, and reachability.

#include "socialTestSupport.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "jsonReader.h"
#include "platformLinux/linuxReachability.h"

using namespace SocialTests;

namespace
{
// Drives the bridge from script or through the facade, lets the queued kit work run with
// runKitEvents(), and compares the callback lines that a ConsoleCapture collected. Posts are
// checked another way: their records are read back from the outbox text and parsed. The facade is
// one shared instance, so the tests that loop over settings destroy it, write the new settings and
// then ask for it again. A capture has to be open before the events whose callbacks it is meant to
// hold.
class StandInKitTest : public SocialTest
{
protected:
   /// The outbox's records, parsed; fails the test on a line that is not
   /// one JSON object.
   std::vector<JsonTests::Value> outboxRecords()
   {
      std::vector<JsonTests::Value> records;
      const std::string text = outbox();
      size_t start = 0;
      while (start < text.size())
      {
         size_t end = text.find('\n', start);
         EXPECT_NE(std::string::npos, end) << "the last record has no line end";
         // Without this the loop would not end: npos + 1 wraps to 0, and the scan would start
         // again from the first record.
         if (end == std::string::npos)
            end = text.size();
         JsonTests::Value record;
         EXPECT_TRUE(JsonTests::parse(text.substr(start, end - start), record)) << text.substr(start, end - start);
         EXPECT_EQ(JsonTests::Value::Object, record.kind);
         records.push_back(record);
         // Steps over the line end. For a text of n characters whose last one is the line end, end
         // is n - 1, start becomes n and the loop stops.
         start = end + 1;
      }
      return records;
   }

   // A missing member or one that is not a string fails the test but does not stop it. A missing
   // one yields "", so the recorded failure is what tells it apart from a member that is present
   // and empty.
   static std::string member(const JsonTests::Value& object, const char* name)
   {
      const JsonTests::Value* value = object.member(name);
      EXPECT_TRUE(value && value->kind == JsonTests::Value::String) << name;
      return value ? value->text : "";
   }

   // Cuts out the text between the first two bars: "sessionDidLogin|K|1" gives "K". In a line with
   // one bar the second find yields npos, the length becomes huge and substr() clamps it, so
   // "sessionDidLogout|K" gives "K" as well.
   static std::string keyOf(const std::string& callbackLine)
   {
      size_t first = callbackLine.find('|');
      size_t second = callbackLine.find('|', first + 1);
      return callbackLine.substr(first + 1, second - first - 1);
   }
};

// The user id's digits are appended and the whole text is compared, so the column order and the
// trailing space both count.
const char* const QueryPrefix =
   "select uid,name,pic_small_with_logo,pic_big_with_logo,pic_square_with_logo,pic_with_logo from user where uid == ";
}

TEST_F(StandInKitTest, ALoginRunsAtTheNextAdvanceAndQueriesTheFullUserId)
{
   // The first id is above the signed 32-bit limit of 2147483647, the second is the largest
   // unsigned 64-bit number. An id that went through a narrower or signed type would come out with
   // other digits.
   for (const char* user : {"3000000000", "18446744073709551615"})
   {
      // Drops the bridge of the pass before, so this one starts without a session and under the
      // settings written next.
      FacebookFacade::destroyInstance();
      writeSettings(std::string("apiKey = 0123456789abcdef0123456789abcdef\nuser = ") + user +
                    "\nname = Ann Lee\npicSmall = http://s/\npicBig = http://b/\npicSquare = http://q/\n"
                    "pic = http://p/\n");
      const S32 id = makeReceiver();
      ConsoleCapture capture;
      // Both calls are in one script, with no kit events run between them: the login is still
      // pending when the second one asks.
      EXPECT_STREQ("0", Con::evaluate(("connectWithFacebook(" + std::to_string(id) +
                                       "); return isConnectedWithFacebook();")
                                         .c_str()));
      EXPECT_TRUE(callbacks(capture).empty()) << "a callback ran inside connectWithFacebook";
      runKitEvents();
      const std::vector<std::string> got = callbacks(capture);
      ASSERT_EQ(3u, got.size());
      // The key differs from login to login, so it is taken from the first callback and then
      // required in the second. Of the key itself just the length is checked.
      const std::string key = keyOf(got[0]);
      EXPECT_EQ(32u, key.size());
      EXPECT_EQ("sessionDidLogin|" + key + "|" + user, got[0]);
      // The pictures follow the name in the order small, big, square, plain. The four URLs differ,
      // so two swapped fields would show.
      EXPECT_EQ("sessionUser|" + key + "|Ann Lee|http://s/|http://b/|http://q/|http://p/", got[1]);
      EXPECT_EQ("requestDidLoad|facebook.fql.query", got[2]);
      EXPECT_STREQ("1", Con::evaluate("return isConnectedWithFacebook();"));

      LinuxSocialSession* session = standInSession();
      ASSERT_NE(nullptr, session);
      // The test sent no request itself; this one was made by the bridge in answer to the login.
      ASSERT_EQ(1u, session->getRequests().size());
      EXPECT_EQ("facebook.fql.query", session->getRequests()[0].method);
      const SocialParams expectedParams = {{"query", QueryPrefix + std::string(user)}};
      EXPECT_EQ(expectedParams, session->getRequests()[0].params);
   }
}

TEST_F(StandInKitTest, EveryLoginHasANewKeyAndALogoutEndsTheSession)
{
   const S32 id = makeReceiver();
   ConsoleCapture capture;
   Con::evaluate(("connectWithFacebook(" + std::to_string(id) + ");").c_str());
   runKitEvents();
   Con::evaluate("logoutFromFacebook();");
   // No kit events have run since the logout, so the connected state has to fall inside the call
   // itself.
   EXPECT_STREQ("0", Con::evaluate("return isConnectedWithFacebook();"));
   runKitEvents();
   Con::evaluate("connectWithFacebook($SocialTest::receiver);");
   runKitEvents();
   std::vector<std::string> got = callbacks(capture);
   // Three callbacks of the first login (0 to 2), one of the logout (3) and three of the second
   // login (4 to 6).
   ASSERT_EQ(7u, got.size());
   const std::string first = keyOf(got[0]), second = keyOf(got[4]);
   EXPECT_EQ("sessionDidLogin|" + first + "|1", got[0]);
   // No settings are written in this test, so these are the defaults: user 1, the name "Player"
   // and four empty picture fields.
   EXPECT_EQ("sessionUser|" + first + "|Player||||", got[1]);
   EXPECT_EQ("sessionDidLogout|" + first, got[3]);
   EXPECT_EQ("sessionDidLogin|" + second + "|1", got[4]);
   EXPECT_NE(first, second);
   // With no session a logout does nothing.
   capture.lines.clear();
   // The second login is still open here. The first call ends it, and neither the second call nor
   // the one after the events may add another callback.
   Con::evaluate("logoutFromFacebook(); logoutFromFacebook();");
   runKitEvents();
   Con::evaluate("logoutFromFacebook();");
   runKitEvents();
   EXPECT_EQ(std::vector<std::string>{"sessionDidLogout|" + second}, callbacks(capture));
}

TEST_F(StandInKitTest, OtherRequestsFailWithTheStandInsError)
{
   const S32 id = makeReceiver();
   FacebookFacade::Instance()->ConnectWithFacebook(id);
   ConsoleCapture capture;
   // Sent while the login is still pending, so that the order of the two answers can be checked
   // below.
   standInSession()->request("stream.publish", {{"x", "y"}});
   EXPECT_TRUE(callbacks(capture).empty());
   runKitEvents();
   // The login's "sessionDidLogin" was queued first; its user query after
   // the failure.
   std::vector<std::string> got = callbacks(capture);
   ASSERT_EQ(4u, got.size());
   // rfind() with position 0 tests for a prefix; the rest of the line holds the key, which is not
   // known here.
   EXPECT_EQ(0u, got[0].rfind("sessionDidLogin|", 0));
   EXPECT_EQ("requestDidFailWithError|stream.publish|Error(3) Unknown method", got[1]);
   EXPECT_EQ("requestDidLoad|facebook.fql.query", got[3]);
   ASSERT_EQ(2u, standInSession()->getRequests().size());
   EXPECT_EQ("stream.publish", standInSession()->getRequests()[0].method);
}

TEST_F(StandInKitTest, APostIsRecordedByteForByte)
{
   // Nobody has logged in, so the record's user is empty. The arguments land, in order, in the
   // media's "src" and "href", the attachment's "name", "href" and "caption", and the action
   // link's "text" and "href".
   Con::evaluate("publishMessageToFacebook(\"a.png\", \"http://i/\", \"N\", \"http://n/\", \"C\", \"\", \"\");");
   EXPECT_EQ("{\"user\":\"\",\"message\":\"Marivelle\",\"attachment\":\"{\\\"name\\\":\\\"N\\\",\\\"href\\\":"
             "\\\"http://n/\\\",\\\"caption\\\":\\\"C\\\",\\\"media\\\":[{\\\"type\\\":\\\"image\\\",\\\"src\\\":"
             "\\\"a.png\\\",\\\"href\\\":\\\"http://i/\\\"}]}\",\"actionLinks\":\"[{\\\"text\\\":\\\"\\\","
             "\\\"href\\\":\\\"\\\"}]\",\"target\":\"\"}\n",
             outbox());
   // The attachment and the action links are strings that hold JSON themselves. Parsing the record
   // takes off the outer level of escapes, which leaves the plain inner JSON compared below.
   std::vector<JsonTests::Value> records = outboxRecords();
   ASSERT_EQ(1u, records.size());
   EXPECT_EQ("{\"name\":\"N\",\"href\":\"http://n/\",\"caption\":\"C\",\"media\":[{\"type\":\"image\","
             "\"src\":\"a.png\",\"href\":\"http://i/\"}]}",
             member(records[0], "attachment"));
   EXPECT_EQ("[{\"text\":\"\",\"href\":\"\"}]", member(records[0], "actionLinks"));
   EXPECT_EQ("Marivelle", member(records[0], "message"));
   EXPECT_EQ("", member(records[0], "target"));
}

TEST_F(StandInKitTest, TextsOfEveryKindComeBackExactlyFromTheRecords)
{
   writeSettings("user = 18446744073709551615\n");
   const S32 id = makeReceiver();
   FacebookFacade* facade = FacebookFacade::Instance();
   facade->ConnectWithFacebook(id);
   runKitEvents();
   // Each text would damage a record if it were copied in unescaped: quotes end a string, a last
   // backslash swallows the closing quote, a line feed splits the record. The accented text has
   // UTF-8 sequences of two, three and four bytes. The space after \x1f is needed, because the "b"
   // of "byte" would otherwise be read as a further hex digit.
   const std::string texts[] = {
      "say \"hi\"\",\"href\":\"http://evil/",
      "back\\slash\\",
      "two\nlines",
      "tab\there",
      std::string("ctrl\x01\x1f byte"),
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5",
      "}]},{\"inject\":1",
   };
   // Six of the seven arguments get a letter of their own in front, and the image stays bare, so a
   // text that lands in the wrong field is noticed.
   for (const std::string& t : texts)
      facade->PublishMessageToFacebook(t.c_str(), ("i" + t).c_str(), ("n" + t).c_str(), ("h" + t).c_str(),
                                       ("c" + t).c_str(), ("t" + t).c_str(), ("l" + t).c_str());
   std::vector<JsonTests::Value> records = outboxRecords();
   ASSERT_EQ(std::size(texts), records.size());
   for (size_t i = 0; i < records.size(); i++)
   {
      const std::string& t = texts[i];
      EXPECT_EQ("18446744073709551615", member(records[i], "user"));
      JsonTests::Value attachment, links;
      ASSERT_TRUE(JsonTests::parse(member(records[i], "attachment"), attachment)) << i;
      ASSERT_TRUE(JsonTests::parse(member(records[i], "actionLinks"), links)) << i;
      // Counting the members catches a text that broke out of its string: the last one would
      // otherwise add an "inject" member.
      ASSERT_EQ(4u, attachment.members.size()) << i;
      EXPECT_EQ("n" + t, member(attachment, "name"));
      EXPECT_EQ("h" + t, member(attachment, "href"));
      EXPECT_EQ("c" + t, member(attachment, "caption"));
      const JsonTests::Value* media = attachment.member("media");
      ASSERT_TRUE(media && media->items.size() == 1u) << i;
      ASSERT_EQ(3u, media->items[0].members.size());
      EXPECT_EQ("image", member(media->items[0], "type"));
      EXPECT_EQ(t, member(media->items[0], "src"));
      EXPECT_EQ("i" + t, member(media->items[0], "href"));
      ASSERT_EQ(1u, links.items.size()) << i;
      ASSERT_EQ(2u, links.items[0].members.size()) << i;
      EXPECT_EQ("t" + t, member(links.items[0], "text"));
      EXPECT_EQ("l" + t, member(links.items[0], "href"));
   }
}

TEST_F(StandInKitTest, AnUnwritableOutboxFailsThePublishDialog)
{
   // A directory in the outbox's place cannot be opened for writing, which on Linux gives error 21
   // (EISDIR).
   ASSERT_EQ(0, ::mkdir((mUserData + "/socialOutbox.jsonl").c_str(), 0700));
   const S32 id = makeReceiver();
   FacebookFacade::Instance()->ConnectWithFacebook(id);
   // Runs the login to its end before the capture opens, so its callbacks do not mix with the
   // dialog's.
   runKitEvents();
   ConsoleCapture capture;
   Con::evaluate("publishMessageToFacebook(\"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\");");
   EXPECT_TRUE(callbacks(capture).empty());
   runKitEvents();
   EXPECT_EQ(std::vector<std::string>{"dialogDidFailWithError|Publish|Error(21) Is a directory"},
             callbacks(capture));
}

TEST_F(StandInKitTest, TheSessionIsMadeWithTheProxyOnlyWhenOneIsSet)
{
   const struct
   {
      const char* settings;
      bool proxy;
   } cases[] = {
      {"apiKey = 0123456789abcdef0123456789abcdef\nsessionProxy = https://u:p@proxy.example/session\n", true},
      {"apiKey = 0123456789abcdef0123456789abcdef\n", false},
   };
   for (const auto& c : cases)
   {
      FacebookFacade::destroyInstance();
      writeSettings(c.settings);
      // No login is made in this test; the session and its settings are looked at before one.
      LinuxSocialSession* session = standInSession();
      ASSERT_NE(nullptr, session);
      EXPECT_EQ("0123456789abcdef0123456789abcdef", session->getApiKey());
      EXPECT_EQ(c.proxy, session->madeWithProxy());
      EXPECT_EQ(c.proxy ? "https://u:p@proxy.example/session" : "", session->getSessionProxy());
      EXPECT_FALSE(session->hasSecret());
   }
}

TEST_F(StandInKitTest, CallsStillQueuedWhenTheBridgeGoesAreDropped)
{
   const S32 id = makeReceiver();
   // Open before the login is asked for, so a callback made during the connect or the teardown
   // would be caught too.
   ConsoleCapture capture;
   FacebookFacade::Instance()->ConnectWithFacebook(id);
   FacebookFacade::destroyInstance();
   runKitEvents();
   EXPECT_TRUE(callbacks(capture).empty());
}

TEST_F(StandInKitTest, ReachabilityAgreesWithTheInterfaces)
{
   // The expected answer is worked out from the machine the test runs on: true once one interface
   // with an IPv4 or IPv6 address is up, running and not loopback. With loopback alone both checks
   // below expect "not reachable".
   bool expected = false;
   ifaddrs* list = nullptr;
   ASSERT_EQ(0, getifaddrs(&list));
   for (ifaddrs* i = list; i; i = i->ifa_next)
      if (i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6) &&
          (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK))
         expected = true;
   freeifaddrs(list);
   LinuxReachabilityMonitor monitor;
   EXPECT_EQ(expected, monitor.currentStatus() != ReachabilityMonitor::NotReachable);
   EXPECT_STREQ(expected ? "1" : "0", Con::evaluate("return isInternetReachable();"));
}
