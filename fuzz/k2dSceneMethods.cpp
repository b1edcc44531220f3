// libFuzzer target for the script methods of scene graphs, scene windows,
// scene-object sets and groups: each operation of the input picks one
// registered method of one of them and calls it with argument texts chosen
// from a table (numbers, not-a-number, infinities, huge values, empty and
// long word lists, point and area forms, object names, mode names), on a
// scene with two objects, a window, a set and a group that holds the set's
// objects in part. The scene and the window tick after every few calls.
// Scene files are left out (their names would reach the disk).

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObjectGroup.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dUtility.h"
#include "console/consoleInternal.h"
#include "fuzzSupport.h"

namespace
{
struct Method
{
   StringTableEntry name;
   S32 minArgs;
   S32 maxArgs;
};

std::vector<Method> gMethods[4];

const char* const kArguments[] = {
   "0", "1", "-1", "2", "5", "10", "31", "32", "90", "360", "0.5", "-7.25", "1e30", "-1e30", "nan", "inf", "-inf",
   "", " ", "1 2", "0 0", "10 10", "0 0 10 10", "10 10 0 0", "1 2 3", "0.1 0.2 0.3", "0.1 0.2 0.3 0.4",
   "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 40 -3",
   "FzA", "FzB", "FzSet", "FzGroup", "FzScene", "FzWindow", "nothing", "linear", "SIGMOID", "FRONT", "backward",
   "true", "false", "2147483647", "-2147483648", "4294967296",
};
const U32 kArgumentCount = sizeof(kArguments) / sizeof(kArguments[0]);

const char* const kClasses[] = {"k2dSceneGraph", "k2dSceneWindow", "k2dSceneObjectSet", "k2dSceneObjectSet"};

void collect(U32 slot, const char* className)
{
   Namespace* ns = Namespace::find(StringTable->insert(className));
   if (!ns)
      return;
   Vector<Namespace::Entry*> entries;
   ns->getEntryList(&entries);
   const StringTableEntry loadScene = StringTable->insert("loadScene");
   const StringTableEntry saveScene = StringTable->insert("saveScene");
   for (Namespace::Entry* e : entries)
   {
      if (e->mNamespace != ns || e->mFunctionName == loadScene || e->mFunctionName == saveScene)
         continue;
      gMethods[slot].push_back({e->mFunctionName, e->mMinArgs, e->mMaxArgs});
   }
}

template <class T>
T* make(const char* name)
{
   T* object = new T;
   if (!object->registerObject(name))
   {
      delete object;
      return nullptr;
   }
   return object;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   Con::init();
   Sim::init();
   for (U32 i = 0; i < 3; ++i)
      collect(i, kClasses[i]);
   gMethods[3] = gMethods[2];
   std::atexit([] {
      Sim::shutdown();
      Con::shutdown();
   });
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   SimObjectPtr<k2dSceneGraph> scene = make<k2dSceneGraph>("FzScene");
   SimObjectPtr<k2dSceneWindow> window = make<k2dSceneWindow>("FzWindow");
   SimObjectPtr<k2dSceneObject> a = make<k2dSceneObject>("FzA");
   SimObjectPtr<k2dSceneObject> b = make<k2dSceneObject>("FzB");
   SimObjectPtr<k2dSceneObjectSet> set = make<k2dSceneObjectSet>("FzSet");
   SimObjectPtr<k2dSceneObjectGroup> group = make<k2dSceneObjectGroup>("FzGroup");
   if (scene && window && a && b && set && group)
   {
      window->resize(Point2I(0, 0), Point2I(320, 240));
      window->setSceneGraph(scene);
      scene->addToScene(a, false);
      a->setSize(k2dVector(4.0f, 2.0f));
      a->updateSpatialConfig(true);
      group->addObject(b);
      scene->addToScene(group.getObject());
      set->addObject(a);
      set->addObject(group);
   }

   size_t at = 0;
   auto next = [&]() -> U8 { return at < size ? data[at++] : 0; };
   U32 calls = 0;
   while (at < size)
   {
      const U8 pick = next();
      SimObject* targets[4] = {scene, window, set, group};
      SimObject* target = targets[pick & 3];
      const std::vector<Method>& methods = gMethods[pick & 3];
      if (!target || methods.empty())
         continue;
      const Method& m = methods[(pick >> 2) % methods.size()];
      const S32 span = getMin(m.maxArgs, 14) - m.minArgs + 1;
      const S32 argc = m.minArgs + (span > 0 ? next() % span : 0);
      std::vector<const char*> argv = {m.name, ""};
      while ((S32)argv.size() < argc)
         argv.push_back(kArguments[next() % kArgumentCount]);
      Con::execute(target, (S32)argv.size(), argv.data());
      if (++calls % 4 == 0)
      {
         if (k2dSceneGraph* s = scene)
            s->processTick();
         if (k2dSceneWindow* w = window)
         {
            w->processTick();
            w->interpolateTick(0.5f);
         }
      }
   }

   // Read one at a time: a deletion may take others with it.
   if (group)
      group->deleteObject();
   if (set)
      set->deleteObject();
   if (window)
      window->deleteObject();
   if (a)
      a->deleteObject();
   if (b)
      b->deleteObject();
   if (scene)
      scene->deleteObject();
   k2dResetSceneGraphGlobals();
   return 0;
}
