/*
 * Carries the marks of changed objects to the connections that ghost them. setMaskBits puts an
 * object on one process-wide doubly linked list when its first mark arrives; collapseDirtyList
 * empties that list and passes each live object's mask to its slot records. Those records tie an
 * object to its connections, and both onRemove and the destructor give them back through the
 * connection. Objects come into scope through onCameraScopeQuery, which walks the group tree, or
 * through setScopeAlways, which reaches the ghosting client connections at once.
 */
#include "sim/netObject.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "math/mMathFn.h"
#include "sim/netConnection.h"

IMPLEMENT_CONOBJECT(NetObject);

NetObject* NetObject::mDirtyList = nullptr;

// sinFov and cosFov belong to the default fov of pi/4 (45 degrees), where both are about 0.7071.
// Code that changes fov has to set them too, as nothing here derives them.
CameraScopeQuery::CameraScopeQuery()
   : camera(nullptr),
     pos(0.0f, 0.0f, 0.0f),
     orientation(0.0f, 1.0f, 0.0f),
     fov(M_PI_F / 4.0f),
     sinFov(0.70710677f),
     cosFov(0.70710677f),
     visibleDistance(1.0f)
{
}

NetObject::NetObject()
   : mDirtyMaskBits(0),
     mPrevDirtyList(nullptr),
     mNextDirtyList(nullptr),
     mNetFlags(0),
     mNetIndex(-1),
     mFirstObjectRef(nullptr)
{
}

NetObject::~NetObject()
{
   // Must happen before the memory goes, or the neighbours and mDirtyList would keep pointing at
   // it.
   unlinkDirty();
   mServerObject = nullptr;
   // An object that never ran onRemove may still hold slots.
   while (mFirstObjectRef)
      mFirstObjectRef->connection->detachObject(mFirstObjectRef);
}

void NetObject::unlinkDirty()
{
   // A null previous link means either the head or an object not listed. The comparison tells them
   // apart; without it an unlisted object would overwrite the head with its own null link and lose
   // the whole list.
   if (mPrevDirtyList)
      mPrevDirtyList->mNextDirtyList = mNextDirtyList;
   else if (mDirtyList == this)
      mDirtyList = mNextDirtyList;
   if (mNextDirtyList)
      mNextDirtyList->mPrevDirtyList = mPrevDirtyList;
   mPrevDirtyList = mNextDirtyList = nullptr;
}

bool NetObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The flag may have been set before registration; its effect on the set and the connections
   // follows here.
   if (mNetFlags & ScopeAlways)
      setScopeAlways();
   return true;
}

void NetObject::onRemove()
{
   // The head is read again each round, so the loop ends only because detachObject takes the
   // record off this object's list.
   while (mFirstObjectRef)
      mFirstObjectRef->connection->detachObject(mFirstObjectRef);
   // A ghost leaves its connection's table when something deletes it there.
   if (isGhost() && mNetIndex >= 0 && mNetIndex < (S32)NetConnection::MaxGhostCount)
      if (NetConnection* connection = dynamic_cast<NetConnection*>(getGroup()))
         connection->forgetLocalGhost(this);
   Parent::onRemove();
}

F32 NetObject::getUpdatePriority(CameraScopeQuery*, U32, S32 updateSkips)
{
   // The wait alone counts: 10 skipped updates give 1.0. Camera and mask are left to overrides.
   return F32(updateSkips) * 0.1f;
}

U32 NetObject::packUpdate(NetConnection*, U32, BitStream*)
{
   return 0;
}

void NetObject::unpackUpdate(NetConnection*, BitStream*)
{
}

void NetObject::onCameraScopeQuery(NetConnection* connection, CameraScopeQuery*)
{
   // Every ghostable object below the root group, depth first.
   Vector<SimGroup*> groups;
   // Groups wait on an explicit stack, so deep nesting costs no call depth. A group's direct
   // children are handled before its subgroups, the last subgroup found going first.
   groups.push_back(Sim::getRootGroup());
   while (!groups.empty())
   {
      SimGroup* group = groups.back();
      groups.pop_back();
      for (SimObject* child : *group)
      {
         if (NetObject* object = dynamic_cast<NetObject*>(child))
            if (object->isScopeable())
               connection->objectInScope(object);
         if (SimGroup* sub = dynamic_cast<SimGroup*>(child))
            groups.push_back(sub);
      }
   }
}

void NetObject::setMaskBits(U32 orMask)
{
   // Only the step from no marks to some links the object, so it cannot be listed twice. Marks 1
   // and then 4 give one link and mask 5; a mask of 0 does nothing.
   if (!mDirtyMaskBits && orMask)
   {
      mPrevDirtyList = nullptr;
      mNextDirtyList = mDirtyList;
      if (mDirtyList)
         mDirtyList->mPrevDirtyList = this;
      mDirtyList = this;
   }
   mDirtyMaskBits |= orMask;
}

void NetObject::collapseDirtyList()
{
   NetObject* walk = mDirtyList;
   // The list is detached before the walk, and each object is reset before its marks are passed
   // on. A mark set meanwhile on an object already handled therefore starts a new list for the
   // next call.
   mDirtyList = nullptr;
   while (walk)
   {
      NetObject* next = walk->mNextDirtyList;
      U32 mask = walk->mDirtyMaskBits;
      walk->mDirtyMaskBits = 0;
      walk->mPrevDirtyList = walk->mNextDirtyList = nullptr;
      // A deleted object's marks are dropped, though it still leaves the list.
      if (!walk->isDeleted() && mask)
         for (GhostInfo* info = walk->mFirstObjectRef; info; info = info->nextObjectRef)
            info->connection->addGhostUpdate(info, mask);
      walk = next;
   }
}

void NetObject::setScopeAlways()
{
   // Passes only with Ghostable set and IsGhost clear: 0x100 goes on, while 0x102, a ghost,
   // returns.
   if ((mNetFlags & (Ghostable | IsGhost)) != Ghostable)
      return;
   mNetFlags |= ScopeAlways;
   if (Sim::gGhostAlwaysSet)
      Sim::gGhostAlwaysSet->addObject(this);
   if (!Sim::gClientGroup)
      return;
   for (SimObject* member : *Sim::gClientGroup)
      if (NetConnection* connection = dynamic_cast<NetConnection*>(member))
         if (connection->isGhosting())
            connection->objectInScope(this);
}

//------------------------------------------------------------------ script surface

ConsoleMethod(NetObject, scopeToClient, void, 3, 3,
              "( client ) Use the scopeToClient method to force this object to be SCOPE_ALWAYS on client.\n"
              "When an object is SCOPE_ALWAYS it is always ghosted. Therefore, if you have an object that should "
              "always be ghosted to a client, use this method.\n@param client The ID of the client to force this "
              "object to be SCOPE_ALWAYS for.\n@return No return value.\n@sa clearScopeToClient, setScopeAlways")
{
   NetConnection* connection;
   // The count of 3 includes the method name and the object, so argv[2] is the one script
   // argument.
   if (!Sim::findObject(argv[2], connection))
   {
      Con::printf("NetObject::scopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   connection->objectLocalScopeAlways(object);
}

ConsoleMethod(NetObject, clearScopeToClient, void, 3, 3,
              "( client ) Use the clearScopeToClient method to undo the effects of a previous call to "
              "scopeToClient.\n@param client The ID of the client to stop forcing scoping this object for.\n"
              "@return No return value.\n@sa scopeToClient")
{
   NetConnection* connection;
   if (!Sim::findObject(argv[2], connection))
   {
      Con::printf("NetObject::clearScopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   connection->objectLocalClearAlways(object);
}

ConsoleMethod(NetObject, setScopeAlways, void, 2, 2,
              "() Use the setScopeAlways method to force an object to be SCOPE_ALWAYS for all clients.\n"
              "When an object is SCOPE_ALWAYS it is always ghosted. Therefore, if you have an object that should "
              "always be ghosted to all clients, use this method.\n@return No return value.\n@sa scopeToClient")
{
   object->setScopeAlways();
}

ConsoleMethod(NetObject, getGhostID, S32, 2, 2, "()\n @return Returns the ghost ID of the object")
{
   // An object never given a ghost id returns -1, the constructor's value.
   return object->getNetIndex();
}
