/*
 * Turns a shape description into the bytes of a shape file, and builds sample descriptions to feed
 * it. write has buildBuffers sort the shape's data into 32-, 16- and 8-bit buffers, joins these
 * into one block behind a small header, then appends the sequences and the material list as plain
 * bytes. The order of the calls on the TSShapeAlloc is the file layout, and the version decides
 * which sections and counts appear. stripMesh and sequence are the building blocks of minimal,
 * assorted and large.
 */
#include "shapeWriter.h"

#include <cstring>

#include "ts/tsMaterialList.h"

namespace ShapeWriter
{
namespace
{
// Copies records as they lie in memory, so a struct's field order is its order in the file. Three
// Point3F are 36 bytes, passed on as 9 words. No count is written.
template <class T> void words32(TSShapeAlloc& a, const std::vector<T>& items)
{
   static_assert(sizeof(T) % 4 == 0, "32-bit records");
   if (!items.empty())
      a.copyToBuffer32((const S32*)items.data(), (U32)(items.size() * sizeof(T) / 4));
}
// Same for the 16-bit buffer: three Quat16 become 12 words.
template <class T> void words16(TSShapeAlloc& a, const std::vector<T>& items)
{
   static_assert(sizeof(T) % 2 == 0, "16-bit records");
   if (!items.empty())
      a.copyToBuffer16((const S16*)items.data(), (U32)(items.size() * sizeof(T) / 2));
}
void point3(TSShapeAlloc& a, const Point3F& p)
{
   a.setF32(p.x);
   a.setF32(p.y);
   a.setF32(p.z);
}

// Splits each primitive over two buffers: start and count go to the 16-bit one, material to the
// 32-bit one after the primitive count. Order matters only within a buffer.
void primitives(TSShapeAlloc& a, const std::vector<Primitive>& prims)
{
   a.set32((S32)prims.size());
   for (const Primitive& p : prims)
   {
      a.set16((S16)p.start);
      a.set16((S16)p.count);
   }
   for (const Primitive& p : prims)
      a.set32((S32)p.material);
}

// The count goes to the 32-bit buffer, the values to the 16-bit one.
void halves(TSShapeAlloc& a, const std::vector<U16>& values)
{
   a.set32((S32)values.size());
   for (U16 v : values)
      a.set16((S16)v);
}

void counted(TSShapeAlloc& a, const std::vector<S32>& values)
{
   a.set32((S32)values.size());
   words32(a, values);
}

// Writes the part that standard, skin and sorted meshes have in common. A mesh with a parent (0 or
// higher) stores the counts of its vertices and texture vertices but not the arrays, while its
// primitives and indices are still written in full.
void meshBody(TSShapeAlloc& a, const Mesh& m, S32 version)
{
   a.setGuard();
   a.set32(m.numFrames);
   a.set32(m.numMatFrames);
   a.set32(m.parent);
   point3(a, m.bounds.min);
   point3(a, m.bounds.max);
   point3(a, m.center);
   a.setF32(m.radius);
   a.set32((S32)m.verts.size());
   if (m.parent < 0)
      words32(a, m.verts);
   a.set32((S32)m.tverts.size());
   if (m.parent < 0)
      words32(a, m.tverts);
   if (m.parent < 0)
   {
      // Without normals, each vertex gets one pointing up z. A given list is written as it is and
      // has no count in the file, so it must have one entry per vertex.
      std::vector<Point3F> norms = m.norms;
      if (norms.empty())
         norms.assign(m.verts.size(), Point3F(0, 0, 1));
      words32(a, norms);
      // From version 22 on, one more byte per vertex follows in the 8-bit buffer.
      if (version > 21)
         for (size_t i = 0; i < m.verts.size(); i++)
            a.set8(0);
   }
   primitives(a, m.primitives);
   halves(a, m.indices);
   halves(a, m.mergeIndices);
   // A negative vertsPerFrame means the value is derived: 12 vertices in 3 frames give 4. The
   // fallback to one frame avoids a division by zero.
   const S32 frames = m.numFrames > 0 ? m.numFrames : 1;
   a.set32(m.vertsPerFrame >= 0 ? m.vertsPerFrame : (S32)m.verts.size() / frames);
   a.set32((S32)m.flags);
   a.setGuard();
}

// Appends the skin data to a common mesh body. The parent rule of meshBody holds here too: the
// counts are written either way, the arrays only without a parent.
void skinBody(TSShapeAlloc& a, const Mesh& m, S32 version)
{
   meshBody(a, m, version);
   a.set32((S32)m.initialVerts.size());
   if (m.parent < 0)
   {
      words32(a, m.initialVerts);
      std::vector<Point3F> norms(m.initialVerts.size(), Point3F(0, 0, 1));
      words32(a, norms);
      if (version > 21)
         for (size_t i = 0; i < m.initialVerts.size(); i++)
            a.set8(0);
   }
   a.set32((S32)m.transforms.size());
   if (m.parent < 0)
      for (const MatrixF& t : m.transforms)
         for (U32 i = 0; i < 16; i++)
            a.setF32(t[i]);
   // This single count covers the vertex indices, bone indices and weights, so the three lists
   // must be equally long.
   a.set32((S32)m.vertexIndex.size());
   if (m.parent < 0)
   {
      words32(a, m.vertexIndex);
      words32(a, m.boneIndex);
      words32(a, m.weights);
   }
   a.set32((S32)m.nodeIndex.size());
   if (m.parent < 0)
      words32(a, m.nodeIndex);
   a.setGuard();
}

// Unlike the vertex arrays, the clusters and their lists are written even when the mesh has a
// parent.
void sortedBody(TSShapeAlloc& a, const Mesh& m, S32 version)
{
   meshBody(a, m, version);
   a.set32((S32)m.clusters.size());
   words32(a, m.clusters);
   counted(a, m.startCluster);
   counted(a, m.firstVerts);
   counted(a, m.numVerts);
   counted(a, m.firstTVerts);
   a.set32(m.alwaysWriteDepth ? 1 : 0);
   a.setGuard();
}

// A decal has its own short body. Up to version 19 that body is wrapped in the fields of a common
// mesh, filled with zeros, and version 19 already has the texgen planes as well.
void decalBody(TSShapeAlloc& a, const Mesh& m, S32 version)
{
   if (version <= 19)
   {
      a.setGuard();
      // These match meshBody up to the texture vertex count: frames, material frames and parent
      // (3), bounds (6), centre (3), radius (1) and two empty counts (2). Zero as parent also
      // means that no arrays follow.
      for (int i = 0; i < 15; i++)
         a.set32(0);
   }
   primitives(a, m.decalPrimitives);
   halves(a, m.decalIndices);
   if (version <= 19)
   {
      // The rest of the common body: an empty merge index list, vertices per frame and flags.
      for (int i = 0; i < 3; i++)
         a.set32(0);
      a.setGuard();
   }
   counted(a, m.startPrimitive);
   if (version >= 19)
   {
      // No count is stored for the planes; assorted supplies one of each per startPrimitive entry.
      words32(a, m.texgenS);
      words32(a, m.texgenT);
   }
   a.set32((S32)m.decalMaterial);
   a.setGuard();
}

void mesh(TSShapeAlloc& a, const Mesh& m, S32 version)
{
   switch (m.type)
   {
   case TSMesh::StandardMeshType:
      meshBody(a, m, version);
      break;
   case TSMesh::SkinMeshType:
      skinBody(a, m, version);
      break;
   case TSMesh::SortedMeshType:
      sortedBody(a, m, version);
      break;
   case TSMesh::DecalMeshType:
      decalBody(a, m, version);
      break;
   // Other types have no body; the type word written by buildBuffers is all they get.
   default:
      break;
   }
}

void put(std::string& out, const void* data, size_t bytes)
{
   out.append((const char*)data, bytes);
}
// Writes exactly sizeof(T) bytes, so the casts at the call sites fix the field widths in the file.
template <class T> void put(std::string& out, T value)
{
   put(out, &value, sizeof(value));
}

// Stores just the words in use, rounded up: an end of 33 gives (33 + 31) / 32 = 2 words, and an
// empty set gives none, leaving two zero words in the file.
void putSet(std::string& out, const TSIntegerSet& set)
{
   const U32 words = (set.end() + 31) / 32;
   put(out, (S32)0);
   put(out, (S32)words);
   put(out, set.bits, words * 4);
}

}

// Writes one sequence record, for shape files and sequence files alike. Fields have no tags, so
// each version test shifts all that follows it. firstKeyframe is used only below version 17, and
// withNameIndex is false when the caller stores the name itself.
void writeSequence(std::string& out, const TSShape::Sequence& s, S32 version, bool withNameIndex, S32 firstKeyframe)
{
   if (withNameIndex)
      put(out, s.nameIndex);
   if (version > 21)
      put(out, s.flags);
   if (version > 16)
      put(out, s.numKeyframes);
   else
   {
      // A half-open range in the file's keyframe list: first 0 with two keyframes is stored as 0
      // and 2.
      put(out, firstKeyframe);
      put(out, firstKeyframe + s.numKeyframes);
   }
   put(out, s.duration);
   // Before version 22 three single bytes take the place of the flags word, so other flag bits are
   // lost.
   if (version < 22)
   {
      put(out, (U8)((s.flags & TSShape::Sequence::Blend) != 0));
      put(out, (U8)((s.flags & TSShape::Sequence::Cyclic) != 0));
      put(out, (U8)((s.flags & TSShape::Sequence::MakePath) != 0));
   }
   put(out, s.priority);
   put(out, s.firstGroundFrame);
   put(out, s.numGroundFrames);
   // Older records have one base for rotations and translations together. baseTranslation is not
   // stored there, so it should equal baseRotation.
   if (version > 21)
   {
      put(out, s.baseRotation);
      put(out, s.baseTranslation);
      put(out, s.baseScale);
   }
   else
      put(out, s.baseRotation);
   put(out, s.baseObjectState);
   put(out, s.baseDecalState);
   if (version > 8)
   {
      put(out, s.firstTrigger);
      put(out, s.numTriggers);
   }
   if (version > 7)
      put(out, s.toolBegin);
   putSet(out, s.rotationMatters);
   // An empty set holds a place in the older layout; another one closes the record.
   if (version < 17)
      putSet(out, TSIntegerSet());
   if (version > 21)
   {
      putSet(out, s.translationMatters);
      putSet(out, s.scaleMatters);
   }
   if (version > 10)
      putSet(out, s.decalMatters);
   if (version > 5)
      putSet(out, s.iflMatters);
   putSet(out, s.visMatters);
   putSet(out, s.frameMatters);
   putSet(out, s.matFrameMatters);
   if (version < 17)
      putSet(out, TSIntegerSet());
}

TSShape::Sequence sequence(S32 nameIndex)
{
   TSShape::Sequence s;
   s.nameIndex = nameIndex;
   s.duration = 1.0f;
   return s;
}

// Builds a zigzag strip along x with y alternating between 0 and 1. The material index is combined
// with the Strip bits in one word. Indices and the primitive's count are 16-bit, which limits how
// many vertices make sense.
Mesh stripMesh(U32 verts, U32 material)
{
   Mesh m;
   for (U32 i = 0; i < verts; i++)
   {
      m.verts.push_back(Point3F(F32(i), F32(i % 2), 0));
      m.tverts.push_back(Point2F(F32(i % 2), 0));
      m.indices.push_back((U16)i);
   }
   m.primitives.push_back({0, (U16)verts, TSDrawPrimitive::Strip | material});
   // The largest x is verts - 1, so 5 vertices span 0 to 4. The test for zero keeps the unsigned
   // subtraction from wrapping around.
   m.bounds = Box3F(0, 0, 0, F32(verts ? verts - 1 : 0), 1, 0);
   return m;
}

// Fills the three buffers in file order: counts, bounds, records, node states, meshes, names and,
// before version 23, skins. Lists are written without checks against each other, so the caller
// must keep counts, indices and parallel lists consistent.
void buildBuffers(const Shape& s, TSShapeAlloc& a)
{
   const S32 v = s.version;
   a.setWrite();
   const S32 numNodes = (S32)s.nodes.size();

   // Counts.
   a.set32(numNodes);
   a.set32((S32)s.objects.size());
   a.set32((S32)s.decals.size());
   a.set32((S32)s.subShapes.size());
   a.set32((S32)s.iflMaterials.size());
   // Older files have one node state count that includes the defaults: assorted with 3 nodes and 2
   // animated states gives 5. Only translations are counted, so nodeRotations must be just as
   // long.
   if (v < 22)
      a.set32(numNodes + (S32)s.nodeTranslations.size());
   else
   {
      a.set32((S32)s.nodeRotations.size());
      a.set32((S32)s.nodeTranslations.size());
      a.set32((S32)s.uniformScales.size());
      a.set32((S32)s.alignedScales.size());
      a.set32((S32)s.arbitraryScaleFactors.size());
   }
   if (v > 23)
      a.set32((S32)s.groundTranslations.size());
   a.set32((S32)s.objectStates.size());
   a.set32((S32)s.decalStates.size());
   a.set32((S32)s.triggers.size());
   a.set32((S32)s.details.size());
   a.set32((S32)s.meshes.size());
   if (v < 23)
      a.set32((S32)s.skins.size());
   a.set32((S32)s.names.size());
   a.set32(s.smallestVisibleSize);
   a.set32(s.smallestVisibleDL);
   a.setGuard();

   a.setF32(s.radius);
   a.setF32(s.tubeRadius);
   point3(a, s.center);
   point3(a, s.bounds.min);
   point3(a, s.bounds.max);
   a.setGuard();

   words32(a, s.nodes);
   a.setGuard();
   words32(a, s.objects);
   a.setGuard();
   words32(a, s.decals);
   a.setGuard();
   words32(a, s.iflMaterials);
   a.setGuard();

   // Sub-shapes are stored field by field, not record by record: all first nodes, then all first
   // objects, and so on.
   for (const SubShape& ss : s.subShapes)
      a.set32(ss.firstNode);
   for (const SubShape& ss : s.subShapes)
      a.set32(ss.firstObject);
   for (const SubShape& ss : s.subShapes)
      a.set32(ss.firstDecal);
   a.setGuard();
   for (const SubShape& ss : s.subShapes)
      a.set32(ss.numNodes);
   for (const SubShape& ss : s.subShapes)
      a.set32(ss.numObjects);
   for (const SubShape& ss : s.subShapes)
      a.set32(ss.numDecals);
   a.setGuard();

   // Missing defaults become one identity rotation and one zero translation per node. A list that
   // is given is used unchanged, so it needs an entry for each node.
   std::vector<Quat16> rotations = s.defaultRotations;
   if (rotations.empty())
   {
      Quat16 identity;
      identity.identity();
      rotations.assign(s.nodes.size(), identity);
   }
   std::vector<Point3F> translations = s.defaultTranslations;
   if (translations.empty())
      translations.assign(s.nodes.size(), Point3F(0, 0, 0));
   // Defaults come before animated states in both buffers. That is why sequence bases in older
   // files start after the node count.
   words16(a, rotations);
   words32(a, translations);
   words32(a, s.nodeTranslations);
   words16(a, s.nodeRotations);
   a.setGuard();

   if (v > 21)
   {
      words32(a, s.uniformScales);
      words32(a, s.alignedScales);
      words32(a, s.arbitraryScaleFactors);
      words16(a, s.arbitraryScaleRots);
      a.setGuard();
   }
   if (v > 23)
   {
      // The count written earlier comes from the translations alone, so both ground lists must
      // have the same length.
      words32(a, s.groundTranslations);
      words16(a, s.groundRotations);
      a.setGuard();
   }

   words32(a, s.objectStates);
   a.setGuard();
   words32(a, s.decalStates);
   a.setGuard();
   words32(a, s.triggers);
   a.setGuard();
   words32(a, s.details);
   a.setGuard();

   for (const Mesh& m : s.meshes)
   {
      a.set32(m.type);
      mesh(a, m, v);
   }
   a.setGuard();
   // The extra byte is the terminating zero, which separates one name from the next.
   for (const std::string& name : s.names)
      a.copyToBuffer8((const S8*)name.c_str(), (U32)name.size() + 1);
   a.setGuard();

   if (v < 23)
   {
      // Details beyond the end of the given lists get a first skin and a skin count of 0.
      for (size_t d = 0; d < s.details.size(); d++)
         a.set32(d < s.detailFirstSkin.size() ? s.detailFirstSkin[d] : 0);
      for (size_t d = 0; d < s.details.size(); d++)
         a.set32(d < s.detailNumSkins.size() ? s.detailNumSkins[d] : 0);
      a.setGuard();
      for (const Mesh& m : s.skins)
         skinBody(a, m, v);
      a.setGuard();
      a.setGuard();
   }
}

// After the names, each property is stored as a list over all materials, not material by material.
// Newer versions add lists at the end.
std::string writeMaterialList(const std::vector<Material>& materials, S32 version)
{
   std::string out;
   put(out, (U8)1);
   put(out, (U32)materials.size());
   for (const Material& m : materials)
   {
      // The length is a single byte, so a name can have at most 255 characters.
      put(out, (U8)m.name.size());
      out += m.name;
   }
   if (version >= 2)
      for (const Material& m : materials)
         put(out, m.flags);
   if (version >= 5)
   {
      for (const Material& m : materials)
         put(out, m.reflectanceMap);
      for (const Material& m : materials)
         put(out, m.bumpMap);
      for (const Material& m : materials)
         put(out, m.detailMap);
   }
   if (version >= 12)
      for (const Material& m : materials)
         put(out, m.detailScale);
   if (version >= 21)
      for (const Material& m : materials)
         put(out, m.reflectionAmount);
   return out;
}

// Lays out the header, the block, the sequences and the material list. The header can be written
// only after the block is complete, because it holds the block's size and the offsets in it.
std::string write(const Shape& s)
{
   TSShapeAlloc a;
   buildBuffers(s, a);

   // The block: 32-bit words, then the 16- and 8-bit words padded to whole
   // 32-bit words.
   std::string block;
   put(block, a.getBuffer32(), a.getBufferSize32() * 4);
   // Offsets count 32-bit words, hence the padding. With 10 words, 3 half words and 5 bytes,
   // start16 is 10, start8 is 12 (46 bytes padded to 48) and the block is 14 words long.
   const U32 start16 = (U32)block.size() / 4;
   put(block, a.getBuffer16(), a.getBufferSize16() * 2);
   block.resize((block.size() + 3) & ~(size_t)3, '\0');
   const U32 start8 = (U32)block.size() / 4;
   put(block, a.getBuffer8(), a.getBufferSize8());
   block.resize((block.size() + 3) & ~(size_t)3, '\0');

   std::string out;
   // The version takes the low byte, the exporter version the upper 16 bits.
   put(out, (U32)((U32)s.version & 0xFF) | ((U32)s.exporterVersion << 16));
   put(out, (U32)(block.size() / 4));
   put(out, start16);
   put(out, start8);
   out += block;
   put(out, (U32)s.sequences.size());
   for (const TSShape::Sequence& seq : s.sequences)
      writeSequence(out, seq, s.version);
   out += writeMaterialList(s.materials, s.version);
   return out;
}

// The smallest sample: one node, one object with one triangle, one detail level, and one cyclic
// sequence with a trigger.
Shape minimal(S32 version)
{
   Shape s;
   s.version = version;
   // Records refer to names by position (the sequence uses 3, "run"), so new names belong at the
   // end.
   s.names = {"root", "box", "detail2", "run", "base"};
   s.nodes.push_back({0, -1, -1, -1, -1});
   s.objects.push_back({1, 1, 0, 0, -1, -1});
   s.subShapes.push_back({0, 0, 0, 1, 1, 0});
   s.objectStates.push_back({1.0f, 0, 0});
   s.details.push_back({2, 0, 0, 2.0f, -1.0f, -1.0f, 0});
   Mesh m = stripMesh(3);
   s.meshes.push_back(m);
   s.triggers.push_back({1, 0.5f});
   TSShape::Sequence seq = sequence(3);
   seq.firstTrigger = 0;
   seq.numTriggers = 1;
   seq.flags = TSShape::Sequence::Cyclic;
   s.sequences.push_back(seq);
   Material mat;
   mat.name = "base";
   mat.flags = 3;
   s.materials.push_back(mat);
   return s;
}

// Covers standard, sorted, decal and skin meshes in one shape. The skin goes to the separate skin
// list before version 23 and becomes a mesh with its own object from then on.
Shape assorted(S32 version)
{
   Shape s;
   s.version = version;
   s.names = {"root", "hull", "glass", "skin", "mark", "detail2", "detail1", "bb", "spin", "anim.ifl", "hull2"};
   s.nodes = {{0, -1, -1, -1, -1}, {1, 0, -1, -1, -1}, {2, 0, -1, -1, -1}};
   // Objects: hull (meshes 0-1), glass (sorted, 2-3), decal target mesh 4.
   s.objects = {{1, 2, 0, 1, -1, -1}, {2, 2, 2, 2, -1, -1}};
   s.decals = {{4, 1, 4, 0, -1}};
   s.subShapes.push_back({0, 0, 0, 3, 2, 1});
   s.objectStates = {{1.0f, 0, 0}, {1.0f, 0, 0}, {0.5f, 0, 0}, {0.25f, 0, 0}};
   s.decalStates = {{0}};
   s.details = {{5, 0, 0, 64.0f, -1, -1, 0}, {6, 0, 1, 16.0f, -1, -1, 0}, {7, -1, (S32)(8 | (1 << 7)), 4.0f, -1, -1, 0}};
   s.iflMaterials = {{9, 2, 0, 0, 0}};

   Quat16 r;
   r.set(QuatF(0, 0, 0.7071f, 0.7071f));
   s.nodeRotations = {r, r};
   s.nodeTranslations = {Point3F(1, 0, 0), Point3F(2, 0, 0)};

   Mesh hull = stripMesh(5, 0);
   hull.primitives.push_back({0, 3, TSDrawPrimitive::Triangles | 1});
   hull.mergeIndices = {0, 1};
   Mesh hull2 = stripMesh(4, 0);
   hull2.parent = -1;
   Mesh glass = stripMesh(4, 1);
   glass.type = TSMesh::SortedMeshType;
   glass.clusters.push_back({0, 1, Point3F(0, 0, 1), 0.0f, -1, -1});
   glass.startCluster = {0};
   glass.firstVerts = {0};
   glass.numVerts = {4};
   glass.firstTVerts = {0};
   Mesh glass2 = glass;
   // The index of glass in the mesh list below. The vertex arrays of glass2 are therefore left out
   // of the file.
   glass2.parent = 2;
   Mesh decal;
   decal.type = TSMesh::DecalMeshType;
   decal.decalPrimitives.push_back({0, 3, TSDrawPrimitive::Triangles});
   decal.decalIndices = {0, 1, 2};
   decal.startPrimitive = {0};
   decal.texgenS = {Point4F(1, 0, 0, 0)};
   decal.texgenT = {Point4F(0, 1, 0, 0)};
   decal.decalMaterial = 0;
   s.meshes = {hull, hull2, glass, glass2, decal};

   Mesh skin = stripMesh(3, 0);
   skin.type = TSMesh::SkinMeshType;
   // A skin keeps its vertices in initialVerts. With verts empty, the derived vertsPerFrame would
   // be 0, so it is set by hand below.
   skin.verts.clear();
   skin.initialVerts = {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)};
   skin.tverts = {Point2F(0, 0), Point2F(1, 0), Point2F(0, 1)};
   skin.vertsPerFrame = 3;
   skin.transforms = {MatrixF(true)};
   skin.vertexIndex = {0, 1, 2};
   skin.boneIndex = {0, 0, 0};
   skin.weights = {1, 1, 1};
   skin.nodeIndex = {1};
   if (version < 23)
   {
      s.skins = {skin, skin};
      // The second skin takes the first as its parent, so just the counts of its arrays are
      // stored.
      s.skins[1].parent = 0;
      s.detailFirstSkin = {0, 1, -1};
      s.detailNumSkins = {1, 1, 0};
   }
   else
   {
      s.objects.push_back({3, 1, 5, 1, -1, -1});
      s.subShapes[0].numObjects = 3;
      // The new object's default state must follow the defaults of the first two objects, ahead of
      // the animated states.
      s.objectStates.insert(s.objectStates.begin() + 2, {1.0f, 0, 0});
      s.meshes.push_back(skin);
   }

   TSShape::Sequence spin = sequence(8);
   spin.numKeyframes = 2;
   spin.rotationMatters.set(1);
   spin.translationMatters.set(1);
   spin.visMatters.set(1);
   // Skips the objects' default states: two objects before version 23, three with the skin object.
   spin.baseObjectState = s.version < 23 ? 2 : 3;
   spin.flags = TSShape::Sequence::Cyclic;
   s.triggers = {{1, 0.25f}, {2, 0.75f}};
   spin.firstTrigger = 0;
   spin.numTriggers = 2;
   if (version < 22)
   {
      // Animated states follow the node defaults among the node states.
      spin.baseRotation = 3;
      spin.baseTranslation = 3;
   }
   s.sequences = {spin};

   Material base, glassMat, anim;
   base.name = "hull";
   base.flags = 3;
   glassMat.name = "glass";
   glassMat.flags = 3 | TSMaterialList::Translucent;
   anim.name = "anim.ifl";
   anim.flags = TSMaterialList::IflMaterial;
   s.materials = {base, glassMat, anim};
   return s;
}

// Builds a shape of any size, with all names pointing to "root". Sequence bases start at 0 and
// leave out the node defaults, as in files from version 22 on. nodeCount must not be 0 when there
// are meshes, because of the modulo below.
Shape large(U32 nodeCount, U32 meshCount, U32 vertsPerMesh, U32 sequenceCount)
{
   Shape s;
   s.names.push_back("root");
   // The nodes form a binary tree: node 0 is the root, and node 5 has parent (5 - 1) / 2 = 2.
   for (U32 i = 0; i < nodeCount; i++)
      s.nodes.push_back({0, i ? (S32)(i - 1) / 2 : -1, -1, -1, -1});
   s.subShapes.push_back({0, 0, 0, (S32)nodeCount, (S32)meshCount, 0});
   for (U32 i = 0; i < meshCount; i++)
   {
      s.objects.push_back({0, 1, (S32)i, (S32)(i % nodeCount), -1, -1});
      s.objectStates.push_back({1.0f, 0, 0});
      Mesh m = stripMesh(vertsPerMesh);
      s.meshes.push_back(m);
   }
   s.details.push_back({0, 0, 0, 64.0f, -1, -1, 0});
   for (U32 i = 0; i < sequenceCount; i++)
   {
      TSShape::Sequence seq = sequence(0);
      seq.numKeyframes = 4;
      // At most 192 nodes are animated, so 500 nodes still give 4 * 192 = 768 states per sequence.
      seq.rotationMatters.setAll(nodeCount < 192 ? nodeCount : 192);
      seq.translationMatters = seq.rotationMatters;
      // Must be read before the states are added, so that each sequence starts where the previous
      // one ended: with 3 nodes the bases are 0, 12, 24.
      seq.baseRotation = seq.baseTranslation = (S32)s.nodeRotations.size();
      const U32 states = 4 * seq.rotationMatters.count();
      Quat16 q;
      q.identity();
      for (U32 k = 0; k < states; k++)
      {
         s.nodeRotations.push_back(q);
         s.nodeTranslations.push_back(Point3F(F32(k), 0, 0));
      }
      s.sequences.push_back(seq);
   }
   Material m;
   m.name = "skin";
   m.flags = 3;
   s.materials.push_back(m);
   return s;
}
}
