// Behaviour templates and instances.

#include "component/behaviorTemplate.h"

#include "component/behaviorComponent.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformFileIO.h"

// Implements templates, which describe a behaviour's fields, and the instances made from them.
// createInstance builds an instance, gives it the template's default values and only then
// registers it; on registration the instance takes the namespace of its template's name. Instances
// refer to their template and owner weakly, so either may disappear first. packToStream writes the
// template name and the changed values, the text from which BehaviorComponent::addBehaviors makes
// the instance again.
IMPLEMENT_CONOBJECT(BehaviorTemplate);
IMPLEMENT_CONOBJECT(BehaviorInstance);

//---------------------------------------------------------------- template

BehaviorTemplate::BehaviorTemplate()
   : Parent(0), mFriendlyName(StringTable->insert("", true)), mDescription(dStrdup("")),
     mBehaviorType(StringTable->insert(""))
{
}

// Descriptions are heap copies owned by the template; the other strings are interned and must not
// be freed here.
BehaviorTemplate::~BehaviorTemplate()
{
   for (BehaviorField& field : mFields)
      dFree(field.mDescription);
   dFree(mDescription);
}

bool BehaviorTemplate::setDescriptionField(void* obj, const char* data)
{
   BehaviorTemplate* self = static_cast<BehaviorTemplate*>(obj);
   dFree(self->mDescription);
   self->mDescription = getDescriptionText(data);
   // False means the setter has already stored the value. A plain write after it would replace the
   // pointer that the destructor frees.
   return false;
}

void BehaviorTemplate::initPersistFields()
{
   addGroup("Behavior");
   addField("friendlyName", TypeCaseString, Offset(mFriendlyName, BehaviorTemplate),
            "Human friendly name of this behavior");
   addProtectedField("description", TypeCaseString, Offset(mDescription, BehaviorTemplate), &setDescriptionField,
                     &defaultProtectedGetFn,
                     "The description of this behavior which can be set to a \"string\" or a fileName\n");
   addField("behaviorType", TypeString, Offset(mBehaviorType, BehaviorTemplate), "?? Organizational keyword ??");
   endGroup("Behavior");
   Parent::initPersistFields();
}

bool BehaviorTemplate::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Reached only after the parent has accepted the object, so a template that fails to register
   // is never listed.
   if (SimSet* set = Sim::gBehaviorSet)
      set->addObject(this);
   return true;
}

void BehaviorTemplate::onRemove()
{
   // A set that is gone holds nothing: it is not made again for this.
   if (SimSet* set = Sim::gBehaviorSet.peek())
      set->removeObject(this);
   Parent::onRemove();
}

// Returns heap memory the caller must free, or null. Text that names no file is copied as it is; a
// file name gives the file's contents, or null if the file cannot be opened, is empty or fails to
// read.
char* BehaviorTemplate::getDescriptionText(const char* desc)
{
   if (!desc)
      return nullptr;
   if (!Platform::isFile(desc) || !ResourceManager)
      return dStrdup(desc);

   // Only files the resource manager knows are read.
   Stream* stream = ResourceManager->openStream(desc);
   if (!stream)
      return nullptr;
   const U32 size = stream->getStreamSize();
   char* text = nullptr;
   if (size)
   {
      // One byte more than the file for the terminator: a 10-byte file takes 11.
      text = static_cast<char*>(dMalloc(size + 1));
      if (stream->read(size, text))
         text[size] = 0;
      else
      {
         dFree(text);
         text = nullptr;
      }
   }
   // Reached after a good read, a failed read and an empty file alike, so the stream is closed
   // each time.
   ResourceManager->closeStream(stream);
   return text;
}

void BehaviorTemplate::addBehaviorField(const char* fieldName, const char* desc, const char* type,
                                        const char* defaultValue, const char* userData)
{
   StringTableEntry name = StringTable->insert(fieldName);
   // Names are interned, so comparing pointers is enough. The first definition of a name wins, and
   // returning here comes before the description is allocated.
   for (const BehaviorField& field : mFields)
      if (field.mName == name)
         return;

   BehaviorField field;
   field.mName = name;
   field.mType = StringTable->insert(type ? type : "");
   field.mUserData = StringTable->insert(userData ? userData : "");
   field.mDefaultValue = StringTable->insert(defaultValue ? defaultValue : "");
   field.mDescription = getDescriptionText(desc);
   // The stored copy takes over the description pointer, which the destructor later frees.
   mFields.push_back(field);
}

void BehaviorTemplate::setupFields(SimObject* instance)
{
   for (const BehaviorField& field : mFields)
      instance->setDataField(field.mName, nullptr, field.mDefaultValue);
}

BehaviorInstance* BehaviorTemplate::createInstance()
{
   BehaviorInstance* instance = new BehaviorInstance(this);
   // Defaults go in before registration, so they are already set when onAdd runs.
   setupFields(instance);
   if (!instance->registerObject())
   {
      // The instance was never registered, so it is deleted directly.
      delete instance;
      return nullptr;
   }
   return instance;
}

//---------------------------------------------------------------- instance

BehaviorInstance::BehaviorInstance(BehaviorTemplate* btemplate) : Parent(0), mTemplate(btemplate)
{
}

// A name that finds no template clears the reference. The namespace is not touched here; it is
// chosen in onAdd.
bool BehaviorInstance::setTemplateField(void* obj, const char* data)
{
   BehaviorTemplate* btemplate = nullptr;
   Sim::findObject(data, btemplate);
   static_cast<BehaviorInstance*>(obj)->mTemplate = btemplate;
   return false;
}

// Sets the reference only and does not attach the instance; BehaviorComponent::addBehavior does
// both. Empty text clears the owner, while an unknown one is reported and leaves it unchanged.
bool BehaviorInstance::setOwnerField(void* obj, const char* data)
{
   BehaviorInstance* self = static_cast<BehaviorInstance*>(obj);
   if (!data[0])
   {
      self->mOwner = nullptr;
      return false;
   }
   BehaviorComponent* owner = nullptr;
   if (!Sim::findObject(data, owner) || !owner)
   {
      Con::errorf("BehaviorInstance::Owner - \"%s\" is not a BehaviorComponent; the owner is not changed.", data);
      return false;
   }
   self->mOwner = owner;
   return false;
}

void BehaviorInstance::initPersistFields()
{
   addGroup("Behavior");
   // Both are weak references: their setters assign through them.
   addProtectedField("template", TypeSimObjectName, Offset(mTemplate, BehaviorInstance), &setTemplateField,
                     &defaultProtectedGetFn, "Template this instance was created from");
   addProtectedField("Owner", TypeSimObjectPtr, Offset(mOwner, BehaviorInstance), &setOwnerField,
                     &defaultProtectedGetFn, "");
   endGroup("Behavior");
   Parent::initPersistFields();
}

bool BehaviorInstance::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Script methods of the behaviour live in the namespace of its
   // template's name. Without a named template the instance keeps its class
   // namespace: the namespace of no name is the global one, and the owner's
   // calls would reach every global function.
   BehaviorTemplate* btemplate = mTemplate;
   StringTableEntry name = btemplate ? btemplate->getName() : nullptr;
   if (name && name[0])
      mNameSpace = Namespace::find(name);
   return true;
}

void BehaviorInstance::onRemove()
{
   Parent::onRemove();
}

StringTableEntry BehaviorInstance::getTemplateName() const
{
   BehaviorTemplate* btemplate = mTemplate;
   return btemplate ? btemplate->getName() : nullptr;
}

// An owner here does not prove attachment: removeBehavior leaves the reference set.
BehaviorComponent* BehaviorInstance::getBehaviorOwner() const
{
   return mOwner;
}

void BehaviorInstance::setBehaviorOwner(BehaviorComponent* owner)
{
   mOwner = owner;
}

// Writes tab-separated units: the template name, then pairs of field and value. For a template
// "Mover" whose "speed" defaults to 10, an instance with 25 gives "Mover", "speed", "25".
void BehaviorInstance::packToStream(Stream& stream, U32, U32)
{
   BehaviorTemplate* btemplate = mTemplate;
   if (!btemplate)
      return;
   StringTableEntry name = btemplate->getName();
   if (name)
      stream.write(dStrlen(name), name);
   for (U32 i = 0; i < btemplate->getBehaviorFieldCount(); i++)
   {
      const BehaviorTemplate::BehaviorField* field = btemplate->getBehaviorField(i);
      const char* value = getDataField(field->mName, nullptr);
      // Values equal to the default are left out, since createInstance sets them again. A saved
      // behaviour therefore follows later changes to its template's defaults.
      if (!dStrcmp(value, field->mDefaultValue))
         continue;
      // Values of any length: written piece by piece.
      stream.write(1, "\t");
      stream.write(dStrlen(field->mName), field->mName);
      stream.write(1, "\t");
      // An empty value gets here only when the default is not empty. It is written as "0", so each
      // field name is followed by a unit with text in it.
      if (value[0])
         stream.write(dStrlen(value), value);
      else
         stream.write(1, "0");
   }
}
