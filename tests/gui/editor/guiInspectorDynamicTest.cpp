// The dynamic-fields group in C++: rows survive their field, their target
// and their inspector going at any point of a write; rebuilt rows are
// freed; stored values are cut between characters.

#include "gui/editor/guiInspectorTestKit.h"

#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/guiInspectorDynamicField.h"
#include "platformLinux/consoleCapture.h"

namespace
{
class InspectorDynamicTest : public InspectorTest
{
protected:
   // Records the calls made around edits. Tests read them from editor.calls, and an empty list
   // there means that a write went past the editor.
   ScriptingEditor editor;

   void SetUp() override
   {
      InspectorTest::SetUp();
      GuiControl::smEditorHandle = &editor;
      GuiControl::smDesignTime = true;
   }
   // The cast is unchecked, so a target has to be under inspection before this is called.
   GuiInspectorDynamicGroup* dynamicGroup()
   {
      return static_cast<GuiInspectorDynamicGroup*>(group("Dynamic Fields"));
   }
   /// A control under the root with the dynamic field speed = 3.
   GuiControl* target()
   {
      GuiControl* c = new GuiControl;
      EXPECT_TRUE(c->registerObject("Target"));
      root->addObject(c);
      eval("Target.speed = 3;");
      return c;
   }
   /// Runs the event queue (where rebuilt rows are freed).
   static void settle() { Sim::advanceTime(0); }
};
}

TEST_F(InspectorDynamicTest, TargetDeletedWhileShown)
{
   GuiControl* c = target();
   inspect(c);
   // These pointers become null when their object is deleted, so the assertions before the
   // deletion show real rows and the calls after it go to rows that have outlived their target.
   SimObjectPtr<GuiInspectorField> plain(row("Position"));
   SimObjectPtr<GuiInspectorField> speed(row("speed"));
   ASSERT_FALSE(plain.isNull());
   ASSERT_FALSE(speed.isNull());
   c->deleteObject();
   EXPECT_STREQ("", plain->getData());
   EXPECT_STREQ("", speed->getData());
   const std::string speedId = std::to_string(speed->getId());
   {
      FileTests::ConsoleCapture capture;
      // All three calls reach rows without a target. Only the rename reports it, and none may
      // touch the deleted control.
      eval(std::to_string(plain->getId()) + ".apply(\"5 5\");" + speedId + ".apply(\"9\");" + speedId +
           ".renameField(\"other\");");
      EXPECT_TRUE(capture.contains(
         "warning: GuiInspectorDynamicField::renameField - No target object or dynamic field data found!"));
   }
   EXPECT_TRUE(editor.calls.empty());
   // Re-inspecting the same id now clears.
   eval("Inspector.inspect(Target);");
   EXPECT_EQ(0, inspector->size());
}

TEST_F(InspectorDynamicTest, PreApplyScriptMayDeleteOrReinspect)
{
   const struct
   {
      const char* name;
      const char* callback;
      bool written;
   } cases[] = {
      // The row goes with the inspector at once; the target still takes the value.
      {"delete the inspector", "Inspector.delete();", true},
      {"inspect another object", "Inspector.inspect(Other);", true},
      {"inspect the same object", "Inspector.inspect(Target);", true},
      {"clear the inspector", "Inspector.inspect(0);", true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The first case deletes the inspector, so the following ones need a new one under the same
      // name for their callbacks to find.
      if (!Sim::findObject("Inspector"))
      {
         inspector = new GuiInspector;
         ASSERT_TRUE(inspector->registerObject("Inspector"));
         root->addObject(inspector);
      }
      // Each case starts with a fresh target, so a position written by the case before cannot pass
      // for this one. Other has to exist before the second case inspects it.
      eval("if (isObject(Target)) Target.delete(); if (!isObject(Other)) new ScriptObject(Other);");
      GuiControl* t = target();
      inspect(t);
      editor.calls.clear();
      // The callback runs in the middle of apply, before the value is written. It therefore takes
      // the row away while the row's own code is still running.
      eval(std::string("function onControlInspectPreApply(%id) { ") + c.callback + " }");
      SimObjectPtr<GuiInspectorField> rowRef(row("Position"));
      ASSERT_FALSE(rowRef.isNull());
      eval(std::string(rowRef->getIdString()) + ".apply(\"12 34\");");
      // Script functions outlast the case, so the callback is replaced by an empty one before
      // anything else is applied.
      eval("function onControlInspectPreApply(%id) {}");
      EXPECT_EQ(c.written, t->getPosition() == Point2I(12, 34));
      // The post-apply hook ran on the target either way (it woke again).
      ASSERT_EQ(2u, editor.calls.size());
      EXPECT_EQ("post " + std::string(t->getIdString()), editor.calls[1]);
      EXPECT_TRUE(t->isAwake());
   }
}

TEST_F(InspectorDynamicTest, RowOutlivesItsField)
{
   GuiControl* c = target();
   inspect(c);
   GuiInspectorDynamicField* speed = static_cast<GuiInspectorDynamicField*>(row("speed"));
   ASSERT_NE(nullptr, speed);
   // Writing empty text removes a dynamic field from its object, so the row now refers to an entry
   // that no longer exists.
   eval("Target.speed = \"\";");
   EXPECT_STREQ("", speed->getData());
   speed->updateValue(speed->getData());
   {
      FileTests::ConsoleCapture capture;
      // With no entry left to move, the rename finds nothing under the new name and warns.
      speed->renameField(StringTable->insert("velocity"));
      EXPECT_TRUE(capture.contains("warning: GuiInspectorDynamicField::renameField - Unable to find new field!"));
   }
   // A dynamic row stores the text of its edit control, so the text has to be set before apply.
   // The write then creates the removed field again.
   static_cast<GuiTextEditCtrl*>(speed->getEditControl())->setText("back");
   eval(std::string(speed->getIdString()) + ".apply(\"back\");");
   EXPECT_STREQ("back", eval("return Target.speed;"));
   EXPECT_TRUE(editor.calls.empty());
}

TEST_F(InspectorDynamicTest, RebuildsLeaveNoRowsBehind)
{
   GuiControl* c = target();
   inspect(c);
   // Inspecting can leave rows waiting to be freed. Running the queue first gives a steady count
   // to compare with.
   settle();
   const U32 after = objectCount();
   GuiInspectorDynamicGroup* dyn = dynamicGroup();
   for (S32 i = 0; i < 100; i++)
   {
      // Each pass adds a field and removes it again, which rebuilds the group's rows twice. A
      // single row left behind per pass would show as a hundred extra objects.
      eval(std::string(dyn->getIdString()) + ".addDynamicField();");
      GuiInspectorDynamicField* added = static_cast<GuiInspectorDynamicField*>(row("dynamicField"));
      ASSERT_NE(nullptr, added);
      // Its own delete button removes the field and rebuilds the group.
      added->getDeleteButton()->onAction();
      ASSERT_EQ(nullptr, row("dynamicField"));
      // The rows are freed from the event queue, not during the button's own action, since that
      // button belongs to a row being replaced.
      settle();
   }
   EXPECT_EQ(after, objectCount());
   EXPECT_EQ("speed", rowNames(dyn));
}

TEST_F(InspectorDynamicTest, LongValuesAreCutBetweenCharacters)
{
   GuiControl* c = target();
   inspect(c);
   GuiInspectorDynamicField* speed = static_cast<GuiInspectorDynamicField*>(row("speed"));
   GuiTextEditCtrl* edit = static_cast<GuiTextEditCtrl*>(speed->getEditControl());
   ASSERT_NE(nullptr, edit);

   const struct
   {
      const char* name;
      std::string text;
      // The expected length in bytes: at most 1,023, less where that would leave half a character.
      // 511 two-byte characters make 1,022.
      size_t stored;
   } cases[] = {
      {"plain letters", std::string(2000, 'a'), 1023},
      // Two-byte characters: 1,023 would split the 512th.
      {"two-byte characters", [] { std::string s; for (int i = 0; i < 1000; i++) s += "\xc3\xa9"; return s; }(), 1022},
   };
   for (const auto& cs : cases)
   {
      SCOPED_TRACE(cs.name);
      // Puts a short value back first, so that the length found afterwards comes from this case's
      // write.
      c->getFieldDictionary()->setFieldValue(StringTable->insert("speed"), "3");
      edit->setScriptValue(cs.text.c_str());
      // The stored value is taken from the edit's text. The argument of setData is only what the
      // edit shows afterwards, which is why the two checks below expect different texts.
      speed->setData("shownSpeed");
      const std::string stored = c->getDataField(StringTable->insert("speed"), nullptr);
      EXPECT_EQ(cs.stored, stored.size());
      EXPECT_EQ(cs.text.substr(0, cs.stored), stored);
      EXPECT_STREQ("shownSpeed", edit->getScriptValue());
   }
}

TEST_F(InspectorDynamicTest, AddingWithEveryNameTakenOverwritesTheLast)
{
   GuiControl* c = target();
   // Takes dynamicField and then dynamicField001 to dynamicField099, a hundred names in all.
   for (S32 i = 0; i <= 99; i++)
   {
      char name[32];
      dSprintf(name, sizeof(name), i ? "dynamicField%03d" : "dynamicField", i);
      c->setDataField(StringTable->insert(name), nullptr, "taken");
   }
   inspect(c);
   // The search for a free name stops at 099, so that field is overwritten with the default value
   // and no dynamicField100 appears.
   dynamicGroup()->addDynamicField();
   EXPECT_STREQ("defaultValue", c->getDataField(StringTable->insert("dynamicField099"), nullptr));
   EXPECT_STREQ("", c->getDataField(StringTable->insert("dynamicField100"), nullptr));
   // speed, dynamicField and 001-099, and the add-button row.
   EXPECT_EQ(102, dynamicGroup()->getContentStack()->size());
   EXPECT_EQ(dynamicGroup()->getAddButtonRow(), dynamicGroup()->getContentStack()->last());
}

TEST_F(InspectorDynamicTest, ARowOutsideADynamicGroupCannotRename)
{
   GuiControl* c = target();
   inspect(c);
   // The row is given a group of declared fields as its parent. A rename needs a dynamic group, so
   // it has to stop before it touches the target.
   GuiInspectorDynamicField* stray =
      new GuiInspectorDynamicField(group("GuiControl"), c, StringTable->insert("speed"));
   ASSERT_TRUE(stray->registerObject());
   root->addObject(stray);
   FileTests::ConsoleCapture capture;
   stray->renameField(StringTable->insert("velocity"));
   EXPECT_TRUE(capture.contains(
      "warning: GuiInspectorDynamicField::renameField - Unable to locate GuiInspectorDynamicGroup parent!"));
   // The old field is still there and the new one was not made, so the rename was not left half
   // done.
   EXPECT_STREQ("3", eval("return Target.speed;"));
   EXPECT_STREQ("", eval("return Target.velocity;"));
}

TEST_F(InspectorDynamicTest, RowsAndGroupsDeletedByScriptAreForgotten)
{
   GuiControl* c = target();
   inspect(c);
   // The inspector and its groups hold references to the objects deleted here. The inspections
   // that follow must not use them.
   eval(std::to_string(row("Position")->getId()) + ".delete();" + std::to_string(group("ToolTip")->getId()) + ".delete();");
   // A refresh rebuilds the deleted row and skips the deleted group.
   inspect(c);
   ASSERT_NE(nullptr, row("Position"));
   EXPECT_EQ(nullptr, group("ToolTip"));
   // The rebuilt row has to work like the first one, so it is used for a real write.
   eval(std::string(row("Position")->getIdString()) + ".apply(\"7 8\");");
   EXPECT_EQ(Point2I(7, 8), c->getPosition());
}

TEST_F(InspectorDynamicTest, LongFieldNamesGiveBoundedControlNames)
{
   GuiControl* c = target();
   // Longer than the space for control names, which ends at 511 characters.
   const std::string name(700, 'n');
   c->setDataField(StringTable->insert(name.c_str()), nullptr, "long");
   inspect(c);
   GuiInspectorDynamicField* r = static_cast<GuiInspectorDynamicField*>(row(name.c_str()));
   ASSERT_NE(nullptr, r);
   ASSERT_NE(nullptr, r->getRenameControl());
   const std::string registered = r->getRenameControl()->getName();
   EXPECT_EQ(511u, registered.size());
   // Only the end is cut, so the start with the class and the target's id still tells the control
   // apart. The row keeps the full field name, which is how it reads "long" below.
   EXPECT_EQ(0u, registered.find("IE_GuiTextEditCtrl_" + std::to_string(c->getId()) + "_nnn"));
   EXPECT_STREQ("long", r->getData());
}

TEST_F(InspectorDynamicTest, RenamingOntoADeclaredFieldWritesItAndWarns)
{
   InspectorProbe* probe = makeProbe("P");
   eval("P.speed = 5;");
   inspect(probe);
   GuiInspectorDynamicField* speed = static_cast<GuiInspectorDynamicField*>(row("speed"));
   ASSERT_NE(nullptr, speed);
   FileTests::ConsoleCapture capture;
   // inspPlain is a declared field, so the write goes into the object's own member and creates no
   // dynamic field of that name. The row then finds no new entry, warns and stays bound to speed,
   // which keeps its value.
   speed->renameField(StringTable->insert("inspPlain"));
   EXPECT_TRUE(capture.contains("warning: GuiInspectorDynamicField::renameField - Unable to find new field!"));
   EXPECT_STREQ("5", probe->mPlain);
   EXPECT_STREQ("5", eval("return P.speed;"));
   EXPECT_EQ(StringTable->insert("speed"), speed->getFieldName());
}
