// Object streams: an object's class, name and fields as name/value pairs in
// a binary stream (sets followed by their members), read back into new
// registered objects; and the field filters that leave fields out of them.
//
// Stream layout (little-endian; a short string is a length byte and at most
// 255 bytes):
//    class name     short string
//    object name    short string ("" when unnamed)
//    pair count     U32
//    pairs          name, value as short strings: persistent fields in class
//                   order, then dynamic fields in table order
//    member count   U32, sets only
//    members        each a whole object stream, sets only

#include "console/simBase.h"

#include "console/console.h"
#include "console/simFieldDictionary.h"
#include "core/atomicFileWriter.h"
#include "core/resManager.h"
#include "core/stream.h"

namespace
{
typedef AbstractClassRep::Field Field;

const U32 ShortStringMax = 255;
/// The fewest bytes a pair takes: two empty short strings.
const U32 MinPairBytes = 2;
/// The fewest bytes a member takes: a one-letter class name, an empty name
/// and a pair count.
const U32 MinMemberBytes = 2 + 1 + 4;
/// Sets inside sets deeper than this are taken for a damaged stream.
const U32 MaxNesting = 256;
U32 gNesting = 0;

/// Reads a short string into buffer (256 bytes); false when the stream
/// failed or ran short.
bool readShortString(Stream* stream, char* buffer)
{
   buffer[0] = 0;
   U8 length;
   if (!stream->read(&length))
      return false;
   if (length && (!stream->read(length, buffer) || stream->isShortRead()))
   {
      buffer[0] = 0;
      return false;
   }
   buffer[length] = 0;
   return true;
}

/// Whether count items of at least itemBytes each can still follow in the
/// stream. Streams that do not know their size are trusted: their reads
/// fail at the end.
bool countFits(Stream* stream, U32 count, U32 itemBytes)
{
   if (!stream->hasCapability(Stream::StreamPosition))
      return true;
   const U32 size = stream->getStreamSize();
   const U32 position = stream->getPosition();
   const U32 left = size > position ? size - position : 0;
   return count <= left / itemBytes;
}

/// Writes a pair's value, cut to the short string's length with a warning.
void writeValue(Stream* stream, SimObject* object, StringTableEntry fieldName, const char* value)
{
   if (dStrlen(value) > ShortStringMax)
   {
      const char* name = object->getName();
      Con::warnf("Sim::saveObject - the value of field \"%s\" of object %d (%s) is cut to %u characters.", fieldName,
                 (S32)object->getId(), name ? name : "", ShortStringMax);
   }
   stream->writeString(value);
}

/// The sets being streamed, outermost first: a set that holds itself (or a
/// set that holds it) cannot be streamed.
Vector<const SimSet*> gSetsStreaming;

/// Lets go of every member a set took, so none keeps a link to it.
void releaseMembers(SimSet* set)
{
   while (set->size())
   {
      SimObject* member = set->last();
      set->removeObject(member);
      // A group's removal of a member it does not own changes nothing.
      if (set->size() && set->last() == member)
         set->SimSet::removeObject(member);
   }
}
}

//---------------------------------------------------------------- field filters

void SimObject::addFieldFilter(const char* fieldName)
{
   StringTableEntry name = StringTable->insert(fieldName ? fieldName : "");
   if (!mFieldFilter.contains(name))
      mFieldFilter.push_back(name);
}

void SimObject::removeFieldFilter(const char* fieldName)
{
   StringTableEntry name = StringTable->insert(fieldName ? fieldName : "");
   S32 index = mFieldFilter.find_next(name);
   if (index >= 0)
      mFieldFilter.erase((U32)index);
}

bool SimObject::isFiltered(const char* fieldName)
{
   if (mFieldFilter.empty())
      return false;
   return mFieldFilter.contains(StringTable->insert(fieldName ? fieldName : ""));
}

void SimObject::buildFilterList()
{
   Con::executef(this, 1, "buildFilterList");
}

//---------------------------------------------------------------- writing

bool SimObject::writeObject(Stream* stream)
{
   // Only what the script's method names now is left out.
   mFieldFilter.clear();
   buildFilterList();

   const char* name = getName();
   stream->writeString(name ? name : "");

   const U32 countPosition = stream->getPosition();
   stream->write((U32)getFieldList().size());

   U32 count = 0;
   for (const Field& field : getFieldList())
   {
      // Deprecated fields and group markers carry negative types.
      if (field.type < 0 || isFiltered(field.pFieldname))
         continue;
      stream->writeString(field.pFieldname);
      writeValue(stream, this, field.pFieldname, getDataField(field.pFieldname, nullptr));
      count++;
   }

   if (mCanSaveFieldDictionary && mFieldDictionary)
   {
      for (SimFieldDictionaryIterator walk(mFieldDictionary); *walk; ++walk)
      {
         SimFieldDictionary::Entry* entry = *walk;
         if (isFiltered(entry->slotName))
            continue;
         stream->writeString(entry->slotName);
         writeValue(stream, this, entry->slotName, entry->value);
         count++;
      }
   }

   const U32 endPosition = stream->getPosition();
   stream->setPosition(countPosition);
   stream->write(count);
   stream->setPosition(endPosition);
   return stream->getStatus() == Stream::Ok;
}

bool SimSet::writeObject(Stream* stream)
{
   if (gSetsStreaming.contains(this))
   {
      Con::errorf("Sim::saveObject - set %d holds itself and cannot be saved.", (S32)getId());
      return false;
   }
   if (!Parent::writeObject(stream))
      return false;
   gSetsStreaming.push_back(this);
   bool ok = stream->write(size());
   for (U32 i = 0; ok && i < size(); i++)
      ok = Sim::saveObject(objectList[i], stream);
   gSetsStreaming.pop_back();
   return ok && stream->getStatus() == Stream::Ok;
}

//---------------------------------------------------------------- reading

bool SimObject::readObject(Stream* stream)
{
   char name[ShortStringMax + 1];
   if (!readShortString(stream, name))
      return false;
   if (name[0])
      assignName(StringTable->insert(name, true));

   U32 count;
   if (!stream->read(&count) || !countFits(stream, count, MinPairBytes))
      return false;

   char value[ShortStringMax + 1];
   for (U32 i = 0; i < count; i++)
   {
      if (!readShortString(stream, name) || !readShortString(stream, value))
         return false;
      // Field names are interned; values are stored as read.
      setDataField(StringTable->insert(name), nullptr, value);
   }
   return true;
}

bool SimSet::readObject(Stream* stream)
{
   if (!Parent::readObject(stream))
      return false;
   U32 count;
   if (!stream->read(&count) || !countFits(stream, count, MinMemberBytes))
      return false;
   if (count && gNesting >= MaxNesting)
   {
      Con::errorf("Sim::restoreObjectStream - sets nested deeper than %u levels", MaxNesting);
      return false;
   }
   struct Nesting
   {
      Nesting() { gNesting++; }
      ~Nesting() { gNesting--; }
   } nesting;
   for (U32 i = 0; i < count; i++)
   {
      SimObject* member = Sim::loadObjectStream(stream);
      if (!member)
         return false;
      addObject(member);
   }
   return true;
}

//---------------------------------------------------------------- Sim

namespace Sim
{
bool saveObject(SimObject* obj, Stream* stream)
{
   if (!obj || !stream)
      return false;
   stream->writeString(obj->getClassName());
   return obj->writeObject(stream);
}

bool saveObject(SimObject* obj, const char* fileName)
{
   if (!obj)
      return false;
   AtomicFileWriter file;
   if (!file.open(fileName))
      return false;
   return saveObject(obj, &file) && file.commit();
}

SimObject* loadObjectStream(Stream* stream)
{
   if (!stream)
      return nullptr;
   char className[ShortStringMax + 1];
   if (!readShortString(stream, className))
      return nullptr;

   ConsoleObject* made = className[0] ? AbstractClassRep::create(StringTable->insert(className, true)) : nullptr;
   if (!made)
   {
      Con::errorf("Sim::restoreObjectStream - Could not create object of class \"%s\"", className);
      return nullptr;
   }
   SimObject* obj = dynamic_cast<SimObject*>(made);
   if (!obj)
   {
      Con::errorf("Sim::restoreObjectStream - Object of class \"%s\" is not a SimObject", className);
      delete made;
      return nullptr;
   }

   if (!obj->readObject(stream))
   {
      // Members already loaded stay registered; none may keep a link to
      // the set that goes now.
      if (SimSet* set = dynamic_cast<SimSet*>(obj))
         releaseMembers(set);
      delete obj;
      return nullptr;
   }
   if (!obj->registerObject())
   {
      delete obj;
      return nullptr;
   }
   return obj;
}

SimObject* loadObjectStream(const char* fileName)
{
   if (!fileName || !ResourceManager)
      return nullptr;
   Stream* stream = ResourceManager->openStream(fileName);
   if (!stream)
      return nullptr;
   SimObject* obj = loadObjectStream(stream);
   ResourceManager->closeStream(stream);
   return obj;
}
}

//---------------------------------------------------------------- console

ConsoleFunction(saveObject, bool, 3, 3,
                "(object, filename) Saves the given object to the given filename\n@param object The SimObject to "
                "save\n@param filename The name of the file in which to save the object\n@return Returns true on "
                "success and flase on failure")
{
   SimObject* obj = Sim::findObject(argv[1]);
   return obj && Sim::saveObject(obj, argv[2]);
}

ConsoleFunction(loadObject, S32, 2, 2,
                "(filename) Loads an object from the specified filename\n@param filename The name of the file to load "
                "the object from\n@return Returns the ID of the object on success, or 0 on failure.")
{
   SimObject* obj = Sim::loadObjectStream(argv[1]);
   return obj ? (S32)obj->getId() : 0;
}

ConsoleMethod(SimObject, addFieldFilter, void, 3, 3,
              "(fieldName) Adds the given field filter to the list of table entries.\n@param fieldName The name of "
              "the field filter to add.\n@return No return value")
{
   object->addFieldFilter(argv[2]);
}

ConsoleMethod(SimObject, removeFieldFilter, void, 3, 3,
              "(fieldName) Removes the specified field filter from the table\n@param fieldName The name of the field "
              "filter to remove.\n@return No return value.")
{
   object->removeFieldFilter(argv[2]);
}
