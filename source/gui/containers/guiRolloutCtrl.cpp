// The rollout: heights, the tick animation, caption clicks and drawing.

#include "gui/containers/guiRolloutCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mathTypes.h"

#include <cmath>

// Keeps a caption bar and one content child at either of two heights, closed or open, and moves
// between them at once or over several ticks. calculateHeights derives both heights from the
// profile's pieces, the content and the margins; the instant methods, the animation and the click
// handling read its results, so it has to run after a change to any of these. animateTo only
// records a target and a step, and processTick does the moving, runs the script callback and tells
// the parent. mIsExpanded changes at the end of an animation, and onRender derives the content's
// visibility from it.
IMPLEMENT_CONOBJECT(GuiRolloutCtrl);

namespace
{
/// The pieces a rollout draws with: closed bar 0-2, open frame 3-11.
const U32 kRolloutPieces = 12;
}

GuiRolloutCtrl::GuiRolloutCtrl()
   : mCaption(StringTable->insert("")), mHeader(0, 0, 200, 20), mExpanded(0, 0, 200, 40), mMargin(2, 2),
     mIsExpanded(true), mIsAnimating(false), mCollapsing(false), mAnimateDestHeight(40), mAnimateStep(1),
     mDefaultHeight(40), mCanCollapse(true), mHasTexture(false)
{
   mBounds.set(0, 0, 200, 20);
   mIsContainer = true;
   mCanSave = false;
   // Without ticks processTick would not run, and an animation begun by animateTo would stay where
   // it started.
   setProcessTicks(true);
}

void GuiRolloutCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("Caption", TypeCaseString, Offset(mCaption, GuiRolloutCtrl));
   addField("Margin", TypePoint2I, Offset(mMargin, GuiRolloutCtrl));
   addField("DefaultHeight", TypeS32, Offset(mDefaultHeight, GuiRolloutCtrl));
   // The field exposes the opposite of the member behind it, so both directions go through
   // functions that invert the value.
   addProtectedField("Collapsed", TypeBool, Offset(mIsExpanded, GuiRolloutCtrl), &setCollapsed, &getCollapsed);
   addField("ClickCollapse", TypeBool, Offset(mCanCollapse, GuiRolloutCtrl));
}

// Returning false tells the console not to store the raw value itself; storing it would put
// "collapsed" into mIsExpanded, which means the reverse.
bool GuiRolloutCtrl::setCollapsed(void* object, const char* data)
{
   // The console hands over a SimObject pointer, so the cast passes through that type to let the
   // compiler adjust the address if the base classes need it.
   GuiRolloutCtrl* rollout = static_cast<GuiRolloutCtrl*>(static_cast<SimObject*>(object));
   if (dAtob(data))
      rollout->instantCollapse();
   else
      rollout->instantExpand();
   return false;
}

const char* GuiRolloutCtrl::getCollapsed(void* object, const char*)
{
   return static_cast<GuiRolloutCtrl*>(static_cast<SimObject*>(object))->mIsExpanded ? "0" : "1";
}

//---------------------------------------------------------------- heights

void GuiRolloutCtrl::calculateHeights()
{
   // Both rectangles start at (0, 0) in the rollout's own coordinates and span its present width.
   const S32 width = mBounds.extent.x;
   GuiControlProfile* profile = mProfile;
   S32 frame = 20;
   if (mHasTexture && profile && profile->mBitmapArrayRects.size() >= kRolloutPieces)
   {
      mHeader.set(0, 0, width, profile->mBitmapArrayRects[1].extent.y);
      frame = profile->mBitmapArrayRects[3].extent.y + profile->mBitmapArrayRects[9].extent.y;
   }
   else
      mHeader.set(0, 0, width, 20);

   GuiControl* content = empty() ? nullptr : dynamic_cast<GuiControl*>(at(0));
   // An empty rollout uses the default height, without margins. With the plain frame of 20 and
   // margins of 2, content 100 high gives 20 + 100 + 4 = 124, and no content gives 20 + 40 = 60 at
   // the default.
   const S32 contentHeight = content ? content->getExtent().y + 2 * mMargin.y : mDefaultHeight;
   mExpanded.set(0, 0, width, frame + contentHeight);
}

// Ends a running animation without its callback. The state is complete before the resize, because
// scripts run by it may delete the rollout and nothing may be touched afterwards.
void GuiRolloutCtrl::instantExpand()
{
   mAnimateDestHeight = mExpanded.extent.y;
   mIsExpanded = true;
   mIsAnimating = false;
   mCollapsing = false;
   resize(mBounds.point + mExpanded.point, mExpanded.extent);
}

// The counterpart of instantExpand, with the same order: state first, resize last.
void GuiRolloutCtrl::instantCollapse()
{
   mAnimateDestHeight = mHeader.extent.y;
   mIsExpanded = false;
   mIsAnimating = false;
   mCollapsing = false;
   resize(mBounds.point + mHeader.point, mHeader.extent);
}

void GuiRolloutCtrl::sizeToContents()
{
   // Needed first, since the instant methods take their extents from the rectangles computed here.
   calculateHeights();
   if (!empty())
      instantExpand();
   else
      instantCollapse();
}

void GuiRolloutCtrl::animateTo(S32 height)
{
   // A request made during an animation is dropped, not queued.
   if (mIsAnimating)
      return;
   if (mBounds.extent.y == height)
   {
      // Already there: nothing moves, and the rollout counts as open.
      mIsExpanded = true;
      return;
   }
   mAnimateDestHeight = height;
   mCollapsing = mBounds.extent.y > height;
   const F32 distance = std::fabs((F32)height - (F32)mBounds.extent.y);
   // The step is fixed here for the whole run. From 124 down to 20 the distance is 104 and the
   // step 52, so the height goes 124, 72, 20, and a third tick finds the target reached and ends
   // the run.
   mAnimateStep = (S32)std::floor(distance * 0.5f);
   mIsAnimating = true;
}

void GuiRolloutCtrl::processTick()
{
   if (!mIsAnimating)
      return;
   // A distance of 1 rounds down to a step of 0, which would never arrive.
   if (mAnimateStep == 0)
      mAnimateStep = 1;

   // The height is written straight into the bounds, so the steps bypass resize and the content is
   // not laid out again on each tick.
   S32& height = mBounds.extent.y;
   if (mCollapsing)
   {
      // Snaps to the target when the next step would pass it, so the height never overshoots: at
      // 21 with a target of 20 and a step of 52 it becomes 20.
      if (height < mAnimateDestHeight || mAnimateDestHeight > height - mAnimateStep)
         height = mAnimateDestHeight;
   }
   else if (height > mAnimateDestHeight || mAnimateDestHeight < height + mAnimateStep)
      height = mAnimateDestHeight;

   // The callbacks may delete the rollout.
   SimObjectPtr<GuiRolloutCtrl> self(this);
   if (height == mAnimateDestHeight)
   {
      // The state is final before the callback runs, so a script that asks isExpanded gets the new
      // answer and may start another animation.
      mIsAnimating = false;
      mIsExpanded = !mCollapsing;
      const char* callback = mCollapsing ? "onCollapsed" : "onExpanded";
      if (isMethod(callback))
         Con::executef(this, 1, callback);
      if (self.isNull())
         return;
      calculateHeights();
   }
   else
      height += mCollapsing ? -mAnimateStep : mAnimateStep;

   GuiControl* parent = getParent();
   if (!parent)
      return;
   parent->childResized(this);
   if (self.isNull())
      return;
   // The rollout's position is relative to its parent, which is the scrolled content here, so the
   // rectangle is already in the coordinates scrollRectVisible compares with.
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parent->getParent()))
      scroll->scrollRectVisible(RectI(mBounds.point, mBounds.extent));
}

//---------------------------------------------------------------- children

void GuiRolloutCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The scripts of the children and the parent may delete the rollout.
   SimObjectPtr<GuiRolloutCtrl> alive(this);
   Parent::resize(newPosition, newExtent);
   if (alive.isNull())
      return;
   // The header height and the rectangles must match the new width before the content is placed.
   calculateHeights();
   GuiControl* content = empty() ? nullptr : dynamic_cast<GuiControl*>(at(0));
   if (!content)
      return;
   // The content keeps its own height below the header.
   mChildRect.set(mMargin.x, mHeader.extent.y + mMargin.y, mBounds.extent.x - 2 * mMargin.x, content->getExtent().y);
   // With a width of 200, margins of 2 and a header 20 high, the content lands at (2, 22) and is
   // 196 wide.
   content->resize(mChildRect.point, mChildRect.extent);
}

// The scripts a child runs as it wakes or sleeps may delete the rollout.
void GuiRolloutCtrl::addObject(SimObject* obj)
{
   SimObjectPtr<GuiRolloutCtrl> alive(this);
   Parent::addObject(obj);
   // Adding a child also opens a rollout that was closed, because sizeToContents expands whenever
   // there is a child.
   if (!alive.isNull())
      sizeToContents();
}

void GuiRolloutCtrl::removeObject(SimObject* obj)
{
   SimObjectPtr<GuiRolloutCtrl> alive(this);
   Parent::removeObject(obj);
   // Only the stored heights are renewed; the rollout keeps its present size until something
   // resizes it.
   if (!alive.isNull())
      calculateHeights();
}

void GuiRolloutCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   calculateHeights();
}

bool GuiRolloutCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   GuiControlProfile* profile = mProfile;
   mHasTexture = profile && profile->constructBitmapArray() > 0;
   calculateHeights();
   return true;
}

bool GuiRolloutCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A profile's bitmap is loaded only once a control using it wakes, so a
   // rollout added before that cuts its pieces here.
   GuiControlProfile* profile = mProfile;
   if (!mHasTexture && profile && profile->constructBitmapArray() > 0)
   {
      mHasTexture = true;
      calculateHeights();
   }
   // A closed rollout stays closed on waking, and a running animation is left to finish.
   if (!mIsAnimating && mIsExpanded)
      sizeToContents();
   return true;
}

//---------------------------------------------------------------- pointer

void GuiRolloutCtrl::onMouseDown(const GuiEvent&)
{
   mouseLock();
}

void GuiRolloutCtrl::onMouseUp(const GuiEvent& event)
{
   const Point2I pt = globalToLocalCoord(event.mousePoint);
   // The lock shows that the press began on this control, so a release over the header after a
   // press elsewhere does nothing. The state is read here, before the unlock below.
   if (mCanCollapse && mHeader.pointInRect(pt) && !mIsAnimating && isMouseLocked())
      animateTo(mIsExpanded ? mHeader.extent.y : mExpanded.extent.y);
   if (isMouseLocked())
      mouseUnlock();
}

//---------------------------------------------------------------- drawing

void GuiRolloutCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   // With fewer than twelve pieces or no font nothing is drawn, and that includes the children.
   if (!profile || !profile->getFont() || profile->mBitmapArrayRects.size() < kRolloutPieces)
      return;

   dglClearBitmapModulation();
   RectI bounds(offset, mBounds.extent);
   // mIsExpanded changes only when an animation ends, so a closing rollout keeps the open frame
   // until the last tick and an opening one keeps the closed bar until then.
   if (!mIsExpanded)
      renderFixedBitmapBordersFilled(bounds, 1, profile);
   else
      renderSizableBitmapBordersFilledIndex(bounds, 3, profile);

   // The caption's colour is set for the text alone, and the earlier modulation is put back for
   // what is drawn next.
   ColorI saved;
   dglGetBitmapModulation(&saved);
   dglSetBitmapModulation(ColorF(profile->mFontColors[GuiControlProfile::BaseColor]));
   renderJustifiedText(offset + mHeader.point + profile->mTextOffset, mHeader.extent, mCaption);
   dglSetBitmapModulation(ColorF(saved));

   if (!empty())
      if (GuiControl* content = dynamic_cast<GuiControl*>(at(0)))
         if (content->isVisible() != mIsExpanded)
            content->setVisible(mIsExpanded);

   renderChildControls(offset, updateRect);
}

//---------------------------------------------------------------- script

ConsoleMethod(GuiRolloutCtrl, isExpanded, bool, 2, 2, "() @return Returns true if object is expanded, false otherwise")
{
   return object->isExpanded();
}

// Starts the animation and returns at once; script learns of the end through "onCollapsed".
ConsoleMethod(GuiRolloutCtrl, collapse, void, 2, 2, "() Collapses control.\n @return No return value.")
{
   object->collapse();
}

ConsoleMethod(GuiRolloutCtrl, expand, void, 2, 2, "() Expands control\n @return No return value.")
{
   object->expand();
}

ConsoleMethod(GuiRolloutCtrl, instantCollapse, void, 2, 2,
              "() Collapses control without animation.\n @return No return value.")
{
   object->instantCollapse();
}

ConsoleMethod(GuiRolloutCtrl, instantExpand, void, 2, 2, "() Expands control without animation.\n @return No return value.")
{
   object->instantExpand();
}

// Opens the rollout when it has a child and closes it to the header when it has none.
ConsoleMethod(GuiRolloutCtrl, sizeToContents, void, 2, 2,
              "() Resizes control to fit its contents\n @return No return value.")
{
   object->sizeToContents();
}
