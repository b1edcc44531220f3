// Whole-file saves and what they find at their target: a long name, a
// private file, a symbolic link to a file in another folder, a folder that
// takes no new file. Every saver that replaces a file whole (saveObject,
// obj.save, export, a "readwrite" zip rebuild, saved game data) treats
// them alike: the name saves, the file keeps who may read it, the link
// stays and its destination gets the new bytes. A pipe or a device at the
// name, or at the end of its link, is refused.

#include "core/saverTable.h"

#include "platformLinux/consoleCapture.h"
#include "platformLinux/specialFiles.h"
#include "platformLinux/unprivileged.h"

#include <cstdio>
#include <vector>

namespace
{
using namespace SaverTable;

class SaveTargetTest : public ScriptFileTest
{
protected:
   void TearDown() override
   {
      Platform::setSavedGameDataFolder(nullptr);
      ScriptFileTest::TearDown();
   }

   /// The folder a saver's file lives in.
   std::string folderOf(const Saver& saver) const
   {
      if (saver.userData)
         return mDir / "userdata";
      std::string prefs = Platform::getPrefsPath();
      return prefs;
   }
};
}

TEST_F(SaveTargetTest, LongNamesSave)
{
   // 250 bytes: 18 more for the temporary name pass the file system's 255.
   const Saver* savers[] = {&kSaveObject, &kObjectSave, &kExport, &kZip};
   for (const Saver* saver : savers)
      for (size_t length : {237, 238, 250, 255})
      {
         SCOPED_TRACE(std::string(saver->name) + " " + std::to_string(length));
         const std::string folder = folderOf(*saver);
         ASSERT_TRUE(Platform::createPath((folder + "/").c_str()));
         const std::string path = folder + "/" + longName(*saver, length);
         EXPECT_TRUE(saver->save(path, "first"));
         EXPECT_TRUE(saver->save(path, "second"));
         EXPECT_NE(std::string::npos, saver->contents(path).find("second"));
         EXPECT_EQ(std::set<std::string>{lastComponent(path)}, namesIn(folder)) << "no temporary file is left";
         ::unlink(path.c_str());
      }
}

TEST_F(SaveTargetTest, APrivateFileStaysPrivate)
{
   // The new file takes the old one's permissions; saved game data is the
   // user's own whatever the old file allowed.
   const struct
   {
      const Saver* saver;
      mode_t before;
      mode_t after;
   } rows[] = {
      {&kSaveObject, 0600, 0600}, {&kExport, 0600, 0600},   {&kZip, 0600, 0600},
      {&kSaveObject, 0640, 0640}, {&kObjectSave, 0600, 0600}, {&kGameData, 0644, 0600},
      {&kGameData, 0666, 0600},   {&kGameData, 0600, 0600},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(std::string(row.saver->name) + " " + std::to_string(row.before));
      const std::string path = folderOf(*row.saver) + "/" + row.saver->fileName;
      ASSERT_TRUE(Platform::createPath(path.c_str()));
      ASSERT_TRUE(row.saver->save(path, "old"));
      ASSERT_EQ(0, ::chmod(path.c_str(), row.before));
      EXPECT_TRUE(row.saver->save(path, "new"));
      EXPECT_NE(std::string::npos, row.saver->contents(path).find("new"));
      EXPECT_EQ(row.after, modeOf(path));
   }
}

TEST_F(SaveTargetTest, ASaveThroughALinkReplacesItsDestination)
{
   // The link in the saver's folder leads to a file in another folder: the
   // link stays as it was, the file it leads to holds the new bytes and
   // keeps its mode, and neither folder keeps a temporary file.
   const Saver* savers[] = {&kSaveObject, &kObjectSave, &kExport, &kZip, &kGameData};
   for (const Saver* saver : savers)
      for (bool relative : {false, true})
      {
         SCOPED_TRACE(std::string(saver->name) + (relative ? " relative link" : " absolute link"));
         const std::string folder = folderOf(*saver);
         const std::string elsewhere = mDir / (std::string("elsewhere-") + (relative ? "r" : "a"));
         ASSERT_TRUE(Platform::createPath((folder + "/").c_str()));
         ASSERT_TRUE(Platform::createPath((elsewhere + "/").c_str()));
         const std::string real = elsewhere + "/" + saver->fileName;
         const std::string link = folder + "/" + saver->fileName;
         // The first save where the saver writes, then moved to the other
         // folder (obj.save, export and saved game data write only in
         // their own).
         ASSERT_TRUE(saver->save(link, "old"));
         ASSERT_EQ(0, ::rename(link.c_str(), real.c_str()));
         // A relative link climbs from its folder (the preferences folder
         // lies three below the test's, the user data folder one) to the
         // test's folder.
         const std::string linkTarget =
            relative ? std::string(saver->userData ? "../" : "../../../") + lastComponent(elsewhere) + "/" +
                          saver->fileName
                     : real;
         ASSERT_EQ(0, ::symlink(linkTarget.c_str(), link.c_str()));
         ASSERT_EQ(0, ::chmod(real.c_str(), 0640));

         EXPECT_TRUE(saver->save(link, "new"));
         char read[4096] = {};
         EXPECT_EQ((ssize_t)linkTarget.size(), ::readlink(link.c_str(), read, sizeof(read) - 1)) << "still a link";
         EXPECT_EQ(linkTarget, std::string(read));
         EXPECT_NE(std::string::npos, saver->contents(real).find("new"));
         EXPECT_EQ(saver->userData ? 0600u : 0640u, modeOf(real));
         EXPECT_EQ(std::set<std::string>{saver->fileName}, namesIn(elsewhere));
         ::unlink(link.c_str());
         ::unlink(real.c_str());
      }
}

TEST_F(SaveTargetTest, ALinkIntoAFolderThatTakesNoFileFailsNamingIt)
{
   // No temporary file can be made beside the link's destination: the save
   // fails, says which folder refused, and the old bytes stay.
   ::chmod(mDir.path(), 0755);
   const Saver* savers[] = {&kSaveObject, &kExport, &kGameData};
   for (const Saver* saver : savers)
   {
      SCOPED_TRACE(saver->name);
      const std::string folder = folderOf(*saver);
      const std::string closed = mDir / "closed";
      ASSERT_TRUE(Platform::createPath((folder + "/").c_str()));
      ASSERT_TRUE(Platform::createPath((closed + "/").c_str()));
      const std::string real = closed + "/" + saver->fileName;
      const std::string link = folder + "/" + saver->fileName;
      ASSERT_TRUE(saver->save(link, "old"));
      ASSERT_EQ(0, ::rename(link.c_str(), real.c_str()));
      ASSERT_EQ(0, ::symlink(real.c_str(), link.c_str()));
      const std::string before = fileBytes(real);
      // Everyone may read and write the file and the link's folders; the
      // destination's folder takes no new file.
      for (std::string at = folder; at.size() > std::string(mDir.path()).size(); at = at.substr(0, at.rfind('/')))
         ::chmod(at.c_str(), 0777);
      ::chmod(real.c_str(), 0666);
      ::chmod(closed.c_str(), 0555);

      const std::string seen = FileTests::runUnprivileged([&] {
         FileTests::ConsoleCapture console;
         std::string report = saver->save(link, "new") ? "saved" : "failed";
         for (const std::string& line : console.lines())
            if (line.find(closed + "/") != std::string::npos)
               report += "\n" + line;
         return report;
      });
      ::chmod(closed.c_str(), 0755);
      EXPECT_EQ("failed\nerror: Cannot save " + link + ": no temporary file can be made in " + closed + "/", seen);
      EXPECT_EQ(before, fileBytes(real));
      EXPECT_EQ(std::set<std::string>{saver->fileName}, namesIn(closed));
      ::unlink(link.c_str());
      ::unlink(real.c_str());
   }
}

TEST_F(SaveTargetTest, APipeOrADeviceAtTheNameIsRefusedAtOnce)
{
   // A FIFO at the saved name, or a link to a FIFO or to a device node:
   // each saver refuses it at once, with an error naming it, and never
   // opens, writes or replaces it (run as root, as the tests usually are, a
   // rename would replace even the device). Each save runs in a child that
   // a hang would end (the alarm).
   const struct
   {
      const char* name;
      const char* fileName;
      /// Saves over FILE and returns 1 when it says it saved (export says
      /// nothing either way).
      const char* script;
      bool fullPath;
   } savers[] = {
      {"export", "node.cs", "$kvNode::mark = \"new\"; export(\"$kvNode::*\", \"FILE\", false); return 1;", false},
      {"obj.save", "node.cs", "if (!isObject(KvNode)) new ScriptObject(KvNode); return KvNode.save(\"FILE\");", false},
      {"saveObject", "node.kvo",
       "if (!isObject(KvNode)) new ScriptObject(KvNode); return saveObject(KvNode, \"FILE\");", true},
      {"SimXMLDocument.saveFile", "node.xml",
       "%doc = new SimXMLDocument(); %doc.parse(\"<a>new</a>\"); %saved = %doc.saveFile(\"FILE\"); %doc.delete(); "
       "return %saved;",
       false},
      {"readwrite zip", "node.zip",
       "%zip = new ZipObject(); %opened = %zip.openArchive(\"FILE\", \"readwrite\"); %zip.delete(); return %opened;",
       true},
      {"saved game data", "savedGameData.kvd", "", true},
   };
   const std::string nodes = mDir / "nodes";
   ASSERT_TRUE(Platform::createPath((nodes + "/").c_str()));
   const std::string fifo = nodes + "/fifo";
   ASSERT_TRUE(FileTests::makeFifo(fifo));
   const std::string device = FileTests::deviceNode(nodes + "/null");
   if (device.empty())
      std::printf("no device node can be made here: only pipes are tried\n");
   const std::string fifoBefore = FileTests::describeNode(fifo);
   const std::string deviceBefore = device.empty() ? "" : FileTests::describeNode(device);
   // Made again for each save, so one that replaced them spoils no other.
   auto remakeNodes = [&] {
      ::unlink(fifo.c_str());
      FileTests::makeFifo(fifo);
      if (device == nodes + "/null")
      {
         ::unlink(device.c_str());
         FileTests::deviceNode(device);
      }
   };

   // An empty name: the FIFO is at the saved name itself.
   std::vector<std::string> ends = {std::string(), fifo};
   if (!device.empty())
      ends.push_back(device);
   const std::set<std::string> nodeNames =
      device == nodes + "/null" ? std::set<std::string>{"fifo", "null"} : std::set<std::string>{"fifo"};

   for (const auto& saver : savers)
      for (const std::string& leadsTo : ends)
      {
         const bool gameData = !saver.script[0];
         const std::string folder = gameData ? mDir / "userdata" : std::string(Platform::getPrefsPath());
         ASSERT_TRUE(Platform::createPath((folder + "/").c_str()));
         const std::string target = folder + "/" + saver.fileName;
         SCOPED_TRACE(std::string(saver.name) + (leadsTo.empty() ? " onto a FIFO" : " through a link to " + leadsTo));
         remakeNodes();
         if (leadsTo.empty())
            ASSERT_TRUE(FileTests::makeFifo(target));
         else
            ASSERT_EQ(0, ::symlink(leadsTo.c_str(), target.c_str()));
         const std::string targetBefore = FileTests::describeNode(target);
         const std::set<std::string> namesBefore = namesIn(folder);

         int status = 0;
         const std::string seen = FileTests::runInChild(
            [&] {
               ::alarm(10);
               ConsoleTest::ConsoleCapture capture;
               std::string report;
               if (gameData)
               {
                  const char* value = Platform::loadGameData("mark");
                  report = std::string(value ? value : "(none)") + "|" +
                           (Platform::saveGameData("mark", "new") ? "1" : "0");
               }
               else
               {
                  std::string script = saver.script;
                  script.replace(script.find("FILE"), 4, saver.fullPath ? target : std::string(saver.fileName));
                  report = Con::evaluate(script.c_str(), false, "test.cs");
               }
               for (const auto& line : capture.lines)
                  if (line.level == ConsoleLogEntry::Error && line.text.find(target) != std::string::npos)
                     report += "\n" + line.text;
               return report;
            },
            &status);

         std::string expected;
         if (gameData)
         {
            const std::string cannotRead = "Saved game data: cannot read " + target +
                                           " (not a regular file); it is left as it is and nothing is saved until "
                                           "it can be read";
            expected = "(none)|0\n" + cannotRead + "\nSaved game data: " + target +
                       " was left as it is; the save is refused so that its values are not lost";
         }
         else
            expected = std::string(std::string(saver.name) == "export" ? "1" : "0") + "\nCannot save " + target +
                       (leadsTo.empty() ? ": it is not a regular file"
                                        : ": it leads to " + leadsTo + ", which is not a regular file");
         // The saver's own words may follow.
         EXPECT_EQ(expected, seen.substr(0, expected.size())) << seen << "\nchild status " << status;
         EXPECT_TRUE(seen.size() == expected.size() || seen[expected.size()] == '\n') << seen;
         EXPECT_EQ(targetBefore, FileTests::describeNode(target));
         EXPECT_EQ(fifoBefore, FileTests::describeNode(fifo));
         if (!device.empty())
         {
            EXPECT_EQ(deviceBefore, FileTests::describeNode(device));
         }
         EXPECT_EQ(namesBefore, namesIn(folder)) << "no temporary file is left";
         EXPECT_EQ(nodeNames, namesIn(nodes));
         ::unlink(target.c_str());
      }
}
