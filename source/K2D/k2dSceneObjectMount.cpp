// Scene objects: link points, mounting on them, the per-tick follow step and
// mounts in script-text saves.

#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneObjectMethods.h"

#include <cmath>

#include "console/console.h"

namespace
{
// Names the script field that a mount parent carries as its save key. The name is interned on the
// first call instead of at program start, because the string table has to exist before insert can
// run.
StringTableEntry mountIdField()
{
   static StringTableEntry name = StringTable->insert("mountID");
   return name;
}

// Names the field on the mounted child that holds a copy of its parent's key. writeFields fills it
// and readFieldsPostLoad resolves it.
StringTableEntry mountToIdField()
{
   static StringTableEntry name = StringTable->insert("mountToID");
   return name;
}
} // namespace

//------------------------------------------------------------------ link points

U32 k2dSceneObject::addLinkPoint(const k2dVector& offset)
{
   // Ids start at 1, so 0 is free to report a refused offset.
   if (!checkFinite("k2dSceneObject::addLinkPoint()", "offset", offset))
      return 0;
   // Equal offsets share one point. Its count tells how many removeLinkPoint calls it takes before
   // the point goes.
   for (tMountNode& node : mMountNodes)
      if (node.mLocalMountPosition.isEqual(offset))
      {
         ++node.mMountReferenceCount;
         return node.mMountID;
      }

   // Takes the lowest id not in use: with points 1 and 3 present the new one gets 2. Ids of
   // removed points are therefore handed out again.
   U32 id = 1;
   while (getMountNode(id))
      ++id;
   tMountNode node;
   node.mMountID = id;
   node.mMountReferenceCount = 1;
   node.mLocalMountPosition = offset;
   const k2dVector& half = mPhysics.getHalfSize();
   // Offsets are in units of half the object's size: (1, 0.5) on a half size of (4, 2) is the
   // local position (4, 1). The world position is worked out at once, since mount may move a child
   // there before calculateMountNodes next runs.
   transformPoint2D(mMountMatrix, k2dVector(offset.x * half.x, offset.y * half.y), mPhysics.getPosition(),
                    node.mWorldMountPosition);
   mMountNodes.push_back(node);
   return id;
}

// Moves the point for everything mounted on it. The children pick up the new offset and position
// in their next updateMount.
bool k2dSceneObject::setLinkPoint(U32 mountID, const k2dVector& offset)
{
   tMountNode* node = getMountNode(mountID);
   if (!node || !checkFinite("k2dSceneObject::setLinkPoint()", "offset", offset))
      return false;
   node->mLocalMountPosition = offset;
   const k2dVector& half = mPhysics.getHalfSize();
   transformPoint2D(mMountMatrix, k2dVector(offset.x * half.x, offset.y * half.y), mPhysics.getPosition(),
                    node->mWorldMountPosition);
   return true;
}

// Gives back one reference. The point and its remaining children go only when the count reaches
// zero.
void k2dSceneObject::removeLinkPoint(U32 mountID)
{
   for (U32 i = 0; i < mMountNodes.size(); ++i)
   {
      if (mMountNodes[i].mMountID != mountID)
         continue;
      if (mMountNodes[i].mMountReferenceCount > 0)
         --mMountNodes[i].mMountReferenceCount;
      if (mMountNodes[i].mMountReferenceCount == 0)
      {
         // The last point fills the gap, so the order of points can change and pointers from
         // getMountNode must not be kept across this call.
         mMountNodes[i] = mMountNodes.last();
         mMountNodes.pop_back();
         releaseChildrenOfLinkPoint(mountID);
      }
      return;
   }
   Con::warnf("k2dSceneObject::removeMountNode() - Couldn't find mount-ID (%d)", (S32)mountID);
}

void k2dSceneObject::removeAllLinkPoints()
{
   // The ids are copied because the points are cleared before the children are released. Reference
   // counts are disregarded here.
   Vector<U32> ids;
   for (const tMountNode& node : mMountNodes)
      ids.push_back(node.mMountID);
   mMountNodes.clear();
   for (U32 id : ids)
      releaseChildrenOfLinkPoint(id);
}

void k2dSceneObject::releaseChildrenOfLinkPoint(U32 mountID)
{
   // A child can follow no point that is gone: it is let go where it stands,
   // without giving back a reference the point no longer has.
   for (U32 i = 0; i < mDestroyNotifyList.size();)
   {
      k2dSceneObject* child = mDestroyNotifyList[i].mpSceneObject;
      if (child->mMountedTo == this && child->mMountToID == mountID)
      {
         // With mMountedTo cleared, this child can't match again, so restarting the scan still
         // ends. The restart is needed because removing the entry changes the list under the
         // index.
         child->mMountedTo = nullptr;
         removeDestroyNotification(child);
         i = 0;
         continue;
      }
      ++i;
   }
}

// The pointer is into the vector and holds only until a point is added or removed.
k2dSceneObject::tMountNode* k2dSceneObject::getMountNode(U32 mountID)
{
   for (tMountNode& node : mMountNodes)
      if (node.mMountID == mountID)
         return &node;
   return nullptr;
}

const char* k2dSceneObject::getAllLinkpointIDs()
{
   k2dIdListWriter list("k2dSceneObject::getAllLinkpointIDs() - Too many linkpoint IDs to return to scripts!");
   // Stops at the first id the writer refuses, leaving the ids added before it as the result.
   for (const tMountNode& node : mMountNodes)
      if (!list.add((S32)node.mMountID))
         break;
   return list.text();
}

// Refreshes the world position of each point from the given position and the current rotation,
// size and flips. updateMount on the children reads these results.
void k2dSceneObject::calculateMountNodes(const k2dVector& position)
{
   mMountMatrix.orientate(mPhysics.getRotation() + mMountRotation);
   const k2dVector& half = mPhysics.getHalfSize();
   for (tMountNode& node : mMountNodes)
   {
      k2dVector local(node.mLocalMountPosition.x * half.x, node.mLocalMountPosition.y * half.y);
      // Flipping mirrors the local position before rotation: x = 2 becomes -2, so the point stays
      // on the same part of the mirrored object.
      if (mFlipX)
         local.x = -local.x;
      if (mFlipY)
         local.y = -local.y;
      transformPoint2D(mMountMatrix, local, position, node.mWorldMountPosition);
   }
}

//------------------------------------------------------------------ mounting

S32 k2dSceneObject::mount(k2dSceneObject* parent, U32 mountID, F32 force, bool trackRotation, bool sendToMount,
                          bool owned, bool inheritAttributes)
{
   if (!parent)
   {
      Con::warnf("k2dSceneObject::mount() - invalid object pointer provided!");
      return -1;
   }
   if (!parent->getMountNode(mountID))
   {
      Con::warnf("k2dSceneObject::mount() - '%d' is not in a valid mount node!", (S32)mountID);
      return -1;
   }
   if (!getSceneGraph())
   {
      Con::warnf("k2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", getIdString());
      return -1;
   }
   if (parent == this)
   {
      Con::warnf("k2dSceneObject::mount() - Cannot mount to myself! ('%s')", getIdString());
      return -1;
   }
   if (!parent->getSceneGraph())
   {
      Con::warnf("k2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", parent->getIdString());
      return -1;
   }
   if (parent->getSceneGraph() != getSceneGraph())
   {
      Con::warnf("k2dSceneObject::mount() - Object '%s' is not in the same SceneGraph!", parent->getIdString());
      return -1;
   }

   // The old mount is dropped before the last two checks, so a refusal below leaves the object
   // unmounted.
   if (mMountedTo)
      dismount();

   // Walks up the parent's own chain of mounts. Finding this object there would close a loop in
   // which each one follows the other.
   for (k2dSceneObject* above = parent->mMountedTo; above; above = above->mMountedTo)
      if (above == this)
      {
         Con::warnf("k2dSceneObject::mount() - Cannot mount to object that's mounted to me! ('%s')", getIdString());
         return -1;
      }

   // Dismounting from this very point may have taken its last reference.
   tMountNode* node = parent->getMountNode(mountID);
   if (!node)
   {
      Con::warnf("k2dSceneObject::mount() - '%d' is not in a valid mount node!", (S32)mountID);
      return -1;
   }

   // The object leaves its old place in the process order before it is linked in behind the
   // parent, so that it follows positions the parent has already updated.
   processUnLink();
   processLinkAfter(parent);

   mMountedTo = parent;
   mMountOffset = node->mLocalMountPosition;
   mMountForce = force;
   mMountTrackRotation = trackRotation;
   mMountOwned = owned;
   mMountInheritAttributes = inheritAttributes;
   // Kept as the angle that updateMount adds to the parent's rotation when tracking is on.
   mMountPreRotation = mPhysics.getRotation();
   if (parent->mUsesPhysics)
      mUsesPhysics = true;

   mMountToID = mountID;
   // The parent's notification list is also how it finds its children, in getAllMountedChildren
   // and releaseChildrenOfLinkPoint.
   parent->addDestroyNotification(this);
   // This reference belongs to the mount, and dismount gives it back through removeLinkPoint.
   ++node->mMountReferenceCount;

   if (sendToMount)
      setPosition(node->mWorldMountPosition);
   return (S32)mountID;
}

S32 k2dSceneObject::mount(k2dSceneObject* parent, const k2dVector& offset, F32 force, bool trackRotation,
                          bool sendToMount, bool owned, bool inheritAttributes)
{
   if (!parent)
   {
      Con::warnf("k2dSceneObject::mount() - invalid object pointer provided!");
      return -1;
   }
   // Checked before addLinkPoint, so its failure id 0 never reaches mount or removeLinkPoint.
   if (!checkFinite("k2dSceneObject::mount()", "offset", offset))
      return -1;
   const U32 count = parent->getLinkPointCount();
   const U32 mountID = parent->addLinkPoint(offset);
   const S32 result = mount(parent, mountID, force, trackRotation, sendToMount, owned, inheritAttributes);
   // An unchanged count means an existing point was shared. Its count went from 1 to 2 in
   // addLinkPoint and to 3 in mount, and drops to 2 here so that only the mount's reference is
   // added. After a failed mount, the reference taken above is returned.
   if (result == -1 || parent->getLinkPointCount() == count)
      parent->removeLinkPoint(mountID);
   return result;
}

bool k2dSceneObject::dismount()
{
   if (!getSceneGraph())
   {
      Con::warnf("k2dSceneObject::dismount - Object '%s' is not in a SceneGraph!.", getIdString());
      return false;
   }
   if (!mMountedTo)
      return false;
   // Cleared first, so the point's removal finds no child left on it.
   k2dSceneObject* parent = mMountedTo;
   mMountedTo = nullptr;
   parent->removeLinkPoint(mMountToID);
   parent->removeDestroyNotification(this);
   return true;
}

void k2dSceneObject::onDestroyNotify(k2dSceneObject* object)
{
   if (object != mMountedTo)
      return;
   if (mMountOwned)
   {
      // In a scene this is a delete request; the object stays until then.
      SimObjectPtr<k2dSceneObject> alive(this);
      // The object may be destroyed inside this call, which turns the guard pointer null. No
      // member may be touched after that.
      safeDelete();
      if (!alive)
         return;
   }
   // An object that survives must let go of the parent that is being destroyed.
   dismount();
}

// Moves the object towards its link point for one tick, then applies rotation and inherited
// attributes before the spatial data is updated.
void k2dSceneObject::updateMount(F32 elapsedTime)
{
   k2dSceneObject* parent = mMountedTo;
   if (!parent)
      return;
   const tMountNode* node = parent->getMountNode(mMountToID);
   if (!node)
      return;

   mMountOffset = node->mLocalMountPosition;
   const k2dVector& target = node->mWorldMountPosition;
   const k2dVector current = mPhysics.getPosition();
   k2dVector position = target;
   // Without a force, or within 0.01 units of the point, the object is placed exactly on it.
   if (!target.isEqual(current) && (target - current).lenSquared() >= 0.0001f && mFabs(mMountForce) >= 0.0001f)
   {
      k2dVector pull = target - current;
      const F32 distance = pull.len();
      // The step is a share of the remaining distance: 10 units away, with force 5 and 0.02
      // seconds, it is 1 unit. A step as long as the distance or longer lands on the target, so a
      // large force can't overshoot.
      if (distance >= 0.0001f)
         pull.normalise(distance * mMountForce * elapsedTime);
      if (distance > pull.len())
         position = current + pull;
   }
   mPhysics.updateTickPosition(position);

   if (mMountTrackRotation)
   {
      // With the parent at 30 degrees, no mount rotation and 45 stored at mounting, the result is
      // 75.
      const F32 rotation = parent->mMountRotation + parent->mPhysics.getRotation() + mMountPreRotation;
      mPhysics.updateTickRotation(rotation);
      if (mFabs(rotation - mPhysics.getRotation()) >= 0.0001f)
         setRotation(rotation);
   }
   else
      mPhysics.updateTickRotation();

   if (mMountInheritAttributes)
   {
      setEnabled(parent->isEnabled());
      setVisible(parent->mVisible);
      setFlip(parent->mFlipX, parent->mFlipY);
      setPaused(parent->mPaused);
   }
   updateSpatialConfig(false);
}

void k2dSceneObject::setMountOffset(const k2dVector& offset)
{
   if (!checkFinite("k2dSceneObject::setMountOffset()", "offset", offset))
      return;
   // The shared point itself is moved, so siblings on it move too. Without a parent only the
   // stored offset changes, which readFieldsPostLoad later mounts with.
   if (mMountedTo)
      mMountedTo->setLinkPoint(mMountToID, offset);
   mMountOffset = offset;
}

void k2dSceneObject::setMountRotation(F32 rotation)
{
   // fmod keeps the sign: 450 becomes 90 and -450 becomes -90. Only the matrix is refreshed here;
   // the points' world positions wait for calculateMountNodes.
   mMountRotation = std::fmod(rotation, 360.0f);
   mMountMatrix.orientate(mPhysics.getRotation() + mMountRotation);
}

void k2dSceneObject::setAutoMountRotation(F32 degreesPerSecond)
{
   mAutoMountRotation = degreesPerSecond;
   mAutoMountRotationActive = mFabs(degreesPerSecond) >= 0.0001f;
}

void k2dSceneObject::getAllMountedChildren(Vector<k2dSceneObject*>& children)
{
   children.clear();
   // The list may hold objects that asked for notification without being mounted here, hence the
   // test.
   for (const tDestroyNotification& entry : mDestroyNotifyList)
      if (entry.mpSceneObject->mMountedTo == this)
         children.push_back(entry.mpSceneObject);
}

//------------------------------------------------------------------ script text

void k2dSceneObject::writeFields(Stream& stream, U32 tabStop)
{
   if (k2dSceneObject* parent = mMountedTo)
   {
      // Saves the angle without the parent's share, because mount stores the current rotation
      // again on loading: 75 under a parent at 30 is written as 45. This turns the live object.
      if (mMountTrackRotation)
         setRotation(mPhysics.getRotation() - parent->mMountRotation - parent->mPhysics.getRotation());
      // Set before the parent class writes the fields, so that the key is part of the saved text.
      setDataField(mountToIdField(), nullptr, parent->getDataField(mountIdField(), nullptr));
   }
   Parent::writeFields(stream, tabStop);
}

void k2dSceneObject::readFieldsPostLoad()
{
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene || !getFieldDictionary())
      return;
   const char* mountTo = getDataField(mountToIdField(), nullptr);
   if (!mountTo[0])
      return;
   const S32 key = dAtoi(mountTo);
   // Text that isn't a number also reads as 0. Going on would match objects that have no key of
   // their own.
   if (key == 0)
      return;
   Vector<k2dSceneObject*> objects;
   scene->getSceneObjectList(objects);
   // Runs once the objects are loaded, since the parent is looked up by key in the scene's list.
   // Mounting by offset finds or recreates the link point, so its id needn't be saved.
   for (k2dSceneObject* object : objects)
      if (dAtoi(object->getDataField(mountIdField(), nullptr)) == key)
         mount(object, mMountOffset, mMountForce, mMountTrackRotation, true, mMountOwned, mMountInheritAttributes);
}
