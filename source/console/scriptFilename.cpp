// Script file names relative to the running script, and the path expandos
// of tool file names.

#include "console/scriptFilename.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/platformFileIO.h"

namespace Con
{
namespace
{
// Name matching goes through dStricmp, so "Tools" and "tools" name the same entry.
struct NamedExpando
{
   StringTableEntry mName;
   PathExpando mExpando;
};

// Built on first use and never destroyed, so a call made during static construction or late in
// shutdown still finds a live table.
Vector<NamedExpando>& expandos()
{
   static Vector<NamedExpando>* table = new Vector<NamedExpando>;
   return *table;
}

// The result points into the vector itself, so adding or removing an expando can leave it stale;
// getPathExpando hands out the same kind of pointer.
NamedExpando* findExpando(const char* name)
{
   for (NamedExpando& e : expandos())
      if (!dStricmp(e.mName, name))
         return &e;
   return nullptr;
}

/// Writes prefix (prefixLen bytes) then rest into buffer; rest may lie in
/// buffer itself. False, with the overflow error, when it does not fit.
bool writeJoined(char* buffer, U32 size, const char* prefix, U32 prefixLen, const char* rest, const char* name)
{
   U32 restLen = dStrlen(rest);
   // The sum is taken in 64 bits so it cannot wrap, and the 1 is for the terminator: with size 16,
   // a prefix of 10 and a rest of 5 just fit, a rest of 6 does not.
   if ((U64)prefixLen + restLen + 1 > size)
   {
      // Reported before the buffer is emptied, since name may be the buffer.
      errorf("Buffer overflow attempting to expand filename: %s", name);
      buffer[0] = 0;
      return false;
   }
   // The rest moves first: if it lies in buffer, writing the prefix first would overwrite it
   // before it was read.
   dMemmove(buffer + prefixLen, rest, restLen + 1);
   dMemcpy(buffer, prefix, prefixLen);
   return true;
}

/// The directory part of a path (before its last '/'), interned; null when
/// it has none.
StringTableEntry directoryOf(const char* path)
{
   const char* slash = path ? dStrrchr(path, '/') : nullptr;
   return slash ? StringTable->insertn(path, (S32)(slash - path), true) : nullptr;
}
}

//------------------------------------------------------------------ expandos
void addPathExpando(const char* name, const char* path, bool toolsOnly)
{
   if (!name || !*name)
      return;
   NamedExpando* e = findExpando(name);
   // An existing name has its path and flag replaced in place, so names stay unique and
   // removePathExpando can stop at its first match.
   if (!e)
   {
      expandos().increment();
      e = &expandos().last();
      e->mName = StringTable->insert(name);
   }
   e->mExpando.mPath = StringTable->insert(path ? path : "", true);
   e->mExpando.mToolsOnly = toolsOnly;
}

void removePathExpando(const char* name)
{
   for (U32 i = 0; i < expandos().size(); i++)
      if (!dStricmp(expandos()[i].mName, name))
      {
         expandos().erase(i);
         return;
      }
}

const PathExpando* getPathExpando(const char* name)
{
   NamedExpando* e = name ? findExpando(name) : nullptr;
   return e ? &e->mExpando : nullptr;
}

//------------------------------------------------------------------ script names
bool expandOldScriptFilename(char* buffer, U32 size, const char* name)
{
   if (!buffer || !size)
      return false;
   if (!name)
      name = "";

   const char* prefix = "";
   U32 prefixLen = 0;
   const char* rest = name;
   StringTableEntry blockName = CodeBlock::getCurrentCodeBlockName();
   // With no named block running, or for names such as "../x", the name passes through unchanged.
   if (blockName && (name[0] == '~' || name[0] == '.') && name[1] == '/')
   {
      // "~/": the block's mod directory (up to its first '/');
      // "./": the block's own directory (up to its last '/').
      const char* slash = name[0] == '~' ? dStrchr(blockName, '/') : dStrrchr(blockName, '/');
      if (!slash)
      {
         errorf("Illegal CodeBlock path detected (no mod directory): %s", blockName);
         buffer[0] = 0;
         return false;
      }
      prefix = blockName;
      prefixLen = (U32)(slash - blockName);
      // The rest keeps its slash as the separator. In block "game/ui/main.cs", "~/a.cs" becomes
      // "game/a.cs" and "./a.cs" becomes "game/ui/a.cs".
      rest = name + 1;
   }
   return writeJoined(buffer, size, prefix, prefixLen, rest, name);
}

bool expandScriptFilename(char* buffer, U32 size, const char* name)
{
   return expandOldScriptFilename(buffer, size, name);
}

// Turns a leading "^name/", "~" or "." into a base directory and leaves the joining to
// makeFullPathName. Only a tools-only expando used outside tool scripts, or a missing buffer,
// returns false; an unknown expando is reported and the name goes on unexpanded.
bool expandToolScriptFilename(char* buffer, U32 size, const char* name)
{
   if (!buffer || !size)
      return false;
   if (!name)
      name = "";

   // The name is read while the buffer is written: work on a copy.
   char source[1024];
   dSprintf(source, sizeof(source), "%s", name);
   const char* rest = source;
   const char* base = nullptr;
   char baseBuffer[1024];

   if (source[0] == '^')
   {
      const char* slash = dStrchr(source, '/');
      if (slash)
      {
         char expandoName[256];
         // The size limit cuts the copy at the slash: for "^tools/x" it is 6, which leaves room
         // for "tools" and its terminator.
         dSprintf(expandoName, getMin<U32>(sizeof(expandoName), (U32)(slash - source)), "%s", source + 1);
         const PathExpando* expando = getPathExpando(expandoName);
         if (!expando)
            errorf("expandScriptFilename - Ignoring invalid path expando \"%s\"", expandoName);
         else if (expando->mToolsOnly && !isCurrentScriptToolScript())
         {
            errorf("expandScriptFilename - attempting to use tools only expando \"%s\" from outside of tools",
                   expandoName);
            buffer[0] = 0;
            return false;
         }
         else
         {
            base = expando->mPath;
            rest = slash + 1;
         }
      }
   }
   else if (source[0] == '~')
   {
      // The running block's mod directory takes precedence; the "game" expando serves when there
      // is no block or it has no mod name.
      StringTableEntry mod = CodeBlock::getCurrentCodeBlockModName();
      const PathExpando* game = getPathExpando("game");
      if (CodeBlock::smCurrentCodeBlock && mod && *mod)
         base = Platform::makeFullPathName(mod, baseBuffer, sizeof(baseBuffer));
      else if (game)
         base = game->mPath;
      else
         errorf("expandScriptFilename - ~ expansion failed for mod and ^game when processing '%s'", source);
      if (base)
      {
         rest = source + 1;
         if (*rest == '/')
            rest++;
      }
   }
   else if (source[0] == '.' && CodeBlock::smCurrentCodeBlock)
   {
      base = directoryOf(CodeBlock::getCurrentCodeBlockFullPath());
      // "./x" is reduced to "x", while "../x" keeps its dots to be resolved against the block's
      // directory.
      if (source[1] != '.')
      {
         rest = source + 1;
         if (*rest == '/')
            rest++;
      }
   }

   Platform::makeFullPathName(rest, buffer, size, base);
   return true;
}

bool collapseScriptFilename(char* buffer, U32 size, const char* path)
{
   if (!buffer || !size)
      return false;
   if (!path)
      path = "";

   struct Candidate
   {
      const char* prefix;
      const char* directory;
   };
   const PathExpando* game = getPathExpando("game");
   const PathExpando* tools = getPathExpando("tools");
   // Order is priority, as the first matching directory wins: with "game" at "/app/game",
   // "/app/game/a.cs" becomes "~/a.cs" even when the current directory is "/app".
   const Candidate candidates[] = {
      {"~", game ? game->mPath : nullptr},
      {"^tools", tools ? tools->mPath : nullptr},
      {"", Platform::getCurrentDirectory()},
      {"", Platform::getMainDotCsDir()},
   };
   for (const Candidate& c : candidates)
   {
      // An empty directory must be skipped, because a comparison over zero characters would match
      // every path.
      if (!c.directory || !*c.directory || dStrnicmp(path, c.directory, dStrlen(c.directory)))
         continue;
      StringTableEntry relative = Platform::makeRelativePathName(path, c.directory);
      dSprintf(buffer, size, "%s%s%s", c.prefix, *c.prefix ? "/" : "", relative ? relative : "");
      return true;
   }
   // A path under none of the directories is copied as it is and still counts as success.
   dSprintf(buffer, size, "%s", path);
   return true;
}
}
