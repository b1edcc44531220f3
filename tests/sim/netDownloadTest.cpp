// File downloads between the halves of a local pair. The server reads files
// through a source of the test's own, so the client's resource manager
// lacks them; what the client saves lands in a scratch directory that is
// both its writeable path and its working directory.

#include <gtest/gtest.h>

#include <dirent.h>
#include <map>

#include "console/console.h"
#include "console/consoleTestUtil.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "netGhostTestSupport.h"
#include "platform/platformFileIO.h"
#include "sim/netDownload.h"

using namespace NetTest;
using ConsoleTest::ConsoleCapture;
using ConsoleTest::TempDir;

namespace
{
/// Files in memory, with a count of the streams still open.
class MemoryFileSource : public NetFileSource
{
public:
   std::map<std::string, std::string> files;
   // Goes up on open and down on close, so zero at the end of a test shows that each stream handed
   // out came back through closeFile.
   S32 openStreams = 0;
   S32 opens = 0;

   // A null return means the server lacks the file. An entry with empty contents still yields a
   // stream and a size of 0, so an empty file stays distinct from a missing one. The stream is
   // given the map string's own storage, so leave an entry unchanged while its stream is open.
   Stream* openFile(const char* fileName, U32* size) override
   {
      auto it = files.find(fileName);
      if (it == files.end())
         return nullptr;
      opens++;
      openStreams++;
      *size = (U32)it->second.size();
      return new MemStream((U32)it->second.size(), it->second.data(), true, false);
   }
   void closeFile(Stream* stream) override
   {
      openStreams--;
      delete stream;
   }
};

// Steps through the alphabet by 7, giving a, h, o, v, c and so on, and repeats only after 26
// bytes. Neighbouring 63-byte chunks therefore start on different letters, and swapping two of
// them would change the text.
std::string fileText(U32 size)
{
   std::string text(size, 0);
   for (U32 i = 0; i < size; i++)
      text[i] = (char)('a' + (i * 7) % 26);
   return text;
}

// Adds a resource manager, a scratch directory and an in-memory file source to the connected pair.
// Both halves live in one process, so the console variables and static lists used here are shared
// by client and server and outlive a single test.
class DownloadTest : public GhostPairTest
{
protected:
   TempDir dir;
   MemoryFileSource source;
   std::string oldDirectory;

   // The resource manager has to exist before its writeable path can be set, and the file source
   // is in place before the base class sets up the pair. The static lists are cleared because an
   // earlier test may have filled them.
   void SetUp() override
   {
      ResManager::create();
      oldDirectory = Platform::getCurrentDirectory();
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.path.c_str()));
      ResourceManager->setWriteablePath(dir.path.c_str());
      NetConnection::setFileSource(&source);
      FileNeedingObject::sRegistered.clear();
      FileNeedingObject::sFilesWereDownloaded.clear();
      GhostPairTest::SetUp();
      // Appends one "name:done/size;" entry per callback, for example "art/tile.png:63/2017;", so
      // a test can check both the order and the values.
      Con::evaluate("$DL::chunks = \"\";"
                    "function onFileChunkReceived(%name, %done, %size) "
                    "{ $DL::chunks = $DL::chunks @ %name @ \":\" @ %done @ \"/\" @ %size @ \";\"; }",
                    false, nullptr);
   }
   // The base class goes first, while the source and the resource manager still exist for whatever
   // its teardown touches. The source is a member of this fixture, so the static pointer to it
   // must be cleared before the fixture is destroyed.
   void TearDown() override
   {
      GhostPairTest::TearDown();
      NetConnection::setFileSource(nullptr);
      Con::setBoolVariable("$NetConnection::neverDownloadFiles", false);
      Con::setBoolVariable("$NetConnection::neverUploadFiles", false);
      Platform::setCurrentDirectory(oldDirectory.c_str());
      ResManager::destroy();
   }

   // The name is copied without a length check, so it must fit the object's fileName buffer.
   FileNeedingObject* makeNeeding(const char* fileName)
   {
      FileNeedingObject* object = new FileNeedingObject;
      dStrcpy(object->fileName, fileName);
      EXPECT_TRUE(object->registerObject());
      Sim::getRootGroup()->addObject(object);
      return object;
   }

   std::vector<std::string> names(std::initializer_list<const char*> list)
   {
      return std::vector<std::string>(list.begin(), list.end());
   }

   /// The client fetches these names as if its loads had missed them.
   void download(const std::vector<std::string>& fileNames)
   {
      // The duplicated strings are not freed here; they are left to the client along with the
      // list.
      Vector<char*> list;
      for (const std::string& name : fileNames)
         list.push_back(dStrdup(name.c_str()));
      client->startFileDownload(list);
   }

   // Counts lines that begin with the prefix, not lines that merely contain it. A line shorter
   // than the prefix compares unequal and adds nothing.
   static U32 countLines(const ConsoleCapture& capture, const std::string& prefix)
   {
      U32 count = 0;
      for (const ConsoleCapture::Line& line : capture.lines)
         count += line.text.compare(0, prefix.size(), prefix) == 0;
      return count;
   }

   bool saved(const std::string& name) { return ConsoleTest::fileExists(dir.file(name.c_str())); }
};

// The total includes the "." and ".." entries and the descriptor opendir itself holds, so only the
// difference between two calls means anything. It is 0 if the directory can't be opened.
U32 openDescriptors()
{
   U32 count = 0;
   if (DIR* d = opendir("/proc/self/fd"))
   {
      while (readdir(d))
         count++;
      closedir(d);
   }
   return count;
}
}

TEST_F(DownloadTest, AMissingFileIsFetchedInChunksAndTheObjectRetried)
{
   // 2017 bytes: 32 full chunks of 63 bytes make 2016, and one byte is left for a 33rd chunk.
   const U32 size = 63 * 32 + 1;
   source.files["art/tile.png"] = fileText(size);
   makeObject(true, 1);
   makeObject(true, 2);
   makeNeeding("art/tile.png");
   ConsoleCapture capture;

   server->activateGhosting();
   server->checkPacketSend(true);
   // The first object to load needs the file; the others wait behind it.
   EXPECT_TRUE(FileNeedingObject::sRegistered.empty());
   EXPECT_TRUE(GhostTestObject::sRegistered.empty());
   EXPECT_TRUE(hasLine(capture, "Sending request for file art/tile.png"));
   EXPECT_TRUE(GhostTestConnection::sErrors.empty());

   client->checkPacketSend(true);
   EXPECT_TRUE(hasLine(capture, "Sending file 'art/tile.png'."));
   EXPECT_TRUE(server->isSendingFile());
   // The offset moves when chunks are queued, not when they arrive: the server has sent no packet
   // since the request reached it, yet it already stands at 2016.
   EXPECT_EQ(63u * 32, server->getCurrentFileOffset()) << "32 chunks at once";
   server->checkPacketSend(true);
   client->checkPacketSend(true);
   EXPECT_EQ(size, server->getCurrentFileOffset()) << "the 33rd after the first delivery";

   // The bound turns a stalled download into a failed assertion below instead of an endless loop.
   for (U32 i = 0; i < 100 && !server->isGhosting(); i++)
      pump();
   ASSERT_TRUE(server->isGhosting());
   EXPECT_EQ(0, source.openStreams);
   EXPECT_TRUE(hasLine(capture, "Saving file art/tile.png."));
   EXPECT_EQ(source.files["art/tile.png"], ConsoleTest::readFile(dir.file("art/tile.png")));
   EXPECT_EQ(names({"art/tile.png"}), FileNeedingObject::sRegistered);
   EXPECT_EQ(std::vector<bool>{true}, FileNeedingObject::sFilesWereDownloaded);
   // The object saw the flag as true during its retry, as the list above records; afterwards it
   // must be false again so that later loads don't inherit it.
   EXPECT_FALSE(NetConnection::mFilesWereDownloaded);
   EXPECT_EQ(2u, GhostTestObject::sRegistered.size());
   // Two plain objects plus the one that needed the file.
   EXPECT_EQ(3, client->getGhostsActive());
   EXPECT_TRUE(GhostTestConnection::sErrors.empty());

   // The chunk callback saw the count grow, never the whole file.
   std::string chunks = Con::getVariable("$DL::chunks");
   // Full chunks report 63, 126 and so on up to 2016. The last one-byte chunk completes the file
   // without a callback, so 2017/2017 must not appear.
   EXPECT_EQ(0u, chunks.find("art/tile.png:63/2017;art/tile.png:126/2017;"));
   EXPECT_EQ(std::string::npos, chunks.find(":2017/2017"));
   EXPECT_NE(std::string::npos, chunks.find(":2016/2017;"));
}

TEST_F(DownloadTest, ARequestNamesAtMost31Files)
{
   std::vector<std::string> many;
   for (U32 i = 0; i < 40; i++)
      many.push_back("f" + std::to_string(i) + ".png");
   ConsoleCapture capture;
   download(many);
   EXPECT_EQ(31u, countLines(capture, "Sending request for file "));
   EXPECT_TRUE(hasLine(capture, "Sending request for file f30.png"));
   EXPECT_FALSE(hasLine(capture, "Sending request for file f31.png"));
   // The server has none: every name is dropped, the rest asked for next.
   for (U32 i = 0; i < 20 && !client->getMissingFileList().empty(); i++)
      pump();
   EXPECT_TRUE(client->getMissingFileList().empty());
   EXPECT_EQ(40u, countLines(capture, "No such file '"));
   // 31 names in the first request and the remaining 9 in the next make 40, so no name was asked
   // for twice.
   EXPECT_EQ(40u, countLines(capture, "Sending request for file "));
}

TEST_F(DownloadTest, ANameTheServerLacksIsDroppedAndTheNextOneFetched)
{
   source.files["b.png"] = "bbb";
   ConsoleCapture capture;
   download({"a.png", "b.png"});
   pump(10);
   EXPECT_TRUE(hasLine(capture, "No such file 'a.png'."));
   EXPECT_TRUE(hasLine(capture, "Sending file 'b.png'."));
   EXPECT_FALSE(saved("a.png"));
   EXPECT_EQ("bbb", ConsoleTest::readFile(dir.file("b.png")));
   EXPECT_TRUE(client->getMissingFileList().empty());
   // Only files that arrived are counted; the dropped a.png is not.
   EXPECT_EQ(1u, client->getDownloadedFileCount());
}

TEST_F(DownloadTest, AChunkPastTheAnnouncedSizeEndsTheDownload)
{
   download({"c.png"});
   // The test plays the server by hand, announcing 10 bytes and then posting a single chunk of 11.
   // The pending c.png gives the client a download for these to belong to.
   server->sendConnectionMessage(NetConnection::FileDownloadSizeMessage, 10);
   FileChunkEvent* chunk = new FileChunkEvent;
   chunk->mChunkLen = 11;
   dMemset(chunk->mChunkData, 'x', 11);
   server->postNetEvent(chunk);
   pump(3);
   EXPECT_EQ(std::vector<std::string>{"Invalid file chunk from server."}, GhostTestConnection::sErrors);
   EXPECT_FALSE(saved("c.png"));
}

TEST_F(DownloadTest, NeverDownloadingMeansNoRequest)
{
   Con::setBoolVariable("$NetConnection::neverDownloadFiles", true);
   source.files["art/tile.png"] = "data";
   makeNeeding("art/tile.png");
   ConsoleCapture capture;
   server->activateGhosting();
   pump(5);
   EXPECT_EQ(0u, countLines(capture, "Sending request for file"));
   // The source does hold the file, so the zero shows that the client's setting stopped the
   // transfer. The load then ends with the object's own error.
   EXPECT_EQ(0, source.opens);
   EXPECT_FALSE(server->isGhosting());
   EXPECT_EQ(std::vector<std::string>{"Invalid packet."}, GhostTestConnection::sErrors);
}

TEST_F(DownloadTest, OnlyDataFilesOfTheLoadersTravel)
{
   // Some rows work as pairs: "../up.png" is refused while "a..b.png" passes, so two dots matter
   // only as a path component, and the upper-case tile name shows that the extension's case is
   // ignored.
   struct Case
   {
      const char* name;
      bool allowed;
   } cases[] = {{"main.cs", false},           {"x.dso", false},         {"a.gui", false},
                {"../up.png", false},         {"/abs/x.png", false},    {"a\\b.png", false},
                {"iPhoneCmdLine.txt", false}, {"pack.zip", false},      {"art/../../up.png", false},
                {"c:x.png", false},           {"", false},              {"noext", false},
                {"art/tile.png", true},       {"ART/TILE.PNG", true},   {"a.jpg", true},
                {"f.uft", true},              {"shape.dts", true},      {"s.dsq", true},
                {"l.ifl", true},              {"snd.wav", true},        {"m.ogg", true},
                {"c.caf", true},              {"i.gif", true},          {"b.bmp", true},
                {"b.bm8", true},              {"d.dbm", true},          {"p.pvr", true},
                {"./art/x.png", true},        {"a..b.png", true}};
   for (const Case& c : cases)
      EXPECT_EQ(c.allowed, NetConnection::isDownloadableFileName(c.name)) << c.name;
   // 252 letters plus ".png" make 256 characters, too long even though the extension is allowed.
   EXPECT_FALSE(NetConnection::isDownloadableFileName((std::string(252, 'a') + ".png").c_str()));

   const char* refused[] = {"main.cs", "x.dso", "a.gui", "../up.png", "/abs/x.png", "a\\b.png", "iPhoneCmdLine.txt",
                            "pack.zip"};
   // The source really holds each refused name, so a refusal can't be put down to a missing file.
   for (const char* name : refused)
      source.files[name] = "exec(\"evil\");";
   {
      // Never requested by the client.
      ConsoleCapture capture;
      std::vector<std::string> all(std::begin(refused), std::end(refused));
      download(all);
      pump(3);
      EXPECT_EQ(0u, countLines(capture, "Sending request for file"));
      EXPECT_TRUE(client->getMissingFileList().empty());
   }
   for (const char* name : refused)
   {
      // Never served by the server, and never saved.
      ConsoleCapture capture;
      // Keeps a download pending on the client while the server is told directly to send a refused
      // name, which skips the client's own filter.
      download({"wanted.png"});
      EXPECT_FALSE(server->startSendingFile(name));
      EXPECT_TRUE(hasLine(capture, std::string("No such file '") + name + "'.")) << name;
      pump(3);
   }
   // The name is checked before the source is asked, so nothing was ever opened.
   EXPECT_EQ(0, source.opens);
   for (const char* name : {"main.cs", "x.dso", "a.gui", "iPhoneCmdLine.txt", "pack.zip"})
      EXPECT_FALSE(saved(name)) << name;
   // This name would land beside the scratch directory, not in it, so it needs its own check.
   EXPECT_FALSE(ConsoleTest::fileExists(dir.path + "/../up.png"));
}

TEST_F(DownloadTest, AnOversizedFileEndsTheDownloadBeforeAnyBuffer)
{
   download({"huge.png"});
   // The message is handled by a direct call, so the error is read from the static buffer, which
   // must be emptied before each case.
   GhostTestConnection::mErrorBuffer[0] = 0;
   client->handleConnectionMessage(NetConnection::FileDownloadSizeMessage, (16u << 20) + 1, 0);
   EXPECT_STREQ("Invalid file chunk from server.", GhostTestConnection::mErrorBuffer);
   EXPECT_EQ(0u, client->getCurrentFileSize());
   GhostTestConnection::mErrorBuffer[0] = 0;
   // Exactly the limit is taken.
   client->handleConnectionMessage(NetConnection::FileDownloadSizeMessage, 16u << 20, 0);
   EXPECT_STREQ("", GhostTestConnection::mErrorBuffer);
   EXPECT_EQ(16u << 20, client->getCurrentFileSize());
}

TEST_F(DownloadTest, AnEmptyFileCompletesAtOnce)
{
   source.files["empty.png"] = "";
   source.files["next.png"] = "n";
   ConsoleCapture capture;
   download({"empty.png", "next.png"});
   pump(6);
   // Existence is checked separately, because empty contents alone would not show that a file was
   // written.
   EXPECT_TRUE(saved("empty.png"));
   EXPECT_EQ("", ConsoleTest::readFile(dir.file("empty.png")));
   EXPECT_EQ("n", ConsoleTest::readFile(dir.file("next.png")));
   EXPECT_EQ(2u, client->getDownloadedFileCount());
   EXPECT_EQ(0, source.openStreams);
}

TEST_F(DownloadTest, AServerRefusingUploadsEndsTheLoadWithTheHeldError)
{
   Con::setBoolVariable("$NetConnection::neverUploadFiles", true);
   source.files["art/tile.png"] = "data";
   makeNeeding("art/tile.png");
   ConsoleCapture capture;
   server->activateGhosting();
   pump(10);
   // Unlike the case where the client never downloads, one request does go out here; the refusal
   // happens on the server, before the source is opened.
   EXPECT_EQ(1u, countLines(capture, "Sending request for file"));
   EXPECT_EQ(0, source.opens);
   EXPECT_EQ(std::vector<std::string>{"Invalid packet."}, GhostTestConnection::sErrors);
   EXPECT_FALSE(server->isGhosting());
   EXPECT_TRUE(FileNeedingObject::sRegistered.empty());
}

TEST_F(DownloadTest, DownloadTrafficTheWrongWayChangesNothing)
{
   source.files["x.png"] = "xxxx";
   ConsoleCapture capture;
   // A server asking its client for files.
   Vector<char*> list;
   list.push_back(dStrdup("x.png"));
   server->postNetEvent(new FileDownloadRequestEvent(&list));
   // Freed before any packet is pumped, so the event must not depend on this string when it is
   // sent.
   dFree(list[0]);
   // A client pushing a file at its server.
   client->sendConnectionMessage(NetConnection::FileDownloadSizeMessage, 4);
   FileChunkEvent* chunk = new FileChunkEvent;
   // The chunk matches the announced 4 bytes exactly, so a receiver that accepted it would have a
   // complete file to save.
   chunk->mChunkLen = 4;
   dMemcpy(chunk->mChunkData, "evil", 4);
   client->postNetEvent(chunk);
   client->sendConnectionMessage(NetConnection::SendNextDownloadRequest);
   pump(4);
   EXPECT_EQ(0u, countLines(capture, "Sending file"));
   EXPECT_EQ(0u, countLines(capture, "Saving file"));
   EXPECT_EQ(0, source.opens);
   EXPECT_TRUE(GhostTestConnection::sErrors.empty());
   EXPECT_EQ(0u, server->getCurrentFileSize());
   // An empty chunk with nothing missing does nothing either.
   client->chunkReceived(nullptr, 0);
   EXPECT_TRUE(client->getMissingFileList().empty());
}

TEST_F(DownloadTest, ANewRequestClosesTheFileBeingSent)
{
   // Without a source the server reads through the resource manager, so real descriptors are
   // opened and can be counted.
   NetConnection::setFileSource(nullptr);
   Platform::createPath(dir.file("art/").c_str());
   {
      // The inner scope closes the stream, so the file is fully written before the path is added.
      std::ofstream out(dir.file("art/big.png"), std::ios::binary);
      out << fileText(5000);
   }
   ResourceManager->addPath("art");
   ASSERT_NE(nullptr, ResourceManager->find("art/big.png"));
   ConsoleCapture capture;
   // 5000 bytes exceed the 2016 that go out in the first burst, so the file stays open and each
   // later call has one to close.
   ASSERT_TRUE(server->startSendingFile("art/big.png"));
   // Taken with one file already open; a descriptor left behind by each restart would raise the
   // count by 1000.
   U32 before = openDescriptors();
   for (U32 i = 0; i < 1000; i++)
      ASSERT_TRUE(server->startSendingFile("art/big.png"));
   EXPECT_EQ(before, openDescriptors());
   // The server never reads around the resource manager.
   EXPECT_FALSE(server->startSendingFile((dir.path + "/art/big.png").c_str()));
   {
      std::ofstream out(dir.file("art/late.png"), std::ios::binary);
      out << "not filed";
   }
   // The file is on disk but was written after addPath, so the resource manager doesn't know it
   // and the server refuses it.
   EXPECT_FALSE(server->startSendingFile("art/late.png"));
}

TEST_F(DownloadTest, AFileWithoutADirectoryIsSavedAndFoundAgain)
{
   // The name has no slash, so saving has to work without a directory part.
   source.files["top.png"] = "top";
   download({"top.png"});
   pump(6);
   EXPECT_EQ("top", ConsoleTest::readFile(dir.file("top.png")));
   EXPECT_EQ(1u, client->getDownloadedFileCount());
}
