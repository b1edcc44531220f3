// One GUI editor frame while a move is held with a snap grid of 1 (drawn
// every 4 pixels) over a 480 x 480 container, against one glDrawArrays of
// the same points with the same blend state.

#include <benchmark/benchmark.h>

#include <vector>

#include "benchCanvas.h"
#include "benchGLView.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiEditCtrl.h"
#include "platform/platformGL.h"

namespace
{
// Puts the editor in the middle of a move and never sends a mouse release, so the drag state lasts
// through the timed frames.
void BM_GuiEditorMoveFrame(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   GuiControlProfile* profile = new GuiControlProfile;
   profile->registerObject();
   profile->mModal = true;
   GuiCanvas* canvas = BenchGL::canvasWithRoot(nullptr, Point2I(480, 480), profile);
   GuiControl* root = canvas->getContentControl();
   GuiControl* moved = new GuiControl;
   moved->registerObject();
   moved->mProfile = profile;
   root->addObject(moved);
   moved->resize(Point2I(200, 200), Point2I(20, 20));
   GuiEditCtrl* editor = new GuiEditCtrl;
   editor->registerObject();
   editor->mProfile = profile;
   // The editor has the same origin and size as the root, so a point has the same coordinates in
   // both.
   editor->resize(Point2I(0, 0), Point2I(480, 480));
   canvas->pushDialogControl(editor, 0);
   editor->setRoot(root);
   editor->setSnapToGrid(1);
   // The control must be selected before the press, because the press is meant to start moving the
   // selection.
   editor->setSelection(moved);
   GuiEvent press;
   // The centre of the moved control, which spans 200 to 220 on both axes.
   press.mousePoint.set(210, 210);
   editor->onMouseDown(press);
   // There is no return here: after SkipWithError the loop below runs no iterations, and the
   // cleanup after it still happens.
   if (editor->getDragMode() != GuiEditCtrl::DragMoving)
      state.SkipWithError("the move did not start");

   for (auto _ : state)
   {
      canvas->renderFrame(false, false);
      glFlush();
   }
   glFinish();
   canvas->deleteObject();
   // Deleted after the canvas because the controls under it use this profile.
   profile->deleteObject();
}
BENCHMARK(BM_GuiEditorMoveFrame)->Unit(benchmark::kMicrosecond);

/// The grid's points alone, drawn the way the editor draws them.
void BM_GuiEditorGridPointsRawGL(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   std::vector<F32> points;
   for (S32 y = 4; y < 320; y += 4)
      for (S32 x = 4; x < 480; x += 4)
      {
         // The half puts the point at a pixel centre: x = 4 becomes 4.5.
         points.push_back((F32)x + 0.5f);
         points.push_back((F32)y + 0.5f);
      }
   for (auto _ : state)
   {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_TEXTURE_2D);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glColor4ub(50, 50, 254, 200);
      glVertexPointer(2, GL_FLOAT, 0, points.data());
      glEnableClientState(GL_VERTEX_ARRAY);
      // The vector holds two floats per point, so the vertex count is half its size: 119 columns
      // by 79 rows, or 9401 points.
      glDrawArrays(GL_POINTS, 0, (GLsizei)(points.size() / 2));
      glFlush();
   }
   glFinish();
   state.counters["points"] = (double)(points.size() / 2);
}
BENCHMARK(BM_GuiEditorGridPointsRawGL)->Unit(benchmark::kMicrosecond);
}
