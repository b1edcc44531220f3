/*
 * Serializes a shape into one flat byte string in the layout of older file versions, and builds a
 * sample shape to test it with. The caller takes twin(version) as the expected result, passes it
 * through asOld to shift the sequence bases, and hands that to write. write emits the sections in
 * a fixed order, with version checks choosing field widths and which tables exist. Counts and
 * indices in one section must agree with later ones, so a change to one usually needs a matching
 * change elsewhere.
 */
#include "oldShapeWriter.h"

#include <algorithm>
#include <cstring>

#include "ts/tsMaterialList.h"

namespace OldShapeWriter
{
namespace
{
using ShapeWriter::Mesh;
using ShapeWriter::Primitive;
using ShapeWriter::Shape;

// Appends the value's raw bytes in host byte order. The argument's type decides the width on file,
// which is why callers cast counts to S32.
template <class T> void put(std::string& out, T value)
{
   out.append((const char*)&value, sizeof(value));
}
// Writes no count, so the caller must put one first where the format has it. Elements go out as
// they lie in memory, including padding if the type has some.
template <class T> void putAll(std::string& out, const std::vector<T>& items)
{
   if (!items.empty())
      out.append((const char*)items.data(), items.size() * sizeof(T));
}
// The count is in 32-bit words, not elements: one Point4F gives 16 / 4 = 4, while a vector of S32
// gives its own size.
template <class T> void counted(std::string& out, const std::vector<T>& items)
{
   put(out, (S32)(items.size() * sizeof(T) / 4));
   putAll(out, items);
}
void point3(std::string& out, const Point3F& p)
{
   put(out, p.x);
   put(out, p.y);
   put(out, p.z);
}
/// A 16-bit value as the version stores it: a word before version 18.
void half(std::string& out, U16 value, S32 version)
{
   // The old word is zero-extended: 65535 is stored as 65535 in four bytes, and from version 18 as
   // the same 16 bits in two.
   if (version < 18)
      put(out, (S32)value);
   else
      put(out, (S16)value);
}

/// The standard part of every mesh body (decals put their primitives here
/// and normally have no vertices).
void standardPart(std::string& out, const Mesh& m, const std::vector<Primitive>& prims,
                  const std::vector<U16>& indices, S32 version)
{
   put(out, m.numFrames);
   put(out, m.numMatFrames);
   put(out, (S32)m.verts.size());
   putAll(out, m.verts);
   put(out, (S32)m.tverts.size());
   putAll(out, m.tverts);
   // A mesh without normals gets (0, 0, 1) for each vertex, so the normal count still matches the
   // vertex count.
   std::vector<Point3F> norms = m.norms;
   if (norms.empty())
      norms.assign(m.verts.size(), Point3F(0, 0, 1));
   put(out, (S32)norms.size());
   putAll(out, norms);
   put(out, (S32)prims.size());
   for (const Primitive& p : prims)
   {
      half(out, p.start, version);
      half(out, p.count, version);
      put(out, p.material);
   }
   put(out, (S32)indices.size());
   for (U16 i : indices)
      half(out, i, version);
   // Guards the division below against a frame count of zero. A negative vertsPerFrame means it is
   // derived: 8 vertices in 2 frames give 4.
   const S32 frames = m.numFrames > 0 ? m.numFrames : 1;
   put(out, m.vertsPerFrame >= 0 ? m.vertsPerFrame : (S32)m.verts.size() / frames);
   put(out, m.flags);
}

// Follows a standard part directly, both for skin meshes and for the separate skin list at the end
// of write.
void skinPart(std::string& out, const Mesh& m)
{
   put(out, (S32)m.initialVerts.size());
   putAll(out, m.initialVerts);
   put(out, (S32)m.initialVerts.size());
   // The mesh's own normals are not used here; each initial vertex gets (0, 0, 1).
   putAll(out, std::vector<Point3F>(m.initialVerts.size(), Point3F(0, 0, 1)));
   put(out, (S32)m.transforms.size());
   for (const MatrixF& t : m.transforms)
      for (U32 i = 0; i < 16; i++)
         put(out, t[i]);
   counted(out, m.vertexIndex);
   counted(out, m.boneIndex);
   counted(out, m.nodeIndex);
   counted(out, m.weights);
}

// The caller has already written the type word. A null mesh adds nothing after it.
void meshBody(std::string& out, const Mesh& m, S32 version)
{
   switch (m.type)
   {
   case TSMesh::StandardMeshType:
      standardPart(out, m, m.primitives, m.indices, version);
      break;
   case TSMesh::SkinMeshType:
      standardPart(out, m, m.primitives, m.indices, version);
      skinPart(out, m);
      break;
   case TSMesh::SortedMeshType:
      standardPart(out, m, m.primitives, m.indices, version);
      put(out, (S32)m.clusters.size());
      putAll(out, m.clusters);
      counted(out, m.startCluster);
      counted(out, m.firstVerts);
      counted(out, m.numVerts);
      counted(out, m.firstTVerts);
      put(out, (U8)m.alwaysWriteDepth);
      break;
   case TSMesh::DecalMeshType:
      // Decals keep their primitives and indices in fields of their own, but these go out in the
      // same standard layout.
      standardPart(out, m, m.decalPrimitives, m.decalIndices, version);
      counted(out, m.startPrimitive);
      if (version > 16)
      {
         counted(out, m.texgenS);
         counted(out, m.texgenT);
      }
      put(out, m.decalMaterial);
      break;
   default:
      break;
   }
}

/// Rewrites count * members elements from base, stored member by member,
/// keyframe by keyframe.
template <class T> void toKeyframeOrder(std::vector<T>& data, S32 base, S32 keys, S32 members)
{
   // A range that does not fit the data is left as it is. The casts to size_t come before the
   // multiplication, so large counts do not overflow S32.
   if (keys <= 0 || members <= 0 || base < 0 || (size_t)base + (size_t)keys * members > data.size())
      return;
   // The copy is needed because source and target positions overlap within the same range.
   const std::vector<T> copy(data.begin() + base, data.begin() + base + keys * members);
   // With 2 keys and 3 members, a0 a1 b0 b1 c0 c1 becomes a0 b0 c0 a1 b1 c1: b0 moves from offset
   // 1 * 2 + 0 = 2 to 0 * 3 + 1 = 1.
   for (S32 j = 0; j < members; j++)
      for (S32 k = 0; k < keys; k++)
         data[(size_t)base + (size_t)k * members + j] = copy[(size_t)j * keys + k];
}
}

std::string write(const Shape& shape, const Options& options)
{
   // A working copy, because the object and decal states are reordered in place for versions
   // before 17.
   Shape s = shape;
   const S32 v = s.version;
   const S32 numNodes = (S32)s.nodes.size();
   std::string out;
   // The version takes the low byte and the exporter version the upper 16 bits: version 15 with
   // exporter 200 gives 0x00C8000F.
   put(out, (U32)((U32)v & 0xFF) | ((U32)s.exporterVersion << 16));

   put(out, s.radius);
   put(out, s.tubeRadius);
   point3(out, s.center);
   point3(out, s.bounds.min);
   point3(out, s.bounds.max);

   put(out, numNodes);
   for (const TSShape::Node& n : s.nodes)
   {
      put(out, n.nameIndex);
      put(out, n.parentIndex);
      if (v < 17)
         put(out, (U8)0);
   }
   put(out, (S32)s.objects.size());
   for (const TSShape::Object& o : s.objects)
      for (S32 w : {o.nameIndex, o.numMeshes, o.startMeshIndex, o.nodeIndex})
         put(out, w);
   put(out, (S32)s.decals.size());
   for (const TSShape::Decal& d : s.decals)
      for (S32 w : {d.nameIndex, d.numMeshes, d.startMeshIndex, d.objectIndex})
         put(out, w);
   put(out, (S32)s.iflMaterials.size());
   for (const TSShape::IflMaterial& i : s.iflMaterials)
   {
      put(out, i.nameIndex);
      put(out, i.materialSlot);
   }

   // The subshape fields are stored as three separate arrays, each with its own count, rather than
   // as records.
   put(out, (S32)s.subShapes.size());
   for (const ShapeWriter::SubShape& ss : s.subShapes)
      put(out, ss.firstNode);
   put(out, (S32)s.subShapes.size());
   for (const ShapeWriter::SubShape& ss : s.subShapes)
      put(out, ss.firstObject);
   put(out, (S32)s.subShapes.size());
   for (const ShapeWriter::SubShape& ss : s.subShapes)
      put(out, ss.firstDecal);

   // Maps mesh slots to the bodies written later. Null meshes get -1 and take no number, so the
   // five slots of twin give 0, 1, 2, -1, 3.
   if (v < 16)
   {
      put(out, (S32)s.meshes.size());
      S32 body = 0;
      for (const Mesh& m : s.meshes)
         put(out, m.type == TSMesh::NullMeshType ? -1 : body++);
   }

   // Node states: the nodes' defaults, then the animated states.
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
   // Animated states follow the defaults in one table, so sequence bases must already count the
   // nodes. asOld makes that shift.
   rotations.insert(rotations.end(), s.nodeRotations.begin(), s.nodeRotations.end());
   translations.insert(translations.end(), s.nodeTranslations.begin(), s.nodeTranslations.end());

   std::vector<S32> firstKeyframes;
   if (v < 17)
   {
      std::vector<TSShape::Keyframe> keyframes;
      for (const TSShape::Sequence& seq : s.sequences)
      {
         TSIntegerSet objectSet = seq.visMatters;
         objectSet.overlap(seq.frameMatters);
         objectSet.overlap(seq.matFrameMatters);
         const S32 n = (S32)seq.rotationMatters.count();
         const S32 o = (S32)objectSet.count();
         const S32 d = (S32)seq.decalMatters.count();
         firstKeyframes.push_back((S32)keyframes.size());
         // Each record holds the first state index of its keyframe. For walk after asOld, base 3
         // with two nodes gives rotation indices 3 and 5.
         for (S32 k = 0; k < seq.numKeyframes; k++)
            keyframes.push_back({seq.baseRotation + k * n, seq.baseObjectState + k * o, seq.baseDecalState + k * d});
         toKeyframeOrder(rotations, seq.baseRotation, seq.numKeyframes, n);
         // Translations use the rotation base and count, since the file stores both under one
         // index. A sequence must therefore animate the same nodes in both sets.
         toKeyframeOrder(translations, seq.baseRotation, seq.numKeyframes, n);
         toKeyframeOrder(s.objectStates, seq.baseObjectState, seq.numKeyframes, o);
         toKeyframeOrder(s.decalStates, seq.baseDecalState, seq.numKeyframes, d);
      }
      put(out, (S32)keyframes.size());
      putAll(out, keyframes);
   }
   // One count covers both arrays, and translations[i] is read unchecked, so translations must be
   // at least as long as rotations.
   put(out, (S32)rotations.size());
   for (size_t i = 0; i < rotations.size(); i++)
   {
      put(out, rotations[i]);
      put(out, translations[i]);
   }
   put(out, (S32)s.objectStates.size());
   putAll(out, s.objectStates);
   // Below version 14 the leading states, one per decal, are left out. The minimum keeps the
   // unsigned subtraction from wrapping when there are fewer states than decals.
   const size_t skipped = v < 14 ? std::min(s.decals.size(), s.decalStates.size()) : 0;
   put(out, (S32)(s.decalStates.size() - skipped));
   for (size_t i = skipped; i < s.decalStates.size(); i++)
      put(out, s.decalStates[i]);
   put(out, (S32)s.triggers.size());
   putAll(out, s.triggers);
   put(out, (S32)s.details.size());
   for (const TSShape::Detail& d : s.details)
   {
      put(out, d.nameIndex);
      put(out, d.subShapeNum);
      put(out, d.objectDetailNum);
      put(out, d.size);
   }

   put(out, (S32)s.sequences.size());
   // From version 17 on, firstKeyframes is empty and each sequence gets 0.
   for (size_t i = 0; i < s.sequences.size(); i++)
      ShapeWriter::writeSequence(out, s.sequences[i], v, true, i < firstKeyframes.size() ? firstKeyframes[i] : 0);

   // This count must match the skip in the loop below. For twin it is 4 before version 16 and 5
   // from then on, where the null mesh is written as a bare type word.
   S32 bodies = 0;
   for (const Mesh& m : s.meshes)
      bodies += v >= 16 || m.type != TSMesh::NullMeshType;
   put(out, bodies);
   for (const Mesh& m : s.meshes)
   {
      if (v < 16 && m.type == TSMesh::NullMeshType)
         continue;
      put(out, m.type);
      meshBody(out, m, v);
   }

   put(out, (S32)s.names.size());
   for (const std::string& name : s.names)
   {
      // Names are length-prefixed and have no terminator.
      put(out, (S32)name.size());
      out += name;
   }

   put(out, (S32)(options.materialList ? 1 : 0));
   if (options.materialList)
      out += ShapeWriter::writeMaterialList(s.materials, v);

   put(out, (S32)s.skins.size());
   for (const Mesh& m : s.skins)
   {
      // Skins carry no type word, unlike the meshes above.
      standardPart(out, m, m.primitives, m.indices, v);
      skinPart(out, m);
   }
   if (!s.skins.empty())
   {
      // This table exists only when there are skins. Details beyond the end of detailFirstSkin get
      // 0.
      put(out, (S32)s.details.size());
      for (size_t d = 0; d < s.details.size(); d++)
         put(out, d < s.detailFirstSkin.size() ? s.detailFirstSkin[d] : 0);
   }
   return out;
}

namespace
{
Quat16 quat(F32 x, F32 y, F32 z, F32 w)
{
   QuatF q(x, y, z, w);
   // Callers pass convenient components, not unit ones: (0, 0.3, 0, 1) has length about 1.044 and
   // is scaled before it is packed.
   q.normalize();
   Quat16 r;
   r.set(q);
   return r;
}
}

// The mesh's stored bounds, centre and radius as computed from its vertices
/// (what old files get), so both files describe the same mesh.
void boundsFromVerts(Mesh& m)
{
   if (m.verts.empty())
      return;
   // Starting from the first vertex keeps the origin out of the box when the mesh does not reach
   // it.
   Box3F box(m.verts[0], m.verts[0]);
   for (const Point3F& p : m.verts)
   {
      box.min.setMin(p);
      box.max.setMax(p);
   }
   m.bounds = box;
   // The centre is the middle of the box, not the vertex average, and the radius below is measured
   // from it.
   m.center = (box.min + box.max) * 0.5f;
   F32 radius = 0;
   for (const Point3F& p : m.verts)
      radius = std::max(radius, (p - m.center).len());
   m.radius = radius;
}

// One shape in the terms of version-24 files, using only what the version
/// can store: three nodes, a standard and a sorted object at two detail
/// levels, an empty mesh slot, a decal, an animated texture list, two
/// sequences with keyframes, object and decal states and triggers.
Shape twin(S32 version)
{
   Shape s;
   // Stays 24 whatever version is asked for. The parameter only decides which content is filled
   // in; asOld sets the old number.
   s.version = 24;
   s.exporterVersion = 200;
   s.names = {"root", "arm", "hand", "body", "glass", "mark", "detail64", "detail16", "walk", "wave", "anim.ifl"};
   s.nodes = {{0, -1, -1, -1, -1}, {1, 0, -1, -1, -1}, {2, 1, -1, -1, -1}};
   s.defaultRotations = {quat(0, 0, 0, 1), quat(0, 0.3f, 0, 1), quat(0.2f, 0, 0, 1)};
   s.defaultTranslations = {Point3F(0, 0, 0), Point3F(0, 1, 0), Point3F(0, 2, 0.5f)};
   // The second and third numbers are mesh count and first mesh: body owns slots 0 and 1, glass 2
   // and 3, and the decal below slot 4. Reordering s.meshes breaks these.
   s.objects = {{3, 2, 0, 0, -1, -1}, {4, 2, 2, 1, -1, -1}};
   s.decals = {{5, 1, 4, 0, -1}};
   s.iflMaterials = {{10, 2, 0, 0, 0}};
   s.subShapes.push_back({0, 0, 0, 3, 2, 1});
   s.details = {{6, 0, 0, 64.0f, -1, -1, 0}, {7, 0, 1, 16.0f, -1, -1, 0}};
   s.smallestVisibleSize = 16;
   s.smallestVisibleDL = 1;

   Mesh body = ShapeWriter::stripMesh(5, 0);
   body.primitives.push_back({0, 3, TSDrawPrimitive::Triangles | 1});
   body.verts[4] = Point3F(-2, 3, 1.5f);
   Mesh body2 = ShapeWriter::stripMesh(4, 0);
   body2.flags = TSMesh::Billboard;
   Mesh glass = ShapeWriter::stripMesh(4, 1);
   glass.type = TSMesh::SortedMeshType;
   glass.clusters.push_back({0, 1, Point3F(0, 0, 1), 0.0f, -1, -1});
   glass.startCluster = {0};
   glass.firstVerts = {0};
   glass.numVerts = {4};
   glass.firstTVerts = {0};
   glass.alwaysWriteDepth = true;
   Mesh empty;
   empty.type = TSMesh::NullMeshType;
   Mesh decal;
   decal.type = TSMesh::DecalMeshType;
   decal.decalPrimitives.push_back({0, 3, TSDrawPrimitive::Triangles});
   decal.decalIndices = {0, 1, 2};
   decal.startPrimitive = {0};
   decal.texgenS = {Point4F(1, 0, 0, 0)};
   decal.texgenT = {Point4F(0, 1, 0, 0)};
   s.meshes = {body, body2, glass, empty, decal};
   // Works on the copies in s.meshes, so vertex edits to the local meshes must come before the
   // list is built.
   for (Mesh& m : s.meshes)
      boundsFromVerts(m);

   // walk: two keyframes of arm and hand, the glass's visibility and (from
   // version 11) the decal; wave: three keyframes of the root.
   for (S32 i = 0; i < 7; i++)
   {
      // States 0 to 3 are walk's, two nodes by two keys, and 4 to 6 wave's. Each translation is
      // distinct, so a wrong order shows up.
      s.nodeRotations.push_back(quat(0.1f * i, 0, 0, 1));
      s.nodeTranslations.push_back(Point3F(F32(i), F32(10 * i), 0));
   }
   // The first two are the objects' defaults. Walk's base of 2 picks the last two, taking the
   // glass from 0.25 to 0.75.
   s.objectStates = {{1.0f, 0, 0}, {1.0f, 0, 0}, {0.25f, 1, 0}, {0.75f, 2, 1}};
   s.decalStates = {{-1}};
   TSShape::Sequence walk = ShapeWriter::sequence(8);
   walk.numKeyframes = 2;
   walk.duration = 2.0f;
   walk.rotationMatters.set(1);
   walk.rotationMatters.set(2);
   // Both sets must match, because write counts the rotation set for translations too.
   walk.translationMatters = walk.rotationMatters;
   walk.visMatters.set(1);
   walk.baseRotation = walk.baseTranslation = 0;
   walk.baseObjectState = 2;
   walk.flags = TSShape::Sequence::Cyclic;
   walk.priority = 3;
   if (version > 10)
   {
      walk.decalMatters.set(0);
      // State 0 is the decal's default, so the two keyframe states pushed below start at 1.
      walk.baseDecalState = 1;
      s.decalStates.push_back({0});
      s.decalStates.push_back({1});
   }
   if (version > 5)
      walk.iflMatters.set(0);
   if (version > 7)
      walk.toolBegin = 0.5f;
   if (version > 8)
   {
      s.triggers = {{1, 0.25f}, {2, 0.75f}};
      walk.firstTrigger = 0;
      walk.numTriggers = 2;
   }
   TSShape::Sequence wave = ShapeWriter::sequence(9);
   wave.numKeyframes = 3;
   wave.rotationMatters.set(0);
   wave.translationMatters = wave.rotationMatters;
   // Skips walk's 2 * 2 = 4 states.
   wave.baseRotation = wave.baseTranslation = 4;
   wave.flags = TSShape::Sequence::Blend | TSShape::Sequence::MakePath;
   s.sequences = {walk, wave};
   // Dirty flags as the reader computes them.
   for (TSShape::Sequence& seq : s.sequences)
   {
      // Both bits are set on each sequence, even though wave animates no visibility. The decal and
      // texture-list bits depend on the sets, so this loop must follow the version checks.
      seq.dirtyFlags = TSShape::Sequence::TransformDirty | TSShape::Sequence::VisDirty;
      if (seq.decalMatters.testAll())
         seq.dirtyFlags |= TSShape::Sequence::DecalDirty;
      if (seq.iflMatters.testAll())
         seq.dirtyFlags |= TSShape::Sequence::IflDirty;
   }

   ShapeWriter::Material bodyMat, glassMat, anim;
   bodyMat.name = "body";
   bodyMat.flags = 3;
   glassMat.name = "glass";
   glassMat.flags = 3 | TSMaterialList::Translucent;
   anim.name = "anim.ifl";
   anim.flags = TSMaterialList::IflMaterial;
   s.materials = {bodyMat, glassMat, anim};
   return s;
}

// The same shape in the terms of files before version 22: sequence bases
/// count the nodes' default states.
Shape asOld(Shape s, S32 version)
{
   s.version = version;
   const S32 numNodes = (S32)s.nodes.size();
   for (TSShape::Sequence& seq : s.sequences)
   {
      // With three nodes, walk moves from 0 to 3 and wave from 4 to 7, matching the defaults that
      // write places first. Object and decal bases already count their defaults and stay.
      seq.baseRotation += numNodes;
      seq.baseTranslation = seq.baseRotation;
   }
   return s;
}

}
