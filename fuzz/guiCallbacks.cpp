// libFuzzer target for script callbacks that pull the screen apart while
// the controls handle input. A screen holds one or more of every control
// class that takes input or calls back (buttons of every kind, text and
// markup edits, lists, drop-downs, sliders, pickers, windows, tab books,
// rollouts, stacks, panes, forms, frame sets, arrays, menus, the inspector,
// the GUI editor, graphs, the scene window, ...), beside sets that hold
// some of them, message listeners, an event manager whose subscribers are
// controls too, and action maps. Every script callback of every control,
// every command and validate text, and every global callback the engine
// calls (the debugger view's, the touch lists', bound keys', schedules')
// runs one action the input chose for that callback: delete the control,
// its parent, the screen or any named object (the editor, the inspector,
// the dialog when it is not pushed, the container a move is taking a
// control into, a set the control is in, ...); move the key focus; push or
// pop a dialog; rebuild the screen; move a control into another container
// with add or addGuiControl (so its sleep and wake run inside the move); or
// run a console method whose work runs script (inspecting, editing,
// saving and loading selections, laying out, selecting, telling observers
// and listeners). The input then sends keys and typed text, touches and
// taps, pointer moves, drags and presses of the three buttons, wheel steps
// and pre-render passes through the canvas as the platform's records reach
// it, touch lists, passes of time and keys for the action maps as the
// platform hands them on, and makes the same moves and calls the same
// methods from outside any callback. Every input must end without a crash,
// a hang, a leak or a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/iTickable.h"
#include "dgl/gBitmap.h"
#include "gui/core/guiCanvas.h"
#include "guiFuzzSetup.h"
#include "platform/event.h"
#include "platform/platformApp.h"
#include "platformLinux/linuxInputEvents.h"
#include "platformLinux/linuxTouches.h"
#include "sim/actionMap.h"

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
/// parent, 3 the screen, 4 the victim (the callback's own, else the common
/// one: any named object), 5 give the victim the key focus, 6 push the
/// dialog, 7 pop it, 8 rebuild the screen, 9 hand the control to the other
/// group, 10 hand the victim to it, 11 delete the other group (the
/// container a move is taking a control into), 12 move the control into the
/// other group with addGuiControl, 13 move the victim into it as the input
/// chose (add, addGuiControl, add of two), 14 run a piece of work (a console
/// method whose work runs script, see fuzzWork), 15 delete a set the control
/// is in. Each action costs one of a budget renewed with every input, and
/// callbacks raised by an action's own callbacks act only two deep, so that
/// no input runs for ever.
const char* const ActionScript =
   "function fuzzAct(%this, %name)"
   "{"
   "   %a = $Fuzz::act[%name];"
   "   if (%a $= \"\") %a = $Fuzz::mode;"
   "   if ($Fuzz::trace) echo(\"callback \" @ %name SPC \"action\" SPC %a SPC \"on\" SPC %this SPC \"depth\" SPC $Fuzz::depth);"
   "   if (%a == 0 || $Fuzz::budget <= 0 || $Fuzz::depth >= 2) return;"
   "   $Fuzz::budget--;"
   "   $Fuzz::depth++;"
   "   if (%a == 1) { if (isObject(%this)) %this.delete(); }"
   "   else if (%a == 2) { if (isObject(%this)) { %p = %this.getGroup(); if (isObject(%p) && %p != Canvas.getId() && %p != GuiGroup.getId() && %p != RootGroup.getId()) %p.delete(); } }"
   "   else if (%a == 3) { if (isObject(FuzzScreen)) FuzzScreen.delete(); }"
   "   else if (%a == 4) { %v = $Fuzz::vic[%name]; if (%v $= \"\") %v = $Fuzz::victim; if (isObject(%v)) %v.delete(); }"
   "   else if (%a == 5) { if (isObject($Fuzz::victim)) $Fuzz::victim.makeFirstResponder(true); }"
   "   else if (%a == 6) { if (isObject(FuzzDialog)) Canvas.pushDialog(FuzzDialog, $Fuzz::layer); }"
   "   else if (%a == 7) { if (isObject(FuzzDialog)) Canvas.popDialog(FuzzDialog); }"
   "   else if (%a == 8) fuzzRebuild();"
   "   else if (%a == 9) fuzzMove(0, %this, $Fuzz::other);"
   "   else if (%a == 10) fuzzMove(0, $Fuzz::victim, $Fuzz::other);"
   "   else if (%a == 11) { if (isObject($Fuzz::other)) $Fuzz::other.delete(); }"
   "   else if (%a == 12) fuzzMove(1, %this, $Fuzz::other);"
   "   else if (%a == 13) fuzzMove($Fuzz::moveKind, $Fuzz::victim, $Fuzz::other);"
   "   else if (%a == 14) { %w = $Fuzz::work[%name]; if (%w $= \"\") %w = $Fuzz::workAll; fuzzWork(%w); }"
   "   else if (%a == 15) fuzzDropSets(%this);"
   "   $Fuzz::depth--;"
   "}"
   // A move of a control (or any object) into a container: 0 add, 1
   // addGuiControl, 2 add of two at once (the victim second). Never into the
   // object itself or what it holds.
   "function fuzzMove(%kind, %obj, %dst)"
   "{"
   "   if (!isObject(%obj) || !isObject(%dst)) return;"
   "   if (%dst.isChildOfGroup(%obj.getId())) return;"
   "   if (%kind == 1 && %dst.isMemberOfClass(\"GuiControl\")) %dst.addGuiControl(%obj);"
   "   else if (%kind == 2 && isObject($Fuzz::victim) && !%dst.isChildOfGroup($Fuzz::victim.getId())) %dst.add(%obj, $Fuzz::victim);"
   "   else %dst.add(%obj);"
   "}"
   "function fuzzDropSets(%this)"
   "{"
   "   %done = false;"
   "   if (isObject(%this) && isObject(FuzzSet) && FuzzSet.isMember(%this)) { FuzzSet.delete(); %done = true; }"
   "   if (isObject(%this) && isObject(FuzzSetB) && FuzzSetB.isMember(%this)) { FuzzSetB.delete(); %done = true; }"
   "   if (!%done && isObject(FuzzSet)) FuzzSet.delete();"
   "}"
   "function fuzzRebuild()"
   "{"
   "   if (isObject(FuzzScreen)) FuzzScreen.delete();"
   "   fuzzBuild();"
   "   if (isObject(FuzzScreen)) Canvas.setContent(FuzzScreen);"
   "}"
   // The global callbacks the engine calls: the debugger's file view as it
   // renders, the platform's touch lists, the action maps' bound functions
   // and commands, and schedules.
   "function DbgSetCursorWatch(%v) { fuzzAct(0, \"DbgSetCursorWatch\"); }"
   "function oniPhoneTouchDown(%n, %x, %y) { fuzzAct(0, \"oniPhoneTouchDown\"); }"
   "function oniPhoneTouchMove(%n, %x, %y) { fuzzAct(0, \"oniPhoneTouchMove\"); }"
   "function oniPhoneTouchUp(%n, %x, %y) { fuzzAct(0, \"oniPhoneTouchUp\"); }"
   "function fuzzKey(%v) { fuzzAct(0, \"fuzzKey\"); }"
   "function fuzzGlobal(%name) { fuzzAct(0, %name); }"
   // The callbacks of the message listeners and of the event manager's
   // subscribers (controls as well).
   "function ScriptMsgListener::onMessageReceived(%this, %q, %e, %d) { fuzzAct(%this, \"onMessageReceived\"); return true; }"
   "function ScriptMsgListener::onAddToQueue(%this, %q) { fuzzAct(%this, \"onAddToQueue\"); }"
   "function ScriptMsgListener::onRemoveFromQueue(%this, %q) { fuzzAct(%this, \"onRemoveFromQueue\"); }"
   "function ScriptMsgListener::onFuzzEvent(%this, %d) { fuzzAct(%this, \"onFuzzEvent\"); }"
   "function GuiControl::onFuzzEvent(%this, %d) { fuzzAct(%this, \"onFuzzEvent\"); }"
   "function ScriptObject::onFuzzEvent(%this, %d) { fuzzAct(%this, \"onFuzzEvent\"); }";

/// The first control (depth first) of a class in a tree, the %n-th of them
/// when there are that many (else the last).
const char* const FindScript =
   "function fuzzFindClass(%set, %class, %n)"
   "{"
   "   $Fuzz::found = 0;"
   "   $Fuzz::seen = 0;"
   "   fuzzFindWalk(%set, %class, %n, 0);"
   "   return $Fuzz::found;"
   "}"
   "function fuzzFindWalk(%set, %class, %n, %depth)"
   "{"
   "   if (!isObject(%set) || %depth > 8 || $Fuzz::seen > %n) return;"
   "   for (%i = 0; %i < %set.getCount() && $Fuzz::seen <= %n; %i++)"
   "   {"
   "      %o = %set.getObject(%i);"
   "      if (%o.isMemberOfClass(%class)) { $Fuzz::found = %o; $Fuzz::seen++; }"
   "      if (%o.isMemberOfClass(\"SimSet\")) fuzzFindWalk(%o, %class, %n, %depth + 1);"
   "   }"
   "}";

/// Console methods of the objects on the screen whose work runs script:
/// builders of parts, saves and loads, layouts, selections, and the
/// observers a change is told to. $Fuzz::pick is a named object,
/// $Fuzz::container a container, $Fuzz::arg a number, all chosen by the input.
const char* const WorkScript =
   "function fuzzEditScreen()"
   "{"
   "   if (!isObject(FuzzEditor) || !isObject(FuzzScreen)) return;"
   "   FuzzEditor.resize(0, 0, 640, 480);"
   "   if (isObject(FuzzEditor)) Canvas.pushDialog(FuzzEditor, 1);"
   "   if (isObject(FuzzEditor) && isObject(FuzzScreen)) FuzzEditor.setRoot(FuzzScreen);"
   "}"
   "function fuzzWork(%k)"
   "{"
   "   %p = $Fuzz::pick; %c = $Fuzz::container; %n = $Fuzz::arg;"
   "   %i = FuzzInspector; %e = FuzzEditor;"
   "   switch (%k)"
   "   {"
   "   case 0: if (isObject(%i)) %i.inspect(FuzzTarget);"
   "   case 1: if (isObject(%i) && isObject(%p)) %i.inspect(%p);"
   "   case 2: if (isObject(%i)) %i.inspect(0);"
   "   case 3: if (isObject(%i)) %i.setName(\"FuzzRenamed\" @ %n % 3);"
   "   case 4: %f = fuzzFindClass(%i, \"GuiInspectorField\", %n % 8); if (isObject(%f)) %f.apply(%n);"
   "   case 5: %g = fuzzFindClass(%i, \"GuiInspectorDynamicGroup\", 0); if (isObject(%g)) { if (%n & 1) %g.inspectGroup(); else %g.addDynamicField(); }"
   "   case 6: %f = fuzzFindClass(%i, \"GuiInspectorDynamicField\", %n % 4); if (isObject(%f)) %f.renameField(\"gamma\" @ %n % 4);"
   "   case 7: if (isObject(%e)) %e.setRoot(%n & 1 ? FuzzScreen : %c);"
   "   case 8: fuzzEditScreen();"
   "   case 9: if (isObject(%e) && isObject(%p)) { if (%n & 1) %e.addSelection(%p); else %e.select(%p); }"
   "   case 10: if (isObject(%e)) { if (%n & 1) %e.selectAll(); else if (isObject(%p)) %e.removeSelection(%p); else %e.clearSelection(); }"
   "   case 11: if (isObject(%e)) %e.deleteSelection();"
   "   case 12: if (isObject(%e)) %e.moveSelection(%n % 9 - 4, %n % 5);"
   "   case 13: if (isObject(%e)) %e.justify(%n % 7);"
   "   case 14: if (isObject(%e)) { if (%n & 1) %e.bringToFront(); else %e.pushToBack(); }"
   "   case 15: if (isObject(%e) && isObject(%c)) %e.setCurrentAddSet(%c);"
   "   case 16: if (isObject(%e)) %e.addNewCtrl(new GuiButtonCtrl() { profile = FuzzProfile; extent = \"20 20\"; });"
   "   case 17: if (isObject(%e)) %e.saveSelection($Fuzz::file);"
   "   case 18: if (isObject(%e)) %e.loadSelection($Fuzz::file);"
   "   case 19: if (isObject(%e)) { %u = %e.getUndoManager(); if (isObject(%u)) { if (%n & 1) %u.redo(); else %u.undo(); } }"
   "   case 20: if (isObject(%e)) %e.toggle();"
   "   case 21: Canvas.setContent(%n & 1 ? FuzzSpare : FuzzDialog); if (isObject(FuzzScreen)) Canvas.setContent(FuzzScreen);"
   "   case 22: Canvas.popLayer(%n % 3);"
   "   case 23: if (isObject(%p)) %p.setVisible(%n & 1);"
   "   case 24: if (isObject(%p)) %p.resize(%n % 40, %n % 30, 40 + %n % 90, 20 + %n % 70);"
   "   case 25: if (isObject(FuzzScreen)) FuzzScreen.resize(0, 0, 400 + %n, 300 + %n);"
   "   case 26: if (isObject(%p)) %p.setProfile(%n & 1 ? FuzzArrayProfile : FuzzProfile);"
   "   case 27: if (isObject(%p)) %p.makeFirstResponder(true);"
   "   case 28: if (isObject(%p)) %p.setActive(%n & 1);"
   "   case 29: if (isObject(FuzzSet) && isObject(%p)) { if (%n & 1) FuzzSet.remove(%p); else FuzzSet.add(%p); }"
   "   case 30: if (isObject(FuzzSet)) FuzzSet.clear();"
   "   case 31: if (isObject(%c) && isObject(%p)) { if (%n & 1) %c.bringToFront(%p); else %c.pushToBack(%p); }"
   "   case 32: if (isObject(%c) && %c != nameToID(FuzzScreen)) %c.clear();"
   "   case 33: if (isObject(%p)) { %p.save($Fuzz::file); exec($Fuzz::file); }"
   "   case 34: if (isObject(FuzzStack)) FuzzStack.updateStack();"
   "   case 35: if (isObject(FuzzDynArray)) FuzzDynArray.refresh();"
   "   case 36: if (isObject(FuzzRollout)) { %m = %n % 5;"
   "      if (%m == 0) FuzzRollout.collapse(); else if (%m == 1) FuzzRollout.expand(); else if (%m == 2) FuzzRollout.instantCollapse();"
   "      else if (%m == 3) FuzzRollout.instantExpand(); else FuzzRollout.sizeToContents(); }"
   "   case 37: if (isObject(FuzzPane)) FuzzPane.setCollapsed(%n & 1);"
   "   case 38: if (isObject(FuzzFrames)) { %m = %n % 4;"
   "      if (%m == 0) FuzzFrames.addColumn(); else if (%m == 1) FuzzFrames.removeColumn(0); else if (%m == 2) FuzzFrames.addRow(); else FuzzFrames.removeRow(0); }"
   "   case 39: if (isObject(FuzzTabs)) { if (%n & 1) FuzzTabs.addPage(); else FuzzTabs.selectPage(%n % 3); }"
   "   case 40: if (isObject(FuzzListBox)) { %m = %n % 4;"
   "      if (%m == 0) FuzzListBox.setSelected(%n % 5, true); else if (%m == 1) FuzzListBox.clearItems();"
   "      else if (%m == 2) FuzzListBox.deleteItem(0); else FuzzListBox.clearSelection(); }"
   "   case 41: if (isObject(FuzzList)) { %m = %n % 5;"
   "      if (%m == 0) FuzzList.sort(0); else if (%m == 1) FuzzList.clear(); else if (%m == 2) FuzzList.removeRow(0);"
   "      else if (%m == 3) FuzzList.setSelectedById(%n % 12); else FuzzList.clearSelection(); }"
   "   case 42: %d = %n & 1 ? FuzzDropEx : FuzzDrop; if (isObject(%d)) { %m = (%n >> 1) % 4;"
   "      if (%m == 0) %d.setSelected(%n % 6); else if (%m == 1) %d.sort(); else if (%m == 2) %d.clear(); else %d.setFirstSelected(); }"
   "   case 43: if (isObject(FuzzMenus)) { %m = %n % 4;"
   "      if (%m == 0) FuzzMenus.removeMenu(\"File\"); else if (%m == 1) FuzzMenus.clearMenus();"
   "      else if (%m == 2) FuzzMenus.clearMenuItems(\"Edit\"); else FuzzMenus.removeMenuItem(\"File\", \"Open\"); }"
   "   case 44: if (isObject(FuzzButton)) FuzzButton.performClick();"
   "   case 45: if (isObject(FuzzCheck)) FuzzCheck.setStateOn(%n & 1); if (isObject(FuzzRadio)) FuzzRadio.setStateOn(true);"
   "   case 46: if (isObject(FuzzEdit)) { FuzzEdit.setText(\"t\" @ %n); if (isObject(FuzzEdit)) FuzzEdit.forceValidateText(); }"
   "   case 47: if (isObject(FuzzMarkupEdit)) FuzzMarkupEdit.setText(\"<a:u>x</a>\" @ %n); if (isObject(FuzzMarkup)) FuzzMarkup.forceReflow();"
   "   case 48: if (isObject(FuzzParticleGraph)) { %m = %n % 5;"
   "      if (%m == 0) FuzzParticleGraph.addPlotPoint(0, 0.3, 0.4); else if (%m == 1) FuzzParticleGraph.insertPlotPoint(0, 1, 0.2, 0.2);"
   "      else if (%m == 2) FuzzParticleGraph.changePlotPoint(0, 1, 0.5, 0.5); else if (%m == 3) FuzzParticleGraph.clearAllGraphs();"
   "      else FuzzParticleGraph.setSelectedPoint(1); }"
   "   case 49: if (isObject(FuzzTree)) { FuzzTree.open(%n & 1 ? FuzzSet : %c); if (isObject(FuzzTree)) FuzzTree.buildVisibleTree(true); }"
   "   case 50: if (isObject(FuzzTree)) { %m = %n % 5;"
   "      if (%m == 0) FuzzTree.selectItem(1 + %n % 6); else if (%m == 1) FuzzTree.deleteSelection();"
   "      else if (%m == 2) FuzzTree.removeItem(1 + %n % 4); else if (%m == 3) FuzzTree.clear(); else FuzzTree.moveItemUp(2); }"
   "   case 51: if (isObject(FuzzVector)) { %m = %n % 5;"
   "      if (%m == 0) FuzzVector.pushBackLine(\"<a:x>l</a>\", %n); else if (%m == 1) FuzzVector.pushFrontLine(\"f\", 1);"
   "      else if (%m == 2) FuzzVector.popFrontLine(); else if (%m == 3) FuzzVector.clear(); else FuzzVector.deleteLine(0); }"
   "   case 52: if (isObject(FuzzMessages)) { if (%n & 1) FuzzMessages.detach(); else if (isObject(FuzzVector)) FuzzMessages.attach(FuzzVector); }"
   "   case 53: dispatchMessage(\"FuzzQ\", \"ev\", %n);"
   "   case 54: if (isObject(FuzzEvents)) FuzzEvents.postEvent(\"FuzzEv\", %n);"
   "   case 55: if (isObject(FuzzEvents) && isObject(%p)) FuzzEvents.subscribe(%p, \"FuzzEv\", \"onFuzzEvent\");"
   "   case 56: if (isObject(FuzzListenerB)) { if (%n & 1) registerMessageListener(\"FuzzQ\", FuzzListenerB);"
   "      else unregisterMessageListener(\"FuzzQ\", FuzzListenerB); }"
   "   case 57: if (isObject(FuzzPicker)) { if (%n & 1) FuzzPicker.updateColor(); else FuzzPicker.setSelectorPos(%n % 80 SPC %n % 60); }"
   "   case 58: if (isObject(FuzzScroll)) { if (%n & 1) FuzzScroll.scrollToBottom(); else FuzzScroll.setScrollPosition(0, %n); }"
   "   case 59: schedule(%n % 40, 0, fuzzGlobal, \"schedule\"); if (isObject(%p)) %p.schedule(%n % 40, \"onFuzzEvent\", %n);"
   "   case 60: if (isObject(FuzzSlider)) FuzzSlider.setValue(%n % 10);"
   "   case 61: if (isObject(FuzzFiles)) FuzzFiles.setPath($Fuzz::dir, \"*.gui\");"
   "   case 62: if (isObject(FuzzEditor) && isObject(%p)) { %e.select(%p); if (isObject(%e) && isObject(%c)) %e.setCurrentAddSet(%c); if (isObject(%e)) %e.moveSelection(1, 1); }"
   "   default: if (isObject(%p) && isObject(%c)) fuzzMove(%n % 3, %p, %c);"
   "   }"
   "}";
const U32 WorkCount = 64;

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
   // Sets that hold controls besides their groups, the listeners of a
   // message queue, an event manager whose subscribers are controls too,
   // and action maps whose bindings call script.
   "   if (!isObject(FuzzSet)) new SimSet(FuzzSet);"
   "   if (!isObject(FuzzSetB)) new SimSet(FuzzSetB);"
   "   %all = \"FuzzButton FuzzEditor FuzzInspector FuzzDialog FuzzList FuzzStack FuzzEditRoot FuzzTabs\";"
   "   for (%i = 0; %i < getWordCount(%all); %i++)"
   "   {"
   "      %o = getWord(%all, %i);"
   "      if (isObject(%o) && isObject(FuzzSet)) FuzzSet.add(%o);"
   "      if (isObject(%o) && isObject(FuzzSetB) && %i % 2) FuzzSetB.add(%o);"
   "   }"
   "   if (!isObject(FuzzListenerA))"
   "   {"
   "      registerMessageQueue(\"FuzzQ\");"
   "      new ScriptMsgListener(FuzzListenerA);"
   "      new ScriptMsgListener(FuzzListenerB);"
   "      registerMessageListener(\"FuzzQ\", FuzzListenerA);"
   "      if (isObject(FuzzListenerB)) registerMessageListener(\"FuzzQ\", FuzzListenerB);"
   "   }"
   "   if (!isObject(FuzzEvents))"
   "   {"
   "      new EventManager(FuzzEvents) { queue = \"FuzzEQ\"; };"
   "      FuzzEvents.registerEvent(\"FuzzEv\");"
   "      %all = \"FuzzListenerA FuzzButton FuzzEditor FuzzInspector FuzzTarget FuzzDialog\";"
   "      for (%i = 0; %i < getWordCount(%all) && isObject(FuzzEvents); %i++)"
   "         if (isObject(getWord(%all, %i))) FuzzEvents.subscribe(getWord(%all, %i), \"FuzzEv\", \"onFuzzEvent\");"
   "   }"
   "   if (!isObject(FuzzGlobalMap))"
   "   {"
   "      new ActionMap(FuzzGlobalMap);"
   "      FuzzGlobalMap.bind(keyboard, \"x\", fuzzKey);"
   "      FuzzGlobalMap.push();"
   "   }"
   "   if (!isObject(FuzzMap))"
   "   {"
   "      new ActionMap(FuzzMap);"
   "      FuzzMap.bindCmd(keyboard, \"o\", \"fuzzGlobal(\\\"bindCmd\\\");\", \"fuzzGlobal(\\\"bindCmdBreak\\\");\");"
   "      FuzzMap.bind(keyboard, \"a\", fuzzKey);"
   "      if (isObject(FuzzButton)) FuzzMap.bindObj(keyboard, \"b\", onFuzzEvent, FuzzButton);"
   "      FuzzMap.push();"
   "   }"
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

/// Every named object of an input, for a victim or the object a piece of
/// work takes: the screen's controls, the dialog and the spare group (never
/// on the canvas unless pushed), the inspected object, the message vector,
/// the sets, listeners, event manager and action maps.
const char* const Named[] = {
   "FuzzScreen",     "FuzzSpare",        "FuzzDialog",      "FuzzDialogButton", "FuzzDialogEdit",   "FuzzDialogDrop",
   "FuzzInput",      "FuzzButton",       "FuzzCheck",       "FuzzRadio",        "FuzzBitmapButton", "FuzzBitmapTextButton",
   "FuzzBorderButton", "FuzzIconButton", "FuzzObjectButton", "FuzzEdit",        "FuzzEditSlider",   "FuzzMarkupEdit",
   "FuzzMarkup",     "FuzzConsoleEdit",  "FuzzScroll",      "FuzzList",         "FuzzScrollMouse",  "FuzzScrolledMouse",
   "FuzzAutoScroll", "FuzzListBox",      "FuzzDrop",        "FuzzDropEx",       "FuzzClassDrop",    "FuzzBlockDrop",
   "FuzzSlider",     "FuzzPicker",       "FuzzWindow",      "FuzzWindowButton", "FuzzMouse",        "FuzzEditSlider2",
   "FuzzTabs",       "FuzzNotify",       "FuzzRollout",     "FuzzStack",        "FuzzStackButton",  "FuzzPane",
   "FuzzForm",       "FuzzFrames",       "FuzzDynArray",    "FuzzArray",        "FuzzMenus",        "FuzzInspector",
   "FuzzTarget",     "FuzzEditRoot",     "FuzzEditor",      "FuzzParticleGraph", "FuzzFilter",      "FuzzGraph",
   "FuzzBubble",     "FuzzMessages",     "FuzzVector",      "FuzzConsole",      "FuzzFileView",     "FuzzFiles",
   "FuzzVectorField", "FuzzSceneWindow", "FuzzTree",        "FuzzToolbox",      "FuzzRuler",        "FuzzProgress",
   "FuzzSet",        "FuzzSetB",         "FuzzListenerA",   "FuzzListenerB",    "FuzzEvents",       "FuzzMap",
   "FuzzGlobalMap"};
const U32 NamedCount = sizeof(Named) / sizeof(Named[0]);

/// What a move takes a control into: groups of every kind of layout, the
/// editor and the inspector, and a set that is no group.
const char* const Containers[] = {"FuzzScreen", "FuzzSpare",   "FuzzDialog",   "FuzzWindow",  "FuzzStack",
                                  "FuzzScroll", "FuzzDynArray", "FuzzArray",   "FuzzFrames",  "FuzzRollout",
                                  "FuzzPane",   "FuzzForm",     "FuzzEditRoot", "FuzzTabs",   "FuzzNotify",
                                  "FuzzSet",    "FuzzAutoScroll", "FuzzEditor", "FuzzInspector", "FuzzSceneWindow"};
const U32 ContainerCount = sizeof(Containers) / sizeof(Containers[0]);

/// The global callbacks (defined in ActionScript), after the controls' own
/// in the numbering of callbacks.
const char* const GlobalCallbacks[] = {"DbgSetCursorWatch", "oniPhoneTouchDown", "oniPhoneTouchMove",
                                       "oniPhoneTouchUp",   "fuzzKey",           "bindCmd",
                                       "bindCmdBreak",      "schedule",          "onMessageReceived",
                                       "onAddToQueue",      "onRemoveFromQueue", "onFuzzEvent"};
const U32 GlobalCallbackCount = sizeof(GlobalCallbacks) / sizeof(GlobalCallbacks[0]);

/// Callback i of both lists.
const char* callbackName(U32 i)
{
   i %= CallbackCount + GlobalCallbackCount;
   return i < CallbackCount ? Callbacks[i] : GlobalCallbacks[i - CallbackCount];
}

const char* const KeyNames[] = {"return", "escape", "tab",  "backspace", "delete",   "up",    "down",
                                "left",   "right",  "home", "end",       "pageup",   "pagedown", "space",
                                "b",      "a",      "x",    "o"};
const U32 KeyCount = sizeof(KeyNames) / sizeof(KeyNames[0]);
U16 gKeys[KeyCount];

using fuzzSupport::GuiFuzzInput;

/// The passes of time one input may ask for.
const U32 MaxTimePasses = 24;

/// Where the scripts save selections and controls.
std::string gFile;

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

/// What the platform hands to engine code besides the canvas's records:
/// 1 and 0 the touch lists (to the global touch callbacks), 2 a pass of
/// time (schedules and ticks; at most MaxTimePasses an input), 3 a key that
/// no control took, to the action maps.
void platformEntry(U32 kind, U8 a, U8 b, S32 x, S32 y, U32& timePasses)
{
   switch (kind)
   {
   case 2:
      if (timePasses < MaxTimePasses)
      {
         timePasses++;
         const U32 ms = 8 + a % 64;
         Sim::advanceTime(ms);
         ITickable::advanceTime(ms);
      }
      break;
   case 3:
   {
      InputEvent event;
      event.deviceType = KeyboardDeviceType;
      event.objType = plat::InputEvents::KeyEventType;
      event.objInst = gKeys[a % KeyCount];
      event.modifier = (U8)(b & 0x3F);
      event.ascii = 0;
      for (U32 i = 0; i < 2; i++)
      {
         event.action = i ? SI_BREAK : SI_MAKE;
         event.fValue = i ? 0.0f : 1.0f;
         if (!ActionMap::handleEventGlobal(&event))
            ActionMap::handleEvent(&event);
      }
      break;
   }
   default:
   {
      const plat::touchEvent touch = {(S32)(b % 3), x, y};
      if (a & 1)
         plat::TouchDownEvents.push_back(touch);
      if (a & 2 || kind == 0)
         plat::TouchMoveEvents.push_back(touch);
      if (a & 4)
         plat::TouchUpEvents.push_back(touch);
      plat::processMultipleTouches();
      break;
   }
   }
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
   PlatformAssert::create(new fuzzSupport::AbortingAsserts);
   GuiControlProfile* profile = fuzzSupport::initWithTextProfile(12);
   // KORVANE_FUZZ_ECHO=1 shows the console (the scripts' errors) while an
   // input is looked into.
   if (std::getenv("KORVANE_FUZZ_ECHO"))
   {
      Con::addConsumer(echoLine);
      Con::setBoolVariable("$Fuzz::trace", true);
   }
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
   // Files the scripts save and load (selections, saved controls) go to a
   // folder of the run's own; compiled copies of them are never kept.
   char pattern[] = "/tmp/korvane-fuzz-gui.XXXXXX";
   const char* dir = mkdtemp(pattern);
   if (!dir)
      std::abort();
   gFile = std::string(dir) + "/fuzz.gui";
   Con::setVariable("$Fuzz::dir", dir);
   Con::setVariable("$Fuzz::file", gFile.c_str());
   Con::setBoolVariable("$Scripts::ignoreDSOs", true);
   Con::evaluate(ActionScript, false);
   Con::evaluate(FindScript, false);
   Con::evaluate(WorkScript, false);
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
   Con::setIntVariable("$Fuzz::moveKind", 0);
   Con::setIntVariable("$Fuzz::workAll", 0);
   Con::setVariable("$Fuzz::pick", Named[0]);
   Con::setVariable("$Fuzz::container", Containers[0]);
   Con::setIntVariable("$Fuzz::arg", 0);
   for (U32 i = 0; i < CallbackCount + GlobalCallbackCount; i++)
   {
      const std::string name = callbackName(i);
      Con::setVariable(("$Fuzz::act" + name).c_str(), "");
      Con::setVariable(("$Fuzz::vic" + name).c_str(), "");
      Con::setVariable(("$Fuzz::work" + name).c_str(), "");
   }
   const U32 first = Sim::gNextObjectId;
   U32 timePasses = 0;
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
         if (op >> 4)
         {
            // As below, the victim any named object, any action.
            Con::setIntVariable("$Fuzz::mode", a % 16);
            Con::setVariable("$Fuzz::victim", Named[b % NamedCount]);
            break;
         }
         // The action every callback without its own takes, and the victim.
         Con::setIntVariable("$Fuzz::mode", a % 11);
         Con::setVariable("$Fuzz::victim", Victims[b % VictimCount]);
         break;
      case 11:
      {
         if (!(op >> 4))
         {
            // One callback's own action.
            Con::setIntVariable((std::string("$Fuzz::act") + Callbacks[a % CallbackCount]).c_str(), b % 11);
            break;
         }
         // A callback of either list: its action; its own victim (any named
         // object) to delete; its own piece of work to run; or the work and
         // the kind of move of every callback without its own.
         const std::string name = callbackName(a);
         switch ((op >> 4) % 4)
         {
         case 1: Con::setIntVariable(("$Fuzz::act" + name).c_str(), b % 16); break;
         case 2:
            Con::setVariable(("$Fuzz::vic" + name).c_str(), Named[b % NamedCount]);
            Con::setIntVariable(("$Fuzz::act" + name).c_str(), 4);
            break;
         case 3:
            Con::setIntVariable(("$Fuzz::work" + name).c_str(), b % WorkCount);
            Con::setIntVariable(("$Fuzz::act" + name).c_str(), 14);
            break;
         default:
            Con::setIntVariable("$Fuzz::workAll", b % WorkCount);
            Con::setIntVariable("$Fuzz::moveKind", a % 3);
            break;
         }
         break;
      }
      case 12:
         if (op >> 4)
         {
            // A named object moved into a container (add, addGuiControl or
            // add of two), which becomes the other group: callbacks of the
            // move's sleep and wake may delete it.
            Con::setVariable("$Fuzz::other", Containers[b % ContainerCount]);
            Con::setVariable("$Fuzz::pick", Named[a % NamedCount]);
            Con::setIntVariable("$Fuzz::moveKind", (op >> 4) % 3);
            Con::evaluate("fuzzMove($Fuzz::moveKind, $Fuzz::pick, $Fuzz::other);", false);
            break;
         }
         Con::setVariable("$Fuzz::other", Others[a % (sizeof(Others) / sizeof(Others[0]))]);
         Con::setIntVariable("$Fuzz::layer", b % 3);
         break;
      case 13:
         if (op >> 4)
         {
            // A piece of work (fuzzWork) on a named object and a container.
            Con::setVariable("$Fuzz::pick", Named[b % NamedCount]);
            Con::setVariable("$Fuzz::container", Containers[((op >> 4) * 4 + (a >> 6)) % ContainerCount]);
            Con::setIntVariable("$Fuzz::arg", b);
            Con::executef(2, "fuzzWork", Con::getIntArg(a % WorkCount));
            break;
         }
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
         if (op >> 4)
         {
            platformEntry((op >> 4) % 4, a, b, x, y, timePasses);
            break;
         }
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
      // Schedules still pending run now, with no budget left to act.
      Sim::advanceTime(1000);
      fuzzSupport::clearGuiScreens("if (isObject(FuzzScreen)) FuzzScreen.delete();"
                                   "if (isObject(FuzzDialog)) FuzzDialog.delete();"
                                   "if (isObject(FuzzSpare)) FuzzSpare.delete();");
      // Whatever else the input made (sets, listeners, maps, loaded copies).
      for (U32 id = first; id < Sim::gNextObjectId; id++)
         if (SimObject* object = Sim::findObject(id))
            object->deleteObject();
      Con::evaluate("unregisterMessageQueue(\"FuzzQ\");", false);
      ActionMap::clearBreakTable();
      plat::clearTouchLists();
   }
   std::remove(gFile.c_str());
   Con::clearLog();
   return 0;
}
