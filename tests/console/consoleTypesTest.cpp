#include "consoleTestUtil.h"

#include "console/consoleBaseType.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "math/mPoint.h"
#include "math/mathTypes.h"

TEST(ConsoleTypes, TheConsoleBindsTextTruthIntegerAndFloatTypes)
{
   struct Case
   {
      S32* id;
      const char* className;
      dsize_t size;
   };
   const Case cases[] = {{&TypeString, "string", sizeof(const char*)},
                         {&TypeS32, "int", sizeof(S32)},
                         {&TypeF32, "float", sizeof(F32)},
                         {&TypeBool, "bool", sizeof(bool)}};
   for (const Case& c : cases)
   {
      ConsoleBaseType* type = ConsoleBaseType::getType(*c.id);
      ASSERT_NE(nullptr, type) << c.className;
      EXPECT_STREQ(c.className, type->getTypeClassName());
      EXPECT_EQ(c.size, type->getTypeSize());
      EXPECT_EQ(*c.id, type->getTypeID());
   }
   // An id no type was given finds no type.
   EXPECT_EQ(nullptr, ConsoleBaseType::getType(-1));
   EXPECT_EQ(nullptr, ConsoleBaseType::getType(ConsoleBaseType::getTypeCount()));
}

TEST(ConsoleTypes, ValuesConvertBothWaysAndRefuseSeveralTexts)
{
   S32 ints[3] = {0, 0, 0};
   const char* one[] = {"12abc"};
   Con::setData(TypeS32, ints, 1, 1, one);
   EXPECT_EQ(12, ints[1]);
   EXPECT_STREQ("12", Con::getData(TypeS32, ints, 1));

   F32 f = 0;
   const char* half[] = {"0.5"};
   Con::setData(TypeF32, &f, 0, 1, half);
   EXPECT_EQ(0.5f, f);
   EXPECT_STREQ("0.5", Con::getData(TypeF32, &f, 0));

   bool b = false;
   const char* yes[] = {"True"};
   Con::setData(TypeBool, &b, 0, 1, yes);
   EXPECT_TRUE(b);
   EXPECT_STREQ("1", Con::getData(TypeBool, &b, 0));

   const char* s = nullptr;
   EXPECT_STREQ("", Con::getData(TypeString, &s, 0));
   const char* name[] = {"MixedCaseName"};
   Con::setData(TypeString, &s, 0, 1, name);
   EXPECT_EQ(StringTable->insert("mixedcasename"), s);

   ConsoleCapture capture;
   const char* two[] = {"1", "2"};
   Con::setData(TypeS32, ints, 1, 2, two);
   Con::setData(TypeF32, &f, 0, 2, two);
   Con::setData(TypeBool, &b, 0, 2, two);
   Con::setData(TypeString, &s, 0, 2, two);
   EXPECT_EQ(12, ints[1]);
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"(TypeS32) Cannot set multiple args to a single S32.",
                                                        "(TypeF32) Cannot set multiple args to a single F32.",
                                                        "(TypeBool) Cannot set multiple args to a single bool.",
                                                        "(TypeString) Cannot set multiple args to a single string."}));

   ConsoleCapture bad;
   EXPECT_STREQ("", Con::getData(-1, ints, 0));
   EXPECT_EQ(1u, bad.lines.size());
}

TEST(ConsoleTypes, TableTypesOfTheMathLayerAreRegistered)
{
   ConsoleBaseType* type = ConsoleBaseType::getType(TypePoint2I);
   ASSERT_NE(nullptr, type);
   EXPECT_STREQ("Point2I", type->getTypeClassName());
   EXPECT_STREQ("TypePoint2I", type->getTypeName());
   EXPECT_EQ(sizeof(Point2I), type->getTypeSize());

   static Point2I bound(1, 2);
   ASSERT_TRUE(Con::addVariable("kvBoundPoint", TypePoint2I, &bound));
   EXPECT_STREQ("1 2", Con::getVariable("kvBoundPoint"));
   Con::setVariable("kvBoundPoint", "7 -8");
   EXPECT_EQ(Point2I(7, -8), bound);
   Con::removeVariable("kvBoundPoint");
}
