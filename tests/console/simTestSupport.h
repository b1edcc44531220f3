#ifndef _KORVANE_TESTS_SIMTESTSUPPORT_H_
#define _KORVANE_TESTS_SIMTESTSUPPORT_H_

// Shared pieces of the object system tests: a fixture that gives every test a
// fresh object system, and line checks on console captures.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/simBase.h"
#include "consoleTestUtil.h"

/// The console is up for the whole run (namespaces, methods, class
/// registry); each test gets its own dictionaries and root group.
class SimTest : public ::testing::Test
{
protected:
   void SetUp() override { Sim::init(); }
   void TearDown() override { Sim::shutdown(); }
};

using ConsoleTest::ConsoleCapture;

/// True when the capture holds exactly that line.
inline bool hasLine(const ConsoleCapture& capture, const std::string& line)
{
   std::vector<std::string> texts = capture.texts();
   return std::find(texts.begin(), texts.end(), line) != texts.end();
}

/// A registered object of class T (default construction), or null.
template <class T>
T* makeRegistered(const char* name = nullptr)
{
   T* obj = new T;
   bool ok = name ? obj->registerObject(name) : obj->registerObject();
   if (!ok)
   {
      delete obj;
      return nullptr;
   }
   return obj;
}

/// One console function or method as registered: name, argument limits and
/// usage text.
struct RegistrationRow
{
   const char* name;
   S32 minArgs;
   S32 maxArgs;
   const char* usage;
};

/// Checks that each row is registered in the namespace exactly as given.
template <size_t N>
void expectRegistrations(Namespace* ns, const RegistrationRow (&rows)[N])
{
   for (const RegistrationRow& row : rows)
   {
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(row.name));
      ASSERT_NE(entry, nullptr) << row.name;
      EXPECT_EQ(entry->mMinArgs, row.minArgs) << row.name;
      EXPECT_EQ(entry->mMaxArgs, row.maxArgs) << row.name;
      EXPECT_STREQ(entry->mUsage, row.usage) << row.name;
   }
}

#endif
