// Text objects. Laying out a 10,000-character wrapped text against
// GFont::getStrNWidth over the same text (the measuring no layout can do
// without); drawing a 500-glyph text object against the same 500 glyph
// quads drawn as raw strips with the same sheet bound once.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTextObject.h"
#include "benchGLView.h"
#include "benchSim.h"
#include "core/resManager.h"
#include "dgl/dglState.h"
#include "dgl/gTexManager.h"
#include "platform/platformGL.h"

namespace
{
/// A registered text object in a scene with DejaVu Sans at 14, line height
/// 14, in a box of the given size; null (and the benchmark skipped) when
/// no view or font can be had.
k2dTextObject* makeText(benchmark::State& state, const std::string& text, F32 width, F32 height)
{
   if (!BenchGL::headlessView())
   {
      state.SkipWithError("no headless GL context");
      return nullptr;
   }
   ensureBenchSim();
   if (!ResourceManager)
      ResManager::create();
   if (!TextureManager::smTextureManagerActive)
      TextureManager::create();
   // Shared by all text benchmarks and kept for the life of the process. The library may call a
   // benchmark function several times while it settles the iteration count, so each call adds its
   // own text here and deletes only that text at the end.
   static k2dSceneGraph* scene = nullptr;
   if (!scene)
   {
      scene = new k2dSceneGraph;
      scene->registerObject();
   }
   k2dTextObject* t = new k2dTextObject;
   t->registerObject();
   scene->addToScene(t, false);
   t->setFont("DejaVu Sans");
   if (!t->addFontSize(14))
   {
      // The skip is recorded on the state and the half-built text deleted here, so a caller that
      // gets null only has to return.
      state.SkipWithError("no platform font");
      t->deleteObject();
      return nullptr;
   }
   t->setWordWrap(true);
   t->setText(text.c_str());
   // The qualified name runs the base class's setSize, whatever the text object may define itself.
   t->k2dSceneObject::setSize(k2dVector(width, height));
   // The position is the centre, so half the size puts the top-left corner at the origin: a 480 x
   // 320 box is centred on (240, 160).
   t->setPosition(k2dVector(width * 0.5f, height * 0.5f));
   t->mLineHeight = 14.0f;
   t->mIntegrated = true;
   t->updateSpatialConfig(true);
   // Lays the text out once before any timing, so a drawing loop does not start with a pending
   // layout.
   t->calculateCharacterBounds();
   return t;
}

/// Words of 2 to 9 letters separated by single spaces, n characters.
std::string words(U32 n)
{
   std::string text;
   U32 word = 0;
   while (text.size() < n)
   {
      // 5 and 8 share no factor, so every eight words use each length from 2 to 9 once: 2, 7, 4,
      // 9, 6, 3, 8, 5. The text begins "ah dkryfmt".
      const U32 length = 2 + (word * 5) % 8;
      for (U32 i = 0; i < length && text.size() < n; ++i)
         text += (char)('a' + (word * 3 + i * 7) % 26);
      // Both length checks stop at exactly n, so the text may end inside a word or on a space.
      if (text.size() < n)
         text += ' ';
      ++word;
   }
   return text;
}

void projection()
{
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   // Bottom is 320 and top 0, so y grows downwards and one unit is one pixel of the viewport.
   glOrthof(0.0f, 480.0f, 320.0f, 0.0f, 0.0f, 32.0f);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glViewport(0, 0, 480, 320);
}

void BM_TextObjectLayout10000(benchmark::State& state)
{
   k2dTextObject* t = makeText(state, words(10000), 480.0f, 320.0f);
   if (!t)
      return;
   for (auto _ : state)
   {
      // makeText has already laid this text out, so the flag is raised before each pass to ask for
      // a full layout again.
      t->mBoundsDirty = true;
      t->calculateCharacterBounds();
      benchmark::DoNotOptimize(t->mCharacterBounds.address());
   }
   t->deleteObject();
}
BENCHMARK(BM_TextObjectLayout10000);

void BM_TextMeasureYardstick10000(benchmark::State& state)
{
   k2dTextObject* t = makeText(state, words(10000), 480.0f, 320.0f);
   if (!t)
      return;
   // The only font entry, added by makeText at size 14. The text object just supplies the font and
   // characters here; the loop measures them as one unwrapped run.
   GFont* font = t->mFonts[0].font.getObject();
   const UTF16* text = t->getText().getPtr();
   const U32 n = t->getText().length();
   for (auto _ : state)
      benchmark::DoNotOptimize(font->getStrNWidth(text, n));
   t->deleteObject();
}
BENCHMARK(BM_TextMeasureYardstick10000);

/// 500 letters, no spaces: 500 glyphs on one sheet.
std::string glyphs500()
{
   std::string text;
   for (U32 i = 0; i < 500; ++i)
      text += (char)('a' + (i * 7) % 26);
   return text;
}

void BM_TextObjectDraw500(benchmark::State& state)
{
   k2dTextObject* t = makeText(state, glyphs500(), 470.0f, 310.0f);
   if (!t)
      return;
   projection();
   const RectF view(0.0f, 0.0f, 480.0f, 320.0f);
   for (auto _ : state)
   {
      t->renderObject(view, t->getWorldClipRectangle());
      // Waits for the drawing to complete, so its cost falls inside the iteration that issued it.
      glFinish();
   }
   t->deleteObject();
}
BENCHMARK(BM_TextObjectDraw500);

void BM_TextGlyphStripsYardstick500(benchmark::State& state)
{
   k2dTextObject* t = makeText(state, glyphs500(), 470.0f, 310.0f);
   if (!t)
      return;
   projection();
   // The same quads and texture coordinates, prepared once.
   GFont* font = t->mFonts[0].font.getObject();
   const k2dVector ratio = t->getSizeRatio(font);
   std::vector<F32> vertices, uvs;
   const TextureObject* sheet = nullptr;
   for (U32 i = 0; i < t->getText().length(); ++i)
   {
      const PlatformFont::CharInfo& info = font->getCharInfo(t->getText().getPtr()[i]);
      // Overwritten for each glyph, and only the last value is bound below. This holds only while
      // all the letters lie on one sheet.
      sheet = font->getTextureHandle(info.bitmapIndex).getObject();
      const RectF box = t->getCharacterBounds((S32)i);
      const F32 l = box.point.x + info.xOrigin * ratio.x;
      // yOrigin counts up from the baseline: with a baseline of 11 and a yOrigin of 10, the glyph
      // starts 1 font pixel below the top of its box, scaled by ratio.y.
      const F32 top = box.point.y + ((F32)font->getBaseline() - info.yOrigin) * ratio.y;
      const F32 r = l + info.width * ratio.x, b = top + info.height * ratio.y;
      // Texture coordinates span the padded texture: a glyph 8 wide at offset 64 on a 256-wide
      // sheet runs from 0.25 to 0.28125.
      const F32 u0 = info.xOffset / (F32)sheet->paddedWidth, u1 = (info.xOffset + info.width) / (F32)sheet->paddedWidth;
      const F32 v0 = info.yOffset / (F32)sheet->paddedHeight;
      const F32 v1 = (info.yOffset + info.height) / (F32)sheet->paddedHeight;
      // Strip order: bottom left, bottom right, top left, top right. The texture coordinates must
      // follow the same order, v1 going with the bottom edge.
      vertices.insert(vertices.end(), {l, b, r, b, l, top, r, top});
      uvs.insert(uvs.end(), {u0, v1, u1, v1, u0, v0, u1, v0});
   }
   const U32 quads = (U32)vertices.size() / 8;
   for (auto _ : state)
   {
      glEnable(GL_BLEND);
      glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glBindTexture(GL_TEXTURE_2D, DGLState::glNameOf(sheet));
      for (U32 q = 0; q < quads; ++q)
      {
         glVertexPointer(2, GL_FLOAT, 0, &vertices[q * 8]);
         glTexCoordPointer(2, GL_FLOAT, 0, &uvs[q * 8]);
         glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      }
      glDisable(GL_BLEND);
      glDisable(GL_TEXTURE_2D);
      glFinish();
   }
   t->deleteObject();
}
BENCHMARK(BM_TextGlyphStripsYardstick500);
} // namespace
