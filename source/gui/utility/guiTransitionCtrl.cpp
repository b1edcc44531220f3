// The vector-field control.

#include "gui/utility/guiTransitionCtrl.h"

#include "dgl/gVectorField.h"
#include "platform/platformGL.h"

// Builds the vector field and the test texture when the control is added and frees them when it is
// removed, while the dynamic texture is a plain member. Resizing re-aims that texture at the new
// rectangle, and each tick puts its address in the static end-of-frame list.
IMPLEMENT_CONOBJECT(GuiVectorFieldCtrl);

namespace
{
const Point2I kFieldResolution(16, 21);
}

GuiVectorFieldCtrl::GuiVectorFieldCtrl() : mVectorField(nullptr), mTestTexture(nullptr)
{
}

GuiVectorFieldCtrl::~GuiVectorFieldCtrl()
{
   // Both are null if onAdd never got as far as allocating them or onRemove already ran, and
   // deleting null does nothing.
   delete mVectorField;
   delete mTestTexture;
}

bool GuiVectorFieldCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Allocated after the parent has accepted the object, so a refused add leaves both pointers
   // null.
   mVectorField = new VectorField(kFieldResolution, 1.0f, 1.0f);
   mTestTexture = new TextureHandle("common/TestMap", BitmapTexture, false);
   mDynamicTexture.setUpdateRect(mBounds);
   return true;
}

void GuiVectorFieldCtrl::onRemove()
{
   delete mVectorField;
   mVectorField = nullptr;
   delete mTestTexture;
   mTestTexture = nullptr;
   Parent::onRemove();
}

void GuiVectorFieldCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The scripts of the children and the parent may delete the control.
   SimObjectPtr<GuiVectorFieldCtrl> alive(this);
   Parent::resize(newPosition, newExtent);
   if (alive.isNull())
      return;
   mDynamicTexture.setUpdateRect(RectI(newPosition, newExtent));
   // Nothing reads the field: it is rebuilt at the same resolution.
   if (mVectorField)
   {
      delete mVectorField;
      mVectorField = new VectorField(kFieldResolution, 1.0f, 1.0f);
   }
}

void GuiVectorFieldCtrl::onRender(Point2I, const RectI&)
{
   glDisable(GL_LIGHTING);
   glEnable(GL_BLEND);
   // Undoes the enable above, so lighting and blending are both off on return.
   glDisable(GL_BLEND);
}

void GuiVectorFieldCtrl::interpolateTick(F32)
{
}

void GuiVectorFieldCtrl::processTick()
{
   // Listed once: nothing drains the list between frames.
   Vector<DynamicTexture*>& list = DynamicTexture::smUpdateAtEndOfFrame;
   for (DynamicTexture* listed : list)
      if (listed == &mDynamicTexture)
         return;
   list.push_back(&mDynamicTexture);
}

void GuiVectorFieldCtrl::advanceTime(F32)
{
}
