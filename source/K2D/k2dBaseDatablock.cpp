// The 2D datablock base, its global set and its pointer console type.

#include "K2D/k2dBaseDatablock.h"

#include "console/console.h"
#include "console/simDataBlockPtrType.h"

IMPLEMENT_CO_DATABLOCK_V1(k2dBaseDatablock);
S32 Typek2dBaseDatablockPtr = -1;
static DataBlockPtrType<k2dBaseDatablock> sK2dBaseDatablockPtrType(&Typek2dBaseDatablockPtr,
                                                                  "Typek2dBaseDatablockPtr", "k2dBaseDatablock");

SimSet* k2dBaseDatablock::get2DDatablockSet()
{
   // Never deleted: it keeps its id between registrations for the whole run.
   static SimSet* sSet = new SimSet;
   return sSet;
}

k2dBaseDatablock::k2dBaseDatablock() : mValid(false), mDefaultConfig(StringTable->insert("")) {}

void k2dBaseDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("defaultConfig", TypeString, Offset(mDefaultConfig, k2dBaseDatablock));
}

// Marks the datablock valid without looking at its contents, so a derived class has to finish its
// own checks before calling this.
bool k2dBaseDatablock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   SimSet* set = get2DDatablockSet();
   // The set is registered only while it has members, so the first datablock to arrive registers
   // it, as does the first after it was emptied.
   if (!set->isProperlyAdded())
   {
      // The set keeps the id it was first given, unless another object has
      // taken it since (the object system was started again).
      const SimObjectId id = set->getId();
      const bool taken = id && Sim::findObject(id) != nullptr;
      // An id of 0 asks for a new one. That covers both the very first registration, when the set
      // has no id yet, and an old id now held by another object.
      if (!set->registerObject(taken ? 0u : (U32)id))
         return false;
   }
   set->addObject(this);
   mValid = true;
   return true;
}

void k2dBaseDatablock::onRemove()
{
   SimObject::onRemove();
   SimSet* set = get2DDatablockSet();
   set->removeObject(this);
   // Tested after the removal, so the last datablock to leave unregisters the set. The set object
   // itself survives, and the next onAdd registers it again.
   if (set->empty() && set->isProperlyAdded())
      set->unregisterObject();
   // From here k2dCheckDatablock rejects the datablock, even for code that still holds a pointer
   // to it.
   mValid = false;
}

void k2dBaseDatablock::setDefaultConfigDatablock(const char* name)
{
   // Interned in the string table, so the field stays usable after the caller's buffer is gone.
   mDefaultConfig = StringTable->insert(name);
}

ConsoleMethod(k2dBaseDatablock, setDefaultConfigDatablock, void, 3, 3,
              "(block) Sets the datablock to be applied to objects using this image map.@param block The block you "
              "wish to set.@return No return value.")
{
   object->setDefaultConfigDatablock(argv[2]);
}

ConsoleMethod(k2dBaseDatablock, getDefaultConfigDatablock, const char*, 2, 2,
              "() Gets the datablock being applied to objects using this image map.@return Returns the block as a "
              "string.")
{
   return object->getDefaultConfigDatablock();
}

ConsoleMethod(k2dBaseDatablock, getDatablockClassName, const char*, 2, 2,
              "() Gets datablocks unique classname.\n@return The class name as a string.")
{
   return object->getClassName();
}

ConsoleMethod(k2dBaseDatablock, getIsValid, bool, 2, 2,
              "() \n @return Returns a boolean value for whether or not the datablock is valid")
{
   return object->getIsValid();
}

ConsoleFunction(getK2DDatablockSet, S32, 1, 1,
                "() Retrieves the datablock-set for K2D.@return Returns the datablockset ID as an integer")
{
   // Creates the set if need be but does not register it, so while no datablock is registered the
   // id finds no set.
   return (S32)k2dBaseDatablock::get2DDatablockSet()->getId();
}
