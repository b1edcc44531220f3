#ifndef _KORVANE_GAMEINTERFACE_H_
#define _KORVANE_GAMEINTERFACE_H_

// The application object: receives every event record, queues it under the
// event-queue mutex and dispatches it by type once per main-loop pass; and
// the journal, which records the posted records (and the values of
// journalled platform calls) to a file and plays them back.

#include "core/tVector.h"
#include "platform/event.h"

class FileStream;
class Mutex;

class GameInterface
{
public:
   enum JournalMode
   {
      JournalOff = 0,
      JournalSave = 1,
      JournalPlay = 2
   };

   /// Makes this object the global `Game`.
   GameInterface();
   virtual ~GameInterface();

   virtual void textureKill();
   virtual void textureResurrect();
   virtual void refreshWindow();

   /// Copies the record into the queue (any thread). While playing a
   /// journal, everything but quit is dropped; while saving, the record is
   /// also written to the journal. The caller's record may be reused at once.
   virtual void postEvent(Event& event);
   /// Drains what was queued before the call, in posting order, through
   /// processEvent (main thread). Records posted meanwhile wait for the next call.
   virtual void processEvents();

   /// Runs mainInit, then mainLoop while running, then mainShutdown. The
   /// result is 0, or 1 when mainInit failed.
   virtual S32 main(S32 argc, const char** argv);
   virtual bool mainInit(S32 argc, const char** argv);
   virtual void mainLoop();
   virtual void mainShutdown();

   /// Hands the record to the handler for its type; nothing happens when the
   /// application no longer runs, while an assert is being reported, or for
   /// an unknown type.
   virtual void processEvent(Event* event);

   virtual void processPacketReceiveEvent(PacketReceiveEvent* event);
   virtual void processMouseMoveEvent(MouseMoveEvent* event);
   virtual void processScreenTouchEvent(ScreenTouchEvent* event);
   virtual void processInputEvent(InputEvent* event);
   virtual void processQuitEvent();
   virtual void processTimeEvent(TimeEvent* event);
   virtual void processConsoleEvent(ConsoleEvent* event);
   virtual void processConnectedAcceptEvent(ConnectedAcceptEvent* event);
   virtual void processConnectedReceiveEvent(ConnectedReceiveEvent* event);
   virtual void processConnectedNotifyEvent(ConnectedNotifyEvent* event);

   bool isRunning() const { return mRunning; }
   void setRunning(bool running) { mRunning = running; }
   S32 getJournalMode() const { return mJournalMode; }
   bool isJournalReading() const { return mJournalMode == JournalPlay; }
   bool isJournalWriting() const { return mJournalMode == JournalSave; }

   /// Starts recording to path (an existing file is replaced). False, with
   /// an error and the mode left unchanged, when the file cannot be written.
   bool saveJournal(const char* path);
   /// Starts playing back the journal at path; with journalBreak the end of
   /// the journal also ends the run.
   bool playJournal(const char* path, bool journalBreak = false);
   /// The playback step at the start of every pass: dispatches the next
   /// journal record; ends playback at the end of the journal or at a
   /// damaged record.
   void journalProcess();

   /// The journal file (recording and playback), guarded by gGameEventQueueMutex.
   static FileStream& getJournalStream();

   /// Values of journalled platform calls, little-endian. The reads report
   /// whether the whole value was read.
   static bool journalRead(U32* value);
   static bool journalRead(U32 size, void* buffer);
   static bool journalWrite(U32 value);
   static bool journalWrite(U32 size, const void* data);

protected:
   S32 mJournalMode;
   bool mRunning;
   bool mJournalBreak;

private:
   void endPlayback();

   Vector<Event*> mEventQueue1;
   Vector<Event*> mEventQueue2;
   Vector<Event*>* mCurrentQueue;
   bool mDraining;
   /// The application object made before this one and still alive; it
   /// becomes current again when this one goes (a short-lived second
   /// application object, as a tool or test makes, must not leave none,
   /// nor one already destroyed).
   GameInterface* mPrevious;
};

/// The application object.
extern GameInterface* Game;

/// Guards the event queues and the journal stream.
extern Mutex* gGameEventQueueMutex;

/// True while the application plays back a journal (journalled calls then
/// take their results from it).
inline bool isJournalPlaying()
{
   return Game && Game->isJournalReading();
}
inline bool isJournalRecording()
{
   return Game && Game->isJournalWriting();
}

#endif
