#ifndef _KORVANE_K2DCONTACTSOLVER_H_
#define _KORVANE_K2DCONTACTSOLVER_H_

// The contacts of bodies that touch, solved together: each tick, once the
// forces are in the velocities, every pair of bodies whose surfaces lie
// within a small skin of each other gets a manifold of at most two points
// (k2dContactGeometry.h), matched with the pair's manifold of the last tick
// by the features that make each point, so that the impulses a point gave
// carry over (warm starting). The velocity constraints of all contacts are
// then solved together, a fixed number of passes, with the impulses
// accumulated and clamped (pressing never pulls; friction within the
// source's friction times the pressing); a contact bounces only when its
// bodies meet faster than a small speed. After every body has moved, a
// position pass takes away overlap without leaving any velocity behind.
//
// Bodies joined by contacts form islands (a body that cannot move joins
// none). An island whose bodies have all lain calm for half a second sleeps:
// its bodies keep their poses, read no speed, are not stepped and meet
// nothing but what wakes them; its contacts are kept, and reported every
// tick as before. It wakes when an awake body touches or strikes one of its
// bodies, when something it lies on moves or goes, or when a script changes
// a pose, velocity, force, mass or shape of one of its bodies.
//
// Who solves a contact, and how, follows each party's own response: a RIGID
// party takes impulses by its mass and inertia; a CLAMP or BOUNCE party
// takes only what its own response gives it, the other counting as
// immovable for it; a STICKY, KILL or CUSTOM party takes its response when
// the contact is reported. A party that does not solve (it cannot move, or
// does not take physics) counts as immovable; one that cannot move gives
// the contact the velocity of the move a script gave it since the last tick
// (a lift driven by setPosition), and its own velocity, which never moves
// it, along the surface only (a conveyor belt).
//
// Everything runs in the scene's process order: contacts in the order their
// bodies are met, islands by their first body, never by address or hash.

#include "K2D/physics/k2dContactGeometry.h"
#include "K2D/physics/k2dPhysics.h"
#include "K2D/k2dSceneGraphBase.h"

#include <unordered_map>
#include <vector>

class k2dSceneObject;

/// A velocity (or impulse) as the solver works with it: in double
/// precision, so that a heavy body resting on a light one (a mass ratio of a
/// million) leaves nothing of its weight's rounding in the light one.
struct k2dSolverVec
{
   F64 x = 0.0, y = 0.0;

   k2dSolverVec() = default;
   k2dSolverVec(F64 ax, F64 ay) : x(ax), y(ay) {}
   explicit k2dSolverVec(const k2dVector& v) : x(v.x), y(v.y) {}
   k2dVector toVector() const { return k2dVector((F32)x, (F32)y); }
   k2dSolverVec operator+(const k2dSolverVec& o) const { return {x + o.x, y + o.y}; }
   k2dSolverVec operator-(const k2dSolverVec& o) const { return {x - o.x, y - o.y}; }
   k2dSolverVec operator*(F64 s) const { return {x * s, y * s}; }
   k2dSolverVec& operator+=(const k2dSolverVec& o)
   {
      x += o.x;
      y += o.y;
      return *this;
   }
   k2dSolverVec& operator-=(const k2dSolverVec& o)
   {
      x -= o.x;
      y -= o.y;
      return *this;
   }
   F64 dot(const k2dVector& n) const { return x * n.x + y * n.y; }
};

class k2dContactSolver
{
public:
   k2dContactSolver() = default;
   k2dContactSolver(const k2dContactSolver&) = delete;
   k2dContactSolver& operator=(const k2dContactSolver&) = delete;

   /// Before the tick's forces: wakes the sleeping islands that a script
   /// changed since the last tick, or whose fixed partners moved.
   void wakeChanged();
   /// After the tick's forces: finds the contacts of the awake bodies among
   /// `objects` (the scene's objects that take part in the tick, in process
   /// order), solves their velocities and reports every contact (the
   /// sleeping ones too). A callback may delete any object or move it: the
   /// contacts of one that left are over (see forget).
   void solve(F32 elapsed, k2dSceneGraphBase& scene, const Vector<k2dSceneObject*>& objects);
   /// After every body has moved: the position pass, then sleep.
   void finish();
   /// The object left the scene (or is being deleted): its contacts go, and
   /// the islands it took part in wake.
   void forget(k2dSceneObject* object);

   /// Whether a body's sweep over `time` seconds passes over the other body:
   /// the two are in contact this tick, the solver answered that contact,
   /// and the body's motion since does not carry it into the other further
   /// than the solver let it.
   bool passesOver(const k2dPhysics& body, const k2dPhysics& other, F32 time) const;
   /// Whether the contact between two bodies was reported this tick by the
   /// solver, or by the sweeps of another body than `sweeping`.
   bool reported(const k2dPhysics& a, const k2dPhysics& b, const k2dPhysics* sweeping = nullptr) const;
   /// Notes a report of the contact between two bodies by the sweeps of the first.
   void noteReported(const k2dPhysics& a, const k2dPhysics& b);
   /// Wakes a sleeping body's island (an impact struck it).
   void wake(const k2dPhysics& body);

   /// A body lies calm while its speeds stay below these (units and
   /// degrees a second)...
   static constexpr F32 CalmSpeed = 0.1f;
   static constexpr F32 CalmSpin = 2.0f;
   /// ...and its island sleeps once all of its bodies have lain calm this
   /// long (seconds).
   static constexpr F32 SleepAfter = 0.5f;
   /// Passes over the contacts' velocity constraints: at least the first,
   /// at most the second, until no impulse changes a speed by more than
   /// SettledSpeed (units a second); and of the position pass.
   static constexpr U32 LeastVelocityPasses = 4;
   static constexpr U32 MostVelocityPasses = 32;
   static constexpr F64 SettledSpeed = 0.0005;
   static constexpr U32 PositionPasses = 8;
   /// A point whose features read otherwise than last tick takes what the
   /// point of last tick nearest it gave, within this reach (units).
   static constexpr F32 WarmStartReach = 0.5f;

   /// An island whose bodies all came into the tick slower than these
   /// (units and degrees a second, the tick's forces apart), and met
   /// nothing fast, is calm: its bodies are held on what lies under them
   /// from the ground up, and only the contacts between bodies side by side
   /// are solved as for bodies that move. A structure at rest (a house of
   /// posts and planks) then stays exactly at rest, where passes over all
   /// its contacts would leave it swaying in their rounding.
   static constexpr F32 CalmIslandSpeed = 1.0f;
   static constexpr F32 CalmIslandSpin = 10.0f;
   /// How square to its pull a face must lie on its support (the cosine of
   /// the angle) for a calm island to be held from the ground up.
   static constexpr F32 FlatSupport = 0.98f;
   /// Counts every scene's solver ticks together.
   static U32 currentTick() { return sTicks; }

   /// What the tick cost (for the figures and the tests of sleep): pairs
   /// tested, contacts solved, sleeping contacts kept.
   struct Work
   {
      U32 tested = 0;
      U32 solved = 0;
      U32 sleeping = 0;
   };
   const Work& getWork() const { return mWork; }

private:
   /// How a party takes part in a contact.
   enum Role : U8
   {
      Fixed,     ///< counts as immovable: its velocity is given
      Dynamic,   ///< takes impulses by its mass and inertia (RIGID)
      Own        ///< takes only its own response's change (CLAMP, BOUNCE)
   };

   struct Point
   {
      k2dVector onA, onB;           ///< where it lies on each surface, as found
      k2dVector anchorA, anchorB;   ///< the point in each body's frame, unturned (for the position pass)
      k2dVector rA, rB;             ///< from each body's position to the point
      F32 separation;
      /// How much of the gap a fixed party's move by a script, made before
      /// the tick, has closed (the solve counts from where it stood).
      F32 premoved;
      F64 normalImpulse, tangentImpulse;
      F64 bias;                     ///< the normal speed apart the solve aims at
      F64 approach;                 ///< the normal speed it met with
      U32 id;
   };

   struct Contact
   {
      k2dSceneObject* objectA;   ///< the source
      k2dPhysics* bodyA;
      k2dSceneObject* objectB;   ///< the destination
      k2dPhysics* bodyB;         ///< its own body, or one of its bodies (a tile's)
      U32 slotA, slotB;          ///< places among the tick's moving bodies (NoSlot: fixed)
      U32 orderA, orderB;
      U32 idA, idB;              ///< the bodies' owners' ids (for the pair's key)
      U8 roleA, roleB;
      U8 solveA, solveB;         ///< who takes a response, as the report tells
      /// A party left the scene, or the contact was joined into another, or
      /// it is an impact to come (left to the sweeps).
      U8 dead;
      U8 reported;               ///< reported this tick
      /// The bodies press on each other (or meet): a contact the solver
      /// answered with some push, or one that overlaps. Only these are
      /// collisions to report; bodies that merely lie within reach of each
      /// other are not.
      U8 pressed;
      U8 ownB;                   ///< bodyB is objectB's own body
      /// The contact it was joined into across a seam (NoSlot: none); it is
      /// dead, passed over by the sweeps and reported with that one.
      U32 joinedInto;
      U8 movedA, movedB;         ///< a Fixed party a script moved since the solver last met it
      k2dVector normal;          ///< from B toward A
      k2dSolverVec fixedVelocityA, fixedVelocityB;   ///< of Fixed parties
      F64 fixedSpinA, fixedSpinB;                    ///< radians a second
      F32 friction, restitution;
      F32 threshold;             ///< the approach speed above which it bounces
      U32 count;
      Point points[2];
      /// What the passes need of the points' masses.
      struct Masses
      {
         F64 normal[2], tangent[2];
         F64 k11, k12, k22, det;
         bool block;   ///< the two points solved as one
         /// Two points at their middle (friction, and a block that cannot
         /// be told apart).
         k2dVector middleA, middleB;
         F64 middleTangent, middleNormal;
      } masses;
      /// What the fixed party stood like when the island fell asleep.
      k2dVector partnerPosition;
      F32 partnerRotation;
      U32 island;                ///< a sleeping island's number
      /// What the last pass gives, from the ground up.
      F64 holdNormal[2];
      F64 holdSlide;
   };

   /// A moving body of the tick.
   struct Slot
   {
      k2dSceneObject* object;
      k2dPhysics* body;
      k2dSolverVec v;
      F64 w;          ///< radians a second
      F64 invMass, invInertia;
      U32 root;       ///< its island, as a tree of slots
      U32 contacts;   ///< how many contacts it takes part in
      U8 dynamic;     ///< takes impulses from some contact
      U8 own;         ///< takes its own response in some contact
      U8 dead;        ///< its object left the scene
      U8 moved;       ///< the position pass moved it
      U8 pushed;      ///< ...further than the slop
      k2dVector position;   ///< as the position pass moves it
      F32 turned;           ///< what the position pass turned it (radians)
      U32 level;            ///< contacts away from what cannot move (NoLevel: none)
      U8 calm;              ///< its island came into the tick calm (see CalmIslandSpeed)
   };

   struct SleepingIsland
   {
      std::vector<k2dSceneObject*> objects;
      std::vector<Contact> contacts;
      bool awake = false;
   };

   /// A pair of bodies, with their objects' ids: a body that went and one
   /// made later in its memory are never taken for each other. Only looked
   /// up, never walked: nothing depends on the order of the tables.
   struct PairKey
   {
      const void* a;
      const void* b;
      U32 idA = 0, idB = 0;
      bool operator==(const PairKey& o) const { return a == o.a && b == o.b && idA == o.idA && idB == o.idB; }
   };
   struct PairHash
   {
      size_t operator()(const PairKey& k) const
      {
         const size_t x = reinterpret_cast<size_t>(k.a), y = reinterpret_cast<size_t>(k.b);
         return (x * 0x9E3779B97F4A7C15ull) ^ (y + 0x7F4A7C159E3779B9ull + (x << 6) + (x >> 2)) ^
                ((size_t)k.idA * 2654435761u) ^ ((size_t)k.idB << 17);
      }
   };
   static PairKey keyOf(const Contact& c) { return PairKey{c.bodyA, c.bodyB, c.idA, c.idB}; }
   static PairKey keyOf(const k2dPhysics& a, const k2dPhysics& b);
   /// What a contact's points gave, kept for the next tick.
   struct Kept
   {
      U32 count;
      U32 id[2];
      k2dVector anchorA[2];   ///< where each point lay on the first body (its own frame)
      F64 normalImpulse[2];
      F64 tangentImpulse[2];
      k2dVector normal;
   };

   enum : U32 { NoSlot = ~0u, NoLevel = ~0u };

   // ------------------------------------------------------------ finding
   void beginTick(F32 elapsed, k2dSceneGraphBase& scene, const Vector<k2dSceneObject*>& objects);
   /// Whether the object looks for its contacts: an awake body that can
   /// take a physical response and has a shape the solver knows.
   bool finds(const k2dSceneObject& object) const;
   void findContacts(k2dSceneObject* object);
   /// The object's place in the tick's process order (last when it has none).
   U32 order(const k2dSceneObject& object) const;
   void addContact(k2dSceneObject* source, k2dPhysics& sourceBody, k2dSceneObject* destination,
                   k2dPhysics& destinationBody, const k2dContactManifold& manifold, bool sourceSolves,
                   bool destinationSolves);
   /// The velocity (and spin) a party that counts as immovable gives the
   /// contact of the normal.
   /// The velocity of the move a script gave a body since the solver last
   /// met it (false: none known).
   bool scriptMove(const k2dPhysics& body, k2dSolverVec& velocity, F64& spin) const;
   bool fixedMotion(k2dSceneObject* object, k2dPhysics& body, const k2dVector& normal, k2dSolverVec& velocity,
                    F64& spin);
   /// Joins each body's contacts with fixed bodies that lie on one face line
   /// (a floor of blocks or tiles) into one.
   void joinSeams();
   U32 slotOf(k2dSceneObject* object, k2dPhysics& body);
   void setRoles(Contact& c);
   void warmStart();
   // ------------------------------------------------------------ solving
   /// Each moving body's level: how many contacts lie between it and
   /// something that cannot move; the contacts in the order of their lower
   /// body's level.
   void findLevels();
   /// Which party of the contact holds the other up (the one nearer the
   /// ground): 1 the first, 2 the second, 0 neither.
   U8 supportOf(const Contact& c) const;
   void prepare();
   /// Two moving bodies closing fast: the contact becomes the point and
   /// normal where their motions meet within the tick (false: they do not).
   bool meetWithinTick(Contact& c);
   /// Gives each contact what its points gave last tick.
   void applyWarmStart();
   /// What a CLAMP or BOUNCE party's own response gives it against the
   /// other party, which counts as immovable for it: its approach goes,
   /// down to closing the gap (a bounce is an impact, the sweeps').
   void answerOwn(Contact& c, bool partyA);
   void solveVelocities();
   /// Which party of the contact the last pass holds on the other (1 the
   /// first, 2 the second, 0 neither): a moving body on what cannot move,
   /// or the party farther from the ground on the nearer one.
   U8 heldSide(const Contact& c) const;
   /// Whether the contact holds a body of a calm island on its support.
   bool isHeldCalm(const Contact& c) const;
   /// The last pass: each body held on its supports, from the ground up.
   void holdFromTheGround();
   /// Then the bounce of the contacts met fast.
   void bounce();
   void storeVelocities();
   void report();
   void solvePositions();
   void keepImpulses();
   /// What a contact's points gave, to carry over.
   static Kept keptOf(const Contact& c);
   // ------------------------------------------------------------ sleep
   void buildIslands();
   /// Marks the slots of the islands that came into the tick calm.
   void findCalmIslands();
   void sleepIslands();
   /// Wakes a sleeping island; with revive, while the tick's contacts are
   /// being found, its contacts take part in this tick.
   void wakeIsland(U32 island, bool revive);
   bool changedSinceSleep(const k2dSceneObject& object) const;

   /// Reports one contact: its counters, the response of a STICKY, KILL or
   /// CUSTOM party, and the callbacks.
   void reportContact(Contact& c);

   F32 mElapsed = 0.0f;
   U32 mTick = 0;   ///< this solver's ticks
   k2dSceneGraphBase* mScene = nullptr;
   std::vector<Contact> mContacts;
   std::vector<Slot> mSlots;
   std::unordered_map<PairKey, U32, PairHash> mPairs;    ///< this tick's contacts
   /// The pairs the sweeps reported this tick, each with the body whose sweep
   /// did (none: a sleeping island's contact the solver reported).
   std::unordered_map<PairKey, const k2dPhysics*, PairHash> mSweepReports;
   std::unordered_map<PairKey, Kept, PairHash> mKept;    ///< last tick's impulses
   std::unordered_map<PairKey, Kept, PairHash> mWoken;   ///< impulses of islands woken this tick
   std::vector<SleepingIsland> mSleeping;
   std::vector<U32> mFreeIslands;
   std::vector<k2dSceneObject*> mCandidates;
   std::vector<k2dPhysics*> mCandidateBodies;
   std::vector<k2dSceneObject*> mCandidateOwners;
   std::vector<U8> mCandidateSends;
   std::vector<const k2dPhysics*> mFixedBodies;
   std::vector<U8> mIslandCalm;
   std::vector<U32> mByLevel;       ///< contacts by their lower body's level
   std::vector<U32> mLevelQueue;
   std::vector<U32> mHoldStart;     ///< where each held slot's supports start in mHoldContacts
   std::vector<U32> mHoldContacts;
   std::vector<U32> mHoldFill;
   std::vector<U32> mHoldOrder;     ///< the held slots from the ground up
   std::vector<U32> mSlotStart;     ///< where each slot's contacts start in mSlotContacts
   std::vector<U32> mSlotContacts;
   std::vector<U32> mIslandOf;
   std::vector<Contact*> mReports;
   std::vector<Contact> mReportCopies;
   std::vector<k2dSceneObject*> mHeldObjects;
   Work mWork;
   bool mInTick = false;
   static U32 sTicks;
};

#endif
