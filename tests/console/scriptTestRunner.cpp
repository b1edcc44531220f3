// Script tests: every tests/scripts/NAME.cs runs in-process and its console
// output must equal NAME.expected. Each script runs twice: compiled from its
// text, and from a compiled script file written to a temporary directory and
// read back. What one run leaves behind (new globals, top-level locals,
// active packages, functions, tracing) is removed before the next, so the
// scripts also pass run one after another in one process.

#include <gtest/gtest.h>

#include "scriptFileNames.h"

#include <algorithm>
#include <dirent.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/simBase.h"
#include "console/stringStack.h"
#include "consoleTestUtil.h"
#include "core/chunkFile.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"
#include "sim/actionMap.h"

namespace
{
std::string scriptDirectory()
{
   // KORVANE_TEST_DATA is <source>/tests/data; the scripts sit beside it.
   std::string data = KORVANE_TEST_DATA;
   return data.substr(0, data.rfind('/')) + "/scripts";
}

std::vector<std::string> scriptNames()
{
   return scriptFileNames(scriptDirectory());
}

std::string trimEnd(std::string text)
{
   while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
      text.pop_back();
   return text;
}

/// The functions of every namespace and package when a run starts. When it
/// ends, the functions the run defined are removed and an engine command it
/// defined a script function over gets its own entry back, after the run's
/// objects are gone (their script callbacks run on their removal, as in a
/// process of their own).
class FunctionsSnapshot
{
   std::unordered_map<Namespace::Entry*, Namespace::Entry> mEntries;

   static bool sameDefinition(const Namespace::Entry& a, const Namespace::Entry& b)
   {
      return a.mType == b.mType && a.mCode == b.mCode && a.mFunctionOffset == b.mFunctionOffset &&
             a.mUsage == b.mUsage && a.cb.mStringCallbackFunc == b.cb.mStringCallbackFunc;
   }

public:
   FunctionsSnapshot()
   {
      for (Namespace* ns = Namespace::mNamespaceList; ns; ns = ns->mNext)
         for (Namespace::Entry* e = ns->mEntryList; e; e = e->mNext)
            mEntries.emplace(e, *e);
   }
   ~FunctionsSnapshot()
   {
      for (Namespace* ns = Namespace::mNamespaceList; ns; ns = ns->mNext)
      {
         Namespace::Entry** link = &ns->mEntryList;
         while (Namespace::Entry* e = *link)
         {
            auto saved = mEntries.find(e);
            if (saved == mEntries.end())
            {
               e->clear();
               *link = e->mNext;
               continue;
            }
            if (!sameDefinition(saved->second, *e))
            {
               // A script function's code and text went with its new
               // definition: only an engine command comes back whole.
               if (saved->second.mType == Namespace::Entry::ScriptFunctionType)
                  ADD_FAILURE() << "the script defined " << e->mFunctionName
                                << " again, a script function from before it ran";
               else
               {
                  e->clear();
                  Namespace::Entry* next = e->mNext;
                  *e = saved->second;
                  e->mNext = next;
                  e->mNamespace = ns;
               }
            }
            link = &e->mNext;
         }
      }
      Namespace::trashCache();
   }
};

/// Collects console output; removes what a run added to the console state.
/// Each run has an object system of its own, so ids and the clock start
/// afresh, with the objects a started game has (GlobalActionMap), so they
/// are the ids a game's scripts get.
class ScriptRun
{
   FunctionsSnapshot mFunctions;
   struct SimLifetime
   {
      SimLifetime()
      {
         Sim::init();
         ActionMap* globalMap = new ActionMap;
         globalMap->registerObject("GlobalActionMap");
         Sim::gActiveActionMapSet->pushObject(globalMap);
      }
      ~SimLifetime() { Sim::shutdown(); }
   } mSim;
   /// A resource manager whose only writeable place is a scratch directory
   /// of the run, named to the script by $Test::ScratchDir, with the chunk
   /// mappings of a started game.
   struct ResourceLifetime
   {
      TempDir dir;
      bool owned;
      ResourceLifetime() : owned(!ResourceManager)
      {
         if (owned)
            ResManager::create();
         ResourceManager->setWriteablePath(dir.path.c_str());
         SimChunk::initChunkMappings();
         Con::setVariable("$Test::ScratchDir", dir.path.c_str());
         // The preferences path lies inside the scratch directory too, and
         // the fixtures of tests/data are named by $Test::DataDir.
         Platform::setUserDataDirectory((dir.path + "/userdata").c_str());
         Con::setVariable("$Test::PrefsDir", Platform::getPrefsPath());
         Con::setVariable("$Test::DataDir", KORVANE_TEST_DATA);
      }
      ~ResourceLifetime()
      {
         Platform::setUserDataDirectory(nullptr);
         gEvalState.globalVars.removeVariable(StringTable->insert("$Test::ScratchDir"));
         gEvalState.globalVars.removeVariable(StringTable->insert("$Test::PrefsDir"));
         gEvalState.globalVars.removeVariable(StringTable->insert("$Test::DataDir"));
         if (owned)
            ResManager::destroy();
         else
            ResourceManager->setWriteablePath("");
      }
   } mResources;
   ConsoleCapture mCapture;
   std::vector<StringTableEntry> mGlobalsBefore;
   U32 mPackagesBefore;

public:
   ScriptRun() : mPackagesBefore(Namespace::mNumActivePackages)
   {
      gEvalState.globalVars.forEach([&](Dictionary::Entry* e) { mGlobalsBefore.push_back(e->name); });
   }
   ~ScriptRun()
   {
      gEvalState.traceOn = false;
      if (Namespace::mNumActivePackages > mPackagesBefore)
         Namespace::deactivatePackage(Namespace::mActivePackages[mPackagesBefore]);
      std::vector<StringTableEntry> added;
      gEvalState.globalVars.forEach([&](Dictionary::Entry* e) {
         if (std::find(mGlobalsBefore.begin(), mGlobalsBefore.end(), e->name) == mGlobalsBefore.end())
            added.push_back(e->name);
      });
      for (StringTableEntry name : added)
         gEvalState.globalVars.removeVariable(name);
      if (Dictionary* top = Namespace::global()->mFrameDictionary)
         top->reset();
   }

   std::string output() const
   {
      std::string out;
      for (const ConsoleCapture::Line& line : mCapture.lines)
         out += line.text + "\n";
      return trimEnd(out);
   }
};

class ScriptTest : public ::testing::TestWithParam<std::string>
{
protected:
   std::string mFileName;
   std::string mScript;
   std::string mExpected;

   void SetUp() override
   {
      mFileName = GetParam() + ".cs";
      std::string base = scriptDirectory() + "/" + GetParam();
      mScript = readFile(base + ".cs");
      ASSERT_FALSE(mScript.empty()) << base << ".cs";
      ASSERT_TRUE(fileExists(base + ".expected")) << base << ".expected is missing";
      mExpected = trimEnd(readFile(base + ".expected"));
   }

   /// Frames and texts of the string stack, which every run must restore.
   void expectBalancedStacks(U32 frames, U32 starts, const char* how)
   {
      EXPECT_EQ(frames, STR.mNumFrames) << how;
      EXPECT_EQ(starts, STR.mStartStackSize) << how;
      EXPECT_EQ(0u, gEvalState.getStackDepth()) << how;
   }
};

TEST_P(ScriptTest, OutputFromSourceText)
{
   U32 frames = STR.mNumFrames, starts = STR.mStartStackSize;
   std::string output;
   {
      ScriptRun run;
      Con::evaluate(mScript.c_str(), false, mFileName.c_str());
      output = run.output();
   }
   EXPECT_EQ(mExpected, output);
   expectBalancedStacks(frames, starts, "after the source run");
}

TEST_P(ScriptTest, OutputFromCompiledFile)
{
   TempDir dir;
   std::string dso = dir.file("script.dso");
   {
      CodeBlock compiler;
      ASSERT_TRUE(compiler.compile(dso.c_str(), mFileName.c_str(), mScript.c_str()));
   }
   std::string image = readFile(dso);
   ASSERT_GT(image.size(), 4u);
   U32 version;
   memcpy(&version, image.data(), 4);
   ASSERT_EQ((U32)DSO_VERSION, version);

   U32 frames = STR.mNumFrames, starts = STR.mStartStackSize;
   std::string output;
   {
      ScriptRun run;
      // As exec runs a compiled file: inside a call scope, so an object a
      // script deletes while engine code still uses it waits for the scope.
      Sim::CallScope scope;
      CodeBlock* block = new CodeBlock;   // destroys itself when its last reference goes
      StringTableEntry name = StringTable->insert(mFileName.c_str());
      ASSERT_TRUE(block->read(name, reinterpret_cast<const U8*>(image.data()) + 4, (U32)image.size() - 4));
      block->exec(0, name, nullptr, 0, nullptr, false, nullptr);
      output = run.output();
   }
   EXPECT_EQ(mExpected, output);
   expectBalancedStacks(frames, starts, "after the compiled run");
}

std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
   std::string name = info.param;
   for (char& c : name)
      if (!isalnum((unsigned char)c))
         c = '_';
   return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTest, ::testing::ValuesIn(scriptNames()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScriptTest);
}
