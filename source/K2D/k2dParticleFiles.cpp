// Emitter and effect files. A file holds one block as the objects' streams
// write it; saving stops the effect first (a file never holds particles)
// and writes a temporary file that replaces the old one only when every
// write succeeded.

#include "K2D/k2dParticleEffect.h"

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dUtility.h"
#include "console/consoleTypes.h"

#include "console/console.h"
#include "core/atomicFileWriter.h"
#include "core/resManager.h"
#include "core/stringTable.h"

namespace
{
/// A script file name expanded (tool form when asked) into buffer; the name
/// as given when the expansion fails.
const char* expandFileName(char* buffer, U32 size, const char* name, bool toolScript)
{
   const bool expanded = toolScript ? Con::expandToolScriptFilename(buffer, size, name)
                                    : Con::expandScriptFilename(buffer, size, name);
   // The result points into the caller's buffer or is the name argument itself, so it is good for
   // no longer than those two.
   return expanded ? buffer : name;
}
} // namespace

//----------------------------------------------------------------------------
// Emitter files

bool k2dParticleEmitter::saveEmitter(const char* fileName)
{
   k2dParticleEmitterParent* parent = getParent();
   // mParentObject is followed only once getParent() has given a parent; a missing parent and a
   // parent without a scene end in the same warning.
   k2dSceneGraphBase* scene = parent ? mParentObject->getSceneGraph() : nullptr;
   if (!scene)
   {
      Con::warnf("k2dParticleEmitter::saveEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   char buffer[1024];
   const char* name = expandFileName(buffer, sizeof(buffer), fileName, true);
   AtomicFileWriter writer;
   // Opened before the effect is stopped, so a file that cannot be opened leaves a running effect
   // as it was.
   if (!writer.open(name))
   {
      Con::warnf("k2dParticleEmitter::saveEmitter() - Could not open File '%s' for Emitter Save.", name);
      return false;
   }
   // The stop callback may delete the effect, and this emitter with it, or
   // take it out of its scene.
   SimObjectPtr<k2dParticleEmitter> alive(this);
   if (k2dParticleEffect* effect = dynamic_cast<k2dParticleEffect*>(mParentObject.getObject()))
      effect->stopEffect(false, false);
   // The guard pointer covers an emitter that is gone, isDeleted() one that is still in memory but
   // marked as deleted. Returning here leaves the writer without a commit.
   if (!alive || isDeleted())
      return false;
   scene = getParent() ? mParentObject->getSceneGraph() : nullptr;
   // The order of the tests matters: commit() is reached only after saveStream() has reported
   // success.
   if (!scene || !saveStream(writer, scene->getNextSerialiseID(), 1) || !writer.commit())
   {
      Con::warnf("k2dParticleEmitter::saveEmitter() - Error Saving Emitter!");
      return false;
   }
   return true;
}

bool k2dParticleEmitter::loadEmitter(const char* fileName)
{
   if (!getParent())
   {
      Con::warnf("k2dParticleEmitter::loadEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   char buffer[1024];
   const char* name = expandFileName(buffer, sizeof(buffer), fileName, false);
   Stream* stream = ResourceManager ? ResourceManager->openStream(name) : nullptr;
   if (!stream)
   {
      Con::warnf("k2dParticleEmitter::loadEmitter() - Could not Open File '%s' for Emitter Load.", name);
      return false;
   }
   k2dSceneGraphBase* scene = mParentObject->getSceneGraph();
   // Unlike saving, loading needs just a parent: without a scene the stream is read with a null
   // scene object.
   const bool loaded = loadStream(*stream, scene ? scene->getSceneObject() : nullptr, nullptr, true);
   // Closed before the result is looked at, so a failed load gives the stream back too.
   ResourceManager->closeStream(stream);
   if (!loaded)
   {
      Con::warnf("k2dParticleEmitter::loadEmitter() - Error Loading Emitter!");
      return false;
   }
   return true;
}

ConsoleMethod(k2dParticleEmitter, loadEmitter, bool, 3, 3, "(emitterFile$) - Loads a Particle Emitter.")
{
   return object->loadEmitter(argv[2]);
}

ConsoleMethod(k2dParticleEmitter, saveEmitter, bool, 3, 3, "(emitterFile$) - Save a Particle Emitter.")
{
   return object->saveEmitter(argv[2]);
}

//----------------------------------------------------------------------------
// Effect files

bool k2dParticleEffect::saveEffect(const char* fileName)
{
   if (!getSceneGraph())
   {
      Con::warnf("k2dParticleEffect::saveEffect() - Cannot Save-Effect; not in a scene!");
      return false;
   }
   char buffer[1024];
   const char* name = expandFileName(buffer, sizeof(buffer), fileName, true);
   AtomicFileWriter writer;
   if (!writer.open(name))
   {
      Con::warnf("k2dParticleEffect::saveEffect() - Could not open File '%s' for Effect Save.", name);
      return false;
   }
   SimObjectPtr<k2dParticleEffect> alive(this);
   stopEffect(false, false);
   // As in saveEmitter(), the stop callback can take this object away, so no member may be read
   // before this test.
   if (!alive || isDeleted())
      return false;
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene || !saveStream(writer, scene->getNextSerialiseID(), 1) || !writer.commit())
   {
      Con::warnf("k2dParticleEffect::saveEffect() - Error Saving Effect/Emitter(s)!");
      return false;
   }
   // Run after the commit, so the script finds the finished file. Nothing of this object is used
   // afterwards, which lets the callback delete it.
   Con::executef(this, 1, "onEffectSaved");
   return true;
}

bool k2dParticleEffect::loadEffect(const char* fileName)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene)
   {
      Con::warnf("k2dParticleEffect::loadEffect() - Cannot Load-Effect; not in a scene!");
      return false;
   }
   char buffer[1024];
   const char* name = expandFileName(buffer, sizeof(buffer), fileName, false);
   Stream* stream = ResourceManager ? ResourceManager->openStream(name) : nullptr;
   if (!stream)
   {
      Con::warnf("k2dParticleEffect::loadEffect() - Could not Open File '%s' for Effect Load.", name);
      return false;
   }
   tSerialiseList none;
   const bool loaded = loadStream(*stream, scene, none, true);
   ResourceManager->closeStream(stream);
   if (!loaded)
   {
      Con::warnf("k2dParticleEffect::loadEffect() - Error Loading Effect/Emitter(s)!");
      return false;
   }
   setLifetime(0.0f);
   // name may point into the local buffer, while the string table's copy outlives this call. The
   // expanded name is kept, not the one given, and a failed load returns before this line.
   mEffectFile = StringTable->insert(name);
   return true;
}

ConsoleMethod(k2dParticleEffect, loadEffect, bool, 3, 3,
              "(effectFile$) Loads a Particle Effect.\n@param effectFile File name from which to load desired "
              "effect\n@return Returns true on success.")
{
   return object->loadEffect(argv[2]);
}

ConsoleMethod(k2dParticleEffect, saveEffect, bool, 3, 3,
              "(effectFile$) Saves a Particle Effect to file.\n@param effectFile The name of the file to save the "
              "effect to.\n@return Returns true on success and false otherwise.")
{
   return object->saveEffect(argv[2]);
}

//----------------------------------------------------------------------------
// Persistent fields

namespace
{
// The field's object arrives as a SimObject behind a void pointer. It must be cast back to
// SimObject first, since the address of the derived object may differ.
k2dParticleEffect* effectOf(void* object)
{
   return static_cast<k2dParticleEffect*>(static_cast<SimObject*>(object));
}

// The result tells the console whether to store the text in the field itself: true lets it, false
// means the setter has done the work.
bool setEffectFileField(void* object, const char* data)
{
   return effectOf(object)->setEffectFile(data);
}

bool setUseEffectCollisionsField(void* object, const char* data)
{
   effectOf(object)->setUseEffectCollisions(dAtob(data));
   return false;
}

bool setEffectModeField(void* object, const char* data)
{
   k2dParticleEffect* effect = effectOf(object);
   // Mode and time are set by one call, so this setter passes the current time along and the time
   // setter passes the current mode.
   effect->setEffectLifeMode(k2dParticleEffect::getEffectLifeModeEnum(data), effect->getEffectTime());
   return false;
}

bool setEffectTimeField(void* object, const char* data)
{
   k2dParticleEffect* effect = effectOf(object);
   const F32 time = dAtof(data);
   // Negative times become 0, and so does a value that is not a number, since the comparison
   // fails: -3 gives 0, 2.5 stays 2.5.
   effect->setEffectLifeMode(effect->getEffectLifeMode(), time > 0.0f ? time : 0.0f);
   return false;
}
} // namespace

void k2dParticleEffect::initPersistFields()
{
   addProtectedField("effectFile", TypeFilename, Offset(mEffectFile, k2dParticleEffect), &setEffectFileField);
   addProtectedField("useEffectCollisions", TypeBool, Offset(mUseEffectCollisions, k2dParticleEffect),
                     &setUseEffectCollisionsField);
   addProtectedField("effectMode", TypeEnum, Offset(mEffectLifeMode, k2dParticleEffect), &setEffectModeField,
                     &defaultProtectedGetFn, 1, &effectLifeLookup);
   addProtectedField("effectTime", TypeF32, Offset(mEffectTime, k2dParticleEffect), &setEffectTimeField);
   Parent::initPersistFields();
}

// Returns true when the console should just store the name, false when the load has been tried
// here.
bool k2dParticleEffect::setEffectFile(const char* fileName)
{
   if (!getSceneGraph())
   {
      k2dSceneGraph* building = dynamic_cast<k2dSceneGraph*>(gLoadingSceneGraph.getObject());
      if (!building)
         return true;
      // loadEffect() refuses an effect without a scene, so during a scene load the effect is put
      // into that scene first.
      building->addToScene(this, true);
      if (!getSceneGraph())
         return true;
   }
   // The result is not passed on: on success loadEffect() has stored the expanded name itself, and
   // returning true would overwrite it with the text as given.
   loadEffect(fileName);
   return false;
}
