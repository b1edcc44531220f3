// The window's drawing: frame pieces, client fill, caption and title buttons.

#include "gui/containers/guiWindowCtrl.h"

#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"

// Draws the window from back to front: client fill, frame pieces, caption, title buttons and
// finally the children. Positions follow from the sizes of the profile's pieces, with corners at
// their own size and edges stretched between them. The button flags set by the pointer handlers
// select the pressed pieces. Without a profile, font or full set of pieces, the base class draws
// instead.
void GuiWindowCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   const Vector<RectI>* pieces = framePieces();
   GFont* font = profile ? profile->getFont() : nullptr;
   TextureObject* texture = profile ? (TextureObject*)profile->mTextureHandle : nullptr;
   if (!profile || !font || !pieces)
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   const Vector<RectI>& p = *pieces;
   const S32 width = mBounds.extent.x;
   const S32 height = mBounds.extent.y;

   // The title looks inactive while the key focus is in another control.
   GuiCanvas* root = getRoot();
   GuiControl* focus = root ? root->getFirstResponder() : nullptr;
   // Base index of the title pieces: t is the left one, t + 1 the right and t + 2 the middle. With
   // no focused control at all, the window looks active.
   const S32 t = focus && !ControlIsChild(focus) ? 15 : 12;

   // What the frame leaves free: a 200 x 150 window with side edges of 4, a title of 20 and a
   // bottom edge of 4 has a client area of 192 x 126.
   const RectI client(offset.x + p[18].extent.x, offset.y + p[t + 2].extent.y,
                      width - p[18].extent.x - p[19].extent.x, height - p[t + 2].extent.y - p[21].extent.y);
   dglDrawRectFill(client, profile->mFillColor);

   // Modulation tints bitmaps, so a color left by earlier drawing would otherwise show in the
   // frame.
   dglClearBitmapModulation();
   dglDrawBitmapSR(texture, offset, p[t]);
   dglDrawBitmapSR(texture, Point2I(offset.x + width - p[t + 1].extent.x, offset.y), p[t + 1]);
   RectI src = p[t + 2];
   // One pixel is given up at each end of the stretched direction, so filtering does not blend in
   // texels from beside the piece.
   src.inset(1, 0);
   dglDrawBitmapStretchSR(texture,
                          RectI(offset.x + p[t].extent.x, offset.y, width - p[t].extent.x - p[t + 1].extent.x,
                                p[t + 2].extent.y),
                          src);
   // Side edges stretch vertically, so their inset is along y. Each spans the gap between its own
   // two corners, whose heights may differ from side to side.
   src = p[18];
   src.inset(0, 1);
   dglDrawBitmapStretchSR(texture,
                          RectI(offset.x, offset.y + p[t].extent.y, p[18].extent.x,
                                height - p[t].extent.y - p[20].extent.y),
                          src);
   src = p[19];
   src.inset(0, 1);
   dglDrawBitmapStretchSR(texture,
                          RectI(offset.x + width - p[19].extent.x, offset.y + p[t + 1].extent.y, p[19].extent.x,
                                height - p[t + 1].extent.y - p[22].extent.y),
                          src);
   dglDrawBitmapSR(texture, Point2I(offset.x, offset.y + height - p[20].extent.y), p[20]);
   dglDrawBitmapSR(texture,
                   Point2I(offset.x + width - p[22].extent.x, offset.y + height - p[22].extent.y), p[22]);
   src = p[21];
   src.inset(1, 0);
   dglDrawBitmapStretchSR(texture,
                          RectI(offset.x + p[20].extent.x, offset.y + height - p[21].extent.y,
                                width - p[20].extent.x - p[22].extent.x, p[21].extent.y),
                          src);

   // The caption, justified within the client width.
   dglSetBitmapModulation(ColorF(profile->mFontColors[0]));
   // Without this font only the caption is missing; the buttons and children are still drawn.
   if (GFont* textFont = mFont.getObject())
   {
      const S32 textWidth = (S32)textFont->getStrWidth((const UTF8*)mText);
      const S32 clientWidth = client.extent.x;
      S32 along = 0;
      // A client width of 192 and a text width of 92 give an offset of 100 for right and 50 for
      // center. Text too wide for the client keeps offset 0, so its beginning stays visible.
      if (textWidth <= clientWidth)
      {
         if (profile->mAlignment == GuiControlProfile::RightJustify)
            along = clientWidth - textWidth;
         else if (profile->mAlignment == GuiControlProfile::CenterJustify)
            along = (clientWidth - textWidth) / 2;
      }
      dglDrawText(textFont, offset + profile->mTextOffset + Point2I(along, 0), (const UTF8*)mText);
   }

   // The title buttons look pressed while held with the cursor on them.
   const Point2I cursor = root ? globalToLocalCoord(root->getCursorPos()) : Point2I(-1, -1);
   // Removes the caption's font color, which would tint the buttons.
   dglClearBitmapModulation();
   if (mCanClose)
   {
      // The same rectangle test as in onMouseUp, so the pressed look shows whether a release now
      // would act.
      const S32 piece = mCloseButtonPressed && mCloseButton.pointInRect(cursor) ? 1 : 0;
      dglDrawBitmapSR(texture, offset + mCloseButton.point, p[piece]);
   }
   if (mCanMaximize)
   {
      // Each pressed piece directly follows its plain one, hence the increment. The restore pair
      // at 6 also serves the minimize button of a minimized window.
      S32 piece = mMaximized ? 6 : 3;
      if (mMaximizeButtonPressed && mMaximizeButton.pointInRect(cursor))
         piece++;
      dglDrawBitmapSR(texture, offset + mMaximizeButton.point, p[piece]);
   }
   if (mCanMinimize)
   {
      S32 piece = mMinimized ? 6 : 9;
      if (mMinimizeButtonPressed && mMinimizeButton.pointInRect(cursor))
         piece++;
      dglDrawBitmapSR(texture, offset + mMinimizeButton.point, p[piece]);
   }

   // A minimized window is only as high as its title bar, so its children have no room to show.
   if (!mMinimized)
      renderChildControls(offset, updateRect);
}
