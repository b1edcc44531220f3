#ifndef _KORVANE_TESTS_MINIGAMETESTSUPPORT_H_
#define _KORVANE_TESTS_MINIGAMETESTSUPPORT_H_

// Mini-game model tests: a fresh object system with a default test scene and
// a fresh resource cache, a stand-in for the controller (its listener loop
// and a count of missed windows), and a leaf event that records its runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../K2D/k2dTestScene.h"
#include "../console/simTestSupport.h"
#include "K2D/k2dUtility.h"
#include "MiniGame/GameEvents/listener.h"
#include "MiniGame/GameEvents/tapEvent.h"
#include "MiniGame/miniGameControllerLink.h"
#include "MiniGame/resourceManagerMG.h"

namespace MiniGameTests
{
/// A leaf event: counts its runs and updates; finishes in Exec, or at an
/// update once told to, or never.
class ProbeEvent : public GameEvent
{
public:
   enum Mode
   {
      FinishOnExec,
      FinishOnUpdate,
      StayActive
   };
   Mode mMode;
   S32 mExecs = 0;
   S32 mUpdates = 0;
   std::vector<U32> mExecTimes;

   explicit ProbeEvent(S32 condition = CONDITION_START, Mode mode = FinishOnExec) : mMode(mode)
   {
      setCondition(condition);
   }
   void Exec(U32 time) override
   {
      mExecs++;
      mExecTimes.push_back(time);
      setState(mMode == FinishOnExec ? STATE_FINISHED : STATE_ACTIVE);
   }
   bool Update(U32) override
   {
      mUpdates++;
      if (mMode == FinishOnUpdate)
         setState(STATE_FINISHED);
      return mState == STATE_ACTIVE;
   }
};

/// The controller's side of the model: notifications run its listener loop
/// at the current track time; missed windows are counted.
class ControllerDouble : public MiniGameControllerLink
{
public:
   struct Notification
   {
      SimObject* object;
      std::string field;
      S32 value;
      std::string storedBefore;   ///< the field's text when the call came
   };
   std::vector<Listener*> mListeners;
   std::vector<Notification> mNotifications;
   std::vector<TapEvent*> mMissed;
   U32 mTrackTime = 0;
   MiniGameControllerLink* mPrevious;

   ControllerDouble() { mPrevious = install(this); }
   ~ControllerDouble() override { install(mPrevious); }

   void NotifyListener(SimObject* object, StringTableEntry field, S32 value) override
   {
      mNotifications.push_back({object, field, value, object->getDataField(field, nullptr)});
      for (Listener* listener : mListeners)
         if (listener->UsingSameObjectField(object, field) && listener->SetValue(value))
            listener->Exec(mTrackTime);
   }
   void onTapMissed(TapEvent* event) override { mMissed.push_back(event); }

   void updateListeners(U32 time)
   {
      for (Listener* listener : mListeners)
         listener->Update(time);
   }
};

/// A fresh object system with a default scene; the cache and the tap
/// tolerances start fresh.
class MiniGameTest : public SimTest
{
protected:
   k2dTestScene* mScene = nullptr;

   void SetUp() override
   {
      SimTest::SetUp();
      k2dResetSceneGraphGlobals();
      ResourceManagerMG::destroyInstance();
      TapEvent::SetPreTapEpsilon(TapEvent::DefaultTapTolerance);
      TapEvent::SetPostTapEpsilon(TapEvent::DefaultTapTolerance);
      mScene = makeRegistered<k2dTestScene>();
      gDefaultSceneGraph = mScene;
   }

   void TearDown() override
   {
      ResourceManagerMG::destroyInstance();
      k2dResetSceneGraphGlobals();
      if (mScene)
         mScene->deleteObject();
      TapEvent::SetPreTapEpsilon(TapEvent::DefaultTapTolerance);
      TapEvent::SetPostTapEpsilon(TapEvent::DefaultTapTolerance);
      SimTest::TearDown();
   }

   k2dSceneObject* makeObject(const char* name)
   {
      return makeRegistered<k2dSceneObject>(name);
   }
};
}

#endif
