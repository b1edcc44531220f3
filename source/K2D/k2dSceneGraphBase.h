#ifndef _KORVANE_K2DSCENEGRAPHBASE_H_
#define _KORVANE_K2DSCENEGRAPHBASE_H_

// What a scene object and the scene container ask of the scene graph that
// holds them. The scene graph class implements it; tests implement it with a
// small fixture scene. It is no script class of its own.

#include "K2D/k2dVector.h"
#include "core/tVector.h"
#include "platform/types.h"

class k2dSceneObject;
class k2dSceneContainer;
class k2dContactSolver;
class SimObject;

class k2dSceneGraphBase
{
public:
   /// The counters of the current tick, shown by the debug banner.
   struct CDebugStats
   {
      U32 objectsPotentialRender = 0;       ///< "PotRender"
      U32 objectsActualRender = 0;          ///< "ActRender"
      F32 objectsHitPercRender = 0.0f;      ///< "RenderHit"
      U32 objectsSorted = 0;                ///< "SortedObj"
      U32 objectsPotentialCollisions = 0;   ///< "PotCol"
      U32 objectsActualCollisions = 0;      ///< "ActCol"
      F32 objectsHitPercCollisions = 0.0f;  ///< "ColHit"
      U32 objectContacts = 0;               ///< "Contacts"
      U32 particlesFree = 0;                ///< "ParFree"
      U32 particlesUsed = 0;                ///< "ParUsed"
      U32 objectBinRelocations = 0;         ///< "BinReloc"
      U32 objectBinSearches = 0;            ///< "BinSearch"
      U32 objectBinCollisions = 0;          ///< "BinCollis"

      void reset() { *this = CDebugStats(); }
   };

   /// The scene as an object of the object system (its id, its script name).
   virtual SimObject* getSceneObject() = 0;
   /// Joins the object to the scene; with callback the object's script hears
   /// "onAddToScene".
   virtual void addToScene(k2dSceneObject* object, bool callback) = 0;
   virtual void removeFromScene(k2dSceneObject* object) = 0;
   /// Queues a delete request, carried out at the start of the next tick.
   virtual void addDeleteRequest(k2dSceneObject* object) = 0;
   /// The spatial container of the scene (none while it has none).
   virtual k2dSceneContainer* getSceneContainer() = 0;
   /// The force every physics object of the scene feels.
   virtual const k2dVector& getConstantForce() const = 0;
   /// The scene force is multiplied by each object's mass.
   virtual bool getGraviticConstantForce() const = 0;
   /// The set of objects that take every pointer event.
   virtual void addMouseLocked(k2dSceneObject* object) = 0;
   virtual void removeMouseLocked(k2dSceneObject* object) = 0;
   /// The counters of the current tick (collision driving and the container feed them).
   virtual CDebugStats& getDebugStats() = 0;
   /// The contact solver of the scene's bodies that touch (none: they are
   /// answered by their sweeps alone).
   virtual k2dContactSolver* getContactSolver() { return nullptr; }
   /// Container counters (debug statistics).
   virtual void countBinRelocation() { ++getDebugStats().objectBinRelocations; }
   virtual void countBinCollisions(U32 count) { getDebugStats().objectBinCollisions += count; }
   /// The scene's own debug overlay bits (objects draw the union with theirs).
   virtual U32 getDebugMask() const { return 0; }

   /// A new serialise id: every save, copy and clone takes one.
   virtual U32 getNextSerialiseID() = 0;
   /// Appends every object of the scene in tick order; returns how many.
   virtual U32 getSceneObjectList(Vector<k2dSceneObject*>& objects) = 0;

protected:
   ~k2dSceneGraphBase() = default;
};

#endif
