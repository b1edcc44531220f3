// The check box and the radio button.

#include "gui/buttons/guiCheckBoxCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

// Draws a box piece and a caption, and adds an optional third, inactive state to the base toggle.
// The mouse and click handlers first look at mUseInactiveState and run the base version when it is
// clear. In three-state mode the state is the pair mActive and mStateOn: the press only arms the
// box, and the release calls onAction, which steps the pair. The radio class changes nothing but
// the button type.
IMPLEMENT_CONOBJECT(GuiCheckBoxCtrl);
IMPLEMENT_CONOBJECT(GuiRadioCtrl);

GuiCheckBoxCtrl::GuiCheckBoxCtrl() : mUseInactiveState(false), mIndent(0)
{
   mBounds.extent.set(140, 30);
   mStateOn = false;
   mButtonType = ButtonTypeCheck;
}

GuiRadioCtrl::GuiRadioCtrl()
{
   // Runs after the check box constructor and so replaces the toggle type set there.
   mButtonType = ButtonTypeRadio;
}

void GuiCheckBoxCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("useInactiveState", TypeBool, Offset(mUseInactiveState, GuiCheckBoxCtrl));
}

void GuiCheckBoxCtrl::setStateOn(S32 state)
{
   if (!mUseInactiveState)
   {
      // Only zero is off here, so -1 turns a two-state box on.
      Parent::setStateOn(state != 0);
      return;
   }
   if (state < 0)
   {
      // The base setStateOn ignores an inactive button, so the state is written before the box is
      // deactivated.
      Parent::setStateOn(false);
      setActive(false);
   }
   else
   {
      // Activated first for the same reason: otherwise a positive state given to an inactive box
      // would be dropped.
      setActive(true);
      Parent::setStateOn(state > 0);
   }
}

const char* GuiCheckBoxCtrl::getScriptValue()
{
   // Mirrors the negative state that setStateOn accepts, so the third state can be told from plain
   // off.
   if (mUseInactiveState && !mActive)
      return "-1";
   return Parent::getScriptValue();
}

bool GuiCheckBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Builds the piece rectangles that onRender reads; the count is not kept, because onRender
   // checks the array's size itself.
   if (GuiControlProfile* profile = mProfile)
      profile->constructBitmapArray();
   return true;
}

void GuiCheckBoxCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mUseInactiveState)
   {
      Parent::onMouseDown(event);
      return;
   }
   // The three-state box clicks on the release, and hears the pointer
   // whether active or not.
   press();
}

void GuiCheckBoxCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mUseInactiveState)
   {
      Parent::onMouseUp(event);
      return;
   }
   if (!mouseUnlock())
      return;
   setUpdate();
   // onMouseLeave clears the held flag, so a release after the pointer has left does not click.
   if (mDepressed)
   {
      // The click's script may delete the box, and the held flag is still to be written below.
      SimObjectPtr<GuiCheckBoxCtrl> alive(this);
      onAction();
      if (alive.isNull())
         return;
   }
   mDepressed = false;
}

void GuiCheckBoxCtrl::onAction()
{
   if (!mUseInactiveState)
   {
      Parent::onAction();
      return;
   }
   // There is no active test as in the base version, because an inactive box must take the click
   // that turns it on.
   if (mButtonType == ButtonTypeCheck)
   {
      // off -> inactive -> on -> off; the active flag is written as it is.
      if (!mActive)
      {
         mActive = true;
         mStateOn = true;
      }
      else if (mStateOn)
         mStateOn = false;
      else
         mActive = false;
      // The variable holds only on or off, so the off and inactive states both write false.
      if (mConsoleVariable[0])
         Con::setBoolVariable(mConsoleVariable, mStateOn);
      // This mode does not reach the parent's onAction, so the command runs here, ahead of
      // onClick. A false result stops the method before it touches the box again.
      if (mConsoleCommand[0] && !evaluateCallback(mConsoleCommand))
         return;
   }
   setUpdate();
   callScript("onClick");
}

void GuiCheckBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const ColorI fontColor =
      profile->mFontColors[mMouseOver ? GuiControlProfile::ColorHL : GuiControlProfile::BaseColor];
   dglClearBitmapModulation();

   S32 textStart = mIndent;
   // With fewer than four pieces or no texture the box is left out and the caption starts at the
   // indent.
   if (profile->mBitmapArrayRects.size() >= 4 && profile->mTextureHandle.isValid())
   {
      // An active box that is on and held gives 1 + 2 = 3. An inactive one takes piece 2 whatever
      // its other flags, so the index stays within 0 to 3.
      const S32 index = !mActive ? 2 : (mStateOn ? 1 : 0) + (mDepressed ? 2 : 0);
      const RectI& piece0 = profile->mBitmapArrayRects[0];
      const RectI& piece = profile->mBitmapArrayRects[index];
      // Piece 0 sets the height for each state, so the box does not shift when its piece changes.
      // A 14 pixel piece in a 30 pixel control starts 8 pixels down.
      const Point2I at(offset.x + mIndent, offset.y + (mBounds.extent.y - piece0.extent.y) / 2);
      dglDrawBitmapSR(profile->mTextureHandle, at, piece);
      // With an indent of 4 and a piece 14 wide, the text starts at 4 + 14 + 2 = 20.
      textStart = mIndent + piece0.extent.x + 2;
   }

   if (mButtonText && mButtonText[0])
   {
      dglSetBitmapModulation(ColorF(fontColor));
      // The caption's width is the control's width less its height, wherever the text starts: 140
      // by 30 leaves 110.
      renderJustifiedText(Point2I(offset.x + textStart, offset.y),
                          Point2I(mBounds.extent.x - mBounds.extent.y, mBounds.extent.y), mButtonText);
   }
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiCheckBoxCtrl, setStateOn, void, 3, 3,
              "(state) Sets the control as active and updates siblings of the same group.@param state This argument "
              "may be a boolean value or an integer.state < 0: Parent::setStateOn(false), obj::setActive(false)\n"
              "state == 0 (or false): Parent::setStateOn(false), obj::setActive(true)\n"
              "state > 0 (or true): Parent::setStateOn(true), obj::setActive(true)")
{
   // The two words are matched in any letter case; other text is read as a number, so a word that
   // is not one counts as 0, or off.
   S32 state;
   if (!dStricmp(argv[2], "true"))
      state = 1;
   else if (!dStricmp(argv[2], "false"))
      state = 0;
   else
      state = dAtoi(argv[2]);
   object->setStateOn(state);
}
