// The pane.

#include "gui/containers/guiPaneCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiCaptionBar.h"

// Lays out, draws and toggles a control that shows one content child below a caption line. Waking
// takes the font and the header size from the profile, and the header height then drives the
// layout, the hit tests and the drawing. A press on the caption line locks the mouse, and a
// release there calls setCollapsed, which resizes the pane and then hides or shows the content.
// Both setCollapsed and resize write mOriginalExtents, so the size to return to follows width
// changes made while collapsed.
IMPLEMENT_CONOBJECT(GuiPaneControl);

GuiPaneControl::GuiPaneControl()
   : mCollapsable(true), mCollapsed(false), mBarBehindText(true), mOriginalExtents(10, 10),
     mCaption(StringTable->insert("A Pane")), mCaptionID(StringTable->insert("")), mThumbSize(20, 20),
     mMouseOver(false), mDepressed(false)
{
   mMinExtent.set(10, 10);
   mActive = true;
   mIsContainer = true;
}

GuiPaneControl::~GuiPaneControl()
{
   mFont = (ResourceObject*)nullptr;
}

void GuiPaneControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("caption", TypeString, Offset(mCaption, GuiPaneControl));
   addField("captionID", TypeString, Offset(mCaptionID, GuiPaneControl));
   addField("collapsable", TypeBool, Offset(mCollapsable, GuiPaneControl));
   addField("barBehindText", TypeBool, Offset(mBarBehindText, GuiPaneControl));
}

bool GuiPaneControl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mFont = profile ? profile->mFont : Resource<GFont>();
   // The lookup runs again at each wake, so a string found for the id replaces whatever the
   // caption field held.
   if (mCaptionID && mCaptionID[0])
      setCaptionID(mCaptionID);
   if (profile)
      profile->constructBitmapArray();
   // The font has to be assigned before this, since the header size is worked out from it and the
   // profile.
   mThumbSize = GuiCaptionBar::thumbSize(profile, mFont.getObject());
   return true;
}

void GuiPaneControl::onSleep()
{
   // The "onSleep" script may delete the control; its destructor then
   // releases what is left.
   SimObjectPtr<GuiPaneControl> alive(this);
   Parent::onSleep();
   if (alive.isNull())
      return;
   mFont = (ResourceObject*)nullptr;
}

//---------------------------------------------------------------- caption

void GuiPaneControl::setCaptionID(S32 id)
{
   // An id without a string leaves the present caption in place.
   if (const UTF8* text = getGUIString(id))
      mCaption = StringTable->insert((const char*)text);
}

void GuiPaneControl::setCaptionID(const char* id)
{
   // -1 doubles as the "not found" mark, so a variable that really holds -1 is ignored too, and
   // mCaptionID keeps its old value.
   const S32 n = Con::getIntVariable(id, -1);
   if (n == -1)
      return;
   mCaptionID = StringTable->insert(id);
   setCaptionID(n);
}

//---------------------------------------------------------------- collapsing

void GuiPaneControl::setCollapsed(bool isCollapsed)
{
   // The test for an unchanged state matters: a second collapse would store the header height as
   // the height to restore.
   if (!size() || !mCollapsable || isCollapsed == mCollapsed)
      return;
   // The scripts the resize raises may delete the content or the pane.
   SimObjectPtr<GuiControl> content(dynamic_cast<GuiControl*>(at(0)));

   if (isCollapsed)
   {
      // The flag and the saved extent come before the resize. With the flag set, resize leaves the
      // content's size alone, and the full height is stored before the bounds shrink.
      mCollapsed = true;
      mOriginalExtents = mBounds.extent;
      resize(mBounds.point, Point2I(mBounds.extent.x, mThumbSize.y));
      if (content)
         content->setVisible(false);
   }
   else
   {
      // Cleared before the resize, because resize lays the content out only while the pane is not
      // collapsed.
      mCollapsed = false;
      resize(mBounds.point, mOriginalExtents);
      if (content)
         content->setVisible(true);
   }
}

// Only the width is copied into mOriginalExtents. A pane collapsed at 200x150 and then widened to
// 300 holds (300, 150) and expands to that size.
void GuiPaneControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!resizeOwnBounds(newPosition, newExtent))
      return;
   // A collapsed pane remembers the new width for when it expands.
   mOriginalExtents.x = mBounds.extent.x;
   if (mCollapsed || !size())
      return;
   // The content gets the full width and what the header leaves of the height: a 200x150 pane with
   // a header 20 high puts it at (0, 20), sized 200x130.
   if (GuiControl* content = dynamic_cast<GuiControl*>(at(0)))
      content->resize(Point2I(0, mThumbSize.y), Point2I(newExtent.x, newExtent.y - mThumbSize.y));
}

//---------------------------------------------------------------- pointer

void GuiPaneControl::onMouseDown(const GuiEvent& event)
{
   if (!mCollapsable)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Only the y coordinate is tested, so the whole width of the header line takes the press, not
   // just the glyph.
   if (local.y >= mThumbSize.y)
      return;
   if (!mouseLock())
      return;
   mDepressed = true;
   setUpdate();
}

void GuiPaneControl::onMouseMove(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   mMouseOver = local.y < mThumbSize.y;
   // While the lock is held, the pressed state follows the pointer on and off the header, so a
   // release elsewhere does not toggle.
   if (isMouseLocked())
      mDepressed = mMouseOver;
}

void GuiPaneControl::onMouseEnter(const GuiEvent&)
{
   setUpdate();
   mMouseOver = true;
   if (isMouseLocked())
      mDepressed = true;
}

void GuiPaneControl::onMouseLeave(const GuiEvent&)
{
   setUpdate();
   mMouseOver = false;
   if (isMouseLocked())
      mDepressed = false;
}

void GuiPaneControl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || !mCollapsable)
      return;
   if (!mouseUnlock())
      return;
   setUpdate();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Only a release after a press on the header line toggles.
   const bool toggle = local.y < mThumbSize.y && mDepressed;
   // Cleared before the toggle, since no member may be touched once setCollapsed has run.
   mDepressed = false;
   // The scripts the resize raises may delete the pane.
   if (toggle)
      setCollapsed(!mCollapsed);
}

//---------------------------------------------------------------- drawing

void GuiPaneControl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const Vector<RectI>& pieces = profile->mBitmapArrayRects;
   TextureObject* texture = profile->mTextureHandle;

   // The glyph needs pieces 0 and 1, and a pane that cannot collapse shows none.
   if (pieces.size() > 1 && mCollapsable)
   {
      dglClearBitmapModulation();
      const RectI& glyph = pieces[mCollapsed ? 0 : 1];
      dglDrawBitmapStretchSR(texture, RectI(offset, glyph.extent), glyph);
   }

   GFont* font = mFont.getObject();
   // Returns the advance of the drawn text, or 0 without a font, for placing the bar when it does
   // not run behind the caption.
   auto drawCaption = [&]() -> S32 {
      if (!font)
         return 0;
      dglSetBitmapModulation(ColorF(profile->mFontColors[mMouseOver ? GuiControlProfile::ColorHL : 0]));
      return (S32)dglDrawText(font, Point2I(offset.x + mThumbSize.x, offset.y), (const UTF8*)mCaption,
                              profile->mFontColors, 9);
   };

   S32 advance = 0;
   // Text drawn first pushes the bar to its right: with offset.x 100, a thumb 20 wide and an
   // advance of 50, the bar starts at 170 instead of 120.
   if (!mBarBehindText)
      advance = drawCaption();
   GuiCaptionBar::render(profile, offset.x + mThumbSize.x + advance, offset.x, mBounds.extent.x, offset.y,
                         mThumbSize.y);
   if (mBarBehindText)
      drawCaption();

   if (!mCollapsed)
      renderChildControls(offset, updateRect);
}

//---------------------------------------------------------------- script

ConsoleMethod(GuiPaneControl, setCollapsed, void, 3, 3,
              "(bool collapsed) Sets the controls \"collapsed\" property\n@param collapsed True if the control is to "
              "be collapsed@return No return value.")
{
   object->setCollapsed(dAtob(argv[2]));
}
