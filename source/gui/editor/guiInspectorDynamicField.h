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
// "". Rows thrown out by a rebuild are freed after the command that caused
// it has returned (a delete button is never freed inside its own command).

#include "console/simFieldDictionary.h"
#include "gui/editor/guiInspector.h"

class GuiInspectorDynamicGroup : public GuiInspectorGroup
{
   typedef GuiInspectorGroup Parent;

protected:
   GuiControl* mAddButtonRow;
   /// Rows out of the stack, waiting for the rebuild's command to return.
   std::vector<SimObjectPtr<GuiControl>> mRetiredRows;
   bool mFreePosted;

   /// Takes every row but the add-button row out of the stack.
   void clearFields();

public:
   GuiInspectorDynamicGroup();
   GuiInspectorDynamicGroup(SimObject* target, StringTableEntry groupName, GuiInspector* parent);
   DECLARE_CONOBJECT(GuiInspectorDynamicGroup);

   void onRemove() override;
   bool inspectGroup() override;
   bool createContent() override;

   /// The target's dynamic field of that name (without case), or null.
   virtual SimFieldDictionary::Entry* findDynamicFieldInDictionary(StringTableEntry fieldName);
   /// Adds "dynamicField" (or the first free "dynamicField%03d") with
   /// "defaultValue" and rebuilds.
   void addDynamicField();
   /// Deletes the rows earlier rebuilds threw out.
   void freeRetiredRows();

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
