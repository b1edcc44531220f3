// Typed inspector rows: their binding, the drop-downs' entries, which
// writes tell the GUI editor, the check box's kept state, and the picker
// buttons' commands (the current value only ever as an escaped literal).

#include "gui/editor/guiInspectorTestKit.h"

#include "console/consoleBaseType.h"
#include "console/consoleTypes.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiTypes.h"
#include "gui/editor/guiInspectorDynamicField.h"
#include "gui/editor/guiInspectorTypes.h"
#include "platformLinux/consoleCapture.h"

namespace
{
// Checks typed inspector rows from the outside: a test inspects an object, finds a row, drives its
// edit control or script method, and compares the object's field afterwards. entries() flattens a
// drop-down into "text=id" strings, and choose() sets the text and runs the menu's command. For
// controls, inspectControl() installs a scripting editor and script functions that append wake,
// sleep and hook events to $trace, so tests can compare the exact order of events. Since $trace
// accumulates, a test must clear it before each step it wants to judge alone.
std::vector<std::string> entries(GuiInspectorField* row)
{
   std::vector<std::string> out;
   GuiPopUpMenuCtrl* menu = dynamic_cast<GuiPopUpMenuCtrl*>(row->getEditControl());
   EXPECT_NE(nullptr, menu);
   if (menu)
      for (S32 i = 0; i < menu->getNumEntries(); i++)
         out.push_back(std::string(menu->getEntry(i).buf) + "=" + std::to_string(menu->getEntry(i).id));
   return out;
}

/// Chooses the entry as a click in the open list does: the text, then
/// the drop-down's command.
void choose(GuiInspectorField* row, const char* text)
{
   GuiPopUpMenuCtrl* menu = dynamic_cast<GuiPopUpMenuCtrl*>(row->getEditControl());
   // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
   ASSERT_NE(nullptr, menu);
   ASSERT_GE(menu->findText(text), 0) << text;
   menu->setText(text);
   // The command is a fixed string stored on the menu, so it can only learn the new choice from
   // the menu itself. That is why the text is set first.
   Con::evaluate(menu->getDataField(StringTable->insert("Command"), nullptr), false);
}

class InspectorTypesTest : public InspectorTest
{
protected:
   ScriptingEditor editor;
   GuiControl* control = nullptr;

   /// A control under the root, inspected with the GUI editor awake; the
   /// probe control's wake and sleep are traced by its script class.
   void inspectControl()
   {
      GuiControl::smEditorHandle = &editor;
      GuiControl::smDesignTime = true;
      eval("function WakeTrace::onWake(%this) { $trace = $trace @ \"wake \"; }"
           "function WakeTrace::onSleep(%this) { $trace = $trace @ \"sleep \"; }"
           "function onControlInspectPreApply(%id) { $trace = $trace @ \"pre \" @ %id @ \" \"; }"
           "function onControlInspectPostApply(%id) { $trace = $trace @ \"post \" @ %id @ \" \"; }");
      control = new GuiCheckBoxCtrl;
      // The script class has to be set before registration, which is when the object's namespace
      // is linked; otherwise onWake and onSleep would not reach WakeTrace.
      control->setDataField(StringTable->insert("class"), nullptr, "WakeTrace");
      ASSERT_TRUE(control->registerObject("Probe"));
      root->addObject(control);
      inspect(control);
      // Adding the control to the live root already traces a wake, so the trace is emptied to let
      // tests start from nothing.
      eval("$trace = \"\";");
   }
   std::string trace() { return eval("return $trace;"); }
};
}

TEST_F(InspectorTypesTest, TypesAreBoundToTheirEditors)
{
   const struct
   {
      S32 type;
      const char* rowClass;
   } cases[] = {
      {TypeEnum, "GuiInspectorTypeEnum"},         {TypeBool, "GuiInspectorTypeCheckBox"},
      {TypeGuiProfile, "GuiInspectorTypeGuiProfile"}, {TypeFilename, "GuiInspectorTypeFileName"},
      {TypeColorI, "GuiInspectorTypeColorI"},     {TypeColorF, "GuiInspectorTypeColorF"},
   };
   for (const auto& c : cases)
      EXPECT_STREQ(c.rowClass, ConsoleBaseType::getType(c.type)->getInspectorFieldType());
   // A type with no row class of its own reports null, not an empty string.
   EXPECT_EQ(nullptr, ConsoleBaseType::getType(TypeS32)->getInspectorFieldType());
}

TEST_F(InspectorTypesTest, DeclaredWritesTellTheEditorAndChoicesDoNot)
{
   inspectControl();
   const std::string id = control->getIdString();
   // With id 1500 this reads "pre 1500 sleep wake post 1500 ": the control sleeps and wakes
   // between the two hooks. The trailing space is there because every traced event appends one.
   const std::string both = "pre " + id + " sleep wake post " + id + " ";

   // A plain row.
   eval(std::string(row("Position")->getIdString()) + ".apply(\"4 5\");");
   EXPECT_EQ(both, trace());
   EXPECT_EQ(Point2I(4, 5), control->getPosition());

   // A check box click.
   eval("$trace = \"\";");
   GuiCheckBoxCtrl* box = dynamic_cast<GuiCheckBoxCtrl*>(row("Visible")->getEditControl());
   ASSERT_NE(nullptr, box);
   EXPECT_EQ(4, box->getBoxIndent());
   eval(std::string(box->getIdString()) + ".performClick();");
   EXPECT_EQ(both, trace());
   EXPECT_FALSE(control->isVisible());
   // The trace is not cleared between the clicks, so only the first is compared with the full
   // event list; this one just shows that the box toggles back.
   eval(std::string(box->getIdString()) + ".performClick();");
   EXPECT_TRUE(control->isVisible());

   // A "right" chosen in the sizing drop-down: the field is set by script
   // and the inspector re-inspects, but neither hook runs.
   eval("$trace = \"\";");
   GuiInspectorField* sizing = row("HorizSizing");
   // The id is kept instead of relying on the pointer, so the check after the re-inspect can show
   // that the row found by name is still the same object.
   const SimObjectId sizingId = sizing->getId();
   choose(sizing, "right");
   EXPECT_STREQ("right", control->getDataField(StringTable->insert("HorizSizing"), nullptr));
   EXPECT_EQ(std::string::npos, trace().find("pre"));
   EXPECT_EQ(std::string::npos, trace().find("post"));
   EXPECT_EQ(sizingId, row("HorizSizing")->getId());

   // A profile chosen from its drop-down is applied without the hooks.
   choose(row("Profile"), "GuiInspectorFieldProfile");
   EXPECT_STREQ("GuiInspectorFieldProfile", control->getDataField(StringTable->insert("Profile"), nullptr));
   // Nothing has cleared the trace since before the sizing choice, so an empty string here covers
   // both choices and also rules out any sleep or wake.
   EXPECT_EQ("", trace());

   // A dynamic field edit.
   eval("$trace = \"\"; Probe.speed = 1; Inspector.inspect(Probe); $trace = \"\";");
   GuiInspectorField* speed = row("speed");
   ASSERT_NE(nullptr, speed);
   // The cast is unchecked and relies on a dynamic field's row editing through a text control. The
   // control's text and the argument of apply are both 2, so they agree.
   static_cast<GuiTextEditCtrl*>(speed->getEditControl())->setText("2");
   eval(std::string(speed->getIdString()) + ".apply(2);");
   EXPECT_STREQ("2", eval("return Probe.speed;"));
   EXPECT_EQ("", trace());
}

TEST_F(InspectorTypesTest, DropDownEntries)
{
   InspectorProbe* probe = makeProbe();
   eval("datablock InspectorProbeData(mango) { x = 1; }; datablock InspectorProbeDataSub(Apple) { x = 1; };"
        "datablock InspectorProbeData(zebra) { x = 1; }; datablock SimDataBlock(Unrelated) { x = 1; };");
   inspect(probe);

   // Enum entries stay in table order and carry the enum value as their id.
   EXPECT_EQ((std::vector<std::string>{"Zeta=7", "alpha=3", "Mid=5"}), entries(row("inspMode")));
   // Names come in descending order, not in creation order (mango, Apple, zebra). Apple is listed
   // because its class derives from InspectorProbeData, while Unrelated, a plain SimDataBlock, is
   // left out. Every id is 0, so only the text tells the entries apart.
   EXPECT_EQ((std::vector<std::string>{"zebra=0", "mango=0", "Apple=0"}), entries(row("inspBlock")));
   // Choosing a datablock assigns it by script and re-inspects.
   choose(row("inspBlock"), "zebra");
   EXPECT_EQ(Sim::findObject("zebra"), probe->mBlock);

   // Profiles ascending without case.
   eval("new GuiControlProfile(aardvarkProfile); new GuiControlProfile(ZooProfile);");
   GuiControl* c = new GuiControl;
   ASSERT_TRUE(c->registerObject());
   root->addObject(c);
   inspect(c);
   std::vector<std::string> profiles = entries(row("Profile"));
   // front() and back() need a non-empty list, so the size is asserted first.
   ASSERT_GE(profiles.size(), 3u);
   // A case-sensitive sort would put ZooProfile ahead of aardvarkProfile, because capitals sort
   // before small letters; finding them at opposite ends shows that case is ignored.
   EXPECT_EQ("aardvarkProfile=0", profiles.front());
   EXPECT_EQ("ZooProfile=0", profiles.back());
   // Strictly less also rules out duplicate names. Both sides carry the same "=0" suffix.
   for (size_t i = 1; i < profiles.size(); i++)
      EXPECT_LT(dStricmp(profiles[i - 1].c_str(), profiles[i].c_str()), 0);

   // An unknown datablock class.
   FileTests::ConsoleCapture capture;
   // The warning is expected from the constructor, so the capture has to exist before this object
   // does.
   GuiInspectorDatablockField none("NoSuchClass");
   EXPECT_TRUE(
      capture.contains("warning: GuiInspectorDatablockField::setClassName - no class 'NoSuchClass' found!"));
   EXPECT_EQ(nullptr, none.getDatablockClass());
}

TEST_F(InspectorTypesTest, CheckBoxKeepsItsStateOnRefresh)
{
   InspectorProbe* probe = makeProbe("P");
   inspect(probe);
   GuiCheckBoxCtrl* box = static_cast<GuiCheckBoxCtrl*>(row("inspD")->getEditControl());
   EXPECT_STREQ("0", box->getScriptValue());
   eval("P.inspD = true; Inspector.inspect(P);");
   EXPECT_TRUE(probe->mD);
   // The field changed behind the box and the same object was inspected again: mD is now true, yet
   // the box still reports "0".
   EXPECT_STREQ("0", box->getScriptValue());
}

TEST_F(InspectorTypesTest, PickerButtonsCallThePickerWithTheValueAsALiteral)
{
   InspectorProbe* probe = makeProbe("P");
   eval("P.inspFile = \"data/a.png\"; P.inspTint = \"1 0 0 1\";");
   inspect(probe);

   GuiInspectorTypeFileName* file = static_cast<GuiInspectorTypeFileName*>(row("inspFile"));
   GuiInspectorTypeColor* tint = static_cast<GuiInspectorTypeColor*>(row("inspTint"));

   // No picker yet: the engine's unknown-function message, nothing applied.
   {
      // The inner scope ends the capture before the picker functions are defined below.
      FileTests::ConsoleCapture capture;
      file->getPickerButton()->onAction();
      bool unknown = false;
      // rfind with position 0 is a prefix test, so a line counts only if it starts with "warning:
      // " and also names the function.
      for (const std::string& line : capture.lines())
         unknown = unknown || (line.rfind("warning: ", 0) == 0 && line.find("getLoadFilename") != std::string::npos);
      EXPECT_TRUE(unknown);
      EXPECT_STREQ("data/a.png", probe->mFile);
   }
   eval("function getLoadFilename(%filter, %callback, %current)"
        "{ $picked = %filter @ \"|\" @ %current; eval(%callback @ \"(\\\"data/b.png\\\");\"); }"
        "function getColorF(%current, %callback)"
        "{ $picked = %current; eval(%callback @ \"(\\\"0 1 0 1\\\");\"); }");
   // For a row with id 1500 the command is getLoadFilename("*.*", "1500.apply", "data/a.png"); the
   // second argument is a callback name that the picker completes with its result. The colour
   // picker takes the same pieces the other way round, current value first.
   const std::string fileCommand = "getLoadFilename(\"*.*\", \"" + std::string(file->getIdString()) +
                                   ".apply\", \"data/a.png\");";
   EXPECT_STREQ(fileCommand.c_str(), file->getPickerButton()->getDataField(StringTable->insert("Command"), nullptr));
   const std::string colorCommand = "getColorF(\"1 0 0 1\", \"" + std::string(tint->getIdString()) + ".apply\");";
   EXPECT_STREQ(colorCommand.c_str(), tint->getPickerButton()->getDataField(StringTable->insert("Command"), nullptr));

   // The button evaluates its command, the script double records filter and value in $picked, then
   // evals 1500.apply("data/b.png"), which writes the field.
   file->getPickerButton()->onAction();
   EXPECT_STREQ("*.*|data/a.png", eval("return $picked;"));
   EXPECT_STREQ("data/b.png", probe->mFile);
   tint->getPickerButton()->onAction();
   EXPECT_STREQ("1 0 0 1", eval("return $picked;"));
   EXPECT_EQ(ColorF(0, 1, 0, 1), probe->mTint);

   // A quote in the value reaches the picker whole and runs nothing.
   eval("P.inspFile = \"a\\\");$pwned=1;//\"; Inspector.inspect(0); Inspector.inspect(P);");
   // Inspecting 0 and then P again may replace the rows, so the row is looked up anew rather than
   // used through the old pointer.
   file = static_cast<GuiInspectorTypeFileName*>(row("inspFile"));
   eval("function getLoadFilename(%filter, %callback, %current) { $picked = %current; }");
   file->getPickerButton()->onAction();
   // Pasted in unescaped, the quote would end the literal, $pwned=1 would run as a statement and
   // // would hide the rest. Escaped, the whole text arrives as one argument and $pwned stays
   // unset.
   EXPECT_STREQ("a\");$pwned=1;//", eval("return $picked;"));
   EXPECT_STREQ("", eval("return $pwned;"));
}

TEST_F(InspectorTypesTest, EnumArrayRowsAllUseTheFirstElement)
{
   InspectorOddProbe* odd = new InspectorOddProbe;
   ASSERT_TRUE(odd->registerObject());
   Sim::getRootGroup()->addObject(odd);
   odd->mPair[0] = 5;
   odd->mPair[1] = 7;
   inspect(odd);
   // The row for array index 1 is named by the field name with the index appended.
   GuiInspectorField* second = row("inspPair1");
   ASSERT_NE(nullptr, second);
   // "Mid" is 5, the value of mPair[0]; element 1 holds 7, which would read "Zeta".
   EXPECT_STREQ("Mid", second->getData());
   eval(std::string(second->getIdString()) + ".apply(\"alpha\");");
   // Applying "alpha" through the second row stores its value 3 in element 0 and leaves element 1
   // at 7.
   EXPECT_EQ(3, odd->mPair[0]);
   EXPECT_EQ(7, odd->mPair[1]);
}
