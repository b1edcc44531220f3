// A whole-file save over a file its user has made read-only (mode 444):
// each saver is refused, says which file, and leaves the file's bytes, as
// opening the file for writing would; a process that may write any file
// (root) still saves over it.

#include "core/saverTable.h"

#include <unistd.h>

#include "platformLinux/unprivileged.h"

namespace
{
using namespace SaverTable;

struct ScriptSaver
{
   const char* name;
   const char* fileName;
   /// Saves over FILE (the name this saver takes: the file's name in the
   /// preferences folder, or its full path when fullPath) and returns 1 on
   /// success.
   const char* script;
   bool fullPath;
};

const ScriptSaver kSavers[] = {
   {"export", "ro.cs", "$kvReadOnly::mark = \"new\"; export(\"$kvReadOnly::*\", \"FILE\", false); return 1;", false},
   {"obj.save", "ro-object.cs", "if (!isObject(KvReadOnly)) new ScriptObject(KvReadOnly); return KvReadOnly.save(\"FILE\");",
    false},
   {"saveObject", "ro.kvo",
    "if (!isObject(KvReadOnly)) new ScriptObject(KvReadOnly); return saveObject(KvReadOnly, \"FILE\");", true},
   {"SimXMLDocument.saveFile", "ro.xml",
    "%doc = new SimXMLDocument(); %doc.parse(\"<a>new</a>\"); %saved = %doc.saveFile(\"FILE\"); %doc.delete(); "
    "return %saved;",
    false},
   {"saveScene", "ro.scene",
    "if (!isObject(KvReadOnlyScene)) new k2dSceneGraph(KvReadOnlyScene); return KvReadOnlyScene.saveScene(\"FILE\");",
    true},
   {"saveCopy", "ro.copy",
    "if (!isObject(KvReadOnlyScene)) new k2dSceneGraph(KvReadOnlyScene); if (!isObject(KvReadOnlyCopy)) { new "
    "k2dSceneObject(KvReadOnlyCopy); KvReadOnlyScene.addToScene(KvReadOnlyCopy); } return "
    "KvReadOnlyCopy.saveCopy(\"FILE\");",
    true},
   {"readwrite zip", "ro.zip",
    "%zip = new ZipObject(); %opened = %zip.openArchive(\"FILE\", \"readwrite\"); %zip.delete(); return %opened;",
    true},
};

class ReadOnlySaveTest : public ScriptFileTest
{
protected:
   std::string mFolder;

   void SetUp() override
   {
      ScriptFileTest::SetUp();
      mFolder = Platform::getPrefsPath();
      ASSERT_TRUE(Platform::createPath((mFolder + "/").c_str()));
   }

   std::string pathOf(const ScriptSaver& saver) const { return mFolder + "/" + saver.fileName; }

   /// Runs the saver: "1" when it says it saved, then the error lines that
   /// name its file.
   std::string save(const ScriptSaver& saver)
   {
      const std::string path = pathOf(saver);
      std::string script = saver.script;
      script.replace(script.find("FILE"), 4, saver.fullPath ? path : std::string(saver.fileName));
      ConsoleTest::ConsoleCapture capture;
      std::string report = Con::evaluate(script.c_str(), false, "test.cs");
      for (const auto& line : capture.lines)
         if (line.level == ConsoleLogEntry::Error && line.text.find(path) != std::string::npos)
            report += "\n" + line.text;
      return report;
   }

   /// The saver's file with "old" in it, mode 444, owned by the user the
   /// saves run as.
   void readOnlyFile(const ScriptSaver& saver, uid_t owner)
   {
      const std::string path = pathOf(saver);
      ::unlink(path.c_str());
      FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(nullptr, f);
      std::fputs("old", f);
      std::fclose(f);
      if (::geteuid() == 0)
      {
         ASSERT_EQ(0, ::chown(path.c_str(), owner, owner));
      }
      ASSERT_EQ(0, ::chmod(path.c_str(), 0444));
   }
};
}

TEST_F(ReadOnlySaveTest, AUsersReadOnlyFileIsNotReplaced)
{
   // The folder takes new files from the user: only the file's own mode
   // stands in the way.
   for (std::string at = mFolder; at.size() >= std::string(mDir.path()).size(); at = at.substr(0, at.rfind('/')))
      ::chmod(at.c_str(), 0777);
   const uid_t user = ::geteuid() == 0 ? FileTests::UnprivilegedUser : ::geteuid();
   for (const ScriptSaver& saver : kSavers)
   {
      SCOPED_TRACE(saver.name);
      readOnlyFile(saver, user);
      const std::string seen = FileTests::runUnprivileged([&] { return save(saver); });
      // export answers nothing, whatever happened.
      const std::string answer = std::string(saver.name) == "export" ? "1" : "0";
      EXPECT_EQ(answer + "\n", seen.substr(0, 2)) << seen;
      EXPECT_NE(std::string::npos, seen.find("\nCannot save " + pathOf(saver) + ": the file is read-only")) << seen;
      EXPECT_EQ("old", fileBytes(pathOf(saver)));
      EXPECT_EQ(0444u, modeOf(pathOf(saver)));
      EXPECT_EQ(std::set<std::string>{saver.fileName}, namesIn(mFolder));
      ::unlink(pathOf(saver).c_str());
   }
}

TEST_F(ReadOnlySaveTest, RootStillSavesOverAReadOnlyFile)
{
   if (::geteuid() != 0)
      GTEST_SKIP() << "only root may write a file whatever its mode";
   for (const ScriptSaver& saver : kSavers)
   {
      SCOPED_TRACE(saver.name);
      readOnlyFile(saver, 0);
      EXPECT_EQ("1", save(saver));
      EXPECT_NE("old", fileBytes(pathOf(saver)));
      EXPECT_EQ(0444u, modeOf(pathOf(saver)));
      ::unlink(pathOf(saver).c_str());
   }
}
