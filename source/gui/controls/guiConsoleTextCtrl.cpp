// The live expression view.

#include "gui/controls/guiConsoleTextCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiConsoleTextCtrl);

GuiConsoleTextCtrl::GuiConsoleTextCtrl() : mConsoleExpression(nullptr), mHasResult(false)
{
}

void GuiConsoleTextCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("GuiConsoleTextCtrl");
   addField("expression", TypeCaseString, Offset(mConsoleExpression, GuiConsoleTextCtrl));
   endGroup("GuiConsoleTextCtrl");
}

void GuiConsoleTextCtrl::setText(const char* expression)
{
   mConsoleExpression = expression ? StringTable->insert(expression, true) : nullptr;
   GuiControlProfile* profile = mProfile;
   if (profile)
      mFont = profile->mFont;
   setUpdate();
}

const char* GuiConsoleTextCtrl::getScriptValue()
{
   return mConsoleExpression ? mConsoleExpression : "";
}

void GuiConsoleTextCtrl::setScriptValue(const char* value)
{
   setText(value);
}

bool GuiConsoleTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mFont = profile ? profile->mFont : Resource<GFont>();
   return true;
}

void GuiConsoleTextCtrl::onSleep()
{
   // The "onSleep" script may delete the control; its destructor then
   // releases what is left.
   SimObjectPtr<GuiConsoleTextCtrl> alive(this);
   Parent::onSleep();
   if (alive.isNull())
      return;
   mFont = (ResourceObject*)nullptr;
}

void GuiConsoleTextCtrl::onPreRender()
{
   if (mConsoleExpression && mConsoleExpression[0])
   {
      // A script that ends without "return" has no result of its own (it
      // hands back whatever text the interpreter last held), so the value is
      // read back from $temp, emptied first so that an expression that does
      // not compile shows nothing rather than the last value.
      Con::setVariable("$temp", "");
      // The expression is script: it may delete the control.
      SimObjectPtr<GuiConsoleTextCtrl> alive(this);
      Con::evaluatef("$temp = %s;", mConsoleExpression);
      if (alive.isNull())
         return;
      mResult = Con::getVariable("$temp");
      mHasResult = true;
   }
   calcResize();
}

void GuiConsoleTextCtrl::calcResize()
{
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getObject();
   if (!mHasResult || !profile || !font)
      return;
   const S32 fontHeight = (S32)font->getHeight() + 4;
   if (profile->mAutoSizeWidth)
   {
      const S32 width = (S32)font->getStrWidth((const UTF8*)mResult.c_str()) + 4;
      resize(mBounds.point, Point2I(width, profile->mAutoSizeHeight ? fontHeight : mBounds.extent.y));
   }
   else if (profile->mAutoSizeHeight)
      resize(mBounds.point, Point2I(mBounds.extent.x, fontHeight));
}

void GuiConsoleTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   dglDrawRectFill(RectI(offset, mBounds.extent), ColorI(255, 255, 255, 255));
   dglDrawRect(offset, offset + mBounds.extent - Point2I(1, 1), ColorI(0, 0, 0, 0));

   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getObject();
   if (mHasResult && profile && font)
   {
      const S32 textWidth = (S32)font->getStrWidth((const UTF8*)mResult.c_str());
      S32 x = 2;
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         x = mBounds.extent.x - textWidth - 2;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         x = (mBounds.extent.x - textWidth) / 2;
      dglSetBitmapModulation(ColorF(profile->mFontColors[GuiControlProfile::BaseColor]));
      dglDrawText(font, offset + Point2I(x, 0), (const UTF8*)mResult.c_str(), profile->mFontColors, 9);
   }
   renderChildControls(offset, updateRect);
}
