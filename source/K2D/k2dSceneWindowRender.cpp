// The scene window's frame: the camera view projected onto the part of the
// window being updated (scene y down), the shake, the scene's layers, the
// debug banner and the child controls.

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/core/guiTypes.h"
#include "platform/platformGL.h"

// Draws one frame in a fixed order: camera, projection, scene, debug banner, child controls, then
// the caller's viewport. Everything after renderView goes through the guarded pointers, because
// the scene or this window may be gone by then.
void k2dSceneWindow::onRender(Point2I offset, const RectI& updateRect)
{
   k2dSceneGraph* scene = mSceneGraph;
   if (!scene)
      return;
   // A window of no area shows nothing (and must not divide by its size).
   const Point2I& extent = getExtent();
   // Both sizes are divisors further down: the window extent in the scale, the update extent in
   // the shake.
   if (extent.x <= 0 || extent.y <= 0 || updateRect.extent.x <= 0 || updateRect.extent.y <= 0)
      return;

   // Stays set only while the scene draws; it is cleared after renderView through the guarded
   // scene pointer.
   scene->setCurrentRenderWindow(this);
   calculateCameraView(mCameraCurrent);

   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   RectI savedViewport;
   dglGetViewport(&savedViewport);

   const k2dVector& min = mCameraCurrent.mSceneMin;
   const k2dVector& max = mCameraCurrent.mSceneMax;
   // Scene units per window pixel. A view 100 units wide in a 400 pixel window gives 0.25, so an
   // update rectangle starting 40 pixels in has its left edge at min.x + 10. Partial updates
   // therefore show the same scale and place as a full one.
   const F32 sx = (max.x - min.x) / (F32)extent.x;
   const F32 sy = (max.y - min.y) / (F32)extent.y;
   const F32 dx = (F32)(updateRect.point.x - offset.x);
   const F32 dy = (F32)(updateRect.point.y - offset.y);
   F32 left = min.x + sx * dx;
   F32 right = min.x + sx * (dx + (F32)updateRect.extent.x);
   F32 top = min.y + sy * dy;
   F32 bottom = min.y + sy * (dy + (F32)updateRect.extent.y);

   // The shake strength is in pixels of the update rectangle. With an area 100 wide, a rectangle
   // of 400 pixels and a shake of 8, kx is 100 / 400 * 8 * 0.5 = 1, so the offset falls between -1
   // and 1 scene units.
   if (mCameraShaking)
   {
      const RectF& area = mCameraCurrent.mDestinationArea;
      const F32 kx = (area.extent.x / (F32)updateRect.extent.x) * mCurrentShake * 0.5f;
      const F32 ky = (area.extent.y / (F32)updateRect.extent.y) * mCurrentShake * 0.5f;
      const F32 r1 = gK2DRandomGenerator.randF();
      const F32 r2 = gK2DRandomGenerator.randF();
      mCameraShakeOffset = k2dVector(-kx + 2.0f * kx * r1, -ky + 2.0f * ky * r2);
      // All four edges move by the same offset, so the view shifts without changing size.
      left += mCameraShakeOffset.x;
      right += mCameraShakeOffset.x;
      top += mCameraShakeOffset.y;
      bottom += mCameraShakeOffset.y;
   }

   // Bottom holds the larger y, which puts growing scene y further down the screen.
   glOrthof(left, right, bottom, top, 0.0f, 32.0f);
   dglSetViewport(updateRect);

   iPhoneGLMatrixMode(GL_MODELVIEW);
   iPhoneGLPushMatrix();
   glLoadIdentity();
   // Fragments whose alpha is zero are dropped. Depth testing is off, so what is drawn later
   // covers what was drawn earlier.
   glEnable(GL_ALPHA_TEST);
   glAlphaFunc(GL_GREATER, 0.0f);
   glDisable(GL_DEPTH_TEST);

   k2dSceneObject* hidden = mDontRenderObject;
   // Remembers whether the object was visible, so that one already hidden is not switched on after
   // the frame.
   const bool hide = hidden && hidden->getVisible();
   if (hide)
      hidden->setVisible(false);

   // The scene's scripts (its update callback, tile scripts) may delete the
   // object, the scene or this window as it draws.
   SimObjectPtr<k2dSceneWindow> alive(this);
   SimObjectPtr<k2dSceneGraph> sceneAlive(scene);
   // A copy, so the rectangle handed to the scene does not depend on this window surviving the
   // call.
   const RectF view = mCameraCurrent.mDestinationArea;
   scene->renderView(view, mRenderLayerMask, mRenderGroupMask, scene->getDebugStats());

   glDisable(GL_ALPHA_TEST);
   // The matrix mode is selected again so that the pop matches the modelview push above, whatever
   // mode the drawing left behind.
   iPhoneGLMatrixMode(GL_MODELVIEW);
   iPhoneGLPopMatrix();

   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

   if (!alive.isNull())
   {
      // Reads the member again, since the local pointer may be stale once scripts have run.
      if (hide && mDontRenderObject)
         mDontRenderObject->setVisible(true);
      if (sceneAlive && (sceneAlive->mDebugMask & 0x01))
         renderDebugBanner(updateRect);
   }
   if (sceneAlive)
      sceneAlive->setCurrentRenderWindow(nullptr);
   // Child controls are drawn after the scene and so lie over it. A true result asks for another
   // update of this window.
   if (!alive.isNull() && renderChildControls(offset, updateRect))
      setUpdate();
   // Uses only a local, so the viewport is put back even when the window was deleted during the
   // frame.
   dglSetViewport(savedViewport);
}

//------------------------------------------------------------------ debug banner

void k2dSceneWindow::setDefaultFont()
{
   mDebugFont = GFont::create("Lucida Console", 12, GuiControlProfile::sFontCacheDirectory, 0);
}

// When the requested font can't be created, the default takes its place with a warning; the
// colours are applied in either case.
void k2dSceneWindow::setDebugBanner(const char* fontName, U32 fontSize, const ColorF& textColour,
                                    const ColorF& bannerColour)
{
   mDebugFont = GFont::create(fontName, fontSize, GuiControlProfile::sFontCacheDirectory, 0);
   if (mDebugFont.isNull())
   {
      setDefaultFont();
      Con::warnf("k2dSceneWindow::setDebugFont() - Invalid font selected! '%s' (%d). (Using default)", fontName,
                 (S32)fontSize);
   }
   mDebugTextColour = textColour;
   mDebugBannerColour = bannerColour;
}

void k2dSceneWindow::renderDebugBanner(const RectI& updateRect)
{
   k2dSceneGraph* scene = mSceneGraph;
   GFont* font = mDebugFont;
   // Without a font, which setDebugBanner or setDefaultFont provides, no banner is drawn.
   if (!scene || !font)
      return;
   const S32 h = (S32)font->getHeight();

   // The banner: one quad over ten text rows, in canvas pixels.
   dglSetClipRect(updateRect);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   const F32 x0 = (F32)updateRect.point.x, y0 = (F32)updateRect.point.y;
   const F32 x1 = x0 + (F32)updateRect.extent.x, y1 = y0 + 10.0f * (F32)h;
   // Corners in strip order: top left, top right, bottom left, bottom right. GL reads this local
   // array during glDrawArrays, so the draw must happen before it leaves scope.
   const F32 quad[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
   glDisable(GL_TEXTURE_2D);
   glEnableClientState(GL_VERTEX_ARRAY);
   // With the colour array off, the single glColor4f value fills the whole quad.
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glColor4f(mDebugBannerColour.red, mDebugBannerColour.green, mDebugBannerColour.blue, mDebugBannerColour.alpha);
   glVertexPointer(2, GL_FLOAT, 0, quad);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
   glDisable(GL_BLEND);

   dglSetBitmapModulation(mDebugTextColour);
   // The range matches the cases in formatDebugBannerRow. With a font height of 12, row 2 starts 8
   // + 2 * 12 = 32 pixels below the top.
   for (S32 row = 2; row <= 9; ++row)
      dglDrawText(font, Point2I(updateRect.point.x + 8, updateRect.point.y + 8 + row * h), formatDebugBannerRow(row));
   dglClearBitmapModulation();
}

// Returns the window's own buffer, which the next call overwrites, so each row must be drawn
// before another is formatted. An unknown row or an absent scene gives an empty string.
const char* k2dSceneWindow::formatDebugBannerRow(S32 row)
{
   mDebugText[0] = '\0';
   k2dSceneGraph* scene = mSceneGraph;
   if (!scene)
      return mDebugText;
   const k2dSceneGraph::CDebugStats& s = scene->getDebugStats();
   const RectF& area = mCameraCurrent.mSourceArea;
   char* text = mDebugText;
   // Taken from the member array; sizeof(text) would give only the size of a pointer.
   const U32 size = sizeof(mDebugText);
   switch (row)
   {
   case 2:
      // The casts here and in the other rows make the arguments match %d, as a variadic call does
      // not convert them to fit the format.
      dSprintf(text, size, "TotalObj : %7.1d /", (S32)scene->getProcessObjectCount());
      break;
   case 3:
      dSprintf(text, size,
               "SceneTime: %7.1f / ActualFPS: %7.1f /    MinFPS: %7.1f  /    MaxFPS: %7.1f / DeltaFPS: %7.1f /",
               scene->getSceneTime(), Con::getFloatVariable("fps::real", 0.0f), scene->mMinFPS, scene->mMaxFPS,
               scene->mMaxFPS - scene->mMinFPS);
      break;
   case 4:
      // The position is the centre of the source area: a corner at 0 and a width of 100 print 50.
      dSprintf(text, size,
               "X-Pos    : %7.1f / Y-Pos    : %7.1f / X-Width  : %7.1f  / Y-Height : %7.1f / Zoom    : %7.1f /",
               area.point.x + area.extent.x * 0.5f, area.point.y + area.extent.y * 0.5f, area.extent.x, area.extent.y,
               mCameraCurrent.mCameraZoom);
      break;
   case 5:
      dSprintf(text, size, "X-Min    : %7.1f / Y-Min    : %7.1f / X-Max    : %7.1f  / Y-Max    : %7.1f /",
               area.point.x, area.point.y, area.point.x + area.extent.x, area.point.y + area.extent.y);
      break;
   case 6:
      dSprintf(text, size,
               "BinReloc : %7.1d / MaxReloc : %7.1d / BinCollis: %7.1d  / MaxCollis: %7.1d / BinSearch: %7.1d",
               (S32)s.objectBinRelocations, (S32)scene->getMaxBinRelocations(), (S32)s.objectBinCollisions,
               (S32)scene->getMaxBinCollisions(), (S32)s.objectBinSearches);
      break;
   case 7:
      dSprintf(text, size, "PotCol   : %7.1d / ActCol   : %7.1d / ColHit   : %7.1f%% / Contacts : %7.1d /",
               (S32)s.objectsPotentialCollisions, (S32)s.objectsActualCollisions, s.objectsHitPercCollisions,
               (S32)s.objectContacts);
      break;
   case 8:
      dSprintf(text, size, "PotRender: %7.1d / ActRender: %7.1d / RenderHit: %7.1f%% / SortedObj: %7.1d /",
               (S32)s.objectsPotentialRender, (S32)s.objectsActualRender, s.objectsHitPercRender,
               (S32)s.objectsSorted);
      break;
   case 9:
      dSprintf(text, size, "ParFree  : %7.1d / ParUsed  : %7.1d /", (S32)s.particlesFree, (S32)s.particlesUsed);
      break;
   default:
      break;
   }
   return mDebugText;
}
