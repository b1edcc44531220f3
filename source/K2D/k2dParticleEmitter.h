#ifndef _KORVANE_K2DPARTICLEEMITTER_H_
#define _KORVANE_K2DPARTICLEEMITTER_H_

// One source of particles inside a particle effect. The emitter holds the
// settings that shape its particles (where they appear, how they turn and
// draw, its flags), 32 graphs for the particle properties, and a pool of
// live particles kept in blocks of 16 so that steady emission allocates
// nothing. Its parent effect initialises, integrates, collides and draws it;
// the emitter is a registered object for scripts, not a scene object.

#include "K2D/k2dAnimationController.h"
#include "K2D/k2dGraphField.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dParticleEmitterParent.h"
#include "console/simBase.h"
#include "console/simObjectPtr.h"
#include "core/color.h"

class k2dParticleEmitter : public SimObject
{
   typedef SimObject Parent;

public:
   enum eEmitterType : S32
   {
      POINT = 0,
      LINEX = 1,
      LINEY = 2,
      AREA = 3
   };

   enum eParticleOrientation : S32
   {
      ALIGNED = 0,
      FIXED = 1,
      RANDOM = 2
   };

   enum : U32
   {
      StreamTag = k2dMakeStreamTag("2DPE"),
      ParticlePoolBlockSize = 16
   };

   /// The most live particles an emitter keeps: 1,000,000 (1,000 a second
   /// living 1,000 seconds); creation beyond it is skipped. Tests lower it.
   static U32 smMaxActiveParticles;

   /// One particle.
   struct tParticleNode
   {
      tParticleNode* mPreviousNode;
      tParticleNode* mNextNode;
      bool mCollided;
      F32 mLifetime;
      F32 mAge;
      k2dVector mPosition;
      k2dVector mVelocity;
      F32 mRotation;
      k2dVector mRenderVertices[4];
      k2dMatrix mRenderMatrix;
      k2dVector mLastRenderSize;
      k2dVector mRenderSize;
      F32 mRenderSpeed;
      F32 mRenderSpin;
      F32 mRenderFixedForce;
      F32 mRenderRandomMotion;
      k2dVector mSize;
      F32 mSpeed;
      F32 mSpin;
      F32 mFixedForce;
      F32 mRandomMotion;
      ColorF mColour;
      k2dVector mPreTickPosition;
      k2dVector mPostTickPosition;
      k2dVector mRenderTickPosition;
      /// Plays the emitter's animation for this particle while the emitter
      /// uses one.
      k2dAnimationController mAnimationController;
   };

   /// A graph the graph methods can select, by interned name.
   struct tGraphSelection
   {
      StringTableEntry mGraphName;
      k2dGraphField* mpGraph;
   };

   k2dParticleEmitter();
   ~k2dParticleEmitter() override;
   DECLARE_CONOBJECT(k2dParticleEmitter);

   void onRemove() override;

   //------------------------------------------------------------ set-up
   /// Stores the parent, builds the graph selections (once) and sets every
   /// graph's bounds and the settings to their defaults.
   void initialise(k2dParticleEmitterParent* parent);
   /// The parent while it lives, else null.
   k2dParticleEmitterParent* getParent() const { return mParentObject.isNull() ? nullptr : mpParentEffect; }
   k2dSceneObject* getParentObject() const { return mParentObject; }
   /// Takes a parent without resetting anything (an emitter moving between
   /// effects keeps its settings); null leaves it without one.
   void setParent(k2dParticleEmitterParent* parent)
   {
      mpParentEffect = parent;
      mParentObject = parent ? parent->getEmitterParentObject() : nullptr;
   }
   bool getInitialised() const { return !mGraphSelectionList.empty(); }

   //------------------------------------------------------------ graphs
   void addGraphSelection(const char* name, k2dGraphField* graph);
   k2dGraphField* findGraphSelection(const char* name) const;
   void clearGraphSelections();
   void selectGraph(const char* name);
   k2dGraphField* getSelectedGraph() const { return mpCurrentGraph; }
   const Vector<tGraphSelection>& getGraphSelectionList() const { return mGraphSelectionList; }

   //------------------------------------------------------------ settings
   void setEmitterName(const char* name);
   StringTableEntry getEmitterName() const { return mEmitterName; }
   void setVisible(bool status);
   bool getVisible() const { return mVisible; }
   void setFixedAspect(bool flag) { mFixedAspect = flag; }
   bool getFixedAspect() const { return mFixedAspect; }
   void setFixedForceAngle(F32 degrees);
   F32 getFixedForceAngle() const { return mFixedForceAngle; }
   const k2dVector& getFixedForceDirection() const { return mFixedForceDirection; }
   void setParticleOrientation(S32 mode) { mParticleOrientationMode = mode; }
   S32 getParticleOrientationMode() const { return mParticleOrientationMode; }
   const char* getParticleOrientation() const;
   void setAlignAngleOffset(F32 degrees) { mAlignAngleOffset = degrees; }
   F32 getAlignAngleOffset() const { return mAlignAngleOffset; }
   void setAlignKeepAligned(bool flag) { mAlignKeepAligned = flag; }
   bool getAlignKeepAligned() const { return mAlignKeepAligned; }
   void setRandomAngleOffset(F32 degrees) { mRandomAngleOffset = degrees; }
   F32 getRandomAngleOffset() const { return mRandomAngleOffset; }
   void setRandomArc(F32 degrees) { mRandomArc = degrees; }
   F32 getRandomArc() const { return mRandomArc; }
   void setFixedAngleOffset(F32 degrees) { mFixedAngleOffset = degrees; }
   F32 getFixedAngleOffset() const { return mFixedAngleOffset; }
   void setEmitterType(S32 type) { mEmitterType = type; }
   S32 getEmitterTypeValue() const { return mEmitterType; }
   const char* getEmitterType() const;
   bool setImageMap(const char* name, U32 frame);
   k2dImageMapDatablock* getImageMap() const { return mImageMap; }
   U32 getFrame() const { return mFrame; }
   /// "name frame", or "" while an animation is in use.
   const char* getImageMapNameFrame() const;
   /// The emitter's own controller plays the animation (checking the
   /// name); on success every new particle plays it. Live particles stay.
   bool setAnimationName(const char* name);
   bool getUsingAnimation() const { return mUsingAnimation; }
   StringTableEntry getAnimationName() const { return mAnimationName; }
   void setPivotPoint(const k2dVector& pivot);
   const k2dVector& getPivotPoint() const { return mPivotPoint; }
   const k2dVector* getQuadCorners() const { return mQuadCorners; }
   void setUseEffectEmission(bool flag) { mUseEffectEmission = flag; }
   bool getUseEffectEmission() const { return mUseEffectEmission; }
   void setLinkEmissionRotation(bool flag) { mLinkEmissionRotation = flag; }
   bool getLinkEmissionRotation() const { return mLinkEmissionRotation; }
   void setIntenseParticles(bool flag) { mIntenseParticles = flag; }
   bool getIntenseParticles() const { return mIntenseParticles; }
   void setSingleParticle(bool flag);
   bool getSingleParticle() const { return mSingleParticle; }
   /// Live particles are converted to (on) or from (off) the effect's frame.
   void setAttachPositionToEmitter(bool flag);
   bool getAttachPositionToEmitter() const { return mAttachPositionToEmitter; }
   void setAttachRotationToEmitter(bool flag) { mAttachRotationToEmitter = flag; }
   bool getAttachRotationToEmitter() const { return mAttachRotationToEmitter; }
   void setFirstInFrontOrder(bool flag) { mFirstInFrontOrder = flag; }
   bool getFirstInFrontOrder() const { return mFirstInFrontOrder; }
   void setBlending(bool status, S32 srcFactor, S32 dstFactor)
   {
      mBlending = status;
      mSrcBlendFactor = srcFactor;
      mDstBlendFactor = dstFactor;
   }
   bool getBlending() const { return mBlending; }
   S32 getSrcBlendFactor() const { return mSrcBlendFactor; }
   S32 getDstBlendFactor() const { return mDstBlendFactor; }
   void setEmitterCollisionStatus(bool flag) { mEmitterCollisionStatus = flag; }
   bool getEmitterCollisionStatus() const { return mEmitterCollisionStatus; }
   F32 getQuantityScale() const { return mQuantityScale; }
   F32 getTimeSinceLastGeneration() const { return mTimeSinceLastGeneration; }
   bool getPaused() const { return mPauseEmitter; }
   U32 getStreamHeaderID() const { return mStreamHeaderID; }

   static S32 getEmitterTypeEnum(const char* label);
   static S32 getParticleOrientationEnum(const char* label);

   //------------------------------------------------------------ pool
   void createParticlePoolBlock();
   tParticleNode* createParticle();
   void freeParticle(tParticleNode* particle);
   void freeAllParticles();
   void destroyParticlePool();
   U32 getActiveParticleCount() const { return mActiveParticleCount; }
   U32 getParticlePoolBlockCount() const { return mParticlePool.size(); }
   /// The newest live particle; follow mNextNode until getParticleListEnd.
   tParticleNode* getFirstParticle() { return mParticleNodeHead.mNextNode; }
   const tParticleNode* getParticleListEnd() const { return &mParticleNodeHead; }

   void playEmitter(bool resetParticles);
   void pauseEmitter();
   void stopEmitter();

   //------------------------------------------------------------ simulation
   typedef k2dSceneGraphBase::CDebugStats CDebugStats;
   void integrateObject(F32 sceneTime, F32 elapsedTime, CDebugStats& stats);
   void configureParticle(tParticleNode* particle);
   void integrateParticle(tParticleNode* particle, F32 normalisedAge, F32 elapsedTime);
   /// Tests each live particle's motion this tick against the scene; true
   /// when any hit.
   bool checkParticleCollisions(k2dSceneObject* effect, F32 elapsedTime);

   //------------------------------------------------------------ stream "2DPE" and copies
   /// The stream versions read (version 3 is written; 1 is deprecated).
   static const k2dStreamFrame::Version serialEntryTable_k2dParticleEmitter[3];
   /// Writes the graphs, the settings and the live particles (newest
   /// first); nothing, and true, when this serialise id already wrote it.
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey);
   /// Reads a "2DPE" block over the emitter: the particles are freed, then
   /// the graphs, the settings and the saved particles come back in their
   /// saved order. A block cut short leaves what was reached.
   bool loadStream(Stream& stream, SimObject* sceneGraph, void* objectList, bool flag);
   /// An emitter file: one "2DPE" block. Saving stops the parent effect
   /// first, so the file holds no particles; the old file stays in place
   /// when a save fails.
   bool saveEmitter(const char* fileName);
   bool loadEmitter(const char* fileName);
   /// The destination takes the settings and the graphs (not the name, the
   /// visible and paused flags or the particles).
   void copyTo(SimObject* destination) override;

   //------------------------------------------------------------ drawing
   /// Slides every live particle between its tick-end (0) and tick-start
   /// (1) position.
   void interpolateTick(F32 fraction);
   void renderObject(const RectF& view, const RectF& clip);
   /// Consecutive particles of one texture go out as one draw (the default);
   /// off draws one strip per particle.
   static bool smBatchParticles;

private:
   bool loadBody(Stream& stream, S32 version);
   static bool loadController(Stream& stream, k2dAnimationController& controller);
   /// Moves a live particle to the oldest end of the active list.
   void linkAsOldest(tParticleNode* particle);
   /// The particle's quad: the corners through its render matrix, at a
   /// position.
   static void buildRenderVertices(tParticleNode* particle, const k2dVector& position, const k2dVector* corners)
   {
      const k2dMatrix& m = particle->mRenderMatrix;
      for (U32 i = 0; i < 4; ++i)
      {
         const k2dVector& c = corners[i];
         particle->mRenderVertices[i].set(position.x + c.x * m.m00 + c.y * m.m01,
                                          position.y + c.x * m.m10 + c.y * m.m11);
      }
   }
   /// What integrating a particle reads from the emitter and its parent,
   /// gathered once for a tick's particles.
   struct tTickState;
   void prepareTick(tTickState& state, k2dParticleEmitterParent* parent) const;
   /// Defined (and used) only beside integrateObject.
   inline static void integrateParticle(tTickState& state, tParticleNode* particle, F32 normalisedAge,
                                        F32 elapsedTime);
   /// As the public forms, integrating the new particle with a tick's state
   /// when one is given.
   tParticleNode* createParticle(tTickState* state);
   void configureParticle(tParticleNode* particle, tTickState* state);
   k2dVector placeParticle(k2dSceneObject* effect);

   SimObjectPtr<k2dSceneObject> mParentObject;
   k2dParticleEmitterParent* mpParentEffect;
   StringTableEntry mEmitterName;
   k2dVector mQuadCorners[4];
   F32 mTimeSinceLastGeneration;
   bool mPauseEmitter;
   bool mVisible;
   F32 mQuantityScale;
   k2dGraphField* mpCurrentGraph;
   StringTableEntry mCurrentGraphName;
   Vector<tGraphSelection> mGraphSelectionList;

   Vector<tParticleNode*> mParticlePool;
   tParticleNode* mpFreeParticleNodes;
   tParticleNode mParticleNodeHead;
   U32 mActiveParticleCount;

public:
   // The 32 graphs.
   k2dGraphField_BV mParticleLife;
   k2dGraphField_BV mQuantity;
   k2dGraphField_BVL mSizeX;
   k2dGraphField_BVL mSizeY;
   k2dGraphField_BVL mSpeed;
   k2dGraphField_BVL mSpin;
   k2dGraphField_BVL mFixedForce;
   k2dGraphField_BVL mRandomMotion;
   k2dGraphField_BV mEmissionForce;
   k2dGraphField_BV mEmissionAngle;
   k2dGraphField_BV mEmissionArc;
   k2dGraphField_B mColourRed;
   k2dGraphField_B mColourGreen;
   k2dGraphField_B mColourBlue;
   k2dGraphField_B mVisibility;

   /// The graph at a place of the selection order (0 .. 31), or null.
   k2dGraphField* getGraphByIndex(U32 index);

private:
   bool mFixedAspect;
   k2dVector mFixedForceDirection;
   F32 mFixedForceAngle;
   S32 mParticleOrientationMode;
   F32 mAlignAngleOffset;
   bool mAlignKeepAligned;
   F32 mRandomAngleOffset;
   F32 mRandomArc;
   F32 mFixedAngleOffset;
   S32 mEmitterType;
   k2dImageMapSmartPtr mImageMap;
   k2dAnimationController mAnimationController;
   U32 mFrame;
   StringTableEntry mImageMapName;
   StringTableEntry mAnimationName;
   bool mUsingAnimation;
   k2dVector mPivotPoint;
   bool mUseEffectEmission;
   bool mLinkEmissionRotation;
   bool mIntenseParticles;
   bool mSingleParticle;
   bool mAttachPositionToEmitter;
   bool mAttachRotationToEmitter;
   bool mFirstInFrontOrder;
   bool mBlending;
   S32 mSrcBlendFactor;
   S32 mDstBlendFactor;
   bool mEmitterCollisionStatus;
   U32 mLastSerialiseID;
   U32 mStreamHeaderID;
};

extern const EnumTable emitterTypeLookup;
extern const EnumTable particleOrientationLookup;

#endif
