// The scene-object button: choosing the object, the pointer callbacks and
// drawing the object through a view fitted to it.

#include "KVB/guiK2DObjectCtrl.h"

#include <cmath>

#include "K2D/k2dSceneObject.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"

// Draws one 2D scene object as the picture of a radio-style button and passes pointer events on to
// script. setSceneObject turns a name or id into a held reference, which onRender reads on each
// frame. onRender paints the background, has renderSceneObject draw the object through a temporary
// projection and viewport, and then adds the caption and the child controls. onWake records
// whether the profile has enough border bitmaps, and both backgrounds in onRender depend on that
// flag. Script callbacks go through callSurviving, so the inherited handling that follows runs
// only if the button still exists.
IMPLEMENT_CONOBJECT(guiK2DObjectCtrl);

namespace
{
/// Border sets of the profile's bitmap array for each look.
enum
{
   BorderNormal = 1,
   BorderHover = 2,
   BorderPressed = 3,
   BorderPicture = 4
};

bool hasArea(const RectI& r)
{
   return r.extent.x > 0 && r.extent.y > 0;
}
}

guiK2DObjectCtrl::guiK2DObjectCtrl()
   : mSceneObjectName(StringTable->insert("")), mRenderMargin(0), mCaption(StringTable->insert("", true)),
     mHasBorderBitmaps(false)
{
   mButtonType = ButtonTypeRadio;
   mStateOn = false;
}

void guiK2DObjectCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("guiK2DObjectCtrl");
   addField("renderMargin", TypeS32, Offset(mRenderMargin, guiK2DObjectCtrl));
   // The field stores only the name; the object is looked up when setSceneObject runs, which
   // inspectPostApply does after an edit.
   addField("sceneObject", TypeString, Offset(mSceneObjectName, guiK2DObjectCtrl));
   endGroup("guiK2DObjectCtrl");
}

void guiK2DObjectCtrl::setSceneObject(const char* name)
{
   // Cleared first, so a lookup that fails cannot leave the previous object on show.
   mSelectedSceneObject = nullptr;
   mSceneObjectName = StringTable->insert(name ? name : "");
   // Null or empty text skips the lookup, and a found object of another class casts to null, so
   // both end with no picture.
   if (name && *name)
      mSelectedSceneObject = dynamic_cast<k2dSceneObject*>(Sim::findObject(name));
   setUpdate();
}

void guiK2DObjectCtrl::setCaption(const char* caption)
{
   // A null caption keeps the current text. The second insert argument makes the entry case
   // sensitive, so the caption keeps its own capitals.
   if (caption)
      mCaption = StringTable->insert(caption, true);
}

void guiK2DObjectCtrl::inspectPostApply()
{
   GuiControl::inspectPostApply();
   setSceneObject(mSceneObjectName);
}

bool guiK2DObjectCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   // The four border sets take nine bitmaps each, hence 36. With fewer, or with no profile,
   // onRender uses flat fills.
   mHasBorderBitmaps = profile && profile->constructBitmapArray() >= 36;
   setActive(true);
   return true;
}

void guiK2DObjectCtrl::onSleep()
{
   GuiControl::onSleep();
}

//---------------------------------------------------------------- pointer

bool guiK2DObjectCtrl::callSurviving(const char* method)
{
   // A script that deletes the button ends the handling.
   SimObjectPin pin(this);
   // The pin has to span both the call and the check, because isAlive is asked about an object the
   // script may just have deleted.
   Con::executef(this, 1, method);
   return isAlive(this);
}

void guiK2DObjectCtrl::onMouseUp(const GuiEvent& event)
{
   // Even click counts are double clicks: 2 and 4 report, 1 and 3 do not. Zero is tested
   // separately because 0 % 2 is also 0.
   if (mDepressed && event.mouseClickCount && !(event.mouseClickCount % 2) && !callSurviving("onDoubleClick"))
      return;
   Parent::onMouseUp(event);
}

void guiK2DObjectCtrl::onMouseDragged(const GuiEvent& event)
{
   if (callSurviving("onMouseDragged"))
      GuiControl::onMouseDragged(event);
}

void guiK2DObjectCtrl::onMouseEnter(const GuiEvent& event)
{
   if (callSurviving("onMouseEnter"))
      Parent::onMouseEnter(event);
}

void guiK2DObjectCtrl::onMouseLeave(const GuiEvent& event)
{
   if (callSurviving("onMouseLeave"))
      Parent::onMouseLeave(event);
}

//---------------------------------------------------------------- drawing

void guiK2DObjectCtrl::renderSceneObject(k2dSceneObject* object, RectI v, const RectI& o)
{
   // Nothing to map from or to: no picture (and no degenerate projection).
   const k2dVector& size = object->getParentPhysics().getSize();
   // The negated comparisons also reject NaN, which a test such as size.x <= 0 would let through.
   if (!hasArea(v) || !hasArea(o) || !(size.x > 0.0f && size.y > 0.0f) || !std::isfinite(size.x) ||
       !std::isfinite(size.y))
      return;

   const k2dVector* corners = object->getWorldClipCorners();
   const F32 left = corners[0].x, right = corners[1].x, top = corners[0].y, bottom = corners[2].y;
   // World units per pixel of O, used to move the object's edges to the edges of V. With O at 10
   // and 100 wide, V at 20 and 50 wide, and the object from 0 to 200, sx is 2, viewLeft is 20 and
   // viewRight is 200 - 40 * 2 = 120.
   const F32 sx = (right - left) / (F32)o.extent.x;
   const F32 sy = (bottom - top) / (F32)o.extent.y;
   const F32 viewLeft = left + (F32)(v.point.x - o.point.x) * sx;
   const F32 viewRight = right + (F32)(v.point.x + v.extent.x - o.extent.x - o.point.x) * sx;
   const F32 viewTop = top + (F32)(v.point.y - o.point.y) * sy;
   const F32 viewBottom = bottom + (F32)(v.point.y + v.extent.y - o.extent.y - o.point.y) * sy;

   // The picture keeps the object's aspect, centred in V.
   if (size.x <= size.y)
   {
      // A 2 by 4 object in a V 100 pixels wide gets w = 50 and starts 25 pixels further right. The
      // world range was taken from the full V above, so only the viewport narrows.
      const S32 w = mSaturateS32((F32)v.extent.x * (size.x / size.y));
      v.point.x += (v.extent.x - w) / 2;
      v.extent.x = w;
   }
   else
   {
      const S32 h = mSaturateS32((F32)v.extent.y * (size.y / size.x));
      v.point.y += (v.extent.y - h) / 2;
      v.extent.y = h;
   }

   // Sorted so that the view rectangle has a positive extent even if the corners come in reverse
   // order.
   const F32 minX = getMin(viewLeft, viewRight), maxX = getMax(viewLeft, viewRight);
   const F32 minY = getMin(viewTop, viewBottom), maxY = getMax(viewTop, viewBottom);
   // V is tested again because fitting a very thin object can bring one side down to zero pixels.
   if (!hasArea(v) || !(maxX > minX) || !(maxY > minY) || !std::isfinite(maxX - minX) ||
       !std::isfinite(maxY - minY))
      return;
   const RectF worldView(minX, minY, maxX - minX, maxY - minY);

   RectI savedViewport;
   dglGetViewport(&savedViewport);
   iPhoneGLMatrixMode(GL_PROJECTION);
   iPhoneGLPushMatrix();
   glLoadIdentity();
   // World y grows downwards, as in the scene window.
   glOrthof(minX, maxX, maxY, minY, 0.0f, 32.0f);
   dglSetViewport(v);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   iPhoneGLPushMatrix();
   glLoadIdentity();
   // Fully transparent pixels are dropped, so they write nothing.
   glEnable(GL_ALPHA_TEST);
   glAlphaFunc(GL_GREATER, 0.0f);

   object->renderObject(worldView, worldView);

   glDisable(GL_DEPTH_TEST);
   glDisable(GL_ALPHA_TEST);
   // Each matrix stack is selected before its pop, whatever mode the object left, and modelview
   // stays current for the drawing that follows.
   iPhoneGLMatrixMode(GL_MODELVIEW);
   iPhoneGLPopMatrix();
   iPhoneGLMatrixMode(GL_PROJECTION);
   iPhoneGLPopMatrix();
   iPhoneGLMatrixMode(GL_MODELVIEW);
   dglSetViewport(savedViewport);
}

void guiK2DObjectCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   RectI bounds(offset, getExtent());

   // Bitmap borders are drawn unmodulated, whatever text came before.
   dglClearBitmapModulation();
   if (profile->mOpaque)
   {
      const bool pressed = mDepressed || mStateOn;
      // Pressed or switched on wins over hover. Without bitmaps, both of those looks share the
      // highlight fill.
      const S32 set = pressed ? BorderPressed : mMouseOver ? BorderHover : BorderNormal;
      if (mHasBorderBitmaps)
         renderSizableBitmapBordersFilled(bounds, set, profile);
      else
         dglDrawRectFill(bounds, set == BorderNormal ? profile->mFillColor : profile->mFillColorHL);
   }

   k2dSceneObject* object = mSelectedSceneObject;
   // A frame without an object clears the name, including one that setSceneObject kept after
   // finding nothing.
   if (!object)
      mSceneObjectName = StringTable->insert("");
   else
   {
      RectI v = updateRect;
      v.inset(mRenderMargin, mRenderMargin);
      RectI o = bounds;
      o.inset(mRenderMargin, mRenderMargin);
      // The margin can use up the whole update rectangle, in which case no picture background is
      // drawn.
      if (profile->mOpaque && hasArea(v))
      {
         if (mHasBorderBitmaps)
            renderSizableBitmapBordersFilled(v, BorderPicture, profile);
         else
            dglDrawRectFill(v, profile->mFillColorNA);
      }
      renderSceneObject(object, v, o);
   }

   // The caption over the lower part: a black shadow, then the font colour.
   RectI caption(offset.x, offset.y + getExtent().y / 8, getExtent().x, getExtent().y);
   // The shadow's rectangle is inset by one pixel and the text's by two, so their origins differ
   // by one pixel each way.
   caption.inset(1, 1);
   dglSetBitmapModulation(ColorF(ColorI(0, 0, 0, 255)));
   renderJustifiedText(caption.point, caption.extent, mCaption);
   caption.inset(1, 1);
   dglSetBitmapModulation(ColorF(profile->mFontColors[GuiControlProfile::BaseColor]));
   renderJustifiedText(caption.point, caption.extent, mCaption);
   dglClearBitmapModulation();

   renderChildControls(offset, updateRect);
}

//---------------------------------------------------------------- script interface

ConsoleMethod(guiK2DObjectCtrl, setSceneObject, void, 3, 3,
              "(string obj) Set the K2D sceneObject displayed in the control.@param obj Either the object's ID or "
              "its name.@return No return value.")
{
   object->setSceneObject(argv[2]);
}

ConsoleMethod(guiK2DObjectCtrl, getSceneObject, const char*, 2, 2,
              "() \n@return Returns displaying sceneobject id")
{
   k2dSceneObject* shown = object->getSceneObject();
   if (!shown)
      return "";
   // The text must outlive this call, so it goes into the console's return buffer and not a local
   // array.
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%d", shown->getId());
   return buffer;
}

ConsoleMethod(guiK2DObjectCtrl, setCaption, void, 3, 3,
              "(string caption) Sets the object caption to specified string.\n@return No return value.")
{
   object->setCaption(argv[2]);
}
