// The 2D datablock drop-down: filling it from the global datablock set.

#include "KVB/k2dDatablockDropDownCtrl.h"

#include <string>

#include "K2D/k2dBaseDatablock.h"
#include "console/console.h"
#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(K2DDatablockDropDownCtrl);

namespace
{
const char* const sgAllDatablocks = "k2dBaseDatablock";

/// True when the object's class or one of its ancestors is named `filter`
/// (letter case ignored).
bool classMatches(SimObject* object, const char* filter)
{
   for (AbstractClassRep* rep = object->getClassRep(); rep; rep = rep->getParentClass())
      if (!dStricmp(rep->getClassName(), filter))
         return true;
   return false;
}
}

K2DDatablockDropDownCtrl::K2DDatablockDropDownCtrl()
   : mDatablocks(k2dBaseDatablock::get2DDatablockSet()), mFilter(StringTable->insert(sgAllDatablocks))
{
   mBounds.extent.set(125, 20);
}

void K2DDatablockDropDownCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("DatablockFilter", TypeString, Offset(mFilter, K2DDatablockDropDownCtrl));
}

bool K2DDatablockDropDownCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   populateList();
   return true;
}

void K2DDatablockDropDownCtrl::setFilter(const char* className)
{
   mFilter = StringTable->insert((className && *className) ? className : sgAllDatablocks);
   populateList();
}

void K2DDatablockDropDownCtrl::showText(const char* text)
{
   // The text control ignores texts until it has a profile, which a control
   // gets at its first wake; a list filled at registration shows its text
   // all the same.
   if (getControlProfile())
      setText(text);
   else
      PopUpText::copyCut(mText, sizeof(mText), text);
}

void K2DDatablockDropDownCtrl::populateList()
{
   // Clearing empties the text; a filter that matches nothing keeps it.
   const std::string previous = getText();
   clear();
   S32 added = 0;
   for (SimObject* object : *mDatablocks)
   {
      if (!dynamic_cast<k2dBaseDatablock*>(object) || !classMatches(object, mFilter))
         continue;
      const char* name = object->getName();
      addEntry(name ? name : "", ++added);
   }
   if (!added)
   {
      showText(previous.c_str());
      return;
   }
   sort();
   showText(getEntry(0).buf);
}

ConsoleMethod(K2DDatablockDropDownCtrl, setFilter, void, 2, 3,
              "([datablock classname]) Sets the datablock filter. No parameters for all k2d datablocks@param "
              "classname The datablock you want to set(default \"k2dBaseDatablock\"\n@return No return value.")
{
   object->setFilter(argc > 2 ? argv[2] : "");
}
