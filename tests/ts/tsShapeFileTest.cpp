// The ".dts" file form: one shape spelled out word by word (so that the
// writer and the reader cannot share one misreading), the version word, and
// the rules of each file version.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platformLinux/consoleCapture.h"
#include "ts/shapeTestSupport.h"
#include "ts/tsMaterialList.h"

using namespace ShapeTests;

namespace
{
S32 f(F32 value)
{
   S32 word;
   std::memcpy(&word, &value, 4);
   return word;
}

template <class T> void append(std::string& out, const std::vector<T>& items)
{
   out.append((const char*)items.data(), items.size() * sizeof(T));
}
template <class T> void append(std::string& out, T value)
{
   out.append((const char*)&value, sizeof(value));
}

/// The minimal version-24 shape (ShapeWriter::minimal), by hand.
std::string handWrittenMinimal()
{
   const std::vector<S32> words = {
      // counts
      1, // nodes
      1, // objects
      0, // decals
      1, // subshapes
      0, // IFL materials
      0, // node rotations
      0, // node translations
      0, // uniform scales
      0, // aligned scales
      0, // arbitrary scales
      0, // ground frames
      1, // object states
      0, // decal states
      1, // triggers
      1, // detail levels
      1, // meshes
      5, // names
      0, // smallest visible size
      0, // smallest visible detail level
      0, // guard 0
      f(1.0f), f(0.5f),                                  // radius, tube radius
      f(0), f(0), f(0),                                  // center
      f(-1), f(-1), f(-1), f(1), f(1), f(1),             // bounds
      1,                                                 // guard 1
      0, -1, -1, -1, -1,                                 // node: name "root", no parent, links
      2,                                                 // guard 2
      1, 1, 0, 0, -1, -1,                                // object: "box", 1 mesh from 0, node 0, links
      3,                                                 // guard 3 (no decals)
      4,                                                 // guard 4 (no IFL materials)
      5,                                                 // guard 5
      0, 0, 0,                                           // subshape first node, object, decal
      6,                                                 // guard 6
      1, 1, 0,                                           // subshape node, object, decal counts
      7,                                                 // guard 7
      f(0), f(0), f(0),                                  // default translation of node 0
      8,                                                 // guard 8 (no animated node states)
      9,                                                 // guard 9 (no scales)
      10,                                                // guard 10 (no ground frames)
      f(1.0f), 0, 0,                                     // object state: visible, frame 0, material frame 0
      11,                                                // guard 11
      12,                                                // guard 12 (no decal states)
      1, f(0.5f),                                        // trigger: state 1 at half way
      13,                                                // guard 13
      2, 0, 0, f(2.0f), f(-1.0f), f(-1.0f), 0,           // detail: "detail2", subshape 0, object detail 0, size 2
      14,                                                // guard 14
      0,                                                 // mesh 0: standard
      15,                                                // mesh guard 15
      1, 1, -1,                                          // frames, material frames, no parent
      f(0), f(0), f(0), f(2), f(1), f(0),                // mesh bounds
      f(0), f(0), f(0), f(0),                            // mesh centre, radius
      3,                                                 // vertices
      f(0), f(0), f(0), f(1), f(1), f(0), f(2), f(0), f(0),
      3,                                                 // texture coordinates
      f(0), f(0), f(1), f(0), f(0), f(0),
      f(0), f(0), f(1), f(0), f(0), f(1), f(0), f(0), f(1),   // normals
      1,                                                 // primitives
      0x40000000,                                        // strip, material 0
      3,                                                 // indices
      0,                                                 // merge indices
      3,                                                 // vertices per frame
      0,                                                 // mesh flags
      16,                                                // mesh guard 16
      17,                                                // guard 17 (before the names)
      18,                                                // guard 18
   };
   const std::vector<S16> halves = {
      0, 1, 2, 3, 4, 5, 6, 7,   // guards 0-7
      0, 0, 0, 32767,           // default rotation of node 0
      8, 9, 10, 11, 12, 13, 14, // guards 8-14
      15,                       // mesh guard 15
      0, 3,                     // primitive: start 0, 3 elements
      0, 1, 2,                  // indices
      16, 17, 18,               // guards 16-18
   };
   std::vector<S8> bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, // guards 0-14
                            15,                                               // mesh guard 15
                            0, 0, 0,                                          // encoded normals
                            16, 17};                                          // guards 16, 17
   for (const char* name : {"root", "box", "detail2", "run", "base"})
      bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
   bytes.push_back(18);   // guard 18

   std::string block;
   append(block, words);
   const U32 start16 = (U32)block.size() / 4;
   append(block, halves);
   block.resize((block.size() + 3) & ~3u, '\0');
   const U32 start8 = (U32)block.size() / 4;
   append(block, bytes);
   block.resize((block.size() + 3) & ~3u, '\0');

   std::string file;
   append(file, (U32)24);   // version 24, exporter 0
   append(file, (U32)(block.size() / 4));
   append(file, start16);
   append(file, start8);
   file += block;
   append(file, (U32)1);   // sequences
   const std::vector<S32> sequence = {
      3,           // name "run"
      0x10,        // flags: cyclic
      0,           // keyframes
      f(1.0f),     // duration
      0,           // priority
      0, 0,        // first ground frame, ground frames
      0, 0, 0, 0, 0,   // base rotation, translation, scale, object state, decal state
      0, 1,        // first trigger, triggers
      f(0.0f),     // tool begin
   };
   append(file, sequence);
   for (int set = 0; set < 8; set++)   // eight empty sets: unused word, 0 words
      append(file, std::vector<S32>{0, 0});
   append(file, (U8)1);                // binary material list
   append(file, (U32)1);               // one material
   append(file, (U8)4);
   file += "base";
   append(file, std::vector<U32>{3, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});   // flags; no reflectance, bump or detail map
   append(file, std::vector<S32>{f(1.0f), f(1.0f)});                  // detail scale, reflection amount
   return file;
}
}

TEST(TSShapeFile, TheWriterReproducesTheHandWrittenFileAndTheReaderItsFields)
{
   const std::string hand = handWrittenMinimal();
   const std::string written = ShapeWriter::write(ShapeWriter::minimal(24));
   ASSERT_EQ(hand.size(), written.size());
   for (size_t i = 0; i < hand.size(); i++)
      ASSERT_EQ(hand[i], written[i]) << "byte " << i;

   const U32 mismatches = TSShapeAlloc::smGuardMismatches;
   auto shape = readShape(hand);
   ASSERT_NE(nullptr, shape);
   EXPECT_EQ(mismatches, TSShapeAlloc::smGuardMismatches);

   EXPECT_EQ(24, shape->mReadVersion);
   EXPECT_EQ(0, shape->mExporterVersion);
   EXPECT_FLOAT_EQ(1.0f, shape->radius);
   EXPECT_FLOAT_EQ(0.5f, shape->tubeRadius);
   EXPECT_FLOAT_EQ(-1.0f, shape->bounds.min.x);
   EXPECT_FLOAT_EQ(1.0f, shape->bounds.max.z);

   ASSERT_EQ(1, shape->nodes.count);
   EXPECT_EQ(0, shape->nodes[0].nameIndex);
   EXPECT_EQ(-1, shape->nodes[0].parentIndex);
   EXPECT_EQ(0, shape->nodes[0].firstObject) << "rebuilt by init";
   ASSERT_EQ(1, shape->objects.count);
   EXPECT_EQ(1, shape->objects[0].nameIndex);
   EXPECT_EQ(1, shape->objects[0].numMeshes);
   EXPECT_EQ(0, shape->objects[0].startMeshIndex);
   EXPECT_EQ(0, shape->objects[0].nodeIndex);
   EXPECT_EQ(0, shape->decals.count);
   ASSERT_EQ(1, shape->subShapeFirstNode.count);
   EXPECT_EQ(1, shape->subShapeNumNodes[0]);
   EXPECT_EQ(1, shape->subShapeNumObjects[0]);
   EXPECT_EQ(0, shape->subShapeNumDecals[0]);
   EXPECT_EQ(32767, shape->defaultRotations[0].w);
   ASSERT_EQ(1, shape->objectStates.count);
   EXPECT_FLOAT_EQ(1.0f, shape->objectStates[0].vis);
   ASSERT_EQ(1u, shape->triggers.size());
   EXPECT_EQ(1u, shape->triggers[0].state);
   EXPECT_FLOAT_EQ(0.5f, shape->triggers[0].pos);
   ASSERT_EQ(1, shape->details.count);
   EXPECT_EQ(2, shape->details[0].nameIndex);
   EXPECT_FLOAT_EQ(2.0f, shape->details[0].size);
   EXPECT_EQ(1, shape->details[0].polyCount) << "one strip of 3";

   ASSERT_EQ(1, shape->meshes.count);
   const TSMesh* mesh = shape->meshes[0];
   ASSERT_NE(nullptr, mesh);
   EXPECT_EQ((U32)TSMesh::StandardMeshType, mesh->getMeshType());
   ASSERT_EQ(3, mesh->verts.count);
   EXPECT_FLOAT_EQ(1.0f, mesh->verts[1].y);
   EXPECT_FLOAT_EQ(2.0f, mesh->verts[2].x);
   ASSERT_EQ(3, mesh->tverts.count);
   EXPECT_FLOAT_EQ(1.0f, mesh->tverts[1].x);
   EXPECT_FLOAT_EQ(1.0f, mesh->getNormals(2)->z);
   ASSERT_EQ(1, mesh->primitives.count);
   EXPECT_EQ(0x40000000u, mesh->primitives[0].matIndex);
   EXPECT_EQ(3, mesh->primitives[0].numElements);
   ASSERT_EQ(3, mesh->indices.count);
   EXPECT_EQ(2, mesh->indices[2]);
   EXPECT_EQ(3, mesh->vertsPerFrame);
   EXPECT_FLOAT_EQ(2.0f, mesh->mBounds.max.x);

   // Names are interned: their case is the one the process first saw.
   ASSERT_EQ(5u, shape->names.size());
   const char* names[] = {"root", "box", "detail2", "run", "base"};
   for (U32 i = 0; i < 5; i++)
      EXPECT_STRCASEEQ(names[i], shape->names[i]);
   ASSERT_EQ(1u, shape->sequences.size());
   const TSShape::Sequence& seq = shape->sequences[0];
   EXPECT_EQ(3, seq.nameIndex);
   EXPECT_TRUE(seq.isCyclic());
   EXPECT_EQ(1, seq.numTriggers);
   EXPECT_FLOAT_EQ(1.0f, seq.duration);
   EXPECT_EQ(0u, seq.dirtyFlags);
   ASSERT_NE(nullptr, shape->materialList);
   ASSERT_EQ(1u, shape->materialList->size());
   EXPECT_STREQ("base", shape->materialList->getMaterialName(0));
   EXPECT_EQ(3u, shape->materialList->getFlags(0));
   EXPECT_EQ(TSMaterialList::NoMap, shape->materialList->getReflectionMap(0));
   EXPECT_TRUE(shape->mMergedDetail);
}

TEST(TSShapeFile, VersionWords)
{
   struct Case
   {
      U32 word;
      bool loads;
      S32 version, exporter;
      const char* message;
   };
   const Case cases[] = {
      {0x00030018, true, 24, 3, nullptr},
      {0x0000FF18, true, 24, 0, nullptr},
      {0xFFFF0018, true, 24, -1, nullptr},
      {0x00000019, false, 0, 0,
       "error: Error: attempt to load a version 25 dts-shape, can currently only load version 24 and before."},
      {0x00000012, false, 0, 0, "... Shape with old version."},
   };
   for (const Case& c : cases)
   {
      FileTests::ConsoleCapture console;
      std::string bytes = ShapeWriter::write(ShapeWriter::minimal(24));
      std::memcpy(&bytes[0], &c.word, 4);
      auto shape = readShape(bytes);
      EXPECT_EQ(c.loads, shape != nullptr) << std::hex << c.word;
      if (shape)
      {
         EXPECT_EQ(c.version, shape->mReadVersion);
         EXPECT_EQ(c.exporter, shape->mExporterVersion);
      }
      if (c.message)
      {
         EXPECT_TRUE(console.contains(c.message)) << c.message;
      }
   }

   // A file that ends inside its header.
   const std::string whole = ShapeWriter::write(ShapeWriter::minimal(24));
   for (size_t length = 0; length < 16; length++)
   {
      FileTests::ConsoleCapture console;
      EXPECT_EQ(nullptr, readShape(whole.substr(0, length))) << length;
      EXPECT_TRUE(console.contains("error: Error: bad shape file.")) << length;
   }
}
