#ifndef _KORVANE_K2DPHYSICS_H_
#define _KORVANE_K2DPHYSICS_H_

// The rigid body every scene object embeds: pose, size, collision shape
// (a convex polygon of at most 64 vertices and a circle), velocities and
// forces with their limits, mass properties, one-shot position and rotation
// targets, and the state that interpolates the pose between 32 ms ticks.
//
// Units: scene units, degrees, seconds. A float counts as zero below 0.0001
// (the body's epsilon). Every velocity and force setter keeps its active flag
// current so the per-tick helpers skip idle bodies with one byte test.
//
// The body writes and reads itself as the "2DPM" block of its owner's stream.
//
// This folder holds the 2D physics: the body (this file, with its shapes,
// targets and stream beside it), detection, responses, the contact solver
// and the stepping loop. A scene's tick runs the physics in these stages,
// in order (k2dSceneGraph::processTick):
//
//  1. Pre-integration: a rigidly mounted body drops the force it gathered;
//     every object starts from the tick's pose, never the drawn one.
//  2. A sleeping island that a script changed since the last tick wakes
//     (k2dContactSolver::wakeChanged).
//  3. Forces (k2dSceneObject::applyTickForces): every body adds the tick's
//     constant forces (its own and the scene's gravity) and its damping to
//     its velocity, before any body moves.
//  4. Contacts (k2dContactSolver::solve): every pair of bodies that touch
//     or overlap within the contact skin has a manifold of up to two
//     points, matched from tick to tick by the features that make it, so
//     its impulses carry over; faces across the seams of tiles and blocks
//     are one manifold. The contacts of touching bodies are solved
//     together (sequential impulses, accumulated and clamped, restitution
//     only above a small approach speed; each response keeps its own
//     answer, k2dContactRules.h), the velocities stored, and the contacts
//     reported, in the process order of the source, then the destination.
//     An immovable body a script moved takes part with the velocity of
//     that move.
//  5. Integration, object by object in process order, each running its
//     stepping loop (k2dSceneObject::updateLocalPhysics, in
//     k2dSceneObjectStepping.cpp), a few rounds over its step. What the
//     body already touches is the solver's and the sweep passes over it;
//     the rest is met as it moves:
//     a. the bodies the scene container finds in its swept area are tested
//        against it (k2dCollisionDetection.cpp, PolyPoly, CirclePoly): one
//        record per body met, an overlap or a time of impact;
//     b. records no response solves (triggers among them) are reported and
//        never stop the body;
//     c. the earliest solved record is taken, joined with the contacts met
//        at the same time on the same face; two bodies made at one point
//        are parted along a direction of the pair's own;
//     d. a CUSTOM detection's touches at time 0 are taken as its hook
//        gives them: RIGID parties are clamped, the source backs away, and
//        the check runs again;
//     e. an impact moves the body to it and runs each party's response
//        (k2dCollisionResponse.cpp: RIGID, BOUNCE, CLAMP, STICKY, KILL,
//        CUSTOM) and the onCollision callbacks, once a tick for each pair;
//        an overlap pushes the body out (k2dSceneObject::pushOutOfOverlap);
//        a body that is deleted, or asked to be, meets nothing more;
//     f. the body sweeps the rest of its step from there.
//     A touch at time 0 on a body that cannot move, which the response left
//     heading in, is clamped. Then its mounts follow it, its tick pose is
//     stored, and world limits and lifetime are checked.
//  6. Positions and sleep (k2dContactSolver::finish): once every body has
//     moved, the position pass takes overlap beyond the slop away without
//     leaving any velocity; bodies joined by contacts form islands, and an
//     island whose bodies have all lain calm for half a second sleeps until
//     something wakes it; the impulses are kept for the next tick.
//  7. Post-integration: components and onUpdate.
//  8. Between ticks the drawn pose is interpolated into the render position
//     and rotation matrix; detection never reads them.

#include "K2D/k2dVector.h"
#include "console/consoleObject.h"
#include "core/stream.h"
#include "core/tVector.h"

class SimObject;
class k2dSceneObject;
class k2dPhysicsOwner;

class k2dPhysics
{
public:
   enum eCollisionDetection : S32
   {
      FULL = 0,
      CIRCLE = 1,
      POLYGON = 2,
      CUSTOM_DETECTION = 3,
      INVALID_COLLISION_DETECTION = 4
   };

   /// Response 0 is used only by world-limit walls: no response of their own.
   enum eCollisionResponse : S32
   {
      NO_RESPONSE = 0,
      RIGID = 1,
      BOUNCE = 2,
      CLAMP = 3,
      STICKY = 4,
      KILL = 5,
      CUSTOM_RESPONSE = 6,
      INVALID_COLLISION_RESPONSE = 7
   };

   enum
   {
      MaxCollisionPolyVertices = 64
   };

   /// One detected collision between a source and a destination body.
   /// Copied by value and kept in Vectors: it holds no owned memory.
   struct cCollisionStatus
   {
      U8 mHandled;      ///< a response has been applied
      U8 mCollided;     ///< a collision was found
      U8 mOverlapped;   ///< the bodies overlapped at the start of the step
      U8 mSrcSolve;     ///< the source takes a physical response
      U8 mDstSolve;     ///< the destination takes a physical response
      /// The destination keeps still while the source sweeps (a scene's
      /// stepping loop moves one body at a time): the sweep leaves the
      /// destination's velocity out. Set by the caller before the test.
      U8 mDstStill;
      k2dPhysicsOwner* mSrcObject;  ///< the source's owner (none for a world-limit wall)
      k2dPhysicsOwner* mDstObject;  ///< the destination's owner (none for a world-limit wall)
      k2dPhysics* mSrcPhysics;
      k2dPhysics* mDstPhysics;
      k2dVector mCollisionNormal;   ///< unit normal from the destination toward the source
      F32 mCollisionTimeNorm;       ///< time of impact as a fraction of the step
      F32 mCollisionTimeReal;       ///< time of impact in seconds (minus the depth of an overlap)
      F32 mFullTimeStep;
      U32 mContactCount;            ///< 0, 1 or 2
      k2dVector mSrcContacts[2];
      k2dVector mDstContacts[2];
      /// The time of first touch in seconds as found, before a time within
      /// 0.001 s of the start is reported as 0 (0 for an overlap). The
      /// response moves the source this far, so that its contact points and
      /// its position agree.
      F32 mContactTime;
      /// Constant forces act on the source through the step, so it meets the
      /// contact with another velocity than the mean one it swept with: the
      /// response adds the first change to the source's velocity before it
      /// runs and the second after it (the source's mean motion over the rest
      /// of the step). A bounce slower along the normal than `mSrcSettle`
      /// (one tick of the forces pressing it on) is taken away: the source
      /// comes to rest on the contact. All zero unless the scene object's
      /// stepping loop sets them.
      k2dVector mSrcArrival;
      k2dVector mSrcDeparture;
      F32 mSrcSettle;

      /// The destination's velocity as the sweep sees it (none when it
      /// keeps still).
      k2dVector dstSweepVelocity() const;

      cCollisionStatus()
         : mHandled(false), mCollided(false), mOverlapped(false), mSrcSolve(false), mDstSolve(false),
           mDstStill(false), mSrcObject(nullptr), mDstObject(nullptr), mSrcPhysics(nullptr), mDstPhysics(nullptr),
           mCollisionTimeNorm(0.0f), mCollisionTimeReal(0.0f), mFullTimeStep(0.0f), mContactCount(0),
           mContactTime(0.0f), mSrcArrival(0.0f, 0.0f), mSrcDeparture(0.0f, 0.0f), mSrcSettle(0.0f)
      {
      }
   };

   k2dPhysics();
   virtual ~k2dPhysics();

   //------------------------------------------------------------ life cycle
   /// Makes the body ready for use: owner and name, speed limits, targets off,
   /// velocities reset, friction 0.3, restitution 1, force scale 1, no
   /// damping, at (0, 0) unrotated, no constant force, the square polygon.
   void initialise(SimObject* owner, const char* name = nullptr);
   /// The same for an owner that already has its shape interface at hand
   /// (a scene object initialising its own bodies), without the cross-cast.
   void initialiseOwned(SimObject* owner, k2dPhysicsOwner* ownerShape, const char* name = nullptr);
   bool isInitialised() const { return mInitialised; }
   SimObject* getOwner() const { return mOwner; }
   /// The body's name ("" for none). Bodies are many (one per tile of a
   /// tile layer) and their names are only read back, never looked up:
   /// short names are kept in the body, longer ones interned.
   const char* getName() const { return mName ? mName : mShortName; }
   void setName(const char* name);

   //------------------------------------------------------------ enumerations
   static eCollisionDetection getCollisionDetectionEnum(const char* label);
   static eCollisionResponse getCollisionResponseEnum(const char* label);
   static const char* getCollisionDetectionDescription(eCollisionDetection mode);
   static const char* getCollisionResponseDescription(eCollisionResponse mode);

   //------------------------------------------------------------ pose and shape
   void setPosition(const k2dVector& position);
   void setRotation(F32 rotation);
   void updateRotationMatrix(F32 rotation);
   void setSize(const k2dVector& size);
   void setCollisionDetectionMode(eCollisionDetection mode);
   void setCollisionResponseMode(eCollisionResponse mode);
   void setCollisionMaxIterations(U32 iterations) { mCollisionMaxIterations = iterations; }
   void setForwardMovementOnly(bool flag) { mForwardMovementOnly = flag; }
   void setForceScale(F32 scale) { mForceScale = scale; }
   void setDynamicFriction(F32 friction) { mDynamicFriction = friction; }
   void setRestitution(F32 restitution) { mRestitution = restitution; }

   const k2dVector& getPosition() const { return mPosition; }
   F32 getRotation() const { return mRotation; }
   const k2dVector& getSize() const { return mSize; }
   const k2dVector& getHalfSize() const { return mHalfSize; }
   const k2dMatrix& getRotationMatrix() const { return mRotationMatrix; }
   const k2dMatrix& getInverseRotationMatrix() const { return mInverseRotationMatrix; }
   eCollisionDetection getCollisionDetectionMode() const { return mCollisionDetectionMode; }
   eCollisionResponse getCollisionResponseMode() const { return mCollisionResponseMode; }
   U32 getCollisionMaxIterations() const { return mCollisionMaxIterations; }
   bool getForwardMovementOnly() const { return mForwardMovementOnly; }
   F32 getForceScale() const { return mForceScale; }
   F32 getDynamicFriction() const { return mDynamicFriction; }
   F32 getRestitution() const { return mRestitution; }
   bool getSpatialsDirty() const { return mSpatialsDirty; }
   void setSpatialsDirty(bool dirty) { mSpatialsDirty = dirty; }

   //------------------------------------------------------------ collision shapes
   /// A regular polygon of n vertices in unit space (1: a point, 4: the
   /// square); refused above 64.
   void setCollisionPolyPrimitive(U32 vertexCount);
   /// A convex polygon in unit space, either winding; refused above 64, and
   /// a concave one becomes the square (with a warning).
   void setCollisionPolyCustom(U32 vertexCount, const k2dVector* points);
   void setCollisionPolyScale(const k2dVector& scale);
   void setCollisionCircleScale(F32 scale);
   void setCollisionCircleSuperscribed(bool flag);
   /// Scales the basis polygon to the size (mirrored by the owner's flips)
   /// and recomputes mass and inertia.
   void generateCollisionPoly();
   void generateCollisionCircle();
   /// Whether the polygon is convex; `positiveWinding` tells whether the
   /// cross product at the first vertex is positive.
   static bool isPolyConvex(U32 count, const k2dVector* points, bool& positiveWinding);

   const Vector<k2dVector>& getCollisionPolyBasis() const { return mCollisionPolyBasis; }
   const Vector<k2dVector>& getCollisionPolyLocal() const { return mCollisionPolyLocal; }
   const k2dVector& getCollisionPolyScale() const { return mCollisionPolyScale; }
   /// The distance of the local polygon's farthest vertex from the position.
   F32 getCollisionPolyReach() const { return mCollisionPolyReach; }
   F32 getCollisionCircleScale() const { return mCollisionCircleScale; }
   bool getCollisionCircleSuperscribed() const { return mCollisionCircleSuperscribed; }
   F32 getCollisionCircleRadius() const { return mCollisionCircleRadius; }

   //------------------------------------------------------------ mass
   void setMass(F32 mass);
   void setInertialMoment(F32 inertia);
   void setDensity(F32 density);
   void setAutoMassInertia(bool flag) { mAutoMassInertia = flag; }
   void setImmovable(bool flag);
   /// Mass and inertia from density and local polygon (when automatic).
   void calculateMassInertia();

   F32 getMass() const { return mMass; }
   F32 getInverseMass() const { return mInverseMass; }
   F32 getInertialMoment() const { return mInertialMoment; }
   F32 getInverseInertialMoment() const { return mInverseInertialMoment; }
   F32 getDensity() const { return mDensity; }
   bool getAutoMassInertia() const { return mAutoMassInertia; }
   bool getImmovable() const { return mImmovable; }

   //------------------------------------------------------------ velocities and forces
   void setGrossLinearVelocity(const k2dVector& velocity);
   void setGrossAngularVelocity(F32 velocity);
   void setNetLinearVelocity(const k2dVector& velocity);
   void addGrossLinearForce(const k2dVector& force);
   void addNetLinearForce(const k2dVector& force);
   void setMinLinearVelocity(F32 velocity);
   void setMaxLinearVelocity(F32 velocity);
   void setMinAngularVelocity(F32 velocity);
   void setMaxAngularVelocity(F32 velocity);
   void resetGrossVelocity();
   void resetNetVelocity();
   void resetLinearVelocity();
   void resetAngularVelocity();
   void setAtRest();
   void setConstantForce(const k2dVector& force, bool gravitic);
   void setAutoRotation(F32 velocity);
   void setDamping(F32 damping);
   void setPhysicsSuppress(bool flag);

   const k2dVector& getGrossLinearVelocity() const { return mGrossLinearVelocity; }
   F32 getGrossAngularVelocity() const { return mGrossAngularVelocity; }
   const k2dVector& getNetLinearVelocity() const { return mNetLinearVelocity; }
   bool getGrossLinearActive() const { return mGrossLinearActive; }
   bool getGrossAngularActive() const { return mGrossAngularActive; }
   bool getNetLinearActive() const { return mNetLinearActive; }
   F32 getMinLinearVelocity() const { return mMinLinearVelocity; }
   F32 getMaxLinearVelocity() const { return mMaxLinearVelocity; }
   F32 getMinAngularVelocity() const { return mMinAngularVelocity; }
   F32 getMaxAngularVelocity() const { return mMaxAngularVelocity; }
   const k2dVector& getConstantForce() const { return mConstantForce; }
   bool getConstantForceActive() const { return mConstantForceActive; }
   bool getGraviticConstantForce() const { return mGraviticConstantForce; }
   F32 getAutoRotation() const { return mAutoRotation; }
   bool getAutoRotationActive() const { return mAutoRotationActive; }
   F32 getDamping() const { return mDamping; }
   bool getDampingActive() const { return mDampingActive; }
   bool getPhysicsSuppress() const { return mPhysicsSuppress; }

   //------------------------------------------------------------ contact solver
   /// What the contact solver keeps of a body within a tick and between
   /// ticks: its place among the tick's bodies, how long it has lain calm,
   /// whether it sleeps and what it fell asleep with (a change wakes it),
   /// and, for a body that cannot move, where the solver last met it (its
   /// move since then is the velocity it gives its contacts).
   struct SolverState
   {
      U32 tick = 0;          ///< the solver tick in which slot and order hold
      U32 slot = 0;          ///< its place among the tick's moving bodies
      U32 order = 0;         ///< its object's place in the scene's process order
      U32 orderTick = 0;     ///< the solver tick in which order holds
      F32 calm = 0.0f;       ///< seconds it has lain calm
      U32 island = 0;        ///< its sleeping island, while it sleeps
      U8 asleep = 0;
      U8 partner = 0;        ///< it has taken part in a contact
      k2dVector position;
      F32 rotation = 0.0f;
      k2dVector pull;        ///< the constant acceleration its forces gave it
      F32 mass = 0.0f;
      k2dVector size;
      U32 shape = 0;         ///< its detection mode and polygon
      const void* metBy = nullptr;   ///< the solver that saw it last, as its tick began
      U32 metTick = 0;       ///< that solver's tick
      U32 buriedTick = 0;    ///< the solver tick in which it lay deep inside another body
      U32 movedTick = 0;     ///< the solver tick in which it took its step
      k2dVector metPosition;
      F32 metRotation = 0.0f;
      /// The velocity of the move a script gave it since then (a body that
      /// cannot move), degrees a second for the turn.
      k2dVector moveVelocity;
      F32 moveSpin = 0.0f;
   };
   SolverState& getSolverState() { return mSolverState; }
   const SolverState& getSolverState() const { return mSolverState; }
   bool getAsleep() const { return mSolverState.asleep != 0; }
   /// Makes the present pose the tick's pose, as the tick ends (the contact
   /// solver's position pass moved the body after its own step stored it).
   void retakeTickPose()
   {
      mPostTickPosition = mPosition;
      mPostTickRotation = mRotation;
   }

   //------------------------------------------------------------ targets
   void setPositionTarget(const k2dVector& target, bool autoStop, bool callback, bool snap, F32 margin);
   void setPositionTargetOff() { mPositionTargetActive = false; }
   void setRotationTarget(F32 rotation, bool autoStop, bool callback, bool snap, F32 margin);
   void setRotationTargetOff() { mRotationTargetActive = false; }
   /// The part of dt after which the position target is reached (dt when it
   /// is not reached in the step).
   F32 checkPositionTarget(F32 dt) const;
   void updatePositionTarget(F32 dt);
   void processPositionTarget();
   void updateRotationTarget(F32 angularVelocity, F32 dt);
   void processRotationTarget();

   bool getPositionTargetActive() const { return mPositionTargetActive; }
   const k2dVector& getPositionTarget() const { return mPositionTarget; }
   F32 getPositionTargetMargin() const { return mPositionTargetMargin; }
   bool getRotationTargetActive() const { return mRotationTargetActive; }
   F32 getRotationTarget() const { return mRotationTarget; }
   F32 getRotationTargetMargin() const { return mRotationTargetMargin; }

   //------------------------------------------------------------ integration
   /// Turns the forces gathered this tick into gross velocity.
   void updateNetVelocity(F32 dt);
   void dampGrossVelocity(F32 dt);
   /// Advances rotation and (unless skipLinear) position by dt.
   void updateSpatials(F32 dt, bool skipLinear = false);

   //------------------------------------------------------------ tick interpolation
   void resetTickPosition();
   void resetTickRotation();
   void updateTickPosition();
   void updateTickPosition(const k2dVector& position);
   void updateTickRotation();
   void updateTickRotation(F32 rotation);
   /// t is the fraction of a tick back toward the previous one.
   void interpolateTickPosition(F32 t);
   void interpolateTickRotation(F32 t);

   const k2dVector& getPreTickPosition() const { return mPreTickPosition; }
   const k2dVector& getPostTickPosition() const { return mPostTickPosition; }
   const k2dVector& getRenderTickPosition() const { return mRenderTickPosition; }
   F32 getPreTickRotation() const { return mPreTickRotation; }
   F32 getPostTickRotation() const { return mPostTickRotation; }
   F32 getRenderTickRotation() const { return mRenderTickRotation; }
   /// The rotation matrix of the drawn (interpolated) rotation.
   k2dMatrix getRenderRotationMatrix() const;

   //------------------------------------------------------------ stream "2DPM"
   virtual bool loadStream(Stream& stream, SimObject* sceneGraph, void* objectList, bool flag);
   virtual bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey);

   //------------------------------------------------------------ collision detection
   /// Sweeps the record's source body against its destination body over dt
   /// and fills the record with the earliest contact. Clears mHandled and
   /// mCollided first; false when nothing is found.
   static bool calculateCollision(F32 dt, cCollisionStatus& status);
   /// Fills `out` (freshly constructed) with the record seen from the
   /// destination: parties and contacts swapped, normal and times kept.
   static void reverseCollisionStatus(const cCollisionStatus& source, cCollisionStatus& out);
   /// Two contacts become one, at the midpoint on each side.
   static void averageContactPoints(cCollisionStatus& status);

   /// The single tests. Each stores dt in mFullTimeStep and clears mCollided.
   static bool sweptCircleToCircleCollision(F32 dt, cCollisionStatus& status);
   static bool sweptCircleToPolyCollision(F32 dt, cCollisionStatus& status);
   static bool sweptPolyToCircleCollision(F32 dt, cCollisionStatus& status);
   static bool sweptPolyToPolyCollision(F32 dt, cCollisionStatus& status);

   /// False as soon as the point lies strictly outside an edge; points on an
   /// edge count as inside. Vertices wound positively.
   static bool polygonContains(const k2dVector* points, U32 count, const k2dVector& point);
   /// The lowest root of a t² + b t + c = 0 in [0, maxT].
   static bool findLowestRootInInterval(F32 a, F32 b, F32 c, F32 maxT, F32& root);
   /// The unnormalised normal at vertex i: the sum of the unit outward
   /// normals of the two edges meeting there (the vertex itself for a
   /// two-vertex polygon).
   static void getSmoothedCornerNormal(const k2dVector* points, U32 count, U32 index, k2dVector& normal);
   /// The point of the segment a-b nearest to the point, and its fraction.
   static void projectPointToSegment(const k2dVector& point, const k2dVector& a, const k2dVector& b,
                                     k2dVector& out, F32& fraction);

   //------------------------------------------------------------ line casts
   /// Casts the segment against the shape of the detection mode (FULL: the
   /// polygon, once the circle is hit; CUSTOM: never).
   bool castLine(const k2dVector& start, const k2dVector& end, k2dVector& normal, F32& fraction) const;
   bool castLineToCircle(const k2dVector& start, const k2dVector& end, k2dVector& normal, F32& fraction) const;
   bool castLineToPolygon(const k2dVector& start, const k2dVector& end, k2dVector& normal, F32& fraction) const;

   //------------------------------------------------------------ collision response
   /// Moves the source to the contact (or out of the overlap) and runs the
   /// response modes of the parties that solve.
   static void solveCollision(cCollisionStatus& status);
   static void resolveForwardCollision(cCollisionStatus& status);
   static void moveToCollisionPoint(cCollisionStatus& status);
   static void resolveOverlap(cCollisionStatus& status);
   static void resolveOverlapPair(cCollisionStatus& status, U32 contact);
   static void backAway(cCollisionStatus& status);
   static void resolveRigidBodyCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32 contact);
   static void resolveBounceCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32 contact);
   static void resolveClampCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32 contact);
   static void resolveStickyCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32 contact);
   static void resolveKillCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32 contact);
   static void resolveCustomCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32 contact);

   /// Appends the record to its source body's history while this body's
   /// history is active, keeping at most "$pref::K2D::contactHistoryMax".
   void addCollisionHistory(const cCollisionStatus& status);

   /// The owner as the collision code sees it (none when it is not a scene object).
   k2dPhysicsOwner* getOwnerShape() const { return mOwnerShape; }

   Vector<cCollisionStatus>& getCollisionHistory() { return mCollisionHistory; }
   //------------------------------------------------------------ debug drawing (world coordinates, GL lines)
   /// The shape of the detection mode in the current colour.
   void renderCollisionBounds() const;
   void renderCollisionPoly() const;
   void renderCollisionCircle() const;
   void renderCollisionHistory() const;
   bool getCollisionHistoryActive() const { return mCollisionHistoryActive; }
   void setCollisionHistoryActive(bool flag) { mCollisionHistoryActive = flag; }

   static const U32 StreamTag;
   /// The serialise id a new body counts as already written for.
   static const U32 NewBodySerialiseId = 1;

private:
   // The scene object's persistent fields read the body's members in place.
   friend class k2dSceneObject;

   struct StreamValues;
   bool readStreamVersion(Stream& stream, S32 version, StreamValues& values);
   void applyStreamValues(const StreamValues& values, S32 version);
   /// setSize without rebuilding the shapes.
   void storeSize(const k2dVector& size);

   void advanceTickPosition(const k2dVector& position);
   void advanceTickRotation(F32 rotation);

   /// Sizes a polygon list, giving an empty one the storage of a list a
   /// destroyed body left (bodies come and go with their scene objects).
   static void sizeVertexList(Vector<k2dVector>& list, U32 count);
   /// setCollisionPolyPrimitive(4) as initialising a body applies it: a body
   /// of the new body's size, scale, density and (no) flips takes the shape,
   /// reach and mass computed once for such a body.
   void setInitialCollisionPoly();
   /// Keeps a small list's storage for the next body (the list is left empty).
   static void recycleVertexList(Vector<k2dVector>& list);

   U8 mInitialised;
   U8 mSpatialsDirty;
   SimObject* mOwner;
   k2dPhysicsOwner* mOwnerShape;   ///< the owner as a scene object, when it is one
   StringTableEntry mName;   ///< a long name; none for a short or empty one
   char mShortName[16];      ///< a name of up to 15 characters ("" for none)
   Vector<k2dVector> mCollisionPolyBasis;
   Vector<k2dVector> mCollisionPolyLocal;
   F32 mCollisionPolyReach;
   U32 mCollisionMaxIterations;
   eCollisionDetection mCollisionDetectionMode;
   eCollisionResponse mCollisionResponseMode;
   U8 mCollisionCircleSuperscribed;
   U8 mPhysicsSuppress;
   k2dVector mPosition;
   k2dVector mSize;
   F32 mCollisionCircleScale;
   k2dVector mCollisionPolyScale;
   k2dVector mConstantForce;
   U8 mConstantForceActive;
   U8 mGraviticConstantForce;
   U8 mForwardMovementOnly;
   F32 mRotation;
   F32 mAutoRotation;
   U8 mAutoRotationActive;
   F32 mDensity;
   F32 mMass;
   F32 mInertialMoment;
   F32 mDynamicFriction;
   F32 mRestitution;
   F32 mForceScale;
   F32 mDamping;
   U8 mDampingActive;
   U8 mAutoMassInertia;
   U8 mImmovable;
   k2dVector mPreTickPosition, mPostTickPosition, mRenderTickPosition;
   F32 mPreTickRotation, mPostTickRotation, mRenderTickRotation;
   U8 mPositionTargetActive;
   k2dVector mPositionTarget;
   U8 mPositionTargetAutoStop, mPositionTargetCallback, mPositionTargetSnap;
   F32 mPositionTargetMargin;
   U8 mRotationTargetActive;
   F32 mRotationTarget;
   U8 mRotationTargetAutoStop, mRotationTargetCallback, mRotationTargetSnap;
   F32 mRotationTargetMargin;
   k2dVector mGrossLinearVelocity;
   F32 mGrossAngularVelocity;
   F32 mMinLinearVelocity, mMinAngularVelocity;
   F32 mMaxLinearVelocity, mMaxAngularVelocity;
   k2dMatrix mRotationMatrix;
   k2dMatrix mInverseRotationMatrix;
   k2dVector mNetLinearVelocity;
   U8 mNetLinearActive, mGrossLinearActive, mGrossAngularActive;
   U8 mPositionTargetBusy, mRotationTargetBusy;
   F32 mInverseMass, mInverseInertialMoment;
   k2dVector mHalfSize;
   F32 mCollisionCircleRadius;
   Vector<cCollisionStatus> mCollisionHistory;
   U8 mCollisionHistoryActive;
   U32 mLastSerialiseId;
   U32 mStreamHeader;
   SolverState mSolverState;
};

static_assert(std::is_trivially_copyable<k2dPhysics::cCollisionStatus>::value,
              "collision records are copied by value");

/// Console enumeration tables of the two modes, for script fields.
extern const EnumTable collisionDetectionTable;
extern const EnumTable collisionResponseTable;

inline k2dVector k2dPhysics::cCollisionStatus::dstSweepVelocity() const
{
   return mDstStill ? k2dVector(0.0f, 0.0f) : mDstPhysics->getGrossLinearVelocity();
}

#endif
