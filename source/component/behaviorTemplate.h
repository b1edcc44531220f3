#ifndef _KORVANE_BEHAVIORTEMPLATE_H_
#define _KORVANE_BEHAVIORTEMPLATE_H_

// Behaviours: script-defined game logic attached to behaviour components. A
// template declares the behaviour's fields; an instance is one use of it on
// one owner, its values held as dynamic fields and its script methods found
// in the namespace named after the template.

#include "console/simBase.h"

#include <vector>

class BehaviorComponent;
class Stream;

class BehaviorTemplate : public SimObject
{
   typedef SimObject Parent;

public:
   struct BehaviorField
   {
      StringTableEntry mName;
      char* mDescription;   ///< owned, or null
      StringTableEntry mType;
      StringTableEntry mUserData;
      StringTableEntry mDefaultValue;
   };

private:
   StringTableEntry mFriendlyName;
   char* mDescription;
   StringTableEntry mBehaviorType;
   std::vector<BehaviorField> mFields;

   static bool setDescriptionField(void* obj, const char* data);

public:
   BehaviorTemplate();
   ~BehaviorTemplate() override;

   DECLARE_CONOBJECT(BehaviorTemplate);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   /// Declares a field; a name declared before (in any letter case) is
   /// ignored. Type, default value and user data may be null ("").
   void addBehaviorField(const char* fieldName, const char* desc, const char* type,
                         const char* defaultValue = nullptr, const char* userData = nullptr);
   U32 getBehaviorFieldCount() const { return (U32)mFields.size(); }
   const BehaviorField* getBehaviorField(U32 index) const
   {
      return index < mFields.size() ? &mFields[index] : nullptr;
   }

   /// A new registered instance holding every default, or null.
   class BehaviorInstance* createInstance();
   /// Stores every field's default as a dynamic field of the instance.
   void setupFields(SimObject* instance);

   StringTableEntry getFriendlyName() const { return mFriendlyName; }
   const char* getDescription() const { return mDescription ? mDescription : ""; }
   StringTableEntry getBehaviorType() const { return mBehaviorType; }

   /// The text itself, or the contents of the file it names (a file the
   /// resource manager can open); null for null or an unreadable file.
   static char* getDescriptionText(const char* desc);
};

class BehaviorInstance : public SimObject
{
   typedef SimObject Parent;

   /// Weak references: the template or the owner may be deleted first.
   SimObjectPtr<BehaviorTemplate> mTemplate;
   SimObjectPtr<BehaviorComponent> mOwner;

   static bool setTemplateField(void* obj, const char* data);
   static bool setOwnerField(void* obj, const char* data);

public:
   explicit BehaviorInstance(BehaviorTemplate* btemplate = nullptr);

   DECLARE_CONOBJECT(BehaviorInstance);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   /// The save text: the template name, then for every value that differs
   /// from its default a tab, the field name, a tab and the value. The
   /// owner's save escapes the whole text, so quotes, backslashes and line
   /// breaks come back as they were; a tab inside a value cannot (the text
   /// is split at tabs when it is read back). An emptied value is written as
   /// "0", so a text field emptied from a non-empty default comes back as
   /// "0". Nothing is written when the template is gone.
   virtual void packToStream(Stream& stream, U32 tabStop, U32 flags = 0);

   BehaviorTemplate* getTemplate() const { return mTemplate; }
   /// The template's name, or null.
   StringTableEntry getTemplateName() const;
   BehaviorComponent* getBehaviorOwner() const;
   void setBehaviorOwner(BehaviorComponent* owner);
};

#endif
