// The general console types beyond text, truth values, integers and floats:
// case-kept texts, script file names, bytes, number and truth lists,
// enumerations, flags, colours and object references.

#include "console/consoleTypes.h"

#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/consoleObject.h"
#include "console/scriptNumbers.h"
#include "console/simBase.h"
#include "core/color.h"
#include "core/stringTable.h"

//---------------------------------------------------------------- texts

ConsoleType(TypeCaseString, sizeof(const char*), "caseString")

ConsoleGetType(TypeCaseString)
{
   const char* value = *static_cast<const char**>(dptr);
   return value ? value : "";
}

ConsoleSetType(TypeCaseString)
{
   if (argc == 1)
      *static_cast<const char**>(dptr) = StringTable->insert(argv[0], true);
   else
      Con::printf("(TypeCaseString) Cannot set multiple args to a single string.");
}

/// A script file name: "~/" and "./" names are expanded against the running
/// script when the value is set.
class ConsoleTypeTypeFilename : public ConsoleBaseType
{
public:
   ConsoleTypeTypeFilename() : ConsoleBaseType(sizeof(const char*), &TypeFilename, "TypeFilename") {}

   void setData(void* dptr, S32 argc, const char** argv, const EnumTable*, U32) override
   {
      if (argc != 1)
      {
         Con::printf("(TypeFilename) Cannot set multiple args to a single filename.");
         return;
      }
      char buffer[1024];
      if (Con::expandScriptFilename(buffer, sizeof(buffer), argv[0]))
         *static_cast<const char**>(dptr) = StringTable->insert(buffer);
      else
         Con::warnf("(TypeFilename) illegal filename detected: %s", argv[0]);
   }

   const char* getData(void* dptr, const EnumTable*, U32) override
   {
      const char* value = *static_cast<const char**>(dptr);
      return value ? value : "";
   }

   const char* getTypeClassName() override { return "filename"; }

   const char* prepData(const char* data, char* buffer, U32 bufferLen) override
   {
      if (Con::expandScriptFilename(buffer, bufferLen, data))
         return buffer;
      Con::warnf("(TypeFilename) illegal filename detected: %s", data);
      return data;
   }
};
S32 TypeFilename = -1;
static ConsoleTypeTypeFilename gConsoleTypeTypeFilenameInstance;

//---------------------------------------------------------------- numbers

ConsoleType(TypeS8, sizeof(U8), "char")

ConsoleGetType(TypeS8)
{
   char* buffer = Con::getReturnBuffer(256);
   dSprintf(buffer, 256, "%d", (S32) * static_cast<U8*>(dptr));
   return buffer;
}

ConsoleSetType(TypeS8)
{
   if (argc == 1)
      *static_cast<U8*>(dptr) = (U8)(dAtoi(argv[0]) & 0xFF);
   else
      Con::printf("(TypeU8) Cannot set multiple args to a single S32.");
}

//---------------------------------------------------------------- lists

namespace
{
// One text: scan a number from its start, then from behind each following
// space, stopping at the first text that does not start with a number. Runs
// of spaces count as one separator, so no number is read twice.
// Several texts: one value each.
template <class T, class Scan, class Convert>
void setVector(Vector<T>* vec, S32 argc, const char** argv, Scan scan, Convert convert, const char* usage)
{
   vec->clear();
   if (argc == 1)
   {
      const char* values = argv[0];
      T value;
      while (values && scan(values, &value))
      {
         vec->push_back(value);
         while (*values == ' ')
            values++;
         values = dStrchr(values, ' ');
         if (values)
            values++;
      }
   }
   else if (argc > 1)
   {
      for (S32 i = 0; i < argc; i++)
         vec->push_back(convert(argv[i]));
   }
   else
      Con::printf("%s", usage);
}

// Each value formatted with a trailing space; the last space is dropped.
template <class T, class Format>
const char* getVector(const Vector<T>* vec, U32 bytesPerValue, Format format)
{
   const U32 size = bytesPerValue * vec->size() + 16;
   char* buffer = Con::getReturnBuffer(size);
   U32 len = 0;
   buffer[0] = 0;
   for (const T& value : *vec)
      len += (U32)format(buffer + len, size - len, value);
   if (len)
      buffer[len - 1] = 0;
   return buffer;
}
}

ConsoleType(TypeS32Vector, sizeof(Vector<S32>), "intList")

ConsoleGetType(TypeS32Vector)
{
   return getVector(static_cast<Vector<S32>*>(dptr), 15,
                    [](char* out, U32 room, S32 v) { return dSprintf(out, room, "%d ", v); });
}

ConsoleSetType(TypeS32Vector)
{
   setVector(
      static_cast<Vector<S32>*>(dptr), argc, argv,
      [](const char* text, S32* v) { return dSscanf(text, "%d", v) == 1; }, [](const char* text) { return dAtoi(text); },
      "Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleType(TypeF32Vector, sizeof(Vector<F32>), "floatList")

ConsoleGetType(TypeF32Vector)
{
   return getVector(static_cast<Vector<F32>*>(dptr), 15,
                    [](char* out, U32 room, F32 v) { return dSprintf(out, room, "%g ", (F64)v); });
}

ConsoleSetType(TypeF32Vector)
{
   setVector(
      static_cast<Vector<F32>*>(dptr), argc, argv,
      [](const char* text, F32* v) { return dSscanf(text, "%g", v) == 1; }, [](const char* text) { return dAtof(text); },
      "Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleType(TypeBoolVector, sizeof(Vector<bool>), "boolList")

ConsoleGetType(TypeBoolVector)
{
   // Two bytes a value ("0 " or "1 "), so the text always fits however long
   // the list is.
   return getVector(static_cast<Vector<bool>*>(dptr), 2,
                    [](char* out, U32 room, bool v) { return dSprintf(out, room, "%d ", v ? 1 : 0); });
}

ConsoleSetType(TypeBoolVector)
{
   setVector(
      static_cast<Vector<bool>*>(dptr), argc, argv,
      [](const char* text, bool* v) {
         S32 n;
         if (dSscanf(text, "%d", &n) != 1)
            return false;
         *v = n != 0;
         return true;
      },
      [](const char* text) { return dAtob(text); }, "Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\"");
}

//---------------------------------------------------------------- enumerations and flags

ConsoleType(TypeEnum, sizeof(S32), "enumval")

ConsoleGetType(TypeEnum)
{
   if (!tbl)
      return "";
   const S32 value = *static_cast<S32*>(dptr);
   for (S32 i = 0; i < tbl->size; i++)
      if (tbl->table[i].index == value)
         return tbl->table[i].label;
   return "";
}

ConsoleSetType(TypeEnum)
{
   if (argc != 1 || !tbl)
      return;
   S32 value = 0;
   for (S32 i = 0; i < tbl->size; i++)
   {
      if (!dStricmp(argv[0], tbl->table[i].label))
      {
         value = tbl->table[i].index;
         break;
      }
   }
   *static_cast<S32*>(dptr) = value;
}

ConsoleType(TypeFlag, sizeof(S32), "flag")

ConsoleGetType(TypeFlag)
{
   return (*static_cast<S32*>(dptr) & (S32)flag) ? "true" : "false";
}

ConsoleSetType(TypeFlag)
{
   bool set = true;
   if (argc == 1)
      set = dAtob(argv[0]);
   else
      Con::printf("flag must be true or false");
   S32& bits = *static_cast<S32*>(dptr);
   bits = set ? (bits | (S32)flag) : (bits & ~(S32)flag);
}

//---------------------------------------------------------------- colours

namespace
{
// One text is scanned from a start of 0 0 0 and opaque alpha (alpha changes
// only when all four numbers are there); three or four texts give one
// channel each; any other count is refused and changes nothing.
template <class Color, class Channel, class Convert>
void setColor(Color* color, S32 argc, const char** argv, const char* format, Channel opaque, Convert convert)
{
   Channel c[4] = {0, 0, 0, opaque};
   if (argc == 1)
      dSscanf(argv[0], format, &c[0], &c[1], &c[2], &c[3]);
   else if (argc == 3 || argc == 4)
      for (S32 i = 0; i < argc; i++)
         c[i] = convert(argv[i]);
   else
   {
      Con::printf("Color must be set as { r, g, b [,a] }");
      return;
   }
   typedef decltype(color->red) Stored;
   color->set((Stored)c[0], (Stored)c[1], (Stored)c[2], (Stored)c[3]);
}
}

ConsoleType(TypeColorF, sizeof(ColorF), "ColorF")

ConsoleGetType(TypeColorF)
{
   const ColorF* color = static_cast<ColorF*>(dptr);
   char* buffer = Con::getReturnBuffer(256);
   // "%g %g %g %g" (at most 4 times 13 characters and three blanks).
   U32 length = 0;
   for (F32 channel : {color->red, color->green, color->blue, color->alpha})
   {
      if (length)
         buffer[length++] = ' ';
      length += ScriptNumbers::formatFloat(buffer + length, (F64)channel);
   }
   return buffer;
}

ConsoleSetType(TypeColorF)
{
   setColor(static_cast<ColorF*>(dptr), argc, argv, "%g %g %g %g", 1.0f, [](const char* t) { return dAtof(t); });
}

ConsoleType(TypeColorI, sizeof(ColorI), "ColorI")

ConsoleGetType(TypeColorI)
{
   const ColorI* color = static_cast<ColorI*>(dptr);
   char* buffer = Con::getReturnBuffer(256);
   dSprintf(buffer, 256, "%d %d %d %d", color->red, color->green, color->blue, color->alpha);
   return buffer;
}

ConsoleSetType(TypeColorI)
{
   setColor(static_cast<ColorI*>(dptr), argc, argv, "%d %d %d %d", 255, [](const char* t) { return dAtoi(t); });
}

//---------------------------------------------------------------- object references

namespace
{
// Copies a name into a return buffer of the given size, cut to fit.
const char* objectText(const char* text, U32 size)
{
   char* buffer = Con::getReturnBuffer(size);
   dStrncpy(buffer, text, size - 1);
   buffer[size - 1] = 0;
   return buffer;
}
}

ConsoleType(TypeSimObjectPtr, sizeof(SimObject*), "SimObjectPtr")

ConsoleGetType(TypeSimObjectPtr)
{
   SimObject* obj = *static_cast<SimObject**>(dptr);
   if (!obj)
      return "";
   return objectText(obj->getName() ? obj->getName() : obj->getIdString(), 256);
}

ConsoleSetType(TypeSimObjectPtr)
{
   if (argc == 1)
      *static_cast<SimObject**>(dptr) = Sim::findObject(argv[0]);
   else
      Con::printf("(TypeSimObjectPtr) Cannot set multiple args to a single S32.");
}

ConsoleType(TypeSimObjectName, sizeof(SimObject*), "SimObjectPtr")

ConsoleGetType(TypeSimObjectName)
{
   SimObject* obj = *static_cast<SimObject**>(dptr);
   if (!obj || !obj->getName())
      return "";
   return objectText(obj->getName(), 128);
}

ConsoleSetType(TypeSimObjectName)
{
   if (argc == 1)
      *static_cast<SimObject**>(dptr) = Sim::findObject(argv[0]);
   else
      Con::printf("(TypeSimObjectName) Cannot set multiple args to a single S32.");
}
