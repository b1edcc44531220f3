#ifndef _KORVANE_PREFERENCESMANAGER_H_
#define _KORVANE_PREFERENCESMANAGER_H_

// The builder's catalogue of preferences. Scripts make one manager, register
// it, and declare groups and preferences in page order: each preference names
// the console variable that holds its value, a default for a variable that
// never existed, a selector (the dialog page that lists it) and an optional
// control label. The manager keeps a typed copy of each value, answers typed
// queries, tells scripts when a watched preference changes and lists its
// records to script callbacks so that dialogs can be built from it. Values
// live only in their console variables.

#include <memory>
#include <vector>

#include "console/simBase.h"
#include "core/color.h"

class PreferencesManager : public SimObject
{
   typedef SimObject Parent;

public:
   enum ValueType
   {
      ValueGroup = -1,
      ValueText = 0,
      ValueF32 = 1,
      ValueS32 = 2,
      ValueBool = 3,
      ValueColorI = 4,
      ValueColorF = 5
   };

   enum
   {
      NameBuckets = 64
   };

   /// One preference, group start or group end. Texts that are absent are
   /// null (a group end has no description, type, variable or label).
   struct Preference
   {
      S32 index = 0;
      bool isGroup = false;
      StringTableEntry name = nullptr;
      StringTableEntry description = nullptr;
      StringTableEntry type = nullptr;
      StringTableEntry variable = nullptr;
      bool broadcast = false;
      S32 selector = -1;
      StringTableEntry setupCallback = nullptr;
      StringTableEntry label = nullptr;
      S32 valueType = ValueText;
      F32 f32Value = 0.0f;
      S32 s32Value = 0;
      bool boolValue = false;
      ColorI colorIValue;
      ColorF colorFValue;

      /// Name table chaining (newest first) and the name's hash.
      U32 nameHash = 0;
      Preference* nextInBucket = nullptr;
   };

private:
   std::vector<std::unique_ptr<Preference>> mPreferences;
   Preference* mBuckets[NameBuckets];
   Preference* mOpenGroup;

   void enterName(Preference* pref);
   Preference* append(std::unique_ptr<Preference> pref);
   static void parseValue(Preference* pref, const char* value);
   void report(const Preference* pref, const char* callback, const char* data);

public:
   PreferencesManager();
   ~PreferencesManager() override;
   DECLARE_CONOBJECT(PreferencesManager);

   /// The 32-bit hash of a name's lower-case form (the name table's key).
   static U32 hashName(const char* name);

   /// Declares a preference (`label` may be null). Returns the new record.
   Preference* addPref(const char* name, const char* description, const char* type, const char* variable,
                       const char* defaultValue, S32 valueType, S32 selector = -1, const char* label = nullptr);
   /// Opens a group; false (with a console error) when one is open already.
   bool addPrefGroup(const char* name, const char* description, S32 selector = -1);
   /// Closes the open group; false (with a console error) when none is open.
   bool endPrefGroup();

   /// The newest record of that name (letter case ignored), group or not.
   Preference* findRecord(const char* name) const;
   /// The newest preference of that name; null for none or a group record.
   Preference* findPref(const char* name) const;

   /// Sets a preference's value, its variable and broadcasts when asked.
   void setPref(const char* name, const char* value);

   /// Passes every record with the selector (all for -1) to the script
   /// function `callback`.
   void enumeratePrefs(S32 selector, const char* callback, const char* data);
   /// Passes the records of a group up to its end; false when `group` does
   /// not name a group record followed by another record.
   bool enumeratePrefGroup(const char* group, S32 selector, const char* callback, const char* data);

   U32 getCount() const { return (U32)mPreferences.size(); }
   const Preference* getRecord(U32 index) const { return mPreferences[index].get(); }
   const Preference* getOpenGroup() const { return mOpenGroup; }

   /// The registered manager, or null (it clears when the manager goes).
   static PreferencesManager* getRegistered();
};

#endif
