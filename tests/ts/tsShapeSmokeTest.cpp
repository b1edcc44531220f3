/*
 * Writes a minimal and an assorted shape in each file version from 19 to 24 and reads both back,
 * expecting a shape, no console output and no rise in the running count of guard mismatches.
 */
#include <gtest/gtest.h>

#include "platformLinux/consoleCapture.h"
#include "ts/shapeTestSupport.h"
#include "ts/tsMaterialList.h"

using namespace ShapeTests;

TEST(TSShapeRead, EveryVersionOfTheWriterLoads)
{
   FileTests::ConsoleCapture console;
   const U32 mismatches = TSShapeAlloc::smGuardMismatches;
   for (S32 version = 19; version <= 24; version++)
   {
      auto minimal = readShape(ShapeWriter::minimal(version));
      ASSERT_NE(nullptr, minimal) << "version " << version;
      auto assorted = readShape(ShapeWriter::assorted(version));
      ASSERT_NE(nullptr, assorted) << "version " << version;
      for (auto& l : console.lines()) ADD_FAILURE() << l;
   }
   EXPECT_EQ(mismatches, TSShapeAlloc::smGuardMismatches);
}
