// Fuzz target: XML documents. Any text must parse (or fail with an error)
// and print without a crash, a leak or a sanitizer report, and printing is
// stable: what was printed once parses and prints to the same bytes, as
// long as the parts written unescaped (names, comments, declarations) hold
// nothing the library reads as unknown markup,
// no markup of their own, and element text holds no run of white space
// (which the library condenses on load).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>

#include "persistence/xmlText.h"

namespace
{
bool isPlainName(const char* name)
{
   for (const char* p = name; *p; p++)
      if ((unsigned char)*p <= 32 || (unsigned char)*p > 126 || *p == '<' || *p == '>' || *p == '"' ||
          *p == '\'' || *p == '/' || *p == '=' || *p == '&')
         return false;
   return true;
}

bool isInert(const char* text, const char* forbidden)
{
   return !std::strpbrk(text, forbidden);
}

/// Whether the parts written without escaping (element and attribute
/// names, comments, declarations, unknown nodes) hold nothing that reads
/// back as other markup; only such documents are stable by design.
bool printsStably(const TiXmlNode& root)
{
   for (const TiXmlNode* node = &root; node;)
   {
      if (const TiXmlElement* e = node->ToElement())
      {
         if (!isPlainName(e->Value()))
            return false;
         for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
            if (!isPlainName(a->Name()))
               return false;
      }
      else if (node->ToComment() && (std::strstr(node->Value(), "--") || !isInert(node->Value(), "<>")))
         return false;
      else if (const TiXmlDeclaration* d = node->ToDeclaration())
      {
         if (!isInert(d->Version(), "\"<>?&") || !isInert(d->Encoding(), "\"<>?&") ||
             !isInert(d->Standalone(), "\"<>?&"))
            return false;
      }
      else if (node->ToUnknown())
         return false;   // the library's catch-all for markup it does not know; kept raw

      else if (node->ToText() && !node->ToText()->CDATA())
      {
         // The library condenses white space in element text on load; text
         // it built with a run of it (a bare '&' dropped between spaces)
         // cannot come back the same.
         const char* v = node->Value();
         for (const char* p = v; *p; p++)
            if (std::isspace((unsigned char)p[0]) && (p == v || !p[1] || std::isspace((unsigned char)p[1])))
               return false;
      }
      // Depth-first without recursion.
      if (node->FirstChild())
         node = node->FirstChild();
      else
      {
         while (node && !node->NextSibling())
            node = node->Parent();
         node = node ? node->NextSibling() : nullptr;
      }
   }
   return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 18)
      return 0;
   std::string text(reinterpret_cast<const char*>(data), size);
   TiXmlDocument first;
   xml::parse(first, text.c_str());
   std::string once;
   xml::print(first, once);
   if (first.Error() || !printsStably(first))
      return 0;

   TiXmlDocument second;
   xml::parse(second, once.c_str());
   std::string twice;
   xml::print(second, twice);
   if (second.Error() || twice != once)
      std::abort();
   return 0;
}
