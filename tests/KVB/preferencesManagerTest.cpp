// The preferences catalogue from engine code: its script interface, name
// look-ups that must not trust hashes alone, names of any length and the
// registered manager's life.

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "../console/simTestSupport.h"
#include "KVB/preferencesManager.h"
#include "console/console.h"
#include "console/simObjectPtr.h"
#include "core/stringTable.h"

namespace
{
using Pref = PreferencesManager::Preference;

// Checks the preferences manager through direct calls and through console script, comparing its
// records with the interned names and console variables behind them. SetUp gives each test one
// registered manager, and makeManager supplies further ones. Each manager made this way is
// remembered in a list of object pointers, so TearDown deletes whatever a test left alive. The two
// registration tables and the hash search are input for single tests; the other tests build their
// records with addPref and the group calls, then look them up or list them.
class PreferencesManagerTest : public SimTest
{
protected:
   // A plain pointer: it dangles once a test deletes the manager, so cleanup goes through made
   // instead.
   PreferencesManager* manager = nullptr;
   // These pointers become null when their object is deleted, which lets a test delete a manager
   // without telling the fixture.
   std::vector<SimObjectPtr<PreferencesManager>> made;

   // Tests that need another manager should get it here, because TearDown deletes only what is in
   // made. The result is not checked for null; callers do that themselves.
   PreferencesManager* makeManager()
   {
      PreferencesManager* m = makeRegistered<PreferencesManager>();
      made.emplace_back(m);
      return m;
   }
   void SetUp() override
   {
      // The base fixture comes up first and goes down last, so managers are registered and deleted
      // while it is in place.
      SimTest::SetUp();
      manager = makeManager();
      ASSERT_NE(manager, nullptr);
   }
   void TearDown() override
   {
      // An entry whose manager the test has already deleted reads as null and is skipped, which
      // avoids a second deletion.
      for (SimObjectPtr<PreferencesManager>& m : made)
         if (m)
            m->deleteObject();
      SimTest::TearDown();
   }
};

/// Two different names with one 32-bit name hash, found by search.
std::pair<std::string, std::string> findHashTwins()
{
   // Maps each hash to the first name that produced it. With an evenly spread 32-bit hash a repeat
   // can be expected after some tens of thousands of names, so the unbounded loop ends quickly.
   std::unordered_map<U32, std::string> seen;
   for (U32 i = 0;; i++)
   {
      std::string name = "pref" + std::to_string(i);
      // emplace leaves an existing entry alone. When the hash is already there, added is false and
      // at points to the earlier name, which is the other twin.
      auto [at, added] = seen.emplace(PreferencesManager::hashName(name.c_str()), name);
      if (!added)
         return {at->second, name};
   }
}

// The two numbers are the smallest and largest argument counts, and they include the method name
// and the object. addPref needs five arguments, so 5 + 2 = 7, and its two optional ones raise the
// limit to 9.
const RegistrationRow sgManagerMethods[] = {
   {"addPref", 7, 9,
    "addPref(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a preference to "
    "the list."},
   {"addPrefGroup", 4, 5, "addPrefGroup(groupname, description[, selector]) - Add a preference group to the list."},
   {"endPrefGroup", 2, 2, "endPrefGroup() - End the current preference group."},
   {"addPrefF32", 7, 9,
    "addPrefF32(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a preference "
    "to the list as a F32."},
   {"addPrefS32", 7, 9,
    "addPrefS32(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a preference "
    "to the list as a S32."},
   {"addPrefBool", 7, 9,
    "addPrefBool(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a preference "
    "to the list as a Bool."},
   {"addPrefColorI", 7, 9,
    "addPrefColorI(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a "
    "preference to the list as a ColorI."},
   {"addPrefColorF", 7, 9,
    "addPrefColorF(prefname, description, type, kvxvariable, defaultvalue[, selector][, label]) - Add a "
    "preference to the list as a ColorF."},
   {"get", 3, 3, "get(prefname) - Get a preference's value."},
   {"getFloat", 3, 3, "getFloat(prefname) - Get a preference's value as a floating point number."},
   {"getInt", 3, 3, "getInt(prefname) - Get a preference's value as an integer."},
   {"getBool", 3, 3, "getBool(prefname) - Get a preference's value as a boolean value."},
   {"getColorI", 3, 3, "getColorI(prefname) - Get a preference's value as a ColorI."},
   {"getColorF", 3, 3, "getColorF(prefname) - Get a preference's value as a ColorF."},
   {"set", 4, 4, "set(prefname, value) - Set a preference's value."},
   {"getPrefBroadcastState", 3, 3, "getPrefBroadcastState(prefname) - Get a preference's broadcast state."},
   {"setPrefBroadcastState", 4, 4,
    "setPrefBroadcastState(prefname, bool state) - Set a preference's broadcast state."},
   {"getPrefSetupCtrlCB", 3, 3, "getPrefSetupCtrlCB(prefname) - Get a preference's control setup callback."},
   {"setPrefSetupCtrlCB", 4, 4,
    "setPrefSetupCtrlCB(prefname, callback) - Set a preference's control setup callback."},
   {"getPrefCtrlLabel", 3, 3, "getPrefCtrlLabel(prefname) - Get a preference's control label."},
   {"setPrefCtrlLabel", 4, 4, "setPrefCtrlLabel(prefname, label) - Set a preference's control label."},
   {"enumeratePrefGroup", 6, 6,
    "enumeratePrefGroup(group, selector, callback, callbackData) - Enumerate a preference group"},
   {"enumeratePrefs", 5, 5, "enumeratePrefs(selector, callback, callbackData) - Enumerate all preferences"},
};

// A global function has no object in its count, so one argument plus the function name makes 2.
const RegistrationRow sgGlobalFunctions[] = {
   {"registerPreferencesManager", 2, 2,
    "registerPreferencesManager(SimObjectID) - register the script created Preferences Manager with C++ code."},
};
}

TEST_F(PreferencesManagerTest, ScriptInterfaceIsRegisteredAsDocumented)
{
   expectRegistrations(Con::lookupNamespace(StringTable->insert("PreferencesManager")), sgManagerMethods);
   expectRegistrations(Namespace::global(), sgGlobalFunctions);
}

TEST_F(PreferencesManagerTest, NamesSharingAHashFindTheirOwnRecords)
{
   auto [first, second] = findHashTwins();
   // Both conditions are the premise of the test: without two different names on one hash, the
   // look-ups below would prove nothing about collisions.
   ASSERT_NE(first, second);
   ASSERT_EQ(PreferencesManager::hashName(first.c_str()), PreferencesManager::hashName(second.c_str()));

   // The twins get different defaults, so the value read back tells which record a look-up
   // returned.
   manager->addPref(first.c_str(), "first", "TextEdit", "$pmTwinFirst", "1", PreferencesManager::ValueS32);
   manager->addPref(second.c_str(), "second", "TextEdit", "$pmTwinSecond", "2", PreferencesManager::ValueS32);
   Pref* a = manager->findPref(first.c_str());
   Pref* b = manager->findPref(second.c_str());
   ASSERT_NE(a, nullptr);
   ASSERT_NE(b, nullptr);
   EXPECT_EQ(1, a->s32Value);
   EXPECT_EQ(2, b->s32Value);
   // A name sharing the hash but never declared finds nothing.
   PreferencesManager* other = makeManager();
   ASSERT_NE(other, nullptr);
   other->addPref(first.c_str(), "only", "TextEdit", "$pmTwinOnly", "3", PreferencesManager::ValueS32);
   // This manager holds a record with the right hash but the wrong name, so the look-up has to
   // compare the names to reject it.
   EXPECT_EQ(other->findPref(second.c_str()), nullptr);
   // Shows that the null above comes from the name and not from an empty catalogue.
   EXPECT_NE(other->findPref(first.c_str()), nullptr);
}

TEST_F(PreferencesManagerTest, LongNamesAreHandledWhole)
{
   // Names that differ only after the first few thousand characters.
   std::string base(5000, 'q');
   // Both names are 5003 characters long and agree in the first 5000. Any cut before that point
   // would make the group and the preference the same name.
   std::string one = base + "One", two = base + "Two";
   manager->addPrefGroup(one.c_str(), "long group", 4);
   // No selector is passed here, so the preference takes the 4 of the group that is open; the
   // order of addPrefGroup, addPref and endPrefGroup matters.
   manager->addPref(two.c_str(), "long", "TextEdit", "$pmLongName", "5", PreferencesManager::ValueS32);
   manager->endPrefGroup();
   Pref* pref = manager->findPref(two.c_str());
   ASSERT_NE(pref, nullptr);
   EXPECT_EQ(5, pref->s32Value);
   EXPECT_EQ(4, pref->selector);
   EXPECT_EQ(manager->findPref(one.c_str()), nullptr);   // a group, not a preference
   // endPrefGroup adds a record of its own, named after the group with this suffix. findRecord
   // returns group records, while findPref passes over them.
   std::string end = one + "_EndGroup";
   Pref* endRecord = manager->findRecord(end.c_str());
   ASSERT_NE(endRecord, nullptr);
   EXPECT_TRUE(endRecord->isGroup);
   EXPECT_EQ(nullptr, endRecord->description);
   EXPECT_EQ(-1, endRecord->selector);
   // One record opens the group, one is the preference and one closes the group.
   EXPECT_EQ(3u, manager->getCount());
}

TEST_F(PreferencesManagerTest, DefaultAppliesOnlyToNamesNeverInterned)
{
   // The manager's address makes the name unlikely to be in the string table already, and the
   // assertion below confirms it. Writing the name as a literal elsewhere in the program could
   // break that premise.
   std::string fresh = "$pmNeverSeen" + std::to_string(reinterpret_cast<uintptr_t>(manager));
   ASSERT_EQ(StringTable->lookup(fresh.c_str()), nullptr);
   // What decides is whether the variable's name is already interned, not whether the variable
   // holds a value. Here it is not, so the default 11 is written.
   manager->addPref("a", "", "", fresh.c_str(), "11", PreferencesManager::ValueS32);
   EXPECT_STREQ("11", Con::getVariable(fresh.c_str()));

   // Interned, but holding nothing: the default is not written.
   StringTable->insert("$pmInternedOnly");
   Pref* b = manager->addPref("b", "", "", "$pmInternedOnly", "22", PreferencesManager::ValueS32);
   EXPECT_STREQ("", Con::getVariable("$pmInternedOnly"));
   // The value is read from the empty variable and gives 0, not the default 22.
   EXPECT_EQ(0, b->s32Value);

   // A name given without its '$' finds the variable it stands for.
   Con::setVariable("$pmHeldPlain", "33");
   Pref* c = manager->addPref("c", "", "", "pmHeldPlain", "44", PreferencesManager::ValueS32);
   // The variable's 33 wins over the default 44 and is left as it was.
   EXPECT_EQ(33, c->s32Value);
   EXPECT_STREQ("33", Con::getVariable("$pmHeldPlain"));
}

TEST_F(PreferencesManagerTest, DeletedRegisteredManagerMakesRoomForAnother)
{
   // Opened before the first registration, so the final check covers both calls.
   ConsoleCapture capture;
   std::string id = std::to_string(manager->getId());
   EXPECT_STREQ("1", Con::evaluatef("return registerPreferencesManager(%s);", id.c_str()));
   EXPECT_EQ(manager, PreferencesManager::getRegistered());
   // Deleting the manager also clears the registered pointer. Without that, the second
   // registration would be refused and getRegistered would return a dead object.
   manager->deleteObject();
   EXPECT_EQ(nullptr, PreferencesManager::getRegistered());
   PreferencesManager* next = makeManager();
   ASSERT_NE(next, nullptr);
   std::string nextId = std::to_string(next->getId());
   EXPECT_STREQ("1", Con::evaluatef("return registerPreferencesManager(%s);", nextId.c_str()));
   EXPECT_EQ(next, PreferencesManager::getRegistered());
   EXPECT_FALSE(hasLine(capture, "registerPreferencesManager(): Preferences Manager already registered!"));
}

TEST_F(PreferencesManagerTest, ACallbackThatDeletesTheManagerEndsTheListing)
{
   manager->addPrefGroup("g", "group");
   for (const char* name : {"a", "b", "c"})
      manager->addPref(name, "d", "t", "$pmListed", "1", PreferencesManager::ValueS32);
   manager->endPrefGroup();
   // The listing passes its callbackData as the last argument. The calls below give the manager's
   // own id there, so the first callback deletes the object that is being listed.
   Con::evaluate("$pmHeard = 0; function pmKill(%n, %d, %g, %t, %b, %data) { $pmHeard++; %data.delete(); }");
   std::string id = std::to_string(manager->getId());
   // Three preferences are there to be listed, yet one callback is heard: the loop must notice the
   // deletion and stop before touching the manager's records again. The call still returns 1.
   EXPECT_STREQ("1", Con::evaluatef("return %s.enumeratePrefs(-1, pmKill, %s);", id.c_str(), id.c_str()));
   EXPECT_EQ(1, Con::getIntVariable("$pmHeard"));

   PreferencesManager* second = makeManager();
   second->addPrefGroup("g", "group");
   second->addPref("a", "d", "t", "$pmListed", "1", PreferencesManager::ValueS32);
   second->addPref("b", "d", "t", "$pmListed", "1", PreferencesManager::ValueS32);
   id = std::to_string(second->getId());
   EXPECT_STREQ("1", Con::evaluatef("return %s.enumeratePrefGroup(g, -1, pmKill, %s);", id.c_str(), id.c_str()));
   // The counter was not reset after the first listing, so 2 means one more callback, and b was
   // never reported.
   EXPECT_EQ(2, Con::getIntVariable("$pmHeard"));
}
