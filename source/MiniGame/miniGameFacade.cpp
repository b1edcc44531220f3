/*
 * Builds the event tree of a level from script calls and hands it to the controller that runs it.
 * Containers (tap windows, time spans, listeners) are opened onto a stack, and leaf events made
 * afterwards become children of the one on top until it is popped. Ownership is separate from that
 * tree: events and listeners also go into flat lists, which are what gets deleted. A level is
 * therefore built in order: reset, open a container, add leaves, close it, then start, which is
 * when listeners reach the controller. If a reset arrives while the controller is walking its
 * events, deletion waits for the controller's walk-done hook. The file also holds the console
 * print that is filtered by category.
 */
#include "MiniGame/miniGameFacade.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "K2D/k2dStringElements.h"
#include "MiniGame/GameEvents/gameFlowEvents.h"
#include "MiniGame/GameEvents/listener.h"
#include "MiniGame/GameEvents/moveEvents.h"
#include "MiniGame/GameEvents/spriteEvents.h"
#include "MiniGame/GameEvents/tapEvent.h"
#include "MiniGame/GameEvents/timedTransformEvents.h"
#include "MiniGame/resourceManagerMG.h"
#include "audio/audioPlayer.h"
#include "console/console.h"

namespace
{
// Null before the first Instance() call and again after destroyInstance(). The walk-done hook is a
// plain function with no object argument, so it reaches the facade through this pointer.
MiniGameFacade* gFacade = nullptr;
}

// Creates the facade when there is none, also after destroyInstance(). Code that only wants to
// know whether one exists has to ask hasInstance(), or it will make one.
MiniGameFacade* MiniGameFacade::Instance()
{
   if (!gFacade)
      gFacade = new MiniGameFacade;
   return gFacade;
}

void MiniGameFacade::destroyInstance()
{
   delete gFacade;
   // Cleared after the delete so that hasInstance() turns false and a later Instance() builds a
   // new object instead of returning the dead one.
   gFacade = nullptr;
}

bool MiniGameFacade::hasInstance()
{
   return gFacade != nullptr;
}

MiniGameFacade::MiniGameFacade()
{
   mController.setWalkDoneHook(&MiniGameFacade::deletePending);
}

MiniGameFacade::~MiniGameFacade()
{
   // The order matters: the hook goes first so no callback can reach a half-destroyed facade, then
   // the controller is told to drop its listeners and events, which are the same pointers that are
   // deleted below.
   mController.setWalkDoneHook(nullptr);
   mController.RemoveAllListeners();
   mController.RemoveAllEvents();
   mContainerStack.clear();
   deleteOwned(mAllEvents, mAllListeners);
   deleteOwned(mPendingEvents, mPendingListeners);
}

// Deletes what both lists point to and empties them, so a second call on the same lists does
// nothing. A pointer must stand in these lists once only, as a duplicate would be deleted twice.
void MiniGameFacade::deleteOwned(Vector<GameEvent*>& events, Vector<Listener*>& listeners)
{
   for (GameEvent* event : events)
      delete event;
   events.clear();
   for (Listener* listener : listeners)
      delete listener;
   listeners.clear();
}

// The controller's walk-done hook. The pending lists are filled only by a reset made during a
// walk, so after an ordinary walk there is nothing to delete.
void MiniGameFacade::deletePending()
{
   if (gFacade)
      gFacade->deleteOwned(gFacade->mPendingEvents, gFacade->mPendingListeners);
}

//------------------------------------------------------------------ ownership and the open containers

void MiniGameFacade::AddGameEvent(GameEvent* event)
{
   // From here on the facade owns the event and deletes it on reset or destruction. Null is
   // ignored, and duplicates are not looked for.
   if (event)
      mAllEvents.push_back(event);
}

void MiniGameFacade::AddListener(Listener* listener)
{
   if (listener)
      mAllListeners.push_back(listener);
}

void MiniGameFacade::PushGameEvent(AbstractGameEventContainer* container)
{
   // The front is the top. With a time span open, starting a listener puts the listener in front,
   // so new leaves go under it; popping it makes the span the target again. The stack does not own
   // its entries.
   if (container)
      mContainerStack.push_front(container);
}

// Closes whatever is on top, whichever kind it is, since FinishEvent and FinishListener both end
// here. With nothing open the call has no effect.
void MiniGameFacade::PopGameEvent()
{
   if (!mContainerStack.empty())
      mContainerStack.pop_front();
}

AbstractGameEventContainer* MiniGameFacade::getTopContainer() const
{
   return mContainerStack.empty() ? nullptr : mContainerStack.front();
}

void MiniGameFacade::StartTapEvent(U32 start, U32 finish, const char* spriteName)
{
   Con::printf("MiniGameFacade -- StartTapEvent has been called start %i, finish %i", (S32)start, (S32)finish);
   TapEvent* event = new TapEvent(start, finish, spriteName);
   AddGameEvent(event);
   PushGameEvent(event);
   // The controller files the event under the key time the event itself reports, not under the
   // start argument. A new container goes straight to the controller and is not made a child of
   // the container that was open before it.
   mController.AddEvent(event->GetKeyTime(), event);
}

void MiniGameFacade::StartTimeEvent(U32 start, U32 finish)
{
   TimedEvent* event = new TimedEvent(finish);
   AddGameEvent(event);
   PushGameEvent(event);
   // The start time serves as the controller's key, while the event itself is given only the
   // finish time.
   mController.AddEvent(start, event);
}

// The listener is owned and opened for children here, but the controller does not get it until
// Start() passes the whole list on.
void MiniGameFacade::StartListener(const char* spec)
{
   Listener* listener = new Listener(spec);
   AddListener(listener);
   PushGameEvent(listener);
}

void MiniGameFacade::AddClone(const char* objectName, const char* alias)
{
   // Checked before the resource manager is asked, so a call with no open container makes no clone
   // that nobody would release.
   AbstractGameEventContainer* top = getTopContainer();
   if (!top)
      return;
   if (StringTableEntry interned = ResourceManagerMG::Instance()->AddClone(objectName, alias))
      top->AddClone(interned);
}

//------------------------------------------------------------------ leaf events

bool MiniGameFacade::readCondition(const char* text, S32& condition)
{
   // On a null text the condition is left unset, so callers must return on false before using it.
   return text && GameEvent::ConvertToCondition(text, condition);
}

// The common last step of the leaf events. A value is stored only if one was given and the
// condition takes one, or the caller allows it for any condition. With no container open the event
// is still owned and returned, but it has no parent.
GameEvent* MiniGameFacade::finishCreation(GameEvent* event, S32 condition, const char* value, bool valueForAnyCondition)
{
   event->setCondition(condition);
   if (value && (valueForAnyCondition || GameEvent::IsValueCondition(condition)))
      event->setValue(value);
   AddGameEvent(event);
   if (AbstractGameEventContainer* top = getTopContainer())
      top->AddChild(event);
   return event;
}

bool MiniGameFacade::getVectorFromScript(const char* text, k2dVector& out)
{
   // "10 20" passes; "10" and "10 20 30" are refused, and then the output is left as it was.
   if (!text || k2dStringElements::getStringElementCount(text) != 2)
      return false;
   out = k2dStringElements::getStringElementVector(text);
   return true;
}

bool MiniGameFacade::readPosition(const char* kind, const char* text, k2dVector& out)
{
   if (getVectorFromScript(text, out))
      return true;
   // A null text is printed as an empty one, because passing null to %s is undefined.
   Con::printf("MiniGameFacade - %s - could not transform string to k2dVector! %s - aborting", kind, text ? text : "");
   return false;
}

// Unlike readPosition this cannot refuse. "5 3" gives (5, 3), "5" gives (5, 0), and "5, 3" also
// gives (5, 0) because scanning stops at the comma.
Point2F MiniGameFacade::readRangePosition(const char* text)
{
   F32 x = 0.0f;
   F32 y = 0.0f;
   if (text)
      std::sscanf(text, "%g %g", &x, &y);
   return Point2F(x, y);
}

GameEvent* MiniGameFacade::AddPlayAnimationEvent(const char* sprite, const char* animation, const char* resetAnimation,
                                                 bool waitForEnd, S32 frameIndex, bool mergeTime, U32 frameDelay,
                                                 const char* condition, const char* value)
{
   S32 converted;
   // The condition is checked before anything is allocated, so a refused call leaves no event
   // behind. The other leaf methods keep the same order.
   if (!readCondition(condition, converted))
      return nullptr;
   GameEvent* event = new PlayAnimationEvent(sprite, animation, resetAnimation, waitForEnd, frameIndex, mergeTime);
   event->setFrameDelay(frameDelay);
   return finishCreation(event, converted, value, false);
}

GameEvent* MiniGameFacade::AddSetImageMapEvent(const char* sprite, const char* imageMap, U32 frame, U32 duration,
                                               const char* resetImageMap, const char* condition, const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   return finishCreation(new SetImageMapEvent(sprite, imageMap, frame, duration, resetImageMap), converted, value,
                         false);
}

GameEvent* MiniGameFacade::AddPlaySoundEvent(const char* sound, U32 frameDelay, const char* condition, const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   // The switch is read when the event is added, not when it would play. Events skipped here do
   // not come back if sound effects are turned on later.
   if (!mSoundEffectsActive)
   {
      Con::printf("MiniGameFacade -- SoundEffects deactivated, not adding Sound Event");
      return nullptr;
   }
   AudioPlayer* player = ResourceManagerMG::Instance()->loadAudioResource(sound);
   if (!player)
   {
      Con::printf("MiniGameFacade -- Error loading Sound, could not add Sound Event");
      return nullptr;
   }
   PlaySoundEvent* event = new PlaySoundEvent(player);
   // The volume is copied into the event now, so a later setSoundVolume does not reach it through
   // the facade.
   event->setVolume(mSoundVolume);
   event->setFrameDelay(frameDelay);
   return finishCreation(event, converted, value, false);
}

GameEvent* MiniGameFacade::AddSetVisibleEvent(const char* target, bool visible, U32 duration, const char* condition,
                                              const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   return finishCreation(new SetVisibleEvent(target, visible, duration), converted, value, false);
}

GameEvent* MiniGameFacade::AddBlockInputEvent(bool blockInput, const char* condition, const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   return finishCreation(new BlockInputEvent(blockInput), converted, value, false);
}

GameEvent* MiniGameFacade::AddMoveToEvent(const char* name, const char* position, F32 speed, const char* condition,
                                          const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   k2dVector target;
   // The position is read before the event is created, so a bad text returns null with nothing to
   // free.
   if (!readPosition("AddMoveToEvent", position, target))
      return nullptr;
   return finishCreation(new MoveToEvent(name, target, speed), converted, value, false);
}

GameEvent* MiniGameFacade::AddMoveInRangeEvent(const char* sprite, S32 minValue, S32 maxValue, const char* minPos,
                                               const char* maxPos, const char* condition, const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   return finishCreation(
      new MoveInRangeEvent(sprite, minValue, maxValue, readRangePosition(minPos), readRangePosition(maxPos)),
      converted, value, false);
}

GameEvent* MiniGameFacade::AddSizeInRangeEvent(const char* sprite, S32 minValue, S32 maxValue, const char* minSize,
                                               const char* maxSize, const char* condition, const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   return finishCreation(
      new SizeInRangeEvent(sprite, minValue, maxValue, readRangePosition(minSize), readRangePosition(maxSize)),
      converted, value, false);
}

GameEvent* MiniGameFacade::AddSetTextEvent(const char* name, const char* condition, const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   // The final true keeps the value for any condition; the other leaf events keep it only for
   // value conditions.
   return finishCreation(new SetTextEvent(name), converted, value, true);
}

GameEvent* MiniGameFacade::AddTimedMoveEvent(const char* name, const char* position, U32 arrival,
                                             const char* condition, const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   k2dVector target;
   if (!readPosition("AddTimedMoveEvent", position, target))
      return nullptr;
   return finishCreation(new TimedMoveEvent(name, target, arrival), converted, value, false);
}

GameEvent* MiniGameFacade::AddTimedScaleEvent(const char* name, const char* size, U32 arrival, const char* condition,
                                              const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   k2dVector target;
   // A size is two words like a position, so the same reader and refusal line serve for both.
   if (!readPosition("AddTimedScaleEvent", size, target))
      return nullptr;
   return finishCreation(new TimedScaleEvent(name, target, arrival), converted, value, false);
}

GameEvent* MiniGameFacade::AddTimedBubbleMoveEvent(const char* name, const char* position, U32 arrival,
                                                   U32 xVariance, U32 yVariance, F32 speed, const char* condition,
                                                   const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   k2dVector target;
   if (!readPosition("AddTimedBubbleMoveEvent", position, target))
      return nullptr;
   return finishCreation(new TimedBubbleMoveEvent(name, target, arrival, xVariance, yVariance, speed), converted,
                         value, false);
}

GameEvent* MiniGameFacade::AddTimedFadeEvent(const char* name, U32 endTime, bool visible, const char* condition,
                                             const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   return finishCreation(new TimedFadeEvent(name, endTime, visible), converted, value, false);
}

GameEvent* MiniGameFacade::AddPauseGameEvent(const char* condition, const char* value)
{
   S32 converted;
   if (!readCondition(condition, converted))
      return nullptr;
   return finishCreation(new PauseGameEvent, converted, value, false);
}

//------------------------------------------------------------------ the run

void MiniGameFacade::Start()
{
   // Listeners are handed over before the controller starts, so they are in place when the run
   // begins.
   for (Listener* listener : mAllListeners)
      mController.AddListener(listener);
   mController.Start();
}

void MiniGameFacade::PrepareToStart(S32 levelObjectId, S32 sceneGraphId)
{
   mController.SetLevelObjectId(levelObjectId);
   mController.SetSceneGraphId(sceneGraphId);
}

void MiniGameFacade::SetGameData(MiniGameData* data)
{
   mController.SetMiniGameData(data);
}

void MiniGameFacade::prepareMusicTrack(const char* path, S32 maxKeys, S32 maxEventsPerKey)
{
   mController.prepareMusicTrack(path, maxKeys, maxEventsPerKey, mSoundVolume);
}

// Drops the level but keeps the sound volume, the sound-effects switch and the echo categories.
// The controller is reset first, ahead of the deletion of the events it was given.
void MiniGameFacade::Reset()
{
   Con::printf("=====================MiniGameFacade - Reset called=====================");
   mController.reset();
   // The open containers are among the events deleted here.
   mContainerStack.clear();
   if (mController.isWalking())
   {
      // Scripts under one of the controller's walks reset the game: the old
      // events stay alive until the walk has returned. Their clone
      // references go now, before the aliases are dropped.
      for (GameEvent* event : mAllEvents)
         if (CompositeGameEvent* composite = dynamic_cast<CompositeGameEvent*>(event))
            composite->releaseClones();
      // Merging instead of assigning keeps the events of an earlier reset in the same walk.
      // Clearing the live lists afterwards lets scripts build the next level at once without its
      // events joining the ones due for deletion.
      mPendingEvents.merge(mAllEvents);
      mPendingListeners.merge(mAllListeners);
      mAllEvents.clear();
      mAllListeners.clear();
   }
   else
      deleteOwned(mAllEvents, mAllListeners);
   ResourceManagerMG* cache = ResourceManagerMG::Instance();
   cache->clearAudioResources();
   cache->clearClones();
}

//------------------------------------------------------------------ category prints

void MiniGameFacade::SetEcho2f(S32 count, const char* const* texts)
{
   // The texts are joined with nothing between them, so "ui" and "tap" become the single category
   // "uitap", while "ui " and "tap" become two. Null texts are skipped.
   std::string joined;
   for (S32 i = 0; i < count; i++)
      if (texts[i])
         joined += texts[i];
   // The new list replaces the old one. If the texts hold no words, no category is left and echo2f
   // prints nothing.
   mEcho2Categories.clear();
   size_t at = 0;
   while (at < joined.size())
   {
      // For "ui  tap" the first pass finds 0 to 2 and stores "ui"; the second starts at 4, finds
      // no further blank, and takes the end of the string, 7. Trailing blanks end the loop through
      // the break.
      const size_t begin = joined.find_first_not_of(" \t\n", at);
      if (begin == std::string::npos)
         break;
      size_t end = joined.find_first_of(" \t\n", begin);
      if (end == std::string::npos)
         end = joined.size();
      // The substring is a temporary that dies with this statement, so the list holds the string
      // table's pointer instead.
      mEcho2Categories.push_back(StringTable->insert(joined.substr(begin, end - begin).c_str()));
      at = end;
   }
}

bool MiniGameFacade::HasEcho2(const char* category) const
{
   if (!category)
      return false;
   // Upper and lower case are treated as equal, so "Tap" matches a held "tap".
   for (StringTableEntry held : mEcho2Categories)
      if (dStricmp(held, category) == 0)
         return true;
   return false;
}

void Con::echo2f(const char* category, S32 count, ...)
{
   // The filter comes first, so a category that is switched off costs no text handling. The lookup
   // creates the facade if there is none yet.
   if (!MiniGameFacade::Instance()->HasEcho2(category))
      return;
   char buffer[MiniGameFacade::Echo2BufferSize];
   buffer[0] = '\0';
   size_t used = 0;
   size_t counted = 0;
   va_list args;
   va_start(args, count);
   for (S32 i = 0; i < count; i++)
   {
      const char* text = va_arg(args, const char*);
      if (!text)
         break;
      const size_t length = dStrlen(text);
      counted += length;
      // Once a text would fill the buffer it is skipped, and so is every
      // later one: the running count includes the skipped texts.
      if (counted >= MiniGameFacade::Echo2BufferSize)
         continue;
      // The extra byte is the terminator, which the next text overwrites. The check above keeps
      // the total at 4095 characters or fewer, so text and terminator fit in 4096 bytes.
      dMemcpy(buffer + used, text, length + 1);
      used += length;
   }
   va_end(args);
   // Printed through %s so that percent signs in the texts are not taken as format codes.
   Con::printf("%s", buffer);
}
