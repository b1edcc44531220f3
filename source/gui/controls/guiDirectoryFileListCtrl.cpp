// The directory file list: paths kept below the working directory, the
// filtered and ordered listing, presses and the script methods; and the
// directory tree that never wakes.

#include "gui/controls/guiDirectoryFileListCtrl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/findMatch.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"

// Turns a script's path into one below the working directory, refuses it unless it stays inside
// and exists, and keeps path and filter as interned strings. Both setters end in openDirectory,
// which reads those two members and rebuilds the inherited rows from nothing, so row indices and
// the selection do not outlive a change of path or filter. Waking goes through the same path
// setter as the scripts do. The script methods at the end pass their arguments on or turn selected
// rows into text.
IMPLEMENT_CONOBJECT(GuiDirectoryFileListCtrl);
IMPLEMENT_CONOBJECT(GuiDirectoryTreeCtrl);

namespace
{
const U32 kPathSize = 512;

/// Whether path is dir or lies below it.
bool isWithin(const char* path, const char* dir)
{
   const U32 len = dStrlen(dir);
   // The root already ends in its slash, so the test below would look for a second one and refuse
   // "/data".
   if (len == 1 && dir[0] == '/')
      return path[0] == '/';
   // The character after the prefix must end the path or start a new component: with dir "/game",
   // "/game/data" passes, while "/gamex" matches five characters and fails on the "x".
   return dStrncmp(path, dir, len) == 0 && (path[len] == 0 || path[len] == '/');
}

/// Without case first, ties by bytes, so every machine lists alike.
bool listedBefore(const std::string& a, const std::string& b)
{
   // "a.txt" comes before "B.txt" because case is ignored; "READ" and "Read" tie there and the
   // bytes put "READ" first. Identical names give false both ways, as std::sort requires.
   const S32 c = dStricmp(a.c_str(), b.c_str());
   return c != 0 ? c < 0 : a < b;
}
}

GuiDirectoryFileListCtrl::GuiDirectoryFileListCtrl()
   : mFilePath(StringTable->insert("")), mFilter(StringTable->insert("*.*"))
{
}

bool GuiDirectoryFileListCtrl::setCurrentPath(const char* path, const char* filter)
{
   if (!path)
      return false;
   char expanded[kPathSize];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), path))
      return false;
   char joined[kPathSize];
   const char* cwd = Platform::getCurrentDirectory();
   // An expanded path may or may not begin with a slash; the format is picked so that one stands
   // at the joint: "/game" with "data" or "/data" gives "/game/data" either way.
   const S32 written = dSprintf(joined, sizeof(joined), expanded[0] == '/' ? "%s%s" : "%s/%s", cwd, expanded);
   // A result as long as the buffer or longer was cut short, and a cut path could name a different
   // directory.
   if (written < 0 || (U32)written >= sizeof(joined))
      return false;
   const U32 len = dStrlen(joined);
   // For "/" the join gives "/game/", which becomes "/game"; a lone "/" is kept, since cutting it
   // would leave nothing.
   if (len > 1 && joined[len - 1] == '/')
      joined[len - 1] = 0;
   // ".." may not climb out of the working directory.
   Platform::resolveDots(joined);
   // This has to follow resolveDots: "/game/../other" still begins with "/game/" until the dots
   // are resolved to "/other".
   if (!isWithin(joined, cwd))
      return false;
   if (!Platform::isDirectory(joined) && !Platform::hasSubDirectory(joined))
      return false;

   // Members change only after all the checks above, so a refused path leaves the old listing in
   // place. Both must be set before openDirectory, which reads them.
   mFilePath = StringTable->insert(joined);
   // Without a filter the current one stays in force for the new directory.
   if (filter && dStricmp(filter, "") != 0)
      mFilter = StringTable->insert(filter);
   openDirectory();
   return true;
}

void GuiDirectoryFileListCtrl::setCurrentFilter(const char* filter)
{
   if (!filter)
      return;
   mFilter = StringTable->insert(filter);
   openDirectory();
}

void GuiDirectoryFileListCtrl::openDirectory()
{
   Vector<Platform::FileInfo> files;
   // With an empty path no directory is read, and the rows are just cleared.
   if (mFilePath[0])
      Platform::dumpPath(mFilePath, files, 0);
   clearItems();
   std::vector<std::string> names;
   // An empty filter matches nothing here, so it gives an empty list rather than a full one.
   for (U32 i = 0; i < files.size(); i++)
      if (mFilter[0] && FindMatch::isMatchMultipleExprs(mFilter, files[i].pFileName, false))
         names.push_back(files[i].pFileName);
   std::sort(names.begin(), names.end(), listedBefore);
   for (const std::string& name : names)
      addItem(name.c_str());
}

bool GuiDirectoryFileListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // This replaces any path or filter set before the wake, so a script wanting another directory
   // must set it afterwards. The result is ignored: a failed listing does not stop the control
   // from waking.
   setCurrentPath("/", "*.*");
   return true;
}

void GuiDirectoryFileListCtrl::onMouseDown(const GuiEvent& event)
{
   // The parent's press handling runs selection scripts that may delete this control; the pointer
   // then turns null and the members are left alone.
   SimObjectPtr<GuiDirectoryFileListCtrl> self(this);
   Parent::onMouseDown(event);
   if (!self.isNull() && event.mouseClickCount == 2)
      callScript("onDoubleClick");
}

bool GuiDirectoryTreeCtrl::onWake()
{
   // Parent::onWake is not called either, so none of the base wake work happens.
   return false;
}

//---------------------------------------------------------------- script methods

ConsoleMethod(GuiDirectoryFileListCtrl, setFilter, void, 3, 3,
              "([mask]) Set the current GuiDirectoryFileListCtrl filter.\n"
              "@param mask The filter to set (space separted values)\n"
              "@return No return value\n"
              "@note %obj.setFilter([mask space delimited])")
{
   object->setCurrentFilter(argv[2]);
}

ConsoleMethod(GuiDirectoryFileListCtrl, setPath, bool, 3, 4,
              "(path, [filter]) Directory to enumerate files from (without trailing slash)\n"
              "@param path The path of the directory.\n"
              "@param filter Optional filter\n"
              "@return Returns true on success, false otherwise.")
{
   // A null filter tells setCurrentPath to keep the current one.
   return object->setCurrentPath(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFiles, const char*, 2, 2,
              "()\n @return Returns a word separated list of selected file(s)")
{
   Vector<S32> indices;
   object->getSelectedItems(indices);
   std::string joined;
   for (U32 i = 0; i < indices.size(); i++)
   {
      if (i)
         joined += ' ';
      joined += object->getItemText(indices[i]);
   }
   // The text is copied into the console's return buffer because the local string is gone once the
   // method returns; the extra byte holds the terminator.
   char* ret = Con::getReturnBuffer((U32)joined.size() + 1);
   dStrcpy(ret, joined.c_str());
   return ret;
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFile, const char*, 2, 2,
              "()\n @return Returns the currently selected file name")
{
   const S32 index = object->getSelectedItem();
   return index == -1 ? "" : object->getItemText(index);
}
