#ifndef _KORVANE_MATHTYPES_H_
#define _KORVANE_MATHTYPES_H_

// Console types of the math values, so script objects can hold points,
// rectangles, boxes and matrix parts as fields and variables.

#include "console/consoleTypes.h"

DefineConsoleType(TypePoint2I)
DefineConsoleType(TypePoint2F)
DefineConsoleType(TypePoint3F)
DefineConsoleType(TypePoint4F)
DefineConsoleType(TypeRectI)
DefineConsoleType(TypeRectF)
/// The translation column of a MatrixF (and its element 15).
DefineConsoleType(TypeMatrixPosition)
/// The rotation of a MatrixF as an axis and an angle in degrees.
DefineConsoleType(TypeMatrixRotation)
DefineConsoleType(TypeBox3F)

/// One math console type: its id global, type name, class name, element size
/// and its text conversions (the getter writes into the console's return
/// buffer; the setter takes the value as argc texts and prints how it must be
/// set when the count is wrong, leaving the value as it was). The console's
/// type registry registers one type per entry.
struct MathConsoleType
{
   S32* id;
   const char* typeName;
   const char* className;
   U32 elementSize;
   const char* (*getData)(void* dptr);
   void (*setData)(void* dptr, S32 argc, const char** argv);
   /// The text getData gives, into a buffer of 128 bytes; its length. Null
   /// for a type that writes its text through getData only.
   U32 (*format)(void* dptr, char* buffer);
};

enum
{
   MathConsoleTypeCount = 9
};
extern const MathConsoleType gMathConsoleTypes[MathConsoleTypeCount];

#endif
