// The script XML document: the engine's printed layout, escaping, byte-exact
// round trips, the element stack, files and field copies.

#include <gtest/gtest.h>

#include "../console/builtinTestUtil.h"
#include "../console/simTestSupport.h"
#include "console/console.h"
#include "console/scriptObjects.h"
#include "core/resManager.h"
#include "persistence/simXMLDocument.h"
#include "persistence/xmlText.h"
#include "platform/platformFileIO.h"

using ConsoleTest::TempDir;

namespace
{
/// A registered document owned by the root group.
SimXMLDocument* makeDocument()
{
   // A failed registration is passed on as null, so callers have to check the result before using
   // it.
   SimXMLDocument* doc = makeRegistered<SimXMLDocument>();
   if (doc)
      Sim::getRootGroup()->addObject(doc);
   return doc;
}

// Gives each test a fresh document in doc. The helpers compare printed text, because the exact
// bytes are what these tests pin down.
class XmlDocumentTest : public SimTest
{
protected:
   SimXMLDocument* doc = nullptr;

   void SetUp() override
   {
      // The base set-up comes first, since makeDocument registers an object and needs the root
      // group.
      SimTest::SetUp();
      doc = makeDocument();
      // A fatal failure here makes the framework skip the test body, so the tests use doc without
      // checking it.
      ASSERT_NE(nullptr, doc);
   }

   std::string printed() const
   {
      std::string out;
      xml::print(*doc->getDocument(), out);
      return out;
   }

   /// Prints, parses into a second document and prints that again.
   std::string reprinted(const std::string& text) const
   {
      // Works on a bare library document, so the result depends on xml::parse and xml::print alone
      // and not on the element stack. A parse error is reported but still lets the caller compare
      // the text.
      TiXmlDocument again;
      xml::parse(again, text.c_str());
      EXPECT_FALSE(again.Error()) << again.ErrorDesc() << "\n" << text;
      std::string out;
      xml::print(again, out);
      return out;
   }
};

std::string escaped(const char* text)
{
   // appendEscaped adds to the end of its target, so the string has to start empty.
   std::string out;
   xml::appendEscaped(out, text);
   return out;
}
}

TEST_F(XmlDocumentTest, PrintsTheExampleLayoutByteForByte)
{
   // An element pushed while another is on the stack becomes its child, so b ends up inside a. An
   // element that holds only text stays on one line, children are indented by three spaces, and
   // lines end in CR LF.
   doc->addHeader();
   doc->pushNewElement("a");
   doc->setAttribute("x", "1");
   doc->pushNewElement("b");
   doc->addText("hi");
   EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n<a x=\"1\">\r\n   <b>hi</b>\r\n</a>\r\n",
             printed());
}

TEST_F(XmlDocumentTest, PrintsEveryNodeKind)
{
   // The stack is still empty when the comment is added, so it lands beside the root.
   // addNewElement replaces the top of the stack: t takes the place of "empty" and d the place of
   // t, which makes all three children of root. A value with a double quote is printed between
   // single quotes, and the CDATA block starts at the left margin with its content escaped too.
   doc->addHeader();
   doc->addComment("made by test");
   doc->pushNewElement("root");
   doc->setAttribute("q", "say \"hi\" & <bye>");
   doc->pushNewElement("empty");
   doc->addNewElement("t");
   doc->addText("x\ty");
   doc->addNewElement("d");
   doc->addData("1<2");
   EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n<!--made by test-->\r\n"
             "<root q='say &quot;hi&quot; &amp; &lt;bye&gt;'>\r\n   <empty />\r\n   <t>x&#x09;y</t>\r\n"
             "   <d>\r\n<![CDATA[1&lt;2]]>\r\n   </d>\r\n</root>\r\n",
             printed());
}

TEST(XmlEscapeTest, EscapesEntitiesAndEveryByteOutsidePrintableAscii)
{
   // Escaping works on bytes, not characters: the two bytes of one UTF-8 letter become two
   // references. A complete hexadecimal reference passes unchanged, while one that is cut short,
   // has no digits or is broken by another character gets its ampersand escaped. No document is
   // needed, so this is a plain test without the fixture.
   const struct
   {
      const char* in;
      const char* out;
   } rows[] = {
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"bell\x07", "bell&#x07;"},
      {"\xC3\xA9", "&#xC3;&#xA9;"},
      {"\xE2\x82\xAC", "&#xE2;&#x82;&#xAC;"},
      {"lone \xE9", "lone &#xE9;"},
      {"kept &#x41; as is", "kept &#x41; as is"},
      {"cut &#x4", "cut &amp;#x4"},
      {"&#", "&amp;#"},
      {"&#x;", "&amp;#x;"},
      {"&#x4<b;", "&amp;#x4&lt;b;"},
      {"tilde~ and space", "tilde~ and space"},
   };
   for (const auto& row : rows)
      EXPECT_EQ(row.out, escaped(row.in)) << row.in;
}

TEST_F(XmlDocumentTest, WhatIsWrittenReadsBackByteForByte)
{
   // The values mix markup characters, control characters, whole UTF-8 sequences, a byte that is
   // not valid UTF-8, and an unfinished reference.
   const char* values[] = {"a<b&c", "tab\there", "line\r\nend", "\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC 5",
                           "lone \xE9", "ends &#x4", "q\"uote'"};
   for (const char* value : values)
   {
      // One document serves all the rounds, so the tree and the stack of the round before must go
      // first.
      doc->reset();
      doc->pushNewElement("e");
      doc->setAttribute("v", value);
      // Pushed below e, then replaced on the stack by "data" two lines on. Both are therefore
      // children of e, and the same value is stored as an attribute, as text and as CDATA.
      doc->pushNewElement("text");
      doc->addText(value);
      doc->addNewElement("data");
      doc->addData(value);
      const std::string text = printed();

      SimXMLDocument* back = makeDocument();
      back->parse(text.c_str());
      ASSERT_STREQ("", back->getErrorDesc()) << text;
      // With an empty stack the search starts at the top level of the document. The fatal checks
      // matter because the later reads depend on the position reached here.
      ASSERT_TRUE(back->pushFirstChildElement("e"));
      EXPECT_STREQ(value, back->attribute("v")) << text;
      ASSERT_TRUE(back->pushFirstChildElement("text"));
      // The library condenses white space in element text on load.
      if (!dStrchr(value, '\t') && !dStrchr(value, '\r'))
      {
         EXPECT_STREQ(value, back->getText()) << text;
      }
      // Replaces the top entry, so the walk moves from "text" to "data" without a pop.
      ASSERT_TRUE(back->nextSiblingElement("data"));
      EXPECT_STREQ(value, back->getData()) << text;
      // The root group holds the document, so without this the documents of all the rounds would
      // pile up there until the test ends.
      back->deleteObject();

      // This check has no exception for white space: printing, parsing and printing again must
      // give the same bytes for all the values.
      EXPECT_EQ(text, reprinted(text));
   }
}

TEST_F(XmlDocumentTest, ReferencesAboveAByteReadAsUtf8AndCommentsStayRaw)
{
   // In the attribute, 0x20AC does not fit in a byte and becomes three UTF-8 bytes, while 233
   // becomes the single byte E9. The text uses the decimal form of the same character, 8364.
   doc->parse("<a v=\"&#x20AC;&#233;\">&#8364;<![CDATA[&#x20AC;&amp;]]></a><!--&#x20AC;-->");
   ASSERT_STREQ("", doc->getErrorDesc());
   ASSERT_TRUE(doc->pushFirstChildElement("a"));
   EXPECT_STREQ("\xE2\x82\xAC\xE9", doc->attribute("v"));
   EXPECT_STREQ("\xE2\x82\xAC", doc->getText());
   // Back to the document level, where the comment is. The index counts all children there: a is 0
   // and the comment is 1.
   doc->popElement();
   EXPECT_STREQ("&#x20AC;", doc->readComment(1));
}

TEST_F(XmlDocumentTest, ADocumentWithDoctypeAndCommentsPrintsStably)
{
   // The first print may change the layout of this source, for example its line ends, so the test
   // compares the first print with the second and not with the input.
   const char* text = "<?xml version=\"1.0\"?>\n<!DOCTYPE note SYSTEM \"note.dtd\">\n<!-- top -->\n"
                      "<note a=\"1\" b='x\"y'><to>Tove</to><!-- inner --><body><![CDATA[<raw>]]></body></note>";
   TiXmlDocument first;
   xml::parse(first, text);
   ASSERT_FALSE(first.Error()) << first.ErrorDesc();
   std::string once;
   xml::print(first, once);
   EXPECT_NE(std::string::npos, once.find("<!DOCTYPE note SYSTEM \"note.dtd\">\r\n"));
   EXPECT_EQ(once, reprinted(once));
}

TEST_F(XmlDocumentTest, TheElementStackFollowsItsConventions)
{
   doc->parse("<r><c n=\"1\"/><c n=\"2\"/><o/></r>");
   ASSERT_TRUE(doc->pushFirstChildElement("r"));
   // An index below zero is taken as the first child.
   EXPECT_TRUE(doc->pushChildElement(-1));
   EXPECT_STREQ("1", doc->attribute("n"));
   EXPECT_TRUE(doc->nextSiblingElement("c"));
   EXPECT_STREQ("2", doc->attribute("n"));
   // A failed step to a sibling does not pop: the top entry turns into null. Until it is popped,
   // reads give empty text, child searches fail and writes do nothing.
   EXPECT_FALSE(doc->nextSiblingElement("c"));
   EXPECT_STREQ("", doc->elementValue());
   EXPECT_FALSE(doc->pushChildElement(0));
   doc->setAttribute("ignored", "1");
   doc->addText("ignored");
   // The two entries are r and the null entry. The failed pushChildElement added none.
   EXPECT_EQ(2u, doc->getStackSize());
   // Removes the null entry, which makes r the current element again.
   doc->popElement();
   EXPECT_STREQ("r", doc->elementValue());
   // Counting from 0, the third child is o. It has no children, so the push after it fails.
   EXPECT_TRUE(doc->pushChildElement(2));
   EXPECT_STREQ("o", doc->elementValue());
   EXPECT_FALSE(doc->pushChildElement(0));

   // A null entry under the top: addNewElement does nothing.
   doc->reset();
   doc->pushNewElement("a");
   doc->pushNewElement("b");
   // The entry of b is now null, so "c" has no parent to go under and the stack keeps its two
   // entries.
   EXPECT_FALSE(doc->nextSiblingElement("none"));
   doc->pushNewElement("c");   // under a null entry: nothing
   EXPECT_EQ(2u, doc->getStackSize());
   doc->popElement();

   // addNewElement with zero, one and two entries.
   doc->reset();
   // With an empty stack the element is added to the document itself and pushed.
   doc->addNewElement("top1");
   EXPECT_EQ(1u, doc->getStackSize());
   // With one entry there is nothing below the top, so this element also goes to the document
   // level. It is pushed on top of top1 instead of replacing it, which is why the count grows to
   // 2.
   doc->addNewElement("top2");
   EXPECT_EQ(2u, doc->getStackSize());
   doc->addNewElement("under1");
   EXPECT_EQ(2u, doc->getStackSize());
   EXPECT_STREQ("under1", doc->elementValue());
   // The new element goes under the entry below the top and takes the top's place.
   EXPECT_EQ("<top1>\r\n   <under1 />\r\n</top1>\r\n<top2 />\r\n", printed());
}

TEST_F(XmlDocumentTest, CommentsAttributesTextAndData)
{
   doc->addHeader();
   doc->addComment("note");
   // Child 0 is the header, which is not a comment, and child 2 does not exist. Both give empty
   // text and not an error.
   EXPECT_STREQ("", doc->readComment(0));
   EXPECT_STREQ("note", doc->readComment(1));
   EXPECT_STREQ("", doc->readComment(2));

   doc->pushNewElement("e");
   doc->setAttribute("first", "1.5");
   doc->setAttribute("second", "-7");
   doc->setAttribute("third", std::string(300, 'v').c_str());
   // firstAttribute and lastAttribute set a position that nextAttribute and prevAttribute move.
   // Past the end the result is empty text, and it stays so on further calls until the position is
   // set again.
   EXPECT_STREQ("first", doc->firstAttribute());
   EXPECT_STREQ("second", doc->nextAttribute());
   EXPECT_STREQ("third", doc->nextAttribute());
   EXPECT_STREQ("", doc->nextAttribute());
   EXPECT_STREQ("", doc->nextAttribute());
   EXPECT_STREQ("third", doc->lastAttribute());
   EXPECT_STREQ("second", doc->prevAttribute());
   EXPECT_STREQ("first", doc->prevAttribute());
   EXPECT_STREQ("", doc->prevAttribute());
   EXPECT_TRUE(doc->attributeExists("second"));
   EXPECT_FALSE(doc->attributeExists("fourth"));

   // Through the console: numbers, and the 255-character cut.
   char id[16];
   dSprintf(id, sizeof(id), "%d", doc->getId());
   // A method call from the console carries the method name, the object's id and then the
   // arguments, so one argument makes a count of 3.
   const char* argvF[] = {"attributeF32", id, "first"};
   EXPECT_STREQ("1.5", Con::execute(doc, 3, argvF));
   const char* argvS[] = {"attributeS32", id, "second"};
   EXPECT_STREQ("-7", Con::execute(doc, 3, argvS));
   // The stored value has 300 characters, and the console method hands back the first 255.
   const char* argvA[] = {"attribute", id, "third"};
   EXPECT_EQ(std::string(255, 'v'), Con::execute(doc, 3, argvA));

   doc->addText("words");
   EXPECT_STREQ("words", doc->getText());
   // Plain text is not reported as data. The two kinds are told apart by whether the node is
   // CDATA.
   EXPECT_STREQ("", doc->getData());
   doc->removeText();
   EXPECT_STREQ("", doc->getText());
   doc->addData("raw");
   EXPECT_STREQ("raw", doc->getData());
   doc->removeText();   // data is not text: stays
   EXPECT_STREQ("raw", doc->getData());
}

TEST_F(XmlDocumentTest, ParseErrorsShowOnlyInTheDescription)
{
   char id[16];
   dSprintf(id, sizeof(id), "%d", doc->getId());
   const char* argv[] = {"parse", id, ""};
   // The console method returns 1 even for an empty text that fails to parse. A script has to ask
   // getErrorDesc to see the failure.
   EXPECT_STREQ("1", Con::execute(doc, 3, argv));
   EXPECT_STREQ("Error document empty.", doc->getErrorDesc());
   doc->clearError();
   EXPECT_STREQ("", doc->getErrorDesc());

   // Without registration there is no library document behind the object, and the description says
   // so.
   SimXMLDocument unregistered;
   EXPECT_STREQ("No document", unregistered.getErrorDesc());

   // Deep nesting is refused before the library descends into it.
   std::string deep;
   // 5000 open tags, far more than the 1000 levels that must still load below. The error has to
   // come back as an ordinary description.
   for (int i = 0; i < 5000; i++)
      deep += "<a>";
   doc->parse(deep.c_str());
   EXPECT_STREQ("Error parsing Element.", doc->getErrorDesc());
   std::string fine;
   for (int i = 0; i < 1000; i++)
      fine += "<a>";
   // Closes all 1000 levels, so this text is well formed and has to parse without an error.
   for (int i = 0; i < 1000; i++)
      fine += "</a>";
   doc->parse(fine.c_str());
   EXPECT_STREQ("", doc->getErrorDesc());
   std::string out = printed();
   // The innermost element has 999 ancestors and three spaces of indent for each, so 2997 spaces
   // come before it. Having no children, it prints as an empty tag.
   EXPECT_NE(std::string::npos, out.find(std::string(999 * 3, ' ') + "<a />"));
}

TEST_F(XmlDocumentTest, SetObjectAttributesCopiesFieldsInOrder)
{
   // The object's name, its internalName and its class give the test one attribute and two of the
   // Property rows. The canSaveDynamicFields row appears although the script does not set it.
   Con::evaluate("new ScriptObject(Widget) { class = WidgetClass; internalName = \"w\"; };", false, nullptr);
   doc->pushNewElement("obj");
   doc->setObjectAttributes("Widget");
   // An unknown object leaves the element as it was, so the expected text below shows the fields
   // of Widget once.
   doc->setObjectAttributes("NoSuchObject");
   std::string out = printed();
   EXPECT_EQ("<obj Name=\"Widget\">\r\n"
             "   <Property name=\"canSaveDynamicFields\" type=\"TypeBool\" data=\"1\" />\r\n"
             "   <Property name=\"internalName\" type=\"TypeString\" data=\"w\" />\r\n"
             "   <Property name=\"class\" type=\"TypeString\" data=\"WidgetClass\" />\r\n"
             "</obj>\r\n",
             out);
   // The exact comparison already covers this. The separate check spells out the rule that the
   // link to the owning group is not copied.
   EXPECT_EQ(std::string::npos, out.find("parentGroup"));
}

namespace
{
// Adds a place on disk: a temporary folder with a user part for saved files and a game part known
// to the resource manager.
class XmlFileTest : public XmlDocumentTest
{
protected:
   TempDir dir;
   void SetUp() override
   {
      XmlDocumentTest::SetUp();
      // The user folder, the company name and the product name together form the preferences path,
      // which prefs rebuilds below.
      Platform::setUserDataDirectory(dir.file("user").c_str());
      Con::setVariable("$Game::CompanyName", "Acme");
      Con::setVariable("$Game::ProductName", "Xml");
      // The manager must exist before a path is added to it, and the game folder is made in
      // between so that there is something to add.
      ResManager::create();
      Platform::createPath(dir.file("game/x").c_str());
      ResourceManager->addPath(dir.file("game").c_str());
   }
   void TearDown() override
   {
      // The manager, the user folder and the console variables outlive a single test, so they are
      // put back for the tests that follow. The base class comes last, the reverse of the set-up.
      ResManager::destroy();
      Platform::setUserDataDirectory(nullptr);
      Con::setVariable("$Game::CompanyName", "");
      Con::setVariable("$Game::ProductName", "");
      XmlDocumentTest::TearDown();
   }
   std::string prefs(const char* name) const { return dir.file("user") + "/Acme/Xml/" + name; }
};
}

TEST_F(XmlFileTest, SavesBelowThePreferencesAndLoadsBack)
{
   doc->addHeader();
   doc->pushNewElement("a");
   doc->setAttribute("x", "1");
   doc->pushNewElement("b");
   doc->addText("hi");
   // The "saves" folder does not exist in the new temporary folder, so saveFile has to create it.
   ASSERT_TRUE(doc->saveFile("saves/one.xml"));
   EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n<a x=\"1\">\r\n   <b>hi</b>\r\n</a>\r\n",
             ConsoleTest::readFile(prefs("saves/one.xml")));

   // A second document reads the file through the same relative name, which shows that saving and
   // loading agree on where it lies.
   SimXMLDocument* back = makeDocument();
   ASSERT_TRUE(back->loadFile("saves/one.xml"));
   ASSERT_TRUE(back->pushFirstChildElement("a"));
   EXPECT_STREQ("1", back->attribute("x"));
}

TEST_F(XmlFileTest, SavingReplacesTheFileWhole)
{
   // The new document is written beside the old file and renamed over it: a
   // crash leaves the old file whole, never a cut one.
   doc->addHeader();
   doc->pushNewElement("first");
   ASSERT_TRUE(doc->saveFile("whole.xml"));
   // Identifies the file on disk, not its content. Writing into the old file would keep the
   // identity, while a rename over it brings a new one, so the two values must differ.
   const U64 first = ConsoleTest::fileIdentity(prefs("whole.xml"));
   ASSERT_NE(0u, first);
   // The first element is still on the stack after saving, so the second goes inside it.
   doc->pushNewElement("second");
   ASSERT_TRUE(doc->saveFile("whole.xml"));
   EXPECT_NE(first, ConsoleTest::fileIdentity(prefs("whole.xml")));
   EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n<first>\r\n   <second />\r\n</first>\r\n",
             ConsoleTest::readFile(prefs("whole.xml")));
}

TEST_F(XmlFileTest, RefusesNamesOutsideAndReportsUnwritablePlaces)
{
   // The names with dots or a tilde are refused as written. "a/../b.xml" is among them although it
   // would lead back to the same folder.
   const char* bad[] = {"../up.xml", "a/../b.xml", "./here.xml", "~/mod.xml"};
   for (const char* name : bad)
      EXPECT_FALSE(doc->saveFile(name)) << name;
   // A refused name must have no side effect: not even the company folder may have been created.
   EXPECT_FALSE(Platform::isDirectory(dir.file("user/Acme").c_str()));

   // Makes a folder with the name of the file to be saved, so that the name is allowed but the
   // write has to fail.
   Platform::createPath((prefs("blocked.xml") + "/inside").c_str());
   ConsoleCapture console;
   EXPECT_FALSE(doc->saveFile("blocked.xml"));
   EXPECT_TRUE(hasLine(console, "Unable to open file '" + prefs("blocked.xml") + " for writing."));
}

TEST_F(XmlFileTest, LoadsOnlyWhatTheResourceManagerKnowsAndPrefersThePreferencesCopy)
{
   BuiltinTest::writeFileAt(dir.file("game/data.xml"), "<from game=\"1\"/>");
   BuiltinTest::writeFileAt(dir.file("secret.xml"), "<secret/>");
   // The file was written after the set-up had added this folder, so the folder is added again to
   // let the manager find it.
   ResourceManager->addPath(dir.file("game").c_str());
   ASSERT_TRUE(doc->loadFile(dir.file("game/data.xml").c_str()));
   ASSERT_TRUE(doc->pushFirstChildElement("from"));

   // The file exists, but outside the game folder. A full path or a step upwards does not make it
   // loadable.
   EXPECT_FALSE(doc->loadFile(dir.file("secret.xml").c_str()));
   EXPECT_FALSE(doc->loadFile("../secret.xml"));

   // A saved copy of the same name wins over the game's file.
   SimXMLDocument* saver = makeDocument();
   // The attribute tells the two files apart: the game's copy has "game" and this one has "prefs".
   saver->pushNewElement("from");
   saver->setAttribute("prefs", "1");
   ASSERT_TRUE(saver->saveFile("data.xml"));
   BuiltinTest::writeFileAt(dir.file("game/data2.xml"), "<x/>");
   // Loading also starts the stack afresh. The entry pushed from the first file is gone, so the
   // search for "from" begins at the top level again.
   ASSERT_TRUE(doc->loadFile("data.xml"));
   ASSERT_TRUE(doc->pushFirstChildElement("from"));
   EXPECT_TRUE(doc->attributeExists("prefs"));
}

TEST(XmlRegistrationTest, ThirtyTwoMethodsWithTheirUsageTexts)
{
   Namespace* ns = Con::lookupNamespace(StringTable->insert("SimXMLDocument"));
   // Shared by pushNewElement and addNewElement, which register the same usage text although they
   // treat the stack differently.
   const char* newElement = "(string name) Create new element as child of current stack element and push new "
                            "element on to stack.\n@param name The anme of the new element\n@return No return value";
   // A row holds the name, the least and the greatest argument count, and the usage text. The
   // counts include the method name and the object, so 2 means no argument of its own and the 4 of
   // setAttribute means a name and a value.
   const RegistrationRow rows[] = {
      {"reset", 2, 2, "() Set this to default state at construction.\n@return No return value"},
      {"loadFile", 3, 3,
       "(string fileName) Load file from given filename.\n@param fileName The name of the desired file\n@return "
       "Returns 1 on success and 0 otherwise"},
      {"saveFile", 3, 3,
       "(string fileName) Save file to given filename.\n@param fileName A string presenting the filename to save "
       "the XML document as\n@return Returns 1 on success, and 0 otherwise"},
      {"parse", 3, 3,
       "(string txtXML) Create document from XML string.\n@param txtXML The text of the XML document\n@return "
       "Returns 1 on success"},
      {"clear", 2, 2, "() Clear contents of XML document.\n@return No return value"},
      {"getErrorDesc", 2, 2, "() Get current error description.\n@return Returns a string with the error description"},
      {"clearError", 2, 2, "() Clear error description.\n@return No return value"},
      {"pushFirstChildElement", 3, 3,
       "(string name) Push first child element with given name onto stack.\n@param name The name of the child "
       "element@return returns true on success, false otherwise."},
      {"pushChildElement", 3, 3,
       "(int index) Push the child element at the given index onto stack.\n@param index A nonnegative integer "
       "representing the index of the child element\n@return Returns true on success, and false otherwise"},
      {"nextSiblingElement", 3, 3,
       "(string name) Set top element on stack to next element with given name.\n@param name The name of the "
       "element.\n@return Returns true on success, false otherwise"},
      {"elementValue", 2, 2, "() Get element value if it exists.\n@return A string with the desired value, or empty if not found."},
      {"popElement", 2, 2, "() Pop last element off of stack.\n@return No return value"},
      {"attribute", 3, 3,
       "(string attribute) Get attribute value if it exists.\n@param attribute The desired SimXMLDocument "
       "attribute\n@return Returns the value of the attribute as a string, or an empty string on failure"},
      {"attributeF32", 3, 3,
       "(string attribute) Get attribute value if it exists.\n@param attribute The desired SimXMLDocument "
       "attribute\n@return Returns the value of the attribute converted to 32-bit floating-point value from string"},
      {"attributeS32", 3, 3,
       "(string attribute) Get attribute value if it exists.\n@param attribute The desired SimXMLDocument "
       "attribute\n@return Returns the value of the attribute converted to 32-bit integer value from string"},
      {"attributeExists", 3, 3,
       "(string attribute) Get true if named attribute exists.\n@param attribute The desired attribute's "
       "name\n@return Returns true if attribute exists and false otherwise"},
      {"firstAttribute", 2, 2,
       "() Obtain the name of the current element's first attribute.\n@return A string with the name of the first attribute"},
      {"lastAttribute", 2, 2,
       "() Obtain the name of the current element's last attribute.\n@return A string with the name of the last attribute"},
      {"nextAttribute", 2, 2,
       "() Get the name of the next attribute for the current element after a call to firstAttribute().\n@return A "
       "string with the name of the next attribute"},
      {"prevAttribute", 2, 2,
       "() Get the name of the previous attribute for the current element after a call to lastAttribute().\n@return "
       "A string with the name of the previous attribute"},
      {"setAttribute", 4, 4,
       "(string attributeName, string attributeValue) Set attribute of top stack element to given value.\n@param "
       "attributeName The name of the attribute of the element you wish to set\n@param attributeValue The value you "
       "wish to set the given attribute to\n@return No return value."},
      {"setObjectAttributes", 3, 3,
       "(string attributeValue) Set attribute of top stack element to given value.\n@param attributeValue The value "
       "you wish to set the given attribute to\n@return No return value."},
      {"pushNewElement", 3, 3, newElement},
      {"addNewElement", 3, 3, newElement},
      {"addHeader", 2, 2, "() Add XML header to document.\n@return No return value."},
      {"addComment", 3, 3,
       "(string comment) Add the given comment as a child of current stack element.\n@param comment The desired "
       "comment to add\n@return No return value."},
      {"readComment", 3, 3,
       "(S32 index) Returns the comment at the specified index.\n@param index The index of the desired comment as a "
       "nonnegative integer value\n@return The comment as a string"},
      {"addText", 3, 3,
       "(string text) Add the given text as a child of current stack element.\n@param text The desired text to "
       "add\n@return No return value."},
      {"getText", 2, 2,
       "() Gets the text from the current stack element.\n@return Returns the desired text, or empty string on failure"},
      {"removeText", 2, 2, "() Remove any text on the current stack element.\n@return No return value\n"},
      {"addData", 3, 3,
       "(string text) Add the given text as a child of current stack element.\n@param The desired text to "
       "add\n@return No return value"},
      {"getData", 2, 2,
       "() Gets the text from the current stack element.\n@return Returns the desired text or empty string if "
       "failed (no text)"},
   };
   // Stops the build when a row is added or dropped without changing the number, so the table
   // cannot shrink unnoticed.
   static_assert(sizeof(rows) / sizeof(rows[0]) == 32, "every method");
   expectRegistrations(ns, rows);
}
