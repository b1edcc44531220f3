#ifndef _KORVANE_TIMELINE_H_
#define _KORVANE_TIMELINE_H_

// The mini-game's schedule: keys in ascending track time, each holding the
// top-level events that start then, and the music player whose playing
// position is the track clock. The limits on keys and on events per key are
// the capacities of their lists, so they grow in steps of 16.

#include "core/tVector.h"
#include "platform/types.h"

class AudioPlayer;
class GameEvent;

class Key
{
public:
   static constexpr S32 DefaultMaxEvents = 16;

   explicit Key(U32 triggerTime) : mTriggerTime(triggerTime) {}
   Key(const Key&) = delete;
   Key& operator=(const Key&) = delete;

   U32 getTriggerTime() const { return mTriggerTime; }
   /// Counts the offer, then keeps the event unless the key is full.
   void addEvent(GameEvent* event);
   bool maxEventsReached() const;
   void setMaxEvents(S32 count);
   S32 getMaxEvents() const { return mMaxEvents; }
   S32 getRequiredEvents() const { return mRequiredEvents; }
   /// `out` becomes a copy of the key's events.
   void getEvents(Vector<GameEvent*>& out) const { out = mEvents; }
   const Vector<GameEvent*>& events() const { return mEvents; }
   S32 getNumberOfTapEvents() const;

private:
   U32 mTriggerTime;
   Vector<GameEvent*> mEvents;
   S32 mMaxEvents = DefaultMaxEvents;
   S32 mRequiredEvents = 0;
   bool mMaxEventsSet = false;
};

/// Where the timeline reads the track's position instead of its player
/// (unit tests only).
class TimelineClock
{
public:
   virtual ~TimelineClock() = default;
   virtual F64 getCurrentSeconds() = 0;
   virtual F64 getDurationSeconds() = 0;
};

class Timeline
{
public:
   static constexpr S32 DefaultMaxKeys = 64;
   static constexpr S32 DefaultMaxEventsPerKey = 16;

   Timeline() = default;
   ~Timeline();
   Timeline(const Timeline&) = delete;
   Timeline& operator=(const Timeline&) = delete;

   /// The key at `time`, made in place when there is none; null when the
   /// timeline is full.
   Key* getKey(U32 time);
   void addEvent(U32 time, GameEvent* event);
   /// Appends the events of every key up to `time`; with window >= 0 keys at
   /// or before time - window are passed over. With remove the keys taken
   /// (collected or not) are deleted.
   void getEventsAtTime(U32 time, Vector<GameEvent*>& out, S32 window, bool remove);
   void getCurrentEvents(Vector<GameEvent*>& out, S32 window);
   S32 getNumberOfTapEvents() const;

   void setMaxKeys(S32 count);
   void setMaxEventsProKey(S32 count);
   bool maxKeysReached() const;
   S32 getMaxKeys() const { return mMaxKeys; }
   S32 getMaxEventsPerKey() const { return mMaxEventsPerKey; }
   S32 getRequiredKeys() const { return mRequiredKeys; }
   const Vector<Key*>& getKeys() const { return mKeys; }

   /// Loads a new music player for the file; true when it loaded.
   bool loadMusicTrack(const char* path);
   void start();
   void stop();
   void resume();
   void setVolume(F32 gain);
   /// The track position in ms (0, with a message, without music).
   U32 getCurrentTime();
   U32 getDuration();
   void vibrate();
   static void setAudioSessionActive(bool active);
   AudioPlayer* getMusicTrack() const { return mMusicTrack; }
   /// There is a position to read: a music track (or a test clock).
   bool hasClock() const { return mMusicTrack || mTestClock; }

   void setTestClock(TimelineClock* clock) { mTestClock = clock; }

   void clear();

private:
   Key* newKey(U32 time, U32 index);

   Vector<Key*> mKeys;
   AudioPlayer* mMusicTrack = nullptr;
   S32 mMaxKeys = DefaultMaxKeys;
   S32 mRequiredKeys = 0;
   bool mMaxKeysSet = false;
   S32 mMaxEventsPerKey = DefaultMaxEventsPerKey;
   bool mMaxEventsPerKeySet = false;
   TimelineClock* mTestClock = nullptr;
};

#endif
