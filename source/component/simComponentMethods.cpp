// Script methods of SimComponent and DynamicConsoleMethodComponent.

#include "component/simComponent.h"

// These script methods let script edit a component's list, read it back, switch the enabled flag
// and forward a method call. Each one reads its text arguments and passes the work to the C++
// object; addComponent, removeComponent, setEnabled and callMethodArgList are virtual, so a
// subclass override takes effect here too. The two list editors work through names one by one and
// hold a pin, because a callback may delete the object between two names.
ConsoleMethod(SimComponent, addComponents, bool, 3, 64,
              "%obj.addComponents( %compObjName, %compObjName2, ... );\n"
              "Adds additional components to current list.\n"
              "@param Up to 62 component names\n"
              "@return Returns true on success, false otherwise.")
{
   // A component's onComponentAdd may delete the owner: the loop ends with it.
   SimObjectPin pin(object);
   // Slots 0 and 1 hold the method name and the object, so component names start at 2; the limit
   // of 64 arguments therefore leaves room for 62. The pin is tested before each name, ahead of
   // any further use of object.
   for (S32 i = 2; i < argc && pin.alive(); i++)
   {
      SimComponent* component = nullptr;
      if (Sim::findObject(argv[i], component) && component)
         object->addComponent(component);
      else
         Con::printf("SimComponent::addComponents - Invalid Component Object \"%s\"", argv[i]);
   }
   return true;
}

ConsoleMethod(SimComponent, removeComponents, bool, 3, 64,
              "%obj.removeComponents( %compObjName, %compObjName2, ... );\n"
              "Removes components by name from current list.\n"
              "@param objNamex Up to 62 component names\n"
              "@return Returns true on success, false otherwise.")
{
   // A component's onComponentRemove may delete the owner: the loop ends with it.
   SimObjectPin pin(object);
   for (S32 i = 2; i < argc && pin.alive(); i++)
   {
      // Declared inside the loop so that each name starts from null and cannot pick up the
      // component found for the previous one.
      SimComponent* component = nullptr;
      if (Sim::findObject(argv[i], component) && component)
         object->removeComponent(component);
      else
         Con::printf("SimComponent::removeComponents - Invalid Component Object \"%s\"", argv[i]);
   }
   return true;
}

ConsoleMethod(SimComponent, getComponentCount, S32, 2, 2,
              "() Get the current component count\n"
              "@return The number of components in the list as an integer")
{
   // Counts direct sub-components only; those nested further down belong to their own containers'
   // lists.
   return (S32)object->getComponentCount();
}

ConsoleMethod(SimComponent, getComponent, S32, 3, 3,
              "(idx) Get the component corresponding to the given index.\n"
              "@param idx An integer index value corresponding to the desired component.\n"
              "@return The id of the component at the given index as an integer")
{
   const S32 index = dAtoi(argv[2]);
   // The check is made on the signed value, before the cast: -1 as a U32 would become 4294967295.
   // With three components, 0 to 2 pass; with an empty list every index is refused.
   if (index < 0 || index >= (S32)object->getComponentCount())
   {
      Con::errorf("SimComponent::getComponent - Invalid index %d", index);
      return 0;
   }
   return (S32)object->getComponent((U32)index)->getId();
}

ConsoleMethod(SimComponent, setEnabled, void, 3, 3,
              "(enabled) Sets or unsets the enabled flag\n"
              "@param enabled Boolean value\n"
              "@return No return value")
{
   object->setEnabled(dAtob(argv[2]));
}

ConsoleMethod(SimComponent, isEnabled, bool, 2, 2,
              "() Check whether SimComponent is currently enabled\n"
              "@return true if enabled and false if not")
{
   return object->isEnabled();
}

ConsoleMethod(DynamicConsoleMethodComponent, callMethod, void, 3, 64,
              "(methodName, argi) Calls script defined method\n"
              "@param methodName The method's name as a string\n"
              "@param argi Any arguments to pass to the method\n"
              "@return No return value"
              "@note %obj.callMethod( %methodName, %arg1, %arg2, ... );\n")
{
   // The layout Con::execute expects: the method name, the object's slot,
   // then the arguments.
   FrameTemp<const char*> args((U32)argc - 1);
   // Script's own slot 0, "callMethod", is dropped and the next two are swapped. For argc 5, the
   // slots (callMethod, obj, name, a, b) become (name, obj, a, b), which is argc - 1 = 4 entries.
   args[0] = argv[2];
   args[1] = argv[1];
   for (S32 i = 3; i < argc; i++)
      args[i - 1] = argv[i];
   // Passing true lets the object's own method run after the sub-components have been offered the
   // call.
   object->callMethodArgList((U32)argc - 1, args.address(), true);
}
