#ifndef _KORVANE_K2DCONSOLETYPES_H_
#define _KORVANE_K2DCONSOLETYPES_H_

// Console types of the 2D layer. TypePoint2FVector ("point2FList") converts a
// Vector<Point2F> field: read back as "%.3f %.3f" per point (at most 1023
// characters), set from one text of numbers separated by single spaces or
// from one argument per number.

#include "console/consoleTypes.h"

DefineConsoleType(TypePoint2FVector)

#endif
