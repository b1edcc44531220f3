// Result texts of the scene object's script methods and the id-list writer.

#include "K2D/k2dSceneObjectMethods.h"

#include <cmath>

#include "console/console.h"
#include "platform/platform.h"

namespace
{
/// Writes a float as "%f" would (six decimals, correctly rounded) without the
/// cost of the formatter: the float times 10^6 is exact in a double (24 bits
/// of mantissa times less than 2^20), so rounding it to an integer is the
/// correctly rounded result. False for values it does not cover (not
/// finite, or of eight integer digits or more, where the pair would not fit
/// its 32 bytes), which go to dSprintf.
bool writeFixed6(F32 value, char*& out)
{
   if (!std::isfinite(value) || std::fabs(value) >= 1.0e7f)
      return false;
   const F64 scaled = std::nearbyint(std::fabs((F64)value) * 1000000.0);
   U64 units = (U64)scaled;
   if (std::signbit(value))
      *out++ = '-';
   char digits[24];
   S32 count = 0;
   // Six fraction digits, then at least one integer digit.
   for (; count < 6; count++, units /= 10)
      digits[count] = (char)('0' + units % 10);
   do
   {
      digits[count++] = (char)('0' + units % 10);
      units /= 10;
   } while (units);
   while (count > 6)
      *out++ = digits[--count];
   *out++ = '.';
   while (count > 0)
      *out++ = digits[--count];
   return true;
}
} // namespace

namespace k2dMethodText
{
const char* pair(F32 x, F32 y)
{
   char* buffer = Con::getReturnBuffer(32);
   char* out = buffer;
   if (writeFixed6(x, out))
   {
      *out++ = ' ';
      if (writeFixed6(y, out))
      {
         *out = '\0';
         return buffer;
      }
   }
   dSprintf(buffer, 32, "%f %f", x, y);
   return buffer;
}

const char* flags(bool a, bool b)
{
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%d %d", a, b);
   return buffer;
}

bool optionalBool(S32 argc, const char** argv, S32 index, bool fallback)
{
   return index < argc ? dAtob(argv[index]) : fallback;
}

F32 optionalFloat(S32 argc, const char** argv, S32 index, F32 fallback)
{
   return index < argc ? dAtof(argv[index]) : fallback;
}
} // namespace k2dMethodText

