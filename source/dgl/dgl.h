#ifndef _KORVANE_DGL_H_
#define _KORVANE_DGL_H_

// Immediate 2D drawing in canvas pixels (origin top-left, y down): filled
// and outlined rectangles, lines, bitmaps, text, the clip rectangle, the
// viewport, the frustum and the matrices. Every call sets the GL state it
// needs and draws at once; nothing is batched across calls.
//
// State the calls leave behind, which later calls rely on: rectangles and
// lines leave blending on and texturing off; bitmaps leave the vertex and
// texture-coordinate arrays on and blending and texturing off; text leaves
// the arrays, blending and texturing off.

#include "core/color.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include "platform/types.h"

class GFont;
struct TextureObject;

//------------------------------------------------------------------ colour state

/// Sets the colour that modulates bitmaps and text, and the text anchor
/// colour with it.
void dglSetBitmapModulation(const ColorF& color);
/// Sets the colour text colour code 15 returns to.
void dglSetTextAnchorColor(const ColorF& color);
void dglGetBitmapModulation(ColorF* color);
void dglGetBitmapModulation(ColorI* color);
/// Back to opaque white; the anchor colour stays.
void dglClearBitmapModulation();

//------------------------------------------------------------------ clip rectangle and matrices

/// Projects canvas pixels inside rect onto a viewport of rect (no
/// intersection here: callers intersect first). Replaces both matrices.
void dglSetClipRect(const RectI& clipRect);
const RectI& dglGetClipRect();
void dglSetViewport(const RectI& viewPort);
void dglGetViewport(RectI* outViewport);
/// Orthographic or perspective projection, then the change from the
/// engine's Z-up world to GL's Y-up one: GL (x, y, z) = engine (x, z, -y).
void dglSetFrustum(F64 left, F64 right, F64 bottom, F64 top, F64 nearPlane, F64 farPlane, bool ortho = false);
/// Pixels per world unit at the near plane of the last frustum.
F32 dglGetWorldToScreenScale();
/// The viewport width in pixels.
F32 dglGetPixelScale();
void dglLoadMatrix(const MatrixF* m);
void dglMultMatrix(const MatrixF* m);
void dglGetModelview(MatrixF* m);

//------------------------------------------------------------------ drawing

void dglDrawRectFill(const Point2I& upperL, const Point2I& lowerR, const ColorI& color);
void dglDrawRectFill(const RectI& rect, const ColorI& color);
void dglDrawRect(const Point2I& upperL, const Point2I& lowerR, const ColorI& color);
/// The outline of the last pixel row and column inside rect.
void dglDrawRect(const RectI& rect, const ColorI& color);
void dglDrawLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color);
void dglDrawLine(const Point2I& startPt, const Point2I& endPt, const ColorI& color);

/// Flip bits of the bitmap calls.
enum GFlipConstants
{
   GFlip_None = 0,
   GFlip_X = 1 << 0,
   GFlip_Y = 1 << 1,
};

/// The source rectangle of the texture's bitmap stretched onto dstRect,
/// turned clockwise by angle degrees about its centre. With fill the
/// bitmap's alpha is drawn in the modulation colour.
void dglDrawBitmapStretchSR(TextureObject* texObject, const RectI& dstRect, const RectI& srcRect,
                            const U32 in_flip = GFlip_None, F32 fSpin = 0.0f, bool bSilhouette = false);
void dglDrawBitmapSR(TextureObject* texObject, const Point2I& dstPt, const RectI& srcRect,
                     const U32 in_flip = GFlip_None);
void dglDrawBitmapStretch(TextureObject* texObject, const RectI& dstRect, const U32 in_flip = GFlip_None,
                          F32 fSpin = 0.0f, bool bSilhouette = false);
void dglDrawBitmap(TextureObject* texObject, const Point2I& in_rAt, const U32 in_flip = GFlip_None);
/// A square of the texture the caller bound, turned by spinAngle radians.
void dglDraw2DSquare(const Point2F& screenPoint, F32 width, F32 spinAngle);

/// Draws up to n characters at ptDraw; colour codes pick from colorTable
/// (entries up to maxColorIndex). Returns the pen advance in pixels.
U32 dglDrawTextN(GFont* font, const Point2I& ptDraw, const UTF16* in_string, U32 n,
                 const ColorI* colorTable = nullptr, const U32 maxColorIndex = 9, F32 rot = 0.0f);
U32 dglDrawTextN(GFont* font, const Point2I& ptDraw, const UTF8* in_string, U32 n,
                 const ColorI* colorTable = nullptr, const U32 maxColorIndex = 9, F32 rot = 0.0f);
U32 dglDrawText(GFont* font, const Point2I& ptDraw, const UTF8* in_string, const ColorI* colorTable = nullptr,
                const U32 maxColorIndex = 9, F32 rot = 0.0f);

/// Text vertex: position, texture coordinates and colour, interleaved.
struct TextVertex
{
   F32 x, y;
   F32 u, v;
   U8 r, g, b, a;
};

//------------------------------------------------------------------ shared scratch

/// Four x/y vertices and four u/v coordinates, shared with the tile-layer
/// renderer.
extern F32 gVertexFloats[8];
extern F32 gTextureVerts[8];

#endif
