#ifndef _KORVANE_TSMESH_H_
#define _KORVANE_TSMESH_H_

// The geometry of one object of a shape at one detail level. Meshes and
// their arrays live in the shape's single memory block; a mesh may share
// its vertex data with an earlier (parent) mesh. Four kinds: standard,
// skinned, sorted (translucent clusters) and decal (read, never drawn).

#include <type_traits>

#include "core/tVector.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"

class TSShapeAlloc;
class TSMaterialList;

/// An array inside the shape block (or, while sizing, inside the read
/// buffers): an address and an element count.
template <class T> struct TSBlockArray
{
   T* address = nullptr;
   S32 count = 0;

   void set(const void* at, S32 n)
   {
      address = (T*)at;
      count = at ? n : 0;
   }
   T& operator[](S32 i) const { return address[i]; }
   S32 size() const { return count; }
};

/// A run of indices with its material and kind.
struct TSDrawPrimitive
{
   enum : U32
   {
      Triangles = 0x00000000,
      Strip = 0x40000000,
      Fan = 0x80000000,
      TypeMask = 0xC0000000,
      Indexed = 0x20000000,
      NoMaterial = 0x10000000,
      MaterialMask = 0x0FFFFFFF
   };
   U16 start;
   U16 numElements;
   U32 matIndex;
};

/// What a shape read keeps per mesh slot so that later meshes can share it.
struct TSSharedData
{
   const void* address = nullptr;
   U32 words = 0;
};

class TSMesh
{
public:
   enum Type : U32
   {
      StandardMeshType = 0,
      SkinMeshType = 1,
      DecalMeshType = 2,
      SortedMeshType = 3,
      NullMeshType = 4,
      TypeMask = 0xF
   };
   enum Flags : U32
   {
      Billboard = 1u << 31,
      HasDetailTexture = 1u << 30,
      BillboardZAxis = 1u << 29,
      UseEncodedNormals = 1u << 28,
      FlagMask = Billboard | BillboardZAxis | HasDetailTexture
   };

   U32 meshType;
   Box3F mBounds;
   Point3F mCenter;
   F32 mRadius;
   S32 parentMesh;
   S32 numFrames;
   S32 numMatFrames;
   S32 vertsPerFrame;
   TSBlockArray<Point3F> verts;
   TSBlockArray<Point3F> norms;
   TSBlockArray<Point2F> tverts;
   TSBlockArray<TSDrawPrimitive> primitives;
   TSBlockArray<U16> indices;
   TSBlockArray<U16> mergeIndices;
   S32 mergeBufferStart;

   TSMesh();
   virtual ~TSMesh() {}
   TSMesh(const TSMesh&) = delete;
   TSMesh& operator=(const TSMesh&) = delete;

   U32 getMeshType() const { return meshType & TypeMask; }
   U32 getFlags(U32 mask = 0xFFFFFFFFu) const { return meshType & mask & ~(U32)TypeMask; }
   void setFlags(U32 flags) { meshType |= flags & ~(U32)TypeMask; }

   const Point3F* getNormals(S32 firstVert) const { return norms.address + firstVert; }

   virtual void computeBounds(const MatrixF& transform, Box3F& bounds, S32 frame, Point3F* center, F32* radius);
   void computeBounds();
   virtual S32 getNumPolys() const;
   /// Reads the body from TSShape::alloc; false when the body is damaged.
   virtual bool assemble(bool skip);

   /// Reads one mesh of the type: the mesh (in the block, or a scratch mesh
   /// while sizing or skipping), or null for type 4 and unknown types and
   /// for a damaged body (the read is then failed).
   static TSMesh* assembleMesh(U32 type, bool skip);

   //---------------------------------------------------------------- drawing
   /// Draws the vertex frame with the material frame's texture coordinates.
   virtual void render(S32 frame, S32 matFrame, TSMaterialList* materials);
   /// The detail-texture pass over the primitives whose materials have one.
   virtual void renderDetailMap(S32 frame, S32 matFrame, TSMaterialList* materials);

   /// Material state around one detail draw (the render data of the shape
   /// instance being drawn).
   static void initMaterials();
   static void resetMaterials();
   static void initDetailMapMaterials();
   static void resetDetailMapMaterials();
   static void setMaterial(U32 matIndex, TSMaterialList* materials);
   /// Draws the following objects with alpha v, translucent.
   static void setFade(F32 v);
   static void clearFade();

   /// Moves the merge vertices toward their targets by the intra-detail
   /// value (saved first) and puts them back.
   void saveMergeVerts();
   void restoreMergeVerts();
   /// Whether the merge vertices can be saved and blended; `first` is the
   /// index of the first of them in a frame.
   bool mergeRange(S32& first) const;
   void saveMergeNormals(Point3F* normals);
   void restoreMergeNormals(Point3F* normals);

   static Vector<Point3F> smSaveVerts;
   static Vector<Point2F> smSaveTVerts;
   static Vector<Point3F> smSaveNorms;

   //---------------------------------------------------------------- reading state
   /// The sharing lists of the shape being read, one entry per mesh slot.
   static Vector<TSSharedData> smVertsList;
   static Vector<TSSharedData> smTVertsList;
   static Vector<TSSharedData> smNormsList;
   static Vector<TSSharedData> smEncodedNormsList;
   static Vector<bool> smDataCopied;
   static Vector<TSSharedData> smInitTransformList;
   static Vector<TSSharedData> smVertexIndexList;
   static Vector<TSSharedData> smBoneIndexList;
   static Vector<TSSharedData> smWeightList;
   static Vector<TSSharedData> smNodeIndexList;
   /// The slot being read (parents must come before it) and the node count
   /// of the shape being read.
   static S32 smCurrentSlot;
   static S32 smNodeCount;
   /// Sizes and clears every sharing list.
   static void resetSharingLists(U32 slots);

   static const bool smUseTriangles = false;
   static const bool smUseOneStrip = false;
   static const S32 smMinStripSize = 1;
   static const bool smUseEncodedNormals = false;

protected:
   /// A billboard mesh pushes the model-view and turns it toward the
   /// camera; true when it pushed (the caller pops after drawing).
   bool faceCamera() const;
   /// Points the three client arrays at the data.
   static void setArrays(const Point3F* verts, const Point3F* norms, const Point2F* tverts);
   /// Draws primitives [first, end), setting materials as they change.
   void drawPrimitives(S32 first, S32 end, TSMaterialList* materials, bool depthOnChange = false) const;
   /// Draws every primitive of the mesh from the given arrays.
   void renderArrays(const Point3F* verts, Point3F* norms, const Point2F* tverts, S32 count,
                     TSMaterialList* materials);

   /// Reads the standard body (steps through the second guard).
   bool assembleBody(bool skip);
   /// Reads shared data of count words: from the file when there is no
   /// parent, else the parent's (copied into the block when the parent was
   /// skipped and this mesh is kept). Records it for the current slot.
   static const void* getSharedData(S32 parent, U32 words, Vector<TSSharedData>& list, bool skip);
   /// Reads primitives and indices from the buffers and rebuilds them.
   bool readPrimitives(bool skip, TSBlockArray<TSDrawPrimitive>& outPrims, TSBlockArray<U16>& outIndices);
   /// Indices, merge indices and frames against the vertex count.
   bool checkIndices(S32 vertexCount) const;
   /// The version-18 bounds recomputation, after the body.
   void finishOldBounds(bool skip);
};

class TSSkinMesh : public TSMesh
{
public:
   TSBlockArray<F32> weight;
   TSBlockArray<S32> boneIndex;
   TSBlockArray<S32> vertexIndex;
   TSBlockArray<S32> nodeIndex;
   TSBlockArray<MatrixF> initialTransforms;
   TSBlockArray<Point3F> initialVerts;
   TSBlockArray<Point3F> initialNorms;

   TSSkinMesh() { meshType = SkinMeshType; }
   void render(S32 frame, S32 matFrame, TSMaterialList* materials) override;
   /// Skins the initial vertices and normals by the bone weights into the
   /// process-wide skin arrays.
   void updateSkin();
   static Vector<MatrixF> gBoneTransforms;
   static Vector<Point3F> gSkinVerts;
   static Vector<Point3F> gSkinNorms;
   void computeBounds(const MatrixF& transform, Box3F& bounds, S32 frame, Point3F* center, F32* radius) override;
   using TSMesh::computeBounds;
   bool assemble(bool skip) override;
};

class TSSortedMesh : public TSMesh
{
public:
   struct Cluster
   {
      S32 startPrimitive;
      S32 endPrimitive;
      Point3F normal;
      F32 k;
      S32 frontCluster;
      S32 backCluster;
   };

   TSBlockArray<Cluster> clusters;
   TSBlockArray<S32> startCluster;
   TSBlockArray<S32> firstVerts;
   TSBlockArray<S32> numVerts;
   TSBlockArray<S32> firstTVerts;
   bool alwaysWriteDepth;

   TSSortedMesh() : alwaysWriteDepth(false) { meshType = SortedMeshType; }
   /// Draws the clusters in view order from the frame's start cluster.
   void render(S32 frame, S32 matFrame, TSMaterialList* materials) override;
   S32 getNumPolys() const override;
   bool assemble(bool skip) override;
};

class TSDecalMesh : public TSMesh
{
public:
   TSMesh* targetMesh;
   TSBlockArray<TSDrawPrimitive> decalPrimitives;
   TSBlockArray<U16> decalIndices;
   TSBlockArray<S32> startPrimitive;
   TSBlockArray<Point4F> texgenS;
   TSBlockArray<Point4F> texgenT;
   U32 materialIndex;

   TSDecalMesh() : targetMesh(nullptr), materialIndex(0) { meshType = DecalMeshType; }
   S32 getNumPolys() const override { return 0; }
   bool assemble(bool skip) override;
};

#endif
