// Running and compiling script files: exec, compile, compilePath and
// getDSOPath.
//
// A script "x.cs" compiles to "x.cs.dso" beside it (tool scripts "x.ed.cs"
// and "x.ed.gui" to ".edso"). A compiled file records, behind its code, the
// length and a 64-bit hash of the script text it was compiled from, and exec
// runs it only while the script's present text has that length and hash;
// otherwise it compiles the script first. File times play no part: a script
// edited within a file system's whole second, or put back from an older
// copy with any time, runs its own text, and an unchanged script whose time
// was touched keeps its compiled file. Scripts inside zip archives are
// checked the same way. A compiled file without its script runs (a script
// deleted while the program runs is without it, though the resource manager
// may still list it); one without the record (written by an earlier build) is compiled again when
// its script is there. Scripts outside the application directory or under
// the preferences path, ".mis" files, journalled runs and runs with
// $Scripts::ignoreDSOs set are compiled in memory and never written out.

#include "console/scriptExec.h"

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/gameInterface.h"
#include "platform/platformFileIO.h"

namespace
{
/// The expanded name of the script being run or compiled.
char gScriptNameBuffer[1024];

S32 gExecDepth = 0;
S32 gJournalDepth = 1;

/// Largest script text a journal may hand back.
const U32 MaxJournalScriptSize = 64u << 20;

//------------------------------------------------------------------ files
/// Whether a file is there to be read: known to the resource manager, or a
/// loose file on disk that no scan has filed yet (a compiled file just
/// written, for one).
bool fileKnown(const char* path)
{
   if (ResourceManager && ResourceManager->find(path))
      return true;
   return Platform::isFile(path);
}

/// Whether a script is there to be read. A loose file that the resource
/// manager still lists after it left the disk (deleted while the program
/// runs) is not: its compiled file runs as for any missing script. One on
/// disk that cannot be read is there.
bool scriptOnDisk(const char* path)
{
   ResourceObject* entry = ResourceManager ? ResourceManager->find(path) : nullptr;
   if (!entry)
      return Platform::isFile(path);
   char diskName[1024];
   if (entry->hasFlags(ResourceObject::ZipMember) || !entry->getDiskFileName(diskName, sizeof(diskName)))
      return true;
   return Platform::isFile(diskName);
}

/// The whole file, with a terminator behind its bytes (size does not count
/// it); null when it cannot be opened or read. Free with dFree.
char* readWholeFile(const char* path, U32& size)
{
   size = 0;
   Stream* stream = nullptr;
   FileStream* diskStream = nullptr;
   if (ResourceManager && ResourceManager->find(path))
      stream = ResourceManager->openStream(path);
   if (!stream && Platform::isFile(path))
   {
      diskStream = new FileStream;
      if (diskStream->open(path, FileStream::Read))
         stream = diskStream;
   }
   char* data = nullptr;
   if (stream)
   {
      U32 streamSize = stream->getStreamSize();
      data = static_cast<char*>(dMalloc(streamSize + 1));
      if (!streamSize || stream->read(streamSize, data))
      {
         data[streamSize] = 0;
         size = streamSize;
      }
      else
      {
         dFree(data);
         data = nullptr;
      }
   }
   if (diskStream)
      delete diskStream;
   else if (stream)
      ResourceManager->closeStream(stream);
   return data;
}

/// A script's whole text, read at most once and freed with its holder.
struct ScriptText
{
   char* data = nullptr;   ///< null when it could not be read
   U32 size = 0;
   bool tried = false;

   ScriptText() = default;
   ScriptText(const ScriptText&) = delete;
   ScriptText& operator=(const ScriptText&) = delete;
   ~ScriptText() { release(); }

   void read(const char* path)
   {
      release();
      tried = true;
      data = readWholeFile(path, size);
   }
   /// Frees the text; the next use reads it again.
   void release()
   {
      dFree(data);
      data = nullptr;
      size = 0;
      tried = false;
   }
};

//------------------------------------------------------------------ names
/// The file name part of a path (behind its last '/').
const char* fileNameOf(const char* path)
{
   const char* slash = dStrrchr(path, '/');
   return slash ? slash + 1 : path;
}

/// The directory part of a path (before its last '/'), interned with case;
/// "" when it has none.
StringTableEntry directoryOf(const char* path)
{
   const char* slash = dStrrchr(path, '/');
   return slash ? StringTable->insertn(path, (S32)(slash - path), true) : StringTable->insert("");
}

bool endsWithNoCase(const char* text, const char* tail)
{
   U32 len = dStrlen(text);
   U32 tailLen = dStrlen(tail);
   return len >= tailLen && !dStricmp(text + len - tailLen, tail);
}

/// ".edso" for tool scripts ("x.ed.cs", "x.ed.gui"), else ".dso".
const char* compiledExtension(const char* fileName)
{
   const char* ext = dStrrchr(fileName, '.');
   if (ext && !dStricmp(ext, ".cs") && endsWithNoCase(fileName, ".ed.cs"))
      return ".edso";
   if (ext && !dStricmp(ext, ".gui") && endsWithNoCase(fileName, ".ed.gui"))
      return ".edso";
   return ".dso";
}

/// The name expanded against the running script and made a full path.
/// False (the expansion reported why) when it cannot be expanded.
bool fullScriptName(const char* name, char* buffer, U32 size)
{
   if (!Con::expandScriptFilename(gScriptNameBuffer, sizeof(gScriptNameBuffer), name))
      return false;
   Platform::makeFullPathName(gScriptNameBuffer, buffer, size);
   return true;
}

//------------------------------------------------------------------ journal
void journalWriteName(const char* name)
{
   U8 len = (U8)getMin<U32>(dStrlen(name), 255);
   GameInterface::journalWrite(1, &len);
   GameInterface::journalWrite(len, name);
}

void journalWriteBool(bool value)
{
   U8 byte = value ? 1 : 0;
   GameInterface::journalWrite(1, &byte);
}

/// The script text a recording stored for this exec; null (after the error)
/// when it stored none or the journal is damaged. The name the recording
/// ran it under replaces scriptName (unless it was cut short).
char* journalReadScript(StringTableEntry& scriptName)
{
   U8 nameLen = 0;
   char name[256];
   U8 opened = 0;
   U32 size = 0;
   char* text = nullptr;
   bool ok = GameInterface::journalRead(1, &nameLen) && GameInterface::journalRead(nameLen, name) &&
             GameInterface::journalRead(1, &opened) && opened && GameInterface::journalRead(&size) &&
             size <= MaxJournalScriptSize;
   if (ok)
   {
      text = static_cast<char*>(dMalloc(size + 1));
      ok = !size || GameInterface::journalRead(size, text);
   }
   if (!ok)
   {
      dFree(text);
      Con::errorf(ConsoleLogEntry::Script, "Journal script read (failed) for %s", scriptName);
      return nullptr;
   }
   text[size] = 0;
   name[nameLen] = 0;
   if (nameLen && nameLen < 255)
      scriptName = StringTable->insert(name, true);
   return text;
}

//------------------------------------------------------------------ running
/// Compiles text in memory and runs it.
bool runText(StringTableEntry scriptName, const char* text, bool noCalls)
{
   CodeBlock* block = new CodeBlock;
   if (!block->compileForExec(scriptName, text))
   {
      delete block;
      return false;
   }
   block->exec(0, scriptName, nullptr, 0, nullptr, noCalls, nullptr, 0);
   return true;
}

/// The bytes of a compiled file of the current version, or null (with the
/// old-version warning when it is of another one). Free with dFree.
char* openCompiledFile(const char* dsoName, U32& size)
{
   char* data = readWholeFile(dsoName, size);
   if (!data)
      return nullptr;
   U32 version = 0;
   if (size >= sizeof(version))
      dMemcpy(&version, data, sizeof(version));   // little-endian, as the file
   if (size < sizeof(version) || version != DSO_VERSION)
   {
      Con::warnf(ConsoleLogEntry::Script, "exec: Found an old DSO (%s, ver %d < %d), ignoring.", dsoName,
                 (S32)version, (S32)DSO_VERSION);
      dFree(data);
      return nullptr;
   }
   return data;
}

/// Reads a compiled file's code into a new block and runs it; false when
/// the file does not hold valid code.
bool runCompiled(StringTableEntry scriptName, const char* data, U32 size, bool noCalls)
{
   CodeBlock* block = new CodeBlock;
   const U32 skip = sizeof(U32);
   if (!block->read(scriptName, reinterpret_cast<const U8*>(data) + skip, size - skip))
   {
      delete block;
      return false;
   }
   block->exec(0, scriptName, nullptr, 0, nullptr, noCalls, nullptr, 0);
   return true;
}

/// Whether a compiled file (all its bytes) was compiled from this script
/// text: its record gives the text's length and hash.
bool compiledFrom(const char* dso, U32 dsoSize, const ScriptText& text)
{
   CodeBlock::SourceRecord recorded;
   const U32 skip = sizeof(U32);
   return CodeBlock::readSourceRecord(reinterpret_cast<const U8*>(dso) + skip, dsoSize - skip, recorded) &&
          recorded == CodeBlock::sourceRecordOf(text.data, text.size);
}

/// Keeps the exec depth for one call.
struct ExecDepthScope
{
   ExecDepthScope() { gExecDepth++; }
   ~ExecDepthScope() { gExecDepth--; }
};

bool execScript(const char* name, bool noCalls, bool journalScript)
{
   ExecDepthScope depth;

   // Only runs below the level where journalling was asked for are
   // journalled, so a journalled script's own execs are journalled too.
   bool journal = false;
   if (gExecDepth <= gJournalDepth)
      gJournalDepth = gExecDepth + 1;
   else
      journal = true;
   if (journalScript && !journal)
   {
      gJournalDepth = gExecDepth;
      journal = true;
   }

   char fullName[1024];
   if (!fullScriptName(name, fullName, sizeof(fullName)))
      return false;
   const char* fileName = fileNameOf(fullName);
   const char* ext = dStrrchr(fileName, '.');
   if (!ext)
   {
      Con::errorf(ConsoleLogEntry::Script, "exec: invalid script file name %s.", name);
      return false;
   }

   char dsoName[1024];
   dSprintf(dsoName, sizeof(dsoName), "%s/%s%s", directoryOf(fullName), fileName, compiledExtension(fileName));

   // A script the resource manager does not know (nor its compiled file) is
   // looked for under the preferences path.
   const char* scriptName = fullName;
   if (!fileKnown(fullName) && !fileKnown(dsoName))
      scriptName = Platform::getPrefsPath(Platform::stripBasePath(fullName));
   if (!scriptName || !*scriptName)
      return false;
   StringTableEntry scriptSte = StringTable->insert(scriptName, true);

   StringTableEntry prefsPath = Platform::getPrefsPath();
   const bool compiledMode = dStricmp(ext, ".mis") && !journal && !Con::getBoolVariable("$Scripts::ignoreDSOs") &&
                             !Platform::isFullPath(Platform::stripBasePath(fullName)) &&
                             !(prefsPath && !dStrnicmp(scriptSte, prefsPath, dStrlen(prefsPath)));

   if (journal && isJournalPlaying())
   {
      char* text = journalReadScript(scriptSte);
      if (!text)
         return false;
      Con::printf("Executing (journal-read) %s.", scriptSte);
      runText(scriptSte, text, noCalls);
      dFree(text);
      return true;
   }
   const bool recording = journal && isJournalRecording();

   // The compiled file, when it is of this version and was compiled from
   // the script's present text (its record gives that text's length and
   // hash). A compiled file without its script is used as it is. The text
   // read for the check is the one compiled when they differ, so the record
   // written is always that of the text compiled.
   const bool scriptExists = scriptOnDisk(scriptSte);
   ScriptText text;
   U32 dsoSize = 0;
   char* dso = nullptr;
   if (compiledMode && fileKnown(dsoName))
   {
      dso = openCompiledFile(dsoName, dsoSize);
      if (dso && scriptExists)
      {
         text.read(scriptSte);
         if (!text.data || !compiledFrom(dso, dsoSize, text))
         {
            if (text.data)
               Con::printf("exec: %s was not compiled from its script's present text, compiling again.", dsoName);
            dFree(dso);
            dso = nullptr;
         }
      }
   }

   if (recording)
      journalWriteName(scriptSte);

   for (U32 attempt = 0; attempt < 2; attempt++)
   {
      if (scriptExists && !dso)
      {
         Con::errorf("No DSO found! \n %s", dsoName);
         if (!text.tried)
            text.read(scriptSte);
         if (recording)
         {
            journalWriteBool(text.data != nullptr);
            if (text.data)
            {
               GameInterface::journalWrite(text.size);
               GameInterface::journalWrite(text.size, text.data);
            }
         }
         if (!text.data || !text.size)
         {
            Con::errorf(ConsoleLogEntry::Script, "exec: invalid script file %s.", scriptSte);
            return false;
         }

         if (!compiledMode)
         {
            Con::printf("Executing %s.", scriptSte);
            return runText(scriptSte, text.data, noCalls);
         }

         CodeBlock compiler;
         bool compiled = compiler.compile(dsoName, scriptSte, text.data, text.size);
         if (!compiled && Compiler::gSyntaxError)
            return false;
         if (compiled)
            dso = openCompiledFile(dsoName, dsoSize);
         if (!dso)
         {
            // The compiled file could not be written or read back: the
            // script still runs, from its text.
            Con::warnf(ConsoleLogEntry::Script, "exec: could not write %s; running the script from its text.",
                       dsoName);
            Con::printf("Executing %s.", scriptSte);
            return runText(scriptSte, text.data, noCalls);
         }
      }
      else if (recording && attempt == 0)
         journalWriteBool(false);

      if (!dso)
      {
         Con::warnf(ConsoleLogEntry::Script, "Missing file: %s!", gScriptNameBuffer);
         return false;
      }

      // The text is not held while the code runs (and execs more scripts).
      text.release();
      Con::printf("Loading compiled script %s.", scriptSte);
      bool ran = runCompiled(scriptSte, dso, dsoSize, noCalls);
      dFree(dso);
      dso = nullptr;
      // A damaged compiled file is replaced from the script when there is
      // one (once).
      if (ran || !scriptExists || attempt > 0)
         return ran;
   }
   return false;
}

/// Compiles one script into its compiled file; false when it cannot be
/// read or does not compile.
bool compileScript(const char* name)
{
   char fullName[1024];
   if (!fullScriptName(name, fullName, sizeof(fullName)))
      return false;
   const char* fileName = fileNameOf(fullName);
   char dsoName[512];
   if (dSprintf(dsoName, sizeof(dsoName), "%s/%s%s", directoryOf(fullName), fileName, compiledExtension(fileName)) >=
       (S32)sizeof(dsoName) - 1)
   {
      Con::errorf(ConsoleLogEntry::Script, "compile: the compiled file name for %s is too long.", fullName);
      return false;
   }

   ScriptText text;
   text.read(fullName);
   if (!text.data || !text.size)
   {
      Con::errorf(ConsoleLogEntry::Script, "compile: invalid script file %s.", fullName);
      return false;
   }
   CodeBlock compiler;
   bool ok = compiler.compile(dsoName, StringTable->insert(fullName, true), text.data, text.size);
   if (!ok && !Compiler::gSyntaxError)
      Con::warnf(ConsoleLogEntry::Script, "compile: could not write %s.", dsoName);
   return ok;
}
}

//------------------------------------------------------------------ interface
namespace ScriptExec
{
bool exec(const char* fileName, bool noCalls, bool journalScript)
{
   return execScript(fileName, noCalls, journalScript);
}

bool compile(const char* fileName)
{
   return compileScript(fileName);
}

bool compilePath(const char* pattern, S32& failures, S32& count)
{
   failures = 0;
   count = 0;
   char expanded[1024];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), pattern))
      return false;
   if (!ResourceManager)
      return true;
   const char* match = nullptr;
   for (ResourceObject* entry = ResourceManager->findMatch(expanded, &match, nullptr); entry;
        entry = ResourceManager->findMatch(expanded, &match, entry))
   {
      // The file by its full name on disk (the match text is relative to
      // whichever base directory it lay in).
      char name[1024];
      if (!entry->getDiskFileName(name, sizeof(name)))
         dSprintf(name, sizeof(name), "%s", match);
      count++;
      if (!compileScript(name))
         failures++;
   }
   return true;
}

StringTableEntry getDSOPath(const char* fileName)
{
   char fullName[1024];
   if (!fullScriptName(fileName, fullName, sizeof(fullName)))
      return StringTable->insert("");
   return directoryOf(fullName);
}
}
