#ifndef _KORVANE_EXAMPLECOMPONENTS_H_
#define _KORVANE_EXAMPLECOMPONENTS_H_

// Three small components that show how components cooperate: one publishes
// an interface into its owner, one needs that interface from a sibling and
// refuses registration without it, and one publishes a value and finds the
// value another component of the tree published.

#include "component/simComponent.h"

class SimpleComponentInterface : public ComponentInterface
{
};

/// An interface that owns one value.
template <class T>
class ComponentProperty : public ComponentInterface
{
   T* mValue;

public:
   ComponentProperty() : mValue(new T()) {}
   ~ComponentProperty() override { delete mValue; }

   bool isValid() override { return mValue && ComponentInterface::isValid(); }
   virtual T* get() { return mValue; }
   virtual void set(const T& value) { *mValue = value; }
};

class SimpleComponent : public SimComponent
{
   typedef SimComponent Parent;

   SimpleComponentInterface mInterface;

public:
   DECLARE_CONOBJECT(SimpleComponent);

   void registerInterfaces(SimComponent* owner) override;
   SimpleComponentInterface* getSimpleInterface() { return &mInterface; }
};

class MoreAdvancedComponent : public SimComponent
{
   typedef SimComponent Parent;

   SimpleComponentInterface* mSCInterface;
   /// The sibling that publishes it: the interface goes with it.
   SimObjectPtr<SimComponent> mSCInterfaceOwner;

public:
   MoreAdvancedComponent();
   DECLARE_CONOBJECT(MoreAdvancedComponent);

   bool onComponentRegister(SimComponent* owner) override;
   virtual bool testDependentInterface();
};

class CachedInterfaceExampleComponent : public SimComponent
{
   typedef SimComponent Parent;

   ComponentProperty<U32> mMyId;
   ComponentProperty<U32>* mpU32;
   SimObjectPtr<SimComponent> mpU32Owner;

   static U32 smNumInstances;

public:
   CachedInterfaceExampleComponent();
   ~CachedInterfaceExampleComponent() override;
   DECLARE_CONOBJECT(CachedInterfaceExampleComponent);

   void registerInterfaces(SimComponent* owner) override;
   bool onComponentRegister(SimComponent* owner) override;

   U32 getMyId() { return *mMyId.get(); }
   /// The other component's value, or null when it was never found or is gone.
   ComponentProperty<U32>* getOtherProperty();
   static U32 getInstanceCount() { return smNumInstances; }
};

#endif
