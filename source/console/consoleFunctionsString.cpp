// Console functions on texts: comparing, searching, trimming, case, cutting
// and replacing, and the word, field and record lists.
//
// Texts are bytes: multi-byte UTF-8 characters are never split by these
// functions except where a caller asks for a byte position (getSubStr,
// strpos).

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/returnText.h"
#include "console/stringUnit.h"

namespace
{
// The set that ltrim, rtrim and trim share. The terminator is not in it, so a loop skipping
// leading bytes stops by itself at the end of a text. A carriage return is not in it either.
bool isTrimSpace(char c)
{
   return c == ' ' || c == '\t' || c == '\n';
}

/// The index of the first occurrence of search at or after offset; -1 when
/// there is none or offset lies outside the text.
S32 findFrom(const char* text, const char* search, S32 offset)
{
   // An offset equal to the length is accepted and points at the terminator, so an empty search
   // text is found there: "abc" with offset 3 gives 3.
   if (offset < 0 || (U32)offset > dStrlen(text))
      return -1;
   const char* found = dStrstr(text + offset, search);
   // The difference is taken from the start of the text and not from the offset, so searching
   // "banana" for "an" from offset 2 gives 3.
   return found ? (S32)(found - text) : -1;
}

/// A copy of text in the return buffer with every byte transformed.
template <class F>
const char* transformedCopy(const char* text, F transform)
{
   // The copy is changed in place, one byte for one byte, so the length stays the same and the
   // argument is not touched. The transform must not turn a byte into 0, or the text would end
   // there.
   char* ret = ReturnText::copy(text);
   for (char* p = ret; *p; p++)
      *p = transform(*p);
   return ret;
}
}

//------------------------------------------------------------------ strings
ConsoleFunctionGroupBegin(StringFunctions, "General string manipulation functions.");

ConsoleFunction(strcmp, S32, 3, 3,
                "( string1 , string2 ) Compares two texts, letter case counting.\n"
                "@return 0 when they are equal, below 0 when string1 sorts first, above 0 otherwise.\n"
                "@sa stricmp")
{
   return dStrcmp(argv[1], argv[2]);
}

ConsoleFunction(stricmp, S32, 3, 3,
                "( string1 , string2 ) Compares two texts without regard to letter case.\n"
                "@return 0 when they are equal, -1 when string1 sorts first, 1 otherwise.\n"
                "@sa strcmp")
{
   return dStricmp(argv[1], argv[2]);
}

ConsoleFunction(strlen, S32, 2, 2,
                "( string ) The length of a text in bytes (a multi-byte character counts each of its bytes).")
{
   return (S32)dStrlen(argv[1]);
}

ConsoleFunction(strstr, S32, 3, 3,
                "( sourceString , searchString ) Finds the first occurrence of searchString.\n"
                "@return Its position in sourceString (0 for an empty searchString), or -1 when it does not occur.\n"
                "@sa strpos")
{
   return findFrom(argv[1], argv[2], 0);
}

ConsoleFunction(strpos, S32, 3, 4,
                "( sourceString , searchString [ , offset ] ) Finds the first occurrence of searchString at or "
                "after offset (0 when not given).\n"
                "@return Its position counted from the start of sourceString, or -1 when it does not occur or "
                "offset is negative or past the end.\n"
                "@sa strstr")
{
   // Without the fourth element the search starts at 0, which makes the call the same as strstr.
   return findFrom(argv[1], argv[2], argc > 3 ? dAtoi(argv[3]) : 0);
}

ConsoleFunction(ltrim, const char*, 2, 2,
                "( sourceString ) The text without its leading spaces, tabs and newlines.\n@sa rtrim, trim")
{
   const char* p = argv[1];
   // The loop needs no length test, because the terminator does not count as a space. A text made
   // only of spaces ends up at the terminator and gives an empty result.
   while (isTrimSpace(*p))
      p++;
   return ReturnText::copy(p);
}

ConsoleFunction(rtrim, const char*, 2, 2,
                "( sourceString ) The text without its trailing spaces, tabs and newlines (a carriage return "
                "stays).\n@sa ltrim, trim")
{
   const char* text = argv[1];
   U32 len = dStrlen(text);
   // len is tested first, so text[len - 1] is never read for an empty text or once everything has
   // been trimmed. "a" followed by a space and a tab goes from length 3 to 1.
   while (len && isTrimSpace(text[len - 1]))
      len--;
   return ReturnText::copy(text, len);
}

// The start is moved first and the length measured from there, so the second loop cannot run back
// past the new start. For "  a b " the pointer moves to "a b ", whose length 4 drops to 3, giving
// "a b". The space inside stays.
ConsoleFunction(trim, const char*, 2, 2,
                "( sourceString ) The text without its leading and trailing spaces, tabs and newlines.\n"
                "@sa ltrim, rtrim")
{
   const char* text = argv[1];
   while (isTrimSpace(*text))
      text++;
   U32 len = dStrlen(text);
   while (len && isTrimSpace(text[len - 1]))
      len--;
   return ReturnText::copy(text, len);
}

ConsoleFunction(stripChars, const char*, 3, 3,
                "( sourceString , chars ) The text with every occurrence of each byte of chars removed.")
{
   const char* text = argv[1];
   U32 len = dStrlen(text);
   // Bytes are only ever left out, so the result is at most as long as the source and len + 1
   // bytes are enough.
   char* ret = Con::getReturnBuffer(len + 1);
   // Both arguments are still being read while the result is written, so each is wrapped together
   // with the output range before the first byte goes out.
   ReturnText::StableSource source(text, len, ret, len + 1);
   ReturnText::StableSource chars(argv[2], dStrlen(argv[2]), ret, len + 1);
   char* out = ret;
   // Copies the bytes that do not occur in chars: "a-b_c" with "-_" gives "abc", and an empty
   // chars keeps everything. The loop ends before the terminator, which dStrchr would otherwise
   // report as found.
   for (const char* p = source.get(); *p; p++)
      if (!dStrchr(chars.get(), *p))
         *out++ = *p;
   *out = 0;
   return ret;
}

ConsoleFunction(stripColorCodes, const char*, 2, 2,
                "(stringtoStrip) The text without the colour-code bytes that the \\c escapes produce.")
{
   char* ret = ReturnText::copy(argv[1]);
   // The codes are taken out of the copy in place, so the argument keeps its own.
   Con::stripColorChars(ret);
   return ret;
}

ConsoleFunction(strlwr, const char*, 2, 2,
                "( sourceString ) The text with the letters A to Z made lower case.\n@sa strupr")
{
   return transformedCopy(argv[1], dTolower);
}

ConsoleFunction(strupr, const char*, 2, 2,
                "( sourceString ) The text with the letters a to z made upper case.\n@sa strlwr")
{
   return transformedCopy(argv[1], dToupper);
}

ConsoleFunction(strchr, const char*, 3, 3,
                "( sourceString , char ) The rest of the text from the first occurrence of the first byte of char "
                "on, or \"\" when it does not occur.\n@sa strrchr")
{
   // An empty char argument has no first byte to look for, and searching for 0 would find the
   // terminator, so it is treated as not found. Only the first byte counts: "hello" with "lo"
   // searches for "l" and gives "llo".
   const char* found = argv[2][0] ? dStrchr(argv[1], argv[2][0]) : nullptr;
   return found ? ReturnText::copy(found) : "";
}

ConsoleFunction(strrchr, const char*, 3, 3,
                "( sourceString , char ) The rest of the text from the last occurrence of the first byte of char on, "
                "or \"\" when it does not occur.\n@sa strchr")
{
   // The same rules as in strchr, but searching from the end: "hello" with "l" gives "lo".
   const char* found = argv[2][0] ? dStrrchr(argv[1], argv[2][0]) : nullptr;
   return found ? ReturnText::copy(found) : "";
}

// Works in two passes: the first counts the matches to size the buffer, the second writes the
// pieces. Both must step over a match in the same way, by fromLen, or the number of replacements
// written would not agree with the size reserved.
ConsoleFunction(strreplace, const char*, 4, 4,
                "( sourceString , from , to ) The text with every occurrence of from replaced by to, scanning left "
                "to right without overlaps; letter case counts. An empty from changes nothing.")
{
   const char* text = argv[1];
   const char* from = argv[2];
   const char* to = argv[3];
   U32 len = dStrlen(text);
   U32 fromLen = dStrlen(from);
   U32 toLen = dStrlen(to);
   // An empty from has to leave here: dStrstr finds an empty text at once wherever it starts, so
   // the counting loop would never move on or end.
   if (!fromLen)
      return ReturnText::copy(text, len);

   U32 count = 0;
   for (const char* p = dStrstr(text, from); p; p = dStrstr(p + fromLen, from))
      count++;
   // The additions come before the subtraction, and matches do not overlap, so count * fromLen is
   // at most len and the value cannot drop below zero. Replacing "X" by "yz" in "aXbX" gives 4 + 4
   // - 2 + 1 = 7, the six bytes of "ayzbyz" and the terminator.
   U64 size = (U64)len + (U64)count * toLen - (U64)count * fromLen + 1;
   // Checked before the cast to 32 bits, which would otherwise cut the size down and give a buffer
   // too small for the result.
   if (size > U32_MAX)
   {
      Con::errorf(ConsoleLogEntry::Script, "strreplace - the result would be too long");
      return "";
   }

   char* ret = Con::getReturnBuffer((U32)size);
   ReturnText::StableSource source(text, len, ret, (U32)size);
   ReturnText::StableSource replacement(to, toLen, ret, (U32)size);
   char* out = ret;
   const char* p = source.get();
   // Each round copies the text before the match, then the replacement, and goes on behind the
   // match. Replaced text is not searched again, and "aaa" with from "aa" has one match, leaving
   // the last "a" as it is.
   for (const char* hit; (hit = dStrstr(p, from)) != nullptr; p = hit + fromLen)
   {
      dMemcpy(out, p, (dsize_t)(hit - p));
      out += hit - p;
      dMemcpy(out, replacement.get(), toLen);
      out += toLen;
   }
   // Copies what follows the last match, or the whole text when there was none; the extra byte is
   // the terminator.
   dMemcpy(out, p, dStrlen(p) + 1);
   return ret;
}

ConsoleFunction(getSubStr, const char*, 4, 4,
                "( sourceString , start , count ) At most count bytes of the text from position start on; \"\" when "
                "start is at or past the end. start and count must not be negative.")
{
   S32 start = dAtoi(argv[2]);
   S32 count = dAtoi(argv[3]);
   // Both values must be known not to be negative before the casts to U32 below, where a negative
   // number would turn into a very large one.
   if (start < 0 || count < 0)
   {
      Con::errorf(ConsoleLogEntry::Script,
                  "getSubStr(...): error, starting position and desired length must be >= 0: (%d, %d)", start, count);
      return "";
   }
   U32 len = dStrlen(argv[1]);
   // With start below len, the subtraction in the next step is at least 1 and cannot wrap.
   if ((U32)start >= len)
      return "";
   // The count is cut to what is left after start: "hello" with start 3 and count 10 takes the
   // smaller of 10 and 2, giving "lo".
   return ReturnText::copy(argv[1] + start, getMin<U32>((U32)count, len - (U32)start));
}

ConsoleFunction(stripTrailingSpaces, const char*, 2, 2,
                "( string ) The text without its trailing spaces and underscores.")
{
   const char* text = argv[1];
   U32 len = dStrlen(text);
   // Spaces and underscores may be mixed at the end: "Bob_ _" becomes "Bob". Tabs and newlines
   // stop the loop, unlike in rtrim.
   while (len && (text[len - 1] == ' ' || text[len - 1] == '_'))
      len--;
   return ReturnText::copy(text, len);
}

ConsoleFunctionGroupEnd(StringFunctions);

//------------------------------------------------------------------ words, fields and records
namespace
{
// Gets one unit of a list, where set names the bytes that separate units. A negative index, a
// missing unit and an empty unit all give an empty text, so a caller cannot tell them apart by the
// result.
const char* unitResult(const char* text, S32 index, const char* set)
{
   StringUnit::Span span;
   // The order matters: the sign is tested before the cast to U32, and span is read only after
   // findUnit has filled it.
   if (index < 0 || !StringUnit::findUnit(text, (U32)index, set, span) || !span.length)
      return "";
   return ReturnText::copy(span.start, span.length);
}

// Gets a run of units from the arguments as the script passed them: the text, the first index and
// an optional last index. The result is one piece of the source, so the separators inside it stay
// as they were.
const char* unitsResult(S32 argc, const char** argv, const char* set)
{
   StringUnit::Span span;
   // Without a last index 1000000 is passed as the end, which for shorter lists means up to the
   // last unit.
   S32 end = argc > 3 ? dAtoi(argv[3]) : 1000000;
   if (!StringUnit::findUnits(argv[1], dAtoi(argv[2]), end, set, span))
      return "";
   return ReturnText::copy(span.start, span.length);
}

// Reads argv[3] without looking at argc, so it may only be used by console functions that require
// all three arguments, as setWord, setField and setRecord do.
const char* setUnitResult(const char** argv, const char* set)
{
   S32 index = dAtoi(argv[2]);
   // A negative index gives the text back unchanged, whereas reading a unit at such an index gives
   // an empty text.
   if (index < 0)
      return ReturnText::copy(argv[1]);
   return ReturnText::copy(StringUnit::setUnit(argv[1], (U32)index, argv[3], set));
}

// As with setting a unit, a negative index returns the whole text unchanged; it is not an error.
const char* removeUnitResult(const char** argv, const char* set)
{
   S32 index = dAtoi(argv[2]);
   if (index < 0)
      return ReturnText::copy(argv[1]);
   return ReturnText::copy(StringUnit::removeUnit(argv[1], (U32)index, set));
}
}

// Words, fields and records have the same functions on top of the same helpers and differ only in
// the separator set. For "x y", a tab, "z", a newline and "w" there are 4 words, 3 fields and 2
// records. A change to a helper therefore affects three console functions.
ConsoleFunctionGroupBegin(FieldManipulators, "Functions to manipulate data returned in the form of \"x y z\".");

ConsoleFunction(getWord, const char*, 3, 3,
                "( sourceString ,index ) The word at index (from 0); words are separated by single spaces, tabs "
                "or newlines.\n@return The word, or \"\" when there is none.\n@sa getWords, getWordCount")
{
   // Since single bytes separate words, two spaces in a row enclose an empty word: in "a  b" index
   // 1 gives an empty text and index 2 gives "b".
   return unitResult(argv[1], dAtoi(argv[2]), StringUnit::WordDelimiters);
}

ConsoleFunction(getWords, const char*, 3, 4,
                "( sourceString ,index [,endindex]) The words from index to endindex (to the last word when not "
                "given) with the separators between them.\n@sa getWord")
{
   return unitsResult(argc, argv, StringUnit::WordDelimiters);
}

ConsoleFunction(setWord, const char*, 4, 4,
                "( sourceString ,index,replace) The text with the word at index replaced; missing words before it "
                "are added as empty ones.\n@sa getWord, removeWord")
{
   return setUnitResult(argv, StringUnit::WordDelimiters);
}

ConsoleFunction(removeWord, const char*, 3, 3,
                "( sourceString ,index) The text without the word at index and one separator next to it.\n"
                "@sa setWord")
{
   return removeUnitResult(argv, StringUnit::WordDelimiters);
}

ConsoleFunction(getWordCount, S32, 2, 2,
                "( sourceString ) The number of words: one per separator, and one more when the text does not end "
                "with a separator.")
{
   // "a b" has one separator and counts 2; "a b " has two separators, ends with one, and also
   // counts 2.
   return (S32)StringUnit::getUnitCount(argv[1], StringUnit::WordDelimiters);
}

ConsoleFunction(getField, const char*, 3, 3,
                "( sourceString , index ) The field at index (from 0); fields are separated by single tabs or "
                "newlines.\n@sa getFields, getFieldCount")
{
   // A space does not end a field, so "a b", a tab and "c" holds two fields, the first being "a
   // b".
   return unitResult(argv[1], dAtoi(argv[2]), StringUnit::FieldDelimiters);
}

ConsoleFunction(getFields, const char*, 3, 4,
                "( sourceString , index [ , endindex ] ) The fields from index to endindex (to the last field when "
                "not given) with the separators between them.\n@sa getField")
{
   return unitsResult(argc, argv, StringUnit::FieldDelimiters);
}

ConsoleFunction(setField, const char*, 4, 4,
                "( sourceString , index , replace ) The text with the field at index replaced; missing fields "
                "before it are added as empty ones.\n@sa getField, removeField")
{
   return setUnitResult(argv, StringUnit::FieldDelimiters);
}

ConsoleFunction(removeField, const char*, 3, 3,
                "( sourceString , index ) The text without the field at index and one separator next to it.\n"
                "@sa setField")
{
   return removeUnitResult(argv, StringUnit::FieldDelimiters);
}

ConsoleFunction(getFieldCount, S32, 2, 2,
                "( sourceString ) The number of tab- or newline-separated fields.")
{
   return (S32)StringUnit::getUnitCount(argv[1], StringUnit::FieldDelimiters);
}

ConsoleFunction(getRecord, const char*, 3, 3,
                "( sourceString , index ) The record (line) at index, from 0.\n@sa getRecords, getRecordCount")
{
   // Only the newline separates records, so tabs and spaces stay inside a record, and a record can
   // itself be passed to getField or getWord.
   return unitResult(argv[1], dAtoi(argv[2]), StringUnit::RecordDelimiters);
}

ConsoleFunction(getRecords, const char*, 3, 4,
                "( sourceString , index [ , endindex ] ) The records from index to endindex (to the last record "
                "when not given) with the newlines between them.\n@sa getRecord")
{
   return unitsResult(argc, argv, StringUnit::RecordDelimiters);
}

ConsoleFunction(setRecord, const char*, 4, 4,
                "( sourceString , index , replace ) The text with the record at index replaced; missing records "
                "before it are added as empty lines.\n@sa getRecord, removeRecord")
{
   return setUnitResult(argv, StringUnit::RecordDelimiters);
}

ConsoleFunction(removeRecord, const char*, 3, 3,
                "( sourceString , index ) The text without the record at index and one newline next to it.\n"
                "@sa setRecord")
{
   return removeUnitResult(argv, StringUnit::RecordDelimiters);
}

ConsoleFunction(getRecordCount, S32, 2, 2,
                "( sourceString ) The number of newline-separated records.")
{
   return (S32)StringUnit::getUnitCount(argv[1], StringUnit::RecordDelimiters);
}

ConsoleFunction(firstWord, const char*, 2, 2,
                "( sourceString ) The text before the first space, or all of it when it has none.\n@sa restWords")
{
   const char* space = dStrchr(argv[1], ' ');
   // Only the space counts here, not the tab or newline that getWord also splits at. For "a", a
   // tab and "b c" the result runs up to the space, while getWord at index 0 gives "a". A leading
   // space gives an empty text.
   return ReturnText::copy(argv[1], space ? (U32)(space - argv[1]) : dStrlen(argv[1]));
}

ConsoleFunction(restWords, const char*, 2, 2,
                "( sourceString ) The text after the first space, or \"\" when it has none.\n@sa firstWord")
{
   const char* space = dStrchr(argv[1], ' ');
   // Exactly one space is dropped, so "a  b" gives " b" with the second space kept.
   return space ? ReturnText::copy(space + 1) : "";
}

ConsoleFunction(NextToken, const char*, 4, 4,
                "( tokenList , tokenVar , delimeter ) Takes the first token off a list. Leading bytes that occur in "
                "delimeter are skipped; the token runs to the next of them. The token is stored in the variable "
                "named tokenVar (a local variable inside a function, else a global one).\n"
                "@return The rest of the list after the token and the delimiters that follow it.")
{
   const char* delims = argv[3];
   const char* p = argv[1];
   // The test for the terminator has to come first: dStrchr also finds the terminating 0 of
   // delims, so without it the loops that skip delimiters would run past the end of the list.
   while (*p && dStrchr(delims, *p))
      p++;
   // The token may be empty: an empty list, or one made only of delimiters, stores an empty text
   // in the variable and returns an empty rest.
   const char* token = p;
   while (*p && !dStrchr(delims, *p))
      p++;
   U32 tokenLen = (U32)(p - token);
   // Skips the whole run of delimiters behind the token. For "a,,b;c" with the delimiters ",;" the
   // token is "a" and the rest is "b;c".
   while (*p && dStrchr(delims, *p))
      p++;

   // The list is an argument: the token is copied out rather than cut off
   // in place, and the rest is returned in the return buffer.
   char* tokenCopy = static_cast<char*>(dMalloc(tokenLen + 1));
   dMemcpy(tokenCopy, token, tokenLen);
   tokenCopy[tokenLen] = 0;
   // The token and the rest are both copied before the variable is set, so the list is no longer
   // read once storing begins, even when tokenVar names the variable that held it.
   char* rest = ReturnText::copy(p);
   // A stack depth of 0 means that no script function is running, so there is no frame for a local
   // variable and the token goes to a global one.
   if (gEvalState.getStackDepth())
      Con::setLocalVariable(argv[2], tokenCopy);
   else
      Con::setVariable(argv[2], tokenCopy);
   // The temporary copy belongs to this function and is released here for both branches; rest lies
   // in the return buffer and must not be freed.
   dFree(tokenCopy);
   return rest;
}

ConsoleFunctionGroupEnd(FieldManipulators);
