#ifndef _KORVANE_TESTS_ACTIONMAPTESTSUPPORT_H_
#define _KORVANE_TESTS_ACTIONMAPTESTSUPPORT_H_

// Shared pieces of the action map tests: a fresh object system with the
// active map set, input records as the input layer makes them, and script
// functions that record how they were called.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "../console/simTestSupport.h"
#include "console/console.h"
#include "console/simBase.h"
#include "sim/actionMap.h"

namespace ActionMapTests
{
/// Every call of a recording function, "name value" (methods: "name@id value").
inline std::vector<std::string>& calls()
{
   static std::vector<std::string> list;
   return list;
}

inline void recordFunction(SimObject*, S32 argc, const char** argv)
{
   std::string call = argv[0];
   for (S32 i = 1; i < argc; i++)
      call += std::string(" ") + argv[i];
   calls().push_back(call);
}

inline void recordMethod(SimObject*, S32 argc, const char** argv)
{
   std::string call = std::string(argv[0]) + "@" + argv[1];
   for (S32 i = 2; i < argc; i++)
      call += std::string(" ") + argv[i];
   calls().push_back(call);
}

/// A key record as the input layer posts it: the code in the object
/// instance, value 1 on press and 0 on release.
inline InputEvent keyEvent(U16 code, U8 action, U8 modifiers = 0)
{
   InputEvent event;
   event.deviceType = KeyboardDeviceType;
   event.objType = 10;
   event.objInst = code;
   event.action = action;
   event.fValue = action == SI_BREAK ? 0.0f : 1.0f;
   event.modifier = modifiers;
   return event;
}

/// An axis record (accelerometer: joystick 0, axis 523 + n in the object
/// type and n in the object instance).
inline InputEvent axisEvent(U16 deviceType, U16 axisCode, F32 value, U8 modifiers = 0)
{
   InputEvent event;
   event.deviceType = deviceType;
   event.objType = axisCode;
   event.objInst = (U16)(axisCode >= 523 ? axisCode - 523 : 0);
   event.action = SI_MOVE;
   event.fValue = value;
   event.modifier = modifiers;
   return event;
}

class ActionMapTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      ActionMap::clearBreakTable();
      calls().clear();
      for (const char* name : {"fnA", "fnB", "fnC", "fnX", "fnGlobal", "fnFirst", "fnSecond", "fnThird"})
         Con::addCommand(nullptr, name, &recordFunction, "", 1, 3);
      Con::addCommand("ScriptObject", "onAction", &recordMethod, "", 2, 3);
   }
   void TearDown() override
   {
      ActionMap::clearBreakTable();
      SimTest::TearDown();
   }

   /// A registered map (named when a name is given).
   ActionMap* makeMap(const char* name = nullptr) { return makeRegistered<ActionMap>(name); }

   std::string eval(const std::string& script) { return Con::evaluate(script.c_str(), false, nullptr); }
};
}

#endif
