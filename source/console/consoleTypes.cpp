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

ConsoleFormattedType(TypeS32, sizeof(S32), "int")

ConsoleFormatType(TypeS32)
{
   return ScriptNumbers::formatInt(buffer, *static_cast<S32*>(dptr));
}

ConsoleGetType(TypeS32)
{
   char* buffer = Con::getReturnBuffer(32);
   formatData(dptr, tbl, flag, buffer);
   return buffer;
}

ConsoleSetType(TypeS32)
{
   if (argc == 1)
      *static_cast<S32*>(dptr) = ScriptNumbers::textToInt(argv[0]);
   else
      Con::printf("(TypeS32) Cannot set multiple args to a single S32.");
}

ConsoleFormattedType(TypeF32, sizeof(F32), "float")

ConsoleFormatType(TypeF32)
{
   return ScriptNumbers::formatFloat(buffer, (F64) * static_cast<F32*>(dptr));
}

ConsoleGetType(TypeF32)
{
   char* buffer = Con::getReturnBuffer(32);
   formatData(dptr, tbl, flag, buffer);
   return buffer;
}

ConsoleSetType(TypeF32)
{
   if (argc == 1)
      *static_cast<F32*>(dptr) = ScriptNumbers::textToFloat(argv[0]);
   else
      Con::printf("(TypeF32) Cannot set multiple args to a single F32.");
}

ConsoleFormattedType(TypeBool, sizeof(bool), "bool")

ConsoleFormatType(TypeBool)
{
   buffer[0] = *static_cast<bool*>(dptr) ? '1' : '0';
   buffer[1] = 0;
   return 1;
}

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
         new ConsoleConversionType(t.elementSize, t.id, t.typeName, t.className, t.getData, t.setData, t.format);
   }
};
TableTypeRegistrar gTableTypeRegistrar;
}
