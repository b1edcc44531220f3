#ifndef _KORVANE_STRINGUNIT_H_
#define _KORVANE_STRINGUNIT_H_

// A text seen as a list of units separated by single delimiter characters of
// a set: words (space, tab, newline), fields (tab, newline) or records
// (newline). Every delimiter ends one unit, so two delimiters in a row
// enclose an empty unit. Positions are 0-based.
//
// Results that are new texts are built in one shared buffer that grows as
// needed (there is no length limit) and stays valid until the next call that
// builds a result; callers copy what they keep. Inputs may point into that
// buffer.

#include "platform/types.h"

namespace StringUnit
{
/// The delimiter sets of the word, field and record functions.
extern const char* const WordDelimiters;
extern const char* const FieldDelimiters;
extern const char* const RecordDelimiters;

/// Where a unit (or a run of units) lies in its text.
struct Span
{
   const char* start;
   U32 length;
};

/// The number of delimiter characters, plus one when the last character is
/// not a delimiter; 0 for an empty text.
U32 getUnitCount(const char* string, const char* set);

/// The unit at index. False when the text has no such unit (the span is then
/// empty); an existing unit may be empty too.
bool findUnit(const char* string, U32 index, const char* set, Span& span);
/// The units from startIndex to endIndex as one span of the text (see
/// getUnits). False when there is nothing to give.
bool findUnits(const char* string, S32 startIndex, S32 endIndex, const char* set, Span& span);

/// The unit at index, or "" when there is none.
const char* getUnit(const char* string, U32 index, const char* set);
/// The units from startIndex to endIndex with the delimiters between them;
/// "" when endIndex < startIndex or the start unit does not exist. A
/// delimiter that ends the text is kept when the run reaches it.
const char* getUnits(const char* string, S32 startIndex, S32 endIndex, const char* set);
/// The text without the unit at index and one delimiter next to it; the text
/// itself (not a copy) when there is no such unit.
const char* removeUnit(const char* string, U32 index, const char* set);
/// The text with the unit at index replaced; missing units before it are
/// added as empty ones (padded with the set's first character).
const char* setUnit(const char* string, U32 index, const char* replace, const char* set);
}

#endif
