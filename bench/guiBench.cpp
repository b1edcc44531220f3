// The control base's hot paths against their floor: default frames and a
// bordered 500-control screen against the same primitives issued straight
// to GL, and the pre-render walk plus hit tests on a 10,000-control tree
// against the same walk over a plain vector tree of rectangles.

#include <benchmark/benchmark.h>

#include "benchSim.h"

#include <vector>

#include "benchGLView.h"
#include "console/simBase.h"
#include "dgl/dgl.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "platform/platformGL.h"

namespace
{
// Shared by both box benchmarks, so their item rates compare directly.
const int BoxesPerFrame = 1000;

/// The object system with one profile; made once.
GuiControlProfile* benchProfile(S32 border)
{
   // Every call registers a new profile. The caller owns it and deletes it after the controls that
   // use it.
   ensureBenchSim();
   GuiControlProfile* profile = new GuiControlProfile;
   profile->registerObject();
   profile->mBorder = border;
   profile->mModal = true;
   // The raw GL benchmarks repeat these colours as literals, so a change here has to be made there
   // too.
   profile->mFillColor.set(10, 200, 30, 255);
   profile->mBorderColor.set(220, 20, 20, 255);
   profile->mBevelColorHL.set(240, 240, 60, 255);
   profile->mBevelColorLL.set(120, 60, 160, 255);
   return profile;
}

/// The state dgl sets for one untextured draw, then the draw.
inline void rawDraw(GLenum mode, const F32* vertices, GLsizei count, const ColorI& c)
{
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glColor4ub(c.red, c.green, c.blue, c.alpha);
   // GL keeps only the pointer and reads the vertices in glDrawArrays, so the callers' local
   // arrays need to live no longer than this call.
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glEnableClientState(GL_VERTEX_ARRAY);
   glDrawArrays(mode, 0, count);
}

inline void rawFill(S32 x, S32 y, S32 w, S32 h, const ColorI& c)
{
   // Strip order is top left, bottom left, top right, bottom right, which makes two triangles
   // covering the rectangle.
   const F32 v[8] = {(F32)x, (F32)y, (F32)x, (F32)(y + h), (F32)(x + w), (F32)y, (F32)(x + w), (F32)(y + h)};
   rawDraw(GL_TRIANGLE_STRIP, v, 4, c);
}

inline void rawLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& c)
{
   // The half pixel puts both ends at pixel centres.
   const F32 v[4] = {x1 + 0.5f, y1 + 0.5f, x2 + 0.5f, y2 + 0.5f};
   rawDraw(GL_LINES, v, 2, c);
}

inline void rawOutline(S32 x, S32 y, S32 w, S32 h, const ColorI& c)
{
   // The far edges are pulled in by one so the outline stays inside the rectangle: x 0 with width
   // 94 has its right side at 93. The loop mode draws the closing edge.
   const F32 v[8] = {(F32)x, (F32)y, (F32)(x + w - 1), (F32)y, (F32)(x + w - 1), (F32)(y + h - 1), (F32)x,
                     (F32)(y + h - 1)};
   rawDraw(GL_LINE_LOOP, v, 4, c);
}

void BM_RenderRaisedBox(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   GuiControlProfile* profile = benchProfile(0);
   dglSetClipRect(RectI(0, 0, 480, 320));
   for (auto _ : state)
   {
      for (int i = 0; i < BoxesPerFrame; i++)
      {
         // Positions reach at most 439 and 289, so a 30 by 20 box ends by 469 and 309, inside the
         // clip rectangle, and none is cut.
         RectI r((i * 7) % 440, (i * 13) % 290, 30, 20);
         renderRaisedBox(r, profile);
      }
      // Flushing ends each frame without waiting for it to be drawn. The glFinish after the loop
      // is outside the timing, so the figure is mainly the cost of issuing the commands.
      glFlush();
   }
   glFinish();
   profile->deleteObject();
   state.SetItemsProcessed(state.iterations() * BoxesPerFrame);
}
BENCHMARK(BM_RenderRaisedBox)->Unit(benchmark::kMillisecond);

void BM_RaisedBoxRawGL(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   const ColorI fill(10, 200, 30, 255), hl(240, 240, 60, 255), ll(120, 60, 160, 255), border(220, 20, 20, 255);
   dglSetClipRect(RectI(0, 0, 480, 320));
   for (auto _ : state)
   {
      for (int i = 0; i < BoxesPerFrame; i++)
      {
         // R and B are the last column and row inside the box, not one past them: box 1 starts at
         // (7, 13) and has R 36 and B 32. Each box then takes seven draws, one fill and six lines.
         const S32 x = (i * 7) % 440, y = (i * 13) % 290, R = x + 29, B = y + 19;
         rawFill(x, y, 30, 20, fill);
         rawLine(x, y, x, B - 1, hl);
         rawLine(x, y, R - 1, y, hl);
         rawLine(x, B, R, B, ll);
         rawLine(R, B - 1, R, y, ll);
         rawLine(x + 1, B - 1, R - 1, B - 1, border);
         rawLine(R - 1, B - 2, R - 1, y + 1, border);
      }
      glFlush();
   }
   glFinish();
   state.SetItemsProcessed(state.iterations() * BoxesPerFrame);
}
BENCHMARK(BM_RaisedBoxRawGL)->Unit(benchmark::kMillisecond);

/// A screen of 500 bordered controls: 20 panels of 24 nested controls
/// (a chain of 4 under each of 6 columns) under one root.
GuiControl* makeScreen(GuiControlProfile* profile)
{
   // The root keeps its default profile and is not among the 500 controls counted.
   GuiControl* root = new GuiControl;
   root->registerObject();
   root->resize(Point2I(0, 0), Point2I(480, 320));
   for (int p = 0; p < 20; p++)
   {
      GuiControl* panel = new GuiControl;
      panel->registerObject();
      panel->resize(Point2I((p % 5) * 96, (p / 5) * 80), Point2I(94, 78));
      root->addObject(panel);
      panel->setControlProfile(profile);
      for (int c = 0; c < 6; c++)
      {
         GuiControl* parent = panel;
         for (int d = 0; d < 4; d++)
         {
            GuiControl* ctrl = new GuiControl;
            ctrl->registerObject();
            // Each level is one pixel narrower and four shorter than its parent, from 14 by 70
            // down to 11 by 58. With the offset of (1, 2) a child always fits inside its parent,
            // so clipping cuts nothing.
            ctrl->resize(Point2I(d == 0 ? 2 + c * 15 : 1, 2), Point2I(14 - d, 70 - 4 * d));
            parent->addObject(ctrl);
            ctrl->setControlProfile(profile);
            parent = ctrl;
         }
      }
   }
   // Woken once, when the tree is whole and the profiles are set.
   root->awaken();
   return root;
}

void BM_GuiScreenFrame(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   GuiControlProfile* profile = benchProfile(5);
   GuiControl* root = makeScreen(profile);
   const RectI screen(0, 0, 480, 320);
   for (auto _ : state)
   {
      // Set again every frame because rendering the controls changes the clip rectangle.
      dglSetClipRect(screen);
      root->preRender();
      root->onRender(Point2I(0, 0), screen);
      glFlush();
   }
   glFinish();
   // The controls go before the profile they use.
   root->deleteObject();
   profile->deleteObject();
   state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_GuiScreenFrame)->Unit(benchmark::kMillisecond);

/// The same screen's primitives (clip, outline, fill per control) replayed.
void BM_GuiScreenFrameRawGL(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   struct Prim
   {
      RectI rect, clip;
   };
   // The layout of makeScreen is worked out once, before timing, so the loop only replays clips
   // and draws. Any change to the sizes there must be repeated here.
   std::vector<Prim> prims;
   for (int p = 0; p < 20; p++)
   {
      RectI panel((p % 5) * 96, (p / 5) * 80, 94, 78);
      prims.push_back({panel, panel});
      for (int c = 0; c < 6; c++)
      {
         RectI parent = panel;
         for (int d = 0; d < 4; d++)
         {
            RectI r(parent.point.x + (d == 0 ? 2 + c * 15 : 1), parent.point.y + 2, 14 - d, 70 - 4 * d);
            RectI clip = r;
            clip.intersect(parent);
            prims.push_back({r, clip});
            // Children are placed from the clipped rectangle. That matches the real tree only
            // because nothing is cut, so the clip equals the control's own rectangle.
            parent = clip;
         }
      }
   }
   const ColorI fill(10, 200, 30, 255), border(220, 20, 20, 255);
   for (auto _ : state)
   {
      dglSetClipRect(RectI(0, 0, 480, 320));
      for (const Prim& p : prims)
      {
         dglSetClipRect(p.clip);
         glDisable(GL_CULL_FACE);
         rawOutline(p.rect.point.x, p.rect.point.y, p.rect.extent.x, p.rect.extent.y, border);
         // Inset by one on every side so the fill leaves the outline visible: a 94 by 78 panel
         // gets a 92 by 76 fill.
         rawFill(p.rect.point.x + 1, p.rect.point.y + 1, p.rect.extent.x - 2, p.rect.extent.y - 2, fill);
      }
      glFlush();
   }
   glFinish();
   state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_GuiScreenFrameRawGL)->Unit(benchmark::kMillisecond);

const int HitTests = 1000;

/// 10,000 controls: 10 levels deep of fan-out 10 under a 100-wide band.
GuiControl* makeWideTree(GuiControlProfile* profile)
{
   GuiControl* root = new GuiControl;
   root->registerObject();
   root->resize(Point2I(0, 0), Point2I(1000, 1000));
   S32 made = 0;
   // The tree has two levels below the root: 100 groups of 99 leaves each, and 100 x (1 + 99) =
   // 10,000 without the root.
   for (int a = 0; a < 100 && made < 10000; a++)
   {
      GuiControl* group = new GuiControl;
      group->registerObject();
      group->resize(Point2I((a % 10) * 100, (a / 10) * 100), Point2I(100, 100));
      root->addObject(group);
      group->setControlProfile(profile);
      made++;
      for (int b = 0; b < 99 && made < 10000; b++)
      {
         GuiControl* leaf = new GuiControl;
         leaf->registerObject();
         // Leaves fill a 10 by 10 grid except for its last cell, so a point in a group's bottom
         // right 10 by 10 corner hits the group itself.
         leaf->resize(Point2I((b % 10) * 10, (b / 10) * 10), Point2I(10, 10));
         group->addObject(leaf);
         leaf->setControlProfile(profile);
         made++;
      }
   }
   root->awaken();
   return root;
}

void BM_HitTestControlTree(benchmark::State& state)
{
   GuiControlProfile* profile = benchProfile(0);
   GuiControl* root = makeWideTree(profile);
   for (auto _ : state)
   {
      // One walk is timed along with the 1,000 hit tests, but only the tests are counted as items.
      root->preRender();
      for (int i = 0; i < HitTests; i++)
         benchmark::DoNotOptimize(root->findHitControl(Point2I((i * 37) % 1000, (i * 91) % 1000)));
   }
   root->deleteObject();
   profile->deleteObject();
   state.SetItemsProcessed(state.iterations() * HitTests);
}
BENCHMARK(BM_HitTestControlTree)->Unit(benchmark::kMillisecond);

// Rectangles are relative to the parent, as in the control tree. Both flags stay true here; they
// exist so that plainHit pays for the same kind of checks.
struct PlainNode
{
   RectI rect;
   bool visible = true;
   bool modal = true;
   std::vector<PlainNode> children;
};

// Visits children before their parent and counts every node, root included, so the tree below
// gives 10,001. The count gives the walk a result that can be kept from being optimised away.
void plainWalk(PlainNode& node, S32& count)
{
   for (PlainNode& c : node.children)
      plainWalk(c, count);
   count++;
}

// Goes through the children from last to first, so the one added last wins where they overlap. The
// caller must already have checked that pt, in this node's own coordinates, lies inside it. With
// no modal hit below, the node itself is returned, so the result is not null. In the tree below,
// (110, 730) enters group 71 as (10, 30) and ends at leaf 31.
PlainNode* plainHit(PlainNode& node, const Point2I& pt)
{
   for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
   {
      if (!it->visible || !it->rect.pointInRect(pt))
         continue;
      PlainNode* hit = plainHit(*it, pt - it->rect.point);
      if (hit->modal)
         return hit;
   }
   return &node;
}

void BM_HitTestVectorTree(benchmark::State& state)
{
   PlainNode root;
   root.rect = RectI(0, 0, 1000, 1000);
   for (int a = 0; a < 100; a++)
   {
      PlainNode group;
      group.rect = RectI((a % 10) * 100, (a / 10) * 100, 100, 100);
      for (int b = 0; b < 99; b++)
      {
         PlainNode leaf;
         leaf.rect = RectI((b % 10) * 10, (b / 10) * 10, 10, 10);
         group.children.push_back(leaf);
      }
      // push_back copies the node with its children, so a group is added only once its leaves are
      // in place.
      root.children.push_back(group);
   }
   for (auto _ : state)
   {
      S32 count = 0;
      // Stands in for the preRender walk, once per iteration as in the control benchmark.
      plainWalk(root, count);
      benchmark::DoNotOptimize(count);
      for (int i = 0; i < HitTests; i++)
         benchmark::DoNotOptimize(plainHit(root, Point2I((i * 37) % 1000, (i * 91) % 1000)));
   }
   state.SetItemsProcessed(state.iterations() * HitTests);
}
BENCHMARK(BM_HitTestVectorTree)->Unit(benchmark::kMillisecond);
}
