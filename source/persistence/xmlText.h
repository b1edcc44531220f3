#ifndef _KORVANE_XMLTEXT_H_
#define _KORVANE_XMLTEXT_H_

// XML documents in the engine's own layout, over TinyXML's document model.
//
// Printing: three spaces of indentation per level, CR LF line ends, and
// every byte outside 32-126 written as its own "&#x%02X;" reference, so a
// two-byte UTF-8 character becomes two references. Data (CDATA) nodes are
// TinyXML text nodes flagged as CDATA.
//
// Parsing reads such files back byte for byte: a numeric reference up to
// 0xFF gives that single byte, a larger one its UTF-8 bytes, in element
// text, attribute values and CDATA alike. A file from elsewhere that means
// "é" by "&#xE9;" therefore reads as the one byte E9, not as UTF-8.
// Documents nested deeper than MaxDepth are refused before parsing.

#include <string>
#include <tinyxml.h>
#include "platform/types.h"

class Stream;

namespace xml
{
enum
{
   MaxDepth = 1024,
   IndentSpaces = 3
};

/// Appends `text` escaped for text, data and attribute names and values.
void appendEscaped(std::string& out, const char* text);

/// Appends the printed form of `node` at `depth` (a document prints each
/// top-level node followed by CR LF). Walks the tree without recursion.
void print(const TiXmlNode& node, std::string& out, U32 depth = 0);

/// Prints `node` to a stream; false when a write fails.
bool print(const TiXmlNode& node, Stream& stream);

/// Empties `doc` and parses `text` into it; errors are left in the
/// document (TinyXML's descriptions).
void parse(TiXmlDocument& doc, const char* text);

/// The deepest element nesting in `text` (comments, CDATA, declarations
/// and self-closed elements taken into account); stops counting past
/// `limit`.
U32 nestingDepth(const char* text, U32 limit);
}

#endif
