#ifndef _KORVANE_TESTS_SCRIPTFILETESTSUPPORT_H_
#define _KORVANE_TESTS_SCRIPTFILETESTSUPPORT_H_

// A fixture for script-driven tests of the file, zip and language objects
// that need file names of their own: every test runs in a fresh temporary
// directory that is the working directory, the only writeable place and the
// home of the preferences path, with its own object system and resource
// manager. Scripts use relative names, so console lines are the same in
// every run.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/simBase.h"
#include "console/consoleTestUtil.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"
#include "platformLinux/testTempDir.h"

class ScriptFileTest : public ::testing::Test
{
protected:
   FileTests::TestTempDir mDir;
   std::string mSavedDirectory;
   bool mOwnsResources = false;

   void SetUp() override
   {
      char buffer[4096];
      mSavedDirectory = ::getcwd(buffer, sizeof(buffer)) ? buffer : "/";
      ASSERT_EQ(0, ::chdir(mDir.path()));
      Sim::init();
      mOwnsResources = !ResourceManager;
      if (mOwnsResources)
         ResManager::create();
      ResourceManager->setWriteablePath(mDir.path());
      Platform::setUserDataDirectory((mDir / "userdata").c_str());
   }

   void TearDown() override
   {
      Sim::shutdown();
      Platform::setUserDataDirectory(nullptr);
      if (mOwnsResources)
         ResManager::destroy();
      else
         ResourceManager->setWriteablePath("");
      (void)!::chdir(mSavedDirectory.c_str());
   }

   /// Runs script text; the console lines it printed.
   std::vector<std::string> run(const std::string& script)
   {
      ConsoleTest::ConsoleCapture capture;
      Con::evaluate(script.c_str(), false, "test.cs");
      return capture.texts();
   }

   /// The value of a script expression (statements may come before it).
   std::string eval(const std::string& expression, const std::string& before = "")
   {
      return Con::evaluate((before + "return " + expression + ";").c_str(), false, "test.cs");
   }
};

#endif
