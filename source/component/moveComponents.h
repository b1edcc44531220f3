#ifndef _KORVANE_MOVECOMPONENTS_H_
#define _KORVANE_MOVECOMPONENTS_H_

// Stock components that move or turn the scene object they are added to,
// every scene tick: chase a named object, drive along the facing, face a
// named object, and weave sideways along a sine wave. Each turns its owner's
// physics on when the owner joins a scene.

#include "component/stockComponentSupport.h"

class MoveTowardComponent : public DynamicConsoleMethodComponent
{
   typedef DynamicConsoleMethodComponent Parent;

public:
   /// The moving object (this class's own weak owner: "Owner").
   SimObjectPtr<k2dSceneObject> mOwner;
   StringTableEntry mObjectName;
   SimObjectPtr<k2dSceneObject> mObject;
   F32 mSpeed;

   MoveTowardComponent();
   DECLARE_CONOBJECT(MoveTowardComponent);
   static void initPersistFields();

   bool onComponentAdd(SimComponent* owner) override;
   void onUpdate() override;
   void onAddToScene() override;
};

class MoveForwardComponent : public DynamicConsoleMethodComponent
{
   typedef DynamicConsoleMethodComponent Parent;

public:
   SimObjectPtr<k2dSceneObject> mOwner;
   F32 mSpeed;
   F32 mAngleOffset;
   F32 mUpdateRate;
   U32 mNextUpdateTime;

   MoveForwardComponent();
   DECLARE_CONOBJECT(MoveForwardComponent);
   static void initPersistFields();

   bool onComponentAdd(SimComponent* owner) override;
   void onUpdate() override;
   void onAddToScene() override;
};

class FaceObjectComponent : public DynamicConsoleMethodComponent
{
   typedef DynamicConsoleMethodComponent Parent;

public:
   SimObjectPtr<k2dSceneObject> mOwner;
   StringTableEntry mObjectName;
   SimObjectPtr<k2dSceneObject> mObject;
   F32 mTurnSpeed;
   F32 mRotationOffset;

   FaceObjectComponent();
   DECLARE_CONOBJECT(FaceObjectComponent);
   static void initPersistFields();

   bool onComponentAdd(SimComponent* owner) override;
   void onUpdate() override;
   void onAddToScene() override;
};

class MoveWaveComponent : public DynamicConsoleMethodComponent
{
   typedef DynamicConsoleMethodComponent Parent;

public:
   SimObjectPtr<k2dSceneObject> mOwner;
   StringTableEntry mDirection;
   S32 mDirectionSign;   ///< +1 or -1 once resolved from mDirection
   F32 mSpeed;
   bool mUseWaveOffset;
   S32 mWaveOffset;
   F32 mWavePhase;
   F32 mWaveStep;

   /// Shared by every wave mover: each one added starts further along the wave.
   static S32 gStartOffset;

   MoveWaveComponent();
   DECLARE_CONOBJECT(MoveWaveComponent);
   static void initPersistFields();

   bool onComponentAdd(SimComponent* owner) override;
   void onUpdate() override;
   void onAddToScene() override;

   /// One wave step (what each tick runs).
   void updateMove();
};

#endif
