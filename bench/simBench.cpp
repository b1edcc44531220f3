// The object system's hot paths: finding objects by id and by name among
// 10,000 registered objects (against std::unordered_map), register/delete
// churn (against new/delete plus an unordered_map insert/erase), field access
// by name, set membership and internal-name search, and creation by class name.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "benchNames.h"
#include "benchSim.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"

namespace
{
// ObjectCount sizes the shared population. Lookups counts the queries of one iteration and also
// the calls of the two callback benchmarks at the end.
enum : U32
{
   ObjectCount = 10000,
   Lookups = 1000000
};

void ensureSim()
{
   ensureBenchSim();
}

// Data shared by the lookup and set benchmarks. nameOrder points into the strings of mixedNames,
// so mixedNames must not change or be copied elsewhere once the pointers are taken.
struct Population
{
   std::vector<std::string> names;        // as registered
   std::vector<std::string> mixedNames;   // the same names in random letter case
   std::vector<SimObject*> objects;
   std::vector<U32> idOrder;              // ids in random order
   std::vector<const char*> nameOrder;    // mixed-case names in random order

   Population()
   {
      ensureSim();
      names = BenchNames::makeNames(ObjectCount);
      // The constant seed keeps the spellings and the query order the same from run to run, so
      // timings can be compared.
      BenchNames::Lcg rng(4242);
      for (const std::string& name : names)
      {
         mixedNames.push_back(BenchNames::mixCase(name, rng));
         SimObject* obj = new SimObject;
         obj->registerObject(name.c_str());
         objects.push_back(obj);
      }
      // This must stay a second loop: mixedNames has to be complete first, because a push_back
      // that grows the vector moves its strings and would leave earlier c_str() pointers dangling.
      for (U32 i = 0; i < Lookups; i++)
      {
         // One pick feeds both orders, so the id and name benchmarks visit the same objects in the
         // same sequence. Picks repeat: 1,000,000 draws over 10,000 objects give about 100 each.
         U32 pick = rng.next() % ObjectCount;
         idOrder.push_back(objects[pick]->getId());
         nameOrder.push_back(mixedNames[pick].c_str());
      }
   }
};

Population& population()
{
   // Built on the first call, which the benchmarks make before their timed loop. Nothing here
   // deletes the objects afterwards, so they stay registered for later benchmarks, which must
   // leave them alive.
   static Population p;
   return p;
}

void BM_FindObjectById(benchmark::State& state)
{
   Population& p = population();
   for (auto _ : state)
      for (U32 id : p.idOrder)
         benchmark::DoNotOptimize(Sim::findObject(id));
   // The total lets the library report a rate per lookup: 5 iterations count as 5,000,000 items.
   state.SetItemsProcessed(state.iterations() * Lookups);
}
BENCHMARK(BM_FindObjectById)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapById(benchmark::State& state)
{
   Population& p = population();
   std::unordered_map<U32, SimObject*> map;
   for (SimObject* obj : p.objects)
      map[obj->getId()] = obj;
   // find() is dereferenced without a check against end(), which holds because each id in idOrder
   // was taken from an object in p.objects, and all of those were put in the map above.
   for (auto _ : state)
      for (U32 id : p.idOrder)
         benchmark::DoNotOptimize(map.find(id)->second);
   state.SetItemsProcessed(state.iterations() * Lookups);
}
BENCHMARK(BM_UnorderedMapById)->Unit(benchmark::kMillisecond);

void BM_FindObjectByMixedCaseName(benchmark::State& state)
{
   Population& p = population();
   for (auto _ : state)
      for (const char* name : p.nameOrder)
         benchmark::DoNotOptimize(Sim::findObject(name));
   state.SetItemsProcessed(state.iterations() * Lookups);
}
BENCHMARK(BM_FindObjectByMixedCaseName)->Unit(benchmark::kMillisecond);

// The reference folds the case of every key it looks up, as the engine's
// names must be found in any letter case.
void BM_UnorderedMapByMixedCaseName(benchmark::State& state)
{
   Population& p = population();
   std::unordered_map<std::string, SimObject*> map;
   // Keys go in exactly as makeNames returns them, while the loop below looks them up in lower
   // case. This relies on the names being lower case already: a miss would dereference end().
   for (U32 i = 0; i < ObjectCount; i++)
      map[p.names[i]] = p.objects[i];
   // Declared outside the loops so its capacity is reused. What is timed is then the folding,
   // hashing and comparing, not an allocation for each long key.
   std::string key;
   for (auto _ : state)
   {
      for (const char* name : p.nameOrder)
      {
         key.assign(name);
         for (char& c : key)
            c = dTolower(c);
         benchmark::DoNotOptimize(map.find(key)->second);
      }
   }
   state.SetItemsProcessed(state.iterations() * Lookups);
}
BENCHMARK(BM_UnorderedMapByMixedCaseName)->Unit(benchmark::kMillisecond);

//---------------------------------------------------------------- churn

enum : U32
{
   Cycles = 100000
};

void BM_RegisterDeleteCycles(benchmark::State& state)
{
   ensureSim();
   for (auto _ : state)
   {
      // Each object is gone before the next is made, so the number of registered objects does not
      // grow with the cycles.
      for (U32 i = 0; i < Cycles; i++)
      {
         SimObject* obj = new SimObject;
         obj->registerObject();
         obj->deleteObject();
      }
   }
   state.SetItemsProcessed(state.iterations() * Cycles);
}
BENCHMARK(BM_RegisterDeleteCycles)->Unit(benchmark::kMillisecond);

// Named objects link their name into the namespace chain as they register
// and unlink it as they go; 10,000 named objects are registered meanwhile.
void BM_RegisterDeleteNamedCycles(benchmark::State& state)
{
   // Called only for its effect of having the 10,000 named objects registered; it also runs
   // ensureSim().
   population();
   // The names are built ahead so that formatting them is not timed.
   std::vector<std::string> names;
   for (U32 i = 0; i < 1000; i++)
      names.push_back("churnName" + std::to_string(i));
   for (auto _ : state)
   {
      for (U32 i = 0; i < Cycles; i++)
      {
         SimObject* obj = new SimObject;
         // A name is free again when it comes round: i = 1000 reuses "churnName0", whose object
         // was deleted at i = 0. Each name serves 100 times per iteration.
         obj->registerObject(names[i % 1000].c_str());
         obj->deleteObject();
      }
   }
   state.SetItemsProcessed(state.iterations() * Cycles);
}
BENCHMARK(BM_RegisterDeleteNamedCycles)->Unit(benchmark::kMillisecond);

void BM_NewDeleteUnorderedMap(benchmark::State& state)
{
   std::unordered_map<U32, SimObject*> map;
   // Lives outside the timed loop, so ids keep rising across iterations as new keys, while the map
   // holds one entry at most.
   U32 nextId = 1;
   for (auto _ : state)
   {
      for (U32 i = 0; i < Cycles; i++)
      {
         SimObject* obj = new SimObject;
         U32 id = nextId++;
         map.emplace(id, obj);
         map.erase(id);
         delete obj;
      }
   }
   state.SetItemsProcessed(state.iterations() * Cycles);
}
BENCHMARK(BM_NewDeleteUnorderedMap)->Unit(benchmark::kMillisecond);

//---------------------------------------------------------------- fields
}

class BenchFieldObject : public SimObject
{
   typedef SimObject Parent;

public:
   S32 mValue = 0;
   static void initPersistFields()
   {
      // Registers the inherited fields first; without this call the class would lose them.
      Parent::initPersistFields();
      // Ties the script name "value" to the place of mValue in the object. TypeS32 selects the
      // conversion, so setting the text "42" stores the integer 42, and reading turns it back into
      // text.
      addField("value", TypeS32, Offset(mValue, BenchFieldObject));
   }
   DECLARE_CONOBJECT(BenchFieldObject);
};
IMPLEMENT_CONOBJECT(BenchFieldObject);

namespace
{
enum : U32
{
   FieldOps = 1000000
};

// Sets the field to a new number and reads it back, FieldOps times.
void setGetLoop(benchmark::State& state, SimObject& obj, const char* field)
{
   ensureSim();
   // Interned once before timing, so the loop measures field access and not the string table.
   StringTableEntry slot = StringTable->insert(field);
   // The largest number written is 999999, which needs 7 bytes with its terminator.
   char text[16];
   for (auto _ : state)
   {
      for (U32 i = 0; i < FieldOps; i++)
      {
         // The formatting is part of the timed work for both kinds of field, so it adds the same
         // cost to each and does not favour either.
         dSprintf(text, sizeof(text), "%d", (S32)i);
         obj.setDataField(slot, nullptr, text);
         benchmark::DoNotOptimize(obj.getDataField(slot, nullptr));
      }
   }
   state.SetItemsProcessed(state.iterations() * FieldOps);
}

void BM_PersistentFieldSetGet(benchmark::State& state)
{
   BenchFieldObject obj;
   setGetLoop(state, obj, "value");
}
BENCHMARK(BM_PersistentFieldSetGet)->Unit(benchmark::kMillisecond);

void BM_DynamicFieldSetGet(benchmark::State& state)
{
   // No addField call here declares "dynamicValue", so the value is kept as a dynamic field.
   // Sharing setGetLoop with the persistent case makes the two timings comparable.
   SimObject obj;
   setGetLoop(state, obj, "dynamicValue");
}
BENCHMARK(BM_DynamicFieldSetGet)->Unit(benchmark::kMillisecond);

// 10,000 dynamic fields on one object ("arr0".."arr9999"), each read and written.
void BM_ManyDynamicFields(benchmark::State& state)
{
   ensureSim();
   SimObject obj;
   StringTableEntry slot = StringTable->insert("arr");
   std::vector<std::string> index;
   for (U32 i = 0; i < 10000; i++)
   {
      index.push_back(std::to_string(i));
      // Creates every field before timing starts. The timed loop then only overwrites existing
      // fields and never adds one.
      obj.setDataField(slot, index.back().c_str(), "1");
   }
   for (auto _ : state)
   {
      for (const std::string& i : index)
      {
         obj.setDataField(slot, i.c_str(), "2");
         benchmark::DoNotOptimize(obj.getDataField(slot, i.c_str()));
      }
   }
   state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ManyDynamicFields)->Unit(benchmark::kMillisecond);

//---------------------------------------------------------------- sets

void BM_SetAddRemove10k(benchmark::State& state)
{
   Population& p = population();
   SimSet* set = new SimSet;
   set->registerObject();
   for (auto _ : state)
   {
      // The set is empty again at the end of each iteration. Removal follows the order of adding,
      // so each call takes the member that has been in longest. An add and its removal count as
      // one item.
      for (SimObject* obj : p.objects)
         set->addObject(obj);
      for (SimObject* obj : p.objects)
         set->removeObject(obj);
   }
   set->deleteObject();
   state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(BM_SetAddRemove10k)->Unit(benchmark::kMillisecond);

void BM_FindByInternalNameIn1kSet(benchmark::State& state)
{
   Population& p = population();
   SimSet* set = new SimSet;
   set->registerObject();
   std::vector<StringTableEntry> inner;
   for (U32 i = 0; i < 1000; i++)
   {
      std::string name = "inner" + std::to_string(i);
      inner.push_back(StringTable->insert(name.c_str()));
      // Changes the first 1,000 objects of the shared population, and the internal names stay on
      // them after this benchmark.
      p.objects[i]->setInternalName(name.c_str());
      set->addObject(p.objects[i]);
   }
   BenchNames::Lcg rng(99);
   std::vector<StringTableEntry> queries;
   // Queries are drawn from the names just given out, so each search finds a member and misses are
   // not measured. They are interned entries, prepared before timing.
   for (U32 i = 0; i < 100000; i++)
      queries.push_back(inner[rng.next() % 1000]);
   for (auto _ : state)
      for (StringTableEntry q : queries)
         benchmark::DoNotOptimize(set->findObjectByInternalName(q, false));
   // The set still holds the 1,000 shared objects here. They belong to the population and must
   // outlive it.
   set->deleteObject();
   state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_FindByInternalNameIn1kSet)->Unit(benchmark::kMillisecond);

//---------------------------------------------------------------- creation by class name

void BM_CreateByClassName(benchmark::State& state)
{
   ensureSim();
   for (auto _ : state)
   {
      for (U32 i = 0; i < 100000; i++)
      {
         ConsoleObject* obj = AbstractClassRep::create("SimObject");
         // The object was never registered, so it is freed with a plain delete instead of
         // deleteObject().
         delete obj;
      }
   }
   state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CreateByClassName)->Unit(benchmark::kMillisecond);

// Live objects in the root group, as scripts make them: creating them, and
// deleting them all in creation order (each deletion takes the oldest
// member of the group) or newest first. Deleting stays linear: within a
// small factor of creating.
void makeLiveObjects(std::vector<SimObject*>& objects, U32 count)
{
   // Drops the pointers of the previous iteration, whose objects the callers have already deleted.
   // The capacity stays, so later fills need not grow the vector.
   objects.clear();
   for (U32 i = 0; i < count; i++)
   {
      SimObject* obj = new SimObject;
      obj->registerObject();
      Sim::getRootGroup()->addObject(obj);
      objects.push_back(obj);
   }
}

void BM_CreateLiveObjects(benchmark::State& state)
{
   ensureSim();
   const U32 count = (U32)state.range(0);
   std::vector<SimObject*> objects;
   for (auto _ : state)
   {
      makeLiveObjects(objects, count);
      // Deletion is left out of the time but must happen in each iteration, or the next one would
      // start with count more live objects.
      state.PauseTiming();
      for (SimObject* obj : objects)
         obj->deleteObject();
      state.ResumeTiming();
   }
   state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateLiveObjects)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DeleteLiveObjectsInCreationOrder(benchmark::State& state)
{
   ensureSim();
   const U32 count = (U32)state.range(0);
   std::vector<SimObject*> objects;
   for (auto _ : state)
   {
      state.PauseTiming();
      makeLiveObjects(objects, count);
      state.ResumeTiming();
      for (SimObject* obj : objects)
         obj->deleteObject();
   }
   state.SetItemsProcessed(state.iterations() * count);
}
// Two sizes show how the cost scales: if deletion is linear, 1,000,000 objects take roughly ten
// times as long as 100,000.
BENCHMARK(BM_DeleteLiveObjectsInCreationOrder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DeleteLiveObjectsNewestFirst(benchmark::State& state)
{
   ensureSim();
   const U32 count = (U32)state.range(0);
   std::vector<SimObject*> objects;
   for (auto _ : state)
   {
      state.PauseTiming();
      makeLiveObjects(objects, count);
      state.ResumeTiming();
      // Tests before decrementing, so the unsigned index is safe down to zero: count = 3 visits 2,
      // 1, 0, and count = 0 visits nothing.
      for (U32 i = count; i-- > 0;)
         objects[i]->deleteObject();
   }
   state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DeleteLiveObjectsNewestFirst)->Arg(100000)->Unit(benchmark::kMillisecond);
}

//---------------------------------------------------------------- callbacks

// Engine code calling a script method on an object four groups deep (as a
// control on a screen under the canvas), and a script calling a method of
// its own class, each a million times.
void BM_EngineToScriptCallback(benchmark::State& state)
{
   ensureSim();
   // The library may call this function several times while it settles on an iteration count. The
   // static pointer keeps the groups, the script function and the named object from being set up
   // again.
   static SimObject* target = nullptr;
   if (!target)
   {
      Con::evaluate("function BenchCallbackTarget::onPing(%this, %n) { return %n; }");
      SimGroup* outer = Sim::getRootGroup();
      // Each new group goes inside the last one: root, then three nested groups, then the target,
      // which makes four groups above it.
      for (U32 level = 0; level < 3; level++)
      {
         SimGroup* group = new SimGroup;
         group->registerObject();
         outer->addObject(group);
         outer = group;
      }
      target = new SimObject;
      target->registerObject("BenchCallbackTarget");
      outer->addObject(target);
   }
   // The 2 counts the method name and its one argument. The object itself arrives as %this, so %n
   // is "7".
   for (auto _ : state)
      for (U32 i = 0; i < Lookups; i++)
         benchmark::DoNotOptimize(Con::executef(target, 2, "onPing", "7"));
   state.SetItemsProcessed(state.iterations() * Lookups);
}
BENCHMARK(BM_EngineToScriptCallback)->Unit(benchmark::kMillisecond);

void BM_ScriptMethodCall(benchmark::State& state)
{
   ensureSim();
   static bool defined = false;
   if (!defined)
   {
      // The class field links the object to the BenchMethods functions, so %o.add() resolves
      // there. Each call adds 1 to %s: benchMethodCalls(3) returns 3.
      Con::evaluate("new ScriptObject(BenchMethodTarget) { class = BenchMethods; };"
                    "function BenchMethods::add(%this, %a, %b) { return %a + %b; }"
                    "function benchMethodCalls(%n) { %o = BenchMethodTarget; %s = 0;"
                    "  for (%i = 0; %i < %n; %i++) %s = %o.add(%s, 1); return %s; }");
      defined = true;
   }
   // One call from here runs the whole script loop. Its literal must equal Lookups, or the
   // reported rate would be wrong.
   for (auto _ : state)
      benchmark::DoNotOptimize(Con::executef(2, "benchMethodCalls", "1000000"));
   state.SetItemsProcessed(state.iterations() * Lookups);
}
BENCHMARK(BM_ScriptMethodCall)->Unit(benchmark::kMillisecond);
