// Shape files of version 18 and older: one shape described once and written
// both as a version-24 file and as old files assembles to the same tables;
// the conversion's own rules; damaged old files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/memStream.h"
#include "platformLinux/consoleCapture.h"
#include "ts/oldShapeWriter.h"
#include "ts/sequenceWriter.h"
#include "ts/shapeTestSupport.h"
#include "ts/tsMaterialList.h"

using namespace ShapeTests;
using OldShapeWriter::asOld;
using OldShapeWriter::boundsFromVerts;
using OldShapeWriter::twin;
using ShapeWriter::Mesh;
using ShapeWriter::Shape;

namespace
{
// Tests of refused files look for this message as well as a null shape, so a silent failure does
// not pass.
const char* const kBad = "error: Error: bad shape file.";

// Writes the description in the old layout and reads it straight back; the result is null if the
// reader refuses the file.
std::unique_ptr<TSShape> readOld(const Shape& s, const OldShapeWriter::Options& options = {})
{
   return readShape(OldShapeWriter::write(s, options));
}

// Compares raw memory, so floats must agree to the last bit and 0 differs from -0. An empty table
// skips memcmp, because its address may be null.
template <class T> void expectSameBytes(const T* a, const T* b, S32 count, const char* what)
{
   EXPECT_EQ(0, count ? std::memcmp(a, b, sizeof(T) * (size_t)count) : 0) << what;
}
template <class T> void expectSameArray(const TSBlockArray<T>& a, const TSBlockArray<T>& b, const char* what)
{
   // The counts must agree first, or the byte comparison would read past the shorter table. A
   // failed ASSERT here leaves only this helper, and the calling test goes on.
   ASSERT_EQ(a.count, b.count) << what;
   expectSameBytes(a.address, b.address, a.count, what);
}
template <class T> void expectSameVector(const Vector<T>& a, const Vector<T>& b, const char* what)
{
   ASSERT_EQ(a.size(), b.size()) << what;
   expectSameBytes(a.address(), b.address(), (S32)a.size(), what);
}

void expectSameMesh(const TSMesh* a, const TSMesh* b, S32 slot)
{
   // An empty slot has to be empty on both sides; once that holds, testing one pointer is enough.
   ASSERT_EQ(a == nullptr, b == nullptr) << slot;
   if (!a)
      return;
   EXPECT_EQ(a->meshType, b->meshType) << slot;
   EXPECT_EQ(a->numFrames, b->numFrames) << slot;
   EXPECT_EQ(a->numMatFrames, b->numMatFrames) << slot;
   EXPECT_EQ(a->vertsPerFrame, b->vertsPerFrame) << slot;
   expectSameArray(a->verts, b->verts, "verts");
   expectSameArray(a->tverts, b->tverts, "tverts");
   expectSameArray(a->norms, b->norms, "norms");
   expectSameArray(a->primitives, b->primitives, "primitives");
   expectSameArray(a->indices, b->indices, "indices");
   // Bounds, centre and radius are derived values and are compared with float tolerance, unlike
   // the tables above, which must match bit for bit.
   const Point3F pairs[][2] = {{a->mBounds.min, b->mBounds.min}, {a->mBounds.max, b->mBounds.max},
                               {a->mCenter, b->mCenter}};
   for (const auto& pair : pairs)
   {
      EXPECT_FLOAT_EQ(pair[0].x, pair[1].x) << slot;
      EXPECT_FLOAT_EQ(pair[0].y, pair[1].y) << slot;
      EXPECT_FLOAT_EQ(pair[0].z, pair[1].z) << slot;
   }
   EXPECT_FLOAT_EQ(a->mRadius, b->mRadius) << slot;
   // The type decides which further tables exist, so the casts are made only under the matching
   // mesh type.
   if (a->getMeshType() == TSMesh::SortedMeshType)
   {
      const TSSortedMesh* sa = static_cast<const TSSortedMesh*>(a);
      const TSSortedMesh* sb = static_cast<const TSSortedMesh*>(b);
      expectSameArray(sa->clusters, sb->clusters, "clusters");
      expectSameArray(sa->numVerts, sb->numVerts, "cluster vertex counts");
      EXPECT_EQ(sa->alwaysWriteDepth, sb->alwaysWriteDepth);
   }
   if (a->getMeshType() == TSMesh::DecalMeshType)
   {
      const TSDecalMesh* da = static_cast<const TSDecalMesh*>(a);
      const TSDecalMesh* db = static_cast<const TSDecalMesh*>(b);
      expectSameArray(da->decalPrimitives, db->decalPrimitives, "decal primitives");
      expectSameArray(da->decalIndices, db->decalIndices, "decal indices");
      expectSameArray(da->startPrimitive, db->startPrimitive, "start primitives");
      EXPECT_EQ(da->materialIndex, db->materialIndex);
   }
}

bool sameSet(const TSIntegerSet& a, const TSIntegerSet& b)
{
   // Compares the whole bit array, so stray bits beyond the members in use count as a difference
   // too.
   return std::memcmp(a.bits, b.bits, sizeof(a.bits)) == 0;
}
}

TEST(TSShapeOld, OneDescriptionAssemblesAlikeFromEveryVersion)
{
   for (S32 version : {18, 17, 16, 15, 13, 5})
   {
      SCOPED_TRACE(version);
      // One description feeds both readers: it is read directly as the reference, and again after
      // asOld has turned it into the layout of the old version.
      const Shape description = twin(version);
      auto reference = readShape(description);
      ASSERT_NE(nullptr, reference);
      // The guard count is a running total shared by all reads, so it is noted after the reference
      // is read and only the old file's reading is measured.
      const U32 mismatches = TSShapeAlloc::smGuardMismatches;
      // Capture starts after the reference is read, so the old-version message must come from the
      // old file.
      FileTests::ConsoleCapture console;
      auto old = readOld(asOld(description, version));
      ASSERT_NE(nullptr, old);
      EXPECT_TRUE(console.contains("... Shape with old version."));
      EXPECT_EQ(mismatches, TSShapeAlloc::smGuardMismatches);
      EXPECT_EQ(version, old->mReadVersion);
      EXPECT_EQ(200, old->mExporterVersion);

      EXPECT_FLOAT_EQ(reference->radius, old->radius);
      EXPECT_FLOAT_EQ(reference->tubeRadius, old->tubeRadius);
      // The byte comparison takes in the node, object and decal links as well, so both readers
      // must end with the same hierarchy and not just the same stored fields.
      expectSameArray(reference->nodes, old->nodes, "nodes");
      expectSameArray(reference->objects, old->objects, "objects");
      expectSameArray(reference->decals, old->decals, "decals");
      ASSERT_EQ(1, old->iflMaterials.count);
      // The IFL record is checked by its name and slot only, not as a whole block like the tables
      // around it.
      EXPECT_EQ(10, old->iflMaterials[0].nameIndex);
      EXPECT_EQ(2, old->iflMaterials[0].materialSlot);
      expectSameArray(reference->subShapeFirstNode, old->subShapeFirstNode, "first nodes");
      expectSameArray(reference->subShapeFirstObject, old->subShapeFirstObject, "first objects");
      expectSameArray(reference->subShapeFirstDecal, old->subShapeFirstDecal, "first decals");
      expectSameArray(reference->subShapeNumNodes, old->subShapeNumNodes, "node counts");
      expectSameArray(reference->subShapeNumObjects, old->subShapeNumObjects, "object counts");
      expectSameArray(reference->subShapeNumDecals, old->subShapeNumDecals, "decal counts");
      expectSameArray(reference->details, old->details, "details");
      // An average and maximum error of -1 is what the reader gives old details.
      EXPECT_FLOAT_EQ(-1.0f, old->details[0].averageError);
      EXPECT_FLOAT_EQ(-1.0f, old->details[1].maxError);
      // The smallest visible size and its level are worked out from the detail table: here size 16
      // at index 1.
      EXPECT_FLOAT_EQ(16.0f, old->mSmallestVisibleSize);
      EXPECT_EQ(1, old->mSmallestVisibleDL);
      expectSameArray(reference->defaultRotations, old->defaultRotations, "default rotations");
      expectSameArray(reference->defaultTranslations, old->defaultTranslations, "default translations");
      expectSameVector(reference->nodeRotations, old->nodeRotations, "node rotations");
      expectSameVector(reference->nodeTranslations, old->nodeTranslations, "node translations");
      expectSameArray(reference->objectStates, old->objectStates, "object states");
      expectSameArray(reference->decalStates, old->decalStates, "decal states");
      expectSameVector(reference->triggers, old->triggers, "triggers");

      ASSERT_EQ(reference->sequences.size(), old->sequences.size());
      for (U32 i = 0; i < old->sequences.size(); i++)
      {
         // Sequences are compared field by field, with a tolerance for the duration and start
         // time.
         const TSShape::Sequence& a = reference->sequences[i];
         const TSShape::Sequence& b = old->sequences[i];
         SCOPED_TRACE(i);
         EXPECT_EQ(a.nameIndex, b.nameIndex);
         EXPECT_EQ(a.numKeyframes, b.numKeyframes);
         EXPECT_FLOAT_EQ(a.duration, b.duration);
         EXPECT_EQ(a.baseRotation, b.baseRotation);
         EXPECT_EQ(a.baseTranslation, b.baseTranslation);
         EXPECT_EQ(a.baseScale, b.baseScale);
         EXPECT_EQ(a.baseObjectState, b.baseObjectState);
         EXPECT_EQ(a.baseDecalState, b.baseDecalState);
         EXPECT_EQ(a.firstGroundFrame, b.firstGroundFrame);
         EXPECT_EQ(a.numGroundFrames, b.numGroundFrames);
         EXPECT_EQ(a.firstTrigger, b.firstTrigger);
         EXPECT_EQ(a.numTriggers, b.numTriggers);
         EXPECT_FLOAT_EQ(a.toolBegin, b.toolBegin);
         EXPECT_EQ(a.priority, b.priority);
         EXPECT_EQ(a.flags, b.flags);
         EXPECT_EQ(a.dirtyFlags, b.dirtyFlags);
         // Pointers to members let one loop check the eight membership sets, and each pair must
         // match in full.
         for (auto set : {&TSShape::Sequence::rotationMatters, &TSShape::Sequence::translationMatters,
                          &TSShape::Sequence::scaleMatters, &TSShape::Sequence::visMatters,
                          &TSShape::Sequence::frameMatters, &TSShape::Sequence::matFrameMatters,
                          &TSShape::Sequence::decalMatters, &TSShape::Sequence::iflMatters})
            EXPECT_TRUE(sameSet(a.*set, b.*set));
      }

      ASSERT_EQ(reference->meshes.count, old->meshes.count);
      for (S32 i = 0; i < old->meshes.count; i++)
         expectSameMesh(reference->meshes[i], old->meshes[i], i);

      ASSERT_NE(nullptr, old->materialList);
      ASSERT_EQ(reference->materialList->size(), old->materialList->size());
      for (U32 i = 0; i < old->materialList->size(); i++)
      {
         U32 flags = reference->materialList->getFlags(i);
         // Up to version 15 the reader also sets NeverEnvMap on translucent materials, so the
         // expected flags need that bit before comparing. From version 16 on the flags pass
         // through unchanged.
         if (version <= 15 && (flags & TSMaterialList::Translucent))
            flags |= TSMaterialList::NeverEnvMap;
         EXPECT_EQ(flags, old->materialList->getFlags(i)) << i;
      }
      EXPECT_EQ(reference->mFlags, old->mFlags);
   }
}

TEST(TSShapeOld, Version17NodesKeepTheFilesPairsAndTheLinksComeFromInit)
{
   Shape s = asOld(twin(17), 17);
   ReaderSwitches switches;
   // With init held back, the tables can be seen as the reader left them; the test then calls
   // init() itself to see the links appear.
   TSShape::smInitOnRead = false;
   auto shape = readOld(s);
   ASSERT_NE(nullptr, shape);
   ASSERT_EQ(3, shape->nodes.count);
   for (S32 i = 0; i < 3; i++)
   {
      // Name and parent come straight from the file, so they must already be right before init.
      EXPECT_EQ(s.nodes[(size_t)i].nameIndex, shape->nodes[i].nameIndex);
      EXPECT_EQ(s.nodes[(size_t)i].parentIndex, shape->nodes[i].parentIndex);
      EXPECT_EQ(-1, shape->nodes[i].firstObject) << "links are unset until init";
      EXPECT_EQ(-1, shape->nodes[i].firstChild);
      EXPECT_EQ(-1, shape->nodes[i].nextSibling);
   }
   shape->init();
   // The three nodes form a chain, so init has to derive node 1 as the first child of node 0 and
   // node 2 as that of node 1. The objects hang from nodes 0 and 1 in the same order.
   EXPECT_EQ(1, shape->nodes[0].firstChild);
   EXPECT_EQ(2, shape->nodes[1].firstChild);
   EXPECT_EQ(0, shape->nodes[0].firstObject);
   EXPECT_EQ(1, shape->nodes[1].firstObject);
}

TEST(TSShapeOld, DerivedCountsAndTheSmallestVisibleLevel)
{
   // Subshapes whose first objects are 0 and 4 over six objects; detail
   // sizes 100, 50 and -1.
   Shape s = ShapeWriter::large(2, 6, 3, 0);
   s.version = 18;
   // The counts follow from the distance to the next subshape's first entry, or to the end of the
   // table for the last one: 4 - 0 = 4 objects and 6 - 4 = 2, and likewise one node each.
   s.subShapes = {{0, 0, 0, 1, 4, 0}, {1, 4, 0, 1, 2, 0}};
   s.details = {{0, 0, 0, 100.0f, -1, -1, 0}, {0, 1, 0, 50.0f, -1, -1, 0}, {0, 0, 0, -1.0f, -1, -1, 0}};
   auto shape = readOld(s);
   ASSERT_NE(nullptr, shape);
   ASSERT_EQ(2, shape->subShapeNumObjects.count);
   EXPECT_EQ(4, shape->subShapeNumObjects[0]);
   EXPECT_EQ(2, shape->subShapeNumObjects[1]);
   EXPECT_EQ(1, shape->subShapeNumNodes[0]);
   EXPECT_EQ(1, shape->subShapeNumNodes[1]);
   // The level of size -1 is left out of the search although it is the smallest number, so the
   // answer is 50 at index 1.
   EXPECT_FLOAT_EQ(50.0f, shape->mSmallestVisibleSize);
   EXPECT_EQ(1, shape->mSmallestVisibleDL);
   for (S32 i = 0; i < 3; i++)
   {
      EXPECT_FLOAT_EQ(-1.0f, shape->details[i].averageError);
      EXPECT_FLOAT_EQ(-1.0f, shape->details[i].maxError);
   }
}

TEST(TSShapeOld, OldPrimitivesAndIndicesAreWordsOrHalves)
{
   // A strip over indices 5..16 of 17 vertices: start 5 and count 12,
   // stored as words in version 17 and as halves in version 18.
   for (S32 version : {17, 18})
   {
      Shape s = ShapeWriter::minimal(version);
      Mesh m = ShapeWriter::stripMesh(17);
      // The strip starts at 5 so that a start copied from the file can be told from one that was
      // rebuilt. The first five of the 17 indices stay 0 and belong to no primitive.
      m.primitives = {{5, 12, TSDrawPrimitive::Strip}};
      m.indices.assign(17, 0);
      // The values run downwards: position 5 holds 16 and position 16 holds 5. A reader that
      // started at the wrong place would therefore give different first and last values.
      for (U16 i = 0; i < 12; i++)
         m.indices[5 + i] = (U16)(16 - i);
      s.meshes = {m};
      // This description is written without asOld, so the sequence's base must itself skip the one
      // default node state that comes first in the table.
      s.sequences[0].baseRotation = 1;
      const std::string bytes = OldShapeWriter::write(s);
      // The start word appears as a 32-bit 5 then a 32-bit 12 in version 17.
      const S32 words[] = {5, 12};
      // The search is for eight bytes, 5 and 12 as 32-bit numbers. In halves the pair takes four
      // bytes, so the pattern should be missing from the version-18 file.
      const bool asWords = bytes.find(std::string((const char*)words, 8)) != std::string::npos;
      EXPECT_EQ(version == 17, asWords);
      auto shape = readShape(bytes);
      ASSERT_NE(nullptr, shape) << version;
      const TSMesh* mesh = shape->meshes[0];
      ASSERT_NE(nullptr, mesh);
      ASSERT_EQ(1, mesh->primitives.count);
      // Rebuilt primitives start at the running index count.
      EXPECT_EQ(0, mesh->primitives[0].start);
      // The five unused indices are dropped: the rebuilt list has 12 entries, from 16 down to 5,
      // and the primitive's start moves from 5 to 0.
      EXPECT_EQ(12, mesh->primitives[0].numElements);
      ASSERT_EQ(12, mesh->indices.count);
      EXPECT_EQ(16, mesh->indices[0]);
      EXPECT_EQ(5, mesh->indices[11]);
   }
}

TEST(TSShapeOld, KeyframeDataIsReorderedMemberByMember)
{
   // Two keyframes of three nodes stored k0n0 k0n1 k0n2 k1n0 k1n1 k1n2 (the
   // translation's x tells them apart as 10k + n) come out as k0n0 k1n0
   // k0n1 k1n1 k0n2 k1n2.
   Shape s = ShapeWriter::minimal(16);
   s.names.push_back("a");
   s.names.push_back("b");
   // The two nodes use names 5 and 6, so the names added above must land right after five existing
   // ones. Both nodes hang from the root.
   s.nodes.push_back({5, 0, -1, -1, -1});
   s.nodes.push_back({6, 0, -1, -1, -1});
   s.subShapes[0].numNodes = 3;
   s.triggers.clear();
   TSShape::Sequence seq = ShapeWriter::sequence(3);
   seq.numKeyframes = 2;
   // All three nodes are marked for rotation, so with two keyframes the sequence needs 3 * 2 = 6
   // states.
   seq.rotationMatters.setAll(3);
   seq.baseRotation = seq.baseTranslation = 3;   // after the three defaults
   s.sequences = {seq};
   // In member order (what the writer expects): member n, keyframe k.
   Quat16 q;
   q.identity();
   // With the node in the outer loop the pushes give x values 0, 10, 1, 11, 2, 12. The writer
   // turns them into file order, and the reader has to turn them back.
   for (S32 n = 0; n < 3; n++)
      for (S32 k = 0; k < 2; k++)
      {
         s.nodeTranslations.push_back(Point3F(F32(10 * k + n), 0, 0));
         s.nodeRotations.push_back(q);
      }
   const std::string bytes = OldShapeWriter::write(s);
   // The file holds them keyframe by keyframe.
   std::vector<F32> stored;
   // The loops are swapped here, so the expected file order is 0, 1, 2, 10, 11, 12.
   for (S32 k = 0; k < 2; k++)
      for (S32 n = 0; n < 3; n++)
         stored.push_back(F32(10 * k + n));
   std::string pattern;
   for (F32 x : stored)
   {
      // In the file each state is a rotation directly followed by its translation, so the pattern
      // alternates the two instead of holding two separate tables.
      Quat16 r = q;
      pattern.append((const char*)&r, sizeof(r));
      const Point3F p(x, 0, 0);
      pattern.append((const char*)&p, sizeof(p));
   }
   EXPECT_NE(std::string::npos, bytes.find(pattern));

   auto shape = readShape(bytes);
   ASSERT_NE(nullptr, shape);
   ASSERT_EQ(6u, shape->nodeTranslations.size());
   const F32 expected[] = {0, 10, 1, 11, 2, 12};
   for (U32 i = 0; i < 6; i++)
      EXPECT_FLOAT_EQ(expected[i], shape->nodeTranslations[i].x) << i;
   // The three default states move to their own tables on reading, so the sequence's base drops
   // from 3 to 0 and the table holds just the six keyframe states.
   EXPECT_EQ(0, shape->sequences[0].baseRotation);
   EXPECT_EQ(0, shape->sequences[0].baseTranslation);
}

TEST(TSShapeOld, ExporterVersion115MarksTranslucentMaterials)
{
   struct Case
   {
      S32 exporter;
      U32 flags;
      U32 expected;
   };
   // Only exporter 115 with flags of exactly 4 gains the border bit. With 5 it does not, and
   // exporters 116 and 0 leave the flags as stored.
   const Case cases[] = {
      {115, 4, 4 | TSMaterialList::MipMap_ZeroBorder},
      {115, 5, 5},
      {116, 4, 4},
      {116, 5, 5},
      {0, 3 | 4, 7},
   };
   for (const Case& c : cases)
   {
      Shape s = ShapeWriter::minimal(18);
      // The base skips the single default node state, which the old layout keeps ahead of the
      // keyframes.
      s.sequences[0].baseRotation = 1;
      s.exporterVersion = c.exporter;
      s.materials[0].flags = c.flags;
      auto shape = readOld(s);
      ASSERT_NE(nullptr, shape);
      EXPECT_EQ(c.expected, shape->materialList->getFlags(0)) << c.exporter << " " << c.flags;
   }
}

TEST(TSShapeOld, WithoutAMaterialListTheMeshesAreUntextured)
{
   Shape s = twin(18);
   OldShapeWriter::Options options;
   options.materialList = false;
   auto shape = readOld(asOld(s, 18), options);
   ASSERT_NE(nullptr, shape);
   // A file with no list still gets an empty list object and not a null pointer, so code that asks
   // for a material need not test for the list. Lookups beyond its end answer 0 or null.
   ASSERT_NE(nullptr, shape->materialList);
   EXPECT_EQ(0u, shape->materialList->size());
   EXPECT_EQ(0u, shape->materialList->getFlags(1));
   EXPECT_EQ(nullptr, shape->materialList->findMaterial(0));
   EXPECT_EQ(nullptr, shape->materialList->getMaterialName(0));
   EXPECT_EQ(0u, shape->mFlags & TSShape::HasTranslucency);
   // With no materials there is no frame list to read, so the off times must stay empty.
   shape->readIflMaterials(".");
   EXPECT_EQ(0u, shape->iflFrameOffTimes.size());
}

TEST(TSShapeOld, OldSkinsBecomeObjectsAsInNewerFiles)
{
   // The same skins in a version-22 file and an old file: the first skin of
   // each level is all an old file stores.
   Shape s = ShapeWriter::assorted(22);
   // Levels 0 and 1 get one skin each and level 2 none, so the description holds no more than an
   // old file can store.
   s.detailFirstSkin = {0, 1, 2};
   s.detailNumSkins = {1, 1, 0};
   // Without a parent the second skin carries its own data instead of borrowing it from another
   // mesh.
   s.skins[1].parent = -1;
   auto reference = readShape(s);
   ASSERT_NE(nullptr, reference);
   ASSERT_EQ(3, reference->objects.count) << "the skins became an object";

   // The reference has been read by now, so these changes reach only the old file.
   for (Mesh& m : s.meshes)
      boundsFromVerts(m);
   s.meshes[3] = s.meshes[2];   // the old sorted mesh keeps its own data
   s.version = 18;
   s.sequences[0].baseRotation = s.sequences[0].baseTranslation = 3;   // after the nodes' defaults
   auto old = readOld(s);
   ASSERT_NE(nullptr, old);
   expectSameArray(reference->objects, old->objects, "objects");
   expectSameArray(reference->objectStates, old->objectStates, "object states");
   expectSameArray(reference->subShapeNumObjects, old->subShapeNumObjects, "object counts");
   EXPECT_EQ(reference->sequences[0].baseObjectState, old->sequences[0].baseObjectState);
   ASSERT_EQ(reference->meshes.count, old->meshes.count);
   // The skins' object comes after the two ordinary objects. Its node is -1 because a skin follows
   // several bones, and its two meshes are the skins of levels 0 and 1.
   const TSShape::Object& skins = old->objects[2];
   EXPECT_EQ(-1, skins.nodeIndex);
   ASSERT_EQ(2, skins.numMeshes);
   for (S32 i = 0; i < skins.numMeshes; i++)
   {
      const TSMesh* mesh = old->meshes[skins.startMeshIndex + i];
      ASSERT_NE(nullptr, mesh);
      EXPECT_EQ((U32)TSMesh::SkinMeshType, mesh->getMeshType());
      // Reached only with a non-null mesh; the type check before it is what makes the cast
      // meaningful.
      const TSSkinMesh* skin = static_cast<const TSSkinMesh*>(mesh);
      ASSERT_EQ(3, skin->weight.count);
      EXPECT_FLOAT_EQ(1.0f, skin->weight[2]);
      ASSERT_EQ(1, skin->nodeIndex.count);
      EXPECT_EQ(1, skin->nodeIndex[0]);
      ASSERT_EQ(3, skin->initialVerts.count);
      EXPECT_FLOAT_EQ(1.0f, skin->initialVerts[1].x);
   }
}

TEST(TSShapeOld, DecalBodiesWithVerticesAreRefused)
{
   // A version-13 shape with decals loads (its default decal states come
   // back as -1); a decal body holding vertices cannot line up with the
   // decal reader and is refused.
   Shape s = asOld(twin(13), 13);
   auto shape = readOld(s);
   ASSERT_NE(nullptr, shape);
   ASSERT_EQ(3, shape->decalStates.count);
   EXPECT_EQ(-1, shape->decalStates[0].frameIndex);
   // The one default state sits at index 0, so the sequence's states begin at 1.
   EXPECT_EQ(1, shape->sequences[0].baseDecalState);

   FileTests::ConsoleCapture console;
   Shape refused = s;
   // Slot 4 holds the twin's decal mesh. The added vertices make its body longer than the decal
   // reader expects.
   refused.meshes[4].verts = {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)};
   EXPECT_EQ(nullptr, readOld(refused));
   EXPECT_TRUE(console.contains(kBad));
   console.clear();
   // With the vertices removed again, a single texture vertex alone must be enough for a refusal.
   refused.meshes[4].verts.clear();
   refused.meshes[4].tverts = {Point2F(0, 0)};
   EXPECT_EQ(nullptr, readOld(refused));
   EXPECT_TRUE(console.contains(kBad));
}

TEST(TSShapeOld, MeshSlotListsOfVersion15)
{
   // The twin's empty slot is a -1 entry with no body; a list naming more
   // bodies than the file holds is refused.
   Shape s = asOld(twin(15), 15);
   auto shape = readOld(s);
   ASSERT_NE(nullptr, shape);
   ASSERT_EQ(5, shape->meshes.count);
   // Slot 3 is empty, and slot 4 holds the fourth body in the file, so an empty slot must not use
   // one up.
   EXPECT_EQ(nullptr, shape->meshes[3]);
   EXPECT_NE(nullptr, shape->meshes[4]);

   std::string bytes = OldShapeWriter::write(s);
   // The slot count of 5 comes first, then one entry per slot: four name bodies 0 to 3, and -1
   // marks the empty one.
   const S32 list[] = {5, 0, 1, 2, -1, 3};
   const size_t at = bytes.find(std::string((const char*)list, sizeof(list)));
   ASSERT_NE(std::string::npos, at);
   const S32 filled = 3;
   // Word 4 of the list, at byte 16, is the -1. Setting it to 3 makes five filled slots while the
   // file still has only four bodies.
   std::memcpy(&bytes[at + 4 * 4], &filled, 4);
   FileTests::ConsoleCapture console;
   EXPECT_EQ(nullptr, readShape(bytes));
   EXPECT_TRUE(console.contains(kBad));
}

TEST(TSShapeOld, EveryTruncationIsRefused)
{
   for (S32 version : {18, 16, 13})
   {
      const std::string whole = OldShapeWriter::write(asOld(twin(version), version));
      // The full file has to load first, so that each refusal below comes from the cut and not
      // from a broken file.
      ASSERT_NE(nullptr, readShape(whole));
      FileTests::ConsoleCapture console;
      // The length runs from 0, an empty file, to one byte short of the whole.
      for (size_t length = 0; length < whole.size(); length++)
      {
         EXPECT_EQ(nullptr, readShape(whole.substr(0, length))) << version << " " << length;
         EXPECT_TRUE(console.contains(kBad)) << version << " " << length;
         // Cleared after each length, so an earlier message cannot stand in for a missing one.
         console.clear();
      }
   }
}

TEST(TSShapeOld, ChangedBytesNeverCrash)
{
   // Every byte (the header, the records, every count and every mesh
   // body), changed three ways: the file is refused or loads whole.
   for (S32 version : {17, 16, 13})
   {
      const std::string whole = OldShapeWriter::write(asOld(twin(version), version));
      FileTests::ConsoleCapture console;
      // Each byte is changed in a fresh copy: 0x01 flips the lowest bit, 0x80 the highest and 0xFF
      // all eight. That gives both small shifts and large or negative counts.
      for (size_t at = 0; at < whole.size(); at++)
         for (U8 change : {0x01, 0x80, 0xFF})
         {
            std::string bytes = whole;
            bytes[at] = (char)(bytes[at] ^ change);
            console.clear();
            auto shape = readShape(bytes);
            if (!shape)
            {
               // A change in the first four bytes may be refused with some other message, or with
               // none; from byte 4 on the usual message is required.
               EXPECT_TRUE(console.contains(kBad) || at < 4) << version << " " << at;
               continue;
            }
            // A changed file may still load, but then each object's slots must lie in the mesh
            // table and each index must name an existing vertex. Empty slots end the inner loop
            // through the null test.
            for (S32 i = 0; i < shape->objects.count; i++)
               for (S32 m = 0; m < shape->objects[i].numMeshes; m++)
               {
                  const TSMesh* mesh = shape->meshes[shape->objects[i].startMeshIndex + m];
                  for (S32 k = 0; mesh && k < mesh->indices.count; k++)
                     ASSERT_LT(mesh->indices[k], mesh->verts.count) << version << " " << at;
               }
         }
   }
}

TEST(TSShapeOld, HugeCountsFailBeforeAnythingGrows)
{
   // A node count of two billion in a file of a few hundred bytes.
   std::string bytes = OldShapeWriter::write(asOld(twin(18), 18));
   const S32 huge = 0x7FFFFFF0;
   // The node count is at byte 4 + 11 * 4 = 48. The value is so close to the largest 32-bit number
   // that a size worked out from it in 32 bits would overflow, so it has to be refused before any
   // table is sized by it.
   std::memcpy(&bytes[4 + 11 * 4], &huge, 4);
   FileTests::ConsoleCapture console;
   EXPECT_EQ(nullptr, readShape(bytes));
   EXPECT_TRUE(console.contains(kBad));
}

TEST(TSShapeOld, AVersion16SequenceImportedEqualsTheSameSequenceStored)
{
   // The version-16 sequence file's "sweep" imported into a shape, and the
   // same sequence stored in a version-16 shape file: keyframes moved by the
   // offsets and then reordered give the same record and node tables.
   const SequenceWriter::File file = SequenceWriter::sweep();
   Shape base = ShapeWriter::minimal(24);
   base.names.push_back("arm");
   // The second node gives the shape the two nodes that the sweep moves: two nodes by two
   // keyframes make the four states used below.
   base.nodes.push_back({(S32)base.names.size() - 1, 0, -1, -1, -1});
   base.subShapes[0].numNodes = 2;
   std::unique_ptr<TSShape> imported = readShape(base);
   ASSERT_NE(nullptr, imported);
   {
      std::string bytes = SequenceWriter::write(file);
      // The stream works on the string's own memory, so the string must outlive the import; the
      // inner scope ends both together.
      MemStream stream((U32)bytes.size(), &bytes[0], true, false);
      ASSERT_TRUE(imported->importSequences(stream, "sweep.dsq"));
   }

   // Copied from the description and not from the imported shape, so the two routes share only the
   // base and the sweep's data.
   Shape stored = base;
   stored.names.push_back("sweep");
   TSShape::Sequence seq = file.sequences[0];
   seq.nameIndex = (S32)stored.names.size() - 1;
   // The base is 0 here because asOld converts the description, unlike the tests that write an old
   // file directly and must skip the defaults themselves.
   seq.baseRotation = seq.baseTranslation = 0;
   stored.sequences.push_back(seq);
   // Member by member: node 0's two keyframes, then node 1's.
   for (size_t i : {0, 2, 1, 3})
   {
      // The sequence file goes keyframe by keyframe: entries 0 and 1 are both nodes at the first
      // keyframe, 2 and 3 at the second. Taking 0, 2, 1, 3 groups them by node.
      stored.nodeRotations.push_back(file.rotations[i]);
      stored.nodeTranslations.push_back(file.translations[i]);
   }
   std::unique_ptr<TSShape> direct = readShape(OldShapeWriter::write(asOld(stored, 16)));
   ASSERT_NE(nullptr, direct);

   // Both routes append the sweep last, so back() finds it whatever sequences the base already
   // has.
   const TSShape::Sequence& a = imported->sequences.back();
   const TSShape::Sequence& b = direct->sequences.back();
   EXPECT_STREQ("sweep", imported->getName(a.nameIndex));
   EXPECT_STREQ("sweep", direct->getName(b.nameIndex));
   // The name index is left out, since the two routes may place the name differently; the names
   // themselves are compared above.
   const S32 fieldsA[] = {a.numKeyframes, a.baseRotation, a.baseTranslation, a.baseObjectState, a.baseDecalState,
                          a.numTriggers, a.priority, (S32)a.flags, (S32)a.dirtyFlags};
   const S32 fieldsB[] = {b.numKeyframes, b.baseRotation, b.baseTranslation, b.baseObjectState, b.baseDecalState,
                          b.numTriggers, b.priority, (S32)b.flags, (S32)b.dirtyFlags};
   for (size_t i = 0; i < sizeof(fieldsA) / sizeof(fieldsA[0]); i++)
      EXPECT_EQ(fieldsB[i], fieldsA[i]) << "field " << i;
   EXPECT_TRUE(sameSet(a.rotationMatters, b.rotationMatters));
   expectSameVector(direct->nodeRotations, imported->nodeRotations, "node rotations");
   expectSameVector(direct->nodeTranslations, imported->nodeTranslations, "node translations");
   ASSERT_EQ(4u, direct->nodeTranslations.size());
   // Node 0 has x values 1 and 11, node 1 has 2 and 12, so a table left in keyframe order would
   // show 1, 2, 11, 12 and fail.
   const F32 expected[] = {1, 11, 2, 12};
   for (U32 i = 0; i < 4; i++)
      EXPECT_FLOAT_EQ(expected[i], direct->nodeTranslations[i].x) << i;
}

TEST(TSShapeOld, CraftedOldFilesAreRefused)
{
   // A plain function pointer is enough because the lambdas in the table capture nothing.
   typedef void (*Change)(Shape&);
   struct Case
   {
      S32 version;
      const char* what;
      Change change;
   };
   // Each change breaks one rule in a description that otherwise loads. The order matters for the
   // last entry, which is used again by its index after the loop.
   const Case cases[] = {
      {16, "keyframes naming states beyond the file's",
       [](Shape& s) { s.sequences[0].baseRotation = 1 << 20; }},
      {16, "keyframes naming object states beyond the file's",
       [](Shape& s) { s.sequences[0].baseObjectState = 3; }},
      {18, "fewer normals than vertices", [](Shape& s) { s.meshes[0].norms = {Point3F(0, 0, 1)}; }},
      {18, "a sequence base beyond the node states", [](Shape& s) { s.sequences[1].baseRotation = 9; }},
      {18, "a subshape whose first node lies beyond the nodes", [](Shape& s) { s.subShapes[0].firstNode = 4; }},
      {17, "an object whose meshes run past the slots", [](Shape& s) { s.objects[1].numMeshes = 4; }},
      {18, "skin bone indices fewer than influences",
       [](Shape& s) {
          // The skin has three vertex influences and three weights but only two bone indices, so
          // the last influence has no bone.
          Mesh skin = ShapeWriter::stripMesh(3);
          skin.type = TSMesh::SkinMeshType;
          skin.initialVerts = skin.verts;
          skin.transforms = {MatrixF(true)};
          skin.vertexIndex = {0, 1, 2};
          skin.boneIndex = {0, 0};
          skin.weights = {1, 1, 1};
          skin.nodeIndex = {1};
          s.skins = {skin};
          // The first level's skins start at 0 and the second's at 1, the end of the list, so the
          // one skin belongs to level 0.
          s.detailFirstSkin = {0, 1};
       }},
   };
   for (const Case& c : cases)
   {
      // A fresh description for each case keeps one change from leaking into the next.
      Shape s = asOld(twin(c.version), c.version);
      c.change(s);
      FileTests::ConsoleCapture console;
      EXPECT_EQ(nullptr, readOld(s)) << c.what;
      EXPECT_TRUE(console.contains(kBad)) << c.what;
   }
   // The unchanged skin case loads: its one skin becomes an object.
   Shape s = asOld(twin(18), 18);
   // Applying the same change and then giving the third bone index shows that the missing entry
   // alone caused the refusal. Two ordinary objects and the skin's own make three.
   cases[6].change(s);
   s.skins[0].boneIndex = {0, 0, 0};
   auto shape = readOld(s);
   ASSERT_NE(nullptr, shape);
   EXPECT_EQ(3, shape->objects.count);
}
