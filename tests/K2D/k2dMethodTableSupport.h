#ifndef _KORVANE_TESTS_K2DMETHODTABLESUPPORT_H_
#define _KORVANE_TESTS_K2DMETHODTABLESUPPORT_H_

// Checks of a class's console method records against a table: argument
// limits, result kind and the text the usage begins with; and the console's
// refusal of calls outside the limits, which must leave the object as it
// was (compared through a snapshot text of the caller's).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../console/simTestSupport.h"
#include "core/stringTable.h"

namespace K2DMethodTable
{
enum Kind
{
   Text = Namespace::Entry::StringCallbackType,
   Int = Namespace::Entry::IntCallbackType,
   Float = Namespace::Entry::FloatCallbackType,
   None = Namespace::Entry::VoidCallbackType,
   Bool = Namespace::Entry::BoolCallbackType
};

struct Row
{
   const char* name;
   S32 minArgs;
   S32 maxArgs;
   Kind kind;
   const char* usageBegins;
};

/// Calls a method with the object's id in the second place.
inline const char* callMethod(SimObject* object, std::vector<const char*> args)
{
   args.insert(args.begin() + 1, "");
   return Con::execute(object, (S32)args.size(), args.data());
}

template <size_t N>
void expectRecords(const char* className, const Row (&rows)[N])
{
   Namespace* ns = Namespace::find(StringTable->insert(className));
   ASSERT_NE(ns, nullptr) << className;
   for (const Row& row : rows)
   {
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(row.name));
      ASSERT_NE(entry, nullptr) << row.name;
      EXPECT_EQ(row.minArgs, entry->mMinArgs) << row.name;
      EXPECT_EQ(row.maxArgs, entry->mMaxArgs) << row.name;
      EXPECT_EQ((S32)row.kind, entry->mType) << row.name;
      ASSERT_NE(entry->mUsage, nullptr) << row.name;
      const std::string usage = entry->mUsage;
      EXPECT_EQ(0u, usage.rfind(row.usageBegins, 0)) << row.name << ": " << usage;
      // A documentation line follows the first.
      EXPECT_NE(std::string::npos, usage.find('\n', dStrlen(row.usageBegins))) << row.name;
   }
}

/// Calls every row's method with min - 1 (when at least 2) and max + 1
/// arguments on the object: the console prints its two lines (the usage
/// second) and the snapshot is unchanged.
template <size_t N>
void expectRefusals(SimObject* object, const char* className, const Row (&rows)[N],
                    const std::function<std::string()>& snapshot)
{
   const std::string before = snapshot();
   Namespace* ns = Namespace::find(StringTable->insert(className));
   for (const Row& row : rows)
   {
      std::vector<S32> counts = {row.maxArgs + 1};
      if (row.minArgs - 1 >= 2)
         counts.push_back(row.minArgs - 1);
      for (S32 count : counts)
      {
         std::vector<const char*> args(count - 1, "1");
         args[0] = row.name;
         ConsoleCapture capture;
         callMethod(object, args);
         const std::vector<std::string> lines = capture.texts();
         ASSERT_GE(lines.size(), 2u) << row.name << " with " << count;
         EXPECT_EQ(std::string(className) + "::" + row.name + " - wrong number of arguments.", lines[0]);
         std::string rest;
         for (size_t i = 1; i < lines.size(); i++)
            rest += (i > 1 ? "\n" : "") + lines[i];
         const Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(row.name));
         EXPECT_EQ(std::string("usage: ") + entry->mUsage, rest) << row.name;
         EXPECT_EQ(before, snapshot()) << row.name << " with " << count;
      }
   }
}
} // namespace K2DMethodTable

#endif
