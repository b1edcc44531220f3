// The form.

#include "gui/containers/guiFormCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiCaptionBar.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/editor/guiMenuBar.h"

#include <string>

// Runs a captioned frame around one content control, with an optional menu bar made in onAdd.
// Waking fetches the font and the header size, which caption fitting, pointer tests and drawing
// all rely on. A press in the header saves the pointer position and bounds; dragging computes each
// new place from these and applies it through resize, which also refits the caption and calls the
// "onResize" script. Drawing goes from the content background to the caption bar and text, then
// the children.
IMPLEMENT_CONOBJECT(GuiFormCtrl);

GuiFormCtrl::GuiFormCtrl()
   : mCaption(StringTable->insert("[none]")), mMovable(false), mUseSmallCaption(false),
     mSmallCaption(StringTable->insert("")), mContentLibrary(StringTable->insert("")),
     mContent(StringTable->insert("")), mThumbSize(20, 20), mHasMenu(false), mMouseMovingWin(false),
     mMouseDownPosition(0, 0), mOrigBounds(0, 0, 0, 0), mMouseOver(false)
{
   mMinExtent.set(10, 10);
   mActive = true;
   mIsContainer = true;
}

GuiFormCtrl::~GuiFormCtrl()
{
   mFont = (ResourceObject*)nullptr;
}

void GuiFormCtrl::initPersistFields()
{
   addField("Caption", TypeString, Offset(mCaption, GuiFormCtrl));
   addField("ContentLibrary", TypeString, Offset(mContentLibrary, GuiFormCtrl));
   addField("Content", TypeString, Offset(mContent, GuiFormCtrl));
   addField("Movable", TypeBool, Offset(mMovable, GuiFormCtrl));
   addField("HasMenu", TypeBool, Offset(mHasMenu, GuiFormCtrl));
   Parent::initPersistFields();
}

//---------------------------------------------------------------- tree

bool GuiFormCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A menu bar that still exists is kept, so adding the form again does not make a second one.
   if (!mHasMenu || !mMenuBar.isNull())
      return true;

   GuiMenuBar* bar = new GuiMenuBar;
   static const char* const fields[][2] = {
      {"profile", "GuiFormMenuBarProfile"},
      {"horizSizing", "right"},
      {"vertSizing", "bottom"},
      {"extent", "16 16"},
      {"minExtent", "16 16"},
      {"position", "0 0"},
      {"class", "FormMenuBarClass"},
   };
   // Set by field name before registering, so the bar already has its profile and script class
   // when it registers.
   for (const auto& field : fields)
      bar->setDataField(StringTable->insert(field[0]), nullptr, field[1]);
   if (!bar->registerObject())
   {
      // It never registered, so a plain delete is enough; the form itself is still added, without
      // a menu.
      delete bar;
      return true;
   }
   // The form's menu bar tells its script when the pointer rests on it.
   bar->setProcessTicks(true);
   mMenuBar = bar;
   addObject(bar);
   return true;
}

void GuiFormCtrl::addObject(SimObject* obj)
{
   // One content control, besides the form's own menu bar.
   if (size() >= (mHasMenu ? 2u : 1u))
   {
      Con::warnf("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!");
      if (GuiControl* parent = getParent())
         parent->addObject(obj);
      return;
   }
   // A child that is itself a form is marked as saveable; other controls, the menu bar included,
   // are marked as not.
   if (GuiControl* ctrl = dynamic_cast<GuiControl*>(obj))
      ctrl->setCanSave(dynamic_cast<GuiFormCtrl*>(ctrl) != nullptr);
   Parent::addObject(obj);
}

S32 GuiFormCtrl::getMenuID()
{
   GuiMenuBar* bar = mMenuBar;
   // Script gets 0 when there is no menu bar.
   return bar ? (S32)bar->getId() : 0;
}

void GuiFormCtrl::setCaption(const char* caption)
{
   if (caption)
      mCaption = StringTable->insert(caption, true);
}

//---------------------------------------------------------------- wake and size

bool GuiFormCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mFont = profile ? profile->mFont : Resource<GFont>();
   // The bitmap pieces must be built before thumbSize reads them, or the header falls back to 20 x
   // 20.
   if (profile)
      profile->constructBitmapArray();
   mThumbSize = GuiCaptionBar::thumbSize(profile, mFont.getObject());
   return true;
}

void GuiFormCtrl::onSleep()
{
   // The "onSleep" script may delete the control; its destructor then
   // releases what is left.
   SimObjectPtr<GuiFormCtrl> alive(this);
   Parent::onSleep();
   if (alive.isNull())
      return;
   mFont = (ResourceObject*)nullptr;
}

void GuiFormCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The scripts of the children and the parent may delete the form.
   SimObjectPtr<GuiFormCtrl> alive(this);
   Parent::resize(newPosition, newExtent);
   if (alive.isNull())
      return;
   GuiControlProfile* profile = mProfile;
   // Font and header size are fetched on waking, so a sleeping form has nothing to measure with. A
   // form whose profile has no pieces also skips the "onResize" script.
   if (!mAwake || !profile || profile->mBitmapArrayRects.empty())
      return;
   fitCaption();
   // Kept last because the script may delete the form.
   callScript("onResize");
}

void GuiFormCtrl::fitCaption()
{
   GFont* font = mFont.getObject();
   // The same width onRender gives the caption text: extent 200, header width 20 and right end 10
   // leave 170.
   const S32 room = mBounds.extent.x - mThumbSize.x - GuiCaptionBar::rightEndWidth(mProfile);
   // Without a font nothing can be measured: the caption is shown whole.
   if (!font || (S32)font->getStrWidth((const UTF8*)mCaption) <= room)
   {
      mUseSmallCaption = false;
      return;
   }

   mUseSmallCaption = true;
   // Stays empty if not even "..." fits.
   mSmallCaption = StringTable->insert("");
   const std::string caption(mCaption);
   // Longest cut first: "Tools" is tried as "Tools...", "Tool..." and so on down to "..." alone.
   for (S32 n = (S32)caption.size(); n >= 0; n--)
   {
      // Cut between characters, never inside one.
      if (n < (S32)caption.size() && ((U8)caption[(size_t)n] & 0xC0) == 0x80)
         continue;
      const std::string trial = caption.substr(0, (size_t)n) + "...";
      if ((S32)font->getStrWidth((const UTF8*)trial.c_str()) < room)
      {
         mSmallCaption = StringTable->insert(trial.c_str(), true);
         return;
      }
   }
}

//---------------------------------------------------------------- pointer

void GuiFormCtrl::onMouseDown(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   mMouseMovingWin = false;
   if (local.y < mThumbSize.y)
   {
      if (!mouseLock())
         return;
      // A header press on a form that is not movable still takes the mouse lock, but starts no
      // move.
      mMouseMovingWin = mMovable;
      setUpdate();
   }
   // Drags are measured from this press and these bounds, not from the previous step, so limiting
   // at the parent's edge does not build up an error.
   mMouseDownPosition = event.mousePoint;
   mOrigBounds = mBounds;

   if (mMouseMovingWin)
   {
      mouseLock();
      return;
   }
   GuiControl* ctrl = findHitControl(local);
   // The search can return the form itself; without the test this method would call itself without
   // end.
   if (ctrl && ctrl != this)
      ctrl->onMouseDown(event);
}

void GuiFormCtrl::onMouseDragged(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   GuiCanvas* root = getRoot();
   if (!mMouseMovingWin || !parent || !root)
      return;

   // Pressed at 60,45 with the form at 50,40, a pointer at 90,45 gives a delta of 30,0 and so the
   // place 80,40, if the parent has room.
   const Point2I delta = event.mousePoint - mMouseDownPosition;
   const Point2I& room = parent->getExtent();
   // The upper limit first: a form wider than its parent stays at 0.
   const Point2I position(getMax(0, getMin(mOrigBounds.point.x + delta.x, room.x - mBounds.extent.x)),
                          getMax(0, getMin(mOrigBounds.point.y + delta.y, room.y - mBounds.extent.y)));
   // The old area has to be marked before the resize, while the bounds still describe it.
   root->addUpdateRegion(localToGlobalCoord(Point2I(0, 0)), mBounds.extent);
   resize(position, mBounds.extent);
}

void GuiFormCtrl::onMouseUp(const GuiEvent&)
{
   if (!mActive)
      return;
   if (!mouseUnlock())
      return;
   mMouseMovingWin = false;
   setUpdate();
}

void GuiFormCtrl::onMouseMove(const GuiEvent& event)
{
   mMouseOver = globalToLocalCoord(event.mousePoint).y < mThumbSize.y;
}

void GuiFormCtrl::onMouseEnter(const GuiEvent&)
{
   setUpdate();
   // Set wherever the pointer comes in; the next move narrows the highlight to the header.
   mMouseOver = true;
}

void GuiFormCtrl::onMouseLeave(const GuiEvent&)
{
   setUpdate();
   mMouseOver = false;
}

//---------------------------------------------------------------- drawing

void GuiFormCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;

   // The background and border start below the header, so the caption bar is drawn on neither.
   RectI content(offset.x, offset.y + mThumbSize.y, mBounds.extent.x, mBounds.extent.y - mThumbSize.y);
   if (profile->mOpaque)
      dglDrawRectFill(content, profile->mFillColor);
   if (profile->mBorder)
      renderBorder(content, profile);

   if (size() <= 1)
   {
      dglSetBitmapModulation(ColorF(0.0f, 0.0f, 0.0f, 1.0f));
      renderJustifiedText(content.point, content.extent, "[none]");
   }

   if (profile->mBitmapArrayRects.size() > 4)
   {
      // With a menu the bar starts one header width in, leaving the left corner free for it;
      // otherwise it starts just inside the border.
      const S32 x0 = mHasMenu ? offset.x + mThumbSize.x : offset.x + profile->mBorderThickness + 1;
      GuiCaptionBar::render(profile, x0, offset.x, mBounds.extent.x, offset.y, mThumbSize.y);
      // GuiCaptionBar::render clears the modulation, so the text colour must be set after it.
      dglSetBitmapModulation(ColorF(profile->mFontColors[mMouseOver ? GuiControlProfile::ColorHL : 0]));
      renderJustifiedText(Point2I(offset.x + mThumbSize.x, offset.y),
                          Point2I(mBounds.extent.x - mThumbSize.x - GuiCaptionBar::rightEndWidth(profile),
                                  mThumbSize.y),
                          mUseSmallCaption ? mSmallCaption : mCaption);
   }

   // Children are drawn last so that they cover the "[none]" text and the menu bar shows over the
   // header.
   renderChildControls(offset, updateRect);
}

//---------------------------------------------------------------- script

ConsoleMethod(GuiFormCtrl, getMenuID, S32, 2, 2, "Returns the ID of the Form Menu")
{
   return object->getMenuID();
}

ConsoleMethod(GuiFormCtrl, setCaption, void, 3, 3, "setCaption(caption) - Sets the title of the Form Menu")
{
   // The declaration demands exactly three arguments, so argv[2] is present.
   object->setCaption(argv[2]);
}
