#ifndef _KORVANE_K2DSCENEOBJECT_H_
#define _KORVANE_K2DSCENEOBJECT_H_

// The base of every element of a 2D scene. A behaviour component that embeds
// its body (pose, size, velocities, collision shape) and the four walls of
// its world limit, and keeps around them what a scene needs: layer and graph
// group, visibility, lifetime, a script timer, blending, mounting, collision
// switches and the data the scene container keeps on it.
//
// Scene graphs are reached only through k2dSceneGraphBase.

#include "K2D/physics/k2dPhysics.h"
#include "K2D/physics/k2dPhysicsOwner.h"
#include "K2D/k2dSceneGraphBase.h"
#include "K2D/k2dRenderBatch.h"
#include "component/behaviorComponent.h"
#include "console/simObjectPtr.h"
#include "core/color.h"
#include "math/mRect.h"

#include <memory>
#include <vector>

class k2dSceneObjectDatablock;
class k2dSceneContainer;
struct k2dBinReference;
class GuiControl;
struct GuiEvent;


class k2dSceneObject : public BehaviorComponent, public k2dPhysicsOwner
{
   typedef BehaviorComponent Parent;

public:
   enum eWorldLimit : S32
   {
      WORLD_LIMIT_OFF = 0,
      WORLD_LIMIT_NULL = 1,
      WORLD_LIMIT_RIGID = 2,
      WORLD_LIMIT_BOUNCE = 3,
      WORLD_LIMIT_CLAMP = 4,
      WORLD_LIMIT_STICKY = 5,
      WORLD_LIMIT_KILL = 6,
      WORLD_LIMIT_INVALID = 7
   };

   /// One link point of the object.
   struct tMountNode
   {
      U32 mMountID;
      U32 mMountReferenceCount;
      k2dVector mLocalMountPosition;
      k2dVector mWorldMountPosition;
   };

   /// An object to tell when this one leaves its scene, with how many of its
   /// mounts on this one are live.
   struct tDestroyNotification
   {
      k2dSceneObject* mpSceneObject;
      U32 mRefCount;
   };

   //------------------------------------------------------------ data model
   SimObjectPtr<k2dSceneObjectDatablock> mConfigDataBlock;
   Vector<k2dSceneObject*> mPotentialCollisionObjects;
   Vector<k2dPhysics::cCollisionStatus> mCollisionStatusList;
   bool mIsChild;
   bool mPickingAllowed;
   bool mCollisionSendAllowed;
   bool mCollisionReceiveAllowed;
   bool mUnbinned;
   U32 mDebugMask;
   U32 mSerialiseKey;
   bool mDeleteRequested;
   // Read by every container query that reports the object: kept on the
   // cache line of the flags above.
   bool mVisible;
   U32 mLayerMask, mGraphGroupMask;
   U32 mContainerSequenceKey;
   // Read by the render pass for every object in view (the state, the sort
   // key, the viewport test and the quad): kept beside the query fields.
   bool mIntegrated;
   bool mBlending;
   /// The world clip holds the drawn (interpolated) pose, not the tick's.
   bool mClipInterpolated;
   /// The tick's forces were added by the scene ahead of the body's update.
   bool mTickForcesApplied = false;
   S32 mDrawOrder;
   RectF mWorldClipRectangle;
   S32 mSrcBlendFactor, mDstBlendFactor;
   ColorF mBlendColour;
   k2dVector mWorldClipCorners[4];
   U32 mPeriodicTimerID;
   k2dSceneObject* mProcessNext;
   k2dSceneObject* mProcessPrevious;
   SimObject* mCameraMountWindow;
   k2dSceneObject* mMountedTo;
   k2dVector mMountOffset;
   U32 mMountToID;
   F32 mMountForce;
   bool mMountTrackRotation;
   F32 mMountPreRotation;
   bool mMountOwned;
   bool mMountInheritAttributes;
   Vector<tMountNode> mMountNodes;
   SimObject* mAttachedPath;
   bool mIsTrigger;
   bool mPaused;
   F32 mMountRotation;
   bool mFlipX, mFlipY;
   k2dVector mSortPoint;
   U32 mLayer;
   U32 mGraphGroup;
   F32 mLifetime;
   bool mLifetimeActive;
   eWorldLimit mWorldLimitMode;
   k2dVector mWorldLimitMin, mWorldLimitMax;
   bool mWorldLimitCallback;
   F32 mAutoMountRotation;
   bool mAutoMountRotationActive;
   bool mUsesPhysics;
   bool mCollisionActiveSend, mCollisionActiveReceive;
   bool mCollisionPhysicsSend, mCollisionPhysicsReceive;
   U32 mCollisionLayers, mCollisionGroups;
   bool mCollisionCallback;
   bool mCollisionSuppress;
   bool mUseMouseEvents;
   bool mMouseLocked;
   SimObjectPtr<SimObject> mAttachedGui;
   SimObjectPtr<SimObject> mAttachedGuiWindow;
   bool mAttachedGuiSizeControl;
   k2dVector mLocalClipCorners[4];
   RectF mLocalClipBox;
   RectF mCollisionArea;
   F32 mWorldClipLeft, mWorldClipRight, mWorldClipTop, mWorldClipBottom;
   k2dMatrix mMountMatrix;
   SimObjectPtr<SimObject> mSceneGraph;
   k2dSceneGraphBase* mSceneGraphBase;   ///< the same scene as its interface, valid while mSceneGraph is set
   SimObjectPtr<SimObject> mSceneObjectGroup;   ///< none once the group is gone
   k2dBinReference* mBinReferenceChain;
   U32 mBinRectangle[4];   ///< minimum column, minimum row, maximum column, maximum row
   bool mDeleteReady;
   bool mUpdateCallback;
   k2dPhysics mPhysics;
   /// The four world-limit walls (left, right, top, bottom) with their
   /// collision records against the object's body.
   struct tWorldLimitWalls
   {
      k2dPhysics mPhysics[4];
      k2dPhysics::cCollisionStatus mStatus[4];
   };
   /// Made, shaped and placed when world limits first test the walls (most
   /// objects never have any): readyWorldLimitWalls. Setting the limits
   /// moves walls already made and makes none.
   std::unique_ptr<tWorldLimitWalls> mWorldLimitWalls;
   /// The object's own body as the list collision tests walk; filled on the
   /// first collision query.
   Vector<k2dPhysics*> mCollisionAreaPhysics;
   Vector<tDestroyNotification> mDestroyNotifyList;
   U32 mLastSerialiseID;
   U32 mStreamHeaderID;

   /// The default configuration (script setDefaultSceneObjectDatablock).
   static SimObjectPtr<k2dSceneObjectDatablock> mDefaultConfig;

   k2dSceneObject();
   ~k2dSceneObject() override;

   /// Blocks of deleted objects are reused by the next object of the same
   /// size (k2dSceneObjectMemory.cpp).
   static void* operator new(std::size_t size);
   static void operator delete(void* block, std::size_t size);

   DECLARE_CONOBJECT(k2dSceneObject);
   static void initPersistFields();

   //------------------------------------------------------------ life cycle
   bool onAdd() override;
   void onRemove() override;
   bool writeField(StringTableEntry fieldname, const char* value) override;
   void onUpdate() override;
   void onAddToScene() override;
   /// A component added while the object is in a scene hears onAddToScene
   /// at once.
   bool addComponent(SimComponent* component) override;
   bool deferAddingBehaviors() override { return true; }

   void initializePhysics();
   void safeDelete() override;
   virtual U32 packUpdate(SimObject* connection, U32 mask, void* stream);
   virtual void unpackUpdate(SimObject*, void*) {}
   virtual void onDestroyNotify(k2dSceneObject* object);
   virtual void onMouseEvent(const char* name, S32 modifier, const k2dVector& worldPoint, S32 clickCount);

   /// The behaviour among the components whose template has that name.
   BehaviorInstance* behavior(StringTableEntry name);

   //------------------------------------------------------------ scene
   k2dSceneGraphBase* getSceneGraph() const { return mSceneGraph.isNull() ? nullptr : mSceneGraphBase; }
   /// Stores the scene the object is in (the scene graph calls it).
   void setSceneGraph(k2dSceneGraphBase* scene);
   /// While held (the scene is calling the object), a deletion only marks
   /// the object; the last release destroys it. Holds nest.
   void holdSceneDeletion();
   /// False when the object was destroyed (or is being destroyed) by it.
   bool releaseSceneDeletion();
   bool getSceneDeletionHeld() const { return mSceneDeletionHolds > 0; }

   //------------------------------------------------------------ simple state
   void setVisible(bool flag) { mVisible = flag; }
   bool getVisible() const { return mVisible; }
   /// Fetches the object's fields every container query reads into the cache.
   void prefetchQueryFields() const
   {
      __builtin_prefetch(&mEnabled);
      __builtin_prefetch(&mDeleteRequested);
   }
   void setPaused(bool flag) { mPaused = flag; }
   void setLayer(U32 layer);
   void setGraphGroup(U32 group);
   U32 getLayer() const { return mLayer; }
   U32 getGraphGroup() const { return mGraphGroup; }
   U32 getLayerMask() const { return mLayerMask; }
   U32 getGraphGroupMask() const { return mGraphGroupMask; }
   void setLifetime(F32 lifetime);
   void updateLifetime(F32 elapsedTime);
   F32 getLifetime() const { return mLifetime; }
   bool getLifetimeActive() const { return mLifetimeActive; }
   void setMouseLocked(bool flag);
   bool getIsChild() const { return mIsChild; }
   void setIsChild(bool flag) { mIsChild = flag; }

   //------------------------------------------------------------ timer
   void setTimerOn(F32 periodMs);
   void setTimerOff();
   U32 getPeriodicTimerID() const { return mPeriodicTimerID; }

   //------------------------------------------------------------ destroy notifications
   void addDestroyNotification(k2dSceneObject* object);
   void removeDestroyNotification(k2dSceneObject* object);
   void processDestroyNotifications();
   const Vector<tDestroyNotification>& getDestroyNotifyList() const { return mDestroyNotifyList; }

   //------------------------------------------------------------ process list
   void processLinkBefore(k2dSceneObject* other);
   void processLinkAfter(k2dSceneObject* other);
   void processUnLink();

   //------------------------------------------------------------ owner interface
   bool getFlipX() const override { return mFlipX; }
   bool getFlipY() const override { return mFlipY; }
   bool getIsTrigger() const override { return mIsTrigger; }
   bool onCustomCollisionDetection(F32 elapsedTime, k2dPhysics::cCollisionStatus* status) override;
   void onCustomCollisionResponse(k2dPhysics::cCollisionStatus* status) override;
   /// A push of the object's own body stops 0.001 short of the first body in
   /// its way (one that receives collisions) and slides along it, and is
   /// refused where it would take the body deeper into one it already
   /// overlaps, so it never takes a body through a wall. A push too short
   /// to cross a wall moves the body without looking.
   k2dVector pushOutOfOverlap(k2dPhysics& body, const k2dVector& push) override;

   //------------------------------------------------------------ pose
   k2dPhysics& getParentPhysics() { return mPhysics; }
   const k2dPhysics& getParentPhysics() const { return mPhysics; }
   /// The pose setters refuse a value that is not a finite number (a
   /// warning, the object left as it was); an override checks before it
   /// changes anything of its own.
   virtual void setPosition(const k2dVector& position);
   virtual void setRotation(F32 rotation);
   virtual void setSize(const k2dVector& size);
   virtual void setFlip(bool flipX, bool flipY);
   /// The box spanned by two corners, unrotated; nothing changes unless both
   /// corners are finite.
   virtual void setArea(const k2dVector& cornerA, const k2dVector& cornerB);
   virtual void setFlipX(bool flag) { setFlip(flag, mFlipY); }
   virtual void setFlipY(bool flag) { setFlip(mFlipX, flag); }
   virtual void setCollisionPolyCustom(U32 count, const k2dVector* points);
   virtual void updateSpatialConfig(bool forceUpdate = false);

   void updateWorldClip(const k2dVector& position);
   /// The world clip of the position turned by the matrix.
   void updateWorldClip(const k2dVector& position, const k2dMatrix& rotation);
   const RectF& getWorldClipRectangle() const { return mWorldClipRectangle; }
   const RectF& getCollisionArea() const { return mCollisionArea; }
   const RectF& getLocalClipBox() const { return mLocalClipBox; }
   const k2dVector* getLocalClipCorners() const { return mLocalClipCorners; }
   const k2dVector* getWorldClipCorners() const { return mWorldClipCorners; }

   //------------------------------------------------------------ checked physical setters
   /// The one check of every setter that takes a number from outside: true
   /// when the value is a finite number; otherwise the warning
   /// "<setter> - Invalid <what>! (<value>)" and false, and the setter keeps
   /// the object as it was (not-a-number or an infinity would spread to
   /// every body the object touches).
   static bool checkFinite(const char* setter, const char* what, F32 value);
   static bool checkFinite(const char* setter, const char* what, const k2dVector& value);
   void setAutoRotation(F32 velocity);
   void setDensity(F32 density);
   void setDynamicFriction(F32 friction);
   void setRestitution(F32 restitution);
   void setDamping(F32 damping);
   void setMinLinearVelocity(F32 velocity);
   void setMaxLinearVelocity(F32 velocity);
   void setMinAngularVelocity(F32 velocity);
   void setMaxAngularVelocity(F32 velocity);
   /// The checked setters refuse a value that is not a finite number with
   /// a warning and keep the old one.
   void setConstantForce(const k2dVector& force) { setConstantForce(force, mPhysics.getGraviticConstantForce()); }
   void setConstantForce(const k2dVector& force, bool gravitic);
   void setMass(F32 mass);
   void setInertialMoment(F32 inertia);
   void setForceScale(F32 scale);
   void setConstantForceGravitic(bool gravitic) { mPhysics.setConstantForce(mPhysics.getConstantForce(), gravitic); }
   /// Adds to the gross linear force, times the mass when gravitic.
   void setImpulseForce(const k2dVector& force, bool gravitic);
   bool getAtRest() const;
   k2dVector getWorldPoint(const k2dVector& localPoint) const;
   k2dVector getLocalPoint(const k2dVector& worldPoint) const;
   virtual bool getIsPointInObject(const k2dVector& point);

   //------------------------------------------------------------ static geometry helpers
   static void transformPoint2D(const k2dMatrix& matrix, const k2dVector& point, const k2dVector& translation,
                                k2dVector& out);
   static void inverseTransformPoint2D(const k2dMatrix& matrix, const k2dVector& point,
                                       const k2dVector& translation, k2dVector& out);
   static void transformRectangle2D(const k2dMatrix& matrix, const k2dVector* points, const k2dVector& translation,
                                    k2dVector* out);
   static void pivotTransformPoint2D(const k2dMatrix& matrix, const k2dVector& point, const k2dVector& pivot,
                                     k2dVector& out);
   static bool pointInRectangle(const k2dVector& point, const k2dVector& cornerA, const k2dVector& cornerB);

   //------------------------------------------------------------ collision switches and shape
   void setCollisionActive(bool send, bool receive);
   void setCollisionActiveSend(bool flag);
   void setCollisionActiveReceive(bool flag);
   void setCollisionAgainst(const k2dSceneObject* other, bool clearMasks);
   void setCollisionPolyPrimitive(U32 edges);
   /// The body's polygon vertices in the object's units, "%0.5f %0.5f " each.
   const char* getCollisionPoly();
   void setCollisionPolyScale(const k2dVector& scale);
   void setCollisionCircleScale(F32 scale);
   void setCollisionCircleSuperscribed(bool flag) { mPhysics.setCollisionCircleSuperscribed(flag); }
   void setCollisionDetection(k2dPhysics::eCollisionDetection mode) { mPhysics.setCollisionDetectionMode(mode); }
   void setCollisionResponse(k2dPhysics::eCollisionResponse mode) { mPhysics.setCollisionResponseMode(mode); }
   void setCollisionMaterial(const char* name);

   //------------------------------------------------------------ collision driving
   typedef k2dSceneGraphBase::CDebugStats CDebugStats;
   virtual bool checkCollisionSend(F32 elapsedTime, k2dPhysics::cCollisionStatus& status, CDebugStats& stats);
   virtual void processCollisionStatus(k2dPhysics::cCollisionStatus& status, CDebugStats& stats);
   virtual void processAllCollisionStatus(Vector<k2dPhysics::cCollisionStatus>& statusList, CDebugStats& stats);
   virtual void onScriptCollision(const k2dPhysics::cCollisionStatus& status);
   /// Told of every collision the object takes part in (triggers use it).
   virtual void onCollision(const k2dPhysics::cCollisionStatus&) {}
   virtual const Vector<k2dPhysics*>& getCollisionAreaPhysics(const RectF& area);
   virtual bool castCollision(F32 elapsedTime, k2dPhysics::cCollisionStatus& status);
   virtual bool castCollisionList(F32 elapsedTime);
   static S32 collisionStatusListCollisionTimeRealSort(const void* a, const void* b);
   /// Solving the collision moves the sender (solve-source) or the receiver.
   bool getCanSolveAsSource() const;
   bool getCanSolveAsDestination() const;

   //------------------------------------------------------------ link points
   /// The new (or reused) link point's id; 0, which no link point has, when
   /// the offset is not finite and refused.
   U32 addLinkPoint(const k2dVector& offset);
   /// False for an unknown id or an offset that is not finite.
   bool setLinkPoint(U32 mountID, const k2dVector& offset);
   void removeLinkPoint(U32 mountID);
   void removeAllLinkPoints();
   tMountNode* getMountNode(U32 mountID);
   U32 getLinkPointCount() const { return mMountNodes.size(); }
   /// "%d " per link point, in list order.
   const char* getAllLinkpointIDs();
   void calculateMountNodes(const k2dVector& position);

   //------------------------------------------------------------ mounting
   S32 mount(k2dSceneObject* parent, U32 mountID, F32 force, bool trackRotation, bool sendToMount, bool owned,
             bool inheritAttributes);
   S32 mount(k2dSceneObject* parent, const k2dVector& offset, F32 force, bool trackRotation, bool sendToMount,
             bool owned, bool inheritAttributes);
   bool dismount();
   void updateMount(F32 elapsedTime);
   void setMountOffset(const k2dVector& offset);
   void setMountRotation(F32 rotation);
   void setAutoMountRotation(F32 degreesPerSecond);
   void getAllMountedChildren(Vector<k2dSceneObject*>& children);
   k2dSceneObject* getMountedParent() const { return mMountedTo; }
   void writeFields(Stream& stream, U32 tabStop) override;
   virtual void readFieldsPostLoad();

   //------------------------------------------------------------ integration
   virtual void preIntegrate(F32 sceneTime, F32 elapsedTime);
   virtual void integrateObject(F32 sceneTime, F32 elapsedTime);
   virtual void postIntegrate(F32 sceneTime, F32 elapsedTime);
   virtual void interpolateTick(F32 timeDelta);
   virtual void updateLocalPhysics(F32 elapsedTime);
   /// Adds the tick's constant forces and damping to the velocity; the
   /// scene does it for every body before any of them moves (the body's own
   /// update does it when the scene has not).
   void applyTickForces(F32 elapsedTime);
   /// What applyTickForces adds, once the body is known to move this tick.
   void takeTickForces(F32 elapsedTime);
   void updateConstantForce(F32 elapsedTime);
   bool getIsRigidlyMounted() const { return mMountedTo && mFabs(mMountForce) < 0.0001f; }
   bool getIntegrated() const { return mIntegrated; }

   //------------------------------------------------------------ movement
   /// Refuse a velocity that is not a finite number (with a warning).
   void setLinearVelocity(const k2dVector& velocity);
   void setAngularVelocity(F32 velocity);
   void moveTo(const k2dVector& target, F32 speed, bool autoStop, bool callback, bool snap, F32 margin);
   void rotateTo(F32 target, F32 speed, bool autoStop, bool callback, bool snap, F32 margin);
   void setForwardSpeed(F32 speed);

   //------------------------------------------------------------ world limits
   void setWorldLimit(eWorldLimit mode, const k2dVector& min, const k2dVector& max, bool callback);
   void setWorldLimitMode(eWorldLimit mode) { mWorldLimitMode = mode; }
   void setWorldLimitMin(const k2dVector& v);
   void setWorldLimitMax(const k2dVector& v);
   void setDefaultWorldLimit();
   /// "%s %f %f %f %f %s": mode, minimum, maximum, callback.
   const char* getWorldLimit() const;
   void updateWorldLimit(F32 elapsedTime);
   /// False when the object is gone (deleted by the script's callback, or
   /// killed outside any scene): the caller touches nothing of it then.
   bool processWorldLimitCollision(k2dPhysics::cCollisionStatus& status, const char* side);
   static bool lineRectangleIntersect(const k2dVector& start, const k2dVector& end, const k2dVector& boxMin,
                                      const k2dVector& boxMax, F32* fraction);
   static eWorldLimit getWorldLimitEnum(const char* label);
   /// A world-limit wall body (0 left, 1 right, 2 top, 3 bottom), shaped on
   /// first use.
   const k2dPhysics& getWorldLimitWall(U32 side)
   {
      readyWorldLimitWalls();
      return mWorldLimitWalls->mPhysics[side];
   }
   static const char* getWorldLimitDescription(eWorldLimit mode);

   //------------------------------------------------------------ blending
   static S32 getSrcBlendFactorEnum(const char* label);
   static S32 getDstBlendFactorEnum(const char* label);
   static const char* getSrcBlendFactorDescription(S32 factor);
   static const char* getDstBlendFactorDescription(S32 factor);
   void setBlendColour(const ColorF& colour) { mBlendColour = colour; }
   void setBlendColourString(const char* text);

   //------------------------------------------------------------ drawing
   void setBlendAlpha(F32 alpha) { mBlendColour.alpha = alpha; }
   /// The script form: argc counts the method name and the object.
   void setBlendColourString(S32 argc, const char** argv);
   /// Applies the object's blend state to GL before it draws.
   void setBlendOptions();
   /// Blending off and the colour opaque white.
   static void resetBlendOptions();
   /// clip = view intersected with the world clip rectangle; true when that
   /// has an area.
   bool getIsInViewport(const RectF& view, RectF& clip) const;
   /// Draws the object in world coordinates; the base draws the debug
   /// overlays of the scene's and the object's debug masks.
   virtual void renderObject(const RectF& view, const RectF& clip);
   /// True for objects whose drawing goes through the scene's quad batch
   /// only; the scene flushes the batch before any other object draws.
   virtual bool rendersThroughBatch() const { return false; }
   /// The batch state and colour of the object's blending.
   void getBatchBlend(k2dRenderBatch::State& state, ColorF& colour) const;

   //------------------------------------------------------------ camera mount
   /// The scene window whose camera follows the object.
   void addCameraMountReference(SimObject* window) { mCameraMountWindow = window; }
   void removeCameraMountReference() { mCameraMountWindow = nullptr; }
   /// Lets a following camera go (the object leaves its scene).
   void dismountCamera();

   //------------------------------------------------------------ streams and copies
   /// The objects already read in one load (a mounted object's parent is
   /// found among them by its key). Held weakly: scripts run while loading.
   typedef std::vector<SimObjectPtr<k2dSceneObject>> tSerialiseList;

   /// Writes the "2DSO" block (key first); an object already written with
   /// this serialise id writes nothing and succeeds.
   virtual bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey);
   /// Reads a block written by saveStream. With keepDrawOrder the stream's
   /// draw order is read but not applied.
   virtual bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder);
   /// The first live object of the list with that serialise key, or none.
   static k2dSceneObject* findSerialiseKey(U32 key, const tSerialiseList& objects);
   /// Makes this object a copy of the source (same class, in a scene)
   /// through a stream; with copyFields the fields follow.
   virtual bool copy(k2dSceneObject* source, bool copyFields);
   /// A new registered object of this class made through a stream.
   bool clone(k2dSceneObject*& out, bool copyFields);
   /// Readies this object, in the source's scene and registered or not, to
   /// read the source's stream as its copy or clone (a tile layer takes its
   /// source's tile map, whose nodes its tiles are made from).
   virtual void readyForStreamCopy(k2dSceneObject* /*source*/) {}
   /// A clone made through the stream takes its source's fields, all but
   /// "scenegraph".
   virtual void assignStreamCloneFields(k2dSceneObject* source);
   /// A clone made through the stream has registered.
   virtual void onStreamCloneRegistered() {}
   /// A new registered object of this class made by copying fields,
   /// behaviours included; none on failure.
   k2dSceneObject* clone();
   /// Copies this object's state onto destination. Scripts run on the way
   /// (the destination leaves its scene, hears its behaviours and joins this
   /// object's scene) may delete either: the copy stops there.
   void copyTo(SimObject* destination) override;
   /// Whether a copy onto destination goes on: neither it nor this object
   /// went meanwhile. Subclasses ask it after the base's copyTo.
   bool copyGoesOn(SimObject* destination) const;
   bool saveCopy(const char* fileName);
   bool loadCopy(const char* fileName);

   //------------------------------------------------------------ attached GUI
   /// Keeps a control over the object inside a scene window; a control held
   /// elsewhere moves into the window.
   void attachGui(GuiControl* control, SimObject* window, bool sizeControl);
   void detachGui();
   /// Keeps the attached control over the object in its scene window:
   /// centred on it, or sized to its box.
   void updateAttachedGui();

   //------------------------------------------------------------ configuration
   void setConfigDatablock(const char* name);
   k2dSceneObjectDatablock* getConfigDatablock() const;

private:
   /// One candidate's bodies tested against this object's, the collisions
   /// found appended to the status list. In its stepping loop the body
   /// passes over what it touches and the contact solver answered; casts
   /// see every body.
   void collectCollisions(F32 elapsedTime, const RectF& area, bool stepping = false);
   /// Reports a record without solving it: the contact counter, the
   /// history and the script and object callbacks of processCollisionStatus.
   /// Within the stepping loop each body is reported once a step.
   void reportCollisionStatus(k2dPhysics::cCollisionStatus& status, CDebugStats& stats);
   /// The script callbacks of a record on both parties, then their
   /// onCollision, as long as both are there.
   void reportCollisionCallbacks(const k2dPhysics::cCollisionStatus& status);
   /// Reports the records of the status list that no response solves (a
   /// trigger's, or one neither party answers physically) which the body
   /// meets no later than `until`, and takes all of them off the list: they
   /// never stop the body. False when a callback deleted this object.
   bool passUnsolvedCollisions(F32 until, CDebugStats& stats);
   /// Releases a mounted child whose link point went away (it keeps its place).
   void releaseChildrenOfLinkPoint(U32 mountID);

   U32 mSceneDeletionHolds;

   /// Calls a life-cycle callback ("onAdd", ...) on the object, with one
   /// argument or none. With no sub-component and no behaviour to offer it
   /// to, only the object's own method can answer, so the offer is skipped.
   void lifeCycleCallback(const char* name, const char* argument = nullptr);

   void placeWorldLimitWalls();
   /// Shapes the world-limit walls as construction would have, once, and
   /// places them at the current limits.
   void readyWorldLimitWalls();
   void setTimerPeriod(U32 periodMs);
   friend class k2dSceneObjectTimerEvent;
   friend class k2dContactSolver;
};

/// The periodic script timer of a scene object.
class k2dSceneObjectTimerEvent : public SimEvent
{
   U32 mPeriod;

public:
   explicit k2dSceneObjectTimerEvent(U32 period) : mPeriod(period) {}
   void process(SimObject* object) override;
   U32 getPeriod() const { return mPeriod; }
};

extern const EnumTable worldLimitTable;
extern const EnumTable srcBlendFactorTable;
extern const EnumTable dstBlendFactorTable;

#endif
