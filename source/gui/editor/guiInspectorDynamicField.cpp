// The dynamic-fields group and its rows: rebuilding from the target's
// field dictionary, adding, renaming and deleting fields.

#include "gui/editor/guiInspectorDynamicField.h"

#include "console/compiler.h"
#include "console/console.h"
#include "console/simBuild.h"
#include "console/simObjectText.h"
#include "gui/buttons/guiIconButtonCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"

#include <algorithm>
#include <vector>

// Shows an object's dynamic fields as rows, each with a name edit, a value edit and a delete
// button, and keeps one add-button row beside them in the same stack. The group takes the names
// from the target's field dictionary and builds its rows anew on each inspectGroup call, for which
// createContent must already have made the stack. The controls act through script commands that
// carry object ids, and these lead back into addDynamicField, renameField and inspectGroup. A row
// keeps the field's name and looks its value up in the dictionary; storing an empty value is what
// removes a field.
IMPLEMENT_CONOBJECT(GuiInspectorDynamicGroup);
IMPLEMENT_CONOBJECT(GuiInspectorDynamicField);

//---------------------------------------------------------------- group

GuiInspectorDynamicGroup::GuiInspectorDynamicGroup() {}

GuiInspectorDynamicGroup::GuiInspectorDynamicGroup(SimObject* target, StringTableEntry groupName,
                                                   GuiInspector* parent)
   : Parent(target, groupName, parent)
{
}

// Extends the base class's stack with the add-button row. Button and row are registered
// separately, so until the row is in the stack each way out has to drop whatever was registered
// before it.
bool GuiInspectorDynamicGroup::createContent()
{
   if (!Parent::createContent())
      return false;

   GuiIconButtonCtrl* button = new GuiIconButtonCtrl;
   button->setBitmap("tools/gui/images/iconAdd");
   if (GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("EditorButton")))
      button->setControlProfile(profile);
   char command[64];
   // The command names this group by id, so it can only be written once the group is registered;
   // group 1300 gives "1300.addDynamicField();".
   dSprintf(command, sizeof(command), "%d.addDynamicField();", (S32)getId());
   InspectorText::setField(button, "command", command);
   InspectorText::setField(button, "horizSizing", "left");
   InspectorText::setField(button, "vertSizing", "center");
   // In a group 200 wide the button spans x 180 to 196, which leaves 4 pixels free at the right
   // edge.
   button->resize(Point2I(mBounds.extent.x - 20, 2), Point2I(16, 16));
   // Their scripts may delete this group (or its inspector) or the stack:
   // what is made for nothing goes.
   const auto building = [this]() { return wanted() && !mContentStack.isNull(); };
   if (!SimBuild::registerPart(button, building, "zAddButton"))
      return false;

   GuiControl* row = new GuiControl;
   InspectorText::setField(row, "profile", "GuiTransparentProfile");
   if (!SimBuild::registerPart(row, building))
   {
      // The button has no parent yet, so the failed row does not take it along.
      SimBuild::dropPart(button);
      return false;
   }
   row->resize(Point2I(0, 0), Point2I(mBounds.extent.x, 28));
   row->addObject(button);
   mAddButtonRow = row;
   mContentStack->addObject(row);
   if (building())
      return true;
   SimBuild::dropPart(row);
   SimBuild::dropPart(button);
   return false;
}

// Deletes every row in the stack but the add-button row, which is kept for the next build. It goes
// by the stack's children, not by mFields.
void GuiInspectorDynamicGroup::clearFields()
{
   // The rows' removal scripts may delete other rows: walk references.
   std::vector<SimObjectPtr<GuiControl>> rows;
   for (SimObject* obj : *mContentStack)
      if (obj != mAddButtonRow.getObject() && !obj->isDead())
         rows.emplace_back(static_cast<GuiControl*>(obj));
   // Emptied before the deletes, so that no script run by them finds a row in mFields that is
   // already going.
   mFields.clear();
   for (SimObjectPtr<GuiControl>& row : rows)
      if (!row.isNull())
         row->deleteObject();
}

// Rebuilds instead of refreshing as the base class does, since fields may have been added, renamed
// or removed since the last build. The result tells whether the group itself survived: it is true
// even if the target or the stack went halfway.
bool GuiInspectorDynamicGroup::inspectGroup()
{
   SimObject* target = mTarget;
   if (!target || !mContentStack)
      return false;
   // The rows' scripts (removal, their editors' onAdd and onWake) may delete
   // this group, its stack or the target: the build stops there.
   SimObjectPin self(this);
   SimObjectPin targetPin(target);
   const auto building = [&]() { return wanted() && targetPin.alive() && !mContentStack.isNull(); };

   clearFields();
   if (!building())
      return self.alive();

   // The names are gathered before any row exists, because the rows' scripts could change the
   // dictionary while an iterator is still walking it.
   std::vector<StringTableEntry> names;
   if (SimFieldDictionary* dictionary = target->getFieldDictionary())
   {
      SimFieldDictionaryIterator it(dictionary);
      for (SimFieldDictionary::Entry* entry = *it; entry; entry = ++it)
         names.push_back(entry->slotName);
   }
   // Sorted without case, so "alpha", "Beta", "gamma" come in that order whatever order the
   // dictionary yields them in.
   std::stable_sort(names.begin(), names.end(),
                    [](StringTableEntry a, StringTableEntry b) { return dStricmp(a, b) < 0; });

   // Frozen so that the stack is laid out once at the end, not once per row.
   mContentStack->freeze(true);
   for (StringTableEntry name : names)
   {
      GuiInspectorDynamicField* row = new GuiInspectorDynamicField(this, target, name);
      // A row made when the build stopped meanwhile goes at once: it is in
      // no stack yet, and nothing else would let it go.
      if (!SimBuild::registerPart(row, building))
      {
         // Registration fails for two reasons: the whole build stopped, which ends the loop, or
         // just this row failed, which skips to the next name.
         if (!building())
            break;
         continue;
      }
      mFields.push_back(row);
      mContentStack->addObject(row);
      if (!building())
      {
         // Its waking scripts stopped the build: it goes unless it reached
         // the stack.
         if (row->getParent() != mContentStack.getObject())
            SimBuild::dropPart(row);
         break;
      }
   }
   // The pin keeps the memory valid but not the object in use, so a deleted group leaves before
   // touching its members.
   if (!self.alive())
      return false;
   if (!mContentStack.isNull())
   {
      // The add-button row outlived clearFields, so the new rows were added behind it; this puts
      // it after them again.
      if (!mAddButtonRow.isNull())
         mContentStack->reOrder(mAddButtonRow);
      mContentStack->freeze(false);
      mContentStack->updatePanes();
   }
   if (self.alive())
      setUpdate();
   return true;
}

// Walks the whole dictionary and compares without case. The entry still belongs to the dictionary,
// so use it before the field is written or removed again.
SimFieldDictionary::Entry* GuiInspectorDynamicGroup::findDynamicFieldInDictionary(StringTableEntry fieldName)
{
   SimObject* target = mTarget;
   SimFieldDictionary* dictionary = target ? target->getFieldDictionary() : nullptr;
   if (!dictionary || !fieldName)
      return nullptr;
   SimFieldDictionaryIterator it(dictionary);
   for (SimFieldDictionary::Entry* entry = *it; entry; entry = ++it)
      if (!dStricmp(entry->slotName, fieldName))
         return entry;
   return nullptr;
}

void GuiInspectorDynamicGroup::addDynamicField()
{
   SimObject* target = mTarget;
   if (!target || !mContentStack)
   {
      Con::warnf("GuiInspectorDynamicGroup::addDynamicField - no target SimObject to add a dynamic field to.");
      return;
   }
   char name[64];
   dStrcpy(name, "dynamicField");
   // With "dynamicField" and "dynamicField001" taken, the loop stops at "dynamicField002".
   for (S32 tried = 0; findDynamicFieldInDictionary(StringTable->insert(name)) && tried < 99;)
      dSprintf(name, sizeof(name), "dynamicField%03d", ++tried);

   // The starting value must not be empty, since an empty one would remove the field instead of
   // creating it.
   target->setDataField(StringTable->insert(name), nullptr, "defaultValue");
   inspectGroup();
   animateToContents();
}

//---------------------------------------------------------------- rows

GuiInspectorDynamicField::GuiInspectorDynamicField() : mFieldName(nullptr)
{
   mBounds.set(0, 0, 100, 20);
}

// The base members are assigned in the body because a derived class cannot initialise them in its
// list. Setting mMadeForGroup ties the row's building to its group through wanted. Only the name's
// pointer is kept, so it has to come from the string table.
GuiInspectorDynamicField::GuiInspectorDynamicField(GuiInspectorGroup* parent, SimObject* target,
                                                   StringTableEntry fieldName)
   : mFieldName(fieldName)
{
   mParent = parent;
   mMadeForGroup = parent != nullptr;
   mTarget = target;
   mBounds.set(0, 0, 100, 20);
}

StringTableEntry GuiInspectorDynamicField::getFieldName()
{
   return mFieldName ? mFieldName : StringTable->insert("");
}

// Gives an empty text, not null, when the target, its dictionary or the field is missing. A found
// value is the dictionary's own pointer, so copy it before writing to the target.
const char* GuiInspectorDynamicField::getData()
{
   SimObject* target = mTarget;
   if (!target || !mFieldName)
      return "";
   SimFieldDictionary* dictionary = target->getFieldDictionary();
   const char* value = dictionary ? dictionary->getFieldValue(mFieldName) : nullptr;
   return value ? value : "";
}

// What gets stored is the text of the value edit with its escapes collapsed; the value argument is
// only shown in the editor afterwards.
void GuiInspectorDynamicField::setData(const char* value)
{
   SimObject* target = mTarget;
   if (!target || !mFieldName)
      return;

   // The value edit's own text, cut to the buffer between characters.
   char buffer[MaxValueLength + 1];
   const char* text = mEditControl ? mEditControl->getScriptValue() : nullptr;
   if (!text)
      text = "";
   U32 length = dStrlen(text);
   if (length > MaxValueLength)
   {
      length = MaxValueLength;
      // text[length] is the first byte to be cut off. While it is a UTF-8 continuation byte
      // (10xxxxxx) the cut moves back, so a two-byte character straddling the limit is dropped
      // whole and the length becomes MaxValueLength - 1.
      while (length > 0 && ((U8)text[length] & 0xC0) == 0x80)
         length--;
   }
   dMemcpy(buffer, text, length);
   buffer[length] = '\0';
   // Works in place, which fits because collapsing only shortens: the two characters \n become
   // one.
   collapseEscape(buffer);

   // Copied before the write, as value may point into the very storage the write changes.
   const std::string shown(value ? value : "");
   if (SimFieldDictionary* dictionary = target->getFieldDictionary())
      dictionary->setFieldValue(mFieldName, buffer);
   else
      target->setDataField(mFieldName, nullptr, buffer);
   updateValue(shown.c_str());
}

bool GuiInspectorDynamicField::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // May be null while the row is still wanted; the row then registers without a name edit, and
   // placeRenameControls allows for that.
   mRenameControl = constructRenameControl();
   // A row whose group (or inspector) went while it built fails to register.
   if (!wanted())
      return false;
   // The name edit and delete button were added after the value edit, so it is moved behind them
   // in the child order.
   if (mEditControl)
      reOrder(mEditControl);
   return true;
}

// Builds both the name edit and the delete button, but returns only the name edit; the button goes
// into mDeleteButton.
GuiControl* GuiInspectorDynamicField::constructRenameControl()
{
   SimObject* target = mTarget;
   if (!target)
      return nullptr;

   GuiTextEditCtrl* rename = new GuiTextEditCtrl;
   InspectorText::setField(rename, "profile", "GuiInspectorTextEditRightProfile");
   char name[512];
   // For a field "speed" of target 1234 this gives "IE_GuiTextEditCtrl_1234_speed_Rename".
   dSprintf(name, sizeof(name), "IE_%s_%d_%s_Rename", rename->getClassName(), (S32)target->getId(),
            getFieldName());
   const auto building = [this]() { return wanted(); };
   if (!SimBuild::registerPart(rename, building, name))
      return nullptr;
   // The delete button's registration runs scripts that may delete it.
   SimObjectPtr<GuiControl> renameRef(rename);
   rename->setText(getFieldName());
   // With row 2000 and edit 2001 this reads: if( 2001.getText() !$= "" )
   // 2000.renameField(2001.getText()); so an emptied edit renames nothing. Both AltCommand and
   // Validate run it, and a second run does no harm because renameField returns when the name is
   // unchanged.
   const std::string command = InspectorText::format(
      "if( %d.getText() !$= \"\" ) %d.renameField(%d.getText());", (S32)rename->getId(), (S32)getId(),
      (S32)rename->getId());
   InspectorText::setField(rename, "AltCommand", command.c_str());
   InspectorText::setField(rename, "Validate", command.c_str());
   addObject(rename);

   GuiIconButtonCtrl* button = new GuiIconButtonCtrl;
   button->setBitmap("^tools/gui/images/iconDelete");
   InspectorText::setField(button, "text", "X");
   // Assigning the empty value removes the field. A name that is not an
   // identifier goes into the command only as an escaped string literal.
   const S32 groupId = mParent ? (S32)mParent->getId() : 0;
   // For target 1234 and group 1300, the field "speed" gives 1234.speed = "";1300.inspectGroup();
   // while "my field" takes the setFieldValue form. The rebuild then deletes this row, along with
   // the button whose command is running.
   const std::string remove =
      SimObjectText::isIdentifier(getFieldName())
         ? InspectorText::format("%d.%s = \"\";%d.inspectGroup();", (S32)target->getId(), getFieldName(), groupId)
         : InspectorText::format("%d.setFieldValue(\"%s\", \"\");%d.inspectGroup();", (S32)target->getId(),
                                 InspectorText::escaped(getFieldName()).c_str(), groupId);
   InspectorText::setField(button, "Command", remove.c_str());
   InspectorText::setField(button, "horizSizing", "left");
   InspectorText::setField(button, "vertSizing", "center");
   // A button that fails on its own does not fail the row: mDeleteButton stays null and the name
   // edit is still returned.
   if (SimBuild::registerPart(button, building))
   {
      addObject(button);
      mDeleteButton = button;
   }
   if (!wanted())
      return nullptr;
   placeRenameControls();
   return renameRef;
}

// Puts the name edit in the caption column and narrows the value edit to make room for the delete
// button. In a row at x 0, 200 wide and 20 high, the name edit is 100 wide, the value edit 75, and
// the button is 16 by 16 at x 180.
void GuiInspectorDynamicField::placeRenameControls()
{
   const S32 cw = captionWidth();
   if (!mRenameControl.isNull())
   {
      mRenameControl->resize(Point2I(mBounds.point.x, 0), Point2I(cw, mBounds.extent.y));
      if (mEditControl)
         mEditControl->resize(mEditControl->getPosition(),
                              Point2I(mBounds.extent.x - cw - 25, mEditControl->getExtent().y));
   }
   if (!mDeleteButton.isNull())
      mDeleteButton->resize(Point2I(mBounds.point.x + mBounds.extent.x - 20, 2),
                            Point2I(16, mBounds.extent.y - 4));
}

void GuiInspectorDynamicField::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The scripts of the children and the parent may delete the control.
   SimObjectPtr<GuiInspectorDynamicField> alive(this);
   Parent::resize(newPosition, newExtent);
   if (alive.isNull())
      return;
   // Has to follow the base class's resize, since the placement is worked out from the new
   // mBounds.
   placeRenameControls();
}

// Moves the value to the new name in place, without rebuilding the group. The new field is written
// and found before the old one is cleared, so if it cannot be found the old field is still there.
void GuiInspectorDynamicField::renameField(StringTableEntry newFieldName)
{
   SimObject* target = mTarget;
   if (!target || !mFieldName || !mParent || !mEditControl)
   {
      Con::warnf("GuiInspectorDynamicField::renameField - No target object or dynamic field data found!");
      return;
   }
   // The new name goes into the value edit's command: identifiers only.
   if (!newFieldName || !SimObjectText::isIdentifier(newFieldName))
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Invalid field name specified!");
      return;
   }
   // A change of case alone is ignored: both names would match the same field, and clearing the
   // old one could remove the value just stored.
   if (!dStricmp(newFieldName, mFieldName))
      return;
   GuiInspectorDynamicGroup* group = dynamic_cast<GuiInspectorDynamicGroup*>(mParent.getObject());
   if (!group)
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Unable to locate GuiInspectorDynamicGroup parent!");
      return;
   }

   const std::string value(getData());
   target->setDataField(newFieldName, nullptr, value.c_str());
   SimFieldDictionary::Entry* entry = group->findDynamicFieldInDictionary(newFieldName);
   if (!entry)
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Unable to find new field!");
      return;
   }
   target->setDataField(mFieldName, nullptr, "");
   // Takes the dictionary's own name pointer, which also gives the row the spelling the dictionary
   // uses.
   mFieldName = entry->slotName;
   // The value edit's command has the field name written into it; left as it was, the next edit
   // would bring the old field back.
   const std::string command = InspectorText::format("%d.%s = %d.getText();", (S32)target->getId(), mFieldName,
                                                     (S32)mEditControl->getId());
   InspectorText::setField(mEditControl, "AltCommand", command.c_str());
   InspectorText::setField(mEditControl, "Validate", command.c_str());
}
