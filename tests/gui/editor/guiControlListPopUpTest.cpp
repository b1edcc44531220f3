// The control-class list: every control class once, sorted without case,
// all ids 0, with canvases, raw input controls and non-controls left out.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gui/controls/guiControlsTestKit.h"
#include "gui/editor/guiControlListPopUp.h"

using namespace ControlTests;

TEST_F(SimpleControlTest, ControlListPopUpListsCreatableControlClasses)
{
   // The script names the control "Classes", which lets the C++ side look it up and the later
   // evals address it by name.
   eval("new GuiControlListPopUp(Classes);");
   GuiControlListPopUp* list = dynamic_cast<GuiControlListPopUp*>(Sim::findObject("Classes"));
   ASSERT_NE(nullptr, list);

   const char* listed[] = {"GuiControl", "GuiMenuBar", "GuiSeparatorCtrl", "GuiGraphCtrl", "GuiFilterCtrl",
                           "GuiControlListPopUp", "GuiPopUpMenuCtrl"};
   // Seven different names all answering "0" shows that findText gives the entry's id and not its
   // row, so here "0" means present and "-1" absent.
   for (const char* name : listed)
      EXPECT_STREQ("0", eval(std::string("return Classes.findText(\"") + name + "\");")) << name;
   const char* absent[] = {"GuiCanvas", "GuiEffectCanvas", "GuiInputCtrl", "GuiImageList", "PreferencesManager",
                           "SimObject", "ScriptObject"};
   for (const char* name : absent)
      EXPECT_STREQ("-1", eval(std::string("return Classes.findText(\"") + name + "\");")) << name;

   // Exactly the registry's control classes outside the two excluded trees.
   std::set<std::string> expected;
   // Walking the live registry keeps the expected set right when a control class is added, with no
   // name list to maintain.
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (rep->isClass(GuiControl::getStaticClassRep()) &&
          !rep->isClass(AbstractClassRep::findClassRep("GuiCanvas")) &&
          !rep->isClass(AbstractClassRep::findClassRep("GuiInputCtrl")))
         expected.insert(rep->getClassName());
   // Equal counts, membership of each entry and strictly rising order together prove that the list
   // and the set hold the same names. This has to be an ASSERT, as the loop means little after a
   // mismatch.
   ASSERT_EQ((S32)expected.size(), list->getNumEntries());
   for (S32 i = 0; i < list->getNumEntries(); i++)
   {
      EXPECT_EQ(0, list->getEntry(i).id);
      EXPECT_EQ(1u, expected.count(list->getEntry(i).buf)) << list->getEntry(i).buf;
      if (i > 0)
      {
         // Strictly less, so a repeated name or two names differing just by case would fail too.
         EXPECT_LT(dStricmp(list->getEntry(i - 1).buf, list->getEntry(i).buf), 0)
            << list->getEntry(i - 1).buf << " before " << list->getEntry(i).buf;
      }
   }
   EXPECT_STREQ("", eval("return Classes.getText();"));
}
