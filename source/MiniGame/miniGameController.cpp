/*
 * Drives a level from the music clock: ticks and time passes both lead to onUpdate, which hands
 * the track time to the data, the due events, the active events and the listeners. Presses take
 * another path through OnMouseDown, which asks the active events about the tap and reports the
 * verdict to the data. Field changes in the data come back through NotifyListener. Scripts can run
 * inside these walks, so loops use copies and compare mGeneration. Events and listeners are
 * accepted only while the level isn't running.
 */
#include "MiniGame/miniGameController.h"

#include "K2D/k2dSceneGraph.h"
#include "MiniGame/GameEvents/listener.h"
#include "MiniGame/GameEvents/tapEvent.h"
#include "MiniGame/miniGameData.h"
#include "console/console.h"
#include "console/simBase.h"
#include "gui/core/guiTypes.h"

IMPLEMENT_CONOBJECT(MiniGameController);

StringTableEntry MiniGameController::smTapBeaconName = nullptr;
StringTableEntry MiniGameController::smMissTapBeaconName = nullptr;
StringTableEntry MiniGameController::smBeaconOn = nullptr;
StringTableEntry MiniGameController::smBeaconOff = nullptr;

void MiniGameController::initPersistFields()
{
   Parent::initPersistFields();
   smTapBeaconName = StringTable->insert("onTapBeacon");
   smMissTapBeaconName = StringTable->insert("onMissTapBeacon");
   smBeaconOn = StringTable->insert("1");
   smBeaconOff = StringTable->insert("0");
}

MiniGameController::MiniGameController()
{
   mActiveEvents.reserve(ActiveEventRoom);
   mListeners.reserve(ListenerRoom);
   // Remembers the link that was installed before, null if there was none, so that it can be put
   // back when this controller goes.
   mPreviousLink = MiniGameControllerLink::install(this);
}

MiniGameController::~MiniGameController()
{
   // A controller never registered gives the link back here.
   if (MiniGameControllerLink::installed() == this)
      MiniGameControllerLink::install(mPreviousLink);
}

void MiniGameController::onRemove()
{
   Parent::onRemove();
   // The model stops calling this controller at once, even while its memory
   // is kept for engine code still using it.
   if (MiniGameControllerLink::installed() == this)
      MiniGameControllerLink::install(mPreviousLink);
}

//------------------------------------------------------------------ ticking

void MiniGameController::processTick()
{
   // A tick and a time pass may both reach onUpdate at one track time; the second call returns
   // early there, so nothing runs twice.
   if (mRunning)
      onUpdate();
}

void MiniGameController::advanceTime(F32 timeDelta)
{
   // A pass that runs no simulated time (the time scale at 0) leaves the
   // level as it is, as it leaves the ticks; a level without music has no
   // time to follow (its ticks still say so).
   if (mRunning && timeDelta > 0.0f && mTimeline.hasClock())
      onUpdate();
}

void MiniGameController::endWalk()
{
   // Every beginWalk needs its endWalk, so loops between the two leave with break, not return.
   // Finished called from onUpdate comes back at depth 1, and the hook waits for onUpdate to end.
   if (--mWalkDepth == 0 && mWalkDoneHook)
      mWalkDoneHook();
}

void MiniGameController::updateListeners(U32 time, U32 generation)
{
   // An Update can run script that changes mListeners; the copy keeps this loop valid, and the
   // generation test drops the remaining pointers after a reset.
   const Vector<Listener*> listeners = mListeners;
   for (Listener* listener : listeners)
   {
      if (generation != mGeneration)
         return;
      listener->Update(time);
   }
}

void MiniGameController::startDueEvents(U32 time, U32 generation)
{
   // Due keys: their events start in order and join the active list.
   Vector<GameEvent*> due;
   if (generation == mGeneration)
      mTimeline.getEventsAtTime(time, due, -1, true);
   for (GameEvent* event : due)
   {
      if (generation != mGeneration)
         break;
      event->Exec(time);
      // If Exec led to a reset, the event belongs to the old level and must not enter the list
      // just emptied.
      if (generation == mGeneration)
         mActiveEvents.push_back(event);
   }
}

void MiniGameController::onUpdate()
{
   const U32 time = mTimeline.getCurrentTime();
   // A time of 0 gets past this test only when the last time was not 0, so in the end test below
   // it means that the clock has fallen back.
   if (time == mLastTrackTime)
      return;
   beginWalk();
   const U32 generation = mGeneration;
   mLastTrackTime = time;
   // The data gets the time first, so listeners on trackTime hear it before the events due at that
   // time start.
   if (MiniGameData* data = mMiniGameData)
      data->setTrackTime(time);

   startDueEvents(time, generation);

   // The active list is rebuilt from a copy: scripts run under the updates.
   if (generation == mGeneration)
   {
      const Vector<GameEvent*> active = mActiveEvents;
      Vector<GameEvent*> kept;
      kept.reserve(ActiveEventRoom);
      for (GameEvent* event : active)
      {
         if (generation != mGeneration)
            break;
         // A finished event, or one whose Update returns false, drops off the active list here.
         // Events started just above get an Update in this same pass.
         if (event->getState() != GameEvent::STATE_FINISHED && event->Update(time))
            kept.push_back(event);
      }
      if (generation == mGeneration)
         mActiveEvents = kept;
   }

   if (generation == mGeneration)
      updateListeners(time, generation);

   // A script run above may have stopped or paused the level, so mRunning is tested again.
   if (generation == mGeneration && mRunning)
   {
      MiniGameData* data = mMiniGameData;
      // The finish time is compared in S64, where signed and unsigned values keep their meaning.
      // It is still part of the level: with 10000, a time of 10001 is the first to end it. The
      // track's duration itself already ends it.
      if ((data && data->isMinQualityReached()) || (data && (S64)time > (S64)data->getTrackFinishTime()) ||
          time == 0 || time >= mTimeline.getDuration())
         Finished(time);
   }
   endWalk();
}

//------------------------------------------------------------------ life of a run

void MiniGameController::Finished(U32 time)
{
   beginWalk();
   const U32 generation = mGeneration;
   // Stopped first: with mRunning false, onTapMissed no longer charges the data for windows that
   // close from here on.
   Stop();
   if (MiniGameData* data = mMiniGameData)
      data->setTrackFinished();
   if (generation == mGeneration)
      updateListeners(time, generation);
   // The level is looked up by id, so one already deleted is simply not called.
   if (generation == mGeneration && mLevelObjectId >= 0)
      if (SimObject* level = Sim::findObject((SimObjectId)mLevelObjectId))
         Con::executef(level, 1, "onTrackFinished");
   endWalk();
}

void MiniGameController::Start()
{
   if (mRunning)
      return;
   // This reaches onInterstitialEnds, which zeroes the tap tallies before Init sets up the
   // scoring.
   setInputActive(true);
   mRunning = true;
   mTimeline.start();
   // The number of tap events decides what one tap is worth, so the timeline must be filled before
   // Start.
   if (MiniGameData* data = mMiniGameData)
      data->Init((U32)mTimeline.getNumberOfTapEvents());
   beginWalk();
   const U32 generation = mGeneration;
   const U32 time = mTimeline.getCurrentTime();
   const Vector<Listener*> listeners = mListeners;
   for (Listener* listener : listeners)
   {
      if (generation != mGeneration)
         break;
      listener->Exec(time);
   }
   endWalk();
}

void MiniGameController::Stop()
{
   Con::printf("-----MiniGameController--Stop EXECUTED----");
   if (!mRunning)
      return;
   mRunning = false;
   mTimeline.stop();
}

void MiniGameController::Pause()
{
   Con::printf("-----MiniGameController--Pause/Stop CALLED----");
   // Stop and Pause clear the same flag, so pausing a level that isn't running neither freezes the
   // scene nor opens the pause screen.
   if (!mRunning)
      return;
   mRunning = false;
   mTimeline.stop();
   pauseEngine();
}

void MiniGameController::Resume()
{
   Con::printf("-----MiniGameController--Resume CALLED----");
   if (mRunning)
      return;
   Con::printf("-----MiniGameController--Resume EXECUTED----");
   mRunning = true;
   resumeEngine();
   // mLastTrackTime is kept over a pause, so updates go on once the position has moved from where
   // it stood.
   mTimeline.resume();
}

void MiniGameController::pauseEngine()
{
   k2dSceneGraph* scene = getSceneGraph();
   if (!scene)
      return;
   scene->setScenePause(true);
   if (!mPauseGuiShown)
   {
      // Set before the script call, so a nested call can't open a second pause screen.
      // resumeEngine and reset clear it.
      mPauseGuiShown = true;
      showPauseGui();
   }
}

void MiniGameController::resumeEngine()
{
   if (k2dSceneGraph* scene = getSceneGraph())
      scene->setScenePause(false);
   mPauseGuiShown = false;
}

void MiniGameController::showPauseGui()
{
   if (k2dSceneGraph* scene = getSceneGraph())
      Con::executef(scene, 1, "showPauseGui");
}

void MiniGameController::reset()
{
   Con::printf("-----MiniGameController--RESET EXECUTED----");
   Stop();
   // Walks still on the stack compare their saved number with this one and stop. mWalkDepth is
   // left alone, because those walks still have to count it down.
   mGeneration++;
   RemoveAllEvents();
   RemoveAllListeners();
   mTimeline.clear();
   mLevelObjectId = -1;
   mSceneGraphId = -1;
   mRunning = false;
   mLastTrackTime = 0;
   mMiniGameData = nullptr;
   mPauseGuiShown = false;
   mInputActive = false;
}

void MiniGameController::prepareMusicTrack(const char* path, S32 maxKeys, S32 maxEventsPerKey, F32 volume)
{
   mTimeline.setMaxKeys(maxKeys);
   mTimeline.setMaxEventsProKey(maxEventsPerKey);
   mLastTrackTime = 0;
   mTimeline.loadMusicTrack(path);
   mTimeline.setVolume(volume);
}

void MiniGameController::SetSceneGraphId(S32 id)
{
   mSceneGraphId = id;
   // getSceneGraph prefers the cached pointer to a lookup, so it must be dropped for the new id to
   // count.
   mSceneGraph = nullptr;
   getSceneGraph();
}

void MiniGameController::SetMiniGameData(MiniGameData* data)
{
   mMiniGameData = data;
   if (!data)
      return;
   // The tolerances are static in TapEvent, so they are copied when the data is attached.
   // Detaching with null leaves the last ones in place.
   TapEvent::SetPreTapEpsilon((U32)data->getPreTapTolerance());
   TapEvent::SetPostTapEpsilon((U32)data->getPostTapTolerance());
}

void MiniGameController::AddEvent(U32 time, GameEvent* event)
{
   if (mRunning)
      return;
   mTimeline.addEvent(time, event);
}

void MiniGameController::AddListener(Listener* listener)
{
   if (mRunning || !listener)
      return;
   mListeners.push_back(listener);
}

void MiniGameController::RemoveAllListeners()
{
   mListeners.clear();
   mListeners.reserve(ListenerRoom);
}

void MiniGameController::RemoveAllEvents()
{
   mTimeline.clear();
   mActiveEvents.clear();
   mActiveEvents.reserve(ActiveEventRoom);
}

//------------------------------------------------------------------ model calls

void MiniGameController::NotifyListener(SimObject* object, StringTableEntry field, S32 value)
{
   beginWalk();
   const U32 generation = mGeneration;
   const Vector<Listener*> listeners = mListeners;
   for (Listener* listener : listeners)
   {
      if (generation != mGeneration)
         break;
      // Exec may change another notifying field and come back into this method; the walk depth
      // counts such nesting.
      if (listener->UsingSameObjectField(object, field) && listener->SetValue(value))
         listener->Exec(mTimeline.getCurrentTime());
   }
   endWalk();
}

void MiniGameController::onTapMissed(TapEvent*)
{
   if (MiniGameData* data = mMiniGameData)
      if (mRunning)
         data->missedTap();
}

void MiniGameController::OnShake()
{
   MiniGameData* data = mMiniGameData;
   if (!data || !mRunning)
      return;
   // shake is asked first, so the combo advances with vibration switched off too.
   if (data->shake() && mVibrationEnabled)
      mTimeline.vibrate();
}

void MiniGameController::setInputActive(bool active)
{
   if (MiniGameData* data = mMiniGameData)
   {
      if (active)
         data->onInterstitialEnds();
      else
         data->onInterstitialBegins();
   }
   mInputActive = active;
}

void MiniGameController::setAudioActive(bool active)
{
   Timeline::setAudioSessionActive(active);
}

//------------------------------------------------------------------ input

k2dSceneGraph* MiniGameController::getSceneGraph()
{
   // The cached reference turns null when the scene is deleted, and the id is then looked up
   // again. An object of another class gives null through the cast.
   if (!mSceneGraph.isNull())
      return mSceneGraph;
   if (mSceneGraphId < 0)
      return nullptr;
   mSceneGraph = dynamic_cast<k2dSceneGraph*>(Sim::findObject((SimObjectId)mSceneGraphId));
   return mSceneGraph;
}

bool MiniGameController::IsTapObject(SimObject* object)
{
   if (!object)
      return false;
   const char* value = object->getDataField(StringTable->insert("tapObject"), nullptr);
   // Compared as text: "true" counts, "1" does not.
   return value && dStrcmp(value, "true") == 0;
}

bool MiniGameController::isPauseButton(SimObject* object)
{
   return object && object->getName() && dStrcmp(object->getName(), "MGPause") == 0;
}

void MiniGameController::toggleBeacon(SimObject* object, StringTableEntry field)
{
   const bool on = dAtob(object->getDataField(field, nullptr));
   // Two taps in a row write "1" and then "0", and listeners are told the new state both times.
   object->setDataField(field, nullptr, on ? smBeaconOff : smBeaconOn);
   NotifyListener(object, field, on ? 0 : 1);
}

void MiniGameController::OnMouseDown(const GuiEvent& event)
{
   if (!mInputActive || mSceneGraphId < 0)
      return;
   k2dSceneGraph* scene = getSceneGraph();
   if (!scene)
      return;
   // The canvas point is the scene point: levels use a camera that maps one
   // scene unit to one pixel from the canvas origin.
   const k2dVector point((F32)event.mousePoint.x, (F32)event.mousePoint.y);
   if (scene->pickPoint(point, TapGroupMask, 0xFFFFFFFF, false, nullptr, false) == 0)
      return;

   // Ids are kept instead of pointers, because scripts run below may delete a picked object;
   // findObject then returns null for it.
   Vector<SimObjectId> picked;
   for (k2dSceneObject* object : scene->getPickList())
      picked.push_back(object->getId());

   SimObjectPtr<k2dSceneGraph> sceneRef = scene;
   beginWalk();
   const U32 generation = mGeneration;
   const U32 time = mTimeline.getCurrentTime();
   mLastTapTime = time;
   // The press is judged at the track time of now: the windows whose keys
   // have come due since the last update (a pass ago) open first, so a press
   // just inside a window's early edge finds its window. The rest of the
   // update is the pass's own.
   if (mRunning)
      startDueEvents(time, generation);
   for (SimObjectId id : picked)
   {
      if (generation != mGeneration)
         break;
      SimObject* object = Sim::findObject(id);
      if (!object || !IsTapObject(object))
         continue;
      SimObjectPtr<SimObject> objectRef = object;
      toggleBeacon(object, smTapBeaconName);
      // The beacon's listeners may have deleted the object or reset the game. After a reset,
      // continue leads to the generation test at the loop's head, which leaves the loop.
      if (objectRef.isNull() || generation != mGeneration)
         continue;
      // The pause button toggles its beacon but is not judged, so pressing it costs no quality.
      if (isPauseButton(object))
         continue;
      ObjectTapVisitor visitor(object, time);
      const Vector<GameEvent*> active = mActiveEvents;
      for (GameEvent* activeEvent : active)
      {
         if (generation != mGeneration)
            break;
         activeEvent->Accept(&visitor);
      }
      MiniGameData* data = mMiniGameData;
      if (!data || generation != mGeneration)
         continue;
      if (visitor.IsInSequence())
         data->goodTap();
      else
      {
         if (!objectRef.isNull())
            toggleBeacon(object, smMissTapBeaconName);
         // Read again, because listeners of the miss beacon may have caused a reset that detached
         // the data.
         if (MiniGameData* still = mMiniGameData)
            still->badTap();
      }
   }
   if (!sceneRef.isNull())
      sceneRef->clearPickList();
   endWalk();
}

void MiniGameController::OnRender(Point2I, const RectI&)
{
   // Only renews the cached scene reference; nothing is drawn.
   if (mSceneGraphId >= 0)
      getSceneGraph();
}
