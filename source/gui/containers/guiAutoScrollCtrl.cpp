// The auto-scroll container's cycle: wait, scroll, wait, reset.

#include "gui/containers/guiAutoScrollCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiAutoScrollCtrl);

GuiAutoScrollCtrl::GuiAutoScrollCtrl()
   : mCanScroll(false), mTimer(0.0f), mStartDelay(3.0f), mResetDelay(5.0f), mChildBorder(10), mScrollSpeed(1.0f),
     mTickCallback(false), mContentPos(0.0f), mPlacing(false)
{
   mIsContainer = true;
   setProcessTicks(true);
}

void GuiAutoScrollCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("startDelay", TypeF32, Offset(mStartDelay, GuiAutoScrollCtrl));
   addField("resetDelay", TypeF32, Offset(mResetDelay, GuiAutoScrollCtrl));
   addField("childBorder", TypeS32, Offset(mChildBorder, GuiAutoScrollCtrl));
   addField("scrollSpeed", TypeF32, Offset(mScrollSpeed, GuiAutoScrollCtrl));
   addField("tickCallback", TypeBool, Offset(mTickCallback, GuiAutoScrollCtrl));
}

bool GuiAutoScrollCtrl::resetChild(GuiControl* control)
{
   // Told of the child's own move or sizing while placing it: the placing
   // under way finishes the job.
   if (mPlacing)
      return true;
   // The child's scripts may delete it, or this control, as it is sized.
   SimObjectPtr<GuiAutoScrollCtrl> alive(this);
   SimObjectPtr<GuiControl> child(control);
   const S32 height = control->getExtent().y;
   mPlacing = true;
   control->setPosition(Point2I(mChildBorder, mChildBorder));
   if (!alive.isNull() && !child.isNull())
   {
      const S64 width = (S64)mBounds.extent.x - 2 * (S64)mChildBorder;
      control->setExtent(Point2I((S32)(width < S32_MIN ? S32_MIN : width), height));
   }
   // Deleted by a script meanwhile, this control keeps its memory until the
   // call that began before the deletion returns.
   mPlacing = false;
   if (alive.isNull() || child.isNull())
      return !alive.isNull();

   const Point2I& pos = control->getPosition();
   mContentPos = (F32)pos.y;
   mCanScroll = (F32)pos.y + (F32)control->getExtent().y > (F32)mBounds.extent.y;
   mTimer = 0.0f;
   return true;
}

void GuiAutoScrollCtrl::advanceTime(F32 timeDelta)
{
   if (!mCanScroll)
      return;
   if (mTimer + timeDelta < mStartDelay)
   {
      mTimer += timeDelta;
      return;
   }
   if (empty())
      return;
   GuiControl* content = static_cast<GuiControl*>(at(0));

   // One step a frame while the content's bottom is at or below the limit.
   const F32 bottom = (F32)content->getPosition().y + (F32)content->getExtent().y;
   const F32 limit = (F32)mBounds.extent.y - (F32)mChildBorder;
   if (bottom >= limit)
   {
      mContentPos -= timeDelta * mScrollSpeed;
      content->setPosition(Point2I(content->getPosition().x, (S32)mContentPos));
      return;
   }

   mTimer += timeDelta;
   if (mTimer > mStartDelay + mResetDelay)
      resetChild(content);
}

void GuiAutoScrollCtrl::processTick()
{
   if (mTickCallback && isMethod("onTick"))
      Con::executef(this, 1, "onTick");
}

void GuiAutoScrollCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   resetChild(child);
}

void GuiAutoScrollCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   resetChild(child);
}

void GuiAutoScrollCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   SimObjectPtr<GuiAutoScrollCtrl> alive(this);
   Parent::resize(newPosition, newExtent);
   if (alive.isNull())
      return;
   for (U32 i = 0; i < size(); i++)
      if (!resetChild(static_cast<GuiControl*>(at(i))))
         return;
}

void GuiAutoScrollCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   mCanScroll = false;
}
