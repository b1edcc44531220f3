#ifndef _KORVANE_GUIINSPECTOR_H_
#define _KORVANE_GUIINSPECTOR_H_

// The object inspector: the persistent fields of one object (the target)
// as rows of a caption and an editor, in collapsible groups that follow the
// field groups its class declares, plus a last group for its dynamic
// fields. Rows read and write their field as text through the object
// system; a declared-field write is bracketed by the target's inspect-apply
// hooks, which reach the GUI editor for controls at design time.
//
// Rows outlive nothing they point at: the target, the group, the editors
// and the stacks are deletion-safe references. The scripts that building the
// rows and writing a value run (the editors' own callbacks, the
// inspect-apply hooks) may delete rows, groups, the inspector or the target:
// what they delete is gone for script at once, its memory waits for the
// engine code still using it, and that code stops when what it works on
// went. A group is made for its inspector and a row for its group: when the
// inspector goes while it builds, the groups and rows it was making go too,
// even those not yet placed under it, and the build stops.

#include <string>
#include <utility>
#include <vector>

#include "console/consoleObject.h"
#include "console/simObjectPtr.h"
#include "gui/containers/guiRolloutCtrl.h"
#include "gui/containers/guiStackCtrl.h"

class GuiButtonCtrl;
class GuiInspectorGroup;
class GuiInspectorField;

class GuiInspector : public GuiStackControl
{
   typedef GuiStackControl Parent;

protected:
   Vector<GuiInspectorGroup*> mGroups;
   SimObjectPtr<SimObject> mTarget;

   /// The group captioned so (without case), or null.
   GuiInspectorGroup* findExistentGroup(const char* caption);
   /// A new group of the object's declared fields, at this inspector's width.
   GuiInspectorGroup* newFieldGroup(SimObject* object, StringTableEntry caption);
   /// Registers the group and stacks it; false (and the group gone) when it
   /// fails or this inspector went meanwhile.
   bool addGroup(GuiInspectorGroup* group);

public:
   GuiInspector();
   DECLARE_CONOBJECT(GuiInspector);

   bool onAdd() override;
   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;

   /// Shows the object: refreshes every group for the same target, else
   /// rebuilds the groups. Needs a canvas above; keeps its key focus.
   void inspectObject(SimObject* object);
   /// Drops the target and deletes every group.
   void clearGroups();
   SimObject* getInspectObject() const { return mTarget; }
   const Vector<GuiInspectorGroup*>& getGroups() const { return mGroups; }

   /// Drops a group that is going (deleted by a script, say).
   void forgetGroup(GuiInspectorGroup* group);
};

class GuiInspectorGroup : public GuiRolloutCtrl
{
   typedef GuiRolloutCtrl Parent;

protected:
   SimObjectPtr<SimObject> mTarget;
   SimObjectPtr<GuiInspector> mParent;
   Vector<GuiInspectorField*> mFields;
   SimObjectPtr<GuiStackControl> mContentStack;
   /// Made by an inspector for itself (see wanted).
   bool mMadeForInspector;
   /// While the rows are built: the profiles they named so far, so that
   /// each new row does not look the same names up again.
   bool mBuildingRows;
   std::vector<std::pair<std::string, SimObjectPtr<GuiControlProfile>>> mRowProfiles;

   /// A new row of the field's type: the editor its console type names, or
   /// null for a plain text row.
   virtual GuiInspectorField* constructField(S32 fieldType);

public:
   GuiInspectorGroup();
   GuiInspectorGroup(SimObject* target, StringTableEntry groupName, GuiInspector* parent);
   DECLARE_CONOBJECT(GuiInspectorGroup);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   /// The group may go on building: it is not going, nor is the inspector it
   /// was made for.
   bool wanted() const;
   /// Drops a row that is going.
   void forgetField(GuiInspectorField* row);
   /// The first row whose field name matches without case, or null.
   virtual GuiInspectorField* findField(const char* fieldName);
   /// Makes the rows of the fields this group takes, refreshing those that
   /// exist. False without a target.
   virtual bool inspectGroup();
   /// Animates to the header height when empty, else to the full height.
   virtual void animateToContents();
   /// The stack holding the rows.
   virtual bool createContent();

   /// The profile a write of this name to a Profile field stores: the named
   /// profile, else "GuiDefaultProfile"; null when neither exists.
   static GuiControlProfile* lookUpProfile(const char* name);
   /// lookUpProfile, done once per name while the rows are built.
   GuiControlProfile* rowProfile(const char* name);

   StringTableEntry getCaption() const { return mCaption; }
   SimObject* getTarget() const { return mTarget; }
   GuiInspector* getInspector() const { return mParent; }
   GuiStackControl* getContentStack() const { return mContentStack; }
   const Vector<GuiInspectorField*>& getFields() const { return mFields; }
};

class GuiInspectorField : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// The caption column's share of the row width, in percent.
   static const S32 smCaptionWidth = 50;

protected:
   StringTableEntry mCaption;
   SimObjectPtr<GuiInspectorGroup> mParent;
   /// Made for a group (see wanted).
   bool mMadeForGroup;
   SimObjectPtr<SimObject> mTarget;
   const AbstractClassRep::Field* mFieldRecord;
   StringTableEntry mArrayIndex;
   SimObjectPtr<GuiControl> mEditControl;

   /// The caption column width for the row's current width.
   S32 captionWidth() const { return mBounds.extent.x * smCaptionWidth / 100; }
   /// The plain placement of the edit control: (cw + 1, 1), (w - cw - 5, h - 1).
   void placeEditControl();
   /// The target's inspector when this row belongs to one.
   GuiInspector* getInspector() const { return mParent ? mParent->getInspector() : nullptr; }

   /// Gives the control the named profile, as writing its Profile field does.
   void setProfileByName(GuiControl* ctrl, const char* name);

   /// Registers a "..." button running the command and adds it at the
   /// row's right edge; null when it cannot be registered.
   GuiButtonCtrl* addPickerButton(const std::string& command);
   /// The edit beside the picker button, the button at the right edge.
   void placePickerControls(GuiControl* button);

   /// The row may go on building its editors: it is not going, nor is the
   /// group (and inspector) it was made for, and its target is there.
   bool wanted() const;

   /// Runs write() with the row's memory kept while the hooks' scripts run;
   /// false when the row went during the write.
   bool guardedWrite(void (*write)(GuiInspectorField*, const char*), const char* value);

public:
   GuiInspectorField();
   GuiInspectorField(GuiInspectorGroup* parent, SimObject* target, const AbstractClassRep::Field* field);
   DECLARE_CONOBJECT(GuiInspectorField);

   bool onAdd() override;
   void onRemove() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   virtual void setTarget(SimObject* target) { mTarget = target; }
   virtual void setParent(GuiInspectorGroup* parent)
   {
      mParent = parent;
      mMadeForGroup = mMadeForGroup || parent;
   }
   /// Binds the field record; an index text makes this the row of that element.
   virtual void setInspectorField(const AbstractClassRep::Field* field, const char* arrayIndex = nullptr);
   virtual GuiControl* constructEditControl();
   /// Shows the text in the editor (text edits only).
   virtual void updateValue(const char* value);
   virtual StringTableEntry getFieldName();
   /// The write path of apply: pre-apply hook, store, show, post-apply hook.
   virtual void setData(const char* value);
   virtual const char* getData();

   /// Registers the editor as "IE_<class>_<target id>_<caption>_Field".
   /// False, with the editor gone, without a target, when its registration
   /// fails or when its scripts took the row's target or the row (or what
   /// the row is made for) meanwhile.
   bool registerEditControl(GuiControl* ctrl);

   StringTableEntry getCaption() const { return mCaption; }
   GuiControl* getEditControl() const { return mEditControl; }
   SimObject* getTarget() const { return mTarget; }
   const AbstractClassRep::Field* getFieldRecord() const { return mFieldRecord; }
   StringTableEntry getArrayIndex() const { return mArrayIndex; }
   GuiInspectorGroup* getGroup() const { return mParent; }
};

/// A drop-down of the datablocks of one class (and its subclasses).
class GuiInspectorDatablockField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

protected:
   AbstractClassRep* mDatablockClass;

public:
   GuiInspectorDatablockField();
   explicit GuiInspectorDatablockField(const char* className);
   DECLARE_CONOBJECT(GuiInspectorDatablockField);

   /// Looks the class up by name without case; warns when there is none.
   void setClassName(const char* className);
   AbstractClassRep* getDatablockClass() const { return mDatablockClass; }
   GuiControl* constructEditControl() override;
};

namespace InspectorText
{
/// Text built in a caller's fixed buffer, cut exactly where snprintf into
/// that buffer would cut it.
class Bounded
{
   char* mOut;
   U32 mSize;
   U32 mLength;

public:
   Bounded(char* out, U32 size);
   Bounded& add(const char* text);
   /// The number as "%d" writes it.
   Bounded& add(S32 number);
   const char* c_str() const { return mOut; }
};

/// Formats into a string without a length limit.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// The text with its escapes expanded, for a string literal in script.
std::string escaped(const char* text);
/// Sets the object's field (element 0) from text.
void setField(SimObject* object, const char* name, const char* value);
}

#endif
