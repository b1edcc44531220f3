// The first inspect of an object with 200 plain fields against creating,
// registering and stacking 200 control + text edit pairs directly: the
// inspector's own bookkeeping (groups, field look-ups, names, commands)
// should stay within 1.5 times the cost of the controls themselves.

#include <benchmark/benchmark.h>

#include <string>

#include "benchCanvas.h"
#include "benchGLView.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiStackCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiInspector.h"

static const S32 kFieldCount = 200;

// Outside the anonymous namespace: the class registry refers to it by name.
class InspectorBenchObject : public SimObject
{
   typedef SimObject Parent;

public:
   S32 mValues[kFieldCount] = {};
   DECLARE_CONOBJECT(InspectorBenchObject);
   static void initPersistFields()
   {
      Parent::initPersistFields();
      for (S32 i = 0; i < kFieldCount; i++)
      {
         const std::string name = "value" + std::to_string(i);
         addField(StringTable->insert(name.c_str()), TypeS32,
                  Offset(mValues, InspectorBenchObject) + i * sizeof(S32));
      }
   }
};

IMPLEMENT_CONOBJECT(InspectorBenchObject);

namespace
{
/// An awake root under a canvas, with the default profile.
GuiControl* awakeRoot()
{
   static GuiControl* root = nullptr;
   if (root)
      return root;
   GuiControlProfile* profile = new GuiControlProfile;
   profile->registerObject("GuiDefaultProfile");
   root = BenchGL::canvasWithRoot()->getContentControl();
   return root;
}

bool setUp(benchmark::State& state)
{
   if (!BenchGL::headlessView())
   {
      state.SkipWithError("no headless GL context");
      return false;
   }
   BenchGL::guiEnvironment();
   return awakeRoot() != nullptr;
}
}

static void BM_InspectorFirstInspect(benchmark::State& state)
{
   if (!setUp(state))
      return;
   InspectorBenchObject* object = new InspectorBenchObject;
   object->registerObject();
   for (auto _ : state)
   {
      state.PauseTiming();
      GuiInspector* inspector = new GuiInspector;
      inspector->registerObject();
      awakeRoot()->addObject(inspector);
      state.ResumeTiming();
      inspector->inspectObject(object);
      state.PauseTiming();
      inspector->deleteObject();
      // Rows rebuilt by the dynamic group are freed on the event queue.
      Sim::advanceTime(0);
      state.ResumeTiming();
   }
   object->deleteObject();
}
BENCHMARK(BM_InspectorFirstInspect)->Unit(benchmark::kMillisecond);

static void BM_InspectorDirectRows(benchmark::State& state)
{
   if (!setUp(state))
      return;
   for (auto _ : state)
   {
      state.PauseTiming();
      GuiStackControl* stack = new GuiStackControl;
      stack->registerObject();
      awakeRoot()->addObject(stack);
      state.ResumeTiming();
      for (S32 i = 0; i < kFieldCount; i++)
      {
         GuiControl* row = new GuiControl;
         row->registerObject();
         GuiTextEditCtrl* edit = new GuiTextEditCtrl;
         edit->registerObject();
         row->addObject(edit);
         edit->resize(Point2I(101, 1), Point2I(95, 17));
         edit->setText("0");
         stack->addObject(row);
      }
      state.PauseTiming();
      stack->deleteObject();
      state.ResumeTiming();
   }
}
BENCHMARK(BM_InspectorDirectRows)->Unit(benchmark::kMillisecond);
