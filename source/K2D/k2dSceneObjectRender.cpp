// Scene objects on screen: the blend state an object applies before it
// draws, the viewport test of the scene's render pass, and the debug
// overlays the base renderObject draws in world coordinates.

#include "K2D/k2dSceneObject.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"
#include "platform/platformGL.h"

//------------------------------------------------------------------ blending

void k2dSceneObject::setBlendColourString(S32 argc, const char** argv)
{
   // Two call forms are taken, with argv[2] as the first value. One argument must be a string of
   // three or four elements, which the string overload then reads. Three or more separate
   // arguments are red, green, blue and an optional alpha, so an argc of 5 gives alpha 1 and an
   // argc of 6 reads argv[5]. Two separate values (argc 4) fit neither form and end at the
   // warning, with the colour left as it was.
   if (argc <= 3)
   {
      const char* text = argc == 3 ? argv[2] : "";
      const U32 count = k2dStringElements::getStringElementCount(text);
      if (count == 3 || count == 4)
      {
         setBlendColourString(text);
         return;
      }
   }
   else if (argc >= 5)
   {
      const F32 alpha = argc >= 6 ? dAtof(argv[5]) : 1.0f;
      setBlendColour(ColorF(dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]), alpha));
      return;
   }
   Con::warnf("k2dSceneObject::setBlendColour() - Invalid Number of parameters!");
}

// Sets the GL state for drawing at once; getBatchBlend gives the same choice to a render batch as
// data. Both branches set the colour as well as the blend switch, so the colour of whatever was
// drawn before does not tint this object.
void k2dSceneObject::setBlendOptions()
{
   if (mBlending)
   {
      glEnable(GL_BLEND);
      // Unknown factors are stored as -1 and reach GL as they are: GL
      // refuses them and keeps its previous factors.
      glBlendFunc((GLenum)mSrcBlendFactor, (GLenum)mDstBlendFactor);
      glColor4f(mBlendColour.red, mBlendColour.green, mBlendColour.blue, mBlendColour.alpha);
   }
   else
   {
      glDisable(GL_BLEND);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   }
}

void k2dSceneObject::getBatchBlend(k2dRenderBatch::State& state, ColorF& colour) const
{
   // With blending off the two factors in the state keep what the caller had there; the flag and
   // the white colour are still written.
   state.blending = mBlending;
   if (mBlending)
   {
      state.srcFactor = mSrcBlendFactor;
      state.dstFactor = mDstBlendFactor;
      colour = mBlendColour;
   }
   else
      colour.set(1.0f, 1.0f, 1.0f, 1.0f);
}

// Leaves the same GL state as the branch of setBlendOptions for an object without blending:
// blending off, opaque white.
void k2dSceneObject::resetBlendOptions()
{
   glDisable(GL_BLEND);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

//------------------------------------------------------------------ viewport

bool k2dSceneObject::getIsInViewport(const RectF& view, RectF& clip) const
{
   // The overlap of the two rectangles runs from the larger of the near edges to the smaller of
   // the far ones. A view spanning 0 to 100 and a box spanning 90 to 120 give 90 to 100, a width
   // of 10.
   const RectF& box = mWorldClipRectangle;
   const F32 left = getMax(view.point.x, box.point.x);
   const F32 top = getMax(view.point.y, box.point.y);
   const F32 right = getMin(view.point.x + view.extent.x, box.point.x + box.extent.x);
   const F32 bottom = getMin(view.point.y + view.extent.y, box.point.y + box.extent.y);
   // The result is written to clip even when there is no overlap, and its extent can then be
   // negative: a box starting at 110 against a view ending at 100 gives -10. Callers must test the
   // return value before using clip. Rectangles that merely touch have extent 0 and count as
   // outside.
   clip = RectF(left, top, right - left, bottom - top);
   return clip.extent.x > 0.0f && clip.extent.y > 0.0f;
}

//------------------------------------------------------------------ debug overlays

namespace
{
void lineColour(U8 r, U8 g, U8 b)
{
   glColor4f(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

void drawPoints(GLenum mode, const k2dVector* points, U32 count)
{
   // The array can live on the stack because glDrawArrays reads client memory before it returns.
   // The GL pointer must be set again for the next draw, as it is on entry here.
   F32 vertices[16];
   for (U32 i = 0; i < count && i < 8; ++i)
   {
      vertices[i * 2] = points[i].x;
      vertices[i * 2 + 1] = points[i].y;
   }
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glDrawArrays(mode, 0, (GLsizei)count);
}

void drawLine(const k2dVector& a, const k2dVector& b)
{
   const k2dVector points[2] = {a, b};
   drawPoints(GL_LINES, points, 2);
}

void drawBox(F32 left, F32 top, F32 right, F32 bottom)
{
   // The corners go round the perimeter, so the line loop draws four sides and no diagonal.
   const k2dVector points[4] = {k2dVector(left, top), k2dVector(right, top), k2dVector(right, bottom),
                                k2dVector(left, bottom)};
   drawPoints(GL_LINE_LOOP, points, 4);
}
} // namespace

void k2dSceneObject::renderObject(const RectF&, const RectF&)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene)
      return;
   // An overlay shows when either the scene's mask or the object's own mask has its bit. Bit 0x01
   // alone draws nothing here, hence the test against 2.
   const U32 mask = scene->getDebugMask() | mDebugMask;
   if (mask < 2)
      return;
   // The overlays go over what the batch holds.
   k2dRenderBatch::flush();

   // The lines take their colour from glColor4f, so the colour array has to be off, and texturing
   // is off so that no bound texture alters them.
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   glEnableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);

   const k2dVector& position = mPhysics.getPosition();
   const k2dVector& halfSize = mPhysics.getHalfSize();
   // Markers scale with the object: a fifth of its shorter side. A half size of (10, 5) gives the
   // smaller of 4 and 2, so the arms reach 2 units each way from the marked point.
   const F32 mark = getMin(0.2f * halfSize.x * 2.0f, 0.2f * halfSize.y * 2.0f);

   if (mask & 0x02)
   {
      lineColour(0, 255, 255);
      // The first outline is the box turned with the object, the second the upright rectangle that
      // encloses it. They coincide while the object is not turned.
      drawPoints(GL_LINE_LOOP, mWorldClipCorners, 4);
      lineColour(0, 128, 128);
      const RectF& r = mWorldClipRectangle;
      drawBox(r.point.x, r.point.y, r.point.x + r.extent.x, r.point.y + r.extent.y);
   }
   if (mask & 0x80)
   {
      // The sort point is in half-size units from the position: (0, 1) lies on the box's edge at
      // position.y + halfSize.y.
      const k2dVector centre(position.x + mSortPoint.x * halfSize.x, position.y + mSortPoint.y * halfSize.y);
      lineColour(128, 0, 128);
      drawLine(centre - k2dVector(mark, mark), centre + k2dVector(mark, mark));
      drawLine(centre + k2dVector(-mark, mark), centre + k2dVector(mark, -mark));
   }
   if ((mask & 0x20) && (mCollisionActiveSend || mCollisionActiveReceive) && !mCollisionSuppress)
   {
      lineColour(0, 255, 0);
      mPhysics.renderCollisionBounds();
   }
   if (mask & 0x40)
   {
      mPhysics.setCollisionHistoryActive(true);
      mPhysics.renderCollisionHistory();
   }
   else if (mPhysics.getCollisionHistoryActive())
   {
      // Off again: the history stops and is emptied.
      mPhysics.setCollisionHistoryActive(false);
      mPhysics.getCollisionHistory().clear();
   }
   if (mask & 0x04)
   {
      lineColour(255, 255, 0);
      for (U32 i = 0; i < mMountNodes.size(); ++i)
      {
         const k2dVector& p = mMountNodes[i].mWorldMountPosition;
         drawLine(p - k2dVector(mark, 0.0f), p + k2dVector(mark, 0.0f));
         drawLine(p - k2dVector(0.0f, mark), p + k2dVector(0.0f, mark));
      }
   }
   if ((mask & 0x08) && mMountedTo)
   {
      // Only while the link point is there: it can go before the mount does.
      if (const tMountNode* node = mMountedTo->getMountNode(mMountToID))
      {
         // Two lines meet at the link point: red from this object, pink from the object it is
         // mounted to.
         lineColour(255, 0, 0);
         drawLine(position, node->mWorldMountPosition);
         lineColour(255, 0, 128);
         drawLine(mMountedTo->getParentPhysics().getPosition(), node->mWorldMountPosition);
      }
   }
   if ((mask & 0x10) && mWorldLimitMode != WORLD_LIMIT_OFF)
   {
      lineColour(255, 255, 255);
      drawBox(mWorldLimitMin.x, mWorldLimitMin.y, mWorldLimitMax.x, mWorldLimitMax.y);
   }
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
