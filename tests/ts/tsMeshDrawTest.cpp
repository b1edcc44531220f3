// The CPU side of mesh drawing: merge vertices moved while a detail draws
// and vertices skinned by bone weights.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ts/instanceTestSupport.h"

using namespace InstanceTests;
using ShapeWriter::Shape;

TEST(ShapeMeshMerge, MergeVerticesMoveWhileTheDetailDrawsAndComeBack)
{
   Shape s = chain(1);
   ShapeWriter::Mesh& mesh = s.meshes[0];
   // Vertices 0-2 stay; vertex 3 at (4, 0, 0) merges onto vertex 0.
   mesh.verts = {Point3F(0, 0, 0), Point3F(1, 1, 0), Point3F(2, 0, 0), Point3F(4, 0, 0)};
   mesh.tverts = {Point2F(0, 0), Point2F(1, 0), Point2F(0, 1), Point2F(1, 1)};
   mesh.indices = {0, 1, 2, 3};
   mesh.primitives = {{0, 4, TSDrawPrimitive::Strip}};
   // Merge indices belong to the last vertices of the mesh. One index among four vertices is for
   // vertex 4 - 1 = 3, and its value 0 is the target.
   mesh.mergeIndices = {0};
   std::unique_ptr<TSShape> shape = ShapeTests::readShape(s);
   ASSERT_TRUE(shape);
   // One merge vertex needs one saved copy, from which clearStatics can put it back.
   ASSERT_EQ(1, shape->mMergeBufferSize);
   TSMesh* m = shape->meshes[0];
   {
      // The inner scope destroys the instance before the shape, which it reaches through a plain
      // pointer.
      TSShapeInstance instance(shape.get(), false);
      // The intra-detail level is the share of its own position a merge vertex keeps: 0.25 * 4 +
      // 0.75 * 0 = 1 for x, and 0.25 * 1 + 0.75 * 0 = 0.25 for both texture coordinates.
      instance.setStatics(0, 0.25f, nullptr);
      EXPECT_FLOAT_EQ(1.0f, m->verts[3].x);
      EXPECT_FLOAT_EQ(0.0f, m->verts[3].y);
      EXPECT_FLOAT_EQ(0.25f, m->tverts[3].x);
      EXPECT_FLOAT_EQ(0.25f, m->tverts[3].y);
      EXPECT_FLOAT_EQ(0.0f, m->verts[0].x) << "the target stays";
      // The vertices moved are those of the shared shape, so each setStatics needs its
      // clearStatics before anything else reads them.
      instance.clearStatics();
      EXPECT_FLOAT_EQ(4.0f, m->verts[3].x);
      EXPECT_FLOAT_EQ(1.0f, m->tverts[3].y);

      instance.setStatics(0, 1.0f, nullptr);
      EXPECT_FLOAT_EQ(4.0f, m->verts[3].x) << "at intra-detail 1 nothing moves";
      instance.clearStatics();
   }
}

TEST(ShapeMeshSkin, AVertexOfTwoBonesIsTheirWeightedSum)
{
   Shape s = chain(2);
   // Bone 1 turns 90 degrees about x, so the blended normal is not unit.
   Quat16 aboutX;
   // A quaternion holds the half angle: sine and cosine of 45 degrees give a turn of 90.
   aboutX.set(QuatF(std::sin(F32(M_PI) / 4.0f), 0, 0, std::cos(F32(M_PI) / 4.0f)));
   s.defaultRotations[1] = aboutX;
   ShapeWriter::Mesh skin = ShapeWriter::stripMesh(3, 0);
   skin.type = TSMesh::SkinMeshType;
   skin.verts.clear();
   skin.initialVerts = {Point3F(0, 0, 0), Point3F(1, 2, 3), Point3F(0, 1, 0)};
   skin.tverts = {Point2F(0, 0), Point2F(1, 0), Point2F(0, 1)};
   // With verts empty, the default of -1 would work out as 0 / 1 = 0 vertices per frame, so the
   // count is given outright.
   skin.vertsPerFrame = 3;
   // Identity bone offsets leave the node transforms alone to decide where a vertex goes.
   skin.transforms = {MatrixF(true), MatrixF(true)};
   // The next three arrays run in parallel, one entry per influence. Vertex 1 appears twice, as
   // (bone 0, 0.25) and (bone 1, 0.75); vertices 0 and 2 have one bone each at full weight.
   skin.vertexIndex = {0, 1, 1, 2};
   skin.boneIndex = {0, 0, 1, 1};
   skin.weights = {1.0f, 0.25f, 0.75f, 1.0f};
   skin.nodeIndex = {0, 1};
   s.meshes[1] = skin;
   std::unique_ptr<TSShape> shape = ShapeTests::readShape(s);
   ASSERT_TRUE(shape);
   ASSERT_EQ((U32)TSMesh::SkinMeshType, shape->meshes[1]->getMeshType());
   TSSkinMesh* mesh = (TSSkinMesh*)shape->meshes[1];

   TSShapeInstance instance(shape.get(), false);
   // The skin finds its node transforms through this static pointer. It is set before updateSkin
   // and cleared after it, so that it does not outlive the instance's array.
   TSShapeInstance::ObjectInstance::smTransforms = instance.mNodeTransforms.address();
   mesh->updateSkin();
   TSShapeInstance::ObjectInstance::smTransforms = nullptr;

   Point3F first, second;
   instance.mNodeTransforms[0].mulP(Point3F(1, 2, 3), &first);
   instance.mNodeTransforms[1].mulP(Point3F(1, 2, 3), &second);
   const Point3F expected = first * 0.25f + second * 0.75f;
   const Point3F& skinned = TSSkinMesh::gSkinVerts[1];
   EXPECT_NEAR(expected.x, skinned.x, 1e-4f);
   EXPECT_NEAR(expected.y, skinned.y, 1e-4f);
   EXPECT_NEAR(expected.z, skinned.z, 1e-4f);

   Point3F n0, n1;
   instance.mNodeTransforms[0].mulV(Point3F(0, 0, 1), &n0);
   instance.mNodeTransforms[1].mulV(Point3F(0, 0, 1), &n1);
   const Point3F blended = n0 * 0.25f + n1 * 0.75f;
   // The two bone normals are at right angles, so the blend is about sqrt(0.25 * 0.25 + 0.75 *
   // 0.75) = 0.79 long. Without this check the unit length test below could pass with no
   // normalising done.
   ASSERT_LT(blended.len(), 0.9f) << "the blend itself is not unit length";
   const Point3F& normal = TSSkinMesh::gSkinNorms[1];
   EXPECT_NEAR(1.0f, normal.len(), 0.002f);
   // Same direction as the blend.
   EXPECT_NEAR(1.0f, mDot(normal, blended) / blended.len(), 0.002f);
}
