// The 3D shape object: construction, fields, the shape and its animation,
// detail, placement, skins and the per-tick update.

#include "K2D/k2dShape3D.h"

#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dStreamFrame.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "math/mathTypes.h"
#include "platform/platformFileIO.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <cstdio>
#include <cstring>
#include <string>

// Loads a 3D shape, plays one animation on it and turns it a little each tick, while holding the
// placement values that drawing reads. Script fields pass through the small setter functions below
// to the public setters that copyTo also calls, so the same checks apply on each route. setShape
// has to come first: it builds mShapeInstance and, when the shape has sequences, mAnimationThread,
// and the skin, animation, detail and trigger setters refuse without the instance. integrateObject
// then advances the thread, reports triggers to script and adds the spin to mShapeOrientation. A
// trigger callback may delete the object in the middle of that update.
IMPLEMENT_CONOBJECT(k2dShape3D);

namespace
{
/// Three numbers of a field value ("x y z"); missing ones read as 0.
Point3F readPoint(const char* data)
{
   Point3F p(0.0f, 0.0f, 0.0f);
   // Reading stops at the first word that is not a number, so "4 x 6" gives (4, 0, 0). Null text
   // leaves all three at 0.
   if (data)
      std::sscanf(data, "%f %f %f", &p.x, &p.y, &p.z);
   return p;
}

k2dShape3D* self(void* obj)
{
   // The cast has no check, so these setters may be registered only for fields of this class.
   return static_cast<k2dShape3D*>(obj);
}

bool setShapeField(void* obj, const char* data)
{
   // Returning false keeps the console from writing the raw text into the member, which would
   // replace the expanded path that setShape stored. The other field setters return false for the
   // same reason, so a refused value leaves the member as it was.
   self(obj)->setShape(data);
   return false;
}
bool setAnimationField(void* obj, const char* data)
{
   // The name is dropped when no shape is loaded yet, so script has to assign "shape" before
   // "animation".
   self(obj)->playAnimation(data, 0.0f, 0.0f);
   return false;
}
bool setDetailLevelField(void* obj, const char* data)
{
   self(obj)->setDetailLevel(dAtoi(data), 1.0f);
   return false;
}
bool setIntraDetailLevelField(void* obj, const char* data)
{
   k2dShape3D* shape = self(obj);
   // Without a shape the 0 is never used: setDetailLevel refuses the call and stores nothing.
   const S32 level = shape->hasShape() ? shape->getShapeInstance()->getCurrentDetail() : 0;
   shape->setDetailLevel(level, dAtof(data));
   return false;
}
bool setAngularVelocityField(void* obj, const char* data)
{
   // Fields hold radians in stored order, so nothing is converted or exchanged here, unlike in the
   // script method of the same purpose.
   self(obj)->setShapeAngularVelocity(readPoint(data));
   return false;
}
bool setOffsetField(void* obj, const char* data)
{
   self(obj)->setShapeOffset(readPoint(data));
   return false;
}
bool setRotationField(void* obj, const char* data)
{
   self(obj)->setShapeRotation(readPoint(data));
   return false;
}
bool setScaleField(void* obj, const char* data)
{
   // All three numbers are needed: "2" reads as (2, 0, 0), which setShapeScale refuses because y
   // and z are not above 0.
   self(obj)->setShapeScale(readPoint(data));
   return false;
}
}

k2dShape3D::k2dShape3D()
   : mShapeFile(StringTable->insert("")), mShapeInstance(nullptr), mAnimationThread(nullptr),
     mAnimationName(StringTable->insert("")), mDetailLevel(0), mIntraDetailLevel(1.0f), mShapeOrientation(0, 0, 0, 1),
     mShapeRotation(0, 0, 0), mShapeAngularVelocity(0, 0, 0), mSpinning(false), mTriggersActive(false),
     mShapeOffset(0, 0, 0), mShapeScale(1, 1, 1), mShape3DSerialiseID(0),
     mShape3DStreamHeaderID(k2dMakeStreamTag("2DS3"))
{
   // Going through the setters brings the derived members, mShapeOrientation and mSpinning, into
   // line with the plain values.
   setShapeRotation(Point3F(0, 0, 0));
   setShapeAngularVelocity(Point3F(0, 0, 0));
   setShapeOffset(Point3F(0, 0, 0));
   setShapeScale(Point3F(1, 1, 1));
   if (k2dSceneObjectDatablock* defaults = mDefaultConfig)
   {
      // These strings repeat the starting values set above; a change to one set has to be made in
      // the other as well.
      defaults->setDataField(StringTable->insert("detailLevel"), nullptr, "0");
      defaults->setDataField(StringTable->insert("intraDetailLevel"), nullptr, "1");
      defaults->setDataField(StringTable->insert("shapeAngularVelocity"), nullptr, "0 0 0");
      defaults->setDataField(StringTable->insert("shapeOffset"), nullptr, "0 0 0");
      defaults->setDataField(StringTable->insert("shapeRotation"), nullptr, "0 0 0");
      defaults->setDataField(StringTable->insert("shapeScale"), nullptr, "1 1 1");
   }
}

k2dShape3D::~k2dShape3D()
{
   unloadShape();
}

void k2dShape3D::initPersistFields()
{
   addProtectedField("shape", TypeFilename, Offset(mShapeFile, k2dShape3D), &setShapeField);
   addProtectedField("animation", TypeString, Offset(mAnimationName, k2dShape3D), &setAnimationField);
   addProtectedField("detailLevel", TypeS32, Offset(mDetailLevel, k2dShape3D), &setDetailLevelField);
   addProtectedField("intraDetailLevel", TypeF32, Offset(mIntraDetailLevel, k2dShape3D), &setIntraDetailLevelField);
   addProtectedField("shapeAngularVelocity", TypePoint3F, Offset(mShapeAngularVelocity, k2dShape3D),
                     &setAngularVelocityField);
   addProtectedField("shapeOffset", TypePoint3F, Offset(mShapeOffset, k2dShape3D), &setOffsetField);
   addProtectedField("shapeRotation", TypePoint3F, Offset(mShapeRotation, k2dShape3D), &setRotationField);
   addProtectedField("shapeScale", TypePoint3F, Offset(mShapeScale, k2dShape3D), &setScaleField);
   Parent::initPersistFields();
}

void k2dShape3D::onRemove()
{
   // The shape goes before the parent's removal work. The destructor calls unloadShape again,
   // which then finds null pointers and does nothing more.
   unloadShape();
   Parent::onRemove();
}

//---------------------------------------------------------------- shape

void k2dShape3D::unloadShape()
{
   // The thread belongs to the instance, so it has to be destroyed while the instance still
   // exists. Both pointers end as null, which is what the other methods test.
   if (mShapeInstance && mAnimationThread)
      mShapeInstance->destroyThread(mAnimationThread);
   mAnimationThread = nullptr;
   delete mShapeInstance;
   mShapeInstance = nullptr;
}

bool k2dShape3D::setShape(const char* fileName)
{
   // A null name returns before anything is released, so the current shape stays. Any other name
   // unloads first, and a failed load therefore leaves the object with no shape.
   if (!fileName)
   {
      Con::warnf("k2dShape3D::setShape() - Invalid Shape filename specified!");
      return false;
   }
   unloadShape();
   char expanded[1024];
   // When the expansion fails, the name is tried just as it was given.
   const char* path = Con::expandScriptFilename(expanded, sizeof(expanded), fileName) ? expanded : fileName;
   Resource<TSShape> shape;
   // An empty path is not sent to the loader; it ends in the warning below like a file that cannot
   // be loaded.
   if (ResourceManager && path[0])
      shape = ResourceManager->load(path);
   if (!shape || !shape.getObject())
   {
      Con::warnf("k2dShape3D::setShape() - Could not load shape '%s'.", fileName);
      return false;
   }
   mShapeFile = StringTable->insert(path);
   mShapeInstance = new TSShapeInstance(shape, true);
   mShapeInstance->setCurrentDetail(0, 1.0f);
   // A shape without sequences gets no thread, and that null is how playAnimation and the others
   // know there is nothing to play.
   if (shape->sequences.size() > 0)
      mAnimationThread = mShapeInstance->addThread();
   mShapeInstance->mTriggerStates = 0;
   return true;
}

bool k2dShape3D::setSkin(const char* skinSet, const char* skinName)
{
   if (!mShapeInstance)
   {
      Con::warnf("k2dShape3D::setSkin() - Cannot set skin without a shape! SkinSet:%s/SkinName:%s", skinSet, skinName);
      return false;
   }
   StringTableEntry dir = ResourceManager ? ResourceManager->getPathOf(mShapeFile) : nullptr;
   const std::string base = std::string(dir ? dir : "") + "/" + skinSet;
   // The material list can be shared with other instances of the same shape resource. Changing it
   // without a copy of its own would reskin those objects too.
   if (!mShapeInstance->mOwnMaterialList)
      mShapeInstance->cloneMaterialList();
   TSMaterialList* materials = mShapeInstance->getMaterialList();
   if (!materials)
      return true;
   for (U32 i = 0; i < materials->size(); ++i)
   {
      const char* name = materials->getMaterialName(i);
      if (!name)
         continue;
      // Only the extension comes from the material: every material of one
      // extension gets the same skin file.
      const char* dot = std::strrchr(name, '.');
      // With the shape in "data/shapes", skin set "knight", skin name "red" and a material
      // "body.png", the path becomes "data/shapes/knight/knight.red.png".
      std::string path = base;
      if (dot)
         path += "/" + std::string(skinSet) + "." + skinName + dot;
      materials->getMaterial(i).set(path.c_str(), MeshTexture, false);
   }
   return true;
}

bool k2dShape3D::getTextureFileList(Vector<StringTableEntry>& files)
{
   if (!mShapeInstance)
   {
      Con::warnf("k2dShape3D::getTextureFileList() - Cannot get a texture list from an invalid shape");
      return false;
   }
   if (!mShapeInstance->mOwnMaterialList)
      mShapeInstance->cloneMaterialList();
   static const char* const extensions[] = {".jpg", ".png", ".gif", ".bmp", ".bm8"};
   if (TSMaterialList* materials = mShapeInstance->getMaterialList())
   {
      for (U32 i = 0; i < materials->size(); ++i)
      {
         StringTableEntry texture = materials->getMaterial(i).getName();
         if (!texture || !texture[0])
            continue;
         // Material names carry no extension here, so each one is tried against the disk in this
         // order and the first hit wins: with both a .jpg and a .png present, only the .jpg is
         // listed. A texture with no matching file is left out.
         for (const char* extension : extensions)
         {
            const std::string candidate = std::string(texture) + extension;
            if (Platform::isFile(candidate.c_str()))
            {
               files.push_back(StringTable->insert(candidate.c_str()));
               break;
            }
         }
      }
   }
   StringTableEntry dir = ResourceManager ? ResourceManager->getPathOf(mShapeFile) : nullptr;
   TSShape* shape = mShapeInstance->getShape();
   // IFL entries are added as the shape's directory plus the name stored in the shape, with no
   // check that the file exists.
   for (const TSShapeInstance::IflMaterialInstance& ifl : mShapeInstance->getIflMaterialInstances())
   {
      const char* name = shape->getName(ifl.iflMaterial->nameIndex);
      const std::string path = std::string(dir ? dir : "") + "/" + (name ? name : "");
      files.push_back(StringTable->insert(path.c_str()));
   }
   return true;
}

//---------------------------------------------------------------- animation

void k2dShape3D::startSequence(S32 sequence, F32 startTime, F32 transitionTime, const char*)
{
   // Callers must already have checked the instance, the thread and the range of the index, since
   // none of them is tested here.
   const TSShape::Sequence& seq = mShapeInstance->getShape()->sequences[sequence];
   // On a cyclic sequence 1.0 is the same point as 0, so the start is held just below it: 1.0
   // becomes 0.9999. A sequence that does not loop may start at 1.0, its end. A negative start
   // such as -0.5 becomes 0 for both kinds.
   if (seq.isCyclic() && startTime > 0.9999f)
   {
      Con::warnf("k2dShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!");
      startTime = 0.9999f;
   }
   else if (startTime < 0.0f)
   {
      Con::warnf("k2dShape3D::playAnimation() - Cannot set start-time to <0!");
      startTime = 0.0f;
   }
   // Triggers left over from the previous sequence are dropped, or the next tick would report them
   // as if the new one had passed them.
   mShapeInstance->mTriggerStates = 0;
   // A transition time of 0 or less switches at once; a positive one blends from the current pose
   // over that time.
   if (transitionTime > 0.0f)
      mShapeInstance->transitionToSequence(mAnimationThread, sequence, startTime, transitionTime, true);
   else
      mShapeInstance->setSequence(mAnimationThread, sequence, startTime);
}

bool k2dShape3D::playAnimation(const char* name, F32 startTime, F32 transitionTime)
{
   if (!mShapeInstance)
   {
      Con::printf("k2dShape3D::playAnimation() - Cannot play animation without valid shape!");
      return false;
   }
   if (!mAnimationThread)
   {
      Con::printf("k2dShape3D::playAnimation() - Cannot play animation; shape has no animations!");
      return false;
   }
   // A null name takes the same path as an unknown one: index -1, a warning and false, with the
   // running sequence untouched.
   const S32 sequence = name ? mShapeInstance->getShape()->findSequence(name) : -1;
   if (sequence < 0)
   {
      Con::warnf("k2dShape3D::playAnimationName() - Attempt to play invalid sequence name '%s'.", name ? name : "");
      return false;
   }
   startSequence(sequence, startTime, transitionTime, "playAnimation");
   // The name is kept only once the sequence has started, so copyTo has a name that was valid for
   // this shape.
   mAnimationName = StringTable->insert(name);
   return true;
}

bool k2dShape3D::playAnimationSequence(S32 sequence, F32 startTime, F32 transitionTime)
{
   if (!mShapeInstance)
   {
      Con::printf("k2dShape3D::playAnimationSequence() - Cannot play animation sequence without valid shape!");
      return false;
   }
   if (!mAnimationThread)
   {
      Con::printf("k2dShape3D::playAnimationSequence() - Cannot play animation; shape has no animations!");
      return false;
   }
   const S32 count = mShapeInstance->getShape()->sequences.size();
   if (sequence < 0 || sequence >= count)
   {
      Con::warnf("k2dShape3D::playAnimationSequence() - Attempt to play animation sequence %d; object only has %d "
                 "animation sequences!",
                 sequence, count);
      return false;
   }
   startSequence(sequence, startTime, transitionTime, "playAnimationSequence");
   return true;
}

bool k2dShape3D::setTimeScale(F32 timeScale)
{
   if (!mShapeInstance)
   {
      Con::printf("k2dShape3D::setTimeScale() - Cannot set time-scale without valid shape!");
      return false;
   }
   if (!mAnimationThread)
   {
      Con::printf("k2dShape3D::setTimeScale() - Cannot set time-scale; shape has no animations!");
      return false;
   }
   mShapeInstance->setTimeScale(mAnimationThread, timeScale);
   return true;
}

bool k2dShape3D::setTriggerActive(bool active)
{
   if (!mShapeInstance)
   {
      Con::printf("k2dShape3D::setTriggerActive() - Cannot set trigger status without valid shape!");
      return false;
   }
   // The flag belongs to the object and outlives a change of shape. Clearing the states keeps
   // triggers passed while reporting was off from arriving all at once.
   mTriggersActive = active;
   mShapeInstance->mTriggerStates = 0;
   return true;
}

//---------------------------------------------------------------- detail and placement

bool k2dShape3D::setDetailLevel(S32 level, F32 intraLevel)
{
   if (!mShapeInstance)
   {
      Con::printf("k2dShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!");
      return false;
   }
   const S32 count = mShapeInstance->getNumDetails();
   // -1 draws nothing; anything below would index outside the details.
   if (level >= count || level < -1)
   {
      Con::printf("k2dShape3D::setDetailLevel() - Cannot set detail (%d); valid detail levels are 0 to %d!", level,
                  count - 1);
      return false;
   }
   // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
   if (!(intraLevel >= 0.0f && intraLevel <= 1.0f))
   {
      Con::printf("k2dShape3D::setDetailLevel() - Cannot set intra-detail (%f); must be in the range 0.0 to 1.0!",
                  intraLevel);
      return false;
   }
   // The values are only stored here; drawShape hands them to the instance before each render. A
   // refused call changes neither of them.
   mDetailLevel = level;
   mIntraDetailLevel = intraLevel;
   return true;
}

void k2dShape3D::setShapeRotation(const Point3F& rotation)
{
   // This replaces the orientation outright, so any turning that the spin has added is lost.
   // mShapeRotation keeps the angles given here and does not follow the spin.
   mShapeRotation = rotation;
   mShapeOrientation.set(EulerF(rotation.x, rotation.y, rotation.z));
   // No negative zeros: the stream keeps the orientation's bytes.
   QuatF& q = mShapeOrientation;
   // Adding +0 turns -0 into +0 and leaves other values alone.
   q.set(q.x + 0.0f, q.y + 0.0f, q.z + 0.0f, q.w + 0.0f);
}

void k2dShape3D::setShapeAngularVelocity(const Point3F& velocity)
{
   mShapeAngularVelocity = velocity;
   // The flag spares integrateObject the quaternion work on each tick while the velocity is zero.
   mSpinning = !velocity.isZero();
}

void k2dShape3D::setShapeOffset(const Point3F& offset)
{
   mShapeOffset = offset;
}

bool k2dShape3D::setShapeScale(const Point3F& scale)
{
   // Zero is refused as well as negative values, and so is NaN, since it fails the comparison. The
   // former scale then stays.
   if (!(scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f))
   {
      Con::warnf("k2dShape3D::setShapeScale() - Scale components cannot be negative!");
      return false;
   }
   mShapeScale = scale;
   return true;
}

//---------------------------------------------------------------- copies and ticks

void k2dShape3D::copyTo(SimObject* destination)
{
   Parent::copyTo(destination);
   if (!copyGoesOn(destination))
      return;
   k2dShape3D* object = dynamic_cast<k2dShape3D*>(destination);
   // Another type of destination gets only the parent's part. Copying onto itself has to stop
   // here, as setShape would unload the very shape being copied.
   if (!object || object == this)
      return;
   // The shape has to be first: setDetailLevel and playAnimation refuse while the destination has
   // none.
   object->setShape(mShapeFile);
   object->setDetailLevel(mDetailLevel, mIntraDetailLevel);
   object->setShapeAngularVelocity(mShapeAngularVelocity);
   object->setShapeOffset(mShapeOffset);
   // The copy starts from the angles last set, not from the orientation the spin has reached.
   object->setShapeRotation(mShapeRotation);
   object->setShapeScale(mShapeScale);
   if (mAnimationName && mAnimationName[0])
      object->playAnimation(mAnimationName, 0.0f, 0.0f);
}

bool k2dShape3D::reportTriggers()
{
   // This pointer becomes null when the object is destroyed, so it can be tested after a callback
   // when members can no longer be read. The caller must make sure that mShapeInstance is set on
   // entry.
   SimObjectPtr<k2dShape3D> keep(this);
   char text[8];
   for (U32 trigger = 1; trigger <= 32; ++trigger)
   {
      // Passing true clears the state as it is read, so one passing of a trigger is reported once.
      if (!mShapeInstance->getTriggerState(trigger, true))
         continue;
      dSprintf(text, sizeof(text), "%u", trigger);
      Con::executef(this, 2, "onAnimationTrigger", text);
      // The callback may delete the object or drop its shape.
      if (!keep || isDeleted() || !mShapeInstance || !mTriggersActive)
         return keep && !isDeleted();
   }
   return true;
}

void k2dShape3D::integrateObject(F32 sceneTime, F32 elapsedTime)
{
   Parent::integrateObject(sceneTime, elapsedTime);
   // A 3D shape never turns as a 2D object.
   mPhysics.setRotation(0.0f);
   if (mShapeInstance)
   {
      if (mAnimationThread)
      {
         // Advancing the time moves the thread and collects the triggers it passes; animate then
         // builds the pose. Triggers are reported after both, so a callback sees the new pose.
         mShapeInstance->advanceTime(elapsedTime, mAnimationThread);
         mShapeInstance->animate();
      }
      // On false the object may be gone, so the method returns without touching another member.
      if (mTriggersActive && !reportTriggers())
         return;
   }
   // The spin needs no shape, so an object turns on even when a callback has just dropped its
   // shape.
   if (mSpinning)
   {
      // A velocity of (0, 0, 1.5) over an elapsed time of 0.02 gives a step of 0.03 radians about
      // z, which is multiplied onto the current orientation.
      const Point3F step = mShapeAngularVelocity * elapsedTime;
      mShapeOrientation = mShapeOrientation * QuatF(EulerF(step.x, step.y, step.z));
      // Rounding changes the quaternion's length a little with each product; without this the
      // error would build up and distort the drawn shape.
      mShapeOrientation.normalize();
   }
}
