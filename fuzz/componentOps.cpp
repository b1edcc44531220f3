// libFuzzer target for component trees and behaviours: each input byte pair
// is one operation on a few registered components (plain, dynamic-method
// and behaviour components) and the behaviours attached to them, whose
// script methods may delete their owner, themselves, another object or
// their template, clear behaviours or call back into the owner. After every
// operation each component may list only live sub-components that name it
// as their container, and every behaviour only live instances.

#include <cstdlib>

#include "component/behaviorComponent.h"
#include "core/memStream.h"
#include "fuzzSupport.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

namespace
{
const U32 kSlots = 6;
SimObjectPtr<SimComponent> gSlots[kSlots];

const char* const kScript =
   "new BehaviorTemplate(FzActor);\n"
   "FzActor.addBehaviorField(speed, \"\", float, 1);\n"
   "function FzActor::poke(%this)\n"
   "{\n"
   "   $fzDepth++;\n"
   "   if ($fzDepth > 4) { $fzDepth--; return; }\n"
   "   switch ($fzReact % 7)\n"
   "   {\n"
   "   case 1: %this.Owner.delete();\n"
   "   case 2: %this.delete();\n"
   "   case 3: if (isObject($fzTarget)) $fzTarget.delete();\n"
   "   case 4: %this.Owner.clearBehaviors();\n"
   "   case 5: %this.Owner.poke();\n"
   "   case 6: %this.Owner.call(\"poke\");\n"
   "   }\n"
   "   $fzDepth--;\n"
   "}\n"
   "function SimComponent::poke(%this) { }\n";


void checkSlots()
{
   for (SimObjectPtr<SimComponent>& slot : gSlots)
   {
      SimComponent* c = slot;
      if (!c)
         continue;
      for (U32 i = 0; i < c->getComponentCount(); i++)
      {
         SimComponent* sub = c->getComponent(i);
         FUZZ_CHECK(Sim::findObject(sub->getId()) == sub);
         FUZZ_CHECK(sub->getContainer() == c);
      }
      if (BehaviorComponent* b = dynamic_cast<BehaviorComponent*>(c))
         for (S32 i = 0; i < b->getBehaviorCount(); i++)
            FUZZ_CHECK(Sim::findObject(b->getBehavior(i)->getId()) == b->getBehavior(i));
   }
}

SimComponent* makeComponent(U8 kind)
{
   SimComponent* c = nullptr;
   switch (kind % 3)
   {
   case 0: c = new SimComponent; break;
   case 1: c = new DynamicConsoleMethodComponent; break;
   default: c = new BehaviorComponent; break;
   }
   if (!c->registerObject())
   {
      delete c;
      return nullptr;
   }
   return c;
}
}

// The console state the script leaves (namespaces, their frame dictionaries)
// is made once, before the first input, and freed at exit.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   Con::init();
   Sim::init();
   Con::evaluate(kScript, false, "componentOps");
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
      SimComponent* a = gSlots[arg % kSlots];
      SimComponent* b = gSlots[(arg >> 3) % kSlots];
      Con::setIntVariable("$fzReact", op >> 4);
      Con::setIntVariable("$fzTarget", b ? (S32)b->getId() : 0);
      Con::setIntVariable("$fzDepth", 0);
      switch (op % 9)
      {
      case 0:
         if (!a)
            gSlots[arg % kSlots] = makeComponent(arg >> 6);
         break;
      case 1:
         if (a)
            a->deleteObject();
         break;
      case 2:
         if (a && b)
            a->addComponent(b);
         break;
      case 3:
         if (a && b)
            a->removeComponent(b);
         break;
      case 4:
         if (a)
            a->clearComponents();
         break;
      case 5:
         if (BehaviorComponent* owner = dynamic_cast<BehaviorComponent*>(a))
         {
            BehaviorTemplate* t = dynamic_cast<BehaviorTemplate*>(Sim::findObject("FzActor"));
            if (BehaviorInstance* bi = t ? t->createInstance() : nullptr)
               if (!owner->addBehavior(bi))
                  bi->deleteObject();
         }
         break;
      case 6:
         if (a)
            Con::evaluatef("%d.poke();", (S32)a->getId());
         break;
      case 7:
         if (a)
         {
            static char buffer[65536];
            MemStream stream(sizeof(buffer), buffer);
            a->write(stream, 0);
         }
         break;
      case 8:
         if (DynamicConsoleMethodComponent* d = dynamic_cast<DynamicConsoleMethodComponent*>(a))
         {
            const char* argv[2] = {"poke", ""};
            d->callMethodArgList(2, argv, true);
         }
         break;
      }
      checkSlots();
   }

   for (SimObjectPtr<SimComponent>& slot : gSlots)
      if (SimComponent* c = slot)
         c->deleteObject();
   return 0;
}
