// Whole-file saves and what they find at their target: a long name, a
// private file, a symbolic link to a file in another folder, a folder that
// takes no new file. Every saver that replaces a file whole (saveObject,
// obj.save, export, a "readwrite" zip rebuild, saved game data) treats
// them alike: the name saves, the file keeps who may read it, the link
// stays and its destination gets the new bytes.

#include "core/saverTable.h"

#include "platformLinux/consoleCapture.h"
#include "platformLinux/unprivileged.h"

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
