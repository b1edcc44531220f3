// Reading ".dts" files: the header, the word block, the sequences and the
// material list, then two passes over the block (sizing, then filling the
// shape's memory block) and the index checks that keep damaged files out.

#include <algorithm>
#include <memory>

#include "console/console.h"
#include "core/stream.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

namespace
{
// One message serves every damaged-file exit, so the log does not tell which check refused the
// file.
const char* const kBadShapeFile = "Error: bad shape file.";
/// Larger tables cannot fit any block a stream position can address.
const S32 kMaxCount = 0x0FFFFFFF;

/// count items of per words each from the reader into a table; false (read
/// failed) when they do not fit what remains.
template <class T> bool readTable32(TSShapeAlloc& alloc, Vector<T>& table, S32 count, U32 per)
{
   // The product is formed in 64 bits so that it cannot wrap before it is compared: 0x40000001
   // items of 4 words would come out as 4 in 32 bits. A negative count gives a meaningless
   // product, but count < 0 is tested first.
   const U64 words = (U64)count * per;
   if (count < 0 || words > 0xFFFFFFFFu || !alloc.has32((U32)words))
   {
      alloc.fail();
      return false;
   }
   // The size is set only after the check, so a damaged count does not lead to a huge allocation.
   // Setting it, not appending, lets the second pass fill the same table again without doubling
   // it.
   table.setSize((U32)count);
   alloc.get32((S32*)table.address(), (U32)words);
   return true;
}

template <class T> bool readTable16(TSShapeAlloc& alloc, Vector<T>& table, S32 count, U32 per)
{
   // Same order of steps as readTable32, but measured in 16-bit words: 10 rotations of 4 words
   // need 40.
   const U64 words = (U64)count * per;
   if (count < 0 || words > 0xFFFFFFFFu || !alloc.has16((U32)words))
   {
      alloc.fail();
      return false;
   }
   table.setSize((U32)count);
   alloc.get16((S16*)table.address(), (U32)words);
   return true;
}

/// count records of per words copied into the shape block. While sizing the
/// array points into the read buffer (look-ups such as checkSkip need it).
template <class T> bool copyRecords(TSShapeAlloc& alloc, TSBlockArray<T>& array, S32 count, U32 per)
{
   // The same call serves both passes, so they agree on the room needed as long as they see the
   // same count.
   const U64 words = (U64)count * per;
   if (count < 0 || words > 0xFFFFFFFFu || !alloc.has32((U32)words))
   {
      alloc.fail();
      return false;
   }
   array.set(alloc.copyToShape32((U32)words, true), count);
   return !alloc.failed();
}

// The upper end is exclusive. The index checks pass -1 as low where a field may stand for no
// entry: with low -1 and high 5, the values -1 to 4 pass and 5 fails.
bool inRange(S32 value, S32 low, S32 high)
{
   return value >= low && value < high;
}

/// first + count * step within size, all non-negative (nothing to check for
/// an empty range).
bool rangeFits(S32 first, U64 count, U64 size)
{
   // An empty range passes whatever first is, so a sequence that animates nothing may carry a base
   // of -1. Otherwise first 100 with count 60 needs a size of at least 160. Callers multiply keys
   // by members beforehand.
   if (!count)
      return true;
   return first >= 0 && (U64)first + count <= size;
}
}

//---------------------------------------------------------------- sequences

TSShape::Sequence::Sequence()
   : nameIndex(-1), numKeyframes(0), duration(0.0f), baseRotation(0), baseTranslation(0), baseScale(0),
     baseObjectState(0), baseDecalState(0), firstGroundFrame(0), numGroundFrames(0), firstTrigger(0),
     numTriggers(0), toolBegin(0.0f), priority(0), flags(0), dirtyFlags(0)
{
}

// Fields come in file order and smReadVersion decides which of them are present, so TSShape::read
// must have set it before. Members that an older file lacks get a value here that fits the other
// members.
bool TSShape::Sequence::read(Stream& stream, bool readNameIndex)
{
   const S32 version = TSShape::smReadVersion;
   bool ok = true;
   if (readNameIndex)
      ok &= stream.read(&nameIndex);
   flags = 0;
   if (version > 21)
      ok &= stream.read(&flags);
   if (version > 16)
      ok &= stream.read(&numKeyframes);
   else
   {
      // A first and an end keyframe; the first is remembered for the
      // reordering of the file's keyframe data.
      S32 firstKeyframe = 0, endKeyframe = 0;
      ok &= stream.read(&firstKeyframe) && stream.read(&endKeyframe);
      // The difference is taken in 64 bits and clamped: keys 10 to 25 give 15, while an end before
      // the start gives -1, which checkIndices refuses.
      numKeyframes = (S32)std::max<S64>(-1, std::min<S64>((S64)endKeyframe - firstKeyframe, 0x7FFFFFFF));
      TSShape::kfStart.push_back(firstKeyframe);
   }
   ok &= stream.read(&duration);
   if (version < 22)
   {
      // These versions have no flags word, so three bytes supply the bits; flags was set to 0
      // above.
      U8 blend = 0, cyclic = 0, makePath = 0;
      ok &= stream.read(&blend) && stream.read(&cyclic) && stream.read(&makePath);
      flags |= (blend ? (U32)Blend : 0u) | (cyclic ? (U32)Cyclic : 0u) | (makePath ? (U32)MakePath : 0u);
   }
   ok &= stream.read(&priority);
   ok &= stream.read(&firstGroundFrame);
   ok &= stream.read(&numGroundFrames);
   if (version > 21)
   {
      ok &= stream.read(&baseRotation) && stream.read(&baseTranslation) && stream.read(&baseScale);
      ok &= stream.read(&baseObjectState) && stream.read(&baseDecalState);
   }
   else
   {
      ok &= stream.read(&baseRotation);
      // Older files keep rotation and translation states side by side under one base, and the two
      // member sets are made equal further down to match. The scale base does not matter because
      // scaleMatters is emptied.
      baseTranslation = baseRotation;
      baseScale = 0;
      ok &= stream.read(&baseObjectState) && stream.read(&baseDecalState);
   }
   firstTrigger = numTriggers = 0;
   if (version > 8)
      ok &= stream.read(&firstTrigger) && stream.read(&numTriggers);
   toolBegin = 0.0f;
   if (version > 7)
      ok &= stream.read(&toolBegin);

   ok &= rotationMatters.read(stream);
   TSIntegerSet dropped;
   // Two sets in these files have no use here but must still be read, or every later field would
   // come from the wrong place in the stream.
   if (version < 17)
      ok &= dropped.read(stream);
   if (version > 21)
      ok &= translationMatters.read(stream) && scaleMatters.read(stream);
   else
   {
      translationMatters = rotationMatters;
      scaleMatters.clearAll();
   }
   decalMatters.clearAll();
   iflMatters.clearAll();
   if (version > 10)
      ok &= decalMatters.read(stream);
   if (version > 5)
      ok &= iflMatters.read(stream);
   ok &= visMatters.read(stream) && frameMatters.read(stream) && matFrameMatters.read(stream);
   if (version < 17)
      ok &= dropped.read(stream);

   dirtyFlags = 0;
   // These flags are not stored in the file but worked out from the sets. TSThread::advancePos
   // hands them to setDirty, so a bit missing here would keep that kind of change from being
   // flagged when a thread moves.
   if (rotationMatters.testAll() || translationMatters.testAll() || scaleMatters.testAll())
      dirtyFlags |= TransformDirty;
   if (visMatters.testAll())
      dirtyFlags |= VisDirty;
   if (frameMatters.testAll())
      dirtyFlags |= FrameDirty;
   if (matFrameMatters.testAll())
      dirtyFlags |= MatFrameDirty;
   if (decalMatters.testAll())
      dirtyFlags |= DecalDirty;
   if (iflMatters.testAll())
      dirtyFlags |= IflDirty;
   return ok && stream.getStatus() == Stream::Ok;
}

//---------------------------------------------------------------- the file

ResourceInstance* constructTSShape(Stream& stream)
{
   // The caller owns the returned shape. A shape whose read failed may hold parts already loaded,
   // so it is deleted and null is returned.
   TSShape* shape = new TSShape;
   if (!shape->read(stream))
   {
      delete shape;
      return nullptr;
   }
   return shape;
}

bool TSShape::read(Stream& stream)
{
   U32 versionWord = 0;
   if (!stream.read(&versionWord))
   {
      Con::errorf("%s", kBadShapeFile);
      return false;
   }
   // The low byte is the file version and the upper half the exporter version: 0x00010018 gives
   // version 24 and exporter version 1. Bits 8 to 15 are ignored.
   const S32 version = (S32)(versionWord & 0xFF);
   mExporterVersion = (S32)versionWord >> 16;
   // Sequence::read and assembleShape take the version from this static member, so it has to be
   // set before either runs, and it describes one read at a time.
   smReadVersion = version;
   if (version > smVersion)
   {
      Con::errorf("Error: attempt to load a version %i dts-shape, can currently only load version %i and before.",
                  version, smVersion);
      return false;
   }
   mReadVersion = version;
   // These files take another way in: readOldShape supplies the three buffers, and both ways meet
   // again in assembleFromBuffers.
   if (version < 19)
   {
      Con::printf("... Shape with old version.");
      S32 *buff32 = nullptr, count32 = 0, count16 = 0, count8 = 0;
      S16* buff16 = nullptr;
      S8* buff8 = nullptr;
      if (!readOldShape(stream, buff32, buff16, buff8, count32, count16, count8))
      {
         Con::errorf("%s", kBadShapeFile);
         return false;
      }
      // The three buffers are freed once the shape is assembled.
      std::unique_ptr<S32[]> own32(buff32);
      std::unique_ptr<S16[]> own16(buff16);
      std::unique_ptr<S8[]> own8(buff8);
      // count16 and count8 are scaled from 32-bit words to elements, two 16-bit values or four
      // bytes to a word, as is done for newer files below.
      return assembleFromBuffers(buff32, (U32)count32, buff16, (U32)count16 * 2, buff8, (U32)count8 * 4);
   }

   // All three are in 32-bit words. The block holds 32-bit data up to start16, 16-bit data up to
   // start8 and bytes up to total: a total of 100 with starts 60 and 90 gives 60 words, 60 16-bit
   // values and 40 bytes.
   U32 total = 0, start16 = 0, start8 = 0;
   stream.read(&total);
   stream.read(&start16);
   stream.read(&start8);
   const U32 position = stream.getPosition();
   const U32 streamSize = stream.getStreamSize();
   // The starts must not run backwards, because the part sizes below are unsigned differences. The
   // length is compared in 64 bits; once that has passed, total * 4 also fits the 32-bit read
   // call.
   if (stream.getStatus() != Stream::Ok || start16 > start8 || start8 > total || position > streamSize ||
       (U64)total * 4 > (U64)(streamSize - position))
   {
      Con::errorf("%s", kBadShapeFile);
      return false;
   }
   std::unique_ptr<S32[]> block(new S32[total ? total : 1]);
   if (total && (!stream.read(total * 4, block.get()) || stream.getStatus() != Stream::Ok))
   {
      Con::errorf("%s", kBadShapeFile);
      return false;
   }

   U32 numSequences = 0;
   bool ok = stream.read(&numSequences);
   sequences.clear();
   // The count is not checked by itself. A number larger than the stream holds ends the loop at
   // the first sequence that fails to read, and only complete sequences are kept.
   for (U32 i = 0; ok && i < numSequences; i++)
   {
      Sequence sequence;
      ok = sequence.read(stream);
      if (ok)
         sequences.push_back(sequence);
   }
   // A list from an earlier read is replaced. The pointer is cleared at once so that a failure in
   // the sequences does not leave it pointing at freed memory.
   delete materialList;
   materialList = nullptr;
   if (ok)
   {
      materialList = new TSMaterialList;
      ok = materialList->read(stream);
   }
   if (!ok)
   {
      Con::errorf("%s", kBadShapeFile);
      return false;
   }

   const S32* buff32 = block.get();
   const S16* buff16 = (const S16*)(block.get() + start16);
   const S8* buff8 = (const S8*)(block.get() + start8);
   return assembleFromBuffers(buff32, start16, buff16, (start8 - start16) * 2, buff8, (total - start8) * 4);
}

// Runs assembleShape twice over the same buffers: the first pass measures, doAlloc then provides
// the memory block, and the second pass copies into it. Both passes must ask the allocator for the
// same things in the same order, or the measured size would not match what is written. The buffers
// must stay alive until this returns.
bool TSShape::assembleFromBuffers(const S32* buff32, U32 count32, const S16* buff16, U32 count16, const S8* buff8,
                                  U32 count8)
{
   alloc.setRead(buff32, count32, buff16, count16, buff8, count8, true);
   bool ok = assembleShape();
   if (ok)
   {
      mMemoryBlock = alloc.doAlloc();
      alloc.setRead(buff32, count32, buff16, count16, buff8, count8, false);
      ok = assembleShape() && checkIndices();
   }
   // Done on success and failure alike, so the mesh lists carry nothing over to the next shape.
   TSMesh::resetSharingLists(0);
   if (!ok)
   {
      Con::errorf("%s", kBadShapeFile);
      return false;
   }
   // init comes after the index checks, so it runs only on a shape that has passed them.
   if (smInitOnRead)
      init();
   return true;
}

//---------------------------------------------------------------- the block

bool TSShape::assembleShape()
{
   // The order of the reads is the file layout, so a step cannot be moved without breaking
   // existing files. Since the whole method runs twice, a step that alters loaded data in place
   // must be kept to one pass with a sizing test.
   TSShapeAlloc& a = alloc;
   const S32 version = smReadVersion;

   // 1. Counts.
   const S32 numNodes = a.get32();
   const S32 numObjects = a.get32();
   const S32 numDecals = a.get32();
   const S32 numSubShapes = a.get32();
   const S32 numIflMaterials = a.get32();
   S32 numNodeRots, numNodeTrans, numUniformScales = 0, numAlignedScales = 0, numArbitraryScales = 0;
   if (version < 22)
   {
      // Old files give one total that includes a default state for each node: 50 states with 10
      // nodes leave 40 animated ones, for rotation and translation alike. An impossible total
      // becomes -1 and is refused with the other counts.
      const S64 states = (S64)a.get32() - numNodes;
      numNodeRots = numNodeTrans = states < 0 || states > kMaxCount ? -1 : (S32)states;
   }
   else
   {
      numNodeRots = a.get32();
      numNodeTrans = a.get32();
      numUniformScales = a.get32();
      numAlignedScales = a.get32();
      numArbitraryScales = a.get32();
   }
   const S32 numGroundFrames = version > 23 ? a.get32() : 0;
   const S32 numObjectStates = a.get32();
   const S32 numDecalStates = a.get32();
   const S32 numTriggers = a.get32();
   const S32 numDetails = a.get32();
   const S32 numMeshBodies = a.get32();
   const S32 numSkins = version < 23 ? a.get32() : 0;
   const S32 numNames = a.get32();
   mSmallestVisibleSize = (F32)a.get32();
   mSmallestVisibleDL = a.get32();
   // Detail levels before skipDL are read past but not kept. Taking the smaller value means the
   // global setting cannot skip beyond the shape's own mSmallestVisibleDL.
   const S32 skipDL = std::min(mSmallestVisibleDL, smNumSkipLoadDetails);
   // The counts are tested together before any of them sizes a table. With numNodes no larger than
   // kMaxCount, a product such as 4 * numNodes is at most 0x3FFFFFFC and stays within 32 bits.
   if (a.failed() || numNodes < 0 || numObjects < 0 || numDecals < 0 || numSubShapes < 0 || numIflMaterials < 0 ||
       numNodeRots < 0 || numNodeTrans < 0 || numUniformScales < 0 || numAlignedScales < 0 ||
       numArbitraryScales < 0 || numGroundFrames < 0 || numObjectStates < 0 || numDecalStates < 0 ||
       numTriggers < 0 || numDetails < 0 || numMeshBodies < 0 || numSkins < 0 || numNames < 0 ||
       // Every mesh and skin has at least a word in the file; no table is
       // larger than the word block.
       !a.has32((U32)numMeshBodies) || !a.has32((U32)numSkins) ||
       std::max({numNodes, numObjects, numDecals, numSubShapes, numIflMaterials, numNodeRots, numNodeTrans,
                 numUniformScales, numAlignedScales, numArbitraryScales, numGroundFrames, numObjectStates,
                 numDecalStates, numTriggers, numDetails, numNames}) > kMaxCount)
      return false;
   // Passed to the mesh code through a static member, so it must be set before the meshes of step
   // 10.
   TSMesh::smNodeCount = numNodes;
   if (!a.checkGuard())
      return false;

   // 2. Bounds.
   radius = a.getF32();
   tubeRadius = a.getF32();
   a.getPoint3F(&center);
   a.getPoint3F(&bounds.min);
   a.getPoint3F(&bounds.max);
   if (!a.checkGuard())
      return false;

   // 3. Records. Objects get room for the objects old skins become.
   if (!copyRecords(a, nodes, numNodes, 5) || !a.checkGuard())
      return false;
   if (!copyRecords(a, objects, numObjects, 6))
      return false;
   // The spare room has to follow the object records directly, so that the array can grow in
   // place. objects.count stays at numObjects for now, and in files from version 23 on numSkins is
   // 0 and nothing is reserved.
   a.allocShape32(6 * (U32)numSkins);
   if (!a.checkGuard() || !copyRecords(a, decals, numDecals, 5) || !a.checkGuard() ||
       !copyRecords(a, iflMaterials, numIflMaterials, 5) || !a.checkGuard())
      return false;

   // 4. Subshapes.
   if (!copyRecords(a, subShapeFirstNode, numSubShapes, 1) || !copyRecords(a, subShapeFirstObject, numSubShapes, 1) ||
       !copyRecords(a, subShapeFirstDecal, numSubShapes, 1) || !a.checkGuard() ||
       !copyRecords(a, subShapeNumNodes, numSubShapes, 1) || !copyRecords(a, subShapeNumObjects, numSubShapes, 1) ||
       !copyRecords(a, subShapeNumDecals, numSubShapes, 1) || !a.checkGuard())
      return false;
   // This array is not in the file; it only gets zeroed room here.
   subShapeFirstTranslucentObject.set(a.allocShapeCleared(4 * (U64)numSubShapes, 4), numSubShapes);

   // 5. Files of version 15 and older list the mesh slots.
   const S32* meshIndexList = nullptr;
   S32 numMeshIndices = 0;
   if (version < 16)
   {
      numMeshIndices = a.get32();
      if (numMeshIndices < 0 || !a.has32((U32)numMeshIndices))
         return false;
      // The list is needed only while the meshes are assembled, so a pointer is taken and nothing
      // goes into the shape block.
      meshIndexList = a.getPointer32((U32)numMeshIndices);
   }

   // 6. Default and animated node transforms.
   if (!a.has16(4 * (U32)numNodes))
      return false;
   // The default rotations, four 16-bit words per node, go into the shape block. The animated
   // states read next go into vectors of their own.
   defaultRotations.set(a.copyToShape16(4 * (U32)numNodes, true), numNodes);
   a.align32();
   if (!copyRecords(a, defaultTranslations, numNodes, 3) || !readTable32(a, nodeTranslations, numNodeTrans, 3) ||
       !readTable16(a, nodeRotations, numNodeRots, 4))
      return false;
   a.align32();
   if (!a.checkGuard())
      return false;

   // 7. Scales, or (old files) ground frames kept among the node states.
   if (version > 21)
   {
      // Arbitrary scales are a pair of tables, factors and rotations, read with one count because
      // entry i of one belongs to entry i of the other.
      if (!readTable32(a, nodeUniformScales, numUniformScales, 1) ||
          !readTable32(a, nodeAlignedScales, numAlignedScales, 3) ||
          !readTable32(a, nodeArbitraryScaleFactors, numArbitraryScales, 3) ||
          !readTable16(a, nodeArbitraryScaleRots, numArbitraryScales, 4))
         return false;
      a.align32();
      if (!a.checkGuard())
         return false;
   }
   else if (!a.sizing())
   {
      // Only the filling pass may do this, because it rewrites the sequences: run twice, it would
      // subtract the node count twice from each base.
      groundTranslations.clear();
      groundRotations.clear();
      for (Sequence& seq : sequences)
      {
         // Indices in these files count from the default states, which take the first numNodes
         // places but are stored apart here. With 10 nodes, ground frames that start at 35 begin
         // at entry 25 of both node tables.
         const S64 first = (S64)seq.firstGroundFrame - numNodes;
         if (seq.numGroundFrames < 0 ||
             (seq.numGroundFrames && (first < 0 || first + seq.numGroundFrames > (S64)nodeTranslations.size() ||
                                      first + seq.numGroundFrames > (S64)nodeRotations.size())))
            return false;
         // The frames are gathered sequence after sequence and firstGroundFrame is pointed at the
         // copy: if the first sequence has 4 frames, the second one starts at 4.
         const S32 appended = (S32)groundTranslations.size();
         for (S32 k = 0; k < seq.numGroundFrames; k++)
         {
            groundTranslations.push_back(nodeTranslations[(U32)(first + k)]);
            groundRotations.push_back(nodeRotations[(U32)(first + k)]);
         }
         seq.firstGroundFrame = appended;
         // Out-of-range bases stay out of range (the index checks refuse them).
         seq.baseRotation = (S32)std::max<S64>((S64)seq.baseRotation - numNodes, -1);
         // With 10 nodes a base of 30 becomes 20, and a base of 3 becomes -1 instead of -7.
         seq.baseTranslation = (S32)std::max<S64>((S64)seq.baseTranslation - numNodes, -1);
         seq.baseScale = 0;
      }
   }

   // 8. Ground frames.
   if (version > 23)
   {
      if (!readTable32(a, groundTranslations, numGroundFrames, 3) ||
          !readTable16(a, groundRotations, numGroundFrames, 4))
         return false;
      a.align32();
      if (!a.checkGuard())
         return false;
   }

   // 9. States, triggers, details. Object states get room for old skins.
   if (!copyRecords(a, objectStates, numObjectStates, 3))
      return false;
   // As with the objects, the spare room must follow the states directly: three words for each old
   // skin.
   a.allocShape32(3 * (U32)numSkins);
   if (!a.checkGuard() || !copyRecords(a, decalStates, numDecalStates, 1) || !a.checkGuard() ||
       !readTable32(a, triggers, numTriggers, 2) || !a.checkGuard() || !copyRecords(a, details, numDetails, 7) ||
       !a.checkGuard())
      return false;

   // 10. Meshes (and, for old files, room for the objects' skins).
   S32 numMeshes = numMeshBodies;
   // numMeshes comes back as the number of slots, which can differ from numMeshBodies when there
   // is a slot list. assembleSkins needs the slot count.
   if (!assembleMeshes(numMeshes, numSkins, skipDL, meshIndexList, numMeshIndices))
      return false;

   // 11. Names.
   if (!a.checkGuard())
      return false;
   // Both passes read the names, so the list starts empty each time.
   names.clear();
   for (S32 i = 0; i < numNames; i++)
   {
      U32 length = 0;
      // Looks ahead without consuming anything: for a name of 3 letters the loop stops at the zero
      // with length 3, and 4 bytes are then taken. If the bytes run out before a zero, length + 1
      // is more than is left and the null test ends the read.
      while (a.has8(length + 1) && a.getPointer8(0)[length])
         length++;
      const S8* text = a.getPointer8(length + 1);
      if (!text)
         return false;
      names.push_back(StringTable->insert((const char*)text, false));
   }
   a.align32();
   if (!a.checkGuard())
      return false;

   // 12. Skins of old files.
   if (version < 23 && !assembleSkins(numMeshes, numSkins, skipDL))
      return false;

   // 13. Fading.
   alphaIn.set(a.allocShapeCleared(4 * (U64)numDetails, 4), numDetails);
   alphaOut.set(a.allocShapeCleared(4 * (U64)numDetails, 4), numDetails);
   mMergedDetail = version > 22;
   return !a.failed();
}

bool TSShape::assembleMeshes(S32& numMeshes, S32 numSkins, S32 skipDL, const S32* meshIndexList,
                             S32 numMeshIndices)
{
   TSShapeAlloc& a = alloc;
   const S32 numBodies = numMeshes;
   // Two counts are in play, the bodies stored in the file and the slots of the shape. A list of
   // 0, -1, 2 gives three slots but only two bodies.
   if (meshIndexList)
      numMeshes = numMeshIndices;
   TSMesh::resetSharingLists((U32)std::max(numMeshes, numSkins));
   // Room for old skins is reserved behind the mesh slots, enough for every skin at every detail
   // level: 12 meshes, 3 details and 2 skins take 18 pointers. meshes.count still covers only the
   // first 12.
   const U64 slots = (U64)numMeshes + (U64)details.count * (U64)numSkins;
   TSMesh** slot = (TSMesh**)a.allocShapeCleared(slots * sizeof(TSMesh*), TSShapeAlloc::ObjectAlign);
   if (a.failed())
      return false;
   meshes.set(slot, numMeshes);

   S32 curObject = 0, curDecal = 0, bodies = 0;
   for (S32 i = 0; i < numMeshes; i++)
   {
      // Asked for every slot, empty ones too, because curObject and curDecal are carried from slot
      // to slot. Moving this below the continue would leave them behind.
      const bool skip = checkSkip(i, curObject, curDecal, skipDL);
      // A listed slot below 0 is empty and has no body in the file.
      if (meshIndexList && meshIndexList[i] < 0)
         continue;
      // One body too many stops here and one too few fails the comparison at the end, so the list
      // and the body count must agree exactly.
      if (++bodies > numBodies)
         return false;
      const U32 type = (U32)a.get32();
      TSMesh::smCurrentSlot = i;
      // Called for skipped meshes as well, since their data must be read past to reach the next
      // body.
      TSMesh* mesh = TSMesh::assembleMesh(type, skip);
      if (a.failed())
         return false;
      // While sizing there is no memory block yet, hence no slot to write to.
      if (slot)
         slot[i] = skip ? nullptr : mesh;
      if (mesh && type != TSMesh::DecalMeshType)
         TSMesh::smDataCopied[i] = !skip;
   }
   return bodies == numBodies;
}

bool TSShape::assembleSkins(S32 numMeshes, S32 numSkins, S32 skipDL)
{
   TSShapeAlloc& a = alloc;
   const S32 numDetails = details.count;
   if (!a.has32(2 * (U32)numDetails))
      return false;
   // Two parallel tables with one entry per detail level: the index of its first skin and the
   // number of its skins.
   const S32* firstSkin = a.getPointer32((U32)numDetails);
   const S32* skinCount = a.getPointer32((U32)numDetails);
   if (!a.checkGuard())
      return false;

   // Skins share data among themselves, by skin index.
   TSMesh::resetSharingLists((U32)std::max(numMeshes, numSkins));
   // Skins go into the spare slots that assembleMeshes reserved behind the meshes, so that method
   // must have run first in the same pass.
   TSMesh** slot = meshes.address ? meshes.address + numMeshes : nullptr;
   for (S32 j = 0; j < numSkins; j++)
   {
      // A skin of a detail level finer than the skip level is not kept.
      bool skip = false;
      // With skipDL 1, firstSkin[0] 0 and skinCount[0] 2, skins 0 and 1 are skipped. One skipped
      // level is enough, even if a later level lists the same skin. A negative first skin marks a
      // level without skins.
      for (S32 d = 0; d < skipDL && d < numDetails; d++)
         if (firstSkin[d] >= 0 && j >= firstSkin[d] && (S64)j < (S64)firstSkin[d] + skinCount[d])
            skip = true;
      TSMesh::smCurrentSlot = j;
      TSMesh* mesh = TSMesh::assembleMesh(TSMesh::SkinMeshType, skip);
      if (a.failed() || !mesh)
         return false;
      if (slot)
         slot[j] = skip ? nullptr : mesh;
      TSMesh::smDataCopied[j] = !skip;
   }
   if (!a.checkGuard() || !a.checkGuard())
      return false;
   // Left to the filling pass, when the records have their own memory, and done before
   // checkIndices, so the result is checked like everything else.
   if (!a.sizing() && objects.count && numMeshes && numSkins)
      fixupOldSkins(numMeshes, numSkins, numDetails, firstSkin, skinCount);
   return true;
}

//---------------------------------------------------------------- checks

bool TSShape::checkIndices() const
{
   const S32 numNames = (S32)names.size();
   const S32 numSlots = meshes.count;
   for (S32 i = 0; i < nodes.count; i++)
      if (!inRange(nodes[i].parentIndex, -1, nodes.count) || !inRange(nodes[i].nameIndex, -1, numNames))
         return false;
   for (S32 i = 0; i < objects.count; i++)
   {
      // The mesh range is tested against the slots in meshes.count, and an object without meshes
      // may have any start index.
      const Object& o = objects[i];
      if (!inRange(o.nodeIndex, -1, nodes.count) || !inRange(o.nameIndex, -1, std::max(numNames, 1)) ||
          o.numMeshes < 0 || !rangeFits(o.startMeshIndex, (U64)o.numMeshes, (U64)numSlots))
         return false;
   }
   for (S32 i = 0; i < decals.count; i++)
   {
      const Decal& d = decals[i];
      if (!inRange(d.objectIndex, -1, objects.count) || !inRange(d.nameIndex, -1, numNames) || d.numMeshes < 0 ||
          !rangeFits(d.startMeshIndex, (U64)d.numMeshes, (U64)numSlots))
         return false;
   }
   for (S32 i = 0; i < iflMaterials.count; i++)
      if (!inRange(iflMaterials[i].nameIndex, -1, numNames))
         return false;
   // The sums are widened to 64 bits so that two large values cannot wrap round to a small one and
   // pass.
   for (S32 i = 0; i < subShapeFirstNode.count; i++)
      if (subShapeNumNodes[i] < 0 || subShapeNumObjects[i] < 0 || subShapeNumDecals[i] < 0 ||
          subShapeFirstNode[i] < 0 || subShapeFirstObject[i] < 0 || subShapeFirstDecal[i] < 0 ||
          (S64)subShapeFirstNode[i] + subShapeNumNodes[i] > nodes.count ||
          (S64)subShapeFirstObject[i] + subShapeNumObjects[i] > objects.count ||
          (S64)subShapeFirstDecal[i] + subShapeNumDecals[i] > decals.count)
         return false;
   for (S32 i = 0; i < details.count; i++)
   {
      // A negative subShapeNum is accepted, and objectDetailNum is then not tested; with a real
      // subshape it must be 0 or more.
      const Detail& d = details[i];
      if (d.subShapeNum >= subShapeFirstNode.count || !inRange(d.nameIndex, -1, numNames) ||
          (d.subShapeNum >= 0 && d.objectDetailNum < 0))
         return false;
   }
   if (objectStates.count < objects.count || decalStates.count < decals.count)
      return false;

   for (const Sequence& s : sequences)
   {
      const U64 keys = s.numKeyframes < 0 ? ~0ull >> 2 : (U64)s.numKeyframes;
      const TSIntegerSet* nodeSets[] = {&s.rotationMatters, &s.translationMatters, &s.scaleMatters};
      for (const TSIntegerSet* set : nodeSets)
         if (set->end() > (U32)nodes.count)
            return false;
      // Visibility, frame and material frame share one run of object states, so an object counts
      // once if it is in at least one set. With 10 keys, {0, 2} and {2, 5} join to three objects
      // and need 30 states.
      TSIntegerSet objectSet = s.visMatters;
      objectSet.overlap(s.frameMatters);
      objectSet.overlap(s.matFrameMatters);
      if (objectSet.end() > (U32)objects.count || s.decalMatters.end() > (U32)decals.count ||
          s.iflMatters.end() > (U32)iflMaterials.count)
         return false;
      // One base serves whichever scale table the flags select, the most general kind first. With
      // no scale flag the table size is 0, so any scale keys are refused.
      U64 scaleTable = 0;
      if (s.flags & Sequence::ArbitraryScale)
         scaleTable = std::min(nodeArbitraryScaleFactors.size(), nodeArbitraryScaleRots.size());
      else if (s.flags & Sequence::AlignedScale)
         scaleTable = nodeAlignedScales.size();
      else if (s.flags & Sequence::UniformScale)
         scaleTable = nodeUniformScales.size();
      // Each run needs keys times members entries from its base: 15 keys for 4 rotating nodes from
      // base 100 need at least 160 rotations.
      if (s.numKeyframes < 0 || !rangeFits(s.baseRotation, keys * s.rotationMatters.count(), nodeRotations.size()) ||
          !rangeFits(s.baseTranslation, keys * s.translationMatters.count(), nodeTranslations.size()) ||
          !rangeFits(s.baseScale, keys * s.scaleMatters.count(), scaleTable) ||
          !rangeFits(s.baseObjectState, keys * objectSet.count(), (U64)objectStates.count) ||
          !rangeFits(s.baseDecalState, keys * s.decalMatters.count(), (U64)decalStates.count) ||
          s.numTriggers < 0 || !rangeFits(s.firstTrigger, (U64)s.numTriggers, triggers.size()) ||
          s.numGroundFrames < 0 || !rangeFits(s.firstGroundFrame, (U64)s.numGroundFrames, groundTranslations.size()) ||
          !rangeFits(s.firstGroundFrame, (U64)s.numGroundFrames, groundRotations.size()))
         return false;
   }
   return true;
}
