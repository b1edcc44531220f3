// The canvas's frame against its floor: a menu-like screen (a content and
// two dialogs, about 200 controls of which 50 are labels) drawn by
// renderFrame, against a loop issuing the same clears, fills and texts
// straight to GL.

#include <benchmark/benchmark.h>

#include <vector>

#include "benchGLView.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "dgl/dgl.h"
#include "dgl/gTexManager.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiTextCtrl.h"
#include "platform/platformGL.h"

namespace
{
const ColorI kFill(40, 60, 120, 255);
const ColorI kBorder(200, 200, 220, 255);
const ColorI kText(255, 255, 255, 255);

// Both benchmarks read their profiles from one static instance of this, so a change to a profile
// field affects the canvas frame and the floor alike.
struct MenuScreen
{
   GuiControlProfile* box = nullptr;
   GuiControlProfile* label = nullptr;
   GuiCanvas* canvas = nullptr;
};

/// The object system, resources and textures, the window size and profiles;
/// made once.
MenuScreen& menuEnvironment()
{
   static MenuScreen env;
   // A non-null box marks the environment as built, so a second call returns here instead of
   // registering a second pair of profiles.
   if (env.box)
      return env;
   BenchGL::guiEnvironment();

   env.box = new GuiControlProfile;
   env.box->registerObject();
   env.box->mBorder = 5;
   env.box->mModal = true;
   env.box->mFillColor = kFill;
   env.box->mBorderColor = kBorder;
   env.label = new GuiControlProfile;
   env.label->registerObject();
   env.label->mFontType = StringTable->insert("DejaVu Sans");
   env.label->mFontSize = 12;
   env.label->mFontColors[0] = kText;
   return env;
}

// Creates and registers a plain control and attaches it if a parent is given. The screen roots
// pass null for both parent and profile, since the canvas takes them later. The rectangle is
// relative to the parent, so callers must convert window coordinates first.
GuiControl* addBox(GuiControl* parent, GuiControlProfile* profile, const RectI& r)
{
   GuiControl* c = new GuiControl;
   c->registerObject();
   c->mProfile = profile;
   c->resize(r.point, r.extent);
   if (parent)
      parent->addObject(c);
   return c;
}

/// Lays out the screen: per layer a full-window root with 10 panels of
/// 4 boxes and, in the content and first dialog, 25 labels.
template <typename Box, typename Label>
void layoutMenu(Box box, Label label)
{
   // Both callbacks receive window coordinates. A panel is reported with index -1 before its own
   // boxes arrive with index p, and the canvas benchmark relies on that order to find the parent.
   for (int layer = 0; layer < 3; layer++)
   {
      for (int p = 0; p < 10; p++)
      {
         // Five panels to a row, each layer 10 pixels lower. For layer 1 and p = 7 this gives x =
         // 2 * 96 = 192 and y = 20 + 140 + 10 = 170. The lowest panel ends at y = 300, inside the
         // 320-pixel window.
         const RectI panel((p % 5) * 96, 20 + (p / 5) * 140 + layer * 10, 90, 120);
         box(layer, -1, panel);
         for (int b = 0; b < 4; b++)
            box(layer, p, RectI(panel.point.x + 5, panel.point.y + 5 + b * 28, 80, 24));
      }
      // The last layer gets no labels, which makes 2 * 25 = 50 in total.
      if (layer < 2)
         for (int l = 0; l < 25; l++)
            label(layer, RectI((l % 5) * 96 + 8, 30 + (l / 5) * 56 + layer * 10, 80, 18), "Menu entry");
   }
}

void BM_CanvasMenuFrame(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   MenuScreen& env = menuEnvironment();
   GuiCanvas* canvas = new GuiCanvas;
   canvas->registerObject();
   canvas->showCursor(false);

   GuiControl* roots[3];
   for (GuiControl*& root : roots)
      root = addBox(nullptr, nullptr, RectI(0, 0, 480, 320));
   std::vector<GuiControl*> panels[3];
   // Starts at 3 for the roots. The layout adds 3 * (10 + 40) boxes and 50 labels, so the counter
   // reports 203.
   S32 controls = 3;
   layoutMenu(
      [&](int layer, int panel, const RectI& r) {
         // Boxes become children of their panel, so the panel's position is subtracted: a box at
         // (5, 53) in the panel at (0, 20) is placed at (5, 33).
         if (panel < 0)
            panels[layer].push_back(addBox(roots[layer], env.box, r));
         else
            addBox(panels[layer][panel], env.box,
                   RectI(r.point - panels[layer][panel]->getPosition(), r.extent));
         controls++;
      },
      [&](int layer, const RectI& r, const char* text) {
         GuiTextCtrl* l = new GuiTextCtrl;
         l->registerObject();
         l->mProfile = env.label;
         l->resize(r.point, r.extent);
         roots[layer]->addObject(l);
         l->setText(text);
         controls++;
      });
   canvas->setContentControl(roots[0]);
   canvas->pushDialogControl(roots[1], 0);
   canvas->pushDialogControl(roots[2], 1);

   for (auto _ : state)
   {
      canvas->renderFrame(false, false);
      glFlush();
   }
   glFinish();
   // The content and dialogs go with the canvas.
   canvas->deleteObject();
   state.counters["controls"] = controls;
}
BENCHMARK(BM_CanvasMenuFrame)->Unit(benchmark::kMillisecond);

/// The same frame's clear, clips, borders, fills and texts issued directly.
void BM_CanvasMenuFrameRawGL(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   MenuScreen& env = menuEnvironment();
   // The reference is held while the font is fetched and drawn with, and is given back after the
   // loop.
   env.label->incRefCount();
   GFont* font = env.label->getFont();
   struct Box
   {
      RectI rect;
   };
   struct Text
   {
      Point2I at;
      // Keeping the bare pointer is enough because layoutMenu passes a string literal, which lives
      // as long as the program.
      const char* text;
   };
   std::vector<Box> boxes;
   std::vector<Text> texts;
   layoutMenu([&](int, int, const RectI& r) { boxes.push_back({r}); },
              [&](int, const RectI& r, const char* text) {
                 // Centres the text vertically: with a font height of 14 in an 18-pixel label it
                 // starts 2 pixels down. Without a font the height counts as 0 and the loop draws
                 // no text.
                 const S32 h = font ? (S32)font->getHeight() : 0;
                 texts.push_back({Point2I(r.point.x, r.point.y + (r.extent.y - h) / 2), text});
              });
   const RectI screen(0, 0, 480, 320);
   for (auto _ : state)
   {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      for (const Box& b : boxes)
      {
         // intersect changes the rectangle in place, so it works on a copy and the stored box
         // stays intact for the next frame.
         RectI clip = b.rect;
         clip.intersect(screen);
         dglSetClipRect(clip);
         glDisable(GL_CULL_FACE);
         dglDrawRect(b.rect, kBorder);
         // The fill is inset by one pixel on each side to leave the border visible: an 80 x 24 box
         // gets a 78 x 22 fill.
         dglDrawRectFill(RectI(b.rect.point + Point2I(1, 1), b.rect.extent - Point2I(2, 2)), kFill);
      }
      for (const Text& t : texts)
      {
         dglSetClipRect(screen);
         if (font)
            dglDrawText(font, t.at, (const UTF8*)t.text);
      }
      glFlush();
   }
   glFinish();
   env.label->decRefCount();
}
BENCHMARK(BM_CanvasMenuFrameRawGL)->Unit(benchmark::kMillisecond);
}
