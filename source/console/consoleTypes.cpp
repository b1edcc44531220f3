// The console types the console itself binds: text, truth values, integers
// and floats. The object system adds the other types named in consoleTypes.h.

#include "console/consoleTypes.h"

#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/scriptNumbers.h"
#include "core/stringTable.h"
#include "math/mathTypes.h"

ConsoleType(TypeString, sizeof(const char*), "string")

ConsoleGetType(TypeString)
{
   const char* value = *static_cast<const char**>(dptr);
   return value ? value : "";
}

ConsoleSetType(TypeString)
{
   if (argc == 1)
      *static_cast<const char**>(dptr) = StringTable->insert(argv[0]);
   else
      Con::printf("(TypeString) Cannot set multiple args to a single string.");
}

ConsoleType(TypeS32, sizeof(S32), "int")

ConsoleGetType(TypeS32)
{
   char* buffer = Con::getReturnBuffer(32);
   ScriptNumbers::formatInt(buffer, *static_cast<S32*>(dptr));
   return buffer;
}

ConsoleSetType(TypeS32)
{
   if (argc == 1)
      *static_cast<S32*>(dptr) = dAtoi(argv[0]);
   else
      Con::printf("(TypeS32) Cannot set multiple args to a single S32.");
}

ConsoleType(TypeF32, sizeof(F32), "float")

ConsoleGetType(TypeF32)
{
   char* buffer = Con::getReturnBuffer(32);
   ScriptNumbers::formatFloat(buffer, (F64) * static_cast<F32*>(dptr));
   return buffer;
}

ConsoleSetType(TypeF32)
{
   if (argc == 1)
      *static_cast<F32*>(dptr) = ScriptNumbers::textToFloat(argv[0]);
   else
      Con::printf("(TypeF32) Cannot set multiple args to a single F32.");
}

ConsoleType(TypeBool, sizeof(bool), "bool")

ConsoleGetType(TypeBool)
{
   return *static_cast<bool*>(dptr) ? "1" : "0";
}

ConsoleSetType(TypeBool)
{
   if (argc == 1)
      *static_cast<bool*>(dptr) = dAtob(argv[0]);
   else
      Con::printf("(TypeBool) Cannot set multiple args to a single bool.");
}


// ---------------------------------------------------------------- table types
// The math layer keeps its types (points, rectangles, boxes, matrix parts) as
// a table of conversions; each entry becomes one registered type. The table
// is constant-initialised, so it is complete before this runs.
namespace
{
struct TableTypeRegistrar
{
   TableTypeRegistrar()
   {
      for (const MathConsoleType& t : gMathConsoleTypes)
         new ConsoleConversionType(t.elementSize, t.id, t.typeName, t.className, t.getData, t.setData);
   }
};
TableTypeRegistrar gTableTypeRegistrar;
}
