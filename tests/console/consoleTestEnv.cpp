// Starts the console once for every test of the binary.

#include <gtest/gtest.h>

#include "console/console.h"

namespace
{
class ConsoleEnvironment : public ::testing::Environment
{
public:
   void SetUp() override { Con::init(); }
   void TearDown() override { Con::shutdown(); }
};

const ::testing::Environment* const gConsoleEnvironment =
   ::testing::AddGlobalTestEnvironment(new ConsoleEnvironment);
}
