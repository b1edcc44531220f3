// Markup text layout against its floor: reflow of 20 KB (and 2 KB, a
// selection drag reflows once per frame) of markup in a 460-pixel control
// (paragraphs with font and colour changes every few words, links, tab
// stops, two images and one clipped run), against a plain greedy word wrap
// of the same words measured with the same font calls into a vector of
// lines.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchGLView.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "gui/controls/guiMLTextCtrl.h"

namespace
{
const S32 Width = 460;
const char* const Words[] = {"markup", "text", "flows", "around", "images", "and", "wraps", "at", "spaces",
                             "with", "links", "colours", "fonts", "tab", "stops", "clipping"};

/// The markup of about `bytes` bytes, and the same words as plain text.
void buildMarkup(size_t bytes, std::string& markup, std::string& plain)
{
   markup = "<tab:40,120,200><bitmap:benchMLImage>";
   plain.clear();
   U32 n = 0;
   while (markup.size() < bytes)
   {
      const char* w = Words[n % (sizeof(Words) / sizeof(Words[0]))];
      if (n % 5 == 0)
         markup += n % 10 ? "<color:ff8040>" : "<color:40ff80>";
      if (n % 9 == 0)
         markup += n % 18 ? "<font:DejaVu Sans:12>" : "<font:DejaVu Sans:14>";
      if (n % 23 == 0)
         markup += "<a:gamelink_item>" + std::string(w) + "</a> ";
      else
         markup += std::string(w) + " ";
      if (n % 60 == 59)
         markup += "\n\t";
      if (n == 400)
         markup += "<clip:120>a clipped run that is far too long for its room</clip>";
      if (n == 1200)
         markup += "<bitmapk:benchMLImage>";
      plain += std::string(w) + " ";
      n++;
   }
}

struct MLBenchEnv
{
   GuiControlProfile* profile = nullptr;
   GuiControl* root = nullptr;
   TextureHandle image;
};

MLBenchEnv& benchEnv()
{
   static MLBenchEnv env;
   static bool tried = false;
   if (tried)
      return env;
   tried = true;
   if (!BenchGL::headlessView())
      return env;
   BenchGL::guiEnvironment();
   // The image the markup places, registered by name.
   GBitmap* bitmap = new GBitmap(80, 60, false, GBitmap::RGBA);
   env.image = TextureHandle("benchMLImage", bitmap, BitmapTexture);
   env.profile = new GuiControlProfile;
   env.profile->registerObject();
   env.profile->mFontType = StringTable->insert("DejaVu Sans");
   env.profile->mFontSize = 14;
   env.root = new GuiControl;
   env.root->registerObject();
   env.root->mProfile = env.profile;
   env.root->resize(Point2I(0, 0), Point2I(480, 320));
   env.root->awaken();
   return env;
}

void BM_MLTextReflow(benchmark::State& state)
{
   MLBenchEnv& env = benchEnv();
   if (!env.root)
      return state.SkipWithError("no headless GL context");
   std::string markup, plain;
   buildMarkup((size_t)state.range(0), markup, plain);
   GuiMLTextCtrl* text = new GuiMLTextCtrl;
   text->registerObject();
   text->mProfile = env.profile;
   text->resize(Point2I(0, 0), Point2I(Width, 10));
   env.root->addObject(text);
   text->setText(markup.c_str(), (U32)markup.size());
   for (auto _ : state)
   {
      text->reflow();
      benchmark::DoNotOptimize(text->getContentHeight());
   }
   U32 images = 0;
   for (const GuiMLTextCtrl::BitmapRef* b = text->getImages(); b; b = b->next)
      images++;
   state.counters["images"] = images;
   state.counters["height"] = text->getContentHeight();
   text->deleteObject();
}
BENCHMARK(BM_MLTextReflow)->Arg(2 * 1024)->Arg(20 * 1024)->Unit(benchmark::kMicrosecond);

/// The floor: a greedy word wrap of the same words with the same calls:
/// each word (with its space) measured, a line ended when it does not fit,
/// and a word wider than the line broken where getBreakPos says.
void BM_MLTextGreedyWrapFloor(benchmark::State& state)
{
   MLBenchEnv& env = benchEnv();
   if (!env.root)
      return state.SkipWithError("no headless GL context");
   Resource<GFont> font = GFont::create("DejaVu Sans", 14, Con::getVariable("$GUI::fontCacheDirectory"));
   if (font.isNull())
      return state.SkipWithError("no font");
   std::string markup, plain;
   buildMarkup((size_t)state.range(0), markup, plain);
   const StringBuffer units((const UTF8*)plain.c_str());
   struct Line
   {
      U32 start, len, width;
   };
   for (auto _ : state)
   {
      std::vector<Line> lines;
      const UTF16* text = units.getPtr();
      const U32 length = units.length();
      Line line{0, 0, 0};
      U32 pos = 0;
      while (pos < length)
      {
         U32 end = pos;
         while (end < length && text[end] != ' ')
            end++;
         if (end < length)
            end++;
         U32 n = end - pos;
         U32 w = font->getStrNWidthPrecise(text + pos, n);
         if (line.width + w > (U32)Width && line.len)
         {
            lines.push_back(line);
            line = Line{pos, 0, 0};
         }
         if (w > (U32)Width)
         {
            n = getMax(font->getBreakPos(text + pos, n, Width, true), 1u);
            w = font->getStrNWidthPrecise(text + pos, n);
         }
         line.len += n;
         line.width += w;
         pos += n;
      }
      lines.push_back(line);
      benchmark::DoNotOptimize(lines.data());
   }
}
BENCHMARK(BM_MLTextGreedyWrapFloor)->Arg(2 * 1024)->Arg(20 * 1024)->Unit(benchmark::kMicrosecond);
}
