// Test runner entry: brings up the core libraries the engine expects before
// any test runs.

#include <gtest/gtest.h>

#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
   dForceCNumericLocale();
   FrameAllocator::init();
   _StringTable::create();
   ::testing::InitGoogleTest(&argc, argv);
   int result = RUN_ALL_TESTS();
   _StringTable::destroy();
   FrameAllocator::destroy();
   return result;
}
