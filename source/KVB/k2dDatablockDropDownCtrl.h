#ifndef _KORVANE_K2DDATABLOCKDROPDOWNCTRL_H_
#define _KORVANE_K2DDATABLOCKDROPDOWNCTRL_H_

// A drop-down list (with categories) of the names of the 2D datablocks that
// exist, optionally only those of one datablock class and its subclasses.
// It fills itself when registered and whenever the filter is set through
// `setFilter`; writing the `DatablockFilter` field alone does not refill.

#include "gui/controls/guiPopUpCtrl.h"

class SimSet;

class K2DDatablockDropDownCtrl : public GuiPopUpMenuCtrlEx
{
   typedef GuiPopUpMenuCtrlEx Parent;

   SimSet* mDatablocks;
   StringTableEntry mFilter;

   void showText(const char* text);

public:
   K2DDatablockDropDownCtrl();
   DECLARE_CONOBJECT(K2DDatablockDropDownCtrl);
   static void initPersistFields();

   bool onAdd() override;

   /// The class whose datablocks are listed (every 2D datablock for an
   /// empty name); refills the list.
   void setFilter(const char* className);
   StringTableEntry getFilter() const { return mFilter; }
   /// Lists the matching datablocks: ids in the set's order, sorted by
   /// name, the alphabetically first shown (the text is kept when none).
   void populateList();
};

#endif
