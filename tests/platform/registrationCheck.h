#ifndef _KORVANE_TESTS_REGISTRATIONCHECK_H_
#define _KORVANE_TESTS_REGISTRATIONCHECK_H_

// Checks static console registrations against a table: argument counts,
// the first line of the usage text and the group a function sits in.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include "console/console.h"

namespace RegistrationCheck
{
struct Row
{
   const char* name;
   S32 minArgs;
   S32 maxArgs;
   const char* usageStart;   ///< what the usage text starts with
};

inline bool sameName(const char* a, const char* b)
{
   return a && b && !std::strcmp(a, b);
}

/// The record of a function (className null) or method.
inline const ConsoleConstructor* find(const char* className, const char* name)
{
   for (const ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
      if (!c->group && sameName(c->funcName, name) &&
          (className ? sameName(c->className, className) : c->className == nullptr))
         return c;
   return nullptr;
}

/// The names registered between a group's markers.
inline std::vector<std::string> groupMembers(const char* className, const char* group, const char** description)
{
   std::vector<std::string> names;
   bool inside = false;
   for (const ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
   {
      if (c->group && sameName(c->funcName, group) &&
          (className ? sameName(c->className, className) : c->className == nullptr))
      {
         if (description)
            *description = c->usage;
         if (inside)
            break;
         inside = true;
         continue;
      }
      if (inside && !c->group)
         names.push_back(c->funcName);
   }
   return names;
}

inline void expectRows(const char* className, const std::vector<Row>& rows)
{
   for (const Row& row : rows)
   {
      const ConsoleConstructor* c = find(className, row.name);
      ASSERT_NE(nullptr, c) << row.name;
      EXPECT_EQ(row.minArgs, c->mina) << row.name;
      EXPECT_EQ(row.maxArgs, c->maxa) << row.name;
      ASSERT_NE(nullptr, c->usage) << row.name;
      EXPECT_EQ(0u, std::string(c->usage).rfind(row.usageStart, 0)) << row.name << ": " << c->usage;
   }
}

/// Every row registered as specified, and exactly the rows in the group.
inline void expectGroup(const char* group, const char* description, const std::vector<Row>& rows)
{
   expectRows(nullptr, rows);
   const char* found = nullptr;
   std::vector<std::string> members = groupMembers(nullptr, group, &found);
   EXPECT_STREQ(description, found) << group;
   EXPECT_EQ(rows.size(), members.size()) << group;
   for (const Row& row : rows)
   {
      bool in = false;
      for (const std::string& m : members)
         in = in || m == row.name;
      EXPECT_TRUE(in) << row.name << " is not in group " << group;
   }
}
}

#endif
