// The console types of the math values. Text forms: points and rectangles as
// their numbers separated by blanks, boxes as the minimum then the maximum
// corner, a matrix position as its translation column, a matrix rotation as
// an axis and an angle in degrees.

// Built once the console core (its return buffer and type registry) is in the
// tree; until then this file compiles to nothing.
#if __has_include("console/consoleBaseType.h")

#include "math/mathTypes.h"

#include "console/console.h"
#include "console/consoleBaseType.h"
#include "math/mBox.h"
#include "math/mQuat.h"
#include "math/mRect.h"

namespace
{
const U32 ReturnBufferSize = 256;
}

//------------------------------------------------------------------ points

ConsoleType(TypePoint2I, sizeof(Point2I), "Point2I")

ConsoleGetType(TypePoint2I)
{
   const Point2I* p = static_cast<const Point2I*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%d %d", p->x, p->y);
   return buffer;
}

ConsoleSetType(TypePoint2I)
{
   Point2I* p = static_cast<Point2I*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%d %d", &p->x, &p->y);
   else if (argc == 2)
      p->set(dAtoi(argv[0]), dAtoi(argv[1]));
   else
      Con::printf("Point2I must be set as { x, y } or \"x y\"");
}

ConsoleType(TypePoint2F, sizeof(Point2F), "Point2F")

ConsoleGetType(TypePoint2F)
{
   const Point2F* p = static_cast<const Point2F*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%.3f %.3f", p->x, p->y);
   return buffer;
}

ConsoleSetType(TypePoint2F)
{
   Point2F* p = static_cast<Point2F*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g", &p->x, &p->y);
   else if (argc == 2)
      p->set(dAtof(argv[0]), dAtof(argv[1]));
   else
      Con::printf("Point2F must be set as { x, y } or \"x y\"");
}

ConsoleType(TypePoint3F, sizeof(Point3F), "Point3F")

ConsoleGetType(TypePoint3F)
{
   const Point3F* p = static_cast<const Point3F*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g", p->x, p->y, p->z);
   return buffer;
}

ConsoleSetType(TypePoint3F)
{
   Point3F* p = static_cast<Point3F*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g", &p->x, &p->y, &p->z);
   else if (argc == 3)
      p->set(dAtof(argv[0]), dAtof(argv[1]), dAtof(argv[2]));
   else
      Con::printf("Point3F must be set as { x, y, z } or \"x y z\"");
}

ConsoleType(TypePoint4F, sizeof(Point4F), "Point4F")

ConsoleGetType(TypePoint4F)
{
   const Point4F* p = static_cast<const Point4F*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g %g", p->x, p->y, p->z, p->w);
   return buffer;
}

ConsoleSetType(TypePoint4F)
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

ConsoleType(TypeRectI, sizeof(RectI), "RectI")

ConsoleGetType(TypeRectI)
{
   const RectI* r = static_cast<const RectI*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%d %d %d %d", r->point.x, r->point.y, r->extent.x, r->extent.y);
   return buffer;
}

ConsoleSetType(TypeRectI)
{
   RectI* r = static_cast<RectI*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%d %d %d %d", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
   else if (argc == 4)
      r->set(dAtoi(argv[0]), dAtoi(argv[1]), dAtoi(argv[2]), dAtoi(argv[3]));
   else
      Con::printf("RectI must be set as { x, y, w, h } or \"x y w h\"");
}

ConsoleType(TypeRectF, sizeof(RectF), "RectF")

ConsoleGetType(TypeRectF)
{
   const RectF* r = static_cast<const RectF*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g %g", r->point.x, r->point.y, r->extent.x, r->extent.y);
   return buffer;
}

ConsoleSetType(TypeRectF)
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

// The element size is the whole matrix, so array fields of matrices step
// from one matrix to the next.
ConsoleType(TypeMatrixPosition, sizeof(MatrixF), "MatrixPosition")

ConsoleGetType(TypeMatrixPosition)
{
   const MatrixF& m = *static_cast<const MatrixF*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   if (m[15] == 1.0f)
      dSprintf(buffer, ReturnBufferSize, "%g %g %g", m[3], m[7], m[11]);
   else
      dSprintf(buffer, ReturnBufferSize, "%g %g %g %g", m[3], m[7], m[11], m[15]);
   return buffer;
}

ConsoleSetType(TypeMatrixPosition)
{
   MatrixF& m = *static_cast<MatrixF*>(dptr);
   if (argc == 1)
   {
      m[3] = m[7] = m[11] = 0.0f;
      m[15] = 1.0f;
      dSscanf(argv[0], "%g %g %g %g", &m[3], &m[7], &m[11], &m[15]);
   }
   else if (argc >= 2 && argc <= 4)
   {
      const U32 column[4] = {3, 7, 11, 15};
      for (S32 i = 0; i < argc; i++)
         m[column[i]] = dAtof(argv[i]);
   }
   else
      Con::printf("Matrix position must be set as { x, y, z, w } or \"x y z w\"");
}

ConsoleType(TypeMatrixRotation, sizeof(MatrixF), "MatrixRotation")

ConsoleGetType(TypeMatrixRotation)
{
   AngAxisF aa;
   aa.set(*static_cast<const MatrixF*>(dptr));
   aa.axis.normalize();
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g %g", aa.axis.x, aa.axis.y, aa.axis.z, mRadToDeg(aa.angle));
   return buffer;
}

ConsoleSetType(TypeMatrixRotation)
{
   // A wrong count leaves the rotation of a zero axis and angle: the identity.
   AngAxisF aa;
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   else if (argc == 4)
      aa.set(Point3F(dAtof(argv[0]), dAtof(argv[1]), dAtof(argv[2])), dAtof(argv[3]));
   else
      Con::printf("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");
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

ConsoleType(TypeBox3F, sizeof(Box3F), "Box3F")

ConsoleGetType(TypeBox3F)
{
   const Box3F* b = static_cast<const Box3F*>(dptr);
   char* buffer = Con::getReturnBuffer(ReturnBufferSize);
   dSprintf(buffer, ReturnBufferSize, "%g %g %g %g %g %g", b->min.x, b->min.y, b->min.z, b->max.x, b->max.y,
            b->max.z);
   return buffer;
}

ConsoleSetType(TypeBox3F)
{
   Box3F* b = static_cast<Box3F*>(dptr);
   if (argc == 1)
      dSscanf(argv[0], "%g %g %g %g %g %g", &b->min.x, &b->min.y, &b->min.z, &b->max.x, &b->max.y, &b->max.z);
   else
      Con::printf("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
}

#endif
