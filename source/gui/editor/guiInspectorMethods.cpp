// Script methods of the inspector, its rows and its dynamic-fields group.

#include "console/console.h"
#include "gui/editor/guiInspector.h"
#include "gui/editor/guiInspectorDynamicField.h"

// Gives scripts access to the inspector by forwarding calls to the C++ objects. The commands built
// for row editors also arrive here: a text edit's command runs apply, which goes on to setData,
// while an enumeration menu's command assigns the field itself and then runs inspect to rebuild
// the rows.
ConsoleMethod(GuiInspector, inspect, void, 3, 3,
              "(obj) Goes through the object's fields and autogenerates editor boxes\n@return No return value.")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      // Text that does not start with a positive number, such as "" or 0, clears the inspector
      // silently; an unknown id such as 1234 logs a warning first.
      if (dAtoi(argv[2]) > 0)
         Con::warnf("%s::inspect(): invalid object: %s", argv[0], argv[2]);
      object->clearGroups();
      return;
   }
   object->inspectObject(target);
}

ConsoleMethod(GuiInspector, getInspectObject, const char*, 2, 2,
              "() - Returns currently inspected object\n@return The Object's ID as a string.")
{
   SimObject* target = object->getInspectObject();
   return target ? target->getIdString() : "";
}

ConsoleMethod(GuiInspector, setName, void, 3, 3, "(NewObjectName) Set object name.\n@return No return value.")
{
   if (SimObject* target = object->getInspectObject())
      target->assignName(argv[2]);
}

ConsoleMethod(GuiInspectorField, apply, void, 3, 3,
              "(newValue) Applies the given value to the field\n@return No return value.")
{
   object->setData(argv[2]);
}

ConsoleMethod(GuiInspectorDynamicGroup, inspectGroup, bool, 2, 2,
              "() Refreshes the dynamic fields in the inspector.\n@return Returns true on success.")
{
   return object->inspectGroup();
}

ConsoleMethod(GuiInspectorDynamicGroup, addDynamicField, void, 2, 2, "obj.addDynamicField();")
{
   object->addDynamicField();
}

ConsoleMethod(GuiInspectorDynamicField, renameField, void, 3, 3, "field.renameField(newDynamicFieldName);")
{
   // Interned because renameField takes a StringTableEntry, which must outlive this call's
   // arguments.
   object->renameField(StringTable->insert(argv[2]));
}
