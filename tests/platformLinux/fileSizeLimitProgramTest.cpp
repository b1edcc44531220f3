// The program under a file-size limit (`ulimit -f`): a save that would
// pass it fails as on a full disk, with the same message, and the game
// goes on, where the limit's signal would end the process in the middle of
// the write.

#include <gtest/gtest.h>

#include <dirent.h>
#include <set>
#include <string>
#include <vector>

#include "platformLinux/programFolders.h"
#include "platformLinux/runningProgram.h"
#include "platformLinux/testTempDir.h"

using ProgramTests::contains;
using ProgramTests::ProgramFolders;
using ProgramTests::RunningProgram;

namespace
{
class FileSizeLimitProgram : public ProgramFolders
{
protected:
   /// The run's standard output; its exit status into status.
   std::string run(const std::vector<std::string>& args, const std::vector<std::string>& wrapper, int& status)
   {
      std::vector<std::string> all = {"g"};
      all.insert(all.end(), args.begin(), args.end());
      all.insert(all.end(), {"--headless", "--clock=stepped", "--max-passes=300"});
      // Standard output is a pipe, which no file-size limit touches; Mesa
      // keeps no cache of its own meanwhile.
      RunningProgram program(all, environment({"MESA_SHADER_CACHE_DISABLE=true"}), wrapper, dir.path());
      EXPECT_TRUE(program.started());
      status = program.waitExit(60000);
      return program.out;
   }

   static std::set<std::string> namesIn(const std::string& folder)
   {
      std::set<std::string> names;
      if (DIR* d = ::opendir(folder.c_str()))
      {
         while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
               names.insert(e->d_name);
         ::closedir(d);
      }
      return names;
   }
};
}

TEST_F(FileSizeLimitProgram, ASaveLargerThanTheLimitFailsAndTheGameGoesOn)
{
   // The first run saves a small export and a screenshot; the second, under
   // a limit of 1,024 bytes, saves a larger export and the same shot.
   dir.writeFile("g/main.cs", R"cs(function onExit() {}
$pref::Video::allowOpenGL = true;
createCanvas("limit");
$Big::text = $Game::argv[2];
if ($Big::text $= "big")
   for (%i = 0; %i < 10; %i++)
      $Big::text = $Big::text @ $Big::text;
export("$Big::*", "big.cs");
echo("exported");
screenShot($Game::argv[3], "PNG");
function goOn()
{
   echo("the game went on");
   quit();
}
schedule(500, 0, goOn);
)cs");
   const std::string prefs = dir / "userdata/g/Pellworth/Korvane Game Builder(iPhone)";
   const std::string shot = dir / "g/shot.png";
   int status = -1;
   const std::string first = run({"old", shot}, {}, status);
   ASSERT_EQ(0, status) << first;
   const std::string oldExport = FileTests::TestTempDir::readFile(prefs + "/big.cs");
   const std::string oldShot = FileTests::TestTempDir::readFile(shot);
   ASSERT_EQ("$Big::text = \"old\";\r\n", oldExport);
   ASSERT_GT(oldShot.size(), 1024u) << "the shot must not fit under the limit";

   const std::string limited = run({"big", shot}, {"prlimit", "--fsize=1024", "--"}, status);
   EXPECT_EQ(0, status) << limited;
   EXPECT_TRUE(contains(limited, "export - writing '" + prefs + "/big.cs' failed; the file is unchanged.\n"))
      << limited;
   EXPECT_TRUE(contains(limited, "frame writer: cannot finish \"" + shot + "\"\n")) << limited;
   EXPECT_TRUE(contains(limited, "the game went on\n")) << limited;
   EXPECT_EQ(oldExport, FileTests::TestTempDir::readFile(prefs + "/big.cs"));
   EXPECT_EQ(oldShot, FileTests::TestTempDir::readFile(shot));
   EXPECT_EQ(std::set<std::string>{"big.cs"}, namesIn(prefs)) << "no temporary file is left";
   EXPECT_EQ((std::set<std::string>{"main.cs", "shot.png"}), namesIn(dir / "g")) << "no temporary file is left";
}
