// Registrations of the built-in self-tests. They are made here, in one file,
// so their order never depends on the order in which the linker places
// files: a full run meets them in the reverse of the order below.

#include "core/tVectorUnitTest.h"
#include "core/unitTesting.h"
#include "core/zip/unitTests/zipTest.h"

using namespace UnitTesting;

namespace
{
TestRegistration<Zip::ZipTestMisc> gZipTestMisc("Zip/Misc");
TestRegistration<Zip::ZipTestRead> gZipTestRead("Zip/Read");
TestRegistration<Zip::ZipTestWrite> gZipTestWrite("Zip/Write");

// The component and behaviour tests belong here, between the zip tests and
// the vector test, once the component system is in the engine (their
// classes go in component/unitTests/). In this order:
//   TestComponentInterfacing   "Components/BehaviorComponent"
//   TestComponentInterfacing   "Components/Composition"
// then, after "Types/Vector":
//   MoreAdvancedComponentTest  "Component/MoreAdvancedComponent"
//   TestSimpleComponent        "Components/SimpleComponent"

TestRegistration<TestVectorAllocate> gTestVectorAllocate("Types/Vector");
}
