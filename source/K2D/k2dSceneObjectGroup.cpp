// Scene-object groups: one group per member, nesting without cycles,
// bringing new members into the group's scene, and script-text saves that
// number the objects for their mounts.

#include "K2D/k2dSceneObjectGroup.h"

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "console/console.h"

// Registers the class with the console, so scripts can create groups by this name.
IMPLEMENT_CONOBJECT(k2dSceneObjectGroup);

k2dSceneObjectGroup::k2dSceneObjectGroup()
{
   // Lets a group's class and superClass names link into its script namespace. It is set in the
   // constructor so that it is in place before onAdd makes the first callback.
   mNSLinkMask = LinkClassName | LinkSuperClassName;
}

k2dSceneObjectGroup::~k2dSceneObjectGroup() = default;

//------------------------------------------------------------------ static queries

k2dSceneGraph* k2dSceneObjectGroup::getSceneGraph(SimObject* object)
{
   // The reference is turned into a k2dSceneGraph by a checked cast, so a scene of another kind
   // gives null, as does an object in no scene.
   if (k2dSceneObject* sceneObject = dynamic_cast<k2dSceneObject*>(object))
      return sceneObject->getSceneGraph() ? dynamic_cast<k2dSceneGraph*>(sceneObject->mSceneGraph.getObject())
                                          : nullptr;
   if (k2dSceneObjectGroup* group = dynamic_cast<k2dSceneObjectGroup*>(object))
      return group->mSceneGraph;
   return nullptr;
}

k2dSceneObjectGroup* k2dSceneObjectGroup::getSceneObjectGroup(SimObject* object)
{
   if (k2dSceneObject* sceneObject = dynamic_cast<k2dSceneObject*>(object))
      return dynamic_cast<k2dSceneObjectGroup*>(sceneObject->mSceneObjectGroup.getObject());
   // For a group the answer is the group that holds it, not the group itself.
   if (k2dSceneObjectGroup* group = dynamic_cast<k2dSceneObjectGroup*>(object))
      return group->mParentGroup;
   return nullptr;
}

void k2dSceneObjectGroup::setSceneObjectGroup(SimObject* object, k2dSceneObjectGroup* group)
{
   // Changes only the back reference, not the member list. Callers must pair it with the parent's
   // addObject or removeObject, or the two disagree.
   if (k2dSceneObject* sceneObject = dynamic_cast<k2dSceneObject*>(object))
      sceneObject->mSceneObjectGroup = group;
   else if (k2dSceneObjectGroup* member = dynamic_cast<k2dSceneObjectGroup*>(object))
      member->mParentGroup = group;
}

//------------------------------------------------------------------ life

bool k2dSceneObjectGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The script callback runs only once registration has succeeded.
   Con::executef(this, 1, "onAdd");
   return true;
}

void k2dSceneObjectGroup::onRemove()
{
   // Called before the parent's removal, while the group is still registered.
   Con::executef(this, 1, "onRemove");
   Parent::onRemove();
}

//------------------------------------------------------------------ membership

bool k2dSceneObjectGroup::findChildObject(SimObject* object) const
{
   // A group is never its own descendant (addObject refuses it), so the
   // walk ends.
   for (U32 i = 0; i < size(); ++i)
   {
      SimObject* member = at(i);
      if (member == object)
         return true;
      // Nested groups are searched depth first: if A holds B and B holds X, A finds X.
      if (const k2dSceneObjectGroup* group = dynamic_cast<const k2dSceneObjectGroup*>(member))
         if (group != this && group->findChildObject(object))
            return true;
   }
   return false;
}

void k2dSceneObjectGroup::addObject(SimObject* object)
{
   if (!object)
      return;
   if (object == this)
   {
      Con::errorf("k2dSceneObjectGroup::addObject - (%d) can't add self!", getId());
      return;
   }
   // Refuses a cycle: if A holds B, adding A to B stops here.
   if (k2dSceneObjectGroup* group = dynamic_cast<k2dSceneObjectGroup*>(object))
      if (group->findChildObject(this))
      {
         Con::errorf("k2dSceneObjectGroup::addObject - (%d) can't add parent!", object->getId());
         return;
      }

   k2dSceneObjectGroup* current = getSceneObjectGroup(object);
   if (current == this)
      return;
   // Read before the object leaves anything, so the comparison at the end uses the scene it
   // started in.
   k2dSceneGraph* objectScene = getSceneGraph(object);
   if (current)
      current->removeObject(object);
   else if (objectScene)
      objectScene->removeObject(object);

   // Set first, so code reached from the parent's addObject already sees the new group.
   setSceneObjectGroup(object, this);
   Parent::addObject(object);

   k2dSceneGraph* scene = mSceneGraph;
   // Moving between groups of one scene skips this step.
   if (scene && objectScene != scene)
      scene->addToScene(object);
}

void k2dSceneObjectGroup::removeObject(SimObject* object)
{
   // Also stops null, which belongs to no group.
   if (getSceneObjectGroup(object) != this)
      return;
   setSceneObjectGroup(object, nullptr);
   Parent::removeObject(object);
}

//------------------------------------------------------------------ script text

void k2dSceneObjectGroup::write(Stream& stream, U32 tabStop, U32 flags)
{
   static StringTableEntry mountIdName = StringTable->insert("mountID");
   Vector<k2dSceneObject*> objects;
   getSceneObjects(objects);
   for (U32 i = 0; i < objects.size(); ++i)
   {
      const char* current = objects[i]->getDataField(mountIdName, nullptr);
      // Existing numbers are kept; the others get their position plus one. Mount ids "", "7", ""
      // become 1, 7, 3.
      if (current && current[0])
         continue;
      char number[16];
      dSprintf(number, sizeof(number), "%u", i + 1);
      objects[i]->setDataField(mountIdName, nullptr, number);
   }
   // Comes last so that the new numbers are in the text. They stay on the objects afterwards, so a
   // later save keeps them.
   Parent::write(stream, tabStop, flags);
}
