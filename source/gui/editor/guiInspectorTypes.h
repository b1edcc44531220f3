#ifndef _KORVANE_GUIINSPECTORTYPES_H_
#define _KORVANE_GUIINSPECTORTYPES_H_

// Inspector rows by console type: each class binds itself to its type at
// start-up (the type's inspector class), and the inspector creates it by
// name for every field of that type. Enumerations and profiles get a
// drop-down, booleans a check box, file names and colours a text edit with
// a "..." button that calls the editor scripts' picker function.
//
// Enumeration and profile rows read and write element 0 and skip the
// inspect-apply hooks; the check box is not refreshed by a re-inspect.
// Picker commands carry the current value only as an escaped literal.

#include "console/simObjectPtr.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/editor/guiInspector.h"

class GuiPopUpMenuCtrl;

class GuiInspectorTypeEnum : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

protected:
   /// A registered drop-down showing the current value, or null.
   GuiPopUpMenuCtrl* makeMenu();
   /// The index the row reads and writes: element 0 of an array.
   const char* firstElement() const;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeEnum);
   static void consoleInit();

   GuiControl* constructEditControl() override;
   void updateValue(const char* value) override;
   void setData(const char* value) override;
   const char* getData() override;
};

class GuiInspectorTypeGuiProfile : public GuiInspectorTypeEnum
{
   typedef GuiInspectorTypeEnum Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeGuiProfile);
   static void consoleInit();

   GuiControl* constructEditControl() override;
};

class GuiInspectorTypeCheckBox : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeCheckBox);
   static void consoleInit();

   GuiControl* constructEditControl() override;
};

/// A text edit with a "..." picker button beside it.
class GuiInspectorTypeFileName : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

protected:
   SimObjectPtr<GuiButtonCtrl> mPickerButton;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeFileName);
   static void consoleInit();

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   GuiControl* constructEditControl() override;
   GuiButtonCtrl* getPickerButton() const { return mPickerButton; }
};

class GuiInspectorTypeColor : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

protected:
   StringTableEntry mColorPickerFunction;
   SimObjectPtr<GuiButtonCtrl> mPickerButton;

public:
   GuiInspectorTypeColor();
   DECLARE_CONOBJECT(GuiInspectorTypeColor);

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   GuiControl* constructEditControl() override;
   GuiButtonCtrl* getPickerButton() const { return mPickerButton; }
};

class GuiInspectorTypeColorI : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   GuiInspectorTypeColorI();
   DECLARE_CONOBJECT(GuiInspectorTypeColorI);
   static void consoleInit();
};

class GuiInspectorTypeColorF : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   GuiInspectorTypeColorF();
   DECLARE_CONOBJECT(GuiInspectorTypeColorF);
   static void consoleInit();
};

#endif
