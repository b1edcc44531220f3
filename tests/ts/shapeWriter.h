#ifndef _KORVANE_TESTS_TS_SHAPEWRITER_H_
#define _KORVANE_TESTS_TS_SHAPEWRITER_H_

// Writes ".dts" shape files of versions 19 to 24 from a small description,
// through the building half of TSShapeAlloc. Every shape fixture, fuzz seed
// and benchmark shape comes from here.

#include <string>
#include <vector>

#include "ts/tsShape.h"

namespace ShapeWriter
{
struct Primitive
{
   U16 start;
   U16 count;
   U32 material;
};

struct Mesh
{
   S32 type = TSMesh::StandardMeshType;   ///< 0-3, or 4 for an empty slot
   S32 numFrames = 1;
   S32 numMatFrames = 1;
   S32 parent = -1;
   Box3F bounds = Box3F(0, 0, 0, 0, 0, 0);
   Point3F center = Point3F(0, 0, 0);
   F32 radius = 0.0f;
   std::vector<Point3F> verts;
   std::vector<Point2F> tverts;
   std::vector<Point3F> norms;   ///< empty: (0, 0, 1) per vertex
   std::vector<Primitive> primitives;
   std::vector<U16> indices;
   std::vector<U16> mergeIndices;
   S32 vertsPerFrame = -1;   ///< -1: vertices / frames
   U32 flags = 0;

   // skins
   std::vector<Point3F> initialVerts;
   std::vector<MatrixF> transforms;
   std::vector<S32> vertexIndex;
   std::vector<S32> boneIndex;
   std::vector<F32> weights;
   std::vector<S32> nodeIndex;

   // sorted meshes
   std::vector<TSSortedMesh::Cluster> clusters;
   std::vector<S32> startCluster, firstVerts, numVerts, firstTVerts;
   bool alwaysWriteDepth = false;

   // decals
   std::vector<Primitive> decalPrimitives;
   std::vector<U16> decalIndices;
   std::vector<S32> startPrimitive;
   std::vector<Point4F> texgenS, texgenT;
   U32 decalMaterial = 0;
};

struct SubShape
{
   S32 firstNode, firstObject, firstDecal, numNodes, numObjects, numDecals;
};

struct Material
{
   std::string name;
   U32 flags = 0;
   U32 reflectanceMap = 0xFFFFFFFFu;
   U32 bumpMap = 0xFFFFFFFFu;
   U32 detailMap = 0xFFFFFFFFu;
   F32 detailScale = 1.0f;
   F32 reflectionAmount = 1.0f;
};

struct Shape
{
   S32 version = 24;
   S32 exporterVersion = 0;

   F32 radius = 1.0f, tubeRadius = 0.5f;
   Point3F center = Point3F(0, 0, 0);
   Box3F bounds = Box3F(-1, -1, -1, 1, 1, 1);
   S32 smallestVisibleSize = 0;
   S32 smallestVisibleDL = 0;

   std::vector<TSShape::Node> nodes;
   std::vector<TSShape::Object> objects;
   std::vector<TSShape::Decal> decals;
   std::vector<TSShape::IflMaterial> iflMaterials;
   std::vector<SubShape> subShapes;
   std::vector<Quat16> defaultRotations;        ///< empty: identity per node
   std::vector<Point3F> defaultTranslations;    ///< empty: origin per node
   /// Animated node states. Before version 22 these also hold the ground
   /// frames (the file keeps them among the node states).
   std::vector<Quat16> nodeRotations;
   std::vector<Point3F> nodeTranslations;
   std::vector<F32> uniformScales;
   std::vector<Point3F> alignedScales;
   std::vector<Point3F> arbitraryScaleFactors;
   std::vector<Quat16> arbitraryScaleRots;
   std::vector<Quat16> groundRotations;
   std::vector<Point3F> groundTranslations;
   std::vector<TSShape::ObjectState> objectStates;
   std::vector<TSShape::DecalState> decalStates;
   std::vector<TSShape::Trigger> triggers;
   std::vector<TSShape::Detail> details;
   std::vector<Mesh> meshes;
   /// Skins of old files (version 22 and earlier): bodies and, per detail
   /// level, the first skin and the skin count.
   std::vector<Mesh> skins;
   std::vector<S32> detailFirstSkin, detailNumSkins;
   std::vector<std::string> names;
   std::vector<TSShape::Sequence> sequences;
   std::vector<Material> materials;
};

/// A sequence with no keyframes, named by nameIndex.
TSShape::Sequence sequence(S32 nameIndex);
/// A standard mesh: a strip of verts indices over verts vertices.
Mesh stripMesh(U32 verts, U32 material = 0);

/// The three word buffers of the shape (the block, before its header).
void buildBuffers(const Shape& shape, TSShapeAlloc& out);
/// One sequence record as files of the version store it (version 16 and
/// older: from firstKeyframe to firstKeyframe + numKeyframes).
void writeSequence(std::string& out, const TSShape::Sequence& s, S32 version, bool withNameIndex = true,
                   S32 firstKeyframe = 0);
/// The whole file.
std::string write(const Shape& shape);
/// The material list as a shape file stores it, for the shape's version.
std::string writeMaterialList(const std::vector<Material>& materials, S32 version);

/// One node, one object with one standard mesh, one detail level, one
/// material, one sequence with one trigger, and their names.
Shape minimal(S32 version = 24);
/// A shape of every mesh kind, several detail levels, IFL materials,
/// decals and sequences (skins as old skins before version 23).
Shape assorted(S32 version = 24);
/// A large shape: nodes, meshes of verts vertices each, sequences.
Shape large(U32 nodes, U32 meshes, U32 vertsPerMesh, U32 sequences);
}

#endif
