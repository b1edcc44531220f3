// The inspector and its declared-field groups: building the groups of a
// new target, refreshing them for the same one, and the rows a group makes.

#include "gui/editor/guiInspector.h"

#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/consoleTypes.h"
#include "console/scriptNumbers.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiInspectorDynamicField.h"

#include <cstdarg>
#include <cstring>
#include <vector>

IMPLEMENT_CONOBJECT(GuiInspector);
IMPLEMENT_CONOBJECT(GuiInspectorGroup);

//---------------------------------------------------------------- texts

namespace InspectorText
{
Bounded::Bounded(char* out, U32 size) : mOut(out), mSize(size), mLength(0)
{
   if (mSize > 0)
      mOut[0] = 0;
}

Bounded& Bounded::add(const char* text)
{
   if (mSize == 0 || !text)
      return *this;
   const size_t length = strnlen(text, mSize - 1 - mLength);
   dMemcpy(mOut + mLength, text, length);
   mLength += (U32)length;
   mOut[mLength] = 0;
   return *this;
}

Bounded& Bounded::add(S32 number)
{
   char digits[12];
   ScriptNumbers::formatInt(digits, number);
   return add(digits);
}

std::string format(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   va_list again;
   va_copy(again, args);
   const int length = vsnprintf(nullptr, 0, fmt, args);
   va_end(args);
   std::string out(length > 0 ? (size_t)length : 0, '\0');
   if (length > 0)
      vsnprintf(&out[0], (size_t)length + 1, fmt, again);
   va_end(again);
   return out;
}

std::string escaped(const char* text)
{
   // Escaping at most quadruples a character ("\xNN").
   std::vector<char> buffer(dStrlen(text) * 4 + 1);
   expandEscape(buffer.data(), text);
   return std::string(buffer.data());
}

void setField(SimObject* object, const char* name, const char* value)
{
   object->setDataField(StringTable->insert(name), nullptr, value);
}
}

//---------------------------------------------------------------- inspector

GuiInspector::GuiInspector() : mWriteDepth(0)
{
   mPadding = 1;
}

GuiInspector::~GuiInspector()
{
   freeRetiredGroups();
}

bool GuiInspector::onAdd()
{
   // The plain control registration: nothing of the stack's own.
   return GuiControl::onAdd();
}

void GuiInspector::onRemove()
{
   Parent::onRemove();
   freeRetiredGroups();
}

void GuiInspector::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
   {
      setWidth(newParentExtent.x - scroll->getBarThickness() - 4);
      return;
   }
   Parent::parentResized(oldParentExtent, newParentExtent);
}

GuiInspectorGroup* GuiInspector::findExistentGroup(const char* caption)
{
   for (GuiInspectorGroup* group : mGroups)
      if (!dStricmp(group->getCaption(), caption))
         return group;
   return nullptr;
}

GuiInspectorGroup* GuiInspector::newFieldGroup(SimObject* object, StringTableEntry caption)
{
   GuiInspectorGroup* group = new GuiInspectorGroup(object, caption, this);
   // Already as wide as the restack will make it, so the rows it builds are
   // laid out at their final width once, not again when it is stacked.
   group->resize(group->getPosition(), Point2I(mBounds.extent.x, group->getExtent().y));
   return group;
}

bool GuiInspector::addGroup(GuiInspectorGroup* group)
{
   if (!group->registerObject())
   {
      delete group;
      return false;
   }
   mGroups.push_back(group);
   addObject(group);
   return true;
}

void GuiInspector::inspectObject(SimObject* object)
{
   SimObjectPtr<GuiCanvas> root(getRoot());
   if (root.isNull())
      return;
   SimObjectPtr<GuiControl> focus(root->getFirstResponder());
   SimObjectPtr<GuiInspector> self(this);

   if (object && object == mTarget.getObject())
   {
      // Refresh: group callbacks may clear or delete this inspector.
      const Vector<GuiInspectorGroup*> groups = mGroups;
      std::vector<SimObjectPtr<GuiInspectorGroup>> refs(groups.begin(), groups.end());
      for (SimObjectPtr<GuiInspectorGroup>& group : refs)
         if (!group.isNull() && !self.isNull())
            group->inspectGroup();
   }
   else
   {
      // One restack once every group is built, not one per group added.
      const bool wasFrozen = isFrozen();
      freeze(true);
      clearGroups();
      mTarget = object;
      GuiInspectorGroup* general = newFieldGroup(object, StringTable->insert("General"));
      if (!addGroup(general))
         general = nullptr;

      if (object)
         for (const AbstractClassRep::Field& field : object->getFieldList())
         {
            if (field.type != AbstractClassRep::StartGroupFieldType || findExistentGroup(field.pGroupname))
               continue;
            addGroup(newFieldGroup(object, field.pGroupname));
         }
      addGroup(new GuiInspectorDynamicGroup(object, StringTable->insert("Dynamic Fields"), this));

      // Its removal takes it out of mGroups.
      if (general && general->getFields().empty())
         general->deleteObject();
      if (!self.isNull())
      {
         freeze(wasFrozen);
         updatePanes();
      }
   }

   if (!self.isNull() && !focus.isNull() && !root.isNull())
      root->setFirstResponder(focus);
}

void GuiInspector::clearGroups()
{
   mTarget = nullptr;
   // Deleted groups take themselves out of mGroups: walk a copy.
   Vector<GuiInspectorGroup*> groups;
   groups.swap(mGroups);
   for (GuiInspectorGroup* group : groups)
   {
      if (!group->isRegistered())
         continue;
      if (mWriteDepth > 0)
      {
         // A row of this group may be writing: out of the stack now, freed
         // when the write returns (the GUI group owns it meanwhile).
         if (Sim::gGuiGroup)
            Sim::gGuiGroup->addObject(group);
         else
            removeObject(group);
         mRetiredGroups.push_back(group);
      }
      else
         group->deleteObject();
   }
   updatePanes();
}

void GuiInspector::forgetGroup(GuiInspectorGroup* group)
{
   const S32 index = mGroups.find_next(group);
   if (index >= 0)
      mGroups.erase((U32)index);
}

void GuiInspector::endWrite()
{
   if (--mWriteDepth <= 0)
   {
      mWriteDepth = 0;
      freeRetiredGroups();
   }
}

void GuiInspector::freeRetiredGroups()
{
   std::vector<SimObjectPtr<GuiInspectorGroup>> retired;
   retired.swap(mRetiredGroups);
   for (SimObjectPtr<GuiInspectorGroup>& group : retired)
      if (!group.isNull())
         group->deleteObject();
}

//---------------------------------------------------------------- groups

GuiInspectorGroup::GuiInspectorGroup() : mContentStack(nullptr), mBuildingRows(false)
{
   mBounds.set(0, 0, 200, 20);
   mCanSave = false;
}

GuiInspectorGroup::GuiInspectorGroup(SimObject* target, StringTableEntry groupName, GuiInspector* parent)
   : mTarget(target), mParent(parent), mContentStack(nullptr), mBuildingRows(false)
{
   mCaption = StringTable->insert(groupName ? groupName : "");
   mBounds.set(0, 0, 200, 20);
   mCanSave = false;
}

void GuiInspectorGroup::initPersistFields()
{
   Parent::initPersistFields();
   addField("Caption", TypeString, Offset(mCaption, GuiInspectorGroup));
}

bool GuiInspectorGroup::onAdd()
{
   setDataField(StringTable->insert("profile"), nullptr, "GuiInspectorGroupProfile");
   if (!Parent::onAdd())
      return false;
   if (!createContent())
      return false;
   return inspectGroup();
}

void GuiInspectorGroup::onRemove()
{
   if (!mParent.isNull())
      mParent->forgetGroup(this);
   // Rows that outlive this group (held by their own write) no longer see it.
   for (GuiInspectorField* row : mFields)
      row->setParent(nullptr);
   mFields.clear();
   Parent::onRemove();
}

void GuiInspectorGroup::forgetField(GuiInspectorField* row)
{
   const S32 index = mFields.find_next(row);
   if (index >= 0)
      mFields.erase((U32)index);
}

bool GuiInspectorGroup::createContent()
{
   GuiStackControl* stack = new GuiStackControl;
   stack->setDataField(StringTable->insert("profile"), nullptr, "GuiTransparentProfile");
   if (!stack->registerObject())
   {
      delete stack;
      return false;
   }
   addObject(stack);
   stack->setDataField(StringTable->insert("padding"), nullptr, "0");
   mContentStack = stack;
   return true;
}

GuiInspectorField* GuiInspectorGroup::constructField(S32 fieldType)
{
   ConsoleBaseType* type = ConsoleBaseType::getType(fieldType);
   if (!type)
      return nullptr;
   if (type->isDatablock())
      return new GuiInspectorDatablockField(type->getTypeClassName());
   const char* className = type->getInspectorFieldType();
   if (!className || !className[0])
      return nullptr;
   ConsoleObject* made = AbstractClassRep::create(className);
   if (GuiInspectorField* row = dynamic_cast<GuiInspectorField*>(made))
      return row;
   delete made;
   return nullptr;
}

GuiControlProfile* GuiInspectorGroup::lookUpProfile(const char* name)
{
   GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject(name));
   if (!profile)
      profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
   return profile;
}

GuiControlProfile* GuiInspectorGroup::rowProfile(const char* name)
{
   if (!mBuildingRows)
      return lookUpProfile(name);
   for (auto& known : mRowProfiles)
      if (known.first == name)
      {
         // A profile deleted meanwhile is looked up again.
         if (known.second.isNull())
            known.second = lookUpProfile(name);
         return known.second;
      }
   GuiControlProfile* profile = lookUpProfile(name);
   mRowProfiles.emplace_back(name, profile);
   return profile;
}

GuiInspectorField* GuiInspectorGroup::findField(const char* fieldName)
{
   for (GuiInspectorField* row : mFields)
   {
      StringTableEntry name = row->getFieldName();
      if (name && name[0] && !dStricmp(name, fieldName))
         return row;
   }
   return nullptr;
}

bool GuiInspectorGroup::inspectGroup()
{
   SimObject* target = mTarget;
   if (!target || !mContentStack)
      return false;

   mContentStack->freeze(true);
   mBuildingRows = true;
   const bool general = !dStricmp(mCaption, "General");
   bool inside = false;
   bool added = false;
   // A group's first build has no rows to refresh: no look-up per field.
   const bool fresh = mFields.empty();
   const S32 rowWidth = mContentStack->getExtent().x;

   // Adds one row for the field (or one element of it).
   auto makeRow = [&](const AbstractClassRep::Field& field, const char* index) {
      GuiInspectorField* row = constructField(field.type);
      if (row)
      {
         row->setTarget(target);
         row->setParent(this);
         row->setInspectorField(&field, index);
      }
      else
      {
         row = new GuiInspectorField(this, target, &field);
         if (index)
            row->setInspectorField(&field, index);
      }
      // Already as wide as the stack will make it: its controls are placed
      // at their final width when it is set up, not again when stacked.
      row->resize(row->getPosition(), Point2I(rowWidth, row->getExtent().y));
      if (!row->registerObject())
      {
         delete row;
         return;
      }
      mFields.push_back(row);
      mContentStack->addObject(row);
      added = true;
   };

   for (const AbstractClassRep::Field& field : target->getFieldList())
   {
      if (field.type == AbstractClassRep::StartGroupFieldType ||
          field.type == AbstractClassRep::EndGroupFieldType)
      {
         const bool begin = field.type == AbstractClassRep::StartGroupFieldType;
         if (general || (field.pGroupname && !dStricmp(field.pGroupname, mCaption)))
            inside = begin;
         continue;
      }
      if (field.type == AbstractClassRep::DepricatedFieldType)
         continue;
      if (general == inside)
         continue;

      if (field.elementCount < 2)
      {
         if (GuiInspectorField* row = fresh ? nullptr : findField(field.pFieldname))
            row->updateValue(row->getData());
         else
            makeRow(field, nullptr);
         continue;
      }
      for (S32 i = 0; i < field.elementCount; i++)
      {
         char index[16];
         dSprintf(index, sizeof(index), "%d", i);
         const std::string name = std::string(field.pFieldname) + index;
         if (GuiInspectorField* row = fresh ? nullptr : findField(name.c_str()))
            row->updateValue(row->getData());
         else
            makeRow(field, index);
      }
   }

   mBuildingRows = false;
   mRowProfiles.clear();
   mContentStack->freeze(false);
   mContentStack->updatePanes();
   if (added || mFields.empty())
   {
      sizeToContents();
      setUpdate();
   }
   return true;
}

void GuiInspectorGroup::animateToContents()
{
   calculateHeights();
   animateTo(empty() ? getHeaderRect().extent.y : getExpandedRect().extent.y);
}
