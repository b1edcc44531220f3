#include "K2D/k2dConsoleTypes.h"

#include <cstdlib>

#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/scriptNumbers.h"
#include "core/tVector.h"
#include "math/mPoint.h"

ConsoleType(TypePoint2FVector, sizeof(Vector<Point2F>), "point2FList")

namespace
{
const U32 ListTextSize = 1024;

/// One number read as "%g" would: leading white space skipped. False when
/// no number starts there.
bool readNumber(const char*& p, F32& value)
{
   // A plain decimal short enough for one exact float operation is read
   // here (strtof's answer); anything else by strtof.
   const char* start = p;
   while (*start == ' ' || (*start >= '\t' && *start <= '\r'))
      start++;
   ScriptNumbers::PlainDecimal d;
   if (ScriptNumbers::parsePlainDecimal(start, d) && ScriptNumbers::decimalToFloat(d, value))
   {
      p = d.end;
      return true;
   }
   char* end;
   value = std::strtof(p, &end);
   if (end == p)
      return false;
   p = end;
   return true;
}

/// Points from one text. The numbers of each point stand one after the
/// other, x then y, separated by single spaces (the layout getData writes and
/// stored texts rely on). A walk that finds fewer than two numbers stops, so
/// a lone last number is dropped.
void readPointList(Vector<Point2F>& list, const char* text)
{
   const char* const end = text + dStrlen(text);
   const char* p = text;
   while (p < end)
   {
      const char* read = p;
      Point2F point;
      if (!readNumber(read, point.x) || !readNumber(read, point.y))
         return;
      list.push_back(point);
      const char* first = dStrchr(p, ' ');
      if (!first)
         return;
      const char* second = dStrchr(first + 1, ' ');
      if (!second || second >= end)
         return;
      p = second + 1;
   }
}
}

ConsoleGetType(TypePoint2FVector)
{
   const Vector<Point2F>* list = static_cast<const Vector<Point2F>*>(dptr);
   char* buffer = Con::getReturnBuffer(ListTextSize);
   U32 length = 0;
   buffer[0] = 0;
   for (const Point2F& p : *list)
   {
      // "%.3f %.3f " of the point, cut where the buffer ends as dSprintf cuts.
      char piece[160];
      U32 pieceLength = ScriptNumbers::formatFixed(piece, p.x, 3);
      piece[pieceLength++] = ' ';
      pieceLength += ScriptNumbers::formatFixed(piece + pieceLength, p.y, 3);
      piece[pieceLength++] = ' ';
      const U32 room = ListTextSize - 1 - length;
      const U32 written = pieceLength < room ? pieceLength : room;
      dMemcpy(buffer + length, piece, written);
      length += written;
      buffer[length] = 0;
      if (length >= ListTextSize - 1)
      {
         length = ListTextSize - 1;
         break;
      }
   }
   if (length && buffer[length - 1] == ' ')
      buffer[length - 1] = 0;
   return buffer;
}

ConsoleSetType(TypePoint2FVector)
{
   Vector<Point2F>* list = static_cast<Vector<Point2F>*>(dptr);
   list->clear();
   if (argc == 1)
      readPointList(*list, argv[0]);
   else if (argc >= 2)
   {
      for (S32 i = 0; i + 1 < argc; i += 2)
         list->push_back(Point2F(dAtof(argv[i]), dAtof(argv[i + 1])));
   }
   else
      Con::printf("Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\"");
}
