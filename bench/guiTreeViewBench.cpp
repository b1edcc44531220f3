// The tree view's row rebuild against its floor: buildVisibleTree of about
// 10,000 plain items (10 roots of 99 children of 9, all expanded) with
// DejaVu Sans 14, against a plain depth-first walk over the same records
// that measures each text with the same font and pushes the records into a
// std::vector. Also the steady-state rebuild of an expanded SimGroup of
// 10,000 members shown as object items (each set's member scan is linear),
// against the same walk measuring the same display texts.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchGLView.h"
#include "console/simSet.h"
#include "dgl/gFont.h"
#include "gui/controls/guiTreeViewCtrl.h"

namespace
{
struct TreeEnv
{
   GuiControlProfile* profile = nullptr;
   GuiControl* root = nullptr;
   GuiTreeViewCtrl* plain = nullptr;
   GuiTreeViewCtrl* objects = nullptr;
};

/// An awake root keeps the profile's font loaded; the trees themselves
/// need no wake to build rows.
TreeEnv& treeEnv()
{
   static TreeEnv env;
   static bool tried = false;
   if (tried)
      return env;
   tried = true;
   if (!BenchGL::headlessView())
      return env;
   BenchGL::guiEnvironment();
   env.profile = new GuiControlProfile;
   env.profile->registerObject();
   env.profile->mFontType = StringTable->insert("DejaVu Sans");
   env.profile->mFontSize = 14;
   env.root = new GuiControl;
   env.root->registerObject();
   env.root->mProfile = env.profile;
   env.root->resize(Point2I(0, 0), Point2I(480, 320));
   env.root->awaken();
   if (!env.profile->getFont())
      return env;

   env.plain = new GuiTreeViewCtrl;
   env.plain->registerObject();
   env.plain->mProfile = env.profile;
   // Inserted collapsed (no rebuild per insertion), then all expanded.
   for (S32 r = 0; r < 10; r++)
   {
      const S32 rootId = env.plain->insertItem(0, ("root " + std::to_string(r)).c_str());
      for (S32 c = 0; c < 99; c++)
      {
         const S32 childId = env.plain->insertItem(rootId, ("child item " + std::to_string(c)).c_str());
         for (S32 g = 0; g < 9; g++)
            env.plain->insertItem(childId, ("grandchild number " + std::to_string(g)).c_str());
      }
   }
   for (S32 id = 1; id <= env.plain->getItemCount(); id++)
      env.plain->setItemExpanded(id, true);

   SimGroup* group = new SimGroup;
   group->registerObject();
   for (S32 i = 0; i < 10000; i++)
   {
      SimObject* member = new SimObject;
      member->registerObject();
      group->addObject(member);
   }
   group->setExpanded(true);
   env.objects = new GuiTreeViewCtrl;
   env.objects->registerObject();
   env.objects->mProfile = env.profile;
   env.objects->inspectObject(group);
   env.objects->buildVisibleTree();
   return env;
}

void walk(GuiTreeViewCtrl::Item* item, GFont* font, std::vector<GuiTreeViewCtrl::Item*>& rows, S32& widest)
{
   char buffer[256];
   for (; item; item = item->mNext)
   {
      item->getDisplayText(sizeof(buffer), buffer);
      const S32 width = (S32)font->getStrWidth((const UTF8*)buffer);
      if (width > widest)
         widest = width;
      rows.push_back(item);
      walk(item->mChild, font, rows, widest);
   }
}

void BM_TreeViewBuildPlainRows(benchmark::State& state)
{
   TreeEnv& env = treeEnv();
   if (!env.plain)
      return state.SkipWithError("no headless GL context or font");
   for (auto _ : state)
   {
      env.plain->buildVisibleTree();
      benchmark::DoNotOptimize(env.plain->getMaxWidth());
   }
   state.counters["rows"] = env.plain->getVisibleRowCount();
}
BENCHMARK(BM_TreeViewBuildPlainRows)->Unit(benchmark::kMillisecond);

void BM_TreeViewFloorPlainWalk(benchmark::State& state)
{
   TreeEnv& env = treeEnv();
   if (!env.plain)
      return state.SkipWithError("no headless GL context or font");
   GFont* font = env.profile->getFont();
   for (auto _ : state)
   {
      std::vector<GuiTreeViewCtrl::Item*> rows;
      S32 widest = 0;
      walk(env.plain->getRootItem(), font, rows, widest);
      benchmark::DoNotOptimize(widest);
      benchmark::DoNotOptimize(rows.data());
   }
}
BENCHMARK(BM_TreeViewFloorPlainWalk)->Unit(benchmark::kMillisecond);

void BM_TreeViewRebuildExpandedGroup(benchmark::State& state)
{
   TreeEnv& env = treeEnv();
   if (!env.objects)
      return state.SkipWithError("no headless GL context or font");
   for (auto _ : state)
   {
      env.objects->buildVisibleTree();
      benchmark::DoNotOptimize(env.objects->getMaxWidth());
   }
   state.counters["rows"] = env.objects->getVisibleRowCount();
}
BENCHMARK(BM_TreeViewRebuildExpandedGroup)->Unit(benchmark::kMillisecond);

void BM_TreeViewFloorGroupWalk(benchmark::State& state)
{
   TreeEnv& env = treeEnv();
   if (!env.objects)
      return state.SkipWithError("no headless GL context or font");
   GFont* font = env.profile->getFont();
   for (auto _ : state)
   {
      std::vector<GuiTreeViewCtrl::Item*> rows;
      S32 widest = 0;
      walk(env.objects->getRootItem(), font, rows, widest);
      benchmark::DoNotOptimize(widest);
      benchmark::DoNotOptimize(rows.data());
   }
}
BENCHMARK(BM_TreeViewFloorGroupWalk)->Unit(benchmark::kMillisecond);
}
