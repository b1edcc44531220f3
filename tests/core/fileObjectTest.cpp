// FileObject reading files: a preferences copy wins over the game's file;
// an archive member's text is what the member's stream delivers, and a
// member that delivers less than it promises fails the open instead of
// handing out bytes never read.

#include <gtest/gtest.h>

#include "core/scriptFileTestSupport.h"
#include "core/zip/zipTestSupport.h"
#include "core/stream.h"

namespace
{
/// data/pack.zip with a deflated "lines.txt", and a deflated "short.txt"
/// whose recorded uncompressed size is 40 bytes more than it inflates to.
const char* const kMakeArchive = R"(
import os, struct, zipfile
os.makedirs("data", exist_ok=True)
with zipfile.ZipFile("data/pack.zip", "w") as z:
    z.writestr("lines.txt", b"first\r\nsecond\nthird", compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("short.txt", b"only this", compress_type=zipfile.ZIP_DEFLATED)
data = bytearray(open("data/pack.zip", "rb").read())
name = b"short.txt"
for signature, nameAt, sizeAt in ((b"PK\x03\x04", 30, 22), (b"PK\x01\x02", 46, 24)):
    at = data.find(signature)
    while at >= 0:
        if data[at + nameAt:at + nameAt + len(name)] == name:
            struct.pack_into("<I", data, at + sizeAt, 9 + 40)
        at = data.find(signature, at + 4)
open("data/pack.zip", "wb").write(data)
)";
}

class FileObjectFileTest : public ScriptFileTest
{
};

TEST_F(FileObjectFileTest, MemberTextIsWhatItsStreamDelivers)
{
   if (!ZipTests::havePython())
      GTEST_SKIP() << "python3 is needed to make the archive";
   ASSERT_TRUE(ZipTests::runPython(mDir, kMakeArchive));
   run("addResPath(\"data\"); $f = new FileObject();");

   EXPECT_EQ("1", eval("$f.openForRead(\"data/pack/lines.txt\")"));
   EXPECT_EQ("first|second|third|1", eval("$f.readLine() @ \"|\" @ $f.readLine() @ \"|\" @ $f.readLine() @ \"|\" @ $f.isEOF()"));

   const std::vector<std::string> lines = run("echo($f.openForRead(\"data/pack/short.txt\") SPC $f.isEOF() SPC "
                                              "\"\\\"\" @ $f.readLine() @ \"\\\"\");");
   ASSERT_FALSE(lines.empty());
   EXPECT_EQ("0 1 \"\"", lines.back());
   bool reported = false;
   for (const std::string& line : lines)
      reported |= line.find("FileObject::openForRead") != std::string::npos && line.find("short.txt") != std::string::npos;
   EXPECT_TRUE(reported) << ::testing::PrintToString(lines);
}

TEST_F(FileObjectFileTest, PreferencesCopyWinsOverTheGameFile)
{
   run(R"(
$s = new FileStreamObject();
$s.open("data/settings.txt", "write");
$s.writeLine("from the game");
$s.close();
$f = new FileObject();
)");
   EXPECT_EQ("1 from the game", eval("$f.openForRead(\"data/settings.txt\") SPC $f.readLine()"));
   EXPECT_EQ("1", eval("$f.openForWrite(\"data/settings.txt\")"));
   run("$f.writeLine(\"from the preferences\"); $f.close();");
   EXPECT_EQ("1 from the preferences", eval("$f.openForRead(\"data/settings.txt\") SPC $f.readLine()"));
   EXPECT_EQ("from the game\r\n", readFile(mDir / "data/settings.txt"));
}

namespace
{
/// Opens for writing "full.txt" the device that takes no byte.
FILE* openFullDevice(const char* path, File::AccessMode mode)
{
   if (std::string(path).find("/full.txt") != std::string::npos && (mode == File::Write || mode == File::WriteAppend))
      return std::fopen("/dev/full", mode == File::Write ? "wb" : "ab");
   return File::defaultSystemOpen(path, mode);
}
}

TEST_F(FileObjectFileTest, WritingToAFullDiskPrintsOneError)
{
   // Few lines fail only when the file is closed, many already while they
   // are written; either way the game maker hears once, with the file's
   // name.
   const struct
   {
      const char* open;
      const char* write;
      int times;
   } rows[] = {
      {"openForWrite", "$f.writeLine(\"a line of text\");", 1},
      {"openForWrite", "$f.writeLine(\"a line of text\");", 5000},
      {"openForAppend", "$f.writeLine(\"a line of text\");", 1},
      {"openForAppend", "$f.writeLine(\"a line of text\");", 5000},
      {"openForWrite", "$f.writeObject($o);", 2000},
   };
   const std::string expected =
      std::string("FileObject - could not write ") + Platform::getPrefsPath("full.txt") + "; the file is incomplete.";
   run("$f = new FileObject(); $o = new ScriptObject() { kvText = \"some text to write\"; };");
   File::setSystemOpen(&openFullDevice);
   for (const auto& row : rows)
   {
      SCOPED_TRACE(std::string(row.open) + " " + row.write + " x" + std::to_string(row.times));
      const std::vector<std::string> lines =
         run("if ($f." + std::string(row.open) + "(\"full.txt\")) for ($i = 0; $i < " + std::to_string(row.times) +
             "; $i++) " + row.write + " $f.close();");
      EXPECT_EQ(std::vector<std::string>{expected}, lines);
   }
   File::setSystemOpen(nullptr);
   // A write that succeeds says nothing.
   EXPECT_TRUE(run("$f.openForWrite(\"fine.txt\"); $f.writeLine(\"x\"); $f.close();").empty());
}
