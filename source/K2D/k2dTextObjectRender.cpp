// Drawing text objects: choosing the font for the line height on screen,
// glyph quads from the character boxes clipped to the object's box, the
// highlight and the cursor bar.

#include "K2D/k2dTextObject.h"

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "dgl/dglState.h"
#include "platform/platformGL.h"

namespace
{
/// One four-vertex strip: (left, bottom), (right, bottom), (left, top),
/// (right, top); texture coordinates in the same order when given.
void drawStrip(F32 left, F32 top, F32 right, F32 bottom, const F32* uv)
{
   // In this order the strip's two triangles share the edge from (right, bottom) to (left, top).
   // GL reads the array during the draw call, so a local one is enough, but the caller must have
   // enabled the vertex array, and the texture coordinate array exactly when uv is given.
   const F32 vertices[8] = {left, bottom, right, bottom, left, top, right, top};
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   if (uv)
      glTexCoordPointer(2, GL_FLOAT, 0, uv);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

/// a intersected with b; false when nothing of positive size is left.
bool intersect(RectF& a, const RectF& b)
{
   const F32 left = getMax(a.point.x, b.point.x);
   const F32 top = getMax(a.point.y, b.point.y);
   const F32 right = getMin(a.point.x + a.extent.x, b.point.x + b.extent.x);
   const F32 bottom = getMin(a.point.y + a.extent.y, b.point.y + b.extent.y);
   // The result is written to a even when false is returned, and its extent may then be negative.
   // Spans 0 to 10 and 8 to 18 leave 8 to 10, a width of 2.
   a = RectF(left, top, right - left, bottom - top);
   return a.extent.x > 0.0f && a.extent.y > 0.0f;
}
} // namespace

// Asks the first font of the list, the one the layout measures with, not the one chosen for
// drawing. That is why renderText checks the glyph's size again in its own font.
bool k2dTextObject::isRenderable(UTF16 c)
{
   GFont* font = mFonts.empty() ? nullptr : mFonts[0].font.getObject();
   if (!font || !font->isValidChar(c) || c == '\t' || c == '\n')
      return false;
   const PlatformFont::CharInfo& info = font->getCharInfo(c);
   return info.width != 0 && info.height != 0;
}

// Text and cursor are both skipped without a font or with a blend alpha of 0; the parent's drawing
// at the end runs in every case.
void k2dTextObject::renderObject(const RectF& view, const RectF& clip)
{
   if (!mFonts.empty() && mBlendColour.alpha > 0.0f)
   {
      // The font whose pixel size is nearest the line's height on screen.
      S32 wanted = (S32)view.extent.x;
      // A cast of null gives null, so a missing scene or window ends in a null window, and the
      // wanted size stays the width of the view.
      k2dSceneGraph* scene = dynamic_cast<k2dSceneGraph*>(getSceneGraph());
      k2dSceneWindow* window = scene ? dynamic_cast<k2dSceneWindow*>(scene->getCurrentRenderWindow()) : nullptr;
      if (window)
      {
         const F32 unitsPerPixel = window->mCameraCurrent.mSceneWindowScale.y;
         // The added half makes the later cast round to the nearest pixel: a line height of 5 at
         // 0.1 units per pixel gives 50.5, so 50. A scale of 0 or less asks for size 0 instead of
         // dividing by it.
         const F32 pixels = unitsPerPixel > 0.0f ? mLineHeight / unitsPerPixel + 0.5f : 0.0f;
         // Beyond any font size (and beyond the integers): the largest.
         wanted = pixels >= 1073741824.0f ? 1073741824 : pixels > 0.0f ? (S32)pixels : 0;
      }
      Font* entry = getFont(wanted);
      GFont* font = entry ? entry->font.getObject() : nullptr;
      if (font)
      {
         setBlendOptions();
         const k2dVector& position = mPhysics.getRenderTickPosition();
         iPhoneGLMatrixMode(GL_PROJECTION);
         iPhoneGLPushMatrix();
         // The calls take effect on the vertices in reverse: they are moved so that the object's
         // position is the origin, turned, then moved back. Boxes and clipping therefore work in
         // unrotated world coordinates.
         glTranslatef(position.x, position.y, 0.0f);
         glRotatef(mPhysics.getRenderTickRotation(), 0.0f, 0.0f, 1.0f);
         glTranslatef(-position.x, -position.y, 0.0f);
         if (mText.length() > 0)
            renderText(font);
         if (mShowCursor)
            renderCursor(font);
         iPhoneGLMatrixMode(GL_PROJECTION);
         iPhoneGLPopMatrix();
         // Later matrix calls act on whichever matrix is current, so the mode must not stay on the
         // projection.
         iPhoneGLMatrixMode(GL_MODELVIEW);
      }
   }
   Parent::renderObject(view, clip);
}

// Places each glyph in its character box, which getCharacterBounds lays out again first if the
// bounds are dirty. The boxes come from the first font and the glyphs from the chosen one; each
// font's own ratio scales it to the same line height.
void k2dTextObject::renderText(GFont* font)
{
   const RectF& clip = getWorldClipRectangle();
   const k2dVector ratio = getSizeRatio(font);
   const F32 baseline = (F32)font->getBaseline();
   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);

   const UTF16* text = mText.getPtr();
   const U32 n = mText.length();
   // No sheet has index -1, so the first glyph drawn always binds its texture.
   S32 boundSheet = -1;
   F32 sheetWidth = 1.0f, sheetHeight = 1.0f;
   for (U32 i = 0; i < n; ++i)
   {
      const UTF16 c = text[i];
      const RectF box = getCharacterBounds((S32)i);

      // The highlight runs from the cursor up to, but not including, mHighlightEnd: with 2 and 5
      // the characters 2, 3 and 4 are marked. The character at mHighlightEnd then brings back the
      // blend colour before it is drawn.
      if ((S32)i >= mCursorPos && (S32)i < mHighlightEnd && c != '\n')
      {
         // The character spacing is added to the width so that neighbouring bars meet without a
         // gap.
         RectF rect(box.point.x, box.point.y, box.extent.x + ratio.x * mCharacterSpacing, box.extent.y);
         const bool visible = mHideOverflow ? intersect(rect, clip) : rect.extent.x > 0.0f && rect.extent.y > 0.0f;
         if (visible)
         {
            // Highlighted glyphs draw white on black.
            glDisable(GL_TEXTURE_2D);
            // The bar passes no texture coordinates, so their array must be off while it is drawn
            // and on again for the glyph that follows.
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
            drawStrip(rect.point.x, rect.point.y, rect.point.x + rect.extent.x, rect.point.y + rect.extent.y,
                      nullptr);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glEnable(GL_TEXTURE_2D);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
         }
      }
      else if ((S32)i == mHighlightEnd)
         glColor4f(mBlendColour.red, mBlendColour.green, mBlendColour.blue, mBlendColour.alpha);

      if (!isRenderable(c))
         continue;
      const PlatformFont::CharInfo& info = font->getCharInfo(c);
      // The index is checked before it is used to fetch a sheet, because isRenderable looked at
      // another font's data.
      if (info.bitmapIndex < 0 || (U32)info.bitmapIndex >= font->getNumSheets() || !info.width || !info.height)
         continue;
      if (info.bitmapIndex != boundSheet)
      {
         const TextureObject* sheet = font->getTextureHandle(info.bitmapIndex).getObject();
         if (!sheet)
            continue;
         glBindTexture(GL_TEXTURE_2D, DGLState::glNameOf(sheet));
         boundSheet = info.bitmapIndex;
         // Texture coordinates run over the whole padded texture, so its padded size is the
         // divisor. A missing sheet skips the glyph before these change, which keeps them matched
         // to the bound texture.
         sheetWidth = (F32)sheet->paddedWidth;
         sheetHeight = (F32)sheet->paddedHeight;
      }

      // yOrigin counts upwards from the baseline: with baseline 20, yOrigin 15 and a ratio of 0.5
      // the glyph starts 2.5 units below the top of its box.
      const RectF full(box.point.x + (F32)info.xOrigin * ratio.x,
                       box.point.y + (baseline - (F32)info.yOrigin) * ratio.y, (F32)info.width * ratio.x,
                       (F32)info.height * ratio.y);
      RectF quad = full;
      F32 keptFrom = 0.0f, keptTo = 1.0f, keptHeight = 1.0f;
      if (mHideOverflow)
      {
         if (!intersect(quad, clip))
            continue;
         // The share of the quad that survives is also the share of the glyph's texture to show. A
         // glyph from 0 to 10 with the clip's left edge at 4 keeps 0.6, so keptFrom becomes 0.4;
         // cut at 6 on the right, keptTo becomes 0.6.
         const F32 kept = full.extent.x > 0.0f ? quad.extent.x / full.extent.x : 1.0f;
         keptHeight = full.extent.y > 0.0f ? quad.extent.y / full.extent.y : 1.0f;
         // Cut on the left: the glyph's right part is kept.
         if (mFabs(quad.point.x - clip.point.x) < 0.0001f)
            keptFrom = 1.0f - kept;
         else
            keptTo = kept;
      }
      // For example, offset 32, width 16 and keptFrom 0.25 on a sheet 256 wide give (32 + 4) /
      // 256, about 0.141.
      const F32 u0 = ((F32)info.xOffset + keptFrom * (F32)info.width) / sheetWidth;
      const F32 u1 = ((F32)info.xOffset + keptTo * (F32)info.width) / sheetWidth;
      const F32 vTop = (F32)info.yOffset / sheetHeight;
      const F32 vBottom = ((F32)info.yOffset + keptHeight * (F32)info.height) / sheetHeight;
      const F32 uv[8] = {u0, vBottom, u1, vBottom, u0, vTop, u1, vTop};
      drawStrip(quad.point.x, quad.point.y, quad.point.x + quad.extent.x, quad.point.y + quad.extent.y, uv);
   }

   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}

void k2dTextObject::renderCursor(GFont* font)
{
   // A cursor behind the last character works too, since the layout keeps one more box there, at
   // the pen's final position.
   const RectF box = getCharacterBounds(mCursorPos);
   const k2dVector ratio = getSizeRatio(font);
   // The bar starts half a descent below the top of the box: box top 10, descent 8 and ratio 0.25
   // give 11, and a baseline of 24 puts the bottom at 17.
   const F32 top = (F32)((F64)box.point.y + 0.5 * ((F64)font->getDescent() * (F64)ratio.y));
   const F32 bottom = top + (F32)font->getBaseline() * ratio.y;
   // The state is set up afresh because an empty text gets here without renderText having run.
   glDisable(GL_TEXTURE_2D);
   glEnableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   glColor4f(mCursorColor.red, mCursorColor.green, mCursorColor.blue, mCursorColor.alpha);
   // The bar is half a world unit wide at any line height, centred on the left edge of the box.
   drawStrip(box.point.x - 0.25f, top, box.point.x + 0.25f, bottom, nullptr);
}
