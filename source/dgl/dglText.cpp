// The text call: glyph quads from a font's sheets, coloured by the
// modulation colour and the colour codes inside the text.

#include "dgl/dgl.h"

#include "core/frameAllocator.h"
#include "core/unicode.h"
#include "dgl/dglState.h"
#include "dgl/gFont.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"

using namespace DGLState;

// The array pointers in dglDrawTextN use this size as their stride. Four floats and four colour
// bytes make 16 + 4 = 20, so added padding or a new field stops the build here.
static_assert(sizeof(TextVertex) == 20, "text vertices are 20 bytes, interleaved");

namespace
{
/// Colour-table index of the colour codes 0-15 (the others are never read).
const U8 remap[16] = {0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 7, 8, 0, 9, 0};

// Codes 8, 9, 10 and 13 are left out, so tabs and line breaks reach the later branches. Codes 15
// to 17 are tested by the caller.
inline bool isColorCode(UTF16 c)
{
   return (c >= 1 && c <= 7) || c == 11 || c == 12 || c == 14;
}

// Relies on the array pointers the caller has set, and draws from the start of its vertex buffer.
void drawPending(const TextureObject* sheet, U32 vertexCount)
{
   glBindTexture(GL_TEXTURE_2D, glNameOf(sheet));
   // Each quad is its own strip of four vertices; one long strip would join neighbouring glyphs
   // with stray triangles.
   for (U32 first = 0; first < vertexCount; first += 4)
      glDrawArrays(GL_TRIANGLE_STRIP, (GLint)first, 4);
}
}

U32 dglDrawTextN(GFont* font, const Point2I& ptDraw, const UTF16* in_string, U32 n, const ColorI* colorTable,
                 const U32 maxColorIndex, F32 rot)
{
   // Leaves before any GL state is touched, with a pen advance of 0.
   if (n == 0 || !font || !in_string)
      return 0;

   // Rotation as a 2 x 2 block of a z-turn matrix; none at 0 degrees.
   const bool rotated = rot != 0.0f;
   F32 m00 = 1, m01 = 0, m10 = 0, m11 = 1;
   if (rotated)
   {
      MatrixF rotation(EulerF(0.0f, 0.0f, mDegToRad(rot)));
      const F32* m = rotation;
      m00 = m[0];
      m01 = m[1];
      m10 = m[4];
      m11 = m[5];
   }

   // Colour codes below write the shared modulation colour as well as this copy, so a change
   // inside the text outlasts the call.
   ColorI currentColor = sg_bitmapModulation;
   // Worst case: every character is a visible glyph of four vertices. The 64-bit product keeps a
   // large n from wrapping.
   FrameScratch<TextVertex> vertexMemory((U64)n * 4);
   TextVertex* vertices = vertexMemory.address();
   U32 pen = 0;
   U32 pending = 0;
   const TextureObject* lastSheet = nullptr;
   S32 lastSheetIndex = -1;
   F32 invW = 1.0f, invH = 1.0f;
   const F32 drawX = (F32)ptDraw.x, drawY = (F32)ptDraw.y;
   const F32 baseline = (F32)font->getBaseline();

   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnable(GL_BLEND);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   // Set once for the whole call: after a flush the buffer is refilled from its start, which works
   // because glDrawArrays reads client arrays before it returns.
   glVertexPointer(2, GL_FLOAT, sizeof(TextVertex), &vertices[0].x);
   glTexCoordPointer(2, GL_FLOAT, sizeof(TextVertex), &vertices[0].u);
   glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TextVertex), &vertices[0].r);

   // n is an upper limit; a terminator ends the text earlier.
   for (U32 i = 0; i < n && in_string[i]; i++)
   {
      const UTF16 c = in_string[i];
      // Colour codes take no width. Code 7 maps to entry 6, so with maxColorIndex 5 it is
      // swallowed and the colour stays as it was.
      if (c < 18 && (isColorCode(c) || c >= 15))
      {
         if (c == 15)
            currentColor = sg_bitmapModulation = sg_textAnchorColor;
         else if (c == 16)
            sg_stackColor = sg_bitmapModulation;
         else if (c == 17)
            currentColor = sg_bitmapModulation = sg_stackColor;
         else if (colorTable && remap[c] <= maxColorIndex)
            currentColor = sg_bitmapModulation = colorTable[remap[c]];
         continue;
      }
      if (c == '\t')
      {
         // A tab is a fixed advance of three spaces, not a jump to a tab stop.
         pen += 3 * (U32)font->getCharInfo(' ').xIncrement;
         continue;
      }
      const PlatformFont::CharInfo* glyph;
      // A remapped character takes its glyph from the remap entry even if the font also has one of
      // its own. A character with neither is dropped without moving the pen.
      if (font->isMapped(c))
         glyph = &font->getGlyph(font->getRemapEntry(c));
      else if (font->isValidChar(c))
         glyph = &font->getCharInfo(c);
      else
         continue;

      const PlatformFont::CharInfo& ci = *glyph;
      if (ci.bitmapIndex < 0 || (U32)ci.bitmapIndex >= font->getNumSheets())
      {
         pen += (U32)(ci.xIncrement + ci.xOrigin);
         continue;
      }
      if (ci.width == 0 || ci.height == 0)
      {
         // Nothing to draw: no sheet is fetched.
         pen += (U32)ci.xIncrement;
         continue;
      }
      // A run of glyphs on one sheet skips the texture lookup.
      if (ci.bitmapIndex != lastSheetIndex)
      {
         const TextureObject* sheet = font->getTextureHandle(ci.bitmapIndex).getObject();
         if (!sheet)
         {
            pen += (U32)ci.xIncrement;
            continue;
         }
         // The queued quads carry coordinates for the previous sheet, so they must be drawn before
         // another one takes over.
         if (sheet != lastSheet && pending > 0)
         {
            drawPending(lastSheet, pending);
            pending = 0;
         }
         lastSheet = sheet;
         lastSheetIndex = ci.bitmapIndex;
         // The padded size turns pixel offsets into texture coordinates: pixel 16 on a sheet 256
         // wide gives 0.0625.
         invW = 1.0f / (F32)sheet->paddedWidth;
         invH = 1.0f / (F32)sheet->paddedHeight;
      }

      const F32 x0 = (F32)pen + (F32)ci.xOrigin;
      // yOrigin counts upwards from the baseline while y runs down: baseline 12 and yOrigin 10 put
      // the top of the glyph at 2.
      const F32 y0 = baseline - (F32)ci.yOrigin;
      const F32 x1 = x0 + (F32)ci.width;
      const F32 y1 = y0 + (F32)ci.height;
      const F32 u0 = ci.xOffset * invW, u1 = (ci.xOffset + ci.width) * invW;
      const F32 v0 = ci.yOffset * invH, v1 = (ci.yOffset + ci.height) * invH;
      // Corners go top left, top right, bottom left, bottom right, the order a triangle strip
      // needs.
      const F32 xs[4] = {x0, x1, x0, x1};
      const F32 ys[4] = {y0, y0, y1, y1};
      const F32 us[4] = {u0, u1, u0, u1};
      const F32 vs[4] = {v0, v0, v1, v1};
      TextVertex* quad = vertices + pending;
      for (U32 k = 0; k < 4; k++)
      {
         TextVertex& tv = quad[k];
         // The draw point is added after the turn, so the text rotates about ptDraw.
         tv.x = (rotated ? m00 * xs[k] + m01 * ys[k] : xs[k]) + drawX;
         tv.y = (rotated ? m10 * xs[k] + m11 * ys[k] : ys[k]) + drawY;
         tv.u = us[k];
         tv.v = vs[k];
         tv.r = currentColor.red;
         tv.g = currentColor.green;
         tv.b = currentColor.blue;
         tv.a = currentColor.alpha;
      }
      pending += 4;
      pen += (U32)ci.xIncrement;
   }

   if (pending > 0)
      drawPending(lastSheet, pending);

   // The pointers still refer to this call's scratch buffer, so the arrays must not stay enabled
   // for later draws.
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   return pen;
}

U32 dglDrawTextN(GFont* font, const Point2I& ptDraw, const UTF8* in_string, U32 n, const ColorI* colorTable,
                 const U32 maxColorIndex, F32 rot)
{
   if (n == 0 || !in_string)
      return 0;
   const U32 length = dStrlen(in_string);
   // UTF-16 never needs more units than UTF-8 needs bytes, so the byte count plus a terminator is
   // enough room.
   FrameScratch<UTF16> units((U64)length + 1);
   convertUTF8toUTF16(in_string, units.address(), length + 1);
   // n counts UTF-16 units after conversion, not bytes. A null font is caught by the called
   // version.
   return dglDrawTextN(font, ptDraw, units.address(), n, colorTable, maxColorIndex, rot);
}

U32 dglDrawText(GFont* font, const Point2I& ptDraw, const UTF8* in_string, const ColorI* colorTable,
                const U32 maxColorIndex, F32 rot)
{
   // The byte count may exceed the number of units, but the terminator ends the loop. A null
   // string passes 0 and draws nothing.
   return dglDrawTextN(font, ptDraw, in_string, in_string ? dStrlen(in_string) : 0, colorTable, maxColorIndex,
                       rot);
}
