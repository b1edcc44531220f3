// The message vector's spectators (replay on registering and unregistering,
// the order of messages when lines go and when the vector is deleted) and
// its dump file, byte for byte, under the preferences path.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/scriptFileTestSupport.h"
#include "gui/utility/messageVector.h"

namespace
{
/// Records every message it hears as "<spectator> <code> <line>".
struct Recorder
{
   std::vector<std::string>* log;
   const char* name;

   static void callback(void* key, MessageVector::MessageCode code, U32 line)
   {
      Recorder* r = static_cast<Recorder*>(key);
      static const char* const kCodes[] = {"inserted", "deleted", "vector-deleted"};
      r->log->push_back(std::string(r->name) + " " + kCodes[code] + " " + std::to_string(line));
   }
};

class MessageVectorTest : public ScriptFileTest
{
protected:
   std::vector<std::string> log;
   Recorder a{&log, "a"};
   Recorder b{&log, "b"};

   MessageVector* vector(const char* name, U32 lines)
   {
      MessageVector* v = new MessageVector;
      EXPECT_TRUE(name ? v->registerObject(name) : v->registerObject());
      for (U32 i = 0; i < lines; i++)
         v->pushBackLine(("line " + std::to_string(i)).c_str(), (S32)i);
      return v;
   }

   static std::string readBytes(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      return s.str();
   }
};

using Log = std::vector<std::string>;
}

TEST_F(MessageVectorTest, RegisteringReplaysEveryLineAndUnregisteringTakesThemBack)
{
   MessageVector* v = vector("Log", 3);
   v->registerSpectator(&Recorder::callback, &a);
   EXPECT_EQ(Log({"a inserted 0", "a inserted 1", "a inserted 2"}), log);
   log.clear();

   // A known key is ignored: no second replay, one registration.
   v->registerSpectator(&Recorder::callback, &a);
   EXPECT_TRUE(log.empty());
   EXPECT_EQ(1u, v->getNumSpectators());

   // Changes reach every spectator in registration order.
   v->registerSpectator(&Recorder::callback, &b);
   log.clear();
   v->insertLine(1, "new", 9);
   v->popFrontLine();
   EXPECT_EQ(Log({"a inserted 1", "b inserted 1", "a deleted 0", "b deleted 0"}), log);
   log.clear();

   v->unregisterSpectator(&a);
   EXPECT_EQ(Log({"a deleted 2", "a deleted 1", "a deleted 0"}), log);
   EXPECT_EQ(1u, v->getNumSpectators());
   log.clear();

   // An unknown key: the error and nothing heard.
   {
      ConsoleTest::ConsoleCapture capture;
      v->unregisterSpectator(&a);
      EXPECT_EQ(std::vector<std::string>(
                   {"MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!"}),
                capture.texts());
   }
   EXPECT_TRUE(log.empty());
   v->deleteObject();
}

TEST_F(MessageVectorTest, ClearAndDeletionTellEverySpectatorFromTheLastLine)
{
   MessageVector* v = vector("Log", 3);
   v->registerSpectator(&Recorder::callback, &a);
   log.clear();
   v->clear();
   EXPECT_EQ(Log({"a deleted 2", "a deleted 1", "a deleted 0"}), log);
   EXPECT_EQ(0u, v->getNumLines());

   v->pushBackLine("x", 1);
   v->pushBackLine("y", 2);
   v->registerSpectator(&Recorder::callback, &b);
   log.clear();
   v->deleteObject();
   EXPECT_EQ(Log({"a deleted 1", "a deleted 0", "a vector-deleted 0", "b deleted 1", "b deleted 0",
                  "b vector-deleted 0"}),
             log);
}

TEST_F(MessageVectorTest, DumpWritesCountAndEscapedLinesWithCrLf)
{
   MessageVector* v = vector("Chat", 0);
   v->pushBackLine("a\tb", 7);
   const std::string prefs = Platform::getPrefsPath("chat.txt");

   std::vector<std::string> out = run("Chat.dump(\"chat.txt\");");
   EXPECT_EQ(std::vector<std::string>({"Dumping message vector Chat to chat.txt..."}), out);
   EXPECT_EQ("1\r\n7 a\\tb\r\n", readBytes(prefs));

   // With a header it comes first; the file is written anew, not appended.
   v->pushFrontLine("\"q\"\n", -2);
   run("Chat.dump(\"chat.txt\", \"hdr\");");
   EXPECT_EQ("hdr\r\n2\r\n-2 \\\"q\\\"\\n\r\n7 a\\tb\r\n", readBytes(prefs));

   // A name that climbs out of the preferences path writes nothing anywhere.
   out = run("Chat.dump(\"../escape.txt\");");
   ASSERT_FALSE(out.empty());
   EXPECT_EQ("Dumping message vector Chat to ../escape.txt...", out.front());
   const std::string beside = prefs.substr(0, prefs.rfind('/'));
   const std::string above = beside.substr(0, beside.rfind('/'));
   EXPECT_FALSE(Platform::isFile((above + "/escape.txt").c_str()));
   EXPECT_FALSE(Platform::isFile((beside + "/escape.txt").c_str()));
   EXPECT_FALSE(Platform::isFile((mDir / "escape.txt").c_str()));
   v->deleteObject();

   // An unnamed vector prints an empty name.
   MessageVector* unnamed = vector(nullptr, 1);
   {
      ConsoleTest::ConsoleCapture capture;
      unnamed->dump("plain.txt");
      EXPECT_EQ(std::vector<std::string>({"Dumping message vector  to plain.txt..."}), capture.texts());
   }
   EXPECT_EQ("1\r\n0 line 0\r\n", readBytes(Platform::getPrefsPath("plain.txt")));
   unnamed->deleteObject();
}
