// The shape constructor datablock: loading a base shape and appending the
// sequences of sequence files to it, and what it sends to clients.

#include <gtest/gtest.h>

#include "console/consoleTypes.h"
#include "console/simTestSupport.h"
#include "core/bitStream.h"
#include "dgl/textureTestSupport.h"
#include "ts/oldShapeWriter.h"
#include "ts/sequenceWriter.h"
#include "ts/shapeWriter.h"
#include "ts/tsShapeConstructor.h"

using namespace TextureTests;

namespace
{
const char* const kBase = "shapes/base.dts";

// Puts a base shape and several sequence files in the environment before each test. A test then
// makes a constructor block with make(), calls preload on it and looks at the shape it holds. A
// file a test wants missing at first, such as late.dsq, is not added here.
class ShapeConstructorTest : public SimTest
{
protected:
   TextureEnvironment env;

   void SetUp() override
   {
      SimTest::SetUp();
      // This flag is global, so TearDown sets it to true again for the tests that follow.
      gDGLRender = false;
      env.setUp();
      // The resource manager picks the loader by extension; the blocks load their base shape
      // through it.
      ResourceManager->registerExtension(".dts", constructTSShape);
      ShapeWriter::Shape base = ShapeWriter::minimal(24);
      base.names.push_back("arm");
      // The new node takes the name just pushed, the last one, and node 0 as its parent. The name
      // has to go in first for the index to be right.
      base.nodes.push_back({(S32)base.names.size() - 1, 0, -1, -1, -1});
      // The subshape's node range has to grow with the node list, from node 0 alone to nodes 0 and
      // 1.
      base.subShapes[0].numNodes = 2;
      env.addFile(kBase, ShapeWriter::write(base));
      env.addFile("shapes/old.dts", OldShapeWriter::write(OldShapeWriter::asOld(base, 17)));
      env.addFile("shapes/walk.dsq", SequenceWriter::write(SequenceWriter::walk(24)));
      SequenceWriter::File run = SequenceWriter::walk(24);
      // The same motion under another name, so the two imports can be told apart.
      run.sequenceNames = {"sprint"};
      env.addFile("shapes/run.dsq", SequenceWriter::write(run));
      SequenceWriter::File stranger = SequenceWriter::walk(24);
      // The base has no node "tail", so this file reads well but cannot be imported.
      stranger.nodeNames = {"root", "tail"};
      env.addFile("shapes/stranger.dsq", SequenceWriter::write(stranger));
   }
   void TearDown() override
   {
      env.tearDown();
      gDGLRender = true;
      SimTest::TearDown();
   }

   // Fills the fields before registering, as a script declaration would. Entries go to consecutive
   // slots from 0, and an empty string leaves a gap. The check is an EXPECT because an ASSERT
   // cannot be used in a function that returns a value.
   TSShapeConstructor* make(const char* base, std::vector<const char*> entries)
   {
      TSShapeConstructor* block = new TSShapeConstructor;
      block->mBaseShape = StringTable->insert(base);
      for (size_t i = 0; i < entries.size(); i++)
         block->mSequence[i] = StringTable->insert(entries[i]);
      block->assignId();
      EXPECT_TRUE(block->registerObject());
      return block;
   }
   // The minimal shape brings one sequence of its own, so imported ones start at index 1.
   static size_t baseSequences() { return 1; }
};
}

TEST_F(ShapeConstructorTest, TheClassIsADatablockWithABaseShapeAnd127SequenceFields)
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep("TSShapeConstructor");
   ASSERT_NE(nullptr, rep);
   EXPECT_EQ(SimDataBlock::getStaticClassRep(), rep->getParentClass());
   std::vector<std::string> fields;
   // Fields of other types, inherited ones included, are passed over. The order of the rest
   // counts: the base shape, then sequences 0 to 126, 1 + 127 = 128 in all.
   for (const AbstractClassRep::Field& f : rep->getFieldList())
      if (f.type == TypeFilename)
         fields.push_back(f.pFieldname);
   ASSERT_EQ(128u, fields.size());
   EXPECT_EQ("baseShape", fields[0]);
   EXPECT_EQ("sequence0", fields[1]);
   EXPECT_EQ("sequence126", fields[127]);
}

TEST_F(ShapeConstructorTest, PreloadAppendsTheSequencesAndNamesTheLastOne)
{
   // The text after the path names the sequence, with the blanks and tab around it dropped. It
   // replaces the "sprint" stored in the file, while the first entry, with no such text, keeps its
   // stored "walk".
   TSShapeConstructor* block = make(kBase, {"shapes/walk.dsq", "shapes/run.dsq \t Running"});
   char error[256] = "";
   ASSERT_TRUE(block->preload(true, error)) << error;
   TSShape* shape = block->getShape();
   ASSERT_NE(nullptr, shape);
   ASSERT_EQ(baseSequences() + 2, shape->sequences.size());
   EXPECT_STREQ("walk", shape->getName(shape->sequences[1].nameIndex));
   EXPECT_STREQ("Running", shape->getName(shape->sequences[2].nameIndex));
   EXPECT_TRUE(shape->mSequencesConstructed);

   // Once constructed, a second preload changes nothing.
   const size_t names = shape->names.size();
   ASSERT_TRUE(block->preload(true, error));
   EXPECT_EQ(baseSequences() + 2, shape->sequences.size());
   EXPECT_EQ(names, shape->names.size());
}

TEST_F(ShapeConstructorTest, AnOldBaseShapeLoadsAndTakesTheSequences)
{
   TSShapeConstructor* block = make("shapes/old.dts", {"shapes/walk.dsq"});
   char error[256] = "";
   ASSERT_TRUE(block->preload(true, error)) << error;
   TSShape* shape = block->getShape();
   ASSERT_NE(nullptr, shape);
   // The version read stays on record after the shape has been brought to the current form.
   EXPECT_EQ(17, shape->mReadVersion);
   ASSERT_EQ(baseSequences() + 1, shape->sequences.size());
   EXPECT_STREQ("walk", shape->getName(shape->sequences[1].nameIndex));
   EXPECT_EQ(2u, shape->nodeRotations.size()) << "the walk's two keyframes of the arm";
}

TEST_F(ShapeConstructorTest, AMissingFileFailsAfterTheOtherEntriesAndARetryImportsOnlyIt)
{
   // The missing file is listed first, so the walk after it shows that preload goes on past the
   // gap and still returns false.
   TSShapeConstructor* block = make(kBase, {"shapes/late.dsq", "shapes/walk.dsq"});
   char error[256] = "";
   EXPECT_FALSE(block->preload(true, error));
   EXPECT_STREQ("Missing sequence shapes/late.dsq for shapes/base.dts", error);
   TSShape* shape = block->getShape();
   ASSERT_NE(nullptr, shape);
   EXPECT_EQ(baseSequences() + 1, shape->sequences.size());
   EXPECT_FALSE(shape->mSequencesConstructed);
   // A walk adds one trigger. After the retry there must be one more, not two, or the entry that
   // had already succeeded was imported again.
   const size_t triggers = shape->triggers.size();

   env.addFile("shapes/late.dsq", SequenceWriter::write(SequenceWriter::walk(24)));
   // Clears the first message so that a failure of the retry shows its own.
   error[0] = 0;
   EXPECT_TRUE(block->preload(true, error)) << error;
   EXPECT_EQ(baseSequences() + 2, shape->sequences.size());
   EXPECT_EQ(triggers + 1, shape->triggers.size());
   EXPECT_TRUE(shape->mSequencesConstructed);
}

TEST_F(ShapeConstructorTest, AnEntryListedTwiceIsImportedTwice)
{
   // The missing third entry keeps the shape from being marked as constructed, so the second
   // preload goes through the entries again. Both walks must then count as done: 1 + 2 sequences
   // first, and 1 + 3 once the late file exists.
   TSShapeConstructor* block = make(kBase, {"shapes/walk.dsq", "shapes/walk.dsq", "shapes/late.dsq"});
   char error[256] = "";
   EXPECT_FALSE(block->preload(true, error));
   EXPECT_EQ(baseSequences() + 2, block->getShape()->sequences.size());
   env.addFile("shapes/late.dsq", SequenceWriter::write(SequenceWriter::walk(24)));
   EXPECT_TRUE(block->preload(true, error)) << error;
   EXPECT_EQ(baseSequences() + 3, block->getShape()->sequences.size());
}

TEST_F(ShapeConstructorTest, AFailedImportStopsThePreload)
{
   // Unlike a missing file, one that fails to import ends the loop. The valid walk behind it is
   // not reached, and the base keeps its single sequence.
   TSShapeConstructor* block = make(kBase, {"shapes/stranger.dsq", "shapes/walk.dsq"});
   char error[256] = "";
   EXPECT_FALSE(block->preload(true, error));
   EXPECT_STREQ("Load sequence shapes/stranger.dsq failed for shapes/base.dts", error);
   EXPECT_EQ(baseSequences(), block->getShape()->sequences.size());
}

TEST_F(ShapeConstructorTest, PreloadStopsAtTheFirstEmptyField)
{
   // The run file exists and would import, so its absence from the count is due to the empty field
   // alone.
   TSShapeConstructor* block = make(kBase, {"shapes/walk.dsq", "", "shapes/run.dsq"});
   char error[256] = "";
   EXPECT_TRUE(block->preload(true, error));
   EXPECT_EQ(baseSequences() + 1, block->getShape()->sequences.size());
}

TEST_F(ShapeConstructorTest, AMissingBaseShapeIsNamedInTheError)
{
   TSShapeConstructor* block = make("shapes/none.dts", {"shapes/walk.dsq"});
   char error[256] = "";
   EXPECT_FALSE(block->preload(true, error));
   EXPECT_STREQ("Could not load the base shape shapes/none.dts", error);
   // With no base there is nothing to append to, and the block holds no shape.
   EXPECT_EQ(nullptr, block->getShape());
}

TEST_F(ShapeConstructorTest, TheBaseShapeStaysLockedWhileHeld)
{
   TSShapeConstructor* block = make(kBase, {"shapes/walk.dsq"});
   char error[256] = "";
   ASSERT_TRUE(block->preload(true, error));
   // The entry belongs to the resource manager, so it can still be read after the block is
   // deleted.
   ResourceObject* entry = ResourceManager->find(kBase);
   ASSERT_NE(nullptr, entry);
   EXPECT_EQ(1, entry->mLockCount);
   // Deleting the block has to give back the one lock it took, or the shape could never be purged.
   block->deleteObject();
   EXPECT_EQ(0, entry->mLockCount);
}

TEST_F(ShapeConstructorTest, PackDataSendsTheNonEmptyEntriesCompacted)
{
   TSShapeConstructor* from = make(kBase, {"shapes/walk.dsq", "", "shapes/run.dsq Running"});
   TSShapeConstructor to;
   // Every slot starts with old text, so a slot that unpackData leaves untouched shows up below.
   for (U32 i = 0; i < TSShapeConstructor::MaxSequences; i++)
      to.mSequence[i] = StringTable->insert("stale");
   U8 bytes[2048];
   BitStream out(bytes, sizeof(bytes));
   from->packData(out);
   BitStream in(bytes, sizeof(bytes));
   to.unpackData(in);
   // The reader must use exactly the bits written; otherwise whatever follows in the same stream
   // would be read from the wrong place.
   EXPECT_EQ(out.getCurPos(), in.getCurPos());
   EXPECT_STREQ(kBase, to.mBaseShape);
   EXPECT_STREQ("shapes/walk.dsq", to.mSequence[0]);
   // The entry moves from slot 2 to slot 1. Preload stops at an empty field, so sending the gap as
   // it is would hide this entry from the client.
   EXPECT_STREQ("shapes/run.dsq Running", to.mSequence[1]);
   for (U32 i = 2; i < TSShapeConstructor::MaxSequences; i++)
      EXPECT_STREQ("", to.mSequence[i]) << i;
}

TEST_F(ShapeConstructorTest, ScriptsDeclareConstructorsAndSeeTheirPreloadErrors)
{
   // Each block gets a base file of its own, because imports change the loaded shape and blocks
   // naming one file would share it.
   const std::string base = ShapeWriter::write(ShapeWriter::minimal(24));
   env.addFile("shapes/lost.dts", base);
   env.addFile("shapes/odd.dts", base);
   ShapeWriter::Shape future = ShapeWriter::minimal(24);
   // One above the newest version the reader accepts.
   future.version = 25;
   env.addFile("shapes/future.dts", ShapeWriter::write(future));
   ConsoleCapture console;
   // An echo follows each declaration: isObject prints 0 when the preload failed and the object
   // was taken away again.
   Con::evaluate("datablock TSShapeConstructor(GoodShape) { baseShape = \"shapes/base.dts\";"
                 " sequence0 = \"shapes/walk.dsq Walking\"; };"
                 "echo(\"good\" SPC isObject(GoodShape));"
                 "datablock TSShapeConstructor(LostShape) { baseShape = \"shapes/lost.dts\";"
                 " sequence0 = \"shapes/gone.dsq\"; };"
                 "echo(\"lost\" SPC isObject(LostShape));"
                 "datablock TSShapeConstructor(OddShape) { baseShape = \"shapes/odd.dts\";"
                 " sequence0 = \"shapes/walk.dsq\"; };"
                 "echo(\"odd\" SPC isObject(OddShape));"
                 "datablock TSShapeConstructor(FutureShape) { baseShape = \"shapes/future.dts\"; };"
                 "echo(\"future\" SPC isObject(FutureShape));");
   // Joined with line ends, the output can be searched across two lines. This checks that the
   // preload error comes directly before the matching "lost 0" or "odd 0".
   std::string all;
   for (const std::string& line : console.texts())
      all += line + "\n";
   EXPECT_NE(std::string::npos, all.find("good 1\n")) << all;
   EXPECT_NE(std::string::npos,
             all.find(": preload failed for LostShape: Missing sequence shapes/gone.dsq for shapes/lost.dts.\nlost 0\n"))
      << all;
   // The minimal shape has no node "arm".
   EXPECT_NE(std::string::npos,
             all.find("Sequence import failed:  sequence node \"arm\" not found in base shape.\n"))
      << all;
   EXPECT_NE(std::string::npos,
             all.find(": preload failed for OddShape: Load sequence shapes/walk.dsq failed for shapes/odd.dts.\nodd 0\n"))
      << all;
   EXPECT_NE(std::string::npos,
             all.find("Error: attempt to load a version 25 dts-shape, can currently only load version 24 and "
                      "before.\n"))
      << all;
   EXPECT_NE(std::string::npos, all.find("future 0\n")) << all;
}
