/*
 * Application object that stands between the producers of event records and the handlers that act
 * on them. Records posted from any thread are copied into one of two queues; the main loop swaps
 * the queues, walks the filled one and sends each record to a virtual handler by its type. A
 * single journal stream, shared by every application object, can record the posts or replace them
 * as the source of events. The queues, the journal mode checks in posting and the stream all rely
 * on one global mutex, so a GameInterface must be constructed before anything posts or touches the
 * journal.
 */
#include "platform/gameInterface.h"

#include "console/console.h"
#include "console/simBase.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformAssert.h"
#include "platform/platformMutex.h"
#include "platform/platformProcess.h"

GameInterface* Game = nullptr;
Mutex* gGameEventQueueMutex = nullptr;

namespace
{
/// The journal file, shared by recording and playback for the whole run.
/// Made on first use and never destroyed: the application object can be a
/// static whose destructor runs after this file's statics are gone.
FileStream& journalStream()
{
   static FileStream* stream = new FileStream;
   return *stream;
}

/// Reads exactly size bytes; a read that ran short counts as failed.
bool readJournalBytes(U32 size, void* buffer)
{
   return journalStream().read(size, buffer) && !journalStream().isShortRead();
}

/// Records are read into this buffer during playback.
alignas(8) U8 gJournalRecord[MaxJournalRecordSize];
}

// The upper bound matches the playback buffer, so a size that passes can be read into it whatever
// its type. The lower bound keeps size minus the header from wrapping around when the body is
// read.
bool isValidEventSize(U16 type, U32 size)
{
   if (size < sizeof(Event) || size > MaxJournalRecordSize)
      return false;
   switch (type)
   {
   case InputEventType:
      return size == sizeof(InputEvent);
   case MouseMoveEventType:
      return size == sizeof(MouseMoveEvent);
   case ScreenTouchEventType:
      return size == sizeof(ScreenTouchEvent);
   // Variable-length records must carry at least one byte after their header: a packet of 20 bytes
   // is refused and one of 21 is accepted. For a console line that one byte is the terminator of
   // an empty text, so its smallest size is 5.
   case PacketReceiveEventType:
      return size > PacketReceiveEvent::HeaderSize && size <= sizeof(PacketReceiveEvent);
   case TimeEventType:
      return size == sizeof(TimeEvent);
   case QuitEventType:
      return size == sizeof(Event);
   case ConsoleEventType:
      return size > ConsoleEvent::HeaderSize && size <= sizeof(ConsoleEvent);
   case ConnectedReceiveEventType:
      return size > ConnectedReceiveEvent::HeaderSize && size <= sizeof(ConnectedReceiveEvent);
   case ConnectedAcceptEventType:
      return size == sizeof(ConnectedAcceptEvent);
   case ConnectedNotifyEventType:
      return size == sizeof(ConnectedNotifyEvent);
   // An unknown type passes on its bounds alone. Playback can then step over the record by its
   // size, and processEvent ignores it.
   default:
      return true;
   }
}

//------------------------------------------------------------------ life

namespace
{
/// The newest application object alive; each links to the one made before.
GameInterface* gNewestGame = nullptr;
}

// mPrevious takes the old head of the list before the body makes this object the new head. The
// mutex is made by the first application object and shared by later ones; it is not deleted with
// them.
GameInterface::GameInterface()
   : mJournalMode(JournalOff), mRunning(true), mJournalBreak(false), mCurrentQueue(&mEventQueue1), mDraining(false),
     mPrevious(gNewestGame)
{
   if (!gGameEventQueueMutex)
      gGameEventQueueMutex = new Mutex;
   gNewestGame = this;
   Game = this;
}

// Queued records are freed without being dispatched. The object is then unlinked from the list of
// living ones, which may be destroyed in any order: with A, B and C made in turn, destroying B
// points C at A, so destroying C later makes A current instead of the dead B.
GameInterface::~GameInterface()
{
   MutexHandle lock;
   lock.lock(gGameEventQueueMutex);
   for (Event* event : mEventQueue1)
      dFree(event);
   for (Event* event : mEventQueue2)
      dFree(event);
   mEventQueue1.clear();
   mEventQueue2.clear();
   if (mJournalMode != JournalOff)
      journalStream().close();
   if (gNewestGame == this)
      gNewestGame = mPrevious;
   else
      for (GameInterface* newer = gNewestGame; newer; newer = newer->mPrevious)
         if (newer->mPrevious == this)
         {
            newer->mPrevious = mPrevious;
            break;
         }
   // If Game points to another object by now, it is left alone.
   if (Game == this)
      Game = mPrevious;
}

void GameInterface::textureKill() {}
void GameInterface::textureResurrect() {}
void GameInterface::refreshWindow() {}
// The base answer is failure, so main returns 1 unless a derived class overrides this.
bool GameInterface::mainInit(S32, const char**) { return false; }
void GameInterface::mainLoop() {}
void GameInterface::mainShutdown() {}

// mainShutdown is skipped when mainInit fails, so a failing mainInit has to undo its own partial
// work. The loop tests mRunning between passes only; a pass under way when it is cleared still
// finishes.
S32 GameInterface::main(S32 argc, const char** argv)
{
   if (!mainInit(argc, argv))
      return 1;
   while (mRunning)
      mainLoop();
   mainShutdown();
   return 0;
}

//------------------------------------------------------------------ queue

void GameInterface::postEvent(Event& event)
{
   AssertFatal(event.size >= sizeof(Event), "GameInterface::postEvent - record smaller than its header");

   // Copied before the lock is taken, so the lock is held only briefly.
   Event* copy = static_cast<Event*>(dMalloc(event.size));
   // The copy takes event.size bytes, not the size of the struct, so a producer must set size to
   // the bytes it really filled in. A console line "quit" is posted with 4 + 4 + 1 = 9.
   dMemcpy(copy, &event, event.size);

   MutexHandle lock;
   lock.lock(gGameEventQueueMutex);
   // The journal mode changes under the lock (posts come from any thread).
   if (mJournalMode == JournalPlay && event.type != QuitEventType)
   {
      lock.unlock();
      dFree(copy);
      return;
   }
   // The record is written under the same lock that covers the push below, so the journal holds
   // records in the order in which they are queued.
   if (mJournalMode == JournalSave)
   {
      journalStream().write(event.size, &event);
      journalStream().flush();
   }
   // Grow geometrically: a burst of events costs a few moves, not one per 16.
   if (mCurrentQueue->size() == mCurrentQueue->capacity())
      mCurrentQueue->reserve(getMax(64u, mCurrentQueue->capacity() * 2));
   mCurrentQueue->push_back(copy);
}

void GameInterface::processEvents()
{
   // A handler that runs a nested pass must not drain the queue the outer
   // pass is walking: the nested call leaves everything to the outer one.
   if (mDraining)
      return;
   mDraining = true;

   // After the swap new posts go to the other queue, so the walk below needs no lock and handlers
   // are free to post. Holding the lock during dispatch would stall every posting thread.
   Vector<Event*>* queue;
   {
      MutexHandle lock;
      lock.lock(gGameEventQueueMutex);
      queue = mCurrentQueue;
      mCurrentQueue = (queue == &mEventQueue1) ? &mEventQueue2 : &mEventQueue1;
   }

   for (U32 i = 0; i < queue->size(); i++)
   {
      Event* event = (*queue)[i];
      processEvent(event);
      // The queue owns the copy, and it is freed even when processEvent ignored it. A handler must
      // not keep the pointer.
      dFree(event);
   }
   queue->clear();
   mDraining = false;
}

// Once a handler clears mRunning, the remaining records of the same pass reach this check and are
// dropped.
void GameInterface::processEvent(Event* event)
{
   if (!mRunning || PlatformAssert::processingAssert())
      return;
   // Objects a handler's scripts delete while engine code still uses them
   // are destroyed when the event has been handled.
   Sim::CallScope scope;

   switch (event->type)
   {
   case InputEventType:
      processInputEvent(static_cast<InputEvent*>(event));
      break;
   case MouseMoveEventType:
      processMouseMoveEvent(static_cast<MouseMoveEvent*>(event));
      break;
   case ScreenTouchEventType:
      processScreenTouchEvent(static_cast<ScreenTouchEvent*>(event));
      break;
   case PacketReceiveEventType:
      processPacketReceiveEvent(static_cast<PacketReceiveEvent*>(event));
      break;
   case TimeEventType:
      processTimeEvent(static_cast<TimeEvent*>(event));
      break;
   // The handler gets no record because a quit request is a header without further data.
   case QuitEventType:
      processQuitEvent();
      break;
   case ConsoleEventType:
      processConsoleEvent(static_cast<ConsoleEvent*>(event));
      break;
   case ConnectedReceiveEventType:
      processConnectedReceiveEvent(static_cast<ConnectedReceiveEvent*>(event));
      break;
   case ConnectedAcceptEventType:
      processConnectedAcceptEvent(static_cast<ConnectedAcceptEvent*>(event));
      break;
   case ConnectedNotifyEventType:
      processConnectedNotifyEvent(static_cast<ConnectedNotifyEvent*>(event));
      break;
   default:
      break;
   }
}

// The base handlers do nothing; a derived class overrides those it needs. This includes quit,
// which does not clear mRunning by itself.
void GameInterface::processPacketReceiveEvent(PacketReceiveEvent*) {}
void GameInterface::processMouseMoveEvent(MouseMoveEvent*) {}
void GameInterface::processScreenTouchEvent(ScreenTouchEvent*) {}
void GameInterface::processInputEvent(InputEvent*) {}
void GameInterface::processQuitEvent() {}
void GameInterface::processTimeEvent(TimeEvent*) {}
void GameInterface::processConsoleEvent(ConsoleEvent*) {}
void GameInterface::processConnectedAcceptEvent(ConnectedAcceptEvent*) {}
void GameInterface::processConnectedReceiveEvent(ConnectedReceiveEvent*) {}
void GameInterface::processConnectedNotifyEvent(ConnectedNotifyEvent*) {}

//------------------------------------------------------------------ journal

bool GameInterface::saveJournal(const char* path)
{
   // Files are written only under the writeable paths, the preferences path
   // or the user data directory.
   MutexHandle lock;
   lock.lock(gGameEventQueueMutex);
   // The name is checked before the open, because opening for writing replaces an existing file.
   if (!path || !*path || (ResourceManager && !ResourceManager->isValidWriteFileName(path)) ||
       !journalStream().open(path, FileStream::Write))
   {
      Con::errorf("saveJournal: unable to open journal file \"%s\" for writing.", path ? path : "");
      return false;
   }
   // Set only after the open succeeded, and under the lock, so the next post finds a stream that
   // is ready for it.
   mJournalMode = JournalSave;
   return true;
}

bool GameInterface::playJournal(const char* path, bool journalBreak)
{
   MutexHandle lock;
   lock.lock(gGameEventQueueMutex);
   // Playback mode is entered before the open is tried. With journalBreak set, a journal that
   // cannot be opened therefore ends the run at the next playback step.
   mJournalMode = JournalPlay;
   mJournalBreak = journalBreak;
   if (!path || !*path || !journalStream().open(path, FileStream::Read))
   {
      // The first playback step fails and ends playback.
      Con::errorf("playJournal: unable to open journal file \"%s\".", path ? path : "");
      return false;
   }
   return true;
}

// Called with the queue lock held by journalProcess. When the run is to end, the mode stays at
// JournalPlay, so live events other than quit remain shut out until the main loop stops.
void GameInterface::endPlayback()
{
   if (mJournalBreak)
      mRunning = false;
   else
      mJournalMode = JournalOff;
   journalStream().close();
}

// Plays one record per call: the header first, to learn the size, then the rest. An input record
// of 24 bytes is read as 4 and then 20.
void GameInterface::journalProcess()
{
   if (mJournalMode != JournalPlay)
      return;

   // The record lives in a static buffer that the next step overwrites; it is not freed, and
   // handlers must not hold on to it.
   Event* record = reinterpret_cast<Event*>(gJournalRecord);
   {
      MutexHandle lock;
      lock.lock(gGameEventQueueMutex);
      // The normal end of the journal shows up here as a header that cannot be read, so no error
      // is printed.
      if (!readJournalBytes(sizeof(Event), record))
         return endPlayback();

      U32 size = record->size;
      if (!isValidEventSize(record->type, size))
      {
         Con::errorf("Journal: damaged record (type %u, size %u); playback stopped.", record->type, size);
         return endPlayback();
      }
      if (!readJournalBytes(size - sizeof(Event), gJournalRecord + sizeof(Event)))
      {
         Con::errorf("Journal: damaged record (type %u, size %u, cut short); playback stopped.", record->type, size);
         return endPlayback();
      }
      // Handlers take the line as text, so its last byte must be the terminator. The size check
      // guarantees at least 5 bytes, which keeps this index past the header.
      if (record->type == ConsoleEventType && gJournalRecord[size - 1] != 0)
      {
         Con::errorf("Journal: damaged record (console line without its end); playback stopped.");
         return endPlayback();
      }
      // The break comes before the last record is dispatched, so its handling can be stepped
      // through. The run ends at the following step, which finds nothing left to read.
      if (mJournalBreak && journalStream().getPosition() == journalStream().getStreamSize())
         Platform::debugBreak();
   }
   // Dispatched after the lock is released, since a handler may call postEvent or journalRead,
   // which take the same lock.
   processEvent(record);
}

// Takes no lock; the caller must hold gGameEventQueueMutex while using the stream.
FileStream& GameInterface::getJournalStream()
{
   return journalStream();
}

bool GameInterface::journalRead(U32* value)
{
   MutexHandle lock;
   lock.lock(gGameEventQueueMutex);
   return journalStream().read(value);
}

bool GameInterface::journalRead(U32 size, void* buffer)
{
   MutexHandle lock;
   lock.lock(gGameEventQueueMutex);
   return readJournalBytes(size, buffer);
}

// Values are stored bare, without a type or size in front, so playback must read them back in the
// same order and with the same widths as they were written.
bool GameInterface::journalWrite(U32 value)
{
   MutexHandle lock;
   lock.lock(gGameEventQueueMutex);
   bool ok = journalStream().write(value);
   journalStream().flush();
   return ok;
}

bool GameInterface::journalWrite(U32 size, const void* data)
{
   // Under the queue lock, so a record posted from another thread never
   // lands inside a value.
   MutexHandle lock;
   lock.lock(gGameEventQueueMutex);
   bool ok = journalStream().write(size, data);
   journalStream().flush();
   return ok;
}

//------------------------------------------------------------------ console

ConsoleFunctionGroupBegin(Platform, "General platform functions.");

ConsoleFunction(saveJournal, void, 2, 2,
                "( namedFile ) Use the saveJournal function to save a new journal of the current game.\n"
                "@param namedFile The path of the journal file to write, usually ending in \".jrn\".\n"
                "@return No return value.")
{
   if (Game)
      Game->saveJournal(argv[1]);
}

ConsoleFunction(playJournal, void, 2, 3,
                "( namedFile , doBreak ) Use the playJournal function to play back a journal from namedFile and to "
                "optionally break (into an active debugger) after loading the Journal.\n"
                "@param namedFile The path of the journal file to play back.\n"
                "@param doBreak When true, the end of the journal breaks into the debugger and ends the run.\n"
                "@return No return value.")
{
   // A call without the second argument plays the journal and then carries on with live events.
   if (Game)
      Game->playJournal(argv[1], argc > 2 ? dAtob(argv[2]) : false);
}

ConsoleFunctionGroupEnd(Platform);
