/*
 * Checks how four console functions for tagged strings are registered, then calls each with a
 * wrong number of arguments. The same table of rows drives both halves: it is compared with the
 * global namespace, and its limits and usage texts say which calls to make and which console lines
 * to expect. The string table must exist before the calls, as its text size is what shows that
 * nothing was stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/consoleInternal.h"
#include "console/simTestSupport.h"
#include "sim/netStringTable.h"

namespace
{
// The limits count the function name too, so 2, 2 means exactly one argument. The usage texts are
// searched for in the console output and must match it character for character.
const RegistrationRow kTaggedFunctions[] = {
   {"addTaggedString", 2, 2,
    "( string ) Use the addTaggedString function to tag a new string and add it to the NetStringTable.\n@param "
    "string The string to tagged and placed in the NetStringTable. Tagging ignores case, so tagging the same "
    "string (excluding case differences) will be ignored as a duplicated tag.\n@return Returns a string "
    "(containing a numeric value) equivalent to the string ID for the newly tagged string"},
   {"removeTaggedString", 2, 2,
    "( tag ) Use the removeTaggedSTring function to remove a previously tagged string from the NetStringTable.\n"
    "@param tag A number tag ID.\n@return No return value"},
   {"getTaggedString", 2, 2,
    "( tag ) Use the getTaggedString function to convert a tag to a string. This is not the same a detag() which "
    "can only be used within the context of a function that receives a tag. This function can be used any time "
    "and anywhere to convert a tag to a string.\n@param tag A numeric tag ID.\n@return Returns the string "
    "corresponding to the tag ID"},
   {"buildTaggedString", 2, 11,
    "( format , <arg1, ...arg9> ) Use the buildTaggedString function to build a tagged string using the "
    "specified format.\n@param enable A boolean value. If set to true, network packet logging is enabled, "
    "otherwise it is disabled.\n@return No return value"},
};
}

TEST_F(SimTest, TaggedStringFunctionsSurface)
{
   expectRegistrations(Namespace::global(), kTaggedFunctions);

   // One argument too few and one too many: a warning with the usage, and
   // nothing done.
   NetStringTable::create();
   U32 before = gNetStringTable->getTextBytes();
   for (const RegistrationRow& row : kTaggedFunctions)
   {
      SCOPED_TRACE(row.name);
      // For addTaggedString (2, 2) this passes 0 and 2 arguments, for buildTaggedString (2, 11) it
      // passes 0 and 11.
      for (S32 count : {row.minArgs - 2, row.maxArgs})
      {
         std::string call = std::string(row.name) + "(";
         for (S32 i = 0; i < count; i++)
            call += std::string(i ? ", " : "") + "\"never added " + std::to_string(i) + "\"";
         call += ");";
         ConsoleCapture capture;
         EXPECT_STREQ("", Con::evaluate(call.c_str()));
         bool warned = false, usage = false;
         // The flags add up over the lines, so the warning and the usage may arrive on separate
         // ones.
         for (const std::string& line : capture.texts())
         {
            warned |= line.find(std::string("::") + row.name + " - wrong number of arguments.") != std::string::npos;
            usage |= line.find(std::string("usage: ") + row.usage) != std::string::npos;
         }
         EXPECT_TRUE(warned) << call;
         EXPECT_TRUE(usage) << call;
      }
   }
   EXPECT_EQ(before, gNetStringTable->getTextBytes());
}
