// The console methods of every object and the "SimFunctions" console
// functions: their registrations and usage texts, wrong-count warnings, what
// they do, and the dump of a ScriptObject against a golden text.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/scriptObjects.h"
#include "simTestSupport.h"

namespace
{
// Drives the console methods and functions from C++ and compares the strings they return, the
// lines they print and the engine state they leave. Two tables hold the expected registrations and
// feed both the registration test and the wrong-count test, so editing a row changes what both
// demand. The behaviour tests send method calls through callMethod, which lays out the arguments
// as the console expects, then often confirm the effect through the engine's own accessors.
// Scheduling is tested by moving the simulation clock with Sim::advanceTime, and console output is
// collected by a ConsoleCapture opened before the call under test.
typedef RegistrationRow Registration;

// The usage texts as the engine's documentation has always shown them,
// oddities included; "getType" holds the byte 0x96 (a Windows-1252 en dash).
const Registration kMethods[] = {
      {"setName", 3, 3,
       "obj.setName(newName)"},
      {"getName", 2, 2,
       "obj.getName()"},
      {"getClassName", 2, 2,
       "obj.getClassName()"},
      {"getFieldValue", 3, 3,
       "obj.getFieldValue(fieldName);"},
      {"setFieldValue", 4, 4,
       "obj.setFieldValue(fieldName,value);"},
      {"getFieldType", 3, 3,
       "obj.getFieldType(fieldName);"},
      {"call", 2, 0,
       "( %args ) - Dynamically call a method on an object."},
      {"setInternalName", 3, 3,
       "string InternalName"},
      {"getInternalName", 2, 2,
       "getInternalName returns the objects internal name"},
      {"dumpClassHierarchy", 2, 2,
       "obj.dumpClassHierarchy()"},
      {"isMemberOfClass", 3, 3,
       " isMemberOfClass(string classname) -- returns true if this object is a member of the specified "
       "class"},
      {"getId", 2, 2,
       "() Use the getId method to get the numeric ID of this shape.\n@return Returns the unique numeric "
       "ID of this shape.\n@sa getName, setName"},
      {"getGroup", 2, 2,
       "() Use the getGroup method to determine if this object is contained in a SimGroup and if so, which "
       "one.\n@return Returns the ID of the SimGroup this shape is in or zero if the shape is not contained "
       "in a SimGroup"},
      {"delete", 2, 2,
       "() Use the delete method to delete this object.\nWhen an object is deleted, it automatically: Unregisters "
       "its ID and name (if it has one) with the engine. Removes itself from any SimGroup or SimSet it "
       "may be a member of. (eventually) returns the memory associated with itself and its non-dynamic "
       "members. Cancels all pending %obj.schedule() events. For objects in the GameBase, ScriptObject, "
       "or GUIControl hierarchies, an object will first: Call the onRemove() method for the object's namespace\n@return "
       "No return value."},
      {"schedule", 4, 0,
       "(time , command , <arg1 ... argN> ) Use the schedule method to schedule an action to be executed "
       "upon this object time milliseconds in the future.\nThe major difference between this and the schedule "
       "console function is that if this object is deleted prior to the scheduled event, the event is automatically "
       "canceled. times should not be treated as exact since some 'simulation delay' is to be expected. "
       "The minimum resolution for a scheduled event is \"32 ms, or one tick. schedule does not validate "
       "the existence of command. i.e. If you pass an invalid console method name, the schedule() method "
       "will still return a schedule ID, but the subsequent event will fail silently.\n@param time Time "
       "in milliseconds till action is scheduled to occur.\n@param command Name of the command to execute. "
       "This command must be scoped to this object (i.e. It must exist in the namespace of the object), "
       "otherwise the schedule call will fail.\n@param arg1...argN These are optional arguments which will "
       "be passed to command. This version of schedule automatically passes the ID of %obj as arg0 to command.\n@return "
       "Returns an integer schedule ID.\n@sa See the schedule console function and its corresponding helper "
       "functions."},
      {"getDynamicFieldCount", 2, 2,
       "obj.getDynamicFieldCount()"},
      {"getDynamicField", 3, 3,
       "obj.getDynamicField(index)"},
      {"getFieldCount", 2, 2,
       "() - Gets the number of persistent fields on the object."},
      {"getField", 3, 3,
       "(int index) - Gets the name of the field at the given index."},
      {"dump", 2, 2,
       "() Use the dump method to display the following information about this object: All engine and script "
       "registered console methods (including parent methods) for this object, all Non-Dynamic Fields AND "
       "all Dynamic Fields\n@return No return value"},
      {"getType", 2, 2,
       "() Use the getType method to get the type for this object. This type is an integer value composed "
       "of bitmasks. For simplicity, these bitmasks are defined in the engine and exposed for our use as "
       "global variables.\nTo simplify the writing of scripts, a set of globals has been provided containing "
       "the bit setting for each class corresponding to a particular type. For a complete list of the bit "
       "masks, see the 'Shape Type Bitmasks' table. \n-$TypeMasks::GameBaseObjectType \n-- $TypeMasks::EnvironmentObjectType "
       "\n-- $TypeMasks::ExplosionObjectType \n-- $TypeMasks::ProjectileObjectType \n-- $TypeMasks::ShapeBaseObjectType "
       "\n--- $TypeMasks::CameraObjectType \n--- $TypeMasks::ItemObjectType \n--- $TypeMasks::MarkerObjectType "
       "\n--- $TypeMasks::PlayerObjectType \n--- $TypeMasks::StaticShapeObjectType \n--- $TypeMasks::VehicleObjectType "
       "\n-- $TypeMasks::TriggerObjectType \n- $TypeMasks::InteriorObjectType \n- $TypeMasks::StaticObjectType "
       "\n- $TypeMasks::TerrainObjectType \n- $TypeMasks::VehicleBlockerObjectType \n- $TypeMasks::WaterObjectType "
       "Two interesting general masks are: \n$TypeMasks::EnvironmentObjectType \x96"
       " Matches sky, sun, lightning, particle emitter nodes. \n$TypeMasks::StaticObjectType \x96"
       " Matches \x96"
       " fxFoliageReplicator, fxLight, fxShapeReplicator, fxSunlight, interiorInstance, lightning, mirrorSubObject, "
       "missionMarker, staticShape, terrain, tsStatic\n@return Returns a bit mask containing one or more "
       "set bits.\n@sa getClassName"},
      {"isMethod", 3, 3,
       "obj.isMethod(string method name)"},
      {"isChildOfGroup", 3, 3,
       " returns true, if we are in the specified simgroup - or a subgroup thereof"},
      {"getClassNamespace", 2, 2, ""},
      {"getSuperClassNamespace", 2, 2, ""},
      {"setClassNamespace", 2, 3, ""},
      {"setSuperClassNamespace", 2, 3, ""},
};

// Counts include the function's own name, so 2, 2 means exactly one argument. A function has no
// object slot, unlike the methods above, where 2, 2 means no argument at all. A maximum of 0 means
// no upper limit. In the "schedule" text the dash is the three UTF-8 bytes E2 80 93, not the
// single byte used in "getType"; keep the two apart when editing.
const Registration kFunctions[] = {
      {"nameToID", 2, 2,
       "( objectName ) Use the nameToID function to convert an object name into an object ID.\nThis function "
       "is a helper for those odd cases where a string will not covert properly, but generally this can "
       "be replaced with a statement like: (\"someName\")\n@param objectName A string containing the name "
       "of an object.\n@return Returns a positive non-zero value if the name corresponds to an object, "
       "or a -1 if it does not."},
      {"isObject", 2, 2,
       "( handle ) Use the isObject function to check if the name or ID specified in handle is a valid "
       "object.\n@param handle A name or ID of a possible object.\n@return Returns true if handle refers "
       "to a valid object, false otherwise"},
      {"cancel", 2, 2,
       "( eventID ) Use the cancel function to cancel a previously scheduled event as specified by eventID.\n@param "
       "eventID The numeric ID of a previously scheduled event.\n@return No return value.\n@sa getEventTimeLeft, "
       "getScheduleDuration, getTimeSinceStart, isEventPending, schedule, obj.schedule"},
      {"isEventPending", 2, 2,
       "( eventID ) Use the isEventPending function to see if the event associated with eventID is still "
       "pending.\nWhen an event passes, the eventID is removed from the event queue, becoming invalid, "
       "so there is no discnerable difference between a completed event and a bad event ID.\n@param eventID "
       "The numeric ID of a previously scheduled event.\n@return Returns true if this event is still outstanding "
       "and false if it has passed or eventID is invalid.\n@sa cancel, getEventTimeLeft, getScheduleDuration, "
       "getTimeSinceStart, schedule, obj.schedule"},
      {"getEventTimeLeft", 2, 2,
       "( eventID ) Use the getEventTimeLeft function to determine how much time remains until the event "
       "specified by eventID occurs.\n@param eventID The numeric ID of a previously scheduled event.\n@return "
       "Returns a non-zero integer value equal to the milliseconds until the event specified by eventID "
       "will occur. However, if eventID is invalid, or the event has passed, this function will return "
       "zero.\n@sa cancel, getScheduleDuration, getTimeSinceStart, isEventPending, schedule, obj.schedule"},
      {"getScheduleDuration", 2, 2,
       " ( eventID ) Use the getScheduleDuration function to determine how long the event associated with "
       "eventID was scheduled for.\n@param eventID The numeric ID of a previously scheduled event.\n@return "
       "Returns a non-zero integer value equal to the milliseconds used in the schedule call that created "
       "this event. However, if eventID is invalid, this function will return zero.\n@sa cancel, getEventTimeLeft, "
       "getTimeSinceStart, isEventPending, schedule, obj.schedule"},
      {"getTimeSinceStart", 2, 2,
       "( eventID ) Use the getTimeSinceStart function to determine how much time has passed since the "
       "event specified by eventID was scheduled.\n@param eventID The numeric ID of a previously scheduled "
       "event.\n@return Returns a non-zero integer value equal to the milliseconds that have passed since "
       "this event was scheduled. However, if eventID is invalid, or the event has passed, this function "
       "will return zero.\n@sa cancel, getEventTimeLeft, getScheduleDuration, isEventPending, schedule, "
       "obj.schedule"},
      {"schedule", 4, 0,
       "( t , objID || 0 , functionName, arg0, ... , argN ) Use the schedule function to schedule functionName "
       "to be executed with optional arguments at time t (specified in milliseconds) in the future. This "
       "function may be associated with an object ID or not. If it is associated with an object ID and "
       "the object is deleted prior to this event occurring, the event is automatically canceled.\n@param "
       "t The time to wait (in milliseconds) before executing functionName.\n@param objID An optional ID "
       "to associate this event with.\n@param functionName An unadorned (flat) function name.\n@param arg0, "
       ".. , argN \xE2\x80\x93 Any number of optional arguments to be passed to functionName.\n@return "
       "Returns a non-zero integer representing the event ID for the scheduled event.\n@sa cancel, getEventTimeLeft, "
       "getScheduleDuration, getTimeSinceStart, isEventPending, obj.schedule"},
};

// Namespace lookups and setDataField take interned names, so plain literals go through the string
// table first. Unlike lookup, insert adds a text that is not there yet, so an entry comes back for
// a new name too.
StringTableEntry st(const char* text)
{
   return StringTable->insert(text);
}

/// Calls a method from engine code: argv[1] is the id's place.
std::string callMethod(SimObject* obj, std::vector<const char*> args)
{
   // The method name must be the first element, since inserting at begin() + 1 needs a non-empty
   // vector. {"getId"} becomes {"getId", ""}, a count of 2, which matches the 2, 2 registration.
   // The vector is a by-value copy, so the caller's list is not changed.
   args.insert(args.begin() + 1, "");
   // Returning std::string copies the result at once, so a test can hold on to it, or compare it
   // after further console calls, without depending on the console's own storage.
   return Con::execute(obj, (S32)args.size(), args.data());
}

/// A wrong argument count for the registration, or 0 when every count
/// an engine call can make is accepted.
S32 wrongArgc(const Registration& r, S32 lowest)
{
   // With an upper limit, one argument too many is the wrong count: getId (2, 2) gives 3 and
   // setClassNamespace (2, 3) gives 4.
   if (r.maxArgs)
      return r.maxArgs + 1;
   // Without an upper limit only too few arguments can be wrong, and the count cannot go below
   // what the call form always supplies. The method "schedule" (4, 0) with lowest 2 gives 3, while
   // "call" (2, 0) gives 0 because a smaller count cannot be made.
   return r.minArgs > lowest ? r.minArgs - 1 : 0;
}

// Binary mode keeps the bytes as stored, so line endings are not translated before the comparison.
// A file that cannot be opened yields an empty string rather than an error, and the caller has to
// check for that.
std::string readGolden(const char* name)
{
   std::ifstream in(std::string(KORVANE_TEST_DATA) + "/console/" + name, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}
}

//---------------------------------------------------------------- registrations

TEST(SimObjectMethods, RegistrationsAndUsageTexts)
{
   // Method entries hang on the class's namespace and function entries on the global one, so both
   // tables can be checked without creating an object or using the SimTest fixture.
   Namespace* ns = AbstractClassRep::findClassRep("SimObject")->getNameSpace();
   expectRegistrations(ns, kMethods);
   expectRegistrations(Namespace::global(), kFunctions);

   // The bytes that are easy to get wrong.
   const char* getType = ns->lookupLocal(st("getType"))->mUsage;
   EXPECT_NE(dStrstr(getType, "ObjectType \x96 Matches sky"), nullptr);
   // These three bytes are the UTF-8 form of the dash. Finding them here would mean that the text
   // had been converted from Windows-1252, for instance by an editor saving the source in another
   // encoding.
   EXPECT_EQ(dStrstr(getType, "\xE2\x80\x93"), nullptr);
   const char* schedule = ns->lookupLocal(st("schedule"))->mUsage;
   // The quote before 32 has no closing partner in the usage text, and the expected string keeps
   // it that way.
   EXPECT_NE(dStrstr(schedule, "is \"32 ms, or one tick"), nullptr);
   EXPECT_EQ(ns->lookupLocal(st("isMemberOfClass"))->mUsage[0], ' ');
   EXPECT_EQ(Namespace::global()->lookupLocal(st("getScheduleDuration"))->mUsage[0], ' ');

   // The function group's markers carry its description.
   std::vector<Namespace::Entry*> markers;
   // The type is tested first because cb.mGroupName is only meaningful for a marker entry; the &&
   // keeps it from being read for functions.
   for (Namespace::Entry* e = Namespace::global()->mEntryList; e; e = e->mNext)
      if (e->mType == Namespace::Entry::GroupMarker && !dStrcmp(e->cb.mGroupName, "SimFunctions"))
         markers.push_back(e);
   // Exactly two entries must bear the group's name, and the loop below requires the same
   // description on both. The assertion stops the test here if the count differs.
   ASSERT_EQ(markers.size(), 2u);
   for (Namespace::Entry* e : markers)
      EXPECT_STREQ(e->mUsage, "Functions relating to Sim.");
}

// One object receives all the refused method calls, including setName, setFieldValue, schedule and
// delete. If any of them ran in spite of its count, the checks at the end would see a changed
// name, a new field, a pending event or a vanished object.
TEST_F(SimTest, WrongArgumentCountsWarnAndDoNothing)
{
   ScriptObject* obj = makeRegistered<ScriptObject>("KvCountVictim");
   ASSERT_NE(obj, nullptr);
   // Every registration called with a count it refuses: the two warning
   // lines, an empty result, and nothing done.
   auto check = [](const Registration& r, S32 argc, const char* nsName, auto execute) {
      SCOPED_TRACE(r.name);
      // Every slot gets a valid string, so a call wrongly let through would not read a null
      // pointer. For setName (3, 3) the count is 4 and the array is {"setName", "0", "0", "0"}.
      // The smallest count either table produces is 3, so argv[0] always exists.
      std::vector<const char*> argv(argc, "0");
      argv[0] = r.name;
      ConsoleCapture capture;
      EXPECT_STREQ(execute(argc, argv.data()), "");
      // The whole list is compared, so an extra line fails as well as a lacking one. A usage text
      // with line breaks in it is expected as one captured entry, and an empty usage still gives
      // the line "usage: ".
      EXPECT_EQ(capture.texts(),
                (std::vector<std::string>{std::string(nsName) + "::" + r.name + " - wrong number of arguments.",
                                          std::string("usage: ") + r.usage}));
   };
   // The lowest count is 2 because a method call always carries its name and the object's slot. A
   // result of 0 skips the row, which here happens only for "call".
   for (const Registration& r : kMethods)
      if (S32 argc = wrongArgc(r, 2))
         check(r, argc, "SimObject", [obj](S32 n, const char** v) { return Con::execute(obj, n, v); });
   // A function call carries only its name, so the lowest count is 1. The empty namespace name
   // makes the expected warning start with the two colons, as in "::cancel - wrong number of
   // arguments.".
   for (const Registration& r : kFunctions)
      if (S32 argc = wrongArgc(r, 1))
         check(r, argc, "", [](S32 n, const char** v) { return Con::execute(n, v); });

   // Nothing ran: still registered under its name, with no new fields.
   EXPECT_EQ(Sim::findObject("KvCountVictim"), obj);
   // The dictionary pointer is still null, so no dynamic field has been stored on the object.
   EXPECT_EQ(obj->getFieldDictionary(), nullptr);
   EXPECT_EQ(Sim::getPendingEventCount(), 0u);
   obj->deleteObject();
}

//---------------------------------------------------------------- behaviour

TEST_F(SimTest, IdentityNamingAndGroups)
{
   SimGroup* group = makeRegistered<SimGroup>("KvOwner");
   SimObject* obj = makeRegistered<SimObject>();
   SimObject* loose = makeRegistered<SimObject>();
   // Copied now because the last check looks the id up after the object has been deleted, when obj
   // may no longer be used.
   std::string id = obj->getIdString();

   EXPECT_EQ(callMethod(obj, {"getId"}), id);
   EXPECT_EQ(callMethod(obj, {"call", "getId"}), id);
   // A count of 2 satisfies the registration of "call", so leaving out the method name is accepted
   // and simply gives an empty result.
   EXPECT_EQ(callMethod(obj, {"call"}), "");
   EXPECT_EQ(callMethod(obj, {"getName"}), "");
   callMethod(obj, {"setName", "KvRenamed"});
   EXPECT_EQ(Sim::findObject("kvrenamed"), obj);
   EXPECT_EQ(callMethod(obj, {"getName"}), "KvRenamed");
   EXPECT_EQ(callMethod(obj, {"call", "getName"}), "KvRenamed");
   // Shows that "call" passes on further arguments in order: the field name and value must arrive
   // as setFieldValue's own, which the read on the next line confirms.
   EXPECT_EQ(callMethod(obj, {"call", "setFieldValue", "viaCall", "7"}), "1");
   EXPECT_EQ(callMethod(obj, {"getFieldValue", "viaCall"}), "7");
   EXPECT_EQ(callMethod(obj, {"getClassName"}), "SimObject");
   EXPECT_EQ(callMethod(group, {"getClassName"}), "SimGroup");
   EXPECT_EQ(callMethod(Sim::getDataBlockGroup(), {"getClassName"}), "SimGroup");
   EXPECT_EQ(callMethod(obj, {"getType"}), "0");

   // -1 both for no group and for the root group (whose id prints as -1).
   EXPECT_EQ(callMethod(obj, {"getGroup"}), "-1");
   EXPECT_EQ(callMethod(Sim::gGuiGroup, {"getGroup"}), "-1");
   group->addObject(obj);
   EXPECT_EQ(callMethod(obj, {"getGroup"}), group->getIdString());

   EXPECT_EQ(callMethod(obj, {"isChildOfGroup", group->getIdString()}), "1");
   EXPECT_EQ(callMethod(obj, {"isChildOfGroup", "KvOwner"}), "0");   // an id, not a name
   EXPECT_EQ(callMethod(loose, {"isChildOfGroup", group->getIdString()}), "0");
   EXPECT_EQ(callMethod(obj, {"isChildOfGroup", loose->getIdString()}), "0");   // no group
   EXPECT_EQ(callMethod(obj, {"isChildOfGroup", "999999"}), "0");

   // Class names match without regard to case, and ancestors count: a SimGroup is also a SimSet
   // and a SimObject. The check on obj below shows that it does not work downwards.
   EXPECT_EQ(callMethod(group, {"isMemberOfClass", "simset"}), "1");
   EXPECT_EQ(callMethod(group, {"isMemberOfClass", "SIMOBJECT"}), "1");
   EXPECT_EQ(callMethod(obj, {"isMemberOfClass", "SimSet"}), "0");
   EXPECT_EQ(callMethod(obj, {"isMethod", "getId"}), "1");
   EXPECT_EQ(callMethod(obj, {"isMethod", "kvNoSuchMethodEver"}), "0");

   callMethod(obj, {"setInternalName", "KvInner"});
   EXPECT_EQ(callMethod(obj, {"getInternalName"}), "KvInner");
   EXPECT_EQ(callMethod(loose, {"getInternalName"}), "");

   {
      ConsoleCapture capture;
      callMethod(group, {"dumpClassHierarchy"});
      // The chain runs from the object's own class to SimObject, and the arrow is printed after
      // the last class too.
      EXPECT_EQ(capture.texts(), (std::vector<std::string>{"SimGroup ->", "SimSet ->", "SimObject ->"}));
   }

   callMethod(loose, {"delete"});
   EXPECT_EQ(Sim::findObject(id.c_str()), obj);
   // The group owns obj and deletes it along with itself, so from here on only the saved id text
   // may be used to look for it.
   group->deleteObject();
   EXPECT_EQ(Sim::findObject(id.c_str()), nullptr);
}

TEST_F(SimTest, FieldsByNameAndIndex)
{
   ScriptObject* obj = makeRegistered<ScriptObject>();
   EXPECT_EQ(callMethod(obj, {"getDynamicFieldCount"}), "0");
   EXPECT_EQ(callMethod(obj, {"setFieldValue", "foo", "bar"}), "1");
   EXPECT_EQ(callMethod(obj, {"getFieldValue", "FOO"}), "bar");
   EXPECT_EQ(callMethod(obj, {"getDynamicFieldCount"}), "1");
   EXPECT_EQ(callMethod(obj, {"getDynamicField", "0"}), "foo");
   // Persistent fields are reached by name too.
   callMethod(obj, {"setFieldValue", "internalName", "KvViaField"});
   // Reading the engine's accessor proves that the value reached the real member. The dynamic
   // field count on the next line stays at 1, so no dynamic field of the same name was made beside
   // it.
   EXPECT_STREQ(obj->getInternalName(), "KvViaField");
   EXPECT_EQ(callMethod(obj, {"getDynamicFieldCount"}), "1");

   // One dynamic field exists, so 0 is the only valid index. "1" is the first past the end, "-1"
   // lies before the start and "99" is far outside.
   for (const char* index : {"1", "-1", "99"})
   {
      ConsoleCapture capture;
      EXPECT_EQ(callMethod(obj, {"getDynamicField", index}), "") << index;
      EXPECT_EQ(capture.texts(),
                (std::vector<std::string>{"Invalid dynamic field index passed to SimObject::getDynamicField!"}))
         << index;
   }

   // Persistent fields: group markers are no fields.
   std::vector<std::string> names;
   S32 count = dAtoi(callMethod(obj, {"getFieldCount"}).c_str());
   // The temporary from std::to_string lives until the end of the full statement, so its c_str()
   // stays valid throughout the call.
   for (S32 i = 0; i < count; i++)
      names.push_back(callMethod(obj, {"getField", std::to_string(i).c_str()}));
   // The order is checked as well as the names. With five fields the valid indexes are 0 to 4, so
   // the lookup with count below asks for 5, the first one past the end.
   EXPECT_EQ(names, (std::vector<std::string>{"canSaveDynamicFields", "internalName", "parentGroup", "superclass",
                                              "class"}));
   EXPECT_EQ(callMethod(obj, {"getField", std::to_string(count).c_str()}), "");
   EXPECT_EQ(callMethod(obj, {"getField", "-1"}), "");

   EXPECT_EQ(callMethod(obj, {"getFieldType", "canSaveDynamicFields"}), "bool");
   EXPECT_EQ(callMethod(obj, {"getFieldType", "parentGroup"}), "SimObjectPtr");
   // "foo" exists, but as a dynamic field, and those have no declared type; an unknown name gives
   // the same empty answer.
   EXPECT_EQ(callMethod(obj, {"getFieldType", "foo"}), "");
   EXPECT_EQ(callMethod(obj, {"getFieldType", "kvNeverAFieldName"}), "");
   obj->deleteObject();
}

TEST_F(SimTest, NamespaceMethodsStoreWithoutRelinking)
{
   // Created by hand rather than with makeRegistered because the class name has to be set before
   // registerObject, which links the namespace.
   ScriptObject* obj = new ScriptObject;
   obj->setClassNamespace("KvLinkedClass");
   ASSERT_TRUE(obj->registerObject());
   Namespace* linked = obj->getNamespace();
   EXPECT_EQ(callMethod(obj, {"getClassNamespace"}), "KvLinkedClass");
   EXPECT_EQ(callMethod(obj, {"getSuperClassNamespace"}), "");

   // Without the name nothing is read or stored.
   ConsoleCapture capture;
   callMethod(obj, {"setClassNamespace"});
   callMethod(obj, {"setSuperClassNamespace"});
   // Both calls have a count of 2, which the 2, 3 registration allows, so no usage warning may
   // appear.
   EXPECT_TRUE(capture.lines.empty());
   EXPECT_EQ(callMethod(obj, {"getClassNamespace"}), "KvLinkedClass");
   EXPECT_EQ(callMethod(obj, {"getSuperClassNamespace"}), "");

   callMethod(obj, {"setSuperClassNamespace", "KvStoredSuper"});
   EXPECT_EQ(callMethod(obj, {"getSuperClassNamespace"}), "KvStoredSuper");
   // The new superclass name is stored and can be read back, but the object still uses the
   // namespace linked at registration.
   EXPECT_EQ(obj->getNamespace(), linked);

   // Unlinking reads the stored names: put back what was linked.
   callMethod(obj, {"setSuperClassNamespace", ""});
   obj->deleteObject();
}

TEST_F(SimTest, ScheduleMethod)
{
   SimObject* obj = makeRegistered<SimObject>("KvBefore");
   S32 id = dAtoi(callMethod(obj, {"schedule", "100", "setName", "KvAfter"}).c_str());
   ASSERT_NE(id, 0);
   EXPECT_EQ(Sim::getScheduleDuration((U32)id), 100);
   // Stops one millisecond short of the delay to pin the boundary: at 99 the event must not have
   // run, and at 100 it must.
   Sim::advanceTime(99);
   EXPECT_STREQ(obj->getName(), "KvBefore");
   Sim::advanceTime(1);
   EXPECT_STREQ(obj->getName(), "KvAfter");

   // An unknown command still gives an id, and fails quietly when due.
   EXPECT_NE(callMethod(obj, {"schedule", "0", "kvNoSuchCommand"}), "0");
   // A negative delay is no delay.
   id = dAtoi(callMethod(obj, {"schedule", "-10", "setName", "KvNegative"}).c_str());
   // Zero time left would also be the answer for an unknown event, so the rename after the next
   // clock step is what proves that the event was queued.
   EXPECT_EQ(Sim::getEventTimeLeft((U32)id), 0);
   ConsoleCapture capture;
   // A step of zero still runs events already due, here both the unknown command and the rename.
   // The capture was opened just before, so it also shows that the unknown command prints nothing.
   Sim::advanceTime(0);
   EXPECT_STREQ(obj->getName(), "KvNegative");
   EXPECT_TRUE(capture.lines.empty());

   // Deleted first: the rename never happens and the event is gone.
   SimObject* doomed = makeRegistered<SimObject>("KvDoomed");
   id = dAtoi(callMethod(doomed, {"schedule", "100", "setName", "KvNever"}).c_str());
   doomed->deleteObject();
   // The event is gone as soon as its object is deleted, before the clock moves. The advance by
   // 200 then passes the due time of 100 to show that nothing runs late.
   EXPECT_FALSE(Sim::isEventPending((U32)id));
   Sim::advanceTime(200);
   EXPECT_EQ(Sim::findObject("KvNever"), nullptr);

   // A scheduled delete of the object itself.
   callMethod(obj, {"schedule", "5", "delete"});
   Sim::advanceTime(5);
   // The object has deleted itself, so it is looked up by its latest name instead of through obj.
   EXPECT_EQ(Sim::findObject("KvNegative"), nullptr);
}

TEST_F(SimTest, DumpOfAScriptObjectMatchesTheGolden)
{
   SimGroup* group = makeRegistered<SimGroup>("KvDumpGroup");
   Sim::getRootGroup()->addObject(group);
   ScriptObject* obj = new ScriptObject;
   obj->setClassNamespace("KvDumpClass");
   ASSERT_TRUE(obj->registerObject("KvDumped"));
   group->addObject(obj);
   obj->setInternalName("inner");
   // The names are set out of alphabetical order and with mixed initial case, so the golden pins
   // the order in which the dump lists them. The note with quotes, a line break and a tab pins how
   // such characters are written out.
   obj->setDataField(st("kvZetaNote"), nullptr, "last");
   obj->setDataField(st("KvBetaNote"), nullptr, "2");
   obj->setDataField(st("kvAlphaNote"), nullptr, "say \"hi\"\nthen\tgo");
   // The second argument is an array index, null for the plain fields above, so this stores
   // element 1 of kvList.
   obj->setDataField(st("kvList"), "1", "second");

   ConsoleCapture capture;
   callMethod(obj, {"dump"});
   std::string text;
   for (const std::string& line : capture.texts())
      text += line + "\n";
   std::string golden = readGolden("scriptObjectDump.txt");
   // Reports an unreadable golden as such, instead of as a mismatch of the whole dump.
   ASSERT_FALSE(golden.empty());
   // The comparison is exact, with a plain "\n" after every line including the last. Adding,
   // renaming or removing a method or field that the dump lists for this object means updating the
   // golden too.
   EXPECT_EQ(text, golden);

}
