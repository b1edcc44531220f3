// Built once the console core (its return buffer and type registry) is in the
// tree; until then this file compiles to nothing.
#if __has_include("console/consoleBaseType.h")

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleBaseType.h"
#include "math/mBox.h"
#include "math/mRect.h"
#include "math/mathTypes.h"
#include "mathTestUtil.h"

namespace
{
void setValue(S32 type, void* dptr, std::vector<const char*> args)
{
   ConsoleBaseType* t = ConsoleBaseType::getType(type);
   ASSERT_NE(nullptr, t);
   t->setData(dptr, (S32)args.size(), args.data(), nullptr, 0);
}

std::string getValue(S32 type, void* dptr)
{
   ConsoleBaseType* t = ConsoleBaseType::getType(type);
   return t ? t->getData(dptr, nullptr, 0) : "(no type)";
}
}

TEST(MathConsoleTypes, Registration)
{
   struct Expected
   {
      S32 id;
      const char* className;
      U32 size;
   } types[] = {
      {TypePoint2I, "Point2I", 8},   {TypePoint2F, "Point2F", 8},
      {TypePoint3F, "Point3F", 12},  {TypePoint4F, "Point4F", 16},
      {TypeRectI, "RectI", 16},      {TypeRectF, "RectF", 16},
      {TypeMatrixPosition, "MatrixPosition", 64}, {TypeMatrixRotation, "MatrixRotation", 64},
      {TypeBox3F, "Box3F", 24},
   };
   for (const Expected& e : types)
   {
      ConsoleBaseType* t = ConsoleBaseType::getType(e.id);
      ASSERT_NE(nullptr, t) << e.className;
      EXPECT_STREQ(e.className, t->getTypeClassName());
      EXPECT_EQ(e.size, (U32)t->getTypeSize()) << e.className;
   }
   EXPECT_STREQ("TypeBox3F", ConsoleBaseType::getType(TypeBox3F)->getTypeName());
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
      S32 type;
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
   for (const Case& c : cases)
   {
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
   EXPECT_EQ(1.5f, m[3]);
   EXPECT_EQ(2.0f, m[7]);
   EXPECT_EQ(3.0f, m[11]);
   EXPECT_EQ("1.5 2 3", getValue(TypeMatrixPosition, &m));

   // One text resets the column to (0, 0, 0, 1) first.
   setValue(TypeMatrixPosition, &m, {"7"});
   EXPECT_EQ("7 0 0", getValue(TypeMatrixPosition, &m));
   setValue(TypeMatrixPosition, &m, {"1 2 3 4"});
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
   MatrixF expected;
   expected.setPosition(Point3F(4, 5, 6));
   EXPECT_TRUE(matricesNear(expected, m, 0.0f));
}

#endif
