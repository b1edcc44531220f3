// A deleted object's destructor only frees memory: whatever runs script
// belongs to its removal, which runs at the deletion. Debug builds stop the
// program when script starts under the destruction of a deleted object,
// whether it is destroyed at once or after waiting for a call scope.

#include "console/simTestSupport.h"
#include "platform/assertsToStderr.h"

#ifndef NDEBUG
namespace
{
class ScriptingDestructor : public SimObject
{
public:
   ~ScriptingDestructor() override { Con::evaluate("$destructorRan = 1;"); }
};
}

TEST_F(SimTest, ScriptStartedByTheDestructorOfADeletedObjectIsFatal)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         AssertsToStderr asserts;
         makeRegistered<ScriptingDestructor>()->deleteObject();
      },
      testing::ExitedWithCode(1), "Con::evaluate - script run by the destructor of a deleted object");
   EXPECT_EXIT(
      {
         AssertsToStderr asserts;
         {
            Sim::CallScope scope;
            makeRegistered<ScriptingDestructor>()->deleteObject();
         }
      },
      testing::ExitedWithCode(1), "Con::evaluate - script run by the destructor of a deleted object");
}
#endif
