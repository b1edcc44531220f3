// The resource manager's search paths: directory scans into loose-file
// entries, zip archives mounted as directories named after them, mod paths,
// the writeable-name check and the walks behind the file-search functions.

#include "core/resManager.h"

#include "console/console.h"
#include "core/fileStream.h"
#include "core/findMatch.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"

namespace
{
//----------------------------------------------------------------------------- mounted archives

/// An archive mounted for a .zip file's entry. The entry holds one share and
/// every member entry filed from it another, so the archive stays open as
/// long as any of them needs it.
class MountedArchive : public Zip::ZipArchive
{
public:
   U32 mShares = 1;
};

void releaseArchive(Zip::ZipArchive* archive)
{
   MountedArchive* mounted = static_cast<MountedArchive*>(archive);
   if (mounted && --mounted->mShares == 0)
      delete mounted;
}

Stream* openMember(ResourceObject* entry)
{
   if (!entry->mZipArchive || !entry->mCentralDir)
      return nullptr;
   return entry->mZipArchive->openFileForRead(entry->mCentralDir);
}

void installArchiveHooks()
{
   if (ResManager::getArchiveHooks().openMember == &openMember)
      return;
   ResManager::ArchiveHooks hooks;
   hooks.openMember = &openMember;
   hooks.deleteArchive = &releaseArchive;
   hooks.releaseMember = &releaseArchive;
   ResManager::setArchiveHooks(hooks);
}

struct ArchiveHookInstaller
{
   ArchiveHookInstaller() { installArchiveHooks(); }
} gArchiveHookInstaller;

/// Points a member entry at archive, moving its share from the archive it
/// had before.
void shareArchive(ResourceObject* entry, Zip::ZipArchive* archive)
{
   if (entry->mZipArchive == archive && (entry->mFlags & ResourceObject::ZipMember))
      return;
   if ((entry->mFlags & ResourceObject::ZipMember) && entry->mZipArchive)
      releaseArchive(entry->mZipArchive);
   static_cast<MountedArchive*>(archive)->mShares++;
   entry->mZipArchive = archive;
}

/// Makes an entry a loose file of the given size. An entry that was a zip
/// member drops its share of the archive and its record; a .zip file's own
/// entry keeps the archive it owns.
void makeLoose(ResourceObject* entry, U32 size)
{
   if (entry->mFlags & ResourceObject::ZipMember)
   {
      if (entry->mZipArchive && ResManager::getArchiveHooks().releaseMember)
         ResManager::getArchiveHooks().releaseMember(entry->mZipArchive);
      entry->mZipArchive = nullptr;
      entry->mCentralDir = nullptr;
      entry->mZipPath = nullptr;
      entry->mZipName = nullptr;
   }
   entry->mFlags = ResourceObject::LooseFile;
   entry->mFileOffset = 0;
   entry->mFileSize = (S32)size;
   entry->mCompressedFileSize = (S32)size;
}

bool isZipFileName(const char* name)
{
   const char* dot = dStrrchr(name, '.');
   return dot && !dStricmp(dot, ".zip");
}

//----------------------------------------------------------------------------- names

const U32 NameBufferSize = 1024;

/// Writes an entry's full name (directory and name) into buffer; false when
/// it does not fit.
bool buildFullName(const ResourceObject* entry, char* buffer, U32 size)
{
   if (!entry->mName)
      return false;
   if (!entry->mPath)
   {
      Platform::makeFullPathName(entry->mName, buffer, size);
      return true;
   }
   const U32 pathLength = dStrlen(entry->mPath);
   const U32 nameLength = dStrlen(entry->mName);
   if (pathLength + 1 + nameLength + 1 > size)
      return false;
   dMemcpy(buffer, entry->mPath, pathLength);
   buffer[pathLength] = '/';
   dMemcpy(buffer + pathLength + 1, entry->mName, nameLength + 1);
   return true;
}

/// Whether path is dir or lies inside it (case-insensitive, whole components).
bool isUnder(const char* path, const char* dir)
{
   U32 length = dStrlen(dir);
   if (!length)
      return false;
   if (dir[length - 1] == '/')
      length--;   // the root, or a directory written with its '/'
   return !dStrnicmp(path, dir, length) && (path[length] == '/' || path[length] == 0);
}

/// The absolute form of path (against the current directory) with '\' taken
/// as '/', empty and "." components dropped and ".." applied. False when it
/// does not fit or ".." would climb above the root.
bool canonicalPath(const char* path, char* out, U32 size)
{
   if (!path || !*path || size < 2)
      return false;
   char work[2 * NameBufferSize];
   if (path[0] == '/' || path[0] == '\\')
      dStrncpy(work, path, sizeof(work) - 1);
   else
      dSprintf(work, sizeof(work), "%s/%s", Platform::getCurrentDirectory(), path);
   work[sizeof(work) - 1] = 0;
   if (dStrlen(work) >= sizeof(work) - 1)
      return false;
   for (char* walk = work; *walk; walk++)
      if (*walk == '\\')
         *walk = '/';

   U32 length = 0;
   char* component = work;
   while (component)
   {
      char* slash = dStrchr(component, '/');
      if (slash)
         *slash = 0;
      if (!dStrcmp(component, ".."))
      {
         if (!length)
            return false;
         while (length && out[length] != '/')
            length--;
         out[length] = 0;
      }
      else if (*component && dStrcmp(component, "."))
      {
         const U32 componentLength = dStrlen(component);
         if (length + 1 + componentLength + 1 > size)
            return false;
         out[length++] = '/';
         dMemcpy(out + length, component, componentLength);
         length += componentLength;
         out[length] = 0;
      }
      component = slash ? slash + 1 : nullptr;
   }
   if (!length)
   {
      out[0] = '/';
      out[1] = 0;
   }
   else
      out[length] = 0;
   return true;
}

/// Calls visit(component, length) for each '/'-separated component of
/// text (empty ones included) until it returns false; false then.
template <class Visit> bool forEachComponent(const char* text, Visit visit)
{
   for (const char* component = text; component;)
   {
      const char* slash = dStrchr(component, '/');
      const U32 length = slash ? (U32)(slash - component) : dStrlen(component);
      if (!visit(component, length))
         return false;
      component = slash ? slash + 1 : nullptr;
   }
   return true;
}

/// A member name that stays inside the archive's directory: not absolute,
/// no ".." component.
bool isContainedMemberName(const char* name)
{
   return name[0] != '/' && forEachComponent(name, [](const char* component, U32 length)
                                             { return !(length == 2 && component[0] == '.' && component[1] == '.'); });
}

/// Appends name to buffer (holding length characters) after a '/', leaving
/// out empty and "." components. False when it does not fit.
bool appendMemberPath(char* buffer, U32 size, U32& length, const char* name)
{
   return forEachComponent(name, [&](const char* component, U32 componentLength)
   {
      if (!componentLength || (componentLength == 1 && component[0] == '.'))
         return true;
      if (length + 1 + componentLength + 1 > size)
         return false;
      buffer[length++] = '/';
      dMemcpy(buffer + length, component, componentLength);
      length += componentLength;
      buffer[length] = 0;
      return true;
   });
}

/// The directories file-search results are made relative to.
struct BaseDirectories
{
   const char* mDirs[3];
   BaseDirectories()
   {
      mDirs[0] = Platform::getMainDotCsDir();
      mDirs[1] = Platform::getCurrentDirectory();
      mDirs[2] = Platform::getPrefsPath(nullptr);
   }
   /// name less the first base directory it lies in.
   const char* strip(const char* name) const
   {
      for (const char* base : mDirs)
      {
         if (!base || !*base || !isUnder(name, base))
            continue;
         const char* rest = name + dStrlen(base);
         return *rest == '/' ? rest + 1 : rest;
      }
      return name;
   }
};

char gFullNameBuffer[NameBufferSize];
char gMatchesBuffer[16384];
}

//=============================================================================
// Scans
//=============================================================================

void ResManager::fileLooseEntry(ResourceObject* entry, U32 size, const char* diskPath, const char* diskName)
{
   mDictionary.pushBehind(entry, ResourceObject::LooseFile);
   makeLoose(entry, size);
   entry->setDiskSpelling(diskPath, diskName);
}

void ResManager::addPath(const char* path, bool ignoreZips)
{
   searchPath(path, true, ignoreZips);
}

void ResManager::addPreferencesPath(const char* path)
{
   if (!path || !*path)
      return;
   StringTableEntry interned = StringTable->insert(path, true);
   bool known = false;
   for (StringTableEntry kept : mPreferencesPaths)
      known = known || kept == interned;
   if (!known)
      mPreferencesPaths.push_back(interned);
   addPath(interned);
}

void ResManager::searchPath(const char* path, bool noDuplicates, bool ignoreZips)
{
   if (!path)
      return;
   // Scanned from its clean absolute form, so "." or "dir/" file their
   // entries under the same keys as any other spelling of the directory.
   char root[2 * NameBufferSize];
   if (canonicalPath(path, root, sizeof(root)))
      path = root;
   initExcludedDirectories();
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(path, files, -1);
   for (const Platform::FileInfo& info : files)
   {
      // A zip member of the same name is no reason to skip: loose files win.
      if (noDuplicates)
      {
         ResourceObject* known = mDictionary.find(info.pFullPath, info.pFileName);
         if (known && !(known->mFlags & ResourceObject::ZipMember))
            continue;
      }
      ResourceObject* entry = createResource(info.pFullPath, info.pFileName);
      if (!entry)
         continue;
      fileLooseEntry(entry, info.fileSize, info.pDiskPath, info.pDiskName);
      if (!ignoreZips && isZipFileName(info.pFileName))
      {
         entry->mZipPath = entry->mPath;
         entry->mZipName = entry->mName;
         scanZip(entry);
      }
   }
   Platform::clearExcludedDirectories();
}

bool ResManager::scanZip(ResourceObject* zipEntry)
{
   if (!zipEntry || !zipEntry->mName)
      return false;
   installArchiveHooks();

   if (!zipEntry->mZipArchive)
   {
      char diskName[2 * NameBufferSize];
      if (!zipEntry->getDiskFileName(diskName, sizeof(diskName)))
         return false;
      MountedArchive* archive = new MountedArchive;
      if (!archive->openArchive(diskName, Zip::ZipArchive::Read))
      {
         delete archive;
         zipEntry->mZipArchive = nullptr;
         return false;
      }
      zipEntry->mZipArchive = archive;
   }
   Zip::ZipArchive* archive = zipEntry->mZipArchive;

   // Members go under the archive's own name without its extension.
   char base[2 * NameBufferSize + 2];
   if (!buildFullName(zipEntry, base, NameBufferSize))
      return false;
   char* dot = dStrrchr(base, '.');
   char* lastSlash = dStrrchr(base, '/');
   if (dot && (!lastSlash || dot > lastSlash))
      *dot = 0;
   const U32 baseLength = dStrlen(base);

   for (U32 i = 0; i < archive->getEntryCount(); i++)
   {
      const Zip::CentralDir* record = archive->getEntryRecord(i);
      char member[NameBufferSize];
      U32 length = 0;
      for (const char* walk = record->mFilename; walk && *walk && length < NameBufferSize - 1; walk++)
         member[length++] = *walk == '\\' ? '/' : *walk;
      member[length] = 0;
      // A member must not land outside the archive's directory.
      if (!isContainedMemberName(member))
         continue;

      U32 fullLength = baseLength;
      if (!appendMemberPath(base, sizeof(base), fullLength, member) || fullLength == baseLength)
      {
         base[baseLength] = 0;
         continue;
      }
      char* slash = dStrrchr(base, '/');
      *slash = 0;
      ResourceObject* entry = createZipResource(base, slash + 1, zipEntry->mZipPath, zipEntry->mZipName);
      base[baseLength] = 0;
      if (!entry)
         continue;

      shareArchive(entry, archive);
      entry->mFlags = ResourceObject::ZipMember;
      entry->mCentralDir = record;
      entry->mFileOffset = (S32)record->mLocalHeadOffset;
      entry->mFileSize = (S32)record->mUncompressedSize;
      entry->mCompressedFileSize = (S32)record->mCompressedSize;
      mDictionary.pushBehind(entry, ResourceObject::LooseFile);
   }
   return true;
}

//=============================================================================
// Mod paths
//=============================================================================

bool ResManager::setModZip(const char* modName)
{
   if (!modName || !*modName)
      return false;
   char wanted[NameBufferSize];
   if ((U32)dSprintf(wanted, sizeof(wanted), "%s.zip", modName) != dStrlen(modName) + 4)
      return false;

   const char* baseDir = Con::isCurrentScriptToolScript() ? Platform::getMainDotCsDir() : Platform::getCurrentDirectory();
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(baseDir, files, -1);
   for (const Platform::FileInfo& info : files)
   {
      if (dStricmp(info.pFileName, wanted))
         continue;
      // Filed under the directory it was found in, which may lie below the
      // base directory.
      ResourceObject* entry = createResource(info.pFullPath, info.pFileName);
      if (!entry)
         return false;
      fileLooseEntry(entry, info.fileSize, info.pDiskPath, info.pDiskName);
      entry->mZipPath = entry->mPath;
      entry->mZipName = entry->mName;
      scanZip(entry);
      return true;
   }
   return false;
}

void ResManager::setModPaths(U32 numPaths, const char** paths)
{
   if (mUsingVFS)
      return;

   // Entries no accepted path files again are dropped at the end; the ones
   // marked here are unmarked when nothing is accepted.
   Vector<ResourceObject*> marked;
   for (ResourceObject* entry = getFirstEntry(); entry; entry = getNextEntry(entry))
   {
      if (!(entry->mFlags & ResourceObject::Transient))
      {
         entry->mFlags |= ResourceObject::Transient;
         marked.push_back(entry);
      }
   }

   const char* currentDir = Platform::getCurrentDirectory();
   U32 totalLength = 0;
   Vector<const char*> accepted;
   for (U32 i = 0; i < numPaths; i++)
   {
      const char* path = paths[i];
      if (!path || !*path)
         continue;
      // Scans clear the excluded list when they end; each check needs it.
      initExcludedDirectories();
      bool mountedZip = false;
      bool ok = Platform::isSubDirectory(currentDir, path) && !Platform::isExcludedDirectory(path);
      if (!ok)
         ok = mountedZip = setModZip(path);
      if (!ok)
      {
         Con::errorf("setModPaths: invalid mod path directory name: '%s'", path);
         continue;
      }
      totalLength += dStrlen(path) + 1;
      if (!mountedZip)
         setModZip(path);
      searchPath(path, false, false);
      accepted.push_back(path);
   }
   Platform::clearExcludedDirectories();

   if (!totalLength)
   {
      for (ResourceObject* entry : marked)
         entry->mFlags &= ~ResourceObject::Transient;
      return;
   }
   // What the game wrote to its preferences is its own, not a mod's: those
   // folders are filed again after the mods, as they were added after the
   // game's folder.
   for (StringTableEntry path : mPreferencesPaths)
      searchPath(path, false, false);

   dFree(mModPaths);
   mModPaths = static_cast<char*>(dMalloc(totalLength));
   U32 used = 0;
   for (U32 i = 0; i < (U32)accepted.size(); i++)
      used += dSprintf(mModPaths + used, totalLength - used, i ? ";%s" : "%s", accepted[i]);

   for (ResourceObject* entry = getFirstEntry(); entry;)
   {
      ResourceObject* next = getNextEntry(entry);
      if ((entry->mFlags & ResourceObject::Transient) && !entry->mInstance)
         freeResource(entry);
      entry = next;
   }
}

void ResManager::removePath(const char* pattern)
{
   if (!pattern)
      return;
   char fullName[NameBufferSize];
   for (ResourceObject* entry = getFirstEntry(); entry;)
   {
      ResourceObject* next = getNextEntry(entry);
      if (!entry->mInstance && buildFullName(entry, fullName, sizeof(fullName)) &&
          FindMatch::isMatch(pattern, fullName, false))
         freeResource(entry);
      entry = next;
   }
}

//=============================================================================
// Writing
//=============================================================================

bool ResManager::isValidWriteFileName(const char* fileName)
{
   if (mUsingVFS || !fileName)
      return false;
   if (!mWriteablePath[0])
      return true;

   const char* slash = dStrrchr(fileName, '/');
   if (slash && !dStrchr(slash + 1, '.'))
      return false;

   char name[2 * NameBufferSize];
   if (!canonicalPath(fileName, name, sizeof(name)))
      return false;

   char list[MaxPathLength + 1];
   dStrcpy(list, mWriteablePath);
   char dir[2 * NameBufferSize];
   for (char* token = dStrtok(list, ";"); token; token = dStrtok(nullptr, ";"))
      if (canonicalPath(token, dir, sizeof(dir)) && isUnder(name, dir))
         return true;

   const char* places[] = {Platform::getPrefsPath(nullptr), Platform::getUserDataDirectory()};
   for (const char* place : places)
      if (place && canonicalPath(place, dir, sizeof(dir)) && isUnder(name, dir))
         return true;
   return false;
}

namespace
{
/// The canonical form of a file name to write, kept relative to the current
/// directory when it was given relative and stays below it (so resource
/// entries keep the names scripts use). False when it does not fit.
bool writeTargetName(const char* fileName, char* target, U32 targetSize)
{
   char full[2 * NameBufferSize];
   if (!canonicalPath(fileName, full, sizeof(full)))
      return false;
   const char* name = full;
   if (fileName[0] != '/' && fileName[0] != '\\')
   {
      char base[2 * NameBufferSize];
      const U32 length = canonicalPath(Platform::getCurrentDirectory(), base, sizeof(base)) ? dStrlen(base) : 0;
      if (length > 1 && !dStrncmp(full, base, length) && full[length] == '/' && full[length + 1])
         name = full + length + 1;
   }
   if (dStrlen(name) >= targetSize)
      return false;
   dStrcpy(target, name);
   return true;
}
}

bool ResManager::prepareFileForWrite(const char* fileName, char* target, U32 targetSize)
{
   if (!isValidWriteFileName(fileName))
      return false;
   const char* slash = dStrrchr(fileName, '/');
   if (!slash || (U32)(slash - fileName) > MaxPathLength)
      return false;
   // The directories made, the file opened and the entry filed all use the
   // text that was checked: a name the system would resolve otherwise (a
   // link before a "..") cannot lead the write elsewhere.
   if (!writeTargetName(fileName, target, targetSize))
      return false;
   slash = dStrrchr(target, '/');
   if (!slash || (U32)(slash - target) > MaxPathLength)
      return false;
   return Platform::createPath(target);
}

void ResManager::fileWrittenFile(const char* fileName, U32 size)
{
   const char* slash = dStrrchr(fileName, '/');
   if (!slash || (U32)(slash - fileName) > MaxPathLength)
      return;
   char directory[MaxPathLength + 1];
   dMemcpy(directory, fileName, slash - fileName);
   directory[slash - fileName] = 0;
   if (ResourceObject* entry = createResource(directory, slash + 1))
   {
      makeLoose(entry, size);
      entry->setDiskSpelling(directory, slash + 1);
   }
}

bool ResManager::openFileForWrite(FileStream& stream, const char* fileName, S32 accessMode)
{
   char target[2 * NameBufferSize];
   if (!prepareFileForWrite(fileName, target, sizeof(target)) ||
       !stream.open(target, (FileStream::AccessMode)accessMode))
      return false;
   // The size is taken when the file is next opened for reading.
   fileWrittenFile(target, 0);
   return true;
}

//=============================================================================
// Walks for the file-search functions
//=============================================================================

ResourceObject* ResManager::findMatchWith(bool (*match)(const char*, const char*, bool), const char* expression,
                                          const char** fileName, ResourceObject* start)
{
   if (!expression)
      return nullptr;
   const BaseDirectories bases;
   for (ResourceObject* entry = start ? getNextEntry(start) : getFirstEntry(); entry; entry = getNextEntry(entry))
   {
      if (!buildFullName(entry, gFullNameBuffer, sizeof(gFullNameBuffer)))
         continue;
      const char* stripped = bases.strip(gFullNameBuffer);
      if (match(expression, stripped, false))
      {
         if (fileName)
            *fileName = stripped;
         return entry;
      }
   }
   return nullptr;
}

ResourceObject* ResManager::findMatch(const char* expression, const char** fileName, ResourceObject* start)
{
   return findMatchWith(&FindMatch::isMatch, expression, fileName, start);
}

ResourceObject* ResManager::findMatchMultiExprs(const char* expressions, const char** fileName, ResourceObject* start)
{
   return findMatchWith(&FindMatch::isMatchMultipleExprs, expressions, fileName, start);
}

S32 ResManager::findMatches(FindMatch* matcher)
{
   if (!matcher)
      return 0;
   const U32 limit = sizeof(gMatchesBuffer) - 5;
   U32 used = 0;
   char fullName[NameBufferSize];
   for (ResourceObject* entry = getFirstEntry(); entry && !matcher->isFull(); entry = getNextEntry(entry))
   {
      if (!buildFullName(entry, fullName, sizeof(fullName)))
         continue;
      const U32 length = dStrlen(fullName);
      if (used + length > limit)
         break;
      dMemcpy(gMatchesBuffer + used, fullName, length + 1);
      if (matcher->findMatch(gMatchesBuffer + used))
         used += length + 1;
   }
   return (S32)matcher->numMatches();
}

//=============================================================================
// Console functions
//=============================================================================

ConsoleFunction(addResPath, void, 2, 3, "(path, [ignoreZips=false]) Add a path to the resource manager")
{
   if (ResourceManager)
      ResourceManager->addPath(argv[1], argc > 2 ? dAtob(argv[2]) : false);
}

ConsoleFunction(removeResPath, void, 2, 2,
                "(pathExpression) Remove a path from the resource manager. Path is an expression as in "
                "findFirstFile()")
{
   if (ResourceManager)
      ResourceManager->removePath(argv[1]);
}

ConsoleFunction(setModPaths, void, 2, 2,
                "( path ) Use the setModPaths function to set the current mod path to the value specified in "
                "path.\n@param path A string containing a semi-colon (;) separated list of game and mod "
                "paths.\n@return No return value.\n@sa getModPaths")
{
   if (!ResourceManager)
      return;
   char buffer[512];
   dStrncpy(buffer, argv[1], sizeof(buffer) - 1);
   buffer[sizeof(buffer) - 1] = 0;
   Vector<const char*> paths;
   for (char* token = dStrtok(buffer, ";"); token; token = dStrtok(nullptr, ";"))
      if (*token)
         paths.push_back(token);
   ResourceManager->setModPaths(paths.size(), paths.address());
}

ConsoleFunction(getModPaths, const char*, 1, 1,
                "() Use the getModPaths function to get the current mod path information.\n@return Returns a "
                "string equivalent to the complete current mod path, that is all pads that are visible to the "
                "file manager.\n@sa setModPaths")
{
   return ResourceManager ? ResourceManager->getModPaths() : "";
}
