// The persistent fields each simple control adds after its parent's, in
// order and in their groups, with the defaults a fresh object reads back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/guiBitmapBorderCtrl.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "gui/controls/guiChunkedBitmapCtrl.h"
#include "gui/controls/guiColorPickerCtrl.h"
#include "gui/controls/guiFadeinBitmapCtrl.h"
#include "gui/controls/guiInputCtrl.h"
#include "gui/controls/guiMouseEventCtrl.h"
#include "gui/controls/guiProgressCtrl.h"
#include "gui/controls/guiSliderCtrl.h"
#include "gui/core/guiTestSupport.h"
#include "gui/core/guiTextCtrl.h"
#include "gui/utility/guiTransitionCtrl.h"

namespace
{
/// "group{" and "}" mark groups; fields read "name=default".
std::string addedFields(SimObject* obj, const AbstractClassRep* parent)
{
   // The class's list starts with what it inherits, so skipping as many entries as `parent` has
   // leaves only the fields the class adds. `parent` must therefore be an ancestor of the object's
   // class: GuiFadeinBitmapCtrl is measured against GuiBitmapCtrl, which keeps `bitmap` and `wrap`
   // out of its text.
   const AbstractClassRep::FieldList& all = obj->getClassRep()->getFieldList();
   const U32 skip = parent->getFieldList().size();
   std::string out;
   for (U32 i = skip; i < all.size(); i++)
   {
      const AbstractClassRep::Field& f = all[i];
      // Group markers sit in the same list as the fields but hold no value, so they are sorted out
      // before getDataField is asked for one.
      if (f.type == AbstractClassRep::StartGroupFieldType)
         out += std::string(f.pGroupname) + "{ ";
      else if (f.type == AbstractClassRep::EndGroupFieldType)
         out += "} ";
      else
         out += std::string(f.pFieldname) + "=" + obj->getDataField(StringTable->insert(f.pFieldname), nullptr) +
                " ";
   }
   return out;
}

class ControlSurfaceTest : public GuiTests::GuiTest
{
};
}

TEST_F(ControlSurfaceTest, FieldsComeInOrderInTheirGroupsWithTheirDefaults)
{
   // Each piece of the text ends in a space, so an expected string does too, even after a closing
   // brace. A class that adds nothing gives no text, since the loop then has no entries to visit.
   struct Case
   {
      // Held by the table from `new` until the loop below deletes it.
      SimObject* obj;
      const AbstractClassRep* parent;
      const char* fields;
   } cases[] = {
      {new GuiBitmapCtrl, GuiControl::getStaticClassRep(),
       "GuiBitmapCtrl{ bitmap= wrap=0 } Misc{ useSourceRect=0 sourceRect=0 0 0 0 } "},
      {new GuiFadeinBitmapCtrl, GuiBitmapCtrl::getStaticClassRep(),
       "fadeinTime=1000 waitTime=2000 fadeoutTime=1000 done=0 "},
      {new GuiBitmapBorderCtrl, GuiControl::getStaticClassRep(), ""},
      {new GuiBackgroundCtrl, GuiControl::getStaticClassRep(), ""},
      {new GuiChunkedBitmapCtrl, GuiControl::getStaticClassRep(),
       "GuiChunkedBitmapCtrl{ bitmap= useVariable=0 tile=0 } "},
      {new GuiAviBitmapCtrl, GuiControl::getStaticClassRep(), "GuiAviBitmapCtrl{ done=1 } "},
      {new GuiProgressCtrl, GuiTextCtrl::getStaticClassRep(), ""},
      {new GuiSliderCtrl, GuiControl::getStaticClassRep(), "Slider{ range=0.000 1.000 ticks=10 value=0.5 } "},
      {new GuiColorPickerCtrl, GuiControl::getStaticClassRep(),
       "ColorPicker{ BaseColor=1 0 1 1 PickColor=0 0 0 1 SelectorGap=1 DisplayMode=Pallet ActionOnMove=0 } "},
      {new GuiInputCtrl, GuiControl::getStaticClassRep(), ""},
      {new GuiMouseEventCtrl, GuiControl::getStaticClassRep(), "lockMouse=0 "},
      {new GuiVectorFieldCtrl, GuiControl::getStaticClassRep(), ""},
   };
   for (const Case& c : cases)
   {
      // EXPECT rather than ASSERT, so that a mismatch still lets the loop delete this object and
      // go on to the other classes. The objects are never registered here, which is why a plain
      // delete ends them.
      EXPECT_EQ(c.fields, addedFields(c.obj, c.parent)) << c.obj->getClassName();
      delete c.obj;
   }
}

TEST_F(ControlSurfaceTest, EveryColourPickerModeReadsBackByName)
{
   GuiColorPickerCtrl* p = make<GuiColorPickerCtrl>("P");
   const char* modes[] = {"Pallet",    "HorizColor", "VertColor", "HorizBrightnessColor", "VertBrightnessColor",
                          "BlendColor", "HorizAlpha", "VertAlpha", "Dropper"};
   for (const char* mode : modes)
   {
      // Each pass overwrites the mode of the pass before, so a name that did not take would read
      // back wrong. The first pass proves less, as Pallet is also the default.
      p->setDataField(StringTable->insert("DisplayMode"), nullptr, mode);
      EXPECT_STREQ(mode, p->getDataField(StringTable->insert("DisplayMode"), nullptr));
   }
   // The range is a static table shared by the class, so the modes set on `P` above have no part
   // in these two entries.
   EXPECT_EQ(ColorI(255, 0, 255, 255), GuiColorPickerCtrl::mColorRange[2]);
   EXPECT_EQ(ColorI(0, 0, 0, 255), GuiColorPickerCtrl::mColorRange[8]);
}
