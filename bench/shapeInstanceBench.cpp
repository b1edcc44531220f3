// 100 instances of a writer-built shape (31 nodes, 10 objects on different
// nodes, each a mesh of 480 triangles in lists and strips, 3 textured
// materials, a cyclic sequence over every node and a blend sequence),
// advanced by 1/60 s, animated and drawn into a 64 x 64 viewport, against a
// raw loop that binds the same textures and draws the same arrays with
// glLoadMatrixf and glDrawElements per object from node matrices computed
// beforehand. Targets: drawing alone at most 1.5 x the raw loop, animating
// and drawing at most 2.5 x. The skinned variant has no target.
// Reported as microseconds per instance ("us_per_instance").

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "benchGLView.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "platform/platformGL.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

// The writer's definitions come with shapeBench.cpp.
#include "../tests/ts/shapeWriter.h"

namespace
{
const U32 InstanceCount = 100;
const S32 NodeCount = 31;
const S32 ObjectCount = 10;
const S32 GridW = 17, GridH = 16;   // 16 x 15 cells, 480 triangles

// Uses the half-angle form, so the axis must have unit length; the callers pass the plain x or z
// axis. The result is stored in the Quat16 form the shape's rotation tables take.
Quat16 quatAbout(const Point3F& axis, F32 angle)
{
   Quat16 q;
   q.set(QuatF(axis.x * std::sin(angle / 2), axis.y * std::sin(angle / 2), axis.z * std::sin(angle / 2),
               std::cos(angle / 2)));
   return q;
}

/// A grid in the x-z plane: its upper half as a triangle list, its lower
/// half as one strip per row.
ShapeWriter::Mesh gridMesh(U32 material, bool skinned, S32 node)
{
   ShapeWriter::Mesh m;
   // Kept apart from the mesh at first, because a rigid mesh stores its positions in verts and a
   // skinned one in initialVerts.
   std::vector<Point3F> verts;
   for (S32 y = 0; y < GridH; y++)
      for (S32 x = 0; x < GridW; x++)
      {
         verts.push_back(Point3F(F32(x) / (GridW - 1) - 0.5f, 0, F32(y) / (GridH - 1) - 0.5f));
         m.tverts.push_back(Point2F(F32(x) / (GridW - 1), F32(y) / (GridH - 1)));
      }
   auto at = [](S32 x, S32 y) { return (U16)(y * GridW + x); };
   // Of the 15 rows of cells, 7 go into the list (224 triangles) and 8 into strips (256
   // triangles), 480 together.
   const S32 half = (GridH - 1) / 2;
   U16 start = 0;
   for (S32 y = 0; y < half; y++)
      for (S32 x = 0; x + 1 < GridW; x++)
      {
         const U16 quad[6] = {at(x, y + 1), at(x + 1, y + 1), at(x + 1, y), at(x, y + 1), at(x + 1, y), at(x, y)};
         m.indices.insert(m.indices.end(), quad, quad + 6);
      }
   // Type and material number are combined in one field. The numbers used here are 0 to 2, and the
   // raw loop later tests the Strip bit of the same field.
   m.primitives.push_back({start, (U16)m.indices.size(), TSDrawPrimitive::Triangles | material});
   for (S32 y = half; y + 1 < GridH; y++)
   {
      // Each strip begins where the indices so far end. The mesh reaches 672 + 8 * 34 = 944
      // indices, so the U16 casts lose nothing.
      start = (U16)m.indices.size();
      for (S32 x = 0; x < GridW; x++)
      {
         // Alternates between the two rows that bound the cells: 17 columns give 34 indices and so
         // 32 triangles.
         m.indices.push_back(at(x, y + 1));
         m.indices.push_back(at(x, y));
      }
      m.primitives.push_back({start, (U16)(m.indices.size() - start), TSDrawPrimitive::Strip | material});
   }
   m.bounds = Box3F(-0.5f, 0, -0.5f, 0.5f, 0, 0.5f);
   if (!skinned)
   {
      m.verts = verts;
      return m;
   }
   // From here on the mesh is skinned: verts stays empty and the unposed positions go into
   // initialVerts, with vertsPerFrame set explicitly.
   m.type = TSMesh::SkinMeshType;
   m.initialVerts = verts;
   m.vertsPerFrame = (S32)verts.size();
   m.transforms = {MatrixF(true), MatrixF(true)};
   // The second bone is the node's parent by the same (node - 1) / 2 rule that benchShape uses for
   // its tree; node 0, having no parent, would name itself twice. Changing the tree means changing
   // this line.
   m.nodeIndex = {node, node > 0 ? (node - 1) / 2 : 0};
   for (S32 v = 0; v < (S32)verts.size(); v++)
   {
      // Vertices are stored row by row, so v % GridW is the column. The weight moves from the
      // first bone at the left edge to the second at the right: column 4 gives 0.75 and 0.25. The
      // two always add up to 1.
      const F32 w = F32(v % GridW) / F32(GridW - 1);
      // Three parallel lists, two entries per vertex: which vertex, which of the mesh's two bones,
      // and how much. Zero weights at the edges are kept, so each mesh has 272 * 2 = 544
      // influences.
      m.vertexIndex.insert(m.vertexIndex.end(), {v, v});
      m.boneIndex.insert(m.boneIndex.end(), {0, 1});
      m.weights.insert(m.weights.end(), {1.0f - w, w});
   }
   return m;
}

// Builds the tables in step with one another. A record's name is pushed just before the record, so
// size() - 1 is its index. Mesh o belongs to object o and uses material o % 3, a layout the raw
// loop repeats by hand.
ShapeWriter::Shape benchShape(bool skinned)
{
   ShapeWriter::Shape s;
   s.names = {"root"};
   s.radius = 8.0f;
   for (S32 i = 0; i < NodeCount; i++)
   {
      s.names.push_back("node" + std::to_string(i));
      // Nodes form a binary tree of five full levels: node 0 is the root with parent -1, node 5
      // hangs under node 2. Parents always come before their children.
      s.nodes.push_back({(S32)s.names.size() - 1, i ? (i - 1) / 2 : -1, -1, -1, -1});
      s.defaultRotations.push_back(quatAbout(Point3F(0, 0, 1), 0.1f * F32(i)));
      s.defaultTranslations.push_back(Point3F(i ? 0.3f : 0.0f, 0, 0.1f));
   }
   for (S32 o = 0; o < ObjectCount; o++)
   {
      // Puts the parts on nodes 1, 4, 7 and so on up to 28, which stays below NodeCount.
      const S32 node = 3 * o + 1;
      s.names.push_back("part" + std::to_string(o));
      s.objects.push_back({(S32)s.names.size() - 1, 1, o, node, -1, -1});
      s.objectStates.push_back({1.0f, 0, 0});
      s.meshes.push_back(gridMesh((U32)(o % 3), skinned, node));
   }
   // One sub-shape covers all nodes and objects, and the single detail below refers to it.
   s.subShapes.push_back({0, 0, 0, NodeCount, ObjectCount, 0});
   s.names.push_back("detail64");
   s.details.push_back({(S32)s.names.size() - 1, 0, 0, 64.0f, -1, -1, 0});

   // A cyclic sequence over every node (8 keys) and a blend over a few.
   TSShape::Sequence run = ShapeWriter::sequence(0);
   run.numKeyframes = 8;
   run.flags = TSShape::Sequence::Cyclic;
   for (S32 n = 0; n < NodeCount; n++)
   {
      // Marks the node as animated by this sequence. Keys are pushed for the marked nodes in
      // ascending order, eight in a row per node, so node 2's key 3 is entry 2 * 8 + 3 = 19.
      run.rotationMatters.set((U32)n);
      run.translationMatters.set((U32)n);
      for (S32 k = 0; k < 8; k++)
      {
         // Key 0 equals the node's default rotation and translation, and later keys move away from
         // it.
         s.nodeRotations.push_back(quatAbout(Point3F(0, 0, 1), 0.1f * F32(n) + 0.2f * F32(k)));
         s.nodeTranslations.push_back(Point3F(n ? 0.3f : 0.0f, 0.01f * F32(k), 0.1f));
      }
   }
   s.sequences.push_back(run);
   TSShape::Sequence lean = ShapeWriter::sequence(0);
   lean.numKeyframes = 4;
   lean.flags = TSShape::Sequence::Cyclic | TSShape::Sequence::Blend;
   // The blend's keys follow the 31 * 8 = 248 rotations of the first sequence in the same table,
   // so the offset has to be taken before any of them is pushed.
   lean.baseRotation = (S32)s.nodeRotations.size();
   // Marks nodes 0, 4, up to 28: eight nodes with four keys each. Only rotations are marked, so no
   // translations are added. Key 0 is a turn by zero.
   for (S32 n = 0; n < NodeCount; n += 4)
   {
      lean.rotationMatters.set((U32)n);
      for (S32 k = 0; k < 4; k++)
         s.nodeRotations.push_back(quatAbout(Point3F(1, 0, 0), 0.05f * F32(k)));
   }
   s.sequences.push_back(lean);

   for (const char* name : {"benchA", "benchB", "benchC"})
   {
      ShapeWriter::Material m;
      m.name = name;
      m.flags = 3;
      s.materials.push_back(m);
   }
   return s;
}

/// The shape, its textures and the instances, made once per variant.
struct Scene
{
   // Declared before the instances, which are built on it, and therefore destroyed after them.
   std::unique_ptr<TSShape> shape;
   std::vector<std::unique_ptr<TSShapeInstance>> instances;
   std::vector<TSThread*> threads;

   explicit Scene(bool skinned)
   {
      // The string table and texture manager must exist before the shape and its textures are
      // made. Each is created only if nothing else has done so.
      if (!StringTable)
         _StringTable::create();
      if (!TextureManager::smTextureManagerActive)
         TextureManager::create();
      std::string bytes = ShapeWriter::write(benchShape(skinned));
      // The stream is given the string's own buffer, so bytes has to stay alive and unchanged
      // until the shape has been read.
      MemStream stream((U32)bytes.size(), &bytes[0], true, false);
      shape.reset((TSShape*)constructTSShape(stream));
      // Leaves instances and threads empty; callers test shape before using them.
      if (!shape)
         return;
      TSMaterialList* list = shape->materialList;
      for (U32 i = 0; i < list->size(); i++)
      {
         GBitmap* bitmap = new GBitmap(32, 32, true, GBitmap::RGB);
         // The factor i + 3 gives each material a different pattern.
         for (U32 p = 0; p < 32 * 32 * 3; p++)
            bitmap->getAddress(0, 0)[p] = (U8)(p * (i + 3));
         bitmap->extrudeMipLevels();
         // The "S" keeps the skinned scene's texture names apart from the plain scene's, since
         // both can exist in one process.
         const std::string name = std::string("shapeInstanceBench") + (skinned ? "S" : "") + std::to_string(i);
         list->getMaterial(i).set(name.c_str(), bitmap, MeshTexture, false);
      }
      for (U32 i = 0; i < InstanceCount; i++)
      {
         TSShapeInstance* inst = new TSShapeInstance(shape.get(), false);
         inst->mMaterialList = list;   // the shape's own list, already loaded
         TSThread* run = inst->addThread();
         // Spreads the start positions over the cycle, from 0 up to 0.99, so the instances hold
         // different poses: instance 25 starts at 0.25.
         inst->setSequence(run, 0, F32(i) / InstanceCount);
         TSThread* lean = inst->addThread();
         inst->setSequence(lean, 1, F32(i) / InstanceCount);
         // Two entries per instance in a fixed order: runInstances finds them at 2 * i and 2 * i +
         // 1.
         threads.push_back(run);
         threads.push_back(lean);
         // Computes the node transforms once, because the draw-only benchmark never animates and
         // the raw loop reads mNodeTransforms directly.
         inst->animate();
         instances.emplace_back(inst);
      }
   }
   ~Scene()
   {
      // The list belongs to the shape and is shared by every instance, so it is detached before
      // the instances are destroyed.
      for (auto& inst : instances)
         inst->mMaterialList = nullptr;
      instances.clear();
   }
};

Scene& scene(bool skinned)
{
   static Scene* plain = nullptr;
   static Scene* skins = nullptr;
   // A reference to the chosen slot, so the assignment below fills the static itself and each
   // variant is built only on first use.
   Scene*& s = skinned ? skins : plain;
   if (!s)
      s = new Scene(skinned);   // lives for the process, like the GL view
   return *s;
}

// Sets the projection and camera that all benchmarks here draw with. Each calls it before timing,
// so none depends on what ran before.
void setView()
{
   glViewport(0, 0, 64, 64);
   // The engine's rectangle counts from the top of the 320-pixel view, GL's from the bottom, so
   // both calls name the same bottom-left square.
   dglSetViewport(RectI(0, 320 - 64, 64, 64));
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   // The 16 units across match the shape's radius of 8, seen from the camera 20 units back along
   // y.
   dglSetFrustum(-8, 8, -8, 8, 1, 100, true);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   MatrixF view(true);
   view.setPosition(Point3F(0, -20, 0));
   // The matrix so far places the camera in the world; drawing needs the opposite, world to
   // camera.
   view.inverse();
   dglLoadMatrix(&view);
   glDisable(GL_LIGHTING);
}

void reportPerInstance(benchmark::State& state)
{
   // One iteration handles 100 instances. For 200 iterations in 0.5 s the rate is 0.0001 * 200 /
   // 0.5 = 0.04, inverted to 25 microseconds per instance.
   state.counters["us_per_instance"] =
      benchmark::Counter(InstanceCount * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

// Shared body of the three engine benchmarks. The scene is fetched before the loop, so building it
// is not timed. Without animate, the instances are drawn in whatever pose the last animate call
// left.
void runInstances(benchmark::State& state, bool skinned, bool animate)
{
   if (!BenchGL::headlessView())
   {
      state.SkipWithError("no headless GL view");
      return;
   }
   Scene& s = scene(skinned);
   if (!s.shape)
   {
      state.SkipWithError("the shape did not load");
      return;
   }
   setView();
   for (auto _ : state)
   {
      for (U32 i = 0; i < InstanceCount; i++)
      {
         TSShapeInstance& inst = *s.instances[i];
         if (animate)
         {
            // Both threads advance before the single animate call, so that one call takes in the
            // new positions of both sequences.
            inst.advanceTime(1.0f / 60.0f, s.threads[2 * i]);
            inst.advanceTime(1.0f / 60.0f, s.threads[2 * i + 1]);
            inst.animate();
         }
         inst.render(0, 1.0f);
      }
      // Makes each iteration wait for the drawing itself, as the raw loop does, so the two times
      // compare.
      glFinish();
   }
   reportPerInstance(state);
}

void BM_ShapeInstanceDraw(benchmark::State& state)
{
   runInstances(state, false, false);
}
BENCHMARK(BM_ShapeInstanceDraw)->Unit(benchmark::kMillisecond);

void BM_ShapeInstanceAnimateDraw(benchmark::State& state)
{
   runInstances(state, false, true);
}
BENCHMARK(BM_ShapeInstanceAnimateDraw)->Unit(benchmark::kMillisecond);

void BM_ShapeInstanceSkinnedAnimateDraw(benchmark::State& state)
{
   runInstances(state, true, true);
}
BENCHMARK(BM_ShapeInstanceSkinnedAnimateDraw)->Unit(benchmark::kMillisecond);

/// The floor: the same arrays and textures, node matrices made beforehand.
void BM_ShapeInstanceRawLoop(benchmark::State& state)
{
   if (!BenchGL::headlessView())
   {
      state.SkipWithError("no headless GL view");
      return;
   }
   Scene& s = scene(false);
   if (!s.shape)
   {
      state.SkipWithError("the shape did not load");
      return;
   }
   setView();
   MatrixF view;
   // Reads back the camera matrix that setView has just loaded, for the products below and for
   // restoring it at the end.
   dglGetModelview(&view);
   // GL matrices (column by column) of camera x node per object and instance.
   std::vector<MatrixF> matrices;
   for (U32 i = 0; i < InstanceCount; i++)
      for (S32 o = 0; o < ObjectCount; o++)
      {
         // The node transform is on the right, so it applies to a vertex first and the camera
         // second. The matrices are filed instance by instance, and object 3 of instance 2 is
         // number 23. They hold the poses at this moment and stay fixed during the loop.
         MatrixF m = view * s.instances[i]->mNodeTransforms[s.shape->objects[o].nodeIndex];
         // MatrixF stores its elements row by row while glLoadMatrixf reads columns.
         m.transpose();
         matrices.push_back(m);
      }
   TSMaterialList* list = s.shape->materialList;
   for (auto _ : state)
   {
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CW);
      glEnable(GL_TEXTURE_2D);
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_NORMAL_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      for (U32 i = 0; i < InstanceCount; i++)
         for (S32 o = 0; o < ObjectCount; o++)
         {
            const TSMesh* mesh = s.shape->meshes[o];
            glLoadMatrixf((const F32*)matrices[i * ObjectCount + o]);
            glVertexPointer(3, GL_FLOAT, 0, mesh->verts.address);
            glNormalPointer(GL_FLOAT, 0, mesh->norms.address);
            glTexCoordPointer(2, GL_FLOAT, 0, mesh->tverts.address);
            // Repeats benchShape's assignment of materials to objects; if that changes, this must
            // follow or the loop no longer binds the same textures.
            glBindTexture(GL_TEXTURE_2D, list->getMaterial((U32)(o % 3)).getGLName());
            // Nine primitives per mesh, one list and eight strips, so each object costs nine draw
            // calls.
            for (S32 p = 0; p < mesh->primitives.count; p++)
            {
               const TSDrawPrimitive& prim = mesh->primitives[p];
               glDrawElements((prim.matIndex & TSDrawPrimitive::Strip) ? GL_TRIANGLE_STRIP : GL_TRIANGLES,
                              prim.numElements, GL_UNSIGNED_SHORT, mesh->indices.address + prim.start);
            }
         }
      glFinish();
   }
   // Switches off what the loop enabled. The model-view matrix still holds the last object's
   // transform, so the camera matrix is loaded again too.
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_CULL_FACE);
   dglLoadMatrix(&view);
   reportPerInstance(state);
}
BENCHMARK(BM_ShapeInstanceRawLoop)->Unit(benchmark::kMillisecond);
}
