// libFuzzer target for the tree view's item store: random operation
// sequences on one tree (insertions, removals, clearing children and the
// tree, moves up and down, drops above, onto and below with the editable
// flag, alt+arrow restructuring, expansions, selections by item and object
// id, rebuilds, and deleting the selection of a tree opened on a small
// group tree). After every step the links must be consistent: the root
// chain reaches every root, parents know their children, no item is its
// own ancestor, ids are unique and live, and the live count matches.

#include <cstdlib>
#include <set>

#include "console/simSet.h"
#include "fuzzSupport.h"
#include "gui/controls/guiTreeViewCtrl.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

namespace
{
class FuzzTree : public GuiTreeViewCtrl
{
public:
   using GuiTreeViewCtrl::keyRestructure;

   /// Walks the tree from the root and checks every link.
   void check()
   {
      std::set<Item*> seen;
      S32 reached = 0;
      FUZZ_CHECK(!mRoot || (!mRoot->mParent && !mRoot->mPrevious));
      walk(mRoot, nullptr, seen, reached, 0);
      FUZZ_CHECK(reached == mItemCount);
      S32 live = 0;
      for (U32 i = 0; i < mItems.size(); i++)
         if (mItems[i])
         {
            live++;
            FUZZ_CHECK(mItems[i]->mId == (S16)(i + 1));
            FUZZ_CHECK(seen.count(mItems[i]));
         }
      FUZZ_CHECK(live == mItemCount);
      for (U32 i = 0; i < mSelectedItems.size(); i++)
         FUZZ_CHECK(getItem(mSelectedItems[i]->mId) == mSelectedItems[i]);
      for (U32 i = 0; i < mVisibleItems.size(); i++)
         FUZZ_CHECK(getItem(mVisibleItems[i]->mId) == mVisibleItems[i]);
   }

private:
   void walk(Item* first, Item* parent, std::set<Item*>& seen, S32& reached, S32 depth)
   {
      FUZZ_CHECK(depth < 40000);
      Item* previous = nullptr;
      for (Item* item = first; item; item = item->mNext)
      {
         FUZZ_CHECK(seen.insert(item).second);   // no cycles, no item twice
         FUZZ_CHECK(item->mParent == parent);
         FUZZ_CHECK(item->mPrevious == previous);
         FUZZ_CHECK(getItem(item->mId) == item);
         reached++;
         walk(item->mChild, item, seen, reached, depth + 1);
         previous = item;
      }
   }
};

/// Every object of the group tree, so objects a move left without any
/// group are found again and deleted at the end of a run.
SimSet* sAll = nullptr;

void deleteGroups()
{
   if (sAll)
   {
      Vector<SimObject*> orphans;
      for (U32 i = 0; i < sAll->size(); i++)
         if (!sAll->at(i)->getGroup())
            orphans.push_back(sAll->at(i));
      for (U32 i = 0; i < orphans.size(); i++)
         if (sAll->isMember(orphans[i]))
            orphans[i]->deleteObject();
   }
   Con::evaluate("if (isObject(FzTop)) FzTop.delete();", false);
   if (sAll)
      sAll->deleteObject();
   sAll = nullptr;
}

SimGroup* makeGroups()
{
   deleteGroups();
   Con::evaluate("new SimGroup(FzTop) { new ScriptObject(); new SimGroup() { new ScriptObject(); new ScriptObject(); };"
                 "new SimSet(); new SimGroup() { new SimGroup() { new ScriptObject(); }; }; };",
                 false);
   SimGroup* top = dynamic_cast<SimGroup*>(Sim::findObject("FzTop"));
   if (!top)
      return nullptr;
   sAll = new SimSet;
   sAll->registerObject();
   sAll->addObject(top);
   for (SimSetIterator it(top); *it; ++it)
      sAll->addObject(*it);
   return top;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::initWithObjects();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   GuiControlProfile* profile = new GuiControlProfile;
   profile->registerObject();
   FuzzTree* tree = new FuzzTree;
   tree->registerObject();
   tree->mProfile = profile;
   tree->setEditable(true);

   auto id = [&](U8 byte) { return (S32)(byte % 24); };
   for (size_t at = 0; at + 2 < size && at < 3 * 400; at += 3)
   {
      const U8 op = data[at], a = data[at + 1], b = data[at + 2];
      switch (op % 16)
      {
      case 0:
      case 1: tree->insertItem(id(a), "item", (b & 1) ? "v" : "", "", (S8)(b >> 1), (S8)b); break;
      case 2: tree->removeItem(id(a)); break;
      case 3: tree->removeAllChildren(id(a)); break;
      case 4: tree->moveItemUp(id(a)); break;
      case 5: tree->moveItemDown(id(a)); break;
      case 6: tree->setItemExpanded(id(a), b & 1); break;
      case 7: tree->setItemSelected(id(a), b & 1); break;
      // Object ids that name nothing (no object of the program is touched).
      case 8: tree->addSelection((b & 1) ? id(a) : 900000 + a); break;
      case 9: tree->removeSelection(id(a)); break;
      case 10:
         if (GuiTreeViewCtrl::Item* target = tree->getItem(id(a)))
            tree->dropSelection(target, b % 3);
         break;
      case 11:
         if (tree->getSelectedItemsCount() == 1)
         {
            GuiTreeViewCtrl::Item* item = tree->getItem(id(a));
            if (item && item->isSelected())
               tree->keyRestructure(item, (U8)(15 + b % 4));
         }
         break;
      case 12: tree->buildVisibleTree(b & 1); break;
      case 13: tree->clearSelection(); break;
      case 14:
         if ((a & 7) == 0)
            tree->removeItem(0);
         else if ((a & 7) == 1)
         {
            if (SimGroup* top = makeGroups())
               tree->inspectObject(top, true);
         }
         else if (GuiTreeViewCtrl::Item* item = tree->getItem(id(b)))
         {
            if (item->isInspectorData() && !item->mObject.isNull())
               tree->addSelection((S32)item->mObject->getId());
         }
         break;
      default: tree->deleteSelection(); break;
      }
      tree->check();
   }
   tree->deleteObject();
   profile->deleteObject();
   deleteGroups();
   return 0;
}
