/*
 * Console types chain themselves onto a list as they are constructed, each taking the next id.
 * initialize() then lays that list out as a table indexed by id, and findType() builds it on
 * demand if asked first.
 */
#include "console/consoleBaseType.h"

#include "platform/platformAssert.h"

ConsoleBaseType* ConsoleBaseType::smListHead = nullptr;
S32 ConsoleBaseType::smConsoleTypeCount = 0;
ConsoleBaseType* const* ConsoleBaseType::smTable = nullptr;
U32 ConsoleBaseType::smTableSize = 0;

namespace
{
// Constructed on first call, so lookups during static initialisation find a live vector.
Vector<ConsoleBaseType*>& typeTable()
{
   static Vector<ConsoleBaseType*> table;
   return table;
}
}

ConsoleBaseType::ConsoleBaseType(dsize_t size, S32* idPtr, const char* aTypeName)
   : mListNext(smListHead), mTypeID(smConsoleTypeCount++), mTypeSize(size), mTypeName(aTypeName),
     mInspectorFieldType(nullptr)
{
   *idPtr = mTypeID;
   smListHead = this;
}

void ConsoleBaseType::initialize()
{
   Vector<ConsoleBaseType*>& table = typeTable();
   table.setSize((U32)smConsoleTypeCount + 1);
   for (U32 i = 0; i < table.size(); i++)
      table[i] = nullptr;
   for (ConsoleBaseType* walk = smListHead; walk; walk = walk->mListNext)
      table[walk->mTypeID] = walk;
   // Published only after setSize, which may move the storage.
   smTable = table.address();
   smTableSize = table.size();
}

ConsoleBaseType* ConsoleBaseType::findType(S32 typeID)
{
   Vector<ConsoleBaseType*>& table = typeTable();
   // An unbuilt table has size 0, while the count plus one is at least 1, so the first lookup
   // builds it.
   if (table.size() != (U32)smConsoleTypeCount + 1)
      initialize();   // asked before Con::init
   if (typeID < 0 || (U32)typeID >= table.size())
      return nullptr;
   return table[typeID];
}

const char* ConsoleBaseType::prepData(const char* data, char*, U32)
{
   return data;
}

U32 ConsoleBaseType::formatData(void*, const EnumTable*, U32, char*)
{
   return NoFormat;
}
