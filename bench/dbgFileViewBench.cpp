// The debugger's source view opening a 20,000-line script against its
// floor: reading the same file line by line with std::getline, turning
// tabs into three spaces and measuring each line with the font.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "benchGLView.h"
#include "dgl/gFont.h"
#include "gui/editor/guiDebugger.h"

namespace
{
const int Lines = 20000;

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
   static bool tried = false;
   if (tried)
      return file;
   tried = true;
   char pattern[] = "/tmp/korvane-dbgview-bench.XXXXXX";
   if (!::mkdtemp(pattern))
      return file;
   BenchGL::headlessView();
   BenchGL::guiEnvironment();
   file.directory = pattern;
   {
      std::ofstream out(file.directory + "/big.cs");
      for (int i = 0; i < Lines; i++)
         out << "function f" << i << "(%a, %b)\r\n{\n\t%x = %a + $Some::global * " << i << ";\n}\n";
   }
   std::atexit([] {
      ::unlink((scriptFile().directory + "/big.cs").c_str());
      ::rmdir(scriptFile().directory.c_str());
   });
   ResourceObject* entry = ResourceManager->createResource(file.directory.c_str(), "big.cs");
   entry->mFlags = ResourceObject::LooseFile;
   entry->setDiskSpelling(file.directory.c_str(), "big.cs");
   std::ifstream in(file.directory + "/big.cs", std::ios::binary | std::ios::ate);
   entry->mFileSize = entry->mCompressedFileSize = (S32)in.tellg();
   file.profile = new GuiControlProfile;
   file.profile->registerObject();
   file.profile->mFontType = StringTable->insert("DejaVu Sans");
   file.profile->mFontSize = 12;
   file.profile->incRefCount();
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
      view->mProfile = file.profile;
      view->registerObject();
      benchmark::DoNotOptimize(view->openFile(file.path.c_str()));
      benchmark::DoNotOptimize(view->getCellSize());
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
            if (c == '\t')
               text += "   ";
            else if (c != '\r')
               text += c;
         }
         widest = getMax(widest, font->getStrWidth((const UTF8*)text.c_str()));
         lines.push_back(std::move(text));
      }
      benchmark::DoNotOptimize(widest);
      benchmark::DoNotOptimize(lines.data());
   }
}
BENCHMARK(BM_DbgFileViewFloorGetline)->Unit(benchmark::kMillisecond);
}
