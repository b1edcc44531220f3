// libFuzzer target for input over the controls: a screen of the common
// control kinds on a canvas (no drawing), then random touches, pointer
// moves and buttons, wheel steps, keys and pre-render passes routed through
// the canvas as the platform's records are. Every script callback and
// command of the controls may, as the input chooses, delete the control
// that raised it, another control, or the whole screen: the engine must
// never touch a control after a script deleted it. Every input must finish
// without a crash, a hang, a leak or a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gui/core/guiCanvas.h"
#include "guiFuzzSetup.h"
#include "platform/event.h"
#include "platformLinux/linuxInputEvents.h"

namespace
{
GuiControlProfile* gProfile = nullptr;

// The callbacks hand each raising control to fuzzNotice, which deletes what
// $Fuzz::mode asks for: 1 the control itself, 2 the control named by
// $Fuzz::victim, 3 the whole screen.
const char* const CallbackScript =
   "function fuzzNotice(%this)"
   "{"
   "   if ($Fuzz::mode == 1 && isObject(%this)) %this.delete();"
   "   else if ($Fuzz::mode == 2 && isObject($Fuzz::victim)) $Fuzz::victim.delete();"
   "   else if ($Fuzz::mode == 3 && isObject(FuzzScreen)) FuzzScreen.delete();"
   "}"
   "function GuiControl::onAction(%this) { fuzzNotice(%this); }"
   "function GuiControl::onWake(%this) { if ($Fuzz::lifeToo) fuzzNotice(%this); }"
   "function GuiControl::onSleep(%this) { if ($Fuzz::lifeToo) fuzzNotice(%this); }"
   "function GuiControl::onDialogPush(%this) { fuzzNotice(%this); }"
   "function GuiControl::onDialogPop(%this) { fuzzNotice(%this); }"
   "function GuiButtonBaseCtrl::onClick(%this) { fuzzNotice(%this); }"
   "function GuiButtonBaseCtrl::onMouseEnter(%this) { fuzzNotice(%this); }"
   "function GuiButtonBaseCtrl::onMouseLeave(%this) { fuzzNotice(%this); }"
   "function GuiButtonBaseCtrl::onRightClick(%this) { fuzzNotice(%this); }"
   "function GuiTextListCtrl::onSelect(%this, %a, %b) { fuzzNotice(%this); }"
   "function GuiTextListCtrl::onDeleteKey(%this, %id) { fuzzNotice(%this); }"
   "function GuiArrayCtrl::onRightMouseDown(%this, %a, %b, %c) { fuzzNotice(%this); }"
   "function GuiPopUpMenuCtrl::onSelect(%this, %id, %text) { fuzzNotice(%this); }"
   "function GuiPopUpMenuCtrl::onCancel(%this) { fuzzNotice(%this); }"
   "function GuiPopUpMenuCtrlEx::onSelect(%this, %id, %text) { fuzzNotice(%this); }"
   "function GuiPopUpMenuCtrlEx::onCancel(%this) { fuzzNotice(%this); }"
   "function GuiPopUpMenuCtrlEx::onHotTrackItem(%this, %id) { fuzzNotice(%this); }"
   "function GuiListBoxCtrl::onSelect(%this, %i, %t) { fuzzNotice(%this); }"
   "function GuiListBoxCtrl::onUnSelect(%this, %i, %t) { fuzzNotice(%this); }"
   "function GuiListBoxCtrl::onDoubleClick(%this) { fuzzNotice(%this); }"
   "function GuiListBoxCtrl::onMouseDragged(%this) { fuzzNotice(%this); }"
   "function GuiSliderCtrl::onMouseDragged(%this) { fuzzNotice(%this); }"
   "function GuiTextEditCtrl::onValidate(%this) { fuzzNotice(%this); }"
   "function GuiTextEditCtrl::onReturn(%this) { fuzzNotice(%this); }"
   "function GuiTextEditCtrl::onTabComplete(%this, %shift) { fuzzNotice(%this); }"
   "function GuiMLTextCtrl::onResize(%this, %w, %h) { fuzzNotice(%this); }"
   "function GuiMLTextCtrl::onURL(%this, %url) { fuzzNotice(%this); }"
   "function GuiMouseEventCtrl::onMouseDown(%this, %m, %p, %c) { fuzzNotice(%this); }"
   "function GuiMouseEventCtrl::onMouseUp(%this, %m, %p, %c) { fuzzNotice(%this); }"
   "function GuiMouseEventCtrl::onMouseDragged(%this, %m, %p, %c) { fuzzNotice(%this); }"
   "function GuiMouseEventCtrl::onMouseEnter(%this, %m, %p, %c) { fuzzNotice(%this); }"
   "function GuiTabBookCtrl::onTabSelected(%this, %text) { fuzzNotice(%this); }"
   "function GuiRolloutCtrl::onCollapsed(%this) { fuzzNotice(%this); }"
   "function GuiRolloutCtrl::onExpanded(%this) { fuzzNotice(%this); }"
   "function GuiScriptNotifyCtrl::onResize(%this) { fuzzNotice(%this); }"
   "function GuiScriptNotifyCtrl::onChildResized(%this, %c) { fuzzNotice(%this); }"
   "function GuiScriptNotifyCtrl::onParentResized(%this) { fuzzNotice(%this); }"
   "function GuiScriptNotifyCtrl::onGainFirstResponder(%this) { fuzzNotice(%this); }"
   "function GuiScriptNotifyCtrl::onLoseFirstResponder(%this) { fuzzNotice(%this); }";

// Seventeen kinds of control on a 320 x 480 screen, overlapping where they
// meet, each with commands that call back too. The script runs outside any
// function, so its loops count in a global.
const char* const ScreenScript =
   "new GuiControl(FuzzScreen) { profile = FuzzProfile; extent = \"320 480\"; };"
   "FuzzScreen.add(new GuiButtonCtrl(FuzzButton) { profile = FuzzProfile; position = \"0 0\"; extent = \"80 30\";"
   "   text = \"push\"; useMouseEvents = true; accelerator = \"b\"; command = \"fuzzNotice(FuzzButton);\"; });"
   "FuzzScreen.add(new GuiCheckBoxCtrl(FuzzCheck) { profile = FuzzProfile; position = \"80 0\"; extent = \"80 30\";"
   "   useInactiveState = true; command = \"fuzzNotice(FuzzCheck);\"; });"
   "FuzzScreen.add(new GuiRadioCtrl(FuzzRadio) { profile = FuzzProfile; position = \"160 0\"; extent = \"80 30\"; groupNum = 1; });"
   // In the top right corner, a text edit whose validate deletes what holds
   // it, above two drop-downs in that holder: opening either takes the key
   // focus from the edit, which then deletes the drop-down while it opens.
   "FuzzScreen.add(new GuiControl(FuzzHolder) { profile = FuzzProfile; position = \"240 0\"; extent = \"80 60\"; });"
   "FuzzHolder.add(new GuiTextEditCtrl(FuzzHeldEdit) { profile = FuzzProfile; extent = \"80 20\";"
   "   validate = \"if (isObject(FuzzHolder)) FuzzHolder.delete();\"; });"
   "FuzzHolder.add(new GuiPopUpMenuCtrl(FuzzHeldDrop) { profile = FuzzProfile; position = \"0 20\"; extent = \"80 20\"; });"
   "FuzzHolder.add(new GuiPopUpMenuCtrlEx(FuzzHeldDropEx) { profile = FuzzProfile; position = \"0 40\"; extent = \"80 20\"; });"
   "for ($Fuzz::i = 0; $Fuzz::i < 5; $Fuzz::i++) { FuzzHeldDrop.add(\"held\" SPC $Fuzz::i, $Fuzz::i);"
   "   FuzzHeldDropEx.add(\"held\" SPC $Fuzz::i, $Fuzz::i); }"
   "FuzzScreen.add(new GuiTextEditCtrl(FuzzEdit) { profile = FuzzProfile; position = \"0 30\"; extent = \"160 24\";"
   "   command = \"fuzzNotice(FuzzEdit);\"; altCommand = \"fuzzNotice(FuzzEdit);\"; escapeCommand = \"fuzzNotice(FuzzEdit);\";"
   "   validate = \"fuzzNotice(FuzzEdit);\"; tabComplete = true; historySize = 4; });"
   "FuzzScreen.add(new GuiScrollCtrl(FuzzScroll) { profile = FuzzProfile; position = \"0 60\"; extent = \"160 80\";"
   "   vScrollBar = \"dynamic\"; hScrollBar = \"dynamic\"; });"
   "FuzzScroll.add(new GuiTextListCtrl(FuzzList) { profile = FuzzProfile; command = \"fuzzNotice(FuzzList);\";"
   "   altCommand = \"fuzzNotice(FuzzList);\"; });"
   "for ($Fuzz::i = 0; $Fuzz::i < 12; $Fuzz::i++) FuzzList.addRow($Fuzz::i, \"row\" SPC $Fuzz::i TAB $Fuzz::i);"
   "FuzzScreen.add(new GuiPopUpMenuCtrl(FuzzDrop) { profile = FuzzProfile; position = \"160 60\"; extent = \"100 20\";"
   "   command = \"fuzzNotice(FuzzDrop);\"; });"
   "for ($Fuzz::i = 0; $Fuzz::i < 6; $Fuzz::i++) FuzzDrop.add(\"entry\" SPC $Fuzz::i, $Fuzz::i);"
   "FuzzScreen.add(new GuiPopUpMenuCtrlEx(FuzzDropEx) { profile = FuzzProfile; position = \"160 90\"; extent = \"100 20\"; });"
   "FuzzDropEx.addCategory(\"kind\"); FuzzDropEx.add(\"one\", 1); FuzzDropEx.add(\"two|255|0|0\", 2);"
   "FuzzScreen.add(new GuiListBoxCtrl(FuzzListBox) { profile = FuzzProfile; position = \"0 140\"; extent = \"160 60\";"
   "   allowMultipleSelections = true; altCommand = \"fuzzNotice(FuzzListBox);\"; });"
   "for ($Fuzz::i = 0; $Fuzz::i < 5; $Fuzz::i++) FuzzListBox.addItem(\"item\" SPC $Fuzz::i);"
   "FuzzScreen.add(new GuiSliderCtrl(FuzzSlider) { profile = FuzzProfile; position = \"160 140\"; extent = \"160 30\";"
   "   range = \"0 10\"; ticks = 5; command = \"fuzzNotice(FuzzSlider);\"; altCommand = \"fuzzNotice(FuzzSlider);\"; });"
   "FuzzScreen.add(new GuiColorPickerCtrl(FuzzPicker) { profile = FuzzProfile; position = \"160 170\"; extent = \"80 60\";"
   "   displayMode = \"HorizColor\"; command = \"fuzzNotice(FuzzPicker);\"; altCommand = \"fuzzNotice(FuzzPicker);\"; });"
   "FuzzScreen.add(new GuiMLTextEditCtrl(FuzzMarkup) { profile = FuzzProfile; position = \"0 200\"; extent = \"160 60\";"
   "   escapeCommand = \"fuzzNotice(FuzzMarkup);\"; });"
   "FuzzMarkup.setText(\"<a:one>link</a> and <just:center>text\\nof two lines\");"
   "FuzzScreen.add(new GuiWindowCtrl(FuzzWindow) { profile = FuzzProfile; position = \"160 230\"; extent = \"160 100\";"
   "   text = \"window\"; canClose = true; canMinimize = true; canMaximize = true; closeCommand = \"fuzzNotice(FuzzWindow);\"; });"
   "FuzzWindow.add(new GuiTextEditSliderCtrl(FuzzEditSlider) { profile = FuzzProfile; position = \"4 24\"; extent = \"100 20\";"
   "   range = \"0 5\"; increment = 1; command = \"fuzzNotice(FuzzEditSlider);\"; });"
   "FuzzScreen.add(new GuiMouseEventCtrl(FuzzMouse) { profile = FuzzProfile; position = \"0 260\"; extent = \"80 60\"; });"
   "FuzzScreen.add(new GuiTabBookCtrl(FuzzTabs) { profile = FuzzProfile; position = \"80 260\"; extent = \"80 80\"; });"
   "FuzzTabs.add(new GuiTabPageCtrl() { profile = FuzzProfile; text = \"a\"; });"
   "FuzzTabs.add(new GuiTabPageCtrl() { profile = FuzzProfile; text = \"b\"; });"
   "FuzzScreen.add(new GuiScriptNotifyCtrl(FuzzNotify) { profile = FuzzProfile; position = \"0 340\"; extent = \"160 60\";"
   "   horizSizing = \"width\"; onResize = true; onChildResized = true; onGainFirstResponder = true;"
   "   onLoseFirstResponder = true; });"
   "FuzzNotify.add(new GuiRolloutCtrl(FuzzRollout) { profile = FuzzProfile; extent = \"160 60\"; caption = \"roll\"; });"
   "FuzzRollout.add(new GuiTextCtrl(FuzzLabel) { profile = FuzzProfile; extent = \"100 20\"; text = \"label\"; });"
   "FuzzScreen.add(new DbgFileView(FuzzFileView) { profile = FuzzProfile; position = \"160 340\"; extent = \"160 100\"; });"
   // Along the bottom, containers that place their children themselves,
   // with a child whose scripts hear every size change.
   "FuzzScreen.add(new GuiStackControl(FuzzStack) { profile = FuzzProfile; position = \"0 440\"; extent = \"160 40\"; });"
   "FuzzStack.add(new GuiScriptNotifyCtrl(FuzzStackNotify) { profile = FuzzProfile; extent = \"160 20\";"
   "   onResize = true; onParentResized = true; });"
   "FuzzStack.add(new GuiButtonCtrl(FuzzStackButton) { profile = FuzzProfile; extent = \"160 20\"; text = \"stacked\"; });"
   "FuzzScreen.add(new GuiPaneControl(FuzzPane) { profile = FuzzProfile; position = \"160 440\"; extent = \"160 40\";"
   "   caption = \"pane\"; collapsable = true; });"
   "FuzzPane.add(new GuiScriptNotifyCtrl(FuzzPaneNotify) { profile = FuzzProfile; extent = \"160 40\";"
   "   horizSizing = \"width\"; vertSizing = \"height\"; onResize = true; onParentResized = true; });";

const char* const Victims[] = {"FuzzButton", "FuzzCheck", "FuzzEdit",   "FuzzScroll", "FuzzList",
                               "FuzzDrop",   "FuzzDropEx", "FuzzListBox", "FuzzSlider", "FuzzPicker",
                               "FuzzMarkup", "FuzzWindow", "FuzzMouse",   "FuzzTabs",   "FuzzNotify"};

/// Keys the controls act on (looked up by name at start-up), then any code.
const char* const KeyNames[] = {"return", "escape", "tab",      "backspace", "delete", "up",    "down", "left",
                                "right",  "home",   "end",      "pageup",    "pagedown", "space", "b"};
const U32 KeyCount = sizeof(KeyNames) / sizeof(KeyNames[0]);
U16 gKeys[KeyCount];

/// Empties the canvas (the screen, popups and dialogs left open), then
/// deletes the controls made but never placed (the screen script goes on
/// after a wake script deleted the control it was filling): nothing of one
/// input is left for the next, nor for the exit.
void clearCanvas()
{
   while (Canvas && Canvas->size())
      static_cast<GuiControl*>(Canvas->last())->deleteObject();
   Con::evaluate("if (isObject(FuzzScreen)) FuzzScreen.delete();", false);
   for (U32 i = Sim::gGuiGroup ? Sim::gGuiGroup->size() : 0; i-- > 0;)
      if (i < Sim::gGuiGroup->size() && Sim::gGuiGroup->at(i) != Canvas)
         Sim::gGuiGroup->at(i)->deleteObject();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   gProfile = fuzzSupport::initWithTextProfile(12);
   gProfile->assignName("FuzzProfile");
   gProfile->mModal = true;
   gProfile->mCanKeyFocus = true;
   gProfile->mTabable = true;
   Canvas = new GuiCanvas;
   if (!Canvas->registerObject("Canvas"))
      std::abort();
   Con::evaluate(CallbackScript, false);
   for (U32 i = 0; i < KeyCount; i++)
      gKeys[i] = plat::InputEvents::keyCodeForName(KeyNames[i]);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   fuzzSupport::GuiFuzzInput in{data, size};
   // The first byte says whether wake and sleep call back too.
   Con::setIntVariable("$Fuzz::lifeToo", in.next() & 1);
   Con::setIntVariable("$Fuzz::mode", 0);
   Con::evaluate(ScreenScript, false);
   if (GuiControl* screen = dynamic_cast<GuiControl*>(Sim::findObject("FuzzScreen")))
      Canvas->setContentControl(screen);

   for (U32 steps = 0; in.more() && steps < 400; steps++)
   {
      // Each record is one event of the dispatch.
      Sim::CallScope scope;
      const U8 op = in.next();
      const S32 x = (S32)in.next() * 330 / 256 - 5;
      const S32 y = (S32)in.next() * 490 / 256 - 5;
      switch (op % 12)
      {
      case 0:
      case 1:
      case 2:
         fuzzSupport::postTouch((U8)(op % 3 == 0 ? TouchDown : op % 3 == 1 ? TouchMove : TouchUp), x, y);
         break;
      case 3:
         fuzzSupport::postPointerMove(x, y, (U8)(op >> 4));
         break;
      case 4:
         fuzzSupport::postInput(MouseDeviceType, plat::InputEvents::ButtonEventType,
                   (U16)(plat::InputEvents::PointerButton0 + (x & 1)), y & 1 ? 1.0f : 0.0f, y & 1 ? SI_MAKE : SI_BREAK,
                   0, (U8)(op >> 4));
         break;
      case 5:
         fuzzSupport::postInput(MouseDeviceType, (U16)(plat::InputEvents::XAxis + (x & 1)), 0, (F32)(y - 240) / 8.0f, SI_MOVE, 0,
                   0);
         break;
      case 6:
         fuzzSupport::postInput(MouseDeviceType, plat::InputEvents::ZAxis, 0, x & 1 ? 1.0f : -1.0f, SI_MOVE, 0, 0);
         break;
      case 7:
      case 8:
      {
         const U16 key = x < 240 ? gKeys[(U32)(x < 0 ? 0 : x) % KeyCount] : (U16)(y & 0xFF);
         const U8 action = op % 12 == 7 ? (U8)SI_MAKE : (y & 1 ? (U8)SI_BREAK : (U8)plat::InputEvents::ActionRepeat);
         fuzzSupport::postInput(KeyboardDeviceType, plat::InputEvents::KeyEventType, key, action == SI_BREAK ? 0.0f : 1.0f, action,
                   (U16)(x & 0x7F), (U8)(op >> 4));
         break;
      }
      case 9:
         Canvas->preRender();
         break;
      case 10:
         // What the next callbacks delete.
         Con::setIntVariable("$Fuzz::mode", x & 3);
         Con::setVariable("$Fuzz::victim", Victims[(U32)y % (sizeof(Victims) / sizeof(Victims[0]))]);
         break;
      default:
         // A fresh screen, or script calls that raise callbacks directly.
         Con::setIntVariable("$Fuzz::row", y % 12);
         if (x & 1)
            Con::evaluate("if (isObject(FuzzHeldDropEx)) FuzzHeldDropEx.forceOnAction();"
                          "if (isObject(FuzzDrop)) FuzzDrop.forceOnAction();"
                          "if (isObject(FuzzList)) FuzzList.setSelectedRow($Fuzz::row);"
                          "if (isObject(FuzzListBox)) FuzzListBox.setCurSelRange(0, 4);",
                          false);
         else if (!Sim::findObject("FuzzScreen"))
         {
            clearCanvas();
            Con::evaluate(ScreenScript, false);
            if (GuiControl* screen = dynamic_cast<GuiControl*>(Sim::findObject("FuzzScreen")))
               Canvas->setContentControl(screen);
         }
         break;
      }
   }
   Con::setIntVariable("$Fuzz::mode", 0);
   clearCanvas();
   Con::clearLog();
   return 0;
}
