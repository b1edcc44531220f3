// The scene object's "2DSO" block: the serialise key, tag and version, the
// object's own state, the body's "2DPM" block and, when mounted, the mount.
// Version 11 is written; 8 to 10 are still read. Every fixed value is read
// before any is applied, so a stream refused or cut short before the mount
// block leaves the object as it was. A float of the pose or the mount that
// is not a finite number is refused alone, with a warning: its setting keeps
// the object's value and the rest is applied.

#include "K2D/k2dSceneObject.h"

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"

namespace
{
// Saving writes the object's members straight to the stream, while loading goes through plain
// structs first. loadStream fills a SceneObjectValues with readValues, lets keepFiniteValues swap
// unusable floats for the object's own, loads the physics block, and only then applies the values.
// The mount comes last, as it needs the object's pose in place and a parent found by
// findSerialiseKey among the objects already read. Nothing in the stream labels the single values,
// so the write order in saveStream and the read order in readValues and readMount must stay the
// same.
const S32 CurrentVersion = 11;
// Each version listed here relies on gates in the readers and in loadStream: 9 added the mouse
// event flag and the mount pre-rotation, 10 the paused flag, 11 the sort point. A new version
// needs its row here as well as its own gates.
const k2dStreamFrame::Version gVersions[] = {{8, true}, {9, false}, {10, false}, {11, false}};
const k2dStreamFrame gFrame("k2dSceneObject", k2dMakeStreamTag("2DSO"), CurrentVersion, gVersions,
                            sizeof(gVersions) / sizeof(gVersions[0]));

/// The fixed values of a block, read before any is applied.
struct SceneObjectValues
{
   // Defaults stand in for what an older stream lacks, but they are not applied: loadStream
   // repeats the version gates, so a version 8 stream leaves the object's own paused flag alone
   // instead of forcing false.
   bool integrated = false, enabled = true, paused = false, visible = true;
   F32 mountRotation = 0.0f;
   bool flipX = false, flipY = false;
   k2dVector sortPoint;
   U32 layer = 0, graphGroup = 0;
   F32 lifetime = 0.0f;
   S32 worldLimitMode = 0;
   k2dVector worldLimitMin, worldLimitMax;
   bool worldLimitCallback = false;
   F32 autoMountRotation = 0.0f;
   bool activeSend = false, activeReceive = false, physicsSend = false, physicsReceive = false;
   U32 collisionLayers = 0, collisionGroups = 0;
   bool collisionCallback = false, collisionSuppress = false;
   bool blending = false;
   S32 srcBlendFactor = 0, dstBlendFactor = 0;
   ColorF blendColour;
   S32 drawOrder = 0;
   bool useMouseEvents = false;
};

/// The mount block that follows a set "mounted" flag.
struct MountValues
{
   // The key the parent held when this object was saved. It only has meaning against the objects
   // of the same load, through findSerialiseKey.
   U32 parentKey = 0;
   k2dVector offset;
   F32 force = 0.0f;
   bool trackRotation = false;
   // Stays 0 for a version 8 stream, where loadStream then leaves the rotation untouched.
   F32 preRotation = 0.0f;
   bool owned = false, inherit = false;
};

// The sequence of reads is the format itself, so a setting may only be inserted behind a version
// gate and at the place where saveStream writes it. Success is asked once, after the last read, so
// v may be partly filled when this returns false and must then be dropped.
bool readValues(Stream& stream, S32 version, SceneObjectValues& v)
{
   k2dStreamReader read(stream);
   read(v.integrated);
   read(v.enabled);
   // The flag sits between enabled and visible. Reading it from a version 9 stream would consume
   // the visible flag and shift every value after it.
   if (version >= 10)
      read(v.paused);
   read(v.visible);
   read(v.mountRotation);
   read(v.flipX);
   read(v.flipY);
   if (version >= 11)
      read(v.sortPoint);
   read(v.layer);
   read(v.graphGroup);
   read(v.lifetime);
   read(v.worldLimitMode);
   // saveStream writes a vector as two separate floats, x then y, and this read has to take them
   // in that order.
   read(v.worldLimitMin);
   read(v.worldLimitMax);
   read(v.worldLimitCallback);
   read(v.autoMountRotation);
   read(v.activeSend);
   read(v.activeReceive);
   read(v.physicsSend);
   read(v.physicsReceive);
   read(v.collisionLayers);
   read(v.collisionGroups);
   read(v.collisionCallback);
   read(v.collisionSuppress);
   read(v.blending);
   read(v.srcBlendFactor);
   read(v.dstBlendFactor);
   read(v.blendColour);
   read(v.drawOrder);
   if (version >= 9)
      read(v.useMouseEvents);
   return read.ok();
}

/// The object's own value for each setting whose value read is not finite.
void keepFiniteValues(const k2dSceneObject& object, SceneObjectValues& v)
{
   if (!gFrame.checkFinite("mount rotation", v.mountRotation))
      v.mountRotation = object.mMountRotation;
   // The world limit is one setting: its mode, box and callback go together.
   if (!gFrame.checkFinite("world limit minimum", v.worldLimitMin) ||
       !gFrame.checkFinite("world limit maximum", v.worldLimitMax))
   {
      // One bad corner discards the whole group. With a minimum of (NaN, 0) and a maximum of (50,
      // 50), the good maximum and the mode just read are dropped too, since a new mode with an old
      // box would be a limit nobody set.
      v.worldLimitMode = (S32)object.mWorldLimitMode;
      v.worldLimitMin = object.mWorldLimitMin;
      v.worldLimitMax = object.mWorldLimitMax;
      v.worldLimitCallback = object.mWorldLimitCallback;
   }
   if (!gFrame.checkFinite("auto mount rotation", v.autoMountRotation))
      v.autoMountRotation = object.mAutoMountRotation;
}

// Called only after a set mounted flag. Version 8 goes straight from the track rotation flag to
// the owned flag, hence the gate between them.
bool readMount(Stream& stream, S32 version, MountValues& m)
{
   k2dStreamReader read(stream);
   read(m.parentKey);
   read(m.offset);
   read(m.force);
   read(m.trackRotation);
   if (version >= 9)
      read(m.preRotation);
   read(m.owned);
   read(m.inherit);
   return read.ok();
}
}

bool k2dSceneObject::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   // A refused claim writes nothing and still counts as success, so the caller must not take true
   // to mean that a block was added to the stream.
   if (!k2dStreamFrame::claimSerialiseId(mLastSerialiseID, serialiseId))
      return true;
   // Stored in the object as well as written, because an object mounted on this one writes this
   // member as its parent key. The key precedes the header, as loadStream reads it before
   // beginLoad.
   mSerialiseKey = serialiseKey;
   if (!stream.write(serialiseKey))
      return false;
   if (!gFrame.writeHeader(stream))
      return false;

   // Each step is joined with &&, so the first failed write stops the ones after it. There are no
   // version gates here because only the newest layout is written.
   bool ok = stream.write(mIntegrated) && stream.write(isEnabled()) && stream.write(mPaused);
   ok = ok && stream.write(mVisible) && stream.write(mMountRotation);
   ok = ok && stream.write(mFlipX) && stream.write(mFlipY);
   ok = ok && stream.write(mSortPoint.x) && stream.write(mSortPoint.y);
   ok = ok && stream.write(mLayer) && stream.write(mGraphGroup) && stream.write(mLifetime);
   // The cast fixes the type on the stream to the S32 that SceneObjectValues reads back, whatever
   // the enum's own type is.
   ok = ok && stream.write((S32)mWorldLimitMode) && stream.write(mWorldLimitMin.x) && stream.write(mWorldLimitMin.y) &&
        stream.write(mWorldLimitMax.x) && stream.write(mWorldLimitMax.y) && stream.write(mWorldLimitCallback);
   ok = ok && stream.write(mAutoMountRotation);
   ok = ok && stream.write(mCollisionActiveSend) && stream.write(mCollisionActiveReceive) &&
        stream.write(mCollisionPhysicsSend) && stream.write(mCollisionPhysicsReceive);
   ok = ok && stream.write(mCollisionLayers) && stream.write(mCollisionGroups);
   ok = ok && stream.write(mCollisionCallback) && stream.write(mCollisionSuppress);
   ok = ok && stream.write(mBlending) && stream.write(mSrcBlendFactor) && stream.write(mDstBlendFactor);
   ok = ok && stream.write(mBlendColour) && stream.write(mDrawOrder) && stream.write(mUseMouseEvents);
   // The physics block lies between the fixed values and the mounted flag, and loadStream depends
   // on finding it there.
   ok = ok && mPhysics.saveStream(stream, serialiseId, serialiseKey);

   const bool mounted = mMountedTo != nullptr;
   ok = ok && stream.write(mounted);
   if (ok && mounted)
   {
      // The parent's key is taken as it stands now, so the parent should have received its key for
      // this save already. Loading needs the same order, since it looks only among objects read
      // earlier.
      ok = stream.write(mMountedTo->mSerialiseKey) && stream.write(mMountOffset.x) && stream.write(mMountOffset.y) &&
           stream.write(mMountForce) && stream.write(mMountTrackRotation) && stream.write(mMountPreRotation) &&
           stream.write(mMountOwned) && stream.write(mMountInheritAttributes);
   }
   return ok && stream.getStatus() == Stream::Ok;
}

bool k2dSceneObject::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder)
{
   // Held in a local until the physics block has loaded, so a refused stream does not change the
   // key by which others find this object.
   U32 key;
   if (!stream.read(&key))
      return false;
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;
   SceneObjectValues v;
   if (!readValues(stream, version, v))
      return gFrame.reportShortRead();
   keepFiniteValues(*this, v);
   // A failure here returns before the first setter below has run. The scene may be null, in which
   // case the physics gets a null scene object.
   if (!mPhysics.loadStream(stream, scene ? scene->getSceneObject() : nullptr, &objects, keepDrawOrder))
      return false;

   // From here on the object changes. A short read in the mount part still returns false, but the
   // values applied by then remain.
   mSerialiseKey = key;
   mIntegrated = v.integrated;
   setEnabled(v.enabled);
   if (version >= 10)
      setPaused(v.paused);
   setVisible(v.visible);
   setMountRotation(v.mountRotation);
   setFlip(v.flipX, v.flipY);
   if (version >= 11)
      mSortPoint = v.sortPoint;
   setLayer(v.layer);
   setGraphGroup(v.graphGroup);
   setLifetime(v.lifetime);
   setWorldLimit((eWorldLimit)v.worldLimitMode, v.worldLimitMin, v.worldLimitMax, v.worldLimitCallback);
   setAutoMountRotation(v.autoMountRotation);
   setCollisionActive(v.activeSend, v.activeReceive);
   mCollisionPhysicsSend = v.physicsSend;
   mCollisionPhysicsReceive = v.physicsReceive;
   mCollisionLayers = v.collisionLayers;
   mCollisionGroups = v.collisionGroups;
   mCollisionCallback = v.collisionCallback;
   mCollisionSuppress = v.collisionSuppress;
   mBlending = v.blending;
   mSrcBlendFactor = v.srcBlendFactor;
   mDstBlendFactor = v.dstBlendFactor;
   setBlendColour(v.blendColour);
   // The stream's draw order has been read either way to keep the position right; with
   // keepDrawOrder set it is simply not used.
   if (!keepDrawOrder)
      mDrawOrder = v.drawOrder;
   if (version >= 9)
      mUseMouseEvents = v.useMouseEvents;

   bool mounted;
   if (!stream.read(&mounted))
      return gFrame.reportShortRead();
   if (mounted)
   {
      MountValues m;
      if (!readMount(stream, version, m))
         return gFrame.reportShortRead();
      // The fallback must be taken before mount() is called, while the member still holds the
      // object's own offset.
      if (!gFrame.checkFinite("mount offset", m.offset))
         m.offset = mMountOffset;
      if (!gFrame.checkFinite("mount force", m.force))
         m.force = mMountForce;
      // The version test comes first, so an old stream causes no check of a value it never held.
      const bool preRotated = version >= 9 && gFrame.checkFinite("mount pre-rotation", m.preRotation);
      // A parent not among the objects read so far (copies and clones pass
      // none) leaves the object unmounted, at its loaded place.
      if (k2dSceneObject* parent = findSerialiseKey(m.parentKey, objects))
      {
         // Done before mount(), so the mount is made with the object already at its saved
         // rotation.
         if (preRotated)
            setRotation(m.preRotation);
         if (mount(parent, m.offset, m.force, m.trackRotation, false, m.owned, m.inherit) < 0)
            return false;
      }
   }
   // Runs after pose and mount are settled, for mounted and unmounted objects alike.
   updateSpatialConfig(true);
   return true;
}

// A linear search in list order that skips null entries. With keys 3, 7, 7 a search for 7 gives
// the second entry, so keys should be unique within one load.
k2dSceneObject* k2dSceneObject::findSerialiseKey(U32 key, const tSerialiseList& objects)
{
   for (const SimObjectPtr<k2dSceneObject>& object : objects)
      if (object && object->mSerialiseKey == key)
         return object;
   return nullptr;
}
