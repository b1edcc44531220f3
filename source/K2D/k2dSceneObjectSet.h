#ifndef _KORVANE_K2DSCENEOBJECTSET_H_
#define _KORVANE_K2DSCENEOBJECTSET_H_

// Several scene objects treated as one: a set (it references its members,
// it does not own them) that moves, resizes, turns and mirrors the scene
// objects it reaches about their common centre, and reads or sets a layer
// or graph group for all of them. Members may be scene objects, other sets
// and scene-object groups; everything acts on the scene objects found by
// walking those.

#include "K2D/k2dVector.h"
#include "console/simSet.h"
#include "math/mRect.h"

class k2dSceneObject;

class k2dSceneObjectSet : public SimSet
{
   typedef SimSet Parent;

public:
   //------------------------------------------------------------ data model
   /// Union of the world clip rectangles of the collected scene objects.
   RectF mObjectRect;
   /// Degrees turned since the last membership change.
   F32 mRotation;
   U8 mFlipX, mFlipY;
   S32 mGraphGroup;
   S32 mLayer;

   k2dSceneObjectSet();
   ~k2dSceneObjectSet() override;

   DECLARE_CONOBJECT(k2dSceneObjectSet);

   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;

   /// Appends the scene objects reached through the members, in member
   /// order: groups and sets are walked in place (a set already being
   /// walked is not entered again), other members are skipped. An object
   /// reached by two paths is appended twice.
   void getSceneObjects(Vector<k2dSceneObject*>& objects) const;
   void calculateObjectRect();
   const RectF& getObjectRect() const { return mObjectRect; }

   k2dVector getPosition() const;
   /// A single scene-object member's own rotation, else the set's.
   F32 getRotation() const;
   S32 getLayer();
   S32 getGraphGroup();
   void setLayer(S32 layer);
   void setGraphGroup(S32 group);

   void setPosition(const k2dVector& position);
   /// Resizes the collected objects' layout to the size; false (with a
   /// warning naming `method`) when the set has no extent to scale from.
   bool setSize(const k2dVector& size, const char* method = "setSize");
   /// Turns the objects about the centre by radians.
   void rotate(F32 radians);
   void setRotation(F32 degrees);
   void flipX();
   void flipY();

private:
   void collectSceneObjects(Vector<k2dSceneObject*>& objects, Vector<const SimSet*>& walking) const;
   /// The centre of mObjectRect.
   k2dVector getCentre() const { return getPosition(); }
};

#endif
