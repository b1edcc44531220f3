// Remote commands a peer writes by hand: counts and arguments the sender's
// code never makes are refused as invalid packets, and a server drops the
// client that sent them.

#include <gtest/gtest.h>

#include <functional>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/simObjectPtr.h"
#include "console/simTestSupport.h"
#include "core/bitStream.h"
#include "game/gameConnection.h"
#include "game/net/remoteCommand.h"
#include "sim/netStringTable.h"

namespace
{
/// Travels as a remote command with a body of the test's making.
class RawRemoteCommand : public RemoteCommandEvent
{
public:
   std::function<void(BitStream*)> body;
   void pack(NetConnection*, BitStream* stream) override { body(stream); }
};

class RemoteCommandTest : public SimTest
{
protected:
   GameConnection* client = nullptr;
   GameConnection* server = nullptr;

   void SetUp() override
   {
      SimTest::SetUp();
      NetStringTable::create();
      client = new GameConnection;
      ASSERT_TRUE(client->registerObject());
      Sim::getRootGroup()->addObject(client);
      ASSERT_STREQ("", client->connectLocal());
      server = dynamic_cast<GameConnection*>(client->getRemoteConnection());
      ASSERT_NE(nullptr, server);
   }

   void pump(U32 rounds)
   {
      for (U32 i = 0; i < rounds && client && server; i++)
      {
         client->checkPacketSend(true);
         if (NetConnection* remote = client->getRemoteConnection())
            remote->checkPacketSend(true);
      }
   }
};
}

TEST_F(RemoteCommandTest, HandWrittenCommandsTheSenderNeverMakesAreRefused)
{
   Con::evaluate("function serverCmdHello(%client) { echo(\"ran\"); }", false, nullptr);
   struct Case
   {
      const char* name;
      std::function<void(BitStream*)> body;
   } cases[] = {
      {"count 0", [](BitStream* s) { s->writeInt(0, 5); }},
      {"count 21", [](BitStream* s) { s->writeInt(21, 5); }},
      {"count 31", [](BitStream* s) { s->writeInt(31, 5); }},
      {"a plain text posing as slot 99",
       [](BitStream* s) {
          s->writeInt(2, 5);
          s->writeInt(2, 2);
          s->writeInt(0, 5);
          s->writeInt(1, 2);
          s->writeString("\x01" "99");
       }},
      {"a name that is no tag",
       [](BitStream* s) {
          s->writeInt(1, 5);
          s->writeInt(1, 2);
          s->writeString("Hello");
       }},
   };
   for (const Case& c : cases)
   {
      SimObjectPtr<GameConnection> serverSide(server);
      ConsoleCapture capture;
      RawRemoteCommand* event = new RawRemoteCommand;
      event->body = c.body;
      client->postNetEvent(event);
      S32 serverId = (S32)server->getId();
      pump(2);
      EXPECT_TRUE(serverSide.isNull()) << c.name << ": the server drops the client";
      EXPECT_TRUE(hasLine(capture, "Client " + std::to_string(serverId) + " packet error: Invalid packet.."))
         << c.name;
      EXPECT_FALSE(hasLine(capture, "ran")) << c.name;
      // A new pair for the next case.
      client->deleteObject();
      client = new GameConnection;
      ASSERT_TRUE(client->registerObject());
      Sim::getRootGroup()->addObject(client);
      ASSERT_STREQ("", client->connectLocal());
      server = dynamic_cast<GameConnection*>(client->getRemoteConnection());
   }
}

TEST_F(RemoteCommandTest, ArgumentsArriveAsTheyWereSent)
{
   Con::evaluate("function serverCmdArgs(%client, %a, %b, %c) "
                 "{ $got = %client SPC \"[\" @ %a @ \"][\" @ %b @ \"][\" @ detag(%c) @ \"]\"; }",
                 false, nullptr);
   char name[16], text[16];
   dSprintf(name, sizeof(name), "%c%u", StringTagPrefixByte, GameAddTaggedString("Args"));
   dSprintf(text, sizeof(text), "%c%u", StringTagPrefixByte, GameAddTaggedString("say %1"));
   const char* argv[] = {name, "", "-40000", text, "hi", "", ""};
   RemoteCommandEvent::sendRemoteCommand(client, 7, argv);
   pump(3);
   EXPECT_EQ(std::to_string(server->getId()) + " [][-40000][say hi]", std::string(Con::getVariable("$got")));
}

// The remote commands are listed in the "Net" group, whose other members (the
// tagged-string functions) are declared elsewhere: each sits between a group
// marker named "Net" and the marker that closes it.
TEST(RemoteCommandGroup, BothCommandsSitInsideTheNetGroup)
{
   for (const char* name : {"commandToServer", "commandToClient"})
   {
      const char* openGroup = nullptr;
      bool found = false;
      for (Namespace::Entry* e = Namespace::global()->mEntryList; e && !found; e = e->mNext)
      {
         if (e->mType == Namespace::Entry::GroupMarker)
            openGroup = openGroup ? nullptr : e->cb.mGroupName;
         else if (e->mFunctionName == StringTable->insert(name))
            found = true;
      }
      ASSERT_TRUE(found) << name;
      EXPECT_STREQ("Net", openGroup) << name;
   }
}

// More tagged strings in flight than a connection has slots: each command
// names the slot its string had when the command was built, also when its
// packet is lost and sent again after the slot went to another string.
TEST_F(RemoteCommandTest, TaggedArgumentsKeepTheSlotsTheyWereBuiltWith)
{
   Con::evaluate("function serverCmdT(%client, %i, %s) { $got[%i] = detag(%s); }", false, nullptr);
   auto tag = [](const std::string& text) {
      return std::string(1, StringTagPrefixByte) + std::to_string(GameAddTaggedString(text.c_str()));
   };
   const std::string name = tag("T");
   const U32 count = 40;
   std::vector<std::string> texts;
   for (U32 i = 0; i < count; i++)
      texts.push_back(tag("s" + std::to_string(i)));
   auto send = [&](U32 i) {
      const std::string number = std::to_string(i);
      const char* argv[] = {name.c_str(), number.c_str(), texts[i].c_str()};
      RemoteCommandEvent::sendRemoteCommand(client, 3, argv);
   };
   auto expectAllArrived = [&](const char* how) {
      for (U32 i = 0; i < count; i++)
         EXPECT_EQ("s" + std::to_string(i), std::string(Con::getVariable(("$got" + std::to_string(i)).c_str())))
            << how << ", command " << i;
   };

   // All built before the first packet leaves.
   for (U32 i = 0; i < count; i++)
      send(i);
   pump(12);
   expectAllArrived("built at once");

   // The first packet is lost; the others leave as their commands are built,
   // and the sender hears of the loss only after every slot was reused.
   Con::evaluate("deleteVariables(\"$got*\");", false, nullptr);
   client->setSimulatedNetParams(1.0f, 0);
   send(0);
   client->checkPacketSend(true);
   client->setSimulatedNetParams(0.0f, 0);
   for (U32 i = 1; i < count; i++)
   {
      send(i);
      client->checkPacketSend(true);
   }
   EXPECT_STREQ("", Con::getVariable("$got0"));
   pump(12);
   expectAllArrived("first packet lost");
}
