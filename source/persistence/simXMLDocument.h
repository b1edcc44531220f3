#ifndef _KORVANE_SIMXMLDOCUMENT_H_
#define _KORVANE_SIMXMLDOCUMENT_H_

// SimXMLDocument: the script's XML document. It owns one TinyXML document
// and a stack of element positions inside it; scripts push and pop child
// elements, read and write attributes, text, data (CDATA) and comments, copy
// an object's fields into an element, and load and save whole documents.
// Files are read through the resource manager and written below the
// preferences directory, in the engine's layout (see persistence/xmlText.h):
// three-space indentation, CR LF, every byte outside 32-126 as "&#x%02X;".
// Such files read back byte for byte; a reference up to 0xFF reads as that
// one byte, so "&#xE9;" from another program's file is the byte E9.
//
// The element stack may hold null entries (a failed nextSiblingElement):
// operations on a null current element do nothing and answer false, "" or
// 0, while popElement and addNewElement still work on the stack.

#include "console/simBase.h"
#include "core/tVector.h"

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;
class TiXmlAttribute;
class Stream;

class SimXMLDocument : public SimObject
{
   typedef SimObject Parent;

   TiXmlDocument* mDocument;
   Vector<TiXmlElement*> mElementStack;
   const TiXmlAttribute* mCurrentAttribute;

   /// The parent for operations that look for one: the current element, or
   /// the document when the stack is empty; null for a null entry.
   TiXmlNode* currentParent() const;
   /// The current element; null when the stack is empty or its top is null.
   TiXmlElement* currentElement() const;
   /// Pushes a copy of a new element under `parent`.
   TiXmlElement* appendElement(TiXmlNode* parent, const char* name);

public:
   SimXMLDocument();
   ~SimXMLDocument() override;
   DECLARE_CONOBJECT(SimXMLDocument);

   bool processArguments(S32, const char**) override { return true; }
   bool onAdd() override;
   void onRemove() override;

   void reset();
   bool loadFile(const char* fileName);
   bool saveFile(const char* fileName);
   void parse(const char* text);
   /// Prints the document in the engine's layout; false when a write fails.
   bool print(Stream& stream) const;

   const char* getErrorDesc() const;
   void clearError();

   bool pushFirstChildElement(const char* name);
   bool pushChildElement(S32 index);
   bool nextSiblingElement(const char* name);
   const char* elementValue() const;
   void popElement();
   const char* attribute(const char* name) const;
   bool attributeExists(const char* name) const;
   const char* firstAttribute();
   const char* lastAttribute();
   const char* nextAttribute();
   const char* prevAttribute();
   void setAttribute(const char* name, const char* value);
   void setObjectAttributes(const char* objectName);
   void pushNewElement(const char* name);
   void addNewElement(const char* name);
   void addHeader();
   void addComment(const char* text);
   const char* readComment(S32 index);
   void addText(const char* text);
   const char* getText() const;
   void removeText();
   void addData(const char* text);
   const char* getData() const;

   U32 getStackSize() const { return mElementStack.size(); }
   TiXmlDocument* getDocument() const { return mDocument; }
};

#endif
