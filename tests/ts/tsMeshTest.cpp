// Mesh bodies: shared parent data, empty slots, the primitive rebuild,
// polygon counts and bounds.

#include <gtest/gtest.h>

#include "ts/shapeTestSupport.h"

using namespace ShapeTests;
using ShapeWriter::Shape;

namespace
{
// Puts all the meshes in object 0 and gives each its own detail level, so detail i draws mesh i.
// Sizes fall from 100 by one per level, which keeps the details in descending order.
Shape withMeshes(const std::vector<ShapeWriter::Mesh>& meshes)
{
   Shape s = ShapeWriter::minimal(24);
   s.meshes = meshes;
   s.objects[0].numMeshes = (S32)meshes.size();
   s.details.clear();
   for (size_t i = 0; i < meshes.size(); i++)
      s.details.push_back({2, 0, (S32)i, 100.0f - F32(i), -1, -1, 0});
   return s;
}
}

TEST(TSMesh, ParentMeshesShareTheirArrays)
{
   ShapeWriter::Mesh parent = ShapeWriter::stripMesh(4);
   // A position unlike the strip's others, so that the 9 read back below can only come from the
   // parent.
   parent.verts[3] = Point3F(7, 8, 9);
   ShapeWriter::Mesh child = ShapeWriter::stripMesh(4);
   // The parent is an index into the shape's meshes. Three fillers put the parent at 3, ahead of
   // the child at 4.
   child.parent = 3;
   child.verts.clear();   // the writer writes no data for a child
   child.tverts.clear();
   // The counts stay at four although the contents are blank: the child must match its parent in
   // size.
   child.verts.resize(4);
   child.tverts.resize(4);
   ShapeWriter::Mesh filler = ShapeWriter::stripMesh(3);
   Shape s = withMeshes({filler, filler, filler, parent, child});

   auto kept = readShape(s);
   ASSERT_NE(nullptr, kept);
   const TSMesh* p = kept->meshes[3];
   const TSMesh* c = kept->meshes[4];
   // Equal addresses, not just equal values, show that nothing was copied.
   EXPECT_EQ(p->verts.address, c->verts.address);
   EXPECT_EQ(p->tverts.address, c->tverts.address);
   EXPECT_EQ(p->norms.address, c->norms.address);

   // With mesh 3 skipped the child gets its own copy in the block.
   ReaderSwitches restore;
   // Leaving out four details drops meshes 0 to 3, the parent among them, and keeps only the
   // child.
   TSShape::smNumSkipLoadDetails = 4;
   s.smallestVisibleDL = 4;
   auto skipped = readShape(s);
   ASSERT_NE(nullptr, skipped);
   EXPECT_EQ(nullptr, skipped->meshes[3]);
   const TSMesh* copy = skipped->meshes[4];
   ASSERT_NE(nullptr, copy);
   ASSERT_EQ(4, copy->verts.count);
   EXPECT_FLOAT_EQ(9.0f, copy->verts[3].z);
   EXPECT_FLOAT_EQ(1.0f, copy->getNormals(0)->z);
   // The allocator is static, so its size is that of the last shape read. Reading another shape
   // before this check would make the upper bound wrong.
   const S8* at = (const S8*)copy->verts.address;
   EXPECT_TRUE(at >= skipped->mMemoryBlock && at < skipped->mMemoryBlock + TSShape::alloc.getSize())
      << "copied into the shape block";
}

TEST(TSMesh, EmptySlotsAndUnknownTypesLeaveNull)
{
   ShapeWriter::Mesh none;
   none.type = TSMesh::NullMeshType;
   ShapeWriter::Mesh after = ShapeWriter::stripMesh(5);
   auto shape = readShape(withMeshes({none, after}));
   ASSERT_NE(nullptr, shape);
   EXPECT_EQ(nullptr, shape->meshes[0]);
   ASSERT_NE(nullptr, shape->meshes[1]);
   // The right count after an empty slot shows that the reader took no data for the slot and
   // stayed in step.
   EXPECT_EQ(5, shape->meshes[1]->verts.count);
}

TEST(TSMesh, RebuildsPrimitivesDroppingShortStrips)
{
   struct Case
   {
      std::vector<ShapeWriter::Primitive> in;
      std::vector<U16> counts;   ///< element counts of what is kept
      S32 polys;
   };
   // The type shares a word with the material, so list | 3 is still a triangle list.
   const U32 strip = TSDrawPrimitive::Strip, fan = TSDrawPrimitive::Fan, list = TSDrawPrimitive::Triangles;
   // A strip of n elements gives n - 2 triangles and a list n / 3. In the last case the fan of two
   // is dropped, and the rest give 3 + 2 = 5.
   const Case cases[] = {
      {{{0, 2, strip}}, {}, 0},
      {{{0, 3, strip}}, {3}, 1},
      {{{0, 6, list}}, {6}, 2},
      {{{0, 2, fan}, {0, 5, strip}, {0, 6, list | 3}}, {5, 6}, 5},
   };
   for (const Case& c : cases)
   {
      ShapeWriter::Mesh m = ShapeWriter::stripMesh(6);
      m.primitives = c.in;
      auto shape = readShape(withMeshes({m}));
      ASSERT_NE(nullptr, shape);
      const TSMesh* mesh = shape->meshes[0];
      ASSERT_EQ((S32)c.counts.size(), mesh->primitives.count);
      // The ranges written all start at 0 and overlap. The rebuild copies the indices of each kept
      // primitive one after another, so the last case starts at 0 and 5 and ends with 11 indices
      // from the mesh's six.
      U32 start = 0;
      for (size_t i = 0; i < c.counts.size(); i++)
      {
         EXPECT_EQ(c.counts[i], mesh->primitives[(S32)i].numElements);
         EXPECT_EQ(start, mesh->primitives[(S32)i].start) << "starts follow the kept indices";
         start += c.counts[i];
      }
      EXPECT_EQ((S32)start, mesh->indices.count);
      EXPECT_EQ(c.polys, mesh->getNumPolys());
   }
}

TEST(TSMesh, BoundsOfItsVertices)
{
   ShapeWriter::Mesh m;
   m.verts = {Point3F(-1, 0, 2), Point3F(3, 4, 2)};
   // One coordinate per vertex is the least a mesh with one material frame can have.
   m.tverts.resize(2);
   // A default mesh is a standard one with no vertices, which loads as a real mesh and not as a
   // null slot.
   auto shape = readShape(withMeshes({m, ShapeWriter::Mesh()}));
   ASSERT_NE(nullptr, shape);
   TSMesh* mesh = shape->meshes[0];
   mesh->computeBounds();
   EXPECT_FLOAT_EQ(-1.0f, mesh->mBounds.min.x);
   EXPECT_FLOAT_EQ(4.0f, mesh->mBounds.max.y);
   EXPECT_FLOAT_EQ(1.0f, mesh->mCenter.x);
   EXPECT_FLOAT_EQ(2.0f, mesh->mCenter.y);
   // From the center (1, 2, 2) to the corner (3, 4, 2) is sqrt(4 + 4 + 0).
   EXPECT_FLOAT_EQ(mSqrt(8.0f), mesh->mRadius);

   TSMesh* empty = shape->meshes[1];
   ASSERT_NE(nullptr, empty);
   // A leftover value shows that the empty case writes zeros and does not merely return early.
   empty->mRadius = 5.0f;
   empty->computeBounds();
   EXPECT_FLOAT_EQ(0.0f, empty->mRadius);
   EXPECT_FLOAT_EQ(0.0f, empty->mBounds.max.x);
   EXPECT_FLOAT_EQ(0.0f, empty->mCenter.z);
}

TEST(TSMesh, SortedPolygonCountEndsOnACycle)
{
   Shape s = ShapeWriter::assorted(24);
   auto shape = readShape(s);
   ASSERT_NE(nullptr, shape);
   TSSortedMesh* sorted = (TSSortedMesh*)shape->meshes[2];
   // The link is changed after loading, so the polygon count has to guard itself. Each cluster
   // counts once: following the loop again would add more than 2 or never return.
   sorted->clusters[0].frontCluster = 0;   // a loop on itself
   EXPECT_EQ(2, sorted->getNumPolys());
}
