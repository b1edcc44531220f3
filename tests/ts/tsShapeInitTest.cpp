// What a shape derives after reading: links, fading, skipped detail levels,
// polygon counts, merge buffers, translucency, look-ups and billboard
// parameters.

#include <gtest/gtest.h>

#include "ts/shapeTestSupport.h"
#include "ts/tsMaterialList.h"

using namespace ShapeTests;
using ShapeWriter::Shape;

namespace
{
/// One subshape, one node, objects with the given mesh counts; detail
/// level d uses mesh d of every object.
Shape layered(const std::vector<S32>& meshesPerObject, S32 levels)
{
   // The node, names and materials of minimal stay; objects, meshes and object states are rebuilt
   // below, so their indices have to agree with one another.
   Shape s = ShapeWriter::minimal(24);
   s.objects.clear();
   s.meshes.clear();
   s.objectStates.clear();
   for (S32 count : meshesPerObject)
   {
      // The start mesh is read before this object's meshes are pushed, so each object owns one
      // unbroken run. With counts {3, 3} the runs start at 0 and 3.
      s.objects.push_back({1, count, (S32)s.meshes.size(), 0, -1, -1});
      s.objectStates.push_back({1.0f, 0, 0});
      // Mesh i gets 3 + i vertices, which lets a test tell from the vertex count which detail
      // level a mesh belongs to.
      for (S32 i = 0; i < count; i++)
         s.meshes.push_back(ShapeWriter::stripMesh(3 + i));
   }
   s.subShapes = {{0, 0, 0, 1, (S32)meshesPerObject.size(), 0}};
   s.details.clear();
   for (S32 d = 0; d < levels; d++)
      s.details.push_back({2, 0, d, 100.0f / F32(d + 1), -1, -1, 0});
   return s;
}
}

TEST(TSShapeInit, LinksNodesObjectsAndDecals)
{
   Shape s = ShapeWriter::assorted(24);
   auto shape = readShape(s);
   ASSERT_NE(nullptr, shape);
   EXPECT_EQ(1, shape->nodes[0].firstChild);
   EXPECT_EQ(2, shape->nodes[1].nextSibling);
   EXPECT_EQ(-1, shape->nodes[2].nextSibling);
   EXPECT_EQ(-1, shape->nodes[0].nextSibling);
   EXPECT_EQ(0, shape->nodes[1].firstObject);
   EXPECT_EQ(2, shape->objects[0].nextSibling) << "objects 0 and 2 hang on node 1";
   EXPECT_EQ(1, shape->nodes[2].firstObject);
   EXPECT_EQ(0, shape->objects[0].firstDecal);
}

TEST(TSShapeInit, FadesBetweenDetailLevels)
{
   Shape s = layered({1}, 1);
   // The expected values below match these levels by index. Level 1 is the last one before a level
   // with subshape -1, and it alone gets fractions: 0.15 in and 0.1 out.
   s.details = {{2, 0, 0, 100.0f, -1, -1, 0},
                {2, 0, 0, 50.0f, -1, -1, 0},
                {2, -1, 0, 20.0f, -1, -1, 0},
                {2, 0, 0, -1.0f, -1, -1, 0}};
   auto shape = readShape(s);
   ASSERT_NE(nullptr, shape);
   const F32 in[] = {-1.0f, 0.15f, 0.0f, 0.0f};
   const F32 out[] = {-1.0f, 0.1f, -1.0f, 0.0f};
   for (int i = 0; i < 4; i++)
   {
      EXPECT_FLOAT_EQ(in[i], shape->alphaIn[i]) << i;
      EXPECT_FLOAT_EQ(out[i], shape->alphaOut[i]) << i;
   }
}

TEST(TSShapeInit, SkippedDetailLevelsLeaveNullMeshesAndBorrowTheNextLevel)
{
   // The skip count is a static of TSShape, so a value left behind would reach later reads in the
   // same process; restore is declared ahead of the change.
   ReaderSwitches restore;
   TSShape::smNumSkipLoadDetails = 1;
   Shape s = layered({3, 3}, 3);
   s.smallestVisibleDL = 2;
   auto shape = readShape(s);
   ASSERT_NE(nullptr, shape);
   // Object 0 owns meshes 0 to 2 and object 1 owns 3 to 5, so skipping level 0 drops the first of
   // each run. The indices of the remaining meshes do not shift.
   EXPECT_EQ(nullptr, shape->meshes[0]);
   EXPECT_EQ(nullptr, shape->meshes[3]);
   for (S32 i : {1, 2, 4, 5})
   {
      ASSERT_NE(nullptr, shape->meshes[i]) << i;
      EXPECT_EQ(3 + (i % 3), shape->meshes[i]->verts.count) << i;
   }
   EXPECT_EQ(1, shape->details[0].objectDetailNum);
   EXPECT_EQ(0, shape->details[0].subShapeNum);
   EXPECT_EQ(1, shape->details[1].objectDetailNum);
   EXPECT_EQ(2, shape->details[2].objectDetailNum);
   // A level 1 mesh is a strip of four vertices, which gives two triangles, and two objects use
   // it: 2 x 2 = 4.
   EXPECT_EQ(2 * 2, shape->details[0].polyCount) << "level 1's meshes";
   EXPECT_STRCASEEQ("root", shape->getName(0)) << "what follows the skipped meshes still reads";
}

TEST(TSShapeInit, CountsPolygonsAndPlacesMergeBuffers)
{
   Shape s = layered({2, 2}, 1);
   ShapeWriter::Mesh& a = s.meshes[0];
   a = ShapeWriter::stripMesh(6);
   // A strip of 5 indices makes 5 - 2 = 3 triangles and a list of 6 makes 6 / 3 = 2, hence the 5
   // polygons expected of this mesh.
   a.primitives = {{0, 5, TSDrawPrimitive::Strip}, {0, 6, TSDrawPrimitive::Triangles}};
   a.mergeIndices = {0, 1};
   s.meshes[1].mergeIndices = {0, 1, 2};
   s.meshes[2].mergeIndices = {0, 1, 2, 0};
   auto shape = readShape(s);
   ASSERT_NE(nullptr, shape);
   EXPECT_EQ(5, shape->meshes[0]->getNumPolys());
   // The only level draws mesh 0 of both objects, that is meshes 0 and 2. The second is a strip of
   // three vertices and adds one triangle.
   EXPECT_EQ(5 + 1, shape->details[0].polyCount);
   // Meshes of one object share a start, and the next object begins after the largest of them.
   // Object 0 needs max(2, 3) = 3 entries, object 1 needs max(4, 0) = 4, and the total is 7.
   EXPECT_EQ(0, shape->meshes[0]->mergeBufferStart);
   EXPECT_EQ(0, shape->meshes[1]->mergeBufferStart);
   EXPECT_EQ(3, shape->meshes[2]->mergeBufferStart);
   EXPECT_EQ(3, shape->meshes[3]->mergeBufferStart);
   EXPECT_EQ(7, shape->mMergeBufferSize);
}

TEST(TSShapeInit, TheFirstTranslucentPrimitiveMarksItsObject)
{
   struct Case
   {
      U32 flags;
      U32 word;
      bool translucent;
   };
   // Only the first row may count as translucent. The others each take away one condition: the
   // flag itself, a material that is no auxiliary map, a primitive that has a material, and an
   // index inside the list.
   const Case cases[] = {
      {3 | TSMaterialList::Translucent, TSDrawPrimitive::Strip | 1, true},
      {3, TSDrawPrimitive::Strip | 1, false},
      {TSMaterialList::Translucent | 0x20000000u, TSDrawPrimitive::Strip | 1, false},   // auxiliary map
      {3 | TSMaterialList::Translucent, TSDrawPrimitive::Strip | TSDrawPrimitive::NoMaterial | 1, false},
      {3 | TSMaterialList::Translucent, TSDrawPrimitive::Strip | 7, false},   // outside the list
   };
   for (const Case& c : cases)
   {
      Shape s = layered({1, 1, 1}, 1);
      s.meshes[1].primitives[0].material = c.word;
      ShapeWriter::Material m;
      m.name = "second";
      m.flags = c.flags;
      s.materials.push_back(m);
      auto shape = readShape(s);
      ASSERT_NE(nullptr, shape);
      EXPECT_EQ(c.translucent, (shape->mFlags & TSShape::HasTranslucency) != 0) << std::hex << c.flags;
      // With one mesh per object, mesh 1 belongs to object 1. Where nothing is translucent the
      // result is 3, one past the last of the three objects.
      EXPECT_EQ(c.translucent ? 1 : 3, shape->subShapeFirstTranslucentObject[0]) << std::hex << c.flags;
   }
}

TEST(TSShapeInit, LooksUpNamesWithoutCaseAndDecodesBillboards)
{
   auto shape = readShape(ShapeWriter::minimal(24));
   ASSERT_NE(nullptr, shape);
   EXPECT_EQ(0, shape->findName("ROOT"));
   EXPECT_EQ(-1, shape->findName("missing"));
   EXPECT_STREQ("run", shape->getName(3));
   EXPECT_STREQ("", shape->getName(99));
   EXPECT_EQ(0, shape->findNode("Root"));
   EXPECT_EQ(0, shape->findSequence("RUN"));
   EXPECT_EQ(0, shape->findDetail("detail2"));
   EXPECT_EQ(-1, shape->findSequence("box"));

   // The fields do not overlap, so adding them equals or-ing them: equator steps from bit 0, polar
   // steps from 7, polar angle from 13, detail level from 19, dimension from 23 and the poles in
   // bit 31.
   const U32 packed = 5u + 25u * (1u << 7) + 2u * (1u << 13) + 4u * (1u << 19) + 1u * (1u << 23) + (1u << 31);
   const TSBillboardParams p = TSBillboardParams::decode(packed);
   EXPECT_EQ(5u, p.equatorSteps);
   EXPECT_EQ(25u, p.polarSteps);
   // The angle field counts in steps of pi / 128, so the packed 2 becomes about 0.049 radians.
   EXPECT_FLOAT_EQ(2.0f * F32(M_PI) / 128.0f, p.polarAngle);
   EXPECT_EQ(4, p.detailLevel);
   EXPECT_EQ(1u, p.dimension);
   EXPECT_TRUE(p.includePoles);
   EXPECT_FALSE(TSBillboardParams::decode(packed & 0x7FFFFFFFu).includePoles);
}
