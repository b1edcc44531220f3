/*
 * Schedules events on a music track: events sit in keys sorted by trigger time, and the player's
 * position says which keys are due. addEvent finds or makes the key through getKey, and
 * getCurrentEvents reads the clock, collects due events and deletes the keys it has taken. Event
 * objects are only pointed to, so deleting a key leaves them alive. The limits should be set
 * before the timeline is filled, since setMaxEventsProKey affects only keys made later.
 */
#include "MiniGame/timeline.h"

#include "MiniGame/GameEvents/tapEvent.h"
#include "MiniGame/miniGameNumbers.h"
#include "audio/audioPlayer.h"
#include "console/console.h"

//------------------------------------------------------------------ Key

void Key::addEvent(GameEvent* event)
{
   // Counted before the limit test, so mRequiredEvents also includes refused events and shows how
   // large the limit would need to be.
   mRequiredEvents++;
   if (maxEventsReached())
      return;
   mEvents.push_back(event);
}

bool Key::maxEventsReached() const
{
   if ((S32)mEvents.size() < mMaxEvents)
      return false;
   Con::printf("=============Maximum Number of Events in this Key has been reached! No more Keys can be added! Please set "
               "max number of keys in leveldata script. Vector size %i, maxNumEvents %i, requiredEvents %i =========/n",
               (S32)mEvents.size(), mMaxEvents, mRequiredEvents);
   return true;
}

void Key::setMaxEvents(S32 count)
{
   if (mMaxEventsSet)
   {
      Con::printf("=============Maximum number of Events in this Key has already been set. Please change its value in "
                  "leveldata script file!=========/n");
      return;
   }
   // The limit is the capacity reached, not the count asked for: with steps of 16, asking for 20
   // gives 32. newKey() calls this, so a later call on a timeline's key is refused.
   mEvents.reserve(count > 0 ? (U32)count : 0);
   mMaxEvents = (S32)mEvents.capacity();
   mMaxEventsSet = true;
}

S32 Key::getNumberOfTapEvents() const
{
   S32 count = 0;
   for (GameEvent* event : mEvents)
      if (dynamic_cast<TapEvent*>(event))
         count++;
   return count;
}

//------------------------------------------------------------------ Timeline

Timeline::~Timeline()
{
   clear();
   mKeys.freeStorage();
}

Key* Timeline::newKey(U32 time, U32 index)
{
   mRequiredKeys++;
   if (maxKeysReached())
      return nullptr;
   Key* key = new Key(time);
   key->setMaxEvents(mMaxEventsPerKey);
   mKeys.insert(index, key);
   return key;
}

Key* Timeline::getKey(U32 time)
{
   if (mKeys.empty() || mKeys.last()->getTriggerTime() < time)
      return newKey(time, mKeys.size());
   if (time < mKeys.first()->getTriggerTime())
      return newKey(time, 0);
   // The checks above leave a time from the first key to the last, so the scan returns inside the
   // loop. With keys at 100, 200 and 300, time 250 passes 300, meets 200 and inserts at index 2.
   for (U32 i = mKeys.size(); i-- > 0;)
   {
      Key* key = mKeys[i];
      if (key->getTriggerTime() == time)
         return key;
      if (key->getTriggerTime() < time)
         return newKey(time, i + 1);
   }
   return nullptr;
}

void Timeline::addEvent(U32 time, GameEvent* event)
{
   Key* key = getKey(time);
   if (!key)
   {
      Con::printf(" Timeline could not add Event to timeline, num keys %i", (S32)mKeys.size());
      return;
   }
   key->addEvent(event);
}

void Timeline::getEventsAtTime(U32 time, Vector<GameEvent*>& out, S32 window, bool remove)
{
   U32 i = 0;
   while (i < mKeys.size())
   {
      Key* key = mKeys[i];
      // Ascending order makes the first later key the end of the search.
      if (key->getTriggerTime() > time)
         break;
      // Signed 64-bit arithmetic keeps time - window from wrapping near the start of the track. At
      // time 1000 with window 200, a key at 800 is passed over and one at 801 is collected; a
      // negative window passes nothing over.
      const bool passedOver = window >= 0 && (S64)key->getTriggerTime() <= (S64)time - window;
      if (!passedOver)
         for (GameEvent* event : key->events())
            out.push_back(event);
      if (remove)
      {
         // Passed-over keys go too, so they cannot turn up later. Erasing moves the next key to i,
         // which is why i stays.
         delete key;
         mKeys.erase(i);
      }
      else
         i++;
   }
}

void Timeline::getCurrentEvents(Vector<GameEvent*>& out, S32 window)
{
   getEventsAtTime(getCurrentTime(), out, window, true);
}

S32 Timeline::getNumberOfTapEvents() const
{
   S32 count = 0;
   for (Key* key : mKeys)
      count += key->getNumberOfTapEvents();
   return count;
}

bool Timeline::maxKeysReached() const
{
   if ((S32)mKeys.size() < mMaxKeys)
      return false;
   Con::printf("=============Maximum Number of Keys in this Timeline has been reached! No more Keys can be added! Please "
               "set max number of keys in leveldata script. Vector size %i, maxNumKeys %i, requiredKeys %i =========/n",
               (S32)mKeys.size(), mMaxKeys, mRequiredKeys);
   return true;
}

void Timeline::setMaxKeys(S32 count)
{
   if (mMaxKeysSet)
   {
      Con::printf("=============Maximum Number of Keys in this Timeline has already been set. Please change its Value in "
                  "leveldata script file!=========/n");
      return;
   }
   Con::printf("================TimeLine setting max Number of keys to %i==============", count);
   mKeys.reserve(count > 0 ? (U32)count : 0);
   mMaxKeys = (S32)mKeys.capacity();
   mMaxKeysSet = true;
}

void Timeline::setMaxEventsProKey(S32 count)
{
   if (mMaxEventsPerKeySet)
   {
      Con::printf("=============Maximum number of Events in this Timeline pro Key has already been set. Please change its "
                  "value in leveldata script file!=========/n");
      return;
   }
   Con::printf("================TimeLine setting max number of Events per Key to %i==============", count);
   mMaxEventsPerKey = count;
   mMaxEventsPerKeySet = true;
}

bool Timeline::loadMusicTrack(const char* path)
{
   AudioPlayer::setupAudioSession();
   AudioPlayer::setAudioSessionActive(true);
   delete mMusicTrack;
   mMusicTrack = new AudioPlayer;
   mMusicTrack->setPath(path);
   // The new player is kept even when loading fails, so only the return value tells; hasClock() is
   // true either way.
   const bool loaded = mMusicTrack->load();
   mMusicTrack->prepare();
   return loaded;
}

void Timeline::start()
{
   if (mMusicTrack)
      mMusicTrack->play();
}

void Timeline::stop()
{
   if (mMusicTrack)
      mMusicTrack->stop();
}

void Timeline::resume()
{
   if (mMusicTrack)
      mMusicTrack->resume();
}

void Timeline::setVolume(F32 gain)
{
   if (mMusicTrack)
      mMusicTrack->setGain(gain);
}

void Timeline::vibrate()
{
   if (mMusicTrack)
      mMusicTrack->vibrate();
}

void Timeline::setAudioSessionActive(bool active)
{
   AudioPlayer::setAudioSessionActive(active);
}

U32 Timeline::getCurrentTime()
{
   if (mTestClock)
      return MiniGameNumbers::toU32(mTestClock->getCurrentSeconds() * 1000.0);
   if (!mMusicTrack)
   {
      Con::printf("=============TIMELINE getcurrentTime musictrack not defined=========/n");
      return 0;
   }
   // Seconds become whole milliseconds, cut off: 1.2345 s gives 1234, and a negative position
   // gives 0.
   return MiniGameNumbers::toU32(mMusicTrack->getCurrentTime() * 1000.0);
}

U32 Timeline::getDuration()
{
   if (mTestClock)
      return MiniGameNumbers::toU32(mTestClock->getDurationSeconds() * 1000.0);
   if (!mMusicTrack)
      return 0;
   return MiniGameNumbers::toU32(mMusicTrack->getDuration() * 1000.0);
}

void Timeline::clear()
{
   for (Key* key : mKeys)
      delete key;
   mKeys.clear();
   if (mMusicTrack)
   {
      mMusicTrack->stop();
      delete mMusicTrack;
      mMusicTrack = nullptr;
   }
   // setMaxKeys() is accepted again after this; the events-per-key limit stays as it was.
   mMaxKeysSet = false;
   mMaxKeys = DefaultMaxKeys;
}

ConsoleFunction(testTimeLine, void, 1, 1, "Test the TimeLine and Key functionality.")
{
}
