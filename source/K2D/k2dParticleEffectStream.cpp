// The effect's "2DPF" block after its scene object's: the fifteen graphs by
// selection name, the selection, the collision flag (version 2), each live
// emitter's "2DPE" block and the play state. And the copy of an effect.

#include "K2D/k2dParticleEffect.h"

#include "console/console.h"
#include "core/stringTable.h"

// Adding a version means changing three things together: this table and its size, CurrentVersion,
// and the row count passed to gFrame.
const k2dStreamFrame::Version k2dParticleEffect::serialEntryTable_k2dParticleEffect[2] = {{1, false}, {2, false}};

namespace
{
const S32 CurrentVersion = 2;
const k2dStreamFrame gFrame("k2dParticleEffect", k2dMakeStreamTag("2DPF"), CurrentVersion,
                            k2dParticleEffect::serialEntryTable_k2dParticleEffect, 2);

bool writeText(Stream& stream, const char* text)
{
   // The write is judged by the stream's status afterwards, which lets callers chain it with other
   // writes.
   stream.writeString(text);
   return stream.getStatus() == Stream::Ok;
}
} // namespace

bool k2dParticleEffect::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   // When the claim is refused, the effect ends here with success and writes nothing, so a
   // repeated visit does not fail the whole save.
   if (!k2dStreamFrame::claimSerialiseId(mEffectLastSerialiseID, serialiseId))
      return true;
   if (!Parent::saveStream(stream, serialiseId, serialiseKey) || !gFrame.writeHeader(stream))
      return false;

   if (!stream.write((S32)k2dParticleEffectGraphs::GraphCount))
      return false;
   // Each graph is preceded by its selection name, and the graph count goes in front of them all.
   for (U32 i = 0; i < k2dParticleEffectGraphs::GraphCount; ++i)
      if (!writeText(stream, k2dParticleEffectGraphs::getGraphName(i)) ||
          !mGraphs.getGraph(i)->saveStream(stream, serialiseId, serialiseKey))
         return false;
   // The selection is stored by name, since a pointer means nothing after loading. The flag comes
   // first so that the reader knows whether a name follows.
   if (!stream.write(mpCurrentGraph != nullptr))
      return false;
   if (mpCurrentGraph && !writeText(stream, mCurrentGraphName))
      return false;
   if (!stream.write(mUseEffectCollisions))
      return false;

   // Only emitters that still exist are written.
   S32 count = 0;
   // Uses the same test as the writing loop below. If the two differed, the count would not match
   // the blocks that follow and the loader would lose its place.
   for (U32 i = 0; i < mEmitters.size(); ++i)
      if (getLiveEmitter(i))
         ++count;
   if (!stream.write(count))
      return false;
   for (U32 i = 0; i < mEmitters.size(); ++i)
      if (k2dParticleEmitter* emitter = getLiveEmitter(i))
         if (!emitter->saveStream(stream, serialiseId, serialiseKey))
            return false;

   return stream.write(mEffectPlaying) && stream.write(mEffectAge) && stream.write(mWaitingForParticles) &&
          stream.write(mKillPending) && stream.write(mEffectLifeMode) && stream.write(mEffectTime);
}

bool k2dParticleEffect::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects,
                                   bool keepDrawOrder)
{
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   S32 version = 0;
   if (!gFrame.beginLoad(stream, version))
      return false;

   // Emitters already held are dropped first, so the loaded ones replace them and do not add to
   // them.
   clearEmitters();
   k2dStreamReader read(stream);
   char text[256];
   if (!k2dReadGraphBlock(*this, stream, read, text, gFrame))
      return false;
   // A version 1 stream has no such flag; reading one would consume the start of the emitter
   // count. The member then keeps its present value.
   if (version >= 2)
      read(mUseEffectCollisions);
   S32 emitterCount = 0;
   read(emitterCount);
   // Checked before the count is used as a loop limit.
   if (!read.ok())
      return gFrame.reportShortRead();

   SimObject* sceneObject = scene ? scene->getSceneObject() : nullptr;
   for (S32 i = 0; i < emitterCount; ++i)
   {
      k2dParticleEmitter* emitter = addEmitter(nullptr);
      if (!emitter)
      {
         Con::warnf("k2dParticleEmitter::loadStream - Unable to properly add emitter from disk");
         return false;
      }
      // A damaged emitter ends the load (a count from a damaged stream
      // would otherwise make emitters until memory runs out).
      if (!emitter->loadStream(stream, sceneObject, &objects, keepDrawOrder))
         return false;
      // Unnamed emitters are named by their place in the stream, counting from 0: the third
      // becomes "Emitter_2".
      if (!emitter->getEmitterName()[0])
      {
         char name[32];
         dSprintf(name, sizeof(name), "Emitter_%d", i);
         emitter->setEmitterName(name);
      }
   }

   read(mEffectPlaying);
   read(mEffectAge);
   read(mWaitingForParticles);
   read(mKillPending);
   read(mEffectLifeMode);
   read(mEffectTime);
   if (!read.ok())
      return gFrame.reportShortRead();
   // This is not stored but derived from the play flag just read, so it must come after it.
   mDeleteReady = !mEffectPlaying;
   return true;
}

void k2dParticleEffect::copyTo(SimObject* object)
{
   Parent::copyTo(object);
   if (!copyGoesOn(object))
      return;
   k2dParticleEffect* destination = dynamic_cast<k2dParticleEffect*>(object);
   // Copying onto itself has to stop here, because clearing the destination's emitters would wipe
   // out the very ones about to be copied.
   if (!destination || destination == this)
      return;
   destination->mUseEffectCollisions = mUseEffectCollisions;
   destination->mEffectLifeMode = mEffectLifeMode;
   destination->mEffectTime = mEffectTime;
   // The destination may already hold emitters (a field copy that loaded
   // its effect file): it ends with exactly the source's.
   destination->clearEmitters();
   for (U32 i = 0; i < mEmitters.size(); ++i)
   {
      k2dParticleEmitter* source = getLiveEmitter(i);
      if (!source)
         continue;
      if (k2dParticleEmitter* copy = destination->addEmitter(nullptr))
         source->copyTo(copy);
   }
   for (U32 i = 0; i < k2dParticleEffectGraphs::GraphCount; ++i)
      mGraphs.getGraph(i)->copyTo(*destination->mGraphs.getGraph(i));
   // Comes last so that playback starts with the emitters and graphs in place. The copy starts
   // afresh and does not take over the source's age, and only if it is in a scene graph.
   if (mEffectPlaying && destination->getSceneGraph())
      destination->playEffect(true);
}
