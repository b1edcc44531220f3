/*
 * Checks console types by setting one variable through Con::setData and comparing what
 * Con::getData reads back and what was printed. Most tests hand a table of cases to a shared
 * helper, which applies them in order to the same storage, so a refused set shows up as the
 * previous case's value still being read. Where the text alone could hide a wrong result, the test
 * also looks at the stored pointer or number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleBaseType.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "core/color.h"
#include "simTestSupport.h"

namespace
{
// One set call and what reading back gives, plus the line it prints ("" for none).
struct Case
{
   // The count matters as much as the text: a single argument is parsed as a whole value, several
   // are separate elements, and an empty list calls setData with a count of zero.
   std::vector<const char*> args;
   const char* reads;
   const char* message;
};

class SimBaseTypes : public SimTest
{
protected:
   // Runs the cases in order against one storage element.
   template <class T>
   void run(S32 type, T& storage, const std::vector<Case>& cases, const EnumTable* tbl = nullptr, U32 flag = 0)
   {
      for (const Case& c : cases)
      {
         // Made anew for each case, so a line printed by an earlier case can neither satisfy nor
         // spoil this one.
         ConsoleCapture capture;
         Con::setData(type, &storage, 0, (S32)c.args.size(), const_cast<const char**>(c.args.data()), tbl, flag);
         // An empty argument list has no element 0 to name the case by.
         std::string what = c.args.empty() ? "(no args)" : c.args[0];
         EXPECT_STREQ(Con::getData(type, &storage, 0, tbl, flag), c.reads) << what;
         // A case that expects a line tolerates other lines beside it; a case that expects none
         // requires the capture to be empty.
         if (c.message[0])
         {
            EXPECT_TRUE(hasLine(capture, c.message)) << what;
         }
         else
         {
            // The streamed part is evaluated only when the expectation fails, so front() is never
            // called on an empty list.
            EXPECT_TRUE(capture.lines.empty()) << what << ": " << capture.texts().front();
         }
      }
   }
};
}

TEST_F(SimBaseTypes, NamesAndSizes)
{
   struct Row
   {
      S32 id;
      const char* typeName;
      const char* className;
      // Plain numbers pin the layout: ColorF is four channels of 4 bytes, ColorI four channels of
      // 1 byte.
      dsize_t size;
   } rows[] = {
      {TypeCaseString, "TypeCaseString", "caseString", sizeof(const char*)},
      {TypeFilename, "TypeFilename", "filename", sizeof(const char*)},
      {TypeS8, "TypeS8", "char", 1},
      {TypeS32Vector, "TypeS32Vector", "intList", sizeof(Vector<S32>)},
      {TypeF32Vector, "TypeF32Vector", "floatList", sizeof(Vector<F32>)},
      {TypeBoolVector, "TypeBoolVector", "boolList", sizeof(Vector<bool>)},
      {TypeEnum, "TypeEnum", "enumval", sizeof(S32)},
      {TypeFlag, "TypeFlag", "flag", sizeof(S32)},
      {TypeColorF, "TypeColorF", "ColorF", 16},
      {TypeColorI, "TypeColorI", "ColorI", 4},
      {TypeSimObjectPtr, "TypeSimObjectPtr", "SimObjectPtr", sizeof(SimObject*)},
      {TypeSimObjectName, "TypeSimObjectName", "SimObjectPtr", sizeof(SimObject*)},
   };
   for (const Row& row : rows)
   {
      ConsoleBaseType* type = ConsoleBaseType::getType(row.id);
      // Stops the test here, since the checks below dereference the type.
      ASSERT_NE(type, nullptr) << row.typeName;
      EXPECT_EQ(type->getTypeID(), row.id);
      EXPECT_STREQ(type->getTypeName(), row.typeName);
      EXPECT_STREQ(type->getTypeClassName(), row.className);
      EXPECT_EQ(type->getTypeSize(), row.size) << row.typeName;
      EXPECT_FALSE(type->isDatablock());
   }
}

TEST_F(SimBaseTypes, CaseStringKeepsLetterCase)
{
   StringTable->insert("quietVoice");   // the case-folding spelling exists first
   const char* value = nullptr;
   run(TypeCaseString, value,
       {{{"QuietVoice"}, "QuietVoice", ""},
        {{"a", "b"}, "QuietVoice", "(TypeCaseString) Cannot set multiple args to a single string."}});
   // Compares pointers, not text: the stored value must be the case-sensitive entry. Without the
   // flag, insert finds the "quietVoice" entry made above, which is a different pointer.
   EXPECT_EQ(value, StringTable->insert("QuietVoice", true));
   EXPECT_NE(value, StringTable->insert("QuietVoice"));
}

TEST_F(SimBaseTypes, FilenameIsInternedAndPrepared)
{
   const char* value = nullptr;
   run(TypeFilename, value,
       {{{"data/images/logo.png"}, "data/images/logo.png", ""},
        {{"a", "b"}, "data/images/logo.png", "(TypeFilename) Cannot set multiple args to a single filename."}});
   char buffer[64];
   EXPECT_STREQ(ConsoleBaseType::getType(TypeFilename)->prepData("gui/x.gui", buffer, sizeof(buffer)), "gui/x.gui");
}

TEST_F(SimBaseTypes, S8KeepsTheLowByte)
{
   U8 value = 0;
   // Only the low byte is stored and it reads back unsigned: 300 - 256 = 44, and -1 becomes 255.
   // The refused pair leaves the 7 of the case before.
   run(TypeS8, value,
       {{{"300"}, "44", ""},
        {{"-1"}, "255", ""},
        {{"7"}, "7", ""},
        {{"1", "2"}, "7", "(TypeU8) Cannot set multiple args to a single S32."}});
}

TEST_F(SimBaseTypes, S32VectorScansUntilTheFirstNonNumber)
{
   Vector<S32> value;
   const char* usage = "Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"";
   // Scanning "4 x 5" keeps the 4 and drops everything from the x on. Text without a leading
   // number empties the vector silently; only a call with no arguments at all prints the usage
   // line.
   run(TypeS32Vector, value,
       {{{"1 2 3"}, "1 2 3", ""},
        {{"4 x 5"}, "4", ""},
        {{"-5  6"}, "-5 6", ""},
        {{"7", "8", "9"}, "7 8 9", ""},
        {{"x"}, "", ""},
        {{""}, "", ""},
        {{}, "", usage}});
}

TEST_F(SimBaseTypes, F32VectorScansUntilTheFirstNonNumber)
{
   Vector<F32> value;
   run(TypeF32Vector, value,
       {{{"1.5 2 x 4"}, "1.5 2", ""},
        {{"1", "2", "3"}, "1 2 3", ""},
        {{"0.25"}, "0.25", ""},
        {{""}, "", ""},
        {{}, "", "Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\""}});
}

TEST_F(SimBaseTypes, BoolVectorReadsAnyLength)
{
   Vector<bool> value;
   // Any nonzero number counts as true, so 5 reads back as 1. The call without arguments follows a
   // filled vector and reads back empty: it clears the value besides printing its line.
   run(TypeBoolVector, value,
       {{{"1 0 5"}, "1 0 1", ""},
        {{"true", "false", "1"}, "1 0 1", ""},
        {{}, "", "Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\""}});

   // Far more values than a fixed 1024-byte text could hold.
   std::string many;
   // Repeats "0 1 1 " for 1500 values, which gives 2999 characters once the last space is gone.
   for (int i = 0; i < 1500; i++)
      many += (i % 3) ? "1 " : "0 ";
   // Reading back puts spaces only between values, so a trailing one would break the comparison.
   many.pop_back();
   const char* argv[1] = {many.c_str()};
   Con::setData(TypeBoolVector, &value, 0, 1, argv);
   ASSERT_EQ(value.size(), 1500u);
   EXPECT_EQ(std::string(Con::getData(TypeBoolVector, &value, 0)), many);
}

TEST_F(SimBaseTypes, EnumMatchesLabelsWithoutCase)
{
   const EnumTable::Enums entries[] = {{0, "Left"}, {1, "Right"}};
   const EnumTable table(2, entries);
   S32 value = 0;
   // An unknown label ends up as Left, value 0, without a message. Two arguments leave the value
   // alone, also silently.
   run(TypeEnum, value,
       {{{"right"}, "Right", ""},
        {{"middle"}, "Left", ""},
        {{"RIGHT"}, "Right", ""},
        {{"left", "right"}, "Right", ""}},   // other counts are ignored
       &table);
   // No table entry has the value 7, so there is no label to return.
   value = 7;
   EXPECT_STREQ(Con::getData(TypeEnum, &value, 0, &table), "");
}

TEST_F(SimBaseTypes, FlagSetsAndClearsTheMaskBits)
{
   // 5 is binary 101, so the bit of mask 4 is set and the flag reads true.
   S32 value = 5;
   EXPECT_STREQ(Con::getData(TypeFlag, &value, 0, nullptr, 4), "true");
   run(TypeFlag, value,
       {{{"false"}, "false", ""}, {{"true"}, "true", ""}, {{"0"}, "false", ""}}, nullptr, 4);
   // The last case cleared bit 4 only: 5 without 4 is 1, and the low bit outside the mask
   // survives.
   EXPECT_EQ(value, 1);
   // Starting from 1, the call with two arguments prints its line and leaves the bit set: 1 + 4 =
   // 5.
   run(TypeFlag, value, {{{"a", "b"}, "true", "flag must be true or false"}}, nullptr, 4);
   EXPECT_EQ(value, 5);
}

TEST_F(SimBaseTypes, ColorFFillsMissingChannels)
{
   // Starts with 0.5 everywhere, so a channel that was merely left alone would show. Missing
   // channels become 0, and a missing alpha becomes 1.
   ColorF value(0.5f, 0.5f, 0.5f, 0.5f);
   run(TypeColorF, value,
       {{{"0.5 0.25"}, "0.5 0.25 0 1", ""},
        {{"1 2 3 4"}, "1 2 3 4", ""},
        {{"0.1 0.2 0.3"}, "0.1 0.2 0.3 1", ""},
        {{"0.1", "0.2", "0.3"}, "0.1 0.2 0.3 1", ""},
        {{"0", "0.5", "1", "0.75"}, "0 0.5 1 0.75", ""},
        {{"1", "2"}, "0 0.5 1 0.75", "Color must be set as { r, g, b [,a] }"},
        {{""}, "0 0 0 1", ""}});
}

TEST_F(SimBaseTypes, ColorIFillsMissingChannels)
{
   ColorI value(9, 9, 9, 9);
   // Missing channels become 0 and a missing alpha 255, never the 9 from the start. A channel
   // keeps its low byte, so 300 reads back as 44.
   run(TypeColorI, value,
       {{{"10 20"}, "10 20 0 255", ""},
        {{"1 2 3 4"}, "1 2 3 4", ""},
        {{"7", "8", "9"}, "7 8 9 255", ""},
        {{"7", "8", "9", "10"}, "7 8 9 10", ""},
        {{"1", "2"}, "7 8 9 10", "Color must be set as { r, g, b [,a] }"},
        {{"300 0 0"}, "44 0 0 255", ""}});
}

TEST_F(SimBaseTypes, ObjectReferencesByNameOrId)
{
   SimObject* named = makeRegistered<SimObject>("TypeTarget");
   SimObject* unnamed = makeRegistered<SimObject>();
   // The cases hold bare pointers to this text, so it is kept in a string that outlives them.
   std::string unnamedId = unnamed->getIdString();

   SimObject* ptr = nullptr;
   // The name is matched without regard to case but read back in the object's own spelling; an
   // object without a name reads back as its id. An unknown name clears the pointer and prints
   // nothing.
   run(TypeSimObjectPtr, ptr,
       {{{"typetarget"}, "TypeTarget", ""},
        {{unnamedId.c_str()}, unnamedId.c_str(), ""},
        {{"a", "b"}, unnamedId.c_str(), "(TypeSimObjectPtr) Cannot set multiple args to a single S32."},
        {{"NobodyByThisName"}, "", ""}});
   EXPECT_EQ(ptr, nullptr);

   SimObject* byName = nullptr;
   run(TypeSimObjectName, byName,
       {{{"TypeTarget"}, "TypeTarget", ""},
        {{unnamedId.c_str()}, "", ""},
        {{"a", "b"}, "", "(TypeSimObjectName) Cannot set multiple args to a single S32."}});
   // The id was accepted although the text read back was empty: this type reads back names only,
   // and the object has none. The refused pair then left the pointer alone.
   EXPECT_EQ(byName, unnamed);

   // Long names are cut to the reference's buffer instead of overrunning it.
   std::string longName(300, 'n');
   named->assignName(longName.c_str());
   SimObject* target = named;
   // The two types cut the 300 characters at different lengths, 255 here and 127 below.
   EXPECT_EQ(std::string(Con::getData(TypeSimObjectPtr, &target, 0)), longName.substr(0, 255));
   EXPECT_EQ(std::string(Con::getData(TypeSimObjectName, &target, 0)), longName.substr(0, 127));

   named->deleteObject();
   unnamed->deleteObject();
}
