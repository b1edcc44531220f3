// BehaviorComponent: attaching, ordering and removing behaviours, routing
// script calls to them, and their save text.
//
// Behaviour methods are script: they may remove behaviours, delete the
// template, the behaviour or the owner. Walks run over snapshots of weak
// references and stop when the owner goes.

#include "component/behaviorComponent.h"

#include "console/compiler.h"
#include "console/consoleInternal.h"
#include "console/simBuild.h"
#include "console/simObjectText.h"
#include "console/stringUnit.h"
#include "core/stream.h"

#include <string>
#include <vector>

IMPLEMENT_CONOBJECT(BehaviorComponent);

namespace
{
/// Collects what is written to it as text.
class TextStream : public Stream
{
   std::string mText;

protected:
   bool _read(U32, void*) override { return false; }
   bool _write(U32 size, const void* buffer) override
   {
      mText.append(static_cast<const char*>(buffer), size);
      return true;
   }

public:
   TextStream() { setStatus(Ok); }
   bool hasCapability(Capability cap) const override { return cap == StreamWrite; }
   U32 getPosition() const override { return (U32)mText.size(); }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() override { return (U32)mText.size(); }
   const std::string& text() const { return mText; }
};

typedef std::vector<SimObjectPtr<BehaviorInstance>> BehaviorSnapshot;

void takeSnapshot(const SimSet& set, BehaviorSnapshot& out)
{
   out.reserve(set.size());
   for (U32 i = 0; i < set.size(); i++)
      out.emplace_back(static_cast<BehaviorInstance*>(set.at(i)));
}

StringTableEntry behaviorFieldName(U32 index)
{
   char name[32];
   dSprintf(name, sizeof(name), "_behavior%d", (S32)index);
   return StringTable->insert(name);
}
}

//---------------------------------------------------------------- interface

BehaviorComponent* BehaviorInterface::behaviorOwner() const
{
   return static_cast<BehaviorComponent*>(getOwner());
}

bool BehaviorInterface::addBehavior(BehaviorInstance* bI)
{
   BehaviorComponent* owner = behaviorOwner();
   return owner && owner->addBehavior(bI, 0);
}

bool BehaviorInterface::removeBehavior(BehaviorInstance* bI)
{
   BehaviorComponent* owner = behaviorOwner();
   return owner && owner->removeBehavior(bI, true);
}

const SimSet* BehaviorInterface::getBehaviors()
{
   BehaviorComponent* owner = behaviorOwner();
   return owner ? owner->getBehaviors() : nullptr;
}

BehaviorInstance* BehaviorInterface::getBehavior(StringTableEntry behaviorTemplateName)
{
   BehaviorComponent* owner = behaviorOwner();
   return owner ? owner->getBehavior(behaviorTemplateName) : nullptr;
}

BehaviorInstance* BehaviorInterface::getBehavior(S32 index)
{
   BehaviorComponent* owner = behaviorOwner();
   return owner ? owner->getBehavior(index) : nullptr;
}

void BehaviorInterface::clearBehaviors()
{
   if (BehaviorComponent* owner = behaviorOwner())
      owner->clearBehaviors();
}

bool BehaviorInterface::reOrder(BehaviorInstance* obj, U32 desiredIndex)
{
   BehaviorComponent* owner = behaviorOwner();
   return owner && owner->reOrder(obj, desiredIndex);
}

U32 BehaviorInterface::getBehaviorCount()
{
   BehaviorComponent* owner = behaviorOwner();
   return owner ? (U32)owner->getBehaviorCount() : 0;
}

const char* BehaviorInterface::callMethodOnBehaviors(U32 argc, const char* argv[])
{
   BehaviorComponent* owner = behaviorOwner();
   return owner ? owner->_callMethod(argc, argv, false) : "";
}

//---------------------------------------------------------------- construction

BehaviorComponent::BehaviorComponent() : mInBehaviorCallback(false)
{
}

BehaviorComponent::~BehaviorComponent()
{
   // A component never registered still deletes what it carries (without
   // callbacks: the object is half gone).
   while (hasBehaviors())
   {
      SimObject* behavior = mBehaviors->first();
      mBehaviors->removeObject(behavior);
      behavior->deleteObject();
   }
}

SimSet& BehaviorComponent::behaviorSet()
{
   if (!mBehaviors)
      mBehaviors.reset(new SimSet);
   return *mBehaviors;
}

const SimSet* BehaviorComponent::getBehaviors() const
{
   if (mBehaviors)
      return mBehaviors.get();
   // Never registered and never filled: one empty set serves every object
   // without behaviours. Never destroyed (objects may outlive statics).
   static const SimSet* const none = new SimSet;
   return none;
}

bool BehaviorComponent::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (!deferAddingBehaviors())
      addBehaviors();
   return true;
}

void BehaviorComponent::onRemove()
{
   clearBehaviors();
   Parent::onRemove();
}

void BehaviorComponent::registerInterfaces(SimComponent* owner)
{
   static const StringTableEntry name = StringTable->insert("behaviors");
   owner->registerInternedInterface(nullptr, name, this, &mBehaviorInterface);
}

//---------------------------------------------------------------- behaviours

bool BehaviorComponent::addBehavior(BehaviorInstance* bi, S32 delay)
{
   if (!bi || !bi->isRegistered() || bi->isDeleted())
      return false;
   // An owner on its way out takes nothing new; a behaviour has one owner.
   if (isRemoved() || isDeleted())
      return false;
   BehaviorComponent* current = bi->getBehaviorOwner();
   if (current && current != this && current->isBehavior(bi))
      return false;

   SimSet& behaviors = behaviorSet();
   if (behaviors.isMember(bi))
      behaviors.reOrder(bi, nullptr);
   else
      behaviors.pushObject(bi);
   bi->setBehaviorOwner(this);

   if (bi->isMethod("onBehaviorAdd"))
   {
      SimObjectPtr<BehaviorInstance> guard(bi);
      Con::executef(bi, 1, "onBehaviorAdd");
      if (delay > 0 && guard)
      {
         const char* argv[2] = {"onBehaviorAdd", ""};
         Sim::schedule((U32)delay, bi, 2, argv, true);
      }
   }
   return true;
}

bool BehaviorComponent::removeBehavior(BehaviorInstance* bi, bool deleteBehavior)
{
   if (!bi || !isBehavior(bi))
      return false;
   mBehaviors->removeObject(bi);
   // The owner is left set: "onBehaviorRemove" may still read it.
   SimObjectPtr<BehaviorInstance> guard(bi);
   if (bi->isMethod("onBehaviorRemove"))
      Con::executef(bi, 1, "onBehaviorRemove");
   if (deleteBehavior && guard)
      guard->deleteObject();
   return true;
}

BehaviorInstance* BehaviorComponent::getBehavior(StringTableEntry behaviorTemplateName)
{
   for (U32 i = 0; i < (U32)getBehaviorCount(); i++)
   {
      BehaviorInstance* bi = static_cast<BehaviorInstance*>(mBehaviors->at(i));
      if (bi->getTemplateName() == behaviorTemplateName)
         return bi;
   }
   return nullptr;
}

BehaviorInstance* BehaviorComponent::getBehavior(S32 index)
{
   if (index < 0 || index >= getBehaviorCount())
      return nullptr;
   return static_cast<BehaviorInstance*>(mBehaviors->at((U32)index));
}

void BehaviorComponent::clearBehaviors()
{
   if (!hasBehaviors())
      return;
   SimObjectPtr<BehaviorComponent> self(this);
   while (self && hasBehaviors())
      removeBehavior(static_cast<BehaviorInstance*>(mBehaviors->first()), true);
}

bool BehaviorComponent::reOrder(BehaviorInstance* obj, U32 desiredIndex)
{
   const U32 count = (U32)getBehaviorCount();
   if (desiredIndex > count || !mBehaviors)
      return false;
   SimObject* target = desiredIndex < count ? mBehaviors->at(desiredIndex) : nullptr;
   return mBehaviors->reOrder(obj, target);
}

//---------------------------------------------------------------- rebuilding

void BehaviorComponent::addBehaviors()
{
   // The behaviour slots are dynamic fields: an object without any has none
   // (most objects, each asking once as it registers).
   if (!getFieldDictionary())
      return;
   // The behaviours' scripts may delete this object, also while it
   // registers (which is when it makes them): the build stops there, and
   // the behaviours it holds go with it.
   for (U32 n = 0; SimBuild::wanted(this); n++)
   {
      StringTableEntry slot = behaviorFieldName(n);
      // Copied: the value may sit in a shared buffer.
      const std::string text = getDataField(slot, nullptr);
      if (text.empty())
         break;

      // Values never hold a tab: the save text splits at tabs only.
      const U32 units = StringUnit::getUnitCount(text.c_str(), "\t");
      StringTableEntry templateName = StringTable->insert(StringUnit::getUnit(text.c_str(), 0, "\t"));
      BehaviorTemplate* btemplate = nullptr;
      if (Sim::findObject(templateName, btemplate) && btemplate)
      {
         if (BehaviorInstance* bi = btemplate->createInstance())
         {
            for (U32 i = 1; i < units; i += 2)
            {
               StringTableEntry field = StringTable->insert(StringUnit::getUnit(text.c_str(), i, "\t"));
               const std::string value = i + 1 < units ? StringUnit::getUnit(text.c_str(), i + 1, "\t") : "";
               bi->setDataField(field, nullptr, value.c_str());
            }
            if (!addBehavior(bi, 0) && !bi->getBehaviorOwner())
               bi->deleteObject();
         }
      }
      else if (isMethod("onBehaviorMissing"))
         Con::executef(this, 2, "onBehaviorMissing", templateName);
      else
         Con::warnf("BehaviorComponent::addBehaviors - Missing Behavior %s", templateName);

      if (SimBuild::wanted(this))
         setDataField(slot, nullptr, "");
   }
}

//---------------------------------------------------------------- routing

bool BehaviorComponent::handlesConsoleMethod(const char* fname, S32* routingId)
{
   if (!mInBehaviorCallback && hasBehaviors() && dStricmp(fname, "delete") != 0)
   {
      if (StringTableEntry name = StringTable->lookup(fname))
      {
         for (U32 i = 0; i < mBehaviors->size(); i++)
         {
            Namespace* ns = mBehaviors->at(i)->getNamespace();
            if (ns && ns->lookup(name))
            {
               *routingId = -2;
               return true;
            }
         }
      }
   }
   return Parent::handlesConsoleMethod(fname, routingId);
}

const char* BehaviorComponent::_callMethod(U32 argc, const char* argv[], bool callThis)
{
   // Inside a behaviour's method the behaviours are not asked again, and the
   // object's own method runs only where it would anyway.
   if (argc < 2 || !hasBehaviors() || mInBehaviorCallback)
      return Parent::_callMethod(argc, argv, callThis);

   ComponentArgCopy args(argc, argv);
   if (!args.ok())
      return "";
   StringTableEntry name = StringTable->insert(args.argv()[0]);
   const char* ownerSlot = args.argv()[1];

   BehaviorSnapshot snapshot;
   takeSnapshot(*mBehaviors, snapshot);
   SimObjectPtr<BehaviorComponent> self(this);
   for (SimObjectPtr<BehaviorInstance>& behavior : snapshot)
   {
      if (!self)
         return "";
      if (!behavior || !isBehavior(behavior))
         continue;
      Namespace* ns = behavior->getNamespace();
      Namespace::Entry* entry = ns ? ns->lookup(name) : nullptr;
      if (!entry)
         continue;

      char idText[16];
      dSprintf(idText, sizeof(idText), "%d", (S32)behavior->getId());
      args.argv()[0] = name;
      args.argv()[1] = idText;
      mInBehaviorCallback = true;
      SimObject* savedThis = gEvalState.thisObject;
      gEvalState.thisObject = behavior;
      entry->execute((S32)argc, args.argv(), &gEvalState);
      gEvalState.thisObject = savedThis;
      if (self)
         mInBehaviorCallback = false;
      args.argv()[1] = ownerSlot;
   }
   if (!self)
      return "";
   args.argv()[0] = name;
   args.argv()[1] = ownerSlot;
   return Parent::_callMethod(argc, args.argv(), callThis);
}

//---------------------------------------------------------------- script text

void BehaviorComponent::write(Stream& stream, U32 tabStop, U32 flags)
{
   MutexHandle lock;
   lock.lock(componentMutex());

   if ((flags & WriteSelectedOnly) && !isSelected())
   {
      writeComponents(stream, tabStop, flags);
      return;
   }

   SimObjectText::writeHeader(stream, tabStop, this);
   writeFields(stream, tabStop + 1);
   // A behaviour whose template is gone is left out; the numbers stay dense,
   // since the first missing one ends the rebuilding.
   U32 number = 0;
   for (U32 i = 0; i < (U32)getBehaviorCount(); i++)
   {
      BehaviorInstance* bi = static_cast<BehaviorInstance*>(mBehaviors->at(i));
      if (!bi->getTemplate())
         continue;
      TextStream packed;
      bi->packToStream(packed, tabStop + 1, flags);
      // Escaped, so no value can end the string or become script.
      std::vector<char> escaped(packed.text().size() * 4 + 1);
      expandEscape(escaped.data(), packed.text().c_str());

      char head[64];
      const U32 headLength = (U32)dSprintf(head, sizeof(head), "_behavior%d = \"", (S32)number++);
      stream.writeTabs(tabStop + 1);
      stream.write(headLength, head);
      stream.write(dStrlen(escaped.data()), escaped.data());
      stream.write(4, "\";\r\n");
   }
   SimObjectText::writeFooter(stream, tabStop);
}
