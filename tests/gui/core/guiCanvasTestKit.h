#ifndef _KORVANE_TESTS_GUICANVASTESTKIT_H_
#define _KORVANE_TESTS_GUICANVASTESTKIT_H_

// The canvas test kit, shared by every GUI test that needs the one canvas:
// a headless display, records that take the device's road (posted through
// the application object, then drained, so they reach the canvas exactly
// as SDL's would), frames run as time events, and pixel reads of the last
// frame in canvas coordinates (top-left origin).
//
// C++ half (namespace CanvasKit, and the CanvasTest fixture):
//   openDisplay()                the headless "OpenGL" device (installed
//                                once), the texture manager, and
//                                "$pref::Video::allowOpenGL" true
//   postTouch(action, x, y)      action 1 down, 2 up, 3 move
//   postKey(action, code, mods, ascii)   action 1 make, 2 break, 4 repeat
//   postPointerAxis(523|524, delta), postPointerButton(256..258, down, mods),
//   postWheel(steps), postMouseMove(x, y)   (absolute)
//   runFrames(n, ms)             n time events of ms each: ticks, the
//                                simulation and one canvas frame each; the
//                                kit's stepped real clock moves by ms too
//   setRealTime(ms)              the stepped real clock (installed on first use)
//   readPixel(x, y), countPixels(rect, colour)
//
// Script half (console functions registered only in korvane_tests):
//   testOpenDisplay()                          as openDisplay; true when the
//                                              device is there
//   testReadPixel(x, y)                        "r g b a" of the last frame
//   testCountPixels(x, y, w, h, "r g b a")     exact matches in the box
//   testPostTouch(action, x, y)                action down|up|move (or 1-3)
//   testPostKey(action, key, modifier, char)   action down|up|repeat (or
//                                              1, 2, 4); key a name ("a",
//                                              "tab", "space") or a code;
//                                              modifier names joined by '-'
//                                              ("shift-ctrl"), a number, or
//                                              ""; char the character ("" none)
//   testPostPointer("move", dx, dy)            relative axis records (x, then y)
//   testPostPointer("down"|"up", button[, modifier])   button left|right|middle
//   testPostPointer("wheel", steps)            up positive
//   testPostMouseMove(x, y)                    an absolute pointer move
//   testRunFrames(n, ms)                       as runFrames
//   testSetRealTime(ms)                        as setRealTime
//
// GUI script tests: tests/data/guiScripts/NAME.cs with NAME.expected run on
// a fresh canvas made by the CanvasTest fixture (guiCanvasScriptTest.cpp),
// so the display device's start-up lines stay out of the output; "@ROOT@"
// stands for the test's resource directory in the expected text.

#include <gtest/gtest.h>

#include <string>

#include "core/color.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiTestSupport.h"
#include "math/mRect.h"

namespace CanvasKit
{
/// The headless display device and texture manager the canvas draws with;
/// false when no device could be installed.
bool openDisplay();
/// Removes the display devices and the GL view (the C++ fixture's tear-down).
void closeDisplay();

void postTouch(U8 action, S32 x, S32 y);
void postKey(U8 action, U16 keyCode, U8 modifier = 0, U16 ascii = 0);
void postPointerAxis(U16 axis, F32 delta, U8 modifier = 0);
void postPointerButton(U16 button, bool down, U8 modifier = 0);
void postWheel(F32 steps);
void postMouseMove(S32 x, S32 y, U8 modifier = 0);

void runFrames(U32 count, U32 ms);
void setRealTime(U32 ms);
/// Uninstalls the kit's stepped clock (the system clock is back).
void releaseClock();

ColorI readPixel(S32 x, S32 y);
S32 countPixels(const RectI& rect, const ColorI& color);
}

/// A GUI test with the headless display and one canvas ("Canvas"), made by
/// createCanvas as a script makes it.
class CanvasTest : public GuiTests::GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      ASSERT_TRUE(CanvasKit::openDisplay());
      ASSERT_TRUE(dAtob(eval("return createCanvas(\"Korvane canvas test\");")));
      ASSERT_NE(Canvas, nullptr);
   }
   void TearDown() override
   {
      GuiTest::TearDown();
      CanvasKit::releaseClock();
      CanvasKit::closeDisplay();
   }
};

#endif
