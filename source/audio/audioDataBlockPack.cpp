// What the sound datablocks send to clients, and how clients read it.
//
// Wire notes: ranged values are clamped to their range before they are
// written, so a script value outside it cannot wrap into another; the
// volume channel travels in 5 bits (channels 0..31). Received file names
// that are absolute or climb out with ".." are dropped.

#include "audio/audioDataBlock.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "platform/platform.h"

namespace
{
/// Bits of the volume channel on the wire.
constexpr S32 TypeBits = 5;

// Maps min..max onto the whole numbers 0..2^bits-1 and drops the fraction, so a value loses less
// than one step. For 0.5 in 0..1 with 9 bits, 511 * 0.5 = 255.5 is sent as 255 and read back as
// about 0.499.
void writeRangedF32(BitStream& stream, F32 value, F32 min, F32 max, S32 bits)
{
   // Every comparison with NaN is false, so the negated test catches it where a plain "value <
   // min" would not. Converting NaN to an integer below would be undefined.
   if (!(value >= min))   // NaN too
      value = min;
   if (value > max)
      value = max;
   // The highest number the bits can hold, 511 for 9 bits. The shift needs bits to be below 32.
   const U32 steps = (1u << bits) - 1;
   stream.writeInt((S32)(U32)((F32)steps * (value - min) / (max - min)), bits);
}

// The inverse of writeRangedF32, and only when given the same min, max and bits. Zero gives min
// and all bits set gives max, so no bit pattern leads outside the range, apart from rounding.
F32 readRangedF32(BitStream& stream, F32 min, F32 max, S32 bits)
{
   const U32 steps = (1u << bits) - 1;
   return min + (F32)(U32)stream.readInt(bits) / (F32)steps * (max - min);
}

// Sends the distance from min, which is never negative once the value is clamped. In -10000..1000,
// a value of 0 travels as 10000 out of 11000, and 5000 is first cut to 1000 and travels as 11000.
void writeRangedS32(BitStream& stream, S32 value, S32 min, S32 max)
{
   value = value < min ? min : (value > max ? max : value);
   stream.writeRangedU32((U32)(value - min), 0, (U32)(max - min));
}

S32 readRangedS32(BitStream& stream, S32 min, S32 max)
{
   // A peer may send any bits: the value is kept inside the range.
   U32 offset = stream.readRangedU32(0, (U32)(max - min));
   // The span is seldom one less than a power of two, so the bits that hold it can hold more. A
   // span of 11000 needs 14 bits, which reach 16383; an offset of 12000 is cut to 11000 and gives
   // max.
   if (offset > (U32)(max - min))
      offset = (U32)(max - min);
   return min + (S32)offset;
}

// A null pointer costs one false flag and no id. Otherwise the id follows and must lie between
// FirstDataBlockId and LastDataBlockId, a rule AudioProfile::onAdd enforces for networked profiles
// and their descriptions.
void writeDataBlockRef(BitStream& stream, SimDataBlock* block)
{
   if (stream.writeFlag(block != nullptr))
      stream.writeRangedU32(block->getId(), SimDataBlock::FirstDataBlockId, SimDataBlock::LastDataBlockId);
}

// Returns null when the flag says there was no block. The id is looked up at once, so the block it
// names must already exist on this side.
template <class T> T* readDataBlockRef(BitStream& stream)
{
   T* block = nullptr;
   if (stream.readFlag())
      Sim::findObject((SimObjectId)stream.readRangedU32(SimDataBlock::FirstDataBlockId,
                                                        SimDataBlock::LastDataBlockId),
                      block);
   return block;
}

/// A received file name may only name files below the game's directories.
bool isSafeReceivedName(const char* name)
{
   // Refuses a leading slash of either kind and a colon in second place, as in "C:/a.wav". Testing
   // name[0] first keeps an empty name from being read past its terminator.
   if (name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':'))
      return false;
   // Walks the name part by part, splitting at both kinds of slash whatever the platform.
   for (const char* part = name; *part;)
   {
      const char* end = part;
      while (*end && *end != '/' && *end != '\\')
         end++;
      // Only a part that is exactly two dots is refused: "sounds/../a.wav" fails, while
      // "sounds/..a.wav" and "sounds/.../a.wav" pass. A closing ".." with no slash after it is
      // caught too.
      if (end - part == 2 && part[0] == '.' && part[1] == '.')
         return false;
      // Steps over the slash, or stays on the terminator so that the loop ends.
      part = *end ? end + 1 : end;
   }
   return true;
}
}

//---------------------------------------------------------------- AudioProfile

void AudioProfile::packData(BitStream& stream)
{
   // unpackData must read in exactly this order, the parent's part first, because nothing in the
   // stream marks which field comes next.
   Parent::packData(stream);
   writeDataBlockRef(stream, mDescriptionObject);
   writeDataBlockRef(stream, mSampleEnvironment);
   stream.writeString(mFilename ? mFilename : "");
}

// mPreload is not in the stream; it is set here so that onAdd loads the sound whenever there is a
// name and an OpenAL context.
void AudioProfile::unpackData(BitStream& stream)
{
   Parent::unpackData(stream);
   mDescriptionObject = readDataBlockRef<AudioDescription>(stream);
   mSampleEnvironment = readDataBlockRef<AudioSampleEnvironment>(stream);
   char name[256];
   stream.readString(name);
   if (name[0] && !isSafeReceivedName(name))
   {
      Con::warnf("AudioProfile: dropped the file name '%s' sent by the server: it leaves the game's directories",
                 name);
      // Only the name is emptied, after the warning has printed it. The profile keeps its
      // description and environment.
      name[0] = 0;
   }
   // The member takes the string table's pointer, since the local array is gone once this returns.
   mFilename = StringTable->insert(name);
   mPreload = true;
}

//---------------------------------------------------------------- AudioDescription

void AudioDescription::packData(BitStream& stream)
{
   // Writes the values as they stand and relies on onAdd having brought them into range.
   Parent::packData(stream);
   const Audio::Description& d = mDescription;
   stream.writeFloat(d.mVolume, 6);
   // The loop values follow only for looping sounds. Otherwise the receiver keeps what it has,
   // which in a new block is -1, 0 and 0.
   if (stream.writeFlag(d.mIsLooping))
   {
      stream.writeInt(d.mLoopCount, 32);
      stream.writeInt(d.mMinLoopGap, 32);
      stream.writeInt(d.mMaxLoopGap, 32);
   }
   stream.writeFlag(d.mIsStreaming);
   if (stream.writeFlag(d.mIs3D))
   {
      stream.write(d.mReferenceDistance);
      stream.write(d.mMaxDistance);
      // Nine bits reach 511, enough for the 0..360 that onAdd allows.
      stream.writeInt(d.mConeInsideAngle, 9);
      stream.writeInt(d.mConeOutsideAngle, 9);
      stream.writeFloat(d.mConeOutsideVolume, 6);
      stream.writeNormalVector(d.mConeVector, 8);
      stream.write(d.mEnvironmentLevel);
   }
   // onAdd has already turned channels outside 0..31 into 0, so five bits suffice. Raising
   // NumVolumeChannels means raising TypeBits as well, on both ends.
   stream.writeInt(d.mType, TypeBits);
}

void AudioDescription::unpackData(BitStream& stream)
{
   Parent::unpackData(stream);
   Audio::Description& d = mDescription;
   d.mVolume = stream.readFloat(6);
   // The assignment inside the condition is intended: the flag is stored and also decides whether
   // the loop values are present. The 3D flag below works the same way.
   if ((d.mIsLooping = stream.readFlag()))
   {
      d.mLoopCount = stream.readInt(32);
      d.mMinLoopGap = stream.readInt(32);
      d.mMaxLoopGap = stream.readInt(32);
   }
   d.mIsStreaming = stream.readFlag();
   if ((d.mIs3D = stream.readFlag()))
   {
      stream.read(&d.mReferenceDistance);
      stream.read(&d.mMaxDistance);
      d.mConeInsideAngle = stream.readInt(9);
      d.mConeOutsideAngle = stream.readInt(9);
      d.mConeOutsideVolume = stream.readFloat(6);
      stream.readNormalVector(&d.mConeVector, 8);
      stream.read(&d.mEnvironmentLevel);
   }
   d.mType = stream.readInt(TypeBits);
}

//---------------------------------------------------------------- AudioSampleEnvironment

void AudioSampleEnvironment::packData(BitStream& stream)
{
   // Each range and bit count here is repeated in unpackData. Changing one side alone would shift
   // or rescale the fields that follow.
   Parent::packData(stream);
   writeRangedS32(stream, mDirect, -10000, 1000);
   writeRangedS32(stream, mDirectHF, -10000, 0);
   writeRangedS32(stream, mRoom, -10000, 1000);
   writeRangedS32(stream, mRoomHF, -10000, 0);
   writeRangedF32(stream, mObstruction, 0.0f, 1.0f, 9);
   writeRangedF32(stream, mObstructionLFRatio, 0.0f, 1.0f, 8);
   writeRangedF32(stream, mOcclusion, 0.0f, 1.0f, 9);
   writeRangedF32(stream, mOcclusionLFRatio, 0.0f, 1.0f, 8);
   writeRangedF32(stream, mOcclusionRoomRatio, 0.0f, 10.0f, 9);
   writeRangedF32(stream, mRoomRolloff, 0.0f, 10.0f, 9);
   writeRangedF32(stream, mAirAbsorption, 0.0f, 10.0f, 9);
   writeRangedS32(stream, mOutsideVolumeHF, -10000, 0);
   // Three bits carry flag values 0..7.
   stream.writeInt(mFlags, 3);
}

void AudioSampleEnvironment::unpackData(BitStream& stream)
{
   Parent::unpackData(stream);
   mDirect = readRangedS32(stream, -10000, 1000);
   mDirectHF = readRangedS32(stream, -10000, 0);
   mRoom = readRangedS32(stream, -10000, 1000);
   mRoomHF = readRangedS32(stream, -10000, 0);
   mObstruction = readRangedF32(stream, 0.0f, 1.0f, 9);
   mObstructionLFRatio = readRangedF32(stream, 0.0f, 1.0f, 8);
   mOcclusion = readRangedF32(stream, 0.0f, 1.0f, 9);
   mOcclusionLFRatio = readRangedF32(stream, 0.0f, 1.0f, 8);
   mOcclusionRoomRatio = readRangedF32(stream, 0.0f, 10.0f, 9);
   mRoomRolloff = readRangedF32(stream, 0.0f, 10.0f, 9);
   mAirAbsorption = readRangedF32(stream, 0.0f, 10.0f, 9);
   mOutsideVolumeHF = readRangedS32(stream, -10000, 0);
   mFlags = stream.readInt(3);
}

//---------------------------------------------------------------- AudioEnvironment

void AudioEnvironment::packData(BitStream& stream)
{
   // As with the sample environment, ranges and widths must agree with unpackData field by field.
   Parent::packData(stream);
   stream.writeFlag(mUseRoom);
   writeRangedS32(stream, mRoomHF, -10000, 0);
   writeRangedS32(stream, mReflections, -10000, 10000);
   writeRangedS32(stream, mReverb, -10000, 2000);
   writeRangedF32(stream, mRoomRolloffFactor, 0.1f, 10.0f, 8);
   writeRangedF32(stream, mDecayTime, 0.1f, 20.0f, 8);
   writeRangedF32(stream, mDecayHFRatio, 0.1f, 20.0f, 8);
   writeRangedF32(stream, mReflectionsDelay, 0.0f, 0.3f, 9);
   writeRangedF32(stream, mReverbDelay, 0.0f, 0.1f, 7);
   writeRangedS32(stream, mRoomVolume, -10000, 0);
   writeRangedF32(stream, mEffectVolume, 0.0f, 1.0f, 8);
   writeRangedF32(stream, mDamping, 0.0f, 2.0f, 9);
   // The default of 10 in 1..100 with 10 bits gives 1023 * 9 / 99 = 93, which reads back as 10.
   writeRangedF32(stream, mEnvironmentSize, 1.0f, 100.0f, 10);
   writeRangedF32(stream, mEnvironmentDiffusion, 0.0f, 1.0f, 8);
   // The default of 0 is the top of this range: it travels as 1023 and reads back as 0.
   writeRangedF32(stream, mAirAbsorption, -100.0f, 0.0f, 10);
   stream.writeInt(mFlags, 6);
}

void AudioEnvironment::unpackData(BitStream& stream)
{
   Parent::unpackData(stream);
   mUseRoom = stream.readFlag();
   mRoomHF = readRangedS32(stream, -10000, 0);
   mReflections = readRangedS32(stream, -10000, 10000);
   mReverb = readRangedS32(stream, -10000, 2000);
   mRoomRolloffFactor = readRangedF32(stream, 0.1f, 10.0f, 8);
   mDecayTime = readRangedF32(stream, 0.1f, 20.0f, 8);
   mDecayHFRatio = readRangedF32(stream, 0.1f, 20.0f, 8);
   mReflectionsDelay = readRangedF32(stream, 0.0f, 0.3f, 9);
   mReverbDelay = readRangedF32(stream, 0.0f, 0.1f, 7);
   mRoomVolume = readRangedS32(stream, -10000, 0);
   mEffectVolume = readRangedF32(stream, 0.0f, 1.0f, 8);
   mDamping = readRangedF32(stream, 0.0f, 2.0f, 9);
   mEnvironmentSize = readRangedF32(stream, 1.0f, 100.0f, 10);
   mEnvironmentDiffusion = readRangedF32(stream, 0.0f, 1.0f, 8);
   mAirAbsorption = readRangedF32(stream, -100.0f, 0.0f, 10);
   // Six bits here against three in the sample environment, matching the width used in packData.
   mFlags = stream.readInt(6);
}
