// Script methods of behaviour templates, instances and components.

#include "component/behaviorComponent.h"

#include <string>

namespace
{
/// The instance a script names (by name or id), or null for anything else.
BehaviorInstance* findInstance(const char* text)
{
   // Starts as null, so a lookup that assigns nothing gives null. Callers either pass that null on
   // to a method that refuses it or test it themselves.
   BehaviorInstance* bi = nullptr;
   Sim::findObject(text, bi);
   return bi;
}
}

//---------------------------------------------------------------- templates

ConsoleMethod(BehaviorTemplate, addBehaviorField, void, 5, 7,
              "(fieldName, desc, type, [defaultValue, userData])\n"
              "Adds a named BehaviorField to a Behavior Template\n"
              "@param fieldName The name of this field\n"
              "@param desc The Description of this field\n"
              "@param type The DataType for this field (default, int, float, Point2F, bool, enum, Object, keybind, "
              "color)\n"
              "@param defaultValue The Default value for this field\n"
              "@param userData An extra data field that can be used for custom data on a per-field basis<br>Usage "
              "for default types<br>-enum: a TAB separated list of possible values<br>-object: the K2D object type "
              "that are valid choices for the field.  The object types observe inheritance, so if you have a "
              "k2dSceneObject field you will be able to choose k2dStaticSrpites, k2dAnimatedSprites, etc.\n"
              "@return Nothing\n")
{
   // argc also counts the method name and the object, so script arguments begin at argv[2] and the
   // optional ones at argv[5]. An argument left out goes on as null, which addBehaviorField stores
   // as an empty string.
   const char* defaultValue = argc > 5 ? argv[5] : nullptr;
   const char* userData = argc > 6 ? argv[6] : nullptr;
   object->addBehaviorField(argv[2], argv[3], argv[4], defaultValue, userData);
}

// Valid indexes for the three field queries below run from 0 to this count less one.
ConsoleMethod(BehaviorTemplate, getBehaviorFieldCount, S32, 2, 2,
              "() - Get the number of BehaviorField's on this object\n"
              "@return Returns the number of BehaviorFields as a nonnegative integer\n")
{
   return (S32)object->getBehaviorFieldCount();
}

namespace
{
const BehaviorTemplate::BehaviorField* fieldAt(BehaviorTemplate* object, const char* indexText)
{
   const S32 index = dAtoi(indexText);
   // A negative index is refused before the cast: as a U32, -1 would become 4294967295. Callers
   // treat null as "no such field" and answer with an empty string.
   return index < 0 ? nullptr : object->getBehaviorField((U32)index);
}
}

ConsoleMethod(BehaviorTemplate, getBehaviorField, const char*, 3, 3,
              "(int index) - Gets a Tab-Delimited list of information about a BehaviorField specified by Index\n"
              "@param index The index of the behavior\n"
              "@return FieldName, FieldType and FieldDefaultValue, each separated by a TAB character.\n")
{
   const BehaviorTemplate::BehaviorField* field = fieldAt(object, argv[2]);
   if (!field)
      return "";
   char* buffer = Con::getReturnBuffer(1024);
   // A field "speed" of type "float" with default "10" comes back as "speed", "float" and "10"
   // with tabs between. The text has to fit in 1024 bytes with its terminator. None of the three
   // strings can be null here, because addBehaviorField turns nulls into empty strings.
   dSprintf(buffer, 1024, "%s\t%s\t%s", field->mName, field->mType, field->mDefaultValue);
   return buffer;
}

ConsoleMethod(BehaviorTemplate, getBehaviorFieldUserData, const char*, 3, 3,
              "(int index) - Gets the UserData associated with a field by index in the field list\n"
              "@param index The index of the behavior\n"
              "@return Returns a string representing the user data of this field\n")
{
   const BehaviorTemplate::BehaviorField* field = fieldAt(object, argv[2]);
   // The user data is an interned string, so the pointer can be returned without a copy.
   return field ? field->mUserData : "";
}

ConsoleMethod(BehaviorTemplate, getBehaviorFieldDescription, const char*, 3, 3,
              "(int index) - Gets a field description by index\n"
              "@param index The index of the behavior\n"
              "@return Returns a string representing the description of this field\n")
{
   const BehaviorTemplate::BehaviorField* field = fieldAt(object, argv[2]);
   // A field can exist without a description: getDescriptionText gives null when it cannot read
   // the file it was pointed to.
   if (!field || !field->mDescription)
      return "";
   // Goes through a return buffer, unlike the user data: the description is heap memory that the
   // template's destructor frees.
   return Con::getReturnBuffer(field->mDescription);
}

ConsoleMethod(BehaviorTemplate, createInstance, S32, 2, 2,
              "() - Create an instance of this behavior\n"
              "@return (BehaviorInstance inst) The behavior instance created")
{
   BehaviorInstance* bi = object->createInstance();
   // Script sees 0 when the instance could not be registered. A new instance is registered but not
   // yet attached to a component; addBehavior does that.
   return bi ? (S32)bi->getId() : 0;
}

//---------------------------------------------------------------- instances

ConsoleMethod(BehaviorInstance, getTemplateName, const char*, 2, 2,
              "() - Get the template name of this behavior\n"
              "@return (string name) The name of the template this behaivor was created from")
{
   StringTableEntry name = object->getTemplateName();
   // The name is null once the template is gone, since the instance holds it only weakly.
   return name ? name : "";
}

ConsoleFunction(copyBehaviorToComponent, S32, 3, 3, "(behavior, component)Copies a behaviors values to a component")
{
   // Both arguments are read as numeric ids here, while the component methods below look instances
   // up from the text itself.
   const S32 behaviorId = dAtoi(argv[1]);
   const S32 componentId = dAtoi(argv[2]);
   // Any SimObject will do as the target; it need not be a BehaviorComponent.
   SimObject* component = Sim::findObject((SimObjectId)componentId);
   if (!component)
   {
      Con::errorf("copyBehaviorToComponent cannot find component with ID %i", componentId);
      return 0;
   }
   // The cast turns both a missing object and one of another class into null, so a single template
   // test below covers every bad source. That case returns 0 without a message.
   BehaviorInstance* bi = dynamic_cast<BehaviorInstance*>(Sim::findObject((SimObjectId)behaviorId));
   BehaviorTemplate* btemplate = bi ? bi->getTemplate() : nullptr;
   if (!btemplate)
      return 0;
   // Only the fields declared by the template are copied; other dynamic fields of the instance
   // stay behind. With "speed" declared and set to 5 on the instance, the component ends up with
   // its own "speed" of 5.
   for (U32 i = 0; i < btemplate->getBehaviorFieldCount(); i++)
   {
      StringTableEntry field = btemplate->getBehaviorField(i)->mName;
      // Copied: the value may sit in a shared buffer.
      const std::string value = bi->getDataField(field, nullptr);
      component->setDataField(field, nullptr, value.c_str());
   }
   return 1;
}

//---------------------------------------------------------------- components

ConsoleMethod(BehaviorComponent, addBehavior, bool, 3, 3,
              "(BehaviorInstance bi) - Add a behavior to the object\n"
              "@param bi The behavior instance to add"
              "@return (bool success) Whether or not the behavior was successfully added")
{
   // An unknown instance arrives as null and is refused with false. Adding one that is already
   // attached moves it to the end and calls "onBehaviorAdd" again; the delay of 0 means no second,
   // scheduled call.
   return object->addBehavior(findInstance(argv[2]), 0);
}

ConsoleMethod(BehaviorComponent, removeBehavior, bool, 3, 4,
              "(BehaviorInstance bi, [bool deleteBehavior = true])\n"
              "@param bi The behavior instance to remove\n"
              "@param deleteBehavior Whether or not to delete the behavior\n"
              "@return (bool success) Whether the behavior was successfully removed")
{
   const bool deleteBehavior = argc > 3 ? dAtob(argv[3]) : true;
   // When the instance is kept, it stays registered and still refers to its former owner. It can
   // be attached elsewhere all the same, because addBehavior also checks that the former owner
   // still holds it.
   return object->removeBehavior(findInstance(argv[2]), deleteBehavior);
}

ConsoleMethod(BehaviorComponent, clearBehaviors, void, 2, 2,
              "() - Clear all behavior instances\n"
              "@return No return value")
{
   // Removes and deletes from the front until the set is empty, so a behaviour added by an
   // "onBehaviorRemove" script goes too.
   object->clearBehaviors();
}

ConsoleMethod(BehaviorComponent, getBehaviorByIndex, S32, 3, 3,
              "(int index) - Gets a particular behavior\n"
              "@param index The index of the behavior to get\n"
              "@return (BehaviorInstance bi) The behavior instance you requested")
{
   // The index is the behaviour's place in the call order, which changes when behaviours are
   // added, removed or reordered. Outside the range the result is 0.
   BehaviorInstance* bi = object->getBehavior(dAtoi(argv[2]));
   return bi ? (S32)bi->getId() : 0;
}

ConsoleMethod(BehaviorComponent, getBehavior, S32, 3, 3,
              "(string BehaviorTemplateName) - gets a behavior\n"
              "@param BehaviorTemplateName The name of the template of the behavior instance you want\n"
              "@return (BehaviorInstance bi) The behavior instance you requested")
{
   // Interned because getBehavior compares name pointers, not characters. When several instances
   // share a template, the first in order is returned.
   BehaviorInstance* bi = object->getBehavior(StringTable->insert(argv[2]));
   return bi ? (S32)bi->getId() : 0;
}

ConsoleMethod(BehaviorComponent, reOrder, bool, 3, 4,
              "(BehaviorInstance inst, [int desiredIndex = 0])\n"
              "@param inst The behavior instance you want to reorder\n"
              "@param desiredIndex The index you want the behavior instance to be reordered to\n"
              "@return (bool success) Whether or not the behavior instance was successfully reordered")
{
   BehaviorInstance* bi = findInstance(argv[2]);
   if (!bi)
      return false;
   const S32 index = argc > 3 ? dAtoi(argv[3]) : 0;
   // A negative index becomes a huge U32 and fails the range check in reOrder. With three
   // behaviours, 3 moves the instance to the end, while 4 and -1 return false.
   return object->reOrder(bi, (U32)index);
}

ConsoleMethod(BehaviorComponent, getBehaviorCount, S32, 2, 2,
              "() - Get the count of behaviors on an object\n"
              "@return (int count) The number of behaviors on an object")
{
   return object->getBehaviorCount();
}
