#ifndef _KORVANE_GUITEXTCTRL_H_
#define _KORVANE_GUITEXTCTRL_H_

// A label: one line of text in its profile's font and colour, justified in
// its rectangle. The text comes from the `text` field, from a string id in
// the control's language table, or from a bound console variable the label
// follows every frame. Windows, tab pages, drop-down lists and text edits
// build on it and share its buffer.

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

class GuiTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum
   {
      MAX_STRING_LENGTH = 1024
   };

protected:
   StringTableEntry mInitialText;
   StringTableEntry mInitialTextID;
   char mText[MAX_STRING_LENGTH + 1];
   S32 mMaxStrLen;
   Resource<GFont> mFont;
   /// Cleared while waking takes the bound variable's value cut to
   /// `maxLength`: the cut is the label's, the variable keeps its value.
   bool mWritesVariable;

   /// The profile's auto-size rule: (text width, font height + 4) on the
   /// axes it names; the position stays.
   void autoSize();

   static bool setTextProperty(void* object, const char* data);
   static const char* getTextProperty(void* object, const char* data);

public:
   GuiTextCtrl();
   ~GuiTextCtrl() override;
   DECLARE_CONOBJECT(GuiTextCtrl);
   static void initPersistFields();

   bool onAdd() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   /// Follows the bound variable when its value differs (ignoring case).
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;

   /// Up to 1024 characters of text (null keeps the buffer); nothing
   /// without a profile. Auto-sizes and writes the bound variable (except
   /// with the cut value taken at wake).
   virtual void setText(const char* text);
   /// The language table's string of that id, when there is one.
   virtual void setTextID(S32 id);
   /// The id read from the named console variable; nothing when undefined.
   virtual void setTextID(const char* id);

   const char* getText() const { return mText; }
   S32 getMaxLength() const { return mMaxStrLen; }
};

#endif
