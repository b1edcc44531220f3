// ZipObject from script: modes, member stream objects and their slots,
// entries, writing, adding, extracting and deleting members, and the
// checks on written archive names and foreign stream objects.

#include <gtest/gtest.h>

#include "core/scriptFileTestSupport.h"
#include "core/streamObject.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipObject.h"
#include "core/zip/zipTestSupport.h"

namespace
{
/// Makes data/test.zip: "a.txt" stored (5 bytes), "b.txt" and "dir/c.txt"
/// deflated. Prints the CRC of a.txt.
const char* const kMakeArchive = R"(
import os, sys, zipfile, zlib
os.makedirs("data", exist_ok=True)
with zipfile.ZipFile("data/test.zip", "w") as z:
    z.writestr(zipfile.ZipInfo("a.txt"), b"hello")
    z.writestr("b.txt", b"second member " * 20, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("dir/c.txt", b"third\n", compress_type=zipfile.ZIP_DEFLATED)
with open("data/crc.txt", "w") as f:
    f.write("%08x" % zlib.crc32(b"hello"))
)";

// Gives each test its own freshly made data/test.zip, so tests may rewrite or delete members
// without affecting one another.
class ZipObjectTest : public ScriptFileTest
{
protected:
   void SetUp() override
   {
      ScriptFileTest::SetUp();
      // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test has to
      // check for python3 itself.
      if (!ZipTests::havePython())
         GTEST_SKIP() << "python3 is needed to make the archives";
      ASSERT_TRUE(ZipTests::runPython(mDir, kMakeArchive));
   }

   // Takes the name of a script variable, not an object id: the variable's value is looked up in
   // Sim. The result is null when nothing is found or the object is of another class.
   ZipObject* zipObject(const char* variable)
   {
      return dynamic_cast<ZipObject*>(Sim::findObject(Con::getVariable(variable)));
   }
};
}

TEST_F(ZipObjectTest, ModeNamesAnyCaseUnknownReads)
{
   // "append" and the empty string stand for unknown modes, which fall back to Read and so cannot
   // open an archive for writing by accident.
   const struct
   {
      const char* mode;
      Zip::ZipArchive::AccessMode expected;
   } modes[] = {
      {"read", Zip::ZipArchive::Read},       {"READWRITE", Zip::ZipArchive::ReadWrite},
      {"ReadWrite", Zip::ZipArchive::ReadWrite}, {"append", Zip::ZipArchive::Read},
      {"", Zip::ZipArchive::Read},           {"Write", Zip::ZipArchive::Write},
   };
   for (const auto& m : modes)
      EXPECT_EQ((S32)m.expected, ZipObject::lookupMode(m.mode)) << m.mode;

   run("$z = new ZipObject();");
   EXPECT_EQ("1", eval("$z.openArchive(\"data/test.zip\", \"READWRITE\")"));
   ASSERT_NE(nullptr, zipObject("$z")->getArchive());
   EXPECT_EQ(Zip::ZipArchive::ReadWrite, zipObject("$z")->getArchive()->getMode());
   // The object is opened again without closeArchive in between; the new mode shows that the
   // earlier ReadWrite archive was replaced.
   EXPECT_EQ("1", eval("$z.openArchive(\"data/test.zip\", \"append\")"));
   EXPECT_EQ(Zip::ZipArchive::Read, zipObject("$z")->getArchive()->getMode());
   EXPECT_EQ("1", eval("$z.openArchive(\"data/test.zip\")"));
   EXPECT_EQ(Zip::ZipArchive::Read, zipObject("$z")->getArchive()->getMode());
   // A failed open does not keep the archive that was open before: getArchive becomes null, and
   // the calls below answer 0 or an empty string.
   EXPECT_EQ("0", eval("$z.openArchive(\"data/missing.zip\")"));
   EXPECT_EQ(nullptr, zipObject("$z")->getArchive());
   EXPECT_EQ("0", eval("$z.getFileEntryCount()"));
   EXPECT_EQ("0", eval("$z.openFileForRead(\"a.txt\")"));
   EXPECT_EQ("", eval("$z.getFileEntry(0)"));
}

TEST_F(ZipObjectTest, EntriesListedWithSizesMethodAndCrc)
{
   run("$z = new ZipObject(); $z.openArchive(\"data/test.zip\");");
   const std::string crc = readFile(mDir / "data/crc.txt");
   EXPECT_EQ("3", eval("$z.getFileEntryCount()"));
   // An entry is one tab-separated line: name, uncompressed size, compressed size, method, CRC.
   // For the stored a.txt both sizes are 5 and the method is 0.
   EXPECT_EQ("a.txt\t5\t5\t0\t" + crc, eval("$z.getFileEntry(0)"));
   // Checks the expected value itself, since an empty crc.txt would let an entry without a CRC
   // pass the comparison above.
   EXPECT_EQ(8u, crc.size());
   EXPECT_EQ(std::string::npos, crc.find_first_not_of("0123456789abcdef"));
   // Field 1 is the size before compression: "third" and its newline make 6 bytes.
   EXPECT_EQ("dir/c.txt\t6", eval("getFields($z.getFileEntry(2), 0, 1)"));
   EXPECT_EQ("8", eval("getField($z.getFileEntry(1), 3)"));
   // Valid indices are 0 to 2, so this pair tests one step past each end.
   EXPECT_EQ("", eval("$z.getFileEntry(3)"));
   EXPECT_EQ("", eval("$z.getFileEntry(-1)"));
}

TEST_F(ZipObjectTest, ClosedMemberStreamObjectIsReusedInItsSlot)
{
   run(R"(
$z = new ZipObject();
$z.openArchive("data/test.zip");
$first = $z.openFileForRead("a.txt");
$second = $z.openFileForRead("b.txt");
)");
   // Two members can be open at once, each through its own stream object with a nonzero id.
   EXPECT_EQ("1 1 1", eval("($first > 0) SPC ($second > 0) SPC ($first != $second)"));
   EXPECT_EQ("hello", eval("$first.readLine()"));
   run("$z.closeFile($first);");
   // closeFile leaves the script object alive but without a stream, which shows as an empty
   // status. The added quotes make the empty string visible in the result.
   EXPECT_EQ("1 \"\"", eval("isObject($first) SPC \"\\\"\" @ $first.getStatus() @ \"\\\"\""));
   // The assignment sits inside the comparison: the next open must hand back the same object id,
   // now bound to another member. A script that keeps $first after closing it would therefore be
   // reading dir/c.txt.
   EXPECT_EQ("1", eval("($third = $z.openFileForRead(\"dir/c.txt\")) == $first"));
   EXPECT_EQ("third", eval("$third.readLine()"));
   EXPECT_EQ("0", eval("$z.openFileForRead(\"none.txt\")"));
   // $second still reads from its own start, although a.txt was closed and dir/c.txt opened and
   // read in the meantime.
   EXPECT_EQ("second member", eval("getWords($second.readLine(), 0, 1)"));

   // Closing the archive closes the open members and deletes every stream
   // object first.
   run("$z.closeArchive();");
   EXPECT_EQ("0 0", eval("isObject($first) SPC isObject($second)"));
   EXPECT_EQ("0", eval("$z.getFileEntryCount()"));
}

TEST_F(ZipObjectTest, DeletedStreamObjectGivesItsMemberBack)
{
   // Script deletes stream objects of open members: their slots are not
   // used again, and a member being written is still written.
   run(R"(
$z = new ZipObject();
$z.openArchive("data/out.zip", "write");
$w = $z.openFileForWrite("kept.txt");
$w.writeLine("written before the delete");
$w.delete();
$w2 = $z.openFileForWrite("second.txt");
$w2.writeLine("second");
$z.closeArchive();
$z.openArchive("data/test.zip");
$r = $z.openFileForRead("a.txt");
$r.delete();
$r2 = $z.openFileForRead("b.txt");
$r2.delete();
$r3 = $z.openFileForRead("a.txt");
)");
   // The earlier stream on a.txt was deleted without closeFile, yet the member opens again and
   // reads from its beginning.
   EXPECT_EQ("hello", eval("$r3.readLine()"));
   run("$z.closeArchive(); $z.delete();");
   EXPECT_TRUE(ZipTests::unzipAccepts(mDir / "data/out.zip"));
   run("$z = new ZipObject(); $z.openArchive(\"data/out.zip\");");
   // Both members are there: kept.txt, whose stream object was deleted while open, and second.txt,
   // which was still open when closeArchive ran.
   EXPECT_EQ("2", eval("$z.getFileEntryCount()"));
   EXPECT_EQ("written before the delete", eval("$z.openFileForRead(\"kept.txt\").readLine()"));
   // The zip object deleted with members open closes them.
   run("$s = $z.openFileForRead(\"second.txt\"); $z.delete();");
   EXPECT_EQ("0", eval("isObject($s)"));
}

TEST_F(ZipObjectTest, ClosingAForeignStreamObjectIsRefused)
{
   // Four arguments are refused: a member stream of another ZipObject, a plain file stream, id 0,
   // and the zip object itself. The echo afterwards shows that the refusals left both real streams
   // usable.
   const std::vector<std::string> lines = run(R"(
$z = new ZipObject();
$z.openArchive("data/test.zip");
$other = new ZipObject();
$other.openArchive("data/test.zip");
$foreign = $other.openFileForRead("a.txt");
$file = new FileStreamObject();
$file.open("data/crc.txt", "read");
$z.closeFile($foreign);
$z.closeFile($file);
$z.closeFile(0);
$z.closeFile($z);
echo($foreign.readLine() SPC $file.getStreamSize());
$other.closeFile($foreign);
)");
   // One message per refused call, in order. The 8 in the last line is the size of crc.txt, which
   // holds eight hex digits.
   const std::vector<std::string> expected = {
      "ZipObject::closeFile - Invalid stream specified", "ZipObject::closeFile - Invalid stream specified",
      "ZipObject::closeFile - Invalid stream specified", "ZipObject::closeFile - Invalid stream specified",
      "hello 8",
   };
   EXPECT_EQ(expected, lines);
   // The ZipObject that opened the stream can close it, so the status is now empty.
   EXPECT_EQ("\"\"", eval("\"\\\"\" @ $foreign.getStatus() @ \"\\\"\""));
}

TEST_F(ZipObjectTest, WrittenMemberMakesASoundArchive)
{
   run(R"(
$z = new ZipObject();
$z.openArchive("data/written.zip", "write");
$m = $z.openFileForWrite("notes/hello.txt");
$m.writeLine("hello from script");
$m.writeString("short");
$z.closeFile($m);
$z.closeArchive();
)");
   // The archive is checked after closeArchive, once the script has finished with both the member
   // and the file.
   ASSERT_TRUE(ZipTests::unzipAccepts(mDir / "data/written.zip"));
   if (ZipTests::haveTool("unzip"))
   {
      std::string text;
      EXPECT_EQ(0, ZipTests::runCommand("unzip -p " + ZipTests::quote(mDir / "data/written.zip") + " notes/hello.txt",
                                        &text));
      // writeLine ends the text with CR LF, and writeString puts a length byte before its text,
      // here 5 for "short". The \x05 escape ends where it should because 's' is not a hex digit.
      EXPECT_EQ(std::string("hello from script\r\n\x05short"), text);
   }
}

TEST_F(ZipObjectTest, AddExtractAndDeleteRoundTrips)
{
   run(R"(
$f = new FileStreamObject();
$f.open("data/source.txt", "write");
$f.writeLine("added text");
$f.close();
$z = new ZipObject();
)");
   EXPECT_EQ("1", eval("$z.openArchive(\"data/test.zip\", \"readwrite\")"));
   EXPECT_EQ("1", eval("$z.addFile(\"data/source.txt\", \"added/source.txt\")"));
   // With 0 as the third argument an existing name is not replaced; a.txt is extracted further
   // down and still holds "hello".
   EXPECT_EQ("0", eval("$z.addFile(\"data/source.txt\", \"a.txt\", 0)"));
   EXPECT_EQ("0", eval("$z.addFile(\"data/none.txt\", \"none.txt\")"));
   EXPECT_EQ("1", eval("$z.deleteFile(\"b.txt\")"));
   EXPECT_EQ("0", eval("$z.deleteFile(\"none.txt\")"));
   // The archive has to be closed before an outside check of the file can see the additions and
   // deletions.
   run("$z.closeArchive();");
   EXPECT_TRUE(ZipTests::unzipAccepts(mDir / "data/test.zip"));

   EXPECT_EQ("1", eval("$z.openArchive(\"data/test.zip\")"));
   const std::string extracted = mDir / "out/extracted.txt";
   EXPECT_EQ("1", eval("$z.extractFile(\"added/source.txt\", \"" + extracted + "\")"));
   EXPECT_EQ("added text\r\n", readFile(extracted));
   EXPECT_EQ("1", eval("$z.extractFile(\"a.txt\", \"" + extracted + "\")"));
   // The same output path held the 12 bytes of "added text" plus CR LF, so reading back exactly 5
   // bytes shows the old contents were replaced and not just overwritten at the front.
   EXPECT_EQ("hello", readFile(extracted));
   EXPECT_EQ("0", eval("$z.extractFile(\"b.txt\", \"" + extracted + "\")"));
   // Extraction writes only inside the writeable places.
   EXPECT_EQ("0", eval("$z.extractFile(\"a.txt\", \"" + mDir / "../zip-escape.txt" + "\")"));
   std::string names;
   for (S32 i = 0; i < 3; i++)
      names += eval("getField($z.getFileEntry(" + std::to_string(i) + "), 0)") + " ";
   // Members that stay keep their order, and the added one comes last.
   EXPECT_EQ("a.txt dir/c.txt added/source.txt ", names);
   EXPECT_EQ("", eval("$z.getFileEntry(3)"));
   run("$z.closeArchive();");
   // Without an open archive the three operations return 0 and leave the script running.
   EXPECT_EQ("0 0 0", eval("$z.addFile(\"data/source.txt\", \"x\") SPC $z.extractFile(\"a.txt\", \"" + extracted +
                           "\") SPC $z.deleteFile(\"a.txt\")"));
}

TEST_F(ZipObjectTest, WrittenArchivesOnlyWhereFilesMayBeWritten)
{
   // A second temporary directory, separate from mDir, stands for a place where script may not
   // write.
   FileTests::TestTempDir outside;
   const std::string before = readFile(mDir / "data/test.zip");
   Con::setVariable("$outside", outside.path());
   run("$z = new ZipObject();");
   // Both modes can create or change an archive, so each is tried with an absolute path, a path
   // that starts with "..", and one that enters data before climbing out.
   for (const char* mode : {"write", "readwrite"})
   {
      EXPECT_EQ("0", eval(std::string("$z.openArchive($outside @ \"/new.zip\", \"") + mode + "\")")) << mode;
      EXPECT_EQ("0", eval(std::string("$z.openArchive(\"../escape.zip\", \"") + mode + "\")")) << mode;
      EXPECT_EQ("0", eval(std::string("$z.openArchive(\"data/../../escape.zip\", \"") + mode + "\")")) << mode;
   }
   EXPECT_TRUE(ZipTests::filesStartingWith(outside.path(), "").size() <= 2u);   // "." and ".."
   // Reading reaches any archive.
   ASSERT_EQ(0, ZipTests::runCommand("cp " + ZipTests::quote(mDir / "data/test.zip") + " " +
                                     ZipTests::quote(std::string(outside.path()) + "/copy.zip")));
   // The open runs before the count on the left of SPC, so 3 comes from the copied archive.
   EXPECT_EQ("1 3", eval("$z.openArchive($outside @ \"/copy.zip\", \"read\") SPC $z.getFileEntryCount()"));
   run("$z.closeArchive();");
   // The refused opens and the read-only one must leave the original archive identical byte for
   // byte.
   EXPECT_EQ(before, readFile(mDir / "data/test.zip"));
}
