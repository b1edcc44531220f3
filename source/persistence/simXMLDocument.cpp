// SimXMLDocument: the document object and its script methods.

#include "persistence/simXMLDocument.h"

#include <string>
#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleBaseType.h"
#include "core/atomicFileWriter.h"
#include "core/resManager.h"
#include "persistence/xmlText.h"
#include "platform/platformFileIO.h"

// Gives scripts an XML document that they walk and build through a stack of elements: the last
// entry is the current element, and the document itself is the parent while the stack is empty.
// Push, pop and sibling calls move that position; attribute, text and data calls work on the
// element it points at. A separate cursor walks attributes and must be placed by firstAttribute or
// lastAttribute before nextAttribute or prevAttribute can move it. Parsing and loading reset all
// of this first. The console methods at the end pass script arguments on and return texts through
// the console's buffers.
IMPLEMENT_CONOBJECT(SimXMLDocument);

namespace
{
/// Texts some methods answer through a 256-byte buffer: at most 255
/// characters reach the script.
const char* shortResult(const char* text)
{
   char* buffer = Con::getReturnBuffer(256);
   dStrncpy(buffer, text ? text : "", 255);
   // strncpy writes no terminator when the text fills all 255 places, so the last byte is set by
   // hand.
   buffer[255] = 0;
   return buffer;
}

// Returns the text at full length, without the cut in shortResult. Null and empty texts need no
// buffer and become the empty literal.
const char* wholeResult(const char* text)
{
   return (text && *text) ? Con::getReturnBuffer(text) : "";
}
}

// There is no document until onAdd creates one, so the methods that use mDocument check it for
// null.
SimXMLDocument::SimXMLDocument() : mDocument(nullptr), mCurrentAttribute(nullptr)
{
}

SimXMLDocument::~SimXMLDocument()
{
   // Covers an object destroyed without onRemove; after onRemove the pointer is null and the
   // delete does nothing.
   delete mDocument;
}

bool SimXMLDocument::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A document that is already there is kept with its contents.
   if (!mDocument)
      mDocument = new TiXmlDocument;
   return true;
}

void SimXMLDocument::onRemove()
{
   Parent::onRemove();
   // The stack and the attribute cursor point into nodes owned by the document, so they are
   // emptied before it is deleted.
   mElementStack.clear();
   mCurrentAttribute = nullptr;
   delete mDocument;
   mDocument = nullptr;
}

//---------------------------------------------------------------- the stack

TiXmlNode* SimXMLDocument::currentParent() const
{
   // The result is null in two cases: the stack is empty and there is no document, or the last
   // entry is null because nextSiblingElement ran out of siblings.
   if (mElementStack.empty())
      return mDocument;
   return mElementStack.last();
}

// Differs from currentParent on an empty stack: the document is no element, so the answer is null.
// Callers must also expect null from a null last entry.
TiXmlElement* SimXMLDocument::currentElement() const
{
   return mElementStack.empty() ? nullptr : mElementStack.last();
}

TiXmlElement* SimXMLDocument::appendElement(TiXmlNode* parent, const char* name)
{
   // InsertEndChild stores a copy, so the local element may go out of scope. The pointer handed
   // back is the copy owned by the tree, the only one that may go on the stack.
   TiXmlElement element(name);
   TiXmlNode* inserted = parent->InsertEndChild(element);
   return inserted ? inserted->ToElement() : nullptr;
}

// Keeps the document object but empties it. Clear frees the nodes, so the stack and cursor must be
// emptied along with it or they would point at freed memory.
void SimXMLDocument::reset()
{
   if (mDocument)
   {
      mDocument->Clear();
      mDocument->ClearError();
   }
   mElementStack.clear();
   mCurrentAttribute = nullptr;
}

// Looks only at direct children of the current position. On failure the stack is unchanged, but
// the attribute cursor is already dropped.
bool SimXMLDocument::pushFirstChildElement(const char* name)
{
   mCurrentAttribute = nullptr;
   TiXmlNode* parent = currentParent();
   TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
   if (!child)
      return false;
   mElementStack.push_back(child);
   return true;
}

bool SimXMLDocument::pushChildElement(S32 index)
{
   mCurrentAttribute = nullptr;
   TiXmlNode* parent = currentParent();
   if (!parent)
      return false;
   TiXmlElement* child = parent->FirstChildElement();
   // Counts elements only; comments and texts between them are skipped. Index 2 takes two steps
   // from the first child, and an index of 0 or below takes none and gives the first child. Past
   // the last child the result is false and the stack stays.
   for (S32 i = 0; child && i < index; i++)
      child = child->NextSiblingElement();
   if (!child)
      return false;
   mElementStack.push_back(child);
   return true;
}

// Moves the top entry sideways, so the stack depth never changes and one popElement still matches
// the push that began the walk.
bool SimXMLDocument::nextSiblingElement(const char* name)
{
   mCurrentAttribute = nullptr;
   TiXmlElement* current = currentElement();
   if (!current)
      return false;
   TiXmlElement* next = current->NextSiblingElement(name);
   // With no further match the top entry becomes null instead of staying on the last element.
   // Reads then give empty results and pushes fail until popElement removes the entry.
   mElementStack.last() = next;
   return next != nullptr;
}

// For an element, Value is its tag name, not the text inside it; getText reads that.
const char* SimXMLDocument::elementValue() const
{
   TiXmlElement* current = currentElement();
   return current ? current->Value() : "";
}

// Only the stack shrinks; the element stays in the document. A null entry is removed like any
// other, and an empty stack is left alone.
void SimXMLDocument::popElement()
{
   if (!mElementStack.empty())
      mElementStack.pop_back();
}

void SimXMLDocument::pushNewElement(const char* name)
{
   TiXmlNode* parent = currentParent();
   if (!parent)
   {
      // Under a null entry nothing can be added; the stack stays.
      return;
   }
   // The new element goes behind the existing children and becomes the current one, so the next
   // pushNewElement nests inside it.
   if (TiXmlElement* element = appendElement(parent, name))
      mElementStack.push_back(element);
}

void SimXMLDocument::addNewElement(const char* name)
{
   if (!mDocument)
      return;
   if (mElementStack.size() < 2)
   {
      if (TiXmlElement* element = appendElement(mDocument, name))
         mElementStack.push_back(element);
      return;
   }
   // The new element becomes a sibling of the current one and takes its place on the stack. With
   // root and a on the stack, adding b makes a and b children of root and leaves root and b on the
   // stack.
   TiXmlElement* below = mElementStack[mElementStack.size() - 2];
   if (!below)
      return;
   if (TiXmlElement* element = appendElement(below, name))
      mElementStack.last() = element;
}

//---------------------------------------------------------------- attributes

const char* SimXMLDocument::attribute(const char* name) const
{
   // A missing element, a missing attribute and an empty value all give an empty text;
   // attributeExists tells the last one apart.
   TiXmlElement* current = currentElement();
   const char* value = current ? current->Attribute(name) : nullptr;
   return value ? value : "";
}

// Tests the pointer, not the text, so an attribute holding an empty value counts as existing.
bool SimXMLDocument::attributeExists(const char* name) const
{
   TiXmlElement* current = currentElement();
   return current && current->Attribute(name);
}

const char* SimXMLDocument::firstAttribute()
{
   // Places the cursor that nextAttribute and prevAttribute move. Without a current element or any
   // attributes it becomes null and the name is empty.
   TiXmlElement* current = currentElement();
   mCurrentAttribute = current ? current->FirstAttribute() : nullptr;
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

const char* SimXMLDocument::lastAttribute()
{
   TiXmlElement* current = currentElement();
   mCurrentAttribute = current ? current->LastAttribute() : nullptr;
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

const char* SimXMLDocument::nextAttribute()
{
   // Needs a cursor placed by an earlier call; otherwise the answer is empty.
   if (!currentElement() || !mCurrentAttribute)
      return "";
   // Stepping past the last attribute makes the cursor null, so prevAttribute cannot turn back
   // from there; firstAttribute or lastAttribute has to place it again.
   mCurrentAttribute = mCurrentAttribute->Next();
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

const char* SimXMLDocument::prevAttribute()
{
   if (!currentElement() || !mCurrentAttribute)
      return "";
   // Mirrors nextAttribute: stepping before the first attribute also loses the cursor.
   mCurrentAttribute = mCurrentAttribute->Previous();
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

void SimXMLDocument::setAttribute(const char* name, const char* value)
{
   // An attribute of the same name is overwritten, not added twice. Without a current element the
   // call does nothing.
   if (TiXmlElement* current = currentElement())
      current->SetAttribute(name, value);
}

// Stores a sim object under the current element: its name as an attribute, then one Property child
// for each field that passes the checks below, carrying the field's name, type and escaped value.
void SimXMLDocument::setObjectAttributes(const char* objectName)
{
   if (!objectName || !objectName[0] || mElementStack.empty())
      return;
   SimObject* object = Sim::findObject(objectName);
   TiXmlElement* current = currentElement();
   if (!object || !current)
      return;

   current->SetAttribute("Name", object->getName() ? object->getName() : "");
   std::string escaped;
   for (const AbstractClassRep::Field& field : object->getFieldList())
   {
      // Entries with a negative type and array fields are left out, so the value is read at index
      // 0 only.
      if (field.type < 0 || field.elementCount != 1)
         continue;
      // The field's value lies at its offset from the start of the object; getData turns it into
      // text according to the type.
      const char* data = Con::getData(field.type, (char*)object + field.offset, 0, field.table, field.flag);
      if (!data)
         continue;
      // Copied: the value sits in the console's one return buffer, which
      // writeField may reuse (a scene object reads its configuration's value).
      const std::string text = data;
      StringTableEntry name = StringTable->insert(field.pFieldname);
      // The object can refuse a field twice: here on the plain value and again below on the
      // escaped one. Either refusal leaves the field out.
      if (!object->writeField(name, text.c_str()))
         continue;
      // Four bytes out for each in, at most: long values are written whole.
      escaped.assign(text.size() * 4 + 1, '\0');
      // The buffer is larger than most results: "ab" gets 9 bytes. Later uses go through c_str,
      // which stops at the first zero, so the unused tail is not stored.
      expandEscape(&escaped[0], text.c_str());
      if (!object->writeField(name, escaped.c_str()))
         continue;
      // A type id without a registered type is written as TypeString.
      ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
      TiXmlElement property("Property");
      property.SetAttribute("name", field.pFieldname);
      property.SetAttribute("type", type ? type->getTypeName() : "TypeString");
      property.SetAttribute("data", escaped.c_str());
      // The tree receives a copy, so property can be built anew for the next field.
      current->InsertEndChild(property);
   }
}

//---------------------------------------------------------------- other nodes

void SimXMLDocument::addHeader()
{
   // The declaration is appended like any other node, and XML allows it only at the very start, so
   // call this on an empty document before adding elements.
   if (mDocument)
      mDocument->InsertEndChild(TiXmlDeclaration("1.0", "utf-8", "yes"));
}

void SimXMLDocument::addComment(const char* text)
{
   if (!mDocument)
      return;
   TiXmlComment comment;
   comment.SetValue(text);
   // The comment goes to the end of the document itself, whichever element is current. readComment
   // looks under the current position, so it finds this comment only while the stack is empty.
   mDocument->InsertEndChild(comment);
}

const char* SimXMLDocument::readComment(S32 index)
{
   mCurrentAttribute = nullptr;
   TiXmlNode* parent = currentParent();
   if (!parent)
      return "";
   TiXmlNode* node = parent->FirstChild();
   // The index counts nodes of every kind, not just comments. With a comment, an element and
   // another comment as children, index 2 gives the second comment and index 1 gives an empty
   // text.
   for (S32 i = 0; node && i < index; i++)
      node = node->NextSibling();
   if (!node || !node->ToComment())
      return "";
   return node->Value();
}

void SimXMLDocument::addText(const char* text)
{
   // Each call appends a separate text node, while getText reads only the first child.
   if (TiXmlElement* current = currentElement())
      current->InsertEndChild(TiXmlText(text));
}

const char* SimXMLDocument::getText() const
{
   TiXmlElement* current = currentElement();
   TiXmlNode* first = current ? current->FirstChild() : nullptr;
   TiXmlText* text = first ? first->ToText() : nullptr;
   // Only the very first child counts: text that follows a child element is not found. A CDATA
   // block gives an empty text here and is read by getData instead.
   return (text && !text->CDATA()) ? text->Value() : "";
}

void SimXMLDocument::removeText()
{
   TiXmlElement* current = currentElement();
   TiXmlNode* first = current ? current->FirstChild() : nullptr;
   TiXmlText* text = first ? first->ToText() : nullptr;
   // Removes at most one node, the one getText would read; later texts and CDATA blocks stay.
   // RemoveChild also frees the node.
   if (text && !text->CDATA())
      current->RemoveChild(first);
}

void SimXMLDocument::addData(const char* text)
{
   if (TiXmlElement* current = currentElement())
   {
      TiXmlText data(text);
      // The flag makes the text a CDATA section, so it is written without escaping, and it decides
      // whether getData or getText can read it back.
      data.SetCDATA(true);
      current->InsertEndChild(data);
   }
}

// The counterpart of getText: same first child, but only when it is a CDATA block.
const char* SimXMLDocument::getData() const
{
   TiXmlElement* current = currentElement();
   TiXmlNode* first = current ? current->FirstChild() : nullptr;
   TiXmlText* text = first ? first->ToText() : nullptr;
   return (text && text->CDATA()) ? text->Value() : "";
}

//---------------------------------------------------------------- errors, files

const char* SimXMLDocument::getErrorDesc() const
{
   return mDocument ? mDocument->ErrorDesc() : "No document";
}

void SimXMLDocument::clearError()
{
   if (mDocument)
      mDocument->ClearError();
}

void SimXMLDocument::parse(const char* text)
{
   // Old contents, errors and the stack go first, so parsing replaces the document and leaves the
   // position at the top. A parse error stays in the document for getErrorDesc.
   reset();
   if (mDocument)
      xml::parse(*mDocument, text);
}

bool SimXMLDocument::print(Stream& stream) const
{
   return mDocument && xml::print(*mDocument, stream);
}

bool SimXMLDocument::loadFile(const char* fileName)
{
   reset();
   if (!mDocument || !ResourceManager)
      return false;

   // The copy under the preferences path wins; else the name as given, and
   // only when the resource manager knows it: nothing else on the machine
   // can be read this way.
   char expanded[1024];
   Con::expandScriptFilename(expanded, sizeof(expanded), fileName);
   StringTableEntry prefs = Platform::getPrefsPath(expanded);
   const char* name = prefs;
   // An empty preferences path skips the first lookup.
   ResourceObject* entry = (prefs && prefs[0]) ? ResourceManager->find(prefs) : nullptr;
   if (!entry)
   {
      name = fileName;
      entry = ResourceManager->find(fileName);
   }
   Stream* stream = entry ? ResourceManager->openStream(entry) : nullptr;
   if (!stream)
      return false;

   // The document's value becomes the name actually found, either the preferences path or the name
   // as given.
   mDocument->SetValue(name);
   U32 size = stream->getStreamSize();
   std::string text(size, '\0');
   // An empty stream counts as read, and the parser then gets an empty text.
   bool read = !size || stream->read(size, &text[0]);
   // Closed before the result is checked, so a failed read releases the stream too.
   ResourceManager->closeStream(stream);
   if (!read)
      return false;
   xml::parse(*mDocument, text.c_str());
   // False can mean a missing file or bad XML. Only the second leaves an error for getErrorDesc,
   // since the reset above cleared any earlier one.
   return !mDocument->Error();
}

bool SimXMLDocument::saveFile(const char* fileName)
{
   char expanded[1024];
   Con::expandScriptFilename(expanded, sizeof(expanded), fileName);
   StringTableEntry prefs = Platform::getPrefsPath(expanded);
   // Saving goes only to the preferences path; a name that yields none is refused before any file
   // is opened.
   if (!prefs || !prefs[0] || !ResourceManager)
      return false;

   // Written whole or not at all: a failed write or a crash leaves the old
   // file, never a cut one reported as written.
   AtomicFileWriter stream;
   if (!stream.open(prefs))
   {
      Con::errorf("Unable to open file '%s for writing.", prefs);
      return false;
   }
   // The order matters: commit runs only after the whole document has been printed, so a failed
   // print never replaces the old file.
   return print(stream) && stream.commit();
}

//---------------------------------------------------------------- console methods

ConsoleMethod(SimXMLDocument, reset, void, 2, 2, "() Set this to default state at construction.\n@return No return value")
{
   object->reset();
}

// The argument counts include the method name and the object, so the first script argument is
// argv[2].
ConsoleMethod(SimXMLDocument, loadFile, S32, 3, 3,
              "(string fileName) Load file from given filename.\n@param fileName The name of the desired "
              "file\n@return Returns 1 on success and 0 otherwise")
{
   return object->loadFile(argv[2]) ? 1 : 0;
}

ConsoleMethod(SimXMLDocument, saveFile, S32, 3, 3,
              "(string fileName) Save file to given filename.\n@param fileName A string presenting the filename "
              "to save the XML document as\n@return Returns 1 on success, and 0 otherwise")
{
   return object->saveFile(argv[2]) ? 1 : 0;
}

ConsoleMethod(SimXMLDocument, parse, S32, 3, 3,
              "(string txtXML) Create document from XML string.\n@param txtXML The text of the XML "
              "document\n@return Returns 1 on success")
{
   // The answer is 1 even for malformed XML; a script has to ask getErrorDesc to learn whether
   // parsing worked.
   object->parse(argv[2]);
   return 1;
}

ConsoleMethod(SimXMLDocument, clear, void, 2, 2, "() Clear contents of XML document.\n@return No return value")
{
   // Does exactly what the reset method does.
   object->reset();
}

ConsoleMethod(SimXMLDocument, getErrorDesc, const char*, 2, 2,
              "() Get current error description.\n@return Returns a string with the error description")
{
   return shortResult(object->getErrorDesc());
}

ConsoleMethod(SimXMLDocument, clearError, void, 2, 2, "() Clear error description.\n@return No return value")
{
   object->clearError();
}

ConsoleMethod(SimXMLDocument, pushFirstChildElement, bool, 3, 3,
              "(string name) Push first child element with given name onto stack.\n@param name The name of the "
              "child element@return returns true on success, false otherwise.")
{
   return object->pushFirstChildElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, pushChildElement, bool, 3, 3,
              "(int index) Push the child element at the given index onto stack.\n@param index A nonnegative "
              "integer representing the index of the child element\n@return Returns true on success, and false "
              "otherwise")
{
   // A text that is not a number converts to 0 and so selects the first child element.
   return object->pushChildElement(dAtoi(argv[2]));
}

ConsoleMethod(SimXMLDocument, nextSiblingElement, bool, 3, 3,
              "(string name) Set top element on stack to next element with given name.\n@param name The name of "
              "the element.\n@return Returns true on success, false otherwise")
{
   return object->nextSiblingElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, elementValue, const char*, 2, 2,
              "() Get element value if it exists.\n@return A string with the desired value, or empty if not "
              "found.")
{
   return shortResult(object->elementValue());
}

ConsoleMethod(SimXMLDocument, popElement, void, 2, 2, "() Pop last element off of stack.\n@return No return value")
{
   object->popElement();
}

ConsoleMethod(SimXMLDocument, attribute, const char*, 3, 3,
              "(string attribute) Get attribute value if it exists.\n@param attribute The desired SimXMLDocument "
              "attribute\n@return Returns the value of the attribute as a string, or an empty string on failure")
{
   // Values are cut to 255 characters here, while the numeric variants below convert the uncut
   // value.
   return shortResult(object->attribute(argv[2]));
}

ConsoleMethod(SimXMLDocument, attributeF32, F32, 3, 3,
              "(string attribute) Get attribute value if it exists.\n@param attribute The desired SimXMLDocument "
              "attribute\n@return Returns the value of the attribute converted to 32-bit floating-point value "
              "from string")
{
   // A missing attribute reads as an empty text and gives 0, the same as a stored 0;
   // attributeExists separates the two.
   return dAtof(object->attribute(argv[2]));
}

ConsoleMethod(SimXMLDocument, attributeS32, S32, 3, 3,
              "(string attribute) Get attribute value if it exists.\n@param attribute The desired SimXMLDocument "
              "attribute\n@return Returns the value of the attribute converted to 32-bit integer value from "
              "string")
{
   return dAtoi(object->attribute(argv[2]));
}

ConsoleMethod(SimXMLDocument, attributeExists, bool, 3, 3,
              "(string attribute) Get true if named attribute exists.\n@param attribute The desired attribute's "
              "name\n@return Returns true if attribute exists and false otherwise")
{
   return object->attributeExists(argv[2]);
}

ConsoleMethod(SimXMLDocument, firstAttribute, const char*, 2, 2,
              "() Obtain the name of the current element's first attribute.\n@return A string with the name of "
              "the first attribute")
{
   // Attribute names come back uncut. An empty result ends a script's walk over the attributes.
   return wholeResult(object->firstAttribute());
}

ConsoleMethod(SimXMLDocument, lastAttribute, const char*, 2, 2,
              "() Obtain the name of the current element's last attribute.\n@return A string with the name of "
              "the last attribute")
{
   return wholeResult(object->lastAttribute());
}

ConsoleMethod(SimXMLDocument, nextAttribute, const char*, 2, 2,
              "() Get the name of the next attribute for the current element after a call to "
              "firstAttribute().\n@return A string with the name of the next attribute")
{
   return wholeResult(object->nextAttribute());
}

ConsoleMethod(SimXMLDocument, prevAttribute, const char*, 2, 2,
              "() Get the name of the previous attribute for the current element after a call to "
              "lastAttribute().\n@return A string with the name of the previous attribute")
{
   return wholeResult(object->prevAttribute());
}

ConsoleMethod(SimXMLDocument, setAttribute, void, 4, 4,
              "(string attributeName, string attributeValue) Set attribute of top stack element to given "
              "value.\n@param attributeName The name of the attribute of the element you wish to set\n@param "
              "attributeValue The value you wish to set the given attribute to\n@return No return value.")
{
   object->setAttribute(argv[2], argv[3]);
}

ConsoleMethod(SimXMLDocument, setObjectAttributes, void, 3, 3,
              "(string attributeValue) Set attribute of top stack element to given value.\n@param attributeValue "
              "The value you wish to set the given attribute to\n@return No return value.")
{
   // The argument identifies the sim object whose fields are written, not a value for an
   // attribute.
   object->setObjectAttributes(argv[2]);
}

ConsoleMethod(SimXMLDocument, pushNewElement, void, 3, 3,
              "(string name) Create new element as child of current stack element and push new element on to "
              "stack.\n@param name The anme of the new element\n@return No return value")
{
   object->pushNewElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, addNewElement, void, 3, 3,
              "(string name) Create new element as child of current stack element and push new element on to "
              "stack.\n@param name The anme of the new element\n@return No return value")
{
   // Once the stack holds two entries, repeated calls add siblings without a popElement in
   // between, unlike pushNewElement, which goes one level deeper each time.
   object->addNewElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, addHeader, void, 2, 2, "() Add XML header to document.\n@return No return value.")
{
   object->addHeader();
}

ConsoleMethod(SimXMLDocument, addComment, void, 3, 3,
              "(string comment) Add the given comment as a child of current stack element.\n@param comment The "
              "desired comment to add\n@return No return value.")
{
   object->addComment(argv[2]);
}

ConsoleMethod(SimXMLDocument, readComment, const char*, 3, 3,
              "(S32 index) Returns the comment at the specified index.\n@param index The index of the desired "
              "comment as a nonnegative integer value\n@return The comment as a string")
{
   return wholeResult(object->readComment(dAtoi(argv[2])));
}

ConsoleMethod(SimXMLDocument, addText, void, 3, 3,
              "(string text) Add the given text as a child of current stack element.\n@param text The desired "
              "text to add\n@return No return value.")
{
   object->addText(argv[2]);
}

ConsoleMethod(SimXMLDocument, getText, const char*, 2, 2,
              "() Gets the text from the current stack element.\n@return Returns the desired text, or empty "
              "string on failure")
{
   // Long texts arrive whole, unlike the results of elementValue and attribute.
   return wholeResult(object->getText());
}

ConsoleMethod(SimXMLDocument, removeText, void, 2, 2,
              "() Remove any text on the current stack element.\n@return No return value\n")
{
   object->removeText();
}

ConsoleMethod(SimXMLDocument, addData, void, 3, 3,
              "(string text) Add the given text as a child of current stack element.\n@param The desired text to "
              "add\n@return No return value")
{
   object->addData(argv[2]);
}

ConsoleMethod(SimXMLDocument, getData, const char*, 2, 2,
              "() Gets the text from the current stack element.\n@return Returns the desired text or empty "
              "string if failed (no text)")
{
   return wholeResult(object->getData());
}
