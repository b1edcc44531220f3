/*
 * Checks the free-memory statistics printed to the console, once through the registered
 * FreeMemoryDump function and once by walking a tree built by hand. The fixture adds captureLine
 * as a console consumer, so printed lines collect in gLines for comparison. Registration is read
 * straight from the linked list of ConsoleConstructor records, and the function is called through
 * the callback stored in its record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/platformMemory.h"

namespace
{
std::vector<std::string> gLines;

void captureLine(ConsoleLogEntry::Level, const char* line)
{
   gLines.push_back(line);
}

class FreeMemoryDumpTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      gLines.clear();
      Con::addConsumer(captureLine);
   }
   void TearDown() override { Con::removeConsumer(captureLine); }

   static const ConsoleConstructor* findRecord(const char* name, bool group)
   {
      // Groups, functions and methods share this list, so a match needs the right group flag and a
      // null className as well as the name.
      for (const ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
         if (c->group == group && !c->className && !dStrcmp(c->funcName, name))
            return c;
      return nullptr;
   }
};

TEST_F(FreeMemoryDumpTest, IsRegisteredInTheMemoryGroup)
{
   const ConsoleConstructor* fn = findRecord("FreeMemoryDump", false);
   ASSERT_NE(nullptr, fn);
   EXPECT_NE(nullptr, fn->vc);
   EXPECT_EQ(1, fn->mina);
   EXPECT_EQ(1, fn->maxa);
   EXPECT_STREQ("() Use the freeMemoryDump function to dump the current 'memory free' statistics to the console.\n"
                "This does not print how much memory is free, but rather an analysis of 'free chunks' of memory\n"
                "@return No return value.",
                fn->usage);

   const ConsoleConstructor* group = findRecord("Memory", true);
   ASSERT_NE(nullptr, group);
   EXPECT_STREQ("Memory manager utility functions.", group->usage);
}

TEST_F(FreeMemoryDumpTest, EmptyTreePrintsOnlyTheTotalLine)
{
   const ConsoleConstructor* fn = findRecord("FreeMemoryDump", false);
   ASSERT_NE(nullptr, fn);
   const char* argv[] = {"FreeMemoryDump"};
   fn->vc(nullptr, 1, argv);
   ASSERT_EQ(1u, gLines.size());
   // With no blocks the minimum stays at 1000 and the average is zero divided by zero, hence nan.
   EXPECT_EQ("Total free blocks: 0  Max Depth: 0  Min Depth: 1000  Average Depth: nan", gLines[0]);
}

TEST_F(FreeMemoryDumpTest, WalkSortsNodesIntoSizeClasses)
{
   using namespace Memory;
   // The sentinel points to itself on both sides and stands for a missing child.
   TreeNode nil = {&nil, &nil, 0, nullptr};
   FreeBlock b[6] = {};
   b[0].next = &b[1];   // two blocks of 20 bytes
   b[3].next = &b[4];   // three huge blocks
   b[4].next = &b[5];
   TreeNode huge = {&nil, &nil, 0x90000000u, &b[3]};
   TreeNode mid = {&nil, &huge, 5000, nullptr};   // no blocks: counts only its depth
   TreeNode small = {&nil, &nil, 16, &b[2]};
   TreeNode root = {&small, &mid, 20, &b[0]};

   dumpFreeTree(&root, &nil);
   // Averages are weighted by blocks, not nodes: (1 * 2 + 2 * 1 + 3 * 3) / 6 = 2.16667.
   std::vector<std::string> expected = {
      "Size: 16 - Free blocks: 1  Max Depth: 2  Min Depth: 2  Average Depth: 2",
      "Size: 32 - Free blocks: 2  Max Depth: 1  Min Depth: 1  Average Depth: 1",
      "Size: -1 - Free blocks: 3  Max Depth: 3  Min Depth: 3  Average Depth: 3",
      "Total free blocks: 6  Max Depth: 3  Min Depth: 1  Average Depth: 2.16667",
   };
   EXPECT_EQ(expected, gLines);
}
}
