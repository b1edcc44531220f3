// libFuzzer target for script callbacks that pull the screen apart while
// the controls handle input. A screen holds one or more of every control
// class that takes input or calls back (buttons of every kind, text and
// markup edits, lists, drop-downs, sliders, pickers, windows, tab books,
// rollouts, stacks, panes, forms, frame sets, arrays, menus, the inspector,
// the GUI editor, graphs, the scene window, ...). Every script callback of
// every control, every command and every validate text runs one action the
// input chose for that callback: delete the control, its parent, the
// screen or another control; move the key focus; push or pop a dialog;
// rebuild the screen; or, from "onRemove" as from any other callback, hand
// a control to another group. The input then sends keys and typed text,
// touches and taps, pointer moves, drags and presses of the three buttons,
// wheel steps and pre-render passes through the canvas as the platform's
// records reach it, and calls the scripts' own openers (drop-downs, menus,
// selections). Every input must end without a crash, a hang, a leak or a
// sanitizer report.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dgl/gBitmap.h"
#include "gui/core/guiCanvas.h"
#include "guiFuzzSetup.h"
#include "platform/event.h"
#include "platform/platformApp.h"
#include "platformLinux/linuxInputEvents.h"

namespace
{
/// Every callback a control may raise, each defined once for the whole
/// control tree (the GuiControl namespace), so every class reaches it.
const char* const Callbacks[] = {
   "onAction", "onAdd", "onAddNewCtrl", "onAddNewCtrlSet", "onAddSelected", "onAddSelection", "onCancel",
   "onChildAdded", "onChildRemoved", "onChildResized", "onClearSelected", "onClearSelection", "onClick",
   "onCollapsed", "onControlDragEnter", "onControlDragExit", "onControlDragged", "onControlDropped",
   "onControlInspectPostApply", "onControlInspectPreApply", "onDelete", "onDeleteKey", "onDeleteSelection",
   "onDialogPop", "onDialogPush", "onDoubleClick", "onExpanded", "onExtentChange", "onGainFirstResponder",
   "onHotTrackItem", "onInputEvent", "onInspect", "onInstantGroupSelected", "onKeyDown", "onLoseFirstResponder",
   "onMenuItemSelect", "onMenuSelect", "onMouseDown", "onMouseDragged", "onMouseEnter", "onMouseInMenu",
   "onMouseLeave", "onMouseMove", "onMouseUp", "onMouseWheelDown", "onMouseWheelUp", "onParentResized",
   "onPlotPointAdded", "onPlotPointChangedMove", "onPlotPointChangedUp", "onPlotPointInserted",
   "onPlotPointRemoved", "onPlotPointSelected", "onPlotPointSelectedMouseDown", "onPostEdit",
   "onPostSelectionNudged", "onPreEdit", "onPreSelectionNudged", "onRemove", "onRemoveSelected",
   "onRemoveSelection", "onResize", "onReturn", "onRightClick", "onRightMouseDown", "onRightMouseDragged",
   "onRightMouseUp", "onSelect", "onSelectionMoved", "onSelectionParentChange", "onSetSelected", "onSleep",
   "onSubmenuSelect", "onTabComplete", "onTabSelected", "onTick", "onTrashSelection", "onUnSelect", "onURL",
   "onValidate", "onWake",
   // The names the command fields and validate texts below report under.
   "command", "altCommand", "validate", "escapeCommand", "closeCommand"};
const U32 CallbackCount = sizeof(Callbacks) / sizeof(Callbacks[0]);

/// What a callback does (fuzzAct): 0 nothing, 1 delete the control, 2 its
/// parent, 3 the screen, 4 the victim, 5 give the victim the key focus,
/// 6 push the dialog, 7 pop it, 8 rebuild the screen, 9 hand the control
/// to the other group, 10 hand the victim to it. Each action costs one of a
/// budget renewed with every input, and callbacks raised by an action's
/// own callbacks act only two deep, so that no input runs for ever.
const char* const ActionScript =
   "function fuzzAct(%this, %name)"
   "{"
   "   %a = $Fuzz::act[%name];"
   "   if (%a $= \"\") %a = $Fuzz::mode;"
   "   if (%a == 0 || $Fuzz::budget <= 0 || $Fuzz::depth >= 2) return;"
   "   $Fuzz::budget--;"
   "   $Fuzz::depth++;"
   "   if (%a == 1) { if (isObject(%this)) %this.delete(); }"
   "   else if (%a == 2) { if (isObject(%this)) { %p = %this.getGroup(); if (isObject(%p) && %p != Canvas.getId() && %p != GuiGroup.getId()) %p.delete(); } }"
   "   else if (%a == 3) { if (isObject(FuzzScreen)) FuzzScreen.delete(); }"
   "   else if (%a == 4) { if (isObject($Fuzz::victim)) $Fuzz::victim.delete(); }"
   "   else if (%a == 5) { if (isObject($Fuzz::victim)) $Fuzz::victim.makeFirstResponder(true); }"
   "   else if (%a == 6) { if (isObject(FuzzDialog)) Canvas.pushDialog(FuzzDialog, $Fuzz::layer); }"
   "   else if (%a == 7) { if (isObject(FuzzDialog)) Canvas.popDialog(FuzzDialog); }"
   "   else if (%a == 8) fuzzRebuild();"
   "   else if (%a == 9) { if (isObject(%this) && isObject($Fuzz::other)) $Fuzz::other.add(%this); }"
   "   else if (%a == 10) { if (isObject($Fuzz::victim) && isObject($Fuzz::other)) $Fuzz::other.add($Fuzz::victim); }"
   "   $Fuzz::depth--;"
   "}"
   "function fuzzRebuild()"
   "{"
   "   if (isObject(FuzzScreen)) FuzzScreen.delete();"
   "   fuzzBuild();"
   "   if (isObject(FuzzScreen)) Canvas.setContent(FuzzScreen);"
   "}";

// The screen, 640 x 480 in cells of 80 x 80: what each control needs to take
// input (entries, rows, menus, plots, a root to edit, a target to inspect)
// and commands that report to fuzzAct. A dialog and a spare group (not on
// the canvas) are made beside it.
const char* const BuildScript =
   "function fuzzCell(%i) { return (%i % 8) * 80 SPC mFloor(%i / 8) * 80; }"
   "function fuzzAdd(%i, %ctrl)"
   "{"
   "   if (!isObject(%ctrl)) return 0;"
   "   %ctrl.position = fuzzCell(%i);"
   "   if (isObject(FuzzScreen)) FuzzScreen.add(%ctrl);"
   "   return %ctrl;"
   "}"
   "function fuzzCommands(%ctrl)"
   "{"
   "   if (!isObject(%ctrl)) return;"
   "   %ctrl.command = \"fuzzAct($ThisControl, \\\"command\\\");\";"
   "   %ctrl.altCommand = \"fuzzAct($ThisControl, \\\"altCommand\\\");\";"
   "}"
   "function fuzzBuild()"
   "{"
   "   if (!isObject(FuzzSpare)) new GuiControl(FuzzSpare) { profile = FuzzProfile; extent = \"80 80\"; };"
   "   if (!isObject(FuzzDialog))"
   "   {"
   "      new GuiControl(FuzzDialog) { profile = FuzzProfile; position = \"160 160\"; extent = \"160 120\"; };"
   "      FuzzDialog.add(new GuiButtonCtrl(FuzzDialogButton) { profile = FuzzProfile; extent = \"80 30\"; text = \"ok\"; });"
   "      fuzzCommands(FuzzDialogButton);"
   "      FuzzDialog.add(new GuiTextEditCtrl(FuzzDialogEdit) { profile = FuzzProfile; position = \"0 40\"; extent = \"160 20\";"
   "         validate = \"fuzzAct(FuzzDialogEdit, \\\"validate\\\");\"; });"
   "      FuzzDialog.add(new GuiPopUpMenuCtrl(FuzzDialogDrop) { profile = FuzzProfile; position = \"0 70\"; extent = \"100 20\"; });"
   "      if (isObject(FuzzDialogDrop)) { FuzzDialogDrop.add(\"a\", 1); FuzzDialogDrop.add(\"b\", 2); }"
   // The control that takes every input (and the pointer lock) while it is
   // awake: only while the dialog is up.
   "      FuzzDialog.add(new GuiInputCtrl(FuzzInput) { profile = FuzzProfile; position = \"100 0\"; extent = \"60 30\"; });"
   "   }"
   "   new GuiControl(FuzzScreen) { profile = FuzzProfile; extent = \"640 480\"; };"
   "   %c = fuzzAdd(0, new GuiButtonCtrl(FuzzButton) { profile = FuzzProfile; extent = \"80 30\"; text = \"push\";"
   "      useMouseEvents = true; accelerator = \"b\"; });"
   "   fuzzCommands(%c);"
   "   %c = fuzzAdd(1, new GuiCheckBoxCtrl(FuzzCheck) { profile = FuzzProfile; extent = \"80 30\"; useInactiveState = true; });"
   "   fuzzCommands(%c);"
   "   fuzzAdd(2, new GuiRadioCtrl(FuzzRadio) { profile = FuzzProfile; extent = \"80 30\"; groupNum = 1; });"
   "   fuzzAdd(3, new GuiBitmapButtonCtrl(FuzzBitmapButton) { profile = FuzzProfile; extent = \"80 30\"; });"
   "   fuzzCommands(FuzzBitmapButton);"
   "   fuzzAdd(4, new GuiBitmapButtonTextCtrl(FuzzBitmapTextButton) { profile = FuzzProfile; extent = \"80 30\"; text = \"b\"; });"
   "   fuzzAdd(5, new GuiBorderButtonCtrl(FuzzBorderButton) { profile = FuzzProfile; extent = \"80 30\"; });"
   "   fuzzAdd(6, new GuiIconButtonCtrl(FuzzIconButton) { profile = FuzzProfile; extent = \"80 30\"; text = \"i\"; });"
   "   fuzzAdd(7, new guiK2DObjectCtrl(FuzzObjectButton) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   %c = fuzzAdd(8, new GuiTextEditCtrl(FuzzEdit) { profile = FuzzProfile; extent = \"80 24\"; tabComplete = true;"
   "      historySize = 4; validate = \"fuzzAct(FuzzEdit, \\\"validate\\\");\";"
   "      escapeCommand = \"fuzzAct(FuzzEdit, \\\"escapeCommand\\\");\"; });"
   "   fuzzCommands(%c);"
   "   %c = fuzzAdd(9, new GuiTextEditSliderCtrl(FuzzEditSlider) { profile = FuzzProfile; extent = \"80 20\"; range = \"0 5\";"
   "      increment = 1; });"
   "   fuzzCommands(%c);"
   "   %c = fuzzAdd(10, new GuiMLTextEditCtrl(FuzzMarkupEdit) { profile = FuzzProfile; extent = \"80 60\";"
   "      escapeCommand = \"fuzzAct(FuzzMarkupEdit, \\\"escapeCommand\\\");\"; });"
   "   if (isObject(%c)) %c.setText(\"<a:one>link</a> and\\ntwo lines\");"
   "   %c = fuzzAdd(11, new GuiMLTextCtrl(FuzzMarkup) { profile = FuzzProfile; extent = \"80 60\"; });"
   "   if (isObject(%c)) %c.setText(\"<a:here>a link</a> <a:there>another</a>\");"
   "   fuzzAdd(12, new GuiConsoleEditCtrl(FuzzConsoleEdit) { profile = FuzzProfile; extent = \"80 20\"; });"
   "   %c = fuzzAdd(13, new GuiScrollCtrl(FuzzScroll) { profile = FuzzProfile; extent = \"80 80\"; vScrollBar = \"alwaysOn\";"
   "      hScrollBar = \"dynamic\"; });"
   "   if (isObject(%c))"
   "   {"
   "      %c.add(new GuiTextListCtrl(FuzzList) { profile = FuzzProfile; });"
   "      fuzzCommands(FuzzList);"
   "      for (%i = 0; %i < 12 && isObject(FuzzList); %i++) FuzzList.addRow(%i, \"row\" SPC %i TAB %i);"
   "   }"
   "   %c = fuzzAdd(14, new GuiScrollCtrl(FuzzScrollMouse) { profile = FuzzProfile; extent = \"80 80\"; vScrollBar = \"alwaysOn\";"
   "      hScrollBar = \"alwaysOff\"; });"
   "   if (isObject(%c)) %c.add(new GuiMouseEventCtrl(FuzzScrolledMouse) { profile = FuzzProfile; extent = \"60 400\"; });"
   "   %c = fuzzAdd(15, new GuiAutoScrollCtrl(FuzzAutoScroll) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   if (isObject(%c)) %c.add(new GuiButtonCtrl() { profile = FuzzProfile; extent = \"60 200\"; });"
   "   %c = fuzzAdd(16, new GuiListBoxCtrl(FuzzListBox) { profile = FuzzProfile; extent = \"80 80\";"
   "      allowMultipleSelections = true; });"
   "   fuzzCommands(%c);"
   "   for (%i = 0; %i < 5 && isObject(FuzzListBox); %i++) FuzzListBox.addItem(\"item\" SPC %i);"
   "   %c = fuzzAdd(17, new GuiPopUpMenuCtrl(FuzzDrop) { profile = FuzzProfile; extent = \"80 20\"; });"
   "   fuzzCommands(%c);"
   "   for (%i = 0; %i < 6 && isObject(FuzzDrop); %i++) FuzzDrop.add(\"entry\" SPC %i, %i);"
   "   %c = fuzzAdd(18, new GuiPopUpMenuCtrlEx(FuzzDropEx) { profile = FuzzProfile; extent = \"80 20\"; hotTrackCallback = true; });"
   "   fuzzCommands(%c);"
   "   if (isObject(%c)) { %c.addCategory(\"kind\"); %c.add(\"one\", 1); %c.add(\"two|255|0|0\", 2); }"
   "   %c = fuzzAdd(19, new GuiControlListPopUp(FuzzClassDrop) { profile = FuzzProfile; extent = \"80 20\"; });"
   "   fuzzAdd(20, new K2DDatablockDropDownCtrl(FuzzBlockDrop) { profile = FuzzProfile; extent = \"80 20\"; });"
   "   %c = fuzzAdd(21, new GuiSliderCtrl(FuzzSlider) { profile = FuzzProfile; extent = \"80 30\"; range = \"0 10\"; ticks = 5; });"
   "   fuzzCommands(%c);"
   "   %c = fuzzAdd(22, new GuiColorPickerCtrl(FuzzPicker) { profile = FuzzProfile; extent = \"80 60\"; displayMode = \"HorizColor\"; });"
   "   fuzzCommands(%c);"
   "   %c = fuzzAdd(23, new GuiWindowCtrl(FuzzWindow) { profile = FuzzArrayProfile; extent = \"80 80\"; text = \"w\"; canClose = true;"
   "      canMinimize = true; canMaximize = true; closeCommand = \"fuzzAct(FuzzWindow, \\\"closeCommand\\\");\"; });"
   "   if (isObject(%c)) %c.add(new GuiButtonCtrl(FuzzWindowButton) { profile = FuzzProfile; position = \"4 24\"; extent = \"60 20\"; });"
   "   fuzzCommands(FuzzWindowButton);"
   "   fuzzAdd(24, new GuiMouseEventCtrl(FuzzMouse) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   fuzzAdd(25, new GuiTextEditSliderCtrl(FuzzEditSlider2) { profile = FuzzProfile; extent = \"80 20\"; range = \"-3 3\"; });"
   "   %c = fuzzAdd(26, new GuiTabBookCtrl(FuzzTabs) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   if (isObject(%c))"
   "   {"
   "      %c.add(new GuiTabPageCtrl() { profile = FuzzProfile; text = \"a\"; });"
   "      %c.add(new GuiTabPageCtrl() { profile = FuzzProfile; text = \"b\"; });"
   "   }"
   "   %c = fuzzAdd(27, new GuiScriptNotifyCtrl(FuzzNotify) { profile = FuzzProfile; extent = \"80 80\"; onResize = true;"
   "      onChildResized = true; onParentResized = true; onGainFirstResponder = true; onLoseFirstResponder = true; });"
   "   if (isObject(%c)) %c.add(new GuiRolloutCtrl(FuzzRollout) { profile = FuzzProfile; extent = \"80 60\"; caption = \"roll\"; });"
   "   if (isObject(FuzzRollout)) FuzzRollout.add(new GuiTextCtrl() { profile = FuzzProfile; extent = \"60 20\"; text = \"t\"; });"
   "   %c = fuzzAdd(28, new GuiStackControl(FuzzStack) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   if (isObject(%c))"
   "   {"
   "      %c.add(new GuiScriptNotifyCtrl() { profile = FuzzProfile; extent = \"80 20\"; onResize = true; onParentResized = true; });"
   "      %c.add(new GuiButtonCtrl(FuzzStackButton) { profile = FuzzProfile; extent = \"80 20\"; text = \"s\"; });"
   "   }"
   "   %c = fuzzAdd(29, new GuiPaneControl(FuzzPane) { profile = FuzzProfile; extent = \"80 80\"; caption = \"pane\"; collapsable = true; });"
   "   if (isObject(%c)) %c.add(new GuiCheckBoxCtrl() { profile = FuzzProfile; extent = \"60 20\"; });"
   "   %c = fuzzAdd(30, new GuiFormCtrl(FuzzForm) { profile = FuzzProfile; extent = \"80 80\"; caption = \"form\"; });"
   "   if (isObject(%c)) %c.add(new GuiButtonCtrl() { profile = FuzzProfile; extent = \"60 20\"; });"
   "   %c = fuzzAdd(31, new GuiFrameSetCtrl(FuzzFrames) { profile = FuzzProfile; extent = \"80 80\"; columns = \"0 40\"; rows = \"0 40\"; });"
   "   for (%i = 0; %i < 4 && isObject(FuzzFrames); %i++) FuzzFrames.add(new GuiButtonCtrl() { profile = FuzzProfile; });"
   "   %c = fuzzAdd(32, new GuiDynamicCtrlArrayControl(FuzzDynArray) { profile = FuzzProfile; extent = \"80 80\"; colSize = 30; rowSize = 20; });"
   "   for (%i = 0; %i < 4 && isObject(FuzzDynArray); %i++) FuzzDynArray.add(new GuiButtonCtrl() { profile = FuzzProfile; });"
   "   %c = fuzzAdd(33, new GuiControlArrayControl(FuzzArray) { profile = FuzzProfile; extent = \"80 80\"; colCount = 2; });"
   "   for (%i = 0; %i < 4 && isObject(FuzzArray); %i++) FuzzArray.add(new GuiTextEditCtrl() { profile = FuzzProfile; extent = \"30 20\"; });"
   "   %c = fuzzAdd(34, new GuiMenuBar(FuzzMenus) { profile = FuzzProfile; extent = \"80 20\"; });"
   "   if (isObject(%c))"
   "   {"
   "      %c.addMenu(\"File\", 1); %c.addMenuItem(\"File\", \"Open\", 1, \"o\"); %c.addMenuItem(\"File\", \"Close\", 2);"
   "      %c.addMenu(\"Edit\", 2); %c.addMenuItem(\"Edit\", \"Cut\", 1);"
   "      %c.setMenuItemSubmenuState(\"Edit\", \"Cut\", true); %c.addSubmenuItem(\"Edit\", \"Cut\", \"All\", 1);"
   "   }"
   "   %c = fuzzAdd(35, new GuiInspector(FuzzInspector) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   if (!isObject(FuzzTarget)) new ScriptObject(FuzzTarget) { alpha = 1; beta = \"two\"; };"
   "   if (isObject(%c) && %c.isAwake()) %c.inspect(FuzzTarget);"
   "   %c = fuzzAdd(36, new GuiControl(FuzzEditRoot) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   if (isObject(%c))"
   "   {"
   "      %c.add(new GuiButtonCtrl() { profile = FuzzProfile; extent = \"40 20\"; });"
   "      %c.add(new GuiTextCtrl() { profile = FuzzProfile; position = \"0 30\"; extent = \"40 20\"; });"
   "   }"
   "   %c = fuzzAdd(37, new GuiEditCtrl(FuzzEditor) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   if (isObject(%c) && isObject(FuzzEditRoot)) %c.setRoot(FuzzEditRoot);"
   "   %c = fuzzAdd(38, new GuiParticleGraphCtrl(FuzzParticleGraph) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   if (isObject(%c)) { %c.addPlotPoint(0, 0, 0); %c.addPlotPoint(0, 0.5, 0.5); %c.addPlotPoint(1, 0.2, 0.8); }"
   "   fuzzAdd(39, new GuiFilterCtrl(FuzzFilter) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   fuzzAdd(40, new GuiGraphCtrl(FuzzGraph) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   fuzzAdd(41, new GuiBubbleTextCtrl(FuzzBubble) { profile = FuzzProfile; extent = \"80 20\"; text = \"bubble\"; });"
   "   %c = fuzzAdd(42, new GuiMessageVectorCtrl(FuzzMessages) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   if (!isObject(FuzzVector)) new MessageVector(FuzzVector);"
   "   if (isObject(%c) && isObject(FuzzVector)) { FuzzVector.pushBackLine(\"<a:x>line</a>\", 0); %c.attach(FuzzVector); }"
   "   fuzzAdd(43, new GuiConsole(FuzzConsole) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   fuzzAdd(44, new DbgFileView(FuzzFileView) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   fuzzAdd(45, new GuiDirectoryFileListCtrl(FuzzFiles) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   fuzzAdd(46, new GuiVectorFieldCtrl(FuzzVectorField) { profile = FuzzProfile; extent = \"80 80\"; });"
   "   fuzzAdd(47, new k2dSceneWindow(FuzzSceneWindow) { profile = FuzzProfile; extent = \"80 80\"; useWindowMouseEvents = true; });"
   "   %c = fuzzAdd(48, new GuiTreeViewCtrl(FuzzTree) { profile = FuzzArrayProfile; extent = \"80 80\"; });"
   "   if (isObject(%c)) { %c.open(FuzzDialog); %c.buildVisibleTree(false); }"
   "   fuzzAdd(49, new GuiToolboxButtonCtrl(FuzzToolbox) { profile = FuzzProfile; extent = \"80 30\"; });"
   "   fuzzAdd(50, new GuiEditorRuler(FuzzRuler) { profile = FuzzProfile; extent = \"80 20\"; });"
   "   fuzzAdd(51, new GuiProgressCtrl(FuzzProgress) { profile = FuzzProfile; extent = \"80 20\"; });"
   "}";

const char* const Victims[] = {
   "FuzzButton",   "FuzzCheck",     "FuzzEdit",       "FuzzScroll",     "FuzzList",        "FuzzScrollMouse",
   "FuzzDrop",     "FuzzDropEx",    "FuzzListBox",    "FuzzSlider",     "FuzzPicker",      "FuzzMarkupEdit",
   "FuzzWindow",   "FuzzMouse",     "FuzzTabs",       "FuzzNotify",     "FuzzRollout",     "FuzzStack",
   "FuzzPane",     "FuzzForm",      "FuzzFrames",     "FuzzMenus",      "FuzzInspector",   "FuzzEditor",
   "FuzzEditRoot", "FuzzParticleGraph", "FuzzObjectButton", "FuzzDialog", "FuzzDialogEdit", "FuzzInput",
   "FuzzSceneWindow", "FuzzClassDrop"};
const U32 VictimCount = sizeof(Victims) / sizeof(Victims[0]);

/// The groups a hand-off moves a control to.
const char* const Others[] = {"FuzzSpare", "FuzzDialog", "FuzzScreen", "FuzzWindow", "FuzzStack"};

const char* const KeyNames[] = {"return", "escape", "tab",  "backspace", "delete",   "up",    "down",
                                "left",   "right",  "home", "end",       "pageup",   "pagedown", "space",
                                "b",      "a",      "x",    "o"};
const U32 KeyCount = sizeof(KeyNames) / sizeof(KeyNames[0]);
U16 gKeys[KeyCount];

using fuzzSupport::GuiFuzzInput;

void echoLine(ConsoleLogEntry::Level, const char* line)
{
   std::fprintf(stderr, "%s\n", line);
}

/// The profile of the controls that draw from a bitmap array (windows, tree
/// views): one band of forty 16 x 16 pieces on a separator colour, kept in
/// the texture cache under the profile's bitmap name.
GuiControlProfile* makeArrayProfile(GuiControlProfile* like)
{
   const U32 pieces = 40, side = 16;
   GBitmap* bitmap = new GBitmap(pieces * (side + 1), side + 2, false, GBitmap::RGBA);
   for (U32 y = 0; y < bitmap->getHeight(); y++)
      for (U32 x = 0; x < bitmap->getWidth(); x++)
      {
         const bool piece = y >= 1 && y <= side && x % (side + 1) < side;
         U8* p = bitmap->getAddress((S32)x, (S32)y);
         p[0] = piece ? (U8)(40 + x % 200) : 255;
         p[1] = piece ? 128 : 0;
         p[2] = piece ? 128 : 255;
         p[3] = 255;
      }
   static TextureHandle texture("fuzzBitmapArray", bitmap, BitmapKeepTexture);
   GuiControlProfile* profile = new GuiControlProfile;
   profile->registerObject("FuzzArrayProfile");
   profile->mFontType = like->mFontType;
   profile->mFontSize = like->mFontSize;
   profile->mModal = true;
   profile->mCanKeyFocus = true;
   profile->mTabable = true;
   profile->mBitmapName = StringTable->insert("fuzzBitmapArray");
   return profile;
}

void defineCallbacks()
{
   std::string script;
   for (U32 i = 0; i < CallbackCount; i++)
   {
      const char* name = Callbacks[i];
      if (name[0] != 'o')
         continue;
      script += std::string("function GuiControl::") + name + "(%this, %a, %b, %c, %d, %e) { fuzzAct(%this, \"" +
                name + "\"); }";
   }
   Con::evaluate(script.c_str(), false);
}

void buildScreen()
{
   Con::evaluate("fuzzBuild(); if (isObject(FuzzScreen)) Canvas.setContent(FuzzScreen);", false);
}

/// Presses at the point, moves by (dx, dy) in four steps with the button
/// held, and lets go: as a pointer (button 0, 1 or 2) or as a finger.
void drag(S32 x, S32 y, S32 dx, S32 dy, U32 how, U8 modifier)
{
   if (how == 3)
   {
      fuzzSupport::postTouch(TouchDown, x, y);
      for (S32 i = 1; i <= 4; i++)
         fuzzSupport::postTouch(TouchMove, x + dx * i / 4, y + dy * i / 4);
      fuzzSupport::postTouch(TouchUp, x + dx, y + dy);
      return;
   }
   fuzzSupport::postPointerMove(x, y, modifier);
   fuzzSupport::postButton(how, true, modifier);
   for (S32 i = 1; i <= 4; i++)
      fuzzSupport::postPointerMove(x + dx * i / 4, y + dy * i / 4, modifier);
   fuzzSupport::postButton(how, false, modifier);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   GuiControlProfile* profile = fuzzSupport::initWithTextProfile(12);
   // KORVANE_FUZZ_ECHO=1 shows the console (the scripts' errors) while an
   // input is looked into.
   if (std::getenv("KORVANE_FUZZ_ECHO"))
      Con::addConsumer(echoLine);
   profile->assignName("FuzzProfile");
   profile->mModal = true;
   profile->mCanKeyFocus = true;
   profile->mTabable = true;
   makeArrayProfile(profile);
   Canvas = new GuiCanvas;
   if (!Canvas->registerObject("Canvas"))
      std::abort();
   // The canvas, its screens and its dialogs take the window's size.
   Platform::setWindowSize(640, 480);
   Con::evaluate(ActionScript, false);
   Con::evaluate(BuildScript, false);
   defineCallbacks();
   for (U32 i = 0; i < KeyCount; i++)
      gKeys[i] = plat::InputEvents::keyCodeForName(KeyNames[i]);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   GuiFuzzInput in{data, size};
   Con::setIntVariable("$Fuzz::mode", 0);
   Con::setIntVariable("$Fuzz::budget", 0);
   Con::setIntVariable("$Fuzz::depth", 0);
   Con::setIntVariable("$Fuzz::layer", 0);
   Con::setVariable("$Fuzz::victim", Victims[0]);
   Con::setVariable("$Fuzz::other", Others[0]);
   for (U32 i = 0; i < CallbackCount; i++)
      Con::setVariable((std::string("$Fuzz::act") + Callbacks[i]).c_str(), "");
   // The first byte is the budget of actions (the screen is built with it).
   Con::setIntVariable("$Fuzz::budget", in.next() % 64);
   {
      fuzzSupport::GuiFuzzStep step;
      buildScreen();
   }

   for (U32 steps = 0; in.more() && steps < 300; steps++)
   {
      const U8 op = in.next();
      const U8 a = in.next(), b = in.next();
      const S32 x = (S32)a * 660 / 256 - 10;
      const S32 y = (S32)b * 500 / 256 - 10;
      const U8 modifier = (U8)(op >> 4);
      fuzzSupport::GuiFuzzStep step;
      Con::setIntVariable("$Fuzz::depth", 0);
      switch (op % 16)
      {
      case 0:
      case 1:
         fuzzSupport::postTouch((U8)(op % 2 == 0 ? TouchDown : TouchUp), x, y);
         break;
      case 2:
         fuzzSupport::postTouch(TouchMove, x, y);
         break;
      case 3:
         fuzzSupport::postPointerMove(x, y, modifier);
         break;
      case 4:
         // A press or release of the left, right or middle button.
         fuzzSupport::postButton((U32)a % 3, b & 1, modifier);
         break;
      case 5:
         drag(x, y, (S32)(int8_t)in.next(), (S32)(int8_t)in.next(), (U32)op >> 6, (U8)(modifier & 0x3));
         break;
      case 6:
         // A wheel step, with a control key for a page now and then.
         fuzzSupport::postWheel(a & 1 ? 1.0f : -1.0f, (U8)(b & 1 ? 0x04 : 0));
         break;
      case 7:
      {
         // A key of those the controls act on, pressed and released.
         const U16 key = gKeys[a % KeyCount];
         fuzzSupport::postKey(key, SI_MAKE, 0, (U8)(b & 0x3F));
         fuzzSupport::postKey(key, SI_BREAK, 0, (U8)(b & 0x3F));
         break;
      }
      case 8:
         // Typed text: a printable character on its key, or any code repeated.
         if (b & 1)
            fuzzSupport::postKey(gKeys[KeyCount - 1 - a % 4], SI_MAKE, (U16)(0x20 + a % 0x5F), 0);
         else
            fuzzSupport::postKey((U16)a, b & 2 ? (U8)plat::InputEvents::ActionRepeat : (U8)SI_MAKE, (U16)a, 0);
         break;
      case 9:
         if (Canvas)
            Canvas->preRender();
         break;
      case 10:
         // The action every callback without its own takes, and the victim.
         Con::setIntVariable("$Fuzz::mode", a % 11);
         Con::setVariable("$Fuzz::victim", Victims[b % VictimCount]);
         break;
      case 11:
         // One callback's own action.
         Con::setIntVariable((std::string("$Fuzz::act") + Callbacks[a % CallbackCount]).c_str(), b % 11);
         break;
      case 12:
         Con::setVariable("$Fuzz::other", Others[a % (sizeof(Others) / sizeof(Others[0]))]);
         Con::setIntVariable("$Fuzz::layer", b % 3);
         break;
      case 13:
         // The scripts' own openers and selections.
         Con::setIntVariable("$Fuzz::row", b % 12);
         switch (a % 8)
         {
         case 0: Con::evaluate("if (isObject(FuzzDrop)) FuzzDrop.forceOnAction();", false); break;
         case 1: Con::evaluate("if (isObject(FuzzDropEx)) FuzzDropEx.forceOnAction();", false); break;
         case 2: Con::evaluate("if (isObject(FuzzList)) FuzzList.setSelectedRow($Fuzz::row);", false); break;
         case 3: Con::evaluate("if (isObject(FuzzListBox)) FuzzListBox.setCurSelRange(0, 4);", false); break;
         case 4: Con::evaluate("if (isObject(FuzzDrop)) FuzzDrop.forceClose();", false); break;
         case 5: Con::evaluate("if (isObject(FuzzInspector)) FuzzInspector.inspect(FuzzTarget);", false); break;
         case 6: Con::evaluate("if (isObject(FuzzDialogDrop)) FuzzDialogDrop.forceOnAction();", false); break;
         default: Con::evaluate("if (isObject(FuzzTabs)) FuzzTabs.selectPage($Fuzz::row % 2);", false); break;
         }
         break;
      case 14:
         // Dialogs and screens pushed, popped and rebuilt from outside any callback.
         if (a & 1)
            Con::evaluate("if (isObject(FuzzDialog)) Canvas.pushDialog(FuzzDialog, $Fuzz::layer);", false);
         else if (a & 2)
            Con::evaluate("if (isObject(FuzzDialog)) Canvas.popDialog(FuzzDialog);", false);
         else if (!Sim::findObject("FuzzScreen"))
            Con::evaluate("fuzzRebuild();", false);
         break;
      default:
         // A tap: down and up at one place.
         fuzzSupport::postTouch(TouchDown, x, y);
         fuzzSupport::postTouch(TouchUp, x, y);
         break;
      }
   }
   Con::setIntVariable("$Fuzz::mode", 0);
   Con::setIntVariable("$Fuzz::budget", 0);
   {
      fuzzSupport::GuiFuzzStep step;
      fuzzSupport::clearGuiScreens("if (isObject(FuzzScreen)) FuzzScreen.delete();"
                                   "if (isObject(FuzzDialog)) FuzzDialog.delete();"
                                   "if (isObject(FuzzSpare)) FuzzSpare.delete();");
   }
   Con::clearLog();
   return 0;
}
