#ifndef _KORVANE_TESTS_GUICONTROLSTESTKIT_H_
#define _KORVANE_TESTS_GUICONTROLSTESTKIT_H_

// What the simple-control tests share: the button tests' canvas fixture
// (a full-window root, profiles, frames, pixel reads) and a 64 x 64 image
// of four solid 32 x 32 quadrants.

#include <string>

#include "gui/buttons/guiButtonTestKit.h"
#include "gui/controls/guiProgressCtrl.h"

namespace ControlTests
{
using ButtonTests::kClear;
using ButtonTests::kText;
const ColorI kTopLeft(200, 30, 30, 255);
const ColorI kTopRight(30, 200, 30, 255);
const ColorI kBottomLeft(30, 30, 200, 255);
const ColorI kBottomRight(200, 200, 30, 255);
const ColorI kBlack(0, 0, 0, 255);
const ColorI kWhite(255, 255, 255, 255);

inline ColorI quadrant(U32 x, U32 y)
{
   if (y < 32)
      return x < 32 ? kTopLeft : kTopRight;
   return x < 32 ? kBottomLeft : kBottomRight;
}

class SimpleControlTest : public ButtonTests::ButtonTest
{
protected:
   /// art/quads.png: the four quadrants.
   void quadrants() { env.addFile("art/quads.png", TextureTests::pngOf(64, 64, quadrant)); }
   /// A non-modal profile without font colours' concerns.
   GuiControlProfile* plain(const char* name) { return profile(name, false); }
   /// A child filled with one colour: a full progress bar.
   GuiControl* solid(const RectI& bounds, const ColorI& color, GuiControl* parent = nullptr);
};

inline GuiControl* SimpleControlTest::solid(const RectI& bounds, const ColorI& color, GuiControl* parent)
{
   GuiControlProfile* p = new GuiControlProfile;
   EXPECT_TRUE(p->registerObject());
   p->mFillColor = color;
   GuiProgressCtrl* bar = add<GuiProgressCtrl>(p, bounds, nullptr, parent);
   bar->setScriptValue("1");
   return bar;
}
}

#endif
