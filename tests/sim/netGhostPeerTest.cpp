// Ghosts over real UDP on 127.0.0.1 between two processes: this test binary
// starts a second copy of itself in peer mode (the NetGhostPeer.ServerMode
// case with KORVANE_GHOST_PEER_FILE set), working in a directory of its own
// that holds a file the client lacks. The server ghosts a SimpleNetObject
// and an object that needs the file; the client prints the ghost's texts,
// downloads the file into its own working directory and registers the
// second object. The server's exit status tells whether it saw the client
// go.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "console/consoleTestUtil.h"
#include "core/resManager.h"
#include "game/demoGame.h"
#include "netPeerPass.h"
#include "game/net/simpleNetObject.h"
#include "netGhostTestSupport.h"
#include "platform/platformFileIO.h"
#include "platform/platformTime.h"
#include "platformLinux/platformState.h"
#include "platformLinux/testTempDir.h"


using namespace NetTest;
using namespace NetPeerPass;
using ConsoleTest::ConsoleCapture;

namespace
{
// Coordinates the two processes through a port file, the network and an exit status. The child
// sets up its objects, opens a port and publishes the number in the file; the parent waits for it,
// connects, and both then call pass in a loop until their condition or time limit is reached. The
// parent's disconnect ends the child's loop, after which the parent collects the child.
// Environment variables tell the child its role, since it runs the same binary.
const char* const sPeerFileName = "art/peer.png";
const char* const sPeerFileText = "the bytes of a file only the server has";


/// A scratch working directory that is also the writeable path.
class NetGhostPeer : public ::testing::Test
{
protected:
   // Kept so that TearDown can undo the directory change made by workIn.
   std::string oldDirectory;

   void SetUp() override
   {
      platState.quit = false;
      // Set before the network is started, so that the test's traffic stays on the loopback
      // address.
      Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
      ASSERT_TRUE(Net::init());
      Sim::init();
      ResManager::create();
      oldDirectory = Platform::getCurrentDirectory();
      // The lists are static. A disconnect left over from another test would end the server's loop
      // before it began.
      GhostTestConnection::sDisconnects.clear();
      GhostTestConnection::sErrors.clear();
   }
   void TearDown() override
   {
      // The simulation goes down first, while the resource manager and the network its objects may
      // use are still there.
      Sim::shutdown();
      Platform::setCurrentDirectory(oldDirectory.c_str());
      ResManager::destroy();
      Net::shutdown();
      Con::setVariable("Pref::Net::BindAddress", "");
   }
   // Changes both paths together: relative names are looked up from the working directory, and
   // downloaded files are saved under the writeable path.
   void workIn(const std::string& directory)
   {
      ASSERT_TRUE(Platform::setCurrentDirectory(directory.c_str()));
      ResourceManager->setWriteablePath(directory.c_str());
   }
};
}

TEST_F(NetGhostPeer, ServerMode)
{
   const char* portFile = std::getenv("KORVANE_GHOST_PEER_FILE");
   const char* directory = std::getenv("KORVANE_GHOST_PEER_DIR");
   // An ordinary run of the whole binary has neither variable and passes over this case.
   if (!portFile || !*portFile || !directory)
      GTEST_SKIP() << "the server half of the two-process ghost test";
   workIn(directory);
   ResourceManager->addPath("art");
   // If the server could not find the file itself, the client's later failure to download it would
   // be hard to explain.
   ASSERT_NE(nullptr, ResourceManager->find(sPeerFileName));

   DemoGame game;
   GNet->setAllowsConnections(true);
   U16 port = openEnginePort(7);
   ASSERT_NE(0, port);

   SimpleNetObject* simple = new SimpleNetObject;
   ASSERT_TRUE(simple->registerObject());
   Sim::getRootGroup()->addObject(simple);
   FileNeedingObject* needing = new FileNeedingObject;
   dStrcpy(needing->fileName, sPeerFileName);
   ASSERT_TRUE(needing->registerObject());
   Sim::getRootGroup()->addObject(needing);
   {
      // The inner scope closes the stream, and so flushes the number, before the rename.
      std::ofstream file(std::string(portFile) + ".tmp");
      file << port;
   }
   // Renaming within one directory is atomic, so the waiting parent sees either no file or a
   // complete one. It comes after the objects are registered, so a client can connect only to a
   // server that has them.
   std::rename((std::string(portFile) + ".tmp").c_str(), portFile);

   U32 last = Platform::getRealMilliseconds();
   U32 start = last;
   bool changed = false;
   // Ends with the client's disconnect or after 20 seconds; in the second case the size check
   // after the loop fails.
   while (GhostTestConnection::sDisconnects.empty() && Platform::getRealMilliseconds() - start < 20000)
   {
      pass(game, last);
      for (SimObject* member : *Sim::gClientGroup)
      {
         GhostTestConnection* connection = dynamic_cast<GhostTestConnection*>(member);
         if (!connection)
            continue;
         // A sequence of 0 marks a connection whose first round has not been started, so each
         // connection is activated just once.
         if (connection->getGhostingSequence() == 0)
            connection->activateGhosting();
         else if (connection->isGhosting() && !changed)
         {
            // Changed once, and only after the round, so the client gets the first text with the
            // creation and the second as an ordinary update.
            simple->setMessage("the second text");
            changed = true;
         }
      }
   }
   Net::closePort();
   ASSERT_EQ(1u, GhostTestConnection::sDisconnects.size());
   EXPECT_EQ("ghost test over", GhostTestConnection::sDisconnects[0]);
   EXPECT_TRUE(changed);
}

TEST_F(NetGhostPeer, TwoProcessesGhostAndDownload)
{
   FileTests::TestTempDir serverDir;
   FileTests::TestTempDir clientDir;
   ASSERT_TRUE(Platform::createPath((serverDir / "art/").c_str()));
   {
      std::ofstream out(serverDir / sPeerFileName, std::ios::binary);
      out << sPeerFileText;
   }
   std::string portFile = serverDir / "port";
   pid_t child = spawnPeer("NetGhostPeer.ServerMode", {"KORVANE_GHOST_PEER_FILE=" + portFile,
                                                       "KORVANE_GHOST_PEER_DIR=" + std::string(serverDir.path())});
   ASSERT_NE(0, child);

   U16 serverPort = waitForPeerPort(portFile);
   ASSERT_NE(0, serverPort);

   workIn(clientDir.path());
   // Static, and part of the loop condition below, so an old entry would end the wait too early.
   FileNeedingObject::sRegistered.clear();
   ConsoleCapture capture;
   DemoGame game;
   U16 port = openEnginePort(7);
   ASSERT_NE(0, port);
   GhostTestConnection* connection = makeGrouped<GhostTestConnection>();
   NetAddress server = loopback(serverPort);
   connection->connect(&server);

   U32 last = Platform::getRealMilliseconds();
   U32 start = last;
   // Stops as soon as the updated text has been printed and the downloaded file has let the second
   // object register, or after 15 seconds.
   while (Platform::getRealMilliseconds() - start < 15000 &&
          !(hasLine(capture, "Got message: the second text") && !FileNeedingObject::sRegistered.empty()))
      pass(game, last);
   EXPECT_TRUE(connection->isEstablished());
   EXPECT_TRUE(hasLine(capture, "Got message: Hello World!"));
   EXPECT_TRUE(hasLine(capture, "Got message: the second text"));
   EXPECT_TRUE(hasLine(capture, std::string("Sending request for file ") + sPeerFileName));
   EXPECT_TRUE(hasLine(capture, std::string("Saving file ") + sPeerFileName + "."));
   EXPECT_EQ(std::vector<std::string>{sPeerFileName}, FileNeedingObject::sRegistered);
   EXPECT_EQ(sPeerFileText, ConsoleTest::readFile(clientDir / sPeerFileName));
   // Two ghosts: the message object and the one that waited for its file.
   EXPECT_EQ(2, connection->getGhostsActive());
   EXPECT_TRUE(GhostTestConnection::sErrors.empty());
   // The server checks for exactly this reason text.
   connection->sendDisconnectPacket("ghost test over");
   connection->deleteObject();
   Net::closePort();

   int status = -1;
   // Polls for up to 4000 times 5 ms, about 20 seconds. WNOHANG makes waitpid return at once while
   // the child is still running.
   for (int i = 0; i < 4000; i++)
   {
      if (waitpid(child, &status, WNOHANG) == child)
         break;
      if (i == 3999)
      {
         // On the last pass the child is killed and collected, so no process stays behind. The
         // status then reports a signal, and the WIFEXITED check fails.
         kill(child, SIGKILL);
         waitpid(child, &status, 0);
      }
      Platform::sleep(5);
   }
   EXPECT_TRUE(WIFEXITED(status));
   EXPECT_EQ(0, WEXITSTATUS(status));
}
