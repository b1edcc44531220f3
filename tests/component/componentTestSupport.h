#ifndef _KORVANE_TESTS_COMPONENTTESTSUPPORT_H_
#define _KORVANE_TESTS_COMPONENTTESTSUPPORT_H_

// Shared pieces of the component tests: components that publish a test
// interface, count their callbacks or refuse registration.

#include "../console/simTestSupport.h"

#include <string>
#include <vector>

#include "component/behaviorComponent.h"
#include "component/exampleComponents.h"

class KvTestInterface : public ComponentInterface
{
};

/// Publishes one KvTestInterface into the top of its tree under its type and
/// name, and counts its callbacks.
class KvPublisher : public SimComponent
{
   typedef SimComponent Parent;

public:
   KvTestInterface mIface;
   std::string mType = "kvtype";
   std::string mName = "kvname";
   U32 mPublished = 0;      ///< registerInterfaces calls that added an entry
   U32 mPublishCalls = 0;
   U32 mAdds = 0;
   U32 mRemoves = 0;
   U32 mRegisters = 0;
   bool mRefuse = false;
   /// The names of the publishers asked to register, in order.
   static inline std::vector<std::string> sRegistered;

   DECLARE_CONOBJECT(KvPublisher);

   void registerInterfaces(SimComponent* owner) override
   {
      mPublishCalls++;
      if (owner->registerCachedInterface(mType.c_str(), mName.c_str(), this, &mIface))
         mPublished++;
   }
   bool onComponentAdd(SimComponent* owner) override
   {
      mAdds++;
      return Parent::onComponentAdd(owner);
   }
   void onComponentRemove(SimComponent* owner) override
   {
      mRemoves++;
      Parent::onComponentRemove(owner);
   }
   bool onComponentRegister(SimComponent* owner) override
   {
      mRegisters++;
      sRegistered.push_back(mName);
      Parent::onComponentRegister(owner);
      return !mRefuse;
   }
};

/// Unregistered components are made with new; the test deletes what no
/// owner took.
template <class T>
T* makeComponent(const char* type = nullptr, const char* name = nullptr)
{
   T* c = new T;
   if constexpr (std::is_base_of<KvPublisher, T>::value)
   {
      if (type)
         c->mType = type;
      if (name)
         c->mName = name;
   }
   return c;
}

#endif
