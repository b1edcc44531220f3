#ifndef _KORVANE_K2DBASEDATABLOCK_H_
#define _KORVANE_K2DBASEDATABLOCK_H_

// The base of every 2D datablock: valid while registered, gathered in one
// global set (registered while it holds a datablock), and carrying the name
// of a default configuration.

#include "console/simDatablock.h"
#include "console/simSet.h"
#include "console/consoleTypes.h"

class k2dBaseDatablock : public SimDataBlock
{
   typedef SimDataBlock Parent;

   bool mValid;
   StringTableEntry mDefaultConfig;
   Vector<StringTableEntry> mStrings;

public:
   k2dBaseDatablock();
   DECLARE_CONOBJECT(k2dBaseDatablock);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   bool getIsValid() const { return mValid; }
   void setDefaultConfigDatablock(const char* name);
   StringTableEntry getDefaultConfigDatablock() const { return mDefaultConfig; }

   /// The set of every registered 2D datablock (lives for the whole run).
   static SimSet* get2DDatablockSet();

protected:
   /// Derived datablocks whose contents can fail to build report it here.
   void setIsValid(bool valid) { mValid = valid; }
};

/// True when the datablock is present and registered.
inline bool k2dCheckDatablock(const k2dBaseDatablock* datablock)
{
   return datablock && datablock->getIsValid();
}

DefineConsoleType(Typek2dBaseDatablockPtr)

#endif
