/*
 * Checks how the console turns text into math values and back, through the descriptor table
 * gMathConsoleTypes. The helpers find a descriptor, then call its setData to parse texts into an
 * object passed as a raw pointer, or its getData to format that object. The tests cover the table
 * itself, round trips, and argument counts that do not fit. A bad count prints one message and
 * keeps the value, except for a matrix rotation, which goes back to identity.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "math/mBox.h"
#include "math/mRect.h"
#include "math/mathTypes.h"
#include "mathTestUtil.h"

namespace
{
// Compares the address of the global id variable, not the number in it, so the search does not
// depend on which ids were handed out. Returns null if no entry matches.
const MathConsoleType* findType(S32* id)
{
   for (const MathConsoleType& t : gMathConsoleTypes)
      if (t.id == id)
         return &t;
   return nullptr;
}

// The texts may be one string with all the components or one string per component. The fatal check
// returns from this helper before a null descriptor is used, but the calling test goes on.
void setValue(S32& type, void* dptr, std::vector<const char*> args)
{
   const MathConsoleType* t = findType(&type);
   ASSERT_NE(nullptr, t);
   t->setData(dptr, (S32)args.size(), args.data());
}

// Fatal assertions need a void function, so a missing descriptor yields a marker text that makes
// the caller's comparison fail. Returning a std::string keeps the text apart from whatever storage
// getData uses.
std::string getValue(S32& type, void* dptr)
{
   const MathConsoleType* t = findType(&type);
   return t ? t->getData(dptr) : "(no type)";
}
}

TEST(MathConsoleTypes, Descriptions)
{
   // The rows must follow the order of gMathConsoleTypes, as the two are compared by index. Both
   // matrix entries have 64 bytes, the 16 floats of a whole MatrixF, though each handles only a
   // part of it.
   struct Expected
   {
      S32* id;
      const char* typeName;
      const char* className;
      U32 size;
   } types[] = {
      {&TypePoint2I, "TypePoint2I", "Point2I", 8},
      {&TypePoint2F, "TypePoint2F", "Point2F", 8},
      {&TypePoint3F, "TypePoint3F", "Point3F", 12},
      {&TypePoint4F, "TypePoint4F", "Point4F", 16},
      {&TypeRectI, "TypeRectI", "RectI", 16},
      {&TypeRectF, "TypeRectF", "RectF", 16},
      {&TypeMatrixPosition, "TypeMatrixPosition", "MatrixPosition", 64},
      {&TypeMatrixRotation, "TypeMatrixRotation", "MatrixRotation", 64},
      {&TypeBox3F, "TypeBox3F", "Box3F", 24},
   };
   // Fatal, because the loop runs to MathConsoleTypeCount and would read past a shorter list.
   ASSERT_EQ(KORVANE_ARRAY_SIZE(types), (size_t)MathConsoleTypeCount);
   for (U32 i = 0; i < MathConsoleTypeCount; i++)
   {
      const MathConsoleType& t = gMathConsoleTypes[i];
      EXPECT_EQ(types[i].id, t.id);
      EXPECT_STREQ(types[i].typeName, t.typeName);
      EXPECT_STREQ(types[i].className, t.className);
      EXPECT_EQ(types[i].size, t.elementSize) << t.className;
   }
}

TEST(MathConsoleTypes, PointsAndRectanglesRoundTrip)
{
   Point2I p2i;
   setValue(TypePoint2I, &p2i, {"3 -4"});
   EXPECT_EQ("3 -4", getValue(TypePoint2I, &p2i));
   setValue(TypePoint2I, &p2i, {"5", "6"});
   EXPECT_EQ(Point2I(5, 6), p2i);

   Point2F p2f;
   setValue(TypePoint2F, &p2f, {"1 2"});
   // This type prints three fixed decimals, while the other float types below print short numbers
   // such as "1.5 2 -3".
   EXPECT_EQ("1.000 2.000", getValue(TypePoint2F, &p2f));
   setValue(TypePoint2F, &p2f, {"0.25", "-3"});
   EXPECT_EQ("0.250 -3.000", getValue(TypePoint2F, &p2f));

   Point3F p3;
   setValue(TypePoint3F, &p3, {"1.5 2 -3"});
   EXPECT_EQ("1.5 2 -3", getValue(TypePoint3F, &p3));
   setValue(TypePoint3F, &p3, {"4", "5", "6"});
   EXPECT_EQ(Point3F(4, 5, 6), p3);

   Point4F p4;
   setValue(TypePoint4F, &p4, {"1 2 3 4"});
   EXPECT_EQ("1 2 3 4", getValue(TypePoint4F, &p4));
   setValue(TypePoint4F, &p4, {"5", "6", "7", "8"});
   EXPECT_EQ(Point4F(5, 6, 7, 8), p4);

   RectI ri;
   setValue(TypeRectI, &ri, {"1 2 30 40"});
   EXPECT_EQ("1 2 30 40", getValue(TypeRectI, &ri));
   setValue(TypeRectI, &ri, {"5", "6", "7", "8"});
   EXPECT_EQ(RectI(5, 6, 7, 8), ri);

   RectF rf;
   setValue(TypeRectF, &rf, {"0.5 1 2 3"});
   EXPECT_EQ("0.5 1 2 3", getValue(TypeRectF, &rf));

   Box3F box;
   setValue(TypeBox3F, &box, {"1 2 3 4 5 6"});
   EXPECT_EQ("1 2 3 4 5 6", getValue(TypeBox3F, &box));
}

TEST(MathConsoleTypes, WrongCountsPrintAndKeepTheValue)
{
   Point2I p2i(1, 1);
   Point2F p2f(1, 1);
   Point3F p3(1, 1, 1);
   Point4F p4(1, 1, 1, 1);
   RectI ri(1, 1, 1, 1);
   RectF rf(1, 1, 1, 1);
   Box3F box(1, 1, 1, 1, 1, 1);
   MatrixF position;
   struct Case
   {
      S32& type;
      void* dptr;
      std::vector<const char*> args;
      const char* message;
   } cases[] = {
      {TypePoint2I, &p2i, {"1", "2", "3"}, "Point2I must be set as { x, y } or \"x y\""},
      {TypePoint2F, &p2f, {"1", "2", "3"}, "Point2F must be set as { x, y } or \"x y\""},
      {TypePoint3F, &p3, {"1", "2"}, "Point3F must be set as { x, y, z } or \"x y z\""},
      {TypePoint4F, &p4, {"1", "2"}, "Point4F must be set as { x, y, z, w } or \"x y z w\""},
      {TypeRectI, &ri, {"1", "2"}, "RectI must be set as { x, y, w, h } or \"x y w h\""},
      {TypeRectF, &rf, {"1", "2", "3"}, "RectF must be set as { x, y, w, h } or \"x y w h\""},
      {TypeBox3F, &box, {"1 2 3", "4 5 6"}, "Box3F must be set as \"xMin yMin zMin xMax yMax zMax\""},
      {TypeMatrixPosition, &position, {"1", "2", "3", "4", "5"},
       "Matrix position must be set as { x, y, z, w } or \"x y z w\""},
   };
   // The Box3F case does hold six numbers, but spread over two texts, and a box is taken from one
   // text only.
   for (const Case& c : cases)
   {
      // The text is taken before the bad call and compared after it, which works for all types
      // alike. The capture lives for one round, so the messages of different cases do not mix.
      std::string before = getValue(c.type, c.dptr);
      ConsoleCapture capture;
      setValue(c.type, c.dptr, c.args);
      EXPECT_EQ(std::vector<std::string>{c.message}, capture.lines);
      EXPECT_EQ(before, getValue(c.type, c.dptr)) << c.message;
   }
}

TEST(MathConsoleTypes, MatrixPosition)
{
   MatrixF m;
   setValue(TypeMatrixPosition, &m, {"1.5", "2", "3"});
   // The translation sits in elements 3, 7 and 11, with w in element 15.
   EXPECT_EQ(1.5f, m[3]);
   EXPECT_EQ(2.0f, m[7]);
   EXPECT_EQ(3.0f, m[11]);
   EXPECT_EQ("1.5 2 3", getValue(TypeMatrixPosition, &m));

   // One text resets the column to (0, 0, 0, 1) first.
   setValue(TypeMatrixPosition, &m, {"7"});
   EXPECT_EQ("7 0 0", getValue(TypeMatrixPosition, &m));
   setValue(TypeMatrixPosition, &m, {"1 2 3 4"});
   // A w of 4 is printed as a fourth number, while the w of 1 in the earlier results is left out.
   EXPECT_EQ(4.0f, m[15]);
   EXPECT_EQ("1 2 3 4", getValue(TypeMatrixPosition, &m));
   // The rotation block is not touched.
   EXPECT_EQ(1.0f, m[0]);
   EXPECT_EQ(0.0f, m[1]);
}

TEST(MathConsoleTypes, MatrixRotation)
{
   MatrixF m;
   m.setPosition(Point3F(4, 5, 6));
   // The angle is in degrees. A quarter turn about z puts 1 in element 1 and -1 in element 4, and
   // the position set before must stay.
   setValue(TypeMatrixRotation, &m, {"0 0 1 90"});
   EXPECT_EQ("0 0 1 90", getValue(TypeMatrixRotation, &m));
   EXPECT_NEAR(1.0f, m[1], 1e-6f);
   EXPECT_NEAR(-1.0f, m[4], 1e-6f);
   EXPECT_EQ(Point3F(4, 5, 6), m.getPosition());

   // Four texts.
   setValue(TypeMatrixRotation, &m, {"0", "-1", "0", "45"});
   EXPECT_EQ("0 -1 0 45", getValue(TypeMatrixRotation, &m));

   ConsoleCapture capture;
   setValue(TypeMatrixRotation, &m, {"1", "2"});
   EXPECT_EQ(std::vector<std::string>{"Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\""},
             capture.lines);
   // After the bad count the rotation is identity and the position is still (4, 5, 6).
   MatrixF expected;
   expected.setPosition(Point3F(4, 5, 6));
   EXPECT_TRUE(matricesNear(expected, m, 0.0f));
}
