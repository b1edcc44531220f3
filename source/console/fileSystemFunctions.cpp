// Console functions on files: searching the resource manager's files by
// pattern, file properties, deleting, directory lists, and taking file
// names apart.

#include "console/console.h"
#include "console/returnText.h"
#include "core/frameAllocator.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"

namespace
{
// Shared signature that lets findFirst, findNext and countMatches serve single and multiple
// patterns alike. A null start begins at the first entry; passing the last match continues after
// it.
typedef ResourceObject* (*FindFn)(const char* pattern, const char** fileName, ResourceObject* start);

// A member call does not fit a plain function pointer, so this wraps it. It uses ResourceManager
// unchecked; the functions that take a FindFn test it first.
ResourceObject* findOne(const char* pattern, const char** fileName, ResourceObject* start)
{
   return ResourceManager->findMatch(pattern, fileName, start);
}

ResourceObject* findMulti(const char* patterns, const char** fileName, ResourceObject* start)
{
   return ResourceManager->findMatchMultiExprs(patterns, fileName, start);
}

/// The open search: the entry last matched, remembered with its directory
/// and name so that an entry freed since (a path removed, new mod paths) is
/// noticed instead of followed.
struct FindPosition
{
   // May point to a freed entry, so it must pass valid() before anything reads through it. The
   // path and name are kept beside it so that the check need not touch the entry itself.
   ResourceObject* entry = nullptr;
   StringTableEntry path = nullptr;
   StringTableEntry name = nullptr;

   // Leaves path and name as they were, since valid() tests entry before using them.
   void clear() { entry = nullptr; }
   void set(ResourceObject* e)
   {
      entry = e;
      path = e ? e->mPath : nullptr;
      name = e ? e->mName : nullptr;
   }
   /// Whether the remembered entry still exists.
   bool valid() const
   {
      if (!entry || !ResourceManager)
         return false;
      // Quick test by name. Only addresses are compared, so a stale pointer is never followed here
      // or in the walk below.
      if (ResourceManager->findInterned(path, name) == entry)
         return true;
      // Another entry of the same name may be filed first: walk the list.
      for (ResourceObject* e = ResourceManager->getFirstEntry(); e; e = ResourceManager->getNextEntry(e))
         if (e == entry)
            return true;
      return false;
   }
} gFindPosition;

// Starts a search and remembers its match for findNext. One position serves every search, with
// single or multiple patterns, so starting or counting another inside a findNextFile loop
// displaces the outer one.
const char* findFirst(const char* pattern, FindFn find)
{
   // Cleared ahead of the early return, so that a pattern that cannot be expanded does not leave
   // findNext continuing an older search.
   gFindPosition.clear();
   char expanded[1024];
   if (!ResourceManager || !Con::expandScriptFilename(expanded, sizeof(expanded), pattern))
      return "";
   const char* fileName = nullptr;
   gFindPosition.set(find(expanded, &fileName, nullptr));
   return gFindPosition.entry && fileName ? ReturnText::copy(fileName) : "";
}

// The pattern is not remembered: each call expands and matches the one it is given, from the
// stored entry on. With no entry stored the start is null, so a call made after the search has
// ended begins again at the first match.
const char* findNext(const char* pattern, FindFn find)
{
   char expanded[1024];
   if (!ResourceManager || !Con::expandScriptFilename(expanded, sizeof(expanded), pattern))
   {
      gFindPosition.clear();
      return "";
   }
   if (gFindPosition.entry && !gFindPosition.valid())
   {
      // The entry the search stood on is gone: the search ends.
      gFindPosition.clear();
      return "";
   }
   const char* fileName = nullptr;
   gFindPosition.set(find(expanded, &fileName, gFindPosition.entry));
   return gFindPosition.entry && fileName ? ReturnText::copy(fileName) : "";
}

// Walks the matches with its own local entry, so it never sets the shared position. The pattern is
// not expanded, unlike in findFirst: a "~/" or "./" form reaches the resource manager as written.
S32 countMatches(const char* pattern, FindFn find)
{
   gFindPosition.clear();
   if (!ResourceManager)
      return 0;
   S32 count = 0;
   const char* fileName = nullptr;
   for (ResourceObject* e = find(pattern, &fileName, nullptr); e; e = find(pattern, &fileName, e))
      count++;
   return count;
}

/// The name expanded against the running script into buffer (1024 bytes);
/// false when it cannot be.
bool expand(const char* name, char* buffer)
{
   // The size is fixed here rather than passed in, so each caller's array must hold at least 1024
   // bytes.
   return Con::expandScriptFilename(buffer, 1024, name);
}

/// Whether path lies in the preferences or the user data directory.
bool isInUserPlaces(const char* path)
{
   const char* places[] = {Platform::getPrefsPath(), Platform::getUserDataDirectory()};
   for (const char* place : places)
   {
      // A null or empty place gets length 0 and is skipped; an empty prefix would otherwise match
      // any path that starts with "/".
      U32 len = place ? dStrlen(place) : 0;
      // The character after the prefix must be "/" or the end, so with a place "/u/prefs" the path
      // "/u/prefs/a.cs" matches but "/u/prefs2/a.cs" does not. Case is ignored.
      if (len && !dStrnicmp(path, place, len) && (path[len] == '/' || !path[len]))
         return true;
   }
   return false;
}

/// Whether a file may be written: what the resource manager allows.
bool isWriteable(const char* path)
{
   return ResourceManager ? ResourceManager->isValidWriteFileName(path) : isInUserPlaces(path);
}

/// Whether a file may be deleted: as for writing, except that before a
/// writeable path is set (when the resource manager would allow anything)
/// only the preferences and user data directories are open.
bool isDeletable(const char* path)
{
   if (!isWriteable(path))
      return false;
   // An empty writeable path counts as not set, and then the user places alone decide.
   return (ResourceManager && *ResourceManager->getWriteablePath()) || isInUserPlaces(path);
}

/// The name expanded against the running script, in a 1024-byte return
/// buffer ("" when it cannot be expanded).
const char* expandedName(const char* name)
{
   char expanded[1024];
   Con::expandOldScriptFilename(expanded, sizeof(expanded), name);
   // The text has to leave the local array, which ends with this call.
   char* ret = Con::getReturnBuffer(sizeof(expanded));
   dStrcpy(ret, expanded);
   return ret;
}

/// The name part of a path after backslashes became slashes, in scratch
/// memory the caller owns (frame memory, or the heap for long names).
char* nameScratch(const char* path, FrameScratch<char>& scratch)
{
   // The copy is not bounds-checked, so callers size scratch to the path's length + 1. Working on
   // a copy leaves the script's argument unchanged when slashes are replaced here and when
   // fileBase cuts off the extension.
   char* copy = scratch;
   dStrcpy(copy, path);
   for (char* p = copy; *p; p++)
      if (*p == '\\')
         *p = '/';
   return copy;
}
}

//------------------------------------------------------------------ script file names
ConsoleFunction(expandFilename, const char*, 2, 2,
                "(string filename) The name with a leading \"~/\" (the running script's mod directory) or \"./\" "
                "(its own directory) written out.")
{
   return expandedName(argv[1]);
}

ConsoleFunction(expandOldFilename, const char*, 2, 2,
                "(string filename) The same as expandFilename.")
{
   return expandedName(argv[1]);
}

//------------------------------------------------------------------ file system
ConsoleFunctionGroupBegin(FileSystem,
                          "Functions allowing you to search for files, read them, write them, and access their "
                          "properties.");

ConsoleFunction(findFirstFile, const char*, 2, 2,
                "( strPattern ) Starts a search of the known files (* and ? wildcards; \"~/\" and \"./\" forms "
                "allowed).\n@return The first matching file, relative to the game directory, or \"\" when none "
                "matches.\n@sa findNextFile, getFileCount")
{
   return findFirst(argv[1], findOne);
}

ConsoleFunction(findNextFile, const char*, 2, 2,
                "( strPattern ) The next file of the search findFirstFile started (give the same pattern); \"\" when "
                "the search has ended.\n@sa findFirstFile")
{
   return findNext(argv[1], findOne);
}

ConsoleFunction(getFileCount, S32, 2, 2,
                "(strPattern) The number of known files matching the pattern (taken as it is). It ends an open "
                "search: the next findNextFile starts again from the first match.")
{
   return countMatches(argv[1], findOne);
}

ConsoleFunction(findFirstFileMultiExpr, const char*, 2, 2,
                "(strPattern) As findFirstFile, with several patterns separated by tabs.")
{
   return findFirst(argv[1], findMulti);
}

ConsoleFunction(findNextFileMultiExpr, const char*, 2, 2,
                "(string pattern) As findNextFile, with several patterns separated by tabs.")
{
   return findNext(argv[1], findMulti);
}

ConsoleFunction(getFileCountMultiExpr, S32, 2, 2,
                "(strPattern) As getFileCount, with several patterns separated by tabs.")
{
   return countMatches(argv[1], findMulti);
}

ConsoleFunction(getFileCRC, S32, 2, 2,
                "(filename) The CRC-32 of a known file's bytes, or -1 when it cannot be read.")
{
   char name[1024];
   U32 crc = 0;
   if (!expand(argv[1], name) || !ResourceManager || !ResourceManager->getCrc(name, crc, 0xFFFFFFFF))
      return -1;
   // The cast keeps the bits, so a CRC of 0x80000000 or more comes out negative; a negative result
   // alone does not mean failure.
   return (S32)crc;
}

ConsoleFunction(isFile, bool, 2, 2,
                "(fileName) Whether the file is known, where it was given or in the preferences directory.")
{
   char name[1024];
   if (!expand(argv[1], name) || !ResourceManager)
      return false;
   if (ResourceManager->find(name))
      return true;
   // Second try, with the same name placed under the preferences directory. A null path counts as
   // not found.
   StringTableEntry prefs = Platform::getPrefsPath(Platform::stripBasePath(name));
   return prefs && ResourceManager->find(prefs);
}

ConsoleFunction(isWriteableFileName, bool, 2, 2,
                "(fileName) Whether the file can be written: its place under the preferences directory is allowed "
                "and the file is missing or open to writing.")
{
   char name[1024];
   if (!expand(argv[1], name))
      return false;
   // Mapped before the check, so the answer concerns the place under the preferences directory and
   // not the name as given.
   StringTableEntry path = Platform::getPrefsPath(name);
   if (!path || !isWriteable(path))
      return false;
   File file;
   // Opening to read comes first to see whether the file is there. If that fails it counts as
   // missing and the answer is true; otherwise it is closed and reopened read-write, and that
   // result decides.
   file.open(path, File::Read);
   if (!file.isOpen())
      return true;
   file.close();
   file.open(path, File::ReadWrite);
   return file.isOpen();
}

ConsoleFunction(getDirectoryList, const char*, 2, 3,
                "(strPath, intDepth) The directories under a path (\"/\" is the working directory), separated by "
                "tabs, relative to it. intDepth 0 (the default) lists one level; each more level adds one; a "
                "negative depth has no limit.")
{
   const char* path = dStrcmp(argv[1], "/") ? argv[1] : "";
   char full[1024];
   // The limit of 1023 keeps a byte free for the slash added below: the longest text is 1022
   // characters, so the slash lands at index 1022 and the terminator at 1023, the last byte.
   Platform::makeFullPathName(path, full, sizeof(full) - 1);
   U32 len = dStrlen(full);
   // The length test comes first because an empty path has no last character to look at.
   if (!len || full[len - 1] != '/')
   {
      full[len] = '/';
      full[len + 1] = 0;
   }
   S32 depth = argc > 2 ? dAtoi(argv[2]) : 0;

   Vector<StringTableEntry> dirs;
   Platform::dumpDirectories(full, dirs, depth, true);
   if (dirs.empty())
      return "";
   // One extra byte per name covers the tabs between names and the final terminator: "a" and "bc"
   // need 2 + 3 = 5 bytes, for a, tab, b, c and the zero.
   U32 total = 0;
   for (StringTableEntry d : dirs)
      total += dStrlen(d) + 1;
   char* ret = Con::getReturnBuffer(total);
   char* out = ret;
   for (U32 i = 0; i < dirs.size(); i++)
   {
      // A tab goes before each name except the first, so the list has no trailing tab and stays
      // within total.
      if (i)
         *out++ = '\t';
      U32 dirLen = dStrlen(dirs[i]);
      dMemcpy(out, dirs[i], dirLen);
      out += dirLen;
   }
   *out = 0;
   return ret;
}

ConsoleFunction(fileSize, S32, 2, 2, "(fileName) The size of a file in bytes; 0 when it is not found.")
{
   char name[1024];
   if (!expand(argv[1], name))
      return 0;
   // An empty file gives 0 too, so the result does not tell it from a missing one.
   return (S32)Platform::getFileSize(name);
}

ConsoleFunction(fileDelete, bool, 2, 2,
                "(fileName) Deletes a file. Only files inside the writeable directories (the game's, the preferences "
                "and the user data directories) can be deleted.\n@return Whether the file was deleted.")
{
   char name[1024];
   if (!expand(argv[1], name))
      return false;
   char full[1024];
   Platform::makeFullPathName(name, full, sizeof(full));
   // Checked and deleted with its "." and ".." resolved, so the check sees
   // where the file really lies.
   Platform::resolveDots(full);
   // isInUserPlaces compares leading text, so an unresolved "/u/prefs/../a.cs" would match
   // "/u/prefs" although it means "/u/a.cs". The check and the deletion must use the same resolved
   // text.
   if (!isDeletable(full))
   {
      Con::errorf("fileDelete - %s lies outside the writeable directories; not deleted.", full);
      return false;
   }
   return dFileDelete(full);
}

ConsoleFunction(fileExt, const char*, 2, 2,
                "(fileName) The extension of a file name from its last \".\" (the dot included); \"\" when it has "
                "none.")
{
   // The last dot counts, so "a.tar.gz" gives ".gz".
   const char* dot = dStrrchr(argv[1], '.');
   return dot ? ReturnText::copy(dot) : "";
}

ConsoleFunction(fileBase, const char*, 2, 2,
                "fileBase(fileName) The name of a file without its directories and its last extension (\"\\\" and "
                "\"/\" both separate directories).")
{
   // The length is widened before 1 is added for the terminator, so the sum cannot wrap at 32
   // bits. The scratch memory lasts until the function ends, which is why the result is copied
   // out.
   FrameScratch<char> scratch((U64)dStrlen(argv[1]) + 1);
   char* path = nameScratch(argv[1], scratch);
   char* slash = dStrrchr(path, '/');
   char* name = slash ? slash + 1 : path;
   // Searched from the name on, so a dot in a directory is not taken for an extension: "a.b/c"
   // gives "c", and "dir/a.tar.gz" gives "a.tar". A name such as ".cfg" gives "".
   char* dot = dStrrchr(name, '.');
   if (dot)
      *dot = 0;
   return ReturnText::copy(name);
}

ConsoleFunction(fileName, const char*, 2, 2,
                "(filePathName) The name of a file with its extension and without its directories.")
{
   FrameScratch<char> scratch((U64)dStrlen(argv[1]) + 1);
   char* path = nameScratch(argv[1], scratch);
   char* slash = dStrrchr(path, '/');
   // A path that ends in a separator gives "", because slash + 1 is then the terminator.
   return ReturnText::copy(slash ? slash + 1 : path);
}

ConsoleFunction(filePath, const char*, 2, 2,
                "(fileName) The directories of a file name (the text before its last \"/\" or \"\\\"); \"\" when it "
                "has none.")
{
   FrameScratch<char> scratch((U64)dStrlen(argv[1]) + 1);
   char* path = nameScratch(argv[1], scratch);
   char* slash = dStrrchr(path, '/');
   if (!slash)
      return "";
   // The length stops short of the last separator, and backslashes come back as slashes:
   // "a\b\c.txt" has its last slash at index 3 and gives "a/b".
   return ReturnText::copy(path, (U32)(slash - path));
}

ConsoleFunctionGroupEnd(FileSystem);
