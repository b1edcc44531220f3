// The splash image.

#include "gui/controls/guiFadeinBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "platform/platformTime.h"

// Draws the bitmap through its parent and then lays a black rectangle over it whose alpha depends
// on the time since waking. onWake restarts the clock and clears the done flag, onPreRender asks
// for another drawing so the fade keeps moving, and onRender gets the alpha from overlayAlpha,
// which also raises the flag. The flag therefore changes only while the control is being drawn.
IMPLEMENT_CONOBJECT(GuiFadeinBitmapCtrl);

GuiFadeinBitmapCtrl::GuiFadeinBitmapCtrl()
   : wakeTime(0), done(false), fadeinTime(1000), waitTime(2000), fadeoutTime(1000)
{
}

GuiFadeinBitmapCtrl::~GuiFadeinBitmapCtrl()
{
}

void GuiFadeinBitmapCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("fadeinTime", TypeS32, Offset(fadeinTime, GuiFadeinBitmapCtrl));
   addField("waitTime", TypeS32, Offset(waitTime, GuiFadeinBitmapCtrl));
   addField("fadeoutTime", TypeS32, Offset(fadeoutTime, GuiFadeinBitmapCtrl));
   addField("done", TypeBool, Offset(done, GuiFadeinBitmapCtrl));
}

bool GuiFadeinBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   done = false;
   // Taken after the parent's wake has succeeded; waking again replays the whole sequence.
   wakeTime = Platform::getRealMilliseconds();
   return true;
}

void GuiFadeinBitmapCtrl::onPreRender()
{
   Parent::onPreRender();
   // Without a request on each pass the picture would stand still at one alpha.
   setUpdate();
}

void GuiFadeinBitmapCtrl::onMouseDown(const GuiEvent&)
{
   callScript("click");
}

bool GuiFadeinBitmapCtrl::onKeyDown(const GuiEvent&)
{
   callScript("click");
   return true;
}

U32 GuiFadeinBitmapCtrl::overlayAlpha(U32 elapsed)
{
   // The times compare as unsigned numbers: a negative one is very long.
   const U32 fadeIn = (U32)fadeinTime;
   const U32 wait = (U32)waitTime;
   const U32 fadeOut = (U32)fadeoutTime;
   // With the default times, 500 ms gives 255 - 127.5, cut to 127; from 1000 to 2999 ms the
   // overlay is clear; 3500 ms gives 127 again, and 4000 ms ends the sequence at 255. The strict
   // comparisons also keep a phase of zero length from dividing by zero.
   if (elapsed < fadeIn)
      return (U32)(255.0f - 255.0f * (F32)elapsed / (F32)fadeIn);
   if (elapsed < fadeIn + wait)
      return 0;
   if (elapsed < fadeIn + wait + fadeOut)
      return (U32)((F32)(elapsed - fadeIn - wait) * 255.0f / (F32)fadeOut);
   done = true;
   // With no fade-out time the image stays visible at the end instead of jumping to black.
   return fadeOut ? 255 : 0;
}

void GuiFadeinBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The children's scripts may delete the control as they draw.
   SimObjectPtr<GuiFadeinBitmapCtrl> alive(this);
   Parent::onRender(offset, updateRect);
   if (alive.isNull())
      return;
   // The unsigned difference stays right even when the millisecond counter wraps between waking
   // and drawing.
   const U32 alpha = overlayAlpha(Platform::getRealMilliseconds() - wakeTime);
   dglDrawRectFill(offset, offset + mBounds.extent, ColorI(0, 0, 0, (U8)alpha));
}
