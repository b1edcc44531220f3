/*
 * Checks how the console turns typed memory into text and back, through Con::setData, Con::getData
 * and variables bound to storage. A type id selects a ConsoleBaseType, which then reads or writes
 * the value behind a plain pointer, so the id and the pointed-to type have to match. The last test
 * compares formatData, which writes into a caller's buffer, with both getData and the C library's
 * own text over fixed and generated values.
 */
#include "consoleTestUtil.h"

#include <cstdio>
#include <string>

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
   // The stored pointer is the string table's own, and the table ignores case, so the lower-case
   // spelling gives the same address.
   EXPECT_EQ(StringTable->insert("mixedcasename"), s);

   ConsoleCapture capture;
   const char* two[] = {"1", "2"};
   // Two texts for one value are refused: each call prints one line and leaves the target alone,
   // so ints[1] is still 12.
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

   // Static, because the variable keeps this address until it is removed at the end of the test.
   static Point2I bound(1, 2);
   ASSERT_TRUE(Con::addVariable("kvBoundPoint", TypePoint2I, &bound));
   EXPECT_STREQ("1 2", Con::getVariable("kvBoundPoint"));
   Con::setVariable("kvBoundPoint", "7 -8");
   EXPECT_EQ(Point2I(7, -8), bound);
   Con::removeVariable("kvBoundPoint");
}

// Types that write their text into a caller's buffer write what getData
// gives, which is the C library's text of the value, over values of every
// sort; the others say they do not.
TEST(ConsoleTypes, FormattedTextIsTheTextGetDataGives)
{
   const auto expectText = [](S32 typeId, void* value, const std::string& expected) {
      ConsoleBaseType* type = ConsoleBaseType::getType(typeId);
      ASSERT_NE(nullptr, type);
      char buffer[ConsoleBaseType::FormatRoom];
      // The returned length leaves out the terminator: for -1 the buffer holds "-1" and the result
      // is 2. Reading the buffer as a C string also checks that it was terminated.
      const U32 length = type->formatData(value, nullptr, 0, buffer);
      ASSERT_NE(ConsoleBaseType::NoFormat, length) << type->getTypeName();
      EXPECT_EQ(expected, std::string(buffer)) << type->getTypeName();
      EXPECT_EQ(expected.size(), (size_t)length) << type->getTypeName();
      EXPECT_EQ(expected, std::string(type->getData(value, nullptr, 0))) << type->getTypeName();
   };
   const auto printed = [](const char* format, auto... values) {
      // 256 is enough for the longest pair: the largest negative float with %.3f takes 44
      // characters, so two and a space take 89.
      char text[256];
      std::snprintf(text, sizeof(text), format, values...);
      return std::string(text);
   };
   for (S32 v : {0, 1, -1, 42, 1000000, -2147483647 - 1, 2147483647})
      expectText(TypeS32, &v, printed("%d", v));
   for (bool v : {false, true})
      expectText(TypeBool, &v, v ? "1" : "0");
   const auto expectFloat = [&](F32 f) {
      F32 v = f;
      expectText(TypeF32, &v, printed("%g", (F64)f));
   };
   const auto expectPoint = [&](F32 x, F32 y) {
      Point2F p(x, y);
      expectText(TypePoint2F, &p, printed("%.3f %.3f", (F64)x, (F64)y));
   };
   // Picked for rounding and range edges: 999999.5f becomes 1e+06 at the six digits of %g,
   // 16777217.0f is stored as 16777216, and the list includes both ends of the finite range,
   // negative zero and the smallest subnormal.
   const F32 floats[] = {0.0f, -0.0f, 1.0f, -1.5f, 0.1f, 1.0f / 3.0f, 123456.5f, 999999.5f, 1e6f, 1e-5f, 3.4028235e38f,
                         -3.4028235e38f, 1.4e-45f, -2.5e-3f, 16777217.0f, 0.0625f, 0.0005f, 0.0015f, 2.0005f};
   for (F32 f : floats)
   {
      expectFloat(f);
      for (F32 y : floats)
         expectPoint(f, y);
   }
   // Float bits spread over the whole range.
   U32 bits = 4242;
   for (U32 i = 0; i < 5000; i++)
   {
      // Unsigned arithmetic wraps at 32 bits and the start value is fixed, so each run tests the
      // same sequence.
      bits = bits * 1664525u + 1013904223u;
      F32 f;
      dMemcpy(&f, &bits, sizeof(f));
      // Drops NaN, which differs from itself, and infinity, whose difference with itself is NaN
      // and so not 0.
      if (f != f || f - f != 0)
         continue;
      expectFloat(f);
      expectPoint(f, -f * 0.37f);
   }

   const char* text = StringTable->insert("words");
   char buffer[ConsoleBaseType::FormatRoom];
   // NoFormat is how a type says that its text comes only through getData.
   EXPECT_EQ(ConsoleBaseType::NoFormat, ConsoleBaseType::getType(TypeString)->formatData(&text, nullptr, 0, buffer));
   Point3F point(1, 2, 3);
   EXPECT_EQ(ConsoleBaseType::NoFormat, ConsoleBaseType::getType(TypePoint3F)->formatData(&point, nullptr, 0, buffer));
}
