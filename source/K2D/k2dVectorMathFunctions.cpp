// Script-visible 2D vector math. Vector arguments are "x y" texts of at least
// two words (only the first two numbers are read); results are "%f %f".

#include "K2D/k2dStringElements.h"
#include "K2D/k2dVector.h"
#include "console/console.h"

namespace
{
// Turns script text into vectors, does one piece of 2D arithmetic and hands back text, a number or
// a bool. Each console function passes its vector arguments through readVectors and computes only
// if that succeeds; otherwise it returns an empty string, 0 or false. Vector results go out
// through returnVector, while the rectangle formats its own four numbers. No state is kept here
// between calls.
const U32 ResultSize = 256;

/// Reads each vector argument into out; false, after the function's
/// warning, when any of them has fewer than two words.
bool readVectors(const char* function, const char** texts, U32 count, k2dVector* out)
{
   // All texts are checked before any is read, so on failure out stays as the caller had it.
   for (U32 i = 0; i < count; i++)
   {
      if (k2dStringElements::getStringElementCount(texts[i]) < 2)
      {
         Con::warnf("%s() - Invalid number of parameters!", function);
         return false;
      }
   }
   for (U32 i = 0; i < count; i++)
   {
      // Zeroed first because dSscanf stops at the first word that is not a number: "3 abc" gives
      // (3, 0) and "abc 3" gives (0, 0).
      out[i].zero();
      dSscanf(texts[i], "%f %f", &out[i].x, &out[i].y);
   }
   return true;
}

const char* returnVector(const k2dVector& v)
{
   // The text must outlive this call, so it goes into the console's buffer and not into a local
   // array.
   char* buffer = Con::getReturnBuffer(ResultSize);
   dSprintf(buffer, ResultSize, "%f %f", v.x, v.y);
   return buffer;
}
}

ConsoleFunctionGroupBegin(k2dVectorMath, "K2D Vector manipulation functions.");

ConsoleFunction(k2dVectorAdd, const char*, 3, 3, "(k2dVector v1$, k2dVector v2$) - Returns v1+v2.")
{
   k2dVector v[2];
   if (!readVectors("k2dVectorAdd", argv + 1, 2, v))
      return "";
   return returnVector(v[0] + v[1]);
}

ConsoleFunction(k2dVectorSub, const char*, 3, 3, "(k2dVector v1$, k2dVector v2$) - Returns v1-v2.")
{
   k2dVector v[2];
   if (!readVectors("k2dVectorSub", argv + 1, 2, v))
      return "";
   return returnVector(v[0] - v[1]);
}

ConsoleFunction(k2dVectorMult, const char*, 3, 3, "(k2dVector v1$, k2dVector v2$) - Returns v1 mult v2.")
{
   k2dVector v[2];
   if (!readVectors("k2dVectorMult", argv + 1, 2, v))
      return "";
   // Multiplies component by component: "2 3" and "4 5" give 8 and 15.
   return returnVector(k2dVector(v[0].x * v[1].x, v[0].y * v[1].y));
}

ConsoleFunction(k2dVectorScale, const char*, 3, 3, "(k2dVector v1$, scale) - Returns v1 scaled by scale.")
{
   k2dVector v;
   if (!readVectors("k2dVectorScale", argv + 1, 1, &v))
      return "";
   return returnVector(v * dAtof(argv[2]));
}

ConsoleFunction(k2dVectorNormalise, const char*, 2, 2, "(k2dVector v1$) - Returns normalised v1.")
{
   k2dVector v;
   if (!readVectors("k2dVectorNormalise", argv + 1, 1, &v))
      return "";
   return returnVector(v.getUnitDirection());
}

ConsoleFunction(k2dVectorDot, F32, 3, 3, "(k2dVector v1$, k2dVector v2$) - Returns dot-product of v1 and v2.")
{
   k2dVector v[2];
   // The 0 returned for a bad argument is also the dot product of perpendicular vectors; only the
   // warning tells them apart.
   if (!readVectors("k2dVectorDot", argv + 1, 2, v))
      return 0.0f;
   return v[0].y * v[1].y + v[0].x * v[1].x;
}

ConsoleFunction(k2dVectorCompare, bool, 3, 4,
                "(k2dVector p1$, k2dVector p2$, [epsilon]) - Compares points p1 and p2 with optional difference "
                "(epsilon).")
{
   k2dVector v[2];
   if (!readVectors("k2dVectorCompare", argv + 1, 2, v))
      return false;
   const F32 epsilon = argc > 3 ? dAtof(argv[3]) : 0.0001f;
   // The limit itself counts as equal: "0 0" and "3 4" are 5 apart, so an epsilon of 5 matches and
   // 4.9 does not.
   return epsilon >= (v[1] - v[0]).len();
}

ConsoleFunction(k2dVectorDistance, F32, 3, 3,
                "(k2dVector p1$, k2dVector p2$) - Returns the distance between points p1 and p2.")
{
   k2dVector v[2];
   if (!readVectors("k2dVectorDistance", argv + 1, 2, v))
      return 0.0f;
   return (v[1] - v[0]).len();
}

ConsoleFunction(k2dAngleBetween, F32, 3, 3, "(k2dVector v1$, k2dVector v2$) - Returns the angle between v1 and v2.")
{
   k2dVector v[2];
   if (!readVectors("k2dAngleBetween", argv + 1, 2, v))
      return 0.0f;
   // Not clamped: a dot product just outside [-1, 1] gives acosf's answer.
   return mRadToDeg(acosf(k2dDot(v[0].getUnitDirection(), v[1].getUnitDirection())));
}

// The result is signed, from -180 to 180: from "0 0", the point "5 0" gives 90 and "-5 0" gives
// -90. Equal points give 0.
ConsoleFunction(k2dAngleToPoint, F32, 3, 3, "(k2dVector p1, k2dVector p1) - Returns the angle from p1 to p2.")
{
   k2dVector v[2];
   if (!readVectors("k2dAngleToPoint", argv + 1, 2, v))
      return 0.0f;
   // 0 points up (towards -y), 90 towards +x.
   return mRadToDeg((F32)atan2((F64)(v[1].x - v[0].x), (F64)(v[0].y - v[1].y)));
}

ConsoleFunction(k2dVectorLength, F32, 2, 2, "(k2dVector v1$) - Returns the length of v1.")
{
   k2dVector v;
   if (!readVectors("k2dVectorLength", argv + 1, 1, &v))
      return 0.0f;
   return v.len();
}

ConsoleFunction(k2dRectNormalise, const char*, 3, 3,
                "(k2dVector v1$, k2dVector v2$) - Returns normalise rectangle of v1 and v2.")
{
   k2dVector v[2];
   if (!readVectors("k2dRectNormalise", argv + 1, 2, v))
      return "";
   // Each axis is sorted on its own, so any two opposite corners will do: "5 1" and "2 7" give 2 1
   // 5 7.
   const F32 minX = v[0].x > v[1].x ? v[1].x : v[0].x;
   const F32 minY = v[0].y <= v[1].y ? v[0].y : v[1].y;
   const F32 maxX = v[0].x <= v[1].x ? v[1].x : v[0].x;
   const F32 maxY = v[0].y <= v[1].y ? v[1].y : v[0].y;
   // Four numbers still fit: the longest F32 takes 47 characters with "%f", so the text needs at
   // most 192 bytes with spaces and terminator.
   char* buffer = Con::getReturnBuffer(ResultSize);
   dSprintf(buffer, ResultSize, "%f %f %f %f", minX, minY, maxX, maxY);
   return buffer;
}

ConsoleFunctionGroupEnd(k2dVectorMath);
