#ifndef _KORVANE_BEHAVIORCOMPONENT_H_
#define _KORVANE_BEHAVIORCOMPONENT_H_

// A component that carries behaviours: a script method called on the object
// also runs on every behaviour that defines it, with the behaviour as its
// object, before the object's own method. Behaviours are saved as the
// dynamic fields "_behavior0", "_behavior1", ... of the object's script text
// and rebuilt from them when the object is registered.

#include "component/behaviorTemplate.h"
#include "component/simComponent.h"

#include <memory>

class BehaviorComponent;

/// Lets other components add, find and remove behaviours without knowing
/// the class. Every operation forwards to the owner; without one it does
/// nothing.
class BehaviorInterface : public ComponentInterface
{
   BehaviorComponent* behaviorOwner() const;

public:
   virtual bool addBehavior(BehaviorInstance* bI);
   virtual bool removeBehavior(BehaviorInstance* bI);
   virtual const SimSet* getBehaviors();
   virtual BehaviorInstance* getBehavior(StringTableEntry behaviorTemplateName);
   virtual BehaviorInstance* getBehavior(S32 index);
   virtual void clearBehaviors();
   virtual bool reOrder(BehaviorInstance* obj, U32 desiredIndex);
   virtual U32 getBehaviorCount();
   virtual const char* callMethodOnBehaviors(U32 argc, const char* argv[]);
};

class BehaviorComponent : public DynamicConsoleMethodComponent
{
   typedef DynamicConsoleMethodComponent Parent;

   /// Never registered; drops a member deleted elsewhere. Made with the
   /// first behaviour: most objects never carry one, and a set costs a lock
   /// and a few hundred bytes.
   std::unique_ptr<SimSet> mBehaviors;
   BehaviorInterface mBehaviorInterface;
   /// Set while a behaviour's method runs through _callMethod.
   bool mInBehaviorCallback;

   /// The behaviour set, made on first use.
   SimSet& behaviorSet();
   bool isBehavior(SimObject* object) const { return mBehaviors && mBehaviors->isMember(object); }

public:
   BehaviorComponent();
   ~BehaviorComponent() override;

   DECLARE_CONOBJECT(BehaviorComponent);

   bool onAdd() override;
   void onRemove() override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   void registerInterfaces(SimComponent* owner) override;
   bool handlesConsoleMethod(const char* fname, S32* routingId) override;
   const char* _callMethod(U32 argc, const char* argv[], bool callThis = true) override;
   bool hasMethodReceivers() const override { return hasBehaviors() || Parent::hasMethodReceivers(); }

   /// Attaches the behaviours saved as "_behavior%d" fields (numbered
   /// densely from 0) and empties those fields.
   virtual void addBehaviors();
   /// True for a subclass that calls addBehaviors itself when it is ready.
   virtual bool deferAddingBehaviors() { return false; }
   /// Appends (or moves to the end) and calls "onBehaviorAdd"; with a delay
   /// it is called again that many milliseconds later.
   virtual bool addBehavior(BehaviorInstance* bi, S32 delay = 0);
   virtual bool removeBehavior(BehaviorInstance* bi, bool deleteBehavior = true);
   /// The behaviours in order (an empty set before the first).
   virtual const SimSet* getBehaviors() const;
   virtual BehaviorInstance* getBehavior(StringTableEntry behaviorTemplateName);
   virtual BehaviorInstance* getBehavior(S32 index);
   virtual void clearBehaviors();
   virtual bool reOrder(BehaviorInstance* obj, U32 desiredIndex);
   virtual S32 getBehaviorCount() const { return mBehaviors ? (S32)mBehaviors->size() : 0; }
   /// True when at least one behaviour is attached.
   bool hasBehaviors() const { return mBehaviors && !mBehaviors->empty(); }

   BehaviorInterface* getBehaviorInterface() { return &mBehaviorInterface; }
};

#endif
