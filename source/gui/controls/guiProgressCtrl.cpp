// The progress bar.

#include "gui/controls/guiProgressCtrl.h"

#include "console/console.h"
#include "dgl/dgl.h"

// Clamps each fraction it takes in, from a script value or from the bound variable before a frame,
// and stores the result as the one number that rendering turns into a width.
IMPLEMENT_CONOBJECT(GuiProgressCtrl);

GuiProgressCtrl::GuiProgressCtrl() : mProgress(0.0f)
{
}

GuiProgressCtrl::~GuiProgressCtrl()
{
}

F32 GuiProgressCtrl::clampProgress(F32 value)
{
   // NaN fails <= too, so the negated test catches it where value > 1.0f would let it through.
   if (!(value <= 1.0f))
      return 1.0f;
   if (value <= 0.0f)
      return 0.0f;
   return value;
}

const char* GuiProgressCtrl::getScriptValue()
{
   char* ret = Con::getReturnBuffer(64);
   dSprintf(ret, 64, "%g", mProgress);
   return ret;
}

void GuiProgressCtrl::setScriptValue(const char* value)
{
   mProgress = value ? clampProgress(dAtof(value)) : 0.0f;
   setUpdate();
}

void GuiProgressCtrl::onPreRender()
{
   const char* var = getVariable();
   if (!var)
      return;
   const F32 value = clampProgress(dAtof(var));
   if (value != mProgress)
   {
      mProgress = value;
      setUpdate();
   }
}

void GuiProgressCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   // Truncated to whole pixels: 200 wide at 0.25 fills 50, and at 0.004 fills none.
   const S32 width = (S32)((F32)mBounds.extent.x * mProgress);
   if (width > 0 && profile)
      dglDrawRectFill(RectI(offset, Point2I(width, mBounds.extent.y)), profile->mFillColor);
   if (profile && profile->mBorder)
      dglDrawRect(RectI(offset, mBounds.extent), profile->mBorderColor);
   Parent::onRender(offset, updateRect);
}
