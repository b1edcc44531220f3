#ifndef _KORVANE_K2DSCENEOBJECTGROUP_H_
#define _KORVANE_K2DSCENEOBJECTGROUP_H_

// The hierarchical scene-object set: a scene object or a group belongs to
// at most one group, groups nest without cycles, and a group that is in a
// scene graph brings every object put into it into that scene. Its
// references to its scene graph and parent group (and a member's reference
// to its group) read as none once the object they name is gone.

#include "K2D/k2dSceneObjectSet.h"
#include "console/simObjectPtr.h"

class k2dSceneGraph;

class k2dSceneObjectGroup : public k2dSceneObjectSet
{
   typedef k2dSceneObjectSet Parent;

public:
   SimObjectPtr<k2dSceneGraph> mSceneGraph;
   SimObjectPtr<k2dSceneObjectGroup> mParentGroup;

   k2dSceneObjectGroup();
   ~k2dSceneObjectGroup() override;

   DECLARE_CONOBJECT(k2dSceneObjectGroup);

   bool onAdd() override;
   void onRemove() override;
   /// Numbers the collected scene objects that have no "mountID" yet, then
   /// writes the group and its members as script text.
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   void addObject(SimObject* object) override;
   /// Only the group's own members leave it.
   void removeObject(SimObject* object) override;

   /// True for a member, or a member of a member group at any depth.
   bool findChildObject(SimObject* object) const;

   //------------------------------------------------------------ scene objects and groups alike
   /// The scene graph of a scene object or group; none for anything else.
   static k2dSceneGraph* getSceneGraph(SimObject* object);
   /// The group of a scene object or the parent of a group; none for anything else.
   static k2dSceneObjectGroup* getSceneObjectGroup(SimObject* object);
   static void setSceneObjectGroup(SimObject* object, k2dSceneObjectGroup* group);
};

#endif
