// The emitter's "2DPE" block: its 32 graphs by selection name, its
// settings, its image map and frame (or, when animated, its animation
// controller and the animation name), and its live particles, newest first,
// each animated one followed by its own controller.
// Version 3 is written; 2 (no collision status) and 1 (no blending either)
// are still read. And the copy an effect makes of its emitters.

#include "K2D/k2dParticleEmitter.h"

#include <cmath>

#include "console/console.h"
#include "core/stringTable.h"

const k2dStreamFrame::Version k2dParticleEmitter::serialEntryTable_k2dParticleEmitter[3] = {
   {1, true}, {2, false}, {3, false}};

namespace
{
// A new version needs this number raised, a row in the table above and the count passed to gFrame
// changed, besides its own branch in loadBody.
const S32 CurrentVersion = 3;
const k2dStreamFrame gFrame("k2dParticleEmitter", k2dParticleEmitter::StreamTag, CurrentVersion,
                            k2dParticleEmitter::serialEntryTable_k2dParticleEmitter, 3);

/// The floats of a particle record, in stream order.
const U32 ParticleRecordFloats = 33;

// Writes exactly ParticleRecordFloats values: 7 for life, motion and rotation, 8 for the corners,
// 4 for the matrix and 14 for sizes, speeds and forces. The order is the stream format, so a
// change here needs the same change in unpackParticle. Colour travels separately, and the tick
// positions are not stored.
void packParticle(const k2dParticleEmitter::tParticleNode& p, F32* out)
{
   F32* o = out;
   *o++ = p.mLifetime;
   *o++ = p.mAge;
   *o++ = p.mPosition.x;
   *o++ = p.mPosition.y;
   *o++ = p.mVelocity.x;
   *o++ = p.mVelocity.y;
   *o++ = p.mRotation;
   for (const k2dVector& v : p.mRenderVertices)
   {
      *o++ = v.x;
      *o++ = v.y;
   }
   *o++ = p.mRenderMatrix.m00;
   *o++ = p.mRenderMatrix.m01;
   *o++ = p.mRenderMatrix.m10;
   *o++ = p.mRenderMatrix.m11;
   *o++ = p.mLastRenderSize.x;
   *o++ = p.mLastRenderSize.y;
   *o++ = p.mRenderSize.x;
   *o++ = p.mRenderSize.y;
   *o++ = p.mRenderSpeed;
   *o++ = p.mRenderSpin;
   *o++ = p.mRenderFixedForce;
   *o++ = p.mRenderRandomMotion;
   *o++ = p.mSize.x;
   *o++ = p.mSize.y;
   *o++ = p.mSpeed;
   *o++ = p.mSpin;
   *o++ = p.mFixedForce;
   *o++ = p.mRandomMotion;
}

// The mirror of packParticle; the input must hold a whole record. It leaves colour, tick positions
// and links alone, which loadBody sets itself.
void unpackParticle(const F32* in, k2dParticleEmitter::tParticleNode& p)
{
   const F32* i = in;
   p.mLifetime = *i++;
   p.mAge = *i++;
   p.mPosition.x = *i++;
   p.mPosition.y = *i++;
   p.mVelocity.x = *i++;
   p.mVelocity.y = *i++;
   p.mRotation = *i++;
   for (k2dVector& v : p.mRenderVertices)
   {
      v.x = *i++;
      v.y = *i++;
   }
   p.mRenderMatrix.m00 = *i++;
   p.mRenderMatrix.m01 = *i++;
   p.mRenderMatrix.m10 = *i++;
   p.mRenderMatrix.m11 = *i++;
   p.mLastRenderSize.x = *i++;
   p.mLastRenderSize.y = *i++;
   p.mRenderSize.x = *i++;
   p.mRenderSize.y = *i++;
   p.mRenderSpeed = *i++;
   p.mRenderSpin = *i++;
   p.mRenderFixedForce = *i++;
   p.mRenderRandomMotion = *i++;
   p.mSize.x = *i++;
   p.mSize.y = *i++;
   p.mSpeed = *i++;
   p.mSpin = *i++;
   p.mFixedForce = *i++;
   p.mRandomMotion = *i++;
}

// Takes the outcome from the stream's status, so that strings can join the same chains of
// conditions as the other writes.
bool writeText(Stream& stream, const char* text)
{
   stream.writeString(text);
   return stream.getStatus() == Stream::Ok;
}
} // namespace

// Writes the block in the order loadBody reads it: graphs, current graph, name, corners, settings,
// picture source, particles. The first failed write ends it with false, leaving a partial block in
// the stream.
bool k2dParticleEmitter::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   bool skip = false;
   if (!gFrame.beginSave(stream, mLastSerialiseID, serialiseId, skip))
      return false;
   // A skipped body counts as success; nothing further is written for this emitter.
   if (skip)
      return true;

   // The count goes first, then each graph's name followed by its own data, so a reader can find
   // the graph by name before loading it.
   if (!stream.write((S32)mGraphSelectionList.size()))
      return false;
   for (const tGraphSelection& selection : mGraphSelectionList)
      if (!writeText(stream, selection.mGraphName) ||
          !selection.mpGraph->saveStream(stream, serialiseId, serialiseKey))
         return false;

   // The flag tells the reader whether a name follows, since an emitter may have no current graph.
   if (!stream.write(mpCurrentGraph != nullptr))
      return false;
   if (mpCurrentGraph && !writeText(stream, mCurrentGraphName))
      return false;
   if (!writeText(stream, mEmitterName))
      return false;
   for (const k2dVector& corner : mQuadCorners)
      if (!stream.write(corner.x) || !stream.write(corner.y))
         return false;
   // The chain stops at the first failure. mPauseEmitter occurs twice, and loadBody reads it twice
   // to match; dropping either one would shift every later field.
   const bool settings =
      stream.write(mTimeSinceLastGeneration) && stream.write(mPauseEmitter) && stream.write(mFixedAspect) &&
      stream.write(mFixedForceDirection.x) && stream.write(mFixedForceDirection.y) && stream.write(mFixedForceAngle) &&
      stream.write(mParticleOrientationMode) && stream.write(mAlignAngleOffset) && stream.write(mAlignKeepAligned) &&
      stream.write(mRandomAngleOffset) && stream.write(mRandomArc) && stream.write(mFixedAngleOffset) &&
      stream.write(mEmitterType) && stream.write(mPivotPoint.x) && stream.write(mPivotPoint.y) &&
      stream.write(mUseEffectEmission) && stream.write(mLinkEmissionRotation) && stream.write(mIntenseParticles) &&
      stream.write(mSingleParticle) && stream.write(mAttachPositionToEmitter) &&
      stream.write(mAttachRotationToEmitter) && stream.write(mFirstInFrontOrder) && stream.write(mPauseEmitter) &&
      stream.write(mBlending) && stream.write(mSrcBlendFactor) && stream.write(mDstBlendFactor) &&
      stream.write(mEmitterCollisionStatus) && stream.write(mUsingAnimation);
   if (!settings)
      return false;
   // An animated emitter writes its controller and the animation name; the
   // others their image map and frame.
   if (mUsingAnimation)
   {
      if (!mAnimationController.saveStream(stream, serialiseId, serialiseKey) || !writeText(stream, mAnimationName))
         return false;
   }
   else if (!writeText(stream, mImageMapName) || !stream.write(mFrame))
      return false;

   // Has to equal the number of nodes walked below, which holds because createParticle and
   // freeParticle change the list and the count together.
   if (!stream.write(mActiveParticleCount))
      return false;
   F32 record[ParticleRecordFloats];
   for (tParticleNode* node = mParticleNodeHead.mNextNode; node != &mParticleNodeHead; node = node->mNextNode)
   {
      packParticle(*node, record);
      for (F32 value : record)
         if (!stream.write(value))
            return false;
      // The colour is converted to ColorI here and back to ColorF by loadBody, so small
      // differences in its channels do not survive a save.
      if (!stream.write(ColorI(node->mColour)))
         return false;
      if (mUsingAnimation && !node->mAnimationController.saveStream(stream, serialiseId, serialiseKey))
         return false;
   }
   return true;
}

// Checks the frame and learns the version, which decides the fields loadBody expects. The scene
// and the object list are not used.
bool k2dParticleEmitter::loadStream(Stream& stream, SimObject* /*sceneGraph*/, void* /*objectList*/, bool /*flag*/)
{
   S32 version = 0;
   if (!gFrame.beginLoad(stream, version))
      return false;
   return loadBody(stream, version);
}

bool k2dParticleEmitter::loadController(Stream& stream, k2dAnimationController& controller)
{
   // Controllers refer to no scene objects: the scene and object list are
   // not needed for them.
   k2dSceneObject::tSerialiseList objects;
   return controller.loadStream(stream, nullptr, objects, false);
}

// Moves a particle that is already linked to the tail. createParticle puts each one at the front,
// but the stream runs from newest to oldest: records A, B, C loaded this way end as A, B, C, where
// the front would give C, B, A. It also works for a lone particle, whose removal leaves the
// sentinel pointing at itself.
void k2dParticleEmitter::linkAsOldest(tParticleNode* particle)
{
   particle->mPreviousNode->mNextNode = particle->mNextNode;
   particle->mNextNode->mPreviousNode = particle->mPreviousNode;
   particle->mNextNode = &mParticleNodeHead;
   particle->mPreviousNode = mParticleNodeHead.mPreviousNode;
   mParticleNodeHead.mPreviousNode->mNextNode = particle;
   mParticleNodeHead.mPreviousNode = particle;
}

// Reads into the emitter directly, so a failure part way leaves the fields read so far in place.
// The caller should treat the emitter as incomplete after a false result.
bool k2dParticleEmitter::loadBody(Stream& stream, S32 version)
{
   // Loaded particles replace the present ones; their nodes go back to the free list and are used
   // again below.
   freeAllParticles();
   k2dStreamReader read(stream);
   char text[256];

   if (!k2dReadGraphBlock(*this, stream, read, text, gFrame))
      return false;
   read.string(text);
   if (!read.ok())
      return gFrame.reportShortRead();
   // The string table keeps its own copy, which is needed because the buffer is local and is
   // filled again further down.
   mEmitterName = StringTable->insert(text);

   for (k2dVector& corner : mQuadCorners)
      read(corner);
   read(mTimeSinceLastGeneration);
   read(mPauseEmitter);
   read(mFixedAspect);
   read(mFixedForceDirection);
   read(mFixedForceAngle);
   read(mParticleOrientationMode);
   read(mAlignAngleOffset);
   read(mAlignKeepAligned);
   read(mRandomAngleOffset);
   read(mRandomArc);
   read(mFixedAngleOffset);
   read(mEmitterType);
   read(mPivotPoint);
   read(mUseEffectEmission);
   read(mLinkEmissionRotation);
   read(mIntenseParticles);
   read(mSingleParticle);
   read(mAttachPositionToEmitter);
   read(mAttachRotationToEmitter);
   read(mFirstInFrontOrder);
   // The second of the two copies saveStream writes; it must be consumed to stay in step with the
   // stream.
   read(mPauseEmitter);
   // Older streams do not hold these fields, so the emitter keeps the values it had before the
   // load. Reading them regardless would consume the bytes of the fields that follow.
   if (version >= 2)
   {
      read(mBlending);
      read(mSrcBlendFactor);
      read(mDstBlendFactor);
   }
   if (version >= 3)
      read(mEmitterCollisionStatus);
   bool usingAnimation = false;
   // Kept local so that the member changes only after the matching controller or image map data
   // has been read.
   read(usingAnimation);
   if (!read.ok())
      return gFrame.reportShortRead();
   if (usingAnimation)
   {
      if (!loadController(stream, mAnimationController))
         return false;
      read.string(text);
      if (!read.ok())
         return gFrame.reportShortRead();
      mAnimationName = StringTable->insert(text);
      mUsingAnimation = true;
   }
   else
   {
      read.string(text);
      U32 frame = 0;
      read(frame);
      if (!read.ok())
         return gFrame.reportShortRead();
      setImageMap(text, frame);
      mUsingAnimation = false;
   }

   U32 count = 0;
   read(count);
   if (!read.ok())
      return gFrame.reportShortRead();
   // One buffer serves all records, because each is unpacked before the next is read.
   F32 record[ParticleRecordFloats];
   for (U32 i = 0; i < count; ++i)
   {
      // The record is read first, so a count larger than the stream holds
      // makes no particles it cannot fill.
      for (F32& value : record)
         read(value);
      ColorI colour;
      read(colour);
      if (!read.ok())
         return gFrame.reportShortRead();
      // A particle past the live limit still has its controller block to
      // pass over.
      tParticleNode* node = mActiveParticleCount < smMaxActiveParticles ? createParticle() : nullptr;
      if (node)
      {
         // Replaces the start values createParticle has just drawn, so the particle goes on from
         // its saved age and motion.
         unpackParticle(record, *node);
         node->mColour = ColorF(colour);
         // At rest where it was saved, in the saved order (oldest last).
         node->mPreTickPosition = node->mPostTickPosition = node->mRenderTickPosition = node->mPosition;
         linkAsOldest(node);
      }
      // Whether the particle's animation plays does not matter; a block that
      // is cut or damaged here leaves every later record misread, so it ends
      // the load.
      if (mUsingAnimation)
      {
         // Past the limit there is no node, but the block still has to be consumed to reach the
         // next record. This local controller takes it and is then discarded.
         k2dAnimationController skipped;
         if (!loadController(stream, node ? node->mAnimationController : skipped))
            return false;
      }
   }
   return true;
}

// Copies the settings and graphs to another emitter. Live particles, the pause flag and the
// carried emission time are not copied here. An object of another type gets only what the parent
// class copies.
void k2dParticleEmitter::copyTo(SimObject* object)
{
   Parent::copyTo(object);
   k2dParticleEmitter* destination = dynamic_cast<k2dParticleEmitter*>(object);
   if (!destination)
      return;
   destination->mFixedAspect = mFixedAspect;
   destination->mFixedForceDirection = mFixedForceDirection;
   destination->mFixedForceAngle = mFixedForceAngle;
   destination->mParticleOrientationMode = mParticleOrientationMode;
   destination->mAlignAngleOffset = mAlignAngleOffset;
   destination->mAlignKeepAligned = mAlignKeepAligned;
   destination->mRandomAngleOffset = mRandomAngleOffset;
   destination->mRandomArc = mRandomArc;
   destination->mFixedAngleOffset = mFixedAngleOffset;
   destination->mEmitterType = mEmitterType;
   // An unset or empty name is not passed on, so the destination then keeps its own image map; the
   // animation name below is treated the same way.
   if (mImageMapName && mImageMapName[0])
      destination->setImageMap(mImageMapName, mFrame);
   if (mAnimationName && mAnimationName[0])
      destination->setAnimationName(mAnimationName);
   // Assigned after both setters, since an emitter may hold an image map as well as an animation
   // name, and the source's flag must decide which one is used.
   destination->mUsingAnimation = mUsingAnimation;
   destination->setPivotPoint(mPivotPoint);
   destination->mUseEffectEmission = mUseEffectEmission;
   destination->mLinkEmissionRotation = mLinkEmissionRotation;
   destination->mIntenseParticles = mIntenseParticles;
   destination->mSingleParticle = mSingleParticle;
   destination->mAttachPositionToEmitter = mAttachPositionToEmitter;
   destination->mAttachRotationToEmitter = mAttachRotationToEmitter;
   destination->mFirstInFrontOrder = mFirstInFrontOrder;
   destination->mBlending = mBlending;
   destination->mSrcBlendFactor = mSrcBlendFactor;
   destination->mDstBlendFactor = mDstBlendFactor;
   destination->mEmitterCollisionStatus = mEmitterCollisionStatus;
   // Graphs are matched by index, so the numbering in getGraphByIndex must be the same for both
   // emitters and cover all 32.
   for (U32 i = 0; i < 32; ++i)
      getGraphByIndex(i)->copyTo(*destination->getGraphByIndex(i));
}
