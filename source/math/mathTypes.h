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

#endif
