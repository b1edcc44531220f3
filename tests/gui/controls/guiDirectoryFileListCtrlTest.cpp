// The directory file list in a working directory of its own (two files and
// a subdirectory): files only, in one order on every machine, paths kept
// below the working directory, filters, the selected files, the double
// press, and the directory tree that never wakes.

#include <fstream>

#include "dgl/fontTestSupport.h"
#include "gui/containers/guiScrollCtrlTestKit.h"
#include "gui/controls/guiDirectoryFileListCtrl.h"
#include "platform/platformFileIO.h"
#include "platformLinux/consoleCapture.h"

namespace
{
class DirectoryListTest : public ScrollCtrlTest
{
protected:
   FontTests::FactoryScope fonts{&FontTests::permissiveFactory};
   GuiControlProfile* listProfile = nullptr;
   std::string work;

   void SetUp() override
   {
      ScrollCtrlTest::SetUp();
      listProfile = make<GuiControlProfile>("ListProfile");
      listProfile->mModal = true;
      listProfile->mFontType = StringTable->insert("Box");
      listProfile->mFontSize = 14;
      work = env.root + "/work";
      ASSERT_TRUE(Platform::createPath((work + "/sub/deeper/").c_str()));
      // A directory beside the working one, which no path may reach.
      ASSERT_TRUE(Platform::createPath((env.root + "/other/").c_str()));
      std::ofstream(env.root + "/other/secret.txt") << "secret";
      for (const char* name : {"c.txt", "Aleph.txt", "b.txt", "pic.png", "sub/inner.txt", "sub/deeper/x.txt"})
         std::ofstream(work + "/" + name) << name;
      ASSERT_TRUE(Platform::setCurrentDirectory(work.c_str()));
   }

   void TearDown() override
   {
      Platform::setCurrentDirectory(env.root.c_str());
      ScrollCtrlTest::TearDown();
   }

   GuiDirectoryFileListCtrl* fileList()
   {
      GuiDirectoryFileListCtrl* l = new GuiDirectoryFileListCtrl;
      EXPECT_TRUE(l->registerObject("Files"));
      l->mProfile = listProfile;
      l->resize(Point2I(10, 10), Point2I(100, 100));
      root->addObject(l);
      return l;
   }

   static std::string items(GuiListBoxCtrl* l)
   {
      std::string out;
      for (S32 i = 0; i < l->getItemCount(); i++)
         out += std::string(i ? " " : "") + l->getItemText(i);
      return out;
   }
};
}

TEST_F(DirectoryListTest, WakeListsTheFilesOfTheWorkingDirectoryInOneOrder)
{
   GuiDirectoryFileListCtrl* l = fileList();
   EXPECT_EQ("Aleph.txt b.txt c.txt pic.png", items(l));
   EXPECT_STREQ("*.*", l->getCurrentFilter());

   EXPECT_STREQ("1", eval("return Files.setPath(\"sub\", \"*.txt\");"));
   EXPECT_EQ("inner.txt", items(l));
   EXPECT_STREQ("1", eval("return Files.setPath(\"/sub\", \"*.txt\");"));
   EXPECT_EQ("inner.txt", items(l));
   EXPECT_STREQ("1", eval("return Files.setPath(\"sub/deeper/\");"));
   EXPECT_EQ("x.txt", items(l));

   // A missing directory: false, the listing stays.
   EXPECT_STREQ("0", eval("return Files.setPath(\"nowhere\", \"*.*\");"));
   EXPECT_EQ("x.txt", items(l));
   EXPECT_STREQ("*.txt", l->getCurrentFilter());

   // Every wake lists the working directory with "*.*" again.
   root->removeObject(l);
   root->addObject(l);
   EXPECT_EQ("Aleph.txt b.txt c.txt pic.png", items(l));
}

TEST_F(DirectoryListTest, PathsStayBelowTheWorkingDirectory)
{
   GuiDirectoryFileListCtrl* l = fileList();
   EXPECT_STREQ("1", eval("return Files.setPath(\"sub/../sub/./deeper\");"));
   EXPECT_EQ("x.txt", items(l));
   for (const char* path : {"..", "/..", "sub/../..", "sub/../../other", "../.."})
   {
      EXPECT_STREQ("0", eval(std::string("return Files.setPath(\"") + path + "\");")) << path;
      EXPECT_EQ("x.txt", items(l)) << path;
   }
   // ".." back to the working directory itself is fine.
   EXPECT_STREQ("1", eval("return Files.setPath(\"sub/..\");"));
   EXPECT_EQ("Aleph.txt b.txt c.txt pic.png", items(l));
   // A path that does not fit 512 bytes is refused.
   const std::string longPath(600, 'd');
   EXPECT_STREQ("0", eval("return Files.setPath(\"" + longPath + "\");"));
}

TEST_F(DirectoryListTest, FiltersAndSelectedFiles)
{
   GuiDirectoryFileListCtrl* l = fileList();
   eval("Files.setFilter(\"*.PNG\t*.txt\");");
   EXPECT_EQ("Aleph.txt b.txt c.txt pic.png", items(l));
   eval("Files.setFilter(\"*.png\");");
   EXPECT_EQ("pic.png", items(l));
   eval("Files.setFilter(\"\");");
   EXPECT_EQ("", items(l));
   EXPECT_STREQ("", eval("return Files.getSelectedFile();"));
   EXPECT_STREQ("", eval("return Files.getSelectedFiles();"));

   eval("Files.setFilter(\"*.*\");");
   eval("Files.setSelected(3); Files.setSelected(1);");
   EXPECT_STREQ("b.txt pic.png", eval("return Files.getSelectedFiles();"));
   EXPECT_STREQ("b.txt", eval("return Files.getSelectedFile();"));
}

TEST_F(DirectoryListTest, DoublePressesCallOnDoubleClick)
{
   GuiDirectoryFileListCtrl* l = fileList();
   eval("$doubles = 0; function Files::onDoubleClick(%this) { $doubles++; }");
   const S32 rowH = l->getItemSize().y;
   auto press = [&](S32 y, U8 clicks) {
      GuiEvent e;
      e.mousePoint = l->localToGlobalCoord(Point2I(5, y));
      e.mouseClickCount = clicks;
      l->onMouseDown(e);
   };
   press(rowH + 2, 1);
   press(rowH + 2, 2);
   EXPECT_STREQ("2", Con::getVariable("$doubles"));
   // Below the last item: only the file list's own call.
   press(l->getItemCount() * rowH + 2, 2);
   EXPECT_STREQ("3", Con::getVariable("$doubles"));
}

TEST_F(DirectoryListTest, TheDirectoryTreeNeverWakes)
{
   GuiDirectoryTreeCtrl* tree = new GuiDirectoryTreeCtrl;
   ASSERT_TRUE(tree->registerObject("Tree"));
   SimObjectPtr<GuiDirectoryTreeCtrl> ref(tree);
   {
      FileTests::ConsoleCapture capture;
      root->addObject(tree);
   }
   // A control that fails its wake is deleted.
   EXPECT_TRUE(ref.isNull());
}
