#ifndef _KORVANE_K2DPARTICLEEFFECT_H_
#define _KORVANE_K2DPARTICLEEFFECT_H_

// The scene object that shows particles: an ordered list of emitters it
// owns, fifteen graphs that scale its emitters' particles over its age, and
// a play state with a life mode (run forever, restart, stop or delete
// itself after a time). It forwards ticks, particle collisions,
// interpolation and drawing to its emitters.

#include "K2D/k2dParticleEffectGraphs.h"
#include "K2D/k2dParticleEmitter.h"
#include "K2D/k2dSceneObject.h"

class k2dParticleEffect : public k2dSceneObject, public k2dParticleEmitterParent
{
   typedef k2dSceneObject Parent;

public:
   enum eEffectLifeMode : S32
   {
      INFINITE = 0,
      CYCLE = 1,
      KILL = 2,
      STOP = 3
   };

   /// An emitter of the list: its id finds it while it lives.
   struct tEmitterHandle
   {
      SimObjectId mObjectId;
      k2dParticleEmitter* mpSceneObject;
   };

   k2dParticleEffect();
   ~k2dParticleEffect() override;
   DECLARE_CONOBJECT(k2dParticleEffect);
   /// "effectFile", "useEffectCollisions", "effectMode" and "effectTime",
   /// then the scene object's fields.
   static void initPersistFields();
   /// The "effectFile" setter: in a scene (or in the scene being built from
   /// script, which the effect joins) the file is loaded and false keeps
   /// the field's text from being stored; elsewhere true stores it.
   bool setEffectFile(const char* fileName);

   void onRemove() override;

   //------------------------------------------------------------ parent of the emitters
   k2dSceneObject* getEmitterParentObject() override { return this; }
   F32 getEffectAge() const override { return mEffectAge; }
   k2dParticleEffectGraphs& getEffectGraphs() override { return mGraphs; }

   //------------------------------------------------------------ graphs
   void initialise();
   k2dGraphField* findGraphSelection(const char* name) const;
   void selectGraph(const char* name);
   k2dGraphField* getSelectedGraph() const { return mpCurrentGraph; }

   //------------------------------------------------------------ emitters
   /// Adds the emitter (null: a new one named "Emitter_<n>"); null when an
   /// emitter already in an effect is offered.
   k2dParticleEmitter* addEmitter(k2dParticleEmitter* emitter);
   void removeEmitter(SimObjectId id, bool deleteEmitter);
   void clearEmitters();
   void moveEmitter(S32 from, S32 to);
   /// The id at the index, or 0 with a warning.
   SimObjectId getEmitterObject(S32 index) const;
   /// The id of the first emitter of that name, or -1.
   S32 findEmitterObject(const char* name) const;
   bool isEmitterValid(SimObjectId id) const { return findEmitterIndex(id) >= 0; }
   S32 findEmitterIndex(SimObjectId id) const;
   U32 getEmitterCount() const { return mEmitters.size(); }
   /// The emitter of the handle, or null when it is gone.
   k2dParticleEmitter* getLiveEmitter(U32 index) const;

   //------------------------------------------------------------ play state
   bool playEffect(bool resetParticles);
   void stopEffect(bool waitForParticles, bool killEffect);
   bool getIsEffectPlaying() const { return mEffectPlaying; }
   bool getWaitingForParticles() const { return mWaitingForParticles; }
   bool getKillPending() const { return mKillPending; }
   void setEffectLifeMode(S32 mode, F32 time)
   {
      mEffectLifeMode = mode;
      mEffectTime = time;
   }
   S32 getEffectLifeMode() const { return mEffectLifeMode; }
   F32 getEffectTime() const { return mEffectTime; }
   void setUseEffectCollisions(bool flag) { mUseEffectCollisions = flag; }
   bool getUseEffectCollisions() const { return mUseEffectCollisions; }
   static S32 getEffectLifeModeEnum(const char* label);
   static const char* getEffectLifeModeDescription(S32 mode);

   /// Runs the effect from the start to a time in steps (the age stays 0);
   /// false after a warning. The peak particle count and its time.
   bool moveEffectTo(F32 moveTime, F32 timeStep, U32& peakCount, F32& peakTime);
   /// As moveEffectTo, ending when a step passes the limit; then stopped.
   bool findParticlePeak(F32 searchTime, F32 timeStep, U32 peakLimit, U32& peakCount, F32& peakTime);

   //------------------------------------------------------------ scene object
   void safeDelete() override;
   void integrateObject(F32 sceneTime, F32 elapsedTime) override;
   bool checkCollisionSend(F32 elapsedTime, k2dPhysics::cCollisionStatus& status, CDebugStats& stats) override;
   void interpolateTick(F32 timeDelta) override;
   void renderObject(const RectF& view, const RectF& clip) override;
   void readFieldsPostLoad() override;

   //------------------------------------------------------------ stream "2DPF" and copies
   /// The stream versions read (version 2 is written).
   static const k2dStreamFrame::Version serialEntryTable_k2dParticleEffect[2];
   /// The scene object's block, then the graphs, the live emitters' blocks
   /// and the play state; nothing, and true, when this id already wrote it.
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;
   /// Reads a block over the effect: its emitters are replaced by the
   /// stream's, and a saved playing effect plays on with its particles.
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder) override;
   /// An effect file: one block as saveStream writes it, of the stopped
   /// effect. The old file stays in place when a save fails.
   bool saveEffect(const char* fileName);
   bool loadEffect(const char* fileName);
   StringTableEntry getEffectFile() const { return mEffectFile; }
   /// The destination's emitters are replaced by copies of these.
   void copyTo(SimObject* destination) override;

   /// Whether a camera of a window attached to the effect's scene sees the
   /// effect's area (touching edges count); true when no window is attached.
   bool getIsInView() const;
   bool getCulledWhilePlaying() const { return mCulledWhilePlaying; }

private:
   /// Deletes every emitter and empties the list (no stop).
   void deleteEmitters();
   /// Stops an effect that left every camera's view (its stop callback may
   /// delete it), and plays one that came back.
   void cullOutOfView();
   bool fastForward(const char* method, const char* timeName, F32 time, F32 step, U32 limit, bool limited,
                    U32& peakCount, F32& peakTime);
   /// "onStopEffect" when the effect's namespace has it; false when the
   /// callback deleted the effect.
   bool callStopEffect();

   StringTableEntry mEffectFile;
   Vector<tEmitterHandle> mEmitters;
   bool mEffectPlaying;
   F32 mEffectAge;
   F32 mEffectTime;
   bool mInitialised;
   bool mWaitingForParticles;
   bool mKillPending;
   bool mUseEffectCollisions;
   S32 mEmitterNameCounter;
   bool mDisableParticleInterpolation;
   bool mCulledWhilePlaying;
   k2dGraphField* mpCurrentGraph;
   StringTableEntry mCurrentGraphName;
   k2dParticleEffectGraphs mGraphs;
   S32 mEffectLifeMode;
   U32 mEffectLastSerialiseID;
};

extern const EnumTable effectLifeLookup;

#endif
