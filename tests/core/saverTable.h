#ifndef _KORVANE_TESTS_SAVERTABLE_H_
#define _KORVANE_TESTS_SAVERTABLE_H_

// The engine's whole-file savers as a table, for tests that put each
// through the same cases: each saves a marker at a path and reads back
// what the file holds. Used with the ScriptFileTest fixture (the test's
// folder is the working directory and the only writeable place).

#include "core/scriptFileTestSupport.h"
#include "core/zip/zipTestSupport.h"

#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>

#include "core/stream.h"
#include "core/zip/zipArchive.h"
#include "platform/platformFileIO.h"
#include "platformLinux/testTempDir.h"

namespace SaverTable
{
using FileTests::TestTempDir;
using Zip::ZipArchive;

/// One saver: writes marker into the file at path (a full path in its
/// folder) and reads back what the file holds now ("" when nothing).
struct Saver
{
   const char* name;
   const char* fileName;   ///< the name it saves under by default
   bool userData;          ///< its file lives in the user data folder, not the preferences folder
   bool (*save)(const std::string& path, const std::string& marker);
   std::string (*contents)(const std::string& path);
};

inline std::string lastComponent(const std::string& path)
{
   return path.substr(path.rfind('/') + 1);
}

inline std::string fileBytes(const std::string& path)
{
   return TestTempDir::readFile(path);
}

inline bool saveObjectCall(const std::string& path, const std::string& marker)
{
   Con::evaluate(("if (!isObject(KvTarget)) new ScriptObject(KvTarget); KvTarget.kvMark = \"" + marker + "\";")
                    .c_str(),
                 false, "test.cs");
   return !std::strcmp("1", Con::evaluate(("return saveObject(KvTarget, \"" + path + "\");").c_str(), false,
                                          "test.cs"));
}

inline bool objectSave(const std::string& path, const std::string& marker)
{
   // obj.save takes a name under the preferences folder.
   Con::evaluate(("if (!isObject(KvTarget)) new ScriptObject(KvTarget); KvTarget.kvMark = \"" + marker + "\";")
                    .c_str(),
                 false, "test.cs");
   return !std::strcmp("1", Con::evaluate(("return KvTarget.save(\"" + lastComponent(path) + "\");").c_str(),
                                          false, "test.cs"));
}

inline bool exportCall(const std::string& path, const std::string& marker)
{
   Con::evaluate(("$kvTarget::mark = \"" + marker + "\"; export(\"$kvTarget::*\", \"" + lastComponent(path) +
                  "\", false);")
                    .c_str(),
                 false, "test.cs");
   return fileBytes(path).find(marker) != std::string::npos;
}

inline bool zipRebuild(const std::string& path, const std::string& marker)
{
   ZipArchive archive;
   if (!archive.openArchive(path.c_str(), ZipArchive::ReadWrite))
      return false;
   Stream* member = archive.openFile("mark.txt", ZipArchive::Write);
   if (!member)
      return false;
   const bool written = member->write((U32)marker.size(), marker.data());
   archive.closeFile(member);
   archive.closeArchive();
   return written;
}

inline std::string zipMember(const std::string& path)
{
   ZipArchive archive;
   if (!archive.openArchive(path.c_str(), ZipArchive::Read))
      return "";
   Stream* member = archive.openFile("mark.txt", ZipArchive::Read);
   if (!member)
      return "";
   std::string bytes(member->getStreamSize(), '\0');
   if (!bytes.empty())
      member->read((U32)bytes.size(), &bytes[0]);
   archive.closeFile(member);
   return bytes;
}

inline bool gameDataSave(const std::string&, const std::string& marker)
{
   return Platform::saveGameData("mark", marker.c_str());
}

inline const Saver kSaveObject = {"saveObject", "target.kvo", false, &saveObjectCall, &fileBytes};
inline const Saver kObjectSave = {"obj.save", "target.cs", false, &objectSave, &fileBytes};
inline const Saver kExport = {"export", "target.cs", false, &exportCall, &fileBytes};
inline const Saver kZip = {"readwrite zip", "target.zip", false, &zipRebuild, &zipMember};
inline const Saver kGameData = {"saved game data", "savedGameData.kvd", true, &gameDataSave, &fileBytes};

/// A file name of length bytes ending in the saver's extension.
inline std::string longName(const Saver& saver, size_t length)
{
   const std::string extension = std::string(saver.fileName).substr(std::string(saver.fileName).rfind('.'));
   return std::string(length - extension.size(), 'n') + extension;
}

inline std::set<std::string> namesIn(const std::string& directory)
{
   std::set<std::string> names;
   if (DIR* d = ::opendir(directory.c_str()))
   {
      while (const dirent* e = ::readdir(d))
         if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
            names.insert(e->d_name);
      ::closedir(d);
   }
   return names;
}

inline mode_t modeOf(const std::string& path)
{
   struct stat st;
   return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}
}

#endif
