// The separator.

#include "gui/editor/guiSeparatorCtrl.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiDefaultControlRender.h"

// Draws a two-pixel lowered line, vertical or horizontal, the horizontal one optionally broken by
// a caption. onRender computes each piece from the bounds, margins and font in 64 bits, and
// renderPiece discards what cannot be drawn before narrowing to 32. Bounds and fields are read
// afresh on every draw.
IMPLEMENT_CONOBJECT(GuiSeparatorCtrl);

namespace
{
const EnumTable::Enums gSeparatorTypeEnums[] = {
   {GuiSeparatorCtrl::separatorTypeVertical, "Vertical"},
   {GuiSeparatorCtrl::separatorTypeHorizontal, "Horizontal"},
};
}

// The count must match the entries in the array above.
const EnumTable gSeparatorTypeTable(2, gSeparatorTypeEnums);

GuiSeparatorCtrl::GuiSeparatorCtrl()
   : mText(StringTable->insert("")), mSeparatorType(separatorTypeVertical), mMargin(2), mInvisible(false),
     mLeftMargin(0)
{
   mBounds.extent.set(12, 35);
}

GuiSeparatorCtrl::~GuiSeparatorCtrl()
{
}

void GuiSeparatorCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("Caption", TypeString, Offset(mText, GuiSeparatorCtrl));
   addField("Type", TypeEnum, Offset(mSeparatorType, GuiSeparatorCtrl), 1, &gSeparatorTypeTable);
   addField("BorderMargin", TypeS32, Offset(mMargin, GuiSeparatorCtrl));
   addField("Invisible", TypeBool, Offset(mInvisible, GuiSeparatorCtrl));
   addField("LeftMargin", TypeS32, Offset(mLeftMargin, GuiSeparatorCtrl));
}

void GuiSeparatorCtrl::renderPiece(S64 x, S64 y, S64 w, S64 h)
{
   // Margins can be any S32, so pieces may be empty or far away; this check also keeps the casts
   // below lossless.
   const S64 limit = 1 << 24;
   if (w <= 0 || h <= 0 || w > limit || h > limit || x < -limit || x > limit || y < -limit || y > limit)
      return;
   RectI box((S32)x, (S32)y, (S32)w, (S32)h);
   renderSlightlyLoweredBox(box, mProfile);
}

void GuiSeparatorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The children's scripts may delete the control as they draw.
   SimObjectPtr<GuiSeparatorCtrl> alive(this);
   Parent::onRender(offset, updateRect);
   if (alive.isNull())
      return;
   // Hides just the line and caption: the parent's rendering has already run.
   if (mInvisible)
      return;
   // The children left the clip rectangle on the last one drawn.
   if (size())
      dglSetClipRect(updateRect);

   const S64 W = mBounds.extent.x, H = mBounds.extent.y;
   const S64 m = mMargin;
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   // True only with a profile and font, so the caption branch uses both unchecked.
   const bool hasCaption = mText && mText[0] && font;

   if (mSeparatorType == separatorTypeHorizontal)
   {
      if (!hasCaption)
         renderPiece(offset.x + m, offset.y + H / 2, W - 2 * m, 2);
      else
      {
         const S64 y = offset.y + ((S64)font->getHeight() - 2) / 2;
         S64 x = offset.x + m;
         if (mLeftMargin > 0)
         {
            renderPiece(x, y, mLeftMargin, 2);
            x += mLeftMargin;
         }
         // A margin far outside the control leaves nothing to draw.
         if (x >= -(1 << 24) && x <= (1 << 24))
         {
            dglSetBitmapModulation(ColorF(profile->mFontColors[0]));
            x += dglDrawText(font, Point2I((S32)x, offset.y), mText, profile->mFontColors);
            // Runs to the right edge without a margin: at offset 0, W 100, m 2, left margin 10 and
            // text 40 wide, x is 52 and the piece 48.
            renderPiece(x, y, offset.x + W - x, 2);
         }
      }
   }
   else
      renderPiece(offset.x + W / 2, offset.y + m, 2, H - 2 * m);

   renderChildControls(offset, updateRect);
}
