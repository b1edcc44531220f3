/*
 * Checks how script file names become paths and how full paths are shortened again, through the
 * plain expander, the tool expander and the collapse function. The results depend on global state:
 * the running code block and the registered path expandos. Small guard objects set that state and
 * undo it at the end of their scope, so the nested blocks in a test mark where each setting
 * applies. Other cases run with no script set by the test, to pin the fallbacks.
 */
#include "builtinTestUtil.h"

#include "console/codeBlock.h"
#include "console/scriptFilename.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"

using namespace BuiltinTest;

namespace
{
/// Makes a block of the given names the running one for the test's span.
class RunningBlock
{
   CodeBlock mBlock;
   CodeBlock* mSaved;

public:
   RunningBlock(const char* name, const char* fullPath = nullptr, const char* modPath = nullptr)
      : mSaved(CodeBlock::smCurrentCodeBlock)
   {
      // A null argument leaves a null entry in the block, so a test that gives just a name runs
      // without a full path or mod path.
      mBlock.mName = name ? StringTable->insert(name, true) : nullptr;
      mBlock.mFullPath = fullPath ? StringTable->insert(fullPath, true) : nullptr;
      mBlock.mModPath = modPath ? StringTable->insert(modPath, true) : nullptr;
      CodeBlock::smCurrentCodeBlock = &mBlock;
   }
   ~RunningBlock() { CodeBlock::smCurrentCodeBlock = mSaved; }
};

std::string expand(const char* name, U32 size = 1024, bool* ok = nullptr)
{
   // The filler means a terminator must come from the expander, even on failure, where the tests
   // expect an empty text.
   std::vector<char> buffer(size, 'Q');
   bool result = Con::expandScriptFilename(buffer.data(), size, name);
   if (ok)
      *ok = result;
   return buffer.data();
}

std::string toolExpand(const char* name, bool* ok = nullptr)
{
   char buffer[1024];
   bool result = Con::expandToolScriptFilename(buffer, sizeof(buffer), name);
   if (ok)
      *ok = result;
   return buffer;
}

std::string cwdJoin(const char* rest)
{
   return std::string(Platform::getCurrentDirectory()) + "/" + rest;
}

/// Adds an expando for the test's span.
class ScopedExpando
{
   std::string mName;

public:
   // The name is copied, so removal in the destructor does not depend on the caller's pointer.
   ScopedExpando(const char* name, const char* path, bool toolsOnly = false) : mName(name)
   {
      Con::addPathExpando(name, path, toolsOnly);
   }
   ~ScopedExpando() { Con::removePathExpando(mName.c_str()); }
};
}

TEST(ScriptFilename, ExpandsAgainstTheRunningScript)
{
   {
      RunningBlock block("game/scripts/main.cs");
      // "~" becomes the first directory of the running script's path ("game"), while "." becomes
      // everything before its last slash ("game/scripts").
      EXPECT_EQ("game/data/a.png", expand("~/data/a.png"));
      EXPECT_EQ("game/scripts/b.cs", expand("./b.cs"));
      EXPECT_EQ("c.cs", expand("c.cs"));
      // Without a slash after it, "~" is an ordinary character.
      EXPECT_EQ("~x.cs", expand("~x.cs"));
      EXPECT_EQ("game/scripts/../b.cs", expand("./../b.cs"));
      EXPECT_EQ("game/data/a.png", call("expandFilename", {"~/data/a.png"}));
      EXPECT_EQ("game/scripts/b.cs", call("expandOldFilename", {"./b.cs"}));
   }
   // Nothing runs: names stay as they are.
   EXPECT_EQ("~/data/a.png", expand("~/data/a.png"));
   EXPECT_EQ("./b.cs", call("expandFilename", {"./b.cs"}));
}

TEST(ScriptFilename, BlockWithoutDirectoryAndOverflowAreErrors)
{
   // This name has no slash, so neither "~/" nor "./" has a directory to stand for; plain names
   // still pass.
   RunningBlock block("main.cs");
   ConsoleCapture capture;
   bool ok = true;
   EXPECT_EQ("", expand("~/a.cs", 1024, &ok));
   EXPECT_FALSE(ok);
   EXPECT_TRUE(hasLine(capture, "Illegal CodeBlock path detected (no mod directory): main.cs"));
   EXPECT_EQ("", expand("./a.cs", 1024, &ok));
   EXPECT_FALSE(ok);
   EXPECT_EQ("plain.cs", expand("plain.cs", 1024, &ok));
   EXPECT_TRUE(ok);

   capture.lines.clear();
   EXPECT_EQ("", expand("0123456789", 10, &ok));   // ten characters and no room for the terminator
   EXPECT_FALSE(ok);
   EXPECT_TRUE(hasLine(capture, "Buffer overflow attempting to expand filename: 0123456789"));
   // Nine characters and the terminator fill the ten bytes exactly.
   EXPECT_EQ("012345678", expand("012345678", 10, &ok));
   EXPECT_TRUE(ok);
}

TEST(ScriptFilename, ExpandsInPlace)
{
   RunningBlock block("game/scripts/main.cs");
   char buffer[64] = "~/data/x.png";
   // Source and destination are one buffer, and the result (15 characters) outgrows the source
   // (12), so writing straight over the input would destroy unread text.
   ASSERT_TRUE(Con::expandScriptFilename(buffer, sizeof(buffer), buffer));
   EXPECT_STREQ("game/data/x.png", buffer);
}

TEST(ScriptFilename, ToolNamesUseExpandosModsAndTheScriptDirectory)
{
   ConsoleCapture capture;
   bool ok = false;
   // No expando is known: reported, and the name is taken as it is.
   EXPECT_EQ(cwdJoin("^tools/x.cs"), toolExpand("^tools/x.cs", &ok));
   EXPECT_TRUE(ok);
   EXPECT_TRUE(hasLine(capture, "expandScriptFilename - Ignoring invalid path expando \"tools\""));

   {
      ScopedExpando tools("Tools", "/opt/kv/tools");
      // Registered as "Tools" and asked for as "TOOLS": the lookup ignores case.
      EXPECT_EQ("/opt/kv/tools/gui/x.gui", toolExpand("^TOOLS/gui/x.gui"));
   }
   {
      ScopedExpando secret("secret", "/opt/kv/secret", true);
      capture.lines.clear();
      // Unlike an unknown expando, a tools-only one used from outside fails and leaves an empty
      // text.
      EXPECT_EQ("", toolExpand("^secret/x.cs", &ok));
      EXPECT_FALSE(ok);
      EXPECT_TRUE(hasLine(capture,
                          "expandScriptFilename - attempting to use tools only expando \"secret\" from outside of tools"));
   }

   capture.lines.clear();
   EXPECT_EQ(cwdJoin("~/x.cs"), toolExpand("~/x.cs"));
   EXPECT_TRUE(hasLine(capture, "expandScriptFilename - ~ expansion failed for mod and ^game when processing '~/x.cs'"));
   {
      ScopedExpando game("game", "/opt/kv/game");
      // With no mod to use, "~" falls back to the "game" expando.
      EXPECT_EQ("/opt/kv/game/x.cs", toolExpand("~/x.cs"));
   }
   {
      RunningBlock block("game/scripts/main.cs", "/opt/kv/game/scripts/main.cs", "game");
      // The mod path is relative and is joined to the current directory; "./" goes by the block's
      // full path instead.
      EXPECT_EQ(cwdJoin("game/levels/one.lvl"), toolExpand("~/levels/one.lvl"));
      EXPECT_EQ("/opt/kv/game/scripts/b.cs", toolExpand("./b.cs"));
      // Here ".." is resolved, whereas the plain expander keeps it in the text.
      EXPECT_EQ("/opt/kv/game/b.cs", toolExpand("../b.cs"));
   }
   EXPECT_EQ("/abs/file.cs", toolExpand("/abs/file.cs"));
   EXPECT_EQ(cwdJoin("rel/file.cs"), toolExpand("rel/file.cs"));
}

TEST(ScriptFilename, CollapseFindsTheFirstMatchingBase)
{
   char buffer[1024];
   std::string inCwd = cwdJoin("data/x.png");
   ASSERT_TRUE(Con::collapseScriptFilename(buffer, sizeof(buffer), inCwd.c_str()));
   EXPECT_STREQ("data/x.png", buffer);

   {
      // The expando and the current directory now both match, and the "~/" form wins.
      ScopedExpando game("game", Platform::getCurrentDirectory());
      Con::collapseScriptFilename(buffer, sizeof(buffer), inCwd.c_str());
      EXPECT_STREQ("~/data/x.png", buffer);
   }

   Con::collapseScriptFilename(buffer, sizeof(buffer), "/elsewhere/y.png");
   EXPECT_STREQ("/elsewhere/y.png", buffer);
   // Six bytes hold five characters and the terminator, so the path is cut short.
   Con::collapseScriptFilename(buffer, 6, "/elsewhere/y.png");
   EXPECT_STREQ("/else", buffer);
}
