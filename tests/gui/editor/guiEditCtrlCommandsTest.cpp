// The GUI editor's console method table and its clipboard file: the file
// written for a selection, pasting it back, and the files that are refused
// or hold no set.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/consoleInternal.h"
#include "core/resManager.h"
#include "gui/editor/guiEditCtrlTestKit.h"
#include "platformLinux/consoleCapture.h"

namespace
{
TEST_F(EditCtrlTest, ConsoleMethodTable)
{
   // The counts include the method name and the object, so 2 means no parameters and
   // moveSelection's two deltas make 4. The usage texts are compared character by character, so
   // any change of wording in the control must be made here too.
   const struct
   {
      const char* name;
      S32 minArgs, maxArgs;
      const char* usage;
   } methods[] = {
      {"setRoot", 3, 3, "(GuiControl root) Sets the given control as root\n@return No return value."},
      {"addNewCtrl", 3, 3, "(GuiControl ctrl) Adds the given control to the control list\n@return No return value."},
      {"addSelection", 3, 3, "(ctrlID) Adds the selected control.\n@return No return value."},
      {"removeSelection", 3, 3, "(ctrlID) Removes the selected control from list.\n@return No return value."},
      {"clearSelection", 2, 2, "() Clear selected controls list.\n@return No return value."},
      {"select", 3, 3, "(GuiControl ctrl) Finds and selects given object\n@return No return value."},
      {"setCurrentAddSet", 3, 3,
       "(GuiControl ctrl) Set the current control set in which controls are added.\n@param ctrl The addset\n@return No "
       "return value."},
      {"getCurrentAddSet", 2, 2, "()\n @return Returns the set to which new controls will be added"},
      {"toggle", 2, 2, "() Toggle activation.\n@return No return value."},
      {"justify", 3, 3, "(int mode) Sets justification mode of selection\n@return No return value."},
      {"bringToFront", 2, 2, "() Brings control to front\n@return No return value."},
      {"pushToBack", 2, 2, "() Sends control to back\n@return No return value."},
      {"deleteSelection", 2, 2, "Delete the selected text.\n@return No return value."},
      {"moveSelection", 4, 4,
       "(int deltax, int deltay) Moves selection to given (relative to current position) point\n@param deltax,deltay "
       "The change in coordinates.\n@return No return value."},
      {"saveSelection", 3, 3, "(string fileName) Saves the current selection to given filename\n@return No return value."},
      {"loadSelection", 3, 3, "(string fileName) Loads from given filename\n@return No return value."},
      {"selectAll", 2, 2, "() Selects all controls in list\n@return No return value."},
      {"getSelected", 2, 2,
       "() Gets the GUI control(s) the editor is currently selecting\n@return Returns the ID of the control."},
      {"getTrash", 2, 2,
       "() Gets the GUI controls(s) that are currently in the trash.\n@return Returns the ID of the control"},
      {"getUndoManager", 2, 2, "() Gets the Gui Editor's UndoManager object\n@return Returns the ID of the object."},
      {"setSnapToGrid", 3, 3, "(gridsize) Set the size of the snap-to grid.\n@return No return value."},
   };
   Namespace* ns = Namespace::find(StringTable->insert("GuiEditCtrl"));
   ASSERT_NE(ns, nullptr);
   for (const auto& m : methods)
   {
      // The lookup is limited to the class's own namespace, so a method inherited from a parent
      // class under the same name would not pass for it.
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(m.name));
      ASSERT_NE(entry, nullptr) << m.name;
      EXPECT_EQ(m.minArgs, entry->mMinArgs) << m.name;
      EXPECT_EQ(m.maxArgs, entry->mMaxArgs) << m.name;
      EXPECT_STREQ(m.usage, entry->mUsage) << m.name;
   }
}

// Gives each test a scratch directory below the test root and makes it the writeable path. Scripts
// reach it as "scratch/...", while the C++ checks use the full path.
class ClipboardTest : public EditCtrlTest
{
protected:
   std::string scratch;

   void SetUp() override
   {
      EditCtrlTest::SetUp();
      scratch = env.root + "/scratch";
      std::filesystem::create_directories(scratch);
      // The directory is created before it is made writeable. A failure here ends SetUp, and the
      // test body is then not run.
      ASSERT_TRUE(ResourceManager->setWriteablePath(scratch.c_str()));
   }

   // Binary mode keeps the CR LF pairs as they are on disk. A missing file gives an empty string
   // and no error, so callers have to check for that themselves.
   static std::string readFile(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
   }
};

TEST_F(ClipboardTest, SaveWritesTheSetAsScriptText)
{
   GuiControl* a = child(root, "ClipFirst", 10, 20, 30, 40);
   GuiControl* b = child(root, "ClipSecond", 50, 60, 70, 80);
   // Selects the second child before the first, the reverse of their order in the root. The file
   // can then show that it follows the selection and not the child order.
   ed->setSelection(b);
   ed->addSelection(a);
   eval("Ed.saveSelection(\"scratch/sel.gui\");");
   const std::string text = readFile(scratch + "/sel.gui");
   ASSERT_FALSE(text.empty());

   // Golden text: the set's header and fields, an empty line, each control
   // one stop deeper in selection order, CR LF throughout.
   std::string golden;
   {
      // Read as binary too, because the comparison below covers the line ends.
      std::ifstream in(std::string(KORVANE_TEST_DATA) + "/guiEditor/clipboard.gui", std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      golden = s.str();
   }
   ASSERT_FALSE(golden.empty());
   EXPECT_EQ(golden, text);
   // The golden comparison already covers these points; the separate checks show which rule broke
   // when it fails: the header first, then the selection order, then the closing line.
   EXPECT_EQ(0u, text.find("new SimSet(guiClipboard) {\r\n"));
   EXPECT_LT(text.find("   new GuiControl(ClipSecond) {\r\n"), text.find("   new GuiControl(ClipFirst) {\r\n"));
   // "};" with CR LF is four characters, so its last occurrence at size - 4 means that nothing
   // follows the set's closing line.
   EXPECT_EQ(text.size() - 4, text.rfind("};\r\n"));

   // The set is gone; its members are not, and stay where they were.
   EXPECT_EQ(nullptr, Sim::findObject("guiClipboard"));
   EXPECT_EQ(root, a->getParent());
   EXPECT_EQ(root, b->getParent());
}

TEST_F(ClipboardTest, LoadPastesIntoTheAddSet)
{
   child(root, "ClipFirst", 10, 20, 30, 40);
   child(root, "ClipSecond", 50, 60, 70, 80);
   GuiControl* box = child(root, "Box", 200, 200, 100, 100, true);
   // The originals are deleted once the file is written, so the controls found in the box
   // afterwards can only have come from the file.
   eval("Ed.select(ClipFirst); Ed.addSelection(ClipSecond.getId()); Ed.saveSelection(\"scratch/sel.gui\");"
        "ClipFirst.delete(); ClipSecond.delete();");
   ed->setCurrentAddSet(box);
   // Cleared after the add set is chosen, so the trace holds just what the paste itself calls.
   clearTrace();
   eval("Ed.loadSelection(\"scratch/sel.gui\");");
   ASSERT_EQ(2u, box->size());
   GuiControl* first = static_cast<GuiControl*>(box->at(0));
   GuiControl* second = static_cast<GuiControl*>(box->at(1));
   EXPECT_STREQ("ClipFirst", first->getName());
   EXPECT_STREQ("ClipSecond", second->getName());
   // The saved position is kept as it is, relative to the new parent: the control stays at 50, 60
   // inside a box that itself stands at 200, 200.
   EXPECT_EQ(RectI(50, 60, 70, 80), second->getBounds());
   ASSERT_EQ(2u, ed->getSelection().size());
   // The old selection is cleared once, then each pasted control is added in file order, and a
   // single onAddNewCtrlSet closes the paste for the whole set.
   EXPECT_EQ("onClearSelected;onAddSelected " + id(first) + ";onAddSelected " + id(second) + ";onAddNewCtrlSet " +
                setId() + ";",
             trace());
   // The clipboard set must be gone once its controls have moved to the box, which leaves the name
   // free for the next save or load.
   EXPECT_EQ(nullptr, Sim::findObject("guiClipboard"));
}

TEST_F(ClipboardTest, RefusedAndEmptyCases)
{
   // The capture lives for the whole test, so the check for no output further down also covers the
   // save without a selection.
   FileTests::ConsoleCapture capture;
   // Nothing selected: no file.
   eval("Ed.saveSelection(\"scratch/none.gui\");");
   EXPECT_FALSE(std::filesystem::exists(scratch + "/none.gui"));

   // Outside the writeable paths: nothing written, nothing printed.
   child(root, "First", 10, 20, 30, 40);
   // The first path climbs out directly, while the second begins with the writeable directory and
   // then leaves it. Comparing just the start of the path would let the second one through.
   eval("Ed.select(First); Ed.saveSelection(\"../outside.gui\"); Ed.saveSelection(\"scratch/../../outside2.gui\");");
   EXPECT_FALSE(std::filesystem::exists(env.root + "/../outside.gui"));
   EXPECT_FALSE(std::filesystem::exists(env.root + "/../outside2.gui"));
   EXPECT_TRUE(capture.lines().empty());

   // A file whose set is empty clears nothing and deletes the set.
   {
      // The inner block closes the stream, and so flushes the file, before the script loads it.
      std::ofstream out(scratch + "/empty.gui", std::ios::binary);
      out << "new SimSet(guiClipboard) {\r\n};\r\n";
   }
   clearTrace();
   eval("Ed.loadSelection(\"scratch/empty.gui\");");
   EXPECT_EQ("", trace());
   // The control selected earlier is still selected, so an empty set leaves the selection alone
   // and sends no callbacks.
   EXPECT_EQ(1u, ed->getSelection().size());
   EXPECT_EQ(nullptr, Sim::findObject("guiClipboard"));

   // A file that defines no set pastes nothing; an object of another class
   // under the name counts as none.
   {
      std::ofstream out(scratch + "/noset.gui", std::ios::binary);
      // Puts an object under the expected name that is not a set, next to a control outside any
      // set. Finding the name is thus not enough, and the loose control must not be pasted.
      out << "new ScriptObject(guiClipboard) {};\r\nnew GuiControl(Stray) {};\r\n";
   }
   // The child count before the load shows whether the loose control ended up in the root.
   const U32 before = root->size();
   eval("Ed.loadSelection(\"scratch/noset.gui\");");
   EXPECT_EQ("", trace());
   EXPECT_EQ(before, root->size());
   // Removes whatever running the file left behind, so that the clipboard name does not stay
   // taken. Both deletes are guarded because either object may be gone already.
   eval("if (isObject(guiClipboard)) guiClipboard.delete(); if (isObject(Stray)) Stray.delete();");
}
}
