#ifndef _KORVANE_TESTS_GUITESTSUPPORT_H_
#define _KORVANE_TESTS_GUITESTSUPPORT_H_

// What the GUI tests share: an object system with textures, resources and
// box fonts; a writer of bitmap-array images (bands of solid pieces on a
// separator colour, written as PNG by the engine); an awake test tree; and
// a recording GUI editor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "core/memStream.h"
#include "dgl/fontTestSupport.h"
#include "dgl/gBitmap.h"
#include "dgl/textureTestSupport.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiEditorHooks.h"
#include "gui/core/guiTypes.h"

namespace GuiTests
{
/// One solid piece of a band: its size, colour and an optional one-pixel
/// frame of another colour on its first and last columns and/or rows.
struct Piece
{
   U32 w, h;
   ColorI color;
   bool frameColumns = false;
   bool frameRows = false;
   ColorI frame = ColorI(0, 0, 0, 255);
};

/// A separator-coloured image holding the bands: each band starts one
/// separator row below the previous, pieces one separator column apart,
/// starting at column 1 (column 0 is separator, except where `firstColumn`
/// puts a piece there). Returns every piece's rectangle in reading order.
struct BitmapArrayImage
{
   ColorI separator = ColorI(255, 0, 255, 255);
   std::vector<std::vector<Piece>> bands;
   bool firstColumn = true;   ///< pieces start at x 0 (the cut needs column 0 set)

   std::vector<RectI> layout(U32& width, U32& height) const
   {
      std::vector<RectI> rects;
      U32 y = 1;
      width = 1;
      for (const auto& band : bands)
      {
         U32 x = firstColumn ? 0 : 1;
         U32 bandH = 0;
         for (const Piece& p : band)
         {
            rects.push_back(RectI((S32)x, (S32)y, (S32)p.w, (S32)p.h));
            x += p.w + 1;
            bandH = std::max(bandH, p.h);
         }
         width = std::max(width, x);
         y += bandH + 1;
      }
      height = y;
      return rects;
   }

   GBitmap* bitmap() const
   {
      U32 w, h;
      std::vector<RectI> rects = layout(w, h);
      GBitmap* bmp = new GBitmap(w, h, false, GBitmap::RGBA);
      auto put = [&](U32 x, U32 y, const ColorI& c) {
         U8* p = bmp->getAddress((S32)x, (S32)y);
         p[0] = c.red;
         p[1] = c.green;
         p[2] = c.blue;
         p[3] = c.alpha;
      };
      for (U32 y = 0; y < h; y++)
         for (U32 x = 0; x < w; x++)
            put(x, y, separator);
      size_t i = 0;
      for (const auto& band : bands)
         for (const Piece& p : band)
         {
            const RectI& r = rects[i++];
            for (S32 y = 0; y < r.extent.y; y++)
               for (S32 x = 0; x < r.extent.x; x++)
               {
                  const bool edge = (p.frameColumns && (x == 0 || x == r.extent.x - 1)) ||
                                    (p.frameRows && (y == 0 || y == r.extent.y - 1));
                  put((U32)(r.point.x + x), (U32)(r.point.y + y), edge ? p.frame : p.color);
               }
         }
      return bmp;
   }

   /// The image as PNG bytes, written by the engine's PNG writer.
   std::string png() const
   {
      GBitmap* bmp = bitmap();
      std::vector<U8> buffer(1024 * 1024);
      MemStream stream((U32)buffer.size(), buffer.data());
      EXPECT_TRUE(bmp->writePNG(stream));
      delete bmp;
      return std::string((const char*)buffer.data(), stream.getPosition());
   }
};

/// Objects, resources, textures and box fonts; Sim is fresh for each test.
class GuiTest : public ::testing::Test
{
protected:
   TextureTests::TextureEnvironment env;

   void SetUp() override
   {
      FontTests::useTestFontConfig();
      env.setUp();
      Sim::init();
      Con::setVariable("$GUI::fontCacheDirectory", env.root.c_str());
   }
   void TearDown() override
   {
      GuiControl::smDesignTime = false;
      GuiControl::smEditorHandle = nullptr;
      Sim::shutdown();
      env.tearDown();
   }

   template <class T>
   T* make(const char* name = nullptr)
   {
      T* obj = new T;
      bool ok = name ? obj->registerObject(name) : obj->registerObject();
      EXPECT_TRUE(ok);
      return ok ? obj : nullptr;
   }

   static const char* eval(const std::string& text) { return Con::evaluate(text.c_str(), false, nullptr); }
};

/// Records what the control base hands the GUI editor.
class RecordingEditor : public GuiEditorHandle
{
public:
   std::vector<std::string> calls;
   void select(GuiControl* c) override { calls.push_back("select " + std::string(c->getIdString())); }
   GuiControl* getCurrentAddSet() override { return nullptr; }
   void controlInspectPreApply(GuiControl* c) override { calls.push_back(std::string("pre ") + c->getIdString()); }
   void controlInspectPostApply(GuiControl* c) override
   {
      calls.push_back(std::string("post ") + c->getIdString());
   }
};
}

#endif
