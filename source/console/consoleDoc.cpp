// The documentation dump: pseudo-code declarations of every console
// function, class, method and persistent field, printed one line per call.

#include "console/consoleDoc.h"

#include <unordered_set>
#include <vector>

#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"

namespace ConsoleDoc
{
namespace
{
// KeywordLength is the length of "field", the one keyword printClassHeader compares against, so
// the two must change together. The other two limits cut overlong text short; nextFieldTag doesn't
// treat it as an error.
enum
{
   KeywordLength = 5,
   MaxDeclarationLength = 255,
   MaxFieldDocsLength = 1023
};

/// Kept between dumps on purpose: an unbalanced group flips later output,
/// and the keyword of the last tag carries over to the next class header.
bool gInGroup = false;
// The extra byte holds the terminator. It starts empty, so text before the first tag doesn't count
// as field text.
char gKeyword[KeywordLength + 1] = {0};

bool isBlank(char c)
{
   return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// The text before the first of the characters of stops (or its end).
const char* findAny(const char* text, const char* stops)
{
   while (*text && !dStrchr(stops, *text))
      text++;
   return text;
}
}

// Entry types index this table directly, so the order of the names must follow the Entry type
// values. A negative kind, or one of 9 and up, gives the last name, which callers also request
// with 8.
const char* typeName(S32 kind)
{
   static const char* const names[] = {"Script", "string", "int", "float", "void", "bool", "", "", "unknown_overload"};
   if (kind < 0 || kind >= (S32)(sizeof(names) / sizeof(names[0])))
      return names[8];
   return names[kind];
}

// Splits a usage text into argument list and description. "(int a) Adds." gives args "int a" and
// docs " Adds.", leading space kept. Both outputs are cleared first because the caller reuses its
// strings, and a null usage leaves them empty.
void splitUsage(const char* functionName, const char* usage, std::string& args, std::string& docs)
{
   args.clear();
   docs.clear();
   if (!usage)
      return;
   while (*usage && isBlank(*usage))
      usage++;

   if (usage[0] == '(')
   {
      // The first ")" ends the list, so a nested pair cuts it early: "(a = f(1), b)" gives args "a
      // = f(1".
      const char* close = dStrchr(usage, ')');
      if (!close)
      {
         // Without a closing parenthesis the whole rest counts as arguments and docs stays empty.
         args = usage + 1;
         return;
      }
      args.assign(usage + 1, close - usage - 1);
      docs = close + 1;
      return;
   }

   const char* open = dStrchr(usage, '(');
   const char* close = dStrchr(usage, ')');
   if (open && close && open < close)
   {
      // Parentheses further in count as a signature when a dot or the function's name comes before
      // them. "obj.move(x) Moves." gives args "x", while "Moves it (slowly)" has neither, unless
      // the function's name occurs in it, and stays whole as description.
      const char* dot = dStrchr(usage, '.');
      const char* named = functionName && functionName[0] ? dStrstr(usage, functionName) : nullptr;
      if ((dot && dot < open) || (named && named < open))
      {
         args.assign(open + 1, close - open - 1);
         docs = close + 1;
         return;
      }
   }
   docs = usage;
}

// Finds the next field tag, in either spelling, and returns where the following search should
// resume, or null when none is left. "@field int count Number of items" gives declaration "int
// count" and docs "Number of items".
const char* nextFieldTag(const char* docs, FieldTag& tag)
{
   tag.declaration.clear();
   tag.docs.clear();
   if (!docs)
      return nullptr;
   const char* at = dStrstr(docs, "@field");
   const char* slash = dStrstr(docs, "\\field");
   // Takes whichever spelling comes first; if "@field" is absent this falls through to the other,
   // which may be null too.
   const char* found = at && (!slash || at < slash) ? at : slash;
   if (!found)
      return nullptr;

   // The declaration is the type and the name: up to the second space.
   const char* p = found + 6;
   while (*p == ' ' || *p == '\t')
      p++;
   const char* start = p;
   U32 spaces = 0;
   // A newline or the length limit also ends the declaration, so a tag with a type and name alone
   // on its line doesn't swallow the next line.
   while (*p && *p != '\n' && (U32)(p - start) < MaxDeclarationLength)
   {
      if (*p == ' ' && ++spaces == 2)
         break;
      p++;
   }
   tag.declaration.assign(start, p - start);

   // Its documentation runs to the next tag.
   if (*p == ' ')
      p++;
   const char* docsStart = p;
   // A tag of any kind ends the description, not just another field tag.
   const char* docsEnd = findAny(p, "@\\");
   if ((U32)(docsEnd - docsStart) > MaxFieldDocsLength)
      docsEnd = docsStart + MaxFieldDocsLength;
   tag.docs.assign(docsStart, docsEnd - docsStart);
   // The result lies beyond the tag just read, so a caller looping on it advances each time and
   // comes to an end.
   return docsEnd > found ? docsEnd : found + 1;
}

// Opens a class block that printClassFooter must close. A null className opens the global
// namespace instead, and null or empty docs leave out the comment block.
void printClassHeader(const char* docs, const char* className, const char* parentName, bool stub)
{
   if (stub)
   {
      Con::printf("/// Stub class");
      Con::printf("/// ");
      Con::printf("/// @note This is a stub class to ensure a proper class hierarchy. No ");
      Con::printf("///       information was available for this class.");
   }

   if (docs && docs[0])
   {
      Con::printf("/*!");
      for (const char* line = docs; *line;)
      {
         const char* end = dStrchr(line, '\n');
         U32 length = end ? (U32)(end - line) : dStrlen(line);
         // The first tag of a line names the keyword that now holds.
         for (U32 i = 0; i < length; i++)
         {
            if (line[i] == '@' || line[i] == '\\')
            {
               U32 k = 0;
               // Copies at most five characters and stops at the line's end. The keyword stays in
               // force until another tag replaces it, so in "Text", "@field int a A", "more",
               // "@see B" the two middle lines are dropped.
               while (k < KeywordLength && i + 1 + k < length)
               {
                  gKeyword[k] = line[i + 1 + k];
                  k++;
               }
               gKeyword[k] = 0;
               break;
            }
         }
         // Field tags are printed as members instead.
         if (dStrcmp(gKeyword, "field"))
            Con::printf("%.*s", (int)length, line);
         if (!end)
            break;
         line = end + 1;
      }
      Con::printf(" */");
   }

   if (className && parentName)
   {
      Con::printf("class  %s : public %s {", className, parentName);
      Con::printf("  public:");
   }
   else if (className)
   {
      Con::printf("class  %s {", className);
      Con::printf("  public:");
   }
   else
      Con::printf("namespace Global {");
}

void printClassFooter()
{
   Con::printf("};");
   Con::printf("%s", "");
}

// Opens a documentation group that needs a matching printGroupEnd. It leaves gInGroup alone, so
// class field groups, which have separate start and end types, don't disturb the pairing of
// function groups.
void printGroupStart(const char* name, const char* docs)
{
   Con::printf("%s", "");
   Con::printf("   /*! @name %s", name ? name : "");
   if (docs)
   {
      Con::printf("   ");
      Con::printf("   %s", docs);
   }
   Con::printf("   @{ */");
}

void printGroupEnd()
{
   Con::printf("   /// @}");
   Con::printf("%s", "");
}

void printMethod(bool isVirtual, const char* type, const char* name, const char* args, const char* docs)
{
   // A usage such as "foo(x);" for foo leaves just ";" as docs, which would make an empty-looking
   // comment, so it is skipped.
   if (docs && docs[0] && docs[0] != ';')
      Con::printf("   /*! %s */", docs);
   Con::printf("   %s%s %s(%s) {}", isVirtual ? "virtual " : "", type, name, args);
}

void printMember(bool deprecated, const char* type, const char* name, const char* docs)
{
   Con::printf("   /*!");
   if (docs)
   {
      Con::printf("   %s", docs);
      Con::printf("   ");
   }
   if (deprecated)
   {
      Con::printf("   @deprecated This member is deprecated, which means that its value is always undefined.");
      Con::printf("    */");
      // Replaces whatever type the caller passed.
      type = "deprecated";
   }
   else
      Con::printf("    */");
   Con::printf("   %s %s;", type, name);
}

// Clears both values that otherwise carry over, so the next dump doesn't depend on earlier ones.
void resetState()
{
   gInGroup = false;
   gKeyword[0] = 0;
}

namespace
{
// Start and end markers share one entry type, so they are told apart by parity alone: true means
// this marker opens a group, false that it closes one.
bool toggleGroup()
{
   gInGroup = !gInGroup;
   return gInGroup;
}
}
}

//------------------------------------------------------------------ the dump
using namespace ConsoleDoc;

void Namespace::printNamespaceEntries(Namespace* g, bool dumpScript, bool dumpEngine)
{
   std::string args, docs;
   for (Entry* e = g->mEntryList; e; e = e->mNext)
   {
      // Group and overload markers fall under dumpEngine along with native functions. A
      // script-only dump therefore skips all markers and leaves the group state as it was.
      if (e->mType == Entry::ScriptFunctionType ? !dumpScript : !dumpEngine)
         continue;

      if (e->mType == Entry::GroupMarker)
      {
         // Entering a group prints its start; the next marker ends it.
         if (toggleGroup())
            printGroupStart(e->cb.mGroupName, e->mUsage);
         else
            printGroupEnd();
         continue;
      }

      S32 kind = e->mType;
      if (kind == Entry::OverloadMarker)
      {
         // An overload marker has no return type of its own; it borrows that of the function it
         // names. If that function isn't found, or is itself of a type below ScriptFunctionType, 8
         // selects "unknown_overload".
         StringTableEntry named = e->cb.mGroupName ? StringTable->lookup(e->cb.mGroupName) : nullptr;
         Entry* target = named ? g->lookupRecursive(named) : nullptr;
         kind = target && target->mType >= Entry::ScriptFunctionType ? target->mType : 8;
      }
      else if (kind < Entry::ScriptFunctionType || kind > Entry::BoolCallbackType)
      {
         Con::printf("   // got an unknown thing?? %d", e->mType);
         continue;
      }

      splitUsage(e->mFunctionName, e->mUsage, args, docs);
      printMethod(true, typeName(kind), e->mFunctionName, args.c_str(), docs.c_str());
   }
}

void Namespace::dumpFunctions(bool dumpScript, bool dumpEngine)
{
   printClassHeader(nullptr, nullptr, nullptr, false);
   // The global namespace and the package layers chained to it.
   for (Namespace* ns = global(); ns; ns = ns->mParent)
      printNamespaceEntries(ns, dumpScript, dumpEngine);
   printClassFooter();
}

void Namespace::dumpClasses(bool dumpScript, bool dumpEngine)
{
   // Every class after its parent: each chain is walked up to the first
   // namespace already placed and appended outermost parent first.
   std::unordered_set<Namespace*> visited;
   std::vector<Namespace*> order, chain;
   for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
   {
      chain.clear();
      // If C derives from B and B from A, and C is listed first, the chain C, B, A is appended as
      // A, B, C. Later visits to A and B stop at once. Stopping at a visited namespace is enough
      // because its ancestors were placed with it.
      for (Namespace* ns = walk; ns && !visited.count(ns); ns = ns->mParent)
      {
         // A package layer is left out, but the walk still goes on to its parent.
         if (ns->mPackage)
            continue;
         visited.insert(ns);
         chain.push_back(ns);
      }
      order.insert(order.end(), chain.rbegin(), chain.rend());
   }

   for (Namespace* ns : order)
   {
      // Without a name, printClassHeader would open the global namespace instead of a class.
      if (!ns->mName)
         continue;
      bool hasNative = false, hasScript = false;
      for (Entry* e = ns->mEntryList; e; e = e->mNext)
      {
         hasNative |= e->isNative();
         hasScript |= e->mType == Entry::ScriptFunctionType;
      }
      // With one flag off, a class needs an entry of the other kind to appear. A class without
      // entries fails either test, so stubs come out only when both flags are on.
      if ((!dumpScript && !hasNative) || (!dumpEngine && !hasScript))
         continue;

      const char* parentName = ns->mParent ? ns->mParent->mName : nullptr;
      if (ns->mEntryList || ns->mClassRep)
      {
         printClassHeader(ns->mUsage, ns->mName, parentName, false);
         printNamespaceEntries(ns, dumpScript, dumpEngine);

         if (dumpEngine && ns->mClassRep)
         {
            for (const AbstractClassRep::Field& field : ns->mClassRep->mFieldList)
            {
               switch (field.type)
               {
               case AbstractClassRep::StartGroupFieldType:
                  printGroupStart(field.pGroupname, field.pFieldDocs);
                  break;
               case AbstractClassRep::EndGroupFieldType:
                  printGroupEnd();
                  break;
               case AbstractClassRep::DepricatedFieldType:
                  printMember(true, "<deprecated>", field.pFieldname, field.pFieldDocs);
                  break;
               default:
               {
                  // An unregistered field type yields null here, and the field is still listed, as
                  // "<unknown>".
                  ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
                  printMember(false, type ? type->getTypeClassName() : "<unknown>", field.pFieldname,
                              field.pFieldDocs);
               }
               }
            }
         }

         if (dumpScript)
         {
            FieldTag tag;
            // Prints as members the field tags that printClassHeader drops from the class comment.
            // A null usage ends the loop at once. The declaration already holds type and name, so
            // printMember isn't used.
            for (const char* p = ns->mUsage; (p = nextFieldTag(p, tag));)
            {
               Con::printf("   /*!");
               Con::printf("   %s", tag.docs.c_str());
               Con::printf("    */");
               Con::printf("   %s;", tag.declaration.c_str());
            }
         }
         printClassFooter();
      }
      else if (ns->mParent)
      {
         // Nothing is known of this class beyond its place in the hierarchy, but classes derived
         // from it name it as parent, so it gets an empty declaration.
         printClassHeader(nullptr, ns->mName, parentName, true);
         printClassFooter();
      }
   }
}

ConsoleFunctionGroupBegin(ConsoleDoc,
                          "Functions that print pseudo-code declarations of the console's functions and classes, "
                          "for an automatic documentation tool to read.");

ConsoleFunction(dumpConsoleClasses, void, 1, 3,
                "(bool dumpScript = true, bool dumpEngine = true) Prints every class with its methods and fields "
                "as pseudo-code declarations.\n@param dumpScript Whether script-defined methods are included.\n"
                "@param dumpEngine Whether engine methods and fields are included.\n@return No return value.")
{
   // argc counts the function name, so the first argument is argv[1], and an omitted one means
   // true.
   bool dumpScript = argc > 1 ? dAtob(argv[1]) : true;
   bool dumpEngine = argc > 2 ? dAtob(argv[2]) : true;
   Namespace::dumpClasses(dumpScript, dumpEngine);
}

ConsoleFunction(dumpConsoleFunctions, void, 1, 3,
                "(bool dumpScript = true, bool dumpEngine = true) Prints every global function as a pseudo-code "
                "declaration.\n@param dumpScript Whether script functions are included.\n@param dumpEngine Whether "
                "engine functions are included.\n@return No return value.")
{
   bool dumpScript = argc > 1 ? dAtob(argv[1]) : true;
   bool dumpEngine = argc > 2 ? dAtob(argv[2]) : true;
   Namespace::dumpFunctions(dumpScript, dumpEngine);
}

ConsoleFunctionGroupEnd(ConsoleDoc);
