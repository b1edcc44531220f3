// 100 3D shape objects of 40 x 40 pixels in a scene window, one frame each
// iteration with glFinish (BM_Shape3DRender), against a raw loop that sets
// the same viewports and matrices with GL calls and draws the same mesh with
// glDrawElements (BM_Shape3DRenderRawLoop). The shape is writer-built: one
// mesh of 512 triangles in a list, one texture. Target: at most 2 x the raw
// loop.

#include <benchmark/benchmark.h>

#include "benchTemp.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dShape3D.h"
#include "benchGLView.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "platform/platformGL.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"

// The writer's definitions come with shapeBench.cpp.
#include "../tests/ts/shapeWriter.h"

namespace
{
// Grid counts points, not cells, per side, which is why the code below divides by Grid - 1 and
// stops its cell loops one short.
const U32 ObjectCount = 100;
const S32 Grid = 17;   // 16 x 16 cells, 512 triangles
const F32 Side = 40.0f;

// Describes the shape as tables that refer to one another by index. The first number of a node,
// object or detail is its place in names: 0 is "root", 1 is "grid" and 2 is "detail40". Reordering
// names means changing those numbers too.
ShapeWriter::Shape benchShape()
{
   ShapeWriter::Shape s;
   s.names = {"root", "grid", "detail40"};
   s.nodes.push_back({0, -1, -1, -1, -1});
   s.objects.push_back({1, 1, 0, 0, -1, -1});
   s.subShapes.push_back({0, 0, 0, 1, 1, 0});
   s.objectStates.push_back({1.0f, 0, 0});
   s.details.push_back({2, 0, 0, 40.0f, -1.0f, -1.0f, 0});
   ShapeWriter::Mesh m;
   for (S32 y = 0; y < Grid; y++)
      for (S32 x = 0; x < Grid; x++)
      {
         // Spreads the points over -1 to 1 in x and z with y at 0: column 0 gives -1, column 8
         // gives 0 and column 16 gives 1. The raw loop's projection depends on this range.
         m.verts.push_back(Point3F(2.0f * x / (Grid - 1) - 1.0f, 0.0f, 2.0f * y / (Grid - 1) - 1.0f));
         m.tverts.push_back(Point2F(F32(x) / (Grid - 1), F32(y) / (Grid - 1)));
      }
   // Matches the order in which the loops above push vertices, row by row: at(3, 2) is 2 * 17 + 3
   // = 37. The largest index is 288, well inside U16.
   auto at = [](S32 x, S32 y) { return (U16)(y * Grid + x); };
   for (S32 y = 0; y + 1 < Grid; y++)
      for (S32 x = 0; x + 1 < Grid; x++)
      {
         // Two triangles with the same winding for each cell. Cell (0, 0) gives 17, 18, 1 and 17,
         // 1, 0.
         const U16 quad[6] = {at(x, y + 1), at(x + 1, y + 1), at(x + 1, y), at(x, y + 1), at(x + 1, y), at(x, y)};
         m.indices.insert(m.indices.end(), quad, quad + 6);
      }
   // One primitive covers all 1,536 indices (256 cells of 6). The material number, here 0, shares
   // a field with the primitive type.
   m.primitives.push_back({0, (U16)m.indices.size(), TSDrawPrimitive::Triangles | 0});
   m.bounds = Box3F(-1, 0, -1, 1, 0, 1);
   // Must reach the corners, which lie about 1.414 from the centre.
   m.radius = 1.5f;
   s.meshes.push_back(m);
   s.bounds = Box3F(-1, -1, -1, 1, 1, 1);
   s.radius = 1.0f;
   ShapeWriter::Material material;
   material.name = "benchGrid";
   material.flags = 3;
   s.materials.push_back(material);
   return s;
}

/// The shape file on disk and filed with the resource manager; its path.
std::string shapeFile()
{
   // Doubles as the "already done" mark: it is set last, so the file is written and filed only
   // once.
   static std::string path;
   if (!path.empty())
      return path;
   const std::string dir = BenchTemp::makeDir("shape3D");
   const std::string bytes = ShapeWriter::write(benchShape());
   // The temporary stream is destroyed at the end of this statement, which flushes and closes the
   // file before anything can load it.
   std::ofstream(dir + "/grid.dts", std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
   ResourceManager->registerExtension(".dts", constructTSShape);
   ResourceObject* entry = ResourceManager->createResource(dir.c_str(), "grid.dts");
   entry->mFlags = ResourceObject::LooseFile;
   entry->setDiskSpelling(dir.c_str(), "grid.dts");
   // The entry is made by hand, so its sizes are filled in here. Both are equal because the file
   // is stored uncompressed.
   entry->mFileSize = entry->mCompressedFileSize = (S32)bytes.size();
   path = dir + "/grid.dts";
   return path;
}

// Holds the window, its scene graph and the objects that both benchmarks use. If a shape fails to
// load, the constructor returns early with ok still false and shapes incomplete, so callers must
// test ok before touching shapes[0].
struct Scene
{
   SimObjectPtr<k2dSceneGraph> graph;
   SimObjectPtr<k2dSceneWindow> window;
   std::vector<k2dShape3D*> shapes;
   bool ok = false;

   Scene()
   {
      BenchGL::guiEnvironment();
      graph = new k2dSceneGraph;
      graph->registerObject();
      window = new k2dSceneWindow;
      window->registerObject();
      window->resize(Point2I(0, 0), Point2I(480, 320));
      // The camera area has the window's own size, so one world unit is one pixel and Side is a
      // length in pixels.
      window->setCurrentCameraArea(RectF(0.0f, 0.0f, 480.0f, 320.0f));
      window->setSceneGraph(graph);
      const std::string file = shapeFile();
      for (U32 i = 0; i < ObjectCount; i++)
      {
         k2dShape3D* s = new k2dShape3D;
         s->registerObject();
         graph->addToScene(s, false);
         s->setSize(k2dVector(Side, Side));
         // Ten columns 48 apart and ten rows 30 apart. Object 37 is in column 7 and row 3, at
         // (360, 110).
         s->setPosition(k2dVector(24.0f + 48.0f * (F32)(i % 10), 20.0f + 30.0f * (F32)(i / 10)));
         s->updateSpatialConfig(true);
         if (!s->setShape(file.c_str()))
            return;
         shapes.push_back(s);
      }
      // One texture for the shared material list.
      GBitmap* bitmap = new GBitmap(32, 32, true, GBitmap::RGB);
      // Fills the top level with a repeating byte pattern that wraps at 256 (p = 37 gives 259,
      // stored as 3). The smaller levels are derived from it afterwards, so the order matters.
      for (U32 p = 0; p < 32 * 32 * 3; p++)
         bitmap->getAddress(0, 0)[p] = (U8)(p * 7);
      bitmap->extrudeMipLevels();
      shapes[0]->getShapeInstance()->getShape()->materialList->getMaterial(0).set("shape3DBenchGrid", bitmap,
                                                                                   MeshTexture, false);
      ok = true;
   }
};

Scene& scene()
{
   // Callers check for the GL view before the first call, because construction sets up the GUI and
   // a texture.
   static Scene* s = new Scene;   // lives for the process, like the GL view
   return *s;
}

void reportPerObject(benchmark::State& state)
{
   // The library multiplies the value by the iterations, divides by the seconds and then inverts.
   // For 10 iterations in 0.02 s: 0.0001 * 10 / 0.02 = 0.05, inverted to 20 microseconds per
   // object.
   state.counters["us_per_object"] = benchmark::Counter(
      ObjectCount * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Shape3DRender(benchmark::State& state)
{
   if (!BenchGL::headlessView())
   {
      state.SkipWithError("no headless GL view");
      return;
   }
   Scene& s = scene();
   if (!s.ok)
   {
      state.SkipWithError("the shape did not load");
      return;
   }
   for (auto _ : state)
   {
      s.window->onRender(Point2I(0, 0), RectI(0, 0, 480, 320));
      // Waits until GL has completed the frame, so an iteration covers the drawing and not merely
      // the issuing of commands.
      glFinish();
   }
   reportPerObject(state);
}
BENCHMARK(BM_Shape3DRender)->Unit(benchmark::kMillisecond);

/// The floor: per object a viewport, an orthographic projection and a
/// model-view matrix set with GL calls, then the mesh's arrays drawn.
void BM_Shape3DRenderRawLoop(benchmark::State& state)
{
   if (!BenchGL::headlessView())
   {
      state.SkipWithError("no headless GL view");
      return;
   }
   Scene& s = scene();
   if (!s.ok)
   {
      state.SkipWithError("the shape did not load");
      return;
   }
   // Every object loads the same file, so the first one's mesh and texture stand for all 100, and
   // the arrays need binding only once a frame.
   const TSShape* shape = s.shapes[0]->getShapeInstance()->getShape();
   const TSMesh* mesh = shape->meshes[0];
   const GLuint texture = shape->materialList->getMaterial(0).getGLName();
   // Engine axes to GL's: x stays, z up, y into the screen.
   static const GLfloat axes[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
   for (auto _ : state)
   {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture);
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_NORMAL_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glVertexPointer(3, GL_FLOAT, 0, mesh->verts.address);
      glNormalPointer(GL_FLOAT, 0, mesh->norms.address);
      glTexCoordPointer(2, GL_FLOAT, 0, mesh->tverts.address);
      for (const k2dShape3D* object : s.shapes)
      {
         const RectF& r = object->getWorldClipRectangle();
         // GL counts y from the bottom of the 320-pixel window, the clip rectangle from the top. A
         // rectangle with top 0 and height 40 therefore starts at 320 - 40 = 280.
         glViewport((GLint)r.point.x, 320 - (GLint)(r.point.y + r.extent.y), (GLsizei)r.extent.x,
                    (GLsizei)r.extent.y);
         iPhoneGLMatrixMode(GL_PROJECTION);
         glLoadIdentity();
         glOrthof(-1, 1, -1, 1, -1, 10);
         // Multiplied after the orthographic matrix, so vertices pass through the axis change
         // first: (1, 2, 3) becomes (1, 3, -2). The mesh's -1 to 1 in x and z then fills the
         // viewport exactly.
         glMultMatrixf(axes);
         iPhoneGLMatrixMode(GL_MODELVIEW);
         glLoadIdentity();
         const TSDrawPrimitive& prim = mesh->primitives[0];
         glDrawElements(GL_TRIANGLES, prim.numElements, GL_UNSIGNED_SHORT, mesh->indices.address + prim.start);
      }
      glFinish();
   }
   // Undoes the state the loop switched on and restores the full-window viewport, so that it does
   // not carry over into whatever draws next.
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glViewport(0, 0, 480, 320);
   reportPerObject(state);
}
BENCHMARK(BM_Shape3DRenderRawLoop)->Unit(benchmark::kMillisecond);
}
