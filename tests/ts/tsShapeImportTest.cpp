// Sequence files imported into a writer-built shape.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memStream.h"
#include "platformLinux/consoleCapture.h"
#include "ts/sequenceWriter.h"
#include "ts/shapeTestSupport.h"

using ShapeTests::readShape;

namespace
{
/// The minimal shape with a second node "arm" under "root".
ShapeWriter::Shape armShape(S32 version = 24)
{
   // The added node joins the only subshape, whose node count must grow to 2 to cover it. The name
   // has to be pushed first, because the node takes the last index of the name table: the minimal
   // shape has five names, so "arm" becomes name 5. Its parent is node 0, "root", and the three
   // links stay at -1 because loading rebuilds them.
   ShapeWriter::Shape s = ShapeWriter::minimal(version);
   s.names.push_back("arm");
   s.nodes.push_back({(S32)s.names.size() - 1, 0, -1, -1, -1});
   s.subShapes[0].numNodes = 2;
   return s;
}

// Runs importSequences over bytes held in memory and returns its result. The fixed name "walk.dsq"
// is the one the refusal tests expect inside the console messages.
bool import(TSShape& shape, const std::string& bytes)
{
   // The stream wants a writable buffer, so it gets a private copy, which must outlive the import.
   // An empty input is passed as a null buffer of size 0; the truncation test uses that path at
   // length 0.
   std::string copy = bytes;
   MemStream stream((U32)copy.size(), copy.empty() ? nullptr : &copy[0], true, false);
   return shape.importSequences(stream, "walk.dsq");
}

/// Everything an import may change.
struct Snapshot
{
   // These are table lengths, not contents. A growing table shows up in the comparison, while a
   // value changed in place does not.
   size_t sequences, names, rotations, translations, uniform, aligned, arbitrary, arbitraryRots, groundT, groundR,
      triggers;
   explicit Snapshot(const TSShape& s)
      : sequences(s.sequences.size()), names(s.names.size()), rotations(s.nodeRotations.size()),
        translations(s.nodeTranslations.size()), uniform(s.nodeUniformScales.size()),
        aligned(s.nodeAlignedScales.size()), arbitrary(s.nodeArbitraryScaleFactors.size()),
        arbitraryRots(s.nodeArbitraryScaleRots.size()), groundT(s.groundTranslations.size()),
        groundR(s.groundRotations.size()), triggers(s.triggers.size())
   {
   }
   // Comparing raw bytes works because all members are size_t, which leaves no padding between
   // them. A member of a narrower type could add padding with undefined bytes and make equal
   // snapshots differ.
   bool operator==(const Snapshot& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
};
}

// The shape is built at version 24 each time, and the sequence file alone changes version. Older
// layouts must therefore end up with the same bases, triggers and node sets as the current one.
TEST(TSShapeImport, AppendsSequenceTablesAndTriggersAtTheShapesOffsets)
{
   for (S32 version : {24, 22, 21, 18, 17})
   {
      SCOPED_TRACE(version);
      // A fresh shape for each version keeps the starting lengths the same, so one import never
      // sees the tables left by another.
      std::unique_ptr<TSShape> shape = readShape(armShape());
      ASSERT_NE(nullptr, shape);
      const Snapshot before(*shape);
      SequenceWriter::File file = SequenceWriter::walk(version);
      ASSERT_TRUE(import(*shape, SequenceWriter::write(file)));
      ASSERT_EQ(before.sequences + 1, shape->sequences.size());
      const TSShape::Sequence& s = shape->sequences.back();
      EXPECT_STREQ("walk", shape->getName(s.nameIndex));
      // Stored bases are positions in the shape's tables, so the first imported state must land
      // exactly where the table ended before the import.
      EXPECT_EQ((S32)before.rotations, s.baseRotation);
      EXPECT_EQ((S32)before.translations, s.baseTranslation);
      // One animated node with two states adds two entries. The second one is checked by value,
      // 200 for the rotation and 2.0 for the translation, to show that the data arrived in order
      // and not just in the right amount.
      EXPECT_EQ(before.rotations + 2, shape->nodeRotations.size());
      EXPECT_EQ(200, shape->nodeRotations[(U32)s.baseRotation + 1].x);
      EXPECT_EQ(2.0f, shape->nodeTranslations[(U32)s.baseTranslation + 1].x);
      // File node 1 ("arm") is shape node 1.
      EXPECT_TRUE(s.rotationMatters.test(1));
      EXPECT_EQ(1u, s.rotationMatters.count());
      // The minimal shape already owns one trigger at index 0, so the imported trigger sits at
      // index 1 and the sequence has to point there.
      EXPECT_EQ((S32)before.triggers, s.firstTrigger);
      ASSERT_EQ(before.triggers + 1, shape->triggers.size());
      EXPECT_EQ(5u, shape->triggers.back().state);
      EXPECT_EQ(0.25f, shape->triggers.back().pos);
   }
}

// The file lists its nodes in the opposite order to the shape, so file node 0 is shape node 1. A
// set member copied across without mapping would mark "root" instead of "arm".
TEST(TSShapeImport, NodeMapFollowsNamesNotFileOrder)
{
   std::unique_ptr<TSShape> shape = readShape(armShape());
   ASSERT_NE(nullptr, shape);
   SequenceWriter::File file = SequenceWriter::walk(24);
   file.nodeNames = {"ARM", "root"};   // names compare without case
   // Each set keeps a single member, so the two states per table in the file still match what the
   // sequence claims. Only the member's number changes, from 1 to 0.
   file.sequences[0].rotationMatters.clearAll();
   file.sequences[0].rotationMatters.set(0);
   file.sequences[0].translationMatters = file.sequences[0].rotationMatters;
   ASSERT_TRUE(import(*shape, SequenceWriter::write(file)));
   EXPECT_TRUE(shape->sequences.back().rotationMatters.test(1));
   EXPECT_FALSE(shape->sequences.back().rotationMatters.test(0));
}

// The scale flag decides which of three tables baseScale points into, so the offset added on
// import must be the length of that table and no other.
TEST(TSShapeImport, ScaleBasesMoveByTheirOwnTablesOffset)
{
   const struct
   {
      U32 flag;
   } kinds[] = {{TSShape::Sequence::UniformScale}, {TSShape::Sequence::AlignedScale},
                {TSShape::Sequence::ArbitraryScale}};
   for (const auto& kind : kinds)
   {
      SCOPED_TRACE(kind.flag);
      ShapeWriter::Shape base = armShape();
      // Different lengths for the three tables, so a wrong offset shows.
      base.uniformScales = {1.0f};
      base.alignedScales = {Point3F(1, 1, 1), Point3F(1, 1, 1)};
      base.arbitraryScaleFactors = {Point3F(1, 1, 1), Point3F(1, 1, 1), Point3F(1, 1, 1)};
      // The rotations of arbitrary scales run parallel to their factors, so both tables get three
      // entries here and two in the file below.
      base.arbitraryScaleRots.resize(3, Quat16{0, 0, 0, 32767});
      std::unique_ptr<TSShape> shape = readShape(base);
      ASSERT_NE(nullptr, shape);
      SequenceWriter::File file = SequenceWriter::walk(24);
      file.sequences[0].flags |= kind.flag;
      file.sequences[0].scaleMatters.set(1);
      // All three file tables are filled in every round. The flag alone then decides which offset
      // is right, and a mix-up cannot hide behind an empty table.
      file.uniformScales = {2.0f, 3.0f};
      file.alignedScales = {Point3F(2, 2, 2), Point3F(3, 3, 3)};
      file.arbitraryScaleFactors = {Point3F(2, 2, 2), Point3F(3, 3, 3)};
      file.arbitraryScaleRots.resize(2, Quat16{0, 0, 0, 32767});
      ASSERT_TRUE(import(*shape, SequenceWriter::write(file)));
      // The expected base is the length of the chosen table in the shape before the import: 1
      // uniform, 2 aligned or 3 arbitrary scales.
      const S32 expected = kind.flag == TSShape::Sequence::UniformScale ? 1 : kind.flag == TSShape::Sequence::AlignedScale ? 2 : 3;
      EXPECT_EQ(expected, shape->sequences.back().baseScale);
   }
}

// In a version 21 file a ground frame is an entry of the node rotation and translation tables. The
// import has to copy it to the shape's ground tables and rewrite the sequence's index to match.
TEST(TSShapeImport, OldFilesTakeGroundFramesFromTheNodeTransforms)
{
   std::unique_ptr<TSShape> shape = readShape(armShape());
   ASSERT_NE(nullptr, shape);
   SequenceWriter::File file = SequenceWriter::walk(21);
   file.rotations.push_back(Quat16{7, 0, 0, 1});
   file.translations.push_back(Point3F(9, 8, 7));
   // Index 4 less the two nodes gives entry 2, the one just pushed behind the two keyframe states.
   file.sequences[0].firstGroundFrame = 4;   // counts the two file nodes
   file.sequences[0].numGroundFrames = 1;
   const size_t groundBefore = shape->groundTranslations.size();
   ASSERT_TRUE(import(*shape, SequenceWriter::write(file)));
   ASSERT_EQ(groundBefore + 1, shape->groundTranslations.size());
   // The index now refers to the shape's ground table, and the distinctive values 9 and 7 prove
   // that the pushed entry was the one copied.
   EXPECT_EQ((S32)groundBefore, shape->sequences.back().firstGroundFrame);
   EXPECT_EQ(9.0f, shape->groundTranslations.back().x);
   EXPECT_EQ(7, shape->groundRotations.back().x);
}

// Each case spoils one thing in an otherwise valid file, and the import must return false, report
// the cause and add nothing. The ranges are missed by the smallest step: two rotations from base 1
// need entries 1 and 2 of a table that ends at 1, two triggers are claimed where one exists, and
// set member 2 is named where the nodes are 0 and 1.
TEST(TSShapeImport, RefusedFilesLeaveTheShapeAsItWas)
{
   const struct
   {
      const char* what;
      // The entries are lambdas without captures, which convert to this plain function pointer.
      void (*damage)(SequenceWriter::File&);
      const char* message;
   } cases[] = {
      {"newer version", [](SequenceWriter::File& f) { f.version = 25; },
       "error: Sequence import failed:  shape exporter newer than running executable."},
      {"node twice", [](SequenceWriter::File& f) { f.nodeNames = {"arm", "arm"}; },
       "error: Sequence import failed: sequence node \"arm\" duplicated more in sequence than in shape."},
      {"unknown node", [](SequenceWriter::File& f) { f.nodeNames = {"root", "leg"}; },
       "error: Sequence import failed:  sequence node \"leg\" not found in base shape."},
      {"set member beyond the file's nodes", [](SequenceWriter::File& f) { f.sequences[0].rotationMatters.set(2); },
       "error: Sequence import failed: \"walk.dsq\" does not fit the base shape."},
      {"base beyond the table", [](SequenceWriter::File& f) { f.sequences[0].baseRotation = 1; },
       "error: Sequence import failed: \"walk.dsq\" does not fit the base shape."},
      {"trigger range beyond the file's triggers", [](SequenceWriter::File& f) { f.sequences[0].numTriggers = 2; },
       "error: Sequence import failed: \"walk.dsq\" does not fit the base shape."},
      {"negative keyframes", [](SequenceWriter::File& f) { f.sequences[0].numKeyframes = -1; },
       "error: Sequence import failed: \"walk.dsq\" does not fit the base shape."},
      {"name longer than 255 bytes", [](SequenceWriter::File& f) { f.sequenceNames[0] = std::string(256, 'w'); },
       "error: Sequence import failed: \"walk.dsq\" is damaged or short."},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::unique_ptr<TSShape> shape = readShape(armShape());
      ASSERT_NE(nullptr, shape);
      // Taken after loading and before the import, so the comparison at the end covers the import
      // alone.
      const Snapshot before(*shape);
      SequenceWriter::File file = SequenceWriter::walk(24);
      c.damage(file);
      FileTests::ConsoleCapture console;
      EXPECT_FALSE(import(*shape, SequenceWriter::write(file)));
      EXPECT_TRUE(console.contains(c.message));
      EXPECT_TRUE(before == Snapshot(*shape));
   }
}

// Cuts the file at every length from 0 up to one byte short of whole, in a current and an older
// layout. A cut near the end comes after most data has been read, so nothing may reach the shape
// until the whole file has been accepted.
TEST(TSShapeImport, EveryTruncationIsRefusedWithoutChange)
{
   for (S32 version : {24, 21})
   {
      const std::string whole = SequenceWriter::write(SequenceWriter::walk(version));
      std::unique_ptr<TSShape> shape = readShape(armShape());
      ASSERT_NE(nullptr, shape);
      const Snapshot before(*shape);
      FileTests::ConsoleCapture console;
      for (size_t length = 0; length < whole.size(); length++)
      {
         EXPECT_FALSE(import(*shape, whole.substr(0, length))) << length;
         // One shape serves all lengths, so a change would spoil every later comparison. That is
         // why this check stops the test, while a wrongly accepted length is merely recorded.
         ASSERT_TRUE(before == Snapshot(*shape)) << length;
      }
   }
}

// Covers the lookup on its own: a known name gives its index, an unknown one gives -1 or is added
// on request, and an empty or overlong one gives -1 even when adding is allowed.
TEST(TSShapeImport, ReadNameFindsAddsAndRefuses)
{
   std::unique_ptr<TSShape> shape = readShape(armShape());
   ASSERT_NE(nullptr, shape);
   // Builds the stored form of a name, a four-byte length followed by the characters without a
   // terminator.
   auto name = [](const std::string& text, S32 length) {
      std::string out((const char*)&length, 4);
      return out + text;
   };
   const size_t names = shape->names.size();
   // The order matters because all cases share one shape. "jump" must be looked up without adding
   // before it is added; once added, it takes the old name count as its index, which is 6 here.
   const struct
   {
      std::string bytes;
      bool add;
      S32 expected;
      size_t namesAfter;
   } cases[] = {
      {name("ROOT", 4), false, 0, names},
      {name("", 0), true, -1, names},
      {name("jump", 4), false, -1, names},
      {name(std::string(256, 'x'), 256), true, -1, names},
      {name("jump", 4), true, (S32)names, names + 1},
   };
   for (const auto& c : cases)
   {
      std::string copy = c.bytes;
      MemStream stream((U32)copy.size(), &copy[0], true, false);
      // Skipping the four length bytes leaves the text for the failure message. For the empty name
      // this starts exactly at the end of the string, which substr allows.
      EXPECT_EQ(c.expected, shape->readName(stream, c.add)) << c.bytes.substr(4, 8);
      EXPECT_EQ(c.namesAfter, shape->names.size());
   }
}

TEST(TSShapeImport, OldKeyframeDataIsReorderedMemberByMember)
{
   std::unique_ptr<TSShape> shape = readShape(armShape());
   ASSERT_NE(nullptr, shape);
   // The minimal shape has no node rotations or translations, so the same base serves both tables
   // below.
   const U32 base = shape->nodeRotations.size();
   ASSERT_TRUE(import(*shape, SequenceWriter::write(SequenceWriter::sweep())));
   const TSShape::Sequence& s = shape->sequences.back();
   EXPECT_STREQ("sweep", shape->getName(s.nameIndex));
   EXPECT_EQ((S32)base, s.baseRotation);
   EXPECT_EQ((S32)base, s.baseTranslation);
   ASSERT_EQ(base + 4, shape->nodeRotations.size());
   // Two nodes with two keyframes each: node 0 holds 1 then 11, node 1 holds 2 then 12. Stored by
   // keyframe, the same states read 1, 2, 11, 12.
   const S16 expected[] = {1, 11, 2, 12};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(expected[i], shape->nodeRotations[base + i].x) << i;
      EXPECT_EQ((F32)expected[i], shape->nodeTranslations[base + i].x) << i;
   }
}

TEST(TSShapeImport, OldKeyframesOutsideTheFileAreRefused)
{
   SequenceWriter::File file = SequenceWriter::sweep();
   // From keyframe 1, two keyframes of two nodes reach past the file's states.
   file.firstKeyframes = {1};
   std::unique_ptr<TSShape> shape = readShape(armShape());
   ASSERT_NE(nullptr, shape);
   const Snapshot before(*shape);
   FileTests::ConsoleCapture console;
   EXPECT_FALSE(import(*shape, SequenceWriter::write(file)));
   EXPECT_TRUE(before == Snapshot(*shape));
}

// Exercises the reordering directly on plain integers, with a -1 at each end to show that entries
// outside the range stay put.
TEST(TSShapeKeyframes, StatesStoredByKeyframeAreRewrittenByMember)
{
   // Two keyframes of three nodes: k0n0 k0n1 k0n2 k1n0 k1n1 k1n2.
   S32 data[] = {-1, 0, 1, 2, 10, 11, 12, -1};
   // With start 1, the state of keyframe k and node n moves from 1 + k * 3 + n to 1 + n * 2 + k.
   // The value 10 (k = 1, n = 0) goes from index 4 to index 2.
   ASSERT_TRUE(TSShape::rearrangeStates(1, 2, 3, data, sizeof(S32), 8));
   const S32 expected[] = {-1, 0, 10, 1, 11, 2, 12, -1};
   for (int i = 0; i < 8; i++)
      EXPECT_EQ(expected[i], data[i]) << i;
   // Six states from index 3 would end at 9, past the eight entries, so the call is refused. Zero
   // keyframes from index 7 cover no states and succeed.
   EXPECT_FALSE(TSShape::rearrangeStates(3, 2, 3, data, sizeof(S32), 8));
   EXPECT_TRUE(TSShape::rearrangeStates(7, 0, 3, data, sizeof(S32), 8));   // nothing to do
}

TEST(TSShapeImport, OldKeyframeIndexOutsideTheFileIsRefused)
{
   SequenceWriter::File file = SequenceWriter::sweep();
   // Here the starting keyframe itself is out of range: four states of two nodes make keyframes 0
   // and 1. In the test with start 1, the start exists and the range runs over the end.
   file.firstKeyframes = {2};
   std::unique_ptr<TSShape> shape = readShape(armShape());
   ASSERT_NE(nullptr, shape);
   const Snapshot before(*shape);
   FileTests::ConsoleCapture console;
   EXPECT_FALSE(import(*shape, SequenceWriter::write(file)));
   EXPECT_TRUE(console.contains("error: Sequence import failed: \"walk.dsq\" does not fit the base shape."));
   EXPECT_TRUE(before == Snapshot(*shape));
}

// Loads the same sequence by two routes, imported into a version 24 shape and stored in a shape
// file of the sequence's own version, and expects equal results. The two versions lie on either
// side of 22, where the storage of ground frames differs.
TEST(TSShapeImport, AnImportedSequenceEqualsTheSameSequenceStoredInTheShape)
{
   for (S32 version : {24, 21})
   {
      SCOPED_TRACE(version);
      SequenceWriter::File file = SequenceWriter::walk(version);
      if (version < 22)
      {
         // A ground frame kept among the node transforms; its index counts
         // the two file nodes, as the bases do.
         file.rotations.push_back(Quat16{7, 0, 0, 1});
         file.translations.push_back(Point3F(9, 8, 7));
         file.sequences[0].firstGroundFrame = 4;
         file.sequences[0].numGroundFrames = 1;
      }
      std::unique_ptr<TSShape> imported = readShape(armShape());
      ASSERT_NE(nullptr, imported);
      ASSERT_TRUE(import(*imported, SequenceWriter::write(file)));

      // The same sequence stored in a shape file of the same version.
      ShapeWriter::Shape stored = armShape(version);
      stored.names.push_back("walk");
      // The tables go in unchanged, because the stored shape has the same two nodes as the file
      // and its bases therefore count from the same place.
      stored.nodeRotations = file.rotations;
      stored.nodeTranslations = file.translations;
      // Must be read before the file's triggers are appended, since it is the offset that the
      // import would add.
      const S32 triggerBase = (S32)stored.triggers.size();
      for (const TSShape::Trigger& t : file.triggers)
         stored.triggers.push_back(t);
      TSShape::Sequence seq = file.sequences[0];
      // The file's own name index means nothing in this shape, so it is replaced by that of the
      // "walk" just pushed. The first trigger is shifted by hand, as a stored sequence counts from
      // the start of the shape's trigger list.
      seq.nameIndex = (S32)stored.names.size() - 1;
      seq.firstTrigger += triggerBase;
      stored.sequences.push_back(seq);
      std::unique_ptr<TSShape> direct = readShape(stored);
      ASSERT_NE(nullptr, direct);

      ASSERT_EQ(direct->sequences.size(), imported->sequences.size());
      const TSShape::Sequence& a = imported->sequences.back();
      const TSShape::Sequence& b = direct->sequences.back();
      EXPECT_STREQ(direct->getName(b.nameIndex), imported->getName(a.nameIndex));
      // Both arrays must list the fields in the same order, because a failure reports just the
      // position in the list.
      const S32 fieldsA[] = {a.numKeyframes, a.baseRotation, a.baseTranslation, a.baseScale, a.baseObjectState,
                             a.baseDecalState, a.firstGroundFrame, a.numGroundFrames, a.firstTrigger, a.numTriggers,
                             a.priority, (S32)a.flags, (S32)a.dirtyFlags};
      const S32 fieldsB[] = {b.numKeyframes, b.baseRotation, b.baseTranslation, b.baseScale, b.baseObjectState,
                             b.baseDecalState, b.firstGroundFrame, b.numGroundFrames, b.firstTrigger, b.numTriggers,
                             b.priority, (S32)b.flags, (S32)b.dirtyFlags};
      for (size_t i = 0; i < sizeof(fieldsA) / sizeof(fieldsA[0]); i++)
         EXPECT_EQ(fieldsB[i], fieldsA[i]) << "field " << i;
      EXPECT_EQ(b.duration, a.duration);
      EXPECT_EQ(0, std::memcmp(&a.rotationMatters, &b.rotationMatters, sizeof(TSIntegerSet)));
      EXPECT_EQ(0, std::memcmp(&a.translationMatters, &b.translationMatters, sizeof(TSIntegerSet)));
      // The lengths must match before the loop indexes both shapes. The loop also uses this count
      // for the translations, which the file holds in equal number.
      ASSERT_EQ(direct->nodeRotations.size(), imported->nodeRotations.size());
      for (U32 i = 0; i < direct->nodeRotations.size(); i++)
      {
         EXPECT_EQ(0, std::memcmp(&direct->nodeRotations[i], &imported->nodeRotations[i], sizeof(Quat16))) << i;
         EXPECT_EQ(direct->nodeTranslations[i].x, imported->nodeTranslations[i].x) << i;
      }
      ASSERT_EQ(direct->groundTranslations.size(), imported->groundTranslations.size());
      for (U32 i = 0; i < direct->groundTranslations.size(); i++)
      {
         EXPECT_EQ(direct->groundTranslations[i].x, imported->groundTranslations[i].x) << i;
         EXPECT_EQ(direct->groundRotations[i].x, imported->groundRotations[i].x) << i;
      }
      ASSERT_EQ(direct->triggers.size(), imported->triggers.size());
      for (U32 i = 0; i < direct->triggers.size(); i++)
      {
         EXPECT_EQ(direct->triggers[i].state, imported->triggers[i].state) << i;
         EXPECT_EQ(direct->triggers[i].pos, imported->triggers[i].pos) << i;
      }
   }
}
