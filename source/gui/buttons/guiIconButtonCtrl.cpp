// The icon button.

#include "gui/buttons/guiIconButtonCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mathTypes.h"
#include "platform/platformFileIO.h"

// Draws a button in layers: a background chosen by state, an icon loaded from a file, a caption,
// and the children on top. The icon's name outlives its texture: setBitmap records the name at any
// time but loads only while the control is awake, onWake calls it again with the stored name, and
// onSleep drops the texture. onRender hands over to renderButton, which measures the icon and the
// font on each draw, so a new icon or caption needs no layout step.
IMPLEMENT_CONOBJECT(GuiIconButtonCtrl);

namespace
{
const EnumTable::Enums iconLocEnums[] = {
   {GuiIconButtonCtrl::IconLocLeft, "Left"},
   {GuiIconButtonCtrl::IconLocRight, "Right"},
   {GuiIconButtonCtrl::IconLocNone, "None"},
};
// The count is given by hand and must match the rows above, as it must for the table below.
const EnumTable gIconLocTable(3, iconLocEnums);

const EnumTable::Enums textLocEnums[] = {
   {GuiIconButtonCtrl::TextLocNone, "None"},     {GuiIconButtonCtrl::TextLocBottom, "Bottom"},
   {GuiIconButtonCtrl::TextLocRight, "Right"},   {GuiIconButtonCtrl::TextLocTop, "Top"},
   {GuiIconButtonCtrl::TextLocLeft, "Left"},     {GuiIconButtonCtrl::TextLocCenter, "Center"},
};
const EnumTable gTextLocTable(6, textLocEnums);
}

GuiIconButtonCtrl::GuiIconButtonCtrl()
   : mButtonMargin(4, 4),
     mBitmapName(StringTable->insert("")),
     mIconLocation(IconLocLeft),
     mFitBitmapToButton(false),
     mTextLocation(TextLocLeft),
     mTextMargin(4)
{
}

void GuiIconButtonCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("buttonMargin", TypePoint2I, Offset(mButtonMargin, GuiIconButtonCtrl));
   // The field writes only the name; onWake loads the image.
   addField("iconBitmap", TypeFilename, Offset(mBitmapName, GuiIconButtonCtrl));
   addField("iconLocation", TypeEnum, Offset(mIconLocation, GuiIconButtonCtrl), 1, &gIconLocTable);
   addField("sizeIconToButton", TypeBool, Offset(mFitBitmapToButton, GuiIconButtonCtrl));
   addField("textLocation", TypeEnum, Offset(mTextLocation, GuiIconButtonCtrl), 1, &gTextLocTable);
   addField("textMargin", TypeS32, Offset(mTextMargin, GuiIconButtonCtrl));
}

void GuiIconButtonCtrl::setBitmap(const char* name)
{
   // A null name is stored as the empty string, so the first character can be read below without a
   // null test.
   mBitmapName = StringTable->insert(name ? name : "");
   if (!mAwake)
      return;
   if (mBitmapName[0])
      mTextureNormal = TextureHandle(mBitmapName, BitmapTexture, true);
   else
      mTextureNormal = TextureHandle();
   setUpdate();
}

bool GuiIconButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Waking makes the button active even if it was set inactive before.
   setActive(true);
   // Relies on mAwake being set by now; otherwise setBitmap would keep the name and load nothing.
   setBitmap(mBitmapName);
   if (GuiControlProfile* profile = mProfile)
      profile->constructBitmapArray();
   return true;
}

void GuiIconButtonCtrl::onSleep()
{
   // Only the texture goes; mBitmapName stays, so the next wake loads the same icon.
   mTextureNormal = TextureHandle();
   Parent::onSleep();
}

void GuiIconButtonCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // Only a control whose width and height are both 0 takes its size from the icon, with 4 pixels
   // added each way: a 32 by 32 icon asks for 36 by 36. The icon must already be loaded.
   if (mBounds.extent.x == 0 && mBounds.extent.y == 0 && mTextureNormal.isValid())
      resize(mBounds.point,
             Point2I((S32)mTextureNormal.getWidth() + 4, (S32)mTextureNormal.getHeight() + 4));
}

void GuiIconButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderButton(offset, updateRect);
}

// Needs a profile that is not null; renderButton checks it before the call.
void GuiIconButtonCtrl::renderBackground(RectI& bounds, GuiControlProfile* profile)
{
   const bool hasArray = profile->mBitmapArrayRects.size() > 0;
   // Border -2 selects the sizable pieces, any other value the fixed ones. The caller passes the
   // same group number either way.
   auto group = [&](S32 n) {
      if (profile->mBorder == -2)
         renderSizableBitmapBordersFilled(bounds, n, profile);
      else
         renderFixedBitmapBordersFilled(bounds, n, profile);
   };
   // Held or on wins over hover and over the inactive look. The groups differ from
   // GuiButtonCtrl::onRender: here 3 is pressed and 2 is hover, there 2 is pressed and 3 is hover,
   // so one bitmap array does not suit both classes.
   if (mDepressed || mStateOn)
   {
      if (hasArray)
         group(3);
      else
         renderLoweredBox(bounds, profile);
   }
   else if (mMouseOver && mActive)
   {
      if (hasArray)
         group(2);
      else
         renderRaisedBox(bounds, profile);
   }
   else if (hasArray)
      group(mActive ? 1 : 4);
   else
   {
      // Without a bitmap array, the idle button and the inactive one share this look.
      dglDrawRectFill(bounds, profile->mFillColorNA);
      dglDrawRect(bounds, profile->mBorderColorNA);
   }
}

void GuiIconButtonCtrl::renderButton(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   // Without a profile the children are not drawn either.
   if (!profile)
      return;
   const ColorI fontColor = profile->mFontColors[mActive ? GuiControlProfile::BaseColor : GuiControlProfile::ColorNA];
   RectI bounds(offset, mBounds.extent);
   renderBackground(bounds, profile);

   const bool iconShown = mTextureNormal.isValid() && mIconLocation != IconLocNone;
   // Zero when no icon is shown, so the caption sums below also hold without one.
   const S32 iconWidth = iconShown ? (S32)mTextureNormal.getWidth() : 0;
   if (iconShown)
   {
      // Clears the tint left by earlier drawing, so that the icon keeps its own colours.
      dglClearBitmapModulation();
      const Point2I iconSize((S32)mTextureNormal.getWidth(), (S32)mTextureNormal.getHeight());
      RectI iconRect;
      // Fitting wins over the icon's side: 140 by 30 with margins of 4 leaves 132 by 22. Otherwise
      // the icon keeps its own size and sits one margin in from the bottom right corner or from
      // the top left one.
      if (mFitBitmapToButton)
         iconRect = RectI(offset + mButtonMargin, mBounds.extent - mButtonMargin - mButtonMargin);
      else if (mIconLocation == IconLocRight)
         iconRect = RectI(offset + mBounds.extent - mButtonMargin - iconSize, iconSize);
      else
         iconRect = RectI(offset + mButtonMargin, iconSize);
      dglDrawBitmapStretch(mTextureNormal, iconRect);
   }

   GFont* font = profile->getFont();
   // Only these two places draw a caption; with another textLocation, the default Left included,
   // no text appears.
   if (font && (mTextLocation == TextLocRight || mTextLocation == TextLocCenter))
   {
      dglSetBitmapModulation(ColorF(fontColor));
      const S32 fontHeight = (S32)font->getHeight();
      Point2I start(0, (mBounds.extent.y - fontHeight) / 2);
      // With both margins at 4 and an icon 32 wide, the text starts at 4 + 4 + 32 = 40; without an
      // icon it starts at 4.
      if (mTextLocation == TextLocRight)
         start.x = mTextMargin + (iconShown ? mButtonMargin.x + iconWidth : 0);
      else
      {
         const S32 textWidth = (S32)font->getStrWidth((const UTF8*)mButtonText);
         // Centres the text in the width left beside the icon: a 140 wide button with a 32 wide
         // icon and 60 wide text gives 32 + (140 - 60 - 32) / 2 = 56.
         start.x = iconWidth + (mBounds.extent.x - textWidth - iconWidth) / 2;
      }
      dglDrawText(font, offset + start, (const UTF8*)mButtonText, profile->mFontColors);
   }

   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiIconButtonCtrl, setBitmap, void, 3, 3,
              "(filepath name) Loads bitmap from file\n@param name The path of the desired bitmap file\n@return No "
              "Return Value.")
{
   // Completed into twice the room so that a path that does not fit the
   // icon's limit is seen and refused rather than cut.
   char path[GuiIconButtonCtrl::FullPathSize * 2];
   Platform::makeFullPathName(argv[2], path, sizeof(path));
   // 511 characters and the terminator just fill FullPathSize, so a length of 512 is the first to
   // be refused. The icon already shown then stays.
   if (dStrlen(path) >= GuiIconButtonCtrl::FullPathSize)
   {
      Con::errorf("GuiIconButtonCtrl::setBitmap: the full path of \"%s\" is longer than %d characters; no icon loaded.",
                  argv[2], GuiIconButtonCtrl::FullPathSize - 1);
      return;
   }
   object->setBitmap(path);
}
