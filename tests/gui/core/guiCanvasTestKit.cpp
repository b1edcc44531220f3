// The canvas test kit (see guiCanvasTestKit.h).

#include "gui/core/guiCanvasTestKit.h"

#include <memory>

#include "console/console.h"
#include "core/unicode.h"
#include "dgl/gTexManager.h"
#include "platform/gameInterface.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/linuxInputEvents.h"
#include "platformLinux/linuxOpenGLDevice.h"
#include "platformLinux/platformState.h"
#include "testClock.h"

namespace CanvasKit
{
namespace
{
// Stays null until setRealTime first needs it. While it is null, runFrames leaves the real clock
// alone, and releaseClock returns to that state.
std::unique_ptr<SteppedClock> sClock;

// Queues the event and drains the queue at once, so its handlers have run by the time a post
// function returns and a test can check the result on its next line.
void post(Event& event)
{
   Game->postEvent(event);
   Game->processEvents();
}

// The common path for key, axis, button and wheel records. Touches, absolute mouse moves and time
// events have event types of their own and go straight to post.
void postInput(U16 deviceType, U16 objType, U16 objInst, F32 value, U8 action, U16 ascii, U8 modifier)
{
   InputEvent event;
   event.deviceType = deviceType;
   event.objType = objType;
   event.objInst = objInst;
   event.fValue = value;
   event.action = action;
   event.ascii = ascii;
   event.modifier = modifier;
   post(event);
}
}

bool openDisplay()
{
   ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
   plat::Display::setAvailable(false);
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   // Both installations are guarded, so a repeated call, such as a script's testOpenDisplay after
   // the fixture has already opened the display, adds no second device or texture manager.
   if (!Video::getDevice("OpenGL"))
      Video::installDevice(OpenGLDevice::create());
   if (!TextureManager::smTextureManagerActive)
      TextureManager::create();
   // Looks the device up again instead of assuming that the installation worked, so a failed one
   // is reported as false.
   return Video::getDevice("OpenGL") != nullptr;
}

void closeDisplay()
{
   Video::destroy();
   plat::releaseGLView();
}

void postTouch(U8 action, S32 x, S32 y)
{
   ScreenTouchEvent event;
   event.action = action;
   event.xPos = x;
   event.yPos = y;
   post(event);
}

void postKey(U8 action, U16 keyCode, U8 modifier, U16 ascii)
{
   // The value follows the action: 0 for a break, 1 for anything else, so a repeat counts as a
   // held key just as a make does.
   postInput(KeyboardDeviceType, plat::InputEvents::KeyEventType, keyCode, action == SI_BREAK ? 0.0f : 1.0f, action,
             ascii, modifier);
}

void postPointerAxis(U16 axis, F32 delta, U8 modifier)
{
   postInput(MouseDeviceType, axis, 0, delta, SI_MOVE, 0, modifier);
}

void postPointerButton(U16 button, bool down, U8 modifier)
{
   postInput(MouseDeviceType, plat::InputEvents::ButtonEventType, button, down ? 1.0f : 0.0f,
             down ? SI_MAKE : SI_BREAK, 0, modifier);
}

void postWheel(F32 steps)
{
   postInput(MouseDeviceType, plat::InputEvents::ZAxis, 0, steps, SI_MOVE, 0, 0);
}

void postMouseMove(S32 x, S32 y, U8 modifier)
{
   MouseMoveEvent event;
   event.xPos = x;
   event.yPos = y;
   event.modifier = modifier;
   post(event);
}

void runFrames(U32 count, U32 ms)
{
   for (U32 i = 0; i < count; i++)
   {
      // The real clock steps before the time event is posted, so code that reads it during the
      // frame already sees the new time. With a clock installed, runFrames(3, 32) moves it by 96
      // ms in three steps; without one, only the event's elapsedTime carries the time.
      if (sClock)
         sClock->advanceMs(ms);
      TimeEvent event;
      event.elapsedTime = ms;
      post(event);
   }
}

void setRealTime(U32 ms)
{
   if (!sClock)
      sClock.reset(new SteppedClock);
   // Sets an absolute time, not a step. The widening comes before the multiplication because
   // 5,000,000 ms is 5,000,000,000 microseconds, which overflows 32 bits.
   sClock->micros = (U64)ms * 1000;
}

void releaseClock()
{
   sClock.reset();
}

ColorI readPixel(S32 x, S32 y)
{
   plat::iPhoneOGLVideo* view = platState.glView;
   // With no view, or a point outside it, the result is transparent black, which a caller can't
   // tell from a real pixel of that colour.
   if (!view || x < 0 || y < 0 || x >= view->backingWidth || y >= view->backingHeight)
      return ColorI(0, 0, 0, 0);
   U8 rgba[4] = {0, 0, 0, 0};
   // GL counts rows from the bottom while callers count from the top, so the row is flipped: in a
   // view 480 high, y = 0 reads row 479.
   view->readPixels(x, view->backingHeight - 1 - y, 1, 1, rgba);
   return ColorI(rgba[0], rgba[1], rgba[2], rgba[3]);
}

S32 countPixels(const RectI& rect, const ColorI& color)
{
   plat::iPhoneOGLVideo* view = platState.glView;
   if (!view)
      return 0;
   RectI box = rect;
   // Clips the box to the view in place, so parts outside count as no match and a box wholly
   // outside gives 0.
   if (!box.intersect(RectI(0, 0, view->backingWidth, view->backingHeight)))
      return 0;
   std::vector<U8> pixels((size_t)box.extent.x * box.extent.y * 4);
   // The read starts at the box's bottom row. In a view 480 high, a box at y = 10 with height 20
   // starts at GL row 450. Row order within the buffer doesn't matter, since only a total is
   // taken.
   view->readPixels(box.point.x, view->backingHeight - box.point.y - box.extent.y, box.extent.x, box.extent.y,
                    pixels.data());
   S32 count = 0;
   // Four bytes per pixel, and alpha must match as exactly as the colour channels.
   for (size_t i = 0; i < pixels.size(); i += 4)
      if (pixels[i] == color.red && pixels[i + 1] == color.green && pixels[i + 2] == color.blue &&
          pixels[i + 3] == color.alpha)
         count++;
   return count;
}
}

//---------------------------------------------------------------- script half

namespace
{
U8 touchAction(const char* text)
{
   if (!dStricmp(text, "down"))
      return TouchDown;
   if (!dStricmp(text, "up"))
      return TouchUp;
   if (!dStricmp(text, "move"))
      return TouchMove;
   return (U8)dAtoi(text);
}

U8 keyAction(const char* text)
{
   if (!dStricmp(text, "down"))
      return SI_MAKE;
   if (!dStricmp(text, "up"))
      return SI_BREAK;
   if (!dStricmp(text, "repeat"))
      return plat::InputEvents::ActionRepeat;
   return (U8)dAtoi(text);
}

// Accepts decimal digits only: "12" passes, while "", "-1" and "1a" don't.
bool isNumber(const char* text)
{
   if (!text[0])
      return false;
   for (const char* p = text; *p; p++)
      if (*p < '0' || *p > '9')
         return false;
   return true;
}

U8 modifierOf(const char* text)
{
   if (!text[0])
      return 0;
   if (isNumber(text))
      return (U8)dAtoi(text);
   U8 modifier = 0;
   // An unknown name is only logged; the caller still posts its record with whatever modifier
   // value is left here.
   if (!plat::InputEvents::parseModifiers(text, modifier))
      Con::errorf("testPostKey: unknown modifier \"%s\"", text);
   return modifier;
}

U16 buttonOf(const char* text)
{
   if (!dStricmp(text, "right"))
      return 257;
   if (!dStricmp(text, "middle"))
      return 258;
   // "left" lands here, and so does any other text, including a numeric code such as "257".
   return 256;
}
}

ConsoleFunction(testOpenDisplay, bool, 1, 1, "() Test kit: the headless display device.")
{
   return CanvasKit::openDisplay();
}

ConsoleFunction(testReadPixel, const char*, 3, 3, "(x, y) Test kit: \"r g b a\" of the last frame.")
{
   const ColorI c = CanvasKit::readPixel(dAtoi(argv[1]), dAtoi(argv[2]));
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%d %d %d %d", c.red, c.green, c.blue, c.alpha);
   return buffer;
}

ConsoleFunction(testCountPixels, S32, 6, 6, "(x, y, w, h, \"r g b a\") Test kit: pixels of that colour in the box.")
{
   // sscanf leaves unmatched fields as they were, so "255 0 0" without an alpha looks for opaque
   // red.
   S32 r = 0, g = 0, b = 0, a = 255;
   dSscanf(argv[5], "%d %d %d %d", &r, &g, &b, &a);
   return CanvasKit::countPixels(RectI(dAtoi(argv[1]), dAtoi(argv[2]), dAtoi(argv[3]), dAtoi(argv[4])),
                                 ColorI((U8)r, (U8)g, (U8)b, (U8)a));
}

ConsoleFunction(testPostTouch, void, 4, 4, "(action, x, y) Test kit: a touch record.")
{
   CanvasKit::postTouch(touchAction(argv[1]), dAtoi(argv[2]), dAtoi(argv[3]));
}

ConsoleFunction(testPostKey, void, 5, 5, "(action, key, modifier, char) Test kit: a key record.")
{
   // Digits are taken as a key code before names are tried, so "5" means code 5, not the key
   // labelled 5.
   const U16 code = isNumber(argv[2]) ? (U16)dAtoi(argv[2]) : plat::InputEvents::keyCodeForName(argv[2]);
   // The character is UTF-8: a composed or non-ASCII one is one unit.
   const U16 ch = oneUTF32toUTF16(oneUTF8toUTF32((const UTF8*)argv[4]));
   CanvasKit::postKey(keyAction(argv[1]), code, modifierOf(argv[3]), ch);
}

ConsoleFunction(testPostPointer, void, 3, 4, "(what, a, b) Test kit: pointer records (move dx dy, down|up button [mods], wheel steps).")
{
   if (!dStricmp(argv[1], "move"))
   {
      // Each axis is a separate record, and x is fully handled before y is posted. Without a third
      // script argument no y record is sent.
      CanvasKit::postPointerAxis(523, (F32)dAtof(argv[2]));
      if (argc > 3)
         CanvasKit::postPointerAxis(524, (F32)dAtof(argv[3]));
   }
   else if (!dStricmp(argv[1], "down") || !dStricmp(argv[1], "up"))
      CanvasKit::postPointerButton(buttonOf(argv[2]), !dStricmp(argv[1], "down"), argc > 3 ? modifierOf(argv[3]) : 0);
   else if (!dStricmp(argv[1], "wheel"))
      CanvasKit::postWheel((F32)dAtof(argv[2]));
   else
      Con::errorf("testPostPointer: unknown record \"%s\"", argv[1]);
}

ConsoleFunction(testPostMouseMove, void, 3, 3, "(x, y) Test kit: an absolute pointer move.")
{
   CanvasKit::postMouseMove(dAtoi(argv[1]), dAtoi(argv[2]));
}

ConsoleFunction(testRunFrames, void, 3, 3, "(n, ms) Test kit: n time events of ms each.")
{
   CanvasKit::runFrames((U32)dAtoi(argv[1]), (U32)dAtoi(argv[2]));
}

ConsoleFunction(testSetRealTime, void, 2, 2, "(ms) Test kit: the stepped real clock.")
{
   // Call this before testRunFrames when a script depends on real time, because frames advance the
   // stepped clock only once it is installed.
   CanvasKit::setRealTime((U32)dAtoi(argv[1]));
}
