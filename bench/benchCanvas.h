#ifndef _KORVANE_BENCH_BENCHCANVAS_H_
#define _KORVANE_BENCH_BENCHCANVAS_H_

// The canvas most GUI frame benchmarks draw: cursor hidden, a root control
// over the window as its content.

#include "gui/core/guiCanvas.h"
#include "gui/core/guiControl.h"

namespace BenchGL
{
/// A registered canvas whose content is a registered root of `extent`
/// (with `profile` when given), holding `child` (registered already) when
/// one is given; the child joins before the root wakes.
inline GuiCanvas* canvasWithRoot(GuiControl* child = nullptr, Point2I extent = Point2I(480, 320),
                                 GuiControlProfile* profile = nullptr)
{
   GuiCanvas* canvas = new GuiCanvas;
   canvas->registerObject();
   canvas->showCursor(false);
   GuiControl* root = new GuiControl;
   root->registerObject();
   if (profile)
      root->mProfile = profile;
   root->resize(Point2I(0, 0), extent);
   if (child)
      root->addObject(child);
   canvas->setContentControl(root);
   return canvas;
}
} // namespace BenchGL

#endif
