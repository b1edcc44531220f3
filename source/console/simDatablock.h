#ifndef _KORVANE_SIMDATABLOCK_H_
#define _KORVANE_SIMDATABLOCK_H_

// Datablocks: shared, mostly static descriptions declared in script with the
// `datablock` keyword. They take ids from a range of their own, live in the
// "DataBlockGroup", carry a key that orders their registrations and changes,
// and offer hooks to be sent over the network and to load their resources.

#include "console/simBase.h"

class BitStream;

class SimDataBlock : public SimObject
{
   typedef SimObject Parent;

public:
   /// The id range of datablocks; ids outside it are replaced by assignId.
   enum : U32
   {
      FirstDataBlockId = 3,
      LastDataBlockId = 1026
   };

   /// The next datablock id (FirstDataBlockId at start).
   static U32 sNextObjectId;
   /// The modified-key counter (0 at start).
   static U32 sNextModifiedKey;

protected:
   U32 modifiedKey;

public:
   SimDataBlock();
   DECLARE_CONOBJECT(SimDataBlock);

   static bool isDataBlockId(SimObjectId id) { return id >= FirstDataBlockId && id <= LastDataBlockId; }
   /// Both counters back to their start values.
   static void resetCounters();

   U32 getModifiedKey() const { return modifiedKey; }

   /// Gives an object whose id lies outside the datablock range the next
   /// datablock id. An id some registered object already holds is passed
   /// over, so two objects never share one.
   void assignId();

   bool onAdd() override;
   void onStaticModified(const char* slotName, const char* newValue = nullptr) override;

   /// Writes the fields a client needs; the base writes nothing.
   virtual void packData(BitStream& stream);
   /// Reads what packData wrote; the base reads nothing.
   virtual void unpackData(BitStream& stream);
   /// Loads the block's resources. False with a message in errorBuffer
   /// (at least 256 bytes) when they cannot be had; the base always succeeds.
   virtual bool preload(bool server, char errorBuffer[256]);
};

#endif
