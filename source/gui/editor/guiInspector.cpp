// The inspector and its declared-field groups: building the groups of a
// new target, refreshing them for the same one, and the rows a group makes.

#include "gui/editor/guiInspector.h"

#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/consoleTypes.h"
#include "console/scriptNumbers.h"
#include "console/simBuild.h"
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

GuiInspector::GuiInspector()
{
   mPadding = 1;
}

bool GuiInspector::onAdd()
{
   // The plain control registration: nothing of the stack's own.
   return GuiControl::onAdd();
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
   // The group builds its rows as it registers, and wakes them as it is
   // stacked: their scripts may delete this inspector, and the group then
   // goes with it, whether or not it is stacked yet.
   if (!SimBuild::registerPartOf(this, group))
      return false;
   mGroups.push_back(group);
   addObject(group);
   if (SimBuild::wanted(this))
      return true;
   SimBuild::dropPart(group);
   return false;
}

void GuiInspector::inspectObject(SimObject* object)
{
   SimObjectPtr<GuiCanvas> root(getRoot());
   if (root.isNull())
      return;
   SimObjectPtr<GuiControl> focus(root->getFirstResponder());
   // The groups' scripts (their rows' editors waking, say) may delete this
   // inspector, its screen, the target or groups: the build then stops
   // with what is made, and touches nothing that went.
   SimObjectPin self(this);
   SimObjectPin target(object);
   const auto building = [&]() { return SimBuild::wanted(this) && (!object || target.alive()); };

   if (object && object == mTarget.getObject())
   {
      // Refresh.
      std::vector<SimObjectPtr<GuiInspectorGroup>> refs(mGroups.begin(), mGroups.end());
      for (SimObjectPtr<GuiInspectorGroup>& group : refs)
         if (!group.isNull() && building())
            group->inspectGroup();
   }
   else
   {
      // One restack once every group is built, not one per group added.
      const bool wasFrozen = isFrozen();
      freeze(true);
      clearGroups();
      SimObjectPtr<GuiInspectorGroup> general;
      if (building())
      {
         mTarget = object;
         general = newFieldGroup(object, StringTable->insert("General"));
         if (!addGroup(general))
            general = nullptr;
      }
      if (object)
         for (const AbstractClassRep::Field& field : object->getFieldList())
         {
            if (!building())
               break;
            if (field.type != AbstractClassRep::StartGroupFieldType || findExistentGroup(field.pGroupname))
               continue;
            addGroup(newFieldGroup(object, field.pGroupname));
         }
      if (building())
         addGroup(new GuiInspectorDynamicGroup(object, StringTable->insert("Dynamic Fields"), this));

      // Its removal takes it out of mGroups.
      if (!general.isNull() && general->getFields().empty())
         general->deleteObject();
      if (!SimBuild::wanted(this))
         return;
      freeze(wasFrozen);
      updatePanes();
   }

   if (SimBuild::wanted(this) && !focus.isNull() && !root.isNull())
      root->setFirstResponder(focus);
}

void GuiInspector::clearGroups()
{
   mTarget = nullptr;
   // Deleted groups take themselves out of mGroups, and their removal's
   // scripts may delete other groups or this inspector: walk references.
   std::vector<SimObjectPtr<GuiInspectorGroup>> groups(mGroups.begin(), mGroups.end());
   mGroups.clear();
   SimObjectPin self(this);
   for (SimObjectPtr<GuiInspectorGroup>& group : groups)
      if (!group.isNull())
         group->deleteObject();
   if (self.alive())
      updatePanes();
}

void GuiInspector::forgetGroup(GuiInspectorGroup* group)
{
   const S32 index = mGroups.find_next(group);
   if (index >= 0)
      mGroups.erase((U32)index);
}

//---------------------------------------------------------------- groups

GuiInspectorGroup::GuiInspectorGroup() : mMadeForInspector(false), mBuildingRows(false)
{
   mBounds.set(0, 0, 200, 20);
   mCanSave = false;
}

GuiInspectorGroup::GuiInspectorGroup(SimObject* target, StringTableEntry groupName, GuiInspector* parent)
   : mTarget(target), mParent(parent), mMadeForInspector(parent != nullptr), mBuildingRows(false)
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
   // Its own scripts and its rows' may delete it or its inspector: a group
   // for nothing fails to register, and its maker lets it go.
   if (!Parent::onAdd() || !wanted())
      return false;
   if (!createContent() || !wanted())
      return false;
   return inspectGroup() && wanted();
}

bool GuiInspectorGroup::wanted() const
{
   return SimBuild::wanted(this) && (!mMadeForInspector || SimBuild::wanted(mParent.getObject()));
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
   if (!SimBuild::registerPart(stack, [this]() { return wanted(); }))
      return false;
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
   // The rows' scripts (their editors' onAdd and onWake, a typed editor's
   // selection) may delete this group, its stack, its inspector or the
   // target: the build stops with the rows made so far.
   SimObjectPin self(this);
   SimObjectPin targetPin(target);
   const auto building = [&]() { return wanted() && targetPin.alive() && !mContentStack.isNull(); };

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
      // A row made when the build stopped meanwhile goes at once: it is
      // in no stack yet, and nothing else would let it go.
      if (!SimBuild::registerPart(row, building))
         return;
      mFields.push_back(row);
      mContentStack->addObject(row);
      // Its waking scripts may have stopped the build: a row that did not
      // reach the stack goes.
      if (!building() && row->getParent() != mContentStack.getObject())
         SimBuild::dropPart(row);
      added = true;
   };

   for (const AbstractClassRep::Field& field : target->getFieldList())
   {
      if (!building())
         break;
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
      for (S32 i = 0; i < field.elementCount && building(); i++)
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
   if (!self.alive())
      return false;
   if (!mContentStack.isNull())
   {
      mContentStack->freeze(false);
      mContentStack->updatePanes();
   }
   if (self.alive() && (added || mFields.empty()))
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
