#ifndef _KORVANE_SIMOBJECTTEXT_H_
#define _KORVANE_SIMOBJECTTEXT_H_

// Pieces of the script-text form of objects, for classes that write their
// own form around the usual header, fields and footer.

#include "platform/types.h"

class SimObject;
class Stream;

namespace SimObjectText
{
/// A letter or '_', then letters, digits and '_': a name the script parser
/// reads back as one word.
bool isIdentifier(const char* name);
/// "new Class(Name) {" after the tab stop's indent; an odd name is written
/// as an escaped string literal.
void writeHeader(Stream& stream, U32 tabStop, SimObject* object);
/// "};" after the tab stop's indent.
void writeFooter(Stream& stream, U32 tabStop);
}

#endif
