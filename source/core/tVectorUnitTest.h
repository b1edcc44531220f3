#ifndef _KORVANE_TVECTORUNITTEST_H_
#define _KORVANE_TVECTORUNITTEST_H_

// The "Types/Vector" self-test: growth, erasing and shrinking of a Vector.

#include "core/unitTesting.h"

class TestVectorAllocate : public UnitTesting::UnitTest
{
public:
   void run() override;
};

#endif
