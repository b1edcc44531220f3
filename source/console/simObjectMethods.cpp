// The console methods every object answers: identity and naming, fields by
// name, namespace settings, scheduling, deletion and the dump inspection.
// A method's own arguments start at argv[2]; argv[1] is the object's id.

#include "console/simBase.h"

#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/consoleInternal.h"
#include "console/simFieldDictionary.h"
#include "core/frameAllocator.h"

namespace
{
// Script-side entry points for SimObject: a method body here takes the resolved object and its
// text arguments, converts what it needs, and hands the work to the object, its class record, its
// dynamic field dictionary or Sim. Null strings from the object's name getters become "" on the
// way back to script. The persistent field queries and the dump share one filter, so they agree on
// what counts as a field. The call and schedule methods rebuild the argument list before passing
// it on. No state is kept here between calls.
typedef AbstractClassRep::Field Field;

/// Deprecated fields and group markers are records, not fields.
inline bool isPlainField(const Field& field)
{
   // getFieldCount, getField and dump all depend on this test. If only one of them changed its
   // idea of a field, a script looping from 0 to the count would miss names or run past the end.
   return field.type != AbstractClassRep::DepricatedFieldType &&
          field.type != AbstractClassRep::StartGroupFieldType && field.type != AbstractClassRep::EndGroupFieldType;
}

// The sort moves pointers, not records, so the comparison gets pointers to pointers. Case is
// ignored, and names that differ only in case compare as equal, which leaves their order open.
S32 compareFieldNames(const Field* const* a, const Field* const* b)
{
   return dStricmp((*a)->pFieldname, (*b)->pFieldname);
}

// dQsort passes the addresses of two array elements without a type. The casts hold only while the
// array contains const Field*, as the one in dump does; sorting an array of Field records would
// need another function.
S32 compareFieldsByName(const void* a, const void* b)
{
   return compareFieldNames(static_cast<const Field* const*>(a), static_cast<const Field* const*>(b));
}
}

//---------------------------------------------------------------- naming and identity

ConsoleMethod(SimObject, setName, void, 3, 3, "obj.setName(newName)")
{
   object->assignName(argv[2]);
}

ConsoleMethod(SimObject, getName, const char*, 2, 2, "obj.getName()")
{
   // An unnamed object can have a null name, while script expects text, so null is turned into "".
   const char* name = object->getName();
   return name ? name : "";
}

ConsoleMethod(SimObject, getClassName, const char*, 2, 2, "obj.getClassName()")
{
   return object->getClassName();
}

ConsoleMethod(SimObject, setInternalName, void, 3, 3, "string InternalName")
{
   object->setInternalName(argv[2]);
}

ConsoleMethod(SimObject, getInternalName, const char*, 2, 2, "getInternalName returns the objects internal name")
{
   const char* name = object->getInternalName();
   return name ? name : "";
}

ConsoleMethod(SimObject, dumpClassHierarchy, void, 2, 2, "obj.dumpClassHierarchy()")
{
   object->dumpClassHierarchy();
}

ConsoleMethod(SimObject, isMemberOfClass, bool, 3, 3,
              " isMemberOfClass(string classname) -- returns true if this object is a member of the specified "
              "class")
{
   // Starts at the object's own class and climbs to the root, so the class itself matches as well
   // as its ancestors. Only engine class records are compared, ignoring case; a namespace set from
   // script is not considered. An unknown class name just runs off the top of the chain and gives
   // false.
   for (AbstractClassRep* rep = object->getClassRep(); rep; rep = rep->getParentClass())
      if (!dStricmp(rep->getClassName(), argv[2]))
         return true;
   return false;
}

ConsoleMethod(SimObject, getId, S32, 2, 2,
              "() Use the getId method to get the numeric ID of this shape.\n"
              "@return Returns the unique numeric ID of this shape.\n"
              "@sa getName, setName")
{
   return (S32)object->getId();
}

// The root group's id reads as -1 too: a top-level object answers like one
// in no group.
ConsoleMethod(SimObject, getGroup, S32, 2, 2,
              "() Use the getGroup method to determine if this object is contained in a SimGroup and if so, "
              "which one.\n@return Returns the ID of the SimGroup this shape is in or zero if the shape is "
              "not contained in a SimGroup")
{
   SimGroup* group = object->getGroup();
   // An object in no group answers -1, not 0, so that is the value a caller has to compare with.
   return group ? (S32)group->getId() : -1;
}

ConsoleMethod(SimObject, delete, void, 2, 2,
              "() Use the delete method to delete this object.\nWhen an object is deleted, it automatically: "
              "Unregisters its ID and name (if it has one) with the engine. Removes itself from any SimGroup "
              "or SimSet it may be a member of. (eventually) returns the memory associated with itself and "
              "its non-dynamic members. Cancels all pending %obj.schedule() events. For objects in the GameBase, "
              "ScriptObject, or GUIControl hierarchies, an object will first: Call the onRemove() method "
              "for the object's namespace\n@return No return value.")
{
   // Nothing that uses the object may be added after this call, as the object may no longer exist
   // when it returns.
   object->deleteObject();
}

ConsoleMethod(SimObject, getType, S32, 2, 2,
              "() Use the getType method to get the type for this object. This type is an integer value composed "
              "of bitmasks. For simplicity, these bitmasks are defined in the engine and exposed for our "
              "use as global variables.\nTo simplify the writing of scripts, a set of globals has been provided "
              "containing the bit setting for each class corresponding to a particular type. For a complete "
              "list of the bit masks, see the 'Shape Type Bitmasks' table. \n"
              "-$TypeMasks::GameBaseObjectType \n-- $TypeMasks::EnvironmentObjectType \n"
              "-- $TypeMasks::ExplosionObjectType \n-- $TypeMasks::ProjectileObjectType \n"
              "-- $TypeMasks::ShapeBaseObjectType \n--- $TypeMasks::CameraObjectType \n"
              "--- $TypeMasks::ItemObjectType \n--- $TypeMasks::MarkerObjectType \n"
              "--- $TypeMasks::PlayerObjectType \n--- $TypeMasks::StaticShapeObjectType \n"
              "--- $TypeMasks::VehicleObjectType \n-- $TypeMasks::TriggerObjectType \n"
              "- $TypeMasks::InteriorObjectType \n- $TypeMasks::StaticObjectType \n"
              "- $TypeMasks::TerrainObjectType \n- $TypeMasks::VehicleBlockerObjectType \n"
              "- $TypeMasks::WaterObjectType Two interesting general masks are: \n"
              "$TypeMasks::EnvironmentObjectType \x96"
              " Matches sky, sun, lightning, particle emitter nodes. \n"
              "$TypeMasks::StaticObjectType \x96"
              " Matches \x96"
              " fxFoliageReplicator, fxLight, fxShapeReplicator, fxSunlight, interiorInstance, lightning, "
              "mirrorSubObject, missionMarker, staticShape, terrain, tsStatic\n"
              "@return Returns a bit mask containing one or more set bits.\n"
              "@sa getClassName")
{
   // The mask travels as a signed integer, so a set top bit reads as a negative number. Test it
   // with a bitwise and, not with greater or less.
   return (S32)object->getType();
}

ConsoleMethod(SimObject, isMethod, bool, 3, 3, "obj.isMethod(string method name)")
{
   return object->isMethod(argv[2]);
}

ConsoleMethod(SimObject, isChildOfGroup, bool, 3, 3,
              " returns true, if we are in the specified simgroup - or a subgroup thereof")
{
   // The group is given by id only: a name reads as id 0, which is no object.
   SimGroup* group = dynamic_cast<SimGroup*>(Sim::findObject((SimObjectId)dAtoi(argv[2])));
   // The cast gives null both for an id that finds nothing and for an object that is not a
   // SimGroup, such as a plain SimSet, so either case answers false.
   return group && object->isChildOfGroup(group);
}

//---------------------------------------------------------------- namespaces

ConsoleMethod(SimObject, getClassNamespace, const char*, 2, 2, "")
{
   const char* name = object->getClassNamespace();
   return name ? name : "";
}

ConsoleMethod(SimObject, getSuperClassNamespace, const char*, 2, 2, "")
{
   const char* name = object->getSuperClassNamespace();
   return name ? name : "";
}

// Both accept a call without the name; it changes nothing.
ConsoleMethod(SimObject, setClassNamespace, void, 2, 3, "")
{
   if (argc > 2)
      object->setClassNamespace(argv[2]);
}

ConsoleMethod(SimObject, setSuperClassNamespace, void, 2, 3, "")
{
   if (argc > 2)
      object->setSuperClassNamespace(argv[2]);
}

//---------------------------------------------------------------- fields by name

ConsoleMethod(SimObject, getFieldValue, const char*, 3, 3, "obj.getFieldValue(fieldName);")
{
   // Inserting interns the name, so even a question about an unknown field adds its text to the
   // string table. getFieldType uses lookup and adds nothing.
   return object->getDataField(StringTable->insert(argv[2]), nullptr);
}

ConsoleMethod(SimObject, setFieldValue, bool, 4, 4, "obj.setFieldValue(fieldName,value);")
{
   object->setDataField(StringTable->insert(argv[2]), nullptr, argv[3]);
   // True only says that the call was made; it does not tell whether the name matched a persistent
   // field or how the value was taken.
   return true;
}

ConsoleMethod(SimObject, getFieldType, const char*, 3, 3, "obj.getFieldType(fieldName);")
{
   // A name never interned is no field name either.
   StringTableEntry name = StringTable->lookup(argv[2]);
   // Failures fall through in steps: an unknown name gives type -1, a negative type gives no
   // console type, and no console type gives "". The sign test keeps negative types away from
   // getType.
   S32 type = name ? object->getDataFieldType(name, nullptr) : -1;
   ConsoleBaseType* cbt = type >= 0 ? ConsoleBaseType::getType(type) : nullptr;
   return cbt ? cbt->getTypeClassName() : "";
}

ConsoleMethod(SimObject, getDynamicFieldCount, S32, 2, 2, "obj.getDynamicFieldCount()")
{
   SimFieldDictionary* fields = object->getFieldDictionary();
   // The dictionary pointer may be null, which counts as zero dynamic fields.
   return fields ? (S32)fields->getFieldCount() : 0;
}

ConsoleMethod(SimObject, getDynamicField, const char*, 3, 3, "obj.getDynamicField(index)")
{
   S32 index = dAtoi(argv[2]);
   SimFieldDictionary* fields = object->getFieldDictionary();
   // Without the sign test, an index of -1 would skip the loop below and return the first entry as
   // if 0 had been asked for.
   if (fields && index >= 0)
   {
      // Entries can only be reached by walking. Index 2 steps over two entries and stops at the
      // third; an index past the end stops on null and falls through to the warning. The order is
      // the table's, so removing a field can shift the indexes of others.
      SimFieldDictionaryIterator walk(fields);
      for (S32 i = 0; i < index && *walk; i++)
         ++walk;
      if (SimFieldDictionary::Entry* entry = *walk)
      {
         // The size includes the terminator, so a name longer than 255 characters comes back cut.
         char* buffer = Con::getReturnBuffer(256);
         dSprintf(buffer, 256, "%s", entry->slotName);
         return buffer;
      }
   }
   Con::warnf("Invalid dynamic field index passed to SimObject::getDynamicField!");
   return "";
}

ConsoleMethod(SimObject, getFieldCount, S32, 2, 2, "() - Gets the number of persistent fields on the object.")
{
   S32 count = 0;
   // An array field is a single record and counts once, whatever its elementCount. Valid indexes
   // for getField run from 0 to this count minus 1.
   for (const Field& field : object->getFieldList())
      if (isPlainField(field))
         count++;
   return count;
}

ConsoleMethod(SimObject, getField, const char*, 3, 3, "(int index) - Gets the name of the field at the given index.")
{
   S32 index = dAtoi(argv[2]);
   // Counting down from a negative index would never meet 0, so the walk is not started.
   if (index < 0)
      return "";
   // The index drops only on plain fields, because the filter is tested first. With a group
   // marker, A, a deprecated field and B, index 1 skips the marker, drops to 0 at A, skips the
   // deprecated field and returns B. The order is that of the class's list, not the sorted one
   // dump prints.
   for (const Field& field : object->getFieldList())
      if (isPlainField(field) && index-- == 0)
         return field.pFieldname;
   return "";
}

//---------------------------------------------------------------- calls and events

ConsoleMethod(SimObject, call, const char*, 2, 0, "( %args ) - Dynamically call a method on an object.")
{
   // Without a method name there is nothing to call.
   if (argc < 3)
      return "";
   // method name, the id's place, then the arguments.
   FrameTemp<const char*> callArgv(argc - 1);
   // For argv of call, id, method, a, b, argc is 5 and the new list has 4 entries: method, id, a,
   // b. Arguments therefore move down by one place, and with no arguments the two fixed entries
   // fill the list exactly.
   callArgv[0] = argv[2];
   callArgv[1] = argv[1];
   for (S32 i = 3; i < argc; i++)
      callArgv[i - 1] = argv[i];
   return Con::execute(object, argc - 1, callArgv);
}

ConsoleMethod(SimObject, schedule, S32, 4, 0,
              "(time , command , <arg1 ... argN> ) Use the schedule method to schedule an action to be executed "
              "upon this object time milliseconds in the future.\nThe major difference between this and the "
              "schedule console function is that if this object is deleted prior to the scheduled event, "
              "the event is automatically canceled. times should not be treated as exact since some 'simulation "
              "delay' is to be expected. The minimum resolution for a scheduled event is \"32 ms, or one "
              "tick. schedule does not validate the existence of command. i.e. If you pass an invalid console "
              "method name, the schedule() method will still return a schedule ID, but the subsequent event "
              "will fail silently.\n@param time Time in milliseconds till action is scheduled to occur.\n"
              "@param command Name of the command to execute. This command must be scoped to this object "
              "(i.e. It must exist in the namespace of the object), otherwise the schedule call will fail.\n"
              "@param arg1...argN These are optional arguments which will be passed to command. This version "
              "of schedule automatically passes the ID of %obj as arg0 to command.\n"
              "@return Returns an integer schedule ID.\n@sa See the schedule console function and its corresponding "
              "helper functions.")
{
   U32 delay = Sim::delayFromText(argv[2]);
   // command, the id's place, then the arguments.
   FrameTemp<const char*> callArgv(argc - 2);
   // For argv of schedule, id, time, command, a, argc is 5 and the list has 3 entries: command,
   // id, a. The time is used up here, so arguments move down by two. The declared minimum of 4
   // guarantees both fixed entries, which is why no count check is needed as in call.
   callArgv[0] = argv[3];
   callArgv[1] = argv[1];
   for (S32 i = 4; i < argc; i++)
      callArgv[i - 2] = argv[i];
   // The temporary list ends with this method although the command runs later, so Sim::schedule
   // has to take what it needs before it returns.
   return (S32)Sim::schedule(delay, object, argc - 2, callArgv, true);
}

//---------------------------------------------------------------- dump

ConsoleMethod(SimObject, dump, void, 2, 2,
              "() Use the dump method to display the following information about this object: All engine "
              "and script registered console methods (including parent methods) for this object, all Non-Dynamic "
              "Fields AND all Dynamic Fields\n@return No return value")
{
   Con::printf("Member Fields:");
   const AbstractClassRep::FieldList& list = object->getFieldList();
   // Pointers are sorted instead of the class's own list, whose order must stay as it is: getField
   // indexes by it and object streams write fields in it.
   Vector<const Field*> sorted;
   for (const Field& field : list)
      if (isPlainField(field))
         sorted.push_back(&field);
   // Fewer than two fields need no sorting, and an empty vector has no first element to pass.
   if (sorted.size() > 1)
      dQsort(sorted.address(), sorted.size(), sizeof(const Field*), compareFieldsByName);

   for (const Field* field : sorted)
   {
      for (S32 i = 0; i < field->elementCount; i++)
      {
         // The field's data starts offset bytes from the start of the object. The element number
         // goes in separately, so the address stays the same for every element of an array.
         const char* text =
            Con::getData(field->type, (U8*)object + field->offset, i, field->table, field->flag);
         // The field's own getter has the last word on the text. It may return null, which leaves
         // that element out of the dump, so the null test has to follow it.
         text = field->getDataFn(object, text);
         if (!text)
            continue;
         // A field with 3 elements prints with indexes 0, 1 and 2; a single one passes -1 in place
         // of an index.
         SimFieldDictionary::printFieldLine(field->pFieldname, field->elementCount > 1 ? i : -1, text);
      }
   }

   Con::printf("Tagged Fields:");
   if (SimFieldDictionary* fields = object->getFieldDictionary())
      fields->printFields(object);

   Con::printf("Methods:");
   if (Namespace* ns = object->getNamespace())
   {
      Vector<Namespace::Entry*> entries;
      ns->getEntryList(&entries);
      // A method may have no usage text, and a null must not reach the %s.
      for (Namespace::Entry* entry : entries)
         Con::printf("  %s() - %s", entry->mFunctionName, entry->mUsage ? entry->mUsage : "");
   }
}

//---------------------------------------------------------------- wrong-class calls

void Con::reportWrongClass(SimObject* object, const char* methodName, const char* className)
{
   // With no object, the message shows id 0 and an empty class name, so the report itself never
   // goes through a null pointer. It only prints; nothing is run or returned from here.
   Con::errorf("%s::%s - object %d is a %s, not a %s; the method is not run.", className, methodName,
               object ? (S32)object->getId() : 0, object ? object->getClassName() : "", className);
}
