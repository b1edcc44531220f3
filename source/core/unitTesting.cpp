// The self-test registry, runner and console function.

#include "core/unitTesting.h"

#include <string>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"
#include "platform/platformMemory.h"

namespace UnitTesting
{
// Constant initialisation sets this to null before any constructor runs, so registrations made
// during static initialisation in other source files can link themselves in safely, in whatever
// order they come.
TestRegistry* TestRegistry::_list = nullptr;

TestRegistry::TestRegistry(const char* name) : _next(_list), _name(name)
{
   _list = this;
}

TestRegistry::~TestRegistry()
{
   // Walking the address of each link rather than the nodes lets the head and a middle entry be
   // unlinked by the same assignment.
   for (TestRegistry** walk = &_list; *walk; walk = &(*walk)->_next)
      if (*walk == this)
      {
         *walk = _next;
         break;
      }
}

bool UnitTest::test(bool condition, const char* message)
{
   // Counted whether or not the condition holds; a direct call to fail adds a failure without
   // adding a sub-test.
   _subCount++;
   if (!condition)
      fail(message);
   return condition;
}

void UnitTest::fail(const char* message)
{
   Con::printf("** Failed: %s", message);
   _failureCount++;
}

void UnitTest::warn(const char* message)
{
   Con::printf("** Warning: %s", message);
   _warningCount++;
}

bool TestRun::test(const char* search)
{
   // A copy: the text may be the console's argument buffer, which the tests'
   // own scripts reuse.
   const std::string searchCopy = search ? search : "";
   const char* searchString = searchCopy.c_str();
   // Interned: the text may be the console's own argument buffer.
   StringTableEntry previousDirectory = Platform::getCurrentDirectory();
   const U32 length = dStrlen(searchString);
   if (length)
      Con::printf("-- Running %s tests", searchString);
   else
      Con::printf("-- Running all unit tests");

   for (TestRegistry* walk = TestRegistry::_list; walk; walk = walk->_next)
   {
      // Only the first length characters are compared, so "zip" selects "Zip/Read", while a search
      // text longer than the name does not match it.
      if (length && dStrnicmp(walk->_name, searchString, length))
         continue;
      // Set again before each test, so a test that changes the directory does not affect the next
      // one.
      Platform::setCurrentDirectory(Platform::getMainDotCsDir());
      test(walk);
   }

   printStats();
   Platform::setCurrentDirectory(previousDirectory);
   // A search that matches no test also returns true, since nothing failed.
   return _failureCount == 0;
}

void TestRun::test(TestRegistry* registry)
{
   Con::printf("-- Testing: %s", registry->_name);
   UnitTest* unitTest = registry->newTest();
   unitTest->run();
   // The counts live in the test object, so they are added up before it is deleted.
   _failureCount += unitTest->_failureCount;
   _subCount += unitTest->_subCount;
   _warningCount += unitTest->_warningCount;
   _testCount++;
   delete unitTest;
}

void TestRun::printStats()
{
   Con::printf("-- %d test%s run (with %d sub-test%s)", _testCount, _testCount == 1 ? "" : "s", _subCount,
               _subCount == 1 ? "" : "s");
   if (_testCount == 0)
      return;
   if (_failureCount)
      Con::printf("** %d reported failure%s", _failureCount, _failureCount == 1 ? "" : "s");
   else if (_warningCount)
      Con::printf("** %d reported warning%s", _warningCount, _warningCount == 1 ? "" : "s");
   else
      Con::printf("-- No reported failures");
}

MemoryTester::~MemoryTester()
{
   if (mMarked)
      Memory::stopTracking();
}

void MemoryTester::mark()
{
   Memory::startTracking();
   mMarked = true;
}

bool MemoryTester::check()
{
   // Without a preceding mark there is nothing to measure and the answer is true. A completed
   // check clears the flag, so a second check also returns true and the destructor does not stop
   // tracking twice.
   if (!mMarked)
      return true;
   bool clean = Memory::getTrackedLiveCount() == 0;
   Memory::stopTracking();
   mMarked = false;
   return clean;
}
}

ConsoleFunction(unitTest_runTests, void, 1, 2,
                "([searchString]) - run unit tests, or just the tests that prefix match against the "
                "searchString.\n@param searchString Optional specific search string for tests to execute\n@return "
                "No Return Value.")
{
   UnitTesting::TestRun run;
   run.test(argc > 1 ? argv[1] : "");
}
