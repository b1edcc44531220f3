// Drawing a 3D shape object: an orthographic view fitted to the shape's
// bounds, in a viewport (and scissor box) over the object's rectangle on
// screen, with the shape's orientation, scale and offset.

#include "K2D/k2dShape3D.h"

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "console/console.h"
#include "dgl/dgl.h"
#include "platform/platformGL.h"
#include "platform/platformApp.h"
#include "ts/tsShapeInstance.h"

namespace
{
/// The scene window drawing the object's scene, or null.
k2dSceneWindow* currentRenderWindow(k2dSceneGraphBase* sceneBase)
{
   // A null scene, another scene class or another kind of window all give null; drawShape then
   // keeps the current viewport and sets no scissor box.
   k2dSceneGraph* scene = sceneBase ? dynamic_cast<k2dSceneGraph*>(sceneBase->getSceneObject()) : nullptr;
   return scene ? dynamic_cast<k2dSceneWindow*>(scene->getCurrentRenderWindow()) : nullptr;
}

/// Resets the depth buffer inside the viewport without touching colour.
void clearDepthInViewport()
{
   static const GLfloat fan[] = {-1, -1, 0, -1, 1, 0, 1, 1, 0, 1, -1, 0};
   glEnable(GL_DEPTH_TEST);
   // GL_ALWAYS lets the quad write its depth whatever is already there.
   glDepthFunc(GL_ALWAYS);
   glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
   // The mask has to be opened again at the end, or nothing drawn afterwards would show.
   glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
   glEnableClientState(GL_VERTEX_ARRAY);
   glVertexPointer(3, GL_FLOAT, 0, fan);
   glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
   glDisableClientState(GL_VERTEX_ARRAY);
   glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}
}

void k2dShape3D::renderObject(const RectF& view, const RectF& clip)
{
   // The name is compared without regard to case. Under D3D only the 3D part is skipped; the
   // parent still draws, and otherwise it draws after the shape.
   if (mShapeInstance && dStricmp(Con::getVariable("$pref::Video::displayDevice"), "D3D") != 0)
      drawShape();
   Parent::renderObject(view, clip);
}

void k2dShape3D::drawShape()
{
   RectI savedViewport;
   dglGetViewport(&savedViewport);
   k2dSceneWindow* window = currentRenderWindow(getSceneGraph());
   if (window)
   {
      // Opposite corners go from scene to window to global pixels, each cut to whole numbers, and
      // their difference gives the viewport's size.
      const RectF& area = mWorldClipRectangle;
      k2dVector topLeft, bottomRight;
      window->sceneToWindowCoord(area.point, topLeft);
      window->sceneToWindowCoord(area.point + area.extent, bottomRight);
      const Point2I a = window->localToGlobalCoord(Point2I((S32)topLeft.x, (S32)topLeft.y));
      const Point2I b = window->localToGlobalCoord(Point2I((S32)bottomRight.x, (S32)bottomRight.y));
      const RectI viewport(a, b - a);
      dglSetViewport(viewport);
      // The object may reach past the area being drawn, so the scissor box is cut to the saved
      // viewport while the viewport keeps its full size and the shape its proportions. With no
      // overlap the box is empty and nothing shows.
      RectI scissor = viewport;
      if (!scissor.intersect(savedViewport))
         scissor.extent.set(0, 0);
      const S32 windowHeight = Platform::getWindowSize().y;
      glEnable(GL_SCISSOR_TEST);
      // OpenGL measures from the bottom edge: in a window 480 high, a box at y 50 with height 150
      // starts at 480 - 50 - 150 = 280.
      glScissor(scissor.point.x, windowHeight - scissor.point.y - scissor.extent.y, scissor.extent.x,
                scissor.extent.y);
   }

   iPhoneGLMatrixMode(GL_PROJECTION);
   iPhoneGLPushMatrix();
   glLoadIdentity();
   // There is no depth buffer to clear on this view; the pass is made all
   // the same and leaves the colours alone.
   clearDepthInViewport();

   const TSShape* shape = mShapeInstance->getShape();
   const Box3F& bounds = shape->bounds;
   // The largest scale bounds how far the shape can reach when turned. Radius 2 with scale (1, 3,
   // 1) gives s = 3 and a depth range from -6 to 60.
   const F32 s = getMax(mShapeScale.x, getMax(mShapeScale.y, mShapeScale.z));
   // Scale is left out of the view's width and height, so a scale of 2 draws the shape twice as
   // large within the same rectangle.
   const F64 halfWidth = ((F64)bounds.max.x - bounds.min.x) / 2.0;
   const F64 halfHeight = ((F64)bounds.max.y - bounds.min.y) / 2.0;
   dglSetFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, -shape->radius * s, 10.0f * shape->radius * s, true);

   iPhoneGLMatrixMode(GL_MODELVIEW);
   iPhoneGLPushMatrix();
   glLoadIdentity();
   MatrixF orientation;
   mShapeOrientation.setMatrix(&orientation);
   dglMultMatrix(&orientation);
   glScalef(mShapeScale.x, mShapeScale.y, mShapeScale.z);
   const k2dVector& size = mPhysics.getSize();
   const Point3F& c = shape->center;
   // The last transform acts first: points are centred and offset, then scaled, then turned, so
   // the offset scales and turns with the shape. An x offset of 5 on an object 10 wide moves it by
   // -0.5.
   glTranslatef(-c.x - mShapeOffset.x / size.x, -c.y - mShapeOffset.y, -c.z - mShapeOffset.z / size.y);

   glEnable(GL_DEPTH_TEST);
   glDepthFunc(GL_LEQUAL);
   mShapeInstance->setCurrentDetail(mDetailLevel, mIntraDetailLevel);
   const F32 alpha = mBlendColour.alpha;
   mShapeInstance->fadeValue = alpha;
   // An alpha of 0.5 turns the fade on; from 0.99 upwards the shape is drawn with its own
   // materials' opacity.
   mShapeInstance->fadeOverride = alpha < 0.99f;
   mShapeInstance->render();

   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   // The modelview matrix is still the current mode, so it is popped first; modelview is selected
   // again at the end for the 2D drawing that follows.
   iPhoneGLPopMatrix();
   iPhoneGLMatrixMode(GL_PROJECTION);
   iPhoneGLPopMatrix();
   iPhoneGLMatrixMode(GL_MODELVIEW);
   glDisable(GL_DEPTH_TEST);
   if (window)
   {
      dglSetViewport(savedViewport);
      glDisable(GL_SCISSOR_TEST);
   }
}
