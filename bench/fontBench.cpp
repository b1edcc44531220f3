// Text drawing and measuring: 1000 strings of 40 characters per frame with
// dglDrawText against the same prepared glyph quads drawn with the same GL
// calls; getStrNWidth and getBreakPos over 1 MB of text against a plain
// loop summing a 65536-entry advance table.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "benchGLView.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "platform/platformGL.h"

namespace
{
const int StringsPerFrame = 1000;
const int StringLength = 40;

/// A DejaVu font with printable ASCII loaded (GL view current).
GFont* asciiFont()
{
   // Stays null when the platform font cannot be created, so the next call tries again; once
   // built, the same font serves all the benchmarks.
   static std::unique_ptr<GFont> font;
   if (!font)
   {
      if (!TextureManager::smTextureManagerActive)
         TextureManager::create();
      PlatformFont* pf = createPlatformFont("DejaVu Sans", 14, 0);
      if (!pf)
         return nullptr;
      font.reset(new GFont);
      font->initFromPlatformFont(pf, "DejaVu Sans", 14, 0);
      // Loads the 95 characters from 32 to 126 up front, so that first-time glyph loading stays
      // out of the timed loops.
      for (UTF16 c = 32; c < 127; c++)
         font->getCharInfo(c);
   }
   return font.get();
}

/// The font with the view current, or null after marking the benchmark
/// skipped.
GFont* benchFont(benchmark::State& state)
{
   // The view must come first, because asciiFont needs it current.
   if (!BenchGL::headlessView())
   {
      // SkipWithError does not leave the calling function, so each benchmark must itself return
      // when it gets null.
      state.SkipWithError("no headless GL context");
      return nullptr;
   }
   GFont* font = asciiFont();
   if (!font)
      state.SkipWithError("no platform font");
   return font;
}

// The texts are the same on each call, so both drawing benchmarks work on identical strings.
std::vector<std::string> frameTexts()
{
   std::vector<std::string> texts;
   for (int i = 0; i < StringsPerFrame; i++)
   {
      std::string s;
      // Gives codes 33 to 126, so there are no spaces and each character has something to draw.
      // For i = 1, k = 2: (7 + 26) % 94 = 33, and 33 + 33 = 66, 'B'.
      for (int k = 0; k < StringLength; k++)
         s += (char)(33 + (i * 7 + k * 13) % 94);
      texts.push_back(s);
   }
   return texts;
}

void BM_DglDrawText(benchmark::State& state)
{
   GFont* font = benchFont(state);
   if (!font)
      return;
   const std::vector<std::string> texts = frameTexts();
   dglSetClipRect(RectI(0, 0, 480, 320));
   for (auto _ : state)
   {
      // Both coordinates repeat every 100 strings, so the 1000 strings share 100 positions, ten to
      // each. String 150 goes to (50, 150), as does string 50.
      for (int i = 0; i < StringsPerFrame; i++)
         dglDrawText(font, Point2I(i % 100, (i * 3) % 300), texts[(size_t)i].c_str());
      glFlush();
   }
   // glFlush does not wait for the drawing to end. Waiting here, after the timed loop, keeps
   // leftover work from running into the next benchmark.
   glFinish();
   // An item is one character, 40,000 per iteration; the prepared quads report the same unit, so
   // the two rates compare directly.
   state.SetItemsProcessed(state.iterations() * StringsPerFrame * StringLength);
}
BENCHMARK(BM_DglDrawText)->Unit(benchmark::kMillisecond);

/// The floor: the same quads built once, drawn with the same GL calls.
void BM_PreparedGlyphQuads(benchmark::State& state)
{
   GFont* font = benchFont(state);
   if (!font)
      return;
   const std::vector<std::string> texts = frameTexts();
   // Sheet 0 is bound for all the quads, which relies on the ASCII glyphs all lying on that one
   // sheet.
   const TextureObject* sheet = font->getTextureHandle(0).getObject();
   std::vector<std::vector<TextVertex>> quads(texts.size());
   for (size_t i = 0; i < texts.size(); i++)
   {
      F32 pen = 0;
      for (char ch : texts[i])
      {
         const PlatformFont::CharInfo& ci = font->getCharInfo((UTF16)ch);
         // Uses the same string positions as BM_DglDrawText. For i = 150 with pen at 0, x0 is 50 +
         // xOrigin and y0 is 150 + 11 - yOrigin.
         const F32 x0 = (F32)(i % 100) + pen + ci.xOrigin, y0 = (F32)((i * 3) % 300) + 11 - ci.yOrigin;
         // Dividing by 256 turns texel offsets into texture coordinates for a sheet 256 texels on
         // a side; an offset of 64 becomes 0.25.
         const F32 u0 = ci.xOffset / 256.0f, v0 = ci.yOffset / 256.0f;
         const F32 u1 = (ci.xOffset + ci.width) / 256.0f, v1 = (ci.yOffset + ci.height) / 256.0f;
         // The corners go left, right at y0, then left, right at y0 + height. A triangle strip
         // needs this zigzag order to fill the rectangle.
         quads[i].push_back({x0, y0, u0, v0, 255, 255, 255, 255});
         quads[i].push_back({x0 + ci.width, y0, u1, v0, 255, 255, 255, 255});
         quads[i].push_back({x0, y0 + ci.height, u0, v1, 255, 255, 255, 255});
         quads[i].push_back({x0 + ci.width, y0 + ci.height, u1, v1, 255, 255, 255, 255});
         pen += ci.xIncrement;
      }
   }
   dglSetClipRect(RectI(0, 0, 480, 320));
   for (auto _ : state)
   {
      for (size_t i = 0; i < quads.size(); i++)
      {
         // State is set and reset for each string rather than once per frame, so 1000 rounds of
         // these calls are part of the floor.
         glDisable(GL_LIGHTING);
         glEnable(GL_TEXTURE_2D);
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         glEnable(GL_BLEND);
         glEnableClientState(GL_VERTEX_ARRAY);
         glEnableClientState(GL_COLOR_ARRAY);
         glEnableClientState(GL_TEXTURE_COORD_ARRAY);
         const TextVertex* v = quads[i].data();
         // The three pointers read interleaved fields of the same vertices, with the vertex size
         // as stride. They point into the vector's own memory, so quads must not change while
         // drawing.
         glVertexPointer(2, GL_FLOAT, sizeof(TextVertex), &v->x);
         glTexCoordPointer(2, GL_FLOAT, sizeof(TextVertex), &v->u);
         glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TextVertex), &v->r);
         glBindTexture(GL_TEXTURE_2D, sheet->glName);
         // One strip per glyph, 40 draw calls a string; a single strip over all the vertices would
         // add triangles joining neighbouring glyphs.
         for (GLint first = 0; first < (GLint)quads[i].size(); first += 4)
            glDrawArrays(GL_TRIANGLE_STRIP, first, 4);
         glDisableClientState(GL_VERTEX_ARRAY);
         glDisableClientState(GL_COLOR_ARRAY);
         glDisableClientState(GL_TEXTURE_COORD_ARRAY);
         glDisable(GL_BLEND);
         glDisable(GL_TEXTURE_2D);
      }
      glFlush();
   }
   glFinish();
   state.SetItemsProcessed(state.iterations() * StringsPerFrame * StringLength);
}
BENCHMARK(BM_PreparedGlyphQuads)->Unit(benchmark::kMillisecond);

//------------------------------------------------------------------ measuring

const U32 TextBytes = 1024 * 1024;

const std::vector<UTF16>& megabyteText()
{
   static std::vector<UTF16> text;
   if (text.empty())
   {
      // One extra element holds the terminating zero.
      text.resize(TextBytes + 1);
      // Every ninth character is a space, giving words of eight letters: "abcdefgh", a space, then
      // "jklmnopq".
      for (U32 i = 0; i < TextBytes; i++)
         text[i] = (i % 9 == 8) ? ' ' : (UTF16)('a' + i % 26);
      text[TextBytes] = 0;
   }
   return text;
}

void BM_GetStrNWidth(benchmark::State& state)
{
   GFont* font = benchFont(state);
   if (!font)
      return;
   const std::vector<UTF16>& text = megabyteText();
   for (auto _ : state)
      benchmark::DoNotOptimize(font->getStrNWidth(text.data(), TextBytes));
   // Counts one byte per character, although a UTF16 unit takes two, so the rate reads as
   // characters per second. The other measuring benchmarks count alike.
   state.SetBytesProcessed(state.iterations() * TextBytes);
}
BENCHMARK(BM_GetStrNWidth)->Unit(benchmark::kMicrosecond);

void BM_GetBreakPos(benchmark::State& state)
{
   GFont* font = benchFont(state);
   if (!font)
      return;
   const std::vector<UTF16>& text = megabyteText();
   for (auto _ : state)
      benchmark::DoNotOptimize(font->getBreakPos(text.data(), TextBytes, 0xFFFFFFF0u, true));
   state.SetBytesProcessed(state.iterations() * TextBytes);
}
BENCHMARK(BM_GetBreakPos)->Unit(benchmark::kMicrosecond);

/// The floor: one table look-up and one add per character.
void BM_AdvanceTableSum(benchmark::State& state)
{
   const std::vector<UTF16>& text = megabyteText();
   // With an entry for each possible UTF16 value, the look-up needs no range check.
   std::vector<S32> advances(65536, 0);
   // Made-up advances from 6 to 10, for example 8 for 'a' (97 % 5 = 2), so this benchmark needs
   // neither a font nor a GL view.
   for (U32 c = 32; c < 127; c++)
      advances[c] = (S32)(6 + c % 5);
   for (auto _ : state)
   {
      U32 width = 0;
      // Tests for the terminator as well as the length, but the text has no earlier zero, so all
      // TextBytes characters are summed. At most 10 each, the total stays far below the U32 limit.
      for (U32 i = 0; i < TextBytes && text[i]; i++)
         width += (U32)advances[text[i]];
      benchmark::DoNotOptimize(width);
   }
   state.SetBytesProcessed(state.iterations() * TextBytes);
}
BENCHMARK(BM_AdvanceTableSum)->Unit(benchmark::kMicrosecond);
}
