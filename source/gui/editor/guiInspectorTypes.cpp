// The typed inspector rows and their binding to the console types.

#include "gui/editor/guiInspectorTypes.h"

#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/consoleTypes.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/core/guiTypes.h"

#include <algorithm>
#include <vector>

// Supplies the rows for console types that need more than a plain text edit. Each consoleInit
// binds a type to a row class by name. When a row registers, GuiInspectorField::onAdd calls its
// constructEditControl, which builds the editor and gives it a script command holding object ids.
// Running that command writes the value back, through apply and setData or, for enumeration rows,
// by assigning the field directly.
IMPLEMENT_CONOBJECT(GuiInspectorTypeEnum);
IMPLEMENT_CONOBJECT(GuiInspectorTypeGuiProfile);
IMPLEMENT_CONOBJECT(GuiInspectorTypeCheckBox);
IMPLEMENT_CONOBJECT(GuiInspectorTypeFileName);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColor);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorI);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorF);

namespace
{
// The row class is stored by name only; a type id with no registered console type is skipped.
void bind(S32 typeId, const char* className)
{
   if (ConsoleBaseType* type = ConsoleBaseType::getType(typeId))
      type->setInspectorFieldType(className);
}
}

//---------------------------------------------------------------- enumerations

void GuiInspectorTypeEnum::consoleInit()
{
   bind(TypeEnum, "GuiInspectorTypeEnum");
}

// Shared by the enumeration and profile rows. The menu comes back registered but without command
// or entries, which the caller adds; after null there is no menu to touch.
GuiPopUpMenuCtrl* GuiInspectorTypeEnum::makeMenu()
{
   GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl;
   InspectorText::setField(menu, "profile", "InspectorTypeEnumProfile");
   InspectorText::setField(menu, "text", getData());
   if (!registerEditControl(menu))
      return nullptr;
   return menu;
}

GuiControl* GuiInspectorTypeEnum::constructEditControl()
{
   GuiPopUpMenuCtrl* menu = makeMenu();
   if (!menu)
      return nullptr;
   SimObject* target = mTarget;
   GuiInspector* inspector = getInspector();
   // Built after registration because it needs the menu's id. With target 1200, field "align",
   // menu 1300 and inspector 900 it reads "1200.align = 1300.getText();900.inspect(1200);", so a
   // choice bypasses setData and the inspector then rebuilds its rows.
   const std::string command = InspectorText::format(
      "%d.%s = %d.getText();%d.inspect(%d);", (S32)target->getId(), mFieldRecord ? mFieldRecord->pFieldname : "",
      (S32)menu->getId(), inspector ? (S32)inspector->getId() : 0, (S32)target->getId());
   InspectorText::setField(menu, "Command", command.c_str());
   if (mFieldRecord && mFieldRecord->table)
      for (S32 i = 0; i < mFieldRecord->table->size; i++)
         menu->addEntry(mFieldRecord->table->table[i].label, mFieldRecord->table->table[i].index, 0);
   return menu;
}

const char* GuiInspectorTypeEnum::firstElement() const
{
   // Every element's row edits element 0; a plain field takes no index.
   return mFieldRecord && mFieldRecord->elementCount > 1 ? "0" : nullptr;
}

// The base version only updates a GuiTextEditCtrl, so a menu needs its own.
void GuiInspectorTypeEnum::updateValue(const char* value)
{
   if (GuiPopUpMenuCtrl* menu = dynamic_cast<GuiPopUpMenuCtrl*>(mEditControl.getObject()))
      menu->setText(value);
}

const char* GuiInspectorTypeEnum::getData()
{
   SimObject* target = mTarget;
   if (!mFieldRecord || !target)
      return "";
   return target->getDataField(mFieldRecord->pFieldname, firstElement());
}

void GuiInspectorTypeEnum::setData(const char* value)
{
   SimObject* target = mTarget;
   if (!mFieldRecord || !target)
      return;
   // Copied first: the value may sit in a script buffer that setting the field overwrites, and
   // updateValue still needs it.
   const std::string text(value ? value : "");
   target->setDataField(mFieldRecord->pFieldname, firstElement(), text.c_str());
   updateValue(text.c_str());
}

//---------------------------------------------------------------- profiles

void GuiInspectorTypeGuiProfile::consoleInit()
{
   // Binds the enumeration type again, which only stores the same name once more.
   GuiInspectorTypeEnum::consoleInit();
   bind(TypeGuiProfile, "GuiInspectorTypeGuiProfile");
}

GuiControl* GuiInspectorTypeGuiProfile::constructEditControl()
{
   GuiPopUpMenuCtrl* menu = makeMenu();
   if (!menu)
      return nullptr;
   char command[64];
   // Unlike the enumeration row's command, this goes through apply and does not inspect the target
   // again.
   dSprintf(command, sizeof(command), "%d.apply(%d.getText());", (S32)getId(), (S32)menu->getId());
   InspectorText::setField(menu, "Command", command);

   std::vector<const char*> names;
   if (Sim::gGuiDataGroup)
      for (SimObject* obj : *Sim::gGuiDataGroup)
         if (dynamic_cast<GuiControlProfile*>(obj) && obj->getName())
            names.push_back(obj->getName());
   // Ascending without regard to case; the datablock row sorts the other way round.
   std::stable_sort(names.begin(), names.end(), [](const char* a, const char* b) { return dStricmp(a, b) < 0; });
   for (const char* name : names)
      menu->addEntry(name, 0, 0);
   return menu;
}

//---------------------------------------------------------------- check boxes

void GuiInspectorTypeCheckBox::consoleInit()
{
   bind(TypeBool, "GuiInspectorTypeCheckBox");
}

GuiControl* GuiInspectorTypeCheckBox::constructEditControl()
{
   GuiCheckBoxCtrl* box = new GuiCheckBoxCtrl;
   InspectorText::setField(box, "profile", "InspectorTypeCheckboxProfile");
   InspectorText::setField(box, "text", "");
   box->setBoxIndent(4);
   // Set while the box has no command yet, so showing the initial value cannot apply it back to
   // the target.
   box->setScriptValue(getData());
   if (!registerEditControl(box))
      return nullptr;
   char command[64];
   // The fixed text takes 20 characters and each id at most 11, so the command fits the 64 bytes.
   dSprintf(command, sizeof(command), "%d.apply(%d.getValue());", (S32)getId(), (S32)box->getId());
   InspectorText::setField(box, "Command", command);
   return box;
}

//---------------------------------------------------------------- file names and colours

void GuiInspectorTypeFileName::consoleInit()
{
   bind(TypeFilename, "GuiInspectorTypeFileName");
}

// The base text edit comes first, and without it no button is made. For row 1400 holding "a/b.png"
// the button runs getLoadFilename("*.*", "1400.apply", "a/b.png"), handing the picker this row's
// apply as its callback.
GuiControl* GuiInspectorTypeFileName::constructEditControl()
{
   GuiControl* edit = Parent::constructEditControl();
   if (!edit)
      return nullptr;
   // The value of the moment, as a string literal the picker receives whole.
   mPickerButton = addPickerButton(InspectorText::format("getLoadFilename(\"*.*\", \"%d.apply\", \"%s\");",
                                                         (S32)getId(), InspectorText::escaped(getData()).c_str()));
   return edit;
}

void GuiInspectorTypeFileName::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The scripts of the children and the parent may delete the control.
   SimObjectPtr<GuiInspectorTypeFileName> alive(this);
   Parent::resize(newPosition, newExtent);
   if (alive.isNull())
      return;
   // Must follow the base resize, which stretches the edit across the space the button needs. With
   // a caption 100 wide in a row of 300, the edit's right edge moves from 296 back to 276.
   placePickerControls(mPickerButton);
}

GuiInspectorTypeColor::GuiInspectorTypeColor() : mColorPickerFunction(StringTable->insert("")) {}

GuiControl* GuiInspectorTypeColor::constructEditControl()
{
   GuiControl* edit = Parent::constructEditControl();
   // Without a picker function the row stays a plain text edit.
   if (!edit || !mColorPickerFunction[0])
      return edit;
   mPickerButton =
      addPickerButton(InspectorText::format("%s(\"%s\", \"%d.apply\");", mColorPickerFunction,
                                            InspectorText::escaped(getData()).c_str(), (S32)getId()));
   return edit;
}

void GuiInspectorTypeColor::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The scripts of the children and the parent may delete the control.
   SimObjectPtr<GuiInspectorTypeColor> alive(this);
   Parent::resize(newPosition, newExtent);
   if (alive.isNull())
      return;
   placePickerControls(mPickerButton);
}

GuiInspectorTypeColorI::GuiInspectorTypeColorI()
{
   // Set in the constructor because constructEditControl reads it when the row registers.
   mColorPickerFunction = StringTable->insert("getColorI");
}

void GuiInspectorTypeColorI::consoleInit()
{
   bind(TypeColorI, "GuiInspectorTypeColorI");
}

GuiInspectorTypeColorF::GuiInspectorTypeColorF()
{
   mColorPickerFunction = StringTable->insert("getColorF");
}

void GuiInspectorTypeColorF::consoleInit()
{
   bind(TypeColorF, "GuiInspectorTypeColorF");
}
