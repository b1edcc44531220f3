#ifndef _KORVANE_TSSHAPECONSTRUCTOR_H_
#define _KORVANE_TSSHAPECONSTRUCTOR_H_

// The datablock that builds one animated shape from a base ".dts" shape and
// up to 127 sequence files: preloading it loads the base shape and appends
// the sequences of each entry ("file" or "file name", the name given to the
// file's last sequence). The base shape stays locked while the datablock
// holds it.

#include "console/simDatablock.h"
#include "core/resManager.h"
#include "ts/tsShape.h"

class TSShapeConstructor : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   enum : U32 { MaxSequences = 127 };

   StringTableEntry mBaseShape;
   StringTableEntry mSequence[MaxSequences];

   TSShapeConstructor();
   ~TSShapeConstructor() override;
   DECLARE_CONOBJECT(TSShapeConstructor);
   static void initPersistFields();

   bool onAdd() override;
   bool preload(bool server, char errorBuffer[256]) override;
   void packData(BitStream& stream) override;
   void unpackData(BitStream& stream) override;

   /// The held base shape (null before a successful preload).
   TSShape* getShape() const { return mShape.getObject(); }

private:
   Resource<TSShape> mShape;
};

#endif
