#ifndef _KORVANE_GUIDIRECTORYFILELISTCTRL_H_
#define _KORVANE_GUIDIRECTORYFILELISTCTRL_H_

// A list box of the files of one directory below the working directory
// whose names match a filter of tab-separated wildcard patterns (letter case
// ignored). Names are listed in one order on every machine: without case,
// ties by their bytes. Every wake lists the working directory with "*.*".

#include "gui/controls/guiListBoxCtrl.h"

class GuiDirectoryFileListCtrl : public GuiListBoxCtrl
{
   typedef GuiListBoxCtrl Parent;

protected:
   StringTableEntry mFilePath;
   StringTableEntry mFilter;

   /// Lists the matching files of the current path anew.
   void openDirectory();

public:
   GuiDirectoryFileListCtrl();
   DECLARE_CONOBJECT(GuiDirectoryFileListCtrl);

   bool onWake() override;
   void onMouseDown(const GuiEvent& event) override;

   /// Lists a directory given relative to the working directory (a leading
   /// "/" is the working directory too); false, with nothing changed, for a
   /// missing directory, one outside the working directory or a path that
   /// does not fit 512 bytes.
   bool setCurrentPath(const char* path, const char* filter);
   void setCurrentFilter(const char* filter);
   StringTableEntry getCurrentPath() const { return mFilePath; }
   StringTableEntry getCurrentFilter() const { return mFilter; }
};

/// A registered control that never wakes, so it never draws.
class GuiDirectoryTreeCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiDirectoryTreeCtrl);
   bool onWake() override;
};

#endif
