// The preferences catalogue: records, the name table, typed values, groups,
// enumeration to script callbacks and the registered manager.

#include "KVB/preferencesManager.h"

#include <string>

#include "console/console.h"
#include "console/simObjectPtr.h"
#include "core/stringTable.h"

// Keeps an ordered list of preferences and groups, each preference tied to a console variable, and
// offers it to scripts. Adding a record appends it to mPreferences, which owns it, and links it
// into a hash table used for lookups by name. A preference's text lives in its console variable,
// with a parsed copy in the record for number, boolean and colour types; addPref and setPref
// update both. Groups are not nested: a start record and an end record enclose their members in
// the list, so the order of the calls decides membership.
IMPLEMENT_CONOBJECT(PreferencesManager);

namespace
{
/// The registered manager; clears itself when that manager is deleted, so
/// another one can register.
SimObjectPtr<PreferencesManager> sgRegisteredManager;

// Only A to Z change, for instance 'C' to 'c'; other bytes pass through whatever the locale.
char lowerAscii(char c)
{
   return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

/// True when the text has ever been interned. A variable name given
/// without its '$' is also looked up with it, since that is the form the
/// variable is interned under.
bool wasEverInterned(const char* variable)
{
   // The name is looked up and not inserted, because inserting it would make the answer true for
   // every later question.
   if (StringTable->lookup(variable))
      return true;
   // A name that already has its '$' has no second form to try.
   if (variable[0] == '$')
      return false;
   // For example, "pref::volume" is also tried as "$pref::volume".
   std::string prefixed = std::string("$") + variable;
   return StringTable->lookup(prefixed.c_str()) != nullptr;
}

const char* textOrEmpty(const char* text)
{
   // Records may have null texts, such as the type of a group or a label that was never given;
   // scripts receive an empty string for them.
   return text ? text : "";
}
}

PreferencesManager::PreferencesManager() : mOpenGroup(nullptr)
{
   // The chains are walked until a null pointer, so each bucket must be empty before the first
   // name is entered or looked up.
   for (Preference*& bucket : mBuckets)
      bucket = nullptr;
}

// The records are freed through the owning pointers in mPreferences; the buckets and mOpenGroup
// only point at them.
PreferencesManager::~PreferencesManager() = default;

PreferencesManager* PreferencesManager::getRegistered()
{
   // The result is null when no manager was registered or the registered one has been deleted.
   return sgRegisteredManager;
}

U32 PreferencesManager::hashName(const char* name)
{
   // FNV-1a over the lower-case bytes: no copy of the name is needed.
   U32 hash = 2166136261u;
   // Folding the case here makes "Volume" and "volume" land in the same bucket, which the caseless
   // comparison in findRecord relies on. An empty name gives the starting value.
   for (const char* p = name; *p; p++)
   {
      // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
      // alter the upper bits of the hash.
      hash ^= (U8)lowerAscii(*p);
      hash *= 16777619u;
   }
   return hash;
}

void PreferencesManager::enterName(Preference* pref)
{
   // The full hash is kept, so a search compares texts only when the numbers agree.
   pref->nameHash = hashName(pref->name);
   Preference*& bucket = mBuckets[pref->nameHash % NameBuckets];
   // A new record goes to the head of its chain, so when a name is added twice, lookups find the
   // newer record. The older one stays in the list and is still enumerated.
   pref->nextInBucket = bucket;
   bucket = pref;
}

PreferencesManager::Preference* PreferencesManager::append(std::unique_ptr<Preference> pref)
{
   // The index is read before the record is pushed, so it equals the record's position. Nothing
   // here removes or reorders records, and enumeratePrefGroup depends on that.
   pref->index = (S32)mPreferences.size();
   // The plain pointer must be taken before the move empties pref. It stays valid when the vector
   // grows, because only the owning pointers move and not the record.
   Preference* raw = pref.get();
   mPreferences.push_back(std::move(pref));
   enterName(raw);
   return raw;
}

PreferencesManager::Preference* PreferencesManager::findRecord(const char* name) const
{
   if (!name)
      return nullptr;
   const U32 hash = hashName(name);
   for (Preference* walk = mBuckets[hash % NameBuckets]; walk; walk = walk->nextInBucket)
      // Equal hashes are not proof: the names are compared too.
      if (walk->nameHash == hash && !dStricmp(walk->name, name))
         return walk;
   return nullptr;
}

PreferencesManager::Preference* PreferencesManager::findPref(const char* name) const
{
   Preference* pref = findRecord(name);
   // Groups and preferences share one name table. Only the newest record of a name is considered,
   // so if that is a group the answer is null, even when an older preference has the same name.
   return (pref && !pref->isGroup) ? pref : nullptr;
}

void PreferencesManager::parseValue(Preference* pref, const char* value)
{
   // Plain text preferences reach the default case: they have no parsed copy, and their value is
   // held by the console variable alone.
   switch (pref->valueType)
   {
   case ValueF32:
      pref->f32Value = dAtof(value);
      break;
   case ValueS32:
      pref->s32Value = dAtoi(value);
      break;
   case ValueBool:
      pref->boolValue = dAtob(value);
      break;
   case ValueColorI:
   {
      // Components missing from the text keep these starting values: "255 128" becomes (255, 128,
      // 0, 255), which is opaque.
      S32 r = 0, g = 0, b = 0, a = 255;
      dSscanf(value, "%d %d %d %d", &r, &g, &b, &a);
      pref->colorIValue.set((U8)r, (U8)g, (U8)b, (U8)a);
      // Both colour forms are filled whichever type was declared, so getColorI and getColorF can
      // each read their own form without converting.
      pref->colorFValue = ColorF(pref->colorIValue);
      break;
   }
   case ValueColorF:
   {
      // Here the components are fractions, so an omitted alpha is 1: "1 0.5" becomes (1, 0.5, 0,
      // 1).
      F32 r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
      dSscanf(value, "%g %g %g %g", &r, &g, &b, &a);
      pref->colorFValue.set(r, g, b, a);
      pref->colorIValue = ColorI(pref->colorFValue);
      break;
   }
   default:
      break;
   }
}

PreferencesManager::Preference* PreferencesManager::addPref(const char* name, const char* description,
                                                            const char* type, const char* variable,
                                                            const char* defaultValue, S32 valueType, S32 selector,
                                                            const char* label)
{
   auto pref = std::make_unique<Preference>();
   pref->name = StringTable->insert(name);
   pref->description = StringTable->insert(description, true);
   pref->type = StringTable->insert(type, true);
   pref->label = label ? StringTable->insert(label, true) : nullptr;
   pref->valueType = valueType;
   // A selector of -1 means none was given, and inside an open group the group's is taken: in a
   // group with selector 3 the preference gets 3. Any other value wins over the group's.
   pref->selector = (selector == -1 && mOpenGroup) ? mOpenGroup->selector : selector;

   // Asked before the variable's name is interned: a name never interned
   // cannot be a console variable yet, so the default applies.
   const bool fresh = !wasEverInterned(variable);
   // From here on the name counts as interned, so a second preference on the same variable takes
   // the variable's current value and not its own default.
   pref->variable = StringTable->insert(variable);
   Preference* added = append(std::move(pref));

   const char* value;
   // A new variable is given the default. For a known one, such as a variable set before this
   // call, the current value is kept and the default is ignored. In both cases the parsed copy
   // comes from the same text as the variable.
   if (fresh)
   {
      Con::setVariable(added->variable, defaultValue);
      value = defaultValue;
   }
   else
      value = Con::getVariable(added->variable);
   parseValue(added, value);
   return added;
}

bool PreferencesManager::addPrefGroup(const char* name, const char* description, S32 selector)
{
   // After a refusal the first group stays open, so preferences added next still take its
   // selector.
   if (mOpenGroup)
   {
      Con::errorf("Attempting to add group \"%s\": Nesting preference groups not supported", name);
      return false;
   }
   auto group = std::make_unique<Preference>();
   group->isGroup = true;
   group->name = StringTable->insert(name);
   group->description = StringTable->insert(description, true);
   group->label = group->description;
   group->valueType = ValueGroup;
   group->selector = selector;
   // The open group is remembered so that addPref can read its selector, until endPrefGroup clears
   // the pointer.
   mOpenGroup = append(std::move(group));
   return true;
}

bool PreferencesManager::endPrefGroup()
{
   if (!mOpenGroup)
   {
      Con::errorf("Attempting to end group: No group has been begun");
      return false;
   }
   auto end = std::make_unique<Preference>();
   end->isGroup = true;
   // A group "Video" is closed by a record named "Video_EndGroup". It is given no description, and
   // that is what tells enumeratePrefGroup to stop, so the two methods must agree on this.
   end->name = StringTable->insert((std::string(mOpenGroup->name) + "_EndGroup").c_str());
   end->valueType = ValueGroup;
   // A group end belongs to no page: only an unfiltered listing shows it.
   end->selector = -1;
   append(std::move(end));
   // Without this, later preferences would still take the ended group's selector and no other
   // group could begin.
   mOpenGroup = nullptr;
   return true;
}

void PreferencesManager::setPref(const char* name, const char* value)
{
   // Unknown names and names of groups are ignored without a message.
   Preference* pref = findPref(name);
   if (!pref)
      return;
   // The parsed copy and the variable are both written before the broadcast, so a script handler
   // that reads the preference sees the new value by either path. Going through this method is
   // what keeps the two in step.
   parseValue(pref, value);
   Con::setVariable(pref->variable, value);
   if (pref->broadcast)
      Con::executef(this, 2, "broadcastPrefChange", name);
}

void PreferencesManager::report(const Preference* pref, const char* callback, const char* data)
{
   // Script calls pass text, so the numbers are printed first. Sixteen characters hold any 32-bit
   // integer, the longest being "-2147483648" with 11.
   char isGroup[16], broadcast[16], selector[16];
   dSprintf(isGroup, sizeof(isGroup), "%d", pref->isGroup ? 1 : 0);
   dSprintf(broadcast, sizeof(broadcast), "%d", pref->broadcast ? 1 : 0);
   dSprintf(selector, sizeof(selector), "%d", pref->selector);
   // The count 10 is the callback's name plus the nine arguments after it, and must change with
   // the list. Their order is what script callbacks are written against.
   Con::executef(10, callback, pref->name, textOrEmpty(pref->description), isGroup, textOrEmpty(pref->type),
                 broadcast, data, textOrEmpty(pref->label), textOrEmpty(pref->setupCallback), selector);
}

void PreferencesManager::enumeratePrefs(S32 selector, const char* callback, const char* data)
{
   // The callback may declare more preferences (so the walk goes by index)
   // or delete the manager (which ends it).
   SimObjectPtr<PreferencesManager> self(this);
   // The size is read again each round, so matching preferences added by a callback are reported
   // in the same walk.
   for (size_t i = 0; i < mPreferences.size(); i++)
   {
      const Preference* pref = mPreferences[i].get();
      if (selector == -1 || pref->selector == selector)
      {
         report(pref, callback, data);
         // This must come before the loop touches mPreferences again, since the list is gone once
         // the manager has been deleted.
         if (self.isNull())
            return;
      }
   }
}

bool PreferencesManager::enumeratePrefGroup(const char* group, S32 selector, const char* callback, const char* data)
{
   Preference* start = findRecord(group);
   // An unknown name, an ordinary preference and a group with nothing after it all give false. A
   // closed but empty group is followed by its end record, so it gives true without a single
   // callback.
   if (!start || !start->isGroup || start->index + 1 >= (S32)mPreferences.size())
      return false;
   SimObjectPtr<PreferencesManager> self(this);
   for (size_t i = start->index + 1; i < mPreferences.size(); i++)
   {
      const Preference* pref = mPreferences[i].get();
      // With the group at 0, members at 1 and 2 and the end record at 3, the walk reports 1 and 2
      // and stops at 3. A group not yet ended runs to the end of the list.
      if (!pref->description)
         break;
      if (selector == -1 || pref->selector == selector)
      {
         report(pref, callback, data);
         if (self.isNull())
            break;
      }
   }
   return true;
}

//---------------------------------------------------------------- script interface

ConsoleFunction(registerPreferencesManager, bool, 2, 2,
                "registerPreferencesManager(SimObjectID) - register the script created Preferences Manager with C++ "
                "code.")
{
   if (sgRegisteredManager)
   {
      Con::errorf("registerPreferencesManager(): Preferences Manager already registered!");
      return false;
   }
   // A cast from null yields null, so an id that finds no object and an object of another class
   // end in the same error.
   PreferencesManager* manager = dynamic_cast<PreferencesManager*>(Sim::findObject(argv[1]));
   if (!manager)
   {
      Con::errorf("registerPreferencesManagerManager(): Could not register Preferences Manager");
      return false;
   }
   sgRegisteredManager = manager;
   return true;
}

namespace
{
S32 optionalSelector(S32 argc, const char** argv)
{
   // The required values take argv[2] to argv[6], so the selector is present from a count of 8.
   // Its default of -1 lets addPref take the open group's selector.
   return argc > 7 ? dAtoi(argv[7]) : -1;
}

const char* optionalLabel(S32 argc, const char** argv)
{
   // A label can be given only after a selector; a script that wants just the label passes -1
   // before it. Null records that there is no label.
   return argc > 8 ? argv[8] : nullptr;
}

void addTyped(PreferencesManager* manager, S32 valueType, S32 argc, const char** argv)
{
   manager->addPref(argv[2], argv[3], argv[4], argv[5], argv[6], valueType, optionalSelector(argc, argv),
                    optionalLabel(argc, argv));
}

const char* formatColor(const char* format, F64 r, F64 g, F64 b)
{
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, format, r, g, b);
   return buffer;
}
}

ConsoleMethod(PreferencesManager, addPref, void, 7, 9,
              "addPref(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a "
              "preference to the list.")
{
   // No parsed copy is made for this type, so the typed getters convert the variable's text on
   // each call.
   addTyped(object, PreferencesManager::ValueText, argc, argv);
}

ConsoleMethod(PreferencesManager, addPrefGroup, void, 4, 5,
              "addPrefGroup(groupname, description[, selector]) - Add a preference group to the list.")
{
   // The success flag is not returned to the script; a nested group shows only as a console error.
   object->addPrefGroup(argv[2], argv[3], argc > 4 ? dAtoi(argv[4]) : -1);
}

ConsoleMethod(PreferencesManager, endPrefGroup, void, 2, 2, "endPrefGroup() - End the current preference group.")
{
   object->endPrefGroup();
}

ConsoleMethod(PreferencesManager, addPrefF32, void, 7, 9,
              "addPrefF32(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a "
              "preference to the list as a F32.")
{
   // The declared type decides which getter can answer from the parsed copy, here getFloat.
   addTyped(object, PreferencesManager::ValueF32, argc, argv);
}

ConsoleMethod(PreferencesManager, addPrefS32, void, 7, 9,
              "addPrefS32(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a "
              "preference to the list as a S32.")
{
   addTyped(object, PreferencesManager::ValueS32, argc, argv);
}

ConsoleMethod(PreferencesManager, addPrefBool, void, 7, 9,
              "addPrefBool(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a "
              "preference to the list as a Bool.")
{
   addTyped(object, PreferencesManager::ValueBool, argc, argv);
}

ConsoleMethod(PreferencesManager, addPrefColorI, void, 7, 9,
              "addPrefColorI(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a "
              "preference to the list as a ColorI.")
{
   addTyped(object, PreferencesManager::ValueColorI, argc, argv);
}

ConsoleMethod(PreferencesManager, addPrefColorF, void, 7, 9,
              "addPrefColorF(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a "
              "preference to the list as a ColorF.")
{
   addTyped(object, PreferencesManager::ValueColorF, argc, argv);
}

ConsoleMethod(PreferencesManager, get, const char*, 3, 3, "get(prefname) - Get a preference's value.")
{
   PreferencesManager::Preference* pref = object->findPref(argv[2]);
   // This reads the variable and not the parsed copy. An unknown preference gives the same empty
   // string as one whose value is empty.
   return pref ? Con::getVariable(pref->variable) : "";
}

ConsoleMethod(PreferencesManager, getFloat, F32, 3, 3,
              "getFloat(prefname) - Get a preference's value as a floating point number.")
{
   PreferencesManager::Preference* pref = object->findPref(argv[2]);
   // An unknown name gives 0, which a script can't tell from a stored 0.
   if (!pref)
      return 0.0f;
   // The parsed copy is used only when the declared type matches; a preference declared as an
   // integer is converted from the variable's text instead.
   if (pref->valueType == PreferencesManager::ValueF32)
      return pref->f32Value;
   return Con::getFloatVariable(pref->variable);
}

ConsoleMethod(PreferencesManager, getInt, S32, 3, 3, "getInt(prefname) - Get a preference's value as an integer.")
{
   PreferencesManager::Preference* pref = object->findPref(argv[2]);
   if (!pref)
      return 0;
   // As in getFloat, other types are converted from the variable's text.
   if (pref->valueType == PreferencesManager::ValueS32)
      return pref->s32Value;
   return Con::getIntVariable(pref->variable);
}

ConsoleMethod(PreferencesManager, getBool, bool, 3, 3,
              "getBool(prefname) - Get a preference's value as a boolean value.")
{
   PreferencesManager::Preference* pref = object->findPref(argv[2]);
   if (!pref)
      return false;
   // An unknown name has already answered false, so here the record exists and only its type
   // decides the source.
   if (pref->valueType == PreferencesManager::ValueBool)
      return pref->boolValue;
   return Con::getBoolVariable(pref->variable);
}

ConsoleMethod(PreferencesManager, getColorI, const char*, 3, 3,
              "getColorI(prefname) - Get a preference's value as a ColorI.")
{
   PreferencesManager::Preference* pref = object->findPref(argv[2]);
   ColorI color(0, 0, 0);
   // Both colour types are accepted because parseValue fills both forms. Unknown names and other
   // types give black, "0 0 0", and alpha is not returned.
   if (pref && (pref->valueType == PreferencesManager::ValueColorI ||
                pref->valueType == PreferencesManager::ValueColorF))
      color = pref->colorIValue;
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%d %d %d", color.red, color.green, color.blue);
   return buffer;
}

ConsoleMethod(PreferencesManager, getColorF, const char*, 3, 3,
              "getColorF(prefname) - Get a preference's value as a ColorF.")
{
   PreferencesManager::Preference* pref = object->findPref(argv[2]);
   ColorF color(0.0f, 0.0f, 0.0f);
   if (pref && (pref->valueType == PreferencesManager::ValueColorI ||
                pref->valueType == PreferencesManager::ValueColorF))
      color = pref->colorFValue;
   // The components are fractions here, so orange comes back as "1 0.5 0".
   return formatColor("%g %g %g", color.red, color.green, color.blue);
}

ConsoleMethod(PreferencesManager, set, void, 4, 4, "set(prefname, value) - Set a preference's value.")
{
   object->setPref(argv[2], argv[3]);
}

ConsoleMethod(PreferencesManager, getPrefBroadcastState, bool, 3, 3,
              "getPrefBroadcastState(prefname) - Get a preference's broadcast state.")
{
   PreferencesManager::Preference* pref = object->findPref(argv[2]);
   return pref && pref->broadcast;
}

ConsoleMethod(PreferencesManager, setPrefBroadcastState, void, 4, 4,
              "setPrefBroadcastState(prefname, bool state) - Set a preference's broadcast state.")
{
   // Changing the flag sends nothing itself; it takes effect at the next setPref.
   if (PreferencesManager::Preference* pref = object->findPref(argv[2]))
      pref->broadcast = dAtob(argv[3]);
}

ConsoleMethod(PreferencesManager, getPrefSetupCtrlCB, const char*, 3, 3,
              "getPrefSetupCtrlCB(prefname) - Get a preference's control setup callback.")
{
   PreferencesManager::Preference* pref = object->findPref(argv[2]);
   return pref ? textOrEmpty(pref->setupCallback) : "";
}

ConsoleMethod(PreferencesManager, setPrefSetupCtrlCB, void, 4, 4,
              "setPrefSetupCtrlCB(prefname, callback) - Set a preference's control setup callback.")
{
   // Only the callback's name is stored. It isn't called here, but is handed to the enumeration
   // callback as one of its arguments.
   if (PreferencesManager::Preference* pref = object->findPref(argv[2]))
      pref->setupCallback = StringTable->insert(argv[3], true);
}

ConsoleMethod(PreferencesManager, getPrefCtrlLabel, const char*, 3, 3,
              "getPrefCtrlLabel(prefname) - Get a preference's control label.")
{
   // A group's label (its description) is readable too.
   PreferencesManager::Preference* pref = object->findRecord(argv[2]);
   return pref ? textOrEmpty(pref->label) : "";
}

ConsoleMethod(PreferencesManager, setPrefCtrlLabel, void, 4, 4,
              "setPrefCtrlLabel(prefname, label) - Set a preference's control label.")
{
   // This looks up preferences only, so a group's label can be read with getPrefCtrlLabel but not
   // changed here.
   if (PreferencesManager::Preference* pref = object->findPref(argv[2]))
      pref->label = StringTable->insert(argv[3], true);
}

ConsoleMethod(PreferencesManager, enumeratePrefGroup, bool, 6, 6,
              "enumeratePrefGroup(group, selector, callback, callbackData) - Enumerate a preference group")
{
   return object->enumeratePrefGroup(argv[2], dAtoi(argv[3]), argv[4], argv[5]);
}

ConsoleMethod(PreferencesManager, enumeratePrefs, bool, 5, 5,
              "enumeratePrefs(selector, callback, callbackData) - Enumerate all preferences")
{
   // The walk may end with the manager deleted by the callback, so nothing after this call may use
   // object. The answer is true even when no preference matched.
   object->enumeratePrefs(dAtoi(argv[2]), argv[3], argv[4]);
   return true;
}
