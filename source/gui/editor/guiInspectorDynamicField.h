#ifndef _KORVANE_GUIINSPECTORDYNAMICFIELD_H_
#define _KORVANE_GUIINSPECTORDYNAMICFIELD_H_

// The inspector's last group: the target's dynamic fields, each a row with
// a rename box in the caption column, a value edit and a delete button,
// and a last row holding the add button. Dynamic fields are written
// straight into the target's field dictionary, without inspect-apply hooks.
//
// Field names come from data (scripts, loaded objects, the rename box), so
// they never become script text: a rename accepts identifiers only, and a
// delete button carries any other name inside an escaped string literal.
// Rows address their field by name, so a field removed under a row reads
// "". A rebuild deletes the rows it throws out at once; a delete button
// whose own command rebuilt the group keeps its memory until the command
// has returned.

#include "console/simFieldDictionary.h"
#include "gui/editor/guiInspector.h"

class GuiInspectorDynamicGroup : public GuiInspectorGroup
{
   typedef GuiInspectorGroup Parent;

protected:
   SimObjectPtr<GuiControl> mAddButtonRow;

   /// Deletes every row but the add-button row.
   void clearFields();

public:
   GuiInspectorDynamicGroup();
   GuiInspectorDynamicGroup(SimObject* target, StringTableEntry groupName, GuiInspector* parent);
   DECLARE_CONOBJECT(GuiInspectorDynamicGroup);

   bool inspectGroup() override;
   bool createContent() override;

   /// The target's dynamic field of that name (without case), or null.
   virtual SimFieldDictionary::Entry* findDynamicFieldInDictionary(StringTableEntry fieldName);
   /// Adds "dynamicField" (or the first free "dynamicField%03d") with
   /// "defaultValue" and rebuilds.
   void addDynamicField();

   GuiControl* getAddButtonRow() const { return mAddButtonRow; }
};

class GuiInspectorDynamicField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

protected:
   SimObjectPtr<GuiControl> mRenameControl;
   SimObjectPtr<GuiControl> mDeleteButton;
   /// The interned name of the dynamic field this row edits.
   StringTableEntry mFieldName;

   GuiControl* constructRenameControl();
   /// The rename box in the caption column, the value edit 20 pixels narrower.
   void placeRenameControls();

public:
   GuiInspectorDynamicField();
   GuiInspectorDynamicField(GuiInspectorGroup* parent, SimObject* target, StringTableEntry fieldName);
   DECLARE_CONOBJECT(GuiInspectorDynamicField);

   bool onAdd() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   StringTableEntry getFieldName() override;
   /// Stores the value edit's own text (escapes collapsed, at most 1,023
   /// bytes, cut between characters), then shows the argument.
   void setData(const char* value) override;
   const char* getData() override;

   /// Moves the value to a field of the new name; identifiers only.
   void renameField(StringTableEntry newFieldName);

   GuiControl* getRenameControl() const { return mRenameControl; }
   GuiControl* getDeleteButton() const { return mDeleteButton; }

   /// The longest stored value, in bytes.
   static const U32 MaxValueLength = 1023;
};

#endif
