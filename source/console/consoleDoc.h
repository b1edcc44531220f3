#ifndef _KORVANE_CONSOLEDOC_H_
#define _KORVANE_CONSOLEDOC_H_

// The console's self-documentation: every function, class, method and
// persistent field printed to the console as pseudo-code declarations with
// documentation comments, for an automatic documentation tool. The dump
// itself is Namespace::dumpFunctions and Namespace::dumpClasses; these are
// its pieces.

#include <string>
#include "platform/types.h"

namespace ConsoleDoc
{
/// Names of the namespace entry kinds (script function, the five callback
/// kinds, and "unknown_overload" for an overload marker naming no entry).
const char* typeName(S32 kind);

/// A usage text cut into an argument list and the documentation that
/// follows it, as the method lines print them.
void splitUsage(const char* functionName, const char* usage, std::string& args, std::string& docs);

/// One "@field" (or backslash "field") tag of a namespace's documentation:
/// the declaration ("type name") and its documentation.
struct FieldTag
{
   std::string declaration;
   std::string docs;
};
/// Finds the field tag at or after docs; returns the position to search on
/// from, or null when there is no more tag.
const char* nextFieldTag(const char* docs, FieldTag& tag);

/// Class header, footer, group and member lines, printed as the dump does.
/// The header remembers the keyword of the last documentation tag it met
/// (lines are left out while it is "field") and the group markers toggle
/// one in-group flag; both carry over from one dump to the next.
void printClassHeader(const char* docs, const char* className, const char* parentName, bool stub);
void printClassFooter();
void printGroupStart(const char* name, const char* docs);
void printGroupEnd();
void printMethod(bool isVirtual, const char* type, const char* name, const char* args, const char* docs);
void printMember(bool deprecated, const char* type, const char* name, const char* docs);

/// Forgets the remembered keyword and the in-group flag.
void resetState();
}

#endif
