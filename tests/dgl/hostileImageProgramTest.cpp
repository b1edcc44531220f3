// A hostile image in the running program: a ".bm8" whose header sizes
// multiply past 64 bits, cut into cells by an image map at start-up. The
// program runs under a memory limit, so a reader that takes such a header
// cannot eat the machine's memory: RLIMIT_AS normally; under
// AddressSanitizer (whose shadow memory an address-space limit would
// refuse) its own resident-memory and allocation limits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/programRunner.h"
#include "imageTestUtil.h"
#include "platformLinux/testTempDir.h"

namespace
{
#if defined(__SANITIZE_ADDRESS__)
const bool kAddressSanitizer = true;
#else
const bool kAddressSanitizer = false;
#endif

const rlim_t kAddressSpaceLimit = rlim_t(4000000) * 1024;   // ulimit -v 4000000
const char* const kSanitizerLimits = "hard_rss_limit_mb=2048:max_allocation_size_mb=2048:allocator_may_return_null=1";

/// Runs the program to its end under the memory limit, its standard output
/// and error going through files of the directory.
ProgramTests::ProgramResult runLimited(const FileTests::TestTempDir& dir, const std::vector<std::string>& args,
                                       std::vector<std::string> extraEnvironment)
{
   if (kAddressSanitizer)
   {
      const char* inherited = std::getenv("ASAN_OPTIONS");
      extraEnvironment.push_back(std::string("ASAN_OPTIONS=") + (inherited && *inherited ? inherited : "") +
                                 (inherited && *inherited ? ":" : "") + kSanitizerLimits);
   }
   std::vector<std::string> envStrings = ProgramTests::programEnvironment(extraEnvironment);
   std::vector<char*> env = ProgramTests::execList(envStrings);
   std::vector<std::string> argStrings = ProgramTests::programArguments(args);
   std::vector<char*> argv = ProgramTests::execList(argStrings);
   const std::string outPath = dir / "stdout.txt", errPath = dir / "stderr.txt";

   ProgramTests::ProgramResult result;
   const pid_t pid = fork();
   if (pid == 0)
   {
      // Only calls that are safe between fork and exec.
      if (!kAddressSanitizer)
      {
         rlimit limit;
         limit.rlim_cur = limit.rlim_max = kAddressSpaceLimit;
         if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(126);
      }
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
         _exit(126);
      execve(argv[0], argv.data(), env.data());
      _exit(127);
   }
   if (pid < 0)
      return result;
   int status = 0;
   waitpid(pid, &status, 0);
   result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
   result.out = ImageTest::readFile(outPath);
   result.err = ImageTest::readFile(errPath);
   return result;
}
}

TEST(HostileImageProgram, WrappingBm8UnderAnImageMapFailsAsAnUnreadableImage)
{
   FileTests::TestTempDir dir;
   const std::string project = dir / "project";
   for (const char* folder : {"project", "project/art", "bundle", "userdata"})
      ::mkdir((dir / folder).c_str(), 0700);

   // 2^26 x 2^24 pixels of 0x09000000 bytes each (a product of 9 x 2^74),
   // one level, 16 bytes of pixels.
   ImageTest::Bm8Spec wrapping;
   wrapping.byteSize = 16;
   wrapping.width = 1u << 26;
   wrapping.height = 1u << 24;
   wrapping.bpp = 0x09000000;
   wrapping.mipCount = 1;
   wrapping.offsets = {0};
   ImageTest::writeFile(project + "/art/wrapping.bm8", ImageTest::makeBm8(wrapping));
   // An unreadable image of the same kind: cut inside its palette.
   ImageTest::writeFile(project + "/art/cut.bm8", ImageTest::makeBm8(ImageTest::Bm8Spec()).substr(0, 100));

   dir.writeFile("project/main.cs",
                 "function onExit() {}\n"
                 "$pref::Video::allowOpenGL = true;\n"
                 "createCanvas(\"hostile image\");\n"
                 "datablock k2dImageMapDatablock(WrappingMap) { imageName = \"art/wrapping.bm8\"; imageMode = CELL; "
                 "cellWidth = 4; cellHeight = 4; };\n"
                 "datablock k2dImageMapDatablock(CutMap) { imageName = \"art/cut.bm8\"; imageMode = CELL; "
                 "cellWidth = 4; cellHeight = 4; };\n"
                 "echo(\"wrapping\" SPC isObject(WrappingMap) SPC WrappingMap.getIsValid() SPC "
                 "WrappingMap.getFrameCount());\n"
                 "echo(\"cut\" SPC isObject(CutMap) SPC CutMap.getIsValid() SPC CutMap.getFrameCount());\n"
                 "quit();\n");

   const ProgramTests::ProgramResult result = runLimited(
      dir, {"-project", project, "main.cs", "--headless", "--clock=stepped", "--max-passes=50"},
      {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")});
   ASSERT_EQ(0, result.exitCode) << result.out << result.err;

   const std::vector<std::string> lines = result.outLines();
   auto lineStarting = [&](const std::string& start) {
      auto found = std::find_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(start, 0) == 0; });
      return found == lines.end() ? std::string() : *found;
   };
   const std::string wrappingLine = lineStarting("wrapping ");
   const std::string cutLine = lineStarting("cut ");
   ASSERT_FALSE(wrappingLine.empty()) << result.out;
   ASSERT_FALSE(cutLine.empty()) << result.out;
   // The same answers as for the unreadable file.
   EXPECT_EQ(wrappingLine.substr(9), cutLine.substr(4)) << result.out;
   // The header is refused by the reader, and the image map's error names
   // the file as it does the unreadable one's.
   EXPECT_EQ(lineStarting("GBitmap::readBmp8: "), "GBitmap::readBmp8: 16 bytes cannot hold a 67108864x16777216 image")
      << result.out;
   const std::string wrappingError = lineStarting("ImageMap(WrappingMap)SrcBitmap(art/wrapping.bm8) Error: ");
   const std::string cutError = lineStarting("ImageMap(CutMap)SrcBitmap(art/cut.bm8) Error: ");
   ASSERT_FALSE(wrappingError.empty()) << result.out;
   ASSERT_FALSE(cutError.empty()) << result.out;
   EXPECT_EQ(wrappingError.substr(wrappingError.find(" Error: ")), cutError.substr(cutError.find(" Error: ")))
      << result.out;
}
