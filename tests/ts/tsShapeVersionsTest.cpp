// What each shape file version changes: node states and ground frames of
// old files, sequence flags, old skins turned into objects, merged details,
// reflection amounts, decal bodies.

#include <gtest/gtest.h>

#include "ts/shapeTestSupport.h"
#include "ts/tsMaterialList.h"

using namespace ShapeTests;
using ShapeWriter::Shape;

namespace
{
// Points that differ only in x, so a test can tell from one number which state ended up where.
Point3F p(F32 x)
{
   return Point3F(x, 0, 0);
}
}

TEST(TSShapeVersions, Version21KeepsGroundFramesAmongTheNodeStates)
{
   Shape s = ShapeWriter::minimal(21);
   // Node states after the one node's defaults: two animated states, then
   // two ground frames.
   Quat16 q;
   q.identity();
   // 10 and 11 are the animated states, 20 and 21 the ground frames; the x values show below which
   // ones were picked.
   s.nodeTranslations = {p(10), p(11), p(20), p(21)};
   s.nodeRotations = {q, q, q, q};
   s.sequences[0].numKeyframes = 2;
   s.sequences[0].rotationMatters.set(0);
   s.sequences[0].baseRotation = 1;   // the first state after the defaults
   // Counted with the default state in front: one default and two keyframes put the first ground
   // frame at 3.
   s.sequences[0].firstGroundFrame = 3;
   s.sequences[0].numGroundFrames = 2;
   s.sequences[0].flags = TSShape::Sequence::Blend | TSShape::Sequence::Cyclic | TSShape::Sequence::MakePath;

   auto shape = readShape(s);
   ASSERT_NE(nullptr, shape);
   // All four states stay in the node lists. The ground frames are copied to lists of their own,
   // not moved there.
   EXPECT_EQ(4u, shape->nodeRotations.size());
   EXPECT_EQ(4u, shape->nodeTranslations.size());
   // No scale state comes out of this file, so the three scale lists must stay empty.
   EXPECT_TRUE(shape->nodeUniformScales.empty());
   EXPECT_TRUE(shape->nodeAlignedScales.empty());
   EXPECT_TRUE(shape->nodeArbitraryScaleFactors.empty());
   ASSERT_EQ(2u, shape->groundTranslations.size());
   EXPECT_FLOAT_EQ(20.0f, shape->groundTranslations[0].x);
   EXPECT_FLOAT_EQ(21.0f, shape->groundTranslations[1].x);
   EXPECT_EQ(2u, shape->groundRotations.size());

   const TSShape::Sequence& seq = shape->sequences[0];
   // The ground frames now have their own lists, so the index 3 from the file becomes 0. The bases
   // drop from 1 to 0 because the defaults no longer stand in front.
   EXPECT_EQ(0, seq.firstGroundFrame);
   EXPECT_EQ(0, seq.baseRotation);
   EXPECT_EQ(0, seq.baseTranslation);
   EXPECT_EQ(0, seq.baseScale);
   EXPECT_EQ(0x38u, seq.flags) << "the three bools become flags";
   EXPECT_TRUE(seq.translationMatters.test(0)) << "translations follow rotations";
   EXPECT_EQ((U32)TSShape::Sequence::TransformDirty, seq.dirtyFlags);
   EXPECT_FALSE(shape->mMergedDetail);
}

TEST(TSShapeVersions, SequenceFlagsAndGroundFramesOfNewerFiles)
{
   for (S32 version : {22, 23, 24})
   {
      Shape s = ShapeWriter::minimal(version);
      // The 0x38 of the version 21 test plus bit 2, a scale kind. Newer files hold the flags as
      // one word, which must come back unchanged.
      s.sequences[0].flags = 0x3A;
      // Only version 24 is given separate ground lists here, so only it is checked for ground
      // frames below.
      if (version == 24)
      {
         Quat16 q;
         q.identity();
         s.groundTranslations = {p(5), p(6)};
         s.groundRotations = {q, q};
         s.sequences[0].numGroundFrames = 2;
      }
      auto shape = readShape(s);
      ASSERT_NE(nullptr, shape) << version;
      EXPECT_EQ(0x3Au, shape->sequences[0].flags) << version;
      // True for versions 23 and 24, false for 22.
      EXPECT_EQ(version > 22, shape->mMergedDetail) << version;
      // The scale bit of the sequence's 0x3A has to reach the flags of the shape as well.
      EXPECT_EQ(2u, shape->mFlags & TSShape::AnyScale) << "the largest scale kind";
      if (version == 24)
      {
         ASSERT_EQ(2u, shape->groundTranslations.size());
         EXPECT_FLOAT_EQ(6.0f, shape->groundTranslations[1].x);
      }
   }
}

TEST(TSShapeVersions, ReflectionAmountsArriveWithVersion21)
{
   for (S32 version = 19; version <= 24; version++)
   {
      Shape s = ShapeWriter::minimal(version);
      // Chosen to differ from 1.0, the amount that versions 19 and 20 report, so a value that was
      // really read can be told from the default.
      s.materials[0].reflectionAmount = 0.5f;
      s.materials[0].detailScale = 2.0f;
      auto shape = readShape(s);
      ASSERT_NE(nullptr, shape) << version;
      EXPECT_FLOAT_EQ(version >= 21 ? 0.5f : 1.0f, shape->materialList->getReflectionAmount(0)) << version;
      // Unlike the reflection amount, the detail scale is kept by each version in the loop.
      EXPECT_FLOAT_EQ(2.0f, shape->materialList->getDetailScale(0)) << version;
   }
}

TEST(TSShapeVersions, OldSkinsBecomeObjects)
{
   // Version 22: two detail levels; level 0 holds skins 0 and 1, level 1
   // skin 2. Object one gathers skins 0 and 2, object two skin 1 and a
   // trailing empty entry, which is dropped.
   Shape s = ShapeWriter::assorted(22);
   ShapeWriter::Mesh skin = s.skins[0];
   s.skins = {skin, skin, skin};
   // Skin 1 names skin 0 as its parent and so takes its vertices from there.
   s.skins[1].parent = 0;
   s.details.resize(2);
   // First skin and skin count for each level: level 0 starts at 0 and has two, level 1 starts at
   // 2 and has one. The larger count, two, is the number of new objects.
   s.detailFirstSkin = {0, 2};
   s.detailNumSkins = {2, 1};
   // The states of the two old objects come first, so the animated ones start at 2.
   s.sequences[0].baseObjectState = 2;

   auto shape = readShape(s);
   ASSERT_NE(nullptr, shape);
   // Two old objects and two made from skins; the new ones follow the old at 2 and 3.
   ASSERT_EQ(4, shape->objects.count);
   const TSShape::Object& first = shape->objects[2];
   const TSShape::Object& second = shape->objects[3];
   EXPECT_EQ(0, first.nameIndex);
   EXPECT_EQ(2, first.numMeshes);
   // Five meshes come before the skins. Meshes are laid out by object, not in skin order: skins 0
   // and 2 take slots 5 and 6, skin 1 takes slot 7.
   EXPECT_EQ(5, first.startMeshIndex);
   // A skin object hangs on no single node; the skin mesh carries its own node list.
   EXPECT_EQ(-1, first.nodeIndex);
   // Without the trailing empty entry the second object keeps one mesh, although there are two
   // levels.
   EXPECT_EQ(1, second.numMeshes);
   EXPECT_EQ(7, second.startMeshIndex);
   ASSERT_EQ(8, shape->meshes.count);
   for (S32 i = 5; i < 8; i++)
   {
      ASSERT_NE(nullptr, shape->meshes[i]) << i;
      EXPECT_EQ((U32)TSMesh::SkinMeshType, shape->meshes[i]->getMeshType());
   }
   // Skin 1 shares skin 0's rest pose.
   const TSSkinMesh* shared = (const TSSkinMesh*)shape->meshes[7];
   ASSERT_EQ(3, shared->initialVerts.count);
   EXPECT_FLOAT_EQ(1.0f, shared->initialVerts[1].x);

   EXPECT_EQ(4, shape->subShapeNumObjects[0]) << "the one subshape holds the new objects";
   // Four default states, one for each object, then the two animated ones. The new defaults go in
   // at 2 and 3, fully visible, and push 0.5 and 0.25 up by two.
   ASSERT_EQ(6, shape->objectStates.count);
   EXPECT_FLOAT_EQ(1.0f, shape->objectStates[2].vis);
   EXPECT_FLOAT_EQ(1.0f, shape->objectStates[3].vis);
   EXPECT_FLOAT_EQ(0.5f, shape->objectStates[4].vis) << "old states moved up";
   EXPECT_FLOAT_EQ(0.25f, shape->objectStates[5].vis);
   // Moved from 2 to 4 along with the states; the old base would now point at the defaults of the
   // new objects.
   EXPECT_EQ(4, shape->sequences[0].baseObjectState);
}

TEST(TSShapeVersions, SkinsOfSkippedLevelsLeaveGaps)
{
   // Level 0 is not loaded: its skins 0 and 1 are read skipped, and the one
   // new object holds an empty entry for level 0 and skin 2 for level 1.
   ReaderSwitches restore;
   // A static switch, so the value would carry over into later tests if nothing put it back.
   TSShape::smNumSkipLoadDetails = 1;
   Shape s = ShapeWriter::assorted(22);
   ShapeWriter::Mesh skin = s.skins[0];
   s.skins = {skin, skin, skin};
   s.skins[1].parent = 0;
   s.details.resize(2);
   s.smallestVisibleDL = 1;
   s.detailFirstSkin = {0, 2};
   s.detailNumSkins = {2, 1};
   s.sequences[0].baseObjectState = 2;

   auto shape = readShape(s);
   ASSERT_NE(nullptr, shape);
   // Only one object is added. The second one would have held nothing but the skipped skin 1, so
   // it is not made.
   ASSERT_EQ(3, shape->objects.count);
   // The leading gap is kept, unlike a trailing one, because the place of a mesh within its object
   // tells its level: skin 2 must stay second.
   EXPECT_EQ(2, shape->objects[2].numMeshes);
   ASSERT_EQ(7, shape->meshes.count);
   EXPECT_EQ(nullptr, shape->meshes[5]);
   ASSERT_NE(nullptr, shape->meshes[6]);
   EXPECT_EQ(3, ((const TSSkinMesh*)shape->meshes[6])->initialVerts.count);
   // One new object moves the base by one, from 2 to 3.
   EXPECT_EQ(3, shape->sequences[0].baseObjectState);
}

TEST(TSShapeVersions, EveryMeshKindOfEveryVersion)
{
   for (S32 version = 19; version <= 24; version++)
   {
      auto shape = readShape(ShapeWriter::assorted(version));
      ASSERT_NE(nullptr, shape) << version;
      // The casts in this test check nothing themselves. Each getMeshType check has to pass before
      // members of the derived mesh are read.
      const TSDecalMesh* decal = (const TSDecalMesh*)shape->meshes[4];
      ASSERT_NE(nullptr, decal);
      ASSERT_EQ((U32)TSMesh::DecalMeshType, decal->getMeshType());
      ASSERT_EQ(1, decal->decalPrimitives.count);
      EXPECT_EQ(3, decal->decalPrimitives[0].numElements);
      ASSERT_EQ(3, decal->decalIndices.count);
      EXPECT_EQ(2, decal->decalIndices[2]);
      // The count is asserted first because the next line reads element 0. S runs along x and T
      // along y.
      ASSERT_EQ(1, decal->texgenS.count) << "planes from version 19";
      EXPECT_FLOAT_EQ(1.0f, decal->texgenS[0].x);
      EXPECT_FLOAT_EQ(1.0f, decal->texgenT[0].y);

      const TSSortedMesh* sorted = (const TSSortedMesh*)shape->meshes[2];
      ASSERT_EQ((U32)TSMesh::SortedMeshType, sorted->getMeshType());
      ASSERT_EQ(1, sorted->clusters.count);
      EXPECT_EQ(1, sorted->clusters[0].endPrimitive);
      EXPECT_EQ(4, sorted->numVerts[0]);
      EXPECT_EQ(2, sorted->getNumPolys());

      const TSSortedMesh* child = (const TSSortedMesh*)shape->meshes[3];
      EXPECT_EQ(2, child->parentMesh);
      // Compares addresses, not contents: the child has to use the parent's vertices and not a
      // copy of them.
      EXPECT_EQ(sorted->verts.address, child->verts.address) << "shared with the parent";

      // A version 22 file stores its skin apart from the meshes and has it turned into an object,
      // as OldSkinsBecomeObjects checks. It must land in slot 5 for each version here.
      const TSSkinMesh* skin = (const TSSkinMesh*)shape->meshes[5];
      ASSERT_NE(nullptr, skin);
      ASSERT_EQ((U32)TSMesh::SkinMeshType, skin->getMeshType());
      EXPECT_EQ(3, skin->vertexIndex.count);
      EXPECT_EQ(1, skin->nodeIndex[0]);
      EXPECT_EQ(1, skin->initialTransforms.count);
      EXPECT_FLOAT_EQ(1.0f, skin->initialTransforms[0][0]);
   }
}
