// libFuzzer target for the scene object's script methods: the input picks
// methods of k2dSceneObject (as registered) and argument texts from a pool
// (numbers, "nan", "inf", huge values, empty texts, many words, object
// names, mode names) and calls them through the console on three objects
// in a scene, which ticks between calls. Nothing may crash, hang or trip a
// sanitizer, whatever the calls do to the objects (deleting them included).

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "K2D/k2dSceneGraph.h"
#include "console/consoleInternal.h"
#include "console/simBase.h"
#include "fuzzSupport.h"

namespace
{
const char* const kTexts[] = {
   "0", "1", "-1", "2", "3", "0.5", "10", "-5", "90", "450", "64", "65", "31", "40", "1e7", "1e39", "-1e39",
   "nan", "inf", "-inf", "", " ", "0 0", "1 2", "-1 1", "0.5 0.5", "1 2 3", "-10 -10 10 10", "0 -1 1 1 -1 1",
   "1 0 0", "1 0 0 0.5", "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32",
   "FzA", "FzB", "FzC", "FzScene", "NoSuchObject", "true", "false", "CLAMP", "bounce", "KILL", "circle",
   "POLYGON", "ONE", "SRC_ALPHA", "BOGUS", "none", "../outside.copy", "4294967295", "-2147483648",
};
const U32 kTextCount = sizeof(kTexts) / sizeof(kTexts[0]);
const char* const kObjectNames[] = {"FzA", "FzB", "FzC"};

Vector<StringTableEntry> gMethods;

class Reader
{
   const uint8_t* mData;
   size_t mSize;
   size_t mAt = 0;

public:
   Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
   bool more() const { return mAt < mSize; }
   U8 byte() { return mAt < mSize ? mData[mAt++] : 0; }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   Con::init();
   Sim::init();
   Vector<Namespace::Entry*> entries;
   Namespace::find(StringTable->insert("k2dSceneObject"))->getEntryList(&entries);
   for (Namespace::Entry* entry : entries)
      if (entry->mNamespace && entry->mNamespace->getName() == StringTable->insert("k2dSceneObject"))
         gMethods.push_back(entry->mFunctionName);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 2048 || gMethods.empty())
      return 0;
   Reader in(data, size);

   SimObjectPtr<k2dSceneGraph> scene = new k2dSceneGraph;
   if (!scene->registerObject("FzScene"))
   {
      delete scene.getObject();
      return 0;
   }
   SimObjectPtr<k2dSceneObject> objects[3];
   for (U32 i = 0; i < 3; i++)
   {
      k2dSceneObject* object = new k2dSceneObject;
      if (!object->registerObject(kObjectNames[i]))
      {
         delete object;
         continue;
      }
      objects[i] = object;
      scene->addToScene(object, false);
   }

   U32 calls = 0;
   while (in.more() && calls < 64)
   {
      const U32 method = (U32)(in.byte() | (in.byte() << 8)) % gMethods.size();
      k2dSceneObject* target = objects[in.byte() % 3];
      const U32 extra = in.byte() % 9;
      const char* argv[12];
      argv[0] = gMethods[method];
      argv[1] = "";
      for (U32 i = 0; i < extra; i++)
         argv[2 + i] = kTexts[in.byte() % kTextCount];
      if (target)
         Con::execute(target, (S32)(2 + extra), argv);
      if ((++calls & 3) == 0 && scene)
         scene->processTick();
   }
   if (scene)
      scene->processTick();

   for (SimObjectPtr<k2dSceneObject>& object : objects)
      if (object)
         object->deleteObject();
   if (scene)
      scene->deleteObject();
   return 0;
}
