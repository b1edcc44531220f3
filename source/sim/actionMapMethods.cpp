// The console methods of action maps.

#include "sim/actionMap.h"

#include "console/console.h"
#include "console/returnText.h"

namespace
{
/// The object a bindObj or unbindObj names; null, after an error, when there is none.
SimObject* findBoundObject(const char* method, const char* name)
{
   // Resolved at the moment of the call, so the object must already exist when script binds or
   // unbinds it. The binding itself keeps only an id, as Node::object shows.
   SimObject* object = Sim::findObject(name);
   if (!object)
      Con::errorf("ActionMap::%s - there is no object %s.", method, name);
   // A null result makes both callers skip their work, so a wrong object name changes no binding.
   // The method argument only fills in the message.
   return object;
}
}

// The least and greatest argument counts include the two entries ahead of the device, so the
// device is argv[2]. A plain bind(keyboard, "a", "jump") arrives with argc 5.
ConsoleMethod(ActionMap, bind, void, 5, 10,
              "( device , action , [ modifier , mod... ] , command ) Use the bind method to associate a function "
              "with a device action. The function is called with the action's value on press, on release and on "
              "movement.\n"
              "@param device The device: keyboard, mouse0, joystick0, ...\n"
              "@param action The action, optionally after modifier keys: \"a\", \"ctrl-shift a\", \"xaxis\", ...\n"
              "@param modifier Letters: D dead zone, I inverted, S or R scale. Each of D and S takes one more "
              "argument: the dead zone as \"begin end\", the scale as a number.\n"
              "@param command The name of the function to call.\n"
              "@return No return value.\n"
              "@sa bindCmd, bindObj, unbind")
{
   // Drops the two leading entries: argc 5 becomes the three texts device, action and function.
   // The null object marks the binding as one to a global function.
   object->processBind(argc - 2, argv + 2, nullptr);
}

// Both count limits are one higher than those of bind, because the object comes as an extra last
// argument.
ConsoleMethod(ActionMap, bindObj, void, 6, 11,
              "(device, action, [modifier spec, mod...], command, object) Use the bindObj method to associate a "
              "method of an object with a device action, as bind does for functions.\n"
              "@param object The object whose method named by command is called.\n"
              "@return No return value.\n"
              "@sa bind, unbindObj")
{
   // The object is always the last argument, wherever the modifier values end. Subtracting 3
   // leaves it out along with the two leading entries, so processBind again finds the function
   // name last: argc 6 gives device, action and command.
   if (SimObject* target = findBoundObject("bindObj", argv[argc - 1]))
      object->processBind(argc - 3, argv + 2, target);
}

// The count is fixed at 6, so argv[5] can be read without a check. A side that should do nothing
// still has to be passed, as "".
ConsoleMethod(ActionMap, bindCmd, void, 6, 6,
              "( device , action , makeCmd , breakCmd ) Use the bindCmd method to run one script command when the "
              "action is pressed and another when it is released. Axes cannot be bound this way.\n"
              "@param makeCmd The command run on press (\"\" for none).\n"
              "@param breakCmd The command run on release (\"\" for none).\n"
              "@return No return value.\n"
              "@sa bind, unbind")
{
   // processBindCmd reports success as a bool, but the console method is void, so script gets no
   // result when a binding is refused.
   object->processBindCmd(argv[2], argv[3], argv[4], argv[5]);
}

ConsoleMethod(ActionMap, unbind, void, 4, 4,
              "( device , action ) Use the unbind method to remove the bindings of a device action.\n"
              "@return No return value.\n"
              "@sa bind, bindCmd")
{
   // No object is passed, so the search is not limited to the binding of one object, unlike in
   // unbindObj.
   object->processUnbind(argv[2], argv[3]);
}

ConsoleMethod(ActionMap, unbindObj, void, 5, 5,
              "(device, action, object) Use the unbindObj method to remove the binding of a device action to a "
              "method of that object.\n"
              "@return No return value.\n"
              "@sa bindObj")
{
   // An object that cannot be found ends the call here. Going on with null would turn the request
   // into a plain unbind.
   if (SimObject* target = findBoundObject("unbindObj", argv[4]))
      object->processUnbind(argv[2], argv[3], target);
}

ConsoleMethod(ActionMap, save, void, 2, 4,
              "( [ fileName ] [ , append ] ) Use the save method to write the map as a script that rebuilds it.\n"
              "@param fileName The file to write; without one the lines are printed to the console.\n"
              "@param append True to add to the end of the file instead of replacing it.\n"
              "@return No return value.")
{
   // Both arguments are optional and are read only when argc covers them: save() has argc 2 and
   // prints to the console, save(file) has argc 3 and replaces the file.
   object->dumpActionMap(argc > 2 ? argv[2] : nullptr, argc > 3 ? dAtob(argv[3]) : false);
}

ConsoleMethod(ActionMap, push, void, 2, 2,
              "() Use the pop method to take this map off the active map set again; push puts it there, where it "
              "is offered input before the maps pushed earlier.\n"
              "@return No return value.\n"
              "@sa pop")
{
   // Without an active set the call does nothing. The order of the set decides who is asked first:
   // handleEvent goes from the last pushed map backwards and leaves out the first one, which
   // handleEventGlobal serves.
   if (SimSet* set = Sim::gActiveActionMapSet)
      set->pushObject(object);
}

ConsoleMethod(ActionMap, pop, void, 2, 2,
              "() Use the pop method to remove this map from the active map set.\n"
              "@return No return value.\n"
              "@sa push")
{
   // Reads the set through peek() and leaves quietly when there is none, since there is then
   // nothing to remove the map from.
   if (SimSet* set = Sim::gActiveActionMapSet.peek())
      set->removeObject(object);
}

ConsoleMethod(ActionMap, getBinding, const char*, 3, 3,
              "( command ) Use the getBinding method to find the actions bound to a function.\n"
              "@param command The function's name.\n"
              "@return The bindings as tab-separated pairs of device and action, or \"\" when there are none.")
{
   // The std::string is a temporary that dies at the end of this statement, so its c_str() must
   // not be returned directly.
   return ReturnText::copy(object->getBinding(argv[2]).c_str());
}

ConsoleMethod(ActionMap, getCommand, const char*, 4, 4,
              "( device , action ) Use the getCommand method to find what an action is bound to.\n"
              "@return The function's name, or the press and release commands separated by a tab; \"\" when "
              "the action is not bound.")
{
   // Copied for the same reason as in getBinding. A tab in the result marks a command binding.
   return ReturnText::copy(object->getCommand(argv[2], argv[3]).c_str());
}

ConsoleMethod(ActionMap, isInverted, bool, 4, 4,
              "( device , action ) Use the isInverted method to learn whether a binding inverts its value.\n"
              "@return True when the binding is inverted.")
{
   const ActionMap::Node* node = object->findQueriedNode(argv[2], argv[3]);
   // An action without a binding counts as not inverted.
   return node && (node->flags & ActionMap::Node::Inverted);
}

ConsoleMethod(ActionMap, getScale, F32, 4, 4,
              "( device , action ) Use the getScale method to get the scale a binding applies to its value.\n"
              "@return The scale, or 1 when the binding has none.")
{
   const ActionMap::Node* node = object->findQueriedNode(argv[2], argv[3]);
   // The && binds tighter than the ?:, so a missing node and a node without the flag both give 1.
   // scaleFactor is read only when HasScale is set.
   return node && (node->flags & ActionMap::Node::HasScale) ? node->scaleFactor : 1.0f;
}

ConsoleMethod(ActionMap, getDeadZone, const char*, 4, 4,
              "( device , action ) Use the getDeadZone method to get the range of values a binding turns into 0.\n"
              "@return The dead zone as \"begin end\"; \"0 0\" when the binding has none.")
{
   const ActionMap::Node* node = object->findQueriedNode(argv[2], argv[3]);
   // Script can tell the cases apart: "" means no binding was found, "0 0" a binding without a
   // dead zone.
   if (!node)
      return "";
   if (!(node->flags & ActionMap::Node::HasDeadZone))
      return "0 0";
   char* result = Con::getReturnBuffer(64);
   // Same "begin end" form that bind takes for its D value, for example "-0.1 0.1". Two %g
   // numbers, a blank and the ending zero fit easily in 64 characters.
   dSprintf(result, 64, "%g %g", (F64)node->deadZoneBegin, (F64)node->deadZoneEnd);
   return result;
}
