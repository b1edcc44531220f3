// The colour picker.

#include "gui/controls/guiColorPickerCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "platform/platformApp.h"
#include "platform/platformGL.h"

// Draws a colour field with a selector and obtains the picked colour by reading the rendered pixel
// back. Mouse handlers and scripts only move the selector through setSelectorPos, which raises
// mPositionChanged. The next onRender draws the field, reads the pixel into mPickColor and, with
// mActionOnMove, runs the action. Code that runs between a move and that frame therefore still
// sees the previous colour. The press, drag and release handlers share mMouseDown, which tells
// whether a press was accepted.
IMPLEMENT_CONOBJECT(GuiColorPickerCtrl);

ColorI GuiColorPickerCtrl::mColorRange[9] = {
   ColorI(255, 255, 255, 255),   // white
   ColorI(255, 255, 255, 255),   // white
   ColorI(255, 0, 255, 255),     // magenta
   ColorI(0, 0, 255, 255),       // blue
   ColorI(0, 255, 255, 255),     // cyan
   ColorI(0, 255, 0, 255),       // green
   ColorI(255, 255, 0, 255),     // yellow
   ColorI(255, 0, 0, 255),       // red
   ColorI(0, 0, 0, 255),         // black
};

namespace
{
const ColorF colorWhite(1.0f, 1.0f, 1.0f, 1.0f);
const ColorF colorWhiteBlend(1.0f, 1.0f, 1.0f, 0.75f);
const ColorF colorBlack(0.0f, 0.0f, 0.0f, 1.0f);
const ColorF colorAlpha(0.0f, 0.0f, 0.0f, 0.0f);

// Script names for the values kept in mDisplayMode. The count given to gColorPickerTable below
// must match the number of rows here.
const EnumTable::Enums gColorPickerModeEnums[] = {
   {GuiColorPickerCtrl::pPallet, "Pallet"},
   {GuiColorPickerCtrl::pHorizColorRange, "HorizColor"},
   {GuiColorPickerCtrl::pVertColorRange, "VertColor"},
   {GuiColorPickerCtrl::pHorizColorBrightnessRange, "HorizBrightnessColor"},
   {GuiColorPickerCtrl::pVertColorBrightnessRange, "VertBrightnessColor"},
   {GuiColorPickerCtrl::pBlendColorRange, "BlendColor"},
   {GuiColorPickerCtrl::pHorizAlphaRange, "HorizAlpha"},
   {GuiColorPickerCtrl::pVertAlphaRange, "VertAlpha"},
   {GuiColorPickerCtrl::pDropperBackground, "Dropper"},
};
const EnumTable gColorPickerTable(9, gColorPickerModeEnums);

// Scales components from 0..1 to bytes and drops the fraction: 0.75 gives 191.25, stored as 191.
void toBytes(const ColorF& c, U8* out)
{
   out[0] = (U8)(c.red * 255.0f);
   out[1] = (U8)(c.green * 255.0f);
   out[2] = (U8)(c.blue * 255.0f);
   out[3] = (U8)(c.alpha * 255.0f);
}

/// Untextured, alpha-blended triangles with a colour per vertex.
void drawColoured(const F32* vertices, const U8* colors, GLsizei count)
{
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   // Stride 0 means tightly packed: two floats and four bytes per vertex. The arrays are read
   // during glDrawArrays, so the caller's local arrays live long enough.
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
   glDisableClientState(GL_COLOR_ARRAY);
}

/// The rectangle from (x, y) to (x + width - 1, y + height - 1) with its
/// four corner colours blended across it.
void drawBlendBox(const RectI& bounds, const ColorF& c1, const ColorF& c2, const ColorF& c3, const ColorF& c4)
{
   const F32 l = (F32)bounds.point.x, t = (F32)bounds.point.y;
   const F32 r = (F32)(bounds.point.x + bounds.extent.x - 1), b = (F32)(bounds.point.y + bounds.extent.y - 1);
   // Strip order is top left, top right, bottom left, bottom right, so c1 to c4 are the corners in
   // that order. The two triangles share the edge from top right to bottom left, which makes the
   // centre an even mix of c2 and c3.
   const F32 vertices[8] = {l, t, r, t, l, b, r, b};
   U8 colors[16];
   toBytes(c1, colors);
   toBytes(c2, colors + 4);
   toBytes(c3, colors + 8);
   toBytes(c4, colors + 12);
   drawColoured(vertices, colors, 4);
}

/// n - 1 bands across (side by side) or down the rectangle, band i drawn
/// flat in colour i + 1; the last band runs on to the end.
void drawBlendRangeBox(const RectI& bounds, bool sideBySide, U32 numColors, const ColorI* colors)
{
   // Fewer than two colours make no band, and the divisions by numColors - 1 below need at least
   // one.
   if (numColors < 2)
      return;
   const S32 right = bounds.point.x + bounds.extent.x - 1;
   const S32 bottom = bounds.point.y + bounds.extent.y - 1;
   // Integer division drops the remainder: 138 pixels over 8 bands give 17 each and leave 2, which
   // the longer last band covers.
   const S32 bandW = (right - bounds.point.x) / (S32)(numColors - 1);
   const S32 bandH = (bottom - bounds.point.y) / (S32)(numColors - 1);
   S32 cur = sideBySide ? bounds.point.x : bounds.point.y;
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   for (U32 i = 0; i + 1 < numColors; i++)
   {
      const bool last = i + 2 == numColors;
      // The first colour passed in is skipped. The seven entries from mColorRange + 2 give six
      // bands: blue, cyan, green, yellow, red and black.
      const ColorI& c = colors[i + 1];
      if (sideBySide)
      {
         const S32 end = last ? right - 1 + bandW : cur + bandW;
         dglDrawRectFill(Point2I(cur, bounds.point.y), Point2I(end, bottom), c);
         cur += bandW;
      }
      else
      {
         const S32 end = last ? bottom - 1 + bandH : cur + bandH;
         dglDrawRectFill(Point2I(bounds.point.x, cur), Point2I(right, end), c);
         cur += bandH;
      }
   }
}
}

GuiColorPickerCtrl::GuiColorPickerCtrl()
   : mBaseColor(1.0f, 0.0f, 1.0f, 1.0f), mPickColor(0.0f, 0.0f, 0.0f, 1.0f), mSelectorPos(0, 0), mSelectorGap(1),
     mDisplayMode(pPallet), mActionOnMove(false), mPositionChanged(false), mMouseOver(false), mMouseDown(false)
{
   mBounds.extent.set(140, 30);
   mActive = true;
}

void GuiColorPickerCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("ColorPicker");
   addField("BaseColor", TypeColorF, Offset(mBaseColor, GuiColorPickerCtrl));
   addField("PickColor", TypeColorF, Offset(mPickColor, GuiColorPickerCtrl));
   addField("SelectorGap", TypeS32, Offset(mSelectorGap, GuiColorPickerCtrl));
   addField("DisplayMode", TypeEnum, Offset(mDisplayMode, GuiColorPickerCtrl), 1, &gColorPickerTable);
   addField("ActionOnMove", TypeBool, Offset(mActionOnMove, GuiColorPickerCtrl));
   endGroup("ColorPicker");
}

// Draws one line of the crosshair in two halves, leaving mSelectorGap * 2 pixels free on either
// side of p, 2 with the default gap of 1. The opening matters because onRender reads the pixel
// there after the selector is drawn; with a gap of 0 the lines could end up in the picked colour.
void GuiColorPickerCtrl::drawSelector(const RectI& inner, const Point2I& p, SelectorMode mode)
{
   const S32 gap = mSelectorGap * 2;
   const ColorI color(colorWhiteBlend);
   const S32 left = inner.point.x, top = inner.point.y;
   if (mode == sHorizontal)
   {
      // p.x equals left only while the selector's x is 0, as it is before the first move; no
      // horizontal line is drawn then.
      if (p.x != left)
      {
         dglDrawLine(left, p.y - 1, p.x - gap, p.y - 1, color);
         // left + mSelectorPos.x is p.x again, since inner and p are both shifted by one pixel
         // from the control's offset.
         dglDrawLine(left + mSelectorPos.x + gap, p.y - 1, left + inner.extent.x, p.y - 1, color);
      }
   }
   else
   {
      if (p.y != top + 1)
         dglDrawLine(p.x, top, p.x, p.y - gap - 1, color);
      if (p.y != top + inner.extent.y)
         dglDrawLine(p.x, p.y + gap, p.x, top + inner.extent.y, color);
   }
}

void GuiColorPickerCtrl::pickColor(const Point2I& canvasPoint)
{
   // Only pixels of the framebuffer: elsewhere the read writes nothing.
   const Point2I size = Platform::getWindowSize();
   if (canvasPoint.x < 0 || canvasPoint.y < 0 || canvasPoint.x >= size.x || canvasPoint.y >= size.y)
      return;
   U8 rgba[4] = {0, 0, 0, 0};
   // OpenGL counts rows from the bottom and the canvas from the top: in a window 600 high, canvas
   // row 0 is read as row 599.
   glReadPixels(canvasPoint.x, size.y - 1 - canvasPoint.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
   // The alpha is fixed at 1, so in the alpha ramp modes the chosen level shows as the grey of the
   // picked colour and not in its alpha.
   mPickColor = ColorF((F32)rgba[0] / 255.0f, (F32)rgba[1] / 255.0f, (F32)rgba[2] / 255.0f, 1.0f);
}

void GuiColorPickerCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI box(offset, mBounds.extent);
   const RectI inner(offset.x + 1, offset.y + 1, mBounds.extent.x - 1, mBounds.extent.y - 1);
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
      dglDrawRect(box, profile->mBorderColor);
   // The selector point in canvas pixels, one right and one down. With offset (100, 50) and
   // selector (10, 5) it is (111, 56), and the pick below reads (111, 55).
   const Point2I p(offset.x + mSelectorPos.x + 1, offset.y + mSelectorPos.y + 1);

   switch (mDisplayMode)
   {
   case pHorizColorRange:
      drawBlendRangeBox(inner, false, 7, mColorRange + 2);
      drawSelector(inner, p, sVertical);
      break;
   case pVertColorRange:
      drawBlendRangeBox(inner, true, 7, mColorRange + 2);
      drawSelector(inner, p, sHorizontal);
      break;
   case pHorizColorBrightnessRange:
   {
      // The opaque bands must come first; the box blended over them runs from clear at the top to
      // black at the bottom and makes the brightness.
      drawBlendRangeBox(inner, false, 9, mColorRange);
      const RectI shade(inner.point.x, inner.point.y + 1, inner.extent.x, inner.extent.y + 2);
      drawBlendBox(shade, colorAlpha, colorAlpha, colorBlack, colorBlack);
      drawSelector(inner, p, sVertical);
      drawSelector(inner, p, sHorizontal);
      break;
   }
   case pVertColorBrightnessRange:
      drawBlendRangeBox(inner, true, 9, mColorRange);
      drawBlendBox(inner, colorAlpha, colorAlpha, colorBlack, colorBlack);
      drawSelector(inner, p, sHorizontal);
      drawSelector(inner, p, sVertical);
      break;
   case pBlendColorRange:
      // White and the base colour at the top corners, black along the whole bottom edge.
      drawBlendBox(inner, colorWhite, mBaseColor, colorBlack, colorBlack);
      drawSelector(inner, p, sHorizontal);
      drawSelector(inner, p, sVertical);
      break;
   case pHorizAlphaRange:
      drawBlendBox(inner, colorBlack, colorWhite, colorBlack, colorWhite);
      drawSelector(inner, p, sVertical);
      break;
   case pVertAlphaRange:
      drawBlendBox(inner, colorBlack, colorBlack, colorWhite, colorWhite);
      drawSelector(inner, p, sHorizontal);
      break;
   // Nothing is drawn, so the pick reads what the frame already holds under the selector.
   case pDropperBackground:
      break;
   case pPallet:
   default:
      dglDrawRectFill(inner, ColorI(mBaseColor));
      break;
   }

   // The pick has to follow the drawing above, as it reads this frame's pixels, and precede the
   // children, which could cover the point.
   if (mPositionChanged)
   {
      // Cleared before the action runs, so a script that moves the selector or calls updateColor
      // in it gets another pick on the next frame.
      mPositionChanged = false;
      // The pick reads the row above the selector point.
      if (mDisplayMode != pPallet)
         pickColor(Point2I(p.x, p.y - 1));
      if (mActionOnMove)
      {
         // The action may delete the picker; after that no member may be touched, not even to
         // render the children.
         SimObjectPtr<GuiColorPickerCtrl> alive(this);
         onAction();
         if (alive.isNull())
            return;
      }
   }

   renderChildControls(offset, updateRect);
}

void GuiColorPickerCtrl::setSelectorPos(const Point2I& pos)
{
   // A 140 x 30 control allows x 1 to 137 and y 1 to 28, which keeps the selector off the border.
   // The dropper may use the whole control.
   const RectI rect = mDisplayMode == pDropperBackground
                         ? RectI(0, 0, mBounds.extent.x, mBounds.extent.y)
                         : RectI(1, 1, mBounds.extent.x - 3, mBounds.extent.y - 2);
   if (rect.pointInRect(pos))
      mSelectorPos = pos;
   else
   {
      auto clampAxis = [](S32 v, S32 start, S32 size) {
         if (v <= start)
            return start;
         // The end is exclusive: with start 1 and size 137, an x of 200 becomes 137.
         if (v >= start + size)
            return start + size - 1;
         return v;
      };
      mSelectorPos.set(clampAxis(pos.x, rect.point.x, rect.extent.x), clampAxis(pos.y, rect.point.y, rect.extent.y));
   }
   // Raised even when the position is unchanged, so each call leads to a new pick.
   mPositionChanged = true;
   setUpdate();
}

const char* GuiColorPickerCtrl::getScriptValue()
{
   // One buffer serves all pickers, so the text holds only until the next call.
   static char value[256];
   const ColorF& c = mDisplayMode == pPallet ? mBaseColor : mPickColor;
   dSprintf(value, sizeof(value), "%f %f %f %f", c.red, c.green, c.blue, c.alpha);
   return value;
}

// Sets the base colour in every mode, while getScriptValue returns it only in pPallet. The text
// "0.5 0.2" changes red and green alone. No new pick is requested here; updateColor does that.
void GuiColorPickerCtrl::setScriptValue(const char* value)
{
   // Components the text leaves out keep their values.
   ColorF c = mBaseColor;
   dSscanf(value ? value : "", "%f %f %f %f", &c.red, &c.green, &c.blue, &c.alpha);
   mBaseColor = c;
   setUpdate();
}

void GuiColorPickerCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive || mDisplayMode == pDropperBackground)
      return;
   if (!mouseLock(this))
      return;
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mCanKeyFocus && !takeFocus())
      return;
   if (mDisplayMode != pPallet)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
   // Set last, so a press that failed to get the lock or the focus does not lead to an action on
   // release.
   mMouseDown = true;
}

void GuiColorPickerCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive)
      return;
   // The dropper ignores presses and never sets mMouseDown, hence its own condition for following
   // a drag.
   if ((mMouseDown && mDisplayMode != pPallet) || (!mMouseDown && mDisplayMode == pDropperBackground))
      setSelectorPos(globalToLocalCoord(event.mousePoint));
   // With mActionOnMove the action comes from onRender after the pick; otherwise this callback
   // runs on each drag event, before the new colour has been read.
   if (!mActionOnMove)
      execAltConsoleCallback();
}

void GuiColorPickerCtrl::onMouseMove(const GuiEvent& event)
{
   if (mActive && mDisplayMode == pDropperBackground)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
}

void GuiColorPickerCtrl::onMouseUp(const GuiEvent&)
{
   if (mActive)
   {
      if (mDisplayMode == pDropperBackground)
      {
         // On false the handler leaves at once and touches no member.
         if (!runAltCommand())
            return;
      }
      else if (mMouseDown)
      {
         // The action's script may delete the picker.
         SimObjectPtr<GuiColorPickerCtrl> alive(this);
         // The action sees the colour from the last rendered pick; mMouseDown is still set while
         // it runs.
         onAction();
         if (alive.isNull())
            return;
         mMouseDown = false;
      }
   }
   // Also reached when the picker is inactive, so one disabled during a press still gives up the
   // mouse.
   mouseUnlock();
}

void GuiColorPickerCtrl::onMouseEnter(const GuiEvent&)
{
   mMouseOver = true;
}

void GuiColorPickerCtrl::onMouseLeave(const GuiEvent&)
{
   mMouseOver = false;
}

ConsoleMethod(GuiColorPickerCtrl, getSelectorPos, const char*, 2, 2,
              "() Gets the current position of the selector\n@return Returns the position of the selector as "
              "space-separted x,y coordinates.")
{
   // The text goes into the console's return buffer because a local array would be gone when the
   // script reads it.
   char* ret = Con::getReturnBuffer(128);
   const Point2I pos = object->getSelectorPos();
   dSprintf(ret, 128, "%d %d", pos.x, pos.y);
   return ret;
}

ConsoleMethod(GuiColorPickerCtrl, setSelectorPos, void, 3, 3,
              "(\"x y\")Sets the current position of the selector@param The coordinates with space-separated "
              "formating.\n@return No return value.")
{
   // Numbers missing from the text stay 0 and are then clamped: "5" gives (5, 0), which becomes
   // (5, 1) outside the dropper mode.
   Point2I pos(0, 0);
   dSscanf(argv[2], "%d %d", &pos.x, &pos.y);
   object->setSelectorPos(pos);
}

ConsoleMethod(GuiColorPickerCtrl, updateColor, void, 2, 2, "() Forces update of pick color\n@return No return value.")
{
   // Only raises the flag: the colour changes when the next frame is drawn, and with mActionOnMove
   // that frame runs the action too.
   object->updateColor();
}
