// The stock example components.

#include "component/exampleComponents.h"

// Interfaces are published in registerInterfaces and looked up through the owner in
// onComponentRegister, where a component that does not find what it needs returns false. Each
// found interface is kept as a raw pointer beside a weak reference to its publisher, which is
// checked before the pointer is used or handed out.
IMPLEMENT_CONOBJECT(SimpleComponent);
IMPLEMENT_CONOBJECT(MoreAdvancedComponent);
IMPLEMENT_CONOBJECT(CachedInterfaceExampleComponent);

//---------------------------------------------------------------- SimpleComponent

void SimpleComponent::registerInterfaces(SimComponent* owner)
{
   owner->registerCachedInterface("example", "isfortytwo", this, &mInterface);
}

//---------------------------------------------------------------- MoreAdvancedComponent

MoreAdvancedComponent::MoreAdvancedComponent() : mSCInterface(nullptr)
{
}

bool MoreAdvancedComponent::onComponentRegister(SimComponent* owner)
{
   if (!Parent::onComponentRegister(owner))
      return false;
   mSCInterface = owner->getInterface<SimpleComponentInterface>();
   mSCInterfaceOwner = mSCInterface ? mSCInterface->getOwner() : nullptr;
   return mSCInterface != nullptr;
}

bool MoreAdvancedComponent::testDependentInterface()
{
   // The publisher must be checked before isValid is called: the interface lives inside it, so the
   // raw pointer dangles once it is gone.
   if (!mSCInterface || !mSCInterfaceOwner)
      return false;
   return mSCInterface->isValid();
}

//---------------------------------------------------------------- CachedInterfaceExampleComponent

U32 CachedInterfaceExampleComponent::smNumInstances = 0;

CachedInterfaceExampleComponent::CachedInterfaceExampleComponent() : mpU32(nullptr)
{
   // The id is the count of live instances with bit 24 set: a count of 0 gives 16777216, and 1
   // gives 16777217.
   mMyId.set(smNumInstances | (1u << 24));
   smNumInstances++;
}

CachedInterfaceExampleComponent::~CachedInterfaceExampleComponent()
{
   smNumInstances--;
}

void CachedInterfaceExampleComponent::registerInterfaces(SimComponent*)
{
   // Published on itself; the owner chain carries it to the top.
   registerCachedInterface(nullptr, "aU32", this, &mMyId);
}

bool CachedInterfaceExampleComponent::onComponentRegister(SimComponent* owner)
{
   if (!Parent::onComponentRegister(owner))
      return false;
   mpU32 = nullptr;
   mpU32Owner = nullptr;
   ComponentInterfaceList list;
   // Passing this with notOwner true leaves out the component's own value, which bears the same
   // name.
   if (!owner->getInterfaces(&list, nullptr, "aU32", this, true))
      return false;
   for (ComponentInterface* iface : list)
   {
      // Any interface may be published under this name, so the first one that really holds a U32
      // is taken.
      if (ComponentProperty<U32>* property = dynamic_cast<ComponentProperty<U32>*>(iface))
      {
         mpU32 = property;
         mpU32Owner = property->getOwner();
         return true;
      }
   }
   return false;
}

ComponentProperty<U32>* CachedInterfaceExampleComponent::getOtherProperty()
{
   return mpU32Owner ? mpU32 : nullptr;
}
