#ifndef _KORVANE_COMPONENTUNITTESTS_H_
#define _KORVANE_COMPONENTUNITTESTS_H_

// The component and behaviour self-tests: a simple component seen through
// its owner, a component that depends on a sibling's interface, and a
// behaviour attached through a behaviour component (which needs the script
// "unitTests/behaviorUnitTest.cs" beside the main script).

#include "core/unitTesting.h"

class TestSimpleComponent : public UnitTesting::UnitTest
{
public:
   void run() override;
};

class MoreAdvancedComponentTest : public UnitTesting::UnitTest
{
public:
   void run() override;
};

class TestComponentInterfacing : public UnitTesting::UnitTest
{
public:
   void run() override;
};

#endif
