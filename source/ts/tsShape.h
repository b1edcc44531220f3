#ifndef _KORVANE_TSSHAPE_H_
#define _KORVANE_TSSHAPE_H_

// A loaded 3D shape: nodes, objects with meshes at several detail levels,
// decals, sequences, triggers, a material list and a name table. Shared as a
// resource (".dts" files). The record arrays, the mesh pointers and the
// meshes themselves share one memory block, sized by a first pass over the
// file's word buffers and filled by a second.

#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "math/mBox.h"
#include "math/mPoint.h"
#include "ts/tsIntegerSet.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeAlloc.h"
#include "ts/tsTransform.h"

class Stream;
class TSMaterialList;
class TSLastDetail;
class TSShapeInstance;

/// The decoded billboard parameters packed into a billboard detail level.
struct TSBillboardParams
{
   U32 equatorSteps;
   U32 polarSteps;
   F32 polarAngle;
   bool includePoles;
   S32 detailLevel;
   U32 dimension;

   static TSBillboardParams decode(U32 packed);
};

class TSShape : public ResourceInstance
{
public:
   struct Node
   {
      S32 nameIndex;
      S32 parentIndex;
      S32 firstObject;
      S32 firstChild;
      S32 nextSibling;
   };
   struct Object
   {
      S32 nameIndex;
      S32 numMeshes;
      S32 startMeshIndex;
      S32 nodeIndex;
      S32 nextSibling;
      S32 firstDecal;
   };
   struct Decal
   {
      S32 nameIndex;
      S32 numMeshes;
      S32 startMeshIndex;
      S32 objectIndex;
      S32 nextSibling;
   };
   struct IflMaterial
   {
      S32 nameIndex;
      S32 materialSlot;
      S32 firstFrame;
      S32 firstFrameOffTimeIndex;
      S32 numFrames;
   };
   struct Detail
   {
      S32 nameIndex;
      S32 subShapeNum;
      S32 objectDetailNum;
      F32 size;
      F32 averageError;
      F32 maxError;
      S32 polyCount;
   };
   struct ObjectState
   {
      F32 vis;
      S32 frameIndex;
      S32 matFrameIndex;
   };
   struct DecalState
   {
      S32 frameIndex;
   };
   struct Trigger
   {
      U32 state;
      F32 pos;
   };
   struct Sequence
   {
      enum Flags : U32
      {
         UniformScale = 1,
         AlignedScale = 2,
         ArbitraryScale = 4,
         Blend = 8,
         Cyclic = 0x10,
         MakePath = 0x20,
         AnyScale = UniformScale | AlignedScale | ArbitraryScale
      };
      enum DirtyFlags : U32
      {
         TransformDirty = 1,
         VisDirty = 2,
         FrameDirty = 4,
         MatFrameDirty = 8,
         DecalDirty = 0x10,
         IflDirty = 0x20
      };

      S32 nameIndex;
      S32 numKeyframes;
      F32 duration;
      S32 baseRotation;
      S32 baseTranslation;
      S32 baseScale;
      S32 baseObjectState;
      S32 baseDecalState;
      S32 firstGroundFrame;
      S32 numGroundFrames;
      S32 firstTrigger;
      S32 numTriggers;
      F32 toolBegin;
      TSIntegerSet rotationMatters;
      TSIntegerSet translationMatters;
      TSIntegerSet scaleMatters;
      TSIntegerSet visMatters;
      TSIntegerSet frameMatters;
      TSIntegerSet matFrameMatters;
      TSIntegerSet decalMatters;
      TSIntegerSet iflMatters;
      S32 priority;
      U32 flags;
      U32 dirtyFlags;

      Sequence();
      bool testFlags(U32 mask) const { return (flags & mask) != 0; }
      bool isCyclic() const { return testFlags(Cyclic); }
      /// Reads one sequence by TSShape::smReadVersion; false on a short or
      /// damaged stream.
      bool read(Stream& stream, bool readNameIndex = true);
   };

   /// A keyframe of files of version 16 and older: the first node, object
   /// and decal state it uses.
   struct Keyframe
   {
      S32 firstNodeState;
      S32 firstObjectState;
      S32 firstDecalState;
      bool read(Stream& stream);
   };
   /// The keyframes of the old file being read, and the first keyframe of
   /// each of its sequences (filled while reading; one file at a time).
   static Vector<Keyframe> keyframes;
   static Vector<S32> kfStart;

   enum ShapeFlags : U32
   {
      UniformScale = 1,
      AlignedScale = 2,
      ArbitraryScale = 4,
      AnyScale = 7,
      IflInit = 0x40,
      HasTranslucency = 0x80
   };

   // Arrays in the shape block.
   TSBlockArray<Node> nodes;
   TSBlockArray<Object> objects;
   TSBlockArray<Decal> decals;
   TSBlockArray<IflMaterial> iflMaterials;
   TSBlockArray<ObjectState> objectStates;
   TSBlockArray<DecalState> decalStates;
   TSBlockArray<S32> subShapeFirstNode;
   TSBlockArray<S32> subShapeFirstObject;
   TSBlockArray<S32> subShapeFirstDecal;
   TSBlockArray<S32> subShapeNumNodes;
   TSBlockArray<S32> subShapeNumObjects;
   TSBlockArray<S32> subShapeNumDecals;
   TSBlockArray<Detail> details;
   TSBlockArray<Quat16> defaultRotations;
   TSBlockArray<Point3F> defaultTranslations;
   TSBlockArray<S32> subShapeFirstTranslucentObject;
   TSBlockArray<TSMesh*> meshes;
   TSBlockArray<F32> alphaIn;
   TSBlockArray<F32> alphaOut;

   // Owned tables.
   Vector<Sequence> sequences;
   Vector<Quat16> nodeRotations;
   Vector<Point3F> nodeTranslations;
   Vector<F32> nodeUniformScales;
   Vector<Point3F> nodeAlignedScales;
   Vector<Quat16> nodeArbitraryScaleRots;
   Vector<Point3F> nodeArbitraryScaleFactors;
   Vector<Quat16> groundRotations;
   Vector<Point3F> groundTranslations;
   Vector<Trigger> triggers;
   Vector<F32> iflFrameOffTimes;
   Vector<TSLastDetail*> billboardDetails;
   Vector<StringTableEntry> names;

   S8* mMemoryBlock;
   TSMaterialList* materialList;

   F32 radius;
   F32 tubeRadius;
   Point3F center;
   Box3F bounds;

   S32 mExporterVersion;
   F32 mSmallestVisibleSize;
   S32 mSmallestVisibleDL;
   S32 mReadVersion;
   U32 mFlags;
   bool mSequencesConstructed;
   bool mMergedDetail;
   S32 mMergeBufferSize;

   static const S32 smVersion = 24;
   static S32 smReadVersion;
   static S32 smNumSkipLoadDetails;
   static bool smInitOnRead;
   static F32 smAlphaInDefault;
   static F32 smAlphaOutDefault;
   static F32 smAlphaInBillboard;
   static F32 smAlphaOutBillboard;
   static F32 smAlphaOutLastDetail;
   /// The one reader every shape read uses.
   static TSShapeAlloc alloc;

   TSShape();
   ~TSShape() override;

   bool read(Stream& stream);
   void init();
   void initMaterialList();
   /// Appends the frames of the shape's animated texture lists (once).
   void readIflMaterials(const char* shapePath);
   /// Creates the billboard details once (the pictures come with instances).
   void setupBillboardDetails(TSShapeInstance* instance);

   S32 findName(const char* name) const;
   const char* getName(S32 nameIndex) const
   {
      return nameIndex >= 0 && (U32)nameIndex < names.size() ? names[nameIndex] : "";
   }
   S32 findNode(S32 nameIndex) const;
   S32 findNode(const char* name) const { return findNode(findName(name)); }
   S32 findSequence(S32 nameIndex) const;
   S32 findSequence(const char* name) const { return findSequence(findName(name)); }
   S32 findDetail(S32 nameIndex) const;
   S32 findDetail(const char* name) const { return findDetail(findName(name)); }

   /// Whether mesh slot meshIndex belongs to a detail level finer than
   /// skipDL; curObject and curDecal walk forward with the slots.
   bool checkSkip(S32 meshIndex, S32& curObject, S32& curDecal, S32 skipDL) const;

   /// Appends the sequences of a sequence file (versions 17 to 24), with
   /// their node transform tables and triggers. The whole file is checked
   /// first: when it is refused (console error, false) the shape is as it
   /// was. fileName only names the file in messages.
   bool importSequences(Stream& stream, const char* fileName = "");
   /// Reads a counted name (at most 255 bytes) and gives its index in the
   /// name table, appending it when missing and addName is set; -1 for an
   /// empty, missing or refused name.
   S32 readName(Stream& stream, bool addName);

   /// Rewrites a * b elements of size bytes from index start, stored a by
   /// a (all b of the first, then all b of the second, ...), b by b; false
   /// when they do not lie within capacity elements.
   static bool rearrangeStates(S32 start, S32 a, S32 b, void* data, S32 size, S32 capacity);
   /// Sets the sequence's bases from keyframe startKeyframe and reorders its
   /// node rotations and translations, object states and decal states from
   /// keyframe order to member order. Null blocks and sizes below 0 mean the
   /// shape's own tables (checked); given blocks must hold the range.
   bool rearrangeKeyframeData(Sequence& seq, S32 startKeyframe, void* rotData = nullptr,
                              void* transData = nullptr, void* objData = nullptr, void* decalData = nullptr,
                              S32 rotSize = -1, S32 transSize = -1, S32 objSize = -1, S32 decalSize = -1);

   /// Keyframe key of member j (counting every member of the sequence's
   /// set) from the animated node tables.
   QuatF getRotation(const Sequence& seq, S32 key, S32 j) const
   {
      return nodeRotations[seq.baseRotation + j * seq.numKeyframes + key].getQuatF();
   }
   const Point3F& getTranslation(const Sequence& seq, S32 key, S32 j) const
   {
      return nodeTranslations[seq.baseTranslation + j * seq.numKeyframes + key];
   }
   F32 getUniformScale(const Sequence& seq, S32 key, S32 j) const
   {
      return nodeUniformScales[seq.baseScale + j * seq.numKeyframes + key];
   }
   const Point3F& getAlignedScale(const Sequence& seq, S32 key, S32 j) const
   {
      return nodeAlignedScales[seq.baseScale + j * seq.numKeyframes + key];
   }
   TSScale getArbitraryScale(const Sequence& seq, S32 key, S32 j) const
   {
      const S32 i = seq.baseScale + j * seq.numKeyframes + key;
      TSScale s;
      s.rotate = nodeArbitraryScaleRots[i].getQuatF();
      s.scale = nodeArbitraryScaleFactors[i];
      return s;
   }

   /// The sequence entries a shape constructor has imported into this shape
   /// (each is imported once however often the constructor preloads).
   Vector<StringTableEntry> importedSequenceEntries;

   /// Turns the skins of old files into objects.
   void fixupOldSkins(S32 numMeshes, S32 numSkins, S32 numDetails, const S32* detailFirstSkin,
                      const S32* detailNumSkins);

   /// Converts a file of version 18 or older (after its version word) into
   /// the three word buffers the assembler reads, and reads its sequences
   /// and material list into the shape. The buffers (counts in 32-bit words)
   /// belong to the caller; false (nothing returned) for a damaged file.
   bool readOldShape(Stream& stream, S32*& buff32, S16*& buff16, S8*& buff8, S32& count32, S32& count16,
                     S32& count8);

private:
   /// One old mesh body of the given type appended to the conversion
   /// buffers in the form the mesh reader takes; false when damaged.
   static bool readAllocMesh(Stream& stream, S32 type);
   /// Assembles the shape from its word buffers (lengths in elements).
   bool assembleFromBuffers(const S32* buff32, U32 count32, const S16* buff16, U32 count16, const S8* buff8,
                            U32 count8);
   /// One pass over the word buffers; false when the buffers are damaged.
   bool assembleShape();
   /// Fills the mesh slots; files of version 15 and older list the slots
   /// (negative entries are empty) and numMeshes becomes their count.
   bool assembleMeshes(S32& numMeshes, S32 numSkins, S32 skipDL, const S32* meshIndexList, S32 numMeshIndices);
   bool assembleSkins(S32 numMeshes, S32 numSkins, S32 skipDL);
   /// Every index of the assembled tables within its table.
   bool checkIndices() const;
   void destroyMeshes();
};

/// The ".dts" resource constructor.
ResourceInstance* constructTSShape(Stream& stream);

#endif
