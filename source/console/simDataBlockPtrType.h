#ifndef _KORVANE_SIMDATABLOCKPTRTYPE_H_
#define _KORVANE_SIMDATABLOCKPTRTYPE_H_

// The console type of a field that holds a pointer to a datablock class.

#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/simBase.h"

/// A field holding a pointer to a datablock of class T: set by name or id,
/// read back as the id.
template <class T>
class DataBlockPtrType : public ConsoleBaseType
{
   const char* mClassName;

public:
   DataBlockPtrType(S32* id, const char* typeName, const char* className)
      : ConsoleBaseType(sizeof(T*), id, typeName), mClassName(className)
   {
   }

   void setData(void* dptr, S32 argc, const char** argv, const EnumTable*, U32) override
   {
      if (argc != 1)
      {
         Con::printf("Cannot set multiple args to a single pointer.");
         return;
      }
      T** field = static_cast<T**>(dptr);
      *field = nullptr;
      if (!argv[0] || !argv[0][0])
         return;
      if (!Sim::findObject(argv[0], *field))
         Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], mClassName);
   }

   const char* getData(void* dptr, const EnumTable*, U32) override
   {
      T* object = *static_cast<T**>(dptr);
      if (!object)
         return "";
      char* buffer = Con::getReturnBuffer(16);
      dSprintf(buffer, 16, "%s", object->getIdString());
      return buffer;
   }

   const char* getTypeClassName() override { return mClassName; }
   bool isDatablock() override { return true; }
};

#endif
