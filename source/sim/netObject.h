#ifndef _KORVANE_NETOBJECT_H_
#define _KORVANE_NETOBJECT_H_

// Objects that have copies (ghosts) on the other end of a connection. A
// NetObject on the ghosting side marks which of its state changed with mask
// bits; once per main-loop pass the marks go to every connection that
// ghosts the object, and each data packet carries the most urgent updates
// that fit. The receiving side creates, updates and deletes its ghosts as
// the packets say.

#include "console/simBase.h"
#include "console/simObjectPtr.h"
#include "math/mPoint.h"

class BitStream;
class NetConnection;
class NetObject;

/// What a connection's camera sees; the ghost writer fills it with fixed
/// defaults unless a scope object refines it.
struct CameraScopeQuery
{
   NetObject* camera;
   Point3F pos;
   Point3F orientation;
   F32 fov;
   F32 sinFov;
   F32 cosFov;
   F32 visibleDistance;

   CameraScopeQuery();
};

struct GhostInfo;

/// One ghost written into one packet.
struct GhostRef
{
   U32 mask;              ///< the bits sent
   U32 ghostInfoFlags;    ///< 0x10 creation, 0x40 deletion, 0 a plain update
   GhostInfo* ghost;
   GhostRef* nextRef;           ///< the next reference of the same packet
   GhostRef* nextUpdateChain;   ///< the next older reference of the same ghost
};

/// One ghost slot on the ghosting side; every connection has 4096.
struct GhostInfo
{
   enum Flags : U32
   {
      InScope = 2,
      ScopeAlways = 4,
      NotYetGhosted = 8,
      Ghosting = 0x10,
      KillGhost = 0x20,
      KillingGhost = 0x40,
      NotAvailable = 0x80,     ///< waiting for the ghost-always round
      ScopeLocalAlways = 0x100
   };

   NetObject* obj;
   U32 updateMask;
   GhostRef* updateChain;   ///< newest first
   GhostInfo* nextObjectRef;
   GhostInfo* prevObjectRef;
   NetConnection* connection;
   GhostInfo* nextLookupInfo;
   S32 updateSkipCount;
   U32 flags;
   F32 priority;
   U32 index;        ///< the slot's ghost id, fixed
   S32 arrayIndex;   ///< current position in the connection's ghost array
};

class NetObject : public SimObject
{
   typedef SimObject Parent;
   friend class NetConnection;

public:
   enum NetFlags : U32
   {
      IsGhost = 2,
      ScopeAlways = 0x40,
      ScopeLocal = 0x80,
      Ghostable = 0x100
   };

   NetObject();
   ~NetObject() override;
   DECLARE_CONOBJECT(NetObject);

   bool onAdd() override;
   void onRemove() override;

   /// How urgent this object's pending update is; the base grows with the
   /// packets it has waited.
   virtual F32 getUpdatePriority(CameraScopeQuery* focusObject, U32 updateMask, S32 updateSkips);
   /// Writes the state the mask names; returns the bits still to send.
   virtual U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream);
   virtual void unpackUpdate(NetConnection* connection, BitStream* stream);
   /// Puts in scope on the connection what this object (a scope object)
   /// sees: every ghostable object below the root group that is not
   /// ghosted everywhere anyway.
   virtual void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query);

   /// Marks state changed; the marks reach the connections at the next
   /// collapseDirtyList.
   void setMaskBits(U32 orMask);
   /// Spreads every dirty object's marks to the connections that ghost it.
   static void collapseDirtyList();
   /// Ghosted to every client: into "GhostAlwaysSet" and in scope on every
   /// client connection that ghosts.
   void setScopeAlways();

   U32 getNetFlags() const { return mNetFlags; }
   void setNetFlags(U32 flags) { mNetFlags |= flags; }
   void clearNetFlags(U32 flags) { mNetFlags &= ~flags; }
   bool isGhost() const { return (mNetFlags & IsGhost) != 0; }
   bool isScopeLocal() const { return (mNetFlags & ScopeLocal) != 0; }
   bool isScopeable() const { return (mNetFlags & Ghostable) && !(mNetFlags & ScopeAlways); }
   bool isGhostable() const { return (mNetFlags & Ghostable) != 0; }
   bool isGhostAlways() const { return (mNetFlags & (Ghostable | ScopeAlways)) == (Ghostable | ScopeAlways); }
   S32 getNetIndex() const { return mNetIndex; }
   U32 getDirtyMask() const { return mDirtyMaskBits; }
   /// On a ghost made over a local connection: the object it copies.
   NetObject* getServerObject() const { return mServerObject; }
   /// The object's slot records, one per connection that ghosts it.
   GhostInfo* getFirstGhostInfo() const { return mFirstObjectRef; }

   /// Makes the object a ghost with that id (the receiving side).
   void setGhostIndex(S32 index)
   {
      mNetFlags |= IsGhost;
      mNetIndex = index;
   }
   void setServerObject(NetObject* object) { mServerObject = object; }

   static NetObject* getDirtyList() { return mDirtyList; }

protected:
   U32 mDirtyMaskBits;
   NetObject* mPrevDirtyList;
   NetObject* mNextDirtyList;
   SimObjectPtr<NetObject> mServerObject;
   U32 mNetFlags;
   S32 mNetIndex;
   GhostInfo* mFirstObjectRef;

   static NetObject* mDirtyList;

   /// Takes the object off the dirty list (its marks stay).
   void unlinkDirty();
};

#endif
