// The text list's adds and sorts against their floor: 10,000 addRow-style
// adds of two-column rows, then a text sort and a numeric sort on column 1,
// against building a std::vector<std::string> of the same rows and
// std::sort with the same comparisons.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "benchGLView.h"
#include "benchSim.h"
#include "dgl/gFont.h"
#include "gui/controls/guiTextListCtrl.h"

namespace
{
const int Rows = 10000;

// Makes the same rows on each call, so the benchmarks compare equal input. Row 1 is "name7919", a
// tab, "4729"; row 3 has 14187, which sorts before 4729 as text but after it as a number.
std::vector<std::string> rowTexts()
{
   std::vector<std::string> rows;
   rows.reserve(Rows);
   // 7919 shares no factor with 10,000, nor 104729 with 100,000, so neither column repeats a
   // value. The largest product, 9999 * 104729, is about 1.05 billion and fits an int; at a little
   // over twice the rows it would overflow.
   for (int i = 0; i < Rows; i++)
      rows.push_back("name" + std::to_string((i * 7919) % Rows) + "\t" + std::to_string((i * 104729) % 100000));
   return rows;
}

void BM_TextListAddAndSort(benchmark::State& state)
{
   ensureBenchSim();
   const std::vector<std::string> rows = rowTexts();
   for (auto _ : state)
   {
      // A fresh list per iteration keeps each add and sort starting from unsorted rows; its
      // creation and deletion are timed too.
      GuiTextListCtrl* list = new GuiTextListCtrl;
      list->registerObject();
      for (int i = 0; i < Rows; i++)
         list->addEntry((U32)i, rows[i].c_str());
      list->sort(1, true);
      // Runs on the order the text sort left, as the second std::sort does in the floor.
      list->sortNumerical(1, true);
      benchmark::DoNotOptimize(list->mList[0].text);
      list->deleteObject();
   }
}
BENCHMARK(BM_TextListAddAndSort)->Unit(benchmark::kMillisecond);

void BM_TextListFloorVectorSort(benchmark::State& state)
{
   const std::vector<std::string> rows = rowTexts();
   for (auto _ : state)
   {
      std::vector<std::string> list;
      for (int i = 0; i < Rows; i++)
         list.push_back(rows[i]);
      // The column is looked up again for both sides of each comparison, so that cost is part of
      // the floor.
      std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
         return dStricmp(GuiTextListText::columnText(a.c_str(), 1), GuiTextListText::columnText(b.c_str(), 1)) < 0;
      });
      std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
         return dAtof(GuiTextListText::columnText(a.c_str(), 1)) < dAtof(GuiTextListText::columnText(b.c_str(), 1));
      });
      benchmark::DoNotOptimize(list[0]);
   }
}
BENCHMARK(BM_TextListFloorVectorSort)->Unit(benchmark::kMillisecond);
}

namespace
{
/// An awake list outside any scroll control (sized to its widest row) with
/// a DejaVu profile; null without a GL view.
struct AwakeListEnv
{
   GuiControlProfile* profile = nullptr;
   GuiControl* root = nullptr;
};

// Builds the environment on the first call and shares it afterwards. A failed attempt is
// remembered as well, leaving the pointers null, so callers must test root before use.
AwakeListEnv& awakeListEnv()
{
   static AwakeListEnv env;
   static bool tried = false;
   if (tried)
      return env;
   tried = true;
   if (!BenchGL::headlessView())
      return env;
   BenchGL::guiEnvironment();
   env.profile = new GuiControlProfile;
   env.profile->registerObject();
   // The font name and size are set before the root wakes with this profile, because waking is
   // what loads the font.
   env.profile->mFontType = StringTable->insert("DejaVu Sans");
   env.profile->mFontSize = 12;
   env.root = new GuiControl;
   env.root->registerObject();
   env.root->mProfile = env.profile;
   env.root->resize(Point2I(0, 0), Point2I(480, 320));
   env.root->awaken();
   return env;
}

void BM_TextListAwakeAdds(benchmark::State& state)
{
   AwakeListEnv& env = awakeListEnv();
   if (!env.root)
      return state.SkipWithError("no headless GL context");
   const std::vector<std::string> rows = rowTexts();
   for (auto _ : state)
   {
      GuiTextListCtrl* list = new GuiTextListCtrl;
      list->registerObject();
      list->mProfile = env.profile;
      list->setFitParentWidth(false);
      // Joining the awake root before the adds makes them run on an awake list; added afterwards,
      // the rows would go into a sleeping one.
      env.root->addObject(list);
      for (int i = 0; i < Rows; i++)
         list->addEntry((U32)i, rows[i].c_str());
      benchmark::DoNotOptimize(list->getExtent());
      // Removes the list so that the shared root does not gather one more per iteration.
      list->deleteObject();
   }
}
BENCHMARK(BM_TextListAwakeAdds)->Unit(benchmark::kMillisecond);

/// The floor of the awake adds: each row measured once with the same font.
void BM_TextListMeasureRowsOnce(benchmark::State& state)
{
   AwakeListEnv& env = awakeListEnv();
   // The root is tested first because the profile is null whenever the root is, and getFont would
   // then be called through a null pointer.
   if (!env.root || !env.profile->getFont())
      return state.SkipWithError("no headless GL context or font");
   GFont* font = env.profile->getFont();
   const std::vector<std::string> rows = rowTexts();
   for (auto _ : state)
   {
      U32 widest = 0;
      // Each row is measured whole, both columns and the tab as one string, and only the maximum
      // is kept.
      for (int i = 0; i < Rows; i++)
         widest = std::max(widest, font->getStrWidth((const UTF8*)rows[i].c_str()));
      benchmark::DoNotOptimize(widest);
   }
}
BENCHMARK(BM_TextListMeasureRowsOnce)->Unit(benchmark::kMillisecond);
}
