#ifndef _KORVANE_TESTS_GUIBUTTONTESTKIT_H_
#define _KORVANE_TESTS_GUIBUTTONTESTKIT_H_

// What the button tests share: a canvas with a full-window root, profiles
// with the box font, a 36-piece array fixture (one solid colour per group of
// nine) and a recorder of the script callbacks.

#include <string>
#include <vector>

#include "gui/buttons/guiButtonCtrl.h"
#include "gui/core/guiCanvasTestKit.h"

namespace ButtonTests
{
const ColorI kClear(0, 0, 0, 255);
const ColorI kGroup[4] = {ColorI(200, 0, 0, 255), ColorI(0, 200, 0, 255), ColorI(0, 0, 200, 255),
                          ColorI(200, 200, 0, 255)};
const ColorI kText(255, 255, 255, 255);
const ColorI kTextHL(0, 255, 255, 255);
const ColorI kTextNA(128, 128, 128, 255);

class ButtonTest : public CanvasTest
{
protected:
   GuiControl* root = nullptr;

   void SetUp() override
   {
      CanvasTest::SetUp();
      Canvas->showCursor(false);
      root = new GuiControl;
      ASSERT_TRUE(root->registerObject("Root"));
      Con::setVariable("$clicks", "");
   }

   /// Puts the root on the canvas: its controls wake, and the canvas
   /// gathers their accelerators.
   void show() { Canvas->setContentControl(root); }

   /// A profile with the box font and distinct text colours.
   GuiControlProfile* profile(const char* name, bool modal = true)
   {
      GuiControlProfile* p = make<GuiControlProfile>(name);
      p->mFontType = StringTable->insert("DejaVu Sans");
      p->mFontSize = 12;
      p->mFontColors[GuiControlProfile::BaseColor] = kText;
      p->mFontColors[GuiControlProfile::ColorHL] = kTextHL;
      p->mFontColors[GuiControlProfile::ColorNA] = kTextNA;
      p->mModal = modal;
      return p;
   }

   /// Writes a bitmap array of `groups` groups of nine solid pieces of
   /// `side` pixels and gives it to the profile.
   void usePieces(GuiControlProfile* p, const char* file, U32 groups, U32 perGroup = 9, U32 side = 4)
   {
      GuiTests::BitmapArrayImage image;
      for (U32 g = 0; g < groups; g++)
         image.bands.push_back(std::vector<GuiTests::Piece>(perGroup, GuiTests::Piece{side, side, kGroup[g % 4]}));
      env.addFile(std::string(file) + ".png", image.png());
      p->mBitmapName = StringTable->insert(file);
   }

   /// Registers the control, sets its rectangle and adds it to the parent (the root by default).
   template <class T>
   T* add(GuiControlProfile* p, const RectI& bounds, const char* name = nullptr, GuiControl* parent = nullptr,
          const char* scriptClass = nullptr)
   {
      T* c = new T;
      c->mProfile = p;
      if (scriptClass)
         c->setDataField(StringTable->insert("class"), nullptr, scriptClass);
      EXPECT_TRUE(name ? c->registerObject(name) : c->registerObject());
      c->resize(bounds.point, bounds.extent);
      (parent ? parent : root)->addObject(c);
      return c;
   }

   static std::string clicks() { return Con::getVariable("$clicks"); }
   static void frame() { CanvasKit::runFrames(1, 16); }
   static ColorI pixel(S32 x, S32 y) { return CanvasKit::readPixel(x, y); }
   static S32 count(const RectI& r, const ColorI& c) { return CanvasKit::countPixels(r, c); }
};
}

#endif
