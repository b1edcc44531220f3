// Inspector rows: the caption column, the default text editor, the write
// path with the inspect-apply hooks, and the datablock drop-down row.

#include "gui/editor/guiInspector.h"

#include "console/console.h"
#include "console/simBuild.h"
#include "console/simDatablock.h"
#include "dgl/dgl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_CONOBJECT(GuiInspectorField);
IMPLEMENT_CONOBJECT(GuiInspectorDatablockField);

GuiInspectorField::GuiInspectorField()
   : mCaption(StringTable->insert("")), mMadeForGroup(false), mFieldRecord(nullptr), mArrayIndex(nullptr)
{
   mBounds.set(0, 0, 100, 18);
   mCanSave = false;
}

GuiInspectorField::GuiInspectorField(GuiInspectorGroup* parent, SimObject* target,
                                     const AbstractClassRep::Field* field)
   : GuiInspectorField()
{
   mParent = parent;
   mMadeForGroup = parent != nullptr;
   mTarget = target;
   mFieldRecord = field;
   // Field names are interned already.
   if (field)
      mCaption = field->pFieldname;
}

void GuiInspectorField::setInspectorField(const AbstractClassRep::Field* field, const char* arrayIndex)
{
   mFieldRecord = field;
   if (!field)
      return;
   if (arrayIndex)
   {
      mArrayIndex = StringTable->insert(arrayIndex);
      mCaption = StringTable->insert((std::string(field->pFieldname) + arrayIndex).c_str());
   }
   else
      mCaption = field->pFieldname;
}

bool GuiInspectorField::wanted() const
{
   return SimBuild::wanted(this) && !mTarget.isNull() &&
          (!mMadeForGroup || (!mParent.isNull() && mParent->wanted()));
}

bool GuiInspectorField::registerEditControl(GuiControl* ctrl)
{
   SimObject* target = mTarget;
   if (!ctrl)
      return false;
   if (!target)
   {
      delete ctrl;
      return false;
   }
   // "IE_<class>_<target id>_<caption>_Field", cut to the buffer.
   char name[512];
   InspectorText::Bounded text(name, sizeof(name));
   text.add("IE_").add(ctrl->getClassName()).add("_").add((S32)target->getId()).add("_").add(mCaption).add("_Field");
   // Made for this row: when its scripts take the row, what the row is made
   // for or the target, it goes too.
   return SimBuild::registerPart(ctrl, [this]() { return wanted(); }, name) != nullptr;
}

void GuiInspectorField::setProfileByName(GuiControl* ctrl, const char* name)
{
   // The field is given the profile's id, which finds it without a name look-up.
   GuiControlProfile* profile = mParent ? mParent->rowProfile(name) : GuiInspectorGroup::lookUpProfile(name);
   char id[16];
   InspectorText::Bounded text(id, sizeof(id));
   if (profile)
      text.add((S32)profile->getId());
   ctrl->setDataField(StringTable->insert("profile"), nullptr, id);
}

GuiControl* GuiInspectorField::constructEditControl()
{
   GuiTextEditCtrl* edit = new GuiTextEditCtrl;
   setProfileByName(edit, "GuiInspectorTextEditProfile");
   if (!registerEditControl(edit))
      return nullptr;
   // "%d.apply(%d.getText());"
   char command[128];
   InspectorText::Bounded text(command, sizeof(command));
   text.add((S32)getId()).add(".apply(").add((S32)edit->getId()).add(".getText());");
   edit->setAltAndValidateCommand(command);
   return edit;
}

void GuiInspectorField::placeEditControl()
{
   // The editor's own scripts may have deleted it.
   if (!SimObject::isAlive(mEditControl))
      return;
   const S32 cw = captionWidth();
   mEditControl->resize(Point2I(cw + 1, 1), Point2I(mBounds.extent.x - cw - 5, mBounds.extent.y - 1));
}

bool GuiInspectorField::onAdd()
{
   // Its own scripts may take the row, its target or the group (or
   // inspector) it is made for: a row for nothing fails to register, and
   // its maker lets it go.
   if (mTarget.isNull() || !Parent::onAdd() || !wanted())
      return false;
   mEditControl = constructEditControl();
   // Its registration's scripts may have deleted it again, and a typed
   // editor's further parts may have stopped the row.
   if (!SimObject::isAlive(mEditControl))
      return false;
   if (!wanted())
   {
      SimBuild::dropPart(mEditControl);
      return false;
   }
   addObject(mEditControl);
   placeEditControl();
   setProfileByName(this, "GuiInspectorFieldProfile");
   updateValue(getData());
   return true;
}

void GuiInspectorField::onRemove()
{
   if (GuiInspectorGroup* group = mParent)
      group->forgetField(this);
   mParent = nullptr;
   Parent::onRemove();
}

void GuiInspectorField::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The scripts of the children and the parent may delete the control.
   SimObjectPtr<GuiInspectorField> alive(this);
   Parent::resize(newPosition, newExtent);
   if (alive.isNull())
      return;
   placeEditControl();
}

void GuiInspectorField::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (mCaption && mCaption[0] && profile)
   {
      const S32 cw = captionWidth();
      RectI captionRect(offset, Point2I(cw, mBounds.extent.y));
      const RectI oldClip = dglGetClipRect();
      RectI clip = oldClip;
      if (clip.intersect(captionRect))
      {
         ColorI oldModulation;
         dglGetBitmapModulation(&oldModulation);
         dglSetBitmapModulation(ColorF(profile->mFontColors[GuiControlProfile::BaseColor]));
         dglSetClipRect(RectI(clip.point, Point2I(cw, clip.extent.y)));
         if (GFont* font = profile->getFont())
         {
            const S32 textWidth = (S32)font->getStrWidth((const UTF8*)mCaption);
            const Point2I at(captionRect.point.x + cw - textWidth - 6,
                             offset.y + (S32)std::floor((mBounds.extent.y - (S32)font->getHeight()) * 0.5f));
            dglDrawText(font, at, (const UTF8*)mCaption, profile->mFontColors);
         }
         dglSetBitmapModulation(ColorF(oldModulation));
         dglSetClipRect(oldClip);
      }
   }
   Parent::onRender(offset, updateRect);
}

void GuiInspectorField::updateValue(const char* value)
{
   if (GuiTextEditCtrl* edit = dynamic_cast<GuiTextEditCtrl*>(mEditControl.getObject()))
      edit->setText(value);
}

StringTableEntry GuiInspectorField::getFieldName()
{
   // The caption is the field's name, with the element index for an array.
   return mFieldRecord ? mCaption : StringTable->insert("");
}

const char* GuiInspectorField::getData()
{
   SimObject* target = mTarget;
   if (!mFieldRecord || !target)
      return "";
   return target->getDataField(mFieldRecord->pFieldname, mArrayIndex);
}

bool GuiInspectorField::guardedWrite(void (*write)(GuiInspectorField*, const char*), const char* value)
{
   // The value may live in a buffer the hooks' scripts overwrite. The hooks
   // may delete this row (re-inspecting clears its group): it goes for
   // script at once, and its memory outlives the write.
   const std::string text(value ? value : "");
   SimObjectPin pin(this);
   write(this, text.c_str());
   return pin.alive();
}

void GuiInspectorField::setData(const char* value)
{
   if (!mFieldRecord || mTarget.isNull())
      return;
   guardedWrite(
      [](GuiInspectorField* row, const char* text) {
         SimObjectPtr<SimObject> target(row->mTarget);
         target->inspectPreApply();
         // The pre-apply callback may have deleted the target, or this row
         // (re-inspecting or deleting the inspector): the value still goes
         // to a target that is there, and only a row that is there shows it.
         if (target.isNull())
            return;
         target->setDataField(row->mFieldRecord->pFieldname, row->mArrayIndex, text);
         if (!target.isNull() && SimObject::isAlive(row))
            row->updateValue(text);
         if (!target.isNull())
            target->inspectPostApply();
      },
      value);
}

//---------------------------------------------------------------- datablock rows

GuiInspectorDatablockField::GuiInspectorDatablockField() : mDatablockClass(nullptr) {}

GuiInspectorDatablockField::GuiInspectorDatablockField(const char* className) : mDatablockClass(nullptr)
{
   setClassName(className);
}

void GuiInspectorDatablockField::setClassName(const char* className)
{
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (!dStricmp(rep->getClassName(), className))
      {
         mDatablockClass = rep;
         return;
      }
   Con::warnf("GuiInspectorDatablockField::setClassName - no class '%s' found!", className);
}

GuiControl* GuiInspectorDatablockField::constructEditControl()
{
   GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl;
   menu->setDataField(StringTable->insert("profile"), nullptr, "InspectorTypeEnumProfile");
   menu->setDataField(StringTable->insert("text"), nullptr, getData());
   if (!registerEditControl(menu))
      return nullptr;
   SimObject* target = mTarget;
   GuiInspector* inspector = getInspector();
   const S32 targetId = target ? (S32)target->getId() : 0;
   const std::string command =
      InspectorText::format("%d.%s = %d.getText();%d.inspect(%d);", targetId, mFieldRecord ? mFieldRecord->pFieldname : "",
                            (S32)menu->getId(), inspector ? (S32)inspector->getId() : 0, targetId);
   menu->setDataField(StringTable->insert("Command"), nullptr, command.c_str());

   std::vector<const char*> names;
   if (mDatablockClass)
      if (SimDataBlockGroup* group = Sim::getDataBlockGroup())
         for (SimObject* obj : *group)
            if (obj->getName() && obj->getClassRep() && obj->getClassRep()->isClass(mDatablockClass))
               names.push_back(obj->getName());
   std::stable_sort(names.begin(), names.end(), [](const char* a, const char* b) { return dStricmp(a, b) > 0; });
   for (const char* name : names)
      menu->addEntry(name, 0);
   return menu;
}

//---------------------------------------------------------------- picker buttons

GuiButtonCtrl* GuiInspectorField::addPickerButton(const std::string& command)
{
   GuiButtonCtrl* button = new GuiButtonCtrl;
   button->setDataField(StringTable->insert("Command"), nullptr, command.c_str());
   button->setDataField(StringTable->insert("text"), nullptr, "...");
   button->setDataField(StringTable->insert("Profile"), nullptr, "GuiInspectorTypeFileNameProfile");
   if (!SimBuild::registerPart(button, [this]() { return wanted(); }))
      return nullptr;
   addObject(button);
   button->resize(Point2I(mBounds.point.x + mBounds.extent.x - 26, mBounds.point.y + 2),
                  Point2I(20, mBounds.extent.y - 4));
   return button;
}

void GuiInspectorField::placePickerControls(GuiControl* button)
{
   const S32 cw = captionWidth();
   if (mEditControl)
      mEditControl->resize(Point2I(cw - 1, 0), Point2I(mBounds.extent.x - cw - 23, mBounds.extent.y));
   if (button)
      button->resize(Point2I(mBounds.point.x + mBounds.extent.x - 26, 2), Point2I(20, mBounds.extent.y - 4));
}
