#include "oldShapeWriter.h"

#include <cstring>

namespace OldShapeWriter
{
namespace
{
using ShapeWriter::Mesh;
using ShapeWriter::Primitive;
using ShapeWriter::Shape;

template <class T> void put(std::string& out, T value)
{
   out.append((const char*)&value, sizeof(value));
}
template <class T> void putAll(std::string& out, const std::vector<T>& items)
{
   if (!items.empty())
      out.append((const char*)items.data(), items.size() * sizeof(T));
}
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
   const S32 frames = m.numFrames > 0 ? m.numFrames : 1;
   put(out, m.vertsPerFrame >= 0 ? m.vertsPerFrame : (S32)m.verts.size() / frames);
   put(out, m.flags);
}

void skinPart(std::string& out, const Mesh& m)
{
   put(out, (S32)m.initialVerts.size());
   putAll(out, m.initialVerts);
   put(out, (S32)m.initialVerts.size());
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
   if (keys <= 0 || members <= 0 || base < 0 || (size_t)base + (size_t)keys * members > data.size())
      return;
   const std::vector<T> copy(data.begin() + base, data.begin() + base + keys * members);
   for (S32 j = 0; j < members; j++)
      for (S32 k = 0; k < keys; k++)
         data[(size_t)base + (size_t)k * members + j] = copy[(size_t)j * keys + k];
}
}

std::string write(const Shape& shape, const Options& options)
{
   Shape s = shape;
   const S32 v = s.version;
   const S32 numNodes = (S32)s.nodes.size();
   std::string out;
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

   put(out, (S32)s.subShapes.size());
   for (const ShapeWriter::SubShape& ss : s.subShapes)
      put(out, ss.firstNode);
   put(out, (S32)s.subShapes.size());
   for (const ShapeWriter::SubShape& ss : s.subShapes)
      put(out, ss.firstObject);
   put(out, (S32)s.subShapes.size());
   for (const ShapeWriter::SubShape& ss : s.subShapes)
      put(out, ss.firstDecal);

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
         for (S32 k = 0; k < seq.numKeyframes; k++)
            keyframes.push_back({seq.baseRotation + k * n, seq.baseObjectState + k * o, seq.baseDecalState + k * d});
         toKeyframeOrder(rotations, seq.baseRotation, seq.numKeyframes, n);
         toKeyframeOrder(translations, seq.baseRotation, seq.numKeyframes, n);
         toKeyframeOrder(s.objectStates, seq.baseObjectState, seq.numKeyframes, o);
         toKeyframeOrder(s.decalStates, seq.baseDecalState, seq.numKeyframes, d);
      }
      put(out, (S32)keyframes.size());
      putAll(out, keyframes);
   }
   put(out, (S32)rotations.size());
   for (size_t i = 0; i < rotations.size(); i++)
   {
      put(out, rotations[i]);
      put(out, translations[i]);
   }
   put(out, (S32)s.objectStates.size());
   putAll(out, s.objectStates);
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
   for (size_t i = 0; i < s.sequences.size(); i++)
      ShapeWriter::writeSequence(out, s.sequences[i], v, true, i < firstKeyframes.size() ? firstKeyframes[i] : 0);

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
      put(out, (S32)name.size());
      out += name;
   }

   put(out, (S32)(options.materialList ? 1 : 0));
   if (options.materialList)
      out += ShapeWriter::writeMaterialList(s.materials, v);

   put(out, (S32)s.skins.size());
   for (const Mesh& m : s.skins)
   {
      standardPart(out, m, m.primitives, m.indices, v);
      skinPart(out, m);
   }
   if (!s.skins.empty())
   {
      put(out, (S32)s.details.size());
      for (size_t d = 0; d < s.details.size(); d++)
         put(out, d < s.detailFirstSkin.size() ? s.detailFirstSkin[d] : 0);
   }
   return out;
}
}
