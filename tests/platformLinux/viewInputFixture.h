/*
 * Puts the platform's input state into a known form before a test and turns what the view produces
 * into values that compare easily. Touches given to view() leave two traces: records queued for
 * `game`, which drain() dispatches and touchRecords() or inputRecords() convert, and script
 * callbacks, which recordCallback() appends to callbacks(). SetUp() must clear that list, since it
 * is static and outlives a test; TearDown() puts the saved portrait and multi-touch flags back.
 */
#ifndef _KORVANE_VIEWINPUTFIXTURE_H_
#define _KORVANE_VIEWINPUTFIXTURE_H_

// A headless view with an application object that keeps every record
// posted to it, and the multi-touch script callbacks recorded as text.

#include "platformLinux/glTestFixture.h"

#include <cstring>
#include "platform/eventRecorder.h"
#include "platform/platformInput.h"
#include "platformLinux/linuxInputEvents.h"
#include "platformLinux/linuxTouches.h"

namespace GLTests
{
class ViewInputFixture : public GLTestFixture
{
protected:
   static std::vector<std::string>& callbacks()
   {
      static std::vector<std::string> calls;
      return calls;
   }
   static void recordCallback(SimObject*, S32 argc, const char** argv)
   {
      // Two fingers give "oniPhoneTouchDown|2|30 10 |40 20 ": the function name, the count, then
      // the x and the y list.
      std::string call = argv[0];
      for (S32 i = 1; i < argc; i++)
         call += std::string("|") + argv[i];
      callbacks().push_back(call);
   }

   void SetUp() override
   {
      GLTestFixture::SetUp();
      callbacks().clear();
      for (const char* name : {"oniPhoneTouchDown", "oniPhoneTouchMove", "oniPhoneTouchUp"})
         Con::addCommand(nullptr, name, &recordCallback, "", 1, 4);
      mPortrait = platState.portrait;
      mMultipleTouch = platState.multipleTouchEnabled;
      platState.portrait = true;
      platState.multipleTouchEnabled = true;
      platState.ignoringInteraction = false;
      plat::iPhoneOGLVideo::resetAccelerometer();
      plat::InputEvents::resetPointer();
      plat::clearTouchLists();
   }

   void TearDown() override
   {
      // Cancelling ends the touches still down, which lists them as lifted, so the lists are
      // cleared after it and not before.
      view().cancelAllTouches();
      plat::clearTouchLists();
      platState.portrait = mPortrait;
      platState.multipleTouchEnabled = mMultipleTouch;
      GLTestFixture::TearDown();
   }

   /// The records posted so far (dispatched now), as copies.
   std::vector<std::vector<U8>>& drain()
   {
      game.processEvents();
      // The records stay in game.records until a caller clears them; a second drain() would return
      // them again.
      return game.records;
   }

   static plat::iPhoneOGLVideo::TouchPoint at(F32 x, F32 y, S64 finger = 0) { return {x, y, finger}; }

   /// "x,y,action" of each touch record, in order.
   std::vector<std::string> touchRecords()
   {
      std::vector<std::string> out;
      for (const std::vector<U8>& record : drain())
      {
         ScreenTouchEvent event;
         std::memcpy(&event, record.data(), sizeof(event));
         if (event.type == ScreenTouchEventType)
            out.push_back(std::to_string(event.xPos) + "," + std::to_string(event.yPos) + "," +
                          std::to_string(event.action));
      }
      // Drops the records of other types too, so input records posted before this call cannot be
      // fetched with inputRecords() afterwards.
      game.records.clear();
      return out;
   }

   /// The input records posted, as structures.
   std::vector<InputEvent> inputRecords()
   {
      std::vector<InputEvent> out;
      for (const std::vector<U8>& record : drain())
      {
         if (*reinterpret_cast<const U16*>(record.data()) != InputEventType)
            continue;
         InputEvent event;
         std::memcpy(&event, record.data(), sizeof(event));
         out.push_back(event);
      }
      game.records.clear();
      return out;
   }

   RecordingGame game;

private:
   bool mPortrait = true;
   bool mMultipleTouch = false;
};
}

#endif
