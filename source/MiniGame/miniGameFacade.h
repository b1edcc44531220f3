#ifndef _KORVANE_MINIGAMEFACADE_H_
#define _KORVANE_MINIGAMEFACADE_H_

// The mini-game's entry point for scripts: it owns the one controller, every
// game event and listener the scripts create, the stack of open containers
// new events go into (top first), the sound volume and sound-effects switch,
// and the categories of the category-filtered console print.
//
// Made on first use after start-up and destroyed by the mini-game's
// shutdown step.

#include "MiniGame/miniGameController.h"
#include "K2D/k2dVector.h"
#include "core/stringTable.h"
#include "core/tVector.h"

class AbstractGameEventContainer;
class GameEvent;
class Listener;
class MiniGameData;

class MiniGameFacade
{
public:
   static constexpr U32 Echo2BufferSize = 4096;

   static MiniGameFacade* Instance();
   static void destroyInstance();
   static bool hasInstance();

   MiniGameFacade();
   ~MiniGameFacade();
   MiniGameFacade(const MiniGameFacade&) = delete;
   MiniGameFacade& operator=(const MiniGameFacade&) = delete;

   MiniGameController& GetController() { return mController; }

   //------------------------------------------------------------ ownership and the open containers
   void AddGameEvent(GameEvent* event);
   void AddListener(Listener* listener);
   void PushGameEvent(AbstractGameEventContainer* container);
   void PopGameEvent();
   void FinishEvent() { PopGameEvent(); }
   void FinishListener() { PopGameEvent(); }
   AbstractGameEventContainer* getTopContainer() const;

   void StartTapEvent(U32 start, U32 finish, const char* spriteName);
   void StartTimeEvent(U32 start, U32 finish);
   void StartListener(const char* spec);
   void AddClone(const char* objectName, const char* alias);

   //------------------------------------------------------------ leaf events
   // Each returns the event made, or null when nothing was created (an
   // unknown condition text, a bad position text, no sound). `value` may be
   // null; it is used for the value conditions only (any condition for the
   // text event).
   GameEvent* AddPlayAnimationEvent(const char* sprite, const char* animation, const char* resetAnimation,
                                    bool waitForEnd, S32 frameIndex, bool mergeTime, U32 frameDelay,
                                    const char* condition, const char* value);
   GameEvent* AddSetImageMapEvent(const char* sprite, const char* imageMap, U32 frame, U32 duration,
                                  const char* resetImageMap, const char* condition, const char* value);
   GameEvent* AddPlaySoundEvent(const char* sound, U32 frameDelay, const char* condition, const char* value);
   GameEvent* AddSetVisibleEvent(const char* target, bool visible, U32 duration, const char* condition,
                                 const char* value);
   GameEvent* AddBlockInputEvent(bool blockInput, const char* condition, const char* value);
   GameEvent* AddMoveToEvent(const char* name, const char* position, F32 speed, const char* condition,
                             const char* value);
   GameEvent* AddMoveInRangeEvent(const char* sprite, S32 minValue, S32 maxValue, const char* minPos,
                                  const char* maxPos, const char* condition, const char* value);
   GameEvent* AddSizeInRangeEvent(const char* sprite, S32 minValue, S32 maxValue, const char* minSize,
                                  const char* maxSize, const char* condition, const char* value);
   GameEvent* AddSetTextEvent(const char* name, const char* condition, const char* value);
   GameEvent* AddTimedMoveEvent(const char* name, const char* position, U32 arrival, const char* condition,
                                const char* value);
   GameEvent* AddTimedScaleEvent(const char* name, const char* size, U32 arrival, const char* condition,
                                 const char* value);
   GameEvent* AddTimedBubbleMoveEvent(const char* name, const char* position, U32 arrival, U32 xVariance,
                                      U32 yVariance, F32 speed, const char* condition, const char* value);
   GameEvent* AddTimedFadeEvent(const char* name, U32 endTime, bool visible, const char* condition,
                                const char* value);
   GameEvent* AddPauseGameEvent(const char* condition, const char* value);

   //------------------------------------------------------------ the run
   void Start();
   void PrepareToStart(S32 levelObjectId, S32 sceneGraphId);
   void SetGameData(MiniGameData* data);
   void prepareMusicTrack(const char* path, S32 maxKeys, S32 maxEventsPerKey);
   void Reset();

   F32 getSoundVolume() const { return mSoundVolume; }
   void setSoundVolume(F32 volume) { mSoundVolume = volume; }
   bool getSoundEffectsActive() const { return mSoundEffectsActive; }
   void setSoundEffectsActive(bool active) { mSoundEffectsActive = active; }

   //------------------------------------------------------------ category prints
   /// The texts joined end to end, split into words: the new categories.
   void SetEcho2f(S32 count, const char* const* texts);
   bool HasEcho2(const char* category) const;
   const Vector<StringTableEntry>& getEcho2Categories() const { return mEcho2Categories; }

   /// Exactly two words read as a vector; false otherwise.
   static bool getVectorFromScript(const char* text, k2dVector& out);
   /// "%g %g"; missing numbers read as 0.
   static Point2F readRangePosition(const char* text);

   const Vector<GameEvent*>& getAllEvents() const { return mAllEvents; }
   const Vector<Listener*>& getAllListeners() const { return mAllListeners; }
   const Vector<AbstractGameEventContainer*>& getContainerStack() const { return mContainerStack; }

private:
   /// Converts the condition; null (nothing to create) when unknown.
   static bool readCondition(const char* text, S32& condition);
   /// Sets the condition (and value), owns the event and hangs it under the
   /// open container.
   GameEvent* finishCreation(GameEvent* event, S32 condition, const char* value, bool valueForAnyCondition);
   /// A position text, else the kind's refusal line.
   static bool readPosition(const char* kind, const char* text, k2dVector& out);
   void deleteOwned(Vector<GameEvent*>& events, Vector<Listener*>& listeners);
   static void deletePending();

   MiniGameController mController;
   Vector<GameEvent*> mAllEvents;
   Vector<Listener*> mAllListeners;
   Vector<AbstractGameEventContainer*> mContainerStack;
   F32 mSoundVolume = 1.0f;
   bool mSoundEffectsActive = true;
   Vector<StringTableEntry> mEcho2Categories;

   /// Events and listeners of a reset made during a controller walk, deleted
   /// when the walk returns.
   Vector<GameEvent*> mPendingEvents;
   Vector<Listener*> mPendingListeners;
};

namespace Con
{
/// Prints the texts (up to `count`, stopping at a null) as one line when
/// `category` is one of the facade's echo categories.
void echo2f(const char* category, S32 count, ...);
}

#endif
