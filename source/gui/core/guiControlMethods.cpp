// Script methods of GuiControl.

#include "console/console.h"
#include "gui/core/guiControl.h"

namespace
{
// Two signed 32-bit numbers take at most 11 characters each, so with the space and the terminator
// 24 of the 64 bytes suffice. The text lives in the console's return buffer, so a script method
// can return it directly.
const char* formatPoint(const Point2I& p)
{
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%d %d", p.x, p.y);
   return buffer;
}
}

// The two numbers are the least and greatest argument counts. They include the method name and the
// object, so a script's first own argument is argv[2] and one argument makes 3.
ConsoleMethod(GuiControl, setCanSave, void, 3, 3, "(bool canSave) Whether the control is written when its tree is saved.")
{
   object->setCanSave(dAtob(argv[2]));
}

ConsoleMethod(GuiControl, pointInControl, bool, 4, 4, "(int x, int y) True when the point (parent coordinates) is inside.")
{
   return object->pointInControl(Point2I(dAtoi(argv[2]), dAtoi(argv[3])));
}

ConsoleMethod(GuiControl, addGuiControl, void, 3, 3, "(GuiControl control) Adds the control as a child.")
{
   GuiControl* ctrl = dynamic_cast<GuiControl*>(Sim::findObject(argv[2]));
   // An unknown object, or one that is not a control, is ignored without a message.
   if (ctrl)
      object->addObject(ctrl);
}

ConsoleMethod(GuiControl, reorderChild, void, 4, 4, "(child1, child2) Puts child1 just before child2.")
{
   // Both arguments are read as numbers, so they must be ids, not object names. Nothing moves
   // unless both are controls.
   GuiControl* ctrl1 = dynamic_cast<GuiControl*>(Sim::findObject((SimObjectId)dAtoi(argv[2])));
   GuiControl* ctrl2 = dynamic_cast<GuiControl*>(Sim::findObject((SimObjectId)dAtoi(argv[3])));
   if (ctrl1 && ctrl2)
      object->reOrder(ctrl1, ctrl2);
}

ConsoleMethod(GuiControl, getParent, S32, 2, 2, "() The parent control's id, 0 when none.")
{
   GuiControl* parent = object->getParent();
   return parent ? (S32)parent->getId() : 0;
}

ConsoleMethod(GuiControl, setValue, void, 3, 3, "(string value) Sets the control's value.")
{
   // The base control's setScriptValue does nothing, so this has an effect only on controls that
   // supply their own.
   object->setScriptValue(argv[2]);
}

ConsoleMethod(GuiControl, getValue, const char*, 2, 2, "() The control's value.")
{
   const char* value = object->getScriptValue();
   // The base control has no value and gives null, which a script sees as an empty string.
   return value ? value : "";
}

ConsoleMethod(GuiControl, setActive, void, 3, 3, "(bool active) Makes the control take input or not.")
{
   // Turning a control off also takes its key focus away.
   object->setActive(dAtob(argv[2]));
}

ConsoleMethod(GuiControl, isActive, bool, 2, 2, "() Whether the control takes input.")
{
   return object->isActive();
}

ConsoleMethod(GuiControl, setVisible, void, 3, 3, "(bool visible) Shows or hides the control.")
{
   object->setVisible(dAtob(argv[2]));
}

ConsoleMethod(GuiControl, makeFirstResponder, void, 3, 3, "(bool isFirst) Takes or gives up key focus.")
{
   // False clears the focus only where the control's ancestors name it, so another control's focus
   // is left alone. True is ignored for a control that is asleep or hidden.
   object->makeFirstResponder(dAtob(argv[2]));
}

ConsoleMethod(GuiControl, isVisible, bool, 2, 2, "() Whether the control is shown.")
{
   return object->isVisible();
}

ConsoleMethod(GuiControl, isAwake, bool, 2, 2, "() Whether the control's tree is on screen.")
{
   return object->isAwake();
}

ConsoleMethod(GuiControl, setProfile, void, 3, 3, "(GuiControlProfile profile) Changes the control's profile.")
{
   GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject(argv[2]));
   // The old profile stays when the argument does not name a profile.
   if (profile)
      object->setControlProfile(profile);
}

ConsoleMethod(GuiControl, resize, void, 6, 6, "(int x, int y, int w, int h) Moves and sizes the control.")
{
   // The first pair is the position, the second the size.
   object->resize(Point2I(dAtoi(argv[2]), dAtoi(argv[3])), Point2I(dAtoi(argv[4]), dAtoi(argv[5])));
}

ConsoleMethod(GuiControl, getPosition, const char*, 2, 2, "() \"x y\" in the parent's coordinates.")
{
   return formatPoint(object->getPosition());
}

ConsoleMethod(GuiControl, getCenter, const char*, 2, 2, "() \"x y\" of the control's centre in the parent's coordinates.")
{
   const Point2I& ext = object->getExtent();
   // The halves are whole numbers, rounded down: a control at x 10 with width 101 has its centre
   // at 10 + 50 = 60.
   return formatPoint(object->getPosition() + Point2I(ext.x / 2, ext.y / 2));
}

ConsoleMethod(GuiControl, setCenter, void, 4, 4, "(int x, int y) Moves the control's centre to the point.")
{
   const Point2I& ext = object->getExtent();
   // Halves the size the same way as getCenter, so setting the centre just read leaves the control
   // in place: 60 - 50 = 10 for a width of 101.
   object->setPosition(Point2I(dAtoi(argv[2]) - ext.x / 2, dAtoi(argv[3]) - ext.y / 2));
}

ConsoleMethod(GuiControl, getGlobalCenter, const char*, 2, 2, "() \"x y\" of the control's centre on the canvas.")
{
   const Point2I& ext = object->getExtent();
   // Local (0, 0) is the control's own corner; converting it gives the canvas position, to which
   // half the size is added.
   return formatPoint(object->localToGlobalCoord(Point2I(0, 0)) + Point2I(ext.x / 2, ext.y / 2));
}

ConsoleMethod(GuiControl, getGlobalPosition, const char*, 2, 2, "() \"x y\" of the control's corner on the canvas.")
{
   return formatPoint(object->localToGlobalCoord(Point2I(0, 0)));
}

ConsoleMethod(GuiControl, setPositionGlobal, void, 4, 4, "(int x, int y) Moves the control's corner to a canvas point.")
{
   // In local coordinates the target point is the distance the corner must travel, and that
   // distance can be added to the position in the parent. With the corner at canvas (100, 50) and
   // position (20, 10), a target of (130, 60) gives (30, 10) and a new position of (50, 20).
   const Point2I offset = object->globalToLocalCoord(Point2I(dAtoi(argv[2]), dAtoi(argv[3])));
   object->storePosition(object->getPosition() + offset);
}

ConsoleMethod(GuiControl, setPosition, void, 4, 4, "(int x, int y) Stores the position (parent coordinates).")
{
   object->storePosition(Point2I(dAtoi(argv[2]), dAtoi(argv[3])));
}

ConsoleMethod(GuiControl, getExtent, const char*, 2, 2, "() \"width height\".")
{
   return formatPoint(object->getExtent());
}

ConsoleMethod(GuiControl, setExtent, void, 4, 4, "(int width, int height) Sizes the control.")
{
   object->setExtent(Point2I(dAtoi(argv[2]), dAtoi(argv[3])));
}

ConsoleMethod(GuiControl, getMinExtent, const char*, 2, 2, "() \"width height\" of the smallest size.")
{
   return formatPoint(object->getMinExtent());
}

ConsoleMethod(GuiControl, findHitControl, S32, 4, 4, "(int x, int y) Id of the control hit at the point.")
{
   GuiControl* hit = object->findHitControl(Point2I(dAtoi(argv[2]), dAtoi(argv[3])), -1);
   // An id of 0 tells the script that nothing was hit.
   return hit ? (S32)hit->getId() : 0;
}

ConsoleMethod(GuiControl, setFirstResponder, void, 2, 2, "() Gives the control key focus.")
{
   object->setFirstResponder();
}

ConsoleMethod(GuiControl, getScriptFile, const char*, 2, 2, "() The script file the control was made in.")
{
   StringTableEntry file = object->getScriptFile();
   // A control without a recorded file gives an empty string, not null.
   return file ? file : "";
}
