// Keyframe data of files of version 16 and older: each keyframe names its
// first node, object and decal state, and the states are stored keyframe by
// keyframe; newer shapes store them member by member.

#include <cstring>
#include <vector>

#include "core/stream.h"
#include "ts/tsShape.h"

// Turns a sequence's states from keyframe order into member order, in place. The old-shape reader
// fills the keyframes, then calls rearrangeKeyframeData for each sequence, which takes the base
// indices from the sequence's first keyframe and passes each state table to rearrangeStates. Both
// vectors are static and so shared by all shapes; the reader clears them before and after a
// conversion.
Vector<TSShape::Keyframe> TSShape::keyframes;
// Runs parallel to the sequences: entry i is the index in keyframes of sequence i's first
// keyframe.
Vector<S32> TSShape::kfStart;

bool TSShape::Keyframe::read(Stream& stream)
{
   return stream.read(&firstNodeState) && stream.read(&firstObjectState) && stream.read(&firstDecalState);
}

bool TSShape::rearrangeStates(S32 start, S32 a, S32 b, void* data, S32 size, S32 capacity)
{
   if (a <= 0 || b <= 0)
      return true;
   // start and capacity count elements, not bytes; the 64-bit product keeps large counts from
   // wrapping past the check.
   if (!data || start < 0 || size <= 0 || (S64)start + (S64)a * b > capacity)
      return false;
   U8* base = (U8*)data + (size_t)start * (size_t)size;
   // Source and target overlap, so the reads come from a copy.
   std::vector<U8> copy(base, base + (size_t)a * (size_t)b * (size_t)size);
   // With a = 2 keyframes and b = 3 members, keyframe 1 of member 0 moves from slot 3 to slot 1.
   for (S32 i = 0; i < a; i++)
      for (S32 j = 0; j < b; j++)
         std::memcpy(base + ((size_t)j * a + i) * size, copy.data() + ((size_t)i * b + j) * size, (size_t)size);
   return true;
}

bool TSShape::rearrangeKeyframeData(Sequence& seq, S32 startKeyframe, void* rotData, void* transData,
                                    void* objData, void* decalData, S32 rotSize, S32 transSize, S32 objSize,
                                    S32 decalSize)
{
   TSIntegerSet objectSet = seq.visMatters;
   objectSet.overlap(seq.frameMatters);
   objectSet.overlap(seq.matFrameMatters);
   const S32 n = (S32)seq.rotationMatters.count();
   const S32 o = (S32)objectSet.count();
   const S32 d = (S32)seq.decalMatters.count();

   // Blocks the caller gives are checked by the caller; the shape's own
   // tables are checked here.
   const S32 unchecked = 0x7FFFFFFF;
   // Must come before the null pointers are replaced below, since null is what selects the shape's
   // own table.
   const S32 rotCapacity = rotData ? unchecked : (S32)nodeRotations.size();
   const S32 transCapacity = transData ? unchecked : (S32)nodeTranslations.size();
   const S32 objCapacity = objData ? unchecked : objectStates.count;
   const S32 decalCapacity = decalData ? unchecked : decalStates.count;
   if (!rotData)
      rotData = nodeRotations.address();
   if (!transData)
      transData = nodeTranslations.address();
   if (!objData)
      objData = objectStates.address;
   if (!decalData)
      decalData = decalStates.address;
   // A negative size selects the size of the shape's own record type.
   if (rotSize < 0)
      rotSize = sizeof(Quat16);
   if (transSize < 0)
      transSize = sizeof(Point3F);
   if (objSize < 0)
      objSize = sizeof(ObjectState);
   if (decalSize < 0)
      decalSize = sizeof(DecalState);

   if (seq.numKeyframes <= 0)
      return true;
   if (startKeyframe < 0 || (S64)startKeyframe >= (S64)keyframes.size())
      return false;
   const Keyframe& k = keyframes[(U32)startKeyframe];
   seq.baseRotation = seq.baseTranslation = n ? k.firstNodeState : 0;
   seq.baseObjectState = o ? k.firstObjectState : 0;
   seq.baseDecalState = d ? k.firstDecalState : 0;
   // Stops at the first failure, leaving earlier tables already rearranged, so the caller must
   // discard the data on false.
   return rearrangeStates(seq.baseRotation, seq.numKeyframes, n, rotData, rotSize, rotCapacity) &&
          rearrangeStates(seq.baseRotation, seq.numKeyframes, n, transData, transSize, transCapacity) &&
          rearrangeStates(seq.baseObjectState, seq.numKeyframes, o, objData, objSize, objCapacity) &&
          rearrangeStates(seq.baseDecalState, seq.numKeyframes, d, decalData, decalSize, decalCapacity);
}
