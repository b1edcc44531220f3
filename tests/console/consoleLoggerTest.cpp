// ConsoleLogger: level filtering, attaching and detaching, appending, and
// the writeable-directory check on the file it opens.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

#include "console/consoleLogger.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "simTestSupport.h"

namespace
{
/// A fresh object system, a resource manager whose only writeable place is
/// a scratch directory, and that directory as the working directory.
class ConsoleLoggerTest : public SimTest
{
protected:
   // The writeable directory is a subdirectory of this one, which leaves room in mDir for paths
   // that exist but lie outside the writeable place.
   TempDir mDir;
   std::string mWriteable;
   StringTableEntry mOldCwd = nullptr;
   // True when SetUp had to create the resource manager. TearDown then destroys it; otherwise it
   // only clears the writeable path, since others may still use the manager.
   bool mOwnsResources = false;

   void SetUp() override
   {
      SimTest::SetUp();
      mOwnsResources = !ResourceManager;
      if (mOwnsResources)
         ResManager::create();
      mWriteable = mDir.file("game");
      // The directory has to exist before it can become the working directory. The quotes keep a
      // path with spaces in one piece for the shell.
      ASSERT_EQ(0, system(("mkdir -p '" + mWriteable + "'").c_str()));
      ResourceManager->setWriteablePath(mWriteable.c_str());
      mOldCwd = Platform::getCurrentDirectory();
      ASSERT_TRUE(Platform::setCurrentDirectory(mWriteable.c_str()));
   }
   void TearDown() override
   {
      // Leaves the scratch directory first, because mDir is destroyed only after TearDown, with
      // the fixture.
      Platform::setCurrentDirectory(mOldCwd);
      if (mOwnsResources)
         ResManager::destroy();
      else
         ResourceManager->setWriteablePath("");
      SimTest::TearDown();
   }

   std::string path(const char* name) const { return mWriteable + "/" + name; }

   /// A registered logger made with construction arguments, as scripts do.
   ConsoleLogger* makeLogger(std::vector<const char*> args)
   {
      // The caller ends the logger with deleteObject. When this function returns the logger has
      // already tried to open its file, so tests may print or ask isAttached straight away.
      ConsoleLogger* logger = new ConsoleLogger;
      // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
      EXPECT_TRUE(logger->processArguments((S32)args.size(), args.data()));
      EXPECT_TRUE(logger->registerObject());
      return logger;
   }

   // Prints one line at each level, so the content of a file tells which levels its logger let
   // through.
   static void printLevels(const char* tag)
   {
      Con::printf("%s normal", tag);
      Con::warnf("%s warning", tag);
      Con::errorf("%s error", tag);
   }
};

TEST_F(ConsoleLoggerTest, LevelChoosesTheLinesWritten)
{
   // The level is a threshold: a logger writes lines of its own level and of those more severe, so
   // "warning" keeps two of the three lines.
   struct Row
   {
      const char* level;
      const char* expected;
   } rows[] = {
      {"normal", "L normal\r\nL warning\r\nL error\r\n"},
      {"warning", "L warning\r\nL error\r\n"},
      {"error", "L error\r\n"},
   };
   for (const Row& row : rows)
   {
      std::string file = path((std::string(row.level) + ".log").c_str());
      ConsoleLogger* logger = makeLogger({file.c_str()});
      ASSERT_TRUE(logger->setDataField(StringTable->insert("level"), nullptr, row.level));
      printLevels("L");
      // Detaching before the file is read makes sure that buffered lines have reached it.
      EXPECT_TRUE(logger->detach());
      EXPECT_EQ(row.expected, readFile(file)) << row.level;
      logger->deleteObject();
   }
}

TEST_F(ConsoleLoggerTest, AttachWhileAttachedFailsAndDetachTwiceGivesTrueThenFalse)
{
   std::string file = path("twice.log");
   ConsoleLogger* logger = makeLogger({file.c_str()});
   EXPECT_TRUE(logger->isAttached());
   // The refused second attach must leave the first one working, which the "still logging" line
   // proves.
   EXPECT_FALSE(logger->attach());
   Con::printf("still logging");
   EXPECT_TRUE(logger->detach());
   EXPECT_FALSE(logger->detach());
   Con::printf("not logged");
   EXPECT_EQ("still logging\r\n", readFile(file));

   // The script methods say the same.
   const char* id = logger->getIdString();
   // The logger was left detached above, so the first attach from script succeeds again.
   EXPECT_STREQ("1", Con::evaluatef("return %s.attach();", id));
   EXPECT_STREQ("0", Con::evaluatef("return %s.attach();", id));
   EXPECT_STREQ("1", Con::evaluatef("return %s.detach();", id));
   EXPECT_STREQ("0", Con::evaluatef("return %s.detach();", id));
   logger->deleteObject();
}

TEST_F(ConsoleLoggerTest, AppendKeepsEarlierContentAndNoFlagEmptiesTheFile)
{
   struct Row
   {
      // The arguments that follow the file name.
      std::vector<const char*> extra;
      const char* expected;
   } rows[] = {
      {{"true"}, "earlier\r\nnew line\r\n"},
      {{"false"}, "new line\r\n"},
      {{}, "new line\r\n"},
      // The flag counts only as the second of exactly two arguments.
      {{"true", "x"}, "new line\r\n"},
   };
   std::string file = path("append.log");
   for (const Row& row : rows)
   {
      {
         // Puts the old content back for each row, in binary so that the line ending stays as
         // written. The enclosing block closes the stream before the logger opens the same file.
         std::ofstream out(file, std::ios::binary | std::ios::trunc);
         out << "earlier\r\n";
      }
      std::vector<const char*> args = {file.c_str()};
      args.insert(args.end(), row.extra.begin(), row.extra.end());
      ConsoleLogger* logger = makeLogger(args);
      Con::printf("new line");
      // Deleting the logger finishes the file, so it can be read without a separate detach.
      logger->deleteObject();
      EXPECT_EQ(row.expected, readFile(file)) << row.extra.size();
   }
}

TEST_F(ConsoleLoggerTest, TwoLoggersEachReceiveEveryLineOfTheirLevel)
{
   // The directory "sub" is not made by the test, so the second logger has to create it on the way
   // to its file.
   std::string fileA = path("a.log"), fileB = path("sub/b.log");
   ConsoleLogger* a = makeLogger({fileA.c_str()});
   ConsoleLogger* b = makeLogger({fileB.c_str()});
   // The level is changed after the logger has attached, and it must hold for the lines printed
   // from then on.
   b->setLevel(ConsoleLogEntry::Warning);
   printLevels("T");
   a->deleteObject();
   b->deleteObject();
   EXPECT_EQ("T normal\r\nT warning\r\nT error\r\n", readFile(fileA));
   EXPECT_EQ("T warning\r\nT error\r\n", readFile(fileB));
}

TEST_F(ConsoleLoggerTest, LevelFieldReadsLabelsWithoutCase)
{
   ConsoleLogger* logger = makeLogger({path("field.log").c_str()});
   StringTableEntry level = StringTable->insert("level");
   // The label is matched without case and read back in the table's own spelling.
   logger->setDataField(level, nullptr, "Warning");
   EXPECT_STREQ("warning", logger->getDataField(level, nullptr));
   EXPECT_EQ(1, logger->getLevel());
   // An unknown label does not keep the previous level: it sets 0, which reads back as "normal".
   logger->setDataField(level, nullptr, "loud");
   EXPECT_EQ(0, logger->getLevel());
   EXPECT_STREQ("normal", logger->getDataField(level, nullptr));
   logger->deleteObject();
}

TEST_F(ConsoleLoggerTest, DeletedLoggerWritesNothingMore)
{
   std::string file = path("deleted.log");
   ConsoleLogger* logger = makeLogger({file.c_str()});
   Con::printf("before");
   // There is no detach call here, so deletion alone has to take the logger off the console.
   // Otherwise the next line would reach an object that no longer exists.
   logger->deleteObject();
   Con::printf("after");
   EXPECT_EQ("before\r\n", readFile(file));
}

TEST_F(ConsoleLoggerTest, FlushingTheLogWritesOutWhatLoggersBuffer)
{
   // Before a process ends without unwinding, the buffered lines go out.
   std::string file = path("flushed.log");
   ConsoleLogger* logger = makeLogger({file.c_str()});
   Con::printf("buffered");
   // The logger is still attached when the file is read, so neither detaching nor deleting can
   // have written the line out.
   Con::flushLog();
   EXPECT_EQ("buffered\r\n", readFile(file));
   logger->deleteObject();
}

TEST_F(ConsoleLoggerTest, LinesPrintedOnAnotherThreadWhileLoggersComeAndGo)
{
   // Atomic because this thread writes it while the printer thread reads it.
   std::atomic<bool> stop{false};
   // Prints without pause, so that lines arrive while loggers are being attached, detached and
   // deleted.
   std::thread printer([&] {
      while (!stop)
         Con::printf("from another thread");
   });
   // Each pass opens the file without the append flag and so empties it; what is read at the end
   // comes from the last pass alone.
   std::string file = path("threaded.log");
   for (int i = 0; i < 100; i++)
   {
      ConsoleLogger* first = makeLogger({file.c_str()});
      ConsoleLogger* second = makeLogger({path("threaded2.log").c_str()});
      first->deleteObject();
      second->deleteObject();
   }
   stop = true;
   // The thread must be joined before its object is destroyed, or the program terminates.
   printer.join();
   // Whatever reached the file is whole lines.
   std::string text = readFile(file);
   // One line with its ending is 21 bytes, so a size of 0, 21, 42 and so on passes and a partly
   // written line does not. An empty file is accepted, as no line need have arrived during the
   // last pass.
   EXPECT_EQ(0u, text.size() % dStrlen("from another thread\r\n"));
}

TEST_F(ConsoleLoggerTest, BareNameLandsInTheWorkingDirectory)
{
   // A name without a directory is taken from the working directory, which SetUp has set to the
   // writeable one.
   ConsoleLogger* logger = makeLogger({"game.log"});
   EXPECT_TRUE(logger->isAttached());
   Con::printf("bare");
   logger->deleteObject();
   EXPECT_EQ("bare\r\n", readFile(path("game.log")));
}

TEST_F(ConsoleLoggerTest, FilesOutsideTheWriteableDirectoriesAreRefused)
{
   std::string elsewhere = mDir.file("elsewhere.log");
   // This path lies inside the writeable directory but is already a directory, so opening it as a
   // file has to fail.
   ASSERT_EQ(0, system(("mkdir -p '" + path("aDirectory.log") + "'").c_str()));
   struct Row
   {
      std::string name;
      // Empty where there is nothing to check: in the last row the path exists from the start, as
      // a directory.
      std::string mustNotExist;
   } rows[] = {
      {"../outside.log", mDir.file("outside.log")},
      {elsewhere, elsewhere},
      {path("aDirectory.log"), ""},
   };
   for (const Row& row : rows)
   {
      // A new capture for each row, so that lines[0] is the first message of this logger.
      ConsoleCapture capture;
      ConsoleLogger* logger = makeLogger({row.name.c_str()});
      EXPECT_FALSE(logger->isAttached()) << row.name;
      // The attempt made on creation has failed already; asking again must not succeed either.
      EXPECT_FALSE(logger->attach()) << row.name;
      ASSERT_FALSE(capture.lines.empty()) << row.name;
      EXPECT_EQ(ConsoleLogEntry::Error, capture.lines[0].level);
      EXPECT_NE(std::string::npos, capture.lines[0].text.find("ConsoleLogger failed to attach: unable to open '"))
         << capture.lines[0].text;
      if (!row.mustNotExist.empty())
      {
         EXPECT_FALSE(fileExists(row.mustNotExist)) << row.name;
      }
      Con::printf("nowhere");
      // A logger that never attached has nothing to detach, so this gives false.
      EXPECT_FALSE(logger->detach());
      logger->deleteObject();
   }
}

TEST_F(ConsoleLoggerTest, CreationNeedsArgumentsAndAttachNeedsAName)
{
   // Lives on the stack and is never registered, so it needs no deleteObject. Without arguments it
   // gets no file name, which is what makes attach fail below.
   ConsoleLogger bare;
   EXPECT_FALSE(bare.processArguments(0, nullptr));
   ConsoleCapture capture;
   EXPECT_FALSE(bare.attach());
   ASSERT_EQ(1u, capture.lines.size());
   EXPECT_EQ("ConsoleLogger failed to attach: no filename supplied.", capture.lines[0].text);
}

TEST(ConsoleLoggerRegistration, ClassRecordFieldsAndMethods)
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep("ConsoleLogger");
   ASSERT_NE(nullptr, rep);
   EXPECT_STREQ("SimObject", rep->getParentClass()->getClassName());
   // A mask of 0 places the class in no network group, so it gets no network id.
   EXPECT_EQ(0, rep->getClassGroupMask());
   EXPECT_EQ(-1, rep->getClassType());
   const AbstractClassRep::FieldList& fields = rep->getFieldList();
   // Inherited fields come first in the list, so the logger's own begin at this index. The three
   // extra entries are the group's start marker, the level field and the end marker.
   U32 parentCount = AbstractClassRep::findClassRep("SimObject")->getFieldList().size();
   ASSERT_EQ(parentCount + 3, fields.size());
   EXPECT_EQ(AbstractClassRep::StartGroupFieldType, fields[parentCount].type);
   EXPECT_STREQ("Logging", fields[parentCount].pGroupname);
   EXPECT_STREQ("level", fields[parentCount + 1].pFieldname);
   EXPECT_EQ(TypeEnum, fields[parentCount + 1].type);
   EXPECT_EQ(1, fields[parentCount + 1].elementCount);
   ASSERT_NE(nullptr, fields[parentCount + 1].table);
   EXPECT_EQ(3, fields[parentCount + 1].table->size);
   EXPECT_EQ(AbstractClassRep::EndGroupFieldType, fields[parentCount + 2].type);

   // The counts of 2 cover the method name and the object, so a script passes no arguments of its
   // own.
   const RegistrationRow rows[] = {
      {"attach", 2, 2,
       "() Attaches this object to the console and begins logging\n@return Returns true on success, and false on "
       "failure."},
      {"detach", 2, 2,
       "() Detaches this object from the console and stops logging\n@return Returns true on success, and false on "
       "failure."},
   };
   expectRegistrations(rep->getNameSpace(), rows);
}
}
