#ifndef _KORVANE_K2DCOLLISIONREST_H_
#define _KORVANE_K2DCOLLISIONREST_H_

// Bodies resting on others.
//
// Which contacts rest (k2dIsResting, k2dRestsOnContact): those of a RIGID or
// BOUNCE body whose points approach no faster than a tick of the constant
// forces pressing them together makes them; any other approach is an
// impact, answered by the response.
//
// A body lying on one or more bodies (a floor, the two blocks a crate
// straddles, the boxes under it in a stack) takes away its approach to all
// of them at once, without bounce: solving them one by one would turn a crate
// on two blocks about the edge of whichever came first. What it lies on takes
// the reaction when it moves and answers its contacts rigidly too (a box in a
// stack presses on the box below); a wall, or a body that does not answer,
// is left as it is.
//
// The scene keeps the contacts its bodies rested on during a tick and, once
// every body has moved, settles them together in a few passes: a body whose
// support was itself stopped after it moved takes the support's new motion,
// so that a stack at rest is at rest to the top.
//
// Bodies lying on each other form groups. Once every body of a group has
// lain calm for half a second, the group sleeps: its speeds read zero and
// its poses stay exactly where they are (passes between movable bodies
// balance their weights only nearly, and what is left would turn and walk
// them tick by tick). A sleeping body still takes its forces, looks for
// what it lies on and is reported lying on it every tick; only the solve is
// skipped, and it pushes nothing. The group wakes when one of its bodies
// moves again: a body that does not sleep strikes it, its support moves or
// goes, or a script sets a velocity, position, force or mass of one of
// them.

#include "K2D/physics/k2dPhysics.h"
#include "core/tVector.h"

#include <utility>
#include <vector>

class k2dSceneObject;

/// One contact a body rests on.
struct k2dRest
{
   const k2dPhysics* other;     ///< the body it rests on (read again by the settling passes)
   k2dPhysics* reacting;        ///< the same body when it takes the reaction, else none
   k2dVector otherLinear;       ///< that body's motion when the contact was taken
   F32 otherAngular;            ///< its turn, in the response's radians
   k2dVector normal;            ///< from the other body toward the resting one
   k2dVector arm[2];            ///< contact points from the resting body's position
   k2dVector otherArm[2];       ///< contact points from the other body's position
   F32 allowance[2];            ///< how fast each point may still close its gap
   /// The impulses the contact has given so far this tick: pressing at
   /// each point, and sliding. Later solves of the tick go on from them, so
   /// that friction has the whole tick's pressing to work with (a body that
   /// stopped pressing on in its own step still may not slide freely) and a
   /// push given earlier may be taken back, never more.
   F32 pressed[2];
   F32 slid;
   U32 count;
};

class k2dRestingContacts
{
public:
   /// At most this many contacts rest the body at once.
   enum { Capacity = 8 };

   /// body: the body that rests (the solving party of the records).
   explicit k2dRestingContacts(k2dPhysics& body);

   /// Adds a record whose solving party is the body (as its source or its
   /// destination); false when it is full. With restedHold, a body it lies
   /// on that rested on something itself this tick takes no reaction (see
   /// the stage); a body pressed out of an overlap pushes what is around it.
   bool add(const k2dPhysics::cCollisionStatus& status, bool restedHold = true);
   /// Adds a contact kept from earlier in the tick; false when it is full.
   bool add(const k2dRest& rest);
   U32 size() const { return mCount; }
   /// A contact, with the impulses it has given so far.
   const k2dRest& get(U32 i) const { return mRests[i].rest; }

   /// Solves the contacts together and sets the body's velocities (and
   /// those of the bodies that take the reaction), in at most the given
   /// number of passes over them.
   void solve(U32 passes = 6);

private:
   struct Entry
   {
      k2dRest rest;
      F32 pressing[2];
      F32 sliding;
   };

   k2dPhysics& mBody;
   U32 mCount = 0;
   Entry mRests[Capacity];
};

/// The acceleration the object's constant forces (its own and the scene's)
/// give its body each tick, as the integration applies them; none for a
/// body that is not the object's own (a tile) or that cannot move.
k2dVector k2dConstantAcceleration(const k2dSceneObject& object, const k2dPhysics& body);

/// Whether the bodies of a record rest on each other rather than collide:
/// their points in contact approach each other no faster than one tick of
/// the constant forces that press them together (gravity among them) makes
/// them, with a small margin. Only the part of each force along the normal
/// presses: a body pushed sideways into another collides with it however
/// strong the gravity. With no constant force every approach is an impact.
bool k2dIsResting(const k2dPhysics::cCollisionStatus& status, F32 tickElapsed);

/// Whether the party that responds to the record rests rather than
/// bounces when it merely lies on the other: RIGID and BOUNCE bodies (the
/// source when it solves, else the destination).
bool k2dRestsOnContact(const k2dPhysics::cCollisionStatus& status);

/// The resting contacts of one scene's tick, settled once every body has
/// moved.
class k2dRestingStage
{
public:
   /// A body lies calm while its speeds stay below these (units and degrees
   /// a second)...
   static constexpr F32 CalmSpeed = 0.05f;
   static constexpr F32 CalmSpin = 0.05f;
   /// ...and its group sleeps once all of its bodies have lain calm this
   /// long (seconds).
   static constexpr F32 SleepAfter = 0.5f;

   /// Forgets the contacts of the last tick; a tick of `elapsed` seconds
   /// begins.
   void begin(F32 elapsed);
   /// Counts every scene's ticks together: a body that rested on
   /// something during the tick counted last notes it (RestState::restedIn).
   static U32 currentTick() { return sTicks; }

   /// Wakes the object's sleeping body unless it lay on something in the
   /// last tick and nothing has changed its pose, speeds, forces or mass
   /// since; before the tick's forces.
   void wakeIfChanged(k2dSceneObject& object) const;
   /// After the body's own step: a sleeping body that still reads no speed
   /// (its contacts were all with bodies at rest) takes back the pose it
   /// fell asleep with; one that was set moving wakes.
   static void holdIfAsleep(k2dPhysics& body);
   /// Keeps the contacts the object's body rested on (none when empty).
   void keep(k2dSceneObject* object, const k2dRestingContacts& rests);
   /// Settles the contacts kept: a few passes of every body resting again on
   /// what it rests on, as those bodies move now. Contacts with an object
   /// for which gone() is true are passed over (it left the scene).
   template <class Gone>
   void settle(Gone gone);

private:
   struct Entry
   {
      k2dSceneObject* object;
      const k2dSceneObject* otherObject;   ///< none when the other body is not a scene object's own
      k2dRest rest;
      U32 group;   ///< entries of one keep() share a group
   };
   enum { Keep = 0, SkipContact = 1, SkipObject = 2 };
   /// Passes until nothing changes noticeably, a few at most.
   void settlePasses(const Vector<U8>& skip);
   /// Counts how long each body of the tick's contacts has lain calm, puts
   /// the groups whose bodies all lay calm long enough to sleep and wakes
   /// the others.
   void sleepGroups(const Vector<U8>& skip);
   /// One pass; true when some body's velocity changed noticeably.
   bool settlePass(const Vector<U8>& skip);
   /// A last pass from the ground up: each body that rests, directly or
   /// through others, on something that does not move rests once more on
   /// what lies under it, taken as it now moves and as if it could not be
   /// pushed. Passes over bodies alone cannot carry a heavy body's rest
   /// down to a light one under it.
   void clearBodies(size_t slotsPerEntry);
   void settleFromTheGround(const Vector<U8>& skip);

   /// Keeps what the solved contacts gave with the entries they came from.
   void keepImpulses(const k2dRestingContacts& rests, const U32* entries);

   enum : U32 { NoBody = ~0u };
   /// A body's place in the last pass's bodies (added when it has none and
   /// add is true, else NoBody).
   U32 bodyIndex(const k2dPhysics* body, bool add);

   Vector<Entry> mEntries;
   static U32 sTicks;
   U32 mTick = 0;          ///< counts the ticks
   F32 mElapsed = 0.0f;    ///< the tick's length
   U32 mGroups = 0;
   U32 mGroupStart = 0;   ///< where the last body's entries begin
   // The last pass's working lists, kept to be used again.
   struct Slot
   {
      const k2dPhysics* body;
      U32 index;
   };
   std::vector<Slot> mSlots;                        ///< body -> its place, in the order it first rested
   U32 mBodyCount = 0;                              ///< bodies in mSlots
   std::vector<U32> mBodyOf;                        ///< of each entry
   std::vector<U32> mByBody;                        ///< entries, by body
   std::vector<U32> mFirstOf;                       ///< where a body's entries start in mByBody
   std::vector<U32> mLevel;                         ///< of each body
   std::vector<std::pair<U32, U32>> mLiesOn;        ///< (what it lies on, the body)
   std::vector<U32> mCarried;                       ///< the bodies lying on each, by what they lie on
   std::vector<U32> mCarriedFirst;                  ///< where each one's list starts in mCarried
   std::vector<U32> mQueue;                         ///< grounded bodies, lowest first
   std::vector<U32> mOrder;                         ///< the same by level, then index
   std::vector<U32> mFill;                          ///< counts and cursors
   std::vector<k2dSceneObject*> mObjectOf;          ///< of each body, in the sleeping groups
   std::vector<U32> mRootOf;                        ///< each body's group, as a tree of bodies
   std::vector<U8> mAllCalm;                        ///< of each group's root
};

template <class Gone>
void k2dRestingStage::settle(Gone gone)
{
   if (mEntries.empty())
      return;
   Vector<U8> skip;
   skip.setSize(mEntries.size());
   for (U32 i = 0; i < mEntries.size(); ++i)
      skip[i] = gone(mEntries[i].object)
                   ? SkipObject
                   : (mEntries[i].otherObject && gone(mEntries[i].otherObject) ? SkipContact : Keep);
   settlePasses(skip);
   sleepGroups(skip);
   mEntries.clear();
}

#endif
