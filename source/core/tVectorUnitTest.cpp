// The "Types/Vector" self-test.

#include "core/tVectorUnitTest.h"

#include "core/tVector.h"

void TestVectorAllocate::run()
{
   UnitTesting::MemoryTester memory;
   memory.mark();
   {
      // The inner block ends the vector's life before the memory check, so its own storage is
      // freed by then and cannot count as live.
      Vector<S32> vector;
      for (S32 i = 0; i < 1000; i++)
         vector.push_back(10000 + i);
      for (S32 i = 0; i < 500; i++)
         vector.erase(0U);
      vector.shrinkToFit();
      test(vector.size() == 500, "Vector was unexpectedly short!");
   }
   test(memory.check(), "Vector allocation test leaked memory!");
}
