#ifndef _KORVANE_GUIFILTERCTRL_H_
#define _KORVANE_GUIFILTERCTRL_H_

// A response-curve editor on [0, 1] x [0, 1]: a row of knots spaced evenly
// from left to right, each holding a value from 0 (bottom) to 1 (top),
// joined by a Catmull-Rom spline. A press or drag sets the nearest knot to
// the pointer's height; the control's command runs when the press ends.

#include "core/tVector.h"
#include "gui/core/guiControl.h"

/// Knot values, left to right.
class Filter : public Vector<F32>
{
public:
   /// The spline at t (clamped to [0, 1]), clamped to [0, 1]; 0 with fewer
   /// than two knots.
   F32 getValue(F32 t) const;
   /// Replaces the knots: one text is split at spaces, several texts give
   /// one knot each. Values are stored unchecked.
   void set(S32 argc, const char** argv);
};

class GuiFilterCtrl : public GuiControl
{
   typedef GuiControl Parent;

   /// The knot count asked for; the filter follows it at wake and
   /// pre-render (at most MaxKnots knots, none for a negative count).
   S32 mControlPoints;
   S32 mCurKnot;
   Filter mFilter;

   void syncKnotCount();
   void setKnotFromPointer(const GuiEvent& event);

public:
   enum
   {
      MaxKnots = 1024
   };

   GuiFilterCtrl();
   ~GuiFilterCtrl() override;
   DECLARE_CONOBJECT(GuiFilterCtrl);
   static void initPersistFields();

   bool onWake() override;
   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;

   /// Knot i of n becomes i / (n - 1); a single knot is 0.
   void identity();
   /// Replaces the knots (Filter::set); the requested count follows.
   void set(S32 argc, const char** argv);
   const Filter& get() const { return mFilter; }
   S32 getControlPoints() const { return mControlPoints; }
};

#endif
