#include <gtest/gtest.h>

#include "core/stringTable.h"

TEST(StringTable, CaseRulesKeepTheEarliestSpelling)
{
   StringTableEntry foo = StringTable->insert("fooCaseRule");
   EXPECT_EQ(foo, StringTable->insert("FOOCASERULE"));
   StringTableEntry sensitive = StringTable->insert("FooCaseRule", true);
   EXPECT_NE(foo, sensitive);
   EXPECT_STREQ("FooCaseRule", sensitive);
   EXPECT_EQ(foo, StringTable->lookup("FOOcaserule"));
}
