// The inspector's declared-field groups and rows: which groups and rows a
// class gets, rows reading and writing their own element, refresh against
// rebuild with the key focus kept, the script surface, row geometry and
// the caption drawing.

#include "gui/editor/guiInspectorTestKit.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/guiInspectorDynamicField.h"
#include "gui/editor/guiInspectorTypes.h"
#include "platform/registrationCheck.h"
#include "platformLinux/consoleCapture.h"

#include <cstdio>
#include <vector>

namespace
{
/// Pixels that are mostly the caption's red (glyph edges are blended).
bool reddish(S32 x, S32 y)
{
   const ColorI c = CanvasKit::readPixel(x, y);
   return c.red > 96 && c.green < 64 && c.blue < 64;
}

/// The leftmost and rightmost reddish columns of the band, or -1.
void inkColumns(S32 x0, S32 x1, S32 y, S32 h, S32& first, S32& last)
{
   // Both results stay -1 when nothing is found, so callers check first before they rely on the
   // columns. x1 and y + h are outside the searched area.
   first = last = -1;
   for (S32 x = x0; x < x1; x++)
      for (S32 j = y; j < y + h; j++)
         if (reddish(x, j))
         {
            if (first < 0)
               first = x;
            last = x;
            break;
         }
}
}

TEST_F(InspectorTest, GroupsFollowTheClassDeclaration)
{
   InspectorProbe* probe = makeProbe();
   inspect(probe);
   // Fields declared outside any group come first under "General", the declared groups follow in
   // order, and the dynamic fields are last.
   EXPECT_EQ("General,SimBase,Namespace Linking,InspAlpha,inspBeta,Dynamic Fields", groupCaptions());
   // Two groups of one name in different case merge into the first.
   EXPECT_EQ("inspB,inspC0,inspC1,inspC2,inspE", rowNames(group("InspAlpha")));
   EXPECT_EQ("inspD", rowNames(group("inspBeta")));
   EXPECT_EQ("inspPlain,inspGuarded,inspMode,inspFile,inspTint,inspBlock", rowNames(group("General")));
   // This field gets no row in any group.
   EXPECT_EQ(nullptr, row("inspOld"));
   EXPECT_EQ(6, inspector->getGroups().size());

   // Every field of a script object is inside a group: no "General".
   eval("new ScriptObject(Plain);");
   eval("Inspector.inspect(Plain);");
   EXPECT_EQ("SimBase,Namespace Linking,Dynamic Fields", groupCaptions());
}

TEST_F(InspectorTest, RowClassesFollowTheFieldTypes)
{
   InspectorProbe* probe = makeProbe();
   inspect(probe);
   const struct
   {
      const char* field;
      // The exact class expected. The more special rows derive from GuiInspectorField, so a
      // successful cast would not tell them apart.
      const char* rowClass;
   } cases[] = {
      {"inspPlain", "GuiInspectorField"},     {"inspMode", "GuiInspectorTypeEnum"},
      {"inspD", "GuiInspectorTypeCheckBox"},  {"inspFile", "GuiInspectorTypeFileName"},
      {"inspTint", "GuiInspectorTypeColorF"}, {"inspBlock", "GuiInspectorDatablockField"},
      {"inspC1", "GuiInspectorField"},
   };
   for (const auto& c : cases)
   {
      GuiInspectorField* r = row(c.field);
      ASSERT_NE(nullptr, r) << c.field;
      EXPECT_STREQ(c.rowClass, r->getClassName()) << c.field;
   }

   // A type naming a class that is no row gets a plain row; an enumeration
   // without a table an empty drop-down.
   InspectorOddProbe* odd = new InspectorOddProbe;
   ASSERT_TRUE(odd->registerObject());
   Sim::getRootGroup()->addObject(odd);
   inspect(odd);
   ASSERT_NE(nullptr, row("inspOdd"));
   EXPECT_STREQ("GuiInspectorField", row("inspOdd")->getClassName());
   ASSERT_NE(nullptr, row("inspBare"));
   // A checked cast, because the point is that the row still gets a drop-down although there is
   // nothing to fill it with.
   GuiPopUpMenuCtrl* menu = dynamic_cast<GuiPopUpMenuCtrl*>(row("inspBare")->getEditControl());
   ASSERT_NE(nullptr, menu);
   EXPECT_EQ(0, menu->getNumEntries());
}

TEST_F(InspectorTest, RowsWriteTheirOwnElementThroughTheObjectSystem)
{
   InspectorProbe* probe = makeProbe();
   inspect(probe);
   GuiInspectorField* c1 = row("inspC1");
   ASSERT_NE(nullptr, c1);
   // The row stands for element 1 of the array. Its neighbours staying 0 shows that the index
   // reaches the write.
   eval(std::string(c1->getIdString()) + ".apply(\"7\");");
   EXPECT_EQ(0, probe->mC[0]);
   EXPECT_EQ(7, probe->mC[1]);
   EXPECT_EQ(0, probe->mC[2]);
   EXPECT_STREQ("7", static_cast<GuiTextEditCtrl*>(c1->getEditControl())->getScriptValue());

   // The target's id and the element number are part of the control's name, so the rows of one
   // array do not share a name and script can find each edit.
   const std::string name = "IE_GuiTextEditCtrl_" + std::string(probe->getIdString()) + "_inspC1_Field";
   EXPECT_EQ(c1->getEditControl(), Sim::findObject(name.c_str()));
   // The edit applies its own text on return and on leaving.
   const std::string apply = std::to_string(c1->getId()) + ".apply(" +
                             std::to_string(c1->getEditControl()->getId()) + ".getText());";
   EXPECT_STREQ(apply.c_str(), c1->getEditControl()->getDataField(StringTable->insert("AltCommand"), nullptr));
   EXPECT_STREQ(apply.c_str(), c1->getEditControl()->getDataField(StringTable->insert("Validate"), nullptr));

   // A protected field's set function decides.
   GuiInspectorField* guarded = row("inspGuarded");
   // The set function accepts "yes" and refuses "no". The second write leaves the first value in
   // place, so the row does not store past it.
   guarded->setData("yes");
   EXPECT_STREQ("yes", probe->mGuarded);
   guarded->setData("no");
   EXPECT_STREQ("yes", probe->mGuarded);
}

TEST_F(InspectorTest, SameTargetRefreshesAndAnotherRebuildsKeepingFocus)
{
   InspectorProbe* probe = makeProbe();
   inspect(probe);
   GuiInspectorField* plain = row("inspPlain");
   GuiInspectorField* b = row("inspB");
   ASSERT_NE(nullptr, plain);
   // Ids are kept because a rebuild deletes the rows, and comparing ids needs no access to a
   // deleted object.
   const SimObjectId plainId = plain->getId(), bId = b->getId();
   GuiControl* edit = b->getEditControl();
   Canvas->setFirstResponder(edit);
   ASSERT_EQ(edit, Canvas->getFirstResponder());

   // The values change behind the inspector's back, so only a refresh can bring them into the
   // edits.
   eval(std::string(probe->getIdString()) + ".inspPlain = \"changed\"; " + probe->getIdString() + ".inspB = 42;");
   // The same target again: the rows are kept and reread. A rebuild here would show as new ids and
   // would delete the edit that has the focus.
   inspect(probe);
   EXPECT_EQ(plainId, row("inspPlain")->getId());
   EXPECT_EQ(bId, row("inspB")->getId());
   EXPECT_STREQ("changed", static_cast<GuiTextEditCtrl*>(row("inspPlain")->getEditControl())->getScriptValue());
   EXPECT_STREQ("42", static_cast<GuiTextEditCtrl*>(row("inspB")->getEditControl())->getScriptValue());
   EXPECT_EQ(edit, Canvas->getFirstResponder());

   // Another target: new rows; the focus returns to the edit that had it.
   GuiTextEditCtrl* outside = new GuiTextEditCtrl;
   ASSERT_TRUE(outside->registerObject());
   root->addObject(outside);
   outside->resize(Point2I(320, 0), Point2I(100, 20));
   Canvas->setFirstResponder(outside);
   InspectorProbe* other = makeProbe();
   inspect(other);
   EXPECT_NE(plainId, row("inspPlain")->getId());
   EXPECT_EQ(other, row("inspPlain")->getTarget());
   // The old row is already gone from the object system when inspect returns.
   EXPECT_EQ(nullptr, Sim::findObject(plainId));
   EXPECT_EQ(outside, Canvas->getFirstResponder());
}

TEST_F(InspectorTest, ScriptSurface)
{
   EXPECT_STREQ("", eval("return Inspector.getInspectObject();"));
   InspectorProbe* probe = makeProbe();
   inspect(probe);
   EXPECT_STREQ(probe->getIdString(), eval("return Inspector.getInspectObject();"));
   // setName acts on the inspected object, not on the inspector.
   eval("Inspector.setName(\"Renamed\");");
   EXPECT_EQ(probe, Sim::findObject("Renamed"));

   {
      FileTests::ConsoleCapture capture;
      // An id that matches no object warns and also clears the inspector, rather than leaving the
      // previous object on show.
      eval("Inspector.inspect(12345);");
      EXPECT_TRUE(capture.contains("warning: inspect::inspect(): invalid object: 12345"));
   }
   EXPECT_STREQ("", eval("return Inspector.getInspectObject();"));
   EXPECT_EQ(0, inspector->size());

   // Fills the inspector again, so that the clearing by the next call can be seen.
   inspect(probe);
   {
      FileTests::ConsoleCapture capture;
      // A name that matches no object clears the inspector too, but without any output.
      eval("Inspector.inspect(NoSuch);");
      EXPECT_TRUE(capture.lines().empty());
   }
   EXPECT_EQ(0, inspector->size());

   const struct
   {
      const char* className;
      // The argument limits count the method's name and the object as well: inspect takes one
      // argument and has 3, getInspectObject takes none and has 2.
      RegistrationCheck::Row row;
   } methods[] = {
      {"GuiInspector",
       {"inspect", 3, 3, "(obj) Goes through the object's fields and autogenerates editor boxes\n@return No return value."}},
      {"GuiInspector", {"getInspectObject", 2, 2, "() - Returns currently inspected object\n@return The Object's ID as a string."}},
      {"GuiInspector", {"setName", 3, 3, "(NewObjectName) Set object name.\n@return No return value."}},
      {"GuiInspectorField", {"apply", 3, 3, "(newValue) Applies the given value to the field\n@return No return value."}},
      {"GuiInspectorDynamicGroup",
       {"inspectGroup", 2, 2, "() Refreshes the dynamic fields in the inspector.\n@return Returns true on success."}},
      {"GuiInspectorDynamicGroup", {"addDynamicField", 2, 2, "obj.addDynamicField();"}},
      {"GuiInspectorDynamicField", {"renameField", 3, 3, "field.renameField(newDynamicFieldName);"}},
   };
   for (const auto& m : methods)
   {
      // The registration is looked up by class and method, so the test covers what script users
      // see: the limits and the usage text, compared in full.
      const ConsoleConstructor* c = RegistrationCheck::find(m.className, m.row.name);
      ASSERT_NE(nullptr, c) << m.row.name;
      EXPECT_EQ(m.row.minArgs, c->mina) << m.row.name;
      EXPECT_EQ(m.row.maxArgs, c->maxa) << m.row.name;
      EXPECT_STREQ(m.row.usageStart, c->usage) << m.row.name;
   }
}

TEST_F(InspectorTest, RowGeometry)
{
   InspectorProbe* probe = makeProbe();
   eval(std::string(probe->getIdString()) + ".speed = 3;");
   inspect(probe);

   // Out of their stacks, which would size them to the stack's width.
   GuiInspectorField* plain = row("inspPlain");
   root->addObject(plain);
   plain->resize(Point2I(0, 0), Point2I(300, 18));
   // The caption takes half of the 300 pixels. The edit starts one pixel after it at 151 and is
   // 300 - 150 - 5 = 145 wide; its height is the row's less one.
   EXPECT_EQ(RectI(151, 1, 145, 17), plain->getEditControl()->getBounds());

   GuiInspectorField* dyn = row("speed");
   ASSERT_NE(nullptr, dyn);
   root->addObject(dyn);
   dyn->resize(Point2I(0, 0), Point2I(300, 20));
   // The same 145 less 20 for the delete button: the edit ends before column 276 and the button
   // begins at 280.
   EXPECT_EQ(125, dyn->getEditControl()->getExtent().x);
   EXPECT_EQ(151, dyn->getEditControl()->getPosition().x);
   GuiInspectorDynamicField* dynRow = static_cast<GuiInspectorDynamicField*>(dyn);
   EXPECT_EQ(RectI(280, 2, 16, 16), dynRow->getDeleteButton()->getBounds());
   // The rename edit fills the caption's column, so the field name itself can be edited there.
   EXPECT_EQ(RectI(0, 0, 150, 20), dynRow->getRenameControl()->getBounds());
   // The value edit is the row's last child.
   EXPECT_EQ(dyn->getEditControl(), dyn->last());

   GuiInspectorTypeFileName* file = static_cast<GuiInspectorTypeFileName*>(row("inspFile"));
   root->addObject(file);
   file->resize(Point2I(0, 0), Point2I(300, 18));
   // The edit covers columns 149 to 275 and the button 274 to 293, so they share two columns.
   EXPECT_EQ(RectI(149, 0, 127, 18), file->getEditControl()->getBounds());
   EXPECT_EQ(RectI(274, 2, 20, 14), file->getPickerButton()->getBounds());
}

TEST_F(InspectorTest, GroupsAndRowsAreStackedAtTheirStacksWidth)
{
   InspectorProbe* first = makeProbe();
   eval(std::string(first->getIdString()) + ".speed = 3;");
   InspectorProbe* second = makeProbe();
   // A first build, a rebuild for another object, a build at a new width.
   for (S32 pass = 0; pass < 3; pass++)
   {
      if (pass == 2)
         inspector->resize(Point2I(0, 0), Point2I(260, 40));
      inspect(pass == 1 ? second : first);
      const S32 width = inspector->getExtent().x;
      S32 y = 0;
      // Guards the loops below, which would pass without checking anything if the inspector were
      // empty.
      ASSERT_LT(3u, inspector->size());
      for (SimObject* obj : *inspector)
      {
         GuiInspectorGroup* g = dynamic_cast<GuiInspectorGroup*>(obj);
         ASSERT_NE(nullptr, g);
         EXPECT_EQ(Point2I(0, y), g->getPosition()) << g->getCaption() << " pass " << pass;
         EXPECT_EQ(width, g->getExtent().x) << g->getCaption() << " pass " << pass;
         // One pixel separates the groups: a group of height 40 at 0 puts the next at 41.
         y += g->getExtent().y + 1;

         GuiStackControl* content = g->getContentStack();
         S32 rowY = 0;
         // Rows follow each other without a gap and start at 0 within the group's own stack, not
         // the inspector's.
         for (GuiInspectorField* r : g->getFields())
         {
            EXPECT_EQ(RectI(0, rowY, content->getExtent().x, r->getExtent().y), r->getBounds())
               << r->getCaption() << " pass " << pass;
            rowY += r->getExtent().y;
            // Derived rows such as file names and dynamic fields place their edits differently, so
            // only exact GuiInspectorField rows are held to this formula.
            if (r->getClassRep() != GuiInspectorField::getStaticClassRep())
               continue;
            // The caption's share is a percentage in whole numbers, rounded down. A row 245 wide
            // with a share of 50 has a caption of 122 and an edit starting at 123.
            const S32 cw = r->getExtent().x * GuiInspectorField::smCaptionWidth / 100;
            EXPECT_EQ(RectI(cw + 1, 1, r->getExtent().x - cw - 5, r->getExtent().y - 1),
                      r->getEditControl()->getBounds())
               << r->getCaption() << " pass " << pass;
         }
      }
      // The stack counts the padding after its last group too.
      EXPECT_EQ(y, inspector->getExtent().y) << "pass " << pass;
   }
}

TEST(InspectorTextTest, BoundedTextIsCutWhereSnprintfCutsIt)
{
   struct Case
   {
      U32 size;
      const char* text;
      S32 number;
   };
   // The sizes put the cut in different parts of the text. At 12, "IE_abcdef_1" keeps one digit of
   // 123; at 10 it ends right after the text; at 1 only the terminator fits. The smallest S32 is
   // included because negating it to get its digits would overflow.
   const Case cases[] = {
      {64, "inspC1", 42},         {17, "abcdef", 123},      {12, "abcdef", 123},
      {10, "abcdef", -7},         {1, "abc", 9},            {32, "", -2147483647 - 1},
      {14, "", -2147483647 - 1},  {16, "x", 0},             {9, "abc", 2147483647},
   };
   for (const Case& c : cases)
   {
      // The buffer is filled with '#' so that a missing terminator shows up as extra characters in
      // the comparison.
      std::vector<char> expected(c.size), got(c.size, '#');
      snprintf(expected.data(), c.size, "IE_%s_%d_Field", c.text, c.number);
      InspectorText::Bounded text(got.data(), c.size);
      // Each add appends to what is there and returns the builder. Once the buffer is full,
      // further adds must leave the text as it is, terminated.
      text.add("IE_").add(c.text).add("_").add(c.number).add("_Field");
      EXPECT_STREQ(expected.data(), got.data()) << "size " << c.size << ", text \"" << c.text << "\"";
      EXPECT_STREQ(expected.data(), text.c_str());
   }
}

TEST_F(InspectorTest, InsideAScrollControlTheInspectorLeavesRoomForTheBar)
{
   GuiScrollCtrl* scroll = new GuiScrollCtrl;
   ASSERT_TRUE(scroll->registerObject());
   root->addObject(scroll);
   scroll->resize(Point2I(0, 0), Point2I(200, 200));
   // The inspector moves from the root into the scroll control.
   scroll->addObject(inspector);
   // Resizing the scroll control after the inspector has joined it makes it lay out its child. The
   // inspector gets 300 less the bar and 4 more pixels.
   scroll->resize(Point2I(0, 0), Point2I(300, 200));
   EXPECT_EQ(300 - scroll->getBarThickness() - 4, inspector->getExtent().x);
}

TEST_F(InspectorTest, CaptionIsDrawnRightAlignedInsideItsColumn)
{
   // With a red font and neither fill nor border, red pixels in the row can come only from the
   // caption's letters.
   eval("GuiInspectorFieldProfile.fontColor = \"255 0 0 255\"; GuiInspectorFieldProfile.opaque = false;"
        "GuiInspectorFieldProfile.border = 0;");
   InspectorProbe* probe = makeProbe();
   inspect(probe);
   GuiInspectorField* plain = row("inspPlain");
   // Away from everything else, at (0, 300) of the canvas.
   root->addObject(plain);
   plain->resize(Point2I(0, 300), Point2I(300, 18));
   // The edit is hidden so that its own drawing cannot be taken for ink from the caption.
   plain->getEditControl()->setVisible(false);
   CanvasKit::runFrames(1, 16);

   S32 first, last;
   inkColumns(0, 300, 300, 18, first, last);
   ASSERT_GE(first, 0) << "no caption drawn";
   // Right-aligned: the ink ends within a few pixels of 150 - 6.
   EXPECT_GT(first, 60);
   // The text's right edge is at 144, so its last possible column is 143. The next check allows
   // five columns less, for the blank edge a letter may have.
   EXPECT_LE(last, 150 - 6 - 1);
   EXPECT_GE(last, 150 - 6 - 6);

   // A caption wider than its column is cut at the column's edges: a
   // 20-wide row at x 50 has the column 50..59 and "inspPlain" is wider.
   plain->setVisible(false);
   // This row is built by hand without a parent group, from the same field record, so it carries
   // the same caption in a much narrower space.
   GuiInspectorField* narrow = new GuiInspectorField(nullptr, probe, plain->getFieldRecord());
   ASSERT_TRUE(narrow->registerObject());
   root->addObject(narrow);
   narrow->resize(Point2I(50, 340), Point2I(20, 18));
   narrow->getEditControl()->setVisible(false);
   CanvasKit::runFrames(1, 16);
   // The whole width is searched, not just the column, so letters drawn past either edge would be
   // found.
   inkColumns(0, 300, 340, 18, first, last);
   ASSERT_GE(first, 0) << "nothing drawn in the column";
   EXPECT_GE(first, 50);
   EXPECT_LE(last, 59);
}
