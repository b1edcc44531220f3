#ifndef _KORVANE_TESTS_MATHTESTUTIL_H_
#define _KORVANE_TESTS_MATHTESTUTIL_H_

// Helpers shared by the math tests: captured console output, console records
// found by name, and element-wise matrix comparison.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "math/mMatrix.h"

/// Collects every console line printed while it lives.
class ConsoleCapture
{
   static std::vector<std::string>*& sink()
   {
      static std::vector<std::string>* s = nullptr;
      return s;
   }
   static void consume(ConsoleLogEntry::Level, const char* line) { sink()->push_back(line); }

public:
   std::vector<std::string> lines;

   ConsoleCapture()
   {
      sink() = &lines;
      Con::addConsumer(consume);
   }
   ~ConsoleCapture()
   {
      Con::removeConsumer(consume);
      sink() = nullptr;
   }
};

/// The registration record of a global console function.
inline ConsoleConstructor* findConsoleFunction(const char* name)
{
   for (ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
      if (!c->group && !c->className && !dStricmp(c->funcName, name))
         return c;
   return nullptr;
}

inline ::testing::AssertionResult matricesNear(const MatrixF& a, const MatrixF& b, F32 tolerance)
{
   for (U32 i = 0; i < 16; i++)
      if (!(std::fabs(a[i] - b[i]) <= tolerance))
         return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
   return ::testing::AssertionSuccess();
}

#endif
