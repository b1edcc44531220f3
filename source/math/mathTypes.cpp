// The console types of the math values. Text forms: points and rectangles as
// their numbers separated by blanks, boxes as the minimum then the maximum
// corner, a matrix position as its translation column, a matrix rotation as
// an axis and an angle in degrees.

#include "math/mathTypes.h"

#include "console/console.h"
#include "console/scriptNumbers.h"
#include "math/mBox.h"
#include "math/mQuat.h"
#include "math/mRect.h"

// Ids of the math types; -1 until the types are registered.
S32 TypePoint2I = -1, TypePoint2F = -1, TypePoint3F = -1, TypePoint4F = -1, TypeRectI = -1, TypeRectF = -1,
    TypeMatrixPosition = -1, TypeMatrixRotation = -1, TypeBox3F = -1;

namespace
{
// Enough for the longest text written here: two fixed-point floats take at most 93 characters, and
// six %g numbers take fewer.
const U32 ReturnBufferSize = 256;

//------------------------------------------------------------------ points

const char* getPoint2I(void* dptr)
{
   const Point2I* p = static_cast<const Point2I*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%d %d", p->x, p->y);
   return buffer;
}

// Like most setters here, takes either one text holding all the numbers or one text per component.
// The single text is scanned straight into the members, so the conversions in the format must
// match the member types: %d for S32, %g for F32.
void setPoint2I(void* dptr, S32 argc, const char** argv)
{
   Point2I* p = static_cast<Point2I*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%d %d", &p->x, &p->y);
   else if (argc == 2)
      p->set(dAtoi(argv[0]), dAtoi(argv[1]));
   else
      Con::printf("Point2I must be set as { x, y } or \"x y\"");
}

// Writes the text without going through the console's return buffer and returns its length. The
// blank overwrites the position just after the first number, and the second number starts behind
// it. getPoint2F hands the same buffer on as a text, so it relies on the last formatFixed call to
// end it with a zero.
U32 formatPoint2F(void* dptr, char* buffer)
{
   const Point2F* p = static_cast<const Point2F*>(dptr);
   // "%.3f %.3f" (at most 93 characters).
   U32 length = ScriptNumbers::formatFixed(buffer, p->x, 3);
   buffer[length++] = ' ';
   return length + ScriptNumbers::formatFixed(buffer + length, p->y, 3);
}

// Shares formatPoint2F, so the getter and the table's format entry cannot drift apart. Three
// decimals are kept: 0.0004 reads back as 0.000.
const char* getPoint2F(void* dptr)
{
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   formatPoint2F(dptr, buffer);
   return buffer;
}

void setPoint2F(void* dptr, S32 argc, const char** argv)
{
   Point2F* p = static_cast<Point2F*>(dptr);
   if (argc == 1)
   {
      // Starts from the current values, so a component the scan does not write keeps what it had.
      F32 xy[2] = {p->x, p->y};
      ScriptNumbers::scanFloats(argv[0], xy, 2);
      p->x = xy[0];
      p->y = xy[1];
   }
   else if (argc == 2)
      p->set(dAtof(argv[0]), dAtof(argv[1]));
   else
      Con::printf("Point2F must be set as { x, y } or \"x y\"");
}

// %g keeps six significant digits, so a value may lose precision on a trip through its text:
// 1234567 becomes 1.23457e+06.
const char* getPoint3F(void* dptr)
{
   const Point3F* p = static_cast<const Point3F*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g", p->x, p->y, p->z);
   return buffer;
}

void setPoint3F(void* dptr, S32 argc, const char** argv)
{
   Point3F* p = static_cast<Point3F*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g", &p->x, &p->y, &p->z);
   else if (argc == 3)
      p->set(dAtof(argv[0]), dAtof(argv[1]), dAtof(argv[2]));
   else
      Con::printf("Point3F must be set as { x, y, z } or \"x y z\"");
}

const char* getPoint4F(void* dptr)
{
   const Point4F* p = static_cast<const Point4F*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g %g", p->x, p->y, p->z, p->w);
   return buffer;
}

// A count other than 1 or 4 only prints the message; the point keeps its value.
void setPoint4F(void* dptr, S32 argc, const char** argv)
{
   Point4F* p = static_cast<Point4F*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g %g", &p->x, &p->y, &p->z, &p->w);
   else if (argc == 4)
      p->set(dAtof(argv[0]), dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]));
   else
      Con::printf("Point4F must be set as { x, y, z, w } or \"x y z w\"");
}

//------------------------------------------------------------------ rectangles

const char* getRectI(void* dptr)
{
   const RectI* r = static_cast<const RectI*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%d %d %d %d", r->point.x, r->point.y, r->extent.x, r->extent.y);
   return buffer;
}

// The third and fourth numbers are a width and a height, not a second corner: "10 20 30 40" covers
// x from 10 up to but not including 40. The numbers are stored unchecked, so a zero or negative
// extent is accepted here and shows up later through isValidRect.
void setRectI(void* dptr, S32 argc, const char** argv)
{
   RectI* r = static_cast<RectI*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%d %d %d %d", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
   else if (argc == 4)
      r->set(dAtoi(argv[0]), dAtoi(argv[1]), dAtoi(argv[2]), dAtoi(argv[3]));
   else
      Con::printf("RectI must be set as { x, y, w, h } or \"x y w h\"");
}

// Corner first, then extent, in the order setRectF reads them.
const char* getRectF(void* dptr)
{
   const RectF* r = static_cast<const RectF*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g %g", r->point.x, r->point.y, r->extent.x, r->extent.y);
   return buffer;
}

void setRectF(void* dptr, S32 argc, const char** argv)
{
   RectF* r = static_cast<RectF*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g %g", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
   else if (argc == 4)
      r->set(dAtof(argv[0]), dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]));
   else
      Con::printf("RectF must be set as { x, y, w, h } or \"x y w h\"");
}

//------------------------------------------------------------------ matrices

const char* getMatrixPosition(void* dptr)
{
   // Elements 3, 7, 11 and 15 are the last column of the matrix, stored row by row. The fourth
   // number is written only when it differs from 1; setMatrixPosition fills in 1 when it is
   // absent, so both forms read back correctly.
   const MatrixF& m = *static_cast<const MatrixF*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   if (m[15] == 1.0f)
      dSprintf(buffer, ReturnBufferSize, "%g %g %g", m[3], m[7], m[11]);
   else
      dSprintf(buffer, ReturnBufferSize, "%g %g %g %g", m[3], m[7], m[11], m[15]);
   return buffer;
}

void setMatrixPosition(void* dptr, S32 argc, const char** argv)
{
   MatrixF& m = *static_cast<MatrixF*>(dptr);
   if (argc == 1)
   {
      // Defaults come first because the text may hold fewer than four numbers: "1 2 3" leaves
      // element 15 at 1, and "5" gives the position 5 0 0.
      m[3] = m[7] = m[11] = 0.0f;
      m[15] = 1.0f;
      dSscanf(argv[0], "%g %g %g %g", &m[3], &m[7], &m[11], &m[15]);
   }
   else if (argc >= 2 && argc <= 4)
   {
      // Separate arguments overwrite only the elements they name: with two of them x and y change
      // while z and element 15 stay. This differs from the single text above, which resets the
      // whole column first.
      const U32 column[4] = {3, 7, 11, 15};
      for (S32 i = 0; i < argc; i++)
         m[column[i]] = dAtof(argv[i]);
   }
   else
      Con::printf("Matrix position must be set as { x, y, z, w } or \"x y z w\"");
}

// Derives axis and angle from the matrix afresh on each call, so the text can differ from the one
// once given to setMatrixRotation while describing the same rotation, for example with axis and
// angle both negated.
const char* getMatrixRotation(void* dptr)
{
   AngAxisF aa;
   aa.set(*static_cast<const MatrixF*>(dptr));
   aa.axis.normalize();
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, mRadToDeg(aa.angle));
   return buffer;
}

void setMatrixRotation(void* dptr, S32 argc, const char** argv)
{
   // A wrong count leaves the rotation of a zero axis and angle: the identity.
   AngAxisF aa;
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   else if (argc == 4)
      aa.set(Point3F(dAtof(argv[0]), dAtof(argv[1]), dAtof(argv[2])), dAtof(argv[3]));
   else
      Con::printf("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");
   // Both input forms leave degrees in aa.angle; the conversion must happen before setMatrix and
   // mirrors the mRadToDeg in getMatrixRotation.
   aa.angle = mDegToRad(aa.angle);

   // Only the 3 x 3 block changes; the translation and row 3 stay.
   MatrixF rotation;
   aa.setMatrix(&rotation);
   MatrixF& m = *static_cast<MatrixF*>(dptr);
   for (U32 row = 0; row < 3; row++)
      for (U32 col = 0; col < 3; col++)
         m(row, col) = rotation(row, col);
}

//------------------------------------------------------------------ boxes

const char* getBox3F(void* dptr)
{
   const Box3F* b = static_cast<const Box3F*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g %g %g %g", b->min.x, b->min.y, b->min.z, b->max.x, b->max.y,
            b->max.z);
   return buffer;
}

// Only the single text is accepted; six separate arguments print the message and leave the box
// alone. The corners are stored as given, without checking that min lies below max.
void setBox3F(void* dptr, S32 argc, const char** argv)
{
   Box3F* b = static_cast<Box3F*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g %g %g %g", &b->min.x, &b->min.y, &b->min.z, &b->max.x, &b->max.y, &b->max.z);
   else
      Con::printf("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
}
}

// The element size of the matrix types is the whole matrix, so array fields of
// matrices step from one matrix to the next.
const MathConsoleType gMathConsoleTypes[MathConsoleTypeCount] = {
   {&TypePoint2I, "TypePoint2I", "Point2I", sizeof(Point2I), getPoint2I, setPoint2I, nullptr},
   {&TypePoint2F, "TypePoint2F", "Point2F", sizeof(Point2F), getPoint2F, setPoint2F, formatPoint2F},
   {&TypePoint3F, "TypePoint3F", "Point3F", sizeof(Point3F), getPoint3F, setPoint3F, nullptr},
   {&TypePoint4F, "TypePoint4F", "Point4F", sizeof(Point4F), getPoint4F, setPoint4F, nullptr},
   {&TypeRectI, "TypeRectI", "RectI", sizeof(RectI), getRectI, setRectI, nullptr},
   {&TypeRectF, "TypeRectF", "RectF", sizeof(RectF), getRectF, setRectF, nullptr},
   {&TypeMatrixPosition, "TypeMatrixPosition", "MatrixPosition", sizeof(MatrixF), getMatrixPosition,
    setMatrixPosition, nullptr},
   {&TypeMatrixRotation, "TypeMatrixRotation", "MatrixRotation", sizeof(MatrixF), getMatrixRotation,
    setMatrixRotation, nullptr},
   {&TypeBox3F, "TypeBox3F", "Box3F", sizeof(Box3F), getBox3F, setBox3F, nullptr},
};
