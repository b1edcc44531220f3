// The scene object's script interface for mounting and link points: mounting
// at an offset or at a link point with the mount's options, the mount's
// settings (ignored while the object is not mounted), the object's own link
// points and the lists of its mounted children.

#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneObjectMethods.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"

using k2dMethodText::optionalBool;
using k2dMethodText::optionalFloat;
using k2dStringElements::getStringElementCount;
using k2dStringElements::getStringElementVector;

namespace
{
/// The mount's options from `index` on: force, trackRotation, sendToMount,
/// ownedByMount, inheritAttributes.
struct MountOptions
{
   // A force of 0 is the rigid mount, so a call that names no options gives a rigid mount with the
   // four flags on.
   F32 force;
   bool trackRotation, sendToMount, owned, inheritAttributes;

   // The options are positional from index on, so one can be given only together with those before
   // it. With index 4 the force is argument 4, trackRotation 5, sendToMount 6, ownedByMount 7 and
   // inheritAttributes 8. The order here must match the order in the two methods' descriptions.
   MountOptions(S32 argc, const char** argv, S32 index)
      : force(optionalFloat(argc, argv, index, 0.0f)), trackRotation(optionalBool(argc, argv, index + 1, true)),
        sendToMount(optionalBool(argc, argv, index + 2, true)), owned(optionalBool(argc, argv, index + 3, true)),
        inheritAttributes(optionalBool(argc, argv, index + 4, true))
   {
   }
};

/// The parent and then the object, after a mount that took.
void refreshMount(k2dSceneObject* object, k2dSceneObject* parent)
{
   // The parent goes first because the mounted object's place is relative to it. Both callers come
   // here only when the mount returned an id, so a refused mount refreshes nothing.
   parent->updateSpatialConfig(true);
   object->updateSpatialConfig(true);
}
} // namespace

//------------------------------------------------------------------ mounting

ConsoleMethod(k2dSceneObject, mount, S32, 3, 10,
              "(k2dSceneObject object, [float offsetX = 0], [float offsetY = 0], [float mountForce = 0], "
              "[bool trackRotation? = true], [bool sendToMount? = true], [bool ownedByMount? = true], "
              "[bool inheritAttributes? = true] ) Mounts the object on another at an offset.\n"
              "@param object The parent scene object (name, id or path), in the same scene.\n"
              "@param offsetX,offsetY The offset in the parent's half-sizes, as \"x y\" or as two numbers.\n"
              "@param mountForce 0 follows rigidly, above 0 is pulled along with that force.\n"
              "@param trackRotation Whether the object turns with the parent.\n"
              "@param sendToMount Whether the object jumps to the mount at once.\n"
              "@param ownedByMount Whether the object goes when the parent goes.\n"
              "@param inheritAttributes Whether the object takes the parent's visibility and pause.\n"
              "@return The id of the parent's link point the object is mounted at, or -1.")
{
   // A failed lookup and an object of another class both end as null here, so one warning serves
   // for both and no mount is tried.
   k2dSceneObject* parent = dynamic_cast<k2dSceneObject*>(Sim::findObject(argv[2]));
   if (!parent)
   {
      Con::warnf("k2dSceneObject::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
      return -1;
   }
   k2dVector offset(0.0f, 0.0f);
   // This is the index of the first option and depends on how the offset was written: 3 when the
   // call names only the parent, 4 after an "x y" pair, 5 after two numbers. MountOptions reads
   // from there.
   S32 next = 3;
   if (argc > 3)
   {
      const U32 words = getStringElementCount(argv[3]);
      // A pair takes one place fewer than two numbers, so the five options after it end at
      // argument 8 and argc is at most 9. A tenth argument would match no option, and the call is
      // refused.
      if (words == 2 && argc <= 9)
      {
         offset = getStringElementVector(argv[3]);
         next = 4;
      }
      else if (words == 1 && argc >= 5)
      {
         // Both numbers must be present: a single x without a y has argc 4 and goes to the warning
         // instead of being taken with y = 0. With (parent, 0.5, -1, 20) the offset is (0.5, -1)
         // and the force, read at index 5, is 20.
         offset.set(dAtof(argv[3]), dAtof(argv[4]));
         next = 5;
      }
      else
      {
         Con::warnf("k2dSceneObject::mount() - Invalid number of parameters!");
         return -1;
      }
   }
   // When the parent is the only argument, index 3 already lies past the end, so the defaults
   // apply throughout.
   const MountOptions options(argc, argv, next);
   const S32 id = object->mount(parent, offset, options.force, options.trackRotation, options.sendToMount,
                                options.owned, options.inheritAttributes);
   // The id -1 is the one failure value; the refresh is skipped for it and the same value goes
   // back to the script.
   if (id != -1)
      refreshMount(object, parent);
   return id;
}

ConsoleMethod(k2dSceneObject, mountToLinkpoint, S32, 3, 10,
              "(k2dSceneObject object, int linkpointID, [float mountForce = 0], [bool trackRotation? = true], "
              "[bool sendToMount? = true], [bool ownedByMount? = true], [bool inheritAttributes? = true] ) "
              "Mounts the object on one of another's link points.\n"
              "@param object The parent scene object (name, id or path), in the same scene.\n"
              "@param linkpointID The parent's link point (0 when left out).\n"
              "@param mountForce 0 follows rigidly, above 0 is pulled along with that force.\n"
              "@param trackRotation Whether the object turns with the parent.\n"
              "@param sendToMount Whether the object jumps to the mount at once.\n"
              "@param ownedByMount Whether the object goes when the parent goes.\n"
              "@param inheritAttributes Whether the object takes the parent's visibility and pause.\n"
              "@return The link point's id, or -1.")
{
   k2dSceneObject* parent = dynamic_cast<k2dSceneObject*>(Sim::findObject(argv[2]));
   if (!parent)
   {
      Con::warnf("k2dSceneObject::mountToLinkpoint() - Couldn't find/Invalid object '%s'.", argv[2]);
      return -1;
   }
   const S32 id = argc > 3 ? dAtoi(argv[3]) : 0;
   // The link point is looked up on the parent, not on the object being mounted, and before
   // anything changes. The object's current mount therefore stays as it is when the id is unknown.
   if (!parent->getMountNode((U32)id))
   {
      Con::warnf("k2dSceneObject::mountToLinkpoint() - Couldn't find linkpointID %d on object %s", id, argv[2]);
      return -1;
   }
   // Both parts are needed, since link point ids are kept by each object and the same number can
   // exist on another parent. Mounting again at the same place returns before the options are
   // read, so new force or flag values in such a call have no effect; the setters below change
   // them on an existing mount.
   if (object->getMountedParent() == parent && object->mMountToID == (U32)id)
   {
      Con::warnf("k2dSceneObject::mountToLinkpoint() - Already mounted to %s at linkpoint %d", argv[2], id);
      return id;
   }
   // The link point id takes argument 3, so the options start at 4. When the id is left out they
   // are absent too and take their defaults.
   const MountOptions options(argc, argv, 4);
   // The id is passed as U32, which selects the mount by link point; the method above passes a
   // vector and so selects the mount by offset.
   const S32 result = object->mount(parent, (U32)id, options.force, options.trackRotation, options.sendToMount,
                                    options.owned, options.inheritAttributes);
   if (result != -1)
      refreshMount(object, parent);
   return result;
}

ConsoleMethod(k2dSceneObject, dismount, void, 2, 2,
              "() Takes the object off its parent.\n"
              "@return No return value.")
{
   object->dismount();
}

ConsoleMethod(k2dSceneObject, getIsMounted, bool, 2, 2,
              "() Whether the object is mounted.\n"
              "@return True when mounted.")
{
   return object->getMountedParent() != nullptr;
}

ConsoleMethod(k2dSceneObject, getMountedParent, S32, 2, 2,
              "() The object this one is mounted on.\n"
              "@return The parent's id, 0 when not mounted.")
{
   k2dSceneObject* parent = object->getMountedParent();
   // 0 stands for no parent here, while the mount methods use -1 for failure, so scripts must not
   // test the two in the same way.
   return parent ? (S32)parent->getId() : 0;
}

ConsoleMethod(k2dSceneObject, getMountForce, F32, 2, 2,
              "() The force pulling the object to its mount.\n"
              "@return The force; 0 when not mounted.")
{
   // The mount is tested first because the field is a plain member and may hold a value while the
   // object has no parent. The other mount getters below follow the same rule.
   return object->getMountedParent() ? object->mMountForce : 0.0f;
}

ConsoleMethod(k2dSceneObject, setMountForce, void, 3, 3,
              "(float mountForce) Sets the force pulling the object to its mount (only while mounted).\n"
              "@param mountForce 0 follows rigidly.\n"
              "@return No return value.")
{
   // A value set while the object is not mounted is dropped without a warning and is not
   // remembered for a later mount. Scripts have to mount first, or pass the force in the mount
   // call. The same goes for the three flag setters below.
   if (object->getMountedParent())
      object->mMountForce = dAtof(argv[2]);
}

ConsoleMethod(k2dSceneObject, getMountTrackRotation, bool, 2, 2,
              "() Whether the object turns with its parent.\n"
              "@return The flag; false when not mounted.")
{
   return object->getMountedParent() && object->mMountTrackRotation;
}

ConsoleMethod(k2dSceneObject, setMountTrackRotation, void, 3, 3,
              "(bool trackRotation) Whether the object turns with its parent (only while mounted).\n"
              "@param trackRotation The flag.\n"
              "@return No return value.")
{
   if (object->getMountedParent())
      object->mMountTrackRotation = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneObject, getMountOwned, bool, 2, 2,
              "() Whether the object goes when its parent goes.\n"
              "@return The flag; false when not mounted.")
{
   return object->getMountedParent() && object->mMountOwned;
}

ConsoleMethod(k2dSceneObject, setMountOwned, void, 3, 3,
              "(bool ownedByMount) Whether the object goes when its parent goes (only while mounted).\n"
              "@param ownedByMount The flag.\n"
              "@return No return value.")
{
   if (object->getMountedParent())
      object->mMountOwned = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneObject, getMountInheritAttributes, bool, 2, 2,
              "() Whether the object takes its parent's visibility and pause.\n"
              "@return The flag; false when not mounted.")
{
   return object->getMountedParent() && object->mMountInheritAttributes;
}

ConsoleMethod(k2dSceneObject, setMountInheritAttributes, void, 3, 3,
              "(bool inheritAttributes) Whether the object takes its parent's visibility and pause (only while "
              "mounted).\n"
              "@param inheritAttributes The flag.\n"
              "@return No return value.")
{
   if (object->getMountedParent())
      object->mMountInheritAttributes = dAtob(argv[2]);
}

ConsoleMethod(k2dSceneObject, setMountRotation, void, 3, 3,
              "(float mountRotation) Turns the frame of the object's own link points.\n"
              "@param mountRotation Degrees added to the object's rotation.\n"
              "@return No return value.")
{
   // The refresh comes after the new angle is stored, so that the object's spatial state is
   // brought up to date with it at once. Unlike the mount settings above, this needs no parent: it
   // concerns the object's own link points.
   object->setMountRotation(dAtof(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(k2dSceneObject, getMountRotation, F32, 2, 2,
              "() The rotation of the frame of the object's link points.\n"
              "@return Degrees.")
{
   return object->mMountRotation;
}

ConsoleMethod(k2dSceneObject, setAutoMountRotation, void, 3, 3,
              "(float autoMountRotationSpeed) Turns the frame of the object's link points continuously.\n"
              "@param autoMountRotationSpeed Degrees per second; off below 0.0001 in magnitude.\n"
              "@return No return value.")
{
   object->setAutoMountRotation(dAtof(argv[2]));
}

ConsoleMethod(k2dSceneObject, getAutoMountRotation, F32, 2, 2,
              "() How fast the frame of the object's link points turns.\n"
              "@return Degrees per second.")
{
   return object->mAutoMountRotation;
}

//------------------------------------------------------------------ link points

ConsoleMethod(k2dSceneObject, addLinkPoint, S32, 2, 4,
              "([float offsetX / float offsetY]) Adds a link point (or reuses the one at the same offset).\n"
              "@param offsetX,offsetY The offset in half-sizes, as \"x y\" or two numbers; (0, 0) when left out.\n"
              "@return The link point's id, or -1 on a bad call.")
{
   // The offset stays (0, 0) when the call has no argument; otherwise both accepted forms
   // overwrite it.
   k2dVector offset(0.0f, 0.0f);
   if (argc > 2)
   {
      // The word count and argc must fit together: one argument "0.5 -1", or two arguments 0.5 and
      // -1. A lone number, or a pair followed by another argument, is refused before a link point
      // is added.
      const U32 words = getStringElementCount(argv[2]);
      if (words == 2 && argc == 3)
         offset = getStringElementVector(argv[2]);
      else if (words == 1 && argc == 4)
         offset.set(dAtof(argv[2]), dAtof(argv[3]));
      else
      {
         Con::warnf("k2dSceneObject::addLinkPoint() - Invalid number of parameters!");
         return -1;
      }
   }
   const U32 id = object->addLinkPoint(offset);
   // The object reports failure as 0 while scripts get -1, the same value as for bad arguments
   // above, so a script has a single value to test.
   return id == 0 ? -1 : (S32)id;
}

ConsoleMethod(k2dSceneObject, setLinkPoint, void, 4, 5,
              "(integer mountID, float offsetX, float offsetY) Moves a link point.\n"
              "@param mountID The link point's id.\n"
              "@param offsetX,offsetY The offset in half-sizes, as \"x y\" or as two numbers.\n"
              "@return No return value.")
{
   // The id is in argument 2, so the offset begins at 3: a pair makes argc 4 and two numbers make
   // it 5. Other combinations leave the link point where it is.
   const U32 words = getStringElementCount(argv[3]);
   k2dVector offset;
   if (words == 2 && argc == 4)
      offset = getStringElementVector(argv[3]);
   else if (words == 1 && argc == 5)
      offset.set(dAtof(argv[3]), dAtof(argv[4]));
   else
   {
      Con::warnf("k2dSceneObject::setLinkPoint() - Invalid number of parameters!");
      return;
   }
   object->setLinkPoint((U32)dAtoi(argv[2]), offset);
}

ConsoleMethod(k2dSceneObject, removeLinkPoint, void, 3, 3,
              "(integer mountID) Gives back one reference to a link point; the last removes it.\n"
              "@param mountID The link point's id.\n"
              "@return No return value.")
{
   // Because addLinkPoint reuses a link point at the same offset, two adds there give one id with
   // two references. The first removal then leaves the point in place, and the second takes it
   // away.
   object->removeLinkPoint((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dSceneObject, removeAllLinkPoints, void, 2, 2,
              "() Removes every link point, letting go of the objects mounted on them.\n"
              "@return No return value.")
{
   object->removeAllLinkPoints();
}

ConsoleMethod(k2dSceneObject, getLinkPoint, const char*, 3, 3,
              "(integer mountID) Where a link point is in the world.\n"
              "@param mountID The link point's id.\n"
              "@return \"x y\"; \"0 0\" for an unknown id.")
{
   const k2dSceneObject::tMountNode* node = object->getMountNode((U32)dAtoi(argv[2]));
   // An unknown id gives the same text as a link point that lies at the world's origin, so "0 0"
   // alone does not tell a script whether the point exists. For a known id the position is the
   // stored world position, not the offset given in half-sizes.
   return node ? k2dMethodText::pair(node->mWorldMountPosition) : k2dMethodText::pair(0.0f, 0.0f);
}

ConsoleMethod(k2dSceneObject, getLinkCount, S32, 2, 2,
              "() The number of the object's link points.\n"
              "@return The count.")
{
   return (S32)object->getLinkPointCount();
}

ConsoleMethod(k2dSceneObject, getAllLinkpointIDs, const char*, 2, 2,
              "() Every link point of the object.\n"
              "@return The ids, each followed by a space.")
{
   return object->getAllLinkpointIDs();
}

ConsoleMethod(k2dSceneObject, getAllMountedChildren, const char*, 2, 2,
              "() Every object mounted on this one.\n"
              "@return The ids, each followed by a space.")
{
   // The children are collected into a local list first, and the ids are written from that copy of
   // the pointers.
   Vector<k2dSceneObject*> children;
   object->getAllMountedChildren(children);
   k2dIdListWriter list("k2dSceneObject::getAllMountedChildren() - Too many children to return to scripts!");
   // A refused id ends the loop. The ids written before it are still returned, so a very long list
   // comes back shortened and not empty.
   for (k2dSceneObject* child : children)
      if (!list.add((S32)child->getId()))
         break;
   return list.text();
}

ConsoleMethod(k2dSceneObject, getChildrenOfLinkpoint, const char*, 3, 3,
              "(int linkpoint) The objects mounted on one link point.\n"
              "@param linkpoint The link point's id.\n"
              "@return The ids, each followed by a space.")
{
   const U32 id = (U32)dAtoi(argv[2]);
   Vector<k2dSceneObject*> children;
   object->getAllMountedChildren(children);
   k2dIdListWriter list("k2dSceneObject::getChildrenOfLinkpoint() - Too many children to return to scripts!");
   // The id test stands first, so children on other link points are passed over without ending the
   // loop; it stops only when a matching id is refused by the writer. For children on points 1, 2
   // and 1, asking for 1 writes the first and the third. An id that no child uses leaves the list
   // without entries.
   for (k2dSceneObject* child : children)
      if (child->mMountToID == id && !list.add((S32)child->getId()))
         break;
   return list.text();
}
