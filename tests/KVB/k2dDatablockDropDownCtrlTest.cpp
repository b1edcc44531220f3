// The 2D datablock drop-down with image maps and animations that load: the
// class filter keeps the two kinds apart, and the script interface.

#include <gtest/gtest.h>

#include "../console/simTestSupport.h"
#include "K2D/k2dUtility.h"
#include "KVB/k2dDatablockDropDownCtrl.h"
#include "dgl/textureTestSupport.h"
#include "gui/core/guiCanvasTestKit.h"

namespace
{
// Defines two image maps and two animations, the material for a list that is sorted by name,
// numbered by creation and filtered by class. Tests read the result as one string through
// listed().
class DatablockDropDownTest : public CanvasTest
{
protected:
   void SetUp() override
   {
      CanvasTest::SetUp();
      k2dResetSceneGraphGlobals();
      env.addFile("img/flat.png", TextureTests::flatPng(8, 8, ColorI(10, 20, 30, 255)));
      // Made in reverse alphabetical order, so that sorting by name and numbering by creation give
      // different results.
      for (const char* map : {"flatZ", "flatB"})
         eval(std::string("datablock k2dImageMapDatablock(") + map +
              ") { imageName = \"img/flat.png\"; imageMode = FULL; };");
      // Comes after the maps because each animation refers to flatZ.
      for (const char* anim : {"stride", "dash"})
         eval(std::string("datablock k2dAnimationDatablock(") + anim +
              ") { imageMap = flatZ; animationFrames = \"0\"; animationTime = 1; };");
      eval("new GuiControlProfile(ListProfile) { fontType = \"DejaVu Sans\"; fontSize = 12; };");
   }
   void TearDown() override
   {
      CanvasTest::TearDown();
      k2dResetSceneGraphGlobals();
   }
   // Writes the shown text in brackets, then id=name for each row in display order, so one
   // comparison covers selection, order and ids.
   static std::string listed(K2DDatablockDropDownCtrl* list)
   {
      std::string out = std::string("[") + list->getText() + "]";
      for (S32 i = 0; i < list->getNumEntries(); i++)
         out += " " + std::to_string(list->getEntry(i).id) + "=" + list->getEntry(i).buf;
      return out;
   }
};
}

TEST_F(DatablockDropDownTest, ImageMapsAndAnimationsAreFilteredApart)
{
   K2DDatablockDropDownCtrl* list = nullptr;
   eval("new K2DDatablockDropDownCtrl(Picker) { profile = ListProfile; };");
   ASSERT_TRUE(Sim::findObject("Picker", list));
   // Sorted by name; ids in the order the datablocks were made.
   EXPECT_EQ("[dash] 4=dash 2=flatB 1=flatZ 3=stride", listed(list));
   eval("Picker.setFilter(k2dImageMapDatablock);");
   // Ids count only the datablocks that pass the filter.
   EXPECT_EQ("[flatB] 2=flatB 1=flatZ", listed(list));
   eval("Picker.setFilter(k2dAnimationDatablock);");
   // The animations had ids 3 and 4 in the full list and are now 1 and 2, so an id is valid only
   // for the current filter.
   EXPECT_EQ("[dash] 2=dash 1=stride", listed(list));
   EXPECT_STREQ("k2dAnimationDatablock", list->getFilter());
   // Looks up by id, not by row: stride has id 1 although dash is listed first.
   EXPECT_STREQ("stride", eval("return Picker.getTextById(1);"));
}

TEST_F(DatablockDropDownTest, ScriptInterfaceIsRegisteredAsDocumented)
{
   // The counts include the function name and the object, so 2 to 3 makes the class name optional.
   const RegistrationRow methods[] = {
      {"setFilter", 2, 3,
       "([datablock classname]) Sets the datablock filter. No parameters for all k2d datablocks@param classname The "
       "datablock you want to set(default \"k2dBaseDatablock\"\n@return No return value."},
   };
   expectRegistrations(Con::lookupNamespace(StringTable->insert("K2DDatablockDropDownCtrl")), methods);
   // Created without any fields, so the two checks below read the defaults.
   eval("new K2DDatablockDropDownCtrl(Plain);");
   EXPECT_STREQ("125 20", eval("return Plain.extent;"));
   EXPECT_STREQ("k2dBaseDatablock", eval("return Plain.DatablockFilter;"));
}
