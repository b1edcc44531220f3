// The window: fields, wake, buttons, tab order, keys and cursors. Pointer
// handling and drawing are in guiWindowCtrlInput.cpp and guiWindowCtrlRender.cpp.

#include "gui/containers/guiWindowCtrl.h"

#include "gui/containers/guiTabWrap.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "math/mathTypes.h"
#include "platform/platformInput.h"

// Keeps a window's measurements, focus order and resize cursor in step with its state. Waking
// takes the profile's texture and derives the title height, resize strips and button rectangles
// from the first frame piece; each later resize places the buttons again. Waking also assigns the
// tab index that the key handler uses to move between sibling windows. Selecting a window can run
// code that deletes it, so callers get told whether it survived.
IMPLEMENT_CONOBJECT(GuiWindowCtrl);

namespace
{
const U8 TabKeyCode = 2;
// Covers the two bits 0x04 and 0x08; the key handler tests with a bitwise and, so either one is
// enough.
const U8 ControlModifiers = 0x0C;
}

GuiWindowCtrl::GuiWindowCtrl()
   : mResizeWidth(true), mResizeHeight(true), mCanMove(true), mCanClose(true), mCanMinimize(true),
     mCanMaximize(true), mMinSize(50, 50), mCloseCommand(StringTable->insert("")), mCloseButtonPressed(false),
     mMinimizeButtonPressed(false), mMaximizeButtonPressed(false), mTitleHeight(20), mResizeRightWidth(10),
     mResizeBottomHeight(10), mMouseMovingWin(false), mMouseResizeWidth(false), mMouseResizeHeight(false),
     mMinimized(false), mMaximized(false), mMouseDownPosition(0, 0), mOrigBounds(0, 0, 0, 0),
     mStandardBounds(0, 0, 0, 0), mCloseButton(80, 2, 16, 16), mMinimizeButton(44, 2, 16, 16),
     mMaximizeButton(62, 2, 16, 16), mMinimizeIndex(-1), mTabIndex(-1)
{
   mBounds.extent.set(100, 200);
   mActive = true;
   mIsContainer = true;
}

GuiWindowCtrl::~GuiWindowCtrl()
{
   mTextureHandle = TextureHandle();
}

void GuiWindowCtrl::initPersistFields()
{
   Parent::initPersistFields();
   // Each field is bound to its member by offset, so the quoted names are what scripts and saved
   // GUIs depend on, while the C++ members can be renamed freely.
   addField("resizeWidth", TypeBool, Offset(mResizeWidth, GuiWindowCtrl));
   addField("resizeHeight", TypeBool, Offset(mResizeHeight, GuiWindowCtrl));
   addField("canMove", TypeBool, Offset(mCanMove, GuiWindowCtrl));
   addField("canClose", TypeBool, Offset(mCanClose, GuiWindowCtrl));
   addField("canMinimize", TypeBool, Offset(mCanMinimize, GuiWindowCtrl));
   addField("canMaximize", TypeBool, Offset(mCanMaximize, GuiWindowCtrl));
   addField("minSize", TypePoint2I, Offset(mMinSize, GuiWindowCtrl));
   addField("closeCommand", TypeString, Offset(mCloseCommand, GuiWindowCtrl));
}

const Vector<RectI>* GuiWindowCtrl::framePieces() const
{
   GuiControlProfile* profile = mProfile;
   // Checking the full count here lets callers index any frame piece after a single null test.
   if (!profile || profile->mBitmapArrayRects.size() < FramePieceCount)
      return nullptr;
   return &profile->mBitmapArrayRects;
}

//---------------------------------------------------------------- wake and sleep

bool GuiWindowCtrl::onWake()
{
   if (!Parent::onWake())
      return false;

   GuiControlProfile* profile = mProfile;
   const S32 pieces = profile ? profile->constructBitmapArray() : 0;
   mTextureHandle = profile ? profile->mTextureHandle : TextureHandle();
   // A missing profile counts as zero pieces, so this test also guards the profile access and the
   // index 0 below.
   if (pieces < FramePieceCount)
      return false;

   // A first piece 16 high gives a title height of 20 and resize strips of 10, the same values the
   // constructor starts with.
   mTitleHeight = profile->mBitmapArrayRects[0].extent.y + 4;
   mResizeRightWidth = mTitleHeight / 2;
   mResizeBottomHeight = mResizeRightWidth;
   PositionButtons();

   // Windows that remember a focus take the Ctrl-Tab order of the child list.
   mTabIndex = -1;
   GuiControl* parent = getParent();
   if (parent && getFirstResponder())
   {
      mTabIndex = 0;
      for (U32 i = 0; i < parent->size() && parent->at(i) != this; i++)
      {
         GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(parent->at(i));
         if (sibling && sibling->getFirstResponder())
            mTabIndex++;
      }
   }
   return true;
}

void GuiWindowCtrl::onSleep()
{
   mTextureHandle = TextureHandle();
   Parent::onSleep();
}

//---------------------------------------------------------------- layout

void GuiWindowCtrl::PositionButtons()
{
   const Vector<RectI>* pieces = framePieces();
   // The button rectangles keep their previous values while the window is asleep or its profile
   // lacks the frame pieces; onWake calls this again once the pieces are built.
   if (!pieces || !mAwake)
      return;
   GuiControlProfile* profile = mProfile;
   const S32 w = (*pieces)[0].extent.x;
   const S32 h = (*pieces)[0].extent.y;
   const Point2I& textOffset = profile->mTextOffset;

   S32 closeX, minimizeX, maximizeX;
   if (profile->mAlignment == GuiControlProfile::LeftJustify)
   {
      // The caption starts at the left: the buttons take the right end.
      closeX = mBounds.extent.x - w - textOffset.x;
      // Places run leftwards with a gap of 2. For a window 100 wide, pieces 16 wide and a text
      // offset of 4, close is at 80, maximize at 62 and minimize at 44.
      maximizeX = closeX - (w + 2);
      minimizeX = maximizeX - (w + 2);
   }
   else
   {
      // Any other alignment puts the buttons at the left end, in the order close, minimize,
      // maximize: with the same numbers 4, 22 and 40.
      closeX = textOffset.x;
      minimizeX = closeX + w + 2;
      maximizeX = minimizeX + w + 2;
   }
   mCloseButton.set(closeX, textOffset.y, w, h);
   mMinimizeButton.set(minimizeX, textOffset.y, w, h);
   mMaximizeButton.set(maximizeX, textOffset.y, w, h);
}

void GuiWindowCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The scripts of the children and the parent may delete the window.
   SimObjectPtr<GuiWindowCtrl> alive(this);
   Parent::resize(newPosition, newExtent);
   // If the resize deleted the window, its members must not be touched any more.
   if (!alive.isNull())
      PositionButtons();
}

bool GuiWindowCtrl::isMinimized(S32& index)
{
   // The index is written whatever the result, so it means something only when true is returned. A
   // hidden window reports false even if it is minimized.
   index = mMinimizeIndex;
   return mMinimized && mVisible;
}

GuiControl* GuiWindowCtrl::findHitControl(const Point2I& pt, S32 initialLayer)
{
   // A minimized window takes every hit itself, so its children get no pointer events through this
   // search.
   if (mMinimized)
      return this;
   return Parent::findHitControl(pt, initialLayer);
}

//---------------------------------------------------------------- focus

bool GuiWindowCtrl::selectWindow()
{
   if (GuiControl* parent = getParent())
      parent->reOrder(this);
   SimObjectPtr<GuiWindowCtrl> alive(this);
   // Gives the focus back to the control the window remembered. The safe reference turns null if
   // the window is deleted on the way, and false then warns the caller not to use it.
   setFirstResponder(getFirstResponder());
   return !alive.isNull();
}

GuiControl* GuiWindowCtrl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
   bool inside;
   GuiControl* tabCtrl = GuiTabWrap::findNext(this, curResponder, firstCall, inside);
   // A null result from a current control outside the window must not erase the remembered focus,
   // so only an inside search is stored.
   if (inside)
      mFirstResponder = tabCtrl;
   return tabCtrl;
}

GuiControl* GuiWindowCtrl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
   bool inside;
   GuiControl* tabCtrl = GuiTabWrap::findPrev(this, curResponder, firstCall, inside);
   if (inside)
      mFirstResponder = tabCtrl;
   return tabCtrl;
}

bool GuiWindowCtrl::onKeyDown(const GuiEvent& event)
{
   // A window that is hidden, inactive or asleep reports the key as handled, so it goes no further
   // from here.
   if (!mVisible || !mActive || !mAwake)
      return true;

   GuiControl* parent = getParent();
   if (event.keyCode == TabKeyCode && (event.modifier & ControlModifiers) && parent)
   {
      GuiWindowCtrl* next = nullptr;
      GuiWindowCtrl* first = nullptr;
      for (U32 i = 0; i < parent->size(); i++)
      {
         GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(parent->at(i));
         if (!sibling)
            continue;
         // With indices 0, 1 and 2, window 0 moves to 1, and window 2 finds no 3 and goes back to
         // 0. A window with index -1 looks for 0 as its next.
         if (!next && sibling->mTabIndex == mTabIndex + 1)
            next = sibling;
         if (sibling->mTabIndex == 0)
            first = sibling;
      }
      if (next)
      {
         next->selectWindow();
         return true;
      }
      // When this window is itself the first and has no successor, there is nowhere to move, and
      // the key goes to the parent class like any other.
      if (first && first != this)
      {
         first->selectWindow();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

//---------------------------------------------------------------- cursor

void GuiWindowCtrl::getCursor(GuiCursor*&, bool&, const GuiEvent& lastGuiEvent)
{
   const Point2I& pos = mBounds.point;
   const Point2I& ext = mBounds.extent;
   // The two strips overlap in the bottom right corner. At 100 by 200 with strips of 10, the right
   // one begins 90 from the window's left side and the bottom one 190 below its top.
   const RectI right(pos.x + ext.x - mResizeRightWidth, pos.y, mResizeRightWidth, ext.y);
   const RectI bottom(pos.x, pos.y + ext.y - mResizeBottomHeight, ext.x, mResizeBottomHeight);
   const Point2I& pt = lastGuiEvent.mousePoint;

   // The shape numbers are the input layer's (4 is its horizontal resize
   // shape, 3 its vertical one), as scripts know them.
   S32 shape = -1;
   // The bottom strip is tested first, so the corner gets the diagonal shape only if both
   // directions are resizable. With height fixed, the corner falls through to the width test.
   if (mResizeHeight && bottom.pointInRect(pt))
      shape = mResizeWidth && right.pointInRect(pt) ? Input::CursorResizeNWSE : Input::CursorResizeHorz;
   else if (mResizeWidth && right.pointInRect(pt))
      shape = Input::CursorResizeVert;

   if (shape == -1)
   {
      // smCursorChanged holds the shape pushed here, or -1 for none. Popping only when it is set
      // keeps pushes and pops paired.
      if (smCursorChanged != -1)
      {
         Input::popCursor();
         smCursorChanged = -1;
      }
      return;
   }
   // Repeated moves within one strip end here, so the cursor stack does not grow with every event.
   if (shape == smCursorChanged)
      return;
   // Going from one strip to another replaces the pushed shape: the old one comes off first,
   // leaving a single entry to pop later.
   if (smCursorChanged != -1)
      Input::popCursor();
   Input::pushCursor(shape);
   smCursorChanged = shape;
}
