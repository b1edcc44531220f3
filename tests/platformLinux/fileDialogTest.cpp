// The file-dialog script classes: initial style bits, the boolean fields
// kept in those bits, the default path and the field order.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "console/simBase.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"
#include "platformLinux/linuxFileDialog.h"
#include "platformLinux/testTempDir.h"

namespace
{
// Every test gets a fresh object system. The last path is cleared afterwards, since it would
// otherwise feed the default path of dialogs made by later tests.
class FileDialogTest : public ::testing::Test
{
protected:
   void SetUp() override { Sim::init(); }
   void TearDown() override
   {
      Sim::shutdown();
      Con::setVariable("Tools::FileDialogs::LastFilePath", "");
   }

   // The pointer stays valid until TearDown, and a test must not delete it. Registration is
   // checked with EXPECT because a fatal assertion cannot be used in a function that returns a
   // value.
   template <class T> T* make()
   {
      T* dialog = new T;
      EXPECT_TRUE(dialog->registerObject());
      // The root group owns it, so the object system's shutdown deletes it.
      Sim::getRootGroup()->addObject(dialog);
      return dialog;
   }

   static const char* get(SimObject* object, const char* field)
   {
      return object->getDataField(StringTable->insert(field), nullptr);
   }
   // Values go in as text, the way a script sets them, so the tests also cover how words such as
   // false, 0 and 1 are read.
   static void set(SimObject* object, const char* field, const char* value)
   {
      object->setDataField(StringTable->insert(field), nullptr, value);
   }

   /// Field names in declaration order, group markers left out.
   static std::vector<std::string> fieldNames(SimObject* object)
   {
      std::vector<std::string> names;
      for (const AbstractClassRep::Field& field : object->getFieldList())
         names.push_back(field.pFieldname);
      return names;
   }
};
}

TEST_F(FileDialogTest, InitialStyleBits)
{
   // 9 is 0x01 + 0x08, where 0x08 is the must-exist bit. The save dialog's 6 is FDS_SAVE plus the
   // overwrite prompt, and the folder dialog's 69 is 0x40 + 0x04 + 0x01.
   EXPECT_EQ(9, make<FileDialog>()->getStyle());
   EXPECT_EQ(9, make<OpenFileDialog>()->getStyle());
   EXPECT_EQ(6, make<SaveFileDialog>()->getStyle());
   EXPECT_EQ(69, make<OpenFolderDialog>()->getStyle());
   EXPECT_STREQ("true", get(make<SaveFileDialog>(), "OverwritePrompt"));
   // Unlike the boolean fields, which read true or false, this one starts as empty text.
   EXPECT_STREQ("", get(make<OpenFolderDialog>(), "fileMustExist"));
}

TEST_F(FileDialogTest, BooleanFieldsLiveInTheStyleBits)
{
   OpenFileDialog* open = make<OpenFileDialog>();
   set(open, "MustExist", "false");
   EXPECT_EQ(0, open->getStyle() & FileDialogData::FDS_MUSTEXIST);
   EXPECT_STREQ("false", get(open, "MustExist"));
   set(open, "MultipleFiles", "1");
   EXPECT_EQ(FileDialogData::FDS_MULTIPLEFILES, open->getStyle() & FileDialogData::FDS_MULTIPLEFILES);
   // Set as 1 but read back as true: the text comes from the bit, not from what was stored.
   EXPECT_STREQ("true", get(open, "MultipleFiles"));
   set(open, "ChangePath", "true");
   EXPECT_STREQ("true", get(open, "ChangePath"));
   // Starting from 9, clearing must-exist leaves 0x01, and the two options switched on add 0x10
   // and 0x20. The other bits are untouched.
   EXPECT_EQ(0x01 | 0x10 | 0x20, open->getStyle());

   SaveFileDialog* save = make<SaveFileDialog>();
   set(save, "OverwritePrompt", "0");
   // Taking the prompt away leaves exactly the save bits.
   EXPECT_EQ(FileDialogData::FDS_SAVE, save->getStyle());
   EXPECT_STREQ("false", get(save, "OverwritePrompt"));

   set(save, "Title", "Pick one");
   EXPECT_STREQ("Pick one", get(save, "Title"));
   EXPECT_FALSE(save->Execute());
}

TEST_F(FileDialogTest, DefaultPathComesFromTheLastPathOnlyWhenItIsADirectory)
{
   FileTests::TestTempDir dir;
   Con::setVariable("Tools::FileDialogs::LastFilePath", dir.path());
   EXPECT_STREQ(dir.path(), get(make<FileDialog>(), "DefaultPath"));

   // Neither a missing path nor, below, an existing plain file is accepted; both fall back to the
   // current directory. A new dialog is made after each change of the variable.
   Con::setVariable("Tools::FileDialogs::LastFilePath", (dir / "missing").c_str());
   EXPECT_STREQ(Platform::getCurrentDirectory(), get(make<FileDialog>(), "DefaultPath"));
   std::string file = dir.writeFile("a.txt", "x");
   Con::setVariable("Tools::FileDialogs::LastFilePath", file.c_str());
   EXPECT_STREQ(Platform::getCurrentDirectory(), get(make<FileDialog>(), "DefaultPath"));
}

TEST_F(FileDialogTest, EachClassDeclaresItsFieldsBeforeItsBase)
{
   // The folder dialog's own fileMustExist comes first, then the fields it inherits. Only the
   // first nine names are compared, so more may follow from further base classes.
   std::vector<std::string> names = fieldNames(make<OpenFolderDialog>());
   std::vector<std::string> dialogFields = {"fileMustExist", "MustExist", "MultipleFiles", "DefaultPath",
                                            "DefaultFile",   "FileName",  "Filters",       "Title",
                                            "ChangePath"};
   ASSERT_GE(names.size(), dialogFields.size());
   // Field names are interned without case, so the spelling seen first
   // anywhere in the program wins: compare them without case.
   auto lowered = [](std::vector<std::string> list) {
      // Works on a copy, so the lists passed in keep their spelling.
      for (std::string& name : list)
         for (char& c : name)
            c = dTolower(c);
      return list;
   };
   EXPECT_EQ(lowered(dialogFields),
             lowered(std::vector<std::string>(names.begin(), names.begin() + dialogFields.size())));

   std::vector<std::string> save = fieldNames(make<SaveFileDialog>());
   ASSERT_GE(save.size(), 2u);
   EXPECT_EQ("OverwritePrompt", save[0]);
   // DefaultPath follows directly, so the save dialog has no MustExist or MultipleFiles in between
   // as the open dialogs do.
   EXPECT_EQ("DefaultPath", save[1]);
}
