// Damaged shape files: every truncation, single-byte changes, and one
// crafted file per index check. Each fails with "Error: bad shape file."
// and a null shape, never reading or writing outside its buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platformLinux/consoleCapture.h"
#include "ts/shapeTestSupport.h"
#include "ts/tsMaterialList.h"

using namespace ShapeTests;
using ShapeWriter::Shape;

namespace
{
const char* const kBad = "error: Error: bad shape file.";

// A null shape is not enough: the message must be there as well. The capture is made anew for each
// call, so an earlier failure cannot stand in for this one.
void expectBad(const std::string& bytes, const std::string& what)
{
   FileTests::ConsoleCapture console;
   EXPECT_EQ(nullptr, readShape(bytes)) << what;
   EXPECT_TRUE(console.contains(kBad)) << what;
}
}

TEST(TSShapeDamage, EveryTruncationFails)
{
   // Version 22 is here for its separate list of old skins, which version 24 keeps among the
   // meshes.
   for (const Shape& s : {ShapeWriter::minimal(24), ShapeWriter::assorted(24), ShapeWriter::assorted(22)})
   {
      const std::string whole = ShapeWriter::write(s);
      // The whole file must load, or the failures below would prove nothing about the cut.
      ASSERT_NE(nullptr, readShape(whole));
      // Runs from an empty file to one byte short, so even the last byte of the file has to be
      // required by the reader.
      for (size_t length = 0; length < whole.size(); length++)
         expectBad(whole.substr(0, length), "length " + std::to_string(length));
   }
}

TEST(TSShapeDamage, SingleByteChangesNeverCrash)
{
   FileTests::ConsoleCapture console;
   const std::string whole = ShapeWriter::write(ShapeWriter::minimal(24));
   // The three masks flip the lowest bit, the top bit and all bits of a byte. For a count of 1 in
   // its low byte they give 0, 129 and 254.
   for (size_t at = 0; at < whole.size(); at++)
      for (U8 change : {0x01, 0x80, 0xFF})
      {
         // Starts from the whole file each time, so one change never adds to another.
         std::string bytes = whole;
         bytes[at] = (char)(bytes[at] ^ change);
         auto shape = readShape(bytes);
         // Either outcome is allowed, since a changed float, for example, can still make a valid
         // shape.
         if (shape)
         {
            // What loads is consistent: every mesh slot of an object exists
            // and its indices stay inside its vertices.
            for (S32 i = 0; i < shape->objects.count; i++)
               for (S32 m = 0; m < shape->objects[i].numMeshes; m++)
               {
                  const TSMesh* mesh = shape->meshes[shape->objects[i].startMeshIndex + m];
                  // An empty slot is a null pointer and has nothing to check.
                  if (!mesh)
                     continue;
                  for (S32 k = 0; k < mesh->indices.count; k++)
                     ASSERT_LT(mesh->indices[k], mesh->verts.count) << at;
               }
         }
      }
}

TEST(TSShapeDamage, CraftedIndicesAreRefused)
{
   typedef std::function<void(Shape&)> Change;
   struct Case
   {
      const char* what;
      Change change;
   };
   // Each change breaks one rule in the description, and the writer stores it as given. The mesh
   // numbers rely on the order in assorted(): 2 is the sorted mesh, 4 the decal and 5 the skin.
   // Reordering the meshes there would make these cases test something else.
   const Case cases[] = {
      {"node parent", [](Shape& s) { s.nodes[0].parentIndex = 3; }},
      {"node name", [](Shape& s) { s.nodes[0].nameIndex = 50; }},
      {"object node", [](Shape& s) { s.objects[0].nodeIndex = 3; }},
      {"object meshes", [](Shape& s) { s.objects[0].numMeshes = 7; }},
      {"object first mesh", [](Shape& s) { s.objects[0].startMeshIndex = -1; }},
      {"decal object", [](Shape& s) { s.decals[0].objectIndex = 7; }},
      {"subshape nodes", [](Shape& s) { s.subShapes[0].numNodes = 4; }},
      {"subshape objects", [](Shape& s) { s.subShapes[0].firstObject = 3; }},
      {"detail subshape", [](Shape& s) { s.details[0].subShapeNum = 1; }},
      {"object states", [](Shape& s) { s.objectStates.resize(1); }},
      {"decal states", [](Shape& s) { s.decalStates.clear(); }},
      {"sequence rotations", [](Shape& s) { s.sequences[0].baseRotation = 1; }},
      {"sequence object states", [](Shape& s) { s.sequences[0].baseObjectState = 4; }},
      {"sequence set members", [](Shape& s) { s.sequences[0].frameMatters.set(9); }},
      {"sequence IFL members", [](Shape& s) { s.sequences[0].iflMatters.set(1); }},
      {"sequence triggers", [](Shape& s) { s.sequences[0].numTriggers = 3; }},
      {"sequence ground frames", [](Shape& s) { s.sequences[0].numGroundFrames = 1; }},
      {"sequence scales", [](Shape& s) { s.sequences[0].scaleMatters.set(0); s.sequences[0].flags |= 1; }},
      {"mesh parent ahead", [](Shape& s) { s.meshes[1].parent = 2; }},
      {"frames beyond vertices", [](Shape& s) { s.meshes[0].numFrames = 3; s.meshes[0].vertsPerFrame = 5; }},
      {"material frames beyond coordinates", [](Shape& s) { s.meshes[0].numMatFrames = 2; }},
      {"index beyond vertices", [](Shape& s) { s.meshes[0].indices[1] = 9; }},
      {"merge index beyond vertices", [](Shape& s) { s.meshes[0].mergeIndices = {0, 12}; }},
      {"primitive beyond indices", [](Shape& s) { s.meshes[0].primitives[0].count = 9; }},
      {"cluster primitives", [](Shape& s) { s.meshes[2].clusters[0].endPrimitive = 4; }},
      {"cluster front", [](Shape& s) { s.meshes[2].clusters[0].frontCluster = 1; }},
      {"start cluster", [](Shape& s) { s.meshes[2].startCluster = {2}; }},
      {"sorted vertex range", [](Shape& s) { s.meshes[2].numVerts = {9}; }},
      {"decal start primitive", [](Shape& s) { s.meshes[4].startPrimitive = {5}; }},
      {"decal primitive", [](Shape& s) { s.meshes[4].decalPrimitives[0].count = 7; }},
      {"skin vertex index", [](Shape& s) { s.meshes[5].vertexIndex[2] = 3; }},
      {"skin bone index", [](Shape& s) { s.meshes[5].boneIndex[0] = 1; }},
      {"skin node index", [](Shape& s) { s.meshes[5].nodeIndex[0] = 3; }},
      {"skin index beyond rest pose", [](Shape& s) { s.meshes[5].indices[0] = 4; }},
   };
   for (const Case& c : cases)
   {
      // A fresh shape per case, read once unchanged, ties the failure to the one change.
      Shape s = ShapeWriter::assorted(24);
      ASSERT_NE(nullptr, readShape(s));
      c.change(s);
      expectBad(ShapeWriter::write(s), c.what);
   }
}

TEST(TSShapeDamage, HeaderCountsAndGuards)
{
   const std::string whole = ShapeWriter::write(ShapeWriter::minimal(24));
   // Overwrites one 32-bit word in a copy of the file, so the patches do not build up.
   auto patched = [&](size_t offset, U32 value) {
      std::string bytes = whole;
      std::memcpy(&bytes[offset], &value, 4);
      return bytes;
   };
   // Bytes 4, 8 and 12 of the header hold the block's size and the starts of its 16-bit and 8-bit
   // parts, which must not decrease in the order start16, start8, total. The block begins at byte
   // 16, so its word k is at 16 + k * 4.
   U32 total, start16, start8;
   std::memcpy(&total, &whole[4], 4);
   std::memcpy(&start16, &whole[8], 4);
   std::memcpy(&start8, &whole[12], 4);
   // The size counts 32-bit words, so this one is 2^32 bytes, which wraps to 0 in 32-bit
   // arithmetic. The check has to be made before multiplying.
   expectBad(patched(4, 0x40000000u), "block larger than the file");
   expectBad(patched(8, start8 + 1), "16-bit start after the 8-bit start");
   expectBad(patched(12, total + 1), "8-bit start after the end");
   expectBad(patched(16, 0x7FFFFFFF), "a node count no block holds");
   expectBad(patched(16 + 15 * 4, 100000), "a mesh count beyond the words left");
   expectBad(patched(16 + 19 * 4, 5), "a guard word out of step");

   // Version 21 counts node states with the defaults: a count that
   // underflows when the nodes are taken off.
   std::string old = ShapeWriter::write(ShapeWriter::minimal(21));
   // As a signed number this is the lowest one. Taking off a single node wraps it to 0x7FFFFFFF, a
   // large positive count that a test for negative results alone would miss.
   const U32 lowest = 0x80000000u;
   std::memcpy(&old[16 + 5 * 4], &lowest, 4);
   expectBad(old, "node states below the node count");

   // The 16-bit guard compared at its width: a counter beyond 65535 would
   // never match the word; a shape of many meshes wraps the 8-bit guard.
   Shape many = ShapeWriter::minimal(24);
   for (int i = 0; i < 130; i++)
   {
      many.meshes.push_back(ShapeWriter::stripMesh(3));
      // The mesh goes in first, so size - 1 is its index. Each object also needs a state, or the
      // shape would be refused for its object states.
      many.objects.push_back({1, 1, (S32)many.meshes.size() - 1, 0, -1, -1});
      many.objectStates.push_back({1.0f, 0, 0});
   }
   // The subshape has to cover the added objects.
   many.subShapes[0].numObjects = (S32)many.objects.size();
   // The counter is static and may hold mismatches from earlier reads, so it is compared with its
   // own value from before.
   const U32 mismatches = TSShapeAlloc::smGuardMismatches;
   auto shape = readShape(many);
   ASSERT_NE(nullptr, shape);
   EXPECT_EQ(131, shape->meshes.count);
   EXPECT_EQ(mismatches, TSShapeAlloc::smGuardMismatches);
}

TEST(TSShapeDamage, MoreThan65535IndicesAreRefused)
{
   Shape s = ShapeWriter::minimal(24);
   ShapeWriter::Mesh& m = s.meshes[0];
   // All indices are 0, a valid vertex, which leaves the number of them as the only thing to
   // refuse.
   m.indices.assign(40000, 0);
   // 39,999 is 3 * 13,333, so the lists hold whole triangles. Both use the same range and fit the
   // 40,000 stored indices, but the rebuild copies each one: 79,998 is more than a 16-bit start
   // can address.
   m.primitives = {{0, 39999, TSDrawPrimitive::Triangles}, {0, 39999, TSDrawPrimitive::Triangles}};
   expectBad(ShapeWriter::write(s), "two lists of 39,999 indices");
   m.primitives.pop_back();
   EXPECT_NE(nullptr, readShape(s)) << "one list of 39,999";
}
