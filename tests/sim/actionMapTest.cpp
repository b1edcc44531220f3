// Action maps: binding texts and names, the value of a binding's call,
// press and release pairs, the order in which maps are asked, and the
// queries scripts make.

#include "sim/actionMapTestSupport.h"

#include <set>
#include "console/scriptObjects.h"
#include "game/demoGame.h"
#include "platform/platformInput.h"

using namespace ActionMapTests;

//------------------------------------------------------------------ texts

TEST(ActionMapTexts, BindingTextsParseToDescriptors)
{
   // The part before the space holds modifiers and the part after it the key, so "ctrl-shift a"
   // gives 0x0C | 0x03 = 0x0F and code 33. An unknown modifier word is skipped: "bogus-shift c"
   // still gives 0x03. "lshift-x" has no space and is refused, and so is "shift ", which names no
   // key.
   struct Case
   {
      std::string text;
      bool ok;
      // Two bits stand for each modifier: 0x03 shift, 0x0C ctrl, 0x30 alt or cmd, 0xC0 opt. A text
      // sets both bits of a pair, so "alt-opt z" gives 0x30 | 0xC0 = 0xF0.
      U8 flags;
      U8 type;
      // Letters count up from 33 and digits from 23, so "z" is 33 + 25 = 58 and "7" is 23 + 7 =
      // 30. "Z" has the same code as "z" because names match without case.
      U16 code;
   } cases[] = {
      {"shift a", true, 0x03, 10, 33},
      {"ctrl-shift a", true, 0x0F, 10, 33},
      {"CTRL-Shift A", true, 0x0F, 10, 33},
      {"alt-opt z", true, 0xF0, 10, 58},
      {"cmd b", true, 0x30, 10, 34},
      {"bogus-shift c", true, 0x03, 10, 35},
      {"lshift-x", false, 0, 0, 0},
      {"xaxis", true, 0, 3, 523},
      {"YAXIS", true, 0, 3, 524},
      {"button5", true, 0, 2, 261},
      {"f12", true, 0, 10, 98},
      {"numpad0", true, 0, 10, 70},
      {"enter", true, 0, 10, 3},
      {"space", true, 0, 10, 10},
      {"apostrophe", true, 0, 10, 66},
      {"anykey", true, 0, 10, 0xFFFE},
      {"~", false, 0, 0, 0},
      {"grave", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"shift ", false, 0, 0, 0},
      {"\x7f", false, 0, 0, 0},
      {"7", true, 0, 10, 30},
      {"0", true, 0, 10, 23},
      {"Z", true, 0, 10, 58},
   };
   for (const Case& c : cases)
   {
      // A cleared descriptor for each row, so that a field the parser leaves unwritten cannot pass
      // with the value of the row before.
      EventDescriptor descriptor = {};
      ASSERT_EQ(c.ok, ActionMap::createEventDescriptor(c.text.c_str(), &descriptor)) << "'" << c.text << "'";
      if (!c.ok)
         continue;
      EXPECT_EQ(c.flags, descriptor.flags) << c.text;
      EXPECT_EQ(c.type, descriptor.eventType) << c.text;
      EXPECT_EQ(c.code, descriptor.eventCode) << c.text;
   }
}

TEST(ActionMapTexts, BindingTextsUpTo255CharactersAreAccepted)
{
   // A valid text padded with modifier words to exactly the limit, and one
   // character more.
   std::string modifiers = "shift";
   // Stops two short of the limit to leave room for " a": with a limit of 255 the loop ends at 253
   // characters. The dashes only add empty modifier words, which is why the flags below are still
   // plain shift.
   while (modifiers.size() < ActionMap::MaxBindingText - 2)
      modifiers += "-";
   std::string text = modifiers + " a";
   // Checks the text itself before it is used; at any other length the two calls that follow would
   // not sit on either side of the limit.
   ASSERT_EQ(ActionMap::MaxBindingText, text.size());
   EventDescriptor descriptor = {};
   ASSERT_TRUE(ActionMap::createEventDescriptor(text.c_str(), &descriptor));
   EXPECT_EQ(0x03, descriptor.flags);
   EXPECT_EQ(33, descriptor.eventCode);
   // One more dash in front makes the text one character longer than the limit, with the same
   // shift word and key in it.
   EXPECT_FALSE(ActionMap::createEventDescriptor(("-" + text).c_str(), &descriptor));
}

TEST(ActionMapTexts, NameTablesHaveTheirRowsAndTerminators)
{
   U32 rows = 0;
   // The "nomatch" row is the only thing that stops this walk, so it has to stay the last row of
   // the table. It is not counted: with 143 names it sits at index 143 and "anykey" at 142.
   while (dStrcmp(gVirtualMap[rows].name, "nomatch"))
      rows++;
   EXPECT_EQ(143u, rows);
   EXPECT_STREQ("anykey", gVirtualMap[rows - 1].name);
   EXPECT_EQ(0xFFFFFFFFu, gVirtualMap[rows].code);

   U32 asciiRows = 0;
   // The same walk over the smaller table, whose closing row must also be called "nomatch" and
   // carries 0xFFFF as its code.
   while (dStrcmp(gAsciiMap[asciiRows].name, "nomatch"))
      asciiRows++;
   EXPECT_EQ(11u, asciiRows);
   EXPECT_EQ(0xFFFF, gAsciiMap[asciiRows].asciiCode);

   // Every name parses back to its own row's code (the first row wins where
   // a name appears twice; none does).
   std::set<std::string> names;
   for (U32 i = 0; i < rows; i++)
   {
      // insert() reports false in second when the name is already in the set, so a repeated name
      // fails here by name and not as a puzzling code mismatch further down.
      EXPECT_TRUE(names.insert(gVirtualMap[i].name).second) << gVirtualMap[i].name;
      EventDescriptor descriptor = {};
      // A bare name is a complete binding text: with no space in it there are no modifiers, and
      // the whole text is looked up as the key.
      ASSERT_TRUE(ActionMap::createEventDescriptor(gVirtualMap[i].name, &descriptor)) << gVirtualMap[i].name;
      EXPECT_EQ(gVirtualMap[i].code, descriptor.eventCode) << gVirtualMap[i].name;
      EXPECT_EQ(gVirtualMap[i].type, descriptor.eventType) << gVirtualMap[i].name;
   }
}

TEST(ActionMapTexts, KeyCodesPrintAsTheirFirstName)
{
   // Printing is not the exact reverse of parsing. "enter" parses to code 3, but code 3 prints as
   // "return", so a text read back from a map can differ from the one it was bound with.
   struct Case
   {
      U32 code;
      const char* text;
   } cases[] = {{3, "return"},   {5, "alt"},         {33, "a"},       {58, "z"},      {23, "0"},
                {32, "9"},       {10, "space"},      {66, "apostrophe"}, {98, "f12"}, {261, "button5"},
                {523, "xaxis"}, {0xFFFE, "anykey"}, {59, "tilde"}};
   for (const Case& c : cases)
   {
      char buffer[32];
      ASSERT_TRUE(ActionMap::getKeyString(c.code, buffer, sizeof(buffer))) << c.code;
      EXPECT_STREQ(c.text, buffer) << c.code;
   }

   // Opened only after the table has been printed, so that it holds what the failing lookup below
   // writes. An unknown code both returns false and names itself on the console.
   ConsoleCapture capture;
   char buffer[32];
   EXPECT_FALSE(ActionMap::getKeyString(999, buffer, sizeof(buffer)));
   EXPECT_TRUE(hasLine(capture, "ActionMap::getKeyString: no string for action 999"));

   // 0x05 is one bit of the shift pair (0x01) and one of the ctrl pair (0x04). The text is still
   // the full "shift-ctrl a", so the bits are widened to whole pairs before they are printed.
   InputEvent event = keyEvent(33, SI_MAKE, 0x05);
   EXPECT_STREQ("shift-ctrl a", ActionMap::buildActionString(&event));
   // For a key the code is taken from the object instance. When it has no name the result is empty
   // altogether, without even the "shift-ctrl " in front.
   event.objInst = 999;
   EXPECT_STREQ("", ActionMap::buildActionString(&event));
}

TEST(ActionMapTexts, DeviceTextsAndNames)
{
   // The device word is matched without case and the digits after it are the instance, 0 when
   // there are none. "joystick-3" also gives instance 0 and is not refused, while a word that is
   // no device is.
   struct Case
   {
      const char* text;
      bool ok;
      U32 type;
      U32 instance;
   } cases[] = {{"keyboard", true, 2, 0}, {"Keyboard2", true, 2, 2}, {"MOUSE", true, 1, 0},
                {"mouse1", true, 1, 1},   {"joystick0", true, 3, 0}, {"joystick-3", true, 3, 0},
                {"pad0", false, 0, 0},    {"", false, 0, 0}};
   for (const Case& c : cases)
   {
      // Both start at 99, which no row expects, so an accepted text that leaves one of them
      // unwritten is noticed.
      U32 type = 99, instance = 99;
      ASSERT_EQ(c.ok, ActionMap::getDeviceTypeAndInstance(c.text, type, instance)) << c.text;
      if (!c.ok)
         continue;
      EXPECT_EQ(c.type, type) << c.text;
      EXPECT_EQ(c.instance, instance) << c.text;
   }

   char name[16];
   // A keyboard prints without its instance, whatever the number is, whereas mouse and joystick
   // keep theirs. "Keyboard2" above therefore parses to instance 2 but would print as plain
   // "keyboard".
   ASSERT_TRUE(ActionMap::getDeviceName(2, 5, name, sizeof(name)));
   EXPECT_STREQ("keyboard", name);
   ASSERT_TRUE(ActionMap::getDeviceName(1, 1, name, sizeof(name)));
   EXPECT_STREQ("mouse1", name);
   ASSERT_TRUE(ActionMap::getDeviceName(3, 0, name, sizeof(name)));
   EXPECT_STREQ("joystick0", name);
   ConsoleCapture capture;
   EXPECT_FALSE(ActionMap::getDeviceName(7, 1, name, sizeof(name)));
   EXPECT_TRUE(hasLine(capture, "ActionMap::getDeviceName: unknown device type specified, 7 (inst: 1)"));
}

TEST(ActionMapTexts, ModifierTextsAndNormalisation)
{
   // Only whole pairs have a text, so 0x01 alone gives nothing. Each text ends in a space so that
   // the key name can follow directly. The alt pair changes its word when opt is held too: 0x30 is
   // "alt " but 0xF0 is "cmd-opt ".
   struct Case
   {
      U32 modifiers;
      const char* text;
   } cases[] = {{0x03, "shift "},      {0x0C, "ctrl "},          {0x0F, "shift-ctrl "},
                {0x30, "alt "},        {0x33, "shift-alt "},     {0x3C, "ctrl-alt "},
                {0x3F, "shift-ctrl-alt "}, {0xC0, "opt "},       {0xC3, "shift-opt "},
                {0xCC, "ctrl-opt "},   {0xCF, "shift-ctrl-opt "}, {0xF0, "cmd-opt "},
                {0xF3, "cmd-shift-opt "}, {0xFC, "cmd-ctrl-opt "}, {0xFF, "cmd-shift-ctrl-opt "},
                {0x00, ""},            {0x01, ""},               {0x100, ""}};
   for (const Case& c : cases)
      EXPECT_STREQ(c.text, ActionMap::getModifierString(c.modifiers)) << c.modifiers;

   // Either bit of a pair sets both; every non-zero set of bits then has a text.
   for (U32 bits = 1; bits < 256; bits++)
   {
      // For example 0x05 touches the 0x03 and 0x0C pairs and becomes 0x0F, which prints as
      // "shift-ctrl ". Without this step it would match no text at all.
      U32 normal = ActionMap::normalizeModifiers(bits);
      // Each pair is checked by itself: touched in the input means fully set in the result,
      // untouched means fully clear.
      for (U32 pair : {0x03u, 0x0Cu, 0x30u, 0xC0u})
         EXPECT_EQ((bits & pair) ? pair : 0u, normal & pair) << bits;
      EXPECT_STRNE("", ActionMap::getModifierString(normal)) << bits;
   }
}

//------------------------------------------------------------------ binding errors

TEST_F(ActionMapTest, BadBindingsPrintWhyAndBindNothing)
{
   // The pointer is kept to look inside the map at the end; the scripts reach the same map by its
   // name M.
   ActionMap* map = makeMap("M");
   struct Case
   {
      const char* script;
      const char* message;
   } cases[] = {
      {"M.bind(pad0, \"a\", fnA);", "processBind: unknown device: pad0"},
      {"M.bind(keyboard, \"~\", fnA);", "Could not create a description for binding: ~"},
      {"M.bind(keyboard, \"grave\", fnA);", "Could not create a description for binding: grave"},
      {"M.bind(keyboard, \"\", fnA);", "Could not create a description for binding: "},
      {"M.bind(keyboard, \"lshift-x\", fnA);", "Could not create a description for binding: lshift-x"},
      {"M.bind(joystick0, \"xaxis\", D, fnA);", "Improperly specified bind for key: D"},
      {"M.bind(joystick0, \"xaxis\", SD, \"-1 1\", fnA);", "Improperly specified bind for key: SD"},
      {"M.bind(joystick0, \"xaxis\", I, fnA, fnB);", "Improperly specified bind for key: I"},
      {"M.bindCmd(joystick0, \"xaxis\", \"fnA();\", \"\");",
       "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead."},
      {"M.bindCmd(joystick0, \"ypov2\", \"fnA();\", \"\");",
       "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead."},
      {"M.bindCmd(joystick0, \"xpov\", \"fnA();\", \"\");",
       "ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead."},
      {"M.bindCmd(pad, \"a\", \"fnA();\", \"\");", "processBindCmd: unknown device: pad"},
      {"M.bindObj(keyboard, \"a\", onAction, NoSuchObject);", "ActionMap::bindObj - there is no object NoSuchObject."},
   };
   for (const Case& c : cases)
   {
      // A new capture for each row, so that a message left by an earlier row cannot satisfy a
      // later one.
      ConsoleCapture capture;
      eval(c.script);
      // The refused word at the end (a modifier such as "D") is printed as
      // interned, in the case the string table first saw in this process, so
      // the last word is compared without case and the rest exactly.
      bool found = false;
      // For "Improperly specified bind for key: D" everything up to the last space must match
      // exactly, while the whole line is compared without case. The |= keeps a match found on an
      // earlier line.
      for (const std::string& line : capture.texts())
         found |= !dStricmp(line.c_str(), c.message) && !line.compare(0, line.rfind(' '), c.message, 0, line.rfind(' '));
      EXPECT_TRUE(found) << c.script;
   }
   // A binding text past 255 characters is refused whole, not cut.
   std::string longText = std::string(300, '-') + " a";
   {
      // 300 dashes and " a" make 302 characters. The message must repeat them all, which shows
      // that the refused text is not shortened for printing either.
      ConsoleCapture capture;
      eval("M.bind(keyboard, \"" + longText + "\", fnA);");
      EXPECT_TRUE(hasLine(capture, "Could not create a description for binding: " + longText));
   }
   // Several refused rows named a good device, and still no device map exists: a binding is
   // checked completely before the map is given anything.
   EXPECT_EQ(0u, map->getDeviceMaps().size());

   // A hat that is not an x/y hat may carry commands.
   eval("M.bindCmd(joystick0, \"upov\", \"fnA(1);\", \"\");");
   // Make and break commands come back joined by a tab, and the tab stays when the break command
   // is empty.
   EXPECT_EQ("fnA(1);\t", eval("return M.getCommand(joystick0, \"upov\");"));
}

TEST_F(ActionMapTest, RebindingReplacesTheNodeAndUnbindRemovesIt)
{
   ActionMap* map = makeMap("M");
   eval("M.bindCmd(keyboard, \"a\", \"fnA(1);\", \"fnA(0);\");");
   // Binding the same key again turns the command pair into a function binding on the same node.
   // getCommand then gives just "fnB", with no tab in it.
   eval("M.bind(keyboard, \"a\", fnB);");
   eval("M.bind(keyboard, \"shift a\", fnC);");
   ASSERT_EQ(1u, map->getDeviceMaps().size());
   // The modifiers belong to the identity of a node, so "a" and "shift a" are two nodes in the one
   // keyboard map.
   EXPECT_EQ(2u, map->getDeviceMaps()[0]->nodeMap.size());
   EXPECT_EQ("fnB", eval("return M.getCommand(keyboard, \"a\");"));

   // Removes only the node with exactly these modifiers; "shift a" has to survive.
   eval("M.unbind(keyboard, \"a\");");
   EXPECT_EQ("", eval("return M.getCommand(keyboard, \"a\");"));
   EXPECT_EQ("fnC", eval("return M.getCommand(keyboard, \"shift a\");"));

   // unbindObj leaves the bindings of other objects alone.
   eval("new ScriptObject(O1); new ScriptObject(O2);");
   eval("M.bindObj(keyboard, \"b\", onAction, O1);");
   // The object belongs to the identity too: the second bindObj on "b" adds a node and does not
   // replace the first. With "shift a" that makes three.
   eval("M.bindObj(keyboard, \"b\", onAction, O2);");
   EXPECT_EQ(3u, map->getDeviceMaps()[0]->nodeMap.size());
   eval("M.unbindObj(keyboard, \"b\", O1);");
   ASSERT_EQ(2u, map->getDeviceMaps()[0]->nodeMap.size());
   // The nodes keep their order when one is removed, so after "shift a" at index 0 the binding of
   // O2 is at index 1.
   EXPECT_EQ(Sim::findObject("O2")->getId(), map->getDeviceMaps()[0]->nodeMap[1].object);
}

//------------------------------------------------------------------ values

TEST_F(ActionMapTest, BindingsCallWithTheTransformedValue)
{
   // Scaling comes before the dead zone test. In the SDI row 0.5 * 0.1 = 0.05 falls inside -0.1 to
   // 0.1 and gives 0, though the raw 0.5 lies outside; in the SD row the key's 1 * 0.5 = 0.5 falls
   // inside 0 to 0.6. Inversion negates an axis (0.25 * 2 gives -0.5) but turns a pressed key's 1
   // into 0. The mouse row ignores its dead zone, so 3 stays 3.
   struct Case
   {
      const char* bind;
      // A key bound without modifiers also answers when shift is held, and an axis answers with a
      // modifier bit set. For "shift a" either single bit of the pair, 0x01 or 0x02, is enough.
      InputEvent event;
      const char* call;
   } cases[] = {
      {"M.bind(joystick0, \"xaxis\", fnX);", axisEvent(3, 523, 0.25f), "fnX 0.25"},
      {"M.bind(joystick0, \"xaxis\", SI, 2, fnX);", axisEvent(3, 523, 0.25f), "fnX -0.5"},
      {"M.bind(joystick0, \"xaxis\", D, \"-0.1 0.1\", fnX);", axisEvent(3, 523, 0.05f), "fnX 0"},
      {"M.bind(joystick0, \"xaxis\", D, \"-0.1 0.1\", fnX);", axisEvent(3, 523, 0.25f), "fnX 0.25"},
      {"M.bind(joystick0, \"zaxis\", SDI, \"-0.1 0.1\", 0.1, fnX);", axisEvent(3, 525, 0.5f), "fnX 0"},
      {"M.bind(mouse0, \"xaxis\", D, \"-5 5\", fnX);", axisEvent(1, 523, 3.0f), "fnX 3"},
      {"M.bind(keyboard, \"a\", I, fnX);", keyEvent(33, SI_MAKE), "fnX 0"},
      {"M.bind(keyboard, \"a\", S, 3, fnX);", keyEvent(33, SI_MAKE), "fnX 3"},
      {"M.bind(keyboard, \"a\", SD, \"0 0.6\", 0.5, fnX);", keyEvent(33, SI_MAKE), "fnX 0"},
      {"M.bind(keyboard, \"shift a\", fnX);", keyEvent(33, SI_MAKE, 0x01), "fnX 1"},
      {"M.bind(keyboard, \"shift a\", fnX);", keyEvent(33, SI_MAKE, 0x02), "fnX 1"},
      {"M.bind(keyboard, \"a\", fnX);", keyEvent(33, SI_MAKE, 0x01), "fnX 1"},
      {"M.bind(joystick0, \"xaxis\", fnX);", axisEvent(3, 523, 0.25f, 0x10), "fnX 0.25"},
   };
   for (const Case& c : cases)
   {
      ActionMap* map = makeMap("M");
      eval(c.bind);
      calls().clear();
      EXPECT_TRUE(map->processAction(&c.event)) << c.bind;
      EXPECT_EQ(std::vector<std::string>{c.call}, calls()) << c.bind;
      map->deleteObject();
      // The key rows press without releasing, and a waiting release lives in a table shared by all
      // maps. It would outlast the deleted map and leak into the next row.
      ActionMap::clearBreakTable();
   }
}

TEST_F(ActionMapTest, EventsWithoutABindingOrOfOtherKindsAreNotTaken)
{
   ActionMap* map = makeMap("M");
   eval("M.bind(keyboard, \"shift a\", fnA);");
   eval("M.bind(joystick1, \"xaxis\", fnX);");
   // An empty function name is accepted and makes a real node, which the last part of this test
   // depends on.
   eval("M.bind(joystick0, \"yaxis\", \"\");");
   InputEvent cases[] = {
      keyEvent(33, SI_MAKE),              // no binding without shift
      keyEvent(34, SI_MAKE, 0x01),        // another key
      keyEvent(33, 4, 0x01),              // a repeat
      keyEvent(33, SI_BREAK, 0x01),       // a release with no press
      axisEvent(3, 523, 0.5f),            // joystick0, not joystick1
   };
   // False tells the caller that the event is still free for the next map, so it matters as much
   // as the empty call list.
   for (const InputEvent& event : cases)
      EXPECT_FALSE(map->processAction(&event));
   EXPECT_TRUE(calls().empty());

   // A move binding with no function takes the event and calls nothing.
   InputEvent move = axisEvent(3, 524, 0.5f);
   EXPECT_TRUE(map->processAction(&move));
   EXPECT_TRUE(calls().empty());
}

//------------------------------------------------------------------ press and release

TEST_F(ActionMapTest, PressAndReleaseCallTheFunctionWithOneAndZero)
{
   ActionMap* map = makeMap("M");
   eval("M.bind(keyboard, \"shift a\", fnA);");
   InputEvent press = keyEvent(33, SI_MAKE, 0x01);
   InputEvent release = keyEvent(33, SI_BREAK, 0x01);
   EXPECT_TRUE(map->processAction(&press));
   // The press leaves one entry behind, and it is this entry, not another search for the binding,
   // that answers the release.
   EXPECT_EQ(1u, ActionMap::getBreakTableSize());
   EXPECT_TRUE(map->processAction(&release));
   EXPECT_EQ((std::vector<std::string>{"fnA 1", "fnA 0"}), calls());
   EXPECT_EQ(0u, ActionMap::getBreakTableSize());
   // A second release finds nothing waiting.
   EXPECT_FALSE(map->processAction(&release));
}

TEST_F(ActionMapTest, AReleaseAfterTheNoModifierFallbackIsLost)
{
   // Kept as the engine always did: the fallback records no release.
   ActionMap* map = makeMap("M");
   eval("M.bind(keyboard, \"a\", fnA);");
   InputEvent press = keyEvent(33, SI_MAKE, 0x01);
   InputEvent release = keyEvent(33, SI_BREAK, 0x01);
   EXPECT_TRUE(map->processAction(&press));
   // With nothing recorded here the release is refused below, and the script sees a 1 that no 0
   // follows. A function bound to a plain key cannot count on its release while a modifier is
   // held.
   EXPECT_EQ(0u, ActionMap::getBreakTableSize());
   EXPECT_FALSE(map->processAction(&release));
   EXPECT_EQ(std::vector<std::string>{"fnA 1"}, calls());
}

TEST_F(ActionMapTest, ADeletedObjectIsNeverCalled)
{
   ActionMap* map = makeMap("M");
   eval("new ScriptObject(Target);");
   SimObject* target = Sim::findObject("Target");
   ASSERT_NE(nullptr, target);
   // Copied while the object is alive, because target no longer points to anything once the script
   // has deleted it.
   std::string id = target->getIdString();
   eval("M.bindObj(keyboard, \"a\", onAction, Target);");
   eval("M.bindObj(joystick0, \"xaxis\", onAction, Target);");

   InputEvent press = keyEvent(33, SI_MAKE);
   InputEvent release = keyEvent(33, SI_BREAK);
   InputEvent move = axisEvent(3, 523, 0.5f);
   EXPECT_TRUE(map->processAction(&press));
   EXPECT_TRUE(map->processAction(&move));
   EXPECT_EQ((std::vector<std::string>{"onAction@" + id + " 1", "onAction@" + id + " 0.5"}), calls());

   // Deleted between press and release: the release calls nothing.
   eval("Target.delete();");
   calls().clear();
   // The entry made by the press is still waiting, so the release is taken even though there is no
   // object left to call.
   EXPECT_TRUE(map->processAction(&release));
   // Later presses and moves are taken but call nothing; the bindings stay.
   EXPECT_TRUE(map->processAction(&press));
   EXPECT_TRUE(map->processAction(&move));
   EXPECT_TRUE(calls().empty());
   EXPECT_EQ("onAction", eval("return M.getCommand(keyboard, \"a\");"));
}

TEST_F(ActionMapTest, CommandBindingsRunTheirMakeAndBreakCommands)
{
   ActionMap* map = makeMap("M");
   // The escapes go through two readers: the compiler leaves \" in the script text, and the script
   // parser turns that into the quotes inside the command.
   eval("M.bindCmd(keyboard, \"space\", \"fnA(\\\"down\\\");\", \"fnB(\\\"up\\\");\");");
   // With an empty make command the press is still taken and its release recorded, but nothing
   // runs. That is why the four events below give only three calls.
   eval("M.bindCmd(keyboard, \"b\", \"\", \"fnB(\\\"only up\\\");\");");
   InputEvent events[] = {keyEvent(10, SI_MAKE), keyEvent(10, SI_BREAK), keyEvent(34, SI_MAKE),
                          keyEvent(34, SI_BREAK)};
   for (const InputEvent& event : events)
      EXPECT_TRUE(map->processAction(&event));
   EXPECT_EQ((std::vector<std::string>{"fnA down", "fnB up", "fnB only up"}), calls());
}

TEST_F(ActionMapTest, AnyKeyAnswersLettersDigitsAndPunctuationCodesOnly)
{
   ActionMap* map = makeMap("M");
   eval("M.bind(keyboard, \"anykey\", fnA);");
   for (U16 code = 0; code < 300; code++)
   {
      InputEvent press = keyEvent(code, SI_MAKE);
      // The accepted codes are 33 to 126, which begins at "a" (33) and leaves out 23 to 32, the
      // codes that print as "0" to "9".
      EXPECT_EQ(code >= 33 && code <= 126, map->processAction(&press)) << code;
      InputEvent release = keyEvent(code, SI_BREAK);
      map->processAction(&release);
   }
   // 126 - 33 + 1 = 94 codes are taken, each with one call for the press and one for the release.
   EXPECT_EQ(2u * 94u, calls().size());
}

TEST_F(ActionMapTest, AScriptThatDeletesItsMapOrBindingStillGetsItsRelease)
{
   // The value is recorded before the map goes. The release runs this function a second time, when
   // M no longer exists, hence the isObject test.
   eval("function amDropMap(%v) { fnA(%v); if (isObject(M)) M.delete(); }");
   // Changes the node list of the map while that map is still handling the event, so nothing may
   // rely on a node after the call returns. On the release it runs again, when "b" is already
   // unbound.
   eval("function amDropBinding(%v) { fnB(%v); M.unbind(keyboard, \"b\"); M.bind(keyboard, \"c\", fnC); }");

   makeMap("M");
   eval("M.bind(keyboard, \"b\", amDropBinding);");
   ActionMap* map = dynamic_cast<ActionMap*>(Sim::findObject("M"));
   InputEvent pressB = keyEvent(34, SI_MAKE);
   InputEvent releaseB = keyEvent(34, SI_BREAK);
   EXPECT_TRUE(map->processAction(&pressB));
   EXPECT_TRUE(map->processAction(&releaseB));
   EXPECT_EQ((std::vector<std::string>{"fnB 1", "fnB 0"}), calls());

   calls().clear();
   eval("M.bind(keyboard, \"a\", amDropMap);");
   // The set is empty, so M becomes its first map, which is the one handleEventGlobal asks.
   Sim::gActiveActionMapSet->pushObject(map);
   InputEvent press = keyEvent(33, SI_MAKE);
   InputEvent release = keyEvent(33, SI_BREAK);
   EXPECT_TRUE(ActionMap::handleEventGlobal(&press));
   // From here on the local pointer to M is stale, so the deletion is checked by name only.
   EXPECT_EQ(nullptr, Sim::findObject("M"));
   EXPECT_TRUE(Sim::gActiveActionMapSet->empty());
   // The release is waiting in the shared table, whatever map asks for it.
   ActionMap* other = makeMap();
   EXPECT_TRUE(other->processAction(&release));
   EXPECT_EQ((std::vector<std::string>{"fnA 1", "fnA 0"}), calls());
}

//------------------------------------------------------------------ dispatch

namespace
{
// Sets up the stack GlobalActionMap, First, Second, Third, in the order of pushing. Tests send
// events through dispatch(), which takes the application's own event path, or call the ActionMap
// entry points directly.
class ActionMapDispatchTest : public ActionMapTest
{
protected:
   DemoGame game;
   ActionMap* global = nullptr;

   void SetUp() override
   {
      ActionMapTest::SetUp();
      // As start-up makes it.
      global = makeMap("GlobalActionMap");
      // Must be the first push: the position in the set, not the name, makes a map the global one.
      Sim::gActiveActionMapSet->pushObject(global);
      eval("new ActionMap(First); First.push();");
      eval("new ActionMap(Second); Second.push();");
      eval("new ActionMap(Third); Third.push();");
   }
   void TearDown() override
   {
      // The hook is a global that outlives the fixture. Left set, sTakeAll would swallow the input
      // of any later test that dispatches events.
      gCanvasInputHandler = nullptr;
      ActionMapTest::TearDown();
   }

   /// Posts the records to the application and dispatches them.
   std::vector<std::string> dispatch(std::vector<InputEvent> events)
   {
      // Each call reports only its own events. The list is returned as a copy, so a later dispatch
      // does not change an earlier result.
      calls().clear();
      for (InputEvent& event : events)
         game.postEvent(event);
      game.processEvents();
      return calls();
   }

   static bool sTakeAll(InputEvent*) { return true; }
   static bool sTakeNone(InputEvent*) { return false; }
};
}

TEST_F(ActionMapDispatchTest, TheGlobalMapIsAskedFirstThenTheLastPushedDownToTheSecond)
{
   // Builds function names from map names, such as fnFirst for First; the global map's name
   // differs from its function, so it is replaced by hand.
   for (const char* map : {"GlobalActionMap", "First", "Second", "Third"})
      eval(std::string(map) + ".bind(keyboard, \"a\", fn" + (dStrcmp(map, "GlobalActionMap") ? map : "Global") +
           ");");
   InputEvent press = keyEvent(33, SI_MAKE);
   InputEvent release = keyEvent(33, SI_BREAK);
   EXPECT_EQ((std::vector<std::string>{"fnGlobal 1", "fnGlobal 0"}), dispatch({press, release}));

   eval("GlobalActionMap.unbind(keyboard, \"a\");");
   EXPECT_EQ((std::vector<std::string>{"fnThird 1", "fnThird 0"}), dispatch({press, release}));

   // First and Second are both still bound; Second answers because it was pushed later.
   eval("Third.pop();");
   EXPECT_EQ((std::vector<std::string>{"fnSecond 1", "fnSecond 0"}), dispatch({press, release}));

   eval("Second.unbind(keyboard, \"a\");");
   EXPECT_EQ((std::vector<std::string>{"fnFirst 1", "fnFirst 0"}), dispatch({press, release}));

   // Pushing again moves a map to the top.
   eval("Third.push(); Second.bind(keyboard, \"a\", fnSecond); Second.push();");
   EXPECT_EQ((std::vector<std::string>{"fnSecond 1", "fnSecond 0"}), dispatch({press, release}));
}

TEST_F(ActionMapDispatchTest, TheFirstMapOfTheSetIsAskedOnlyAsTheGlobalOne)
{
   eval("GlobalActionMap.bind(keyboard, \"a\", fnGlobal);");
   InputEvent press = keyEvent(33, SI_MAKE);
   // handleEvent leaves out the first map of the set, so a binding that exists only there is not
   // found, while handleEventGlobal asks that map alone.
   EXPECT_FALSE(ActionMap::handleEvent(&press));
   EXPECT_TRUE(calls().empty());
   EXPECT_TRUE(ActionMap::handleEventGlobal(&press));

   // With no map in the set both entry points simply decline the event.
   Sim::gActiveActionMapSet->clear();
   EXPECT_FALSE(ActionMap::handleEventGlobal(&press));
   EXPECT_FALSE(ActionMap::handleEvent(&press));
}

TEST_F(ActionMapDispatchTest, KeysWithLeftShiftReachAShiftBinding)
{
   eval("Second.bind(keyboard, \"shift a\", fnSecond);");
   eval("First.bind(keyboard, \"a\", fnFirst);");
   // Left shift only (0x01) and right shift only (0x02) both match "shift".
   EXPECT_EQ((std::vector<std::string>{"fnSecond 1", "fnSecond 0"}),
             dispatch({keyEvent(33, SI_MAKE, 0x01), keyEvent(33, SI_BREAK, 0x01)}));
   EXPECT_EQ((std::vector<std::string>{"fnSecond 1", "fnSecond 0"}),
             dispatch({keyEvent(33, SI_MAKE, 0x02), keyEvent(33, SI_BREAK, 0x02)}));
   // Second lies above First but has only "shift a", so a plain press falls through it to First.
   EXPECT_EQ((std::vector<std::string>{"fnFirst 1", "fnFirst 0"}),
             dispatch({keyEvent(33, SI_MAKE), keyEvent(33, SI_BREAK)}));
}

TEST_F(ActionMapDispatchTest, AccelerometerReadingsReachTheMapsInOrder)
{
   // The x reading 0.25 becomes -(0.25 * 2) = -0.5. The y axis is bound twice: Third lies on top
   // and passes 0.05 on unchanged, and only after it is popped does First's dead zone turn the
   // same reading into 0.
   eval("GlobalActionMap.bind(joystick0, \"xaxis\", SI, 2, fnGlobal);");
   eval("First.bind(joystick0, \"yaxis\", D, \"-0.1 0.1\", fnFirst);");
   eval("Third.bind(joystick0, \"yaxis\", fnThird);");
   eval("Second.bind(joystick0, \"zaxis\", fnSecond);");
   // The view posts one record per changed axis.
   EXPECT_EQ((std::vector<std::string>{"fnGlobal -0.5", "fnThird 0.05", "fnSecond -1"}),
             dispatch({axisEvent(3, 523, 0.25f), axisEvent(3, 524, 0.05f), axisEvent(3, 525, -1.0f)}));
   eval("Third.pop();");
   EXPECT_EQ((std::vector<std::string>{"fnFirst 0", "fnFirst 0.5"}),
             dispatch({axisEvent(3, 524, 0.05f), axisEvent(3, 524, 0.5f)}));
}

TEST_F(ActionMapDispatchTest, InputTheCanvasTakesReachesNoMap)
{
   eval("GlobalActionMap.bind(keyboard, \"a\", fnGlobal);");
   eval("Third.bind(joystick0, \"xaxis\", fnThird);");
   std::vector<InputEvent> events = {keyEvent(33, SI_MAKE), keyEvent(33, SI_BREAK), axisEvent(3, 523, 0.5f)};
   // The canvas comes before every map, the global one included; when its handler returns false
   // the maps are asked as usual.
   gCanvasInputHandler = &sTakeAll;
   EXPECT_TRUE(dispatch(events).empty());
   gCanvasInputHandler = &sTakeNone;
   EXPECT_EQ((std::vector<std::string>{"fnGlobal 1", "fnGlobal 0", "fnThird 0.5"}), dispatch(events));
}

TEST_F(ActionMapDispatchTest, DirectInputSwitchesDoNotChangeDispatch)
{
   eval("Second.bind(keyboard, \"a\", fnSecond);");
   // Input keeps this state beyond the test. The loop ends with deactivation, so only a switch
   // that was on before needs putting back.
   bool wasActive = Input::isActive();
   for (const char* call : {"activateDirectInput();", "deactivateDirectInput();"})
   {
      eval(call);
      EXPECT_EQ(call[0] == 'a', Input::isActive());
      EXPECT_EQ((std::vector<std::string>{"fnSecond 1", "fnSecond 0"}),
                dispatch({keyEvent(33, SI_MAKE), keyEvent(33, SI_BREAK)}));
   }
   if (wasActive)
      Input::activate();
}

//------------------------------------------------------------------ queries

TEST_F(ActionMapTest, QueriesReportWhatIsBound)
{
   makeMap("M");
   eval("M.bind(keyboard, \"ctrl-shift a\", fnA);");
   // Bound as FNA and queried as fna below, because commands are matched without case.
   eval("M.bind(joystick0, \"xaxis\", SDI, \"-0.1 0.25\", 2.5, FNA);");
   eval("M.bind(keyboard, \"b\", fnB);");
   eval("M.bindCmd(keyboard, \"c\", \"fnA(1);\", \"fnA(0);\");");

   // Device and action alternate between tabs, over all devices of the map. The action is printed
   // in the fixed modifier order, so "ctrl-shift a" comes back as "shift-ctrl a".
   EXPECT_EQ("keyboard\tshift-ctrl a\tjoystick0\txaxis", eval("return M.getBinding(fna);"));
   EXPECT_EQ("keyboard\tb", eval("return M.getBinding(fnB);"));
   EXPECT_EQ("", eval("return M.getBinding(fnZ);"));
   EXPECT_EQ("fnA(1);\tfnA(0);", eval("return M.getCommand(keyboard, \"c\");"));
   EXPECT_EQ("fnA", eval("return M.getCommand(keyboard, \"shift-ctrl a\");"));
   EXPECT_EQ("", eval("return M.getCommand(keyboard, \"d\");"));

   EXPECT_EQ("-0.1 0.25", eval("return M.getDeadZone(joystick0, \"xaxis\");"));
   EXPECT_EQ("2.5", eval("return M.getScale(joystick0, \"xaxis\");"));
   EXPECT_EQ("1", eval("return M.isInverted(joystick0, \"xaxis\");"));
   EXPECT_EQ("0 0", eval("return M.getDeadZone(keyboard, \"b\");"));
   EXPECT_EQ("1", eval("return M.getScale(keyboard, \"b\");"));
   EXPECT_EQ("0", eval("return M.isInverted(keyboard, \"b\");"));

   struct Missing
   {
      const char* query;
      const char* result;
   } missing[] = {{"getDeadZone", ""}, {"getScale", "1"}, {"isInverted", "0"}};
   // The three argument lists are an unbound key, an unknown device and a text that does not
   // parse. Scale 1 and not inverted are also the answers for a plain binding, so for those two
   // queries only the console line shows that nothing was found.
   for (const Missing& m : missing)
      for (const char* args : {"keyboard, \"d\"", "pad, \"b\"", "keyboard, \"~\""})
      {
         ConsoleCapture capture;
         EXPECT_EQ(m.result, eval(std::string("return M.") + m.query + "(" + args + ");")) << m.query;
         // Cuts the script arguments into the words of the message: keyboard, "d" gives the device
         // before the comma, then the text after the first quote with its closing quote popped
         // off.
         std::string device = dStrchr(args, ',') ? std::string(args, dStrchr(args, ',') - args) : args;
         std::string action = std::string(dStrchr(args, '"') + 1);
         action.pop_back();
         EXPECT_TRUE(hasLine(capture, "The input event specified by " + device + " " + action +
                                         " is not in this action map!"))
            << m.query << " " << args;
      }
}

TEST_F(ActionMapTest, LongBindingListsComeBackWhole)
{
   makeMap("M");
   std::string expected;
   for (int button = 0; button < 32; button++)
   {
      // The modifiers are written in the order in which they are printed, so the answer can be
      // compared character for character.
      std::string action = "cmd-shift-ctrl-opt button" + std::to_string(button);
      eval("M.bind(joystick0, \"" + action + "\", fnA);");
      expected += (button ? "\t" : "") + std::string("joystick0\t") + action;
   }
   // Ten entries of 36 characters, 22 of 37 and 31 tabs between them make 1205. The assertion
   // keeps the list longer than 1024 if the texts are ever shortened.
   ASSERT_GT(expected.size(), 1024u);
   EXPECT_EQ(expected, eval("return M.getBinding(fnA);"));
}

TEST_F(ActionMapTest, MapsJoinTheActionMapGroup)
{
   ActionMap* map = makeMap("M");
   EXPECT_EQ(Sim::gActionMapGroup, map->getGroup());
   EXPECT_STREQ("ActionMap", map->getClassName());
   eval("new ActionMap(M2);");
   SimObject* scripted = Sim::findObject("M2");
   ASSERT_NE(nullptr, scripted);
   EXPECT_EQ(Sim::gActionMapGroup, scripted->getGroup());
}

TEST(ActionMapRegistration, MethodsTakeTheirArgumentCountsAndDescribeTheirArguments)
{
   // The counts include the function name and the object. bind needs those two plus device, action
   // and command, which is 5, and has room for five modifier words up to 10.
   struct Row
   {
      const char* name;
      S32 minArgs;
      S32 maxArgs;
      const char* usageStart;
   } rows[] = {
      {"bind", 5, 10, "( device , action , [ modifier , mod... ] , command )"},
      {"bindObj", 6, 11, "(device, action, [modifier spec, mod...], command, object)"},
      {"bindCmd", 6, 6, "( device , action , makeCmd , breakCmd )"},
      {"unbind", 4, 4, "( device , action )"},
      {"unbindObj", 5, 5, "(device, action, object)"},
      {"save", 2, 4, "( [ fileName ] [ , append ] )"},
      {"push", 2, 2, "() Use the pop method to"},
      {"pop", 2, 2, "() Use the pop method to"},
      {"getBinding", 3, 3, "( command )"},
      {"getCommand", 4, 4, "( device , action )"},
      {"isInverted", 4, 4, "( device , action )"},
      {"getScale", 4, 4, "( device , action )"},
      {"getDeadZone", 4, 4, "( device , action )"},
   };
   Namespace* ns = Con::lookupNamespace("ActionMap");
   ASSERT_NE(nullptr, ns);
   for (const Row& row : rows)
   {
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(row.name));
      ASSERT_NE(nullptr, entry) << row.name;
      EXPECT_EQ(row.minArgs, entry->mMinArgs) << row.name;
      EXPECT_EQ(row.maxArgs, entry->mMaxArgs) << row.name;
      // Compares only as many characters as the row gives, so the rest of a usage text may change
      // freely.
      EXPECT_EQ(0, dStrncmp(entry->mUsage, row.usageStart, dStrlen(row.usageStart))) << entry->mUsage;
   }

   // The class adds no persistent fields of its own.
   AbstractClassRep* rep = AbstractClassRep::findClassRep("ActionMap");
   ASSERT_NE(nullptr, rep);
   EXPECT_STREQ("SimObject", rep->getParentClass()->getClassName());
   // Compared with the parent's own count instead of a fixed number, so a field added to SimObject
   // does not break this check.
   EXPECT_EQ(AbstractClassRep::findClassRep("SimObject")->getFieldList().size(), rep->getFieldList().size());
}
