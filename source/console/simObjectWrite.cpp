// The script-text form of objects: field lines, whole objects and sets, and
// saving an object between marker lines of a file. The text is executed to
// re-create the objects, so nothing in a name or a value may become script:
// values are escaped, names that are not identifiers are quoted or left out.

#include "console/simBase.h"
#include "console/simObjectText.h"

#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simFieldDictionary.h"
#include "core/atomicFileWriter.h"
#include "core/fileStream.h"

#include <algorithm>
#include <string>
#include <vector>

bool SimObjectText::isIdentifier(const char* name)
{
   if (!name || !(dIsalpha((U8)name[0]) || name[0] == '_'))
      return false;
   for (const char* c = name + 1; *c; c++)
      if (!(dIsalnum((U8)*c) || *c == '_'))
         return false;
   return true;
}

namespace
{
typedef AbstractClassRep::Field Field;

// The header line and a collapsed file name are formatted in this much.
const U32 LineBufferSize = 1024;

const char* const BeginMarker = "//--- OBJECT WRITE BEGIN ---";
const char* const EndMarker = "//--- OBJECT WRITE END ---";

using SimObjectText::isIdentifier;

/// Writes `name = "value";` (or `name[index] = "value";` for an index of 0
/// or more) with the value escaped, after the tabs of the tab stop. Values
/// may be long: the line is built on the heap.
void writeFieldLine(Stream& stream, U32 tabStop, const char* name, S32 index, const char* value)
{
   char head[LineBufferSize];
   const U32 headLength = index < 0 ? (U32)dSprintf(head, sizeof(head), "%s = \"", name)
                                    : (U32)dSprintf(head, sizeof(head), "%s[%d] = \"", name, index);
   // Escaping at most quadruples a character ("\xNN").
   std::vector<char> escaped(dStrlen(value) * 4 + 1);
   expandEscape(escaped.data(), value);
   stream.writeTabs(tabStop);
   stream.write(headLength, head);
   stream.write(dStrlen(escaped.data()), escaped.data());
   stream.write(4, "\";\r\n");
}

/// The sets being written, outermost first. A set may hold itself, or a set
/// that holds it; it is not entered again.
Vector<const SimSet*> gSetsWriting;

struct SetWriting
{
   explicit SetWriting(const SimSet* set) { gSetsWriting.push_back(set); }
   ~SetWriting() { gSetsWriting.pop_back(); }
};

/// Sets a console variable for as long as it lives, then empties it.
class ScopedVariable
{
   const char* mName;

public:
   ScopedVariable(const char* name, const char* value) : mName(name) { Con::setVariable(name, value); }
   ~ScopedVariable() { Con::setVariable(mName, ""); }
   ScopedVariable(const ScopedVariable&) = delete;
   ScopedVariable& operator=(const ScopedVariable&) = delete;
};

/// The file's lines without their line ends; an absent file has none, and
/// so has anything but a regular file (a pipe would keep the open waiting).
std::vector<std::string> readLines(const char* fileName)
{
   std::vector<std::string> lines;
   FileStream file;
   if (!Platform::isFile(fileName) || !file.open(fileName, FileStream::Read))
      return lines;
   std::string text(file.getStreamSize(), '\0');
   if (!text.empty() && !file.read((U32)text.size(), &text[0]))
      text.clear();
   file.close();

   std::string::size_type start = 0;
   while (start < text.size())
   {
      std::string::size_type end = text.find('\n', start);
      if (end == std::string::npos)
         end = text.size();
      std::string line = text.substr(start, end - start);
      line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
      lines.push_back(line);
      start = end + 1;
   }
   return lines;
}
}

//---------------------------------------------------------------- header and footer

/// The object's header line: "new Class(Name) {", an odd name as an
/// escaped string literal.
void SimObjectText::writeHeader(Stream& stream, U32 tabStop, SimObject* object)
{
   const char* name = object->getName();
   if (!name)
      name = "";
   char header[LineBufferSize];
   if (!name[0] || isIdentifier(name))
      dSprintf(header, sizeof(header), "new %s(%s) {\r\n", object->getClassName(), name);
   else
   {
      std::vector<char> escaped(dStrlen(name) * 4 + 1);
      expandEscape(escaped.data(), name);
      // Cut inside the literal, the header would not parse; the closing
      // quote and brace always fit.
      const U32 room = sizeof(header) - dStrlen(object->getClassName()) - 16;
      dSprintf(header, sizeof(header), "new %s(\"%.*s\") {\r\n", object->getClassName(), (S32)room,
               escaped.data());
   }
   stream.writeTabs(tabStop);
   stream.write(dStrlen(header), header);
}

void SimObjectText::writeFooter(Stream& stream, U32 tabStop)
{
   stream.writeTabs(tabStop);
   stream.write(4, "};\r\n");
}

//---------------------------------------------------------------- field lines

void SimObject::writeFields(Stream& stream, U32 tabStop)
{
   for (const Field& field : getFieldList())
   {
      // Deprecated fields and group markers carry negative types.
      if (field.type < 0)
         continue;
      for (S32 i = 0; i < field.elementCount; i++)
      {
         char index[16];
         dSprintf(index, sizeof(index), "%d", i);
         const char* value = getDataField(field.pFieldname, index);
         if (!value)
            continue;
         // The value may sit in a shared return buffer that writeField or
         // collapsing the name can overwrite.
         const std::string copy = value;
         if (!writeField(field.pFieldname, copy.c_str()))
            continue;

         const char* text = copy.c_str();
         char collapsed[LineBufferSize];
         if (field.type == TypeFilename && Con::collapseScriptFilename(collapsed, sizeof(collapsed), text))
            text = collapsed;
         writeFieldLine(stream, tabStop, field.pFieldname, field.elementCount == 1 ? -1 : i, text);
      }
   }

   if (mFieldDictionary && mCanSaveFieldDictionary)
      mFieldDictionary->writeFields(this, stream, tabStop);
}

namespace
{
S32 compareEntryNames(SimFieldDictionary::Entry* const* a, SimFieldDictionary::Entry* const* b)
{
   return dStricmp((*a)->slotName, (*b)->slotName);
}
}

void SimFieldDictionary::writeFields(SimObject* object, Stream& stream, U32 tabStop) const
{
   Vector<Entry*> list;
   for (U32 i = 0; i < HashTableSize; i++)
   {
      for (Entry* walk = bucketHead(i); walk; walk = walk->next)
      {
         if (object->findField(walk->slotName) || !object->writeField(walk->slotName, walk->value))
            continue;
         if (!isIdentifier(walk->slotName))
         {
            // Read back, such a name would run as script or stop the parse.
            Con::warnf("SimFieldDictionary::writeFields - dynamic field \"%s\" of object %d is not a name a "
                       "script can assign; it is not written.",
                       walk->slotName, (S32)object->getId());
            continue;
         }
         list.push_back(walk);
      }
   }
   list.sort(compareEntryNames);
   for (Entry* entry : list)
      writeFieldLine(stream, tabStop + 1, entry->slotName, -1, entry->value);
}

//---------------------------------------------------------------- objects and sets

void SimObject::write(Stream& stream, U32 tabStop, U32 flags)
{
   if ((flags & WriteSelectedOnly) && !isSelected())
      return;
   SimObjectText::writeHeader(stream, tabStop, this);
   writeFields(stream, tabStop + 1);
   SimObjectText::writeFooter(stream, tabStop);
}

void SimSet::write(Stream& stream, U32 tabStop, U32 flags)
{
   if (gSetsWriting.contains(this))
   {
      Con::warnf("SimSet::write - set %d holds itself; it is written once.", (S32)getId());
      return;
   }
   SetWriting writing(this);
   MutexHandle lock;
   lock.lock(&mMutex);

   // Selected members inside a set that is not selected are written at the
   // set's own level.
   if ((flags & WriteSelectedOnly) && !isSelected())
   {
      for (U32 i = 0; i < size(); i++)
         objectList[i]->write(stream, tabStop, flags);
      return;
   }

   SimObjectText::writeHeader(stream, tabStop, this);
   writeFields(stream, tabStop + 1);
   if (size())
   {
      stream.write(2, "\r\n");
      for (U32 i = 0; i < size(); i++)
         objectList[i]->write(stream, tabStop + 1, flags);
   }
   SimObjectText::writeFooter(stream, tabStop);
}

//---------------------------------------------------------------- saving into a file

bool SimObject::save(const char* fileName, bool onlySelected)
{
   if (!fileName || !fileName[0])
      return false;
   AtomicFileWriter file;
   if (!file.open(fileName))
      return false;
   // The old text comes from the file the new one replaces.
   const std::vector<std::string> oldLines = readLines(file.getFileName());

   std::string name = fileName;
   std::string::size_type last = name.rfind('/');
   std::string::size_type first = name.find('/');
   ScopedVariable docRoot("$DocRoot", last == std::string::npos ? "" : name.substr(0, last + 1).c_str());
   ScopedVariable modRoot("$ModRoot", first == std::string::npos ? "" : name.substr(0, first + 1).c_str());

   U32 line = 0;
   for (; line < oldLines.size() && oldLines[line] != BeginMarker; line++)
      file.writeLine(oldLines[line].c_str());

   file.writeLine(BeginMarker);
   write(file, 0, onlySelected ? (U32)WriteSelectedOnly : 0u);
   file.writeLine(EndMarker);

   // The old block is dropped up to its end line; without one, so is the rest.
   while (line < oldLines.size() && oldLines[line] != EndMarker)
      line++;
   for (line++; line < oldLines.size(); line++)
      file.writeLine(oldLines[line].c_str());

   return file.commit();
}

//---------------------------------------------------------------- console

ConsoleMethod(SimObject, save, bool, 3, 4, "obj.save(fileName, [selectedOnly])")
{
   char expanded[1024];
   Con::expandScriptFilename(expanded, sizeof(expanded), argv[2]);
   StringTableEntry path = Platform::getPrefsPath(expanded);
   if (!path || !path[0])
      return false;
   const bool selectedOnly = argc > 3 && dAtob(argv[3]);
   return object->save(path, selectedOnly);
}
