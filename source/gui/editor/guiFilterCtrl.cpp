// The filter control.

#include "gui/editor/guiFilterCtrl.h"

#include <cmath>
#include <string>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"

// Edits a curve held as a row of knot values in mFilter. Scripts replace the knots through set,
// while a mouse press picks mCurKnot and drags keep changing that same knot. mControlPoints can
// also be changed as a field, so syncKnotCount brings the filter's size back in line at wake and
// before each render. onRender draws the curve by sampling Filter::getValue once per pixel column
// and marks the knots on top.
IMPLEMENT_CONOBJECT(GuiFilterCtrl);

namespace
{
/// ⌊v⌋ as a pixel offset: NaN counts as 0, and values far outside any
/// screen stop at ±2^24 so rectangles built on them cannot overflow.
S32 floorToPixel(F64 v)
{
   const F64 limit = 16777216.0;
   if (!(v == v))
      return 0;
   return mSaturateS32(std::floor(v < -limit ? -limit : (v > limit ? limit : v)));
}

S32 clampKnotCount(S32 count)
{
   return count < 0 ? 0 : (count > GuiFilterCtrl::MaxKnots ? (S32)GuiFilterCtrl::MaxKnots : count);
}
}

//------------------------------------------------------------------ Filter

F32 Filter::getValue(F32 t) const
{
   const S32 knots = (S32)size();
   if (knots < 2)
      return 0.0f;
   if (!(t > 0.0f))
      t = 0.0f;   // NaN too
   else if (t > 1.0f)
      t = 1.0f;
   // n knots bound n - 1 segments. With 7 knots, t = 0.6 gives s = 3.6: segment 3, six tenths of
   // the way along.
   const S32 n = knots - 1;
   const F32 s = t * (F32)n;
   S32 i = (S32)std::floor(s);
   // At t = 1 the floor lands on the last knot, which starts no segment, so the last segment is
   // evaluated at its end instead.
   if (i >= n)
      i = n - 1;
   const F32 p1 = (*this)[i];
   const F32 p2 = (*this)[i + 1];
   // The end segments lack an outer neighbour, so one is made by extending the line through p1 and
   // p2: 0.2 and 0.5 give p0 = -0.1.
   const F32 p0 = i > 0 ? (*this)[i - 1] : 2.0f * p1 - p2;
   const F32 p3 = i + 2 < knots ? (*this)[i + 2] : 2.0f * p2 - p1;
   const F32 value = m_catmullrom(s - (F32)i, p0, p1, p2, p3);
   // The spline can overshoot its knots, so the result is clamped. The negated test also turns NaN
   // into 0.
   if (!(value > 0.0f))
      return 0.0f;
   return value > 1.0f ? 1.0f : value;
}

void Filter::set(S32 argc, const char** argv)
{
   clear();
   if (argc == 1)
   {
      // The whole text, however long, split at spaces.
      const char* p = argv[0];
      while (*p)
      {
         // Runs of spaces count as one break and make no empty knots: " 0  0.5 1" gives three.
         while (*p == ' ')
            p++;
         if (!*p)
            break;
         const char* end = p;
         while (*end && *end != ' ')
            end++;
         push_back(dAtof(std::string(p, end).c_str()));
         p = end;
      }
      return;
   }
   for (S32 i = 0; i < argc; i++)
      push_back(dAtof(argv[i]));
}

//------------------------------------------------------------------ control

GuiFilterCtrl::GuiFilterCtrl() : mControlPoints(7), mCurKnot(0)
{
   // Same size as mControlPoints, so the first syncKnotCount has nothing to change.
   mFilter.setSize(7);
   identity();
}

GuiFilterCtrl::~GuiFilterCtrl()
{
}

void GuiFilterCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("controlPoints", TypeS32, Offset(mControlPoints, GuiFilterCtrl));
   addField("filter", TypeF32Vector, Offset(mFilter, GuiFilterCtrl));
}

void GuiFilterCtrl::identity()
{
   const S32 n = (S32)mFilter.size();
   for (S32 i = 0; i < n; i++)
      mFilter[i] = n > 1 ? (F32)i / (F32)(n - 1) : 0.0f;
}

void GuiFilterCtrl::set(S32 argc, const char** argv)
{
   mFilter.set(argc, argv);
   // Without this the next syncKnotCount would see a mismatch and replace the new knots with the
   // straight line.
   mControlPoints = (S32)mFilter.size();
   setUpdate();
}

void GuiFilterCtrl::syncKnotCount()
{
   const S32 count = (S32)mFilter.size();
   // A count outside the knot limits asks for the nearest limit; once the
   // filter holds that many, it stays.
   if (mControlPoints == count || clampKnotCount(mControlPoints) == count)
      return;
   // A resize discards the old shape: asking for 9 knots over a 5-knot filter gives a straight
   // line of 9.
   mFilter.setSize((U32)clampKnotCount(mControlPoints));
   identity();
   setUpdate();
}

bool GuiFilterCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   syncKnotCount();
   return true;
}

void GuiFilterCtrl::onPreRender()
{
   syncKnotCount();
}

void GuiFilterCtrl::setKnotFromPointer(const GuiEvent& event)
{
   // Covers both the -1 left by a press that found no knot and a filter that shrank during the
   // drag.
   if (mCurKnot < 0 || mCurKnot >= (S32)mFilter.size())
      return;
   const Point2I p = globalToLocalCoord(event.mousePoint);
   const S32 h = mBounds.extent.y;
   // Clamped so that a drag beyond the control still gives a value from 0 to 1. At height 200, y =
   // 50 gives 0.75.
   const S32 y = p.y < 0 ? 0 : (p.y > h ? h : p.y);
   mFilter[mCurKnot] = h > 0 ? 1.0f - (F32)y / (F32)h : 1.0f;
   setUpdate();
}

void GuiFilterCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mouseLock() || !takeFocus())
      return;
   const S32 count = (S32)mFilter.size();
   // Cleared before the early return, so that drags after a press on a filter with fewer than two
   // knots change nothing.
   mCurKnot = -1;
   if (count < 2)
      return;
   const Point2I p = globalToLocalCoord(event.mousePoint);
   const F32 spacing = (F32)(mBounds.extent.x - 4) / (F32)(count - 1);
   // Adding half a spacing before the floor picks the nearest knot. With width 304 and 7 knots the
   // spacing is 50: x = 70 gives 1.9, knot 1, and x = 80 gives 2.1, knot 2.
   S32 knot = spacing != 0.0f ? floorToPixel(((F32)p.x + spacing / 2.0f) / spacing) : 0;
   if (knot > count - 1)
      knot = count - 1;
   if (knot < 0)
      knot = 0;
   mCurKnot = knot;
   setKnotFromPointer(event);
}

void GuiFilterCtrl::onMouseDragged(const GuiEvent& event)
{
   if (mouseLock())
      setKnotFromPointer(event);
}

void GuiFilterCtrl::onMouseUp(const GuiEvent&)
{
   if (!mouseUnlock())
      return;
   // Runs last, so nothing here touches the control after the script has run.
   if (mConsoleCommand && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);
}

void GuiFilterCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const Point2I ext = mBounds.extent;
   const RectI r(offset, ext);
   dglDrawRectFill(r, ColorI(255, 255, 255, 255));
   dglDrawRect(r, ColorI(0, 0, 0, 255));

   const S32 x0 = offset.x + 2, y0 = offset.y + 2;
   const S32 w = ext.x - 4, h = ext.y - 4;
   dglDrawLine(x0, y0 + h, x0 + w, y0, ColorI(229, 229, 229, 255));

   if (w > 0)
   {
      Vector<F32> strip;
      strip.reserve((U32)w * 2);
      for (S32 i = 0; i < w; i++)
      {
         const F32 value = mFilter.getValue((F32)i / (F32)w);
         strip.push_back((F32)(x0 + i) + 0.5f);
         // Screen y grows downwards, so the value is flipped: with h = 100, a value of 0.25 lands
         // 75 pixels below y0.
         strip.push_back((F32)(y0 + floorToPixel((F64)h * (1.0 - (F64)value))) + 0.5f);
      }
      glDisable(GL_TEXTURE_2D);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glColor4f(0.4f, 0.4f, 0.4f, 1.0f);
      glVertexPointer(2, GL_FLOAT, 0, strip.address());
      glEnableClientState(GL_VERTEX_ARRAY);
      // A single vertex makes no line, so a one-pixel-wide curve is drawn as a point.
      glDrawArrays(w > 1 ? GL_LINE_STRIP : GL_POINTS, 0, (GLsizei)(strip.size() / 2));
   }

   const S32 n = (S32)mFilter.size();
   const F64 spacing = n > 1 ? (F64)w / (F64)(n - 1) : 0.0;
   for (S32 k = 0; k < n; k++)
   {
      // The two-pixel margin is left out on purpose of the marker's size: a 5 by 5 square starting
      // here has its middle two pixels further in, on the curve's own origin.
      const S32 kx = offset.x + floorToPixel(spacing * (F64)k);
      // Knot values may lie outside 0 to 1, since set stores them unchecked. Such a marker is
      // drawn beyond the curve's area.
      const S32 ky = offset.y + floorToPixel((F64)h - (F64)h * (F64)mFilter[k]);
      dglDrawRectFill(RectI(kx, ky, 5, 5), ColorI(255, 0, 0, 255));
   }

   renderChildControls(offset, updateRect);
}

//------------------------------------------------------------------ console methods

ConsoleMethod(GuiFilterCtrl, getValue, const char*, 2, 2,
              "() Use the getValue method to get all the values in the filter.\n@return Returns a n-tuple "
              "floating-point vector of values for each knot (left to right)")
{
   const Filter& filter = object->get();
   std::string text;
   // Large enough for any finite F32, which has at most 39 digits before the point.
   char knot[64];
   for (U32 i = 0; i < filter.size(); i++)
   {
      dSprintf(knot, sizeof(knot), "%1.5f ", filter[i]);
      text += knot;
   }
   char* ret = Con::getReturnBuffer((U32)text.size() + 1);
   dStrcpy(ret, text.c_str());
   return ret;
}

ConsoleMethod(GuiFilterCtrl, setValue, void, 3, 20,
              "( knots ) Sets the knot value for each knot by position.\n@param knots a vector containing the knot "
              "positions for each knot. Each knot has a value between 0.0 and 1.0.\n@return No return value")
{
   // Skips the two leading console arguments. At most 18 knots fit as separate arguments, so
   // longer filters must come as one text.
   object->set(argc - 2, argv + 2);
}

ConsoleMethod(GuiFilterCtrl, identity, void, 2, 2,
              "() Resets the filter and places all knots on a line following a 45 degree angle from 0.0 (bottom) "
              "on the left to 1.0 (top) on the right.\n@return No return value")
{
   object->identity();
}
