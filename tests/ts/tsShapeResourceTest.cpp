// Shapes as resources, and the animated texture lists read beside them.

#include <gtest/gtest.h>

#include "dgl/textureTestSupport.h"
#include "platformLinux/consoleCapture.h"
#include "ts/shapeWriter.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

using namespace TextureTests;

namespace
{
// Each test starts with a fresh environment in which .dts files are built by constructTSShape. The
// console is captured from construction on, so a test can check the message of a failed read.
class ShapeResources : public ::testing::Test
{
protected:
   TextureEnvironment env;
   FileTests::ConsoleCapture console;

   void SetUp() override
   {
      // Cleared before the environment is set up and set to true again only after it is torn down,
      // so both steps run with the flag off.
      gDGLRender = false;
      env.setUp();
      ResourceManager->registerExtension(".dts", constructTSShape);
   }
   void TearDown() override
   {
      env.tearDown();
      gDGLRender = true;
   }

   /// A shape with one IFL material ("anim.ifl" in slot 2) and, when given,
   /// its list file.
   TSShape* iflShape(const char* list)
   {
      // The files have to be in the environment before the load below looks for them.
      env.addFile("shapes/ship.dts", ShapeWriter::write(ShapeWriter::assorted(24)));
      // Null means that no list file exists at all, which is not the same as a list that is empty.
      if (list)
         env.addFile("shapes/anim.ifl", list);
      ResourceObject* entry = ResourceManager->load("shapes/ship.dts");
      if (!entry)
         return nullptr;
      // The lock taken by load is given back at once, so the returned pointer is borrowed: callers
      // must not use it after a purge.
      ResourceManager->unlock(entry);
      return (TSShape*)entry->mInstance;
   }
};
}

TEST_F(ShapeResources, OneFileIsOneSharedShape)
{
   env.addFile("shapes/box.dts", ShapeWriter::write(ShapeWriter::minimal(24)));
   Resource<TSShape> a = ResourceManager->load("shapes/box.dts");
   Resource<TSShape> b = ResourceManager->load("shapes/box.dts");
   ASSERT_TRUE(bool(a));
   // Both handles must lead to the same object in memory, not to two equal shapes read from one
   // file.
   EXPECT_EQ((TSShape*)a, (TSShape*)b);
   EXPECT_EQ(0, a->findName("root"));
}

TEST_F(ShapeResources, AFailedReadLeavesNothingLocked)
{
   std::string bytes = ShapeWriter::write(ShapeWriter::assorted(24));
   // Half of the bytes are cut off, so the reader runs out of data partway through the shape.
   bytes.resize(bytes.size() / 2);
   env.addFile("shapes/broken.dts", bytes);
   EXPECT_EQ(nullptr, ResourceManager->load("shapes/broken.dts"));
   // The failed load returns null, but the entry for the file is still found, which lets the test
   // look at its state.
   ResourceObject* entry = ResourceManager->find("shapes/broken.dts");
   ASSERT_NE(nullptr, entry);
   // The failing path has to give back its own lock, since the caller got no pointer to unlock.
   EXPECT_EQ(0, entry->mLockCount);
   EXPECT_EQ(nullptr, entry->mInstance);
   EXPECT_TRUE(console.contains("error: Error: bad shape file."));
}

TEST_F(ShapeResources, IflListsAppendTheirFrames)
{
   // The first line has an extension to strip and a duration of 2. The second has leading blanks,
   // no duration and no line end, and counts as duration 1.
   TSShape* shape = iflShape("frame1.png 2\n\t  frame2");
   ASSERT_NE(nullptr, shape);
   // Frames are appended, so the old size is also the index of the first new material.
   const U32 before = shape->materialList->size();
   shape->readIflMaterials("shapes");
   ASSERT_EQ(before + 2, shape->materialList->size());
   EXPECT_STREQ("frame1", shape->materialList->getMaterialName(before));
   EXPECT_STREQ("frame2", shape->materialList->getMaterialName(before + 1));
   EXPECT_EQ((U32)TSMaterialList::IflFrame, shape->materialList->getFlags(before + 1));
   const TSShape::IflMaterial& ifl = shape->iflMaterials[0];
   EXPECT_EQ((S32)before, ifl.firstFrame);
   EXPECT_EQ(2, ifl.numFrames);
   EXPECT_EQ(0, ifl.firstFrameOffTimeIndex);
   ASSERT_EQ(2u, shape->iflFrameOffTimes.size());
   // Off times are running sums in thirtieths of a second: 2, then 2 + 1 = 3.
   EXPECT_FLOAT_EQ(2.0f / 30.0f, shape->iflFrameOffTimes[0]);
   EXPECT_FLOAT_EQ(3.0f / 30.0f, shape->iflFrameOffTimes[1]);
   EXPECT_TRUE(shape->mFlags & TSShape::IflInit);

   shape->readIflMaterials("shapes");
   EXPECT_EQ(before + 2, shape->materialList->size()) << "read once";
}

TEST_F(ShapeResources, IflListsMissingOrWithLongLines)
{
   TSShape* missing = iflShape(nullptr);
   ASSERT_NE(nullptr, missing);
   const U32 before = missing->materialList->size();
   missing->readIflMaterials("shapes");
   EXPECT_EQ(before, missing->materialList->size());
   EXPECT_EQ(2, missing->iflMaterials[0].firstFrame) << "the material slot itself";
   EXPECT_EQ(0, missing->iflMaterials[0].numFrames);
   // Drops the first shape so that the second iflShape reads the file again; missing must not be
   // used from here on.
   ResourceManager->purge();

   // Longer than the 511 characters that are kept of a line, so the cut falls inside the name and
   // the " 4" behind it goes too.
   const std::string longName(700, 'n');
   TSShape* shape = iflShape((longName + " 4\r\nshort 3\r\n").c_str());
   ASSERT_NE(nullptr, shape);
   const U32 first = shape->materialList->size();
   shape->readIflMaterials("shapes");
   ASSERT_EQ(first + 2, shape->materialList->size());
   EXPECT_EQ(511u, strlen(shape->materialList->getMaterialName(first))) << "cut at 511 characters";
   EXPECT_STREQ("short", shape->materialList->getMaterialName(first + 1));
   // The cut line falls back to duration 1, and 1 + 3 = 4. Had its own 4 survived, the sum would
   // be 7.
   EXPECT_FLOAT_EQ(4.0f / 30.0f, shape->iflFrameOffTimes[1]) << "the cut line's duration was lost with it";
}
