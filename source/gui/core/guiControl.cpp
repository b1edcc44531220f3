// The control base: fields, the tree, waking and sleeping, sizing, rendering
// and hit testing. Focus, input hooks and commands are in guiControlFocus.cpp.

#include "gui/core/guiControl.h"

#include "gui/core/guiCanvas.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiEditorHooks.h"
#include "math/mathTypes.h"
#include "platform/platformApp.h"
#include "platform/platformGL.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(GuiControl);

S32 GuiControl::smCursorChanged = -1;
GuiControl* GuiControl::smPrevResponder = nullptr;
GuiControl* GuiControl::smCurResponder = nullptr;
GuiEditorHandle* GuiControl::smEditorHandle = nullptr;
bool GuiControl::smDesignTime = false;

namespace
{
const EnumTable::Enums horzEnums[] = {
   {GuiControl::horizResizeRight, "right"},   {GuiControl::horizResizeWidth, "width"},
   {GuiControl::horizResizeLeft, "left"},     {GuiControl::horizResizeCenter, "center"},
   {GuiControl::horizResizeRelative, "relative"},
};
const EnumTable gHorizSizingTable(5, horzEnums);

const EnumTable::Enums vertEnums[] = {
   {GuiControl::vertResizeBottom, "bottom"},  {GuiControl::vertResizeHeight, "height"},
   {GuiControl::vertResizeTop, "top"},        {GuiControl::vertResizeCenter, "center"},
   {GuiControl::vertResizeRelative, "relative"},
};
const EnumTable gVertSizingTable(5, vertEnums);

/// New position and size of one axis when the parent's size on it goes from
/// oldSize to newSize. False leaves the axis alone.
bool sizeAxis(S32 mode, S32 oldSize, S32 newSize, S32& pos, S32& size)
{
   const S32 delta = newSize - oldSize;
   switch (mode)
   {
   case 0:
      return true;
   case 1:
      size += delta;
      return true;
   case 2:
      pos += delta;
      return true;
   case 3:
      pos = (newSize - size) >> 1;
      return true;
   case 4:
   {
      if (oldSize == 0)
         return false;
      const S32 newPos = (S32)((S64)pos * newSize / oldSize);
      const S32 newEnd = (S32)((S64)(pos + size) * newSize / oldSize);
      pos = newPos;
      size = newEnd - newPos;
      return true;
   }
   default:
      return false;
   }
}

/// True for the canvas (a class named "GuiCanvas" or derived from it).
bool isCanvas(const GuiControl* control)
{
   for (AbstractClassRep* rep = control->getClassRep(); rep; rep = rep->getParentClass())
      if (!dStrcmp(rep->getClassName(), "GuiCanvas"))
         return true;
   return false;
}
}

//---------------------------------------------------------------- construction

GuiControl::GuiControl()
   : mTipHoverTime(1000), mScriptFile(CodeBlock::getCurrentCodeBlockName()), mVisible(true), mActive(false),
     mAwake(false), mCanSave(true), mIsContainer(false), mLayer(0), mBounds(0, 0, 64, 64), mMinExtent(8, 2),
     mLangTableName(StringTable->insert("")), mLangTable(nullptr), mHorizSizing(horizResizeRight),
     mVertSizing(vertResizeBottom), mConsoleVariable(StringTable->insert("")),
     mConsoleCommand(StringTable->insert("")), mAltConsoleCommand(StringTable->insert("")),
     mAcceleratorKey(StringTable->insert("")), mTooltip(StringTable->insert(""))
{
   mNSLinkMask = LinkClassName | LinkSuperClassName;
   mCanSaveFieldDictionary = false;
}

GuiControl::~GuiControl()
{
}

void GuiControl::initPersistFields()
{
   Parent::initPersistFields();

   addGroup("Gui Editing");
   addField("isContainer", TypeBool, Offset(mIsContainer, GuiControl));
   endGroup("Gui Editing");

   addGroup("GuiControl");
   addField("Profile", TypeGuiProfile, Offset(mProfile, GuiControl));
   addField("HorizSizing", TypeEnum, Offset(mHorizSizing, GuiControl), 1, &gHorizSizingTable);
   addField("VertSizing", TypeEnum, Offset(mVertSizing, GuiControl), 1, &gVertSizingTable);
   addField("Position", TypePoint2I, Offset(mBounds.point, GuiControl));
   addField("Extent", TypePoint2I, Offset(mBounds.extent, GuiControl));
   addField("MinExtent", TypePoint2I, Offset(mMinExtent, GuiControl));
   addField("canSave", TypeBool, Offset(mCanSave, GuiControl));
   addField("Visible", TypeBool, Offset(mVisible, GuiControl));
   addDepricatedField("modal");
   addDepricatedField("SetFirstResponder");
   addField("Variable", TypeString, Offset(mConsoleVariable, GuiControl));
   addField("Command", TypeString, Offset(mConsoleCommand, GuiControl));
   addField("AltCommand", TypeString, Offset(mAltConsoleCommand, GuiControl));
   addField("Accelerator", TypeString, Offset(mAcceleratorKey, GuiControl));
   endGroup("GuiControl");

   addGroup("ToolTip");
   addField("tooltipprofile", TypeGuiProfile, Offset(mTooltipProfile, GuiControl));
   addField("tooltip", TypeString, Offset(mTooltip, GuiControl));
   addField("hovertime", TypeS32, Offset(mTipHoverTime, GuiControl));
   endGroup("ToolTip");

   addGroup("Localization");
   addField("langTableMod", TypeString, Offset(mLangTableName, GuiControl));
   endGroup("Localization");
}

bool GuiControl::callScript(const char* method)
{
   return !isMethod(method) || executeCallback(method);
}

//---------------------------------------------------------------- tree

void GuiControl::addObject(SimObject* obj)
{
   GuiControl* ctrl = dynamic_cast<GuiControl*>(obj);
   if (!ctrl || ctrl->getGroup() == this)
      return;

   // Leaving its old parent puts an awake control to sleep, and its scripts
   // may hand it to yet another group, or delete it: that stands, and this
   // move gives up (the control is never in two groups). Adds the group
   // refuses (itself, one of its owners, a control being removed) are left
   // to it, with the control where it was.
   SimObjectPtr<GuiControl> child(ctrl);
   SimGroup* const oldGroup = ctrl->getGroup();
   if (oldGroup && ctrl != this && !ctrl->isRemoved() && !isOwnedBy(ctrl))
   {
      oldGroup->removeObject(ctrl);
      if (child.isNull() || ctrl->getGroup())
         return;
   }

   Parent::addObject(ctrl);
   if (ctrl->getGroup() != this)
   {
      // Refused after it left its parent (this group's removal has taken
      // its members): it goes back among the free controls.
      if (oldGroup && !child.isNull() && !ctrl->getGroup() && Sim::gGuiGroup)
         Sim::gGuiGroup->addObject(ctrl);
      return;
   }

   // A child whose wake fails deletes itself; a safe reference tells.
   if (mAwake)
      ctrl->awaken();
   if (child.isNull())
      return;
   onChildAdded(ctrl);
}

bool GuiControl::isOwnedBy(const SimObject* obj) const
{
   for (const SimGroup* walk = getGroup(); walk; walk = walk->getGroup())
      if (walk == obj)
         return true;
   return false;
}

void GuiControl::pushObject(SimObject* obj)
{
   // Only controls are ever members.
   if (dynamic_cast<GuiControl*>(obj))
      Parent::pushObject(obj);
}

void GuiControl::removeObject(SimObject* obj)
{
   if (mAwake)
      if (GuiControl* ctrl = dynamic_cast<GuiControl*>(obj))
      {
         // A child that deletes itself in its "onSleep" has left already.
         SimObjectPtr<GuiControl> child(ctrl);
         ctrl->sleep();
         if (child.isNull())
            return;
      }
   Parent::removeObject(obj);
}

bool GuiControl::onAdd()
{
   if (!Parent::onAdd())
      return false;

   if (!dStrcmp(getClassName(), "GuiControl"))
      mIsContainer = true;

   mBounds.extent.setMax(mMinExtent);

   if (Sim::gGuiGroup)
      Sim::gGuiGroup->addObject(this);

   callScript("onAdd");
   return !isDeleted();
}

void GuiControl::onRemove()
{
   callScript("onRemove");
   clearFirstResponder();
   GuiControl* parent = getParent();
   SimObjectPtr<GuiControl> parentRef(parent);
   Parent::onRemove();
   if (!parentRef.isNull())
      parentRef->onChildRemoved(this);
}

GuiControl* GuiControl::getParent()
{
   SimGroup* group = getGroup();
   if (group != mParentGroup)
   {
      mParentGroup = group;
      mParentControl = dynamic_cast<GuiControl*>(group);
   }
   return mParentControl;
}

void GuiControl::onGroupAdd()
{
   Parent::onGroupAdd();
   mParentGroup = getGroup();
   mParentControl = dynamic_cast<GuiControl*>(mParentGroup);
}

void GuiControl::onGroupRemove()
{
   // The group may be on its way out: forget it, so a later group at the
   // same address is type-tested afresh.
   mParentGroup = nullptr;
   mParentControl = nullptr;
   Parent::onGroupRemove();
}

GuiCanvas* GuiControl::getRoot()
{
   GuiControl* top = this;
   while (GuiControl* parent = top->getParent())
      top = parent;
   return top->asCanvas();
}

bool GuiControl::ControlIsChild(GuiControl* child)
{
   for (GuiControl* walk = child; walk; walk = walk->getParent())
      if (walk == this)
         return true;
   return false;
}

//---------------------------------------------------------------- wake and sleep

void GuiControl::awaken()
{
   // A control whose unregistration is over (its memory waiting for the
   // engine code still using it) never wakes again.
   if (mAwake || isDead())
      return;

   // A child's "onWake" script may delete this control too.
   SimObjectPtr<GuiControl> alive(this);
   for (S32 i = 0; i < (S32)size(); i++)
   {
      GuiControl* ctrl = dynamic_cast<GuiControl*>(at((U32)i));
      if (!ctrl || ctrl->isAwake())
         continue;
      const U32 before = size();
      ctrl->awaken();
      if (alive.isNull())
         return;
      if (size() < before)
         i--;
   }

   if (mAwake)
      return;
   // A control whose "onWake" script deleted it fails its wake too.
   if (!onWake() && !alive.isNull())
   {
      Con::errorf("GuiControl::awaken: failed onWake for obj: %s", getName() ? getName() : "");
      deleteObject();
   }
}

void GuiControl::sleep()
{
   if (!mAwake)
      return;

   // A child that deletes itself in its "onSleep" leaves the list; one that
   // deletes this control ends the walk.
   SimObjectPtr<GuiControl> alive(this);
   for (S32 i = 0; i < (S32)size(); i++)
   {
      GuiControl* ctrl = dynamic_cast<GuiControl*>(at((U32)i));
      if (!ctrl || !ctrl->isAwake())
         continue;
      const U32 before = size();
      ctrl->sleep();
      if (alive.isNull())
         return;
      if (size() < before)
         i--;
   }

   if (mAwake)
      onSleep();
}

bool GuiControl::onWake()
{
   if (mAwake)
      return false;

   mLangTable = nullptr;

   if (mProfile.isNull())
   {
      const char* className = getClassRep() ? getClassRep()->getClassName() : "";
      GuiControlProfile* found = nullptr;
      if (className && className[0])
      {
         const char* ctrl = dStrstr(className, "Ctrl");
         char name[256];
         if (!ctrl)
            dSprintf(name, sizeof(name), "%sProfile", className);
         else if (ctrl > className)
            dSprintf(name, sizeof(name), "%.*sProfile", (int)(ctrl - className), className);
         else
            name[0] = 0;
         if (name[0])
            found = dynamic_cast<GuiControlProfile*>(Sim::findObject(name));
      }
      if (!found)
         found = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
      mProfile = found;
   }

   mAwake = true;
   GuiControl* parent = getParent();
   if (parent && !isCanvas(parent))
      mLayer = parent->mLayer;

   if (mFirstResponder.isNull())
      mFirstResponder = findFirstTabable();

   if (!mProfile.isNull())
      mProfile->incRefCount();

   // False when the script deleted the control: the overrides that go on
   // after this one stop there.
   return callScript("onWake");
}

void GuiControl::onSleep()
{
   if (!mAwake || mSleeping)
      return;
   mSleeping = true;
   if (!mProfile.isNull())
      mProfile->decRefCount();
   clearFirstResponder();
   if (!mouseUnlock() || !callScript("onSleep"))
      return;
   mSleeping = false;
   mAwake = false;
}

void GuiControl::setControlProfile(GuiControlProfile* prof)
{
   if (prof == mProfile)
      return;
   if (mAwake && !mProfile.isNull())
      mProfile->decRefCount();
   mProfile = prof;
   if (mAwake && prof)
      prof->incRefCount();
}

//---------------------------------------------------------------- sizing

void GuiControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Point2I extent = newExtent;
   extent.setMax(mMinExtent);

   if (extent == mBounds.extent)
   {
      mBounds.point = newPosition;
      return;
   }

   setUpdate();
   const Point2I oldExtent = mBounds.extent;
   // The scripts of the children (and theirs) and of the parent may delete
   // this control.
   SimObjectPtr<GuiControl> alive(this);
   for (U32 i = 0; i < size(); i++)
   {
      if (GuiControl* ctrl = dynamic_cast<GuiControl*>(at(i)))
         ctrl->parentResized(oldExtent, extent);
      if (alive.isNull())
         return;
   }
   mBounds.set(newPosition, extent);
   if (GuiControl* parent = getParent())
   {
      parent->childResized(this);
      if (alive.isNull())
         return;
   }
   setUpdate();
}

bool GuiControl::resizeOwnBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   setUpdate();
   Point2I extent = newExtent;
   extent.setMax(mMinExtent);
   mBounds.set(newPosition, extent);
   if (GuiControl* parent = getParent())
   {
      // The parent's scripts may delete it, and this control with it.
      SimObjectPtr<GuiControl> alive(this);
      parent->childResized(this);
      if (alive.isNull())
         return false;
   }
   setUpdate();
   return true;
}

void GuiControl::setPosition(const Point2I& newPosition)
{
   resize(newPosition, mBounds.extent);
}

void GuiControl::setExtent(const Point2I& newExtent)
{
   resize(mBounds.point, newExtent);
}

void GuiControl::setBounds(const RectI& newBounds)
{
   resize(newBounds.point, newBounds.extent);
}

void GuiControl::setLeft(S32 newLeft)
{
   resize(Point2I(newLeft, mBounds.point.y), mBounds.extent);
}

void GuiControl::setTop(S32 newTop)
{
   resize(Point2I(mBounds.point.x, newTop), mBounds.extent);
}

void GuiControl::setWidth(S32 newWidth)
{
   resize(mBounds.point, Point2I(newWidth, mBounds.extent.y));
}

void GuiControl::setHeight(S32 newHeight)
{
   resize(mBounds.point, Point2I(mBounds.extent.x, newHeight));
}

void GuiControl::childResized(GuiControl*)
{
}

void GuiControl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Point2I pos = mBounds.point;
   Point2I ext = mBounds.extent;
   if (!sizeAxis(mHorizSizing, oldParentExtent.x, newParentExtent.x, pos.x, ext.x))
   {
      pos.x = mBounds.point.x;
      ext.x = mBounds.extent.x;
   }
   if (!sizeAxis(mVertSizing, oldParentExtent.y, newParentExtent.y, pos.y, ext.y))
   {
      pos.y = mBounds.point.y;
      ext.y = mBounds.extent.y;
   }
   resize(pos, ext);
}

void GuiControl::setSizing(S32 horz, S32 vert)
{
   mHorizSizing = horz;
   mVertSizing = vert;
}

void GuiControl::setVisible(bool value)
{
   mVisible = value;
   setUpdate();
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* ctrl = dynamic_cast<GuiControl*>(at(i)))
         ctrl->clearFirstResponder();
   if (GuiControl* parent = getParent())
      parent->childResized(this);
}

void GuiControl::getScrollLineSizes(U32* rowHeight, U32* columnWidth)
{
   *rowHeight = 30;
   *columnWidth = 30;
}

//---------------------------------------------------------------- coordinates

Point2I GuiControl::localToGlobalCoord(const Point2I& src)
{
   Point2I ret = src;
   for (GuiControl* walk = this; walk; walk = walk->getParent())
      ret += walk->mBounds.point;
   return ret;
}

Point2I GuiControl::globalToLocalCoord(const Point2I& src)
{
   Point2I ret = src;
   for (GuiControl* walk = this; walk; walk = walk->getParent())
      ret -= walk->mBounds.point;
   return ret;
}

bool GuiControl::cursorInControl()
{
   GuiCanvas* root = getRoot();
   if (!root)
      return false;
   return RectI(localToGlobalCoord(Point2I(0, 0)), mBounds.extent).pointInRect(root->getCursorPos());
}

void GuiControl::setUpdateRegion(Point2I pos, Point2I ext)
{
   if (GuiCanvas* root = getRoot())
      root->addUpdateRegion(localToGlobalCoord(pos), ext);
}

void GuiControl::setUpdate()
{
   setUpdateRegion(Point2I(0, 0), mBounds.extent);
}

//---------------------------------------------------------------- hit test

bool GuiControl::pointInControl(const Point2I& parentCoordPoint)
{
   const S32 dx = parentCoordPoint.x - mBounds.point.x;
   const S32 dy = parentCoordPoint.y - mBounds.point.y;
   return dx >= 0 && dy >= 0 && dx < mBounds.extent.x && dy < mBounds.extent.y;
}

GuiControl* GuiControl::findHitControl(const Point2I& pt, S32 initialLayer)
{
   for (S32 i = (S32)size() - 1; i >= 0; i--)
   {
      GuiControl* ctrl = static_cast<GuiControl*>(at((U32)i));
      if (initialLayer >= 0 && ctrl->mLayer > initialLayer)
         continue;
      // Members already unregistered by their group's removal take no input.
      if (ctrl->isDead() || !ctrl->mVisible || !ctrl->pointInControl(pt))
         continue;
      GuiControl* hit = ctrl->findHitControl(pt - ctrl->mBounds.point, -1);
      GuiControlProfile* profile = hit->mProfile;
      if (profile && profile->mModal)
         return hit;
   }
   return this;
}

//---------------------------------------------------------------- rendering

void GuiControl::preRender()
{
   if (!mAwake || isDead())
      return;
   // Members are controls only (addObject and pushObject refuse others),
   // so the hot walks cast without checking. A child's pre-render may run
   // scripts that delete this control (a console expression, a markup
   // layout's "onResize"): the walk stops there.
   if (size())
   {
      SimObjectPtr<GuiControl> alive(this);
      for (U32 i = 0; i < size(); i++)
      {
         static_cast<GuiControl*>(at(i))->preRender();
         if (alive.isNull())
            return;
      }
   }
   onPreRender();
}

void GuiControl::onPreRender()
{
}

void GuiControl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
   {
      RectI ctrlRect(offset, mBounds.extent);
      renderBorder(ctrlRect, profile);
   }
   renderChildControls(offset, updateRect);
}

bool GuiControl::renderChildControls(Point2I offset, const RectI& updateRect)
{
   if (empty())
      return true;
   // The scripts a child runs as it draws (a colour picker's command, a
   // markup layout's "onResize", a scene's update callback) may delete
   // this control, or add or delete children: the walk then stops, or goes
   // on after the child drawn (from where it is now, or from where it was
   // when it left).
   SimObjectPtr<GuiControl> alive(this);
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* ctrl = static_cast<GuiControl*>(at(i));
      if (!ctrl)
      {
         Con::errorf("GuiControl::renderChildControls() object %i is NULL", (S32)i);
         continue;
      }
      if (!ctrl->mVisible || ctrl->isDead())
         continue;

      const Point2I childPosition = offset + ctrl->mBounds.point;
      RectI childClip(childPosition, ctrl->mBounds.extent);
      if (!childClip.intersect(updateRect))
         continue;

      dglSetClipRect(childClip);
      glDisable(GL_CULL_FACE);
      ctrl->onRender(childPosition, childClip);
      if (alive.isNull())
         return false;
      i = walkedChild(i, ctrl);
   }
   return true;
}

U32 GuiControl::walkedChild(U32 index, const GuiControl* child)
{
   if (index < size() && at(index) == child)
      return index;
   // Only compared: the child may be gone.
   iterator now = std::find(begin(), end(), static_cast<const SimObject*>(child));
   // Unsigned: one before index 0 wraps, and the walk's step brings it back.
   return now != end() ? (U32)(now - begin()) : index - 1;
}

void GuiControl::renderJustifiedText(Point2I offset, Point2I extent, const char* text)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (!font || !text)
      return;

   const S32 textWidth = (S32)font->getStrWidth((const UTF8*)text);
   Point2I start(0, 0);
   if (textWidth <= extent.x)
   {
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         start.x = extent.x - textWidth;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         start.x = (extent.x - textWidth) / 2;
   }
   const S32 fontHeight = (S32)font->getHeight();
   if (fontHeight > extent.y)
      start.y = -((fontHeight - extent.y) >> 1);
   else
      start.y = (extent.y - fontHeight) >> 1;

   dglDrawText(font, start + offset, (const UTF8*)text, profile->mFontColors, 9);
}

GuiControlProfile* GuiControl::tooltipProfile()
{
   if (mTooltipProfile.isNull())
      mTooltipProfile = mProfile;
   GuiControlProfile* tip = mTooltipProfile;
   return tip && tip->getFont() ? tip : nullptr;
}

bool GuiControl::renderTooltip(Point2I cursorPos, const char* tipText)
{
   if (!mAwake)
      return false;
   const char* text = (tipText && tipText[0]) ? tipText : mTooltip;
   if (!text || !text[0])
      return false;
   if (!getRoot())
      return false;

   GuiControlProfile* tip = tooltipProfile();
   if (!tip)
      return false;
   GFont* font = tip->getFont();

   const S32 textWidth = (S32)font->getStrWidth((const UTF8*)text);
   const S32 fontHeight = (S32)font->getHeight();
   const Point2I boxSize(textWidth + 8, fontHeight + 4);
   const Point2I screen = Platform::getWindowSize();
   Point2I pos(cursorPos.x, cursorPos.y + 22);
   if (screen.x < cursorPos.x + textWidth + 13)
      pos.x = screen.x - textWidth - 13;
   if (screen.y < cursorPos.y + boxSize.y + 27)
      pos.y = cursorPos.y - boxSize.y - 5;

   const RectI oldClip = dglGetClipRect();
   const RectI box(pos, boxSize);
   dglSetClipRect(box);
   dglDrawRectFill(box, tip->mFillColor);
   dglDrawRect(box, tip->mBorderColor);
   dglSetBitmapModulation(ColorF(tip->mFontColors[0]));
   GuiControlProfile* own = mProfile;
   dglDrawText(font, pos + Point2I((boxSize.x - textWidth) / 2, (boxSize.y - fontHeight) / 2), (const UTF8*)text,
               own ? own->mFontColors : tip->mFontColors, 9);
   dglSetClipRect(oldClip);
   return true;
}

//---------------------------------------------------------------- editing and saving

void GuiControl::inspectPreApply()
{
   if (smDesignTime && smEditorHandle)
      smEditorHandle->controlInspectPreApply(this);
   if (mAwake && !isCanvas(this))
   {
      SimObjectPtr<GuiControl> alive(this);
      onSleep();
      if (!alive.isNull())
         mAwake = true;
   }
}

void GuiControl::inspectPostApply()
{
   if (mAwake && !isCanvas(this))
   {
      mAwake = false;
      onWake();
   }
   if (smDesignTime && smEditorHandle)
      smEditorHandle->controlInspectPostApply(this);
}

bool GuiControl::getCanSaveParent()
{
   for (GuiControl* walk = this; walk; walk = walk->getParent())
      if (!walk->mCanSave)
         return false;
   return true;
}

void GuiControl::write(Stream& stream, U32 tabStop, U32 flags)
{
   if (getCanSaveParent())
      Parent::write(stream, tabStop, flags);
}
