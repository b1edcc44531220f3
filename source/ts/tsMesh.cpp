/*
 * Builds meshes from the read buffers and works out their bounds and polygon counts. assembleMesh
 * constructs the object and calls its assemble; the standard, skinned and sorted kinds run
 * assembleBody before their own arrays, while the decal kind has a layout of its own. Sizing,
 * skipping and filling the block share this code, so sizing and filling must request the same
 * memory. getSharedData can take vertex data from an earlier slot, which needs resetSharingLists
 * and the right smCurrentSlot beforehand. File-level statics hand the current body's indices to
 * checkIndices, so one mesh must be finished before the next begins.
 */
#include "ts/tsMesh.h"

#include <algorithm>
#include <new>

#include "ts/tsShape.h"
#include "ts/tsShapeAlloc.h"

Vector<TSSharedData> TSMesh::smVertsList;
Vector<TSSharedData> TSMesh::smTVertsList;
Vector<TSSharedData> TSMesh::smNormsList;
Vector<TSSharedData> TSMesh::smEncodedNormsList;
Vector<bool> TSMesh::smDataCopied;
Vector<TSSharedData> TSMesh::smInitTransformList;
Vector<TSSharedData> TSMesh::smVertexIndexList;
Vector<TSSharedData> TSMesh::smBoneIndexList;
Vector<TSSharedData> TSMesh::smWeightList;
Vector<TSSharedData> TSMesh::smNodeIndexList;
S32 TSMesh::smCurrentSlot = 0;
S32 TSMesh::smNodeCount = 0;

namespace
{
// The body being read: its file indices and merge indices (checked once the
// vertex count they refer to is known) and the rebuilt primitive count.
const S16* gReadIndices = nullptr;
S32 gReadIndexCount = 0;
const S16* gReadMerge = nullptr;
S32 gReadMergeCount = 0;
S32 gReadTVerts = 0;
S32 gRebuiltPrimitives = 0;

/// Whether count items of per words each still fit the buffer.
bool fits(bool (TSShapeAlloc::*has)(U32) const, const TSShapeAlloc& alloc, S32 count, U32 per)
{
   // The product is taken in 64 bits so that a huge count cannot wrap: 0x10000000 matrices of 16
   // words make 0x100000000, which would be 0 in 32 bits.
   const U64 words = (U64)count * per;
   return words <= 0xFFFFFFFFu && (alloc.*has)((U32)words);
}

/// A count word whose items (per32, per16 and per8 words each) must fit
/// what remains of the buffers; anything else fails the read.
bool getCount(TSShapeAlloc& alloc, S32& count, U32 per32, U32 per16 = 0, U32 per8 = 0)
{
   // Callers pass 0 words per item when the data comes from a parent, since the buffers then hold
   // nothing for it; getSharedData checks such a count against the parent's record instead.
   count = alloc.get32();
   if (alloc.failed() || count < 0 || !fits(&TSShapeAlloc::has32, alloc, count, per32) ||
       !fits(&TSShapeAlloc::has16, alloc, count, per16) || !fits(&TSShapeAlloc::has8, alloc, count, per8))
   {
      alloc.fail();
      return false;
   }
   return true;
}

/// Words of a mesh's own data: into the block, or only skipped over.
const S32* readWords32(TSShapeAlloc& alloc, U32 count, bool skip)
{
   return skip ? alloc.getPointer32(count) : alloc.copyToShape32(count, true);
}
const S16* readWords16(TSShapeAlloc& alloc, U32 count, bool skip)
{
   return skip ? alloc.getPointer16(count) : alloc.copyToShape16(count, true);
}

bool inRange(S32 value, S32 low, S32 high)
{
   return value >= low && value < high;
}
}

// Run before the first mesh of a shape: entries left from the previous one would hand out
// addresses into its data. smCurrentSlot and smNodeCount are not touched and must be set
// separately.
void TSMesh::resetSharingLists(U32 slots)
{
   Vector<TSSharedData>* lists[] = {&smVertsList,        &smTVertsList,      &smNormsList,
                                    &smEncodedNormsList, &smInitTransformList, &smVertexIndexList,
                                    &smBoneIndexList,    &smWeightList,      &smNodeIndexList};
   for (Vector<TSSharedData>* list : lists)
   {
      list->setSize(slots);
      for (U32 i = 0; i < slots; i++)
         (*list)[i] = TSSharedData();
   }
   smDataCopied.setSize(slots);
   for (U32 i = 0; i < slots; i++)
      smDataCopied[i] = false;
}

TSMesh::TSMesh()
   : meshType(StandardMeshType), mBounds(0, 0, 0, 0, 0, 0), mCenter(0, 0, 0), mRadius(0.0f), parentMesh(-1),
     numFrames(1), numMatFrames(1), vertsPerFrame(0), mergeBufferStart(0)
{
}

//---------------------------------------------------------------- queries

void TSMesh::computeBounds(const MatrixF& transform, Box3F& bounds, S32 frame, Point3F* center, F32* radius)
{
   const Point3F* points = verts.address;
   S32 count = verts.count;
   if (frame >= 0)
   {
      // With 10 vertices per frame, frame 2 starts at 20 and needs 30 vertices. A frame that runs
      // past the end counts as empty and gets a zero box, centre and radius.
      const S64 first = (S64)frame * vertsPerFrame;
      count = first + vertsPerFrame <= verts.count ? vertsPerFrame : 0;
      points = count ? verts.address + first : nullptr;
   }
   if (!count || !points)
   {
      bounds = Box3F(0, 0, 0, 0, 0, 0);
      if (center)
         center->set(0, 0, 0);
      if (radius)
         *radius = 0.0f;
      return;
   }
   Point3F p;
   transform.mulP(points[0], &p);
   bounds.min = bounds.max = p;
   for (S32 i = 1; i < count; i++)
   {
      transform.mulP(points[i], &p);
      bounds.min.setMin(p);
      bounds.max.setMax(p);
   }
   Point3F middle((bounds.min.x + bounds.max.x) * 0.5f, (bounds.min.y + bounds.max.y) * 0.5f,
                  (bounds.min.z + bounds.max.z) * 0.5f);
   if (center)
      *center = middle;
   // The radius needs its own pass because it is measured from the box centre, which is known only
   // now. Squared distances are compared so that one square root is enough.
   if (radius)
   {
      F32 largest = 0.0f;
      for (S32 i = 0; i < count; i++)
      {
         transform.mulP(points[i], &p);
         const F32 d = (p - middle).lenSquared();
         if (d > largest)
            largest = d;
      }
      *radius = mSqrt(largest);
   }
}

void TSMesh::computeBounds()
{
   MatrixF identity(true);
   computeBounds(identity, mBounds, -1, &mCenter, &mRadius);
}

void TSSkinMesh::computeBounds(const MatrixF& transform, Box3F& bounds, S32 frame, Point3F* center, F32* radius)
{
   // Skins are bounded by their rest pose.
   TSBlockArray<Point3F> saved = verts;
   // The swap exchanges an address and a count, not the vertices. The base method reads verts, so
   // the member holds the initial vertices until the last line puts it back.
   verts = initialVerts;
   TSMesh::computeBounds(transform, bounds, frame, center, radius);
   verts = saved;
}

// Works from index counts: 12 indices of kind Triangles give 4, and a strip or fan of 5 gives 3,
// because each index after the first two adds a triangle.
S32 TSMesh::getNumPolys() const
{
   S32 count = 0;
   for (S32 i = 0; i < primitives.count; i++)
   {
      const TSDrawPrimitive& p = primitives[i];
      if ((p.matIndex & TSDrawPrimitive::TypeMask) == TSDrawPrimitive::Triangles)
         count += p.numElements / 3;
      else if (p.numElements >= 2)
         count += p.numElements - 2;
   }
   return count;
}

S32 TSSortedMesh::getNumPolys() const
{
   // A chain never visits more clusters than the mesh has, so a damaged
   // cycle ends.
   S32 count = 0;
   S32 cluster = clusters.count ? 0 : -1;
   for (S32 steps = 0; cluster >= 0 && cluster < clusters.count && steps < clusters.count; steps++)
   {
      const Cluster& c = clusters[cluster];
      for (S32 i = c.startPrimitive; i < c.endPrimitive && i < primitives.count; i++)
         if (primitives[i].numElements >= 2)
            count += primitives[i].numElements - 2;
      cluster = c.frontCluster;
   }
   return count;
}

//---------------------------------------------------------------- reading

TSMesh* TSMesh::assembleMesh(U32 type, bool skip)
{
   // These objects serve while sizing or skipping, so a mesh returned then keeps its contents only
   // until the next one of its kind is built.
   static TSMesh scratchStandard;
   static TSSkinMesh scratchSkin;
   static TSSortedMesh scratchSorted;
   static TSDecalMesh scratchDecal;

   TSShapeAlloc& alloc = TSShape::alloc;
   TSMesh* scratch;
   U64 bytes;
   switch (type)
   {
   case StandardMeshType:
      scratch = &scratchStandard;
      bytes = sizeof(TSMesh);
      break;
   case SkinMeshType:
      scratch = &scratchSkin;
      bytes = sizeof(TSSkinMesh);
      break;
   case SortedMeshType:
      scratch = &scratchSorted;
      bytes = sizeof(TSSortedMesh);
      break;
   case DecalMeshType:
      scratch = &scratchDecal;
      bytes = sizeof(TSDecalMesh);
      break;
   default:
      return nullptr;
   }

   void* room = alloc.allocShapeObject(bytes);
   if (alloc.failed())
      return nullptr;
   const bool inBlock = !alloc.sizing() && !skip;
   TSMesh* mesh = scratch;
   void* at = inBlock ? room : (void*)scratch;
   // Rebuilding the scratch object clears what the previous mesh left. This matters for meshType,
   // because setFlags ORs bits in and would otherwise keep old flags.
   if (!inBlock)
      scratch->~TSMesh();
   switch (type)
   {
   case StandardMeshType:
      mesh = new (at) TSMesh;
      break;
   case SkinMeshType:
      mesh = new (at) TSSkinMesh;
      break;
   case SortedMeshType:
      mesh = new (at) TSSortedMesh;
      break;
   default:
      mesh = new (at) TSDecalMesh;
      break;
   }

   if (!mesh->assemble(skip))
   {
      alloc.fail();
      // A block object is destroyed here, while a scratch one stays alive because the next rebuild
      // destroys it.
      if (inBlock)
         mesh->~TSMesh();
      return nullptr;
   }
   return mesh;
}

// A parent must come from an earlier slot and hold at least as many words, so a child may use a
// shorter run from the start of the data but not a longer one.
const void* TSMesh::getSharedData(S32 parent, U32 words, Vector<TSSharedData>& list, bool skip)
{
   TSShapeAlloc& alloc = TSShape::alloc;
   const void* data = nullptr;
   if (parent < 0)
      data = readWords32(alloc, words, skip);
   else
   {
      if (parent >= smCurrentSlot || (U32)parent >= list.size() || list[parent].words < words)
      {
         alloc.fail();
         return nullptr;
      }
      data = list[parent].address;
      if (!smDataCopied[parent] && !skip)
      {
         S32* copy = alloc.allocShape32(words);
         if (copy)
         {
            if (words)
               dMemcpy(copy, data, words * sizeof(S32));
            data = copy;
         }
      }
   }
   if (alloc.failed())
      return nullptr;
   // Shared data is recorded too, so parents can be chained: a later mesh may name this slot and
   // get the address resolved here.
   if ((U32)smCurrentSlot < list.size())
   {
      list[smCurrentSlot].address = data;
      list[smCurrentSlot].words = words;
   }
   return data;
}

// The first pass checks and counts, the second writes, since the sizes must be known before space
// is requested. Skipping and sizing return after the counting and leave the out arrays untouched.
bool TSMesh::readPrimitives(bool skip, TSBlockArray<TSDrawPrimitive>& outPrims, TSBlockArray<U16>& outIndices)
{
   TSShapeAlloc& alloc = TSShape::alloc;
   S32 primCount, indexCount;
   if (!getCount(alloc, primCount, 1, 2))
      return false;
   const S16* primIn = alloc.getPointer16(2 * (U32)primCount);
   const S32* matIn = alloc.getPointer32((U32)primCount);
   if (!getCount(alloc, indexCount, 0, 1))
      return false;
   const U16* indexIn = (const U16*)alloc.getPointer16((U32)indexCount);
   if (alloc.failed())
      return false;
   gReadIndices = (const S16*)indexIn;
   gReadIndexCount = indexCount;

   // First pass: what survives. Strips and fans too short to hold a
   // triangle disappear.
   U32 keptPrims = 0;
   // Primitives may name overlapping runs and each gets its own copy, so the sum can exceed the
   // file's index count: two strips over the same 40000 indices make 80000 and fail the 16-bit
   // limit below.
   U64 keptIndices = 0;
   for (S32 i = 0; i < primCount; i++)
   {
      const U32 start = (U16)primIn[2 * i];
      const U32 count = (U16)primIn[2 * i + 1];
      if (start + count > (U32)indexCount)
         return false;
      // smMinStripSize is 1, so a strip or fan needs 3 indices to be kept; triangle lists stay at
      // any length, even 0.
      const U32 kind = (U32)matIn[i] & TSDrawPrimitive::TypeMask;
      if (kind != TSDrawPrimitive::Triangles && count < (U32)smMinStripSize + 2)
         continue;
      keptPrims++;
      keptIndices += count;
   }
   // Starts and indices are 16-bit values, as GL reads them.
   if (keptIndices > 0xFFFF)
      return false;
   gRebuiltPrimitives = (S32)keptPrims;
   if (skip)
      return true;

   // A TSDrawPrimitive is two 16-bit fields and one 32-bit field, hence two words. The requests
   // and the align come before the sizing return so that both passes ask for the same space.
   TSDrawPrimitive* prims = (TSDrawPrimitive*)alloc.allocShape32(keptPrims * 2);
   U16* indexOut = (U16*)alloc.allocShape16((U32)keptIndices);
   alloc.align32();
   if (alloc.failed())
      return false;
   if (alloc.sizing())
      return true;

   // Second pass: write them.
   U32 out = 0;
   U32 written = 0;
   for (S32 i = 0; i < primCount; i++)
   {
      const U32 start = (U16)primIn[2 * i];
      const U32 count = (U16)primIn[2 * i + 1];
      const U32 kind = (U32)matIn[i] & TSDrawPrimitive::TypeMask;
      // This test has to match the first pass, or the writes would not fit the space counted
      // there.
      if (kind != TSDrawPrimitive::Triangles && count < (U32)smMinStripSize + 2)
         continue;
      // Starts are rewritten because dropped runs leave no gap: strips of 5, 2 and 4 indices at 0,
      // 5 and 7 become two strips at 0 and 5 with 9 indices in total.
      prims[out].start = (U16)written;
      prims[out].numElements = (U16)count;
      prims[out].matIndex = (U32)matIn[i];
      if (count)
         dMemcpy(indexOut + written, indexIn + start, count * sizeof(U16));
      written += count;
      out++;
   }
   outPrims.set(prims, (S32)keptPrims);
   outIndices.set(indexOut, (S32)keptIndices);
   return true;
}

bool TSMesh::assembleBody(bool skip)
{
   // The order of the reads is the file layout, spread over the 32-, 16- and 8-bit buffers, so
   // moving one read shifts the later ones of that buffer.
   TSShapeAlloc& alloc = TSShape::alloc;
   const S32 version = TSShape::smReadVersion;
   if (!alloc.checkGuard())
      return false;

   numFrames = alloc.get32();
   numMatFrames = alloc.get32();
   parentMesh = alloc.get32();
   alloc.getPoint3F(&mBounds.min);
   alloc.getPoint3F(&mBounds.max);
   alloc.getPoint3F(&mCenter);
   mRadius = alloc.getF32();
   if (alloc.failed() || numFrames < 0 || numMatFrames < 0)
      return false;

   S32 vertCount, tvertCount;
   if (!getCount(alloc, vertCount, parentMesh < 0 ? 3 : 0))
      return false;
   verts.set(getSharedData(parentMesh, 3 * (U32)vertCount, smVertsList, skip), vertCount);
   if (!getCount(alloc, tvertCount, parentMesh < 0 ? 2 : 0))
      return false;
   tverts.set(getSharedData(parentMesh, 2 * (U32)tvertCount, smTVertsList, skip), tvertCount);
   gReadTVerts = tvertCount;
   norms.set(getSharedData(parentMesh, 3 * (U32)vertCount, smNormsList, skip), vertCount);
   if (version > 21 && parentMesh < 0)
      alloc.getPointer8((U32)vertCount);   // encoded normals: not used
   if (alloc.failed())
      return false;

   if (!readPrimitives(skip, primitives, indices))
      return false;

   S32 mergeCount;
   if (!getCount(alloc, mergeCount, 0, 1))
      return false;
   gReadMerge = readWords16(alloc, (U32)mergeCount, skip);
   // mergeIndices stays empty while sizing or skipping, but gReadMerge still holds the address for
   // checkIndices.
   mergeIndices.set(alloc.sizing() || skip ? nullptr : gReadMerge, mergeCount);
   gReadMergeCount = mergeCount;
   alloc.align32();

   vertsPerFrame = alloc.get32();
   // The encoded-normal bit is cleared because those bytes are stepped over above and the plain
   // normals are kept.
   setFlags((U32)alloc.get32() & ~(U32)UseEncodedNormals);
   if (alloc.failed() || vertsPerFrame < 0)
      return false;
   return alloc.checkGuard();
}

bool TSMesh::checkIndices(S32 vertexCount) const
{
   // Indices are relative to a frame: with 100 vertices per frame and 3 frames the mesh needs 300
   // vertices, and no index may exceed 99. The count is a parameter because a skin draws from its
   // initial vertices, not from verts.
   if ((S64)numFrames * vertsPerFrame > vertexCount || (S64)numMatFrames * vertsPerFrame > gReadTVerts)
      return false;
   if (gReadMergeCount && !gReadMerge)
      return false;
   // The largest index decides; a plain maximum keeps the loops branch-free.
   U32 largest = 0;
   for (S32 i = 0; i < gReadIndexCount; i++)
      largest = std::max<U32>(largest, (U16)gReadIndices[i]);
   for (S32 i = 0; i < gReadMergeCount; i++)
      largest = std::max<U32>(largest, (U16)gReadMerge[i]);
   return (gReadIndexCount + gReadMergeCount == 0) || largest < (U32)vertsPerFrame;
}

void TSMesh::finishOldBounds(bool skip)
{
   // The computed bounds replace those read by assembleBody. The call is virtual underneath, so a
   // skin is measured by its initial vertices, which must be in place by now.
   if (TSShape::smReadVersion < 19 && !skip && !TSShape::alloc.sizing())
      computeBounds();
}

bool TSMesh::assemble(bool skip)
{
   if (!assembleBody(skip) || !checkIndices(verts.count))
      return false;
   finishOldBounds(skip);
   return true;
}

bool TSSkinMesh::assemble(bool skip)
{
   TSShapeAlloc& alloc = TSShape::alloc;
   if (!assembleBody(skip))
      return false;

   S32 initialCount, boneCount, influenceCount, nodeCount;
   if (!getCount(alloc, initialCount, parentMesh < 0 ? 3 : 0))
      return false;
   // This overwrites the record assembleBody made in the same list, so a child of this slot shares
   // the initial vertices, not verts.
   initialVerts.set(getSharedData(parentMesh, 3 * (U32)initialCount, smVertsList, skip), initialCount);
   initialNorms.set(getSharedData(parentMesh, 3 * (U32)initialCount, smNormsList, skip), initialCount);
   if (TSShape::smReadVersion > 21 && parentMesh < 0)
      alloc.getPointer8((U32)initialCount);
   if (!getCount(alloc, boneCount, parentMesh < 0 ? 16 : 0))
      return false;
   initialTransforms.set(getSharedData(parentMesh, 16 * (U32)boneCount, smInitTransformList, skip), boneCount);
   if (!getCount(alloc, influenceCount, 0))
      return false;
   vertexIndex.set(getSharedData(parentMesh, (U32)influenceCount, smVertexIndexList, skip), influenceCount);
   boneIndex.set(getSharedData(parentMesh, (U32)influenceCount, smBoneIndexList, skip), influenceCount);
   weight.set(getSharedData(parentMesh, (U32)influenceCount, smWeightList, skip), influenceCount);
   if (!getCount(alloc, nodeCount, 0))
      return false;
   nodeIndex.set(getSharedData(parentMesh, (U32)nodeCount, smNodeIndexList, skip), nodeCount);
   if (alloc.failed() || !alloc.checkGuard())
      return false;

   // Skinning writes scratch vertices by these indices.
   if ((initialCount && !initialVerts.address) || (influenceCount && !vertexIndex.address) ||
       (nodeCount && !nodeIndex.address))
      return false;
   // A bone index must be below both counts, since updateSkin uses it for the initial transforms
   // and for the matrices built from nodeIndex.
   for (S32 i = 0; i < influenceCount; i++)
      if (!inRange(vertexIndex[i], 0, initialCount) || !inRange(boneIndex[i], 0, boneCount) ||
          !inRange(boneIndex[i], 0, nodeCount))
         return false;
   // updateSkin looks up node transforms with these values and does not test them again.
   for (S32 i = 0; i < nodeCount; i++)
      if (!inRange(nodeIndex[i], 0, smNodeCount))
         return false;
   if (!checkIndices(initialCount))
      return false;
   finishOldBounds(skip);
   return true;
}

bool TSSortedMesh::assemble(bool skip)
{
   TSShapeAlloc& alloc = TSShape::alloc;
   if (!assembleBody(skip) || !checkIndices(verts.count))
      return false;
   // primitives.count is 0 while sizing or skipping, so cluster ranges are checked against the
   // count noted by readPrimitives.
   const S32 primCount = gRebuiltPrimitives;

   S32 clusterCount;
   if (!getCount(alloc, clusterCount, 8))
      return false;
   clusters.set(readWords32(alloc, 8 * (U32)clusterCount, skip), clusterCount);
   TSBlockArray<S32>* arrays[] = {&startCluster, &firstVerts, &numVerts, &firstTVerts};
   for (TSBlockArray<S32>* array : arrays)
   {
      S32 count;
      if (!getCount(alloc, count, 1))
         return false;
      array->set(readWords32(alloc, (U32)count, skip), count);
   }
   alwaysWriteDepth = alloc.get32() != 0;
   if (alloc.failed() || !alloc.checkGuard())
      return false;

   if (clusterCount && !clusters.address)
      return false;
   // endPrimitive is one past the last, so an equal start and end make an empty cluster. A link of
   // -1 ends the walk.
   for (S32 i = 0; i < clusterCount; i++)
   {
      const Cluster& c = clusters[i];
      if (c.startPrimitive < 0 || c.startPrimitive > c.endPrimitive || c.endPrimitive > primCount ||
          !inRange(c.frontCluster, -1, clusterCount) || !inRange(c.backCluster, -1, clusterCount))
         return false;
   }
   for (S32 i = 0; i < startCluster.count; i++)
      if (!inRange(startCluster[i], -1, clusterCount))
         return false;
   // An entry without a matching numVerts is taken as 0 long. With 300 vertices, first 200 and
   // count 100 pass, while count 101 fails.
   for (S32 i = 0; i < firstVerts.count; i++)
   {
      const S32 count = i < numVerts.count ? numVerts[i] : 0;
      if (firstVerts[i] < 0 || count < 0 || (S64)firstVerts[i] + count > verts.count)
         return false;
   }
   for (S32 i = 0; i < numVerts.count; i++)
      if (numVerts[i] < 0 || numVerts[i] > verts.count)
         return false;
   for (S32 i = 0; i < firstTVerts.count; i++)
      if (!inRange(firstTVerts[i], 0, tverts.count + 1))
         return false;
   finishOldBounds(skip);
   return true;
}

bool TSDecalMesh::assemble(bool skip)
{
   // assembleBody is not used here, so the inherited bounds, frames and vertex arrays keep their
   // constructor values.
   TSShapeAlloc& alloc = TSShape::alloc;
   const S32 version = TSShape::smReadVersion;
   if (version <= 19)
   {
      if (!alloc.checkGuard())
         return false;
      alloc.getPointer32(15);
   }

   S32 primCount, indexCount, startCount;
   if (!getCount(alloc, primCount, 1, 2))
      return false;
   const S16* primIn = alloc.getPointer16(2 * (U32)primCount);
   const S32* matIn = alloc.getPointer32((U32)primCount);
   TSDrawPrimitive* prims = skip ? nullptr : (TSDrawPrimitive*)alloc.allocShape32(2 * (U32)primCount);
   alloc.align32();
   if (!getCount(alloc, indexCount, 0, 1))
      return false;
   const S16* indexIn = readWords16(alloc, (U32)indexCount, skip);
   alloc.align32();
   if (alloc.failed())
      return false;
   for (S32 i = 0; i < primCount; i++)
   {
      // Ranges are checked even when nothing is written. Unlike in readPrimitives, short strips
      // stay, so the numbers in startPrimitive keep pointing at the same primitives.
      if ((U32)(U16)primIn[2 * i] + (U16)primIn[2 * i + 1] > (U32)indexCount)
         return false;
      if (prims)
      {
         prims[i].start = (U16)primIn[2 * i];
         prims[i].numElements = (U16)primIn[2 * i + 1];
         prims[i].matIndex = (U32)matIn[i];
      }
   }
   decalPrimitives.set(prims, primCount);
   decalIndices.set(alloc.sizing() || skip ? nullptr : indexIn, indexCount);

   if (version <= 19)
   {
      alloc.getPointer32(3);
      if (!alloc.checkGuard())
         return false;
   }
   if (!getCount(alloc, startCount, 1))
      return false;
   startPrimitive.set(readWords32(alloc, (U32)startCount, skip), startCount);
   // Version 19 takes both this branch and the older ones above. The 8 words per entry are 4 for
   // texgenS and 4 for texgenT, tested together before either is read.
   if (version >= 19)
   {
      if (!alloc.has32((U32)startCount * 8))
         return false;
      texgenS.set(readWords32(alloc, 4 * (U32)startCount, skip), startCount);
      texgenT.set(readWords32(alloc, 4 * (U32)startCount, skip), startCount);
   }
   materialIndex = (U32)alloc.get32();
   if (alloc.failed() || !alloc.checkGuard())
      return false;
   for (S32 i = 0; i < startPrimitive.count; i++)
      if (!startPrimitive.address || !inRange(startPrimitive[i], 0, primCount + 1))
         return false;
   return true;
}
