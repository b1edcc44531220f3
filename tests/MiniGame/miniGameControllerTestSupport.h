#ifndef _KORVANE_TESTS_MINIGAMECONTROLLERTESTSUPPORT_H_
#define _KORVANE_TESTS_MINIGAMECONTROLLERTESTSUPPORT_H_

// Controller tests: a registered scene graph named "MGScene", script
// callbacks that count (the scene graphs' "showPauseGui", the level
// object "MGLevel"'s "onTrackFinished"), a test clock in place of the music player, the
// facade's controller on it, and helpers that build tap objects.

#include <gtest/gtest.h>

#include "../K2D/k2dSceneGraphTestSupport.h"
#include "MiniGame/GameEvents/tapEvent.h"
#include "MiniGame/miniGameFacade.h"
#include "MiniGame/resourceManagerMG.h"
#include "gui/core/guiTypes.h"

namespace MiniGameTests
{
/// The track position in whole ms (a quarter ms over, so the
/// controller's truncation reads exactly the ms set).
class TestClock : public TimelineClock
{
public:
   U32 mMs = 0;
   U32 mDurationMs = 60000;
   F64 getCurrentSeconds() override { return (mMs + 0.25) / 1000.0; }
   F64 getDurationSeconds() override { return (mDurationMs + 0.25) / 1000.0; }
};

class ControllerTest : public K2DSceneGraphFixture
{
protected:
   TestClock mClock;

   void SetUp() override
   {
      K2DSceneGraphFixture::SetUp();
      MiniGameFacade::destroyInstance();
      ResourceManagerMG::destroyInstance();
      TapEvent::SetPreTapEpsilon(TapEvent::DefaultTapTolerance);
      TapEvent::SetPostTapEpsilon(TapEvent::DefaultTapTolerance);
      mScene->assignName("MGScene");
      Con::evaluate("$pauseGui = 0; $finished = 0; $trace = \"\";"
                    "function k2dSceneGraph::showPauseGui(%this) { $pauseGui++; $trace = $trace @ \"pauseGui \"; }"
                    "function MGLevel::onTrackFinished(%this) { $finished++; $trace = $trace @ \"finished \"; }");
      controller().getTimeline().setTestClock(&mClock);
   }

   void TearDown() override
   {
      MiniGameFacade::destroyInstance();
      ResourceManagerMG::destroyInstance();
      TapEvent::SetPreTapEpsilon(TapEvent::DefaultTapTolerance);
      TapEvent::SetPostTapEpsilon(TapEvent::DefaultTapTolerance);
      K2DSceneGraphFixture::TearDown();
   }

   static MiniGameFacade& facade() { return *MiniGameFacade::Instance(); }
   static MiniGameController& controller() { return MiniGameFacade::Instance()->GetController(); }

   /// One controller update at track time `ms`.
   void at(U32 ms)
   {
      mClock.mMs = ms;
      controller().onUpdate();
   }

   static S32 varInt(const char* name) { return dAtoi(Con::getVariable(name)); }
   static std::string var(const char* name) { return Con::getVariable(name); }

   /// A tappable box in graph group 30 (20 by 20 around the point).
   k2dSceneObject* addTapObject(const char* name, F32 x, F32 y, bool tappable = true)
   {
      k2dSceneObject* object = addBox(k2dVector(x, y), k2dVector(20.0f, 20.0f), name);
      object->setGraphGroup(30);
      if (tappable)
         object->setDataField(StringTable->insert("tapObject"), nullptr, "true");
      object->updateSpatialConfig(true);
      return object;
   }

   static std::string field(SimObject* object, const char* name)
   {
      const char* value = object->getDataField(StringTable->insert(name), nullptr);
      return value ? value : "";
   }

   /// A press at a canvas point, straight to the controller.
   static void press(S32 x, S32 y)
   {
      GuiEvent event;
      event.mousePoint = Point2I(x, y);
      controller().OnMouseDown(event);
   }
};
}

#endif
