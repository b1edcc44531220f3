// libFuzzer target for scene graphs: each input byte pair is one operation
// on two scenes and a few scene objects (joining, leaving, deleting, delete
// requests, mounting, link points, movement that collides, world limits,
// ticks), while script callbacks of the objects and scenes (collisions,
// updates, world limits, safe deletes) delete the object, its partner,
// another object or the scene. After every operation each scene's process
// list must hold exactly its live objects and every mount must stand on a
// live parent's link point in the same scene.

#include <cstdlib>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dUtility.h"
#include "fuzzSupport.h"

// Decodes the input two bytes at a time into an operation and its argument, sets script globals
// from the same bytes, runs the operation and then checks all scenes and slots. Deletions may
// happen inside the engine call, through the script callbacks, so scenes and objects are reached
// again through the weak pointers in gScenes and gSlots. Start-up must have evaluated the script
// before the first input, and each input ends by emptying both arrays for the next.
#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

namespace
{
const U32 kScenes = 2;
const U32 kSlots = 6;
SimObjectPtr<k2dSceneGraph> gScenes[kScenes];
SimObjectPtr<k2dSceneObject> gSlots[kSlots];

// $fzReact is the operation byte's high four bits, 0 to 15. Operation 0x98, for example, is a tick
// (152 % 14 is 12) with reaction 9, so react takes case 3 (9 % 6) and onUpdateSceneTick deletes
// the target too. A deletion can set off further callbacks, so the depth counter makes a fourth
// nested react return at once.
const char* const kScript =
   "function FzReact::react(%this, %other)\n"
   "{\n"
   "   $fzDepth++;\n"
   "   if ($fzDepth > 3) { $fzDepth--; return; }\n"
   "   switch ($fzReact % 6)\n"
   "   {\n"
   "   case 1: %this.delete();\n"
   "   case 2: if (isObject(%other)) %other.delete();\n"
   "   case 3: if (isObject($fzTarget)) $fzTarget.delete();\n"
   "   case 4: if (isObject($fzScene)) $fzScene.delete();\n"
   "   case 5: if (isObject($fzTarget)) $fzTarget.safeDelete();\n"
   "   }\n"
   "   $fzDepth--;\n"
   "}\n"
   "function FzReact::onCollision(%this, %a, %b, %c, %d, %e, %f, %g) { %this.react(%a); }\n"
   "function FzReact::onUpdate(%this) { %this.react(0); }\n"
   "function FzReact::onWorldLimit(%this, %m, %s) { %this.react(0); }\n"
   "function FzScene::onSafeDelete(%this, %id) { if ($fzReact & 1) %id.delete(); }\n"
   "function FzScene::onUpdateSceneTick(%this) { if ($fzReact == 9 && isObject($fzTarget)) $fzTarget.delete(); }\n";

void checkScene(k2dSceneGraph* scene)
{
   Vector<k2dSceneObject*> objects;
   const U32 count = scene->getSceneObjectList(objects);
   // Comparing the counts catches a process list that kept a removed object or lost a live one.
   FUZZ_CHECK(count == scene->getProcessObjectCount());
   for (k2dSceneObject* object : objects)
   {
      FUZZ_CHECK(object->getSceneGraph() == scene);
      FUZZ_CHECK(!object->isDeleted());
      if (k2dSceneObject* parent = object->getMountedParent())
      {
         FUZZ_CHECK(parent->getSceneGraph() == scene);
         // Removing a link point must also release whatever was mounted on it, or this lookup
         // finds no node.
         FUZZ_CHECK(parent->getMountNode(object->mMountToID) != nullptr);
      }
   }
}

void checkAll()
{
   for (SimObjectPtr<k2dSceneGraph>& scene : gScenes)
      if (scene)
         checkScene(scene);
   for (SimObjectPtr<k2dSceneObject>& slot : gSlots)
      if (k2dSceneObject* object = slot)
      {
         if (!object->getSceneGraph())
            FUZZ_CHECK(!object->getMountedParent());
         for (const k2dSceneObject::tDestroyNotification& entry : object->getDestroyNotifyList())
            FUZZ_CHECK(!entry.mpSceneObject->isDeleted());
      }
}

// Returns the scene in the slot, making one if it is empty; the result is null when registration
// fails, so callers test it.
k2dSceneGraph* scene(U8 arg)
{
   SimObjectPtr<k2dSceneGraph>& slot = gScenes[arg % kScenes];
   if (!slot)
   {
      k2dSceneGraph* made = new k2dSceneGraph;
      if (made->registerObject())
      {
         made->setClassNamespace("FzScene");
         made->linkNamespaces();
         made->mUseUpdateCallback = true;
         slot = made;
      }
      else
         delete made;
   }
   return slot;
}

void makeObject(U8 arg)
{
   SimObjectPtr<k2dSceneObject>& slot = gSlots[arg % kSlots];
   if (slot)
      return;
   k2dSceneObject* object = new k2dSceneObject;
   if (!object->registerObject())
   {
      delete object;
      return;
   }
   object->setClassNamespace("FzReact");
   object->linkNamespaces();
   // Grid steps of 1.5 are smaller than the size of 2, so neighbours overlap and collide. Argument
   // 11 gives x = 1.5 and y = 1.5.
   object->setPosition(k2dVector((F32)(arg % 5) * 1.5f, (F32)((arg >> 3) % 3) * 1.5f));
   object->setSize(k2dVector(2.0f, 2.0f));
   object->mUsesPhysics = true;
   object->mCollisionCallback = true;
   object->mUpdateCallback = (arg & 0x40) != 0;
   object->setCollisionActive(true, true);
   object->setCollisionResponse((k2dPhysics::eCollisionResponse)(1 + arg % 5));
   slot = object;
   if (k2dSceneGraph* target = scene(arg >> 7))
      target->addToScene(object, true);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   Con::init();
   Sim::init();
   Con::evaluate(kScript, false, "sceneGraphOps");
   // Registered after the global weak pointers were constructed, so this runs before they are
   // destroyed.
   std::atexit([] {
      Sim::shutdown();
      Con::shutdown();
   });
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   for (size_t i = 0; i + 1 < size; i += 2)
   {
      const U8 op = data[i];
      const U8 arg = data[i + 1];
      // Both slots come from one byte and may be the same: argument 9 gives slots 3 and 1,
      // argument 0 gives slot 0 twice, which tries mounting an object on itself.
      k2dSceneObject* a = gSlots[arg % kSlots];
      k2dSceneObject* b = gSlots[(arg >> 3) % kSlots];
      k2dSceneGraph* s = gScenes[(op >> 4) % kScenes];
      Con::setIntVariable("$fzReact", op >> 4);
      Con::setIntVariable("$fzTarget", b ? (S32)b->getId() : 0);
      Con::setIntVariable("$fzScene", s ? (S32)s->getId() : 0);
      Con::setIntVariable("$fzDepth", 0);
      switch (op % 14)
      {
      case 0: makeObject(arg); break;
      case 1: if (a) a->deleteObject(); break;
      case 2: if (a) a->safeDelete(); break;
      case 3: if (a && (s = scene(op >> 4))) s->addToScene(a, true); break;
      case 4: if (a && a->getSceneGraph()) a->getSceneGraph()->removeFromScene(a); break;
      case 5:
         if (a && b)
            a->mount(b, k2dVector((F32)(arg % 3) - 1.0f, 0.0f), (F32)(op >> 5), (op & 0x10) != 0, (op & 0x20) != 0,
                     (op & 0x40) != 0, (op & 0x80) != 0);
         break;
      case 6: if (a && a->getSceneGraph()) a->dismount(); break;
      case 7: if (a) a->addLinkPoint(k2dVector((F32)(arg % 4) * 0.5f - 1.0f, 0.5f)); break;
      case 8: if (a) a->removeLinkPoint(1 + arg % 3); break;
      case 9: if (a) a->removeAllLinkPoints(); break;
      case 10:
         if (a)
            a->setLinearVelocity(k2dVector((F32)((S8)arg), (F32)((S8)op)));
         break;
      case 11:
         if (a)
            a->setWorldLimit((k2dSceneObject::eWorldLimit)(arg % 7), k2dVector(-4.0f, -4.0f), k2dVector(8.0f, 6.0f),
                             (arg & 0x80) != 0);
         break;
      case 12:
         if ((s = scene(op >> 4)))
            for (U32 t = 0; t <= (U32)(arg % 4) && s; ++t)
            {
               s->processTick();
               // A callback may have deleted the scene during the tick, so the pointer is fetched
               // again and a null ends the loop.
               s = gScenes[(op >> 4) % kScenes];
            }
         break;
      case 13: if (s) s->deleteObject(); break;
      }
      checkAll();
   }

   // Objects go first because some may be in no scene. Each slot is read only when reached, since
   // deleting one object can delete others.
   for (SimObjectPtr<k2dSceneObject>& slot : gSlots)
      if (k2dSceneObject* object = slot)
         object->deleteObject();
   for (SimObjectPtr<k2dSceneGraph>& scene : gScenes)
      if (k2dSceneGraph* graph = scene)
         graph->deleteObject();
   return 0;
}
