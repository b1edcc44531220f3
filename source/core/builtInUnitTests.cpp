// Registrations of the built-in self-tests. They are made here, in one file,
// so their order never depends on the order in which the linker places
// files: a full run meets them in the reverse of the order below.

#include "component/unitTests/componentUnitTests.h"
#include "core/tVectorUnitTest.h"
#include "core/unitTesting.h"
#include "core/zip/unitTests/zipTest.h"

using namespace UnitTesting;

namespace
{
TestRegistration<Zip::ZipTestMisc> gZipTestMisc("Zip/Misc");
TestRegistration<Zip::ZipTestRead> gZipTestRead("Zip/Read");
TestRegistration<Zip::ZipTestWrite> gZipTestWrite("Zip/Write");

TestRegistration<TestComponentInterfacing> gTestBehaviorComponent("Components/BehaviorComponent");
TestRegistration<TestComponentInterfacing> gTestComposition("Components/Composition");
TestRegistration<TestVectorAllocate> gTestVectorAllocate("Types/Vector");
TestRegistration<MoreAdvancedComponentTest> gMoreAdvancedComponentTest("Component/MoreAdvancedComponent");
TestRegistration<TestSimpleComponent> gTestSimpleComponent("Components/SimpleComponent");
}
