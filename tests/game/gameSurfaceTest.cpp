// The script surface of game connections, remote commands and the ban
// list: usage texts byte for byte, argument limits and what a call outside
// them prints.

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/simTestSupport.h"
#include "core/stringTable.h"

namespace
{
// Only the test that evaluates script needs a running sim. The table test below compares
// registrations and is a plain TEST.
class GameSurfaceTest : public SimTest
{
};
}

TEST(GameSurface, UsageTextsAndLimits)
{
   // Each row holds a name, the smallest and largest argument count, and the usage text. The
   // counts include the function name and, for a method, the object: setJoinPassword takes exactly
   // 3, which are name, object and password, while delete takes 2 or, with a reason, 3.
   static const RegistrationRow methods[] = {
      {"setJoinPassword", 3, 3,
       "( password ) Use the setJoinPassword method to set the password required to connect to this server-side "
       "GameConnection.\nPass a NULL string to clear the password.\n@param password A string representing the "
       "password to use for this server-side GameConnection; it is compared with its letter case (\"Secret\" and "
       "\"secret\" differ).\n@return No return value.\n@sa setConnectArgs"},
      {"setConnectArgs", 3, 17,
       "( name [ , arg1 , ... , arg15 ] ) Use the setConnectArgs method to set the connection arguments for this "
       "client-side GameConnection. These values will be passed to the server upon establishing a connection.\n"
       "@param name Generally, the first argument is the name of the player.\n@param arg1 ... , arg15 \x96 15 "
       "additional arguments may be passed.\n@return No return value.\n@sa setJoinPassword"},
      {"activateGhosting", 2, 2,
       "() Use the activateGhosting method to GameConnection instance to start ghosting objects to the client.\n"
       "This is called on each client connection by the server.\n@return No return value.\n@sa resetGhosting"},
      {"resetGhosting", 2, 2,
       "() Use the resetGhosting method to reset ghosting. This in effect tells the server to resend each ghost to "
       "insure that all objects which should be ghosts and are in fact ghosted.\n@return No return value.\n@sa "
       "activateGhosting"},
      {"delete", 2, 3,
       "( [ reason ] ) Use the delete method to destroy and disconnect the current connection, giving an optional "
       "reason. If reason is specified, it will be transmitted to the client/server on the other end of the "
       "connection.\n@param reason A string explaining while the connection is being severed.\n@return No return "
       "value"},
      {"getServerConnection", 2, 2, "() Get the server connection if any."},
   };
   // commandToServer counts its own name and func, which leaves 21 - 2 = 19 arguments for the
   // remote procedure. commandToClient also takes the client, so both its limits are one higher
   // and the same 19 remain. The \x96 in the texts is one raw byte, and the space after it ends
   // the escape, which would otherwise swallow following hex digits.
   static const RegistrationRow functions[] = {
      {"commandToServer", 2, 21,
       "( func [ , arg1, ... , argn ] ) Use the commandToServer function to issue a remote procedure call the "
       "server.\nAll arguments may be in tagged or non-tagged format. See 'Remote Procedure Call Samples' below\n"
       "@param func The suffix of the remote procedure name to be executed on the client.\n@param arg1 ... argn "
       "\x96 Optional arguments to be passed to the remote procedure.\n@return No return value."},
      {"commandToClient", 3, 22,
       "( client, func [ , arg1, ... , argn ] ) Use the commandToClient function to issue a remote procedure call on "
       "a client.\nAll arguments (excluding client) may be in tagged or non-tagged format. See 'Remote Procedure "
       "Call Samples' below\n@param client The numeric ID of a client gameConnection.\n@param func The suffix of the "
       "remote procedure name to be executed on the client.\n@param arg1 ... argn \x96 Optional arguments to be "
       "passed to the remote procedure.\n@return No return value."},
   };
   // These are called as BanList::name(...), without an object, so the counts are the function
   // name plus the listed parameters: 1 + 3 for add, 1 + 2 for isBanned and 1 + 1 for export.
   static const RegistrationRow bans[] = {
      {"addAbsolute", 4, 4,
       "( int ID, TransportAddress TA, int banTime )Ban a user until a given time.\n\n@param   ID       Unique ID of "
       "the player.\n@param   TA       Address from which the player connected.\n@param   banTime  Time at which "
       "they will be allowed back in."},
      {"add", 4, 4,
       "( int ID, TransportAddress TA, int banLength )Ban a user for banLength seconds.\n\n@param   ID       Unique "
       "ID of the player.\n@param   TA       Address from which the player connected.\n@param   banTime  Time at "
       "which they will be allowed back in."},
      {"removeBan", 3, 3,
       "( int ID, TransportAddress TA )Unban someone.\n\n@param   ID       Unique ID of the player.\n@param   TA       "
       "Address from which the player connected.\n"},
      {"isBanned", 3, 3,
       "( int ID, TransportAddress TA )Is someone banned?\n\n@param   ID       Unique ID of the player.\n@param   TA "
       "      Address from which the player connected.\n"},
      {"export", 2, 2, "(string filename)Dump the banlist to a file."},
   };
   // The class names go through the string table first, so the lookup gets the interned name. The
   // commandTo functions belong to no class and are looked up in the global namespace.
   expectRegistrations(Namespace::find(StringTable->insert("GameConnection")), methods);
   expectRegistrations(Namespace::global(), functions);
   expectRegistrations(Namespace::find(StringTable->insert("BanList")), bans);
}

TEST_F(GameSurfaceTest, CallsOutsideTheLimitsAreRefusedWithTheirUsage)
{
   ConsoleCapture capture;
   // One call falls below its limit and one goes above it: export() counts 1 where 2 are needed,
   // and isBanned(1, 2, 3) counts 4 where 3 is the most.
   Con::evaluate("BanList::export();", false, nullptr);
   Con::evaluate("BanList::isBanned(1, 2, 3);", false, nullptr);
   std::vector<std::string> texts = capture.texts();
   // A refused call prints two lines, the complaint and then the usage, so two calls give four.
   // This is an ASSERT because the checks below index the vector.
   ASSERT_EQ(4u, texts.size());
   // Compares only the tail, so text printed ahead of the message does not matter. The size check
   // has to come first: with a text shorter than the tail, the unsigned subtraction would wrap and
   // compare would throw.
   auto endsWith = [](const std::string& text, const std::string& tail) {
      return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
   };
   EXPECT_TRUE(endsWith(texts[0], "export - wrong number of arguments.")) << texts[0];
   EXPECT_TRUE(endsWith(texts[1], "usage: (string filename)Dump the banlist to a file.")) << texts[1];
   EXPECT_TRUE(endsWith(texts[2], "isBanned - wrong number of arguments.")) << texts[2];
   // Searched for and not matched at the end, because this usage text goes on with its parameter
   // list after the first sentence.
   EXPECT_NE(std::string::npos, texts[3].find("usage: ( int ID, TransportAddress TA )Is someone banned?"))
      << texts[3];
}

