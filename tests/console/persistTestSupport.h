#ifndef _KORVANE_TESTS_PERSISTTESTSUPPORT_H_
#define _KORVANE_TESTS_PERSISTTESTSUPPORT_H_

// Shared pieces of the persistence tests: a growing in-memory stream and a
// test class with a field of several elements and a file name field.

#include <string>

#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "core/stream.h"

/// A stream over a std::string that grows as it is written; reads past the
/// end fail with EOS.
class StringStream : public Stream
{
   std::string mData;
   U32 mPosition = 0;

protected:
   bool _read(U32 size, void* buffer) override
   {
      if (mPosition + (U64)size > mData.size())
      {
         setStatus(EOS);
         return false;
      }
      dMemcpy(buffer, mData.data() + mPosition, size);
      mPosition += size;
      return true;
   }
   bool _write(U32 size, const void* buffer) override
   {
      if (mPosition + (U64)size > mData.size())
         mData.resize(mPosition + size);
      dMemcpy(&mData[mPosition], buffer, size);
      mPosition += size;
      return true;
   }

public:
   StringStream() { setStatus(Ok); }
   explicit StringStream(std::string data) : mData(std::move(data)) { setStatus(Ok); }

   bool hasCapability(Capability) const override { return true; }
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32 position) override
   {
      if (position > mData.size())
         return false;
      mPosition = position;
      setStatus(Ok);
      return true;
   }
   U32 getStreamSize() override { return (U32)mData.size(); }

   const std::string& data() const { return mData; }
};

/// A field of three elements and a file name among the usual fields.
class KvPersistObject : public SimObject
{
   typedef SimObject Parent;

public:
   StringTableEntry mName[3];
   StringTableEntry mFile;
   S32 mLevel = 0;

   KvPersistObject()
   {
      for (StringTableEntry& name : mName)
         name = StringTable->insert("");
      mFile = StringTable->insert("");
   }

   static void initPersistFields()
   {
      Parent::initPersistFields();
      addGroup("Persist");
      addField("name", TypeString, Offset(mName, KvPersistObject), 3, nullptr);
      addField("file", TypeFilename, Offset(mFile, KvPersistObject));
      addDepricatedField("oldLevel");
      addField("level", TypeS32, Offset(mLevel, KvPersistObject));
      endGroup("Persist");
   }
   DECLARE_CONOBJECT(KvPersistObject);
};

#endif
