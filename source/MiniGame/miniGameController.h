#ifndef _KORVANE_MINIGAMECONTROLLER_H_
#define _KORVANE_MINIGAMECONTROLLER_H_

// Runs the mini-game: every tick while running it reads the music track's
// position, starts the timeline keys that came due, updates the active
// events and the listeners, and ends the level when the track or the
// player's quality runs out. It judges presses on tappable scene objects,
// and pauses and resumes the scene and the music.
//
// Scripts run inside its walks (a pause screen, a level's end) and may reset
// the game there: the walks run over private copies, a reset stops them at
// once, and the facade holds back the deletion of the old events until the
// outermost walk has returned (`isWalking`, `onWalkDone`).

#include "K2D/k2dSceneGraph.h"
#include "MiniGame/miniGameControllerLink.h"
#include "MiniGame/miniGameData.h"
#include "MiniGame/timeline.h"
#include "console/simObject.h"
#include "console/simObjectPtr.h"
#include "core/iTickable.h"
#include "math/mPoint.h"
#include "math/mRect.h"

class GameEvent;
class Listener;
class TapEvent;
struct GuiEvent;

class MiniGameController : public SimObject, public ITickable, public MiniGameControllerLink
{
   typedef SimObject Parent;

public:
   static constexpr U32 ActiveEventRoom = 64;
   static constexpr U32 ListenerRoom = 32;
   /// Tap objects are picked in this graph group only.
   static constexpr U32 TapGroupMask = 1u << 30;

   /// Interned when the class registers.
   static StringTableEntry smTapBeaconName;
   static StringTableEntry smMissTapBeaconName;
   static StringTableEntry smBeaconOn;
   static StringTableEntry smBeaconOff;

   MiniGameController();
   ~MiniGameController() override;

   DECLARE_CONOBJECT(MiniGameController);
   static void initPersistFields();
   /// Gives the model's link back to the controller it replaced.
   void onRemove() override;

   //------------------------------------------------------------ ticking
   /// Every tick while running: onUpdate.
   void processTick() override;
   void interpolateTick(F32) override {}
   /// Every pass that moves the simulation on, while running: onUpdate, so
   /// a pass without a tick (ticks are 32 ms, passes 20 ms) still reads the
   /// track and the level's track time is the pass's.
   void advanceTime(F32 timeDelta) override;
   /// Reads the track's position and, when it moved, starts the keys that
   /// came due, updates the active events and the listeners and ends the
   /// level when it is over.
   void onUpdate();

   //------------------------------------------------------------ life of a run
   void Start();
   void Stop();
   void Pause();
   void Resume();
   void reset();
   void Finished(U32 time);
   void prepareMusicTrack(const char* path, S32 maxKeys, S32 maxEventsPerKey, F32 volume);

   void SetLevelObjectId(S32 id) { mLevelObjectId = id; }
   void SetSceneGraphId(S32 id);
   void SetMiniGameData(MiniGameData* data);
   void AddEvent(U32 time, GameEvent* event);
   void AddListener(Listener* listener);
   void RemoveAllListeners();
   void RemoveAllEvents();

   //------------------------------------------------------------ model calls
   void NotifyListener(SimObject* object, StringTableEntry field, S32 value) override;
   void onTapMissed(TapEvent* event) override;
   void OnShake();
   void setInputActive(bool active);
   void setVibrationEnabled(bool enabled) { mVibrationEnabled = enabled; }
   void setAudioActive(bool active);

   //------------------------------------------------------------ input
   void OnMouseDown(const GuiEvent& event);
   void OnMouseUp(const GuiEvent&) {}
   void OnMouseMove(const GuiEvent&) {}
   void OnRender(Point2I offset, const RectI& updateRect);

   k2dSceneGraph* getSceneGraph();
   static bool IsTapObject(SimObject* object);
   static bool isPauseButton(SimObject* object);

   //------------------------------------------------------------ state
   Timeline& getTimeline() { return mTimeline; }
   MiniGameData* getMiniGameData() const { return mMiniGameData; }
   S32 getLevelObjectId() const { return mLevelObjectId; }
   S32 getSceneGraphId() const { return mSceneGraphId; }
   bool isRunning() const { return mRunning; }
   bool isInputActive() const { return mInputActive; }
   bool isVibrationEnabled() const { return mVibrationEnabled; }
   bool isPauseGuiShown() const { return mPauseGuiShown; }
   U32 getLastTrackTime() const { return mLastTrackTime; }
   /// The track time the last press was judged at (tests follow the clock).
   U32 getLastTapTime() const { return mLastTapTime; }
   const Vector<GameEvent*>& getActiveEvents() const { return mActiveEvents; }
   const Vector<Listener*>& getListeners() const { return mListeners; }

   /// True while one of the controller's walks runs (scripts may be on the
   /// stack under it).
   bool isWalking() const { return mWalkDepth > 0; }
   /// Run once when the outermost walk returns (null clears it).
   void setWalkDoneHook(void (*hook)()) { mWalkDoneHook = hook; }

private:
   /// Starts the events of the keys due at `time` (they join the active
   /// list), unless a reset (another generation) intervenes.
   void startDueEvents(U32 time, U32 generation);
   void showPauseGui();
   void pauseEngine();
   void resumeEngine();
   void toggleBeacon(SimObject* object, StringTableEntry field);
   void updateListeners(U32 time, U32 generation);
   void beginWalk() { mWalkDepth++; }
   void endWalk();

   Timeline mTimeline;
   SimObjectPtr<MiniGameData> mMiniGameData;
   S32 mLevelObjectId = -1;
   S32 mSceneGraphId = -1;
   SimObjectPtr<k2dSceneGraph> mSceneGraph;
   Vector<GameEvent*> mActiveEvents;
   bool mInputActive = true;
   bool mRunning = false;
   U32 mLastTrackTime = 0;
   bool mVibrationEnabled = true;
   Vector<Listener*> mListeners;
   bool mPauseGuiShown = false;

   U32 mLastTapTime = 0;
   U32 mGeneration = 0;   ///< bumped by every reset: a walk seeing a change stops
   U32 mWalkDepth = 0;
   void (*mWalkDoneHook)() = nullptr;
   MiniGameControllerLink* mPreviousLink = nullptr;
};

#endif
