// An image map still registered when an exit handler takes the object
// system down (as the fuzz targets do) unlists itself safely, although the
// list of registered maps was first used after that handler was installed.

#include <gtest/gtest.h>

#include <cstdlib>

#include "../console/simTestSupport.h"
#include "K2D/k2dImageMapDatablock.h"
#include "console/simBase.h"

namespace
{
class K2DImageMapExitTest : public SimTest
{
};

TEST_F(K2DImageMapExitTest, MapsRemovedByAnExitHandlerUnlistThemselves)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         std::atexit([] {
            if (SimObject* map = Sim::findObject("exitHandlerMap"))
               map->deleteObject();
         });
         k2dImageMapDatablock* map = new k2dImageMapDatablock;
         if (!map->registerObject("exitHandlerMap"))
            std::_Exit(3);
         std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}
}
