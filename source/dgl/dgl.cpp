// Colour state, clip rectangle, viewport, frustum, matrices, rectangles,
// lines and bitmaps.

#include "dgl/dgl.h"

#include "dgl/dglState.h"
#include "dgl/gTexManager.h"
#include "math/mMathFn.h"
#include "platform/platformApp.h"
#include "platform/platformGL.h"

// Working arrays for dglDraw2DSquare: four corners of two floats. GL is given pointers to them, so
// another call overwrites the previous square.
F32 gVertexFloats[8];
F32 gTextureVerts[8];

namespace DGLState
{
ColorI sg_bitmapModulation(255, 255, 255, 255);
ColorI sg_textAnchorColor(255, 255, 255, 255);
ColorI sg_stackColor(255, 255, 255, 255);
}

using namespace DGLState;

namespace
{
// Set only by dglSetClipRect. That call also moves GL's viewport but leaves viewPort and the
// scales below as dglSetViewport and dglSetFrustum made them.
RectI sgCurrentClipRect(0, 0, 0, 0);

RectI viewPort(0, 0, 0, 0);
F32 pixelScale = 0.0f;
F32 worldToScreenScale = 0.0f;
// Right starts at 1 so that right - left is not zero: a dglSetViewport call before the first
// dglSetFrustum then gets scale 0 instead of dividing by zero.
F64 frustLeft = 0, frustRight = 1.0, frustBottom = 0, frustTop = 0, frustNear = 0, frustFar = 0;
bool isOrtho = false;

// GL reads it column by column: GL (x, y, z) = engine (x, z, -y).
const F32 darkToOGLCoord[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};

U8 toByte(F32 c)
{
   // Clamps first, because converting an out-of-range float to a byte is undefined, then rounds to
   // nearest: 0.5 gives 127.5 + 0.5 = 128.
   return (U8)(mClampF(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

ColorI toBytes(const ColorF& c)
{
   return ColorI(toByte(c.red), toByte(c.green), toByte(c.blue), toByte(c.alpha));
}

/// GL's viewport origin is the bottom-left corner.
void setFlippedViewport(const RectI& r)
{
   const S32 windowHeight = Platform::getWindowSize().y;
   // Measures up from the bottom edge: in a window 480 high, a rectangle at y 20 with height 100
   // starts at 480 - 120 = 360.
   glViewport(r.point.x, windowHeight - (r.point.y + r.extent.y), r.extent.x, r.extent.y);
}

// Sets the state for the flat-coloured shapes. Blending is left on afterwards, unlike in
// dglDrawBitmapStretchSR, which switches it off at its end.
void beginUntextured(const ColorI& color)
{
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glColor4ub(color.red, color.green, color.blue, color.alpha);
}

void drawUntextured(GLenum mode, const F32* vertices, GLsizei count)
{
   // GL keeps only the pointer and reads the vertices during glDrawArrays, so the callers' local
   // arrays need to live just until this function returns.
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glEnableClientState(GL_VERTEX_ARRAY);
   glDrawArrays(mode, 0, count);
}
}

//------------------------------------------------------------------ colour state

void dglSetBitmapModulation(const ColorF& color)
{
   sg_bitmapModulation = toBytes(color);
   // Setting the modulation also resets the text anchor colour, so a different anchor has to be
   // set after this call.
   sg_textAnchorColor = sg_bitmapModulation;
}

void dglSetTextAnchorColor(const ColorF& color)
{
   sg_textAnchorColor = toBytes(color);
}

void dglGetBitmapModulation(ColorF* color)
{
   color->red = sg_bitmapModulation.red / 255.0f;
   color->green = sg_bitmapModulation.green / 255.0f;
   color->blue = sg_bitmapModulation.blue / 255.0f;
   color->alpha = sg_bitmapModulation.alpha / 255.0f;
}

void dglGetBitmapModulation(ColorI* color)
{
   *color = sg_bitmapModulation;
}

void dglClearBitmapModulation()
{
   // Only the modulation returns to white; the text anchor colour keeps its last value.
   sg_bitmapModulation = ColorI(255, 255, 255, 255);
}

//------------------------------------------------------------------ clip rectangle and matrices

void dglSetClipRect(const RectI& clipRect)
{
   // Replaces both matrices and leaves the modelview matrix current, so any transform loaded
   // earlier must be loaded again.
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   // Together with the translation below, this makes one unit one pixel in window coordinates. For
   // a rectangle at (10, 20) of 100 x 50, x runs from 10 to 110, y 20 lands on the top edge and y
   // 70 on the bottom edge.
   glOrthof((GLfloat)clipRect.point.x, (GLfloat)(clipRect.point.x + clipRect.extent.x), (GLfloat)clipRect.extent.y,
            0.0f, 0.0f, 1.0f);
   glTranslatef(0.0f, (GLfloat)-clipRect.point.y, 0.0f);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   setFlippedViewport(clipRect);
   sgCurrentClipRect = clipRect;
}

const RectI& dglGetClipRect()
{
   return sgCurrentClipRect;
}

void dglSetViewport(const RectI& r)
{
   viewPort = r;
   setFlippedViewport(r);
   pixelScale = (F32)r.extent.x;
   worldToScreenScale = (F32)((F64)r.extent.x * frustNear / (frustRight - frustLeft));
}

void dglGetViewport(RectI* outViewport)
{
   *outViewport = viewPort;
}

// Multiplies onto the current matrix without loading identity, so the caller selects and resets
// the projection matrix first. Left and right must differ, and the viewport should be set
// beforehand because its width enters the scale.
void dglSetFrustum(F64 left, F64 right, F64 bottom, F64 top, F64 nearPlane, F64 farPlane, bool ortho)
{
   frustLeft = left;
   frustRight = right;
   frustBottom = bottom;
   frustTop = top;
   frustNear = nearPlane;
   frustFar = farPlane;
   isOrtho = ortho;
   if (ortho)
   {
      glOrthof((GLfloat)left, (GLfloat)right, (GLfloat)bottom, (GLfloat)top, (GLfloat)nearPlane, (GLfloat)farPlane);
      // Pixels per world unit, the same at any depth: a 640-pixel viewport over 10 units gives 64.
      worldToScreenScale = (F32)((F64)viewPort.extent.x / (right - left));
   }
   else
   {
      glFrustumf((GLfloat)left, (GLfloat)right, (GLfloat)bottom, (GLfloat)top, (GLfloat)nearPlane,
                 (GLfloat)farPlane);
      // Pixels covered by one unit at distance one: 640 pixels, near 1 and a width from -1 to 1
      // give 320. Dividing by the distance gives the size further away.
      worldToScreenScale = (F32)((F64)viewPort.extent.x * nearPlane / (right - left));
   }
   // Multiplied last, so it acts on vertices first and turns engine axes into GL axes before the
   // projection.
   glMultMatrixf(darkToOGLCoord);
}

F32 dglGetWorldToScreenScale()
{
   return worldToScreenScale;
}

F32 dglGetPixelScale()
{
   return pixelScale;
}

void dglLoadMatrix(const MatrixF* m)
{
   // MatrixF is row by row, GL column by column.
   MatrixF& matrix = const_cast<MatrixF&>(*m);
   // Transposes the caller's matrix in place instead of copying it. The second transpose undoes
   // this, so the two must stay paired around the GL call, and the matrix must lie in writable
   // memory.
   matrix.transpose();
   glLoadMatrixf((const F32*)matrix);
   matrix.transpose();
}

void dglMultMatrix(const MatrixF* m)
{
   MatrixF& matrix = const_cast<MatrixF&>(*m);
   matrix.transpose();
   glMultMatrixf((const F32*)matrix);
   matrix.transpose();
}

void dglGetModelview(MatrixF* m)
{
   // GL fills the matrix column by column; the transpose brings it into MatrixF's row order.
   glGetFloatv(GL_MODELVIEW_MATRIX, (F32*)*m);
   m->transpose();
}

//------------------------------------------------------------------ rectangles and lines

void dglDrawRectFill(const Point2I& upperL, const Point2I& lowerR, const ColorI& color)
{
   beginUntextured(color);
   const F32 vertices[8] = {(F32)upperL.x, (F32)upperL.y, (F32)upperL.x, (F32)lowerR.y,
                            (F32)lowerR.x, (F32)upperL.y, (F32)lowerR.x, (F32)lowerR.y};
   drawUntextured(GL_TRIANGLE_STRIP, vertices, 4);
}

void dglDrawRectFill(const RectI& rect, const ColorI& color)
{
   // For a rectangle at 10 with extent 5 the far edge is 15, which fills pixels 10 to 14.
   dglDrawRectFill(rect.point, Point2I(rect.point.x + rect.extent.x, rect.point.y + rect.extent.y), color);
}

void dglDrawRect(const Point2I& upperL, const Point2I& lowerR, const ColorI& color)
{
   // The four one-pixel sides as filled strips: a line loop's end pixels
   // are left to the rasteriser, strips light exactly the columns upperL.x
   // and lowerR.x and the rows upperL.y and lowerR.y between the corners.
   beginUntextured(color);
   // Adding one turns the last lit pixel into an outer edge: corners (2, 3) and (6, 7) give l = 2,
   // t = 3, r = 7, b = 8.
   const F32 l = (F32)upperL.x, t = (F32)upperL.y, r = (F32)lowerR.x + 1.0f, b = (F32)lowerR.y + 1.0f;
   // Top, bottom, left, right. The first two span the full width and own the corners; the side
   // strips start one pixel lower and stop one pixel higher, so they do not blend over the corners
   // again.
   const F32 sides[4][4] = {{l, t, r, t + 1.0f},
                            {l, b - 1.0f, r, b},
                            {l, t + 1.0f, l + 1.0f, b - 1.0f},
                            {r - 1.0f, t + 1.0f, r, b - 1.0f}};
   // A rectangle one or two pixels tall has no side strips; one pixel tall,
   // its bottom row is its top row (drawn once, so blending stays even).
   const U32 sideCount = (b - t > 2.0f) ? 4 : (b - t > 1.0f ? 2 : 1);
   // Room for four strips of two triangles, six vertices of two floats each. As n counts floats,
   // half of it is the vertex count: 24 for four strips.
   F32 vertices[4 * 6 * 2];
   U32 n = 0;
   for (U32 i = 0; i < sideCount; i++)
   {
      const F32* side = sides[i];
      const F32 x0 = side[0], y0 = side[1], x1 = side[2], y1 = side[3];
      const F32 corners[12] = {x0, y0, x0, y1, x1, y0, x1, y0, x0, y1, x1, y1};
      for (F32 c : corners)
         vertices[n++] = c;
   }
   drawUntextured(GL_TRIANGLES, vertices, (GLsizei)(n / 2));
}

void dglDrawRect(const RectI& rect, const ColorI& color)
{
   // The minus one converts an extent to the last lit pixel, so the outline lies on the outermost
   // pixels of the area that dglDrawRectFill fills for the same rectangle.
   dglDrawRect(rect.point, Point2I(rect.point.x + rect.extent.x - 1, rect.point.y + rect.extent.y - 1), color);
}

void dglDrawLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
{
   beginUntextured(color);
   // The half moves both ends to pixel centres, away from the borders between pixels where
   // rasterising is ambiguous.
   const F32 vertices[4] = {(F32)x1 + 0.5f, (F32)y1 + 0.5f, (F32)x2 + 0.5f, (F32)y2 + 0.5f};
   drawUntextured(GL_LINES, vertices, 2);
}

void dglDrawLine(const Point2I& startPt, const Point2I& endPt, const ColorI& color)
{
   dglDrawLine(startPt.x, startPt.y, endPt.x, endPt.y, color);
}

//------------------------------------------------------------------ bitmaps

void dglDrawBitmapStretchSR(TextureObject* texture, const RectI& dest, const RectI& source, const U32 flip,
                            F32 angle, bool fill)
{
   if (!texture || dest.extent.x < 1 || dest.extent.y < 1)
      return;

   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, glNameOf(texture));

   if (fill)
   {
      // With the blend mode the texture's colour mixes the vertex colour and this constant. Both
      // are the modulation colour, so the mix yields that colour whatever the texel: 0.8 x 0.75 +
      // 0.8 x 0.25 = 0.8. The texture's alpha still shapes the result, giving a flat silhouette.
      const GLfloat envColor[4] = {sg_bitmapModulation.red / 255.0f, sg_bitmapModulation.green / 255.0f,
                                   sg_bitmapModulation.blue / 255.0f, sg_bitmapModulation.alpha / 255.0f};
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColor);
   }
   else
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

   // Source rectangles are in texels of the padded texture, not fractions of the image: an image
   // 100 wide in a texture 128 wide ends at u = 100 / 128 = 0.78125. A size of zero counts as 1 to
   // avoid dividing by it.
   const F32 texW = (F32)(texture->paddedWidth ? texture->paddedWidth : 1);
   const F32 texH = (F32)(texture->paddedHeight ? texture->paddedHeight : 1);
   F32 u0 = source.point.x / texW;
   F32 u1 = (source.point.x + source.extent.x) / texW;
   F32 v0 = source.point.y / texH;
   F32 v1 = (source.point.y + source.extent.y) / texH;
   // Mirroring only exchanges texture coordinates, so the destination corners and the rotation are
   // unaffected.
   if (flip & GFlip_X)
      std::swap(u0, u1);
   if (flip & GFlip_Y)
      std::swap(v0, v1);

   F32 vertices[8] = {(F32)dest.point.x,
                      (F32)dest.point.y,
                      (F32)(dest.point.x + dest.extent.x),
                      (F32)dest.point.y,
                      (F32)dest.point.x,
                      (F32)(dest.point.y + dest.extent.y),
                      (F32)(dest.point.x + dest.extent.x),
                      (F32)(dest.point.y + dest.extent.y)};
   if (angle != 0.0f)
   {
      // Clockwise on screen (y grows downwards) about the centre.
      const F32 cx = dest.point.x + dest.extent.x * 0.5f;
      const F32 cy = dest.point.y + dest.extent.y * 0.5f;
      F32 s, c;
      mSinCos(mDegToRad(angle), s, c);
      // Rotates the corners as offsets from the centre. At 90 degrees, offset (-10, -5) becomes
      // (5, -10): the top left corner moves to the top right.
      for (U32 i = 0; i < 8; i += 2)
      {
         const F32 dx = vertices[i] - cx, dy = vertices[i + 1] - cy;
         vertices[i] = cx + dx * c - dy * s;
         vertices[i + 1] = cy + dx * s + dy * c;
      }
   }
   // Listed in the same corner order as vertices: top left, top right, bottom left, bottom right.
   const F32 texCoords[8] = {u0, v0, u1, v0, u0, v1, u1, v1};

   glColor4ub(sg_bitmapModulation.red, sg_bitmapModulation.green, sg_bitmapModulation.blue,
              sg_bitmapModulation.alpha);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

   if (fill)
   {
      const GLfloat clearColor[4] = {0, 0, 0, 0};
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, clearColor);
   }
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}

void dglDrawBitmapSR(TextureObject* texture, const Point2I& dstPt, const RectI& srcRect, const U32 flip)
{
   // Uses the source extent for the destination, so texels map to pixels one to one.
   dglDrawBitmapStretchSR(texture, RectI(dstPt, srcRect.extent), srcRect, flip, 0.0f, false);
}

void dglDrawBitmapStretch(TextureObject* texture, const RectI& dstRect, const U32 flip, F32 angle, bool fill)
{
   // Needed here although the called function tests again, because the image size is read from the
   // texture first.
   if (!texture)
      return;
   dglDrawBitmapStretchSR(texture, dstRect, RectI(0, 0, (S32)texture->imageWidth, (S32)texture->imageHeight), flip,
                          angle, fill);
}

void dglDrawBitmap(TextureObject* texture, const Point2I& at, const U32 flip)
{
   if (!texture)
      return;
   const RectI whole(0, 0, (S32)texture->imageWidth, (S32)texture->imageHeight);
   dglDrawBitmapStretchSR(texture, RectI(at, whole.extent), whole, flip, 0.0f, false);
}

// Draws with whatever texture, colour and blending are current, so the caller sets them up. The
// angle goes to EulerF as given, without the conversion from degrees done in
// dglDrawBitmapStretchSR.
void dglDraw2DSquare(const Point2F& center, F32 size, F32 angle)
{
   const F32 h = size * 0.5f;
   // Corners are placed around the origin so that the rotation turns the square about its own
   // centre; the centre is added afterwards. Without rotation, size 10 at (50, 50) spans 45 to 55.
   Point3F corners[4] = {Point3F(-h, -h, 0), Point3F(h, -h, 0), Point3F(-h, h, 0), Point3F(h, h, 0)};
   MatrixF rotation(EulerF(0.0f, 0.0f, angle));
   for (U32 i = 0; i < 4; i++)
   {
      rotation.mulP(corners[i]);
      gVertexFloats[i * 2] = corners[i].x + center.x;
      gVertexFloats[i * 2 + 1] = corners[i].y + center.y;
   }
   static const F32 squareTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
   dMemcpy(gTextureVerts, squareTexCoords, sizeof(gTextureVerts));
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(2, GL_FLOAT, 0, gVertexFloats);
   glTexCoordPointer(2, GL_FLOAT, 0, gTextureVerts);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
