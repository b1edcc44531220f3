#ifndef _KORVANE_GUICONSOLETEXTCTRL_H_
#define _KORVANE_GUICONSOLETEXTCTRL_H_

// A live view of a script expression: every frame the expression is
// evaluated (into $temp) and its value drawn on a white box.

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

#include <string>

class GuiConsoleTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

protected:
   StringTableEntry mConsoleExpression;
   /// The last value, and whether the expression has given one yet.
   std::string mResult;
   bool mHasResult;
   Resource<GFont> mFont;

   void calcResize();

public:
   GuiConsoleTextCtrl();
   DECLARE_CONOBJECT(GuiConsoleTextCtrl);
   static void initPersistFields();

   /// The expression (interned; none for null); the font is taken anew.
   void setText(const char* expression);
   const char* getResult() const { return mHasResult ? mResult.c_str() : nullptr; }

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
};

#endif
