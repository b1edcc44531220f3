#ifndef _KORVANE_UNITTESTING_H_
#define _KORVANE_UNITTESTING_H_

// The engine's built-in self-tests. Every test is a class with a run
// operation; a registration object for it, made during static
// initialisation, links itself into one list under a path-like name
// ("Zip/Read"). The console function unitTest_runTests runs every test, or
// those whose names begin with a given text, and prints a summary.

#include "platform/types.h"

namespace UnitTesting
{
class UnitTest
{
public:
   S32 _subCount;
   S32 _failureCount;
   S32 _warningCount;

   UnitTest() : _subCount(0), _failureCount(0), _warningCount(0) {}
   virtual ~UnitTest() {}
   virtual void run() = 0;

   /// Counts one sub-test; a false condition fails with the message.
   bool test(bool condition, const char* message);
   /// Prints "** Failed: message" and counts one failure.
   void fail(const char* message);
   /// Prints "** Warning: message" and counts one warning.
   void warn(const char* message);
};

class TestRegistry
{
public:
   TestRegistry* _next;
   const char* _name;

   /// Head of the list: the last registration made first.
   static TestRegistry* _list;

   explicit TestRegistry(const char* name);
   virtual ~TestRegistry();
   TestRegistry(const TestRegistry&) = delete;
   TestRegistry& operator=(const TestRegistry&) = delete;

   virtual UnitTest* newTest() = 0;
   const char* getName() const { return _name; }
};

template <class T>
class TestRegistration : public TestRegistry
{
public:
   explicit TestRegistration(const char* name) : TestRegistry(name) {}
   UnitTest* newTest() override { return new T; }
};

class TestRun
{
public:
   S32 _testCount;
   S32 _subCount;
   S32 _failureCount;
   S32 _warningCount;

   TestRun() : _testCount(0), _subCount(0), _failureCount(0), _warningCount(0) {}

   /// Runs the tests whose names begin with searchString (without case;
   /// every test when it is empty), each in the main script's directory,
   /// and prints the summary. True when nothing failed.
   bool test(const char* searchString);
   void test(TestRegistry* registry);
   void printStats();
};

/// Whether memory a test allocated after mark is still held at check.
/// Storage the engine keeps for good (interned names, resource entries,
/// console variables and log lines) does not count.
class MemoryTester
{
public:
   MemoryTester() : mMarked(false) {}
   ~MemoryTester();
   MemoryTester(const MemoryTester&) = delete;
   MemoryTester& operator=(const MemoryTester&) = delete;

   void mark();
   /// True when every allocation made since mark has been freed.
   bool check();

private:
   bool mMarked;
};
}

#endif
