// SimDataBlock: datablock ids, modified keys and the datablock group.

#include "console/simDatablock.h"

#include "console/console.h"

IMPLEMENT_CO_DATABLOCK_V1(SimDataBlock);

U32 SimDataBlock::sNextObjectId = SimDataBlock::FirstDataBlockId;
U32 SimDataBlock::sNextModifiedKey = 0;

// Static and dynamic fields stay modifiable (the base's flags); nothing is
// linked below the class in the namespace chain.
SimDataBlock::SimDataBlock() : Parent(0), modifiedKey(0)
{
}

void SimDataBlock::resetCounters()
{
   sNextObjectId = FirstDataBlockId;
   sNextModifiedKey = 0;
}

void SimDataBlock::assignId()
{
   if (isDataBlockId(getId()))
      return;
   // The counter has no upper bound: past the range it runs into ids other
   // objects may hold, and those are passed over.
   while (Sim::findObject((SimObjectId)sNextObjectId))
      sNextObjectId++;
   setId(sNextObjectId++);
}

bool SimDataBlock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   modifiedKey = ++sNextModifiedKey;
   if (isDataBlockId(getId()))
      if (SimDataBlockGroup* group = Sim::getDataBlockGroup())
         group->addObject(this);
   return true;
}

void SimDataBlock::onStaticModified(const char*, const char*)
{
   modifiedKey = sNextModifiedKey++;
}

void SimDataBlock::packData(BitStream&)
{
}

void SimDataBlock::unpackData(BitStream&)
{
}

bool SimDataBlock::preload(bool, char[256])
{
   return true;
}

//---------------------------------------------------------------- console

ConsoleFunction(deleteDataBlocks, void, 1, 1,
                "() Use the deleteDataBlocks function to cause a server to delete all datablocks that have thus far "
                "been loaded and defined.\nThis is usually done in preparation of downloading a new set of "
                "datablocks, such as occurs on a mission change, but it's also good post-mission cleanup\n@return "
                "No return value.")
{
   if (SimDataBlockGroup* group = Sim::getDataBlockGroup())
   {
      // Last to first. Deleting one member may take others with it, so the
      // members are named by id and looked up again as their turn comes.
      Vector<SimObjectId> ids;
      for (SimObject* member : *group)
         ids.push_back(member->getId());
      for (U32 i = ids.size(); i > 0; i--)
      {
         SimObject* member = Sim::findObject(ids[i - 1]);
         if (member && member->getGroup() == group)
            member->deleteObject();
      }
   }
   SimDataBlock::resetCounters();
}
