/*
 * Lets tests look at dispatched events as raw bytes and at console output as text. RecordingGame
 * stores each event's bytes while running and then passes it to the base class, whose dispatch
 * calls the counting handlers, so the number of records and the number of handler calls can
 * differ. CapturedConsole listens from construction to destruction, and its lines sit in one list
 * shared by all instances.
 */
#ifndef _KORVANE_TESTS_EVENTRECORDER_H_
#define _KORVANE_TESTS_EVENTRECORDER_H_

// Test helpers: an application object that keeps a copy of every record it
// is handed, and a console consumer that keeps every printed line.

#include <cstring>
#include <string>
#include <vector>
#include "console/console.h"
#include "platform/gameInterface.h"

class RecordingGame : public GameInterface
{
public:
   std::vector<std::vector<U8>> records;   ///< every dispatched record, in order
   S32 handlerCalls = 0;

   void processEvent(Event* event) override
   {
      // Once a quit has cleared the running flag, events still in the queue are neither stored nor
      // counted.
      if (!isRunning())
         return;
      // The size field counts the header too, so this copies the whole record, and the copy stays
      // readable after the event is gone.
      records.emplace_back(reinterpret_cast<U8*>(event), reinterpret_cast<U8*>(event) + event->size);
      GameInterface::processEvent(event);
   }

   // Handlers count their calls; quit stops the loop as the application does.
   void processPacketReceiveEvent(PacketReceiveEvent*) override { handlerCalls++; }
   void processMouseMoveEvent(MouseMoveEvent*) override { handlerCalls++; }
   void processScreenTouchEvent(ScreenTouchEvent*) override { handlerCalls++; }
   void processInputEvent(InputEvent*) override { handlerCalls++; }
   void processTimeEvent(TimeEvent*) override { handlerCalls++; }
   void processConsoleEvent(ConsoleEvent*) override { handlerCalls++; }
   void processConnectedAcceptEvent(ConnectedAcceptEvent*) override { handlerCalls++; }
   void processConnectedReceiveEvent(ConnectedReceiveEvent*) override { handlerCalls++; }
   void processConnectedNotifyEvent(ConnectedNotifyEvent*) override { handlerCalls++; }
   void processQuitEvent() override
   {
      handlerCalls++;
      setRunning(false);
   }

   // The type is the first two bytes of a record and the size the next two. The index is not
   // checked, so callers assert the record count first.
   U16 typeAt(size_t i) const { return *reinterpret_cast<const U16*>(records[i].data()); }
   U16 sizeAt(size_t i) const { return *reinterpret_cast<const U16*>(records[i].data() + 2); }
   // Offsets count from the start of the record, so the first field after the header is at 4.
   // Copying bytes works for an offset of any alignment.
   template <class T> T fieldAt(size_t i, size_t offset) const
   {
      T value;
      std::memcpy(&value, records[i].data() + offset, sizeof(T));
      return value;
   }
};

class CapturedConsole
{
public:
   CapturedConsole()
   {
      // Clearing the shared list also empties it for a capture that is still alive.
      lines().clear();
      Con::addConsumer(&consume);
   }
   ~CapturedConsole() { Con::removeConsumer(&consume); }

   static std::vector<std::string>& lines()
   {
      static std::vector<std::string> captured;
      return captured;
   }
   bool contains(const std::string& text) const
   {
      for (const std::string& line : lines())
         if (line.find(text) != std::string::npos)
            return true;
      return false;
   }

private:
   static void consume(ConsoleLogEntry::Level, const char* line) { lines().push_back(line); }
};

#endif
