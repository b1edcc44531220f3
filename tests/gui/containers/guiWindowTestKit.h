#ifndef _KORVANE_TESTS_GUIWINDOWTESTKIT_H_
#define _KORVANE_TESTS_GUIWINDOWTESTKIT_H_

// A canvas fixture for windows: a 23-piece frame profile cut from a
// generated bitmap array (every piece solid in its own colour; piece 0 is
// 16 high, so the title is 20), a 480 x 320 parent at the canvas origin,
// and clicks and drags through the canvas's pointer entry points.

#include "dgl/dgl.h"
#include "gui/containers/guiWindowCtrl.h"
#include "gui/core/guiCanvasTestKit.h"

#include <string>
#include <vector>

namespace WindowKit
{
/// The solid colour of frame piece i.
inline ColorI pieceColor(S32 i)
{
   return ColorI((U8)(30 + i * 9), (U8)(220 - i * 7), (U8)(60 + i * 5), 255);
}

/// A control that fills its rectangle and records the presses it gets.
class Recorder : public GuiControl
{
public:
   ColorI fill = ColorI(10, 200, 250, 255);
   S32 presses = 0;
   void onMouseDown(const GuiEvent&) override { presses++; }
   void onRender(Point2I offset, const RectI&) override { dglDrawRectFill(RectI(offset, mBounds.extent), fill); }
};
}

class WindowTest : public CanvasTest
{
protected:
   GuiControl* root = nullptr;
   GuiControl* desk = nullptr;
   GuiControlProfile* frame = nullptr;

   void SetUp() override
   {
      CanvasTest::SetUp();
      root = new GuiControl;
      ASSERT_TRUE(root->registerObject("Root"));
      Canvas->setContentControl(root);
      Canvas->showCursor(false);
      frame = frameProfile("Frame");
      desk = new GuiControl;
      ASSERT_TRUE(desk->registerObject("Desk"));
      desk->resize(Point2I(0, 0), Point2I(480, 320));
      root->addObject(desk);
   }

   /// A font profile whose bitmap holds `count` frame pieces: 0-11 16 x 16,
   /// 12-17 8 x 20, 18 and 19 4 x 8, 20 and 22 4 x 4, 21 8 x 4.
   GuiControlProfile* frameProfile(const char* name, S32 count = GuiWindowCtrl::FramePieceCount)
   {
      GuiTests::BitmapArrayImage image;
      image.bands.emplace_back();
      for (S32 i = 0; i < count; i++)
      {
         Point2I size(16, 16);
         if (i >= 12 && i <= 17)
            size.set(8, 20);
         else if (i == 18 || i == 19)
            size.set(4, 8);
         else if (i == 20 || i == 22)
            size.set(4, 4);
         else if (i == 21)
            size.set(8, 4);
         image.bands.back().push_back({(U32)size.x, (U32)size.y, WindowKit::pieceColor(i)});
      }
      const std::string file = std::string("art/") + name;
      env.addFile(file + ".png", image.png());
      GuiControlProfile* p = make<GuiControlProfile>(name);
      p->mBitmapName = StringTable->insert(file.c_str());
      p->mFontType = StringTable->insert("DejaVu Sans");
      p->mFontSize = 12;
      p->mFontColors[0] = ColorI(255, 255, 255, 255);
      p->mFillColor = ColorI(0, 0, 255, 255);
      p->mTextOffset.set(3, 2);
      p->mModal = true;
      p->mTabable = false;
      return p;
   }

   /// A profile with a font whose bitmap holds the given solid pieces in one
   /// band, piece i in pieceColor(i).
   GuiControlProfile* piecesProfile(const char* name, const std::vector<Point2I>& sizes)
   {
      GuiTests::BitmapArrayImage image;
      image.bands.emplace_back();
      for (size_t i = 0; i < sizes.size(); i++)
         image.bands.back().push_back({(U32)sizes[i].x, (U32)sizes[i].y, WindowKit::pieceColor((S32)i)});
      const std::string file = std::string("art/") + name;
      env.addFile(file + ".png", image.png());
      GuiControlProfile* p = make<GuiControlProfile>(name);
      p->mBitmapName = StringTable->insert(file.c_str());
      p->mFontType = StringTable->insert("DejaVu Sans");
      p->mFontSize = 12;
      p->mFontColors[0] = ColorI(255, 255, 255, 255);
      p->mModal = true;
      return p;
   }

   /// A text whose width in the font is exactly `width`, built from runs of
   /// two characters; empty (and a failure) when there is none.
   static std::string textOfWidth(GFont* font, S32 width)
   {
      EXPECT_NE(font, nullptr);
      if (!font)
         return "";
      for (const char* pair : {"il", "in", "mi", "ae", "MW"})
         for (S32 a = 0; a < 80; a++)
            for (S32 b = 0; b < 80; b++)
            {
               std::string s = std::string((size_t)a, pair[0]) + std::string((size_t)b, pair[1]);
               if ((S32)font->getStrWidth((const UTF8*)s.c_str()) == width)
                  return s;
            }
      ADD_FAILURE() << "no text of width " << width;
      return "";
   }

   GuiWindowCtrl* window(const RectI& bounds, GuiControl* parent = nullptr, const char* name = nullptr)
   {
      GuiWindowCtrl* w = new GuiWindowCtrl;
      w->mProfile = frame;
      EXPECT_TRUE(name ? w->registerObject(name) : w->registerObject());
      w->resize(bounds.point, bounds.extent);
      (parent ? parent : desk)->addObject(w);
      return w;
   }

   static Point2I centre(GuiControl* ctrl, const RectI& local)
   {
      return ctrl->localToGlobalCoord(local.point + Point2I(local.extent.x / 2, local.extent.y / 2));
   }

   static void press(const Point2I& at)
   {
      CanvasKit::postMouseMove(at.x, at.y);
      CanvasKit::postPointerButton(256, true);
   }
   static void release(const Point2I& at)
   {
      CanvasKit::postMouseMove(at.x, at.y);
      CanvasKit::postPointerButton(256, false);
   }
   static void click(const Point2I& at)
   {
      press(at);
      release(at);
   }
   static void drag(const Point2I& from, const Point2I& to)
   {
      press(from);
      CanvasKit::postMouseMove(to.x, to.y);
      CanvasKit::postPointerButton(256, false);
   }
};

#endif
