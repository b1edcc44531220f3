#ifndef _KORVANE_TESTS_K2DSHAPE3DTESTSUPPORT_H_
#define _KORVANE_TESTS_K2DSHAPE3DTESTSUPPORT_H_

// The writer-built shape of the 3D shape object tests: a double-sided
// square in the x-z plane filling its bounds (-1 to 1), two detail levels,
// a cyclic sequence "run" with triggers 1 (at 0.25) and 3 (at 0.75), a
// non-cyclic "idle", and the materials "base" and "skin.png".

#include <string>

#include "K2D/k2dShape3D.h"
#include "dgl/textureTestSupport.h"
#include "ts/shapeWriter.h"
#include "ts/tsShapeInstance.h"

namespace Shape3DTests
{
inline ShapeWriter::Mesh square()
{
   ShapeWriter::Mesh m;
   m.verts = {Point3F(-1, 0, -1), Point3F(1, 0, -1), Point3F(-1, 0, 1), Point3F(1, 0, 1)};
   m.tverts = {Point2F(0, 1), Point2F(1, 1), Point2F(0, 0), Point2F(1, 0)};
   m.indices = {0, 1, 2, 3, 1, 0, 3, 2};
   m.primitives = {{0, 4, TSDrawPrimitive::Strip | 0}, {4, 4, TSDrawPrimitive::Strip | 0}};
   m.bounds = Box3F(-1, 0, -1, 1, 0, 1);
   m.radius = 1.5f;
   return m;
}

inline ShapeWriter::Shape testShape()
{
   ShapeWriter::Shape s;
   s.names = {"root", "box", "detail2", "detail1", "run", "idle"};
   s.nodes.push_back({0, -1, -1, -1, -1});
   s.objects.push_back({1, 2, 0, 0, -1, -1});
   s.subShapes.push_back({0, 0, 0, 1, 1, 0});
   s.objectStates.push_back({1.0f, 0, 0});
   s.details.push_back({2, 0, 0, 2.0f, -1.0f, -1.0f, 0});
   s.details.push_back({3, 0, 1, 1.0f, -1.0f, -1.0f, 0});
   s.meshes = {square(), square()};
   s.bounds = Box3F(-1, -1, -1, 1, 1, 1);
   s.center = Point3F(0, 0, 0);
   s.radius = 1.0f;
   // The top bit switches the trigger on; the low bits are its state bit.
   s.triggers.push_back({0x80000000u | 1u, 0.25f});
   s.triggers.push_back({0x80000000u | 4u, 0.75f});
   TSShape::Sequence run = ShapeWriter::sequence(4);
   run.firstTrigger = 0;
   run.numTriggers = 2;
   run.flags = TSShape::Sequence::Cyclic | TSShape::Sequence::MakePath;
   s.sequences.push_back(run);
   s.sequences.push_back(ShapeWriter::sequence(5));
   ShapeWriter::Material base;
   base.name = "base";
   base.flags = 3;
   ShapeWriter::Material skin;
   skin.name = "skin.png";
   skin.flags = 3;
   s.materials = {base, skin};
   return s;
}

/// Writes the shape as "shapes/<name>" (and a red "shapes/base.png") under
/// the environment's root; the shape loader is registered.
inline void addShapeFiles(TextureTests::TextureEnvironment& env, const char* name = "box.dts",
                          const ShapeWriter::Shape& shape = testShape())
{
   ResourceManager->registerExtension(".dts", constructTSShape);
   env.addFile(std::string("shapes/") + name, ShapeWriter::write(shape));
   env.addFile("shapes/base.png", TextureTests::pngOf(4, 4, [](U32, U32) { return ColorI(255, 0, 0, 255); }));
}
}

#endif
