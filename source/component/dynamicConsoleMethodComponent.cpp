// DynamicConsoleMethodComponent: script methods called on the object are
// offered to its enabled sub-components.

#include "component/simComponent.h"

#include "console/consoleInternal.h"

// A call is first run on the enabled sub-components and then, if the caller asks, on the object
// itself, whose result is the one returned. handlesConsoleMethod tells beforehand whether a name
// is known, with routing id -1 for the object's own method and -2 for one found in a
// sub-component's namespace. Arguments are copied to the frame buffer so that each receiver gets
// intact text.
IMPLEMENT_CONOBJECT(DynamicConsoleMethodComponent);

//---------------------------------------------------------------- argument copies

ComponentArgCopy::ComponentArgCopy(U32 argc, const char* const* argv)
   : mWaterMark(FrameAllocator::getWaterMark()), mArgv(nullptr), mOk(false)
{
   U64 bytes = (U64)argc * sizeof(const char*);
   // Each text takes its length plus the terminator, rounded up to four bytes: "abc" needs 4 and
   // "abcd" needs 8. The 64-bit sum is checked as a whole before anything is allocated, and
   // copyText must round the same way.
   for (U32 i = 0; i < argc; i++)
      bytes += ((U64)dStrlen(argv[i]) + 1 + 3) & ~(U64)3;
   if (!FrameAllocator::hasRoom(bytes))
   {
      Con::errorf("Component call %s: its arguments do not fit the frame buffer; it is not run.",
                  argc ? argv[0] : "");
      return;
   }
   mArgv = static_cast<const char**>(FrameAllocator::alloc(argc * sizeof(const char*)));
   for (U32 i = 0; i < argc; i++)
      mArgv[i] = copyText(argv[i]);
   mOk = true;
}

const char* ComponentArgCopy::copyText(const char* text)
{
   const U32 length = dStrlen(text);
   char* copy = static_cast<char*>(FrameAllocator::alloc((length + 1 + 3) & ~3u));
   dMemcpy(copy, text, length + 1);
   return copy;
}

//---------------------------------------------------------------- routing

bool DynamicConsoleMethodComponent::handlesConsoleMethod(const char* fname, S32* routingId)
{
   if (isMethod(fname))
   {
      *routingId = -1;
      return true;
   }
   if (mComponentList.empty())
      return false;
   StringTableEntry name = StringTable->lookup(fname);
   if (!name)
      return false;
   MutexHandle lock;
   lock.lock(componentMutex());
   for (SimComponent* component : mComponentList)
   {
      Namespace* ns = component->getNamespace();
      if (ns && ns->lookup(name))
      {
         *routingId = -2;
         return true;
      }
   }
   return false;
}

const char* DynamicConsoleMethodComponent::_callMethod(U32 argc, const char* argv[], bool callThis)
{
   if (argc < 2)
      return "";
   SimObjectPtr<DynamicConsoleMethodComponent> self(this);
   if (!mComponentList.empty())
   {
      // Script run below may rebuild the caller's strings, delete any of
      // the sub-components, or this object.
      ComponentArgCopy args(argc, argv);
      if (!args.ok())
         return "";
      StringTableEntry name = StringTable->insert(args.argv()[0]);
      std::vector<SimObjectPtr<DynamicConsoleMethodComponent>> snapshot;
      {
         // The lock covers only the copying of the list; the calls below run without it, on weak
         // references.
         MutexHandle lock;
         lock.lock(componentMutex());
         for (SimComponent* component : mComponentList)
            if (DynamicConsoleMethodComponent* dynamic = dynamic_cast<DynamicConsoleMethodComponent*>(component))
               snapshot.emplace_back(dynamic);
      }
      // The last sub-component goes first: a list of A, B, C is called as C, B, A. The loop ends
      // as soon as this object is deleted.
      for (auto it = snapshot.rbegin(); it != snapshot.rend() && self; ++it)
      {
         DynamicConsoleMethodComponent* component = *it;
         // An earlier call may have deleted, disabled or removed this component, so all three are
         // checked just before its turn.
         if (!component || !component->isEnabled() || !hasComponent(component))
            continue;
         // The name is put back before each call, in case the previous one changed the slot.
         args.argv()[0] = name;
         Con::execute(component, (S32)argc, args.argv(), false);
      }
      if (!self || !callThis)
         return "";
      args.argv()[0] = name;
      return Con::execute(this, (S32)argc, args.argv(), true);
   }
   if (!callThis)
      return "";
   // With no sub-components, nothing runs before this call, so the caller's arguments are passed
   // on without a copy.
   return Con::execute(this, (S32)argc, argv, true);
}

const char* DynamicConsoleMethodComponent::callMethodArgList(U32 argc, const char* argv[], bool callThis)
{
   return _callMethod(argc, argv, callThis);
}
