// The debugger's source view opening a 20,000-line script against its
// floor: reading the same file line by line with std::getline, turning
// tabs into three spaces and measuring each line with the font. And a frame
// of the view in a scroll control filling the 480 x 320 bench view against
// drawing the visible rows' texts straight through dglDrawText.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "benchGLView.h"
#include "benchTemp.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformGL.h"
#include "gui/editor/guiDebugger.h"

namespace
{
// The number of functions written. Each takes four lines of text, so the file on disk has 80,000
// lines.
const int Lines = 20000;

// Shared by the benchmarks here. An empty path is the sign that set-up failed, and each benchmark
// checks it before using profile, which may then be null.
struct ScriptFile
{
   std::string directory;
   std::string path;
   GuiControlProfile* profile = nullptr;
};

/// The script on disk, known to the resource manager, and a DejaVu profile
/// with its font loaded; an empty path when either could not be made.
ScriptFile& scriptFile()
{
   static ScriptFile file;
   // Set before the work starts, so a failed set-up is not repeated by the next benchmark; it gets
   // the same empty path.
   static bool tried = false;
   if (tried)
      return file;
   tried = true;
   const std::string directory = BenchTemp::makeDir("dbgFileView");
   if (directory.empty())
      return file;
   // The GL view and GUI environment come first, because the profile and its font below are made
   // within them.
   BenchGL::headlessView();
   BenchGL::guiEnvironment();
   file.directory = directory;
   {
      // The enclosing scope closes the stream, which flushes the text to disk before its size is
      // taken below.
      std::ofstream out(file.directory + "/big.cs");
      for (int i = 0; i < Lines; i++)
         out << "function f" << i << "(%a, %b)\r\n{\n\t%x = %a + $Some::global * " << i << ";\n}\n";
   }
   ResourceObject* entry = ResourceManager->createResource(file.directory.c_str(), "big.cs");
   // Marks the entry as a plain file on disk rather than one inside an archive.
   entry->mFlags = ResourceObject::LooseFile;
   entry->setDiskSpelling(file.directory.c_str(), "big.cs");
   // Opened at the end, so tellg gives the size in bytes. Both size fields get it, since a loose
   // file is not compressed.
   std::ifstream in(file.directory + "/big.cs", std::ios::binary | std::ios::ate);
   entry->mFileSize = entry->mCompressedFileSize = (S32)in.tellg();
   file.profile = new GuiControlProfile;
   file.profile->registerObject();
   file.profile->mFontType = StringTable->insert("DejaVu Sans");
   file.profile->mFontSize = 12;
   // The shared record keeps a reference of its own while the benchmarks' views come and go.
   file.profile->incRefCount();
   // The path is filled in last and only if the font loads, so a non-empty path vouches for both.
   if (file.profile->getFont())
      file.path = file.directory + "/big.cs";
   return file;
}

void BM_DbgFileViewOpen(benchmark::State& state)
{
   ScriptFile& file = scriptFile();
   if (file.path.empty())
   {
      state.SkipWithError("no script file or font");
      return;
   }
   for (auto _ : state)
   {
      DbgFileView* view = new DbgFileView;
      // Set before registration so that the view uses the same font as the getline version.
      view->mProfile = file.profile;
      view->registerObject();
      benchmark::DoNotOptimize(view->openFile(file.path.c_str()));
      benchmark::DoNotOptimize(view->getCellSize());
      // Deletes the view within the iteration, so opening does not pile up views and the release
      // is timed as well.
      view->deleteObject();
   }
}
BENCHMARK(BM_DbgFileViewOpen)->Unit(benchmark::kMillisecond);

void BM_DbgFileViewFloorGetline(benchmark::State& state)
{
   ScriptFile& file = scriptFile();
   if (file.path.empty())
   {
      state.SkipWithError("no script file or font");
      return;
   }
   GFont* font = file.profile->getFont();
   for (auto _ : state)
   {
      std::ifstream in(file.path);
      std::string line;
      std::vector<std::string> lines;
      U32 widest = 0;
      while (std::getline(in, line))
      {
         std::string text;
         for (char c : line)
         {
            // A tab becomes three spaces and a carriage return is dropped, so "\t%x\r" turns into
            // "   %x" before it is measured.
            if (c == '\t')
               text += "   ";
            else if (c != '\r')
               text += c;
         }
         widest = getMax(widest, font->getStrWidth((const UTF8*)text.c_str()));
         // The move comes after measuring, since it leaves text without its contents.
         lines.push_back(std::move(text));
      }
      benchmark::DoNotOptimize(widest);
      benchmark::DoNotOptimize(lines.data());
   }
}
BENCHMARK(BM_DbgFileViewFloorGetline)->Unit(benchmark::kMillisecond);

void BM_DbgFileViewFrame(benchmark::State& state)
{
   ScriptFile& file = scriptFile();
   if (file.path.empty())
      return state.SkipWithError("no script file or font");
   GuiCanvas* canvas = new GuiCanvas;
   canvas->registerObject();
   canvas->showCursor(false);
   GuiControl* root = new GuiControl;
   root->registerObject();
   root->resize(Point2I(0, 0), Point2I(480, 320));
   GuiScrollCtrl* scroll = new GuiScrollCtrl;
   scroll->registerObject();
   // Both bars are switched off so that the text gets the full 480 x 320 area.
   scroll->setDataField(StringTable->insert("hScrollBar"), nullptr, "alwaysOff");
   scroll->setDataField(StringTable->insert("vScrollBar"), nullptr, "alwaysOff");
   scroll->resize(Point2I(0, 0), Point2I(480, 320));
   DbgFileView* view = new DbgFileView;
   view->mProfile = file.profile;
   view->registerObject();
   // The nesting is canvas, root, scroll control, view, so rendering the canvas reaches the view
   // through the scroll control.
   scroll->addObject(view);
   root->addObject(scroll);
   canvas->setContentControl(root);
   view->openFile(file.path.c_str());
   // Moves to the middle of the file, so the frame draws full rows of text rather than the file's
   // start.
   view->setCurrentLine(10000, true);

   for (auto _ : state)
   {
      canvas->renderFrame(false, false);
      glFlush();
   }
   // glFlush in the loop only hands commands over; this waits for them to complete before the
   // controls are deleted.
   glFinish();
   canvas->deleteObject();
}
BENCHMARK(BM_DbgFileViewFrame)->Unit(benchmark::kMicrosecond);

/// The same frame's clear and the visible rows' texts issued directly.
void BM_DbgFileViewFrameRawText(benchmark::State& state)
{
   ScriptFile& file = scriptFile();
   if (file.path.empty())
      return state.SkipWithError("no script file or font");
   // Serves only as a store of the lines. It is not placed in a canvas, so the view's own drawing
   // stays out of the time.
   DbgFileView* lines = new DbgFileView;
   lines->mProfile = file.profile;
   lines->registerObject();
   lines->openFile(file.path.c_str());
   GFont* font = file.profile->getFont();
   const S32 h = (S32)font->getHeight() + 2;
   // Two extra rows cover those cut off at the top and bottom. With a font height of 14, h is 16
   // and rows is 320 / 16 + 2 = 22.
   const S32 rows = 320 / h + 2;
   const ColorF color(0.0f, 0.0f, 0.0f, 1.0f);
   for (auto _ : state)
   {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      dglSetClipRect(RectI(0, 0, 480, 320));
      // One colour serves every row, so it is set once per frame ahead of the loop.
      dglSetBitmapModulation(color);
      // Starts four pixels above the top edge, like a partly scrolled view, and takes the texts
      // from index 9995 on, near the line the full view shows.
      for (S32 r = 0; r < rows; r++)
         dglDrawText(font, Point2I(44, r * h - 4), (const UTF8*)lines->getLine((U32)(9995 + r)).text.c_str());
      glFlush();
   }
   glFinish();
   lines->deleteObject();
}
BENCHMARK(BM_DbgFileViewFrameRawText)->Unit(benchmark::kMicrosecond);
}
