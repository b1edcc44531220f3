// The text list's adds and sorts against their floor: 10,000 addRow-style
// adds of two-column rows, then a text sort and a numeric sort on column 1,
// against building a std::vector<std::string> of the same rows and
// std::sort with the same comparisons.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "benchSim.h"
#include "gui/controls/guiTextListCtrl.h"

namespace
{
const int Rows = 10000;

std::vector<std::string> rowTexts()
{
   std::vector<std::string> rows;
   rows.reserve(Rows);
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
      GuiTextListCtrl* list = new GuiTextListCtrl;
      list->registerObject();
      for (int i = 0; i < Rows; i++)
         list->addEntry((U32)i, rows[i].c_str());
      list->sort(1, true);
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
