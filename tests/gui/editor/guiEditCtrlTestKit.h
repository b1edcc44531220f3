/*
 * Builds the scene in SetUp, lets tests drive the editor with posted mouse events, and records the
 * editor's script callbacks for comparison as one string. Input goes through the canvas, so a
 * press reaches the editor the way a real one would. Tests usually add controls with child(), call
 * clearTrace(), act, and compare trace() with the expected calls in order. Callbacks from before
 * the last clearTrace() are lost.
 */
#ifndef _KORVANE_TESTS_GUIEDITCTRLTESTKIT_H_
#define _KORVANE_TESTS_GUIEDITCTRLTESTKIT_H_

// The GUI editor on a headless canvas: a content root ("Root", a plain
// container) with the editor ("Ed") pushed over it as a dialog at the same
// origin, both with a modal, key-focusable profile, and every editor
// callback written to $trace as "name[ arg];".

#include <string>

#include "gui/core/guiCanvasTestKit.h"
#include "gui/editor/guiEditCtrl.h"

class EditCtrlTest : public CanvasTest
{
protected:
   GuiControl* root = nullptr;
   GuiEditCtrl* ed = nullptr;

   static constexpr U8 kShift = 0x01;
   static constexpr U8 kCtrl = 0x04;

   void SetUp() override
   {
      CanvasTest::SetUp();
      eval("new GuiControlProfile(EditModal) { modal = true; canKeyFocus = true; };"
           "new GuiControl(Root) { profile = EditModal; };"
           "Canvas.setContent(Root);"
           "Root.resize(0, 0, 480, 480);"
           "new GuiEditCtrl(Ed) { profile = EditModal; };"
           "Canvas.pushDialog(Ed);"
           "Ed.resize(0, 0, 480, 480);"
           "function logCall(%name, %arg) { $trace = $trace @ %name @ (%arg $= \"\" ? \"\" : \" \" @ %arg) @ \";\"; }");
      static const char* names[] = {"onClearSelected", "onAddSelected", "onRemoveSelected", "onSelect",
                                    "onPreEdit", "onPostEdit", "onSelectionMoved", "onSelectionParentChange",
                                    "onPreSelectionNudged", "onPostSelectionNudged", "onTrashSelection",
                                    "onDelete", "onAddNewCtrl", "onAddNewCtrlSet", "onControlInspectPreApply",
                                    "onControlInspectPostApply"};
      // Each function passes its first argument on to logCall, which leaves out the space when
      // that argument is empty.
      for (const char* name : names)
         eval(std::string("function Ed::") + name + "(%this, %a) { logCall(\"" + name + "\", %a); }");
      root = dynamic_cast<GuiControl*>(Sim::findObject("Root"));
      ed = dynamic_cast<GuiEditCtrl*>(Sim::findObject("Ed"));
      ASSERT_NE(root, nullptr);
      ASSERT_NE(ed, nullptr);
      // Without a root the editor ignores presses. The trace is cleared after this, so that
      // nothing from the setup shows up in a test.
      ed->setRoot(root);
      clearTrace();
   }

   /// A child control; a leaf unless `container`.
   GuiControl* child(GuiControl* parent, const char* name, S32 x, S32 y, S32 w, S32 h, bool container = false)
   {
      GuiControl* c = new GuiControl;
      c->setDataField(StringTable->insert("profile"), nullptr, "EditModal");
      // A minimum of 1 x 1 lets the resize below produce the small sizes that tests ask for.
      c->setDataField(StringTable->insert("minExtent"), nullptr, "1 1");
      EXPECT_TRUE(name ? c->registerObject(name) : c->registerObject());
      parent->addObject(c);
      c->resize(Point2I(x, y), Point2I(w, h));
      c->setDataField(StringTable->insert("isContainer"), nullptr, container ? "1" : "0");
      return c;
   }

   static std::string trace() { return Con::getVariable("$trace"); }
   static void clearTrace() { Con::setVariable("$trace", ""); }
   static std::string id(SimObject* obj) { return obj->getIdString(); }
   std::string setId() { return std::to_string(ed->getSelectedSetId()); }

   static void moveTo(S32 x, S32 y, U8 mods = 0) { CanvasKit::postMouseMove(x, y, mods); }
   static void press(S32 x, S32 y, U8 mods = 0)
   {
      // The button event carries no position, so the mouse has to be moved to the point first.
      CanvasKit::postMouseMove(x, y, mods);
      CanvasKit::postPointerButton(256, true, mods);
   }
   static void release(U8 mods = 0) { CanvasKit::postPointerButton(256, false, mods); }
   static void drag(S32 x0, S32 y0, S32 x1, S32 y1, U8 mods = 0)
   {
      // The modifiers are left out of the press on purpose: with shift it would toggle the
      // selection instead of starting a drag.
      press(x0, y0);
      moveTo(x1, y1, mods);
      release(mods);
   }
   static RectI rect(GuiControl* c) { return c->getBounds(); }
};

#endif
