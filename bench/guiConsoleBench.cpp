// The console views and the text edit against their floors:
// - a frame of a log view over a 10,000-line log in a 300-pixel scroll view
//   against the same view over a 30-line log (off-screen rows skipped);
// - a frame that brings 100 new log lines against measuring those lines
//   (only new lines are measured), both after printing them;
// - typing 1,000 characters at the end of a 1,000-character edit, each
//   followed by a frame, against StringBuffer::insert plus one
//   dglDrawTextN of the same text per character.

#include <benchmark/benchmark.h>

#include <string>

#include "benchCanvas.h"
#include "benchGLView.h"
#include "core/stringBuffer.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiConsole.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiCanvas.h"

namespace
{
GuiControlProfile* benchProfile()
{
   static GuiControlProfile* profile = nullptr;
   if (!profile)
   {
      profile = new GuiControlProfile;
      profile->registerObject();
      profile->mFontType = StringTable->insert("DejaVu Sans Mono");
      profile->mFontSize = 12;
      profile->mModal = true;
      profile->mCanKeyFocus = true;
   }
   return profile;
}

/// A canvas whose root holds one child.
GuiCanvas* canvasWith(GuiControl* child)
{
   return BenchGL::canvasWithRoot(child);
}

struct LogView
{
   GuiCanvas* canvas = nullptr;
   GuiConsole* view = nullptr;
};

/// A log view in a 300-pixel scroll view over a log of `lines` lines.
LogView logView(S32 lines)
{
   BenchGL::guiEnvironment();
   Con::clearLog();
   for (S32 i = 0; i < lines; i++)
      Con::printf("log line %d: the quick brown fox jumps over the lazy dog", i);
   LogView v;
   GuiScrollCtrl* scroll = new GuiScrollCtrl;
   scroll->mProfile = benchProfile();
   scroll->setDataField(StringTable->insert("hScrollBar"), nullptr, "alwaysOff");
   scroll->registerObject();
   scroll->resize(Point2I(10, 10), Point2I(400, 300));
   v.view = new GuiConsole;
   v.view->mProfile = benchProfile();
   v.view->registerObject();
   scroll->addObject(v.view);
   v.canvas = canvasWith(scroll);
   v.canvas->renderFrame(false, false);
   v.canvas->renderFrame(false, false);
   return v;
}

void BM_ConsoleViewFrame(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   LogView v = logView((S32)state.range(0));
   for (auto _ : state)
   {
      v.canvas->renderFrame(false, false);
      glFlush();
   }
   glFinish();
   v.canvas->deleteObject();
}
BENCHMARK(BM_ConsoleViewFrame)->Arg(30)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ConsoleViewHundredNewLines(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   LogView v = logView(1000);
   for (auto _ : state)
   {
      for (S32 i = 0; i < 100; i++)
         Con::printf("new line %d: the quick brown fox jumps over the lazy dog", i);
      v.canvas->renderFrame(false, false);
      glFlush();
   }
   glFinish();
   v.canvas->deleteObject();
}
BENCHMARK(BM_ConsoleViewHundredNewLines)->Unit(benchmark::kMicrosecond);

/// The floor of the new lines: the same frame without new lines is measured
/// by BM_ConsoleViewFrame; this is printing and measuring the 100 lines.
void BM_ConsolePrintAndMeasureHundredLines(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   LogView v = logView(1000);
   GFont* font = benchProfile()->getFont();
   if (!font)
      return state.SkipWithError("no font");
   char line[128];
   for (auto _ : state)
   {
      U32 widest = 0;
      for (S32 i = 0; i < 100; i++)
      {
         dSprintf(line, sizeof(line), "new line %d: the quick brown fox jumps over the lazy dog", i);
         Con::printf("%s", line);
         widest = getMax(widest, font->getStrWidth((const UTF8*)line));
      }
      benchmark::DoNotOptimize(widest);
   }
   v.canvas->deleteObject();
}
BENCHMARK(BM_ConsolePrintAndMeasureHundredLines)->Unit(benchmark::kMicrosecond);

const U32 kTyped = 1000;

void BM_TextEditTypeAndDraw(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   const std::string start(kTyped, 'a');
   for (auto _ : state)
   {
      state.PauseTiming();
      GuiTextEditCtrl* edit = new GuiTextEditCtrl;
      edit->mProfile = benchProfile();
      edit->registerObject();
      edit->resize(Point2I(10, 10), Point2I(460, 20));
      GuiCanvas* canvas = canvasWith(edit);
      edit->setText(start.c_str());
      edit->setFirstResponder();
      canvas->renderFrame(false, false);
      state.ResumeTiming();
      GuiEvent e;
      for (U32 i = 0; i < kTyped; i++)
      {
         e.ascii = (U16)('a' + i % 26);
         edit->onKeyDown(e);
         canvas->renderFrame(false, false);
      }
      glFinish();
      state.PauseTiming();
      canvas->deleteObject();
      state.ResumeTiming();
   }
}
BENCHMARK(BM_TextEditTypeAndDraw)->Unit(benchmark::kMillisecond);

void BM_TextEditTypeAndDrawFloor(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   // An awake control holds the profile, so its font is loaded.
   GuiControl* holder = new GuiControl;
   holder->mProfile = benchProfile();
   holder->registerObject();
   GuiCanvas* canvas = canvasWith(holder);
   GFont* font = benchProfile()->getFont();
   if (!font)
      return state.SkipWithError("no font");
   const std::string start(kTyped, 'a');
   for (auto _ : state)
   {
      StringBuffer text(start.c_str());
      for (U32 i = 0; i < kTyped; i++)
      {
         text.insert(text.length(), (UTF16)('a' + i % 26));
         glClear(GL_COLOR_BUFFER_BIT);
         dglDrawTextN(font, Point2I(12, 12), text.getPtr(), text.length());
      }
      glFinish();
   }
   canvas->deleteObject();
}
BENCHMARK(BM_TextEditTypeAndDrawFloor)->Unit(benchmark::kMillisecond);
}
