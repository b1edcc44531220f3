// Copies of scene objects: through the object stream (copy, clone and copy
// files) and by copying fields (copyTo and the clone that brings
// behaviours). Copies are never mounted; they keep the place they were
// loaded at.

#include "K2D/k2dSceneObject.h"

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dStreamFrame.h"
#include "component/behaviorTemplate.h"
#include "console/console.h"
#include "core/atomicFileWriter.h"
#include "core/memoCast.h"
#include "core/resManager.h"
#include "core/stringTable.h"

namespace
{
/// A script file name expanded (tool form when asked) into buffer; the name
/// as given when the expansion fails.
const char* expandName(char* buffer, U32 size, const char* name, bool toolScript)
{
   const bool expanded = toolScript ? Con::expandToolScriptFilename(buffer, size, name)
                                    : Con::expandScriptFilename(buffer, size, name);
   return expanded ? buffer : name;
}

/// The memory stream copies go through: one per thread, kept with its room
/// from one copy to the next; a copy made while another is under way (by
/// script the load runs) takes a stream of its own.
class CopyStream
{
   /// Room kept between copies; a larger stream gives its room back.
   static const U32 KeptRoom = 64u << 10;
   k2dMemoryStream mOwn;
   k2dMemoryStream* mStream;

   static k2dMemoryStream& shared()
   {
      static thread_local k2dMemoryStream stream;
      return stream;
   }
   static bool& busy()
   {
      static thread_local bool flag = false;
      return flag;
   }

public:
   CopyStream() : mStream(&mOwn)
   {
      if (busy())
         return;
      busy() = true;
      mStream = &shared();
      mStream->reset();
   }
   ~CopyStream()
   {
      if (mStream == &mOwn)
         return;
      mStream->reset(KeptRoom);
      busy() = false;
   }
   CopyStream(const CopyStream&) = delete;
   CopyStream& operator=(const CopyStream&) = delete;
   k2dMemoryStream& stream() { return *mStream; }
};

/// Writes source under a new id of the scene and reads it back into target.
/// 1 when the save failed, 2 when the load failed, 0 on success.
S32 streamCopy(k2dSceneObject* source, k2dSceneObject* target, k2dSceneGraphBase* scene)
{
   CopyStream scratch;
   k2dMemoryStream& stream = scratch.stream();
   if (!source->saveStream(stream, scene->getNextSerialiseID(), 1))
      return 1;
   stream.rewind();
   k2dSceneObject::tSerialiseList none;
   return target->loadStream(stream, scene, none, true) ? 0 : 2;
}

/// A new, unregistered object of the class, or null when the class cannot
/// make one or makes no scene object.
k2dSceneObject* createSceneObject(const char* className)
{
   ConsoleObject* made = AbstractClassRep::create(className);
   k2dSceneObject* object = memoCast<k2dSceneObject>(made);
   if (!object)
      delete made;
   return object;
}
}

bool k2dSceneObject::copy(k2dSceneObject* source, bool copyFields)
{
   if (!source)
      return false;
   if (source->getClassName() != getClassName())
   {
      Con::warnf("k2dSceneObject::copy() - Cannot Copy; Objects are not the same type! (%s)->(%s)",
                 source->getClassName(), getClassName());
      return false;
   }
   k2dSceneGraphBase* scene = source->getSceneGraph();
   if (!scene)
   {
      Con::warnf("k2dSceneObject::copy() - Cannot Copy Source Object (%d); not in a scene!", (S32)source->getId());
      return false;
   }
   if (getSceneGraph() != scene)
   {
      // Leaving and joining run scripts, which may delete this object, the
      // source or its scene, or move this object elsewhere: no copy then.
      SimObjectPin self(this), keptSource(source), keptScene(scene->getSceneObject());
      if (k2dSceneGraphBase* current = getSceneGraph())
         current->removeFromScene(this);
      if (!SimObject::isAlive(this) || !SimObject::isAlive(source) || !SimObject::isAlive(keptScene.get()) ||
          getSceneGraph())
         return false;
      scene->addToScene(this, true);
      if (!SimObject::isAlive(this) || !SimObject::isAlive(source) || getSceneGraph() != scene ||
          source->getSceneGraph() != scene)
         return false;
   }
   readyForStreamCopy(source);
   switch (streamCopy(source, this, scene))
   {
   case 1:
      Con::warnf("k2dSceneObject::copy() - Error saving Copy-stream!");
      return false;
   case 2:
      Con::warnf("k2dSceneObject::copy() - Error loading Copy-stream!");
      return false;
   default:
      break;
   }
   if (copyFields)
      assignFieldsFrom(source);
   return true;
}

bool k2dSceneObject::clone(k2dSceneObject*& out, bool copyFields)
{
   out = nullptr;
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene)
   {
      Con::warnf("k2dSceneObject::clone() - Cannot Clone Object (%d); not in a scene!", (S32)getId());
      return false;
   }
   k2dSceneObject* object = createSceneObject(getClassName());
   if (!object)
   {
      Con::warnf("k2dSceneGraph::clone() - Could not create Classname '%s'.", getClassName());
      return false;
   }
   object->setModStaticFields(true);
   object->setModDynamicFields(true);
   // The copy is put together before it registers: it joins this object's
   // scene (so registration finds it in one and the default scene does not
   // take it), reads this object's stream, then takes the fields, its script
   // class and superclass among them, so registration links it into them.
   // Unregistered, it hears nothing meanwhile: no script of the copy runs
   // before its class's onAdd, and it hears that it joined its scene once,
   // after that.
   scene->addToScene(object, true);
   S32 failure = 2;
   if (object->getSceneGraph() == scene)
   {
      object->readyForStreamCopy(this);
      failure = streamCopy(this, object, scene);
   }
   if (failure)
   {
      Con::warnf(failure == 1 ? "k2dSceneObject::clone() - Error saving Clone-stream!"
                              : "k2dSceneObject::clone() - Error loading Clone-stream!");
      delete object;
      return false;
   }
   if (copyFields)
      object->assignStreamCloneFields(this);
   // The copy's registration runs its scripts, which may delete this object
   // (with the scene, say).
   SimObjectPin source(this);
   if (!object->registerObject())
   {
      Con::warnf("k2dSceneGraph::clone() - Could not register object '%s'", getClassName());
      delete object;
      return false;
   }
   if (SimObject::isAlive(object))
      object->onStreamCloneRegistered();
   out = object;
   return true;
}

void k2dSceneObject::assignStreamCloneFields(k2dSceneObject* source)
{
   assignFieldsFrom(source, StringTable->insert("scenegraph"));
}

k2dSceneObject* k2dSceneObject::clone()
{
   k2dSceneObject* object = createSceneObject(getClassName());
   if (!object)
   {
      Con::errorf("k2dSceneObject::cloneWithBehaviors - Unable to create cloned object.");
      return nullptr;
   }
   object->setModStaticFields(true);
   object->setModDynamicFields(true);
   object->assignFieldsFrom(this);
   // The clone's scripts (its registration, its behaviours, its scene's
   // callbacks) may delete this object or the clone. A clone whose source
   // went before it was whole is deleted: the answer is then none.
   SimObjectPin source(this);
   if (!object->registerObject())
   {
      Con::warnf("k2dSceneObject::cloneWithBehaviors() - Unable to register cloned object.");
      delete object;
      return nullptr;
   }
   SimObjectPin made(object);
   if (SimObject::isAlive(this))
      copyTo(object);
   if (!SimObject::isAlive(this))
      object->deleteObject();
   return SimObject::isAlive(object) ? object : nullptr;
}

bool k2dSceneObject::copyGoesOn(SimObject* destination) const
{
   return SimObject::isAlive(destination) && SimObject::isAlive(this);
}

void k2dSceneObject::copyTo(SimObject* destination)
{
   Parent::copyTo(destination);
   k2dSceneObject* object = memoCast<k2dSceneObject>(destination);
   if (!object || object == this)
      return;
   SimObjectPin source(this), target(object);

   if (k2dSceneObjectDatablock* config = mConfigDataBlock)
   {
      if (k2dSceneObjectDatablock* previous = object->mConfigDataBlock)
         previous->removeSceneObjectReference(object);
      object->mConfigDataBlock = config;
      config->addSceneObjectReference(object);
   }

   object->mUseMouseEvents = mUseMouseEvents;
   object->mPaused = mPaused;
   object->mVisible = mVisible;
   object->mLifetime = mLifetime;

   object->setPosition(mPhysics.getPosition());
   object->setSize(mPhysics.getSize());
   object->setRotation(mPhysics.getRotation());
   object->setAutoRotation(mPhysics.getAutoRotation());
   object->setFlip(mFlipX, mFlipY);

   object->mSortPoint = mSortPoint;
   object->mLayer = mLayer;
   object->mLayerMask = mLayerMask;
   object->mGraphGroup = mGraphGroup;
   object->mGraphGroupMask = mGraphGroupMask;
   object->mMountRotation = mMountRotation;
   object->mAutoMountRotation = mAutoMountRotation;

   object->setWorldLimit(mWorldLimitMode, mWorldLimitMin, mWorldLimitMax, mWorldLimitCallback);

   // Member copies: what the setters would derive (the active flags of the
   // constant force and the damping) stays as the destination had it.
   object->mCollisionActiveSend = mCollisionActiveSend;
   object->mCollisionActiveReceive = mCollisionActiveReceive;
   object->mCollisionPhysicsSend = mCollisionPhysicsSend;
   object->mCollisionPhysicsReceive = mCollisionPhysicsReceive;
   object->mCollisionGroups = mCollisionGroups;
   object->mCollisionLayers = mCollisionLayers;
   object->mCollisionCallback = mCollisionCallback;
   k2dPhysics& to = object->mPhysics;
   const k2dPhysics& from = mPhysics;
   to.mCollisionPolyScale = from.mCollisionPolyScale;
   to.mCollisionCircleScale = from.mCollisionCircleScale;
   to.mCollisionMaxIterations = from.mCollisionMaxIterations;
   to.mCollisionDetectionMode = from.mCollisionDetectionMode;
   to.mCollisionResponseMode = from.mCollisionResponseMode;
   to.mCollisionCircleSuperscribed = from.mCollisionCircleSuperscribed;
   object->mBlending = mBlending;
   object->mSrcBlendFactor = mSrcBlendFactor;
   object->mDstBlendFactor = mDstBlendFactor;
   object->mBlendColour = mBlendColour;
   object->mUsesPhysics = mUsesPhysics;
   to.mConstantForce = from.mConstantForce;
   to.mGraviticConstantForce = from.mGraviticConstantForce;
   to.mForceScale = from.mForceScale;
   to.mImmovable = from.mImmovable;
   to.mForwardMovementOnly = from.mForwardMovementOnly;
   to.mAutoMassInertia = from.mAutoMassInertia;
   to.mMass = from.mMass;
   to.mInertialMoment = from.mInertialMoment;
   to.mDensity = from.mDensity;
   to.mDynamicFriction = from.mDynamicFriction;
   to.mRestitution = from.mRestitution;
   to.mDamping = from.mDamping;
   to.mGrossLinearVelocity = from.mGrossLinearVelocity;
   to.mGrossAngularVelocity = from.mGrossAngularVelocity;
   to.mMinLinearVelocity = from.mMinLinearVelocity;
   to.mMaxLinearVelocity = from.mMaxLinearVelocity;
   to.mMinAngularVelocity = from.mMinAngularVelocity;
   to.mMaxAngularVelocity = from.mMaxAngularVelocity;

   for (const tMountNode& node : mMountNodes)
      object->addLinkPoint(node.mLocalMountPosition);

   object->mMountOffset = mMountOffset;
   object->mMountForce = mMountForce;
   object->mMountTrackRotation = mMountTrackRotation;
   object->mMountOwned = mMountOwned;
   object->mMountInheritAttributes = mMountInheritAttributes;

   if (k2dSceneGraphBase* current = object->getSceneGraph())
   {
      current->removeFromScene(object);
      if (!copyGoesOn(object))
         return;
   }
   object->assignDynamicFieldsFrom(this);
   for (S32 index = 0; index < getBehaviorCount(); ++index)
   {
      BehaviorInstance* behavior = getBehavior(index);
      BehaviorTemplate* behaviorTemplate = behavior ? behavior->getTemplate() : nullptr;
      if (!behaviorTemplate)
         continue;
      SimObjectPin keptBehavior(behavior);
      BehaviorInstance* instance = behaviorTemplate->createInstance();
      if (!copyGoesOn(object))
      {
         if (instance)
            instance->deleteObject();
         return;
      }
      if (!instance)
         continue;
      if (SimObject::isAlive(behavior))
         instance->assignDynamicFieldsFrom(behavior);
      SimObjectPin added(instance);
      if (!object->addBehavior(instance) && SimObject::isAlive(instance))
         instance->deleteObject();
      if (!copyGoesOn(object))
         return;
   }

   // The polygon is copied first: the calls below may run script.
   const Vector<k2dVector> polygon = mPhysics.mCollisionPolyBasis;
   k2dSceneGraphBase* scene = getSceneGraph();
   SimObjectPin keptScene(scene ? scene->getSceneObject() : nullptr);
   // A script that heard the copy leave its scene (or a behaviour's) may
   // have put it into another: it stays wholly there, as a moved object
   // does, and does not join this object's scene as well.
   if (scene && !object->getSceneGraph())
      scene->addToScene(object, false);
   if (!copyGoesOn(object))
      return;
   object->updateSpatialConfig(true);
   object->setCollisionPolyCustom(polygon.size(), polygon.address());
   Con::executef(object, 1, "onAdd");
   if (scene && SimObject::isAlive(object) && SimObject::isAlive(keptScene.get()) && scene == object->getSceneGraph())
      Con::executef(object, 2, "onAddToScene", scene->getSceneObject()->getIdString());
}

bool k2dSceneObject::saveCopy(const char* fileName)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene)
   {
      Con::warnf("k2dSceneObject::saveCopy() - Cannot Save a Copy; not in a scene!");
      return false;
   }
   char buffer[1024];
   const char* name = expandName(buffer, sizeof(buffer), fileName, true);
   AtomicFileWriter writer;
   if (!writer.open(name))
   {
      Con::warnf("k2dSceneObject::saveCopy() - Could not open File '%s' for Copy.", name);
      return false;
   }
   if (!saveStream(writer, scene->getNextSerialiseID(), 1) || !writer.commit())
   {
      Con::warnf("k2dSceneObject::saveCopy() - Error Saving Copy!");
      return false;
   }
   return true;
}

bool k2dSceneObject::loadCopy(const char* fileName)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene)
   {
      Con::warnf("k2dSceneObject::loadCopy() - Cannot Load a copy; not in a scene!");
      return false;
   }
   char buffer[1024];
   const char* name = expandName(buffer, sizeof(buffer), fileName, false);
   Stream* stream = ResourceManager ? ResourceManager->openStream(name) : nullptr;
   if (!stream)
   {
      Con::warnf("k2dSceneObject::loadCopy() - Could not Open File '%s' for Copy.", name);
      return false;
   }
   tSerialiseList none;
   bool loaded;
   {
      const k2dStreamSource source(name);
      loaded = loadStream(*stream, scene, none, true);
   }
   ResourceManager->closeStream(stream);
   if (!loaded)
   {
      Con::warnf("k2dSceneObject::loadCopy() - Error Loading Copy!");
      return false;
   }
   return true;
}
