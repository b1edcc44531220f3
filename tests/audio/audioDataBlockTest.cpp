// The sound datablocks: their class records and pointer types, what they
// send to clients and what a client makes of it, and preloading.

#include <gtest/gtest.h>

#include <cmath>
#include "audio/audioDataBlock.h"
#include "audio/audioTestFiles.h"
#include "console/consoleBaseType.h"
#include "console/simTestSupport.h"
#include "core/bitStream.h"
#include "sim/netConnection.h"

namespace
{
// Fixture for the tests that pack a block into bits and unpack it into a second one, as a server
// and its client would. Both ends work on one buffer in the same process, so a block's id means
// the same object to the sender and the receiver.
class AudioDataBlockTest : public SimTest
{
protected:
   // Shared by every stream a test opens. Each new BitStream starts at the first bit, so a later
   // round trip overwrites the bits of an earlier one.
   U8 mBytes[2048];

   template <class T> T* makeBlock(const char* name = nullptr)
   {
      // The id is given before registration because the profile test sends ids as numbers between
      // FirstDataBlockId and LastDataBlockId. A block that fails to register is deleted here and
      // null is returned, which callers check with ASSERT_NE before using it.
      T* block = new T;
      block->assignId();
      if (!block->registerObject(name))
      {
         delete block;
         return nullptr;
      }
      return block;
   }

   /// Packs `from` and unpacks the bits into `to`; the bits written.
   template <class T> S32 roundTrip(T& from, T& to)
   {
      BitStream out(mBytes, sizeof(mBytes));
      from.packData(out);
      const S32 bits = out.getCurPos();
      BitStream in(mBytes, sizeof(mBytes));
      to.unpackData(in);
      // Reader and writer must stop at the same bit. A field read with a different width, or under
      // a different condition, than it was written with would shift everything that follows it in
      // a real stream, even if this block's values happened to look right.
      EXPECT_EQ(bits, in.getCurPos());
      return bits;
   }
};

/// One step of a ranged float.
F32 step(F32 min, F32 max, S32 bits)
{
   // With n bits there are 2^n codes and therefore 2^n - 1 gaps between them. For example, 0 to 1
   // in 8 bits gives 1/255, about 0.0039, and 1 to 100 in 10 bits gives 99/1023, about 0.097.
   return (max - min) / (F32)((1 << bits) - 1);
}
}

TEST_F(AudioDataBlockTest, TheClassesAreNetworkDatablocksEachFollowedByItsType)
{
   // This array and the two below are read by the same index, so a class must hold the same place
   // in all of them. The order also matters for the check that each type id follows the previous
   // one.
   const char* names[] = {"AudioEnvironment", "AudioSampleEnvironment", "AudioDescription", "AudioProfile"};
   const S32 types[] = {TypeAudioEnvironmentPtr, TypeAudioSampleEnvironmentPtr, TypeAudioDescriptionPtr,
                        TypeAudioProfilePtr};
   const U32 fieldCounts[] = {16, 12, 15, 4};
   // The field list of a class includes the inherited fields. Counting those of SimDataBlock at
   // run time lets the table hold just what each class adds, so a new base field does not break
   // this test.
   const U32 baseFields = AbstractClassRep::findClassRep("SimDataBlock")->getFieldList().size();
   for (int i = 0; i < 4; i++)
   {
      SCOPED_TRACE(names[i]);
      AbstractClassRep* rep = AbstractClassRep::findClassRep(names[i]);
      ASSERT_NE(nullptr, rep);
      EXPECT_EQ(SimDataBlock::getStaticClassRep(), rep->getParentClass());
      EXPECT_EQ(1, rep->getClassGroupMask());
      EXPECT_EQ(1, rep->getClassType());
      EXPECT_EQ(baseFields + fieldCounts[i], rep->getFieldList().size());

      ConsoleBaseType* type = ConsoleBaseType::getType(types[i]);
      ASSERT_NE(nullptr, type);
      EXPECT_STREQ(names[i], type->getTypeClassName());
      EXPECT_TRUE(type->isDatablock());
      EXPECT_EQ(sizeof(void*), type->getTypeSize());
      // The first type has no predecessor in the table. The others must have consecutive ids, so
      // registering another type between them fails here.
      if (i)
      {
         EXPECT_EQ(types[i - 1] + 1, types[i]);
      }
   }
   EXPECT_STREQ("TypeAudioProfilePtr", ConsoleBaseType::getType(TypeAudioProfilePtr)->getTypeName());
}

TEST_F(AudioDataBlockTest, PointerTypesTakeOneObjectOfTheirClass)
{
   AudioDescription* description = makeBlock<AudioDescription>("Desc");
   ASSERT_NE(nullptr, description);
   ConsoleBaseType* type = ConsoleBaseType::getType(TypeAudioDescriptionPtr);
   AudioDescription* field = nullptr;
   // A null pointer reads back as empty text, not as "0".
   EXPECT_STREQ("", type->getData(&field, nullptr, 0));

   const char* one[] = {"Desc"};
   type->setData(&field, 1, one, nullptr, 0);
   EXPECT_EQ(description, field);
   EXPECT_STREQ(description->getIdString(), type->getData(&field, nullptr, 0));

   ConsoleCapture capture;
   // More than one argument is refused and the field keeps its old value, unlike an object of the
   // wrong class further down, which clears the field to null.
   const char* two[] = {"Desc", "Desc"};
   type->setData(&field, 2, two, nullptr, 0);
   EXPECT_EQ(description, field);
   EXPECT_TRUE(hasLine(capture, "Cannot set multiple args to a single pointer."));

   AudioProfile* profile = makeBlock<AudioProfile>("Prof");
   ASSERT_NE(nullptr, profile);
   const char* wrong[] = {"Prof"};
   type->setData(&field, 1, wrong, nullptr, 0);
   EXPECT_EQ(nullptr, field);
   EXPECT_TRUE(hasLine(capture, "Object 'Prof' is not a member of the 'AudioDescription' data block class"));
}

TEST_F(AudioDataBlockTest, DescriptionsRoundTripWithinTheirPrecision)
{
   // Neither block is registered: packing and unpacking a description needs no id.
   AudioDescription from, to;
   Audio::Description& d = from.mDescription;
   d.mVolume = 0.37f;
   d.mIsLooping = true;
   d.mLoopCount = -1;
   d.mMinLoopGap = 250;
   // Larger than 65535, so a gap squeezed into 16 bits would not come back intact.
   d.mMaxLoopGap = 70000;
   d.mIsStreaming = true;
   d.mIs3D = true;
   d.mReferenceDistance = 2.5f;
   d.mMaxDistance = 77.25f;
   d.mConeInsideAngle = 90;
   d.mConeOutsideAngle = 360;
   d.mConeOutsideVolume = 0.61f;
   d.mConeVector = Point3F(0.0f, 1.0f, 0.0f);
   d.mEnvironmentLevel = 0.3f;
   d.mType = 20;   // past what 3 bits could carry
   roundTrip(from, to);
   const Audio::Description& r = to.mDescription;
   // One step of a 6-bit value between 0 and 1. The cone's outside volume gets the same allowance,
   // while the distances and the environment level must arrive exactly as they were sent.
   EXPECT_NEAR(d.mVolume, r.mVolume, 1.0f / 63.0f);
   EXPECT_TRUE(r.mIsLooping);
   EXPECT_EQ(-1, r.mLoopCount);
   EXPECT_EQ(250, r.mMinLoopGap);
   EXPECT_EQ(70000, r.mMaxLoopGap);
   EXPECT_TRUE(r.mIsStreaming);
   EXPECT_TRUE(r.mIs3D);
   EXPECT_EQ(2.5f, r.mReferenceDistance);
   EXPECT_EQ(77.25f, r.mMaxDistance);
   EXPECT_EQ(90, r.mConeInsideAngle);
   EXPECT_EQ(360, r.mConeOutsideAngle);
   EXPECT_NEAR(d.mConeOutsideVolume, r.mConeOutsideVolume, 1.0f / 63.0f);
   // The direction may lose a little precision on its way, so each axis is compared with a
   // tolerance instead of exactly.
   EXPECT_NEAR(0.0f, r.mConeVector.x, 0.02f);
   EXPECT_NEAR(1.0f, r.mConeVector.y, 0.02f);
   EXPECT_NEAR(0.0f, r.mConeVector.z, 0.02f);
   EXPECT_EQ(0.3f, r.mEnvironmentLevel);
   EXPECT_EQ(20, r.mType);

   // Without looping and 3D only the flags travel.
   AudioDescription flat, flatTo;
   // The largest value that 5 bits can hold.
   flat.mDescription.mType = 31;
   const S32 bits = roundTrip(flat, flatTo);
   // Six bits of volume, one for each of the three flags and five of type make 14. Loop counts,
   // gaps, distances and cone settings must add nothing when their flag is off.
   EXPECT_EQ(6 + 3 + 5, bits);
   EXPECT_FALSE(flatTo.mDescription.mIs3D);
   EXPECT_EQ(31, flatTo.mDescription.mType);
}

TEST_F(AudioDataBlockTest, EnvironmentsRoundTripWithinOneStep)
{
   AudioEnvironment from, to;
   from.mUseRoom = false;
   from.mRoomHF = -1234;
   from.mReflections = 9999;
   from.mReverb = -10000;
   from.mRoomRolloffFactor = 3.3f;
   from.mDecayTime = 19.5f;
   from.mDecayHFRatio = 0.7f;
   from.mReflectionsDelay = 0.21f;
   from.mReverbDelay = 0.05f;
   from.mRoomVolume = -600;
   from.mEffectVolume = 0.45f;
   from.mDamping = 1.9f;
   from.mEnvironmentSize = 55.5f;
   from.mEnvironmentDiffusion = 0.2f;
   from.mAirAbsorption = -42.0f;
   from.mFlags = 45;
   roundTrip(from, to);
   EXPECT_FALSE(to.mUseRoom);
   EXPECT_EQ(-1234, to.mRoomHF);
   EXPECT_EQ(9999, to.mReflections);
   EXPECT_EQ(-10000, to.mReverb);
   EXPECT_EQ(-600, to.mRoomVolume);
   EXPECT_EQ(45, to.mFlags);
   // Pairs each value with the range and bit count it is expected to travel in. These figures have
   // to follow packData: if a range or width changes there, the allowed error here changes with
   // it.
   struct Ranged
   {
      F32 sent, received, min, max;
      S32 bits;
   } floats[] = {
      {from.mRoomRolloffFactor, to.mRoomRolloffFactor, 0.1f, 10.0f, 8},
      {from.mDecayTime, to.mDecayTime, 0.1f, 20.0f, 8},
      {from.mDecayHFRatio, to.mDecayHFRatio, 0.1f, 20.0f, 8},
      {from.mReflectionsDelay, to.mReflectionsDelay, 0.0f, 0.3f, 9},
      {from.mReverbDelay, to.mReverbDelay, 0.0f, 0.1f, 7},
      {from.mEffectVolume, to.mEffectVolume, 0.0f, 1.0f, 8},
      {from.mDamping, to.mDamping, 0.0f, 2.0f, 9},
      {from.mEnvironmentSize, to.mEnvironmentSize, 1.0f, 100.0f, 10},
      {from.mEnvironmentDiffusion, to.mEnvironmentDiffusion, 0.0f, 1.0f, 8},
      {from.mAirAbsorption, to.mAirAbsorption, -100.0f, 0.0f, 10},
   };
   // Decay time as an example: 19.5 lies (19.5 - 0.1) / (19.9 / 255), or 248.59 steps, above the
   // minimum. The fraction is dropped, so code 248 arrives as about 19.454, which is 0.046 low and
   // within the step of 0.078.
   for (const Ranged& f : floats)
   {
      SCOPED_TRACE(f.sent);
      // Truncation: never above what was sent, at most one step below.
      EXPECT_LE(f.received, f.sent + 1e-4f);
      // The extra 1e-4 covers float rounding in the arithmetic, which is separate from the loss
      // through the limited number of codes.
      EXPECT_GE(f.received, f.sent - step(f.min, f.max, f.bits) - 1e-4f);
   }
}

TEST_F(AudioDataBlockTest, SampleEnvironmentsRoundTripAndOutOfRangeValuesAreClamped)
{
   AudioSampleEnvironment from, to;
   from.mDirect = 1000;
   from.mDirectHF = -10000;
   from.mRoom = -5;
   from.mRoomHF = -77;
   from.mObstruction = 0.5f;
   from.mObstructionLFRatio = 1.0f;
   from.mOcclusion = 0.0f;
   from.mOcclusionLFRatio = 0.33f;
   from.mOcclusionRoomRatio = 9.9f;
   from.mRoomRolloff = 4.0f;
   from.mAirAbsorption = 2.5f;
   from.mOutsideVolumeHF = -3000;
   from.mFlags = 5;
   roundTrip(from, to);
   EXPECT_EQ(1000, to.mDirect);
   EXPECT_EQ(-10000, to.mDirectHF);
   EXPECT_EQ(-5, to.mRoom);
   EXPECT_EQ(-77, to.mRoomHF);
   EXPECT_EQ(-3000, to.mOutsideVolumeHF);
   EXPECT_EQ(5, to.mFlags);
   EXPECT_NEAR(0.5f, to.mObstruction, step(0, 1, 9));
   // Both ends of a range have a code of their own, so 1 and 0 come back exactly. A value in
   // between, such as 0.33, can be off by up to one step.
   EXPECT_EQ(1.0f, to.mObstructionLFRatio);
   EXPECT_EQ(0.0f, to.mOcclusion);
   EXPECT_NEAR(0.33f, to.mOcclusionLFRatio, step(0, 1, 8));
   EXPECT_NEAR(9.9f, to.mOcclusionRoomRatio, step(0, 10, 9));
   EXPECT_NEAR(4.0f, to.mRoomRolloff, step(0, 10, 9));
   EXPECT_NEAR(2.5f, to.mAirAbsorption, step(0, 10, 9));

   // Values outside their ranges arrive at the nearer end, not wrapped.
   from.mDirect = 5000;
   // The upper limit differs by field: mDirect may reach 1000, but mDirectHF ends at 0, so even 10
   // is too much.
   from.mDirectHF = 10;
   from.mRoom = -20000;
   from.mObstruction = 7.0f;
   from.mOcclusion = -3.0f;
   // The same `to` is used again, so the values of the first trip must be overwritten.
   roundTrip(from, to);
   EXPECT_EQ(1000, to.mDirect);
   EXPECT_EQ(0, to.mDirectHF);
   EXPECT_EQ(-10000, to.mRoom);
   EXPECT_EQ(1.0f, to.mObstruction);
   EXPECT_EQ(0.0f, to.mOcclusion);
}

TEST_F(AudioDataBlockTest, AReceivedProfileResolvesItsBlocksAndPreloads)
{
   AudioDescription* description = makeBlock<AudioDescription>("Desc");
   AudioSampleEnvironment* environment = makeBlock<AudioSampleEnvironment>("Env");
   ASSERT_NE(nullptr, description);
   ASSERT_NE(nullptr, environment);

   AudioProfile from, to;
   // A profile sends its blocks as ids, and the receiver looks them up. That is why these two had
   // to be registered first, while the profiles themselves need not be.
   from.mDescriptionObject = description;
   from.mSampleEnvironment = environment;
   from.mFilename = StringTable->insert("sounds/Beep.wav", true);
   roundTrip(from, to);
   EXPECT_EQ(description, to.mDescriptionObject);
   EXPECT_EQ(environment, to.mSampleEnvironment);
   EXPECT_STREQ("sounds/Beep.wav", to.mFilename);
   // This compares pointers, not text. The insert without the case flag finds the entry already in
   // the table, so the received name must be that same entry, with its original spelling.
   EXPECT_EQ(StringTable->insert("SOUNDS/BEEP.WAV"), to.mFilename);
   // Nothing set this on `from`. Receiving a profile turns preloading on by itself, whereas a
   // profile declared without it stays unloaded, as the Lazy one below shows.
   EXPECT_TRUE(to.mPreload);

   // An id naming a block of another class resolves to nothing.
   BitStream crossed(mBytes, sizeof(mBytes));
   // Written by hand in the order unpackData reads: a flag and id for the description, a flag and
   // id for the sample environment, then the file name. The two ids are swapped, so each exists
   // but names a block of the other class. A change to the packing order has to be repeated here.
   crossed.writeFlag(true);
   crossed.writeRangedU32(environment->getId(), SimDataBlock::FirstDataBlockId, SimDataBlock::LastDataBlockId);
   crossed.writeFlag(true);
   crossed.writeRangedU32(description->getId(), SimDataBlock::FirstDataBlockId, SimDataBlock::LastDataBlockId);
   crossed.writeString("");
   BitStream in(mBytes, sizeof(mBytes));
   AudioProfile crossedTo;
   crossedTo.unpackData(in);
   EXPECT_EQ(nullptr, crossedTo.mDescriptionObject);
   EXPECT_EQ(nullptr, crossedTo.mSampleEnvironment);
   EXPECT_STREQ("", crossedTo.mFilename);
}

TEST_F(AudioDataBlockTest, FileNamesLeavingTheGameDirectoriesAreDropped)
{
   // What counts is a whole ".." path component, with either slash as separator, so "a..b.wav" is
   // kept. Absolute paths and drive letters are dropped too.
   struct Case
   {
      const char* sent;
      bool kept;
   } cases[] = {{"sounds/a.wav", true},        {"a..b.wav", true},         {"/etc/passwd", false},
                {"../secret.caf", false},       {"sounds/../../x.caf", false}, {"sounds\\..\\x.caf", false},
                {"C:/sounds/x.wav", false},     {"..", false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.sent);
      ConsoleCapture capture;
      AudioProfile from, to;
      from.mFilename = StringTable->insert(c.sent, true);
      roundTrip(from, to);
      EXPECT_STREQ(c.kept ? c.sent : "", to.mFilename);
      // A dropped name must leave a message in the console and a kept one must leave none. The
      // capture is made anew for each case so that messages do not carry over.
      EXPECT_EQ(!c.kept, !capture.texts().empty());
   }
}

TEST_F(AudioDataBlockTest, ClientPreloadChecksTheFileOnlyAfterDownloads)
{
   ResManager::create();
   AudioProfile profile;
   profile.mFilename = StringTable->insert("no/such/file.wav");
   char error[256] = "";
   NetConnection::mFilesWereDownloaded = false;
   EXPECT_TRUE(profile.preload(false, error));
   NetConnection::mFilesWereDownloaded = true;
   EXPECT_FALSE(profile.preload(false, error));
   // The downloaded flag is still set and the file is still absent; only the first argument
   // differs from the failing call, so the server side does not check for the file.
   EXPECT_TRUE(profile.preload(true, error));
   EXPECT_STREQ("", error);
   // The flag is static and would otherwise reach later tests. The checks above are EXPECTs, which
   // do not leave the function, so this line and the destroy below still run after a failure.
   NetConnection::mFilesWereDownloaded = false;
   ResManager::destroy();
}

namespace
{
class AudioProfilePreloadTest : public AudioTests::AudioResourceFixture
{
protected:
   void SetUp() override
   {
      AudioResourceFixture::SetUp();
      Sim::init();
   }
   void TearDown() override
   {
      // Reverse of SetUp: profiles left in Sim may hold locks on resources, so Sim goes down
      // before the resource fixture.
      Sim::shutdown();
      AudioResourceFixture::TearDown();
   }
};
}

TEST_F(AudioProfilePreloadTest, APreloadingProfileMakesItsBufferWhenAdded)
{
   const std::string path = addFile(
      "beep.wav", AudioTests::WavBuilder().fmt(1, 1, 22050, 16).data(AudioTests::toneSamples16(500, 1)).bytes());
   const std::string script = "datablock AudioProfile(Loaded) { filename = \"" + path +
                              "\"; preload = true; };"
                              "datablock AudioProfile(Lazy) { filename = \"" + path + "\"; };"
                              "datablock AudioProfile(Missing) { filename = \"" + mRoot +
                              "/gone.wav\"; preload = true; };";
   Con::evaluate(script.c_str(), false, nullptr);

   AudioProfile* loaded = dynamic_cast<AudioProfile*>(Sim::findObject("Loaded"));
   ASSERT_NE(nullptr, loaded);
   ASSERT_FALSE(loaded->mBuffer.isNull());
   // Fetched while the profile still exists, because the lock count is read again after the
   // profile is deleted.
   ResourceObject* entry = loaded->mBuffer.getEntry();
   const S32 locks = entry->mLockCount;
   const ALuint al = loaded->mBuffer->getALBuffer();
   EXPECT_TRUE(alIsBuffer(al));
   // 500 mono samples of 16 bits take 500 * 2 = 1000 bytes.
   EXPECT_EQ(1000, bufferValue(al, AL_SIZE));

   AudioProfile* lazy = dynamic_cast<AudioProfile*>(Sim::findObject("Lazy"));
   ASSERT_NE(nullptr, lazy);
   EXPECT_TRUE(lazy->mBuffer.isNull());

   // A missing file does not keep the profile out.
   AudioProfile* missing = dynamic_cast<AudioProfile*>(Sim::findObject("Missing"));
   ASSERT_NE(nullptr, missing);
   EXPECT_TRUE(missing->mBuffer.isNull());

   // Deleting the profile lets go of its buffer.
   loaded->deleteObject();
   // Compared with the count taken earlier and not with a fixed number, so other holders of the
   // same entry would not disturb the check.
   EXPECT_EQ(locks - 1, entry->mLockCount);
}
